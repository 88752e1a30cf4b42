#pragma once

#include "model/Posting.h"
#include "model/PostingFilter.h"
#include "model/PostingGrouping.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>
#include <vector>

namespace pq {

// An account's postings prepared for the posting list: ordered newest first and split into
// days once, and the search text of every posting folded once. A view keeps one per
// account revision; every change of the filter (every keystroke in the search field) then
// only tests the postings, without sorting, calendar work or folding. Immutable after
// construction apart from the folded texts, which are made on the first search; safe to
// share between threads.
class Umsatzfilter
{
public:
    explicit Umsatzfilter(QList<Posting> postings, const QTimeZone& zone = QTimeZone::systemTimeZone());

    const QList<Posting>& postings() const { return m_postings; }
    const QTimeZone& zone() const { return m_zone; }

    // A day section naming its postings by index into `postings()`: what a list model needs,
    // without copying postings on every keystroke.
    struct Abschnitt
    {
        QDateTime date; // the start of the day
        QList<qsizetype> indizes; // newest first
        std::optional<Decimal> closingBalance;

        bool operator==(const Abschnitt&) const = default;
    };

    QList<Abschnitt> abschnitte(const PostingFilter& filter, const std::optional<Decimal>& startingFrom,
        const QString& waehrung, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    // As PostingGrouping::byDay with the postings and zone given at construction.
    QList<PostingDay> tage(const PostingFilter& filter, const std::optional<Decimal>& startingFrom,
        const QString& waehrung, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    // The pending postings that pass the filter, newest first (PostingGrouping::neuesteZuerst).
    QList<Posting> vorgemerkt(
        const PostingFilter& filter, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    // The postings (booked and pending) that pass the filter, as indices into `postings()` in
    // rising order: for a list that keeps the order the postings were given in.
    QList<qsizetype> indizes(const PostingFilter& filter, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    // How many postings (booked and pending) pass the filter.
    qsizetype anzahl(const PostingFilter& filter, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    // The booked postings' sums in `waehrung` per calendar day of the zone, for the days from
    // `von` to `bis` that have such postings: what a balance series over those days needs.
    QHash<QDate, Decimal> tagessummen(const QDate& von, const QDate& bis, const QString& waehrung) const;

    // The booking date of the earliest booked posting; none without booked postings.
    std::optional<QDateTime> fruehesteBuchung() const;

private:
    struct Tag
    {
        QDate tag;
        QDateTime beginn;
        qsizetype von = 0; // range in m_gebucht
        qsizetype bis = 0;
        // The day's booked amounts added per currency.
        QList<std::pair<QString, Decimal>> summen;
    };
    struct Faltung;
    class Treffer;

    enum class Auswahl { gebucht, vorgemerkt, alle };

    Treffer passend(const PostingFilter::Pruefung& pruefung, Auswahl auswahl) const;
    QList<Tag> tageVon(qsizetype von, qsizetype bis, const QTimeZone& zone) const;
    static void addiere(QList<std::pair<QString, Decimal>>& summen, const QString& code, const Decimal& betrag);
    const Faltung& faltung() const;

    QList<Posting> m_postings;
    QList<qsizetype> m_gebucht; // booked postings, newest first
    QList<qsizetype> m_vorgemerkt; // pending postings, newest first
    // Their booking times in milliseconds since the epoch, in the same order (never rising).
    std::vector<qint64> m_zeitGebucht;
    std::vector<qint64> m_zeitVorgemerkt;
    QList<Tag> m_tage; // newest first
    QTimeZone m_zone;
    std::shared_ptr<Faltung> m_faltung;
};

} // namespace pq
