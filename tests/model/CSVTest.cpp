/*
 * Checks the CSV helpers against tables of inputs and expected outputs: German date, decimal and
 * money formatting, splitting text into rows and fields with quotes, cutting a text into chunks
 * that parse to the same rows, finding row ends, guessing the delimiter, writing quoted lines, and
 * the formula guard. Most tests loop over a local array of cases and use SCOPED_TRACE so that a
 * failure names its input. Cases that rely on the system zone assume the run happens in
 * Europe/Berlin, and berlin comes from the shared test support.
 */
#include "model/CSV.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <QTimeZone>

using namespace pq;
using test::berlin;
using namespace Qt::StringLiterals;

TEST(CSV, DateStringIsTheCalendarDayInTheZone)
{
    // The assertion stops the test when the zone database lacks either zone, since every case
    // would otherwise format against an invalid zone.
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(berlin.isValid() && newYork.isValid());
    const struct
    {
        const char* zeitpunkt; // UTC
        QTimeZone zone;
        const char* text;
    } faelle[] = {
        { "2026-03-05T12:00:00Z", berlin, "05.03.2026" },
        // Near midnight UTC the day in Berlin is already the next one (winter +1 h, summer +2 h).
        { "2025-12-31T23:30:00Z", berlin, "01.01.2026" },
        { "2024-06-30T22:15:00Z", berlin, "01.07.2024" },
        { "2024-06-30T21:59:59Z", berlin, "30.06.2024" },
        { "2025-12-31T23:30:00Z", QTimeZone::utc(), "31.12.2025" },
        { "2026-01-01T03:00:00Z", newYork, "31.12.2025" },
        { "0999-01-02T12:00:00Z", QTimeZone::utc(), "02.01.0999" },
    };
    // Each instant is given as ISO text with a Z suffix, so the input is absolute and only the
    // zone passed to dateString decides the day; for example 03:00 UTC in winter is 22:00 of the
    // previous day in New York.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeitpunkt);
        const QDateTime zeitpunkt = QDateTime::fromString(QString::fromUtf8(fall.zeitpunkt), Qt::ISODate);
        // ASSERT rather than EXPECT, because an invalid QDateTime would make the comparison that
        // follows meaningless.
        ASSERT_TRUE(zeitpunkt.isValid());
        EXPECT_EQ(CSV::dateString(zeitpunkt, fall.zone).toStdString(), fall.text);
    }
    // Without a zone the system's is used; tests run in Europe/Berlin.
    const QDateTime kurzVorMitternacht = QDateTime::fromString(QStringLiteral("2025-12-31T23:30:00Z"), Qt::ISODate);
    // The one-argument overload must give the same day as the explicit Berlin case above: 23:30
    // UTC in winter is 00:30 local, the next day.
    EXPECT_EQ(CSV::dateString(kurzVorMitternacht).toStdString(), "01.01.2026");
}

TEST(CSV, DecimalStringUsesACommaAndTheCanonicalDigits)
{
    // The expected texts show trailing zeros dropped (12.50 gives 12,5), no thousands separator,
    // and a negative zero written as plain 0.
    const struct
    {
        const char* wert;
        const char* text;
    } faelle[] = {
        { "2.5", "2,5" },
        { "12.50", "12,5" },
        { "-0.005", "-0,005" },
        { "1234567.891", "1234567,891" },
        { "-1000", "-1000" },
        { "-0.00", "0" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wert);
        // Decimal::parse reads dot notation into an optional; the ASSERT stops on an unparseable
        // case before it is dereferenced.
        const auto wert = Decimal::parse(QByteArrayView(fall.wert));
        ASSERT_TRUE(wert.has_value());
        EXPECT_EQ(CSV::decimalString(*wert).toStdString(), fall.text);
    }
}

namespace {

using Zeilen = QList<QStringList>;

// Builds the expected rows from nested literal lists of UTF-8 strings so that each case can state
// its rows inline; an empty outer list gives no rows.
Zeilen zeilen(std::initializer_list<std::initializer_list<const char*>> liste)
{
    Zeilen ergebnis;
    for (const auto& zeile : liste) {
        QStringList felder;
        for (const char* feld : zeile)
            felder.append(QString::fromUtf8(feld));
        ergebnis.append(felder);
    }
    return ergebnis;
}

} // namespace

