/*
 * Tests FinTSTransport against a loopback HTTPS bank that answers each POST through the fixture's
 * replaceable antworte callback. Each send or question runs on a background job with its own copy
 * of the fixture session, so a test can set a stop token or a deadline without touching the shared
 * template. The tests cover several things: base64 in both directions, the transcript and its log
 * target, and the two-step anonymous dialog. They also cover the mapping of HTTP, body, deadline,
 * stop and certificate failures to error cases. Last, they check the address and charset checks
 * that must fail before any connection is made.
 */
#include "fints/message/FinTSTransport.h"
#include "fints/message/FinTSDialog.h"
#include "fints/message/FinTSLeser.h"
#include "platform/Stammzertifikate.h"

#include "support/FinTSTestdaten.h"
#include "support/TestHttpsServer.h"
#include "support/TestSupport.h"

#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace std::chrono_literals;
using FinTSTransportFall = FinTSTransport::Fehler::Fall;

namespace {

// Used as the reply in several tests; its dialog ID DIALOG42 and its single HIBPA segment are what
// the dialog test checks for after the round trip.
const QByteArray bankantwort = "HNHBK:1:3+000000000000+300+DIALOG42+1+DIALOG42:1'HIRMG:2:2+0010::Nachricht "
                               "entgegengenommen.+0100::Dialog beendet.'HIBPA:3:3:3+7+280:12030000+Testbank+0'"
                               "HNHBS:4:1+1'";

using HttpAntwort = test::TestAntwort;

// Base64 in lines of 76 characters, as some banks send it.
QByteArray base64InZeilen(const QByteArray& bytes)
{
    // Wraps the base64 text after every 76 characters and ends each line with CRLF; for 100 input
    // bytes the 136 base64 characters become a line of 76 and a line of 60.
    const QByteArray b = bytes.toBase64();
    QByteArray zeilen;
    for (qsizetype i = 0; i < b.size(); i += 76)
        zeilen += b.mid(i, 76) + "\r\n";
    return zeilen;
}

// Runs a send on its own worker thread, as a bank job does, while this thread serves the bank.
template <class T> using Auftrag = test::Hintergrundauftrag<T>;

// Gives back the error only when the job threw a FinTSTransport::Fehler; no exception and any
// other exception type both give nullopt, so the callers' has_value assertion fails in either
// case.
std::optional<FinTSTransport::Fehler> transportfehler(const std::exception_ptr& p)
{
    if (!p)
        return std::nullopt;
    try {
        std::rethrow_exception(p);
    } catch (const FinTSTransport::Fehler& f) {
        return f;
    } catch (...) {
        return std::nullopt;
    }
}

// The loopback HTTPS bank: answers each POST with what `antworte` returns for its body.
class FinTSTransportTest : public test::HttpsServerTest
{
protected:
    // Returns early when the base setup skipped or failed fatally, because the server may not
    // exist then.
    void SetUp() override
    {
        HttpsServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The lambda reads the member antworte at each request, so a test may set or replace it
        // after SetUp and even between two sends.
        server->antworte = [this](const test::TestAnfrage& a) { return antworte(a.koerper); };
        // Lets the session accept the loopback server's certificate; tests that pass a default
        // Sitzung lack this CA and expect zertifikatUngueltig.
        m_sitzung.zusaetzlicheStammzertifikate = { zertifikate->ca };
    }

    QString adresse() const { return server->url(QStringLiteral("/fints")).toString(); }

    // Builds a fresh anonymous dialog initialisation on each call, with the same bank code,
    // product ID and version as the frage test uses.
    FinTS::Nachricht anfrage() const
    {
        return FinTS::anonymeDialoginitialisierung(FinTS::Dialogstand::neu(
            QStringLiteral("12030000"), QStringLiteral("123456789ABCDEF0123456789"), QStringLiteral("1.0")));
    }

