/*
 * Supplies the cryptography for sealing database data: random bytes, PBKDF2-HMAC-SHA256 key
 * derivation, and AES-256-GCM boxes laid out as nonce, ciphertext, tag. `versiegele` sizes the box
 * and hands it to `versiegeleIn`. `Versiegelung` produces the same layout for input that arrives
 * in chunks. `oeffne`, `oeffneAnOrt` and `oeffnetSich` all go through `entschluessele` and differ
 * only in where the plaintext lands. After a library failure the functions clear OpenSSL's
 * per-thread error queue, so no stale entry is left for a later `fehlercode`.
 */
#include "platform/Krypto.h"

#include "platform/Arbeitsspeicher.h"

#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

#include <memory>

namespace pq::Krypto {

namespace {

// Deleter for the unique_ptr holding a cipher context, so the context is freed on every early
// return.
struct KdfFrei
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// EVP update calls take an int length; large documents go through in chunks.
constexpr qsizetype stueckgroesse = 1 << 24;

// Takes the oldest queued error and discards the rest. A reason of 0 becomes -1, so a failure
// never reads as the success value 0.
int fehlercode()
{
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    const int code = static_cast<int>(ERR_GET_REASON(e));
    return code != 0 ? code : -1;
}

// Runs AES-256-GCM decryption over the ciphertext in chunks, straight into `ziel` (room for
// the whole plaintext) or, when it is null, through a small buffer that is wiped and
// dropped. True only when the tag verifies.
bool entschluessele(QByteArrayView schluessel, QByteArrayView box, char* ziel)
{
    // A box of exactly 28 bytes has an empty ciphertext: the loop below is skipped and only the
    // tag is checked.
    if (schluessel.size() != schluesselLaenge || box.size() < nonceLaenge + tagLaenge)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, KdfFrei> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    const auto* key = reinterpret_cast<const unsigned char*>(schluessel.data());
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
    // The nonce is the box's first 12 bytes, which matches GCM's default IV length, so no IV
    // length is set.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1)
        return false;
    const QByteArrayView chiffrat = box.sliced(nonceLaenge, box.size() - nonceLaenge - tagLaenge);
    constexpr qsizetype pruefstueck = 64 * 1024;
    // With a target, 16 MiB chunks each land at their own position. Without one, 64 KiB chunks all
    // overwrite the same scratch buffer.
    const qsizetype stueck = ziel ? stueckgroesse : pruefstueck;
    QByteArray puffer;
    if (!ziel)
        puffer = QByteArray(pruefstueck + 16, Qt::Uninitialized);
    const auto wohin
        = [&](qsizetype pos) { return reinterpret_cast<unsigned char*>(ziel ? ziel + pos : puffer.data()); };
    bool echt = true;
    qsizetype pos = 0;
    // The loop stops at the first failed update. For example, 40 MiB of ciphertext with a target
    // is processed as 16, 16 and 8 MiB.
    for (; pos < chiffrat.size() && echt; pos += stueck) {
        const int laenge = static_cast<int>(std::min(stueck, chiffrat.size() - pos));
        int raus = 0;
        // GCM is a stream mode: each chunk gives exactly as many bytes as went in.
        echt = EVP_DecryptUpdate(
                   ctx.get(), wohin(pos), &raus, reinterpret_cast<const unsigned char*>(chiffrat.data() + pos), laenge)
            == 1;
    }
    if (echt) {
        // The tag is copied because the ctrl call takes a non-const pointer.
        QByteArray tag = box.last(tagLaenge).toByteArray();
        int raus = 0;
        // Only this final call checks the tag. Until it succeeds, the plaintext already written is
        // unauthenticated.
        echt = EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagLaenge, tag.data()) == 1
            && EVP_DecryptFinal_ex(ctx.get(), wohin(chiffrat.size()), &raus) == 1;
    }
    // The scratch buffer still holds the last chunk's plaintext.
    if (!puffer.isEmpty())
        OPENSSL_cleanse(puffer.data(), static_cast<size_t>(puffer.size()));
    // Clears the queue on success too, since a failed tag check leaves an entry behind.
    ERR_clear_error();
    return echt;
}

} // namespace

