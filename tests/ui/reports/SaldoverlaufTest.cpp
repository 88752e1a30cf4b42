#include "ui/reports/SaldoverlaufModell.h"

#include "support/Saldoreihen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

BankAccount svKonto()
{
    BankAccount k;
    k.id = u"k"_s;
    k.displayName = u"Giro"_s;
    k.balance = Decimal::fromInt64(100);
    return k;
}

} // namespace

TEST(Saldoverlauf, SpansAndPoints)
{
    const QDateTime jetzt(QDate(2026, 6, 15), QTime(12, 0));
    using P = PostingFilter::Period;
    // "Alle anzeigen" charts the last 12 months; the current year ends now.
    const auto [alleVon, alleBis] = SaldoverlaufModell::spanne(P::all(), jetzt);
    EXPECT_EQ(alleVon.date(), QDate(2025, 6, 15));
    EXPECT_EQ(alleBis, jetzt);
    const auto [jahrVon, jahrBis] = SaldoverlaufModell::spanne(P::year(2026), jetzt);
    EXPECT_EQ(jahrVon.toLocalTime().date(), QDate(2026, 1, 1));
    EXPECT_EQ(jahrBis, jetzt);
    // One month, monthly: one point.
    EXPECT_EQ(SaldoverlaufModell::punkteFuer(svKonto(), P::month(2026, 6), BalanceChart::Granularity::months, jetzt)
                  .size(),
        1);
    EXPECT_GT(SaldoverlaufModell::punkteFuer(svKonto(), P::month(2026, 6), BalanceChart::Granularity::days, jetzt)
                  .size(),
        1);
}

// A past period shows the balances its days had: the series starts from the balance at the
// period's last day, not from today's, and ends on that day.
TEST(Saldoverlauf, VergangeneZeitraeumeZeigenIhreSalden)
{
    for (const test::saldoreihen::Fall& f : test::saldoreihen::faelle()) {
        SCOPED_TRACE(f.name);
        BankAccount konto = test::saldoreihen::konto();
        konto.saldostaende = f.staende;
        test::saldoreihen::pruefe(f,
            SaldoverlaufModell::punkteFuer(konto, f.zeitraum,
                f.monatlich ? BalanceChart::Granularity::months : BalanceChart::Granularity::days,
                test::saldoreihen::jetzt()));
    }
}