    std::function<HttpAntwort(const QByteArray& koerper)> antworte;
    // Template session; each job copies it so that the stop token and deadline it sets stay local
    // to that job.
    FinTSTransport::Sitzung m_sitzung;
};

} // namespace

TEST_F(FinTSTransportTest, SendsBase64AndReadsTheReply)
{
    // The reply is line-wrapped base64, so the transport has to accept CRLF inside the body it
    // decodes.
    antworte = [](const QByteArray&) { return HttpAntwort { 200, base64InZeilen(bankantwort) }; };
    QList<std::pair<QString, FinTSTransport::Mitschnitt>> geloggt;
    m_sitzung.mitschnittziel = [&](const QString& adresse, const FinTSTransport::Mitschnitt& m) {
        geloggt.append({ adresse, m });
    };
    const QString adresse = this->adresse();
    const FinTS::Nachricht nachricht = anfrage();

    Auftrag<FinTSTransport::Sendeergebnis> auftrag([&](std::stop_token stopp) {
        // Copied inside the job so the job's own stop token is stored in the copy rather than in
        // the fixture.
        FinTSTransport::Sitzung sitzung = m_sitzung;
        sitzung.stopp = stopp;
        return FinTSTransport::sende(nachricht, adresse, sitzung);
    });
    ASSERT_TRUE(auftrag.warte());
    ASSERT_FALSE(auftrag.fehler());
    ASSERT_TRUE(auftrag.ergebnis().has_value());
    const FinTSTransport::Sendeergebnis& ergebnis = *auftrag.ergebnis();

    ASSERT_EQ(server->anfragen.size(), 1);
    const QByteArray draht = *FinTS::daten(nachricht);
    // The request body is the base64 of the exact wire bytes in one piece, unlike the wrapped
    // reply the server sends back.
    EXPECT_EQ(server->anfragen[0].koerper, draht.toBase64()); // one line, no line breaks
    EXPECT_TRUE(server->anfragen[0].kopf.startsWith("POST /fints HTTP/1.1"));
    EXPECT_TRUE(server->anfragen[0].kopf.toLower().contains("content-type: application/octet-stream"));

    EXPECT_EQ(ergebnis.antwort, FinTSLeser::lies(bankantwort));
    EXPECT_EQ(ergebnis.mitschnitt.gesendet, QString::fromLatin1(draht)); // wire text, not base64
    EXPECT_EQ(ergebnis.mitschnitt.empfangen, QString::fromLatin1(bankantwort));
    EXPECT_EQ(ergebnis.mitschnitt.status, 200);
    // A duration above zero shows that the transcript measures the exchange instead of leaving a
    // default.
    EXPECT_GT(ergebnis.mitschnitt.dauer, 0.0);
    ASSERT_EQ(geloggt.size(), 1);
    EXPECT_EQ(geloggt[0].first, adresse);
    // The log target gets the same transcript that the result carries, together with the address
    // that was used.
    EXPECT_EQ(geloggt[0].second, ergebnis.mitschnitt);
}

