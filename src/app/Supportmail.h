#pragma once

#include "platform/Systemdienste.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace pq {

// A mail to the maker's support in the user's mail program: fixed recipient and subject, a body
// that asks for a description and ends with the program version, the system and the time, and
// on request the newest log file attached. Keeps no state. The question whether to attach the
// log is asked by the window that starts the request.
namespace Supportmail {

QString empfaenger();
QString betreff(); // "Supportanfrage"
// "2.1 (57)"; "?" for a part the program does not know.
QString fassung();
// The distribution's name and version.
QString system();

// The body, lines joined by line feeds, without a final one.
QString rumpf(const QString& fassung, const QString& system, const QDateTime& zeitpunkt);
// A mailto: URL with subject and body percent-encoded, "+" written as "%2B"; absent when none
// can be formed.
std::optional<QUrl> mailto(const QString& betreff, const QString& text, const QString& an = empfaenger());

// How the mail leaves the program; tests replace each part.
struct Umgebung
{
    std::function<void(const Systemdienste::Mailentwurf&, std::function<void()> ersatz)> verfasse
        = Systemdienste::verfasseMail;
    std::function<void(const QUrl&)> oeffne = Systemdienste::oeffneAdresse;
    QDBusConnection bus = QDBusConnection::sessionBus(); // where the file manager is asked
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    std::function<QString()> fassung = Supportmail::fassung;
    std::function<QString()> system = Supportmail::system;
};

// Opens a new support mail through xdg-email. When that is not possible, the mailto: URL opens
// a mail without attachment, and an attachment is shown in the file manager to be added by hand.
void oeffne(const std::optional<QString>& anhang, const Umgebung& umgebung = {});

} // namespace Supportmail
} // namespace pq
