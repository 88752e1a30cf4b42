#pragma once

#include "model/Decimal.h"
#include "model/Posting.h"
#include "model/RawValue.h"
#include "model/Suchtext.h"
#include "platform/Einstellungsschluessel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>
#include <utility>

namespace pq {

// The filter of a posting list: period, booked/pending status, amount class, category and
// search words. A plain value held as view state, never persisted. Its period also decides
// the span of the balance chart and supplies the period menus.
//
// "The calendar" of every function here is the Gregorian calendar in `zone`; callers pass
// the user's zone (the default) and tests pin one.
struct PostingFilter
{
    struct Period
    {
        enum class Art { days, months, month, quarter, year, currentYears, custom, all };

        // From `von` inclusive to `bis` exclusive.
        struct Range
        {
            QDateTime von;
            QDateTime bis;

            bool operator==(const Range&) const = default;
        };

        Art art = Art::all;
        int anzahl = 0; // days, months, currentYears
        int jahr = 0; // month, quarter, year
        int nummer = 0; // month (1 to 12) or quarter (1 to 4)
        QDateTime from; // custom, in the order stored
        QDateTime to;

        bool operator==(const Period&) const = default;

        static Period days(int n) { return Period { Art::days, n }; }
        static Period months(int n) { return Period { Art::months, n }; }
        static Period month(int jahr, int monat) { return Period { Art::month, 0, jahr, monat }; }
        static Period quarter(int jahr, int quartal) { return Period { Art::quarter, 0, jahr, quartal }; }
        static Period year(int jahr) { return Period { Art::year, 0, jahr }; }
        static Period currentYears(int n) { return Period { Art::currentYears, n }; }
        static Period custom(const QDateTime& from, const QDateTime& to)
        {
            return Period { Art::custom, 0, 0, 0, from, to };
        }
        static Period all() { return Period {}; }

        bool isCustom() const { return art == Art::custom; }

        // "30 Tage", "März 2026", "4. Quartal 2026", "Dieses Jahr", "07.03.2026 bis 10.03.2026" …
        // The dates of a custom period are those of `zone`, written in the user's locale.
        QString label(const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

        // Absent for `all`; open-ended periods end at `fernsteZukunft`.
        std::optional<Range> range(const QDateTime& now = QDateTime::currentDateTimeUtc(),
            const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

        // This year, and in January also the last one.
        static Period startupDefault(const QDateTime& now = QDateTime::currentDateTimeUtc(),
            const QTimeZone& zone = QTimeZone::systemTimeZone());

        // The five sections of the period menu: everything/this year; 30 and 90 days and
        // 12 months; the last three months; the last three quarters; the last three years.
        static QList<QList<Period>> menuSections(const QDateTime& now = QDateTime::currentDateTimeUtc(),
            const QTimeZone& zone = QTimeZone::systemTimeZone());

        // The period a list starts with for the setting "defaultPeriodDays": -1 the startup
        // default, 30 and 90 that many days, 365 twelve months; absent (stay at `all`) otherwise.
        static std::optional<Period> ausEinstellung(int defaultPeriodDays,
            const QDateTime& now = QDateTime::currentDateTimeUtc(),
            const QTimeZone& zone = QTimeZone::systemTimeZone());

        // The end of open-ended ranges, later than any booking date.
        static QDateTime fernsteZukunft();
    };

    enum class Status { all, booked, pending };
    enum class Amount { all, incoming, outgoing, from100, from1000 };

    QString searchText;
    Period period;
    Status status = Status::all;
    Amount amount = Amount::all;
    // The empty text stands for "Unkategorisiert": postings without category.
    std::optional<QString> categoryID;

    bool operator==(const PostingFilter&) const = default;

    // The settings key of the period a list starts with.
    static inline const QString standardzeitraumSchluessel = Einstellungsschluessel::standardzeitraum();

    bool matches(const Posting& posting, const QDateTime& now = QDateTime::currentDateTimeUtc(),
        const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    // Anything differs from the default filter (a search text of blanks and tabs does not count).
    bool isActive() const;

    // The search words: `searchText` split at U+0020 only, empty parts dropped.
    QStringList suchwoerter() const;

    // The text a posting is searched in: name, purpose, booking text, IBAN and the amount's
    // plain text, joined by blanks.
    static QString suchtext(const Posting& posting);

    // The filter prepared for many postings: the range computed and the search words folded
    // once. `passt` gives the same answer as `matches` with the same `now` and zone.
    class Pruefung
    {
    public:
        Pruefung(const PostingFilter& filter, const QDateTime& now, const QTimeZone& zone);

        bool passt(const Posting& posting) const;
        // For callers that keep the posting's `suchtext` folded both ways (Suchtext::beide), so
        // that no posting text is folded per keystroke.
        bool passt(const Posting& posting, const Suchtext::Faltungen& gefaltet) const;
        bool passtOhneSuche(const Posting& posting) const;
        bool hatSuche() const { return !m_woerter.isEmpty(); }

        // For callers that search many texts at once: a posting passes when every word is
        // found in its text (Begriff::in, as `passt` does).
        const QList<Suchtext::Begriff>& woerter() const { return m_woerter; }

        // For callers that keep postings ordered by time, so that a period is one stretch of
        // them: the period in milliseconds since the epoch, from (inclusive) to (exclusive),
        // none for all times; the status; and whether amount or category still need a look at
        // each posting.
        std::optional<std::pair<qint64, qint64>> zeitraum() const
        {
            if (!m_von)
                return std::nullopt;
            return std::pair { *m_von, *m_bis };
        }
        Status status() const { return m_status; }
        bool prueftBetragOderKategorie() const { return m_amount != Amount::all || m_kategorie.has_value(); }

    private:
        std::optional<qint64> m_von; // milliseconds since the epoch
        std::optional<qint64> m_bis;
        Status m_status;
        Amount m_amount;
        std::optional<Decimal> m_mindestbetrag; // from100, from1000: made once, not per posting
        std::optional<QString> m_kategorie;
        QList<Suchtext::Begriff> m_woerter;
    };
};

QString rawValue(PostingFilter::Status s);
QString rawValue(PostingFilter::Amount a);
template <> std::optional<PostingFilter::Status> fromRaw<PostingFilter::Status>(const QString& raw);
template <> std::optional<PostingFilter::Amount> fromRaw<PostingFilter::Amount>(const QString& raw);

// Menu labels: "Alle anzeigen", "Nur gebucht", "Nur Eingänge", "Ab 100 €" …
QString label(PostingFilter::Status s);
QString label(PostingFilter::Amount a);
// Every case in menu order.
QList<PostingFilter::Status> alleStatus();
QList<PostingFilter::Amount> alleBetragsklassen();

// Whether an amount belongs to the class; the number alone counts, whatever its currency.
bool matches(PostingFilter::Amount klasse, const Decimal& betrag);

size_t qHash(const PostingFilter::Period& p, size_t seed = 0);

} // namespace pq
