/*
 * Renders account and category reports to PDF and reads them back with Poppler; each test is
 * skipped when Poppler is unavailable. Table-driven cases build a Bericht and check the single
 * page's texts, including those that must not appear. Further checks cover right-aligned column
 * edges at 336, 426 and 559 points. The page splits must match satz(...).seitenzahl(), with sum
 * lines kept above the bottom margin.
 */
#include "reports/KategorienDruck.h"
#include "reports/KontenDruck.h"
#include "support/PopplerLeser.h"
#include "reports/Seitenpruefung.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <QRegularExpression>

using namespace pq;
using test::d;
using test::lokal;
using test::PdfInhalt;
using namespace test::seiten;
using namespace Qt::StringLiterals;

namespace {

Kontenbericht::Bericht kontenbericht()
{
    // Only a title and creation time; each case adds its own options and rows.
    Kontenbericht::Bericht b;
    b.titel = u"Kontenbericht 2026"_s;
    b.erstelltAm = lokal(2026, 12, 12, 14, 25);
    return b;
}

} // namespace

TEST(KontenDruck, PagesShowHeaderRowsAndSums)
{
    POPPLER_ODER_UEBERSPRINGEN();
    Kontenbericht::Bericht leer = kontenbericht();
    leer.zeigeDatum = true;

    Kontenbericht::Bericht vergleich = kontenbericht();
    vergleich.zeigeDatum = true;
    vergleich.zeigeBankverbindung = true;
    vergleich.zeigeInhaber = true;
    vergleich.stichtag = QDate(2026, 12, 31);
    vergleich.vergleichstag = QDate(2025, 12, 31);
    // Giro rises by 234.50, which is 23.45 % of its 1000 comparison balance. Kasse falls by 30, or
    // 60 %, printed with an en dash. The sum, 1234.50 + 200 + 20 = 1454.50, adds only current
    // balances.
    vergleich.zeilen = {
        { .name = u"Giro"_s,
            .bank = u"Girokasse"_s,
            .iban = u"DE02120300000000202051"_s,
            .bic = u"BYLADEM1001"_s,
            .inhaber = u"Erika Mustermann"_s,
            .waehrung = u"EUR"_s,
            .vergleichssaldo = d("1000"),
            .saldo = d("1234.5") },
        // Bank details switched on, but none there: no additional line.
        { .name = u"Sparbuch"_s, .waehrung = u"EUR"_s, .saldo = d("200") },
        { .name = u"Kasse"_s, .waehrung = u"EUR"_s, .vergleichssaldo = d("50"), .saldo = d("20") },
    };

    Kontenbericht::Bericht zweiWaehrungen = kontenbericht();
    // One sum per currency, labelled with its code: EUR 10 + 1 = 11, because the row without a
    // balance adds nothing, and USD 5.
    zweiWaehrungen.zeilen = {
        { .name = u"Dollar"_s, .waehrung = u"USD"_s, .saldo = d("5") },
        { .name = u"Euro"_s, .waehrung = u"EUR"_s, .saldo = d("10") },
        // Without a balance: "n.v." and nothing added to the sums.
        { .name = u"Neu"_s, .waehrung = u"EUR"_s },
        // A comparison balance without a comparison day is printed all the same.
        { .name = u"Alt"_s, .waehrung = u"EUR"_s, .vergleichssaldo = d("3"), .saldo = d("1") },
    };

    const struct
    {
        const char* fall;
        Kontenbericht::Bericht bericht;
        QStringList erwartet;
        QStringList fehlt;
    } faelle[] = {
        { "no rows", leer,
            texte({ "Kontenbericht 2026", "Seite 1 von 1", "Erstellt am 12.12.2026, 14:25", "Kontostand am", "Konto",
                "12.12.2026", "Es ist kein Konto ausgewählt." }),
            texte({ "Summe", "Veränderung" }) },
        { "comparison day", vergleich,
            texte({ "Kontenbericht 2026", "Seite 1 von 1", "Erstellt am 12.12.2026, 14:25", "Kontostand am",
                "Kontostand am", "Konto 31.12.2025 31.12.2026 Veränderung",
                "Giro 1.000,00 € 1.234,50 € +234,50 € / +23,45 %", "Girokasse",
                "IBAN: DE02 1203 0000 0000 2020 51, BIC: BYLADEM1001", "Kontoinhaber: Erika Mustermann",
                "Sparbuch n.v. 200,00 € n.v.", "Kasse 50,00 € 20,00 € –30,00 € / –60,00 %", "Summe 1.454,50 €" }),
            texte({ "Summe EUR" }) },
        { "two currencies", zweiWaehrungen,
            texte({ "Kontostand am", "Konto 12.12.2026", "Dollar 5,00 $", "Euro 10,00 €", "Neu n.v.",
                "Alt 3,00 € 1,00 €", "Summe EUR 11,00 €", "Summe USD 5,00 $" }),
            texte({ "Veränderung", "Erstellt am" }) },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        erwarteEineSeite(KontenDruck::pdf(fall.bericht), fall.erwartet, fall.fehlt);
    }

    const auto inhalt = gelesen(KontenDruck::pdf(vergleich));
    ASSERT_TRUE(inhalt.has_value());
    // In the comparison layout, the comparison column ends at 336 points, the balance at 426 and
    // the change at 559; headings and sums share these edges, and so does the header's page
    // number.
    erwarteRechtsbuendig(*inhalt, 1, u"1.000,00"_s, 336);
    erwarteRechtsbuendig(*inhalt, 1, u"1.234,50"_s, 426);
    erwarteRechtsbuendig(*inhalt, 1, u"+234,50"_s, 559);
    erwarteRechtsbuendig(*inhalt, 1, u"31.12.2025"_s, 336);
    erwarteRechtsbuendig(*inhalt, 1, u"1.454,50"_s, 426);
    erwarteRechtsbuendig(*inhalt, 1, u"Seite"_s, 559);
    const auto name = inhalt->wort(u"Giro"_s);
    ASSERT_TRUE(name.has_value());
    // Names start at the 36-point left margin, within 0.6 points.
    EXPECT_NEAR(name->xMin, 36, 0.6);
}

