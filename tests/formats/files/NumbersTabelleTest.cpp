/*
 * Tests the Numbers spreadsheet reader. `tabelle` turns an index.xml document into rows of cell
 * texts. `lies` opens an archive, reads that part and reports each failure as a `UserError`, whose
 * text the tests compare. Test archives are written by a Python child process, so the reader is
 * checked against zip files it did not produce itself.
 */
#include "formats/files/NumbersTabelle.h"
#include "formats/files/Zip.h"
#include "platform/Dateien.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Wraps the given grid markup in an sl:document root that declares the sl, sf and sfa prefixes, so
// each test writes only the part the reader inspects, and returns it as UTF-8.
QByteArray dokument(const QString& inhalt)
{
    return (uR"(<?xml version="1.0"?><sl:document xmlns:sl="urn:sl" xmlns:sf="urn:sf" xmlns:sfa="urn:sfa">)"_s + inhalt
        + u"</sl:document>"_s)
        .toUtf8();
}

// Returns the text of the `UserError` that f throws, or the marker "(kein Fehler)" when f returns
// normally. A case that wrongly succeeds therefore fails the comparison with a readable value.
// Exceptions of other types propagate.
template <class F> QString fehlerText(F&& f)
{
    try {
        f();
    } catch (const UserError& e) {
        return e.text();
    }
    return u"(kein Fehler)"_s;
}

