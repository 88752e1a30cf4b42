#include "platform/Systemdienste.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace pq;

namespace {

// A file manager that only records what it was asked to show.
class Dateimanager : public QDBusVirtualObject
{
public:
    QStringList gezeigt;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& nachricht, const QDBusConnection& bus) override
    {
        if (nachricht.member() != QStringLiteral("ShowItems"))
            return false;
        gezeigt += nachricht.arguments().value(0).toStringList();
        bus.send(nachricht.createReply());
        return true;
    }
};

// True once every answer to a bus call has been handled.
bool alleAntwortenBehandelt()
{
    return QCoreApplication::instance()->findChildren<QDBusPendingCallWatcher*>().isEmpty();
}

} // namespace

TEST(SystemdiensteTest, RevealAsksTheFileManagerAndOpensTheFolderOnlyWhenNoneAnswers)
{
    const QString pfad = QStringLiteral("/home/anna/Finanzen/Pennyquill.pqdb");
    QStringList geoeffnet;
    const auto oeffne = [&geoeffnet](const QString& ordner) { geoeffnet.append(ordner); };

    // No bus at all: the call fails, so the folder opens instead.
    const QDBusConnection ohne
        = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("ohne"));
    ASSERT_FALSE(ohne.isConnected());
    Systemdienste::zeigeImDateimanager(pfad, ohne, oeffne);
    ASSERT_TRUE(QTest::qWaitFor(alleAntwortenBehandelt, 10'000));
    EXPECT_EQ(geoeffnet, QStringList { QStringLiteral("/home/anna/Finanzen") });

    // A private session bus with a file manager on it: it gets the file, nothing else opens.
    PQ_REQUIRE_PROGRAM(QStringLiteral("/usr/bin/dbus-daemon"));
    QProcess daemon;
    daemon.start(QStringLiteral("/usr/bin/dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.canReadLine(); }, 10'000));
    const QString adresse = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection dienst = QDBusConnection::connectToBus(adresse, QStringLiteral("dienst"));
        const QDBusConnection kunde = QDBusConnection::connectToBus(adresse, QStringLiteral("kunde"));
        ASSERT_TRUE(dienst.isConnected() && kunde.isConnected());
        Dateimanager manager;
        ASSERT_TRUE(dienst.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
        ASSERT_TRUE(dienst.registerService(QStringLiteral("org.freedesktop.FileManager1")));

        geoeffnet.clear();
        Systemdienste::zeigeImDateimanager(pfad, kunde, oeffne);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.gezeigt.isEmpty(); }, 10'000));
        EXPECT_EQ(manager.gezeigt, QStringList { QUrl::fromLocalFile(pfad).toString() });
        // The reply has to be handled before one can tell the fallback stayed away.
        ASSERT_TRUE(QTest::qWaitFor(alleAntwortenBehandelt, 10'000));
        EXPECT_TRUE(geoeffnet.isEmpty());
        dienst.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("dienst"));
    QDBusConnection::disconnectFromBus(QStringLiteral("kunde"));
    daemon.kill();
    daemon.waitForFinished();
}
