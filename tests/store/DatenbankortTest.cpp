/*
 * Tests how the database location is handled: when another run's lock still counts, how the lock
 * file is written, read back and released, how a path is mapped to a sync service, and how moving
 * the database records the new folder in the settings. Each test builds its own temporary folder
 * or settings file. The lock tests use fixed clock times so that ages fall exactly on the
 * twelve-hour boundary.
 */
#include "store/Datenbankort.h"

#include "model/Uuid.h"
#include "platform/Dateien.h"
#include "platform/Einstellungen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pq;

// A lock from another run is foreign only while it is younger than twelve hours, and also when its
// time lies in the future. A lock carrying this run's own id is never foreign, whatever its age.
TEST(Datenbankort, ForeignLockRules)
{
    const QUuid eigene = QUuid::createUuid();
    const QUuid andere = QUuid::createUuid();
    const QDateTime jetzt(QDate(2026, 11, 17), QTime(20, 0), Qt::UTC);
    struct Fall
    {
        const char* name;
        QUuid kennung;
        qint64 alterSekunden;
        bool fremd;
    };
    // alterSekunden is how long before jetzt the lock was taken, and a negative value puts it
    // after jetzt. For example, 12 * 3600 = 43200 s is already stale, while 43140 s (11 h 59 min)
    // is not.
    const Fall faelle[] = {
        { "other run, 11 h 59 min", andere, 11 * 3600 + 59 * 60, true },
        { "other run, exactly 12 h", andere, 12 * 3600, false },
        { "other run, 12 h and a second", andere, 12 * 3600 + 1, false },
        { "other run, a minute in the future", andere, -60, true },
        { "this run, a minute old", eigene, 60, false },
        { "this run, in the future", eigene, -60, false },
    };
    for (const Fall& f : faelle) {
        // With alterSekunden = -60 the lock time is 20:01, one minute after jetzt.
        const Datenbankort::Sperre s
            = Datenbankort::eigeneSperre(jetzt.addSecs(-f.alterSekunden), f.kennung, QStringLiteral("arbeitsrechner"));
        EXPECT_EQ(Datenbankort::istFremd(s, eigene, jetzt), f.fremd) << f.name;
    }
}

TEST(Datenbankort, LockFileIsWrittenReadAndReleasedOnlyByItsRun)
{
    QTemporaryDir tmp;
    const QUuid eigene = QUuid::createUuid();
    const QUuid andere = QUuid::createUuid();
    const QDateTime jetzt(QDate(2026, 11, 17), QTime(20, 0, 5), Qt::UTC);
    // The lock belongs to andere, so from the view of eigene it is foreign.
    const auto sperre = Datenbankort::eigeneSperre(jetzt, andere, QStringLiteral("Laptop"));

    Datenbankort::sperre(tmp.path(), sperre);
    const QString datei = Datenbankort::sperrdatei(tmp.path());
    // The expected bytes fix the key order as rechner, seit, kennung, and the time as UTC with a
    // trailing Z and no fractional seconds.
    EXPECT_EQ(test::dateiLesen(datei),
        QByteArray(R"({"rechner":"Laptop","seit":"2026-11-17T20:00:05Z","kennung":")") + Uuid::text(andere).toUtf8()
            + "\"}");
    // Neither the group nor others may read the lock file.
    EXPECT_EQ(QFileInfo(datei).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // One minute later the lock is still well under twelve hours old, so it is foreign and reads
    // back equal to what was written.
    EXPECT_EQ(Datenbankort::fremdeSperre(tmp.path(), eigene, jetzt.addSecs(60)), sperre);

    // Releasing with an id other than the one in the file leaves the file in place.
    Datenbankort::entsperre(tmp.path(), eigene);
    EXPECT_TRUE(QFileInfo::exists(datei));
    Datenbankort::entsperre(tmp.path(), andere);
    EXPECT_FALSE(QFileInfo::exists(datei));

    // Neither unparsable JSON nor a lock without kennung counts as foreign. Neither can be
    // released either, since there is no id in it to match.
    for (const QByteArray& kaputt :
        { QByteArray("{kein json"), QByteArray(R"({"rechner":"Laptop","seit":"2026-11-17T20:00:05Z"})") }) {
        Dateien::schreibeAtomar(datei, kaputt);
        EXPECT_FALSE(Datenbankort::fremdeSperre(tmp.path(), eigene, jetzt));
        Datenbankort::entsperre(tmp.path(), andere);
        EXPECT_TRUE(QFileInfo::exists(datei));
    }
    // The folder is not created for a lock.
    Datenbankort::sperre(tmp.filePath(QStringLiteral("fehlt")), sperre);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("fehlt"))));
}

