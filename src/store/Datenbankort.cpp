/*
 * Finds the folder that holds the database, moves the file to another folder, guesses a path's
 * sync service, and reads and writes the in-use lock file. The current folder is chosen from the
 * settings in this order: the iCloud flag (which falls through here, having no folder), then a
 * recorded chosen path, then the standard folder. A move renames the file, deletes the old
 * folder's lock, clears the iCloud flag and records the new folder, so aktuelleDatei then names
 * the moved file. A run removes a lock only when the lock carries that run's own id.
 */
#include "store/Datenbankort.h"

#include "model/Json.h"
#include "model/Uuid.h"
#include "platform/Dateien.h"
#include "platform/Einstellungen.h"
#include "platform/Programmordner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>

namespace pq::Datenbankort {

namespace {

// Makes the path absolute against the working directory and drops ".", ".." and doubled slashes,
// so one folder has one stored form and compares equal in verschiebe.
QString sauber(const QString& pfad)
{
    return QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
}

} // namespace

std::optional<QString> Dienst::name() const
{
    switch (art) {
    case Art::cloudSpeicher:
        return anbieter;
    case Art::keiner:
        return std::nullopt;
    case Art::iCloud:
        return QStringLiteral("iCloud Drive");
    case Art::dropbox:
        return QStringLiteral("Dropbox");
    }
    return std::nullopt;
}

UmzugsFehler::UmzugsFehler(Fall fall, QString ziel, QString text)
    : UserErrorBase(std::move(text))
    , m_fall(fall)
    , m_ziel(std::move(ziel))
{
}

UmzugsFehler UmzugsFehler::zielBelegt(const QString& zielDatei)
{
    // Takes the name of the folder that holds the target: "/home/a/Sync/pennyquill.pqdb" gives
    // "Sync".
    const QString ordnername = QFileInfo(QFileInfo(zielDatei).absolutePath()).fileName();
    return UmzugsFehler(Fall::zielBelegt, zielDatei,
        QStringLiteral("In ") + ordnername
            + QStringLiteral(" liegt bereits eine Datenbank. Bitte einen anderen Ordner wählen oder die vorhandene "
                             "Datei vorher wegräumen."));
}

UmzugsFehler UmzugsFehler::keineDatenbank()
{
    return UmzugsFehler(
        Fall::keineDatenbank, QString(), QStringLiteral("Es gibt noch keine Datenbank zum Verschieben."));
}

QString standardOrdner()
{
    return Programmordner::basis();
}

std::optional<QString> gewaehlterOrdner(const Einstellungen& aus)
{
    const QString pfad = aus.wert(lesezeichenSchluessel()).toString();
    // A recorded path that has been deleted, or that is now a file, counts as no choice, so
    // aktuellerOrdner falls back to the standard folder.
    if (pfad.isEmpty() || !QFileInfo(pfad).isDir())
        return std::nullopt;
    return pfad;
}

void merke(const QString& ordner, Einstellungen& in)
{
    in.setzen(lesezeichenSchluessel(), sauber(ordner));
}

void vergessen(Einstellungen& in)
{
    in.entfernen(lesezeichenSchluessel());
    in.entfernen(iCloudSchluessel());
}

std::optional<QString> iCloudOrdner()
{
    return std::nullopt;
}

std::optional<QString> iCloudDriveSichtbar()
{
    return std::nullopt;
}

bool inDerICloud(const Einstellungen& einstellungen)
{
    return einstellungen.wahrheitswert(iCloudSchluessel());
}

QString aktuellerOrdner(const Einstellungen& einstellungen)
{
    // A set flag alone decides nothing here: iCloudOrdner returns nothing, so the flag falls
    // through to the chosen folder.
    if (inDerICloud(einstellungen))
        if (auto ordner = iCloudOrdner())
            return *ordner;
    if (auto ordner = gewaehlterOrdner(einstellungen))
        return *ordner;
    return standardOrdner();
}

QString aktuellerOrdner()
{
    return aktuellerOrdner(Einstellungen::shared());
}

QString aktuelleDatei(const Einstellungen& einstellungen)
{
    return aktuellerOrdner(einstellungen) + u'/' + dateiname();
}

QString aktuelleDatei()
{
    return aktuelleDatei(Einstellungen::shared());
}

Dienst dienst(const QString& pfad)
{
    const QStringList teile = pfad.split(u'/');
    // The checks run in order and the first hit wins: the iCloud container name, a CloudStorage
    // folder, Dropbox, the table below, then Syncthing markers.
    if (teile.contains(QStringLiteral("Mobile Documents")))
        return { Dienst::Art::iCloud, {} };
    const qsizetype cloud = teile.indexOf(QStringLiteral("CloudStorage"));
    if (cloud >= 0 && cloud + 1 < teile.size()) {
        const QString folgend = teile[cloud + 1];
        // The provider is the next component up to its first hyphen: "CloudStorage/Anbieter-konto"
        // gives "Anbieter".
        return { Dienst::Art::cloudSpeicher, folgend.section(u'-', 0, 0) };
    }
    for (const QString& teil : teile)
        if (teil.startsWith(QStringLiteral("Dropbox")))
            return { Dienst::Art::dropbox, {} };
    // The sync clients of Linux desktops keep their folders in the home folder under the
    // client's name (a second account adds a suffix: "Nextcloud2", "ownCloud (Büro)").
    struct OrdnerDienst
    {
        QLatin1StringView vorsilbe;
        bool genau;
        QLatin1StringView anbieter;
    };
    static constexpr OrdnerDienst ordnerDienste[] = {
        { QLatin1StringView("Nextcloud"), false, QLatin1StringView("Nextcloud") },
        { QLatin1StringView("ownCloud"), false, QLatin1StringView("ownCloud") },
        { QLatin1StringView("Seafile"), false, QLatin1StringView("Seafile") },
        { QLatin1StringView("pCloudDrive"), true, QLatin1StringView("pCloud") },
        { QLatin1StringView("MEGA"), true, QLatin1StringView("MEGA") },
        { QLatin1StringView("MEGAsync"), false, QLatin1StringView("MEGA") },
    };
    for (const QString& teil : teile) {
        for (const OrdnerDienst& d : ordnerDienste) {
            // An exact entry matches only the whole component, so "MEGA" misses "MEGAsync", which
            // the following prefix entry then catches. Prefix entries also catch suffixed account
            // folders.
            if (d.genau ? teil == d.vorsilbe : teil.startsWith(d.vorsilbe))
                return { Dienst::Art::cloudSpeicher, QString(d.anbieter) };
        }
    }
    // Syncthing may share any folder; it marks the top of each shared one with ".stfolder".
    for (QString ordner = QDir::cleanPath(pfad); !ordner.isEmpty() && ordner != u"/";
         ordner = QFileInfo(ordner).path()) {
        // Walks upward from the path itself and asks the filesystem, so the answer depends on the
        // disk as well as on the string.
        if (QFileInfo::exists(ordner + QStringLiteral("/.stfolder")))
            return { Dienst::Art::cloudSpeicher, QStringLiteral("Syncthing") };
        // Stops where a folder is its own parent. For a relative path that ends at ".", this stops
        // an endless loop.
        if (QFileInfo(ordner).path() == ordner)
            break;
    }
    return { Dienst::Art::keiner, {} };
}

QString verschiebe(const QString& nach, Einstellungen& in)
{
    const QString quelle = aktuelleDatei(in);
    // With no database at the current place, the move throws before the target is looked at.
    if (!QFileInfo::exists(quelle))
        throw UmzugsFehler::keineDatenbank();
    const QString ziel = sauber(nach) + u'/' + dateiname();
    if (ziel == sauber(quelle))
        return ziel;
    if (Dateien::vorhanden(ziel))
        throw UmzugsFehler::zielBelegt(ziel);
    if (!Dateien::legeOrdnerAn(nach))
        throw DateiFehler::ordnerFehlt(nach);
    QFile datei(quelle);
    errno = 0;
    // errno was cleared first, so a value left over from an earlier call is not reported as the
    // reason.
    if (!datei.rename(ziel))
        throw DateiFehler::nichtVerschoben(
            quelle, ziel, errno != 0 ? Dateien::grund(errno) : QStringLiteral("unbekannter Fehler"));
    // The lock in the old folder is removed whoever wrote it. The result of the removal is not
    // checked.
    QFile::remove(sperrdatei(QFileInfo(quelle).absolutePath()));
    in.entfernen(iCloudSchluessel());
    merke(nach, in);
    return ziel;
}

QString rechnername()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("unbekannter Rechner") : name;
}