TEST(CSV, ParseSplitsRowsAndFieldsWithQuoting)
{
    // LF, CR and CRLF all end a row, a line whose fields are all empty (including a lone
    // delimiter) yields no row, a trailing delimiter after text gives an empty last field, spaces
    // around fields are kept, and doubled quotes inside quotes become one quote.
    const struct
    {
        const char* text;
        Zeilen erwartet;
    } faelle[] = {
        { "a;b\n\n;\nc;d", zeilen({ { "a", "b" }, { "c", "d" } }) },
        { "a;b\r\nc;d\r\n", zeilen({ { "a", "b" }, { "c", "d" } }) },
        { "a;b\rc;d\r", zeilen({ { "a", "b" }, { "c", "d" } }) },
        { "a;b\nc;d\n", zeilen({ { "a", "b" }, { "c", "d" } }) },
        { "a;", zeilen({ { "a", "" } }) },
        { "\"x;y\nz\";\"sagt \"\"hallo\"\"\"", zeilen({ { "x;y\nz", "sagt \"hallo\"" } }) },
        // A quote in the middle of an unquoted field starts quoting there.
        { "ab\"c;d\"e", zeilen({ { "abc;de" } }) },
        // An unclosed quote runs to the end, taking delimiters and line breaks.
        { "a;\"b;c\nd", zeilen({ { "a", "b;c\nd" } }) },
        { " a ; b ", zeilen({ { " a ", " b " } }) },
        { "", {} },
        // The byte order mark of a spreadsheet's "CSV UTF-8" is no part of the first header.
        { "\xEF\xBB\xBF"
          "Datum;Betrag\n1.2.2024;5",
            zeilen({ { "Datum", "Betrag" }, { "1.2.2024", "5" } }) },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        // The input is decoded from UTF-8 first, so the byte order mark case reaches parse as a
        // single U+FEFF character.
        EXPECT_EQ(CSV::parse(QString::fromUtf8(fall.text)), fall.erwartet);
    }
    // The optional second argument replaces the default semicolon as the delimiter.
    EXPECT_EQ(CSV::parse(u"a,b"_s, u','), zeilen({ { "a", "b" } }));
}

// A text cut into chunks reads, chunk after chunk, into the rows of the whole: cuts only
// at line feeds outside quotes (doubled quotes, quoted line breaks, an unclosed quote), never
// before a byte order mark, which is part of a field inside the text.
TEST(CSV, ChunksReadAsTheWholeText)
{
    // The texts are chosen so that a naive cut at every line feed would split a field: quoted line
    // breaks, doubled quotes, an unclosed quote, a quote opened mid-field, lone CR, and byte order
    // marks right after line feeds.
    const char* const texte[] = {
        "a;b\nc;d\n\ne;f",
        "\"x\ny\";1\n\"\"\"\n\";2\r\n3;\"4\n5\"\r\n\n",
        "a\n\xEF\xBB\xBF"
        "b\n\xEF\xBB\xBF"
        "c;d\nx",
        "a;\"b\nc\nd\ne\nf",
        "ab\"c\nd\"e\nf\rg\r\nh\n",
        "\n\n\n\n\n\n",
        "",
    };
    // Feeds each chunk to jedeZeile on its own and collects the rows; fields arrive as views and
    // are copied into strings. Since each call gets only its chunk, the result can match the whole
    // text's rows only if every cut falls between rows.
    const auto zeilenVon = [](const QList<QStringView>& stuecke) {
        Zeilen zeilen;
        for (const QStringView stueck : stuecke) {
            CSV::jedeZeile(stueck, u';', [&zeilen](const QList<QStringView>& felder) {
                QStringList zeile;
                for (const QStringView f : felder)
                    zeile.append(f.toString());
                zeilen.append(zeile);
            });
        }
        return zeilen;
    };
    for (const char* t : texte) {
        const QString text = QString::fromUtf8(t);
        const Zeilen ganz = zeilenVon({ text });
        // Tries every chunk count from 1 to one more than the text length, so more chunks than
        // characters are asked for too; for the empty text this is the single count 1.
        for (qsizetype anzahl = 1; anzahl <= text.size() + 1; ++anzahl) {
            SCOPED_TRACE(testing::Message() << t << " in " << anzahl);
            const QList<QStringView> stuecke = CSV::stuecke(text, anzahl);
            // stuecke may return fewer chunks than asked for, but never none, not even for the
            // empty text.
            ASSERT_FALSE(stuecke.isEmpty());
            EXPECT_LE(stuecke.size(), anzahl);
            QString zusammen;
            for (qsizetype i = 0; i < stuecke.size(); ++i) {
                zusammen += stuecke[i];
                // Every cut must come right after a line feed, and the chunk after a cut may not
                // begin with a byte order mark.
                if (i > 0) {
                    EXPECT_TRUE(stuecke[i - 1].endsWith(u'\n'));
                    EXPECT_FALSE(stuecke[i].startsWith(QChar(0xFEFF)));
                }
            }
            // Joining the chunks must restore the text exactly, so chunks neither overlap nor skip
            // characters.
            EXPECT_EQ(zusammen, text);
            EXPECT_EQ(zeilenVon(stuecke), ganz);
        }
    }
    // The most chunks there are line feeds outside quotes to cut after.
    EXPECT_EQ(CSV::stuecke(u"a\nb\nc\nd"_s, 10).size(), 4);
    // Two of the three line feeds lie inside the quotes, which leaves only the one after the
    // closing quote as a cut, hence two chunks.
    EXPECT_EQ(CSV::stuecke(u"\"a\nb\nc\"\nd"_s, 10).size(), 2);
}