ZufallsFehler::ZufallsFehler()
    : UserErrorBase(QStringLiteral("Der Zufallsgenerator des Systems steht nicht zur Verfügung."))
{
}

// For 0 bytes the generator is not called and an empty array comes back.
QByteArray zufall(qsizetype anzahl)
{
    QByteArray bytes(anzahl, '\0');
    if (anzahl > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(anzahl)) != 1) {
        ERR_clear_error();
        throw ZufallsFehler();
    }
    return bytes;
}

void gibFadenFrei() noexcept
{
    OPENSSL_thread_stop();
}

int pbkdf2Sha256(QByteArrayView passwort, QByteArrayView salz, quint32 iterationen, QByteArray& ausgabe)
{
    // Written over the low-level SHA-256 state instead of EVP_KDF: OpenSSL 3.0's PBKDF2 copies
    // three digest contexts on the heap in every round, 1.8 million allocations for one
    // database key, which the process pays again under a memory checker (thirty times the
    // time). Here the inner and outer pad states are hashed once and copied by value each
    // round; the result is the same bytes (RFC 8018, checked against OpenSSL's in the tests).
    ausgabe.fill('\0');
    // The output was zeroed just above, so a refused call leaves it zeroed as documented.
    if (iterationen == 0)
        return -1;
    constexpr std::size_t block = SHA256_CBLOCK;
    constexpr std::size_t laenge = SHA256_DIGEST_LENGTH;
    unsigned char schluessel[block] = {};
    bool gut = true;
    // A password longer than the 64-byte block is hashed to 32 bytes, and the remaining bytes stay
    // zero. A shorter one is zero-padded, and an empty one leaves the key all zeros.
    if (static_cast<std::size_t>(passwort.size()) > block) {
        SHA256_CTX k;
        gut = SHA256_Init(&k) == 1 && SHA256_Update(&k, passwort.data(), static_cast<std::size_t>(passwort.size())) == 1
            && SHA256_Final(schluessel, &k) == 1;
        OPENSSL_cleanse(&k, sizeof k);
    } else if (!passwort.isEmpty()) {
        std::memcpy(schluessel, passwort.data(), static_cast<std::size_t>(passwort.size()));
    }
    unsigned char pad[block];
    SHA256_CTX innen;
    SHA256_CTX aussen;
    for (std::size_t i = 0; i < block; ++i)
        pad[i] = static_cast<unsigned char>(schluessel[i] ^ 0x36);
    // The inner and outer pad blocks are hashed once here. Each HMAC below starts from a copy of
    // these states.
    gut = gut && SHA256_Init(&innen) == 1 && SHA256_Update(&innen, pad, block) == 1;
    for (std::size_t i = 0; i < block; ++i)
        pad[i] = static_cast<unsigned char>(schluessel[i] ^ 0x5c);
    gut = gut && SHA256_Init(&aussen) == 1 && SHA256_Update(&aussen, pad, block) == 1;
    // From this point only the two states carry the password.
    OPENSSL_cleanse(schluessel, sizeof schluessel);
    OPENSSL_cleanse(pad, sizeof pad);

    // HMAC(P, text) from the two pad states.
    SHA256_CTX ctx;
    // The text comes in two parts, so salt and counter are hashed without building a joined
    // buffer. `raus` may be the same array as `text`, because the text is consumed into the inner
    // hash before `raus` is written.
    auto hmac = [&](const unsigned char* text, std::size_t n, const unsigned char* nochText, std::size_t m,
                    unsigned char* raus) {
        ctx = innen;
        unsigned char zwischen[laenge];
        bool ok = SHA256_Update(&ctx, text, n) == 1 && (m == 0 || SHA256_Update(&ctx, nochText, m) == 1)
            && SHA256_Final(zwischen, &ctx) == 1;
        ctx = aussen;
        ok = ok && SHA256_Update(&ctx, zwischen, laenge) == 1 && SHA256_Final(raus, &ctx) == 1;
        OPENSSL_cleanse(zwischen, sizeof zwischen);
        return ok;
    };

    unsigned char u[laenge];
    unsigned char t[laenge];
    auto* ziel = reinterpret_cast<unsigned char*>(ausgabe.data());
    const auto gesamt = static_cast<std::size_t>(ausgabe.size());
    // Gives an empty salt a non-null pointer. Its size of 0 means nothing is read from it.
    static const unsigned char leer = 0;
    // Block numbers start at 1 and are written big-endian. A 40-byte output takes all of block 1
    // and 8 bytes of block 2.
    for (std::size_t fertig = 0, nummer = 1; gut && fertig < gesamt; ++nummer) {
        const unsigned char zaehler[4]
            = { static_cast<unsigned char>(nummer >> 24), static_cast<unsigned char>(nummer >> 16),
                  static_cast<unsigned char>(nummer >> 8), static_cast<unsigned char>(nummer) };
        gut = hmac(salz.isEmpty() ? &leer : reinterpret_cast<const unsigned char*>(salz.data()),
            static_cast<std::size_t>(salz.size()), zaehler, sizeof zaehler, u);
        std::memcpy(t, u, laenge);
        // The round count starts at 1 because U1 is already in `t`. With one iteration the block
        // is U1 itself.
        for (quint32 runde = 1; gut && runde < iterationen; ++runde) {
            gut = hmac(u, laenge, nullptr, 0, u);
            for (std::size_t i = 0; i < laenge; ++i)
                t[i] ^= u[i];
        }
        const std::size_t stueck = std::min(laenge, gesamt - fertig);
        std::memcpy(ziel + fertig, t, stueck);
        fertig += stueck;
    }
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(&ctx, sizeof ctx);
    OPENSSL_cleanse(&innen, sizeof innen);
    OPENSSL_cleanse(&aussen, sizeof aussen);
    // On failure, any partial key material is wiped before the error code is returned.
    if (!gut) {
        OPENSSL_cleanse(ausgabe.data(), static_cast<size_t>(ausgabe.size()));
        return fehlercode();
    }
    return 0;
}

