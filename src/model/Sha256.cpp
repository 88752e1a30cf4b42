#include "model/Sha256.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <stdexcept>

namespace pq::Sha256 {

Roh roh(QByteArrayView data)
{
    // The low-level interface, deprecated in OpenSSL 3 but kept by it: the EVP interface of
    // OpenSSL 3.0 frees and allocates the digest's state on every initialisation, which cost
    // more than hashing one posting's text. This one keeps the state on the stack and runs
    // the same code (the CPU's SHA instructions where present).
    SHA256_CTX ctx;
    Roh out;
    // Fails only when OpenSSL is broken; no caller could recover from that.
    if (SHA256_Init(&ctx) != 1 || SHA256_Update(&ctx, data.data(), static_cast<std::size_t>(data.size())) != 1
        || SHA256_Final(out.data(), &ctx) != 1)
        throw std::runtime_error("SHA-256 failed");
    return out;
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
