/*
 * Tests Kontenbericht, an account report. The tests cover the end of a local day in UTC, a day's
 * balance worked back from the current balance, report rows for each open account, the change
 * between two balances, German money and date texts, per-currency sums and the CSV export. The
 * helpers build EUR postings and named accounts, and most tests run a table of cases. SCOPED_TRACE
 * labels each case so a failure shows which row broke.
 */
#include "model/Kontenbericht.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

using namespace pq;
using test::d;
using test::lokal;
using namespace Qt::StringLiterals;

namespace {

// Stores the local time as UTC and parses the amount with d. The pending flag lets the saldo tests
// check that pending postings are skipped.
Posting gebucht(const QDateTime& wann, const char* betrag, bool vorgemerkt = false)
{
    Posting p;
    p.bookingDate = wann.toUTC();
    p.amount = d(betrag);
    p.currencyCode = QStringLiteral("EUR");
    p.isPending = vorgemerkt;
    return p;
}

// Passes the name twice to BankAccount::neu with a fixed bank code, then sets the balance and
// postings. The currency is whatever neu gives, so the USD test overrides it afterwards.
BankAccount kontoKontenbericht(const char* name, const char* saldo, QList<Posting> umsaetze = {})
{
    BankAccount k = BankAccount::neu(QStringLiteral("10010010"), QString::fromUtf8(name), QString::fromUtf8(name));
    k.balance = d(saldo);
    k.postings = umsaetze;
    return k;
}

// Compares as std::string so that a failing EXPECT_EQ prints the text readably.
std::string textKontenbericht(const QString& s)
{
    return s.toStdString();
}

} // namespace

// A day ends one second before the next one starts, also when the clock changes: the spring
// day has 23 hours and the autumn day 25.
TEST(Kontenbericht, TagesendeIsTheLastSecondBeforeTheNextDay)
{
    // Each case pairs a local day with the UTC instant of its last second.
    const struct
    {
        QDate tag;
        const char* ende; // UTC
    } faelle[] = {
        { QDate(2026, 1, 15), "2026-01-15T22:59:59Z" },
        { QDate(2026, 3, 29), "2026-03-29T21:59:59Z" }, // 23:59:59 CEST
        { QDate(2026, 10, 25), "2026-10-25T22:59:59Z" }, // 23:59:59 CET
        { QDate(2026, 7, 1), "2026-07-01T21:59:59Z" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.ende);
        EXPECT_EQ(Kontenbericht::tagesende(fall.tag), test::utc(fall.ende));
        // A date-time at midday of the same day must give the same end as the bare date.
        EXPECT_EQ(Kontenbericht::tagesende(fall.tag.startOfDay().addSecs(3600 * 12)), test::utc(fall.ende));
    }
}

TEST(Kontenbericht, SaldoWorksBackFromTheBalanceOverBookedPostings)
{
    // The list is unsorted. A day's saldo is the balance minus every booked posting after that day
    // ends. On the 11th of the first month, 5.50 + 11 + 7 = 23.50 comes later, so the result is
    // 500 - 23.50 = 476.50. On the spring day, only 11 + 7 comes later, giving 482, so the 00:30
    // posting belongs to the next day.
    const QList<Posting> umsaetze {
        gebucht(lokal(2026, 1, 10, 9), "100"),
        gebucht(lokal(2026, 1, 11, 0), "-30"),
        gebucht(lokal(2026, 1, 20, 12), "5.50"),
        gebucht(lokal(2026, 1, 12, 8), "-1000", true), // pending: never counts
        // Late on the 25-hour autumn day: still that day.
        gebucht(lokal(2026, 10, 25, 23, 30), "7"),
        // Just after the 23-hour spring day: already the next day.
        gebucht(lokal(2026, 3, 30, 0, 30), "11"),
    };
    const BankAccount k = kontoKontenbericht("Giro", "500", umsaetze);
    const struct
    {
        QDate am;
        std::optional<Decimal> saldo;
    } faelle[] = {
        { QDate(2026, 1, 9), std::nullopt }, // before the earliest booked posting
        { QDate(2026, 1, 10), d("506.50") }, // 500 - (-30 + 5.50 + 7 + 11)
        { QDate(2026, 1, 11), d("476.50") },
        { QDate(2026, 3, 29), d("482") },
        { QDate(2026, 3, 30), d("493") },
        { QDate(2026, 10, 24), d("493") },
        { QDate(2026, 10, 25), d("500") },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.am.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Kontenbericht::saldo(k, fall.am), fall.saldo);
    }
    // An account with no postings, or only pending ones, has no known saldo for any day.
    EXPECT_EQ(Kontenbericht::saldo(kontoKontenbericht("Leer", "500"), QDate(2026, 1, 1)), std::nullopt);
    EXPECT_EQ(Kontenbericht::saldo(kontoKontenbericht("Vorgemerkt", "500", { gebucht(lokal(2026, 1, 1), "1", true) }),
                  QDate(2026, 6, 1)),
        std::nullopt);
}

