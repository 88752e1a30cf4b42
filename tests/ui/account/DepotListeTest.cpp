/*
 * Tests the holdings list of a depot account and the footer that counts postings. DepotListe's
 * static formatting functions are checked table by table against the German texts they must
 * produce. One test shows the widget and checks its rows, their order, and that a new account
 * replaces them. UmsatzFusszeile's text is checked for singular and plural, the "von" total and
 * thousands separators.
 */
#include "ui/account/DepotListe.h"
#include "support/ModelTestHilfen.h"
#include "ui/account/UmsatzFusszeile.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The no-break space the formatted money and percent texts put before their unit.
const QString nbsp = QString(QChar(0x00A0));

// "100,00 €" with the no-break space the money and percent texts carry before their unit.
QString geld(const char* text)
{
    return QString::fromUtf8(text).replace(QRegularExpression(u" (€|%|CHF|\\$)"_s), nbsp + u"\\1"_s);
}

// Builds a security with a fixed ISIN and euro as its currency. Each number given as text is
// passed through d and set only when present, so an omitted one stays empty.
Wertpapier papier(const char* name, std::optional<const char*> anzahl, std::optional<const char*> einstand,
    std::optional<const char*> wert)
{
    Wertpapier p;
    p.name = QString::fromUtf8(name);
    p.isin = u"DE0001234567"_s;
    if (anzahl)
        p.anzahl = d(*anzahl);
    if (einstand)
        p.einstand = d(*einstand);
    if (wert)
        p.wert = d(*wert);
    p.waehrung = u"EUR"_s;
    return p;
}

} // namespace

TEST(DepotListe, KeyFiguresAndProfit)
{
    // A security with only a name has no figures and no profit, and the expected value text is a
    // dash.
    Wertpapier nurName;
    nurName.name = u"Festgeld"_s;
    Wertpapier anleihe = papier("Bund 2030", "10000", "98.5", "9900");
    anleihe.istNennwert = true;
    anleihe.kursInProzent = true;
    anleihe.kurs = d("101.5");
    // With its currency removed, the account currency passed below ("USD") applies to its value
    // and profit, while the prices keep CHF. Three units at 100 cost 300, and a value of 330 gives
    // +30, which is +10 %.
    Wertpapier fremd = papier("Nestlé", "3", "100", "330");
    fremd.waehrung.reset();
    fremd.kurswaehrung = u"CHF"_s;
    fremd.kurs = d("110");

    // In the "profit" case, 10 units bought at 100 cost 1000, and a value of 1100 gives +100 €, or
    // +10 % of 1000. With a purchase price of 0 the cost is zero, so no percentage is shown.
    const struct
    {
        const char* name;
        Wertpapier p;
        QStringList kennzahlen;
        std::optional<DepotListe::Gewinn> gewinn;
        QString wert;
    } faelle[] = {
        { "name only", nurName, {}, std::nullopt, u"–"_s },
        { "profit", papier("Fonds", "10", "100", "1100"),
            { u"10 Stück"_s, geld("Kaufkurs: 100,00 €"), geld("Gewinn: +100,00 € / +10,00 %") },
            DepotListe::Gewinn { geld("Gewinn: +100,00 € / +10,00 %"), false }, geld("1.100,00 €") },
        { "loss", papier("Fonds", "10", "100", "900"),
            { u"10 Stück"_s, geld("Kaufkurs: 100,00 €"), geld("Verlust: -100,00 € / -10,00 %") },
            DepotListe::Gewinn { geld("Verlust: -100,00 € / -10,00 %"), true }, geld("900,00 €") },
        { "purchase price 0: all profit, no share", papier("Geschenk", "10", "0", "500"),
            { u"10 Stück"_s, geld("Kaufkurs: 0,00 €"), geld("Gewinn: +500,00 €") },
            DepotListe::Gewinn { geld("Gewinn: +500,00 €"), false }, geld("500,00 €") },
        { "unchanged is a profit of zero", papier("Fonds", "2", "50", "100"),
            { u"2 Stück"_s, geld("Kaufkurs: 50,00 €"), geld("Gewinn: +0,00 € / +0,00 %") },
            DepotListe::Gewinn { geld("Gewinn: +0,00 € / +0,00 %"), false }, geld("100,00 €") },
        { "nominal in percent: no profit", anleihe,
            { geld("Nennwert 10.000,00 €"), geld("Kaufkurs: +98,50 %"), geld("Aktueller Kurs: +101,50 %") },
            std::nullopt, geld("9.900,00 €") },
        { "no currency of its own: the account's; prices in their own", fremd,
            { u"3 Stück"_s, geld("Kaufkurs: 100,00 CHF"), geld("Aktueller Kurs: 110,00 CHF"),
                geld("Gewinn: +30,00 $ / +10,00 %") },
            DepotListe::Gewinn { geld("Gewinn: +30,00 $ / +10,00 %"), false }, geld("330,00 $") },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // All three functions get the account currency "USD", which only the security without a
        // currency of its own uses.
        EXPECT_EQ(DepotListe::kennzahlen(f.p, u"USD"_s), f.kennzahlen);
        EXPECT_EQ(DepotListe::gewinn(f.p, u"USD"_s), f.gewinn);
        EXPECT_EQ(DepotListe::werttext(f.p, u"USD"_s), f.wert);
    }
}

