/*
 * Tests the import of CSV text and of ready-made tables into postings. Rows go through header
 * detection, date and amount parsing, category matching or creation, currency normalisation and id
 * assignment. They come back in an Ergebnis that holds the postings, the counts of skipped rows
 * and replaced currencies, and any new categories. Long texts are read in chunks on several
 * threads, so the tests hold that path to the table path and to one Kennungsvergabe over all rows.
 * Unusable headers raise ImportError with the first line, and hostile input must end in that error
 * or in skipped rows.
 */
#include "model/MoneyMoneyImport.h"
#include "support/ModelTestHilfen.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using test::lokal;

namespace {

// Parses the text against the given existing categories, using the default for every other
// parameter.
MoneyMoneyImport::Ergebnis lies(const QString& text, const QList<Category>& kategorien = {})
{
    return MoneyMoneyImport::parse(text, kategorien);
}

// The full header in export order; Betrag is the eighth cell, so a row needs at least eight cells
// to carry an amount.
const QString kopf = u"Datum;Wertstellung;Kategorie;Name;Verwendungszweck;Konto;Bank;Betrag;Währung\n"_s;

} // namespace

TEST(MoneyMoneyImport, ReadsRowsNewestFirst)
{
    const QList<Category> vorhanden = { Category::neu(u"K1"_s, u"Lebensmittel"_s) };
    // The category cell matches the existing Lebensmittel whatever its case, the account cell
    // loses its space to become the counterparty IBAN, and the grouped 1.000,00 reads as 1000.
    const MoneyMoneyImport::Ergebnis e = lies(kopf
            + u"01.02.2024;02.02.2024;lebensmittel;Rewe;Einkauf;DE12 3456;;-12,50;EUR\n"
              "03.02.2024;;;Arbeitgeber;Gehalt;;;1.000,00;\n"
              "02.02.2024;;;;;;;5;eur\n"_s,
        vorhanden);
    ASSERT_EQ(e.umsaetze.size(), 3);
    EXPECT_EQ(e.uebersprungen, 0);
    EXPECT_TRUE(e.neueKategorien.isEmpty());
    // The rows come back newest first, so the third input row is first and the first input row is
    // last.
    const Posting& gehalt = e.umsaetze[0];
    EXPECT_EQ(gehalt.bookingDate, lokal(2024, 2, 3, 12));
    EXPECT_EQ(gehalt.amount, test::d("1000"));
    EXPECT_EQ(gehalt.currencyCode, u"EUR"_s);
    EXPECT_FALSE(gehalt.valueDate.has_value());
    EXPECT_FALSE(gehalt.counterpartyIBAN.has_value());
    const Posting& rewe = e.umsaetze[2];
    EXPECT_EQ(rewe.valueDate, lokal(2024, 2, 2, 12));
    EXPECT_EQ(rewe.categoryID, u"K1"_s);
    EXPECT_EQ(rewe.counterpartyIBAN, u"DE123456"_s);
    EXPECT_EQ(rewe.counterpartyName, u"Rewe"_s);
    EXPECT_EQ(rewe.purpose, u"Einkauf"_s);
    EXPECT_FALSE(rewe.isPending);
    EXPECT_TRUE(rewe.addedAt.has_value());
    EXPECT_EQ(rewe.id, Posting::stableID(rewe.bookingDate, rewe.amount, u"Rewe"_s, u"Einkauf"_s, std::nullopt));
    // "eur" is the ISO code in lower case.
    EXPECT_EQ(e.umsaetze[1].currencyCode, u"EUR"_s);
    // The sum is 1000 − 12.50 + 5 = 992.5, and the period runs from the oldest to the newest
    // booking date.
    EXPECT_EQ(e.summe(), test::d("992.5"));
    ASSERT_TRUE(e.zeitraum().has_value());
    EXPECT_EQ(e.zeitraum()->von, lokal(2024, 2, 1, 12));
    EXPECT_EQ(e.zeitraum()->bis, lokal(2024, 2, 3, 12));
}

