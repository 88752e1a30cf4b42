#pragma once

#include "platform/UserError.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace pq {

class Einstellungen;

// Where the database file lives (the program's standard folder or a folder the user
// chose), moving it there, the sync service a folder belongs to, and the in-use lock file
// beside the database that tells another computer or run that the database is open. The
// lock only informs; it blocks nothing.
//
// On Linux the chosen folder is stored as its path under the key the bookmark used, and
// there is no iCloud container.
namespace Datenbankort {

inline QString dateiname()
{
    return QStringLiteral("pennyquill.pqdb");
}
inline QString sperrname()
{
    return QStringLiteral("pennyquill.inbenutzung");
}
inline QString lesezeichenSchluessel()
{
    return QStringLiteral("datenbankOrdnerLesezeichen");
}
inline QString iCloudSchluessel()
{
    return QStringLiteral("datenbankInICloud");
}
inline constexpr qint64 sperrfrist = 43'200; // seconds

// A sync service, by case and provider name.
struct Dienst
{
    enum class Art { cloudSpeicher, keiner, iCloud, dropbox };
    Art art = Art::keiner;
    QString anbieter; // for cloudSpeicher

    bool operator==(const Dienst&) const = default;
    std::optional<QString> name() const;
};

class UmzugsFehler : public UserErrorBase<UmzugsFehler>
{
public:
    enum class Fall { zielBelegt, keineDatenbank };
    static UmzugsFehler zielBelegt(const QString& zielDatei);
    static UmzugsFehler keineDatenbank();
    Fall fall() const { return m_fall; }
    const QString& ziel() const { return m_ziel; }

private:
    UmzugsFehler(Fall fall, QString ziel, QString text);
    Fall m_fall;
    QString m_ziel;
};

// The content of the in-use lock file.
struct Sperre
{
    QString rechner;
    QDateTime seit;
    QUuid kennung;

    bool operator==(const Sperre&) const = default;
};

// ~/.local/share/Pennyquill, created (0700) on every call; a failure is ignored.
QString standardOrdner();
// The folder the user chose, when it is recorded and still a folder.
std::optional<QString> gewaehlterOrdner(const Einstellungen& aus);
// Records the chosen folder.
void merke(const QString& ordner, Einstellungen& in);
// Forgets the chosen folder (and the iCloud flag).
void vergessen(Einstellungen& in);
// Never available on Linux.
std::optional<QString> iCloudOrdner();
std::optional<QString> iCloudDriveSichtbar();
bool inDerICloud(const Einstellungen& einstellungen);

QString aktuellerOrdner(const Einstellungen& einstellungen);
QString aktuellerOrdner();
QString aktuelleDatei(const Einstellungen& einstellungen);
QString aktuelleDatei();

// The sync service of a path, by its components.
Dienst dienst(const QString& pfad);

// Moves the database file from its current place into `nach` and records the new place.
// Returns the new file path. Throws UmzugsFehler, or DateiFehler when the folder cannot
// be made or the move fails (then nothing has changed).
QString verschiebe(const QString& nach, Einstellungen& in);

// This computer's name; "unbekannter Rechner" when the system has none.
QString rechnername();
Sperre eigeneSperre(const QDateTime& jetzt, const QUuid& kennung, const QString& rechner = rechnername());
QByteArray kodiere(const Sperre& sperre);
std::optional<Sperre> dekodiere(const QByteArray& json);
QString sperrdatei(const QString& in);
bool istFremd(const Sperre& sperre, const QUuid& eigene, const QDateTime& jetzt, qint64 frist = sperrfrist);
std::optional<Sperre> fremdeSperre(const QString& in, const QUuid& eigene, const QDateTime& jetzt);
// Writes the lock file (0600, atomically); failures are silent. The folder is not created.
void sperre(const QString& ordner, const Sperre& mit);
// Removes the lock file only when it carries this run's id.
void entsperre(const QString& ordner, const QUuid& kennung);

} // namespace Datenbankort
} // namespace pq
