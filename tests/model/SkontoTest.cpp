/*
 * Tests the cash-discount arithmetic of Skonto and its German texts, and which accounts Umbuchung
 * offers as transfer targets. The tables give values as decimal strings through d.
 */
#include "model/Skonto.h"
#include "model/Umbuchung.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

using namespace test;

TEST(Skonto, DeductionAndTexts)
{
    struct Abzug
    {
        const char* betrag;
        const char* prozent;
        const char* abzug;
    };
    // A zero or negative amount or percentage gives no deduction. Otherwise the deduction is
    // rounded to cents, e.g. 10.25 × 2 % = 0.205 → 0.21 and 0.25 × 2 % = 0.005 → 0.01.
    const QList<Abzug> abzuege = {
        { "100", "0", "0" },
        { "0", "2", "0" },
        { "-50", "3", "0" },
        { "100", "-2", "0" },
        { "99.99", "3", "3.00" },
        { "10.25", "2", "0.21" },
        { "175", "2", "3.50" },
        { "0.25", "2", "0.01" },
    };
    for (const Abzug& a : abzuege)
        EXPECT_EQ(Skonto::abzug(d(a.betrag), d(a.prozent)), d(a.abzug)) << a.betrag << " " << a.prozent;
    // The payable amount is the amount minus the deduction, 175 − 3.50 = 171.50, and a negative
    // amount stays as it is.
    EXPECT_EQ(Skonto::zahlbetrag(d("175"), d("2")), d("171.50"));
    EXPECT_EQ(Skonto::zahlbetrag(d("-50"), d("3")), d("-50"));

    // Percentages use a decimal comma and drop trailing zeros, so 3.0 reads 3.
    const QList<std::pair<const char*, const char*>> prozente
        = { { "3", "3" }, { "2.5", "2,5" }, { "0.75", "0,75" }, { "3.0", "3" } };
    for (const auto& [p, text] : prozente)
        EXPECT_EQ(Skonto::prozentText(d(p)), QString::fromLatin1(text));

    // Money shows two decimals with a comma and no thousands grouping. Halves round away from zero
    // (−0.005 → −0,01), a value that rounds to zero loses its sign, and a carry may add a digit.
    const QList<std::pair<const char*, const char*>> geld = {
        { "5", "5,00" },
        { "1000000", "1000000,00" },
        { "0.005", "0,01" },
        { "-0.05", "-0,05" },
        { "-0.004", "0,00" },
        { "1234.5", "1234,50" },
        { "0.07", "0,07" },
        { "-12.34", "-12,34" },
        { "-0.5", "-0,50" },
        { "-0.005", "-0,01" },
        { "99999999999999999999.995", "100000000000000000000,00" },
    };
    for (const auto& [betrag, text] : geld)
        EXPECT_EQ(Skonto::geldText(d(betrag)), QString::fromLatin1(text)) << betrag;

    // The note joins the percentage text and the money text of the second argument.
    EXPECT_EQ(Skonto::hinweis(d("2"), d("3.5")), QStringLiteral("Skonto 2 Prozent 3,50 Euro"));
    EXPECT_EQ(Skonto::hinweis(d("2.5"), d("2.50")), QStringLiteral("Skonto 2,5 Prozent 2,50 Euro"));
}

TEST(Umbuchung, TargetsShareTheBankCode)
{
    const auto konto = [](const char* id) {
        BankAccount k;
        k.id = QString::fromLatin1(id);
        return k;
    };
    // Targets are the accounts whose id shares the part before the first colon, so 200:1 and
    // 1000:3 drop out. Copies of the source's own id are dropped too.
    const QList<BankAccount> alle
        = { konto("100:1"), konto("100:2"), konto("200:1"), konto("100:1"), konto("1000:3"), konto("100:1:x") };
    QStringList ziele;
    for (const BankAccount& k : Umbuchung::moeglicheZiele(alle[0], alle))
        ziele.append(k.id);
    EXPECT_EQ(ziele, texte({ "100:2", "100:1:x" }));
    EXPECT_TRUE(Umbuchung::moeglich(alle[0], alle));
    EXPECT_FALSE(Umbuchung::moeglich(alle[2], alle));
    // A list holding only the source itself offers no target.
    EXPECT_FALSE(Umbuchung::moeglich(alle[0], { alle[0], alle[0] }));
}

} // namespace
} // namespace pq
