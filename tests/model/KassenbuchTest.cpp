/*
 * Checks how manual cash-book postings are created, recorded, changed and removed on a
 * `BankAccount` kept newest first. It also checks how typed amount text is read into a `Decimal`.
 * The fixture seeds balance 100 apart from its three postings, so each test judges a step only by
 * how much the balance moves. The amount tests read a table row by row through
 * `Kassenbuch::betrag`, with and without per-field options.
 */
#include "model/Kassenbuch.h"
#include "model/Uuid.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

using namespace test;

// Noon in `berlin` on the given day of May 2026, so postings on different days never share an
// instant.
QDateTime mai(int tag)
{
    return QDateTime(QDate(2026, 5, tag), QTime(12, 0), berlin);
}

Posting bar(const QString& id, int tag, int betrag, const QString& waehrung = QStringLiteral("EUR"))
{
    // Every helper posting has counterparty "Kasse", no purpose, no category and an added time of
    // May 1. Only day, amount, currency and the id set below differ.
    Posting p = Kassenbuch::neuerUmsatz(
        mai(tag), Decimal(betrag), QStringLiteral("Kasse"), QString(), std::nullopt, waehrung, mai(1));
    // Overwrites the generated id so the tests can name postings and check their order.
    p.id = id;
    return p;
}

// Ids in stored order, which is how the tests read the sorting.
QStringList idsKassenbuch(const BankAccount& konto)
{
    QStringList r;
    for (const Posting& p : konto.postings)
        r.append(p.id);
    return r;
}

class KassenbuchTest : public ::testing::Test
{
protected:
    KassenbuchTest()
    {
        // The `"offline"` and `"kasse"` values only give the account an identity. The balance set
        // next is what the tests measure against.
        konto = BankAccount::neu(QStringLiteral("offline"), QStringLiteral("kasse"), QStringLiteral("Kasse"));
        // 100 is not the sum of the postings (10 + 30 − 25 = 15): the balance stands alone, and
        // each operation is checked by how far it moves it.
        konto.balance = Decimal(100);
        // Listed newest first (days 5, 3, 1), which is the order `erfassen` and `aendern` keep.
        konto.postings
            = { bar(QStringLiteral("5"), 5, 10), bar(QStringLiteral("3"), 3, 30), bar(QStringLiteral("1"), 1, -25) };
    }
    BankAccount konto;
};

TEST(Kassenbuch, NewPosting)
{
    const QDateTime jetzt = mai(9);
    // Name and purpose are surrounded by spaces, tabs and a newline to show that both are trimmed.
    const Posting p = Kassenbuch::neuerUmsatz(mai(4), Decimal(-20), QStringLiteral("  Bäckerei \n"),
        QStringLiteral("\tBrötchen "), QStringLiteral("essen"), QStringLiteral("EUR"), jetzt);
    EXPECT_EQ(p.counterpartyName, QStringLiteral("Bäckerei"));
    EXPECT_EQ(p.purpose, QStringLiteral("Brötchen"));
    EXPECT_EQ(p.bookingDate, mai(4));
    EXPECT_EQ(p.amount, Decimal(-20));
    EXPECT_EQ(p.currencyCode, QStringLiteral("EUR"));
    EXPECT_EQ(p.categoryID, QStringLiteral("essen"));
    EXPECT_EQ(p.addedAt, jetzt);
    EXPECT_FALSE(p.isPending);
    EXPECT_FALSE(p.valueDate || p.counterpartyIBAN || p.transactionText || p.bankReference);
    // The id must parse as a UUID and be written in upper case. A second call with identical input
    // must still get a new id.
    EXPECT_TRUE(Uuid::parse(p.id.text()).has_value());
    EXPECT_EQ(p.id.text(), p.id.text().toUpper());
    const Posting q = Kassenbuch::neuerUmsatz(mai(4), Decimal(-20), QStringLiteral("  Bäckerei \n"),
        QStringLiteral("\tBrötchen "), QStringLiteral("essen"), QStringLiteral("EUR"), jetzt);
    EXPECT_NE(p.id, q.id);
}

