/*
 * Checks KontoDruck, the printer of account statements. The first two tests are pure layout: they
 * check which text lines a posting gets under its options, and how the optional header lines move
 * the top of the body and shrink the room for blocks. The other tests render PDFs and read them
 * back through poppler, which they skip without poppler (or fail in CI). They check the texts and
 * their order, right-aligned amount columns, base-line alignment, grouping by account, sums per
 * currency, and page breaks that keep every block above the footer. The helpers zeile, auszug and
 * auszugMitKopfzeilen build the fixtures that each case then changes in a few fields.
 */
#include "reports/KontoDruck.h"
#include "support/PopplerLeser.h"
#include "reports/Seitenpruefung.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <algorithm>

using namespace pq;
using test::d;
using test::lokal;
using test::PdfInhalt;
using namespace test::seiten;
using namespace Qt::StringLiterals;

namespace {

// The footer rule lies 42 points above the bottom edge; poppler measures from the top.
const double fussLinie = seitenhoehe - 42;

// Builds a posting with a date and an amount parsed from decimal text. Recipient and purpose are
// empty unless given, and every other field keeps Zeile's default, so each case below changes only
// what it tests.
KontoDruck::Zeile zeile(
    const QDateTime& datum, const char* betrag, const QString& empfaenger = {}, const QString& zweck = {})
{
    KontoDruck::Zeile z;
    z.datum = datum;
    z.betrag = d(betrag);
    z.empfaenger = empfaenger;
    z.zweck = zweck;
    return z;
}

// The base statement has no bank, IBAN, BIC or owner, so it has no optional header lines. Its
// print date is fixed, so the footer and the "Kontostand am" line always read 12.12.2026.
KontoDruck::Auszug auszug()
{
    KontoDruck::Auszug a;
    a.kontoname = u"Girokonto"_s;
    a.kontostand = d("1234.5");
    a.waehrung = u"EUR"_s;
    a.zeitraum = u"01.12.2026 bis 12.12.2026"_s;
    a.gedrucktAm = lokal(2026, 12, 12, 14, 25);
    return a;
}

// All three optional header lines: the tallest header.
KontoDruck::Auszug auszugMitKopfzeilen()
{
    KontoDruck::Auszug a = auszug();
    a.bank = u"Girokasse Musterstadt"_s;
    a.iban = u"DE02 1203 0000 0000 2020 51"_s;
    a.bic = u"BYLADEM1001"_s;
    a.inhaber = u"Erika Mustermann"_s;
    return a;
}

} // namespace

