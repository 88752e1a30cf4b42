/*
 * Checks the XLSX reader: column references, day serials, number and date formats, CSV output,
 * styles and shared strings, the errors it raises, and its behaviour on damaged, foreign and very
 * large workbooks. blattXML wraps row markup in a minimal worksheet, and mappe packs parts into an
 * archive whose first entry is "[Content_Types].xml", which the reader needs before it treats a
 * file as a workbook. fehlerTextXLSX turns a thrown UserError into its text, so error cases
 * compare as strings. pythonXLSX runs a Python script with merged output and reports success only
 * on a normal exit with code 0.
 */
#include "formats/files/XLSX.h"
#include "formats/files/XLSXExport.h"
#include "formats/files/Zip.h"

#include "model/CSV.h"

#include "Fixtur.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

const QDateTime zeitpunktXLSX(QDate(2025, 1, 2), QTime(13, 45, 31), QTimeZone("Europe/Berlin"));

// The bare minimum around the rows: no namespace and no dimension element.
QByteArray blattXML(const QString& zeilen)
{
    return (u"<?xml version=\"1.0\"?><worksheet><sheetData>"_s + zeilen + u"</sheetData></worksheet>"_s).toUtf8();
}

QByteArray mappe(const QList<Zip::Datei>& teile)
{
    // Without this entry lies refuses the archive as not being a workbook, as the "ohne
    // Inhaltstypen" case shows.
    QList<Zip::Datei> alle = { Zip::Datei(u"[Content_Types].xml"_s, u"<Types/>"_s) };
    alle += teile;
    return Zip::archiv(alle, zeitpunktXLSX);
}

// Returns the placeholder text when nothing is thrown, so a missing error shows up as a mismatch
// instead of a crash.
template <class F> QString fehlerTextXLSX(F&& f)
{
    try {
        f();
    } catch (const UserError& e) {
        return e.text();
    }
    return u"(kein Fehler)"_s;
}

