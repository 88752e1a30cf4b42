/*
 * Helpers shared by the tests. They find test data below PQ_TESTDATA, read files and permission
 * bits, and run child processes with a time limit. They also check that required programs or
 * Python modules exist, write a mail script whose calls can be read back, wait on a condition
 * while the event loop runs, and turn off the leak check for child processes within a scope. The
 * functions keep no shared state: fehlendePythonModule builds on fehlendesProgramm and ausfuehren,
 * and mailstubArgumente reads the file that the mailstub script writes.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtGlobal>

#include <sys/stat.h>

namespace pq::test {

bool imCI()
{
    return qEnvironmentVariable("CI") == u"true";
}

QString testdataPfad(const QString& relativ)
{
    const QString basis = qEnvironmentVariable("PQ_TESTDATA");
    if (basis.isEmpty())
        return {};
    const QString pfad = basis + u'/' + relativ;
    // Only an existing path is returned, so callers can treat an empty result as "missing".
    return QFileInfo::exists(pfad) ? QFileInfo(pfad).absoluteFilePath() : QString();
}

QByteArray dateiLesen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int modus(const QString& pfad)
{
    struct stat st;
    // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file type. For
    // example, a regular file with mode 0100644 gives 0644.
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

Prozessergebnis ausfuehren(
    const QString& programm, const QStringList& argumente, const QByteArray& eingabe, int sekunden)
{
    Prozessergebnis ergebnis;
    QProcess p;
    p.start(programm, argumente);
    // If the program cannot start, exitCode stays at -1 and stdErr carries the reason.
    if (!p.waitForStarted(10000)) {
        ergebnis.stdErr = "cannot start " + programm.toUtf8();
        return ergebnis;
    }
    p.write(eingabe);
    // Closing the write channel sends end of file, so a child that reads standard input to its end
    // can finish.
    p.closeWriteChannel();
    if (!p.waitForFinished(sekunden * 1000)) {
        p.kill();
        // Waits for the killed process, so the QProcess is not destroyed while the child still
        // runs.
        p.waitForFinished();
        ergebnis.stdErr = "timeout";
        return ergebnis;
    }
    // A crash counts as -1 instead of whatever exitCode() would report.
    ergebnis.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    ergebnis.stdOut = p.readAllStandardOutput();
    ergebnis.stdErr = p.readAllStandardError();
    return ergebnis;
}

QString fehlendesProgramm(const QString& programm)
{
    const QFileInfo info(programm);
    if (info.isAbsolute())
        return info.isExecutable() ? QString() : programm + u" not found"_qs;
    // Each PATH entry is tried in order, and the first directory holding an executable of that
    // name ends the search.
    for (const QString& dir : qEnvironmentVariable("PATH").split(u':')) {
        if (QFileInfo(dir + u'/' + programm).isExecutable())
            return {};
    }
    return programm + u" not found on PATH"_qs;
}

QString fehlendePythonModule(const QStringList& module)
{
    if (QString fehlt = fehlendesProgramm(python); !fehlt.isEmpty())
        return fehlt;
    // One interpreter call imports all the modules, so {"a", "b"} runs "import a, b". The first
    // import that fails gives a non-zero exit, and its traceback becomes the reason.
    const Prozessergebnis r = ausfuehren(python, { u"-c"_qs, u"import "_qs + module.join(u", "_qs) });
    if (r.exitCode != 0)
        return u"Python modules missing ("_qs + module.join(u", "_qs) + u"): "_qs + QString::fromUtf8(r.stdErr);
    return {};
}

QString mailstub(const QString& ordner, int status)
{
    const QString pfad = ordner + QStringLiteral("/xdg-email");
    QFile stub(pfad);
    if (!stub.open(QIODevice::WriteOnly))
        return {};
    // Each argument ended by a NUL, since a mail body holds line feeds. Only shell built-ins:
    // the tests run it with nothing else on the PATH.
    stub.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + ordner.toUtf8()
        + "/argumente\"\nexit " + QByteArray::number(status) + "\n");
    stub.close();
    // Owner-only read, write and execute, so the script can be run directly as a program.
    QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return pfad;
}

QStringList mailstubArgumente(const QString& ordner)
{
    QStringList liste = QString::fromUtf8(dateiLesen(ordner + QStringLiteral("/argumente"))).split(QChar(0));
    // Each recorded argument ends in a NUL, so splitting leaves one empty string after the last
    // argument, and removeLast drops it. A file that was never written splits into a single empty
    // string, which is dropped too, giving an empty list.
    liste.removeLast();
    return liste;
}

bool warteBis(const std::function<bool()>& bedingung, int ms)
{
    // If the condition already holds, this returns at once without building an event loop.
    if (bedingung())
        return true;
    const QDeadlineTimer frist(ms, Qt::PreciseTimer);
    QEventLoop schleife;
    QTimer takt;
    takt.setTimerType(Qt::PreciseTimer);
    takt.setInterval(1);
    // The 1 ms precise timer re-checks both the condition and the deadline on each tick. Between
    // ticks the loop delivers other events, such as replies from a server on this thread.
    QObject::connect(&takt, &QTimer::timeout, &schleife, [&] {
        if (bedingung() || frist.hasExpired())
            schleife.quit();
    });
    takt.start();
    schleife.exec();
    // As qWaitFor does: objects handed to deleteLater meanwhile go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The condition is read once more after the deferred deletes. A run that ended on the deadline
    // still reports true if the condition came true at the last moment.
    return bedingung();
}

OhneLeckpruefungImKind::OhneLeckpruefungImKind()
    : m_vorher(qgetenv("ASAN_OPTIONS"))
{
    // Appends to existing options with a colon, so other settings stay: "halt_on_error=1" becomes
    // "halt_on_error=1:detect_leaks=0", and an unset variable becomes just "detect_leaks=0".
    qputenv("ASAN_OPTIONS", m_vorher + (m_vorher.isEmpty() ? "" : ":") + "detect_leaks=0");
}

OhneLeckpruefungImKind::~OhneLeckpruefungImKind()
{
    // A former value that was empty is restored by unsetting, so a variable that was set but empty
    // ends up unset.
    if (m_vorher.isEmpty())
        qunsetenv("ASAN_OPTIONS");
    else
        qputenv("ASAN_OPTIONS", m_vorher);
}

} // namespace pq::test
