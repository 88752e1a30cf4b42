/*
 * Table-driven tests fix what InvoiceScan reads out of an invoice's text layer. It takes IBAN and
 * BIC from the raw text, and the total, the transfer purpose and the payee from its lines; erkenne
 * gathers all of them into one ErkannteRechnung. Each row carries a case label that is streamed
 * into the failure message, so a failing row names itself. Expected amounts come from dot-decimal
 * strings, which keeps them apart from the German comma format under test. The last two tests run
 * whole invoices, with CRLF line ends too, through erkenne and check istLeer on texts that give
 * nothing to fill in.
 */
#include "ui/orders/invoice/InvoiceScan.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Builds an expected amount from a dot-decimal string such as "1234.56" through Decimal::parse,
// not through the scanner under test, so an expectation does not depend on the code it checks.
std::optional<Decimal> scanDez(const char* text)
{
    return Decimal::parse(QByteArrayView(text));
}

} // namespace

// The rows fix the grouping rule: single spaces or no-break spaces between groups are joined. Two
// blanks end the run. A single blank followed by the BIC label on the same line lets the run go
// on, so no IBAN is returned there. Lower-case input gives nothing for either field, and when the
// first candidate fails its check digits, the valid one on the next line is taken.
TEST(InvoiceScan, IbanAndBicTable)
{
    const struct
    {
        const char* fall;
        QString text;
        std::optional<QString> iban;
        std::optional<QString> bic;
    } faelle[] = {
        { "grouped on its own line", u"IBAN DE89 3704 0044 0532 0130 00\n"_s, u"DE89370400440532013000"_s, {} },
        { "BIC on the same line runs on", u"IBAN: DE89 3704 0044 0532 0130 00 BIC: COBADEFFXXX"_s, {},
            u"COBADEFFXXX"_s },
        { "two blanks end it", u"IBAN: DE89 3704 0044 0532 0130 00  BIC: COBADEFFXXX"_s, u"DE89370400440532013000"_s,
            u"COBADEFFXXX"_s },
        { "lower case", u"iban de89 3704 0044 0532 0130 00"_s, {}, {} },
        { "no-break spaces", u"DE89\u00A03704\u00A00044\u00A00532\u00A00130\u00A000"_s, u"DE89370400440532013000"_s,
            {} },
        { "wrong check digits first", u"DE88370400440532013000\nDE89370400440532013000"_s, u"DE89370400440532013000"_s,
            {} },
        { "lower-case BIC", u"BIC: cobadeffxxx"_s, {}, {} },
        { "BIC on the next line", u"BIC:\nCOBADEFFXXX\n"_s, {}, u"COBADEFFXXX"_s },
        { "eight-letter BIC", u"BIC COBADEFF"_s, {}, u"COBADEFF"_s },
        { "empty", QString(), {}, {} },
    };
    // findeIBAN and findeBIC both read the whole text rather than lines, so each row is checked
    // against both; an empty optional in a row expects nullopt.
    for (const auto& f : faelle) {
        EXPECT_EQ(InvoiceScan::findeIBAN(f.text), f.iban) << f.fall;
        EXPECT_EQ(InvoiceScan::findeBIC(f.text), f.bic) << f.fall;
    }
}

