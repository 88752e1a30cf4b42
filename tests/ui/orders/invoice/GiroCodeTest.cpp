/*
 * Tests for the GiroCode payload reader: `parse` turns a line-separated payload, given as text or
 * as raw bytes, into `GiroCodeDaten`. `zerlegeBetrag` splits the amount line into currency and
 * amount, and `dekodiere` turns raw bytes into text by the character set that the payload's third
 * line names. Most cases are rows of a table, built by changing one line of a fixed eleven-line
 * sample and comparing whole results with `EXPECT_EQ`. That comparison relies on `GiroCodeDaten`
 * and `Decimal` having equality operators.
 */
#include "ui/orders/invoice/GiroCode.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Builds expected amounts with the same `Decimal::parse` the code under test is compared against.
// A malformed literal would give an empty optional, not a build error.
std::optional<Decimal> giroDez(const char* text)
{
    return Decimal::parse(QByteArrayView(text));
}

// Joins the lines with no trailing break; for example, "a" and "b" give "a\nb". That lets each
// test choose the line-break style.
QString giroZeilen(const QStringList& z, const QString& umbruch = u"\n"_s)
{
    return z.join(umbruch);
}

const QStringList giroMuster { u"BCD"_s, u"002"_s, u"1"_s, u"SCT"_s, u""_s, u"Muster GmbH"_s,
    u"DE89370400440532013000"_s, u"EUR12.50"_s, u""_s, u""_s, u"Rechnung 4711"_s };

// The line number is 1-based, so 7 replaces the IBAN at index 6. There is no bounds check, so it
// must lie between 1 and the list size. Taking the list by value leaves `giroMuster` untouched for
// the next case.
QStringList giroMit(QStringList z, int zeile, const QString& wert)
{
    z[zeile - 1] = wert;
    return z;
}

} // namespace

