#include "platform/Einstellungen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace pq {
namespace {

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

    e.setzen(QStringLiteral("autoLockMinutes"), 0);
    EXPECT_TRUE(e.hatWert(QStringLiteral("autoLockMinutes")));
    EXPECT_EQ(e.ganzzahl(QStringLiteral("autoLockMinutes")), 0);

    e.setzen(QStringLiteral("protokollAktiv"), false);
    EXPECT_FALSE(e.wahrheitswert(QStringLiteral("protokollAktiv")));

    e.entfernen(QStringLiteral("autoLockMinutes"));
    EXPECT_FALSE(e.hatWert(QStringLiteral("autoLockMinutes")));
    EXPECT_EQ(e.ganzzahl(QStringLiteral("autoLockMinutes")), 15);
    e.setzen(QStringLiteral("protokollAktiv"), QVariant());
    EXPECT_TRUE(e.wahrheitswert(QStringLiteral("protokollAktiv")));

    // Defaults live in memory only: a fresh instance without them sees nothing.
    Einstellungen ohneStandard(pfad());
    EXPECT_FALSE(ohneStandard.wert(QStringLiteral("autoLockMinutes")).isValid());
    EXPECT_FALSE(ohneStandard.wert(QStringLiteral("protokollAktiv")).isValid());
}

TEST_F(EinstellungenTest, ValuesSurviveANewInstanceWithTheirTypes)
{
    const QByteArray bytes("\x00\x01\xFFgespeichert\n", 14);
    {
        Einstellungen e(pfad());
        e.setzen(QStringLiteral("beispieldatenZeigen"), true);
        e.setzen(QStringLiteral("defaultPeriodDays"), -1);
        e.setzen(QStringLiteral("glaeubigerID"), QStringLiteral("DE98ZZZ09999999999, „Zusatz“"));
        e.setzen(QStringLiteral("accentColorHex"), QStringLiteral("@1F3A5F"));
        e.setzen(QStringLiteral("meldungenZwischenspeicher"), bytes);
        e.setzen(QStringLiteral("meldungenGesehen"), QStringList { QStringLiteral("a,b"), QStringLiteral("c") });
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
    datei.write("[General]\ndruckSummen=true\ndefaultPeriodDays=30\n");
    datei.close();
    Einstellungen e(pfad());
    e.registriereStandardwerte({ { QStringLiteral("autoLockMinutes"), 15 } });
    QSignalSpy spy(&e, &Einstellungen::geaendert);

    e.setzen(QStringLiteral("autoLockMinutes"), 15); // equals the default
    e.setzen(QStringLiteral("druckSummen"), true);
    e.setzen(QStringLiteral("defaultPeriodDays"), 30);
    EXPECT_EQ(spy.count(), 0);

    e.setzen(QStringLiteral("autoLockMinutes"), 5);
    e.setzen(QStringLiteral("autoLockMinutes"), 5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("autoLockMinutes"));

    e.entfernen(QStringLiteral("autoLockMinutes")); // back to 15
    e.entfernen(QStringLiteral("autoLockMinutes"));
    EXPECT_EQ(spy.count(), 2);

    e.registriereStandardwerte({ { QStringLiteral("autoLockMinutes"), 30 } }); // nothing stored: effective change
    e.registriereStandardwerte({ { QStringLiteral("druckSummen"), false } }); // stored value still wins
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).toString(), QStringLiteral("autoLockMinutes"));

    e.setzen(QStringLiteral("meldungenGesehen"), QStringList());
    EXPECT_EQ(spy.count(), 3);

    int aufrufe = 0;
    QObject kontext;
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

    std::thread arbeiter([&e] {
        e.setzen(QStringLiteral("protokollAktiv"), false);
        e.setzen(QStringLiteral("protokollAktiv"), false);
    });
    arbeiter.join();
    // Written at once, delivered later on the object's thread.
    EXPECT_FALSE(e.wahrheitswert(QStringLiteral("protokollAktiv")));
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, 5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads.first(), e.thread());
}

TEST_F(EinstellungenTest, ConcurrentWritersLoseNothing)
{
    Einstellungen e(pfad());
    constexpr int anzahlThreads = 4;
    constexpr int jeThread = 25;
    std::vector<std::thread> arbeiter;
    for (int t = 0; t < anzahlThreads; ++t) {
        arbeiter.emplace_back([&e, t] {
            for (int i = 0; i < jeThread; ++i) {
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

    Einstellungen neu(pfad());
    for (int t = 0; t < anzahlThreads; ++t) {
        for (int i = 0; i < jeThread; ++i)
            EXPECT_EQ(neu.ganzzahl(QStringLiteral("lastschriftfristen.%1").arg(t * 1000 + i)), i);
    }
}

TEST(EinstellungenShared, RegistersTheApplicationDefaults)
{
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
    EXPECT_FALSE(e.hatWert(QStringLiteral("NSInitialToolTipDelay")));
    EXPECT_FALSE(QFile::exists(e.dateipfad())); // defaults are not written
}

TEST(EinstellungenShared, FirstUseFromAWorkerThreadStillBelongsToTheGuiThread)
{
    Einstellungen* e = nullptr;
    std::thread arbeiter([&e] { e = &Einstellungen::shared(); });
    arbeiter.join();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->thread(), QCoreApplication::instance()->thread());
}

} // namespace
} // namespace pq
