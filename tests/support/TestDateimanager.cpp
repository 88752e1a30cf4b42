/*
 * Starts a dbus-daemon of its own and puts a recording file manager on it. `PrivaterBus` reads the
 * bus address, opens a service connection and a client connection under names unique to each
 * instance, and registers `TestDateimanager` as the FileManager1 object and service. Setup
 * failures land in `fehler` instead of throwing.
 */
#include "support/TestDateimanager.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTest>

namespace pq::test {

bool TestDateimanager::handleMessage(const QDBusMessage& nachricht, const QDBusConnection& bus)
{
    // Other members are reported as not handled.
    if (nachricht.member() != QStringLiteral("ShowItems"))
        return false;
    gezeigt += nachricht.arguments().value(0).toStringList();
    // The empty reply lets a caller that is waiting for an answer go on.
    bus.send(nachricht.createReply());
    return true;
}

PrivaterBus::PrivaterBus()
{
    // Keeps connection names distinct across buses made in one process; the second bus uses
    // "dienst-2".
    static int zaehler = 0;
    ++zaehler;
    m_dienstname = QStringLiteral("dienst-%1").arg(zaehler);
    m_kundenname = QStringLiteral("kunde-%1").arg(zaehler);
    m_daemon.start(QStringLiteral("/usr/bin/dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
    // With `--print-address` the daemon writes the bus address as its first output line; the
    // constructor waits up to ten seconds for that line.
    if (!m_daemon.waitForStarted() || !QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 10'000)) {
        fehler = QStringLiteral("dbus-daemon did not start");
        return;
    }
    const QString adresse = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QDBusConnection dienst = QDBusConnection::connectToBus(adresse, m_dienstname);
    const QDBusConnection kunde = QDBusConnection::connectToBus(adresse, m_kundenname);
    if (!dienst.isConnected() || !kunde.isConnected()
        || !dienst.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &dateimanager)
        || !dienst.registerService(QStringLiteral("org.freedesktop.FileManager1")))
        fehler = QStringLiteral("the private bus or its file manager could not be set up");
}

PrivaterBus::~PrivaterBus()
{
    QDBusConnection(m_dienstname).unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(m_dienstname);
    QDBusConnection::disconnectFromBus(m_kundenname);
    m_daemon.kill();
    m_daemon.waitForFinished();
}

bool alleBusantwortenBehandelt()
{
    // Sees only watchers whose parent is the application object.
    return QCoreApplication::instance()->findChildren<QDBusPendingCallWatcher*>().isEmpty();
}

} // namespace pq::test
