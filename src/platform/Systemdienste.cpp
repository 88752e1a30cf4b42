#include "platform/Systemdienste.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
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

void oeffneAdresse(const QUrl& adresse)
{
    QProcess::startDetached(QStringLiteral("xdg-open"), { adresse.toString(QUrl::FullyEncoded) });
}

void verfasseMail(const Mailentwurf& entwurf, std::function<void()> ersatz)
{
    const auto sonst = [ersatz] {
        if (ersatz)
            ersatz();
    };
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (programm.isEmpty()) {
        QTimer::singleShot(0, QCoreApplication::instance(), sonst);
        return;
    }
    QStringList argumente { QStringLiteral("--subject"), entwurf.betreff, QStringLiteral("--body"), entwurf.text };
    if (entwurf.anhang)
        argumente << QStringLiteral("--attach") << *entwurf.anhang;
    argumente << entwurf.an;

    // Without a parent, so quitting neither waits for it nor kills it; it deletes itself once
    // it has ended.
    auto* prozess = new QProcess;
    prozess->setProgram(programm);
    prozess->setArguments(argumente);
    prozess->setStandardInputFile(QProcess::nullDevice());
    prozess->setStandardOutputFile(QProcess::nullDevice());
    prozess->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(prozess, &QProcess::errorOccurred, prozess, [prozess, sonst](QProcess::ProcessError fehler) {
        if (fehler != QProcess::FailedToStart)
            return; // a crash also ends in `finished`
        sonst();
        prozess->deleteLater();
    });
    QObject::connect(prozess, &QProcess::finished, prozess, [prozess, sonst](int status, QProcess::ExitStatus art) {
        if (art != QProcess::NormalExit || status != 0)
            sonst();
        prozess->deleteLater();
    });
    prozess->start();
}

} // namespace pq::Systemdienste