TEST(Kontenbericht, ZeilenLeaveOutClosedAccountsAndTakeTheCurrentBalanceWithoutKeyDay)
{
    BankAccount giro = kontoKontenbericht("Giro", "500");
    giro.productName = QStringLiteral("Girokonto");
    giro.iban = QStringLiteral("DE02120300000000202051");
    giro.owner = QStringLiteral("Erika Mustermann");
    BankAccount alt = kontoKontenbericht("Alt", "1");
    alt.aufgeloest = true;
    BankAccount usd = kontoKontenbericht("Dollar", "10", { gebucht(lokal(2026, 2, 1), "4") });
    usd.currencyCode = QStringLiteral("USD");

    // The closed account is dropped, so two rows remain. Without a key day, each row takes the
    // current balance and has no comparison balance.
    const auto ohneStichtag = Kontenbericht::zeilen({ giro, alt, usd }, std::nullopt, std::nullopt);
    ASSERT_EQ(ohneStichtag.size(), 2);
    EXPECT_EQ(textKontenbericht(ohneStichtag[0].name), "Giro");
    EXPECT_EQ(ohneStichtag[0].bank, QStringLiteral("Girokonto"));
    EXPECT_EQ(ohneStichtag[0].inhaber, QStringLiteral("Erika Mustermann"));
    EXPECT_EQ(ohneStichtag[0].saldo, d("500"));
    EXPECT_EQ(ohneStichtag[0].vergleichssaldo, std::nullopt);
    // The second row is the USD account, and its currency comes from the account's currencyCode.
    EXPECT_EQ(textKontenbericht(ohneStichtag[1].waehrung), "USD");

    // The giro account has no postings, so no saldo reaches the key day. The USD posting falls
    // before the key day, so that saldo is the balance of 10. The comparison day lies before the
    // USD posting, so both the comparison balance and the change are empty.
    const auto mitStichtag = Kontenbericht::zeilen({ giro, usd }, QDate(2026, 3, 1), QDate(2026, 1, 31));
    EXPECT_EQ(mitStichtag[0].saldo, std::nullopt); // no postings reach back
    EXPECT_EQ(mitStichtag[1].saldo, d("10"));
    EXPECT_EQ(mitStichtag[1].vergleichssaldo, std::nullopt);
    EXPECT_EQ(mitStichtag[1].veraenderung(), std::nullopt);
}

TEST(Kontenbericht, VeraenderungRoundsThePercentageHalfAwayFromZero)
{
    // absolut is nach minus von. prozent divides by the size of von, so going from -200 to -100
    // gives +50. From 0 the result is 100, 0 or -100 by sign. The 800 cases show that ±0.125
    // rounds to ±0.13.
    const struct
    {
        const char* von;
        const char* nach;
        const char* absolut;
        const char* prozent;
    } faelle[] = {
        { "0", "250", "250", "100" },
        { "0", "0", "0", "0" },
        { "0", "-50", "-50", "-100" },
        { "-200", "-100", "100", "50" },
        { "300", "299", "-1", "-0.33" },
        { "800", "801", "1", "0.13" }, // 0.125
        { "800", "799", "-1", "-0.13" },
        { "100", "112.5", "12.5", "12.5" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.von) + " -> " + fall.nach);
        const auto v = Kontenbericht::veraenderung(d(fall.von), d(fall.nach));
        EXPECT_EQ(v.absolut, d(fall.absolut));
        EXPECT_EQ(v.prozent, d(fall.prozent));
    }
}

