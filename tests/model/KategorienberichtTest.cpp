/*
 * Tests the category report: which postings a date range picks by whole local days, how rows sum
 * per category and currency with an optional comparison range, and how `Bericht` totals these per
 * currency. It also tests `Kategorienbericht::csv`, which writes the report as semicolon-separated
 * text with German number format.
 */
#include "model/Kategorienbericht.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

using namespace pq;
using test::d;
using test::lokal;
using namespace Qt::StringLiterals;

namespace {

// Stores the booking time in UTC, so every test goes through the report's conversion back to
// calendar days.
Posting umsatzKategorienbericht(const QDateTime& wann, const char* betrag,
    std::optional<QString> kategorie = std::nullopt, const char* waehrung = "EUR", bool vorgemerkt = false)
{
    Posting p;
    p.bookingDate = wann.toUTC();
    p.amount = d(betrag);
    p.currencyCode = QString::fromLatin1(waehrung);
    p.categoryID = kategorie;
    p.isPending = vorgemerkt;
    return p;
}

BankAccount kontoKategorienbericht(QList<Posting> umsaetze, const char* waehrung = "EUR")
{
    // The bank code, number and name only give the account an identity. Currency and postings are
    // what the report reads.
    BankAccount k = BankAccount::neu(u"10010010"_s, u"1"_s, u"Giro"_s);
    k.currencyCode = QString::fromLatin1(waehrung);
    k.postings = umsaetze;
    return k;
}

// Every category gets the colour "blau", which the row test expects to see copied into `farbe`.
Category kategorie(const char* id, const char* name)
{
    Category c;
    c.id = QString::fromUtf8(id);
    c.name = QString::fromUtf8(name);
    c.colorName = u"blau"_s;
    return c;
}

// Turns `QString` into `std::string` so expectations compare against plain literals and print
// readably on failure.
std::string text(const QString& s)
{
    return s.toStdString();
}

} // namespace

// Which postings a one-day period takes, at its bounds and on the days the clock changes.
TEST(Kategorienbericht, PeriodTakesWholeDaysAlsoWhenTheClockChanges)
{
    // Each case reports on a one-day range, `tag` to `tag`, and checks whether a single posting
    // booked at `gebucht` falls inside. The daylight-saving cases show that the day is cut by
    // local midnight, not by a fixed 24 hours.
    const struct
    {
        const char* fall;
        QDate tag;
        QDateTime gebucht;
        bool zaehlt;
    } faelle[] = {
        { "midnight of the first day", QDate(2026, 5, 4), lokal(2026, 5, 4, 0, 0), true },
        { "last second of the day", QDate(2026, 5, 4), QDateTime(QDate(2026, 5, 4), QTime(23, 59, 59)), true },
        { "midnight of the next day", QDate(2026, 5, 4), lokal(2026, 5, 5, 0, 0), false },
        { "late on the 25-hour autumn day", QDate(2026, 10, 25), lokal(2026, 10, 25, 23, 30), true },
        { "early after the 23-hour spring day", QDate(2026, 3, 29), lokal(2026, 3, 30, 0, 30), false },
        { "late on the spring day", QDate(2026, 3, 29), lokal(2026, 3, 29, 23, 59), true },
        { "day before", QDate(2026, 5, 4), QDateTime(QDate(2026, 5, 3), QTime(23, 59, 59)), false },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        const BankAccount k = kontoKategorienbericht({ umsatzKategorienbericht(fall.gebucht, "1") });
        // Builds a fresh account per case, so the count is either 0 or 1.
        EXPECT_EQ(Kategorienbericht::umsaetze({ k }, fall.tag, fall.tag).size(), fall.zaehlt ? 1 : 0);
    }
}