// An empty plaintext gives a 28-byte box. A ZufallsFehler from the nonce propagates to the caller.
QByteArray versiegele(QByteArrayView schluessel, QByteArrayView klartext)
{
    QByteArray box(nonceLaenge + klartext.size() + tagLaenge, Qt::Uninitialized);
    if (!versiegeleIn(schluessel, klartext, box.data()))
        return {};
    return box;
}

bool versiegeleIn(QByteArrayView schluessel, QByteArrayView klartext, char* ziel)
{
    if (schluessel.size() != schluesselLaenge)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, KdfFrei> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    // If `zufall` throws here, the context is still freed by the unique_ptr. The nonce written at
    // the start of `ziel` also serves as the IV.
    const QByteArray nonce = zufall(nonceLaenge);
    std::copy(nonce.begin(), nonce.end(), ziel);
    auto* raus = reinterpret_cast<unsigned char*>(ziel);
    if (EVP_EncryptInit_ex(
            ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(schluessel.data()), raus)
        != 1) {
        ERR_clear_error();
        return false;
    }
    // GCM outputs as many bytes as it takes in, so after the loop `geschrieben` is nonce plus
    // plaintext length. The tag then follows any bytes written by the final call.
    qsizetype geschrieben = nonceLaenge;
    for (qsizetype pos = 0; pos < klartext.size(); pos += stueckgroesse) {
        const int laenge = static_cast<int>(std::min(stueckgroesse, klartext.size() - pos));
        int n = 0;
        if (EVP_EncryptUpdate(ctx.get(), raus + geschrieben, &n,
                reinterpret_cast<const unsigned char*>(klartext.data() + pos), laenge)
            != 1) {
            ERR_clear_error();
            return false;
        }
        geschrieben += n;
    }
    int n = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), raus + geschrieben, &n) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagLaenge, raus + geschrieben + n) != 1) {
        ERR_clear_error();
        return false;
    }
    return true;
}