TEST(Kontenbericht, TextsAreGermanWithTwoDecimals)
{
    // A no-break space separates the amount from the currency sign.
    const QString nbsp(QChar(0x00A0));
    const struct
    {
        QString ist;
        QString soll;
    } faelle[] = {
        { Kontenbericht::geld(d("1234.5"), QStringLiteral("EUR")), u"1.234,50"_s + nbsp + u"€"_s },
        { Kontenbericht::geld(d("-7"), QStringLiteral("EUR")), u"-7,00"_s + nbsp + u"€"_s },
        // Two decimals whatever the currency's custom.
        { Kontenbericht::geld(d("1234"), QStringLiteral("JPY")), u"1.234,00"_s + nbsp + u"¥"_s },
        { Kontenbericht::geld(d("0.005"), QStringLiteral("USD")), u"0,00"_s + nbsp + u"$"_s },
        { Kontenbericht::prozentText(d("1234.5")), u"1.234,50"_s },
        { Kontenbericht::vorzeichen(d("-1")), u"–"_s },
        { Kontenbericht::vorzeichen(d("0")), QString() },
        { Kontenbericht::veraenderungsText({ d("-12.50"), d("-3.1") }, QStringLiteral("EUR")),
            u"–12,50"_s + nbsp + u"€ / –3,10 %"_s },
        { Kontenbericht::veraenderungsText({ d("0"), d("0") }, QStringLiteral("EUR")),
            u"0,00"_s + nbsp + u"€ / 0,00 %"_s },
        { Kontenbericht::veraenderungsText({ d("3"), std::nullopt }, QStringLiteral("EUR")),
            u"+3,00"_s + nbsp + u"€"_s },
        { Kontenbericht::datumText(QDate(2026, 3, 5)), u"05.03.2026"_s },
        { Kontenbericht::datumText(test::utc("2025-12-31T23:30:00Z")), u"01.01.2026"_s },
        { Kontenbericht::zeitpunktText(test::utc("2026-03-05T13:07:00Z")), u"05.03.2026, 14:07"_s },
    };
    // The cases use a dot for thousands and a comma for decimals. vorzeichen gives an en dash for
    // negatives and nothing for zero. veraenderungsText writes minus as an en dash and plus as
    // "+", and drops the percent part when it is empty. datumText and zeitpunktText show local
    // time, so 23:30Z falls on the next date and 13:07Z reads 14:07.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(textKontenbericht(fall.soll));
        EXPECT_EQ(textKontenbericht(fall.ist), textKontenbericht(fall.soll));
    }
}

TEST(Kontenbericht, SummenAreKeptApartPerCurrency)
{
    Kontenbericht::Bericht b;
    b.zeilen = {
        { .name = u"A"_s, .waehrung = u"EUR"_s, .saldo = d("10") },
        { .name = u"B"_s, .waehrung = u"USD"_s, .saldo = d("5") },
        { .name = u"C"_s, .waehrung = u"EUR"_s, .saldo = d("2.5") },
        { .name = u"D"_s, .waehrung = u"EUR"_s },
    };
    // Only rows with a saldo count, so D is left out and EUR sums 10 + 2.5 = 12.5.
    const auto summen = b.summen();
    ASSERT_EQ(summen.size(), 2);
    EXPECT_EQ(summen.value(u"EUR"_s), d("12.5"));
    EXPECT_EQ(summen.value(u"USD"_s), d("5"));
}

TEST(Kontenbericht, CsvWithAndWithoutComparisonDay)
{
    Kontenbericht::Bericht b;
    b.titel = u"ignored"_s;
    b.erstelltAm = lokal(2026, 12, 12, 14, 25);
    b.zeilen = {
        { .name = u"Giro; privat"_s,
            .bank = u"Bank \"Nord\""_s,
            .iban = u"DE02120300000000202051"_s,
            .waehrung = u"EUR"_s,
            .vergleichssaldo = d("-200"),
            .saldo = d("-100") },
        { .name = u"Depot"_s, .bic = u"BYLADEM1001"_s, .waehrung = u"USD"_s, .saldo = d("1234.5") },
    };
    // titel does not appear. The single balance column is headed with the erstelltAm date. Fields
    // containing a semicolon or quote are quoted with inner quotes doubled, and absent fields stay
    // empty.
    EXPECT_EQ(textKontenbericht(Kontenbericht::csv(b)),
        "Konto;Bank;IBAN;BIC;Kontoinhaber;Kontostand am 12.12.2026;Währung\n"
        "\"Giro; privat\";\"Bank \"\"Nord\"\"\";DE02120300000000202051;;;-100,00;EUR\n"
        "Depot;;;BYLADEM1001;;1234,50;USD\n");

    // With both days set, the CSV gains a comparison column, a change column and a percentage
    // column, and missing values read n.v. For the giro row, -200 to -100 gives 100,00 and 50,00.
    b.stichtag = QDate(2026, 12, 31);
    b.vergleichstag = QDate(2025, 12, 31);
    EXPECT_EQ(textKontenbericht(Kontenbericht::csv(b)),
        "Konto;Bank;IBAN;BIC;Kontoinhaber;Kontostand am 31.12.2025;Kontostand am 31.12.2026;Veränderung;"
        "Veränderung in Prozent;Währung\n"
        "\"Giro; privat\";\"Bank \"\"Nord\"\"\";DE02120300000000202051;;;-200,00;-100,00;100,00;50,00;EUR\n"
        "Depot;;;BYLADEM1001;;n.v.;1234,50;n.v.;n.v.;USD\n");
}
