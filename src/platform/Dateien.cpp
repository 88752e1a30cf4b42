#include "platform/Dateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pq {

namespace {

QString anzeigename(const QString& pfad)
{
    return QStringLiteral("„") + QDir::toNativeSeparators(pfad) + QStringLiteral("“");
}

} // namespace

DateiFehler DateiFehler::nichtGeschrieben(const QString& pfad, const QString& grund)
{
    return DateiFehler(QStringLiteral("Die Datei ") + anzeigename(pfad) + QStringLiteral(" ließ sich nicht schreiben (")
        + grund + QStringLiteral(")."));
}

DateiFehler DateiFehler::nichtGelesen(const QString& pfad, const QString& grund)
{
    return DateiFehler(QStringLiteral("Die Datei ") + anzeigename(pfad) + QStringLiteral(" ließ sich nicht lesen (")
        + grund + QStringLiteral(")."));
}

DateiFehler DateiFehler::ordnerFehlt(const QString& pfad)
{
    return DateiFehler(QStringLiteral("Der Ordner ") + anzeigename(pfad) + QStringLiteral(" ließ sich nicht anlegen."));
}

DateiFehler DateiFehler::nichtVerschoben(const QString& von, const QString& nach, const QString& grund)
{
    return DateiFehler(QStringLiteral("Die Datei ") + anzeigename(von) + QStringLiteral(" ließ sich nicht nach ")
        + anzeigename(nach) + QStringLiteral(" verschieben (") + grund + QStringLiteral(")."));
}

namespace Dateien {

bool legeOrdnerAn(const QString& pfad)
{
    const QString sauber = QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
    if (QFileInfo(sauber).isDir())
        return true;
    // Walk down from the root so that every folder we make gets 0700 from its creation;
    // QDir::mkpath would create them with the umask's default (usually 0755) first.
    const QStringList teile = sauber.split(u'/', Qt::SkipEmptyParts);
    QString bisher;
    for (const QString& teil : teile) {
        bisher += u'/' + teil;
        const QByteArray lokal = QFile::encodeName(bisher);
        struct stat st;
        if (::stat(lokal.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (::mkdir(lokal.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(sauber).isDir();
}

void schreibeAtomar(const QString& pfad, QByteArrayView inhalt)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        throw DateiFehler::nichtGeschrieben(pfad, datei.errorString());
    // QSaveFile creates its temporary file with the umask's mode; narrow it before the
    // first byte is written, so the content is never readable by others.
    if (!datei.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString grund = datei.errorString();
        datei.cancelWriting();
        throw DateiFehler::nichtGeschrieben(pfad, grund);
    }
    if (datei.write(inhalt.data(), inhalt.size()) != inhalt.size()) {
        const QString grund = datei.errorString();
        datei.cancelWriting();
        throw DateiFehler::nichtGeschrieben(pfad, grund);
    }
    if (!datei.commit())
        throw DateiFehler::nichtGeschrieben(pfad, datei.errorString());
}

QByteArray lies(const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw DateiFehler::nichtGelesen(pfad, datei.errorString());
    QByteArray inhalt = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        throw DateiFehler::nichtGelesen(pfad, datei.errorString());
    return inhalt;
}

void kopiere(const QString& von, const QString& nach)
{
    schreibeAtomar(nach, lies(von));
}

bool vorhanden(const QString& pfad)
{
    struct stat st;
    return ::lstat(QFile::encodeName(pfad).constData(), &st) == 0;
}

} // namespace Dateien
} // namespace pq