// The sums are planned like a row: on a page filled with rows they open the next page instead
// of running off the bottom.
TEST(KontenDruck, SumsOfManyCurrenciesStayOnThePage)
{
    POPPLER_ODER_UEBERSPRINGEN();
    const QStringList codes { u"CHF"_s, u"EUR"_s, u"GBP"_s, u"JPY"_s, u"SEK"_s, u"USD"_s };
    const struct
    {
        int zeilen;
        int waehrungen;
        int seiten;
    } faelle[] = {
        { 34, 6, 2 }, // 34 rows of 20 fill 680 of 683.89 points
        { 29, 6, 1 }, // 580 + 14 + 6 × 12 = 666 still fits
        { 34, 1, 2 }, { 32, 1, 1 }, // 640 + 14 + 12 = 666 fits
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::to_string(fall.zeilen) + " rows, " + std::to_string(fall.waehrungen) + " currencies");
        Kontenbericht::Bericht b = kontenbericht();
        for (int i = 0; i < fall.zeilen; ++i)
            b.zeilen.append({ .name = u"Konto%1"_s.arg(i), .waehrung = codes[i % fall.waehrungen], .saldo = d("1") });
        EXPECT_EQ(KontenDruck::satz(b).seitenzahl(), fall.seiten);
        const auto inhalt = gelesen(KontenDruck::pdf(b));
        ASSERT_TRUE(inhalt.has_value());
        EXPECT_EQ(inhalt->seiten, fall.seiten);
        // Only the last page is searched, for the header "Seite n von n", where n is the page
        // count.
        erwarteInReihenfolge(seitentext(*inhalt, fall.seiten), { u"Seite %1 von %1"_s.arg(fall.seiten) });
        int summen = 0;
        for (const auto& wort : inhalt->woerter) {
            if (wort.text != u"Summe")
                continue;
            ++summen;
            // Every sum line must lie on the last page and end above the bottom margin; the count
            // then shows that no currency was dropped.
            EXPECT_EQ(wort.seite, fall.seiten);
            EXPECT_LE(wort.yMax, seitenhoehe - randUnten);
        }
        EXPECT_EQ(summen, fall.waehrungen);
    }
}