TEST_F(FinTSTransportTest, AnonymousDialogEndsWithTheBanksDialogId)
{
    // The first POST gets the full bank reply carrying DIALOG42, the second a short reply that
    // only ends the dialog.
    const QList<QByteArray> antworten { bankantwort,
        "HNHBK:1:3+000000000000+300+DIALOG42+2'HIRMG:2:2+0100::Dialog beendet.'HNHBS:3:1+2'" };
    antworte = [&](const QByteArray&) {
        // The index assumes the request being answered is already counted in anfragen; a third
        // request would get an empty body from QList::value.
        return HttpAntwort { 200, antworten.value(server->anfragen.size() - 1).toBase64() };
    };
    const QString adresse = this->adresse();
    Auftrag<FinTSTransport::Frageergebnis> auftrag([&](std::stop_token stopp) {
        FinTSTransport::Sitzung sitzung = m_sitzung;
        sitzung.stopp = stopp;
        return FinTSTransport::frage(QStringLiteral("12030000"), adresse, QStringLiteral("123456789ABCDEF0123456789"),
            QStringLiteral("1.0"), sitzung);
    });
    ASSERT_TRUE(auftrag.warte());
    ASSERT_FALSE(auftrag.fehler());
    ASSERT_TRUE(auftrag.ergebnis().has_value());
    const FinTSTransport::Frageergebnis& ergebnis = *auftrag.ergebnis();
    ASSERT_EQ(ergebnis.mitschnitte.size(), 2);
    EXPECT_EQ(ergebnis.antwort.dialogID, QStringLiteral("DIALOG42"));
    EXPECT_EQ(ergebnis.antwort.segmente(QStringLiteral("HIBPA")).size(), 1);
    ASSERT_EQ(server->anfragen.size(), 2);
    // The dialog end must reuse the dialog ID from the first reply. Its twelve-digit length field
    // equals the message's own byte count: the 69 characters of this message.
    EXPECT_EQ(QByteArray::fromBase64(server->anfragen[1].koerper),
        QByteArray("HNHBK:1:3+000000000069+300+DIALOG42+2'HKEND:2:1+DIALOG42'HNHBS:3:1+2'"));
}

TEST_F(FinTSTransportTest, FailedExchangesGiveTheTransportsErrors)
{
    // The 12-character opening tag plus 400 filler bytes exceed the 300 bytes the error keeps, so
    // the check at the end of the loop sees the body cut.
    const QByteArray html = "<html><body>" + QByteArray(400, 'x') + "</body></html>";
    const struct
    {
        const char* name;
        HttpAntwort antwort;
        FinTSTransportFall fall;
        // Expected HTTP status in the error; only the refusals carry one, while the reading
        // failures expect 0 even though the server sent 200.
        int status;
    } faelle[] = {
        { "HTTP 500 with body", { 500, html }, FinTSTransportFall::abgewiesen, 500 },
        { "HTTP 503 without body", { 503, {} }, FinTSTransportFall::abgewiesen, 503 },
        { "redirect is not followed", { 302, {}, false, "Location: https://127.0.0.1:1/\r\n" },
            FinTSTransportFall::abgewiesen, 302 },
        { "empty body", { 200, {} }, FinTSTransportFall::leereAntwort, 0 },
        { "not base64", { 200, "!!!! ***" }, FinTSTransportFall::antwortUnlesbar, 0 },
        { "base64 of a broken group", { 200, "QUJD\nQ" }, FinTSTransportFall::antwortUnlesbar, 0 },
        { "no answer before the deadline", { 200, {}, true }, FinTSTransportFall::zeitUeberschritten, 0 },
    };
    const QString adresse = this->adresse();
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Capturing the loop variable by reference is fine because each job is waited for before
        // the next iteration.
        antworte = [&](const QByteArray&) { return fall.antwort; };
        // Only the deadline can end the silent case within the bounded wait: the server never
        // answers and nobody stops the job.
        Auftrag<void> auftrag([&](std::stop_token stopp) {
            FinTSTransport::Sitzung sitzung = m_sitzung;
            sitzung.stopp = stopp;
            // Short only where the deadline is the point: a TLS handshake under the sanitizers on
            // a busy machine can take longer than that.
            sitzung.frist = fall.antwort.schweigen ? 400ms : 20000ms;
            FinTSTransport::sende(anfrage(), adresse, sitzung);
        });
        ASSERT_TRUE(auftrag.warte());
        const std::optional<FinTSTransport::Fehler> fehler = transportfehler(auftrag.fehler());
        ASSERT_TRUE(fehler.has_value());
        EXPECT_EQ(fehler->fall(), fall.fall) << fehler->text().toStdString();
        EXPECT_EQ(fehler->status(), fall.status);
        // Only the 500 case has a body, so only there are the kept excerpt and the full message
        // text compared.
        if (fall.status == 500) {
            EXPECT_EQ(fehler->angabe(), QString::fromUtf8(html.left(300)));
            EXPECT_EQ(fehler->text(),
                QStringLiteral("Die Bank hat die Anfrage abgewiesen (HTTP 500): ") + QString::fromUtf8(html.left(300)));
        }
    }

    // Base64 that is not FinTS gives the reader's error.
    antworte = [](const QByteArray&) { return HttpAntwort { 200, QByteArray("<html>kein FinTS").toBase64() }; };
    // The stop token is ignored here and m_sitzung is used as it is, because this case needs
    // neither a stop nor a short deadline.
    Auftrag<void> auftrag([&](std::stop_token) { FinTSTransport::sende(anfrage(), adresse, m_sitzung); });
    ASSERT_TRUE(auftrag.warte());
    // The reader's own exception type comes out of wert(), not a transport error.
    EXPECT_THROW(auftrag.wert(), FinTSLeser::Fehler);
}