TEST(MoneyMoneyImport, SkipsRowsWithoutDateOrAmount)
{
    // An empty body skips nothing. A missing amount, an unreadable date, a row too short for the
    // amount and a day the calendar lacks each count as one skipped row.
    const struct
    {
        const char* zeilen;
        int umsaetze;
        int uebersprungen;
    } faelle[] = {
        { "", 0, 0 },
        { "01.02.2024;;;;;;;;EUR\n", 0, 1 },
        { "kein Datum;;;;;;;5;EUR\n", 0, 1 },
        { "01.02.2024\n", 0, 1 }, // shorter than the amount column
        { "31.04.2024;;;;;;;5;EUR\n01.05.2024;;;;;;;5;EUR\n", 1, 1 },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeilen);
        const MoneyMoneyImport::Ergebnis e = lies(kopf + QString::fromUtf8(fall.zeilen));
        EXPECT_EQ(e.umsaetze.size(), fall.umsaetze);
        EXPECT_EQ(e.uebersprungen, fall.uebersprungen);
    }
    // With no postings there is no period, and the sum is a default Decimal.
    const MoneyMoneyImport::Ergebnis leer = lies(kopf);
    EXPECT_FALSE(leer.zeitraum().has_value());
    EXPECT_EQ(leer.summe(), Decimal());
}

TEST(MoneyMoneyImport, RefusesTextsWithoutDateAndAmountColumns)
{
    const struct
    {
        const char* text;
        const char* kopf;
    } faelle[] = {
        { "", "(leer)" },
        { "\n\n;;\n", "(leer)" },
        { "Name;Zweck\nA;B\n", "Name;Zweck" },
        { "Datum,Name\n1.2.2024,x\n", "Datum;Name" },
    };
    // The error shows the header cells joined by semicolons and an empty header as (leer). Blank
    // lines and rows of empty cells are no header, and a header with commas is still split into
    // cells but refused for lacking Betrag.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        // ADD_FAILURE records a failure if parse returns instead of throwing.
        try {
            lies(QString::fromUtf8(fall.text));
            ADD_FAILURE() << "no error";
        } catch (const MoneyMoneyImport::ImportError& fehler) {
            EXPECT_EQ(fehler.kopf(), QString::fromUtf8(fall.kopf));
            EXPECT_EQ(fehler.text(),
                u"Die Datei hat nicht das erwartete Format. Erwartet werden die Spalten Datum, Betrag, Name, "
                "Verwendungszweck, Kategorie, Konto, Bank und Währung. Erste Zeile: "_s
                    + QString::fromUtf8(fall.kopf));
        }
    }
}

TEST(MoneyMoneyImport, ByteOrderMarkBeforeTheHeaderIsNoObstacle)
{
    // A leading byte-order mark and CRLF line ends must not hide the Datum header, and two columns
    // are enough when they are date and amount.
    const MoneyMoneyImport::Ergebnis e = lies(u"\uFEFFDatum;Betrag\r\n01.02.2024;5,00\r\n"_s);
    ASSERT_EQ(e.umsaetze.size(), 1);
    EXPECT_EQ(e.umsaetze[0].amount, test::d("5"));
}

TEST(MoneyMoneyImport, MakesOneCategoryPerNameIgnoringCase)
{
    // Ten existing categories; the one named K3 has id 3 and is matched by the cell k3 whatever
    // its case.
    QList<Category> zehn;
    for (int i = 0; i < 10; ++i)
        zehn.append(Category::neu(QString::number(i), u"K"_s + QString::number(i)));
    const MoneyMoneyImport::Ergebnis e = lies(u"Datum;Betrag;Kategorie\n"
                                              "1.1.2024;1;Lebensmittel\n"
                                              "2.1.2024;1;LEBENSMITTEL\n"
                                              "3.1.2024;1;Reisen\n"
                                              "4.1.2024;1;k3\n"
                                              "5.1.2024;1;\n"_s,
        zehn);
    // Names match case-insensitively, so LEBENSMITTEL reuses the category made for Lebensmittel.
    // New categories keep their first spelling and get colours in the order they are made, rot
    // then orange.
    ASSERT_EQ(e.neueKategorien.size(), 2);
    EXPECT_EQ(e.neueKategorien[0].name, u"Lebensmittel"_s);
    EXPECT_EQ(e.neueKategorien[0].colorName, u"rot"_s);
    EXPECT_EQ(e.neueKategorien[1].name, u"Reisen"_s);
    EXPECT_EQ(e.neueKategorien[1].colorName, u"orange"_s);
    ASSERT_EQ(e.umsaetze.size(), 5);
    // Postings are newest first, so index 0 is the row with the empty category cell, which gets no
    // category.
    EXPECT_FALSE(e.umsaetze[0].categoryID.has_value());
    EXPECT_EQ(e.umsaetze[1].categoryID, u"3"_s);
    EXPECT_EQ(e.umsaetze[2].categoryID, e.neueKategorien[1].id);
    EXPECT_EQ(e.umsaetze[3].categoryID, e.neueKategorien[0].id);
    EXPECT_EQ(e.umsaetze[4].categoryID, e.neueKategorien[0].id);
}

