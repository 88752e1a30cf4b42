#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>

namespace pq {

// Services of the desktop the program runs on.
namespace Systemdienste {

// Opens `ordner` in the user's file manager (through xdg-open).
void oeffneOrdner(const QString& ordner);

// Shows the file `pfad` selected in the user's file manager through the freedesktop
// FileManager1 interface; when no file manager answers there, `oeffne` gets the file's
// folder instead. Returns at once: the bus call never blocks the calling thread, and the
// folder opens only after the call failed, so the file manager never opens twice.
void zeigeImDateimanager(const QString& pfad, const QDBusConnection& bus = QDBusConnection::sessionBus(),
    std::function<void(const QString& ordner)> oeffne = oeffneOrdner);

} // namespace Systemdienste

} // namespace pq