bool pythonXLSX(const QString& skript, const QStringList& argumente, QString* ausgabe = nullptr)
{
    QProcess p;
    // Standard error is merged in, so a failing script's traceback lands in the returned output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(u"/usr/bin/python3"_s, QStringList { u"-c"_s, skript } + argumente);
    p.waitForFinished(120000);
    if (ausgabe)
        *ausgabe = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

TEST(XLSX, BezuegeSpaltenUndTage)
{
    // Columns count in base 26 without a zero digit: 27 is AA (1×26+1), 52 is AZ (1×26+26), and
    // column 0 gives the row number alone.
    const QList<std::tuple<qint64, qint64, QString>> bezuege = { { 1, 1, u"A1"_s }, { 27, 3, u"AA3"_s },
        { 26, 9, u"Z9"_s }, { 52, 1, u"AZ1"_s }, { 0, 1, u"1"_s }, { 16384, 2, u"XFD2"_s } };
    for (const auto& [spalte, zeile, text] : bezuege) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(XLSX::bezug(spalte, zeile), text);
        if (spalte > 0)
            EXPECT_EQ(XLSX::spalte(text), spalte);
    }
    // Letters are read without regard to case ("ab" is 1×26+2 = 28), text without letters gives 0,
    // and a letter run too long for qint64 clamps to its maximum.
    EXPECT_EQ(XLSX::spalte(u"12"_s), 0);
    EXPECT_EQ(XLSX::spalte(u"ab12"_s), 28);
    EXPECT_EQ(XLSX::spalte(u"XFDZZZZZZZZZZZZZZZZZZZZZZZZZZ1"_s), std::numeric_limits<qint64>::max());

    // Day 0 is 30.12.1899, fractions are cut to the day, and day 60 is 28.02.1900, with 61
    // following as 01.03.1900. Serials out of range give back the raw text passed as the second
    // argument.
    const QList<std::pair<double, QString>> tage = { { 45000, u"15.03.2023"_s }, { 45000.5, u"15.03.2023"_s },
        { 0.75, u"30.12.1899"_s }, { 1, u"31.12.1899"_s }, { 60, u"28.02.1900"_s }, { 61, u"01.03.1900"_s },
        { 45292, u"01.01.2024"_s }, { 1e300, u"1e300"_s }, { -700000, u"-700000"_s } };
    for (const auto& [serie, text] : tage) {
        SCOPED_TRACE(serie);
        EXPECT_EQ(XLSX::datumText(serie, serie > 1e6 ? u"1e300"_s : QString()), text);
    }
    // Midnight plus 30 minutes still maps to the whole day 45292.
    EXPECT_EQ(XLSX::seriennummer(QDateTime(QDate(2024, 1, 1), QTime(0, 30), QTimeZone("Europe/Berlin"))), 45292);

    // Numbers are written with a decimal comma and without exponent, 2.5e-3 gives 0,0025, and text
    // that does not parse or overflows is returned unchanged.
    const QList<std::pair<QString, QString>> zahlen = { { u"1234.5"_s, u"1234,5"_s }, { u"1E3"_s, u"1000"_s },
        { u"-0.5"_s, u"-0,5"_s }, { u"2.5e-3"_s, u"0,0025"_s }, { u"abc"_s, u"abc"_s }, { u"1e999"_s, u"1e999"_s } };
    for (const auto& [ein, aus] : zahlen)
        EXPECT_EQ(XLSX::zahlText(ein), aus) << ein.toStdString();

    // A format counts as a date when it has date or time letters outside quotes, brackets and
    // escapes: "0.00 USD" counts for its D, while "[Red]", quoted "EUR" and an escaped d do not.
    const QList<std::pair<QString, bool>> formate = { { u"dd.mm.yyyy"_s, true }, { u"mm:ss"_s, true },
        { u"[h]:mm"_s, true }, { u"General"_s, false }, { u"0.00"_s, false }, { u"#,##0.00 \"EUR\""_s, false },
        { u"[Red]0.00"_s, false }, { u"0.00 USD"_s, true }, { u"0\\d"_s, false } };
    for (const auto& [code, datum] : formate)
        EXPECT_EQ(XLSX::istDatumsformat(code), datum) << code.toStdString();

    // Fields holding ";" are quoted, every row ends in a newline, and an empty table still gives
    // one newline.
    EXPECT_EQ(XLSX::csv({ { u"a;b"_s, u"c"_s }, {} }), u"\"a;b\";c\n\n"_s);
    EXPECT_EQ(XLSX::csv({}), u"\n"_s);
}

TEST(XLSX, ZellenUndStile)
{
    // Only cellXfs count: index 2 uses custom format 164 (a date) and index 3 built-in 14. The
    // cellStyleXfs entry is ignored, and a numFmt with a non-numeric id is skipped.
    const QByteArray stile = R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/>
        <numFmt numFmtId="x" formatCode="dd"/></numFmts><cellStyleXfs><xf numFmtId="14"/></cellStyleXfs>
        <cellXfs><xf numFmtId="0"/><xf numFmtId="4"/><xf numFmtId="164"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    EXPECT_EQ(XLSX::datumsStile(stile), (QSet<int> { 2, 3 }));
    const QByteArray zk
        = R"(<sst><si><t>Eins</t></si><si><r><t>Max</t></r><r><t xml:space="preserve"> Muster</t></r></si></sst>)";
    const QStringList zeichenketten = XLSX::gemeinsameZeichenketten(zk);
    EXPECT_EQ(zeichenketten, (QStringList { u"Eins"_s, u"Max Muster"_s }));

    // Rows without r continue after the previous row, and cells without r follow the previous
    // cell. Gaps between cells become empty strings, while trailing gaps are not filled.
    const QByteArray blatt
        = blattXML(uR"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="C1" t="s"><v>0</v></c></row>
        <row><c r="B2"/><c><v>1</v></c></row>
        <row><c r="A3" s="2"><v>45000.5</v></c><c r="B3"><v>45000.5</v></c><c r="C3" t="b"><v>0</v></c>
             <c r="D3" t="s"><v>99</v></c><c r="E3" t="str"><v>  x  </v></c><c r="F3" t="e"><v>#DIV/0!</v></c>
             <c r="G3"><f>1+1</f><v>2</v></c><c r="H3" s="3"><v>1e300</v></c></row>
        <row/>)"_s);
    const XLSX::Zeilen zeilen = XLSX::tabelle(blatt, zeichenketten, XLSX::datumsStile(stile));
    // Cell by cell: a date-styled serial becomes a date, an unstyled one a number with decimal
    // comma, boolean 0 becomes FALSCH, and an out-of-range shared-string index keeps its raw "99".
    // Inline text keeps its spaces, an error keeps its text and a formula gives its cached value.
    // 1e300 under a date style stays as written, and an empty row stays empty.
    const XLSX::Zeilen erwartet = {
        { u"a"_s, QString(), u"Eins"_s },
        { QString(), QString(), u"1"_s },
        { u"15.03.2023"_s, u"45000,5"_s, u"FALSCH"_s, u"99"_s, u"  x  "_s, u"#DIV/0!"_s, u"2"_s, u"1e300"_s },
        {},
    };
    EXPECT_EQ(zeilen, erwartet);
}

