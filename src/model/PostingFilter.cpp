#include "model/PostingFilter.h"

#include "model/Lokalisierung.h"
#include "model/Suchtext.h"

#include <QHash>
#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    if (!tag.isValid() || monate < -120000 || monate > 120000)
        return {};
    return tag.addMonths(static_cast<int>(monate));
}

// The first day of a month as the calendar counts it: month 13 is January of the next year.
QDate monatsanfang(int jahr, qint64 monat)
{
    const QDate januar(jahr, 1, 1);
    return januar.isValid() ? plusMonate(januar, monat - 1) : QDate();
}

QString kurzesDatum(const QDateTime& zeitpunkt, const QTimeZone& zone)
{
    return Lokalisierung::datum(tagIn(zeitpunkt, zone), QStringLiteral("ddMMyyyy"));
}

} // namespace

QDateTime Period::fernsteZukunft()
{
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
        return kurzesDatum(from, zone) + QStringLiteral(" bis ") + kurzesDatum(to, zone);
    case Art::all:
        break;
    }
    return QStringLiteral("Alle anzeigen");
}

std::optional<Period::Range> Period::range(const QDateTime& now, const QTimeZone& zone) const
{
    const QDate heute = tagIn(now, zone);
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
        return offen(heute.addDays(-static_cast<qint64>(anzahl)));
    case Art::months:
        return offen(plusMonate(heute, -static_cast<qint64>(anzahl)));
    case Art::month:
        return ab(monatsanfang(jahr, nummer), 1);
    case Art::quarter:
        return ab(monatsanfang(jahr, 3 * static_cast<qint64>(nummer) - 2), 3);
    case Art::year:
        return ab(QDate(jahr, 1, 1), 12);
    case Art::currentYears: {
        const qint64 jahre = std::max<qint64>(static_cast<qint64>(anzahl) - 1, 0);
        return offen(jahre > 100000 ? QDate() : QDate(heute.year() - static_cast<int>(jahre), 1, 1));
    }
    case Art::custom: {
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
    return currentYears(tagIn(now, zone).month() == 1 ? 2 : 1);
}

QList<QList<Period>> Period::menuSections(const QDateTime& now, const QTimeZone& zone)
{
    const QDate heute = tagIn(now, zone);
    const int y = heute.year();
    const QDate monat(y, heute.month(), 1);
    const QDate quartal(y, 3 * ((heute.month() - 1) / 3) + 1, 1);
    QList<Period> monate;
    QList<Period> quartale;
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
    return Pruefung(*this, now, zone).passt(posting);
}

bool PostingFilter::isActive() const
{
    const auto leer = [](QChar c) { return c == u' ' || c == u'\t'; };
    const bool suche = !std::all_of(searchText.begin(), searchText.end(), leer);
    return period.art != Period::Art::all || status != Status::all || amount != Amount::all || categoryID.has_value()
        || suche;
}

QStringList PostingFilter::suchwoerter() const
{
    return searchText.split(u' ', Qt::SkipEmptyParts);
}

QString PostingFilter::suchtext(const Posting& posting)
{
    return posting.counterpartyName + u' ' + posting.purpose + u' ' + posting.transactionText.value_or(QString()) + u' '
        + posting.counterpartyIBAN.value_or(QString()) + u' ' + posting.amount.toString();
}

PostingFilter::Pruefung::Pruefung(const PostingFilter& filter, const QDateTime& now, const QTimeZone& zone)
    : m_status(filter.status)
    , m_amount(filter.amount)
    , m_kategorie(filter.categoryID)
{
    if (const auto r = filter.period.range(now, zone)) {
        m_von = r->von.toMSecsSinceEpoch();
        m_bis = r->bis.toMSecsSinceEpoch();
    }
    for (const QString& wort : filter.suchwoerter())
        m_woerter.emplaceBack(wort);
}

bool PostingFilter::Pruefung::passtOhneSuche(const Posting& posting) const
{
    if (m_von) {
        const qint64 t = posting.bookingDate.toMSecsSinceEpoch();
        if (t < *m_von || t >= *m_bis)
            return false;
    }
    if ((m_status == Status::booked && posting.isPending) || (m_status == Status::pending && !posting.isPending))
        return false;
    if (!pq::matches(m_amount, posting.amount))
        return false;
    return !m_kategorie || posting.categoryID.value_or(QString()) == *m_kategorie;
}

bool PostingFilter::Pruefung::passt(const Posting& posting) const
{
    if (!passtOhneSuche(posting))
        return false;
    if (m_woerter.isEmpty())
        return true;
    // Both foldings at once: without an umlaut they share one text, and Wort::gefunden then
    // skips the second search.
    const Suchtext::Faltungen gefaltet = Suchtext::beide(suchtext(posting));
    return passt(posting, gefaltet.ausgeschrieben, gefaltet.entschaerft);
}

bool PostingFilter::Pruefung::passt(
    const Posting& posting, const QString& ausgeschrieben, const QString& entschaerft) const
{
    if (!passtOhneSuche(posting))
        return false;
    return std::all_of(
        m_woerter.begin(), m_woerter.end(), [&](const Wort& w) { return w.gefunden(ausgeschrieben, entschaerft); });
}

PostingFilter::Pruefung::Sucher::Sucher(QString muster)
    : m_muster(std::move(muster))
{
}

bool PostingFilter::Pruefung::Sucher::in(const QString& text) const
{
    return finde(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), 0) >= 0;
}