// The service is decided from the path text alone. Case matters ("dropbox" is not matched), and a
// trailing number or "sync" after a client folder name still counts ("Nextcloud2", "MEGAsync"). A
// longer word only sharing the prefix does not count ("Megaphon"). The CloudStorage folder itself,
// with no provider folder below it, gives no service.
TEST(Datenbankort, SyncServiceOfAPath)
{
    using Art = Datenbankort::Dienst::Art;
    struct Fall
    {
        const char* pfad;
        Art art;
        std::optional<QString> name;
    };
    const Fall faelle[] = {
        { "/Users/a/Library/Mobile Documents/com~apple~CloudDocs/Finanzen", Art::iCloud,
            QStringLiteral("iCloud Drive") },
        { "/Users/a/Library/CloudStorage/OneDrive-Persönlich/Finanzen", Art::cloudSpeicher,
            QStringLiteral("OneDrive") },
        { "/Users/a/Library/CloudStorage/Dropbox/Finanzen", Art::cloudSpeicher, QStringLiteral("Dropbox") },
        { "/Users/a/Dropbox (Privat)/Finanzen", Art::dropbox, QStringLiteral("Dropbox") },
        { "/Users/a/Library/CloudStorage", Art::keiner, std::nullopt },
        { "/home/a/dropbox/x", Art::keiner, std::nullopt },
        { "/home/a/Nextcloud/Finanzen", Art::cloudSpeicher, QStringLiteral("Nextcloud") },
        { "/home/a/Nextcloud2/Finanzen", Art::cloudSpeicher, QStringLiteral("Nextcloud") },
        { "/home/a/ownCloud/Finanzen", Art::cloudSpeicher, QStringLiteral("ownCloud") },
        { "/home/a/Seafile/Meine Bibliothek/Finanzen", Art::cloudSpeicher, QStringLiteral("Seafile") },
        { "/home/a/pCloudDrive/Finanzen", Art::cloudSpeicher, QStringLiteral("pCloud") },
        { "/home/a/MEGA/Finanzen", Art::cloudSpeicher, QStringLiteral("MEGA") },
        { "/home/a/MEGAsync/Finanzen", Art::cloudSpeicher, QStringLiteral("MEGA") },
        { "/home/a/Megaphon/Finanzen", Art::keiner, std::nullopt },
    };
    for (const Fall& f : faelle) {
        const auto d = Datenbankort::dienst(QString::fromUtf8(f.pfad));
        EXPECT_EQ(d.art, f.art) << f.pfad;
        EXPECT_EQ(d.name(), f.name) << f.pfad;
    }
}

// A folder shared by Syncthing carries ".stfolder" at its top; everything below it is synced.
TEST(Datenbankort, ASyncthingFolderIsASyncService)
{
    QTemporaryDir tmp;
    const QString geteilt = tmp.filePath(QStringLiteral("Sync"));
    ASSERT_TRUE(QDir().mkpath(geteilt + QStringLiteral("/.stfolder")));
    ASSERT_TRUE(QDir().mkpath(geteilt + QStringLiteral("/Finanzen")));
    // Lokal carries no .stfolder marker, so it maps to no service. The file path in pfade is never
    // created, yet it is still matched, because the marker is found in a parent folder.
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("Lokal"))));
    const QStringList pfade { geteilt, geteilt + QStringLiteral("/Finanzen"),
        geteilt + QStringLiteral("/Finanzen/pennyquill.pqdb") };
    for (const QString& pfad : pfade) {
        const auto d = Datenbankort::dienst(pfad);
        EXPECT_EQ(d.art, Datenbankort::Dienst::Art::cloudSpeicher) << pfad.toStdString();
        EXPECT_EQ(d.name(), QStringLiteral("Syncthing")) << pfad.toStdString();
    }
    EXPECT_EQ(Datenbankort::dienst(tmp.filePath(QStringLiteral("Lokal"))).art, Datenbankort::Dienst::Art::keiner);
}

