#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// SHA-256 (OpenSSL): posting identities are the lower-case hex digest of their content.
namespace pq::Sha256 {

using Roh = std::array<unsigned char, 32>;

// The 32 bytes of the digest.
QByteArray digest(QByteArrayView data);

// The same without a heap allocation, for the callers that hash one text per posting.
Roh roh(QByteArrayView data);

// The digest as 64 lower-case hex digits.
QString hex(QByteArrayView data);
QString hex(const Roh& digest);

} // namespace pq::Sha256