TEST(KontoDruck, TextColumnLines)
{
    // The purpose holds a blank line and a trailing newline; the first case expects both empty
    // lines to be dropped.
    KontoDruck::Zeile voll = zeile(lokal(2026, 12, 1), "-10", u"Edeka"_s, u"Einkauf\n\nKarte 1234\n"_s);
    voll.kategorie = u"Lebensmittel"_s;
    voll.art = u"Kartenzahlung"_s;
    voll.gegenkonto = u"DE02 1203"_s;
    voll.vorgemerkt = true;

    // A zero amount with no recipient, purpose or details. Its only line is the dash placeholder.
    KontoDruck::Zeile leer = zeile(lokal(2026, 12, 1), "0");
    KontoDruck::Zeile nurVorgemerkt = leer;
    nurVorgemerkt.vorgemerkt = true;
    // Setting empty strings, rather than leaving the fields unset, checks that empty text is
    // treated like no text.
    KontoDruck::Zeile leereTexte = leer;
    leereTexte.kategorie = QString();
    leereTexte.art = QString();
    leereTexte.gegenkonto = QString();

    // The counter account equals the posting's own account. When grouped by account, the heading
    // already names it, so the "Konto:" line is left out.
    KontoDruck::Zeile eigenesKonto = zeile(lokal(2026, 12, 1), "5", {}, u"Umbuchung"_s);
    eigenesKonto.gegenkonto = u"Sparbuch"_s;
    eigenesKonto.konto = u"Sparbuch"_s;

    // Each options value differs from the defaults in exactly one field.
    KontoDruck::Optionen kurz;
    kurz.zweckKurz = true;
    KontoDruck::Optionen ohneKategorien;
    ohneKategorien.kategorien = false;
    KontoDruck::Optionen gruppiert;
    gruppiert.nachKontoGruppieren = true;

    const struct
    {
        const char* fall;
        KontoDruck::Zeile zeile;
        KontoDruck::Optionen optionen;
        QStringList erwartet;
    } faelle[] = {
        { "every line; empty purpose lines dropped", voll, {},
            texte({ "Edeka", "Einkauf", "Karte 1234", "Kategorie: Lebensmittel", "Umsatzart: Kartenzahlung",
                "Konto: DE02 1203", "vorgemerkt" }) },
        { "first purpose line only", voll, kurz,
            texte({ "Edeka", "Einkauf", "Kategorie: Lebensmittel", "Umsatzart: Kartenzahlung", "Konto: DE02 1203",
                "vorgemerkt" }) },
        { "a one-line purpose stays", eigenesKonto, kurz, texte({ "Umbuchung", "Konto: Sparbuch" }) },
        { "no category names", voll, ohneKategorien,
            texte({ "Edeka", "Einkauf", "Karte 1234", "Umsatzart: Kartenzahlung", "Konto: DE02 1203", "vorgemerkt" }) },
        { "nothing at all", leer, {}, texte({ "—" }) },
        { "empty texts count as none", leereTexte, {}, texte({ "—" }) },
        { "pending only", nurVorgemerkt, {}, texte({ "vorgemerkt" }) },
        { "the account heading names the counter account", eigenesKonto, gruppiert, texte({ "Umbuchung" }) },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        // The whole list is compared, so the line order is part of the rule: name, purpose lines,
        // category, posting type, account, pending mark.
        EXPECT_EQ(KontoDruck::textzeilen(fall.zeile, fall.optionen), fall.erwartet);
    }
}

TEST(KontoDruck, HeaderHeightDecidesTheRoomForBlocks)
{
    // Each header line lowers the top of the body by 12 points: 749, 737, 725, 713. The room for
    // blocks is 680 with zero or one header line, 677 with two and 665 with three. The "iban" flag
    // sets only a BIC; the last case shows that a BIC alone takes a line.
    const struct
    {
        bool bank, iban, inhaber;
        double oben, platz;
    } faelle[] = {
        { false, false, false, 749, 680 },
        { true, false, false, 737, 680 },
        { true, true, false, 725, 677 },
        { true, true, true, 713, 665 },
        { false, true, true, 725, 677 },
    };
    for (const auto& fall : faelle) {
        KontoDruck::Auszug a = auszug();
        if (fall.bank)
            a.bank = QString(); // present but empty still takes its line
        if (fall.iban)
            a.bic = u"BYLADEM1001"_s;
        if (fall.inhaber)
            a.inhaber = u"Erika Mustermann"_s;
        // An exact comparison of doubles: all expected values are whole points.
        EXPECT_EQ(KontoDruck::koerperOben(a), fall.oben);
        EXPECT_EQ(KontoDruck::platz(a), fall.platz);
    }
}

