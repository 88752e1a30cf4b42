/*
 * Tests the Zip writer and reader. It checks DOS time stamps and CRC-32 against known values.
 * Archives from Zip::archiv must read back and pass unzip, Python's zipfile and zipinfo. Archives
 * made by the zip tool must be read or refused with exact messages, and damaged, cut, mutated and
 * oversized archives must end in a Zip::ZipFehler. The helpers run external programs, write and
 * read temporary files and make seeded random bytes, and fehlerVon turns a thrown ZipFehler into a
 * value that can be compared.
 */
#include "formats/files/Zip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Result of one external run; code stays -1 when the program timed out or did not exit normally.
struct Lauf
{
    int code = -1;
    QString ausgabe;
};

// Merges stderr into stdout so a failing tool's messages land in ausgabe for the assertion text;
// after 60 seconds without finishing, the default Lauf with code -1 is returned.
Lauf starte(const QString& programm, const QStringList& argumente, const QString& ordner = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!ordner.isEmpty())
        p.setWorkingDirectory(ordner);
    p.start(programm, argumente);
    if (!p.waitForFinished(60000))
        return {};
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll()) };
}

// A failed open is only recorded with EXPECT, so the path is still returned and the test fails
// later when reading it.
QString schreibe(const QTemporaryDir& ordner, const QString& name, const QByteArray& daten)
{
    const QString pfad = ordner.filePath(name);
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(daten);
    return pfad;
}

// An unreadable file gives an empty array, the same as an empty file.
QByteArray liesDatei(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Seeded, so the same arguments give the same bytes again: the foreign-archive test compares
// against a fresh zufall(3000, 3) instead of keeping the written bytes.
QByteArray zufall(qsizetype n, quint32 saat)
{
    QRandomGenerator g(saat);
    QByteArray b(n, Qt::Uninitialized);
    for (auto& c : b)
        c = char(g.bounded(256));
    return b;
}

// The odd second 31 checks rounding, since DOS time keeps seconds in two-second steps and zipinfo
// later shows 13:45:30.
const QDateTime zeitpunktZip(QDate(2025, 1, 2), QTime(13, 45, 31), QTimeZone("Europe/Berlin"));

// Covers repetitive XML that deflates, an empty member, incompressible random bytes and a
// non-ASCII name in a subfolder; each call builds the same list because the seed is fixed.
QList<Zip::Datei> beispiel()
{
    return {
        Zip::Datei(u"[Content_Types].xml"_s, QString(u"<Types/>"_s.repeated(50))),
        Zip::Datei(u"leer.txt"_s, QByteArray()),
        Zip::Datei(u"zufall.bin"_s, zufall(5000, 7)),
        Zip::Datei(u"Ordner/Umsätze.csv"_s, u"Datum;Betrag\n02.01.2025;-12,50\n"_s.repeated(20)),
    };
}

// Returns the thrown ZipFehler; when f throws nothing, a failure is recorded and keinZip is
// returned so the caller's comparison still runs, and other exception types pass through.
template <class F> Zip::ZipFehler fehlerVon(F&& f)
{
    try {
        f();
    } catch (const Zip::ZipFehler& e) {
        return e;
    }
    ADD_FAILURE() << "no ZipFehler";
    return Zip::ZipFehler::keinZip();
}

} // namespace

TEST(Zip, DosZeitstempelUndCrc)
{
    // Worked value in the DOS layout: 0x6DAF is 13<<11 | 45<<5 | 31/2 and 0x5A22 is (2025−1980)<<9
    // | 1<<5 | 2.
    EXPECT_EQ(Zip::dosZeitstempel(zeitpunktZip), (Zip::DosZeit { 0x6DAF, 0x5A22 }));
    // Before 1980 keeps month and day with year field 0.
    EXPECT_EQ(
        Zip::dosZeitstempel(QDateTime(QDate(1975, 6, 15), QTime(0, 0), QTimeZone("Europe/Berlin"))).datum, 6 * 32 + 15);
    // 0xCBF43926 is the standard CRC-32 check value for the ASCII digits 1 to 9.
    EXPECT_EQ(Zip::crc32({}), 0u);
    EXPECT_EQ(Zip::crc32("123456789"), 0xCBF43926u);
}

