#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Root certificates beyond the system store: those named by SSL_CERT_FILE and SSL_CERT_DIR,
// which OpenSSL programs on Linux honour (a company proxy's CA, a test bank's). They are
// added to the roots of the default TLS configuration once at start; a certificate that does
// not chain to any root still ends the connection as before.
namespace pq::Stammzertifikate {

// Bounds for what the variables name: neither a huge file nor a folder of thousands of files
// may stall the start or fill memory. The system bundle of every distribution is far below.
inline constexpr qsizetype hoechstensJeDatei = 16 * 1024 * 1024;
inline constexpr qsizetype hoechstensInsgesamt = 64 * 1024 * 1024;
inline constexpr int hoechstensDateienJeOrdner = 10'000;
inline constexpr qsizetype hoechstensZertifikate = 20'000;

struct Fund
{
    // Each certificate once, in the order found.
    QList<QSslCertificate> zertifikate;
    // What could not be read, one line each, for the log.
    QStringList probleme;
};

// Reads the PEM certificates of the file `datei` and of the regular files directly in each
// folder of `ordner` (several separated by ':', as OpenSSL takes them). Empty names are
// skipped; a file that is no regular file, too large or holds no certificate is noted and
// passed over. Never throws.
Fund lies(const QString& datei, const QString& ordner);

// Adds the certificates to the roots of the default TLS configuration, beside the system's
// (which stay trusted). Call before any request starts; not thread-safe against requests.
void nimmAuf(const QList<QSslCertificate>& zertifikate);

// Reads SSL_CERT_FILE and SSL_CERT_DIR of this process and takes what they name into the
// roots; problems are logged as warnings. Returns how many certificates were added.
qsizetype ausDerUmgebung();

} // namespace pq::Stammzertifikate
