#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

Prozessergebnis ausfuehren(
    const QString& programm, const QStringList& argumente, const QByteArray& eingabe, int sekunden)
{
    Prozessergebnis ergebnis;
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForStarted(10000)) {
        ergebnis.stdErr = "cannot start " + programm.toUtf8();
        return ergebnis;
    }
    p.write(eingabe);
    p.closeWriteChannel();
    if (!p.waitForFinished(sekunden * 1000)) {
        p.kill();
        p.waitForFinished();
        ergebnis.stdErr = "timeout";
        return ergebnis;
    }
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
    const Prozessergebnis r = ausfuehren(python, { u"-c"_qs, u"import "_qs + module.join(u", "_qs) });
    if (r.exitCode != 0)
        return u"Python modules missing ("_qs + module.join(u", "_qs) + u"): "_qs + QString::fromUtf8(r.stdErr);
    return {};
}

} // namespace pq::test