TEST(Zip, ArchivLiestSichZurueckUndBestehtFremdePruefungen)
{
    const QByteArray daten = Zip::archiv(beispiel(), zeitpunktZip);
    const QList<Zip::Eintrag> liste = Zip::eintraege(daten);
    ASSERT_EQ(liste.size(), 4);
    for (qsizetype i = 0; i < liste.size(); ++i) {
        SCOPED_TRACE(liste[i].name.toStdString());
        EXPECT_EQ(liste[i].name, beispiel()[i].name);
        EXPECT_EQ(Zip::inhalt(daten, liste[i]), beispiel()[i].inhalt);
    }
    // Method 8 is deflate and 0 is stored, as in the ZIP standard.
    EXPECT_EQ(liste[0].verfahren, 8);
    EXPECT_EQ(liste[1].verfahren, 0); // empty
    EXPECT_EQ(liste[2].verfahren, 0); // incompressible
    EXPECT_EQ(liste[3].verfahren, 8);
    EXPECT_EQ(Zip::inhalt(daten, u"zufall.bin"_s), beispiel()[2].inhalt);
    // The name lookup is case-sensitive, and the error message repeats the name as it was asked
    // for.
    EXPECT_EQ(
        fehlerVon([&] { Zip::inhalt(daten, u"ZUFALL.bin"_s); }).text(), u"Im Archiv fehlt die Datei ZUFALL.bin."_s);

    QTemporaryDir ordner;
    const QString pfad = schreibe(ordner, u"a.zip"_s, daten);
    const Lauf unzip = starte(u"unzip"_s, { u"-t"_s, pfad });
    EXPECT_EQ(unzip.code, 0) << unzip.ausgabe.toStdString();
    const Lauf python = starte(u"/usr/bin/python3"_s, { u"-m"_s, u"zipfile"_s, u"-t"_s, pfad });
    EXPECT_EQ(python.code, 0) << python.ausgabe.toStdString();
    const Lauf info = starte(u"zipinfo"_s, { u"-v"_s, pfad });
    ASSERT_EQ(info.code, 0) << info.ausgabe.toStdString();
    // Four time stamps, one per member, all shown with second 30.
    EXPECT_EQ(info.ausgabe.count(u"2025 Jan 2 13:45:30"_s), 4) << info.ausgabe.toStdString();
    // Two stored and two deflated members, matching the methods checked above.
    EXPECT_EQ(info.ausgabe.count(u"compression method:                             none (stored)"_s), 2);
    EXPECT_EQ(info.ausgabe.count(u"compression method:                             deflated"_s), 2);
}