TEST(Kategorienbericht, ZeilenSumPerCategoryAndCurrency)
{
    const QString essen = u"essen"_s;
    const QString miete = u"miete"_s;
    // Worked sums for the 2026 range: Essen EUR is −20 − 5.5 = −25.5 from two postings; the
    // pending −99 is left out. Miete is −700 + 700 = 0 from two postings. The 2025 posting only
    // feeds Essen's comparison sum of −40.
    const BankAccount euro = kontoKategorienbericht({
        umsatzKategorienbericht(lokal(2026, 2, 1), "-20", essen),
        umsatzKategorienbericht(lokal(2026, 2, 2), "-5.5", essen),
        umsatzKategorienbericht(lokal(2026, 2, 3), "-99", essen, "EUR", true), // pending
        umsatzKategorienbericht(lokal(2026, 2, 4), "100"), // uncategorised
        umsatzKategorienbericht(lokal(2026, 2, 5), "-7", u"geloescht"_s), // a deleted category: in no row
        umsatzKategorienbericht(lokal(2025, 2, 1), "-40", essen), // comparison period
        umsatzKategorienbericht(lokal(2026, 3, 1), "-700", miete, "EUR"),
        umsatzKategorienbericht(lokal(2026, 3, 2), "700", miete, "EUR"),
    });
    // A second account in USD gives Essen a separate USD row instead of being added to the EUR
    // sum.
    const BankAccount dollar
        = kontoKategorienbericht({ umsatzKategorienbericht(lokal(2026, 2, 6), "-3", essen, "USD") }, "USD");
    const QList<Category> kategorien { kategorie("essen", "Essen"), kategorie("miete", "Miete"),
        kategorie("leer", "Leer") };

    // Arguments are range start and end, then comparison start and end.
    const auto zeilen = Kategorienbericht::zeilen(
        { euro, dollar }, kategorien, QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2025, 1, 1), QDate(2025, 12, 31));
    // Expected row order: uncategorised first, then categories in list order, with Essen's
    // currencies after each other. "Leer" has no postings and still gets a zero row in EUR.
    const struct
    {
        const char* name;
        const char* waehrung;
        const char* summe;
        const char* vergleich;
        int anzahl;
    } erwartet[] = {
        { "Unkategorisiert", "EUR", "100", "0", 1 },
        { "Essen", "EUR", "-25.5", "-40", 2 },
        { "Essen", "USD", "-3", "0", 1 },
        { "Miete", "EUR", "0", "0", 2 },
        { "Leer", "EUR", "0", "0", 0 },
    };
    ASSERT_EQ(zeilen.size(), std::size(erwartet));
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(zeilen[i].name), erwartet[i].name);
        EXPECT_EQ(text(zeilen[i].waehrung), erwartet[i].waehrung);
        EXPECT_EQ(zeilen[i].summe, d(erwartet[i].summe));
        EXPECT_EQ(zeilen[i].vergleichssumme, d(erwartet[i].vergleich));
        EXPECT_EQ(zeilen[i].anzahl, erwartet[i].anzahl);
    }
    // The uncategorised row has no category id. Other rows carry their category's colour.
    EXPECT_EQ(zeilen[0].kategorieID, std::nullopt);
    EXPECT_EQ(zeilen[1].farbe, u"blau"_s);

    // ohneNull drops the rows that cancel out; without uncategorised and with half a
    // comparison period there is no comparison sum.
    const auto knapp = Kategorienbericht::zeilen({ euro, dollar }, kategorien, QDate(2026, 1, 1), QDate(2026, 12, 31),
        QDate(2025, 1, 1), std::nullopt, true, false);
    // Only the two Essen rows remain. Miete sums to 0, Leer has 0, and uncategorised is left out.
    ASSERT_EQ(knapp.size(), 2);
    EXPECT_EQ(text(knapp[0].name + u' ' + knapp[0].waehrung), "Essen EUR");
    EXPECT_EQ(text(knapp[1].name + u' ' + knapp[1].waehrung), "Essen USD");
    EXPECT_EQ(knapp[0].vergleichssumme, std::nullopt);
}

