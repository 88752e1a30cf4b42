/*
 * Tests the settings store: defaults registered in memory against values written to a file, values
 * of the wrong type read as missing, change signals only on effective changes, delivered on the
 * object's thread, concurrent writers, the shared instance, and the file's permissions. Each
 * fixture test builds its own instances on a fresh temporary folder, so the settings file starts
 * out absent and nothing leaks between tests. Several tests reopen the same path with a new
 * instance to prove that a value reached the file and was not only held in memory.
 */
#include "platform/Einstellungen.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pq {
namespace {

// QTemporaryDir gives each test its own empty folder and removes it afterwards, so every test
// starts with no settings file.
class EinstellungenTest : public ::testing::Test
{
protected:
    QString pfad() const { return m_ordner.filePath(QStringLiteral("Pennyquill.conf")); }

    QTemporaryDir m_ordner;
};

TEST_F(EinstellungenTest, StoredValuesWinOverDefaultsAndRemovalRevertsToThem)
{
    Einstellungen e(pfad());
    e.registriereStandardwerte(
        { { QStringLiteral("autoLockMinutes"), 15 }, { QStringLiteral("protokollAktiv"), true } });

    EXPECT_EQ(e.wert(QStringLiteral("autoLockMinutes")), QVariant(15));
    EXPECT_FALSE(e.hatWert(QStringLiteral("autoLockMinutes")));
    EXPECT_FALSE(e.wert(QStringLiteral("unbekannt")).isValid());
    EXPECT_FALSE(e.wahrheitswert(QStringLiteral("unbekannt")));
    EXPECT_EQ(e.ganzzahl(QStringLiteral("unbekannt")), 0);
    EXPECT_EQ(e.text(QStringLiteral("unbekannt")), QString());

    // 0 differs from the default 15, so it counts as stored even though it is a falsy number.
    e.setzen(QStringLiteral("autoLockMinutes"), 0);
    EXPECT_TRUE(e.hatWert(QStringLiteral("autoLockMinutes")));
    EXPECT_EQ(e.ganzzahl(QStringLiteral("autoLockMinutes")), 0);

    e.setzen(QStringLiteral("protokollAktiv"), false);
    EXPECT_FALSE(e.wahrheitswert(QStringLiteral("protokollAktiv")));

    e.entfernen(QStringLiteral("autoLockMinutes"));
    EXPECT_FALSE(e.hatWert(QStringLiteral("autoLockMinutes")));
    EXPECT_EQ(e.ganzzahl(QStringLiteral("autoLockMinutes")), 15);
    // Setting an invalid QVariant acts like entfernen: the key reverts to its default, here true.
    e.setzen(QStringLiteral("protokollAktiv"), QVariant());
    EXPECT_TRUE(e.wahrheitswert(QStringLiteral("protokollAktiv")));

    // Defaults live in memory only: a fresh instance without them sees nothing.
    Einstellungen ohneStandard(pfad());
    // Without registriereStandardwerte the removed key and the invalid-set key both read as
    // invalid, which shows neither default was written.
    EXPECT_FALSE(ohneStandard.wert(QStringLiteral("autoLockMinutes")).isValid());
    EXPECT_FALSE(ohneStandard.wert(QStringLiteral("protokollAktiv")).isValid());
}

TEST_F(EinstellungenTest, ValuesSurviveANewInstanceWithTheirTypes)
{
    // The length is passed explicitly so the leading NUL does not end the array; the bytes must
    // come back unchanged.
    const QByteArray bytes("\x00\x01\xFFgespeichert\n", 14);
    {
        Einstellungen e(pfad());
        e.setzen(QStringLiteral("beispieldatenZeigen"), true);
        e.setzen(QStringLiteral("defaultPeriodDays"), -1);
        e.setzen(QStringLiteral("glaeubigerID"), QStringLiteral("DE98ZZZ09999999999, „Zusatz“"));
        e.setzen(QStringLiteral("accentColorHex"), QStringLiteral("@1F3A5F"));
        e.setzen(QStringLiteral("meldungenZwischenspeicher"), bytes);
        // One element holds a comma, so the stored list must not be split on commas when read
        // back.
        e.setzen(QStringLiteral("meldungenGesehen"), QStringList { QStringLiteral("a,b"), QStringLiteral("c") });
        // A single-element list must come back as a list, not as plain text.
        e.setzen(QStringLiteral("eine"), QStringList { QStringLiteral("nur") });
        e.setzen(QStringLiteral("lastschriftfristen.37040044"), QStringLiteral("2:14:5:14"));
    }
    Einstellungen e(pfad());
    EXPECT_TRUE(e.wahrheitswert(QStringLiteral("beispieldatenZeigen")));
    EXPECT_EQ(e.ganzzahl(QStringLiteral("defaultPeriodDays")), -1);
    EXPECT_EQ(e.text(QStringLiteral("glaeubigerID")), QStringLiteral("DE98ZZZ09999999999, „Zusatz“"));
    EXPECT_EQ(e.text(QStringLiteral("accentColorHex")), QStringLiteral("@1F3A5F"));
    EXPECT_EQ(e.daten(QStringLiteral("meldungenZwischenspeicher")), bytes);
    EXPECT_EQ(
        e.textliste(QStringLiteral("meldungenGesehen")), QStringList({ QStringLiteral("a,b"), QStringLiteral("c") }));
    EXPECT_EQ(e.textliste(QStringLiteral("eine")), QStringList { QStringLiteral("nur") });
    EXPECT_EQ(e.text(QStringLiteral("lastschriftfristen.37040044")), QStringLiteral("2:14:5:14"));

    // The file is the user's alone.
    EXPECT_EQ(QFile::permissions(pfad()),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// The same stored value feeds a bool key and an int key, and each getter falls back to its default
// when the value does not fit.
TEST_F(EinstellungenTest, AValueOfAnotherTypeCountsAsMissing)
{
    Einstellungen e(pfad());
    e.registriereStandardwerte(
        { { QStringLiteral("protokollAktiv"), true }, { QStringLiteral("autoLockMinutes"), 15 } });
    struct Fall
    {
        QVariant gespeichert;
        bool wahrheitswert;
        int ganzzahl;
    };
    // Traced: "kein Wert" fits neither, giving true and 15. QByteArray "1" is refused for both.
    // "false" parses as bool only. "30" parses as int only. "99999999999" exceeds int, so 15. Int
    // 0 fits both.
    const QList<Fall> faelle = {
        { QStringLiteral("kein Wert"), true, 15 },
        { QByteArray("1"), true, 15 },
        { QStringLiteral("false"), false, 15 },
        { QStringLiteral("30"), true, 30 },
        { QStringLiteral("99999999999"), true, 15 },
        { 0, false, 0 },
    };
    for (const Fall& f : faelle) {
        e.setzen(QStringLiteral("protokollAktiv"), f.gespeichert);
        e.setzen(QStringLiteral("autoLockMinutes"), f.gespeichert);
        EXPECT_EQ(e.wahrheitswert(QStringLiteral("protokollAktiv")), f.wahrheitswert)
            << f.gespeichert.toString().toStdString();
        EXPECT_EQ(e.ganzzahl(QStringLiteral("autoLockMinutes")), f.ganzzahl) << f.gespeichert.toString().toStdString();
    }
}

TEST_F(EinstellungenTest, SignalsOnlyRealChanges)
{
    // As an earlier run left the file: its text format keeps no types.
    QFile datei(pfad());
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    // Written as plain text, so every value comes back as a string, and comparisons must treat
    // "true" and "30" as equal to bool true and int 30.
    datei.write("[General]\ndruckSummen=true\ndefaultPeriodDays=30\n");
    datei.close();
    Einstellungen e(pfad());
    e.registriereStandardwerte({ { QStringLiteral("autoLockMinutes"), 15 } });
    QSignalSpy spy(&e, &Einstellungen::geaendert);

    // The effective value is already 15, so nothing is signalled.
    e.setzen(QStringLiteral("autoLockMinutes"), 15); // equals the default
    // Reads the inode of the settings file, or 0 when stat fails. A write replaces the file, so an
    // unchanged inode proves nothing was rewritten.
    const auto inode = [this] {
        struct stat st = {};
        return ::stat(QFile::encodeName(pfad()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t vorher = inode();
    // Equal to what the file holds, so there is neither a write nor a signal.
    e.setzen(QStringLiteral("druckSummen"), true);
    e.setzen(QStringLiteral("defaultPeriodDays"), 30);
    EXPECT_EQ(spy.count(), 0);
    // Values the file holds already are not written again (a write replaces the file).
    EXPECT_EQ(inode(), vorher);

    e.setzen(QStringLiteral("autoLockMinutes"), 5);
    // The second identical set changes nothing, so the count stays at 1.
    e.setzen(QStringLiteral("autoLockMinutes"), 5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("autoLockMinutes"));

    // Removing 5 reverts to the default 15, which is one signal. The second removal finds nothing
    // stored and stays silent.
    e.entfernen(QStringLiteral("autoLockMinutes")); // back to 15
    e.entfernen(QStringLiteral("autoLockMinutes"));
    EXPECT_EQ(spy.count(), 2);

    // Nothing is stored for this key, so the new default changes the effective value from 15 to 30
    // and signals.
    e.registriereStandardwerte({ { QStringLiteral("autoLockMinutes"), 30 } }); // nothing stored: effective change
    e.registriereStandardwerte({ { QStringLiteral("druckSummen"), false } }); // stored value still wins
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).toString(), QStringLiteral("autoLockMinutes"));

    // An empty list on a key without a stored value or default leaves the count unchanged.
    e.setzen(QStringLiteral("meldungenGesehen"), QStringList());
    EXPECT_EQ(spy.count(), 3);

    int aufrufe = 0;
    QObject kontext;
    // The callback fires only for its own key: the change to autoLockMinutes below leaves aufrufe
    // alone, and only the druckSummen change counts.
    e.beiAenderung(QStringLiteral("druckSummen"), &kontext, [&aufrufe] { ++aufrufe; });
    e.setzen(QStringLiteral("autoLockMinutes"), 1);
    e.setzen(QStringLiteral("druckSummen"), false);
    EXPECT_EQ(aufrufe, 1);
}

TEST_F(EinstellungenTest, AChangeFromAWorkerThreadArrivesOnTheObjectsThread)
{
    Einstellungen e(pfad());
    QObject kontext;
    QList<QThread*> threads;
    e.beiAenderung(
        QStringLiteral("protokollAktiv"), &kontext, [&threads] { threads.append(QThread::currentThread()); });
    QSignalSpy spy(&e, &Einstellungen::geaendert);

    // The second set repeats the first, so at most one change may be reported.
    std::thread arbeiter([&e] {
        e.setzen(QStringLiteral("protokollAktiv"), false);
        e.setzen(QStringLiteral("protokollAktiv"), false);
    });
    arbeiter.join();
    // Written at once, delivered later on the object's thread.
    EXPECT_FALSE(e.wahrheitswert(QStringLiteral("protokollAktiv")));
    // The value is readable at once, but the signal waits for the object's event loop, which has
    // not run yet.
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, 5000));
    // One more round of events would reveal a late duplicate signal.
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads.first(), e.thread());
}

// 4 threads each write 25 distinct keys, and all 100 must reach the file.
TEST_F(EinstellungenTest, ConcurrentWritersLoseNothing)
{
    Einstellungen e(pfad());
    constexpr int anzahlThreads = 4;
    constexpr int jeThread = 25;
    std::vector<std::thread> arbeiter;
    for (int t = 0; t < anzahlThreads; ++t) {
        arbeiter.emplace_back([&e, t] {
            for (int i = 0; i < jeThread; ++i) {
                // t*1000+i keeps keys apart between threads, e.g. t=2, i=7 gives
                // lastschriftfristen.2007.
                const QString key = QStringLiteral("lastschriftfristen.%1").arg(t * 1000 + i);
                e.setzen(key, i);
                // Readers run alongside writers (the log writer reads its switch).
                if (e.ganzzahl(key) != i)
                    ADD_FAILURE() << key.toStdString();
            }
        });
    }
    for (std::thread& a : arbeiter)
        a.join();

    // A fresh instance reads only the file, so every key seen here was persisted.
    Einstellungen neu(pfad());
    for (int t = 0; t < anzahlThreads; ++t) {
        for (int i = 0; i < jeThread; ++i)
            EXPECT_EQ(neu.ganzzahl(QStringLiteral("lastschriftfristen.%1").arg(t * 1000 + i)), i);
    }
}

TEST(EinstellungenShared, RegistersTheApplicationDefaults)
{
    // Repeated calls return the same object, as the next line checks.
    Einstellungen& e = Einstellungen::shared();
    EXPECT_EQ(&e, &Einstellungen::shared());
    EXPECT_EQ(e.dateipfad(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/Pennyquill/Pennyquill.conf"));
    EXPECT_EQ(e.ganzzahl(QStringLiteral("NSInitialToolTipDelay")), 250);
    EXPECT_FALSE(e.wahrheitswert(QStringLiteral("beispieldatenZeigen")));
    EXPECT_TRUE(e.wahrheitswert(QStringLiteral("protokollAktiv")));
    EXPECT_EQ(e.ganzzahl(QStringLiteral("defaultPeriodDays")), -1);
    EXPECT_EQ(e.ganzzahl(QStringLiteral("autoLockMinutes")), 15);
    // The value 250 comes from a registered default, so nothing is stored for it.
    EXPECT_FALSE(e.hatWert(QStringLiteral("NSInitialToolTipDelay")));
    // Registering defaults alone creates no file at the config location.
    EXPECT_FALSE(QFile::exists(e.dateipfad())); // defaults are not written
}

TEST(EinstellungenShared, FirstUseFromAWorkerThreadStillBelongsToTheGuiThread)
{
    Einstellungen* e = nullptr;
    // The first call happens on a worker thread, yet the instance must belong to the application's
    // main thread.
    std::thread arbeiter([&e] { e = &Einstellungen::shared(); });
    arbeiter.join();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->thread(), QCoreApplication::instance()->thread());
}

} // namespace
} // namespace pq

