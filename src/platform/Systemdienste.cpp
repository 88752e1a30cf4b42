#include "platform/Systemdienste.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace pq::Systemdienste {

void oeffneOrdner(const QString& ordner)
{
    QProcess::startDetached(QStringLiteral("xdg-open"), { ordner });
}

void zeigeImDateimanager(
    const QString& pfad, const QDBusConnection& bus, std::function<void(const QString& ordner)> oeffne)
{
    QDBusMessage anfrage = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    anfrage << QStringList { QUrl::fromLocalFile(pfad).toString() } << QString();
    const QString ordner = QFileInfo(pfad).absolutePath();
    const QDBusPendingCall anruf = bus.asyncCall(anfrage);
    // Without a session bus the call has failed already, and a watcher would never report it.
    if (anruf.isFinished()) {
        if (anruf.isError() && oeffne)
            oeffne(ordner);
        return;
    }
    // Owned by the application, so a reply that arrives after the asking window is gone is still handled.
    auto* warten = new QDBusPendingCallWatcher(anruf, QCoreApplication::instance());
    QObject::connect(warten, &QDBusPendingCallWatcher::finished, warten,
        [ordner, oeffne = std::move(oeffne)](QDBusPendingCallWatcher* w) {
            if (w->isError() && oeffne)
                oeffne(ordner);
            w->deleteLater();
        });
}

} // namespace pq::Systemdienste