TEST(GiroCode, ParseTable)
{
    // This is what `giroMuster` must give: its "EUR12.50" is expected to equal 12.5, so trailing
    // zeros do not matter.
    GiroCodeDaten voll { u"Muster GmbH"_s, u"DE89370400440532013000"_s, std::nullopt, giroDez("12.5"), u"EUR"_s,
        u"Rechnung 4711"_s, std::nullopt };
    // Seven lines, ending at the IBAN, are the minimum: the six-line case gives nothing, and seven
    // lines give only name and IBAN.
    GiroCodeDaten nurPflicht { u"Muster GmbH"_s, u"DE89370400440532013000"_s, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt };
    GiroCodeDaten mitReferenz = voll;
    mitReferenz.verwendungszweck = u"RF18539007547034"_s;
    mitReferenz.referenz = u"RF18539007547034"_s;
    GiroCodeDaten mitBic = voll;
    mitBic.bic = u"COBADEFFXXX"_s;
    GiroCodeDaten ohneBetrag = voll;
    ohneBetrag.betrag = std::nullopt;
    // A bare "12.50" loses both amount and currency, so this case builds on `ohneBetrag`.
    GiroCodeDaten ohneWaehrung = ohneBetrag;
    ohneWaehrung.waehrung = std::nullopt;

    const struct
    {
        const char* fall;
        QString payload;
        std::optional<GiroCodeDaten> erwartet;
    } faelle[] = {
        { "example", giroZeilen(giroMuster), voll },
        { "CR LF", giroZeilen(giroMuster, u"\r\n"_s), voll },
        { "lone CR", giroZeilen(giroMuster, u"\r"_s), voll },
        { "U+2028", giroZeilen(giroMuster, u"\u2028"_s), voll },
        { "seven lines", giroZeilen(giroMuster.first(7)), nurPflicht },
        { "six lines", giroZeilen(giroMuster.first(6)), std::nullopt },
        { "lower case tags", giroZeilen(giroMit(giroMit(giroMuster, 1, u"bcd"_s), 4, u"sct"_s)), voll },
        { "blank after BCD", giroZeilen(giroMit(giroMuster, 1, u"BCD "_s)), voll },
        { "INST", giroZeilen(giroMit(giroMuster, 4, u"INST"_s)), std::nullopt },
        { "not BCD", giroZeilen(giroMit(giroMuster, 1, u"BCX"_s)), std::nullopt },
        { "leading empty line", u"\n"_s + giroZeilen(giroMuster), std::nullopt },
        { "IBAN with blanks", giroZeilen(giroMit(giroMuster, 7, u"DE89 3704 0044 0532 0130 00"_s)), voll },
        { "wrong check digits", giroZeilen(giroMit(giroMuster, 7, u"DE88370400440532013000"_s)), std::nullopt },
        { "empty name", giroZeilen(giroMit(giroMuster, 6, u""_s)), std::nullopt },
        { "blank name", giroZeilen(giroMit(giroMuster, 6, u" \t "_s)), std::nullopt },
        { "BIC", giroZeilen(giroMit(giroMuster, 5, u" COBADEFFXXX "_s)), mitBic },
        { "EUR0", giroZeilen(giroMit(giroMuster, 8, u"EUR0"_s)), ohneBetrag },
        { "EUR0.00", giroZeilen(giroMit(giroMuster, 8, u"EUR0.00"_s)), ohneBetrag },
        { "no currency", giroZeilen(giroMit(giroMuster, 8, u"12.50"_s)), ohneWaehrung },
        { "comma amount", giroZeilen(giroMit(giroMuster, 8, u"EUR12,50"_s)), ohneBetrag },
        { "reference only", giroZeilen(giroMit(giroMit(giroMuster, 10, u"RF18539007547034"_s), 11, u""_s)),
            mitReferenz },
        { "lines past eleven ignored", giroZeilen(giroMuster + QStringList { u"Hinweis"_s, u"mehr"_s }), voll },
        { "empty", QString(), std::nullopt },
    };
    // Each failure message carries the case name, since the payloads differ in invisible
    // characters such as CR or U+2028.
    for (const auto& f : faelle)
        EXPECT_EQ(GiroCode::parse(f.payload), f.erwartet) << f.fall;

    // With text and reference both present the text is the purpose, the reference kept.
    const auto beides = GiroCode::parse(giroZeilen(giroMit(giroMuster, 10, u"RF18539007547034"_s)));
    ASSERT_TRUE(beides);
    EXPECT_EQ(beides->verwendungszweck, u"Rechnung 4711"_s);
    EXPECT_EQ(beides->referenz, u"RF18539007547034"_s);
}

TEST(GiroCode, AmountLineTable)
{
    const struct
    {
        QString zeile;
        std::optional<Decimal> betrag;
        std::optional<QString> waehrung;
    } faelle[] = {
        { u"EUR12.50"_s, giroDez("12.5"), u"EUR"_s },
        { u"EUR12.5"_s, giroDez("12.5"), u"EUR"_s },
        { u"EUR999999999.99"_s, giroDez("999999999.99"), u"EUR"_s },
        { u"EUR1234567890123"_s, giroDez("1234567890123"), u"EUR"_s }, // no upper bound here
        { u"USD100"_s, giroDez("100"), u"USD"_s },
        { u"eur5"_s, giroDez("5"), u"EUR"_s },
        { u"EUR0"_s, std::nullopt, u"EUR"_s },
        { u"EUR0.00"_s, std::nullopt, u"EUR"_s },
        { u"EUR"_s, std::nullopt, std::nullopt },
        { u"EU1"_s, std::nullopt, std::nullopt },
        { u"12.50"_s, std::nullopt, std::nullopt },
        { u"E1R5"_s, std::nullopt, std::nullopt },
        // Only digits with at most two decimals after a ".": a lenient reader made these 12.
        { u"EUR12,50"_s, std::nullopt, u"EUR"_s },
        { u"EUR12.505"_s, std::nullopt, u"EUR"_s },
        { u"EUR 12.50"_s, std::nullopt, u"EUR"_s },
        { u"EUR12.50X"_s, std::nullopt, u"EUR"_s },
        { u"EUR-5"_s, std::nullopt, u"EUR"_s },
        { u"EUR.50"_s, std::nullopt, u"EUR"_s },
        { u"EUR12."_s, std::nullopt, u"EUR"_s },
        { u"EUR1e3"_s, std::nullopt, u"EUR"_s },
        { u"EUR\u0661\u0662"_s, std::nullopt, u"EUR"_s }, // Arabic-Indic digits
        { QString(), std::nullopt, std::nullopt },
    };
    for (const auto& f : faelle) {
        // The currency comes from the first three letters, upper-cased ("eur5" gives EUR). If
        // those are not three letters, as in "EU1" or "12.50", both results are empty. A valid
        // currency is kept even when the amount after it is rejected.
        const auto [betrag, waehrung] = GiroCode::zerlegeBetrag(f.zeile);
        EXPECT_EQ(betrag, f.betrag) << f.zeile.toStdString();
        EXPECT_EQ(waehrung, f.waehrung) << f.zeile.toStdString();
    }
}

