#pragma once

#include "platform/UserError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The cryptographic primitives of the database file (OpenSSL 3): secure random bytes,
// PBKDF2-HMAC-SHA256 and AES-256-GCM sealed boxes in the combined form
// nonce (12 bytes) || ciphertext || tag (16 bytes), without associated data.
namespace pq::Krypto {

inline constexpr int nonceLaenge = 12;
inline constexpr int tagLaenge = 16;
inline constexpr int schluesselLaenge = 32;

// The system's random source failed; nothing may be encrypted without it.
class ZufallsFehler : public UserErrorBase<ZufallsFehler>
{
public:
    ZufallsFehler();
};

// `anzahl` bytes from OpenSSL's CSPRNG; throws ZufallsFehler when it cannot deliver.
QByteArray zufall(qsizetype anzahl);

// Frees what OpenSSL keeps for the calling thread (its random generators, its error queue);
// the next call on the thread sets it up again. For jobs on pool threads: a pool's wait for
// its threads can return before a thread's own cleanup has run, and a program that ends then
// leaves that state behind.
void gibFadenFrei() noexcept;

// PBKDF2 with HMAC-SHA256 (RFC 8018) over the full 32-bit iteration count (0 is refused),
// without a heap allocation per round. Fills `ausgabe` (its size is the key length) and
// returns 0, or returns the library's error code (never 0) and leaves `ausgabe` zeroed.
int pbkdf2Sha256(QByteArrayView passwort, QByteArrayView salz, quint32 iterationen, QByteArray& ausgabe);

// Seals `klartext` under a 32-byte key with a fresh random nonce. Empty result when the
// key has the wrong length or the library fails.
QByteArray versiegele(QByteArrayView schluessel, QByteArrayView klartext);
// The same written straight to `ziel`, which has room for nonce, ciphertext and tag
// (klartext.size() + nonceLaenge + tagLaenge bytes). False when sealing failed.
bool versiegeleIn(QByteArrayView schluessel, QByteArrayView klartext, char* ziel);

// Seals a text that arrives in chunks, for a box written chunk by chunk: the nonce first,
// then each chunk's ciphertext (as long as the chunk), then the tag.
class Versiegelung
{
public:
    // Throws ZufallsFehler without a random source; `gueltig` is false for a key of the
    // wrong length or when the library fails.
    explicit Versiegelung(QByteArrayView schluessel);
    ~Versiegelung();
    Versiegelung(const Versiegelung&) = delete;
    Versiegelung& operator=(const Versiegelung&) = delete;

    bool gueltig() const { return m_ctx != nullptr; }
    QByteArrayView nonce() const { return m_nonce; }
    // Writes the ciphertext of `klartext` (any length) to `ziel`; false when sealing failed.
    bool weiter(QByteArrayView klartext, char* ziel);
    // Writes the tag (tagLaenge bytes); false when sealing failed. Nothing may follow.
    bool ende(char* tag);

private:
    void* m_ctx = nullptr;
    QByteArray m_nonce;
};

// Opens a sealed box; nullopt for a wrong key, a key of the wrong length, a box shorter
// than nonce and tag, or any altered byte.
std::optional<QByteArray> oeffne(QByteArrayView schluessel, QByteArrayView box);

// Opens the sealed box of `laenge` bytes at `box` where it stands: the plaintext replaces the
// ciphertext (it starts nonceLaenge bytes into the box). False for a wrong key or any
// altered byte; whatever was decrypted is wiped then.
bool oeffneAnOrt(QByteArrayView schluessel, char* box, qsizetype laenge);

// Whether the box opens under the key, checked chunk by chunk without keeping the plaintext.
bool oeffnetSich(QByteArrayView schluessel, QByteArrayView box);

// Overwrites a secret's characters (OPENSSL_cleanse, which the compiler may not drop) and
// empties it. A buffer still shared with another copy is left to that copy's owner.
void vergiss(QString& geheimnis);
void vergiss(QByteArray& geheimnis);

} // namespace pq::Krypto