Sperre eigeneSperre(const QDateTime& jetzt, const QUuid& kennung, const QString& rechner)
{
    return { rechner, jetzt, kennung };
}

QByteArray kodiere(const Sperre& sperre)
{
    json::Writer w;
    w.startObject();
    w.field(u"rechner", sperre.rechner);
    w.field(u"seit", sperre.seit);
    w.field(u"kennung", Uuid::text(sperre.kennung));
    w.endObject();
    return w.result();
}

std::optional<Sperre> dekodiere(const QByteArray& json)
{
    try {
        // The 64 KiB limit matches the size check in liesSperre. A JSON error or an unreadable id
        // gives nullopt instead of an exception.
        const json::Dokument wert = json::parse(json, json::Limits { .maxBytes = 64 * 1024 });
        const json::ObjectReader r(wert, u"Sperre");
        Sperre sperre;
        sperre.rechner = r.required<QString>(u"rechner");
        sperre.seit = r.required<QDateTime>(u"seit");
        const auto kennung = Uuid::parse(r.required<QString>(u"kennung"));
        if (!kennung)
            return std::nullopt;
        sperre.kennung = *kennung;
        return sperre;
    } catch (const JsonFehler&) {
        return std::nullopt;
    }
}

QString sperrdatei(const QString& in)
{
    return in + u'/' + sperrname();
}