TEST(Datenbankort, MovingTheDatabaseRecordsTheFolder)
{
    QTemporaryDir tmp;
    // The settings live in the temporary folder, so the test never reads or writes real settings.
    Einstellungen einstellungen(tmp.filePath(QStringLiteral("einstellungen.conf")));
    const QString standard = Datenbankort::aktuelleDatei(einstellungen);
    EXPECT_EQ(standard, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Pennyquill/pennyquill.pqdb"));
    EXPECT_TRUE(QFileInfo(Datenbankort::standardOrdner()).isDir());

    // Moving before any database file exists throws instead of creating an empty one.
    try {
        Datenbankort::verschiebe(tmp.filePath(QStringLiteral("ziel")), einstellungen);
        ADD_FAILURE();
    } catch (const Datenbankort::UmzugsFehler& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Es gibt noch keine Datenbank zum Verschieben."));
    }

    Dateien::schreibeAtomar(standard, "verschlüsselt");
    // This lock in the standard folder shows that a no-op move leaves the lock alone and a real
    // move removes it.
    Datenbankort::sperre(Datenbankort::standardOrdner(),
        Datenbankort::eigeneSperre(QDateTime::currentDateTimeUtc(), QUuid::createUuid()));
    // Moving to the folder it is in (written with an extra ".") changes nothing.
    EXPECT_EQ(Datenbankort::verschiebe(Datenbankort::standardOrdner() + QStringLiteral("/."), einstellungen), standard);
    EXPECT_TRUE(QFileInfo::exists(Datenbankort::sperrdatei(Datenbankort::standardOrdner())));

    // A target that already holds a pennyquill.pqdb is refused, and the message names the folder
    // by its last path part. The source file stays where it was.
    const QString belegt = tmp.filePath(QStringLiteral("Belegt"));
    QDir().mkdir(belegt);
    Dateien::schreibeAtomar(belegt + QStringLiteral("/pennyquill.pqdb"), "andere");
    try {
        Datenbankort::verschiebe(belegt, einstellungen);
        ADD_FAILURE();
    } catch (const Datenbankort::UmzugsFehler& e) {
        EXPECT_EQ(e.text(),
            QStringLiteral("In Belegt liegt bereits eine Datenbank. Bitte einen anderen Ordner wählen oder die "
                           "vorhandene Datei vorher wegräumen."));
    }
    EXPECT_TRUE(QFileInfo::exists(standard));

    // Sync/Finanzen does not exist yet. aktuelleDatei returns the new path afterwards, and it
    // would fall back to the standard folder if the folder were missing, so the move must have
    // created it.
    const QString ziel = tmp.filePath(QStringLiteral("Sync/Finanzen"));
    EXPECT_EQ(Datenbankort::verschiebe(ziel, einstellungen), ziel + QStringLiteral("/pennyquill.pqdb"));
    EXPECT_FALSE(QFileInfo::exists(standard));
    EXPECT_FALSE(QFileInfo::exists(Datenbankort::sperrdatei(Datenbankort::standardOrdner())));
    EXPECT_EQ(Datenbankort::aktuelleDatei(einstellungen), ziel + QStringLiteral("/pennyquill.pqdb"));
    // A target outside iCloud records no iCloud key.
    EXPECT_FALSE(einstellungen.hatWert(Datenbankort::iCloudSchluessel()));

    // A recorded folder that is gone falls back to the standard folder.
    QDir(tmp.filePath(QStringLiteral("Sync"))).removeRecursively();
    EXPECT_EQ(Datenbankort::aktuelleDatei(einstellungen), standard);
    // vergessen removes the stored bookmark key from the settings.
    Datenbankort::vergessen(einstellungen);
    EXPECT_FALSE(einstellungen.hatWert(Datenbankort::lesezeichenSchluessel()));
}