// Two card payments of the same amount at the same shop on one day are two postings; with
// one id the store would keep only one of them.
TEST(MoneyMoneyImport, EqualRowsKeepIdsOfTheirOwn)
{
    const QString zeile = u"01.02.2024;;;Bäcker;Karte;;;-2,40;EUR\n"_s;
    // Three rows with the same content must still get three different ids.
    const MoneyMoneyImport::Ergebnis e = lies(kopf + zeile + zeile + zeile);
    ASSERT_EQ(e.umsaetze.size(), 3);
    EXPECT_NE(e.umsaetze[0].id, e.umsaetze[1].id);
    EXPECT_NE(e.umsaetze[1].id, e.umsaetze[2].id);
    EXPECT_NE(e.umsaetze[0].id, e.umsaetze[2].id);
    // The first keeps the plain content id, and reading again gives the same ids.
    const Posting& p = e.umsaetze[0];
    EXPECT_EQ(p.id, Posting::stableID(p.bookingDate, p.amount, p.counterpartyName, p.purpose, std::nullopt));
    // Parsing the same text again must repeat every id, so the numbering of equal rows depends
    // only on content and row order.
    const MoneyMoneyImport::Ergebnis nochmal = lies(kopf + zeile + zeile + zeile);
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(nochmal.umsaetze[i].id, e.umsaetze[i].id);
}

// A long text is read in chunks; the n-th row of equal content still gets the n-th id, as
// one Kennungsvergabe over all rows in order gives them, also when its equals lie in other
// chunks.
TEST(MoneyMoneyImport, RepeatsAcrossChunksAreNumberedInRowOrder)
{
    QString text = kopf;
    constexpr int anzahl = 6000; // some 380,000 characters: chunks for four threads
    const QDate letzter(2024, 12, 31);
    // i / 2000 moves the date back one day every 2000 rows, giving three days. Shop i % 3 and
    // amount i % 5 repeat with period 15, so each content appears about 133 times per day, spread
    // over different chunks.
    for (int i = 0; i < anzahl; ++i) {
        // Newest first, as the export writes, so the rows keep their order.
        text += CSV::dateString(letzter.addDays(-i / 2000)) + u";;;Laden "_s + QString::number(i % 3)
            + u";Karte Nummer 12345678 vom Tag;;;-"_s + QString::number(i % 5) + u",00;EUR\n"_s;
    }
    const MoneyMoneyImport::Ergebnis e = lies(text);
    ASSERT_EQ(e.umsaetze.size(), anzahl);
    // One Kennungsvergabe fed the postings in row order is the reference: it gives the id each
    // posting would get if the whole text were read in one pass.
    Kennungsvergabe kennungen;
    for (qsizetype i = 0; i < e.umsaetze.size(); ++i) {
        SCOPED_TRACE(i);
        const Posting& p = e.umsaetze[i];
        EXPECT_EQ(p.counterpartyName, u"Laden "_s + QString::number(i % 3));
        EXPECT_EQ(p.id, kennungen.kennung(p));
    }
}