namespace pq {
namespace {

// The settings hold the creditor identifier and the database's place: under any umask
// their folder is 0700 and their file is never readable by others, not even briefly.
TEST(EinstellungenRechte, UnterUmaskNullNurFuerDenBesitzer)
{
    QTemporaryDir tmp;
    // With umask 0, any mode wider than 0600 or 0700 would show up unmasked; the guard restores
    // the old umask on every exit.
    const mode_t vorher = ::umask(0);
    const auto zurueck = qScopeGuard([vorher] { ::umask(vorher); });

    // The nested folder does not exist yet, so the first write must create it with mode 0700.
    const QString neuerOrdner = tmp.filePath(QStringLiteral("config/Pennyquill"));
    Einstellungen neu(neuerOrdner + QStringLiteral("/Pennyquill.conf"));
    neu.setzen(QStringLiteral("autoLockMinutes"), 5);
    EXPECT_EQ(test::modus(neuerOrdner), 0700);
    EXPECT_EQ(test::modus(neuerOrdner + QStringLiteral("/Pennyquill.conf")), 0600);

    // In a folder that exists, the file must be born owner-only: QSettings would create it
    // under a temporary name with the umask's mode and rename it into place.
    const QString ordner = tmp.filePath(QStringLiteral("vorhanden"));
    ASSERT_EQ(::mkdir(QFile::encodeName(ordner).constData(), 0700), 0);
    // Non-blocking, so the read loop below ends when the queued events are used up instead of
    // waiting for more.
    const int wache = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(wache, 0);
    const auto schliesse = qScopeGuard([wache] { ::close(wache); });
    // Watches creation, renames into the folder and permission changes, which together show how
    // the file came into being.
    ASSERT_GE(
        ::inotify_add_watch(wache, QFile::encodeName(ordner).constData(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB), 0);
    Einstellungen e(ordner + QStringLiteral("/Pennyquill.conf"));
    e.setzen(QStringLiteral("glaeubigerID"), QStringLiteral("DE98ZZZ09999999999"));

    QList<uint32_t> ereignisse; // those naming the settings file itself
    alignas(inotify_event) char puffer[64 * 1024];
    // Each read returns whole records: a fixed header followed by len bytes of name padding, which
    // the inner loop steps over.
    for (ssize_t n; (n = ::read(wache, puffer, sizeof puffer)) > 0;) {
        for (char* p = puffer; p < puffer + n;) {
            const auto* ereignis = reinterpret_cast<const inotify_event*>(p);
            // Only events naming the settings file itself are kept; other names, such as temporary
            // files, are ignored.
            if (ereignis->len > 0 && qstrcmp(ereignis->name, "Pennyquill.conf") == 0)
                ereignisse.append(ereignis->mask);
            p += sizeof(inotify_event) + ereignis->len;
        }
    }
    ASSERT_FALSE(ereignisse.isEmpty());
    // A first IN_CREATE means the file was created under its final name, not renamed into place
    // with IN_MOVED_TO.
    EXPECT_TRUE(ereignisse.first() & IN_CREATE) << "die Datei entstand unter einem anderen Namen";
    // Any IN_ATTRIB would mean the mode was narrowed after creation, leaving a moment when others
    // could read the file.
    for (const uint32_t maske : ereignisse)
        EXPECT_FALSE(maske & IN_ATTRIB) << "die Rechte wurden erst nachträglich eingeschränkt";
    EXPECT_EQ(test::modus(ordner + QStringLiteral("/Pennyquill.conf")), 0600);
    EXPECT_EQ(e.text(QStringLiteral("glaeubigerID")), QStringLiteral("DE98ZZZ09999999999"));
}

} // namespace
} // namespace pq