TEST(KontoDruck, PagesShowHeaderBlocksSumsAndFooter)
{
    POPPLER_ODER_UEBERSPRINGEN();
    // A statement without rows. It must print the no-postings notice and no sums lines, which the
    // missing "Eingänge" shows.
    KontoDruck::Auszug leer = auszugMitKopfzeilen();
    leer.zeitraum = u"keine Umsätze im gewählten Filter"_s;

    KontoDruck::Auszug normal = auszugMitKopfzeilen();
    {
        // Rows are given newest first. The pending row has no balance, and the zero row still
        // counts among the three postings without changing any sum.
        KontoDruck::Zeile vorgemerkt = zeile(lokal(2026, 12, 12), "-19.99", u"Streamingdienst"_s, u"Abo Dezember"_s);
        vorgemerkt.vorgemerkt = true;
        KontoDruck::Zeile gehalt = zeile(lokal(2026, 12, 1), "2500", u"Arbeitgeber GmbH"_s, u"Gehalt\nDezember 2026"_s);
        gehalt.valuta = lokal(2026, 12, 2);
        gehalt.art = u"Lohn, Gehalt"_s;
        gehalt.kategorie = u"Einkommen"_s;
        gehalt.saldo = d("3734.5");
        KontoDruck::Zeile null = zeile(lokal(2025, 12, 31), "0", {}, u"Abschluss"_s);
        null.saldo = d("1234.5");
        // The expected sums follow from these rows: income 2500, outgoings -19.99, balance 2500 -
        // 19.99 = 2480.01. The pending amount is included.
        normal.zeilen = { vorgemerkt, gehalt, null };
    }

    // Four options are switched off at once. The "fehlt" list checks that the balance column and
    // its values, the account balance line, the count of postings and the category lines are all
    // gone.
    KontoDruck::Auszug ohneSaldo = normal;
    ohneSaldo.optionen.tagessaldo = false;
    ohneSaldo.optionen.summen = false;
    ohneSaldo.optionen.kontostand = false;
    ohneSaldo.optionen.kategorien = false;

    // With oldest first, the 31.12.25 row leads, and the count of postings is still printed after
    // the rows.
    KontoDruck::Auszug aelteste = normal;
    aelteste.optionen.neuesteZuerst = false;

    const struct
    {
        const char* fall;
        KontoDruck::Auszug auszug;
        QStringList erwartet;
        QStringList fehlt;
    } faelle[] = {
        { "no postings", leer,
            texte({ "Girokonto", "Seite 1 von 1", "Girokasse Musterstadt",
                "IBAN: DE02 1203 0000 0000 2020 51, BIC: BYLADEM1001", "Kontoinhaber: Erika Mustermann",
                "Zeitraum: keine Umsätze im gewählten Filter", "Kontostand am 12.12.2026: 1.234,50 €",
                "Datum Valuta Buchungsinformation Soll Haben Saldo", "Zu diesem Filter liegen keine Umsätze vor.",
                "Pennyquill – erstellt am 12.12.2026", "Seite 1 von 1" }),
            texte({ "Eingänge" }) },
        { "postings and sums", normal,
            texte({ "Girokonto", "Zeitraum: 01.12.2026 bis 12.12.2026", "Kontostand am 12.12.2026: 1.234,50 €",
                "Datum Valuta Buchungsinformation Soll Haben Saldo", "12.12.26 Streamingdienst -19,99 €",
                "Abo Dezember", "vorgemerkt", "01.12.26 02.12.26 Arbeitgeber GmbH 2.500,00 € 3.734,50 €", "Gehalt",
                "Dezember 2026", "Kategorie: Einkommen", "Umsatzart: Lohn, Gehalt",
                "31.12.25 Abschluss 0,00 € 1.234,50 €", "3 Umsätze Eingänge 2.500,00 €", "Ausgänge -19,99 €",
                "Saldo 2.480,01 €", "Pennyquill – erstellt am 12.12.2026" }),
            texte({ "Eingänge EUR", "Zu diesem Filter" }) },
        { "no balances, sums, account balance or categories", ohneSaldo,
            texte({ "Datum Valuta Buchungsinformation Soll Haben", "Arbeitgeber GmbH 2.500,00 €", "Abschluss 0,00 €" }),
            texte({ "Saldo", "3.734,50", "Kontostand am", "Umsätze", "Kategorie:" }) },
        { "oldest first", aelteste,
            texte({ "31.12.25 Abschluss", "01.12.26 02.12.26 Arbeitgeber GmbH", "12.12.26 Streamingdienst",
                "3 Umsätze" }),
            {} },
    };
    // Every case must fit on exactly one page.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        erwarteEineSeite(KontoDruck::pdf(fall.auszug), fall.erwartet, fall.fehlt);
    }

    // Amount columns are right-aligned. Negative amounts end at 413 (Soll), positive and zero
    // amounts at 486 (Haben), balances at 559. The column headings, the account balance line and
    // the sums lines end at the same edges. rechterRand counts a currency sign that comes out as a
    // separate word.
    const auto inhalt = gelesen(KontoDruck::pdf(normal));
    ASSERT_TRUE(inhalt.has_value());
    erwarteRechtsbuendig(*inhalt, 1, u"-19,99"_s, 413);
    erwarteRechtsbuendig(*inhalt, 1, u"2.500,00"_s, 486);
    erwarteRechtsbuendig(*inhalt, 1, u"0,00"_s, 486);
    erwarteRechtsbuendig(*inhalt, 1, u"3.734,50"_s, 559);
    erwarteRechtsbuendig(*inhalt, 1, u"Soll"_s, 413);
    erwarteRechtsbuendig(*inhalt, 1, u"Haben"_s, 486);
    erwarteRechtsbuendig(*inhalt, 1, u"Kontostand"_s, 559);
    erwarteRechtsbuendig(*inhalt, 1, u"Eingänge"_s, 413);
    erwarteRechtsbuendig(*inhalt, 1, u"2.480,01"_s, 486);
    // Left-aligned texts start at the 36-point margin, within 0.6 points.
    for (const char* links : { "Girokonto", "Datum", "Zeitraum:", "Pennyquill" }) {
        const auto wort = inhalt->wort(QString::fromUtf8(links));
        ASSERT_TRUE(wort.has_value()) << links;
        EXPECT_NEAR(wort->xMin, 36, 0.6) << links;
    }
    const auto name = inhalt->wort(u"Streamingdienst"_s);
    ASSERT_TRUE(name.has_value());
    // The text column starts at 128 points, right of the date and value date columns.
    EXPECT_NEAR(name->xMin, 128, 0.6);
}