TEST(MoneyMoneyImport, TakesOnlyCurrencyCodes)
{
    const struct
    {
        const char* zelle;
        const char* waehrung;
        bool ersetzt;
    } faelle[] = {
        { "EUR", "EUR", false },
        { "usd", "USD", false },
        { " chf ", "CHF", false },
        { "\xE2\x82\xAC", "EUR", false },
        { "", "GBP", false },
        { "   ", "GBP", false },
        { "Euro", "GBP", true },
        { "XYZ", "GBP", true },
        { "$", "GBP", true },
    };
    // Cells are trimmed and upper-cased, and the currency symbol maps to EUR. An empty or blank
    // cell takes the fallback GBP (the third argument) without counting as replaced, while text
    // that is no currency code also takes GBP and is counted in waehrungErsetzt.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zelle);
        const MoneyMoneyImport::Ergebnis e = MoneyMoneyImport::parse(
            u"Datum;Betrag;Währung\n1.1.2024;1;"_s + QString::fromUtf8(fall.zelle) + u'\n', {}, u"GBP"_s);
        ASSERT_EQ(e.umsaetze.size(), 1);
        EXPECT_EQ(e.umsaetze[0].currencyCode.toStdString(), fall.waehrung);
        EXPECT_EQ(e.waehrungErsetzt, fall.ersetzt ? 1 : 0);
    }
}

TEST(MoneyMoneyImport, MappedRowsUseTheGivenColumns)
{
    using Feld = Spaltenzuordnung::Feld;
    // With a mapping, columns are chosen by index, so the header texts A, B and C mean nothing.
    // The purpose index 7 is beyond every row and gives an empty purpose.
    const CSV::Zeilen zeilen = { { u"A"_s, u"B"_s, u"C"_s }, { u"x"_s, u"15.03.2024"_s, u"7,5"_s },
        { u"'=Formel"_s, u"16.03.2024"_s, u"1"_s } };
    const MoneyMoneyImport::Ergebnis e = MoneyMoneyImport::parse(
        zeilen, { { Feld::datum, 1 }, { Feld::betrag, 2 }, { Feld::name, 0 }, { Feld::zweck, 7 } }, {});
    ASSERT_EQ(e.umsaetze.size(), 2);
    // The leading apostrophe is removed from the cell, leaving =Formel as the name.
    EXPECT_EQ(e.umsaetze[0].counterpartyName, u"=Formel"_s);
    EXPECT_EQ(e.umsaetze[1].counterpartyName, u"x"_s);
    EXPECT_EQ(e.umsaetze[1].amount, test::d("7.5"));
    EXPECT_EQ(e.umsaetze[1].purpose, QString());
    // A table with only a header row gives no postings and no error.
    EXPECT_TRUE(MoneyMoneyImport::parse(CSV::Zeilen { { u"Datum"_s } }, { { Feld::datum, 0 } }, {}).umsaetze.isEmpty());
}

TEST(MoneyMoneyImport, NewAccountWithoutIbanIsNamedAfterItsName)
{
    // Without an IBAN the id is the bank code 0 joined to the name; the account has no IBAN or
    // BIC, is in EUR and starts at a zero balance.
    const BankAccount konto = MoneyMoneyImport::neuesKonto(u"Bargeld"_s, QString(), {}, std::nullopt, true);
    EXPECT_EQ(konto.id, u"0:Bargeld"_s);
    EXPECT_EQ(konto.bankCode(), u"0"_s);
    EXPECT_FALSE(konto.iban.has_value());
    EXPECT_FALSE(konto.bic.has_value());
    EXPECT_EQ(konto.currencyCode, u"EUR"_s);
    EXPECT_EQ(konto.offline, true);
    EXPECT_EQ(konto.balance, Decimal());
}