// The raw bytes of a code are decoded in the character set its third line names.
TEST(GiroCode, CharacterSetTable)
{
    const QString name = u"Müller & Söhne"_s;
    const struct
    {
        QByteArray satz;
        QString erwartet;
    } faelle[] = {
        { "1", name },
        { "2", name },
        { "3", name },
        { "4", name },
        { "7", name },
        { "8", name },
    };
    for (const auto& f : faelle) {
        // ü and ö sit at the same place in all Latin sets used here; UTF-8 has its own bytes.
        const QByteArray kodiert = f.satz == "1" ? f.erwartet.toUtf8() : f.erwartet.toLatin1();
        // Built as bytes, so `parse` must decode them itself; the name is line six and "EUR1"
        // keeps the payload past the seven-line minimum.
        const QByteArray roh = "BCD\n002\n" + f.satz + "\nSCT\n\n" + kodiert + "\nDE89370400440532013000\nEUR1";
        const auto d = GiroCode::parse(roh);
        ASSERT_TRUE(d) << f.satz.constData();
        EXPECT_EQ(d->empfaenger, f.erwartet) << f.satz.constData();
    }
    // Cyrillic (5) and Greek (6) have no ü and ö: their own letters.
    const auto kyrillisch
        = GiroCode::parse(QByteArray("BCD\n002\n5\nSCT\n\n\xBC\xEE\xDB\xDB\xD5\xE0\nDE89370400440532013000"));
    // These payloads stop at the IBAN, so they pass with no amount line.
    ASSERT_TRUE(kyrillisch);
    EXPECT_EQ(kyrillisch->empfaenger, u"Мюллер"_s);
    const auto griechisch
        = GiroCode::parse(QByteArray("BCD\n002\n6\nSCT\n\n\xCC\xFC\xEB\xE5\xF1\nDE89370400440532013000"));
    ASSERT_TRUE(griechisch);
    EXPECT_EQ(griechisch->empfaenger, u"Μόλερ"_s);

    // A code that says UTF-8 but carries Latin-1 bytes, and one with no character set line
    // that holds, falls back to UTF-8 and then Latin-1; a euro sign in 8859-15 is A4.
    EXPECT_EQ(GiroCode::dekodiere("BCD\n002\n1\nSCT\n\nM\xFCller"), u"BCD\n002\n1\nSCT\n\nMüller"_s);
    // Character set 9 is not one of those named above. UTF-8 bytes under it are still read as
    // UTF-8.
    EXPECT_EQ(GiroCode::dekodiere("BCD\n002\n9\nSCT\n\nM\xC3\xBCller"), u"BCD\n002\n9\nSCT\n\nMüller"_s);
    // With CR LF breaks the character set line is still found.
    EXPECT_EQ(GiroCode::dekodiere("BCD\r\n002\r\n8\r\nSCT\r\n\xA4"), u"BCD\r\n002\r\n8\r\nSCT\r\n€"_s);
    // Under set 2 the same byte A4 decodes as the currency sign ¤, not the euro sign that set 8
    // gives.
    EXPECT_EQ(GiroCode::dekodiere("BCD\n002\n2\nSCT\n\xA4"), u"BCD\n002\n2\nSCT\n¤"_s);
}
