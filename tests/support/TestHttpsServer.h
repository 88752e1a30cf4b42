#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace pq::test {

// A throw-away CA and a server certificate for 127.0.0.1/localhost signed by it, made with
// the openssl command line. `fehler` is empty when everything could be made.
struct TestZertifikate
{
    TestZertifikate();

    QTemporaryDir ordner;
    QSslCertificate ca;
    QSslCertificate server;
    QSslKey schluessel;
    QString fehler;
};

// What the server sends for one request.
struct TestAntwort
{
    int status = 200;
    QByteArray koerper;
    bool schweigen = false; // read the request and never answer
    QByteArray zusatzkopf; // further header lines, each ending in "\r\n"
};

// One request as received.
struct TestAnfrage
{
    QByteArray methode;
    QByteArray pfad;
    QByteArray kopf; // the whole header block
    QByteArray koerper;
};

// A loopback HTTPS server on the calling (test main) thread. Answers each request with
// `antworte` (a 404 when unset) and records it. The code under test runs on a worker thread
// and trusts `zertifikate.ca`.
class TestHttpsServer
{
public:
    explicit TestHttpsServer(const TestZertifikate& zertifikate);

    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& pfad) const;

    std::function<TestAntwort(const TestAnfrage& anfrage)> antworte;
    QList<TestAnfrage> anfragen;

private:
    void bediene(QSslSocket* socket);

    QSslServer m_server;
};

// A test with a fresh CA and loopback HTTPS server. Skipped (failed with CI=true) without the
// openssl command line. A derived SetUp calls this one first and returns when it did not finish:
//     HttpsServerTest::SetUp();
//     if (IsSkipped() || HasFatalFailure())
//         return;
class HttpsServerTest : public ::testing::Test
{
protected:
    void SetUp() override;

    std::unique_ptr<TestZertifikate> zertifikate;
    std::unique_ptr<TestHttpsServer> server;
};

} // namespace pq::test
