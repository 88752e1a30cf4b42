/*
 * Checks how BalanceSeries rebuilds past balances from a current balance by taking booked postings
 * in the account currency back off, with one point per local day or per month end, and how stored
 * balances override that rebuild. Each case starts from a given balance, 100 in most, treated as
 * the balance of the range's last day. The postings come from the helper below, and balances are
 * read back as whole numbers. A second form of daily and monthly, fed per-day sums from
 * Umsatzfilter, must agree with the posting form. spanne and saldoAmEnde are checked for the range
 * a period's chart covers and the balance that chart starts from.
 */
#include "model/BalanceSeries.h"
#include "model/Umsatzfilter.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

using test::berlin;
using test::lokal;
const QString eur = QStringLiteral("EUR");

// Builds a booked posting with a whole-number amount; its id is just the amount as text.
Posting umsatzBalanceSeries(const QDateTime& tag, int betrag, bool offen = false, const QString& waehrung = eur)
{
    Posting p;
    p.id = QString::number(betrag);
    p.bookingDate = tag;
    p.amount = Decimal(betrag);
    p.currencyCode = waehrung;
    p.isPending = offen;
    return p;
}

// Reads each point's balance back through its text form, which only yields the balance for whole
// numbers; every case here uses whole numbers.
QList<int> salden(const QList<BalancePoint>& punkte)
{
    QList<int> r;
    for (const BalancePoint& p : punkte)
        r.append(p.balance.toString().toInt());
    return r;
}

TEST(BalanceSeries, Daily)
{
    const QDateTime heute = lokal(2026, 3, 10, 12);
    // One row per case: the postings, the range (either end may come first), the stored balances
    // and the expected balance of each day from first to last.
    struct Fall
    {
        const char* name;
        QList<Posting> postings;
        QDateTime from;
        QDateTime to;
        QList<Saldostand> gespeichert;
        QList<int> erwartet;
    };
    // In "postings" the 100 is the balance at the end of the last day, so yesterday ends at 100 -
    // (-30) = 130 and the day before at 130 - 50 = 80. Pending, later and foreign-currency
    // postings leave every day at 100. A stored balance sets its own day and, walked back from it,
    // the days before, so "stored today" gives 40 and then 40 - 5 = 35. Of two stored balances on
    // one day, the later time wins.
    const QList<Fall> faelle = {
        { "same day", {}, lokal(2026, 3, 10, 1), lokal(2026, 3, 10, 23), {}, { 100 } },
        { "no postings", {}, lokal(2026, 3, 8, 12), heute, {}, { 100, 100, 100 } },
        { "postings", { umsatzBalanceSeries(heute, -30), umsatzBalanceSeries(lokal(2026, 3, 9, 12), 50) },
            lokal(2026, 3, 8, 12), heute, {}, { 80, 130, 100 } },
        { "swapped ends", { umsatzBalanceSeries(heute, -30), umsatzBalanceSeries(lokal(2026, 3, 9, 12), 50) }, heute,
            lokal(2026, 3, 8, 12), {}, { 80, 130, 100 } },
        { "pending", { umsatzBalanceSeries(lokal(2026, 3, 9, 12), 999, true) }, lokal(2026, 3, 8, 12), heute, {},
            { 100, 100, 100 } },
        { "after the range", { umsatzBalanceSeries(lokal(2026, 3, 11, 12), 70) }, lokal(2026, 3, 8, 12), heute, {},
            { 100, 100, 100 } },
        { "foreign currency", { umsatzBalanceSeries(heute, 70, false, QStringLiteral("USD")) }, lokal(2026, 3, 9, 12),
            heute, {}, { 100, 100 } },
        { "stored balance", {}, lokal(2026, 3, 8, 12), heute,
            { Saldostand::amTag(lokal(2026, 3, 9, 12), Decimal(500), berlin) }, { 500, 500, 100 } },
        { "later stored wins", {}, lokal(2026, 3, 9, 12), heute,
            { Saldostand::amTag(lokal(2026, 3, 9, 12), Decimal(1), berlin),
                Saldostand::amTag(lokal(2026, 3, 9, 20), Decimal(2), berlin) },
            { 2, 100 } },
        { "stored today", { umsatzBalanceSeries(heute, 5) }, lokal(2026, 3, 9, 12), heute,
            { Saldostand::amTag(heute, Decimal(40), berlin) }, { 35, 40 } },
    };
    for (const Fall& f : faelle) {
        const auto punkte = BalanceSeries::daily(f.postings, Decimal(100), eur, f.from, f.to, f.gespeichert, berlin);
        EXPECT_EQ(salden(punkte), f.erwartet) << f.name;
        if (!punkte.isEmpty()) {
            // The series ends on the local day of the later end, dated at that day's midnight in
            // the given zone, for swapped ends as well.
            EXPECT_EQ(punkte.last().date, QDate(2026, 3, 10).startOfDay(berlin)) << f.name;
            // It starts at the midnight of the earlier end's day, so swapped ends give the same
            // points.
            EXPECT_EQ(punkte.first().date, qMin(f.from, f.to).toTimeZone(berlin).date().startOfDay(berlin)) << f.name;
        }
    }
    // Across the change to summer time every point is a local midnight.
    const auto umstellung
        = BalanceSeries::daily({}, Decimal(1), eur, lokal(2026, 3, 28, 12), lokal(2026, 3, 30, 12), {}, berlin);
    // Three days give three points even though one of them is only 23 hours long in that zone.
    ASSERT_EQ(umstellung.size(), 3);
    EXPECT_EQ(umstellung[1].date, QDate(2026, 3, 29).startOfDay(berlin));
    EXPECT_EQ(umstellung[2].date, QDate(2026, 3, 30).startOfDay(berlin));
}

