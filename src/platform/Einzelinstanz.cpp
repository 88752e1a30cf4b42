#include "platform/Einzelinstanz.h"

#include "platform/Dateien.h"

namespace pq {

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
    if (m_sperre.error() == QLockFile::LockFailedError)
        throw LaeuftBereits();
    throw DateiFehler::nichtGeschrieben(m_pfad, QStringLiteral("Die Sperrdatei ließ sich nicht anlegen."));
}

} // namespace pq
