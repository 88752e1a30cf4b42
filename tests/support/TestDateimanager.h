#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pq::test {

// A file manager on the bus that only records what it was asked to show.
class TestDateimanager : public QDBusVirtualObject
{
public:
    QStringList gezeigt; // the file URLs of ShowItems, in order

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& nachricht, const QDBusConnection& bus) override;
};

// A private session bus (its own dbus-daemon) with a recording file manager on it, and a client
// connection to hand to the code under test. `fehler` is empty when everything runs; a test
// skips when /usr/bin/dbus-daemon is missing (see PQ_REQUIRE_PROGRAM).
class PrivaterBus
{
public:
    PrivaterBus();
    ~PrivaterBus();
    PrivaterBus(const PrivaterBus&) = delete;
    PrivaterBus& operator=(const PrivaterBus&) = delete;

    QString fehler;
    TestDateimanager dateimanager;
    QDBusConnection kunde() const { return QDBusConnection(m_kundenname); }

private:
    QProcess m_daemon;
    QString m_dienstname;
    QString m_kundenname;
};

// True once every answer to a bus call has been handled.
bool alleBusantwortenBehandelt();

} // namespace pq::test
