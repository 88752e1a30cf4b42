/*
 * Collects PEM root certificates from the file and folders named by the OpenSSL variables and
 * merges them into Qt's default TLS configuration. lies drives one Sammlung, which reads the file
 * first and then each folder's files in sorted order. Across all of them it shares the set of
 * certificates seen, the bytes read so far and the found list. The caps turn any excess into notes
 * in probleme rather than failures.
 */
#include "platform/Stammzertifikate.h"

#include "platform/Dateien.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QSslConfiguration>
#include <QtGlobal>

#include <algorithm>

namespace pq::Stammzertifikate {

namespace {

class Sammlung
{
public:
    explicit Sammlung(Fund& fund)
        : m_fund(fund)
    {
    }

    void datei(const QString& pfad)
    {
        // Once the cap is reached, each further file is noted and not even read.
        if (m_fund.zertifikate.size() >= hoechstensZertifikate) {
            m_fund.probleme.append(pfad + QStringLiteral(": mehr als ") + QString::number(hoechstensZertifikate)
                + QStringLiteral(" Zertifikate, der Rest bleibt außen vor"));
            return;
        }
        // The per-file limit shrinks to what remains of the total: after 60 MiB have been read,
        // the next file is read with a limit of 4 MiB.
        const qsizetype rest = hoechstensInsgesamt - m_gelesen;
        QByteArray inhalt;
        try {
            inhalt = Dateien::lies(pfad, std::min(hoechstensJeDatei, rest));
        } catch (const DateiFehler& fehler) {
            m_fund.probleme.append(fehler.text());
            return;
        }
        // Counts the bytes actually read, not the limit, so small files use up little of the
        // total.
        m_gelesen += inhalt.size();
        // Only PEM, as OpenSSL reads these places: a DER file or a key beside the
        // certificates yields nothing and is no fault of the folder.
        qsizetype neu = 0;
        for (const QSslCertificate& z : QSslCertificate::fromData(inhalt, QSsl::Pem)) {
            // A null certificate, or one already taken from an earlier file, is skipped and does
            // not count as new.
            if (z.isNull() || m_gesehen.contains(z))
                continue;
            if (m_fund.zertifikate.size() >= hoechstensZertifikate)
                break;
            m_gesehen.insert(z);
            m_fund.zertifikate.append(z);
            ++neu;
        }
        // Only a file named on its own gets this note; inside a folder, files without certificates
        // are expected.
        if (neu == 0 && m_einzeldatei)
            m_fund.probleme.append(pfad + QStringLiteral(": kein Zertifikat im PEM-Format"));
    }

    void ordner(const QString& pfad)
    {
        if (!QFileInfo(pfad).isDir()) {
            m_fund.probleme.append(pfad + QStringLiteral(": kein Ordner"));
            return;
        }
        // Cleared while the folder's files are read, so none of them is reported for lacking
        // certificates, and set back at the end.
        m_einzeldatei = false;
        // Sorted, so the same folder gives the same roots whatever the file system's order.
        QStringList namen;
        QDirIterator eintraege(pfad, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        while (eintraege.hasNext()) {
            if (namen.size() >= hoechstensDateienJeOrdner) {
                m_fund.probleme.append(pfad + QStringLiteral(": mehr als ") + QString::number(hoechstensDateienJeOrdner)
                    + QStringLiteral(" Dateien, der Rest bleibt außen vor"));
                break;
            }
            namen.append(eintraege.next());
        }
        namen.sort();
        for (const QString& name : std::as_const(namen))
            datei(name);
        m_einzeldatei = true;
    }

private:
    Fund& m_fund;
    QSet<QSslCertificate> m_gesehen;
    qsizetype m_gelesen = 0;
    bool m_einzeldatei = true;
};

} // namespace

Fund lies(const QString& datei, const QString& ordner)
{
    Fund fund;
    Sammlung sammlung(fund);
    if (!datei.isEmpty())
        sammlung.datei(datei);
    // Empty parts of the list, such as from '::' or a trailing ':', are dropped before any folder
    // is looked at.
    for (const QString& pfad : ordner.split(u':', Qt::SkipEmptyParts))
        sammlung.ordner(pfad);
    return fund;
}

void nimmAuf(const QList<QSslCertificate>& zertifikate)
{
    if (zertifikate.isEmpty())
        return;
    QSslConfiguration konfiguration = QSslConfiguration::defaultConfiguration();
    // A list of roots of its own ends Qt's loading of the system store on demand, so the
    // system's roots go into the list as well.
    QList<QSslCertificate> wurzeln = konfiguration.caCertificates();
    // The set starts with the roots already configured, so a certificate that is there already is
    // added only once.
    QSet<QSslCertificate> gesehen(wurzeln.cbegin(), wurzeln.cend());
    const auto nimm = [&](const QList<QSslCertificate>& liste) {
        for (const QSslCertificate& z : liste) {
            if (!gesehen.contains(z)) {
                gesehen.insert(z);
                wurzeln.append(z);
            }
        }
    };
    nimm(QSslConfiguration::systemCaCertificates());
    nimm(zertifikate);
    konfiguration.setCaCertificates(wurzeln);
    QSslConfiguration::setDefaultConfiguration(konfiguration);
}

qsizetype ausDerUmgebung()
{
    const QString datei = qEnvironmentVariable("SSL_CERT_FILE");
    const QString ordner = qEnvironmentVariable("SSL_CERT_DIR");
    if (datei.isEmpty() && ordner.isEmpty())
        return 0;
    const Fund fund = lies(datei, ordner);
    for (const QString& problem : fund.probleme)
        qWarning("Stammzertifikate: %s", qPrintable(problem));
    nimmAuf(fund.zertifikate);
    return fund.zertifikate.size();
}

} // namespace pq::Stammzertifikate