// Truncated, binary and randomly mutated texts give the import's error or skipped rows,
// never a crash (the tests run under the sanitizers).
TEST(MoneyMoneyImport, HostileTextsGiveErrorsOrSkippedRows)
{
    // A valid two-row text with a quoted separator, a quoted line break, an IBAN with spaces and a
    // second currency; it is the base for the truncations and mutations below.
    const QString gut = kopf
        + u"01.02.2024;02.02.2024;Essen;\"Rewe; Markt\";\"Einkauf\nzweite Zeile\";DE89 3704 0044 0532 0130 00;"
          "37040044;-12,50;EUR\n03.02.2024;;;Arbeitgeber;Gehalt;;;1.000,00;USD\n"_s;
    // A fixed seed makes every run try the same mutated texts, so a failure can be reproduced.
    QRandomGenerator zufall(20240201);
    int gelesen = 0;
    int fehler = 0;
    const auto versuche = [&](const QString& text) {
        try {
            const MoneyMoneyImport::Ergebnis e = MoneyMoneyImport::parse(text, {});
            for (const Posting& p : e.umsaetze)
                EXPECT_FALSE(p.id.isEmpty());
            ++gelesen;
        } catch (const MoneyMoneyImport::ImportError&) {
            ++fehler;
        }
    };
    // Each prefix of the good text, from empty to complete, must either parse or throw
    // ImportError, and every parsed posting must have an id.
    for (qsizetype n = 0; n <= gut.size(); ++n)
        versuche(gut.first(n));
    // The mutations insert characters that steer the parser: separators, quotes, line ends, signs
    // and grouping marks, digits, letters and the byte-order mark.
    const QString zeichen = u";\"\n\r,\t.-()€\u00A0\u2212'=0123456789abc\uFEFF"_s;
    for (int runde = 0; runde < 500; ++runde) {
        QString m = gut;
        // One to six edits per round, each replacing one character or deleting up to ten; the loop
        // stops early if the text runs empty.
        for (int i = 1 + zufall.bounded(6); i > 0 && !m.isEmpty(); --i) {
            const qsizetype pos = zufall.bounded(m.size());
            if (zufall.bounded(2) == 0)
                m[pos] = zeichen[zufall.bounded(zeichen.size())];
            else
                m.remove(pos, 1 + zufall.bounded(10));
        }
        versuche(m);
    }
    // 8192 random bytes, read as Latin-1 and as UTF-8, give the parser arbitrary text.
    QByteArray binaer(8192, Qt::Uninitialized);
    for (char& c : binaer)
        c = static_cast<char>(zufall.bounded(256));
    versuche(QString::fromLatin1(binaer));
    versuche(QString::fromUtf8(binaer));
    // Both outcomes must occur, so the inputs reached both the reading and the refusing paths.
    EXPECT_GT(gelesen, 0);
    EXPECT_GT(fehler, 0);
}

TEST(MoneyMoneyImport, TablesKeepTheirCellsWhateverTheirCommas)
{
    // As CSV text this header would be split at its commas and lose the amount column.
    const CSV::Zeilen tabelle = {
        {},
        { u"Buchungstag"_s, u"Betrag, EUR, brutto"_s, u"Empfänger, Name, Vorname"_s, u"Verwendungszweck"_s },
        { u"02.01.2025"_s, u"-12,50"_s, u"Bäckerei, Kühn"_s, u"Brot"_s },
        { QString(), QString() },
        { u"03.01.2025"_s, u"1.000,00"_s, u"Arbeitgeber"_s, u"Lohn"_s },
    };
    const MoneyMoneyImport::Ergebnis e = MoneyMoneyImport::parseTabelle(tabelle, {});
    ASSERT_EQ(e.umsaetze.size(), 2);
    QList<Decimal> betraege;
    for (const Posting& p : e.umsaetze)
        betraege.append(p.amount);
    // Sorting first keeps the check independent of posting order.
    std::sort(betraege.begin(), betraege.end());
    EXPECT_EQ(betraege, (QList<Decimal> { test::d("-12.50"), test::d("1000") }));
    try {
        MoneyMoneyImport::parseTabelle({ { u"Name"_s, u"Zweck, frei"_s }, { u"A"_s, u"B"_s } }, {});
        ADD_FAILURE() << "no error";
    } catch (const MoneyMoneyImport::ImportError& fehler) {
        // The error joins the header cells with semicolons and keeps the commas inside a cell.
        EXPECT_EQ(fehler.kopf(), u"Name;Zweck, frei"_s);
    }
}