TEST_F(KassenbuchTest, RecordChangeRemove)
{
    // Day 4 falls between days 5 and 3. The balance moves by the posting's amount: 100 − 20 = 80.
    BankAccount k = Kassenbuch::erfassen(bar(QStringLiteral("neu"), 4, -20), konto);
    EXPECT_EQ(idsKassenbuch(k), texte({ "5", "neu", "3", "1" }));
    EXPECT_EQ(k.balance, Decimal(80));

    // Changing an existing id takes out its old amount and adds the new one: 80 + 20 − 25 = 75.
    // Moving it to day 2 re-sorts it between 3 and 1.
    k = Kassenbuch::aendern(bar(QStringLiteral("neu"), 2, -25), k);
    EXPECT_EQ(idsKassenbuch(k), texte({ "5", "3", "neu", "1" }));
    EXPECT_EQ(k.balance, Decimal(75));

    // Same instant: the new one after the one already there.
    k = Kassenbuch::erfassen(bar(QStringLiteral("auch5"), 5, 1), k);
    EXPECT_EQ(idsKassenbuch(k).mid(0, 2), texte({ "5", "auch5" }));

    // Removing works on the untouched fixture and subtracts the amount: 100 − 30 = 70, and for the
    // −25 posting 100 + 25 = 125.
    EXPECT_EQ(Kassenbuch::entfernen(QStringLiteral("3"), konto).balance, Decimal(70));
    EXPECT_EQ(Kassenbuch::entfernen(QStringLiteral("1"), konto).balance, Decimal(125));
    EXPECT_EQ(idsKassenbuch(Kassenbuch::entfernen(QStringLiteral("1"), konto)), texte({ "5", "3" }));

    // An id not in the account makes both `aendern` and `entfernen` return the account unchanged.
    EXPECT_EQ(Kassenbuch::aendern(bar(QStringLiteral("fremd"), 2, 99), konto), konto);
    EXPECT_EQ(Kassenbuch::entfernen(QStringLiteral("fremd"), konto), konto);
}

TEST_F(KassenbuchTest, OnlyTheAccountCurrencyMovesTheBalance)
{
    // A USD posting is stored, so there are four postings, but the balance stays at 100.
    BankAccount k = Kassenbuch::erfassen(bar(QStringLiteral("usd"), 4, -50, QStringLiteral("USD")), konto);
    EXPECT_EQ(k.balance, Decimal(100));
    EXPECT_EQ(k.postings.size(), 4);
    // Changed into the account's currency, it now counts; removed, nothing of it remains.
    k = Kassenbuch::aendern(bar(QStringLiteral("usd"), 4, -50), k);
    // After the change to the default "EUR" the −50 counts: 100 − 50 = 50. Switching back to USD
    // restores 100.
    EXPECT_EQ(k.balance, Decimal(50));
    k = Kassenbuch::aendern(bar(QStringLiteral("usd"), 4, -50, QStringLiteral("USD")), k);
    EXPECT_EQ(k.balance, Decimal(100));
    EXPECT_EQ(Kassenbuch::entfernen(QStringLiteral("usd"), k).balance, Decimal(100));
}

} // namespace
} // namespace pq

namespace pq {
namespace {

// What a user types into the amount field and what is stored: German notation, a plain
// "12.50", and cents rounded half away from zero; everything else is no amount at all.
TEST(Kassenbuch, AmountTypedByHand)
{
    // Each case pairs typed UTF-16 text with the expected `Decimal::toString`. Two rows show the
    // rounding: "12,345" becomes 12.35 and "0,004" rounds to zero, which this reader rejects.
    // "1.234" is read as thousands grouping, while "1234.567" has no valid grouping and is
    // refused.
    const struct
    {
        const char16_t* text;
        const char* erwartet; // nullptr: no amount
    } faelle[] = {
        { u"1.234,56", "1234.56" },
        { u"-1.234,56", "-1234.56" },
        { u"\u221212,34", "-12.34" },
        { u" \t-12,34\t ", "-12.34" },
        { u"12,5", "12.5" },
        { u"12", "12" },
        { u"12.50", "12.5" },
        { u"12.5", "12.5" },
        { u"-0.99", "-0.99" },
        { u"1.234", "1234" },
        { u"1.234.567,8", "1234567.8" },
        { u"12,345", "12.35" },
        { u"-12,345", "-12.35" },
        { u"0,005", "0.01" },
        { u"12.345,678", "12345.68" },
        { u"0", nullptr },
        { u"0,00", nullptr },
        { u"-0", nullptr },
        { u"0,004", nullptr },
        { u"", nullptr },
        { u"  \t ", nullptr },
        { u"abc", nullptr },
        { u"12,34 EUR", nullptr },
        { u"12.", nullptr },
        { u".5", nullptr },
        { u",5", nullptr },
        { u"12,", nullptr },
        { u"1234.567", nullptr },
        { u"12.34.56", nullptr },
        { u"1.23,4", nullptr },
        { u"1,234.56", nullptr },
        { u"12,3,4", nullptr },
        { u"--5", nullptr },
        { u"- 5", nullptr },
        { u"+5", nullptr },
        { u"1 234", nullptr },
        { u"12\n", nullptr },
        { u"1e5", nullptr },
        { u"999.999.999.999.999,99", "999999999999999.99" },
        { u"1000000000000000", nullptr },
        { u"99999999999999999999999999999999999999", nullptr },
    };
    // Each case runs independently. `SCOPED_TRACE` names the input in any failure message.
    for (const auto& f : faelle) {
        const QString text = QString::fromUtf16(f.text);
        SCOPED_TRACE(text.toStdString());
        const std::optional<Decimal> gelesen = Kassenbuch::betrag(text);
        if (!f.erwartet) {
            // gtest streams this message only when the expectation fails, so `gelesen` is
            // dereferenced only when it holds a value.
            EXPECT_FALSE(gelesen) << gelesen->toString().toStdString();
            continue;
        }
        // Ends the whole test on a missing value rather than dereferencing an empty optional
        // below.
        ASSERT_TRUE(gelesen);
        EXPECT_EQ(gelesen->toString(), QString::fromLatin1(f.erwartet));
    }
}

} // namespace
} // namespace pq

