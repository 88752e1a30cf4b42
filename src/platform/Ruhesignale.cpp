/*
 * Connects the bus signals of logind and the screen saver to private slots, which turn them into
 * the platform-neutral gehtSchlafen and bildschirmGesperrt signals. The connections are made once,
 * in the constructor. Each slot forwards only the true case, so waking up or the screen saver
 * ending emits nothing.
 */
#include "platform/Ruhesignale.h"

#include <QDBusConnection>

namespace pq {

DBusRuhesignale::DBusRuhesignale(QObject* parent)
    : Ruhesignale(parent)
{
    QDBusConnection system = QDBusConnection::systemBus();
    // An unconnected system bus skips only the sleep signal; the session bus below is still tried.
    if (system.isConnected())
        system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(schlafVorbereitung(bool)));

    QDBusConnection sitzung = QDBusConnection::sessionBus();
    if (sitzung.isConnected()) {
        sitzung.connect(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
            SLOT(bildschirmschonerAktiv(bool)));
        // Both screen saver names are subscribed to, so whichever of them the desktop uses reaches
        // the same slot.
        sitzung.connect(QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
            QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
            SLOT(bildschirmschonerAktiv(bool)));
    }
}

void DBusRuhesignale::schlafVorbereitung(bool beginnt)
{
    // The same signal reports the wake-up with false; only going to sleep locks.
    if (beginnt)
        Q_EMIT gehtSchlafen();
}

void DBusRuhesignale::bildschirmschonerAktiv(bool aktiv)
{
    // ActiveChanged with false means the screen saver ended, which needs no signal.
    if (aktiv)
        Q_EMIT bildschirmGesperrt();
}

} // namespace pq

#include "moc_Ruhesignale.cpp"