TEST(XLSX, FehlerUndGrenzen)
{
    const auto sheet = [](const QString& zeilen) {
        return Zip::Datei(u"xl/worksheets/sheet1.xml"_s, QString::fromUtf8(blattXML(zeilen)));
    };
    struct Fall
    {
        const char* name;
        QByteArray daten;
        QString erwartet;
    };
    // Each case pairs damaged or limit-breaking input with the user-facing text of the error lies
    // must raise.
    const QList<Fall> faelle = {
        { "kein zip", QByteArray(100, 'x'), u"Die Datei ist keine Excel-Arbeitsmappe."_s },
        { "ohne Inhaltstypen", Zip::archiv({ Zip::Datei(u"index.xml"_s, u"<a/>"_s) }, zeitpunktXLSX),
            u"Die Datei ist keine Excel-Arbeitsmappe."_s },
        { "ohne Blatt", mappe({}), u"In der Arbeitsmappe steht kein Tabellenblatt."_s },
        { "leer", mappe({ sheet(QString()) }), u"Das Tabellenblatt ist leer."_s },
        { "kaputtes XML", mappe({ sheet(u"<row><c>"_s) }), u"Die Datei ist keine Excel-Arbeitsmappe."_s },
        { "jenseits XFD", mappe({ sheet(u"<row><c r=\"XFDZZZZ1\"><v>1</v></c></row>"_s) }),
            u"Die Datei ist keine Excel-Arbeitsmappe."_s },
        { "kaputte Zeichenketten",
            mappe({ Zip::Datei(u"xl/sharedStrings.xml"_s, u"<sst><si><t>a</sst>"_s), sheet(u"<row/>"_s) }),
            u"Die Datei ist keine Excel-Arbeitsmappe."_s },
        { "kaputte Stile", mappe({ Zip::Datei(u"xl/styles.xml"_s, u"<styleSheet"_s), sheet(u"<row/>"_s) }),
            u"Die Datei ist keine Excel-Arbeitsmappe."_s },
        // 1,000 rows each padded out to column XFD: over the cell limit long before memory runs out.
        { "aufgefuellt", mappe({ sheet(u"<row><c r=\"XFD1\"/></row>"_s.repeated(1300)) }),
            u"Die Tabelle ist zu groß, um sie einzulesen."_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(fehlerTextXLSX([&] { XLSX::lies(f.daten); }), f.erwartet);
    }
    // The sheet read is the first by plain name order.
    const QByteArray mehrere = mappe({ Zip::Datei(u"xl/worksheets/sheet2.xml"_s,
                                           QString::fromUtf8(blattXML(u"<row><c><v>2</v></c></row>"_s))),
        Zip::Datei(u"xl/worksheets/sheet10.xml"_s, QString::fromUtf8(blattXML(u"<row><c><v>10</v></c></row>"_s))) });
    // sheet10 sorts before sheet2 as plain text, so its value 10 is read and sheet2 is ignored.
    EXPECT_EQ(XLSX::lies(mehrere), (XLSX::Zeilen { { u"10"_s } }));
}

TEST(XLSX, EigeneMappeLiestSichZurueck)
{
    const Fixtur f = fixtur();
    // Round trip: the rows the writer produces must come back through the reader.
    const QByteArray daten = XLSXExport::daten(f.konten, f.kategorien, zeitpunktXLSX);
    const XLSX::Zeilen zeilen = XLSX::lies(daten);
    const XLSXExport::Tabelle t = XLSXExport::zeilen(f.konten, f.kategorien);
    ASSERT_EQ(zeilen.size(), t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        for (qsizetype k = 0; k < t[i].size(); ++k) {
            SCOPED_TRACE(XLSX::bezug(k + 1, i + 1).toStdString());
            // The reader drops trailing empty cells, so a missing cell is compared as an empty
            // string.
            const QString gelesen = k < zeilen[i].size() ? zeilen[i][k] : QString();
            const auto& z = t[i][k];
            if (const auto* s = std::get_if<QString>(&z))
                EXPECT_EQ(gelesen,
                    XLSXExport::maskiert(*s)
                        .replace(u"&#10;"_s, u"\n"_s)
                        .replace(u"&quot;"_s, u"\""_s)
                        .replace(u"&lt;"_s, u"<"_s)
                        .replace(u"&gt;"_s, u">"_s)
                        .replace(u"&amp;"_s, u"&"_s));
            else if (const auto* b = std::get_if<Decimal>(&z))
                EXPECT_EQ(gelesen, CSV::decimalString(b->gerundet(2, Decimal::Rundung::halbWeg)));
            else if (const auto* tag = std::get_if<QDateTime>(&z))
                EXPECT_EQ(gelesen, CSV::dateString(tag->toLocalTime().date()));
            else
                EXPECT_EQ(gelesen, QString());
        }
    }
}

TEST(XLSX, FremdeMappen)
{
    QTemporaryDir ordner;
    const QString xlsxwriter = ordner.filePath(u"xw.xlsx"_s);
    // The script writes a rich string, XML specials, a boolean, a formula with a cached error, a
    // date with its own format and two numbers. It also adds a second sheet that must not be read;
    // strings_to_numbers is off so text stays text.
    const QString skript = uR"(
import sys, datetime
import xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1], {'strings_to_numbers': False})
ws = wb.add_worksheet('Erstes')
bold = wb.add_format({'bold': True})
datum = wb.add_format({'num_format': 'dd/mm/yy'})
ws.write_rich_string('A1', 'Max', bold, ' Muster')
ws.write_string('B1', 'Ä & <b>')
ws.write_boolean('C1', True)
ws.write_formula('D1', '=1/0', None, '#DIV/0!')
ws.write_datetime('A3', datetime.datetime(2024, 2, 29), datum)
ws.write_number('C3', -1234.5)
ws.write_number('F3', 0.1)
wb.add_worksheet('Zweites').write('A1', 'nicht lesen')
wb.close()
)"_s;
    QString ausgabe;
    // The script is only run after the import check, so a missing module skips or fails with a
    // clear text.
    PQ_SKIP_OR_FAIL_IF(pythonXLSX(u"import xlsxwriter"_s, {}) ? QString()
                                                               : u"python3-xlsxwriter is not installed (scripts/install-deps)"_s);
    ASSERT_TRUE(pythonXLSX(skript, { xlsxwriter }, &ausgabe)) << ausgabe.toStdString();
    QFile datei(xlsxwriter);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const XLSX::Zeilen zeilen = XLSX::lies(datei.readAll());
    // Row 2 is absent from the sheet and gets no empty row. Within row 3 the cells between A, C
    // and F are filled with empty strings.
    const XLSX::Zeilen erwartet = {
        { u"Max Muster"_s, u"Ä & <b>"_s, u"WAHR"_s, u"#DIV/0!"_s },
        { u"29.02.2024"_s, QString(), u"-1234,5"_s, QString(), QString(), u"0,1"_s },
    };
    EXPECT_EQ(zeilen, erwartet);
    // Reading by path must give the same rows as reading the bytes.
    EXPECT_EQ(XLSX::lies(xlsxwriter), erwartet);

    PQ_SKIP_OR_FAIL_IF(pythonXLSX(u"import openpyxl"_s, {}) ? QString()
                                                             : u"python3-openpyxl is not installed (scripts/install-deps)"_s);
    const QString openpyxl = ordner.filePath(u"op.xlsx"_s);
    ASSERT_TRUE(pythonXLSX(uR"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws.append(['Buchungstag', 'Betrag, EUR', 'Zweck'])
ws.append([datetime.datetime(2025, 1, 2), 12.5, 'Miete\nMärz'])
ws['A2'].number_format = 'yyyy-mm-dd'
wb.save(sys.argv[1])
)"_s,
        { openpyxl }, &ausgabe))
        << ausgabe.toStdString();
    // The cell with a newline keeps it, the header comma is left alone, and the yyyy-mm-dd date
    // comes out as dd.mm.yyyy.
    EXPECT_EQ(XLSX::lies(openpyxl),
        (XLSX::Zeilen {
            { u"Buchungstag"_s, u"Betrag, EUR"_s, u"Zweck"_s }, { u"02.01.2025"_s, u"12,5"_s, u"Miete\nMärz"_s } }));
}

