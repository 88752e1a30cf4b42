#include "platform/HttpAnfrage.h"

#include "support/TestHttpsServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace pq;
using namespace std::chrono_literals;

namespace {

class HttpAnfrageTest : public test::HttpsServerTest
{
protected:
    Http::Anfrage anfrage(qsizetype hoechstens) const
    {
        Http::Anfrage a;
        a.adresse = server->url(QStringLiteral("/datei"));
        a.zusaetzlicheStammzertifikate = { zertifikate->ca };
        // Generous: a TLS handshake under the sanitizers on a busy machine can be slow.
        a.frist = 20s;
        a.hoechstens = hoechstens;
        return a;
    }

    // Runs the request on a worker thread while this thread serves it.
    Http::Ergebnis sende(const Http::Anfrage& a)
    {
        test::Hintergrundauftrag<Http::Ergebnis> auftrag([&a](std::stop_token stopp) { return Http::sende(a, stopp); });
        EXPECT_TRUE(auftrag.warte());
        return auftrag.ergebnis().value_or(Http::Ergebnis { Http::Ende::stopp });
    }
};

} // namespace

TEST_F(HttpAnfrageTest, TheCapHoldsToTheByteAlsoForABodyThatArrivesInOneChunk)
{
    const qsizetype grenze = 1000;
    const struct
    {
        const char* name;
        int status;
        qsizetype laenge;
        Http::Ende ende;
    } faelle[] = {
        { "exactly the cap", 200, grenze, Http::Ende::fertig },
        { "one byte more", 200, grenze + 1, Http::Ende::zuGross },
        // Far more than one read: the whole answer is in the network's buffer at once.
        { "megabytes in one write", 200, 4 * 1024 * 1024, Http::Ende::zuGross },
        // The cap does not depend on the status.
        { "an error page", 404, grenze + 1, Http::Ende::zuGross },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QByteArray koerper(fall.laenge, 'a');
        koerper.back() = 'z';
        server->antworte = [&](const test::TestAnfrage&) { return test::TestAntwort { fall.status, koerper }; };

        const Http::Ergebnis ergebnis = sende(anfrage(grenze));
        EXPECT_EQ(ergebnis.ende, fall.ende) << ergebnis.fehlertext.toStdString();
        if (fall.ende == Http::Ende::fertig) {
            EXPECT_EQ(ergebnis.status, fall.status);
            EXPECT_EQ(ergebnis.koerper, koerper);
        } else {
            EXPECT_TRUE(ergebnis.koerper.isEmpty());
        }
    }
}

TEST_F(HttpAnfrageTest, ABodyThatBreaksOffAfterASuccessStatusIsNotComplete)
{
    // The chunked framing promises more than is sent before the server closes the connection.
    server->antworte = [](const test::TestAnfrage&) {
        return test::TestAntwort { 200, "400\r\nnur der Anfang", false, "Transfer-Encoding: chunked\r\n" };
    };
    Http::Anfrage a = anfrage(1000);
    a.methode = Http::Methode::post;
    a.koerper = "Inhalt";
    a.kopfzeilen = { { "Content-Type", "application/octet-stream" } };

    const Http::Ergebnis ergebnis = sende(a);
    EXPECT_EQ(ergebnis.ende, Http::Ende::abgerissen);
    EXPECT_EQ(ergebnis.status, 200);
    EXPECT_FALSE(ergebnis.fehlertext.isEmpty());
    ASSERT_EQ(server->anfragen.size(), 1);
    EXPECT_EQ(server->anfragen[0].methode, "POST");
    EXPECT_EQ(server->anfragen[0].koerper, "Inhalt");
}

TEST_F(HttpAnfrageTest, TheCapMustBeSetAndMayBeAsLargeAsTheType)
{
    server->antworte = [](const test::TestAnfrage&) { return test::TestAntwort { 200, "Inhalt" }; };
    // A forgotten cap would make every body too large; it is refused before anything is sent.
    for (const qsizetype grenze : { qsizetype(0), qsizetype(-1) })
        EXPECT_THROW(Http::sende(anfrage(grenze)), std::invalid_argument) << grenze;
    EXPECT_TRUE(server->anfragen.isEmpty());

    const Http::Ergebnis ergebnis = sende(anfrage(std::numeric_limits<qsizetype>::max()));
    EXPECT_EQ(ergebnis.ende, Http::Ende::fertig) << ergebnis.fehlertext.toStdString();
    EXPECT_EQ(ergebnis.koerper, "Inhalt");
}