// The nonce is drawn before the key is checked, so a missing random source throws even for a wrong
// key.
Versiegelung::Versiegelung(QByteArrayView schluessel)
    : m_nonce(zufall(nonceLaenge))
{
    if (schluessel.size() != schluesselLaenge)
        return;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return;
    if (EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(schluessel.data()),
            reinterpret_cast<const unsigned char*>(m_nonce.constData()))
        != 1) {
        ERR_clear_error();
        EVP_CIPHER_CTX_free(ctx);
        return;
    }
    // The context is stored only after a successful init. `gueltig` depends on exactly this.
    m_ctx = ctx;
}

Versiegelung::~Versiegelung()
{
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(m_ctx));
}

// Each call writes its chunk's ciphertext starting at `ziel`. The caller places `ziel` for each
// chunk, and any length other than the input's counts as failure.
bool Versiegelung::weiter(QByteArrayView klartext, char* ziel)
{
    if (!m_ctx)
        return false;
    auto* ctx = static_cast<EVP_CIPHER_CTX*>(m_ctx);
    for (qsizetype pos = 0; pos < klartext.size(); pos += stueckgroesse) {
        const int laenge = static_cast<int>(std::min(stueckgroesse, klartext.size() - pos));
        int n = 0;
        if (EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(ziel + pos), &n,
                reinterpret_cast<const unsigned char*>(klartext.data() + pos), laenge)
                != 1
            || n != laenge) {
            ERR_clear_error();
            return false;
        }
    }
    return true;
}

// The context is freed whatever the outcome, so a second call, or a `weiter` after it, returns
// false.
bool Versiegelung::ende(char* tag)
{
    if (!m_ctx)
        return false;
    auto* ctx = static_cast<EVP_CIPHER_CTX*>(m_ctx);
    int n = 0;
    unsigned char rest[16];
    const bool ok = EVP_EncryptFinal_ex(ctx, rest, &n) == 1 && n == 0
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, tagLaenge, tag) == 1;
    ERR_clear_error();
    EVP_CIPHER_CTX_free(ctx);
    m_ctx = nullptr;
    return ok;
}

// The size check comes first, so the plaintext length computed below is never negative.
std::optional<QByteArray> oeffne(QByteArrayView schluessel, QByteArrayView box)
{
    if (box.size() < nonceLaenge + tagLaenge)
        return std::nullopt;
    QByteArray klartext(box.size() - nonceLaenge - tagLaenge, Qt::Uninitialized);
    Arbeitsspeicher::grosseSeiten(klartext.data(), std::size_t(klartext.size()));
    if (!entschluessele(schluessel, box, klartext.data())) {
        // Whatever was decrypted before the tag failed is no plaintext anyone may see.
        OPENSSL_cleanse(klartext.data(), static_cast<size_t>(klartext.size()));
        return std::nullopt;
    }
    return klartext;
}

// On failure the ciphertext region, now partly plaintext, is wiped, leaving the box unusable.
bool oeffneAnOrt(QByteArrayView schluessel, char* box, qsizetype laenge)
{
    if (laenge < nonceLaenge + tagLaenge)
        return false;
    // GCM decrypts in place when output and input are the same bytes.
    if (entschluessele(schluessel, QByteArrayView(box, laenge), box + nonceLaenge))
        return true;
    OPENSSL_cleanse(box + nonceLaenge, static_cast<size_t>(laenge - nonceLaenge - tagLaenge));
    return false;
}

bool oeffnetSich(QByteArrayView schluessel, QByteArrayView box)
{
    return entschluessele(schluessel, box, nullptr);
}

// The text is emptied even when its buffer is shared and therefore not wiped.
void vergiss(QString& geheimnis)
{
    // Only a buffer this text owns alone: a shared one still serves its other holders, and a
    // literal's lies in read-only memory. Wiped through constData, which never detaches.
    if (!geheimnis.isEmpty() && geheimnis.isDetached()) {
        OPENSSL_cleanse(
            const_cast<QChar*>(geheimnis.constData()), static_cast<size_t>(geheimnis.size()) * sizeof(QChar));
    }
    geheimnis.clear();
}

void vergiss(QByteArray& geheimnis)
{
    if (!geheimnis.isEmpty() && geheimnis.isDetached())
        OPENSSL_cleanse(const_cast<char*>(geheimnis.constData()), static_cast<size_t>(geheimnis.size()));
    geheimnis.clear();
}

} // namespace pq::Krypto