namespace {

Kategorienbericht::Bericht kategorienbericht()
{
    Kategorienbericht::Bericht b;
    b.titel = u"Kategorien 2026"_s;
    b.erstelltAm = lokal(2026, 12, 12, 14, 25);
    b.von = QDate(2026, 1, 1);
    b.bis = QDate(2026, 12, 31);
    return b;
}

} // namespace

TEST(KategorienDruck, PagesShowHeaderRowsAndTotals)
{
    POPPLER_ODER_UEBERSPRINGEN();
    Kategorienbericht::Bericht leer = kategorienbericht();
    leer.zeigeGesamtsumme = true;
    leer.zeigeDatum = true;

    Kategorienbericht::Bericht vergleich = kategorienbericht();
    vergleich.zeigeGesamtsumme = true;
    vergleich.vergleichVon = QDate(2025, 1, 1);
    vergleich.vergleichBis = QDate(2025, 12, 31);
    // Essen goes from -40 to -25.50, +14.50, which is 36.25 % of 40. The total goes from -40 to
    // -13.50, +26.50 or 66.25 %. Neu has no comparison sum, so 0,00 € is shown with no change
    // after it.
    vergleich.zeilen = {
        { .name = u"Essen"_s, .summe = d("-25.5"), .vergleichssumme = d("-40"), .waehrung = u"EUR"_s },
        { .name = u"Neu"_s, .summe = d("12"), .waehrung = u"EUR"_s },
    };

    Kategorienbericht::Bericht halb = vergleich;
    // A comparison period without its end counts as none: one sum column, no change column and no
    // comparison values.
    halb.vergleichBis.reset();

    Kategorienbericht::Bericht waehrungen = kategorienbericht();
    waehrungen.zeigeGesamtsumme = true;
    waehrungen.zeilen = {
        { .name = u"Reise"_s, .summe = d("-20"), .waehrung = u"USD"_s },
        { .name = u"Essen"_s, .summe = d("-1234.5"), .waehrung = u"EUR"_s },
        { .name = u"Kino"_s, .summe = d("-10"), .waehrung = u"USD"_s },
    };

    const struct
    {
        const char* fall;
        Kategorienbericht::Bericht bericht;
        QStringList erwartet;
        QStringList fehlt;
    } faelle[] = {
        { "no rows", leer,
            texte({ "Kategorien 2026", "Seite 1 von 1", "Zeitraum 01.01.2026 bis 31.12.2026",
                "Erstellt am 12.12.2026, 14:25", "Kategorie Summe", "Zu diesem Zeitraum liegt nichts vor." }),
            texte({ "Gesamtsumme" }) },
        { "comparison", vergleich,
            texte({ "01.01.2025 – 01.01.2026 –", "Kategorie 31.12.2025 31.12.2026 Veränderung",
                "Essen -40,00 € -25,50 € +14,50 € / +36,25 %", "Neu 0,00 € 12,00 €",
                "Gesamtsumme -40,00 € -13,50 € +26,50 € / +66,25 %" }),
            texte({ "Erstellt am", "Neu 0,00 € 12,00 € +" }) },
        { "half a comparison", halb,
            texte({ "Kategorie Summe", "Essen -25,50 €", "Neu 12,00 €", "Gesamtsumme -13,50 €" }),
            texte({ "Veränderung", "-40,00" }) },
        { "totals per currency", waehrungen,
            texte({ "Reise -20,00 $", "Essen -1.234,50 €", "Kino -10,00 $", "Gesamtsumme EUR -1.234,50 €",
                "Gesamtsumme USD -30,00 $" }),
            {} },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        erwarteEineSeite(KategorienDruck::pdf(fall.bericht), fall.erwartet, fall.fehlt);
    }

    const auto inhalt = gelesen(KategorienDruck::pdf(vergleich));
    ASSERT_TRUE(inhalt.has_value());
    erwarteRechtsbuendig(*inhalt, 1, u"-40,00"_s, 336);
    erwarteRechtsbuendig(*inhalt, 1, u"-25,50"_s, 426);
    erwarteRechtsbuendig(*inhalt, 1, u"+14,50"_s, 559);
    erwarteRechtsbuendig(*inhalt, 1, u"Veränderung"_s, 559);
    const auto ohne = gelesen(KategorienDruck::pdf(halb));
    ASSERT_TRUE(ohne.has_value());
    // Without a comparison, the single sum column ends at the right edge, 559.
    erwarteRechtsbuendig(*ohne, 1, u"-25,50"_s, 559);
}

