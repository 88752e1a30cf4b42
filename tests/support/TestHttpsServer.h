#pragma once

#include "platform/Hintergrundauftrag.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <variant>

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

// Runs `arbeit(std::stop_token)` on its own worker thread, as a bank job does, while the
// calling thread keeps serving the loopback server through `warte`. Owns what the job returns
// or throws; the thread is joined before anything it writes to goes. Declare it after
// everything the job refers to.
template <class T> class Hintergrundauftrag : public pq::Hintergrundauftrag<T>
{
public:
    using Basis = pq::Hintergrundauftrag<T>;
    using typename Basis::Wert;

    template <class F>
    explicit Hintergrundauftrag(F arbeit)
        : Basis(std::move(arbeit))
    {
    }

    // Serves this thread's events until the job has ended or `ms` have passed, then joins the
    // worker (stopping it first when it is late). True when it ended in time.
    bool warte(int ms = 30000)
    {
        const bool rechtzeitig = warteBis([this] { return this->fertig(); }, ms);
        if (!rechtzeitig)
            this->stoppe();
        Basis::warte();
        return rechtzeitig;
    }

    // Valid after `warte`.
    const std::optional<Wert>& ergebnis() const { return this->ausgang().wert; }
    const std::exception_ptr& fehler() const { return this->ausgang().fehler; }
    // What the job returned; rethrows what it threw.
    Wert wert() const { return this->ausgang().hole(); }
};

} // namespace pq::test
