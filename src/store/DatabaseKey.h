#pragma once

#include "platform/Schluesselbund.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace pq {

// The data key kept in the keychain for opening the database with Touch ID. Linux has no
// keychain item that asks for the user's presence on every read, so biometry is never
// available here: nothing is stored, and reading finds nothing without touching the
// keyring. The error texts stay for the callers that show them.
namespace DatabaseKey {

class KeyError : public UserErrorBase<KeyError>
{
public:
    enum class Fall { cancelled, keychain };
    static KeyError cancelled();
    static KeyError keychain(qint32 status);
    Fall fall() const { return m_fall; }
    qint32 status() const { return m_status; }

private:
    KeyError(Fall fall, qint32 status, QString text);
    Fall m_fall;
    qint32 m_status;
};

inline QString dienst()
{
    return Schluesselbund::programmkennung() + QStringLiteral(".Datenbankschluessel");
}
inline QString konto()
{
    return QStringLiteral("standard");
}
inline QString bezeichnung()
{
    return QStringLiteral("Pennyquill Datenbank");
}

inline constexpr bool biometryAvailable = false;
inline constexpr bool modernerSchluesselbund = true;

// Fails with `keychain(-50)`: the access control that demands the user's presence cannot
// be made on this platform, and the key must not lie in the keyring without it.
void store(const QByteArray& dataKey);
// Absent: no key is ever stored here.
std::optional<QByteArray> read(const QString& reason = QStringLiteral("die Datenbank zu öffnen"));
// Nothing to delete.
void remove();

} // namespace DatabaseKey
} // namespace pq