TEST(Zip, FremdeArchiveUndIhreFehler)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(QDir(ordner.path()).mkpath(u"d"_s));
    const QByteArray text = QByteArray("Buchungstag;Betrag\n").repeated(400);
    schreibe(ordner, u"d/text.csv"_s, text);
    schreibe(ordner, u"d/zufall.bin"_s, zufall(3000, 3));
    // A name that is not UTF-8 (Latin-1 "ä").
    const QByteArray latin1Name = QByteArray("d/m\xe4rz.txt");
    {
        QFile f(QDir(ordner.path()).filePath(QString::fromLatin1(latin1Name)));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    struct Fall
    {
        const char* name;
        QStringList argumente;
        QString erwartet; // empty: readable
    };
    const QList<Fall> faelle = {
        { "plain", { u"-X"_s }, {} },
        { "zip64", { u"-X"_s, u"-fz"_s },
            u"Das Archiv ließ sich nicht lesen: das Verzeichnis reicht über das Archiv hinaus"_s },
        { "encrypted", { u"-X"_s, u"-P"_s, u"geheim"_s },
            u"Das Archiv ließ sich nicht lesen: d/text.csv ist verschlüsselt"_s },
        { "bzip2", { u"-X"_s, u"-Z"_s, u"bzip2"_s },
            u"Das Archiv verwendet ein Packverfahren, das wir nicht beherrschen (12)."_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // zip runs inside ordner with relative paths, so the member names are d/text.csv and
        // d/zufall.bin.
        const QString ziel = ordner.filePath(QString::fromLatin1(fall.name) + u".zip"_s);
        QStringList arg = fall.argumente;
        arg << ziel << u"d/text.csv"_s << u"d/zufall.bin"_s;
        const Lauf z = starte(u"zip"_s, arg, ordner.path());
        ASSERT_EQ(z.code, 0) << z.ausgabe.toStdString();
        const QByteArray daten = liesDatei(ziel);
        if (fall.erwartet.isEmpty()) {
            EXPECT_EQ(Zip::inhalt(daten, u"d/text.csv"_s), text);
            EXPECT_EQ(Zip::inhalt(daten, u"d/zufall.bin"_s), zufall(3000, 3));
        } else {
            EXPECT_EQ(fehlerVon([&] { Zip::inhalt(daten, u"d/text.csv"_s); }).text(), fall.erwartet);
        }
    }

    // A raw name that is not UTF-8 comes back with U+FFFD, never as code page 437.
    const QString ziel = ordner.filePath(u"name.zip"_s);
    // Python writes a one-member archive named x, then replaces the first two x bytes in the file
    // with 0xE4, so the stored name is a byte that is not valid UTF-8.
    ASSERT_EQ(starte(u"/usr/bin/python3"_s,
                  { u"-c"_s,
                      u"import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\ni=zipfile.ZipInfo('x')\n"
                      "z.writestr(i,b'1')\nz.close()\nb=open(sys.argv[1],'rb').read().replace(b'x',b'\\xe4',2)\n"
                      "open(sys.argv[1],'wb').write(b)"_s,
                      ziel })
                  .code,
        0);
    const QList<Zip::Eintrag> liste = Zip::eintraege(liesDatei(ziel));
    ASSERT_EQ(liste.size(), 1);
    EXPECT_EQ(liste[0].name, QString(QChar(0xFFFD)));
}

TEST(Zip, BeschaedigteUndUnpassendeDaten)
{
    const QByteArray gut = Zip::archiv(beispiel(), zeitpunktZip);
    // With no members only the 22-byte end record is written, and listing it is refused as
    // keinZip.
    EXPECT_EQ(fehlerVon([] { Zip::eintraege(Zip::archiv({}, zeitpunktZip)); }).art(), Zip::ZipFehler::Art::keinZip);
    EXPECT_EQ(Zip::archiv({}, zeitpunktZip).size(), 22);
    // 23 bytes without any ZIP signature must give the generic message.
    EXPECT_EQ(fehlerVon([] { Zip::eintraege(QByteArray(23, 'a')); }).text(), u"Die Datei ist kein ZIP-Archiv."_s);

    // One flipped byte in the packed text: the CRC (or the stream) gives it away.
    const qsizetype stelle = gut.indexOf("[Content_Types].xml") + 19 + 10;
    // 19 is the length of the name, so the flipped byte sits 10 bytes after the name's first
    // occurrence.
    QByteArray kaputt = gut;
    kaputt[stelle] = char(kaputt[stelle] ^ 0x01);
    EXPECT_EQ(fehlerVon([&] { Zip::inhalt(kaputt, u"[Content_Types].xml"_s); }).art(), Zip::ZipFehler::Art::kaputt);

    // A stored member whose content changed but whose CRC did not.
    QByteArray falscheSumme = gut;
    // 10 is the length of zufall.bin, so offset 100 past the name lands among the stored random
    // bytes; flipping bit 0x40 changes the data but not the recorded CRC.
    const qsizetype zufallStart = gut.indexOf("zufall.bin") + 10;
    falscheSumme[zufallStart + 100] = char(falscheSumme[zufallStart + 100] ^ 0x40);
    EXPECT_EQ(fehlerVon([&] { Zip::inhalt(falscheSumme, u"zufall.bin"_s); }).text(),
        u"Das Archiv ließ sich nicht lesen: die Prüfsumme von zufall.bin stimmt nicht"_s);

    // Cut anywhere: an error, never a crash or a silent result.
    for (qsizetype n = 0; n < gut.size(); n += 37) {
        SCOPED_TRACE(n);
        // Prefixes in 37-byte steps starting at 0; each must throw while listing or while reading
        // some member.
        const QByteArray kurz = gut.left(n);
        try {
            for (const Zip::Eintrag& e : Zip::eintraege(kurz))
                Zip::inhalt(kurz, e);
            ADD_FAILURE() << "a truncated archive was read";
        } catch (const Zip::ZipFehler&) {
        }
    }
    // Random mutations never crash and never hand out bytes that differ from the original.
    QRandomGenerator g(11);
    // Three random overwrites per round from seed 11, so a failing round replays the same way; a
    // round may leave the archive unchanged, which the check still accepts.
    for (int runde = 0; runde < 300; ++runde) {
        QByteArray m = gut;
        for (int k = 0; k < 3; ++k)
            m[g.bounded(int(m.size()))] = char(g.bounded(256));
        try {
            const QList<Zip::Eintrag> liste = Zip::eintraege(m);
            for (const Zip::Eintrag& e : liste) {
                try {
                    const QByteArray b = Zip::inhalt(m, e);
                    bool bekannt = false;
                    // Content equal to any sample member is accepted, not only the one with that
                    // entry's name.
                    for (const Zip::Datei& d : beispiel())
                        bekannt = bekannt || d.inhalt == b;
                    EXPECT_TRUE(bekannt) << "round " << runde << ": " << e.name.toStdString();
                } catch (const Zip::ZipFehler&) {
                }
            }
        } catch (const Zip::ZipFehler&) {
        }
    }
}

TEST(Zip, BombenEndenImFehlerOhneGrosseSpeicheranforderung)
{
    QTemporaryDir ordner;
    // A real member of 1 GiB of zeros packs to about 1 MiB: beyond the size limit.
    const QString gross = ordner.filePath(u"gross.zip"_s);
    // Python streams 1024 blocks of 1 MiB of zeros into one deflated member without zip64 fields.
    const Lauf erzeugt = starte(u"/usr/bin/python3"_s,
        { u"-c"_s,
            u"import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
            "with z.open('sheet.xml','w',force_zip64=False) as f:\n"
            "  b=bytes(1<<20)\n  for i in range(1024): f.write(b)\nz.close()"_s,
            gross });
    ASSERT_EQ(erzeugt.code, 0) << erzeugt.ausgabe.toStdString();
    EXPECT_EQ(fehlerVon([&] { Zip::inhalt(liesDatei(gross), u"sheet.xml"_s); }).text(),
        u"Das Archiv ließ sich nicht lesen: sheet.xml ist zu groß"_s);

    // A small archive whose directory declares 4 GiB for a tiny member; and one that packs
    // more than a thousand to one, below the size limit.
    QByteArray klein = Zip::archiv({ Zip::Datei(u"a.xml"_s, QByteArray(200, 'a')) }, zeitpunktZip);
    // In the ZIP layout, bytes 24 to 27 of a central directory header hold the uncompressed size;
    // they become 0xFEFEFEFE, close to 4 GiB, while the data stays 200 bytes.
    const qsizetype verzeichnis = klein.lastIndexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(verzeichnis, 0);
    for (int i = 0; i < 4; ++i)
        klein[verzeichnis + 24 + i] = char(0xFE);
    EXPECT_LT(klein.size(), 1024);
    try {
        Zip::inhalt(klein, u"a.xml"_s);
        ADD_FAILURE() << "declared 4 GiB read";
    } catch (const Zip::ZipFehler& e) {
        // The declared size that the data cannot fill is expected as kaputt, not as too large.
        EXPECT_EQ(e.art(), Zip::ZipFehler::Art::kaputt);
    }
    // 8 MiB of zeros packed by Zip::archiv itself must be refused with the same too-large message
    // as the 1 GiB member.
    const QByteArray nullen(8 * 1024 * 1024, '\0');
    const QByteArray dicht = Zip::archiv({ Zip::Datei(u"b.xml"_s, nullen) }, zeitpunktZip);
    EXPECT_EQ(fehlerVon([&] { Zip::inhalt(dicht, u"b.xml"_s); }).text(),
        u"Das Archiv ließ sich nicht lesen: b.xml ist zu groß"_s);
}