TEST(CSV, RowEndIsTheLineEndOutsideQuotes)
{
    // zeilenende returns the index just past the break that ends the row starting at anfang,
    // skipping breaks inside quotes; CRLF counts as one break, and a missing break or an unclosed
    // quote gives the text length. For "a\nb";c\nd from 0, the quoted break at index 2 is skipped
    // and the result is 8, past the break at 7.
    const struct
    {
        const char* text;
        qsizetype anfang;
        qsizetype ende;
    } faelle[] = {
        { "a;b\nc", 0, 4 },
        { "a;b\r\nc", 0, 5 },
        { "a;b\rc", 0, 4 },
        { "\"a\nb\";c\nd", 0, 8 },
        { "\"a\"\"\nb\"\nc", 0, 8 },
        { "a;\"b\nc", 0, 6 },
        { "x\ny\r\n", 2, 5 },
        { "\n", 0, 1 },
        { "", 0, 0 },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        EXPECT_EQ(CSV::zeilenende(QString::fromUtf8(fall.text), fall.anfang), fall.ende);
    }
}

TEST(CSV, GuessesTheDelimiterFromTheFirstLine)
{
    // By these cases the most frequent candidate in the first row outside quotes wins (tab twice
    // beats comma once), a semicolon-comma tie goes to semicolon, a leading byte order mark is
    // ignored, and text with no candidate falls back to semicolon.
    const struct
    {
        const char* text;
        char16_t erwartet;
    } faelle[] = {
        { "a;b,c", u';' },
        { "a\tb\tc,d", u'\t' },
        { "a,b,c", u',' },
        { "\"a;b;c\",d", u',' },
        { "abc", u';' },
        { "", u';' },
        { "a,b\r\nc;d;e;f", u',' },
        { "a,b\rc;d;e;f", u',' },
        { "a;b,c\nx,y,z,w", u';' },
        { "\xEF\xBB\xBF"
          "a,b",
            u',' },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        EXPECT_EQ(CSV::trennzeichen(QString::fromUtf8(fall.text)), QChar(fall.erwartet));
    }
    // parseErraten guesses and parses in one step, so tab-separated input splits without naming
    // the delimiter.
    EXPECT_EQ(CSV::parseErraten(u"a\tb\nc\td"_s), zeilen({ { "a", "b" }, { "c", "d" } }));
}

TEST(CSV, LineQuotesOnlyWhatNeedsIt)
{
    // A field is quoted only when it holds the delimiter, a quote, CR or LF; inner quotes are
    // doubled, and a null QString becomes an empty unquoted field. A comma stays bare under the
    // default semicolon but is quoted once it is the delimiter.
    EXPECT_EQ(CSV::line({ u"a"_s, u"b;c"_s, u"d\"e"_s, QString() }), u"a;\"b;c\";\"d\"\"e\";"_s);
    EXPECT_EQ(CSV::line({ u"x\ny"_s, u"r\rs"_s, u"a,b"_s }), u"\"x\ny\";\"r\rs\";a,b"_s);
    EXPECT_EQ(CSV::line({ u"a,b"_s, u"c"_s }, u','), u"\"a,b\",c"_s);
    // What line writes, parse reads back.
    const QStringList felder = { u"a;b"_s, u"\"q\""_s, u"z\r\nw"_s, u"ä€"_s };
    // One row covers the delimiter, quotes, CRLF and non-ASCII text, so that all quoting paths are
    // read back at once.
    EXPECT_EQ(CSV::parse(CSV::line(felder)), Zeilen({ felder }));
}