// CSV text is read row by row as views, a long one in chunks on several threads; it must
// give what its table gives, also past the rows from which the posting list is sized and
// with equal rows in different chunks.
TEST(MoneyMoneyImport, TextReadsAsItsTable)
{
    // Each row tests a reading rule: quoted separators and line breaks, a two-digit year,
    // bracketed and trailing-sign amounts, ISO dates, an impossible day, no-break spaces and a
    // minus sign, a bare CR line end, a byte-order mark mid-text and doubled quotes.
    const char* const zeilen[] = {
        "31.12.2024;30.12.2024;Essen;\"Kühn; Söhne\";\"Zeile 1\nZeile 2\";DE89 3704 0044 0532 0130 00;;-1.234,56;EUR\n",
        " 01.02.24 ;;essen;'=SUMME(A1);\"sagt \"\"hallo\"\"\";;;(12,50);eur\n",
        "2024-12-30;2024-12-31;ESSEN;a\"b\"c;'-x;;;12,50-;€\n",
        "31.04.2024;;;x;y;;;5;\n",
        "02.02.2024;;Miete;\u00A0Name\u00A0;\tZweck ;;;\u22125;CHF\r\n",
        "03.02.2024;kaputt;;n;z;;;1,234.5;usd\r",
        "\uFEFF04.02.2024;;;n;z;;;1;\n",
        "04.02.2024;;;\"n\n\";\"\"\"\n\";;;1;\n",
    };
    QString text = kopf;
    constexpr int anzahl = 5000; // some 300,000 characters: chunks for four threads
    for (int i = 0; i < anzahl; ++i)
        text += QString::fromUtf8(zeilen[i % std::size(zeilen)]);
    const MoneyMoneyImport::Ergebnis e = lies(text);
    const MoneyMoneyImport::Ergebnis t = MoneyMoneyImport::parseTabelle(CSV::parseErraten(text), {});
    EXPECT_EQ(e.uebersprungen, t.uebersprungen);
    EXPECT_EQ(e.waehrungErsetzt, t.waehrungErsetzt);
    // Essen in three spellings and Miete must give two new categories on both paths.
    ASSERT_EQ(e.neueKategorien.size(), 2);
    ASSERT_EQ(t.neueKategorien.size(), 2);
    // Each path mints its own category ids, so postings are compared by category name, and the ids
    // and addedAt are aligned before the rest is compared.
    const auto name = [](const MoneyMoneyImport::Ergebnis& r, const std::optional<QString>& id) {
        for (const Category& k : r.neueKategorien) {
            if (id == k.id)
                return k.name;
        }
        return QString();
    };
    ASSERT_EQ(e.umsaetze.size(), t.umsaetze.size());
    // Every row either becomes a posting or counts as skipped.
    EXPECT_EQ(e.umsaetze.size(), anzahl - e.uebersprungen);
    for (qsizetype i = 0; i < e.umsaetze.size(); ++i) {
        SCOPED_TRACE(i);
        Posting a = e.umsaetze[i];
        Posting b = t.umsaetze[i];
        EXPECT_EQ(name(e, a.categoryID), name(t, b.categoryID));
        a.categoryID = b.categoryID;
        a.addedAt = b.addedAt;
        EXPECT_EQ(a, b);
    }
}

// Names and purposes are kept without characters that show nothing; the ids stay the digests
// of the cells as read, which earlier imports stored, so a file imported again doubles nothing.
TEST(MoneyMoneyImport, TexteBereinigtKennungenVomGelesenenText)
{
    // The name and purpose cells contain characters that show nothing.
    const QString zeile = u"01.02.2024;;;Re\u200Bwe;Ein\u00ADkauf\u2060;;;-12,50;EUR\n"_s;
    const MoneyMoneyImport::Ergebnis e = lies(kopf + zeile + zeile + zeile);
    ASSERT_EQ(e.umsaetze.size(), 3);
    Kennungsvergabe vergabe;
    QSet<QString> erwartet;
    QSet<QString> ids;
    for (const Posting& p : e.umsaetze) {
        EXPECT_EQ(p.counterpartyName, u"Rewe"_s);
        EXPECT_EQ(p.purpose, u"Einkauf"_s);
        // Restoring the raw cell texts and feeding one Kennungsvergabe gives the expected ids: the
        // ids are digests of the cells as read, while the stored name and purpose are cleaned.
        Posting roh = p;
        roh.counterpartyName = u"Re\u200Bwe"_s;
        roh.purpose = u"Ein\u00ADkauf\u2060"_s;
        erwartet.insert(vergabe.kennung(roh).text());
        ids.insert(p.id.text());
    }
    EXPECT_EQ(ids, erwartet);
    // The three equal rows still get three distinct ids.
    EXPECT_EQ(ids.size(), 3);
}