TEST_F(FinTSTransportTest, AnUntrustedCertificateStopsTheRequest)
{
    antworte = [](const QByteArray&) { return HttpAntwort { 200, bankantwort.toBase64() }; };
    const QString adresse = this->adresse();
    Auftrag<void> auftrag([&](std::stop_token) {
        // A default Sitzung has no extra roots, so the test CA that signed the server certificate
        // is unknown to it.
        FinTSTransport::sende(anfrage(), adresse, FinTSTransport::Sitzung {}); // system store only
    });
    ASSERT_TRUE(auftrag.warte());
    const std::optional<FinTSTransport::Fehler> fehler = transportfehler(auftrag.fehler());
    ASSERT_TRUE(fehler.has_value());
    EXPECT_EQ(fehler->fall(), FinTSTransportFall::zertifikatUngueltig) << fehler->text().toStdString();
    EXPECT_TRUE(server->anfragen.isEmpty()); // the message never left
}

// A root taken in from the environment at start that did not sign the bank's certificate:
// the connection still ends before anything is sent, with the German message.
TEST_F(FinTSTransportTest, ARootFromTheEnvironmentDoesNotTrustOtherCertificates)
{
    test::TestZertifikate fremde;
    ASSERT_TRUE(fremde.fehler.isEmpty()) << fremde.fehler.toStdString();
    // The previous process-wide SSL default is saved and restored on exit, because nimmAuf changes
    // that default and later tests would otherwise inherit the foreign root.
    const auto zurueck = qScopeGuard(
        [vorher = QSslConfiguration::defaultConfiguration()] { QSslConfiguration::setDefaultConfiguration(vorher); });
    Stammzertifikate::nimmAuf({ fremde.ca });
    antworte = [](const QByteArray&) { return HttpAntwort { 200, bankantwort.toBase64() }; };
    const QString adresse = this->adresse();
    Auftrag<void> auftrag([&](std::stop_token) { FinTSTransport::sende(anfrage(), adresse, FinTSTransport::Sitzung {}); });
    ASSERT_TRUE(auftrag.warte());
    const std::optional<FinTSTransport::Fehler> fehler = transportfehler(auftrag.fehler());
    ASSERT_TRUE(fehler.has_value());
    EXPECT_EQ(fehler->fall(), FinTSTransportFall::zertifikatUngueltig);
    EXPECT_TRUE(fehler->text().startsWith(
        QStringLiteral("Die Verbindung zur Bank ist nicht sicher: Ihr Zertifikat ließ sich nicht prüfen (")))
        << fehler->text().toStdString();
    EXPECT_TRUE(fehler->text().endsWith(QStringLiteral("). Es wurde nichts gesendet.")));
    EXPECT_TRUE(server->anfragen.isEmpty());
}

