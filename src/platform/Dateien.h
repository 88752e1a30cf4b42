#pragma once

#include "platform/UserError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pq {

// A file or folder that could not be read or written. The text names the file and the
// system's reason, so that the user can act on it.
class DateiFehler : public UserErrorBase<DateiFehler>
{
public:
    using UserErrorBase::UserErrorBase;

    static DateiFehler nichtGeschrieben(const QString& pfad, const QString& grund);
    static DateiFehler nichtGelesen(const QString& pfad, const QString& grund);
    static DateiFehler zuGross(const QString& pfad, qsizetype hoechstens);
    static DateiFehler ordnerFehlt(const QString& pfad);
    static DateiFehler nichtVerschoben(const QString& von, const QString& nach, const QString& grund);
};

// File operations for user data: private permissions from the first byte on and writes
// that leave either the old or the new content, never a mixture.
namespace Dateien {

// Creates the folder with every missing parent, each new one with mode 0700. True when
// the folder exists afterwards (also when it existed already).
bool legeOrdnerAn(const QString& pfad);

// One version of a file on disk. A file put in its place has another inode (an atomic
// write renames a new one into place); a file changed in place has another size or other
// modification and change times, which are kept to the nanosecond.
struct Stand
{
    quint64 geraet = 0;
    quint64 inode = 0;
    qint64 groesse = 0;
    qint64 geaendertNs = 0;
    qint64 statusGeaendertNs = 0;

    bool operator==(const Stand&) const = default;
};

// The state of what is at the path now; nullopt when nothing can be found there.
std::optional<Stand> stand(const QString& pfad);

// Replaces the file's content as one step: the bytes go to a temporary file in the same
// folder, which is created with mode 0600, synced and renamed over the target. On failure
// the previous file stays as it was and DateiFehler is thrown. The folder is not created.
void schreibeAtomar(const QString& pfad, QByteArrayView inhalt);
// The same, reporting the state of the file written as it stands after the rename, or
// nullopt when another file has already taken its place.
void schreibeAtomar(const QString& pfad, QByteArrayView inhalt, std::optional<Stand>& geschrieben);

// The same for content made chunk by chunk: `schreibe` gets a function that appends bytes
// to the temporary file (throwing DateiFehler when it cannot). Whatever `schreibe` throws
// leaves the previous file as it was and is passed on.
using Anhaenger = std::function<void(QByteArrayView)>;
void schreibeAtomar(const QString& pfad, const std::function<void(const Anhaenger&)>& schreibe,
    std::optional<Stand>& geschrieben);
// The whole file; throws DateiFehler when it cannot be read or is no regular file (a
// folder, a named pipe that would block, a device).
QByteArray lies(const QString& pfad);
// The whole file when it holds at most `hoechstens` bytes; throws DateiFehler when it
// cannot be read, is no regular file or is larger. Never reads (or allocates) much more
// than the bound, whatever the file claims as its size: it may grow while being read.
QByteArray lies(const QString& pfad, qsizetype hoechstens);
// The same, reporting the state of the file the bytes came from, or nullopt when it
// changed while it was read.
QByteArray lies(const QString& pfad, qsizetype hoechstens, std::optional<Stand>& quelle);

// Copies the file atomically (through `schreibeAtomar`, so the copy has mode 0600).
void kopiere(const QString& von, const QString& nach);

// True when something (file, folder, dangling symbolic link) exists at the path.
bool vorhanden(const QString& pfad);

// When this run of the program began.
QDateTime laufbeginn();

// Removes what interrupted atomic writes left in `ordner` (not in its sub-folders): the
// temporary files that would have been renamed into place, named like the target plus "."
// and six letters or digits. Only regular files of this user whose target name
// `gehoertUns` accepts and that were last changed before `vor` are removed: a write of
// this run may still be under way. Returns the removed paths; never throws.
QStringList entferneSchreibreste(
    const QString& ordner, const std::function<bool(QStringView ziel)>& gehoertUns, const QDateTime& vor);

// The system's reason for a failed file operation (an errno value), in German as the end of
// a sentence: "ist ein Ordner", "keine Berechtigung" …
QString grund(int fehlernummer);

} // namespace Dateien
} // namespace pq
