/*
 * Checks the XLSX writer at four levels: the byte lengths of its fixed XML parts, single cells and
 * text escaping, the row table built from accounts and categories, and a whole workbook read back
 * by openpyxl. baum adds to the shared fixture one cash account whose three postings carry control
 * characters, XML specials, half-cent amounts, a foreign IBAN, an unknown category and two
 * postings on one day. pythonXLSXExport runs a Python snippet and returns its output and exit
 * code. hatOpenpyxl uses it to decide, through PQ_SKIP_OR_FAIL_IF, whether the read-back test can
 * run.
 */
#include "formats/files/XLSXExport.h"
#include "formats/files/XLSX.h"
#include "formats/files/Zip.h"

#include "Fixtur.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// A fixed moment handed to every export call, so the results do not depend on when the test runs.
const QDateTime zeitpunkt(QDate(2025, 1, 2), QTime(13, 45, 31), QTimeZone("Europe/Berlin"));

// The fixture tree and one account whose postings carry what escaping and rounding must handle.
Fixtur baum()
{
    // The shared fixture supplies the other accounts and the categories; this account is appended
    // last, so its rows end the table.
    Fixtur f = fixtur();
    // One Kennungsvergabe is shared by all three postings of the account.
    Kennungsvergabe k;
    BankAccount bar = BankAccount::neu(u"00000000"_s, u"bar"_s, u"Bargeld"_s);
    // 12.345 must round to 12.35, and the purpose mixes newline, tab, CR and all XML special
    // characters; name is null and the IBAN is present but empty.
    Posting a
        = fixturUmsatz(k, QDate(2024, 1, 1), "12.345", QString(), u"Zeile 1\nZeile 2\tmit\rTab <&> \"x\" 'y'"_s, u""_s);
    // 00:30 in Berlin is 23:30 UTC on the previous day, so the written date shows whether local
    // time is used.
    a.bookingDate = QDateTime(QDate(2024, 1, 1), QTime(0, 30), QTimeZone("Europe/Berlin"));
    a.valueDate = QDateTime(QDate(2023, 12, 31), QTime(12, 0), QTimeZone("Europe/Berlin"));
    // -0.005 must round to -0.01; the name holds a soft hyphen, a zero-width space and a bell,
    // which escaping drops.
    Posting b = fixturUmsatz(k, QDate(2024, 1, 5), "-0.005", u"Soft\u00ADhyphen\u200B und \u0007Glocke"_s, QString(),
        u"at61 1904 3002 3457 3201"_s, false, u"gibt-es-nicht"_s);
    // Same booking day as b, so the two must keep their stored order.
    Posting c = fixturUmsatz(k, QDate(2024, 1, 5), "7", u"Zweite am selben Tag"_s, u"x"_s);
    bar.postings = { a, b, c };
    f.konten.append(bar);
    return f;
}

// Starts python3 -c with the script and arguments, waits up to 120 s, and reports -1 as the code
// when the process did not exit normally; the result is standard output followed by standard
// error.
QString pythonXLSXExport(const QString& skript, const QStringList& argumente, int* code)
{
    QProcess p;
    p.start(u"/usr/bin/python3"_s, QStringList { u"-c"_s, skript } + argumente);
    p.waitForFinished(120000);
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// The import alone tells whether openpyxl is available: exit code 0 means yes.
bool hatOpenpyxl()
{
    int code = 0;
    pythonXLSXExport(u"import openpyxl"_s, {}, &code);
    return code == 0;
}

} // namespace

// Pins the UTF-8 byte sizes of the fixed workbook parts, so any edit to them shows up here; the
// sheet name holds an "ä", which counts two bytes.
TEST(XLSXExport, FesteTeileHabenIhreLaengen)
{
    EXPECT_EQ(XLSXExport::inhaltstypen.toUtf8().size(), 679);
    EXPECT_EQ(XLSXExport::wurzelbeziehungen.toUtf8().size(), 295);
    EXPECT_EQ(XLSXExport::mappenbeziehungen.toUtf8().size(), 423);
    EXPECT_EQ(XLSXExport::stile.toUtf8().size(), 1116);
    EXPECT_EQ(XLSXExport::arbeitsmappe(u"Umsätze"_s).toUtf8().size(), 285);
}