TEST(CSV, DecimalReadsGermanNotation)
{
    // Dots are thousands separators and the comma is the decimal mark, so 12.50 reads as 1250.
    // Reading stops at the first character that fits neither, so "1 234,56" and "1e3" both give 1,
    // while text without digits gives no value.
    const struct
    {
        const char* text;
        const char* wert; // nullptr: none
    } faelle[] = {
        { "1.234,56", "1234.56" }, { "12,50 EUR", "12.5" }, { "12.50", "1250" },
        { "1\xC2\xA0"
          "234,56",
            "1234.56" },
        { "1 234,56", "1" }, { "-12,5", "-12.5" }, { "+7", "7" }, { ",5", "0.5" }, { "  3,1\t", "3.1" },
        { "", nullptr }, { "   ", nullptr }, { "EUR", nullptr }, { "-", nullptr }, { "1e3", "1" },
        { "\xD9\xA1\xD9\xA2", nullptr }, // Arabic-Indic digits
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        const std::optional<Decimal> wert = CSV::decimal(QString::fromUtf8(fall.text));
        if (!fall.wert) {
            EXPECT_FALSE(wert.has_value());
            continue;
        }
        ASSERT_TRUE(wert.has_value());
        // Values are compared as Decimal::toString text, which uses a dot and drops trailing
        // zeros.
        EXPECT_EQ(wert->toString().toStdString(), fall.wert);
    }
}

TEST(CSV, GeldStringRoundsToEvenCents)
{
    // Rounds to two places with ties to even: 2.345 goes down to 2,34 and 2.355 up to 2,36. A
    // value that rounds to zero loses its sign, and a 20-digit integer part comes through
    // unchanged.
    const struct
    {
        const char* wert;
        const char* text;
    } faelle[] = {
        { "1234.5", "1234,50" },
        { "2.345", "2,34" },
        { "2.355", "2,36" },
        { "-7", "-7,00" },
        { "0", "0,00" },
        { "-0.001", "0,00" },
        { "-1234.5", "-1234,50" },
        { "12345678901234567890.125", "12345678901234567890,12" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wert);
        EXPECT_EQ(CSV::geldString(test::d(fall.wert)).toStdString(), fall.text);
    }
}

TEST(CSV, DateReadsDayMonthYear)
{
    // Day and month need no leading zeros, a doubled dot is tolerated, and a two-digit year stays
    // as written (year 24). Two or four parts, non-digits and impossible days such as April 31 or
    // February 29 in a common year give no value.
    const struct
    {
        const char* text;
        int jahr, monat, tag; // jahr 0: none
    } faelle[] = {
        { "5.3.2024", 2024, 3, 5 },
        { "05.03.2024", 2024, 3, 5 },
        { " 05.03.2024 ", 2024, 3, 5 },
        { "05.03.24", 24, 3, 5 },
        { "5..3.2024", 2024, 3, 5 },
        { "05.03", 0, 0, 0 },
        { "05.0x.2024", 0, 0, 0 },
        { "31.04.2024", 0, 0, 0 },
        { "29.02.2023", 0, 0, 0 },
        { "1.2.3.4", 0, 0, 0 },
        { "", 0, 0, 0 },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        const std::optional<QDateTime> datum = CSV::date(QString::fromUtf8(fall.text), berlin);
        if (fall.jahr == 0) {
            EXPECT_FALSE(datum.has_value());
            continue;
        }
        ASSERT_TRUE(datum.has_value());
        // The result must be local midnight of that day in the given zone.
        EXPECT_EQ(*datum, QDateTime(QDate(fall.jahr, fall.monat, fall.tag), QTime(0, 0), berlin));
        EXPECT_EQ(CSV::date(QString::fromUtf8(fall.text)), datum); // the system's zone is Berlin here
    }
    // Years below 1000 are zero-padded to four digits.
    EXPECT_EQ(CSV::dateString(test::lokal(987, 3, 5, 12)), u"05.03.0987"_s);
}

TEST(CSV, FormulaGuardIsUndoneOnReading)
{
    // A leading apostrophe is added only before text that starts with =, +, -, @, tab or CR, or
    // with an apostrophe followed by one of those; plain text and 'zitiert stay as they are. The
    // second assertion requires ohneFormelschutz to undo exactly this, so it may strip an
    // apostrophe only where one would have been added.
    const struct
    {
        const char* text;
        const char* geschuetzt;
    } faelle[] = {
        { "=SUMME(A1)", "'=SUMME(A1)" },
        { "+49 30 1234", "'+49 30 1234" },
        { "-Rabatt", "'-Rabatt" },
        { "@Kasse", "'@Kasse" },
        { "\tEingerückt", "'\tEingerückt" },
        { "\rx", "'\rx" },
        { "'=schon", "''=schon" },
        { "Miete", "Miete" },
        { "'zitiert", "'zitiert" },
        { "", "" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        const QString text = QString::fromUtf8(fall.text);
        EXPECT_EQ(CSV::formelGeschuetzt(text), QString::fromUtf8(fall.geschuetzt));
        EXPECT_EQ(CSV::ohneFormelschutz(CSV::formelGeschuetzt(text)), text);
    }
}
