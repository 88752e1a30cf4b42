#pragma once

#include "platform/UserError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The key-encryption key derived from the database password (PBKDF2-HMAC-SHA256) and the
// random salts for it. The database file stores salt and iteration count beside the data
// key that this key wraps.
namespace pq::PasswordKey {

inline constexpr quint32 defaultIterations = 600000;
inline constexpr int keyLength = 32;
inline constexpr int saltLength = 16;
inline constexpr int minimumLength = 8; // user-perceived characters

class PasswordError : public UserErrorBase<PasswordError>
{
public:
    enum class Fall { derivationFailed, tooShort };

    static PasswordError derivationFailed(qint32 status);
    static PasswordError tooShort(int mindestens);

    Fall fall() const { return m_fall; }
    // The library's status for `derivationFailed`, the minimum length for `tooShort`.
    qint64 wert() const { return m_wert; }

private:
    PasswordError(Fall fall, qint64 wert, QString text);
    Fall m_fall;
    qint64 m_wert;
};

// The number of characters as the user sees them (an umlaut or an emoji counts once).
qsizetype zeichenanzahl(const QString& password);

// 16 bytes from the system's secure random source.
QByteArray newSalt();

// The 32-byte key. Throws `tooShort(8)` for a password of fewer than 8 characters, and
// also for one that contains a NUL character: such a password would otherwise be cut at
// the NUL by other implementations of this format, and a key from a shorter password than
// the one the user typed is not what they chose. Throws `derivationFailed` when the
// library fails. The iteration count goes to the library unchanged, up to 2^32 - 1.
QByteArray derive(const QString& password, QByteArrayView salt, quint32 iterations = defaultIterations);

} // namespace pq::PasswordKey