TEST(DepotListe, QuantitiesPercentsDatesAndTitles)
{
    const struct
    {
        const char* n;
        QString text;
    } stueck[] = {
        { "12.5", u"12,5"_s },
        { "3", u"3"_s },
        { "0.123456", u"0,1235"_s },
        { "1234.5", u"1.234,5"_s },
        { "-2", u"-2"_s },
    };
    for (const auto& f : stueck) {
        SCOPED_TRACE(f.n);
        // Quantities use a decimal comma and a thousands dot and show at most four decimals,
        // rounded: 0.123456 gives 0,1235, and 1234.5 gives 1.234,5.
        EXPECT_EQ(DepotListe::stueck(d(f.n)), f.text);
    }
    EXPECT_EQ(DepotListe::prozent(d("0")), geld("+0,00 %"));
    EXPECT_EQ(DepotListe::prozent(d("-0.025")), geld("-2,50 %"));
    // prozent takes a fraction: 1.23456 is 123,456 %, shown rounded as +123,46 %. Zero also
    // carries a plus sign.
    EXPECT_EQ(DepotListe::prozent(d("1.23456")), geld("+123,46 %"));

    Wertpapier p;
    EXPECT_EQ(DepotListe::kurstag(p), QString());
    p.kursTag = lokal(2025, 1, 3, 0, 30); // just after midnight in Berlin, still 2 January in UTC
    EXPECT_EQ(DepotListe::kurstag(p), u"3. Jan. 2025"_s);

    p.wkn = u"A0B1C2"_s;
    // The expected titles fall back from name to ISIN to a fixed text, and a WKN alone yields the
    // fixed text.
    EXPECT_EQ(DepotListe::titel(p), u"Unbekanntes Papier"_s);
    p.isin = u"DE000A0B1C23"_s;
    EXPECT_EQ(DepotListe::titel(p), u"DE000A0B1C23"_s);
    p.name = u"Aktie"_s;
    EXPECT_EQ(DepotListe::titel(p), u"Aktie"_s);
}

TEST(DepotListe, OneRowPerPositionInTheGivenOrder)
{
    DepotListe liste;
    liste.resize(600, 300);
    BankAccount depot = BankAccount::neu(u"12345678"_s, u"depot"_s, u"Depot"_s);
    depot.currencyCode = u"EUR"_s;
    Wertpapier ohne;
    depot.wertpapiere = QList { papier("Zweite", "10", "100", "1100"), ohne };
    liste.setzeKonto(depot);
    liste.show();
    // The row geometries are compared below, so the window must be exposed and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&liste));
    ASSERT_TRUE(liste.zeile(0));
    ASSERT_TRUE(liste.zeile(1));
    EXPECT_FALSE(liste.zeile(2));
    EXPECT_EQ(liste.zeile(0)->findChild<QLabel*>(u"papiername"_s)->text(), u"Zweite"_s);
    EXPECT_EQ(liste.zeile(0)->findChild<QLabel*>(u"papierwert"_s)->text(), geld("1.100,00 €"));
    EXPECT_EQ(liste.zeile(1)->findChild<QLabel*>(u"papiername"_s)->text(), u"Unbekanntes Papier"_s);
    // The position without figures shows the fixed title, a dash for its value, and no kennzahl
    // labels.
    EXPECT_EQ(liste.zeile(1)->findChild<QLabel*>(u"papierwert"_s)->text(), u"–"_s);
    EXPECT_TRUE(liste.zeile(1)->findChildren<QLabel*>(u"kennzahl"_s).isEmpty());
    // Rows are stacked top to bottom in the order of the account's list.
    EXPECT_LT(liste.zeile(0)->geometry().top(), liste.zeile(1)->geometry().top());

    // The next account replaces the rows.
    depot.wertpapiere = QList { ohne };
    liste.setzeKonto(depot);
    EXPECT_FALSE(liste.zeile(1));
    // Only one direct row widget named depotZeile remains under the content widget, so the earlier
    // two rows are no longer among its children.
    EXPECT_EQ(liste.widget()->findChildren<QWidget*>(u"depotZeile"_s, Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(UmsatzFusszeile, Texts)
{
    const struct
    {
        qint64 anzahl;
        std::optional<qint64> von;
        QString text;
    } faelle[] = {
        { 1, std::nullopt, u"1 Umsatz"_s },
        { 0, std::nullopt, u"0 Umsätze"_s },
        { 0, 3, u"0 Umsätze von 3"_s },
        { 5, 1234, u"5 Umsätze von 1.234"_s },
        { 1, 2, u"1 Umsatz von 2"_s },
        { 7, 7, u"7 Umsätze"_s },
        { 100000, 1234567, u"100.000 Umsätze von 1.234.567"_s },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        // The expected texts add "von" only when the total differs from the shown count: 7 of 7
        // reads "7 Umsätze", and 1 of 2 keeps the singular "Umsatz".
        EXPECT_EQ(UmsatzFusszeile::text(f.anzahl, f.von), f.text);
    }
    UmsatzFusszeile zeile;
    zeile.setzeAnzahl(5, 1234);
    // The widget shows the same text the static function builds from the count and the total.
    EXPECT_EQ(zeile.angezeigt(), u"5 Umsätze von 1.234"_s);
}
