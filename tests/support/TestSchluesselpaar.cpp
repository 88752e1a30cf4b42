/*
 * Holds an Ed25519 key pair that OpenSSL generates fresh for each object. The constructor creates
 * the key, the owning pointer frees it through Frei, and the two accessors read the raw public key
 * or sign data with it.
 */
#include "support/TestSchluesselpaar.h"

#include <openssl/evp.h>

namespace pq::test {

// Defined here rather than in the header, so the header only needs the forward-declared struct and
// not OpenSSL's headers.
void Schluesselpaar::Frei::operator()(evp_pkey_st* p) const
{
    EVP_PKEY_free(p);
}

Schluesselpaar::Schluesselpaar()
{
    EVP_PKEY* pkey = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &pkey);
    EVP_PKEY_CTX_free(ctx);
    m_pkey.reset(pkey);
}

Schluesselpaar::~Schluesselpaar() = default;

QString Schluesselpaar::oeffentlich() const
{
    QByteArray roh(32, '\0');
    size_t laenge = 32;
    EVP_PKEY_get_raw_public_key(m_pkey.get(), reinterpret_cast<unsigned char*>(roh.data()), &laenge);
    return QString::fromLatin1(roh.toBase64());
}

QByteArray Schluesselpaar::signatur(const QByteArray& daten) const
{
    QByteArray sig(64, '\0');
    size_t laenge = 64;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 hashes the message itself, so no digest is named. The one-shot EVP_DigestSign is
    // used instead of update calls.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_pkey.get());
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &laenge,
        reinterpret_cast<const unsigned char*>(daten.constData()), size_t(daten.size()));
    EVP_MD_CTX_free(ctx);
    return sig;
}

} // namespace pq::test