// Zipped by Python's zipfile, independently of our writer.
QByteArray gezippt(const QTemporaryDir& ordner, const QList<std::pair<QString, QByteArray>>& teile)
{
    // The inline script takes the archive path as its first argument, then alternating pairs of
    // entry name and source file. Its loop from index 2 in steps of 2 writes each pair with
    // deflate compression.
    QStringList argumente = { u"-c"_s,
        u"import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
        "for i in range(2,len(sys.argv),2): z.write(sys.argv[i+1],sys.argv[i])\nz.close()"_s,
        ordner.filePath(u"doc.numbers"_s) };
    int n = 0;
    for (const auto& [name, inhalt] : teile) {
        // Parts are stored on disk as flat numbered files (teil0, teil1, ...). Their archive
        // names, which may contain slashes such as Index/Document.iwa, are used only inside the
        // zip.
        const QString pfad = ordner.filePath(u"teil"_s + QString::number(n++));
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(inhalt);
        argumente << name << pfad;
    }
    QProcess p;
    p.start(u"/usr/bin/python3"_s, argumente);
    p.waitForFinished(60000);
    // A failing script is reported with its stderr, but the function still returns whatever
    // archive file exists.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(ordner.filePath(u"doc.numbers"_s));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(NumbersTabelle, ZeilenUndZellen)
{
    const QByteArray index = dokument(uR"(<sf:grid sf:numcols="3"><sf:datasource>
        <sf:t><sf:ct sfa:s="Datum"/></sf:t><sf:t><sf:ct sfa:s="Betrag"/></sf:t><sf:t><sf:ct sfa:s="Name"/></sf:t>
        <sf:d sf:cell-date="0"/><sf:n sf:v="1234.5"/><sf:g/>
        <sf:d sf:cell-date="86399.5"/><sf:f sf:v="2"/><sf:n sf:v="-7"/>
        <sf:b sf:v="true"/><sf:s/><sf:n sf:v="abc"/>
        <sf:d sf:cell-date="-86400"/><sf:d sf:cell-date="1e20"/><sf:d sf:cell-date="x"/>
        <sf:n sf:v="1"/>
        </sf:datasource></sf:grid>
        <sf:grid sf:numcols="1"><sf:datasource><sf:n sf:v="99"/></sf:datasource></sf:grid>)"_s);
    // Traced: cell-date counts seconds from 01.01.2001, so 0 and 86399.5 fall on that day and
    // -86400 on the day before. A date of 1e20 is kept as raw text, while "x" gives an empty cell.
    // Numbers use a decimal comma, and an n value that is no number passes through as text. g, f,
    // b and s cells give empty strings. The second grid (99) contributes nothing.
    const XLSX::Zeilen erwartet = {
        { u"Datum"_s, u"Betrag"_s, u"Name"_s },
        { u"01.01.2001"_s, u"1234,5"_s, QString() },
        { u"01.01.2001"_s, QString(), u"-7"_s }, // the formula keeps its column
        { QString(), QString(), u"abc"_s },
        { u"31.12.2000"_s, u"1e20"_s, QString() },
        { u"1"_s },
    };
    EXPECT_EQ(NumbersTabelle::tabelle(index), erwartet);
}

TEST(NumbersTabelle, FehlerUndFremdeArchive)
{
    QTemporaryDir ordner;
    const QByteArray gut
        = dokument(u"<sf:grid sf:numcols=\"1\"><sf:datasource><sf:n sf:v=\"1\"/></sf:datasource></sf:grid>"_s);
    // The well-formed case goes through the whole path: open the archive, find index.xml, parse
    // the grid.
    EXPECT_EQ(NumbersTabelle::lies(gezippt(ordner, { { u"index.xml"_s, gut } })), (XLSX::Zeilen { { u"1"_s } }));

    struct Fall
    {
        const char* name;
        QList<std::pair<QString, QByteArray>> teile;
        QString erwartet;
    };
    // An empty datasource and broken XML give the generic text. A document without numcols or
    // without cells gives "no rows". An archive holding only Index/Document.iwa and
    // Metadata/Properties.plist gets the dedicated newer-format error. An archive of another kind
    // again gets the generic text.
    const QList<Fall> faelle = {
        { "leere Datenquelle",
            { { u"index.xml"_s, dokument(u"<sf:grid sf:numcols=\"2\"><sf:datasource/></sf:grid>"_s) } },
            u"Die Datei ist keine Numbers-Tabelle."_s },
        { "ohne Spaltenzahl", { { u"index.xml"_s, dokument(u"<sf:datasource><sf:n sf:v=\"1\"/></sf:datasource>"_s) } },
            u"In der Tabelle stehen keine Zeilen."_s },
        { "ohne Zellen", { { u"index.xml"_s, dokument(u"<sf:grid sf:numcols=\"2\"/>"_s) } },
            u"In der Tabelle stehen keine Zeilen."_s },
        { "kaputtes XML", { { u"index.xml"_s, "<sl:document><sf:grid sf:numcols=\"1\"><sf:datasource><sf:n" } },
            u"Die Datei ist keine Numbers-Tabelle."_s },
        { "neueres Format", { { u"Index/Document.iwa"_s, "x" }, { u"Metadata/Properties.plist"_s, "y" } },
            NumbersTabelle::LeseFehler::neueresFormat().text() },
        { "anderes Archiv", { { u"mimetype"_s, "application/vnd.oasis.opendocument.spreadsheet" } },
            u"Die Datei ist keine Numbers-Tabelle."_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir eigener;
        EXPECT_EQ(fehlerText([&] { NumbersTabelle::lies(gezippt(eigener, f.teile)); }), f.erwartet);
    }
    // The newer-format message must name the menu path to a CSV export, so the user learns how to
    // get the data out.
    EXPECT_TRUE(NumbersTabelle::LeseFehler::neueresFormat().text().contains(u"„Ablage ▸ Exportieren zu ▸ CSV“"_s));
    // Bytes that are no archive at all get the same generic text as a foreign archive.
    EXPECT_EQ(
        fehlerText([] { NumbersTabelle::lies(QByteArray("kein zip")); }), u"Die Datei ist keine Numbers-Tabelle."_s);

    // A document saved as a folder package is a file error.
    ASSERT_TRUE(QDir(ordner.path()).mkpath(u"Paket.numbers"_s));
    // `lies` also takes a path. A folder named like a document must be refused with a
    // `DateiFehler`. A normal return is reported as a failure, and any other exception fails the
    // test.
    try {
        NumbersTabelle::lies(ordner.filePath(u"Paket.numbers"_s));
        ADD_FAILURE() << "a folder was read";
    } catch (const DateiFehler&) {
    }
}
