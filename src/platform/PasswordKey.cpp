/*
 * Derives the 32-byte key-encryption key from a password with PBKDF2-HMAC-SHA256 and creates the
 * random salts for it. Before deriving, it checks the password length in grapheme clusters and
 * refuses NUL characters. It reports both failures through PasswordError, whose factories fill in
 * the kind, the number and a German message.
 */
#include "platform/PasswordKey.h"

#include "platform/Krypto.h"

#include <QTextBoundaryFinder>

#include <openssl/crypto.h>

namespace pq::PasswordKey {

PasswordError::PasswordError(Fall fall, qint64 wert, QString text)
    : UserErrorBase(std::move(text))
    , m_fall(fall)
    , m_wert(wert)
{
}

PasswordError PasswordError::derivationFailed(qint32 status)
{
    return PasswordError(Fall::derivationFailed, status,
        QStringLiteral("Der Schlüssel ließ sich nicht aus dem Passwort ableiten (Fehler ") + QString::number(status)
            + QStringLiteral(")."));
}

PasswordError PasswordError::tooShort(int mindestens)
{
    return PasswordError(Fall::tooShort, mindestens,
        QStringLiteral("Das Passwort muss mindestens ") + QString::number(mindestens)
            + QStringLiteral(" Zeichen haben."));
}

qsizetype zeichenanzahl(const QString& password)
{
    // Each step to the next grapheme boundary counts one character. "ab" stops at 1 and 2, giving
    // 2; an empty string gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, password);
    qsizetype anzahl = 0;
    while (finder.toNextBoundary() != -1)
        ++anzahl;
    return anzahl;
}

QByteArray newSalt()
{
    return Krypto::zufall(saltLength);
}

QByteArray derive(const QString& password, QByteArrayView salt, quint32 iterations)
{
    if (zeichenanzahl(password) < minimumLength || password.contains(QChar(u'\0')))
        throw PasswordError::tooShort(minimumLength);
    QByteArray utf8 = password.toUtf8();
    // The buffer's size tells the library how many bytes to produce.
    QByteArray key(keyLength, '\0');
    const int status = Krypto::pbkdf2Sha256(utf8, salt, iterations, key);
    // The UTF-8 copy is wiped before the status check, so it is also cleared when derivation
    // fails.
    OPENSSL_cleanse(utf8.data(), static_cast<size_t>(utf8.size()));
    // Any status other than 0 counts as failure.
    if (status != 0)
        throw PasswordError::derivationFailed(status);
    return key;
}

} // namespace pq::PasswordKey