bool istFremd(const Sperre& sperre, const QUuid& eigene, const QDateTime& jetzt, qint64 frist)
{
    // A lock is foreign only when another run wrote it and it is younger than frist seconds. With
    // 43200 seconds, another run's lock that is 13 hours old counts as stale. A time in the future
    // gives a negative age, so the lock still counts as foreign.
    return sperre.kennung != eigene && sperre.seit.msecsTo(jetzt) < frist * 1000;
}

namespace {

std::optional<Sperre> liesSperre(const QString& ordner)
{
    QFile datei(sperrdatei(ordner));
    // A lock file is a few hundred bytes; anything large is not ours.
    if (!datei.open(QIODevice::ReadOnly) || datei.size() > 64 * 1024)
        return std::nullopt;
    return dekodiere(datei.readAll());
}

} // namespace

std::optional<Sperre> fremdeSperre(const QString& in, const QUuid& eigene, const QDateTime& jetzt)
{
    const auto gelesen = liesSperre(in);
    if (gelesen && istFremd(*gelesen, eigene, jetzt))
        return gelesen;
    return std::nullopt;
}

void sperre(const QString& ordner, const Sperre& mit)
{
    try {
        Dateien::schreibeAtomar(sperrdatei(ordner), kodiere(mit));
    } catch (const UserError&) {
        // The lock only informs other runs; failing to write it must not stop the unlock.
    }
}

void entsperre(const QString& ordner, const QUuid& kennung)
{
    const auto gelesen = liesSperre(ordner);
    // A lock from another run, or one that cannot be read, stays in place.
    if (gelesen && gelesen->kennung == kennung)
        QFile::remove(sperrdatei(ordner));
}

} // namespace pq::Datenbankort
