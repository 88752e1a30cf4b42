/*
 * Builds the support mail and hands it to the user's mail program. The body comes from `rumpf`,
 * filled with the version text, the system name and the current time taken from `Umgebung`, so
 * tests can fix all three. `oeffne` passes a draft with the fixed recipient, the fixed subject and
 * the optional attachment to `umgebung.verfasse`, together with a fallback closure for `verfasse`
 * to run. That fallback opens a `mailto:` URL with the same body and shows the attachment in the
 * file manager. The closure captures copies of the functions and the bus, so it does not depend on
 * `umgebung` still existing.
 */
#include "app/Supportmail.h"

#include "model/Lokalisierung.h"
#include "platform/Programmversion.h"

#include <QSysInfo>

namespace pq::Supportmail {

QString empfaenger()
{
    return QStringLiteral("support@pennyquill.de");
}

QString betreff()
{
    return QStringLiteral("Supportanfrage");
}

QString fassung()
{
    const QString unbekannt = QStringLiteral("?");
    // Each part falls back to "?" on its own: version "2.1" with no build number gives "2.1 (?)".
    return Programmversion::version().value_or(unbekannt) + QStringLiteral(" (")
        + Programmversion::buildnummer().value_or(unbekannt) + u')';
}

QString system()
{
    return QSysInfo::prettyProductName();
}

QString rumpf(const QString& fassung, const QString& system, const QDateTime& zeitpunkt)
{
    QStringList striche;
    // Twenty dashes joined by blanks make a 39-character divider that separates the user's text
    // from the technical lines below it.
    for (int i = 0; i < 20; ++i)
        striche.append(QStringLiteral("–"));
    return QStringList {
        QStringLiteral("Bitte beschreiben Sie hier, was nicht funktioniert hat –"),
        QStringLiteral("und was Sie davor getan haben."),
        QString(),
        QString(),
        striche.join(u' '),
        QStringLiteral("Pennyquill ") + fassung,
        system,
        Lokalisierung::zeitpunkt(zeitpunkt, QStringLiteral("de_DE")),
    }
        .join(u'\n');
}

std::optional<QUrl> mailto(const QString& betreff, const QString& text, const QString& an)
{
    // Everything but the unreserved characters is encoded, so "&", "=", "#" and "+" in the
    // text reach the mail program as they are ("+" as "%2B", never to be read as a blank).
    const auto kodiert = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(an);
    // StrictMode takes the query exactly as written; text that is already percent-encoded is not
    // encoded a second time.
    url.setQuery(
        QStringLiteral("subject=") + kodiert(betreff) + QStringLiteral("&body=") + kodiert(text), QUrl::StrictMode);
    // An empty recipient is refused even though a URL without a path could still count as valid.
    if (!url.isValid() || an.isEmpty())
        return std::nullopt;
    return url;
}

void oeffne(const std::optional<QString>& anhang, const Umgebung& umgebung)
{
    const QString text = rumpf(umgebung.fassung(), umgebung.system(), umgebung.jetzt());
    const Systemdienste::Mailentwurf entwurf { empfaenger(), betreff(), text, anhang };
    umgebung.verfasse(entwurf, [text, anhang, oeffne = umgebung.oeffne, bus = umgebung.bus] {
        // The fallback URL uses the default recipient and carries only subject and body, because a
        // `mailto:` link cannot carry a file.
        if (const auto url = mailto(betreff(), text))
            oeffne(*url);
        if (anhang)
            Systemdienste::zeigeImDateimanager(*anhang, bus);
    });
}

} // namespace pq::Supportmail