TEST(XLSX, VerstuemmelteMappenGebenFehlerNieAbsturz)
{
    const Fixtur f = fixtur();
    const QByteArray gut = XLSXExport::daten(f.konten, f.kategorien, zeitpunktXLSX);
    const XLSX::Zeilen richtig = XLSX::lies(gut);
    const QByteArray blatt = Zip::inhalt(gut, u"xl/worksheets/sheet1.xml"_s);
    // A fixed seed makes every run damage the same bytes, so a failing round can be reproduced.
    QRandomGenerator g(5);
    for (int runde = 0; runde < 200; ++runde) {
        SCOPED_TRACE(runde);
        QByteArray m = gut;
        // Two random bytes of the archive are overwritten with random values.
        for (int k = 0; k < 2; ++k)
            m[g.bounded(int(m.size()))] = char(g.bounded(256));
        try {
            // Whatever is read from a damaged archive must be what was written.
            EXPECT_EQ(XLSX::lies(m), richtig);
        } catch (const UserError&) {
        }
        // The XML alone, cut and mutated, is read or refused.
        QByteArray x = blatt.left(g.bounded(int(blatt.size())) + 1);
        // One byte of the cut sheet XML is overwritten; any exception other than LeseFehler, or a
        // crash, fails the test.
        x[g.bounded(int(x.size()))] = char(g.bounded(256));
        try {
            XLSX::tabelle(x, {}, {});
        } catch (const XLSX::LeseFehler&) {
        }
    }
}