// Date, value date, amount and balance stand on the base line of the first line of the text
// column, whether that is a name, a purpose or a small detail line; they used to sit about two
// points above it. Words of one base line end at the same depth below it (poppler's yMax), up
// to the smaller descent of the 7.5-point detail lines.
TEST(KontoDruck, DatesAndAmountsStandOnTheFirstTextLine)
{
    POPPLER_ODER_UEBERSPRINGEN();
    KontoDruck::Zeile name = zeile(lokal(2026, 12, 12), "-19.99", u"Streamingdienst"_s, u"Abo"_s);
    name.valuta = lokal(2026, 12, 11);
    name.saldo = d("100");
    KontoDruck::Zeile zweck = zeile(lokal(2026, 12, 10), "25", {}, u"Gutschrift"_s);
    zweck.valuta = lokal(2026, 12, 9);
    zweck.saldo = d("119.99");
    // A pending row with no recipient or purpose, so its first text line is the small "vorgemerkt"
    // detail line. That is why its case allows 0.35 points instead of 0.1.
    KontoDruck::Zeile vorgemerkt = zeile(lokal(2026, 12, 8), "-7", {}, {});
    vorgemerkt.vorgemerkt = true;
    KontoDruck::Auszug a = auszug();
    // Without sums, the income line cannot print "25,00" a second time and be found before the
    // row's amount.
    a.optionen.summen = false;
    a.zeilen = { name, zweck, vorgemerkt };
    const auto inhalt = gelesen(KontoDruck::pdf(a));
    ASSERT_TRUE(inhalt.has_value());

    const struct
    {
        const char* textzeile;
        QStringList daneben;
        double toleranz;
    } faelle[] = {
        { "Streamingdienst", texte({ "12.12.26", "11.12.26", "-19,99", "100,00" }), 0.1 },
        { "Gutschrift", texte({ "10.12.26", "09.12.26", "25,00", "119,99" }), 0.1 },
        { "vorgemerkt", texte({ "08.12.26", "-7,00" }), 0.35 },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.textzeile);
        const auto text = inhalt->wort(QString::fromUtf8(fall.textzeile));
        ASSERT_TRUE(text.has_value());
        for (const QString& anfang : fall.daneben) {
            SCOPED_TRACE(anfang.toStdString());
            // An amount and its currency sign may come out as one word or as two.
            const auto woerter = inhalt->woerterAuf(1);
            // startsWith finds the amount whether or not the currency sign is joined to it.
            const auto w = std::find_if(
                woerter.cbegin(), woerter.cend(), [&](const test::Wort& wort) { return wort.text.startsWith(anfang); });
            ASSERT_NE(w, woerter.cend());
            EXPECT_NEAR(w->yMax, text->yMax, fall.toleranz);
        }
    }
}

