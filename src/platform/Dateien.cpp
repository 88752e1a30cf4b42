#include "platform/Dateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pq {

namespace {

QString anzeigename(const QString& pfad)
{
    return QStringLiteral("„") + QDir::toNativeSeparators(pfad) + QStringLiteral("“");
}

// A size limit as people read it: whole megabytes or kilobytes where it is one, else bytes.
QString groesseText(qsizetype bytes)
{
    constexpr qsizetype kilo = 1024;
    if (bytes >= kilo * kilo && bytes % (kilo * kilo) == 0)
        return QString::number(bytes / (kilo * kilo)) + QStringLiteral(" MB");
    if (bytes >= kilo && bytes % kilo == 0)
        return QString::number(bytes / kilo) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" Bytes");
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

DateiFehler DateiFehler::zuGross(const QString& pfad, qsizetype hoechstens)
{
    return DateiFehler(QStringLiteral("Die Datei ") + anzeigename(pfad)
        + QStringLiteral(" ist zu groß, um sie zu lesen (höchstens ") + groesseText(hoechstens) + QStringLiteral(")."));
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

QByteArray lies(const QString& pfad, qsizetype hoechstens)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw DateiFehler::nichtGelesen(pfad, datei.errorString());
    if (datei.size() > hoechstens)
        throw DateiFehler::zuGross(pfad, hoechstens);
    // Read in pieces up to one byte past the bound, so that a larger file is recognised
    // without ever holding it; QIODevice::read(n) would allocate all n bytes up front.
    constexpr qsizetype stueck = 64 * 1024;
    QByteArray inhalt;
    inhalt.reserve(qsizetype(datei.size()) + 1);
    for (;;) {
        const qsizetype bisher = inhalt.size();
        const qsizetype frei = std::max(stueck, inhalt.capacity() - bisher);
        const qsizetype mehr = std::min(frei, hoechstens - bisher + 1);
        inhalt.resize(bisher + mehr);
        const qint64 gelesen = datei.read(inhalt.data() + bisher, mehr);
        if (gelesen < 0)
            throw DateiFehler::nichtGelesen(pfad, datei.errorString());
        inhalt.resize(bisher + qsizetype(gelesen));
        if (inhalt.size() > hoechstens)
            throw DateiFehler::zuGross(pfad, hoechstens);
        if (gelesen == 0)
            return inhalt;
    }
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
