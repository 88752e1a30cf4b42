#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// SHA-256 (OpenSSL): posting identities are the lower-case hex digest of their content.
namespace pq::Sha256 {

// The 32 bytes of the digest.
QByteArray digest(QByteArrayView data);

// The digest as 64 lower-case hex digits.
QString hex(QByteArrayView data);

} // namespace pq::Sha256