// Grouping by account: headings in the order their accounts first occur, postings without an
// account under "Ohne Konto" where the first of them stands.
TEST(KontoDruck, GroupsByAccount)
{
    POPPLER_ODER_UEBERSPRINGEN();
    KontoDruck::Auszug a = auszug();
    a.optionen.nachKontoGruppieren = true;
    a.optionen.summen = false;
    // Sets account and counter account alike. With grouping on, the second list checks that the
    // heading replaces each "Konto:" line.
    auto mitKonto = [](KontoDruck::Zeile z, std::optional<QString> konto) {
        z.konto = konto;
        z.gegenkonto = konto;
        return z;
    };
    a.zeilen = {
        mitKonto(zeile(lokal(2026, 12, 5), "-1", u"Erster"_s), u"Giro"_s),
        mitKonto(zeile(lokal(2026, 12, 4), "-2", u"Zweiter"_s), std::nullopt),
        mitKonto(zeile(lokal(2026, 12, 3), "-3", u"Dritter"_s), u"Sparbuch"_s),
        mitKonto(zeile(lokal(2026, 12, 2), "-4", u"Vierter"_s), u"Giro"_s),
    };
    // Newest first: Erster (5.12., Giro) opens the Giro group, which also collects Vierter.
    // Zweiter (4.12.) puts "Ohne Konto" next, and Dritter puts Sparbuch last.
    erwarteEineSeite(KontoDruck::pdf(a),
        texte({ "Giro", "Erster", "Vierter", "Ohne Konto", "Zweiter", "Sparbuch", "Dritter" }),
        texte({ "Konto: Giro", "Konto: Sparbuch" }));

    // Oldest first: Vierter (2.12.) opens Giro, Dritter (3.12.) opens Sparbuch, and Zweiter
    // (4.12.) opens "Ohne Konto". Erster (5.12.) joins Giro after Vierter.
    a.optionen.neuesteZuerst = false;
    erwarteEineSeite(
        KontoDruck::pdf(a), texte({ "Giro", "Vierter", "Erster", "Sparbuch", "Dritter", "Ohne Konto", "Zweiter" }), {});

    // Without any account on the rows nothing is grouped; the counter account is printed.
    for (auto& z : a.zeilen) {
        // Grouping stays switched on here; only the rows' own accounts are removed.
        z.konto.reset();
        z.gegenkonto = u"Anderes"_s;
    }
    erwarteEineSeite(KontoDruck::pdf(a), texte({ "Vierter", "Konto: Anderes", "Erster" }), texte({ "Ohne Konto" }));
}

