#pragma once

#include <QDBusConnection>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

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

// Opens an address (a web page, a mailto: URL) with the desktop's default program (xdg-open).
void oeffneAdresse(const QUrl& adresse);

// A new mail for the user's mail program.
struct Mailentwurf
{
    QString an;
    QString betreff;
    QString text;
    std::optional<QString> anhang; // path of a file to attach
};

// Starts `xdg-email --subject … --body … [--attach FILE] ADDRESS` and returns at once; it is
// never waited for and keeps running when the program quits, since it may be the mail program
// itself. When xdg-email is not on the PATH, does not start or ends with a status other than 0,
// `ersatz` runs on this thread's event loop, so the caller can offer another way.
void verfasseMail(const Mailentwurf& entwurf, std::function<void()> ersatz);

} // namespace Systemdienste

} // namespace pq