qsizetype PostingFilter::Pruefung::Sucher::finde(const char16_t* t, qsizetype n, qsizetype ab) const
{
    const qsizetype m = m_muster.size();
    if (m == 0)
        return ab <= n ? ab : -1;
    const char16_t* p = reinterpret_cast<const char16_t*>(m_muster.utf16());
    const char16_t erstes = p[0];
    const char16_t letztes = p[m - 1];
    // Only where the first and the last unit both fit is the middle compared.
    const auto passtHier = [&](qsizetype i) { return m <= 2 || std::equal(p + 1, p + m - 1, t + i + 1); };
    qsizetype i = ab;
#if defined(__SSE2__)
    // Eight places per step and no chain of dependent loads: with a skip table each step
    // waited for the previous one, and that latency bounded a search over all texts of an
    // account.
    const __m128i erste = _mm_set1_epi16(static_cast<short>(erstes));
    const __m128i letzte = _mm_set1_epi16(static_cast<short>(letztes));
    for (; i + m - 1 + 8 <= n; i += 8) {
        const __m128i vorn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i hinten = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + m - 1));
        auto maske = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(vorn, erste), _mm_cmpeq_epi16(hinten, letzte))));
        while (maske != 0) {
            const int bit = std::countr_zero(maske); // two mask bits per unit
            if (passtHier(i + bit / 2))
                return i + bit / 2;
            maske &= ~(3U << bit);
        }
    }
#endif
    for (; i + m <= n; ++i) {
        if (t[i] == erstes && t[i + m - 1] == letztes && passtHier(i))
            return i;
    }
    return -1;
}

PostingFilter::Pruefung::Wort::Wort(const QString& wort)
    : ausgeschrieben(Suchtext::ausgeschrieben(wort))
    , entschaerft(Suchtext::entschaerft(wort))
{
}

// Suchtext::enthaelt with both foldings of text and word made once. A text without umlaut
// folds alike both ways (the cache then shares one buffer), and so does such a word: then
// the second search cannot find anything new.
bool PostingFilter::Pruefung::Wort::gefunden(const QString& textAus, const QString& textEnt) const
{
    if (ausgeschrieben.in(textAus))
        return true;
    if (textAus.constData() == textEnt.constData() && ausgeschrieben.muster() == entschaerft.muster())
        return false;
    return entschaerft.in(textEnt);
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
        return betrag.signum() > 0;
    case PostingFilter::Amount::outgoing:
        return betrag.signum() < 0;
    case PostingFilter::Amount::from100:
        return betrag.abs() >= Decimal(100);
    case PostingFilter::Amount::from1000:
        return betrag.abs() >= Decimal(1000);
    case PostingFilter::Amount::all:
        break;
    }
    return true;
}

size_t qHash(const PostingFilter::Period& p, size_t seed)
{
    return qHashMulti(seed, static_cast<int>(p.art), p.anzahl, p.jahr, p.nummer, p.from, p.to);
}

} // namespace pq
