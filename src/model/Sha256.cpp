#include "model/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace pq::Sha256 {

namespace {

// Fetching the algorithm and allocating a context cost more than hashing one posting's
// text, so each thread keeps both for its lifetime.
class Hasher
{
public:
    Hasher()
        : m_md(EVP_MD_fetch(nullptr, "SHA256", nullptr))
        , m_ctx(EVP_MD_CTX_new())
    {
        if (!m_md || !m_ctx) {
            EVP_MD_CTX_free(m_ctx);
            EVP_MD_free(m_md);
            throw std::runtime_error("SHA-256 is not available");
        }
    }
    ~Hasher()
    {
        EVP_MD_CTX_free(m_ctx);
        EVP_MD_free(m_md);
    }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    Roh digest(QByteArrayView data)
    {
        Roh out;
        unsigned int len = 0;
        // Fails only when OpenSSL cannot allocate or is broken; no caller could recover from that.
        if (EVP_DigestInit_ex2(m_ctx, m_md, nullptr) != 1
            || EVP_DigestUpdate(m_ctx, data.data(), static_cast<std::size_t>(data.size())) != 1
            || EVP_DigestFinal_ex(m_ctx, out.data(), &len) != 1 || len != out.size())
            throw std::runtime_error("SHA-256 failed");
        return out;
    }

private:
    EVP_MD* m_md;
    EVP_MD_CTX* m_ctx;
};

Hasher& hasher()
{
    thread_local Hasher h;
    return h;
}

} // namespace

Roh roh(QByteArrayView data)
{
    return hasher().digest(data);
}

QByteArray digest(QByteArrayView data)
{
    const Roh r = roh(data);
    return QByteArray(reinterpret_cast<const char*>(r.data()), qsizetype(r.size()));
}

QString hex(const Roh& digest)
{
    static constexpr char16_t ziffern[] = u"0123456789abcdef";
    QString text(qsizetype(digest.size()) * 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const unsigned char b : digest) {
        *out++ = ziffern[b >> 4];
        *out++ = ziffern[b & 0xf];
    }
    return text;
}

QString hex(QByteArrayView data)
{
    return hex(roh(data));
}

} // namespace pq::Sha256