// How many rows a page takes, with and without the date line and the total lines.
TEST(KategorienDruck, RowsPerPageLeaveRoomForTheTotals)
{
    POPPLER_ODER_UEBERSPRINGEN();
    const QStringList codes { u"EUR"_s, u"CHF"_s, u"USD"_s };
    const struct
    {
        bool gesamtsumme;
        bool datum;
        int waehrungen;
        int zeilen;
        int aufSeiteEins;
        int seiten;
    } faelle[] = {
        { true, false, 1, 41, 40, 2 },
        { true, false, 1, 40, 40, 1 },
        { true, true, 1, 40, 39, 2 },
        { false, false, 1, 43, 42, 2 },
        { false, true, 1, 42, 41, 2 },
        // Two more total lines take 24 points more on every page.
        { true, false, 3, 40, 39, 2 },
    };
    // Matches only row names, "K" plus three digits, so header and total words are not counted as
    // rows.
    static const QRegularExpression zeilenname(QStringLiteral("^K\\d{3}$"));
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::to_string(fall.zeilen) + " rows, total " + std::to_string(fall.gesamtsumme) + ", date "
            + std::to_string(fall.datum) + ", currencies " + std::to_string(fall.waehrungen));
        Kategorienbericht::Bericht b = kategorienbericht();
        b.zeigeGesamtsumme = fall.gesamtsumme;
        b.zeigeDatum = fall.datum;
        for (int i = 0; i < fall.zeilen; ++i)
            b.zeilen.append({ .name = u"K%1"_s.arg(i, 3, 10, QChar(u'0')),
                .summe = d("1"),
                .waehrung = codes[i % fall.waehrungen] });
        EXPECT_EQ(KategorienDruck::satz(b).seitenzahl(), fall.seiten);
        const auto inhalt = gelesen(KategorienDruck::pdf(b));
        ASSERT_TRUE(inhalt.has_value());
        ASSERT_EQ(inhalt->seiten, fall.seiten);
        int aufSeiteEins = 0;
        for (const auto& wort : inhalt->woerterAuf(1))
            aufSeiteEins += zeilenname.match(wort.text).hasMatch() ? 1 : 0;
        EXPECT_EQ(aufSeiteEins, fall.aufSeiteEins);
        int gesamtzeilen = 0;
        for (const auto& wort : inhalt->woerter) {
            if (wort.text != u"Gesamtsumme")
                continue;
            ++gesamtzeilen;
            EXPECT_EQ(wort.seite, fall.seiten);
            EXPECT_LE(wort.yMax, seitenhoehe - randUnten);
        }
        EXPECT_EQ(gesamtzeilen, fall.gesamtsumme ? fall.waehrungen : 0);
        // Every word on every page, not just the totals, must end above the bottom margin.
        for (int seite = 1; seite <= fall.seiten; ++seite) {
            for (const auto& wort : inhalt->woerterAuf(seite))
                EXPECT_LE(wort.yMax, seitenhoehe - randUnten) << wort.text.toStdString();
        }
    }
}