TEST_F(FinTSTransportTest, AStopEndsAPendingRequestAtOnce)
{
    antworte = [](const QByteArray&) { return HttpAntwort { 200, {}, true }; };
    const QString adresse = this->adresse();
    Auftrag<void> auftrag([&](std::stop_token stopp) {
        FinTSTransport::Sitzung sitzung = m_sitzung;
        sitzung.stopp = stopp;
        // Far beyond the bounded wait below: only the stop can end this request in time.
        sitzung.frist = 600s;
        FinTSTransport::sende(anfrage(), adresse, sitzung);
    });
    // Waits until the server holds the request, so the stop hits an exchange in flight rather than
    // one that has not started yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server->anfragen.isEmpty(); }, 20000));
    auftrag.stoppe();
    ASSERT_TRUE(auftrag.warte());
    const std::optional<FinTSTransport::Fehler> fehler = transportfehler(auftrag.fehler());
    ASSERT_TRUE(fehler.has_value());
    EXPECT_EQ(fehler->fall(), FinTSTransportFall::abgebrochen);

    // A job stopped before it sends contacts nobody.
    std::stop_source quelle;
    quelle.request_stop();
    FinTSTransport::Sitzung gestoppt = m_sitzung;
    gestoppt.stopp = quelle.get_token();
    EXPECT_THROW(FinTSTransport::sende(anfrage(), adresse, gestoppt), FinTSTransport::Fehler);
    // Still the single request from the first half: the job that was stopped beforehand sent
    // nothing.
    EXPECT_EQ(server->anfragen.size(), 1);
}

// Has no fixture and no server; every address here must be refused by the check itself, each with
// the error text quoting it.
TEST(FinTSTransport, RefusesBadAddressesAndUnencodableMessagesBeforeSending)
{
    const FinTS::Nachricht nachricht = FinTS::anonymeDialogbeendigung(
        FinTS::Dialogstand::neu(QStringLiteral("12030000"), QStringLiteral("P"), QStringLiteral("1")));
    // Leading or trailing blanks and an upper-case scheme are refused here, although the
    // typed-address judge below accepts them.
    for (const QString& adresse : { QStringLiteral("http://bank.example/fints"),
             QStringLiteral(" https://bank.example/fints"), QStringLiteral("https://bank.example/fints "),
             QStringLiteral("HTTPS://bank.example/fints"), QStringLiteral("bank.example/fints"), QString() }) {
        try {
            FinTSTransport::sende(nachricht, adresse);
            ADD_FAILURE() << "sent to " << adresse.toStdString();
        } catch (const FinTSTransport::Fehler& f) {
            EXPECT_EQ(f.fall(), FinTSTransportFall::keineAdresse);
            EXPECT_EQ(f.text(), QStringLiteral("Die Adresse der Bank ist unbrauchbar: „") + adresse + u'“');
        }
    }

    FinTS::Dialogstand stand
        = FinTS::Dialogstand::neu(QStringLiteral("12030000"), QStringLiteral("P"), QStringLiteral("1"));
    // A character the message encoding cannot hold, so encoding the dialog end throws before the
    // address is used.
    stand.dialogID = QStringLiteral("€");
    // An address nobody listens on: the error must come before any connection attempt.
    EXPECT_THROW(FinTSTransport::sende(FinTS::anonymeDialogbeendigung(stand), QStringLiteral("https://127.0.0.1:9/")),
        FinTS::Zeichensatzfehler);
}

// Judges addresses as typed: the empty or blank input and surrounding blanks or an upper-case
// scheme pass, while localhost, a leading or trailing dot in the host, a blank in the path, no
// scheme and plain http fail.
TEST(FinTSTransport, JudgesTypedAddresses)
{
    const struct
    {
        const char* adresse;
        bool brauchbar;
    } faelle[] = {
        { "", true },
        { "   ", true },
        { " https://fints.bank.de/fints ", true },
        { "HTTPS://fints.bank.de", true },
        { "https://localhost/fints", false },
        { "https://.bank.de/", false },
        { "https://bank.de./", false },
        { "https://fints.bank.de/a b", false },
        { "fints.bank.de/fints", false },
        { "http://fints.bank.de/fints", false },
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(FinTS::adresseBrauchbar(QString::fromUtf8(fall.adresse)), fall.brauchbar) << fall.adresse;
}