// A view that keeps its postings' sums per day gets the same series as one that passes the
// postings, daily and monthly.
TEST(BalanceSeries, FromSumsPerDay)
{
    // Two postings lie minutes either side of a local midnight, one is pending, one is in USD and
    // one lies before the short range, so the per-day sums must draw the same day boundaries and
    // apply the same filters as the posting form.
    const QList<Posting> postings { umsatzBalanceSeries(lokal(2026, 3, 30, 0, 10), -30),
        umsatzBalanceSeries(lokal(2026, 3, 29, 23, 50), 50), umsatzBalanceSeries(lokal(2026, 3, 29, 0, 30), 7),
        umsatzBalanceSeries(lokal(2026, 3, 28, 12), 999, true),
        umsatzBalanceSeries(lokal(2026, 3, 27, 12), 70, false, QStringLiteral("USD")),
        umsatzBalanceSeries(lokal(2026, 2, 1, 12), 11) };
    const Umsatzfilter filter(postings, berlin);
    const QList<Saldostand> gespeichert { Saldostand::amTag(lokal(2026, 3, 28, 12), Decimal(500), berlin) };
    // A range spanning several months and one covering just two days are each run through both
    // forms.
    for (const auto& [von, bis] : QList<std::pair<QDateTime, QDateTime>> {
             { lokal(2026, 1, 20, 12), lokal(2026, 4, 2, 12) }, { lokal(2026, 3, 29, 12), lokal(2026, 3, 30, 1) } }) {
        // The sums are asked for the local dates of the range ends, in the same currency the
        // posting form is given.
        const auto summen
            = filter.tagessummen(von.toTimeZone(berlin).date(), bis.toTimeZone(berlin).date(), eur);
        EXPECT_EQ(BalanceSeries::daily(summen, Decimal(100), von, bis, gespeichert, berlin),
            BalanceSeries::daily(postings, Decimal(100), eur, von, bis, gespeichert, berlin));
        EXPECT_EQ(BalanceSeries::monthly(summen, Decimal(100), von, bis, gespeichert, berlin),
            BalanceSeries::monthly(postings, Decimal(100), eur, von, bis, gespeichert, berlin));
    }
}

TEST(BalanceSeries, Monthly)
{
    const QList<Posting> postings
        = { umsatzBalanceSeries(lokal(2026, 3, 5, 12), 10), umsatzBalanceSeries(lokal(2026, 2, 10, 12), -20) };
    // Monthly points sit on each month's last day and the final one on the range's end day. March
    // ends at 100, February at 100 - 10 = 90 and January at 90 - (-20) = 110.
    const auto punkte = BalanceSeries::monthly(
        postings, Decimal(100), eur, lokal(2026, 1, 15, 12), lokal(2026, 3, 10, 12), {}, berlin);
    ASSERT_EQ(punkte.size(), 3);
    EXPECT_EQ(punkte[0].date, QDate(2026, 1, 31).startOfDay(berlin));
    EXPECT_EQ(punkte[1].date, QDate(2026, 2, 28).startOfDay(berlin));
    EXPECT_EQ(punkte[2].date, QDate(2026, 3, 10).startOfDay(berlin));
    EXPECT_EQ(salden(punkte), (QList<int> { 110, 90, 100 }));

    // A range inside one month yields a single point on its end day.
    const auto einMonat
        = BalanceSeries::monthly({}, Decimal(7), eur, lokal(2026, 4, 3, 12), lokal(2026, 4, 20, 12), {}, berlin);
    ASSERT_EQ(einMonat.size(), 1);
    EXPECT_EQ(einMonat[0].date, QDate(2026, 4, 20).startOfDay(berlin));
    // A range ending on the first of a month gives two points, the second on that first day.
    const auto amErsten
        = BalanceSeries::monthly({}, Decimal(7), eur, lokal(2026, 3, 20, 12), lokal(2026, 4, 1, 12), {}, berlin);
    ASSERT_EQ(amErsten.size(), 2);
    EXPECT_EQ(amErsten[1].date, QDate(2026, 4, 1).startOfDay(berlin));
}