// Rows in other currencies than the statement's are never added to it: each currency has its
// own three sums lines, the statement's first.
TEST(KontoDruck, SumsPerCurrency)
{
    POPPLER_ODER_UEBERSPRINGEN();
    KontoDruck::Auszug a = auszug();
    KontoDruck::Zeile dollar = zeile(lokal(2026, 12, 3), "-20", u"Hotel"_s);
    dollar.waehrung = u"USD"_s;
    KontoDruck::Zeile franken = zeile(lokal(2026, 12, 2), "50", u"Erstattung"_s);
    franken.waehrung = u"CHF"_s;
    KontoDruck::Zeile eigene = zeile(lokal(2026, 12, 1), "100", u"Gehalt"_s);
    // Setting EUR explicitly and leaving Miete without a currency both count toward the
    // statement's euro sums.
    eigene.waehrung = u"EUR"_s;
    a.zeilen = { dollar, franken, eigene, zeile(lokal(2026, 11, 30), "-30", u"Miete"_s) };
    // The statement's currency comes first, then CHF before USD, although the USD row comes first
    // among the rows.
    EXPECT_EQ(KontoDruck::waehrungen(a), (QStringList { u"EUR"_s, u"CHF"_s, u"USD"_s }));
    // EUR: 100 - 30 = 70. A currency with no income or no outgoings still shows 0,00. The
    // forbidden texts are the mixed sums 100 + 50 = 150 (EUR with CHF) and 100 - 20 = 80 (EUR with
    // USD).
    erwarteEineSeite(KontoDruck::pdf(a),
        texte({ "Hotel -20,00 $", "Erstattung 50,00 CHF", "Gehalt 100,00 €", "Miete -30,00 €", "4 Umsätze",
            "Eingänge EUR 100,00 €", "Ausgänge EUR -30,00 €", "Saldo EUR 70,00 €", "Eingänge CHF 50,00 CHF",
            "Ausgänge CHF 0,00 CHF", "Saldo CHF 50,00 CHF", "Eingänge USD 0,00 $", "Ausgänge USD -20,00 $",
            "Saldo USD -20,00 $" }),
        texte({ "150,00", "80,00" }));
}