// Each case gives a cell value, its reference, whether it is a header cell and the exact XML:
// header text uses style 1, other text style 0, dates style 2 and amounts style 3.
TEST(XLSXExport, ZellenZahlenUndMaskierung)
{
    struct Fall
    {
        XLSXExport::Zelle zelle;
        const char* bezug;
        bool kopf;
        QString erwartet;
    };
    const QList<Fall> faelle = {
        { u"Datum"_s, "A1", true,
            u"<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Datum</t></is></c>"_s },
        { u""_s, "D2", false, u"<c r=\"D2\" s=\"0\" t=\"inlineStr\"><is><t xml:space=\"preserve\"></t></is></c>"_s },
        { d("-12.5"), "H2", false, u"<c r=\"H2\" s=\"3\"><v>-12.5</v></c>"_s },
        { d("12.345"), "H3", false, u"<c r=\"H3\" s=\"3\"><v>12.35</v></c>"_s },
        { d("-12.345"), "H3", false, u"<c r=\"H3\" s=\"3\"><v>-12.35</v></c>"_s },
        { d("-0.005"), "H4", false, u"<c r=\"H4\" s=\"3\"><v>-0.01</v></c>"_s },
        { d("7"), "H5", false, u"<c r=\"H5\" s=\"3\"><v>7</v></c>"_s },
        { QDateTime(QDate(2024, 1, 1), QTime(0, 30), QTimeZone("Europe/Berlin")), "A2", false,
            u"<c r=\"A2\" s=\"2\"><v>45292</v></c>"_s },
        { XLSXExport::Leer {}, "B2", false, QString() },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bezug);
        EXPECT_EQ(XLSXExport::zellenXML(f.zelle, QString::fromLatin1(f.bezug), f.kopf), f.erwartet);
    }
    // A newline becomes a character reference, tab, CR, soft hyphen, zero-width space and bell
    // vanish, the apostrophe stays as is, and characters outside the BMP survive.
    EXPECT_EQ(XLSXExport::maskiert(u"a\nb\tc\rd <&> \"q\" 'x' \u00AD\u200B\u0007ä€😀"_s),
        u"a&#10;bcd &lt;&amp;&gt; &quot;q&quot; 'x' ä€😀"_s);
    // A lone surrogate is read as U+FFFD, as QString::toUcs4 does; C1 controls are dropped.
    EXPECT_EQ(XLSXExport::maskiert(u"\u0085a"_s + QChar(0xD800) + u"b"_s), u"a\uFFFDb"_s);
}

TEST(XLSXExport, ZeilenFolgenKontenUndTagen)
{
    const Fixtur f = baum();
    // The table has one header row plus one row per posting, across all accounts.
    const XLSXExport::Tabelle t = XLSXExport::zeilen(f.konten, f.kategorien);
    qsizetype erwartet = 1;
    for (const BankAccount& k : f.konten)
        erwartet += k.postings.size();
    ASSERT_EQ(t.size(), erwartet);
    // The last account: newest first, equal days in stored order.
    const auto& b = t[t.size() - 3];
    const auto& c = t[t.size() - 2];
    const auto& a = t[t.size() - 1];
    EXPECT_EQ(std::get<QString>(b[3]), u"Soft\u00ADhyphen\u200B und \u0007Glocke"_s);
    EXPECT_EQ(std::get<QString>(c[3]), u"Zweite am selben Tag"_s);
    EXPECT_TRUE(std::holds_alternative<XLSXExport::Leer>(b[1])); // no value date
    EXPECT_TRUE(std::holds_alternative<XLSXExport::Leer>(b[2])); // unknown category
    EXPECT_TRUE(std::holds_alternative<XLSXExport::Leer>(b[4])); // empty purpose
    // The IBAN is upper-cased and its spaces are removed.
    EXPECT_EQ(std::get<QString>(b[5]), u"AT611904300234573201"_s);
    EXPECT_TRUE(std::holds_alternative<XLSXExport::Leer>(b[6])); // foreign IBAN: no bank code
    EXPECT_EQ(std::get<QString>(a[3]), QString()); // empty name still a text cell
    EXPECT_EQ(std::get<QString>(a[5]), QString()); // present but empty IBAN
    EXPECT_TRUE(std::holds_alternative<XLSXExport::Leer>(a[6]));
    // A German IBAN gives its bank code.
    bool deutsch = false;
    // The fixture holds a German IBAN; its bank code is the eight digits after the check digits,
    // here 12030000, and its category name keeps the "&" unescaped in the table.
    for (const auto& z : t) {
        if (std::holds_alternative<QString>(z[5]) && std::get<QString>(z[5]) == u"DE02120300000000202051"_s) {
            EXPECT_EQ(std::get<QString>(z[6]), u"12030000"_s);
            EXPECT_EQ(std::get<QString>(z[2]), u"Miete & Nebenkosten"_s);
            deutsch = true;
        }
    }
    EXPECT_TRUE(deutsch);

    // No accounts: still a whole workbook with the header row.
    const QByteArray leer = XLSXExport::daten({}, {}, zeitpunkt);
    EXPECT_EQ(Zip::eintraege(leer).size(), 6);
    EXPECT_TRUE(Zip::inhalt(leer, u"xl/worksheets/sheet1.xml"_s).endsWith("</row></sheetData></worksheet>"));
}