TEST(Kategorienbericht, BerichtTotalsAndYearPresets)
{
    Kategorienbericht::Bericht b;
    // Offset 0 gives 1 January and 31 December of the reference date's year. Offset −1 goes one
    // year back.
    b.von = Kategorienbericht::jahresanfang(0, QDate(2026, 7, 14));
    b.bis = Kategorienbericht::jahresende(0, QDate(2026, 7, 14));
    EXPECT_EQ(text(b.zeitraumText()), "Zeitraum 01.01.2026 bis 31.12.2026");
    EXPECT_EQ(Kategorienbericht::jahresanfang(-1, QDate(2026, 7, 14)), QDate(2025, 1, 1));
    // With no rows the currency list still holds EUR, and its total is zero.
    EXPECT_EQ(b.waehrungen(), QStringList { u"EUR"_s });
    EXPECT_EQ(b.gesamtsumme(u"EUR"_s), d("0"));

    b.vergleichVon = QDate(2025, 1, 1);
    // A start without an end is no comparison, so the comparison total is empty rather than zero.
    EXPECT_FALSE(b.hatVergleich());
    EXPECT_EQ(b.vergleichsgesamtsumme(u"EUR"_s), std::nullopt);
    b.vergleichBis = QDate(2025, 12, 31);
    b.zeilen = {
        { .name = u"A"_s, .summe = d("10"), .vergleichssumme = d("4"), .waehrung = u"USD"_s },
        { .name = u"B"_s, .summe = d("-3") }, // the report's currency
        { .name = u"C"_s, .summe = d("1"), .waehrung = u"USD"_s },
    };
    EXPECT_EQ(b.waehrungen(), (QStringList { u"EUR"_s, u"USD"_s }));
    // USD rows A and C give 10 + 1 = 11. Row B has no currency and is counted under EUR.
    EXPECT_EQ(b.gesamtsumme(u"USD"_s), d("11"));
    EXPECT_EQ(b.gesamtsumme(u"EUR"_s), d("-3"));
    // A row without a comparison sum adds nothing: C leaves USD at A's 4, and B leaves EUR at 0.
    EXPECT_EQ(b.vergleichsgesamtsumme(u"USD"_s), d("4"));
    EXPECT_EQ(b.vergleichsgesamtsumme(u"EUR"_s), d("0"));
}

TEST(Kategorienbericht, CsvWritesOneTotalLinePerCurrency)
{
    Kategorienbericht::Bericht b;
    b.von = QDate(2026, 1, 1);
    b.bis = QDate(2026, 12, 31);
    // The total line follows this flag, not the number of rows.
    b.zeigeGesamtsumme = true;
    // Without rows the total is a row of zeros in the report's currency.
    EXPECT_EQ(text(Kategorienbericht::csv(b)), "Kategorie;01.01.2026–31.12.2026;Währung\nGesamtsumme;0,00;EUR\n");

    b.vergleichVon = QDate(2025, 1, 1);
    b.vergleichBis = QDate(2025, 12, 31);
    // The names contain a semicolon and quotes to show field quoting: such fields are wrapped in
    // quotes and inner quotes are doubled.
    b.zeilen = {
        { .name = u"Essen; Trinken"_s, .summe = d("-50"), .vergleichssumme = d("0"), .waehrung = u"EUR"_s },
        { .name = u"Miete \"kalt\""_s, .summe = d("-1234.5"), .vergleichssumme = d("-1000"), .waehrung = u"EUR"_s },
        { .name = u"Reise"_s, .summe = d("-20"), .waehrung = u"USD"_s },
    };
    // With a comparison, the comparison range comes first, then the current range, change and
    // percent. For Miete the change is −1234.50 − (−1000) = −234.50, which is −23,45 percent of
    // 1000. Reise has no comparison sum, so those three fields stay empty. In its USD total line,
    // though, the comparison shows as 0,00.
    EXPECT_EQ(text(Kategorienbericht::csv(b)),
        "Kategorie;01.01.2025–31.12.2025;01.01.2026–31.12.2026;Veränderung;Veränderung in Prozent;Währung\n"
        "\"Essen; Trinken\";0,00;-50,00;-50,00;-100,00;EUR\n"
        "\"Miete \"\"kalt\"\"\";-1000,00;-1234,50;-234,50;-23,45;EUR\n"
        "Reise;;-20,00;;;USD\n"
        "Gesamtsumme;-1000,00;-1284,50;-284,50;-28,45;EUR\n"
        "Gesamtsumme;0,00;-20,00;-20,00;-100,00;USD\n");

    // Half a comparison period is none: three columns.
    b.vergleichBis.reset();
    b.zeigeGesamtsumme = false;
    // Without totals and without a full comparison, only name, current sum and currency are
    // written per row.
    EXPECT_EQ(text(Kategorienbericht::csv(b)),
        "Kategorie;01.01.2026–31.12.2026;Währung\n\"Essen; Trinken\";-50,00;EUR\n"
        "\"Miete \"\"kalt\"\"\";-1234,50;EUR\nReise;-20,00;USD\n");
}