namespace pq {
namespace {

// Each field's limits over the same reader: balances take zero, orders and percentages
// only values above zero up to their cap; "12.50" is never read as 1250.
TEST(Kassenbuch, BetragNachFeldart)
{
    using O = Kassenbuch::BetragOptionen;
    // One text is read with four option sets. A null entry means that field kind refuses the text.
    struct Fall {
        const char16_t* text;
        const char* buchung;
        const char* saldo;
        const char* auftrag;
        const char* prozent;
    };
    const Fall faelle[] = {
        { u"12.5", "12.50", "12.50", "12.50", "12.50" },
        { u"12.50", "12.50", "12.50", "12.50", "12.50" },
        { u"2,5", "2.50", "2.50", "2.50", "2.50" },
        { u"1.234,56", "1234.56", "1234.56", "1234.56", nullptr },
        { u"1 234,56", nullptr, nullptr, nullptr, nullptr },
        { u"0,00", nullptr, "0.00", nullptr, nullptr },
        { u"-0,00", nullptr, "0.00", nullptr, nullptr },
        { u"0,004", nullptr, "0.00", nullptr, nullptr },
        { u"-12,30", "-12.30", "-12.30", nullptr, nullptr },
        { u"-5", "-5.00", "-5.00", nullptr, nullptr },
        { u"100", "100.00", "100.00", "100.00", "100.00" },
        { u"100,5", "100.50", "100.50", "100.50", nullptr },
        { u"999.999.999,99", "999999999.99", "999999999.99", "999999999.99", nullptr },
        { u"999.999.999,995", "1000000000.00", "1000000000.00", nullptr, nullptr },
        { u"1.000.000.000,00", "1000000000.00", "1000000000.00", nullptr, nullptr },
        { u"", nullptr, nullptr, nullptr, nullptr },
    };
    // Same order as the four expected columns in each `Fall`.
    const std::pair<const char*, O> arten[]
        = { { "buchung", O::buchung() }, { "saldo", O::saldo() }, { "auftrag", O::auftrag() },
              { "prozent", O::prozent() } };
    for (const Fall& f : faelle) {
        const char* erwartet[] = { f.buchung, f.saldo, f.auftrag, f.prozent };
        for (std::size_t i = 0; i < std::size(arten); ++i) {
            const QString text = QString::fromUtf16(f.text);
            SCOPED_TRACE(text.toStdString() + " als " + arten[i].first);
            const std::optional<Decimal> gelesen = Kassenbuch::betrag(text, arten[i].second);
            if (!erwartet[i]) {
                EXPECT_FALSE(gelesen) << gelesen->toString().toStdString();
                continue;
            }
            ASSERT_TRUE(gelesen);
            // Compares `Decimal` values rather than text. The expected strings such as "12.50" go
            // through `Decimal::parse` first.
            EXPECT_EQ(*gelesen, *Decimal::parse(QString::fromLatin1(erwartet[i])))
                << gelesen->toString().toStdString();
        }
    }
}

} // namespace
} // namespace pq
