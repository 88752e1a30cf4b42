#pragma once

#include "platform/UserError.h"

#include <QLockFile>
#include <QString>

namespace pq {

// Lets only one process of the program run per program folder. Two running copies would
// each hold the database in memory and overwrite each other's saves; the second is refused
// before it opens anything. A lock left behind by a crashed process is taken over.
class Einzelinstanz
{
public:
    class LaeuftBereits : public UserErrorBase<LaeuftBereits>
    {
    public:
        LaeuftBereits();
    };

    static QString dateiname() { return QStringLiteral("pennyquill.instanz"); }

    // The lock file in `ordner` (the program folder); nothing is taken yet.
    explicit Einzelinstanz(const QString& ordner);
    // Released when this object goes away.
    ~Einzelinstanz();

    Einzelinstanz(const Einzelinstanz&) = delete;
    Einzelinstanz& operator=(const Einzelinstanz&) = delete;

    // Takes the lock; throws LaeuftBereits when another living process holds it, or a
    // DateiFehler when the lock file cannot be written.
    void erwirb();

private:
    QString m_pfad;
    QLockFile m_sperre;
};

} // namespace pq
