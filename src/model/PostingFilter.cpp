/*
 * Turns a posting filter into tests on postings and into the texts of its menus. Period::range
 * maps each kind of period to a span from inclusive to exclusive in UTC, taking day boundaries in
 * the given zone and putting the start of today where the calendar cannot form one. Open-ended
 * kinds end at fernsteZukunft. Pruefung works out that span as epoch milliseconds, the least
 * amount and the search words once, so that passt checks each posting without repeating that work;
 * matches builds a fresh Pruefung on every call. fromRaw finds a value by comparing rawValue over
 * the lists of alleStatus and alleBetragsklassen.
 */
#include "model/PostingFilter.h"

#include "model/Lokalisierung.h"

#include <QHash>
#include <algorithm>

namespace pq {
namespace {

using Period = PostingFilter::Period;

QDate tagIn(const QDateTime& zeitpunkt, const QTimeZone& zone)
{
    return zeitpunkt.toTimeZone(zone).date();
}

// The start of a day, or absent when the calendar cannot form it.
std::optional<QDateTime> beginn(const QDate& tag, const QTimeZone& zone)
{
    // An invalid day gives no start, and so does one whose start of day cannot be formed in the
    // zone; a valid start is returned in UTC.
    if (!tag.isValid())
        return std::nullopt;
    const QDateTime b = tag.startOfDay(zone);
    if (!b.isValid())
        return std::nullopt;
    return b.toUTC();
}

// Month arithmetic that gives an invalid date instead of overflowing.
QDate plusMonate(const QDate& tag, qint64 monate)
{
    // Outside ±120000 months (10,000 years) the result is an invalid date, which also keeps the
    // cast to int exact; for example 2^40 months gives an invalid date, and the caller puts the
    // start of today in its place.
    if (!tag.isValid() || monate < -120000 || monate > 120000)
        return {};
    return tag.addMonths(static_cast<int>(monate));
}

// The first day of a month as the calendar counts it: month 13 is January of the next year.
QDate monatsanfang(int jahr, qint64 monat)
{
    // Month 13 of 2026 is January 1st 2026 plus 12 months, so 2027-01-01; a year the calendar
    // rejects gives an invalid date.
    const QDate januar(jahr, 1, 1);
    return januar.isValid() ? plusMonate(januar, monat - 1) : QDate();
}

// The least absolute amount of a class that has one.
std::optional<Decimal> mindestbetrag(PostingFilter::Amount klasse)
{
    switch (klasse) {
    case PostingFilter::Amount::from100:
        return Decimal(100);
    case PostingFilter::Amount::from1000:
        return Decimal(1000);
    // Every other class has no least amount, so Pruefung falls back to pq::matches for it.
    default:
        return std::nullopt;
    }
}

QString kurzesDatum(const QDateTime& zeitpunkt, const QTimeZone& zone)
{
    return Lokalisierung::datum(tagIn(zeitpunkt, zone), QStringLiteral("ddMMyyyy"));
}

} // namespace

QDateTime Period::fernsteZukunft()
{
    // 4001-01-01 00:00 UTC, made once.
    static const QDateTime ende(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
    return ende;
}

QString Period::label(const QTimeZone& zone) const
{
    const QString n = QString::number(anzahl);
    switch (art) {
    case Art::days:
        return n + QStringLiteral(" Tage");
    case Art::months:
        return n + QStringLiteral(" Monate");
    case Art::month:
        // A month number the locale cannot name is shown as "?".
        return Lokalisierung::monatsname(nummer, QStringLiteral("de_DE")).value_or(QStringLiteral("?")) + u' '
            + QString::number(jahr);
    case Art::quarter:
        return QString::number(nummer) + QStringLiteral(". Quartal ") + QString::number(jahr);
    case Art::year:
        return QStringLiteral("Jahr ") + QString::number(jahr);
    case Art::currentYears:
        if (anzahl == 1)
            return QStringLiteral("Dieses Jahr");
        if (anzahl == 2)
            return QStringLiteral("Dieses und letztes Jahr");
        return QStringLiteral("Letzte ") + n + QStringLiteral(" Jahre");
    case Art::custom:
        // Uses from and to in their stored order, unlike range, which orders them.
        return kurzesDatum(from, zone) + QStringLiteral(" bis ") + kurzesDatum(to, zone);
    case Art::all:
        break;
    }
    return QStringLiteral("Alle anzeigen");
}

std::optional<Period::Range> Period::range(const QDateTime& now, const QTimeZone& zone) const
{
    const QDate heute = tagIn(now, zone);
    // If even today's start cannot be formed, `now` itself in UTC is used.
    const QDateTime heuteBeginn = beginn(heute, zone).value_or(now.toUTC());
    // Where the calendar cannot form a boundary, the start of today stands in.
    const auto tag = [&](const QDate& d) { return beginn(d, zone).value_or(heuteBeginn); };
    const auto offen = [&](const QDate& d) { return Range { tag(d), fernsteZukunft() }; };
    const auto ab = [&](const QDate& erster, int monate) {
        const QDateTime von = tag(erster);
        return Range { von, tag(plusMonate(erster, monate)) };
    };

    switch (art) {
    case Art::days:
        // days(30) on 2026-03-31 starts at 2026-03-01 00:00, so today and the 30 days before it
        // fall inside.
        return offen(heute.addDays(-static_cast<qint64>(anzahl)));
    case Art::months:
        return offen(plusMonate(heute, -static_cast<qint64>(anzahl)));
    case Art::month:
        // month(2026, 3) spans 2026-03-01 00:00 up to 2026-04-01 00:00.
        return ab(monatsanfang(jahr, nummer), 1);
    case Art::quarter:
        // Quarter 4 starts at month 3*4-2 = 10 and runs three months, up to January 1st of the
        // next year.
        return ab(monatsanfang(jahr, 3 * static_cast<qint64>(nummer) - 2), 3);
    case Art::year:
        return ab(QDate(jahr, 1, 1), 12);
    case Art::currentYears: {
        // currentYears(2) in 2026 starts at 2025-01-01. An anzahl of 0 or less counts as this year
        // only; more than 100000 years gives an invalid date, and so the start of today.
        const qint64 jahre = std::max<qint64>(static_cast<qint64>(anzahl) - 1, 0);
        return offen(jahre > 100000 ? QDate() : QDate(heute.year() - static_cast<int>(jahre), 1, 1));
    }
    case Art::custom: {
        // Swapped endpoints still give an ordered span. The end is the start of the day after the
        // later date, so that last day is wholly inside: 10.03 and 07.03 give 07.03 00:00 up to
        // 11.03 00:00.
        const auto [frueher, spaeter] = std::minmax(from, to);
        const QDate letzter = tagIn(spaeter, zone);
        return Range { tag(tagIn(frueher, zone)), tag(letzter.isValid() ? letzter.addDays(1) : QDate()) };
    }
    case Art::all:
        break;
    }
    return std::nullopt;
}

Period Period::startupDefault(const QDateTime& now, const QTimeZone& zone)
{
    // In January, currentYears(2) also covers the year just ended.
    return currentYears(tagIn(now, zone).month() == 1 ? 2 : 1);
}

QList<QList<Period>> Period::menuSections(const QDateTime& now, const QTimeZone& zone)
{
    const QDate heute = tagIn(now, zone);
    const int y = heute.year();
    const QDate monat(y, heute.month(), 1);
    // For May, 3*((5-1)/3)+1 = 4, so the quarter starts on April 1st.
    const QDate quartal(y, 3 * ((heute.month() - 1) / 3) + 1, 1);
    QList<Period> monate;
    QList<Period> quartale;
    // In February 2026 this gives Feb 2026, Jan 2026 and Dec 2025, and the quarters Q1 2026, Q4
    // 2025 and Q3 2025.
    for (int i = 0; i < 3; ++i) {
        const QDate m = monat.addMonths(-i);
        monate.append(month(m.year(), m.month()));
        const QDate q = quartal.addMonths(-3 * i);
        quartale.append(quarter(q.year(), (q.month() - 1) / 3 + 1));
    }
    return {
        { all(), currentYears(1) },
        { days(30), days(90), months(12) },
        monate,
        quartale,
        { year(y), year(y - 1), year(y - 2) },
    };
}

std::optional<Period> Period::ausEinstellung(int defaultPeriodDays, const QDateTime& now, const QTimeZone& zone)
{
    switch (defaultPeriodDays) {
    case -1:
        return startupDefault(now, zone);
    case 30:
    case 90:
        return days(defaultPeriodDays);
    case 365:
        return months(12);
    default:
        return std::nullopt;
    }
}

bool PostingFilter::matches(const Posting& posting, const QDateTime& now, const QTimeZone& zone) const
{
    // Computes the range and folds the words anew on each call; for many postings, build one
    // Pruefung and call passt on it.
    return Pruefung(*this, now, zone).passt(posting);
}

bool PostingFilter::isActive() const
{
    // A search text made only of blanks or tabs leaves the filter inactive.
    const bool suche = !Suchtext::ohneBlanks(searchText).isEmpty();
    return period.art != Period::Art::all || status != Status::all || amount != Amount::all || categoryID.has_value()
        || suche;
}

QStringList PostingFilter::suchwoerter() const
{
    // Only U+0020 splits, so a tab stays inside a word.
    return searchText.split(u' ', Qt::SkipEmptyParts);
}

QString PostingFilter::suchtext(const Posting& posting)
{
    // An absent optional adds empty text, but its separating blank stays.
    return posting.counterpartyName + u' ' + posting.purpose + u' ' + posting.transactionText.value_or(QString()) + u' '
        + posting.counterpartyIBAN.value_or(QString()) + u' ' + posting.amount.toString();
}

PostingFilter::Pruefung::Pruefung(const PostingFilter& filter, const QDateTime& now, const QTimeZone& zone)
    : m_status(filter.status)
    , m_amount(filter.amount)
    , m_mindestbetrag(mindestbetrag(filter.amount))
    , m_kategorie(filter.categoryID)
{
    // For `all` there is no range, so m_von stays empty and passtOhneSuche skips the time test.
    if (const auto r = filter.period.range(now, zone)) {
        m_von = r->von.toMSecsSinceEpoch();
        m_bis = r->bis.toMSecsSinceEpoch();
    }
    for (const QString& wort : filter.suchwoerter())
        m_woerter.emplaceBack(wort);
}

bool PostingFilter::Pruefung::passtOhneSuche(const Posting& posting) const
{
    // m_von and m_bis are always set together, so *m_bis is present here.
    if (m_von) {
        const qint64 t = posting.bookingDate.toMSecsSinceEpoch();
        if (t < *m_von || t >= *m_bis)
            return false;
    }
    if ((m_status == Status::booked && posting.isPending) || (m_status == Status::pending && !posting.isPending))
        return false;
    // With a least amount the absolute value is compared directly; otherwise pq::matches decides
    // for incoming, outgoing and all.
    if (m_mindestbetrag ? posting.amount.abs() < *m_mindestbetrag : !pq::matches(m_amount, posting.amount))
        return false;
    // An empty category text matches postings without a category, because the absent value
    // compares as empty.
    return !m_kategorie || posting.categoryID.value_or(QString()) == *m_kategorie;
}

bool PostingFilter::Pruefung::passt(const Posting& posting) const
{
    if (!passtOhneSuche(posting))
        return false;
    if (m_woerter.isEmpty())
        return true;
    // Both foldings at once: without an umlaut they are one text, and Begriff::in then skips
    // the second search.
    return passt(posting, Suchtext::beide(suchtext(posting)));
}

bool PostingFilter::Pruefung::passt(const Posting& posting, const Suchtext::Faltungen& gefaltet) const
{
    // With no words, all_of over an empty list is true, so this equals passtOhneSuche.
    if (!passtOhneSuche(posting))
        return false;
    return std::all_of(m_woerter.begin(), m_woerter.end(), [&](const Suchtext::Begriff& w) { return w.in(gefaltet); });
}

QString rawValue(PostingFilter::Status s)
{
    switch (s) {
    case PostingFilter::Status::booked:
        return QStringLiteral("booked");
    case PostingFilter::Status::pending:
        return QStringLiteral("pending");
    case PostingFilter::Status::all:
        break;
    }
    return QStringLiteral("all");
}

QString rawValue(PostingFilter::Amount a)
{
    switch (a) {
    case PostingFilter::Amount::incoming:
        return QStringLiteral("incoming");
    case PostingFilter::Amount::outgoing:
        return QStringLiteral("outgoing");
    case PostingFilter::Amount::from100:
        return QStringLiteral("from100");
    case PostingFilter::Amount::from1000:
        return QStringLiteral("from1000");
    case PostingFilter::Amount::all:
        break;
    }
    return QStringLiteral("all");
}

QList<PostingFilter::Status> alleStatus()
{
    using S = PostingFilter::Status;
    return { S::all, S::booked, S::pending };
}

QList<PostingFilter::Amount> alleBetragsklassen()
{
    using A = PostingFilter::Amount;
    return { A::all, A::incoming, A::outgoing, A::from100, A::from1000 };
}

template <> std::optional<PostingFilter::Status> fromRaw<PostingFilter::Status>(const QString& raw)
{
    for (const auto s : alleStatus()) {
        if (rawValue(s) == raw)
            return s;
    }
    return std::nullopt;
}

template <> std::optional<PostingFilter::Amount> fromRaw<PostingFilter::Amount>(const QString& raw)
{
    for (const auto a : alleBetragsklassen()) {
        if (rawValue(a) == raw)
            return a;
    }
    return std::nullopt;
}

QString label(PostingFilter::Status s)
{
    switch (s) {
    case PostingFilter::Status::booked:
        return QStringLiteral("Nur gebucht");
    case PostingFilter::Status::pending:
        return QStringLiteral("Nur vorgemerkt");
    case PostingFilter::Status::all:
        break;
    }
    return QStringLiteral("Alle anzeigen");
}

QString label(PostingFilter::Amount a)
{
    switch (a) {
    case PostingFilter::Amount::incoming:
        return QStringLiteral("Nur Eingänge");
    case PostingFilter::Amount::outgoing:
        return QStringLiteral("Nur Ausgänge");
    case PostingFilter::Amount::from100:
        return QStringLiteral("Ab 100 €");
    case PostingFilter::Amount::from1000:
        return QStringLiteral("Ab 1.000 €");
    case PostingFilter::Amount::all:
        break;
    }
    return QStringLiteral("Alle anzeigen");
}

bool matches(PostingFilter::Amount klasse, const Decimal& betrag)
{
    switch (klasse) {
    case PostingFilter::Amount::incoming:
        // A zero amount is neither incoming nor outgoing.
        return betrag.signum() > 0;
    case PostingFilter::Amount::outgoing:
        return betrag.signum() < 0;
    case PostingFilter::Amount::from100:
    case PostingFilter::Amount::from1000:
        // mindestbetrag always has a value for these two classes.
        return betrag.abs() >= *mindestbetrag(klasse);
    case PostingFilter::Amount::all:
        break;
    }
    return true;
}

size_t qHash(const PostingFilter::Period& p, size_t seed)
{
    // Hashes every field that operator== compares, so equal periods hash alike.
    return qHashMulti(seed, static_cast<int>(p.art), p.anzahl, p.jahr, p.nummer, p.from, p.to);
}

} // namespace pq
