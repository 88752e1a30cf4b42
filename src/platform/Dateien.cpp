#include "platform/Dateien.h"
#include "platform/Anzahltext.h"

#include "platform/Arbeitsspeicher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return Anzahltext::mit(bytes, u"Byte", u"Bytes");
}

// Taken when the program is loaded, before any of its writes can begin.
const QDateTime programmstart = QDateTime::currentDateTimeUtc();

// QSaveFile's temporary name: the target's name, "." and six letters or digits.
bool istSchreibrest(QStringView name, QStringView& ziel)
{
    constexpr qsizetype zufall = 6;
    if (name.size() < zufall + 2 || name[name.size() - zufall - 1] != u'.')
        return false;
    for (const QChar c : name.last(zufall))
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    ziel = name.first(name.size() - zufall - 1);
    return true;
}

// The errno of the last failed call, or `ersatz` when the call left none.
QString letzterGrund(const QString& ersatz)
{
    return errno != 0 ? Dateien::grund(errno) : ersatz;
}

// Opens a regular file for reading. A named pipe would block open() until some writer
// appears, and a device never ends, so the file is opened without blocking and checked
// before anything is read.
void oeffneGewoehnlich(QFile& datei, const QString& pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw DateiFehler::nichtGelesen(pfad, Dateien::grund(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int nummer = errno;
        ::close(fd);
        throw DateiFehler::nichtGelesen(pfad, Dateien::grund(nummer));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw DateiFehler::nichtGelesen(
            pfad, S_ISDIR(st.st_mode) ? Dateien::grund(EISDIR) : QStringLiteral("ist keine gewöhnliche Datei"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!datei.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw DateiFehler::nichtGelesen(pfad, QStringLiteral("unbekannter Fehler"));
    }
}

Dateien::Stand standAus(const struct stat& st)
{
    constexpr qint64 milliarde = 1'000'000'000;
    return Dateien::Stand { static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
        static_cast<qint64>(st.st_size), qint64(st.st_mtim.tv_sec) * milliarde + st.st_mtim.tv_nsec,
        qint64(st.st_ctim.tv_sec) * milliarde + st.st_ctim.tv_nsec };
}

std::optional<Dateien::Stand> standVon(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return std::nullopt;
    return standAus(st);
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

std::optional<Stand> stand(const QString& pfad)
{
    struct stat st;
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return std::nullopt;
    return standAus(st);
}

void schreibeAtomar(const QString& pfad, QByteArrayView inhalt)
{
    std::optional<Stand> egal;
    schreibeAtomar(pfad, inhalt, egal);
}

void schreibeAtomar(const QString& pfad, QByteArrayView inhalt, std::optional<Stand>& geschrieben)
{
    schreibeAtomar(pfad, [inhalt](const Anhaenger& anhaengen) { anhaengen(inhalt); }, geschrieben);
}

void schreibeAtomar(
    const QString& pfad, const std::function<void(const Anhaenger&)>& schreibe, std::optional<Stand>& geschrieben)
{
    geschrieben.reset();
    const QString unbekannt = QStringLiteral("unbekannter Fehler");
    QSaveFile datei(pfad);
    errno = 0;
    if (!datei.open(QIODevice::WriteOnly))
        throw DateiFehler::nichtGeschrieben(pfad, letzterGrund(unbekannt));
    // QSaveFile creates its temporary file with the umask's mode; narrow it before the
    // first byte is written, so the content is never readable by others.
    errno = 0;
    if (!datei.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString grund = letzterGrund(unbekannt);
        datei.cancelWriting();
        throw DateiFehler::nichtGeschrieben(pfad, grund);
    }
    try {
        schreibe([&](QByteArrayView inhalt) {
            errno = 0;
            if (datei.write(inhalt.data(), inhalt.size()) != inhalt.size())
                throw DateiFehler::nichtGeschrieben(pfad, letzterGrund(unbekannt));
        });
    } catch (...) {
        // The temporary file goes; the previous one was never touched.
        datei.cancelWriting();
        throw;
    }
    // The temporary file keeps its inode through the rename; whatever is found at the
    // path afterwards with another one was put there by someone else.
    const std::optional<Stand> vorher = standVon(datei.handle());
    errno = 0;
    if (!datei.commit())
        throw DateiFehler::nichtGeschrieben(pfad, letzterGrund(unbekannt));
    const std::optional<Stand> danach = stand(pfad);
    if (vorher && danach && danach->geraet == vorher->geraet && danach->inode == vorher->inode)
        geschrieben = danach;
}

QByteArray lies(const QString& pfad)
{
    QFile datei;
    oeffneGewoehnlich(datei, pfad);
    errno = 0;
    QByteArray inhalt = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        throw DateiFehler::nichtGelesen(pfad, letzterGrund(QStringLiteral("Lesefehler")));
    return inhalt;
}

QByteArray lies(const QString& pfad, qsizetype hoechstens)
{
    std::optional<Stand> egal;
    return lies(pfad, hoechstens, egal);
}

QByteArray lies(const QString& pfad, qsizetype hoechstens, std::optional<Stand>& quelle)
{
    quelle.reset();
    QFile datei;
    oeffneGewoehnlich(datei, pfad);
    const std::optional<Stand> vorher = standVon(datei.handle());
    if (datei.size() > hoechstens)
        throw DateiFehler::zuGross(pfad, hoechstens);
    // Read in chunks up to one byte past the bound, so that a larger file is recognised
    // without ever holding it; QIODevice::read(n) would allocate all n bytes up front.
    constexpr qsizetype stueck = 64 * 1024;
    QByteArray inhalt;
    inhalt.reserve(qsizetype(datei.size()) + 1);
    Arbeitsspeicher::grosseSeiten(inhalt.data(), std::size_t(inhalt.capacity()));
    // The pages backed on several threads before the read fills them: the read itself
    // would fault them one by one.
    Arbeitsspeicher::beruehreVorab(inhalt.data(), std::size_t(inhalt.capacity()));
    for (;;) {
        const qsizetype bisher = inhalt.size();
        // The room reserved first, down to the one byte that finds the end of a file of the
        // size seen: growing past the reserve would copy the whole buffer just to read nothing.
        const qsizetype frei = inhalt.capacity() > bisher ? inhalt.capacity() - bisher : stueck;
        const qsizetype mehr = std::min(frei, hoechstens - bisher + 1);
        inhalt.resize(bisher + mehr);
        errno = 0;
        const qint64 gelesen = datei.read(inhalt.data() + bisher, mehr);
        if (gelesen < 0)
            throw DateiFehler::nichtGelesen(pfad, letzterGrund(QStringLiteral("Lesefehler")));
        inhalt.resize(bisher + qsizetype(gelesen));
        if (inhalt.size() > hoechstens)
            throw DateiFehler::zuGross(pfad, hoechstens);
        if (gelesen == 0) {
            // Bytes read while the file changed belong to no single version of it.
            if (vorher && standVon(datei.handle()) == vorher)
                quelle = vorher;
            return inhalt;
        }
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

QDateTime laufbeginn()
{
    return programmstart;
}

QStringList entferneSchreibreste(
    const QString& ordner, const std::function<bool(QStringView ziel)>& gehoertUns, const QDateTime& vor)
{
    QStringList entfernt;
    const QStringList namen = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : namen) {
        QStringView ziel;
        if (!istSchreibrest(name, ziel) || !gehoertUns(ziel))
            continue;
        const QString pfad = ordner + u'/' + name;
        const QByteArray lokal = QFile::encodeName(pfad);
        struct stat st;
        // A link, a folder or another user's file of that name is not ours to remove.
        if (::lstat(lokal.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC).addMSecs(st.st_mtim.tv_nsec / 1'000'000) >= vor)
            continue;
        if (::unlink(lokal.constData()) == 0)
            entfernt.append(pfad);
    }
    return entfernt;
}

QString grund(int fehlernummer)
{
    switch (fehlernummer) {
    case ENOENT:
        return QStringLiteral("nicht vorhanden");
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Berechtigung");
    case EISDIR:
        return QStringLiteral("ist ein Ordner");
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfads ist kein Ordner");
    case ELOOP:
        return QStringLiteral("zu viele symbolische Verknüpfungen");
    case ENAMETOOLONG:
        return QStringLiteral("der Pfad ist zu lang");
    case ENOSPC:
        return QStringLiteral("kein Platz mehr auf dem Datenträger");
    case EDQUOT:
        return QStringLiteral("das Speicherkontingent ist erschöpft");
    case EROFS:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("zu viele geöffnete Dateien");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("die Datei wird gerade benutzt");
    case EEXIST:
        return QStringLiteral("die Datei gibt es schon");
    case EXDEV:
        return QStringLiteral("Ziel auf einem anderen Datenträger");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("ist keine gewöhnliche Datei");
    default:
        return QStringLiteral("Systemfehler %1").arg(fehlernummer);
    }
}

} // namespace Dateien
} // namespace pq
