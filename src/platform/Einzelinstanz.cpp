#include "platform/Einzelinstanz.h"

#include "platform/Dateien.h"

#include <cerrno>

namespace pq {

namespace {

// Why the lock file could not be created, as the end of a German sentence.
QString grund(QLockFile::LockError fehler, int nummer)
{
    if (fehler == QLockFile::PermissionError)
        return QStringLiteral("keine Schreibberechtigung");
    switch (nummer) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("der Ordner fehlt");
    default:
        return Dateien::grund(nummer);
    }
}

} // namespace

Einzelinstanz::LaeuftBereits::LaeuftBereits()
    : UserErrorBase(QStringLiteral("Pennyquill läuft bereits. Bitte das schon geöffnete Fenster verwenden: zwei "
                                   "gleichzeitig geöffnete Programme würden einander Änderungen überschreiben."))
{
}

Einzelinstanz::Einzelinstanz(const QString& ordner)
    : m_pfad(ordner + u'/' + dateiname())
    , m_sperre(m_pfad)
{
    // Only a lock whose process has died counts as stale, however long a run lasts.
    m_sperre.setStaleLockTime(0);
}

Einzelinstanz::~Einzelinstanz() = default;

void Einzelinstanz::erwirb()
{
    if (m_sperre.isLocked())
        return;
    if (m_sperre.tryLock(0))
        return;
    // The lock file's failed open() leaves its errno behind; taken before anything else runs.
    const int nummer = errno;
    if (m_sperre.error() == QLockFile::LockFailedError)
        throw LaeuftBereits();
    throw DateiFehler::nichtGeschrieben(m_pfad, grund(m_sperre.error(), nummer));
}

} // namespace pq