TEST(XLSXExport, OpenpyxlLiestDatumUndBetraege)
{
    // Skips or fails with the given text when openpyxl is missing; an empty text lets the test
    // run.
    PQ_SKIP_OR_FAIL_IF(hatOpenpyxl() ? QString() : u"python3-openpyxl is not installed (scripts/install-deps)"_s);
    const Fixtur f = baum();
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(u"umsaetze.xlsx"_s);
    {
        QFile datei(pfad);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(XLSXExport::daten(f.konten, f.kategorien, zeitpunkt));
    }
    // The script tags each value so JSON keeps its type: dates become "D" plus the ISO date,
    // numbers "N" plus the value, "|" and the number format. It also maps every column letter to
    // its width.
    const QString skript = uR"(
import openpyxl, json, sys, datetime
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = []
for row in ws.iter_rows():
    out = []
    for c in row:
        v = c.value
        if isinstance(v, datetime.datetime): v = 'D' + v.date().isoformat()
        elif isinstance(v, (int, float)): v = 'N' + repr(v) + '|' + c.number_format
        out.append(v)
    rows.append(out)
widths = {}
for d in ws.column_dimensions.values():
    for n in range(d.min, d.max + 1): widths[openpyxl.utils.get_column_letter(n)] = d.width
print(json.dumps({'names': wb.sheetnames, 'rows': rows, 'widths': widths}))
)"_s;
    int code = 0;
    const QString aus = pythonXLSXExport(skript, { pfad }, &code);
    ASSERT_EQ(code, 0) << aus.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(aus.toUtf8()).object();
    EXPECT_EQ(o[u"names"_s].toArray(), QJsonArray { u"Umsätze"_s });
    const QJsonObject breiten = o[u"widths"_s].toObject();
    const QList<std::pair<const char*, double>> erwarteteBreiten = { { "A", 12 }, { "B", 12 }, { "C", 20 }, { "D", 24 },
        { "E", 40 }, { "F", 22 }, { "G", 22 }, { "H", 12 }, { "I", 12 } };
    for (const auto& [spalte, breite] : erwarteteBreiten)
        EXPECT_EQ(breiten[QString::fromLatin1(spalte)].toDouble(), breite) << spalte;

    const QJsonArray zeilen = o[u"rows"_s].toArray();
    // The expected values come from the same table the export wrote, cell by cell.
    const XLSXExport::Tabelle t = XLSXExport::zeilen(f.konten, f.kategorien);
    ASSERT_EQ(zeilen.size(), t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QJsonArray z = zeilen[i].toArray();
        for (qsizetype k = 0; k < t[i].size(); ++k) {
            SCOPED_TRACE(XLSX::bezug(k + 1, i + 1).toStdString());
            // openpyxl returns shorter rows when trailing cells are missing, so a missing cell is
            // compared as null.
            const QJsonValue v = k < z.size() ? z[k] : QJsonValue();
            const auto& zelle = t[i][k];
            if (const auto* s = std::get_if<QString>(&zelle)) {
                QString erwartet = *s;
                // The characters that maskiert drops are dropped here too, so the text must match
                // otherwise unchanged.
                erwartet.remove(u'\t').remove(u'\r').remove(QChar(0x00AD)).remove(QChar(0x200B)).remove(QChar(7));
                EXPECT_EQ(v.toString(), erwartet);
            } else if (const auto* betrag = std::get_if<Decimal>(&zelle)) {
                const QString text = v.toString();
                ASSERT_TRUE(text.endsWith(u"|#,##0.00"_s)) << text.toStdString();
                // The slice skips the leading "N" and stops before "|": "N12.35|#,##0.00" gives
                // 12.35, compared with the amount rounded half away to two places.
                EXPECT_EQ(Decimal::parse(QStringView(text).mid(1, text.indexOf(u'|') - 1)),
                    betrag->gerundet(2, Decimal::Rundung::halbWeg));
            } else if (const auto* tag = std::get_if<QDateTime>(&zelle)) {
                // openpyxl reads the day in local time, so a posting at 00:30 Berlin keeps its
                // Berlin date.
                EXPECT_EQ(v.toString(), u"D"_s + tag->toLocalTime().date().toString(Qt::ISODate));
            } else {
                // An empty cell must read back as None, which JSON turns into null.
                EXPECT_TRUE(v.isNull());
            }
        }
    }
}
