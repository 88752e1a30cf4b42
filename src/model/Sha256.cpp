#include "model/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace pq::Sha256 {

QByteArray digest(QByteArrayView data)
{
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int len = 0;
    // Fails only when OpenSSL cannot allocate or is broken; no caller could recover from that.
    if (EVP_Digest(data.data(), static_cast<std::size_t>(data.size()), reinterpret_cast<unsigned char*>(out.data()),
            &len, EVP_sha256(), nullptr)
        != 1)
        throw std::runtime_error("EVP_Digest(SHA-256) failed");
    out.truncate(static_cast<qsizetype>(len));
    return out;
}

QString hex(QByteArrayView data)
{
    return QString::fromLatin1(digest(data).toHex());
}

} // namespace pq::Sha256
