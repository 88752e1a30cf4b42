/*
 * Makes a throwaway CA and a localhost server certificate with three openssl runs in a temporary
 * folder, then serves HTTPS with them on a loopback port chosen by the system. Each accepted
 * socket gets its own buffer, which collects bytes until the header and the body of the stated
 * length are complete. The request is then recorded in `anfragen`, passed to `antworte`, and
 * answered once with Connection: close. `HttpsServerTest::SetUp` ties these together and stops the
 * test when openssl is missing or the certificates fail.
 */
#include "support/TestHttpsServer.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <memory>

namespace pq::test {

TestZertifikate::TestZertifikate()
{
    const QString d = ordner.path() + u'/';
    QFile ext(d + QStringLiteral("server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) {
        fehler = QStringLiteral("cannot write server.ext");
        return;
    }
    // Names the loopback IP and localhost in the server certificate, so a client that checks the
    // host against it accepts 127.0.0.1.
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    ext.close();
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    // The order matters: first the CA, then the server key and request, then the request signed by
    // the CA; each run reads files that earlier runs wrote.
    const QList<QStringList> schritte {
        { s("req"), s("-x509"), s("-newkey"), s("ec"), s("-pkeyopt"), s("ec_paramgen_curve:prime256v1"), s("-nodes"),
            s("-keyout"), d + s("ca.key"), s("-out"), d + s("ca.pem"), s("-days"), s("2"), s("-subj"),
            s("/CN=Pennyquill Test CA"), s("-addext"), s("basicConstraints=critical,CA:TRUE"), s("-addext"),
            s("keyUsage=critical,keyCertSign,cRLSign") },
        { s("req"), s("-newkey"), s("ec"), s("-pkeyopt"), s("ec_paramgen_curve:prime256v1"), s("-nodes"), s("-keyout"),
            d + s("server.key"), s("-out"), d + s("server.csr"), s("-subj"), s("/CN=localhost") },
        { s("x509"), s("-req"), s("-in"), d + s("server.csr"), s("-CA"), d + s("ca.pem"), s("-CAkey"), d + s("ca.key"),
            s("-CAcreateserial"), s("-out"), d + s("server.pem"), s("-days"), s("2"), s("-extfile"),
            d + s("server.ext") },
    };
    for (const QStringList& argumente : schritte) {
        const Prozessergebnis r = ausfuehren(QStringLiteral("openssl"), argumente);
        // The first failing run stops the chain, and its stderr becomes `fehler`.
        if (r.exitCode != 0) {
            fehler = QString::fromUtf8(r.stdErr);
            return;
        }
    }
    ca = QSslCertificate(dateiLesen(d + s("ca.pem")));
    server = QSslCertificate(dateiLesen(d + s("server.pem")));
    schluessel = QSslKey(dateiLesen(d + s("server.key")), QSsl::Ec);
    // A file that could not be read or parsed shows up as a null object.
    if (ca.isNull() || server.isNull() || schluessel.isNull())
        fehler = QStringLiteral("cannot load the test certificates");
}

TestHttpsServer::TestHttpsServer(const TestZertifikate& zertifikate)
{
    QSslConfiguration konfiguration = QSslConfiguration::defaultConfiguration();
    konfiguration.setLocalCertificate(zertifikate.server);
    konfiguration.setPrivateKey(zertifikate.schluessel);
    konfiguration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(konfiguration);
    // Port 0 lets the system choose a free port, which `port()` then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
        // Drains every pending connection on each signal, so connections that arrive together are
        // all served.
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            bediene(static_cast<QSslSocket*>(socket));
    });
}

QUrl TestHttpsServer::url(const QString& pfad) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(pfad));
}

void TestHttpsServer::bediene(QSslSocket* socket)
{
    // Shared across calls of the readyRead handler, so partial reads build up per socket.
    auto puffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, puffer] {
        puffer->append(socket->readAll());
        const qsizetype ende = puffer->indexOf("\r\n\r\n");
        if (ende < 0)
            return;
        const QByteArray kopf = puffer->left(ende);
        qsizetype laenge = 0;
        // Header names are compared without regard to case, and the last Content-Length wins; with
        // none, the body is empty. With "Content-Length: 5", the buffer must hold ende + 4 + 5
        // bytes.
        for (const QByteArray& zeile : kopf.split('\n')) {
            if (zeile.toLower().startsWith("content-length:"))
                laenge = zeile.mid(15).trimmed().toLongLong();
        }
        if (puffer->size() < ende + 4 + laenge)
            return;
        const QList<QByteArray> anfangszeile = kopf.left(kopf.indexOf("\r\n")).split(' ');
        TestAnfrage anfrage { anfangszeile.value(0), anfangszeile.value(1), kopf, puffer->mid(ende + 4, laenge) };
        // Cleared before answering, so a later request on the same socket starts from empty.
        puffer->clear();
        anfragen.append(anfrage);
        const TestAntwort a = antworte ? antworte(anfrage) : TestAntwort { 404, {} };
        // A silent answer leaves the socket open and unanswered.
        if (a.schweigen)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: application/octet-stream\r\n"
            + "Content-Length: " + QByteArray::number(a.koerper.size()) + "\r\n" + a.zusatzkopf
            + "Connection: close\r\n\r\n" + a.koerper);
        // One request per connection: the reply announces close, the socket disconnects, and it
        // then deletes itself.
        socket->disconnectFromHost();
    });
}

void HttpsServerTest::SetUp()
{
    PQ_REQUIRE_PROGRAM(QStringLiteral("openssl"));
    zertifikate = std::make_unique<TestZertifikate>();
    ASSERT_TRUE(zertifikate->fehler.isEmpty()) << zertifikate->fehler.toStdString();
    server = std::make_unique<TestHttpsServer>(*zertifikate);
}

} // namespace pq::test
