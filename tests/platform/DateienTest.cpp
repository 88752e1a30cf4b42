#include "platform/Dateien.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace pq;

TEST(Dateien, LiesMitGrenzeLiestBisZurGrenzeUndVerweigertMehr)
{
    QTemporaryDir temp;
    const QString pfad = temp.filePath(QStringLiteral("daten"));
    struct Fall
    {
        qsizetype groesse;
        qsizetype hoechstens;
        QString fehler; // empty: the whole file is read
    };
    const QString zuGross = QStringLiteral("Die Datei „%1“ ist zu groß, um sie zu lesen (höchstens %2).");
    const Fall faelle[] = {
        { 0, 10, {} },
        { 10, 10, {} },
        { 2, 1, zuGross.arg(pfad, QStringLiteral("1 Byte")) },
        { 11, 10, zuGross.arg(pfad, QStringLiteral("10 Bytes")) },
        // More than one chunk of the reading loop.
        { 200'000, 200'000, {} },
        { 200'001, 200'000, zuGross.arg(pfad, QStringLiteral("200000 Bytes")) },
        { 64 * 1024 + 1, 64 * 1024, zuGross.arg(pfad, QStringLiteral("64 KB")) },
        { 2 * 1024 * 1024 + 1, 2 * 1024 * 1024, zuGross.arg(pfad, QStringLiteral("2 MB")) },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.groesse);
        QByteArray inhalt(f.groesse, 'x');
        for (qsizetype i = 0; i < inhalt.size(); i += 997)
            inhalt[i] = char('a' + i % 26);
        Dateien::schreibeAtomar(pfad, inhalt);
        try {
            const QByteArray gelesen = Dateien::lies(pfad, f.hoechstens);
            EXPECT_EQ(gelesen, inhalt);
            EXPECT_TRUE(f.fehler.isEmpty());
            // Read into the buffer reserved for the file's size: finding the end grows and
            // copies nothing, so a large file never stands in memory twice.
            EXPECT_LE(gelesen.capacity(), f.groesse + 1);
        } catch (const DateiFehler& e) {
            EXPECT_EQ(e.text(), f.fehler);
        }
    }
}

TEST(Dateien, LiesMitGrenzeEndetAuchBeiEndlosenUndUnlesbarenQuellen)
{
    // A device that reports size 0 and never ends is stopped at the bound.
    EXPECT_THROW(Dateien::lies(QStringLiteral("/dev/zero"), 100'000), DateiFehler);

    QTemporaryDir temp;
    const QString fehlt = temp.filePath(QStringLiteral("fehlt"));
    try {
        Dateien::lies(fehlt, 100);
        ADD_FAILURE() << "fehlende Datei gelesen";
    } catch (const DateiFehler& e) {
        EXPECT_TRUE(
            e.text().startsWith(QStringLiteral("Die Datei „") + fehlt + QStringLiteral("“ ließ sich nicht lesen (")))
            << e.text().toStdString();
    }
    EXPECT_THROW(Dateien::lies(temp.path(), 100), DateiFehler); // a folder
}

// What a path names is refused before anything is read when it is no regular file: a named
// pipe would block the reader until some writer appears, a device would never end.
TEST(Dateien, LiestNurGewoehnlicheDateien)
{
    QTemporaryDir temp;
    const QString fifo = temp.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString nullen = temp.filePath(QStringLiteral("nullen"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), nullen));
    const QString fehlt = temp.filePath(QStringLiteral("fehlt"));
    struct Fall
    {
        QString pfad;
        QString grund;
    };
    const Fall faelle[] = {
        { fifo, QStringLiteral("ist keine gewöhnliche Datei") },
        { nullen, QStringLiteral("ist keine gewöhnliche Datei") },
        { temp.path(), QStringLiteral("ist ein Ordner") },
        { fehlt, QStringLiteral("nicht vorhanden") },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad.toStdString());
        for (const bool mitGrenze : { false, true }) {
            QElapsedTimer uhr;
            uhr.start();
            try {
                if (mitGrenze)
                    Dateien::lies(f.pfad, 1024 * 1024);
                else
                    Dateien::lies(f.pfad);
                ADD_FAILURE() << "gelesen";
            } catch (const DateiFehler& e) {
                EXPECT_EQ(e.text(), DateiFehler::nichtGelesen(f.pfad, f.grund).text());
            }
            EXPECT_LT(uhr.elapsed(), 1000);
        }
    }
}

// Only the temporary files of our own interrupted writes go: regular files of this user,
// named like one of ours plus six random characters, older than this run.
TEST(Dateien, EntferntNurAlteSchreibresteDerEigenenDateien)
{
    QTemporaryDir temp;
    const QString ordner = temp.path();
    const QDateTime vorher = Dateien::laufbeginn().addSecs(-3600);
    const auto datei = [&](const QString& name, const QDateTime& geaendert) {
        QFile f(ordner + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alter Stand");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(geaendert, QFileDevice::FileModificationTime));
    };
    struct Fall
    {
        QString name;
        bool entfernt;
    };
    const Fall faelle[] = {
        { QStringLiteral("pennyquill.pqdb.Ab12Cd"), true },
        { QStringLiteral("pennyquill.pqdb.x9Y8z7"), true },
        { QStringLiteral("pennyquill.pqdb"), false },
        { QStringLiteral("pennyquill.pqdb.Ab12C"), false },
        { QStringLiteral("pennyquill.pqdb.Ab-2Cd"), false },
        { QStringLiteral("andere.pqdb.Ab12Cd"), false },
        { QStringLiteral("pennyquill.pqdb.bak"), false },
    };
    for (const Fall& f : faelle)
        datei(f.name, vorher);
    // Younger than this run: a write of this run may still be using it.
    datei(QStringLiteral("pennyquill.pqdb.Neu123"), QDateTime::currentDateTimeUtc().addSecs(60));
    // A link and a folder named like a leftover stay, and so does the link's target.
    const QString ziel = temp.filePath(QStringLiteral("ziel"));
    datei(QStringLiteral("ziel"), vorher);
    ASSERT_TRUE(QFile::link(ziel, ordner + QStringLiteral("/pennyquill.pqdb.Link12")));
    ASSERT_TRUE(QDir(ordner).mkdir(QStringLiteral("pennyquill.pqdb.Ordnr1")));

    const QStringList entfernt = Dateien::entferneSchreibreste(
        ordner, [](QStringView name) { return name == u"pennyquill.pqdb"; }, Dateien::laufbeginn());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name.toStdString());
        EXPECT_EQ(entfernt.contains(ordner + u'/' + f.name), f.entfernt);
        EXPECT_EQ(QFileInfo::exists(ordner + u'/' + f.name), !f.entfernt);
    }
    EXPECT_EQ(entfernt.size(), 2);
    for (const char* bleibt : { "pennyquill.pqdb.Neu123", "ziel", "pennyquill.pqdb.Ordnr1" })
        EXPECT_TRUE(QFileInfo::exists(ordner + u'/' + QString::fromUtf8(bleibt))) << bleibt;
    EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("/pennyquill.pqdb.Link12")).isSymLink());
}
