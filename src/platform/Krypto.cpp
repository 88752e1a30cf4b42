#include "platform/Krypto.h"

#include "platform/Arbeitsspeicher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>

namespace pq::Krypto {

namespace {

struct KdfFrei
{
    void operator()(EVP_KDF* k) const { EVP_KDF_free(k); }
    void operator()(EVP_KDF_CTX* c) const { EVP_KDF_CTX_free(c); }
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// EVP update calls take an int length; large documents go through in pieces.
constexpr qsizetype stueckgroesse = 1 << 24;

int fehlercode()
{
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    const int code = static_cast<int>(ERR_GET_REASON(e));
    return code != 0 ? code : -1;
}

// Runs AES-256-GCM decryption over the ciphertext in pieces, straight into `ziel` (room for
// the whole plaintext) or, when it is null, through a small buffer that is wiped and
// dropped. True only when the tag verifies.
bool entschluessele(QByteArrayView schluessel, QByteArrayView box, char* ziel)
{
    if (schluessel.size() != schluesselLaenge || box.size() < nonceLaenge + tagLaenge)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, KdfFrei> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    const auto* key = reinterpret_cast<const unsigned char*>(schluessel.data());
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1)
        return false;
    const QByteArrayView chiffrat = box.sliced(nonceLaenge, box.size() - nonceLaenge - tagLaenge);
    constexpr qsizetype pruefstueck = 64 * 1024;
    const qsizetype stueck = ziel ? stueckgroesse : pruefstueck;
    QByteArray puffer;
    if (!ziel)
        puffer = QByteArray(pruefstueck + 16, Qt::Uninitialized);
    const auto wohin
        = [&](qsizetype pos) { return reinterpret_cast<unsigned char*>(ziel ? ziel + pos : puffer.data()); };
    bool echt = true;
    qsizetype pos = 0;
    for (; pos < chiffrat.size() && echt; pos += stueck) {
        const int laenge = static_cast<int>(std::min(stueck, chiffrat.size() - pos));
        int raus = 0;
        // GCM is a stream mode: each piece gives exactly as many bytes as went in.
        echt = EVP_DecryptUpdate(
                   ctx.get(), wohin(pos), &raus, reinterpret_cast<const unsigned char*>(chiffrat.data() + pos), laenge)
            == 1;
    }
    if (echt) {
        QByteArray tag = box.last(tagLaenge).toByteArray();
        int raus = 0;
        echt = EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagLaenge, tag.data()) == 1
            && EVP_DecryptFinal_ex(ctx.get(), wohin(chiffrat.size()), &raus) == 1;
    }
    if (!puffer.isEmpty())
        OPENSSL_cleanse(puffer.data(), static_cast<size_t>(puffer.size()));
    ERR_clear_error();
    return echt;
}

} // namespace

ZufallsFehler::ZufallsFehler()
    : UserErrorBase(QStringLiteral("Der Zufallsgenerator des Systems steht nicht zur Verfügung."))
{
}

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
    ausgabe.fill('\0');
    std::unique_ptr<EVP_KDF, KdfFrei> kdf(EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_PBKDF2, nullptr));
    if (!kdf)
        return fehlercode();
    std::unique_ptr<EVP_KDF_CTX, KdfFrei> ctx(EVP_KDF_CTX_new(kdf.get()));
    if (!ctx)
        return fehlercode();
    uint64_t iter = iterationen;
    // "pkcs5" = 1 turns off the SP 800-132 lower bounds (salt of 16 bytes, 1000 rounds):
    // RFC 8018 allows shorter salts, and the published test vectors use them.
    int ohneMindestmass = 1;
    char digest[] = "SHA256";
    // OpenSSL wants a non-null pointer even for an empty password or salt.
    static const char leer = '\0';
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD,
            const_cast<char*>(passwort.isEmpty() ? &leer : passwort.data()), static_cast<size_t>(passwort.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salz.isEmpty() ? &leer : salz.data()),
            static_cast<size_t>(salz.size())),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_ITER, &iter),
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &ohneMindestmass),
        OSSL_PARAM_construct_end(),
    };
    if (EVP_KDF_derive(
            ctx.get(), reinterpret_cast<unsigned char*>(ausgabe.data()), static_cast<size_t>(ausgabe.size()), params)
        != 1) {
        OPENSSL_cleanse(ausgabe.data(), static_cast<size_t>(ausgabe.size()));
        return fehlercode();
    }
    return 0;
}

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
    const QByteArray nonce = zufall(nonceLaenge);
    std::copy(nonce.begin(), nonce.end(), ziel);
    auto* raus = reinterpret_cast<unsigned char*>(ziel);
    if (EVP_EncryptInit_ex(
            ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(schluessel.data()), raus)
        != 1) {
        ERR_clear_error();
        return false;
    }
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
    m_ctx = ctx;
}

Versiegelung::~Versiegelung()
{
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(m_ctx));
}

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