// With all three header lines a page filled to 680 points used to reach below the footer rule
// and overprint the page label. The body now ends at the bottom margin on every page, whatever
// the header's height; long purposes wrap inside their column.
TEST(KontoDruck, BodyNeverReachesTheFooter)
{
    POPPLER_ODER_UEBERSPRINGEN();
    // Long enough to need several lines in the 206-point text column.
    const QString langerZweck = u"Rechnung 2026-4711 Kundennummer 0815 Lieferung Büromaterial Papier Toner "
                                u"Ordner Stifte Klammern Umschläge Etiketten"_s;
    for (const bool kopfzeilen : { true, false }) {
        SCOPED_TRACE(kopfzeilen ? "all header lines" : "no header lines");
        KontoDruck::Auszug a = kopfzeilen ? auszugMitKopfzeilen() : auszug();
        // Rows of one and of two lines that fill 672 to 680 points, as much as a page of the old
        // planning took; then rows of wrapped purposes.
        const KontoDruck::Zeile eine = zeile(lokal(2026, 12, 1), "-1", u"Empfänger"_s);
        const KontoDruck::Zeile zwei = zeile(lokal(2026, 12, 1), "-1", u"Empfänger"_s, u"Zweck"_s);
        // Measures a row's block height with the same header as the statement: one row in a copy
        // of it, sums off. value(0) gives a default block if none is laid out.
        auto hoehe = [&](const KontoDruck::Zeile& z) {
            KontoDruck::Auszug einzeln = a;
            einzeln.optionen.summen = false;
            einzeln.zeilen = { z };
            return KontoDruck::satz(einzeln).bloecke.value(0).hoehe;
        };
        const double h1 = hoehe(eine);
        const double h2 = hoehe(zwei);
        int zweizeilig = 0;
        int einzeilig = 0;
        // Tries 0 to 39 two-line rows. For each count it adds as many one-line rows as fit under
        // 680, stopping at the first total above 672. With no two-line rows, the one-line count is
        // 680 / h1 rounded down.
        for (; zweizeilig < 40; ++zweizeilig) {
            einzeilig = int((680 - zweizeilig * h2) / h1);
            if (einzeilig * h1 + zweizeilig * h2 > 672)
                break;
        }
        // Fails if no count tried reaches beyond 672.
        ASSERT_GT(einzeilig * h1 + zweizeilig * h2, 672);
        for (int i = 0; i < einzeilig + zweizeilig; ++i) {
            KontoDruck::Zeile z = i < einzeilig ? eine : zwei;
            // Numbered names keep rows apart. The word "Empfänger" is counted once per row further
            // down.
            z.empfaenger = u"Empfänger %1"_s.arg(i);
            a.zeilen.append(z);
        }
        const int fuellung = int(a.zeilen.size());
        // 60 more rows, one day older each. Every third one (i divisible by 3) has the long
        // purpose, the others a two-line purpose; amounts alternate between 40 and -12.5.
        for (int i = fuellung; i < fuellung + 60; ++i) {
            KontoDruck::Zeile z = zeile(lokal(2026, 12, 1).addDays(-i), i % 2 ? "-12.5" : "40",
                u"Empfänger %1"_s.arg(i), i % 3 ? u"Zweck %1\nzweite Zeile"_s.arg(i) : langerZweck);
            z.art = u"Überweisung"_s;
            z.saldo = d("100");
            a.zeilen.append(z);
        }
        // The laid-out plan lets pages be checked by block heights, before the PDF is read.
        const KontoDruck::Satz s = KontoDruck::satz(a);
        ASSERT_GE(s.seitenzahl(), 3);
        // Every page ends at or above the bottom margin; the first is filled as far as it goes.
        for (qsizetype k = 0; k < s.seiten.size(); ++k) {
            double belegt = 0;
            for (int position : s.seiten[k])
                belegt += s.bloecke[position].hoehe;
            // The body is filled downward from koerperOben, so subtracting the used height gives
            // the bottom of the last block. It must not fall below randUnten.
            EXPECT_GE(KontoDruck::koerperOben(a) - belegt, KontoDruck::randUnten) << "page " << k + 1;
            if (k == 0) {
                // The first page is full: adding the next page's first block would exceed the
                // room. A second page exists because of the check of at least three pages.
                EXPECT_GT(belegt + s.bloecke[s.seiten[1].first()].hoehe, KontoDruck::platz(a));
            }
        }
        const auto inhalt = gelesen(KontoDruck::pdf(a));
        ASSERT_TRUE(inhalt.has_value());
        // The PDF must have exactly the pages of the plan.
        ASSERT_EQ(inhalt->seiten, s.seitenzahl());
        int empfaenger = 0;
        for (int seite = 1; seite <= inhalt->seiten; ++seite) {
            SCOPED_TRACE(seite);
            const QString text = seitentext(*inhalt, seite);
            erwarteInReihenfolge(text,
                { u"Seite %1 von %2"_s.arg(seite).arg(inhalt->seiten),
                    u"Pennyquill – erstellt am 12.12.2026 Seite %1 von %2"_s.arg(seite).arg(inhalt->seiten) });
            for (const auto& wort : inhalt->woerterAuf(seite)) {
                // poppler's y grows downward, so a word whose top lies below the footer rule
                // belongs to the footer. Every other word must end above 842 - 48 = 794.
                const bool fuss = wort.yMin > fussLinie;
                if (!fuss) {
                    EXPECT_LE(wort.yMax, seitenhoehe - KontoDruck::randUnten) << wort.text.toStdString();
                }
                // Nothing crosses the footer rule.
                EXPECT_FALSE(wort.yMin < fussLinie && wort.yMax > fussLinie) << wort.text.toStdString();
                // The text column keeps within its 206 points.
                if (wort.xMin >= 128 - 0.5 && wort.xMin < 334) {
                    EXPECT_LE(wort.xMax, 128 + KontoDruck::textbreite + 0.5) << wort.text.toStdString();
                }
                empfaenger += wort.text == u"Empfänger" ? 1 : 0;
            }
        }
        // Each row's recipient is printed exactly once across all pages: no row is lost or
        // repeated at a break.
        EXPECT_EQ(empfaenger, fuellung + 60);
        // The long purpose took more than one line.
        const auto ende = inhalt->wort(u"Etiketten"_s);
        const auto anfang = inhalt->wort(u"Rechnung"_s);
        ASSERT_TRUE(ende && anfang);
        // The last word of the long purpose starts below the bottom of its first word, so it is on
        // a later line.
        EXPECT_GT(ende->yMin, anfang->yMax - 0.5);
    }
}
