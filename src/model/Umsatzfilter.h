#pragma once

#include "model/BankAccount.h"
#include "model/Posting.h"
#include "model/PostingFilter.h"
#include "model/PostingGrouping.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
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
// construction apart from the folded texts, made on the first search, and the days of a
// short list, made when first asked for (a list prepared for every account of a database
// holds them only for the accounts looked at); safe to share between threads.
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

    // Whether the account has new postings, and which (BankAccount::hasNewPostings and
    // newPostingIDs). While the account's list is the one prepared here, the latest time added,
    // found on construction, answers without looking at the postings; any other list is walked.
    bool hatNeue(const BankAccount& konto) const;
    QSet<Umsatzkennung> neue(const BankAccount& konto) const;

private:
    // The day's booked amounts added per currency: the first currency in place (an account
    // keeps one as a rule, and a list per day would cost an allocation on each of thousands of
    // days), any further one in a list.
    class Summen
    {
    public:
        void addiere(const QString& code, const Decimal& betrag);
        void addiere(const Summen& andere);
        const Decimal* in(const QString& code) const;

    private:
        QString m_code; // null until the first amount: never null after it
        Decimal m_summe;
        QList<std::pair<QString, Decimal>> m_weitere;
    };
    struct Tag
    {
        QDate tag;
        QDateTime beginn;
        // Range in m_gebucht; a list of postings never comes near 2^31.
        qint32 von = 0;
        qint32 bis = 0;
        Summen summen;
    };
    struct Faltung;
    struct Tage;
    class Treffer;

    enum class Auswahl { gebucht, vorgemerkt, alle };

    // `gebuchtBereich`, when given, receives the stretch [first, second) of `m_gebucht` that
    // was looked at: no booked posting outside it passes.
    Treffer passend(const PostingFilter::Pruefung& pruefung, Auswahl auswahl,
        std::pair<qsizetype, qsizetype>* gebuchtBereich = nullptr) const;
    QList<Tag> tageVon(qsizetype von, qsizetype bis, const QTimeZone& zone) const;
    void teileInTage(int helfer) const;
    const QList<Tag>& tage() const;
    const Faltung& faltung() const;

    QList<Posting> m_postings;
    // Indexes into `m_postings`, 32 bits like the days' ranges.
    QList<qint32> m_gebucht; // booked postings, newest first
    QList<qint32> m_vorgemerkt; // pending postings, newest first
    std::shared_ptr<Tage> m_tage; // newest first
    std::optional<QDateTime> m_zuletztAufgenommen; // the latest `addedAt`
    QTimeZone m_zone;
    std::shared_ptr<Faltung> m_faltung;
};

} // namespace pq