TEST(XLSX, GrosseBlaetterInStueckenWieAmStueck)
{
    // Sheets of about 9 MB are read in chunks split before rows. Whatever lies at a split (a
    // comment or CDATA full of "<row", a prefixed root with its namespace declaration) gives
    // the same rows as reading at once, which a document type forces; an error in any chunk
    // refuses the sheet.
    const QString lang(2000, u'x');
    XLSX::Zeilen erwartet;
    QString zeilen;
    for (int i = 1; i <= 4200; ++i) {
        const QString n = QString::number(i);
        zeilen += u"<row r=\""_s + n + u"\"><c r=\"A"_s + n + u"\" s=\"1\"><v>45292</v></c><c r=\"C"_s + n
            + u"\" t=\"inlineStr\"><is><t>"_s + lang + n + u"</t></is></c><c r=\"D"_s + n + u"\"><v>-12.50</v></c></row>\n"_s;
        // A serial under style 1 (built-in format 14) reads as a date, the missing B cell as
        // empty, and -12.50 as -12,5.
        erwartet.append({ u"01.01.2024"_s, QString(), lang + n, u"-12,5"_s });
    }
    const QString stile = uR"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)"_s;
    const QSet<int> datum = XLSX::datumsStile(stile.toUtf8());
    const auto lies = [&](const QString& xml) { return XLSX::tabelle(xml.toUtf8(), {}, datum); };
    const QString kopf = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s;
    const QString ganz = kopf + u"<worksheet><sheetData>"_s + zeilen + u"</sheetData></worksheet>"_s;
    ASSERT_GT(ganz.size(), 8 * 1024 * 1024);
    EXPECT_EQ(lies(ganz), erwartet);
    // The document type replaces the XML declaration, and the result must still match.
    EXPECT_EQ(lies(u"<!DOCTYPE worksheet>"_s + ganz.sliced(kopf.size())), erwartet);

    // Markup that holds "<row" across the whole middle of the sheet.
    const qsizetype mitte = zeilen.indexOf(u"<row r=\"2100\""_s);
    // 40,000 fake rows inside a comment or CDATA section sit in the middle of the sheet, and none
    // of them may appear in the result.
    for (const auto& [auf, zu] : { std::pair(u"<!--"_s, u"-->"_s), std::pair(u"<![CDATA["_s, u"]]>"_s) }) {
        QString verborgen = auf;
        for (int i = 0; i < 40'000; ++i)
            verborgen += u"<row r=\"9\"><c><v>1</v></c></row>"_s;
        verborgen += zu;
        const QString xml = kopf + u"<worksheet><sheetData>"_s + zeilen.first(mitte) + verborgen + zeilen.sliced(mitte)
            + u"</sheetData></worksheet>"_s;
        EXPECT_EQ(lies(xml), erwartet) << auf.toStdString();
    }

    // The root and sheetData carry an x: prefix bound to the spreadsheet namespace, while the
    // default namespace is a different one; the rows are unprefixed, yet the same rows must come
    // out.
    const QString praefix = kopf + uR"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns="urn:a"><x:sheetData>)"_s
        + zeilen + u"</x:sheetData></x:worksheet>"_s;
    EXPECT_EQ(lies(praefix), erwartet);

    // Faults near the end, in the last chunk.
    const qsizetype spaet = zeilen.indexOf(u"<row r=\"4100\""_s);
    // A column beyond XFD, an unclosed cell and an unknown entity near the end must each refuse
    // the whole sheet as not a workbook.
    for (const QString& fehler : { u"<row><c r=\"XFE1\"><v>1</v></c></row>"_s, u"<row><c></row>"_s, u"<row>&unbekannt;</row>"_s }) {
        const QString xml = kopf + u"<worksheet><sheetData>"_s + zeilen.first(spaet) + fehler + zeilen.sliced(spaet)
            + u"</sheetData></worksheet>"_s;
        try {
            lies(xml);
            ADD_FAILURE() << fehler.toStdString();
        } catch (const XLSX::LeseFehler& e) {
            EXPECT_EQ(e.art(), XLSX::LeseFehlerArt::keinXLSX) << fehler.toStdString();
        }
    }
    // An unclosed root: the last chunk does not end the document.
    try {
        // The sheet ends after sheetData without closing the worksheet element, and the reader
        // must notice this at the end.
        lies(kopf + u"<worksheet><sheetData>"_s + zeilen + u"</sheetData>"_s);
        ADD_FAILURE();
    } catch (const XLSX::LeseFehler& e) {
        EXPECT_EQ(e.art(), XLSX::LeseFehlerArt::keinXLSX);
    }
}