// A chart of a period runs from its first to its last day (a period's range ends at the start
// of the next day) and never past now; a past period starts from the balance of its last day.
TEST(BalanceSeries, SpanneUndSaldoAmEnde)
{
    using P = PostingFilter::Period;
    const QDateTime jetzt = lokal(2026, 6, 15, 12);
    struct Spanne
    {
        const char* name;
        P zeitraum;
        QDateTime von;
        QDateTime bis;
    };
    // A past month or quarter runs from its first local midnight to one millisecond before the
    // next period starts, and the current month stops at now. A custom period given backwards is
    // put in order and widened to whole days. "All" goes back twelve months from now.
    const Spanne spannen[] = {
        { "Vormonat", P::month(2026, 5), lokal(2026, 5, 1), lokal(2026, 6, 1).addMSecs(-1) },
        { "Quartal", P::quarter(2026, 1), lokal(2026, 1, 1), lokal(2026, 4, 1).addMSecs(-1) },
        { "dieser Monat endet jetzt", P::month(2026, 6), lokal(2026, 6, 1), jetzt },
        { "eigener Zeitraum bis gestern", P::custom(lokal(2026, 6, 14, 9), lokal(2026, 6, 10, 9)), lokal(2026, 6, 10),
            lokal(2026, 6, 15).addMSecs(-1) },
        { "alles: zwölf Monate", P::all(), lokal(2025, 6, 15, 12), jetzt },
    };
    for (const Spanne& s : spannen) {
        SCOPED_TRACE(s.name);
        const auto [von, bis] = BalanceSeries::spanne(s.zeitraum, jetzt, berlin);
        EXPECT_EQ(von, s.von);
        EXPECT_EQ(bis, s.bis);
    }

    // The posting after today, the pending one and the one in USD are ignored by saldoAmEnde. Only
    // the -100 and the 50 count.
    const QList<Posting> postings { umsatzBalanceSeries(lokal(2026, 6, 20, 12), 7),
        umsatzBalanceSeries(lokal(2026, 6, 10, 12), -100), umsatzBalanceSeries(lokal(2026, 6, 9, 12), 3, true),
        umsatzBalanceSeries(lokal(2026, 6, 8, 12), 999, false, QStringLiteral("USD")),
        umsatzBalanceSeries(lokal(2026, 5, 31, 12), 50) };
    // Today is the 15th with a balance of 1000. The 9th gives 1000 - (-100) = 1100, and the day
    // before the previous month's last day takes another 50 off, giving 1050.
    const auto amEnde = [&](const QDate& tag, const QList<Saldostand>& staende = {}) {
        return BalanceSeries::saldoAmEnde(postings, Decimal(1000), eur, tag, QDate(2026, 6, 15), staende, berlin);
    };
    // Today and later: the balance as it is, a posting booked for next week not taken off.
    EXPECT_EQ(amEnde(QDate(2026, 6, 15)), Decimal(1000));
    EXPECT_EQ(amEnde(QDate(2026, 6, 30)), Decimal(1000));
    // Only booked postings in the account's currency after the day.
    EXPECT_EQ(amEnde(QDate(2026, 6, 10)), Decimal(1000));
    EXPECT_EQ(amEnde(QDate(2026, 6, 9)), Decimal(1100));
    EXPECT_EQ(amEnde(QDate(2026, 5, 31)), Decimal(1100));
    EXPECT_EQ(amEnde(QDate(2026, 5, 30)), Decimal(1050));
    // A stored balance after the day replaces today's; one of the day itself is the series' own.
    const QList<Saldostand> staende { Saldostand { lokal(2026, 6, 12, 18).toUTC(), Decimal(500) },
        Saldostand { lokal(2026, 5, 31, 18).toUTC(), Decimal(1) } };
    // The stored 500 after the 9th is walked back past the -100, giving 600. For the previous
    // month's last day, the stored 1 on that very day is skipped, so the 500 is used again.
    EXPECT_EQ(amEnde(QDate(2026, 6, 9), staende), Decimal(600));
    EXPECT_EQ(amEnde(QDate(2026, 5, 31), staende), Decimal(600));
}

} // namespace
} // namespace pq