// Keyword rank outranks line position: "Gesamtbetrag" on the tenth line beats "Summe" on the
// third. Within a line the last amount counts, so a tax figure after the total is taken, and of
// two lines with the same keyword the first wins. An amount needs two decimals and must be above
// zero. A minus of either kind or parentheses make it negative, and then no amount is proposed at
// all, not even a later, lower-ranked sum.
TEST(InvoiceScan, AmountTable)
{
    // findeBetrag takes lines, so each text is split at '\n' first; a text without a line break
    // becomes a one-element list.
    const auto zeilen = [](const QString& text) { return text.split(u'\n'); };
    const struct
    {
        const char* fall;
        QString text;
        std::optional<Decimal> betrag;
    } faelle[] = {
        { "keyword order beats line order", u"a\nb\nSumme 100,00\nc\nd\ne\nf\ng\nh\nGesamtbetrag 119,00 €"_s,
            scanDez("119") },
        { "last amount of the line", u"Gesamtbetrag 119,00 EUR inkl. MwSt 19,00"_s, scanDez("19") },
        { "grouped thousands", u"Zu zahlen: 1.234,56 EUR"_s, scanDez("1234.56") },
        { "two decimals required", u"Total 12,5"_s, {} },
        { "keyword inside a word", u"Gesamtpreis 45,00"_s, scanDez("45") },
        { "no keyword, no amount", u"Betrag 45,00"_s, {} },
        { "same keyword: first line", u"Summe 10,00\nSumme 20,00"_s, scanDez("10") },
        { "upper-case keyword", u"GESAMTSUMME 7,50"_s, scanDez("7.5") },
        { "keyword line without amount skipped", u"Gesamt\nGesamt 3,00"_s, scanDez("3") },
        // A credit note: a minus or parentheses make the amount negative, so none is proposed.
        { "minus", u"Gesamt -45,00"_s, {} },
        { "minus sign U+2212", u"Gesamt \u221245,00 €"_s, {} },
        { "minus before the euro sign", u"Gesamt -€ 45,00"_s, {} },
        { "parentheses", u"Gesamt (45,00)"_s, {} },
        { "parentheses with currency", u"Gesamt (45,00 EUR)"_s, {} },
        { "negative total not replaced by a later sum", u"Gesamtbetrag -45,00\nZwischensumme 50,00"_s, {} },
        { "hyphen inside a word is no sign", u"Re-Summe 45,00"_s, scanDez("45") },
        { "bracket only before", u"Summe (brutto) 45,00"_s, scanDez("45") },
        { "zero", u"Summe 0,00"_s, {} },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(InvoiceScan::findeBetrag(zeilen(f.text)), f.betrag) << f.fall;
    // letzterBetrag takes the last amount of a single line: of "1.234,56 und 7,00" it gives 7, not
    // the larger grouped figure before it.
    EXPECT_EQ(InvoiceScan::letzterBetrag(u"1.234,56 und 7,00"_s), scanDez("7"));
    // A leading minus makes letzterBetrag return nothing rather than a negative value.
    EXPECT_EQ(InvoiceScan::letzterBetrag(u"-7,00"_s), std::nullopt);
}

// The purpose is "Rechnung" followed by whatever follows the number keyword on that line, kept
// whole including a trailing date. "Kundennummer" counts as a keyword too, and the first line
// holding any keyword wins, so 4711 beats the later invoice number. A number standing alone on the
// following line is not picked up.
TEST(InvoiceScan, PurposeTable)
{
    const struct
    {
        const char* fall;
        QStringList zeilen;
        std::optional<QString> zweck;
    } faelle[] = {
        { "invoice number", { u"Rechnungsnummer: RE-2024-0815"_s }, u"Rechnung RE-2024-0815"_s },
        { "Nr.", { u"Rechnung Nr. 4711"_s }, u"Rechnung 4711"_s },
        { "first line with any keyword",
            { u"x"_s, u"Kundennummer 4711"_s, u"y"_s, u"z"_s, u"Rechnungsnummer 2026-17"_s }, u"Rechnung 4711"_s },
        { "number on the next line", { u"Rechnungsnummer:"_s, u"4711"_s }, {} },
        { "rest of the line whole", { u"Re-Nr. 17 vom 01.02.2026"_s }, u"Rechnung 17 vom 01.02.2026"_s },
        { "none", { u"Hallo"_s }, {} },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(InvoiceScan::findeVerwendungszweck(f.zeilen), f.zweck) << f.fall;
}

// The payee is the first line that is not too short, not only digits and not too long, trimmed and
// cut at a pipe, a middle dot, a comma or trailing column titles. When the part before a separator
// is too short, as with two letters, the whole line is kept. A line of 121 characters is skipped
// for the next one.
TEST(InvoiceScan, PayeeTable)
{
    const struct
    {
        const char* fall;
        QStringList zeilen;
        std::optional<QString> name;
    } faelle[] = {
        { "separator", { u"Muster GmbH | Musterweg 5 | 12345 Musterstadt"_s }, u"Muster GmbH"_s },
        { "middle dot", { u"Muster GmbH · Hauptstraße 1 · 12345 Berlin"_s }, u"Muster GmbH"_s },
        { "short part before separator", { u"AB | Musterweg 5"_s }, u"AB | Musterweg 5"_s },
        { "column title", { u"Muster GmbH Rechnungsdatum"_s }, u"Muster GmbH"_s },
        { "two column titles", { u"Muster GmbH Seite Datum"_s }, u"Muster GmbH"_s },
        { "address", { u"Muster GmbH, Hauptstr. 12, 12345 Berlin"_s }, u"Muster GmbH"_s },
        { "short lines and digits skipped", { u"ab"_s, u"12345"_s, u"  Firma Beispiel  "_s }, u"Firma Beispiel"_s },
        { "too long", { QString(121, u'x'), u"Muster AG"_s }, u"Muster AG"_s },
        { "nothing suitable", { u"a"_s, u"1234"_s }, {} },
        { "empty", {}, {} },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(InvoiceScan::findeEmpfaenger(f.zeilen), f.name) << f.fall;
}

// Lines that head an invoice, label a field, quote its legal part or give its bank details
// never become the payee; the next line that names someone does.
TEST(InvoiceScan, NoHeadingLegalPhraseOrBankLineAsPayee)
{
    const struct
    {
        const char* fall;
        QStringList zeilen;
        std::optional<QString> name;
    } faelle[] = {
        { "heading", { u"RECHNUNG"_s, u"Stadtwerke Musterstadt GmbH"_s }, u"Stadtwerke Musterstadt GmbH"_s },
        { "heading with number", { u"Rechnung Nr. 2026-17"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "credit note", { u"Gutschrift vom 01.02.2026"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "reminder", { u"1. Mahnung"_s, u"Zahlungserinnerung"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "field label", { u"Datum: 01.02.2026"_s, u"Kundennummer 4711"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "terms", { u"Allgemeine Geschäftsbedingungen"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "terms short", { u"Es gelten unsere AGB"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "register", { u"Amtsgericht Berlin HRB 12345"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "greeting", { u"Sehr geehrte Damen und Herren,"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "IBAN line", { u"IBAN DE02 1203 0000 0000 2020 51"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "bare IBAN", { u"DE02 1203 0000 0000 2020 51"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "BIC line", { u"BIC: BYLADEM1001"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "bank details", { u"Bankverbindung: Sparkasse"_s, u"Muster AG"_s }, u"Muster AG"_s },
        { "only such lines", { u"Rechnung"_s, u"IBAN DE02 1203 0000 0000 2020 51"_s }, {} },
        // Names that only resemble such lines stay names.
        { "name with Rechnungswesen", { u"Rechnungswesen Huber KG"_s }, u"Rechnungswesen Huber KG"_s },
        { "name before bank details", { u"Muster GmbH | IBAN DE02 1203 0000 0000 2020 51"_s }, u"Muster GmbH"_s },
        { "E.ON", { u"E.ON Energie Deutschland GmbH"_s }, u"E.ON Energie Deutschland GmbH"_s },
    };
    // Each row puts an excluded line ahead of a plain name. The last three rows show that a longer
    // word containing a keyword, a name before bank details on the same line, and a name with dots
    // in it remain payees.
    for (const auto& f : faelle)
        EXPECT_EQ(InvoiceScan::findeEmpfaenger(f.zeilen), f.name) << f.fall;

    // A whole invoice whose text layer starts with its title and its terms.
    const QString rechnung = u"Rechnung\n"
                             "Allgemeine Geschäftsbedingungen der Muster AG\n"
                             "Stadtwerke Musterstadt GmbH · Hauptstraße 1 · 12345 Musterstadt\n"
                             "Rechnungsnummer: 17\n"
                             "Gesamtbetrag 42,00 €\n"
                             "IBAN DE02 1203 0000 0000 2020 51\n"_s;
    // The title and the terms line are skipped, and the third line is cut at its first middle dot,
    // so the payee is the firm named there, not the one quoted in the terms.
    EXPECT_EQ(InvoiceScan::erkenne(rechnung).empfaenger, u"Stadtwerke Musterstadt GmbH"_s);
}

// The CRLF line ends check that no carriage return leaks into payee or purpose. The expected
// struct is filled in declaration order: payee, IBAN, BIC, amount and purpose.
TEST(InvoiceScan, WholeTexts)
{
    const QString rechnung = u"Muster GmbH · Hauptstraße 1 · 12345 Berlin\r\n"
                             "Rechnungsnummer: RE-7\r\n"
                             "Gesamtbetrag 119,00 €\r\n"
                             "IBAN DE89 3704 0044 0532 0130 00\r\n"
                             "BIC: COBADEFFXXX\r\n"_s;
    const ErkannteRechnung r = InvoiceScan::erkenne(rechnung);
    EXPECT_EQ(r,
        (ErkannteRechnung {
            u"Muster GmbH"_s, u"DE89370400440532013000"_s, u"COBADEFFXXX"_s, scanDez("119"), u"Rechnung RE-7"_s }));
    EXPECT_FALSE(r.istLeer());

    // An empty text gives a result that is both istLeer and equal to a default-constructed
    // ErkannteRechnung.
    EXPECT_TRUE(InvoiceScan::erkenne(QString()).istLeer());
    EXPECT_EQ(InvoiceScan::erkenne(QString()), ErkannteRechnung());
    // A BIC alone is nothing to fill in.
    const ErkannteRechnung nurBic = InvoiceScan::erkenne(QString(120, u'x') + u" BIC: COBADEFFXXX"_s);
    EXPECT_EQ(nurBic.bic, u"COBADEFFXXX"_s);
    EXPECT_TRUE(nurBic.istLeer());
    // Lines of digits alone yield neither a payee nor an amount, so nothing is found.
    EXPECT_TRUE(InvoiceScan::erkenne(u"12\n345\n"_s).istLeer());
}
