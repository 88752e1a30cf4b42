/*
 * Runs the PayPal client against a local HTTPS test server over both the classic name-value
 * interface and the REST interface. The fixture points every endpoint at that server, trusts its
 * test CA and turns on the log in a temporary folder. Each test installs a reply handler, runs the
 * fetch on a job thread through lauf, then checks the recorded requests and the outcome. Classic
 * fetches halve cut-off time windows depth-first; REST fetches take one token and page through
 * each window. TearDown then searches error texts, log files and settings files for any
 * eight-character piece of the credentials.
 */
#include "paypal/PayPal.h"

#include "platform/Abgebrochen.h"
#include "platform/Protokoll.h"
#include "support/TestHttpsServer.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

using namespace pq;
using namespace pq::PayPal;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Long enough that any eight characters of them in a text can only come from them.
const QString passwort = u"Pw+&:ä Geheim-7QX4"_s;
const QString signatur = u"SigAbCdEfGh1234567890.xyzQWERTYU"_s;
const QString geheimnis = u"SecretKlMnOpQr9876 5432"_s;
const QString token = u"A21AAtokenZYXWVUT-987654321"_s;

Zugang nvpZugang()
{
    // The user name is padded with blanks, and the request body shows it trimmed to api_user.
    return Zugang { Zugangsart::signatur, u" api_user "_s, passwort, signatur, {}, {}, false };
}
Zugang restZugang()
{
    // The client id keeps its blanks; the REST test builds the Basic header from it exactly as
    // stored.
    return Zugang { Zugangsart::restAPI, {}, {}, {}, u" client-id "_s, geheimnis, false };
}

QByteArray nvp(const QList<std::pair<QString, QString>>& felder)
{
    QStringList paare;
    for (const auto& [name, wert] : felder)
        paare.append(name + u'=' + formKodiert(wert));
    return paare.join(u'&').toUtf8();
}

// `anzahl` valid rows, ids made unique by `marke`.
QList<std::pair<QString, QString>> zeilen(
    int anzahl, const QString& marke, const QString& tag = u"2026-12-01T10:00:00Z"_s)
{
    // Each row gets four fields with the same index suffix (L_TRANSACTIONID0, L_TIMESTAMP0 and so
    // on), so every row is complete.
    QList<std::pair<QString, QString>> f;
    for (int i = 0; i < anzahl; ++i) {
        const QString n = QString::number(i);
        f.append({ u"L_TRANSACTIONID"_s + n, marke + u'-' + n });
        f.append({ u"L_TIMESTAMP"_s + n, tag });
        f.append({ u"L_AMT"_s + n, u"1.00"_s });
        f.append({ u"L_NAME"_s + n, u"Laden"_s });
    }
    return f;
}

QByteArray json(const QString& text)
{
    return text.toUtf8();
}

QString rechnungJson(const QString& id, const QString& tag = u"2026-12-01T10:00:00+0000"_s)
{
    // One REST transaction of -5.00 EUR with status S; callers vary the id and the date so windows
    // can be told apart.
    return uR"({"transaction_info":{"transaction_id":"%1","transaction_initiation_date":"%2",
        "transaction_amount":{"currency_code":"EUR","value":"-5.00"},"transaction_status":"S"},
        "payer_info":{"email_address":"shop@example.com"}})"_s.arg(id, tag);
}

class PayPalServerTest : public test::HttpsServerTest
{
protected:
    void SetUp() override
    {
        HttpsServerTest::SetUp();
        // After a skipped or failed base setup there may be no server, so nothing else may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The log is written into the temporary folder so TearDown can scan its files for secrets.
        Protokoll::geteilt().setzeOrdner(temp.path() + u"/Log"_s);
        Protokoll::geteilt().setzeAktiv(true);
        // Live and sandbox addresses all point at the one server, with sandbox under /sandbox, so
        // the request paths show which endpoint was chosen.
        QString basis = server->url(QString()).toString();
        umgebung.restLive = basis;
        umgebung.restSandbox = basis + u"/sandbox"_s;
        umgebung.nvpLive = basis + u"/nvp"_s;
        umgebung.nvpSandbox = basis + u"/sandbox/nvp"_s;
        umgebung.frist = 10s;
        // The server certificate is signed by the test CA, so connections succeed only with this
        // extra root; the untrusted-certificate case clears it.
        umgebung.zusaetzlicheStammzertifikate = { zertifikate->ca };
        jetzt = QDateTime::currentDateTime();
    }

    void TearDown() override
    {
        // Only a skipped test is spared; a failed test is still checked.
        if (IsSkipped())
            return;
        // Nothing secret in the log, the settings or any error text shown.
        QStringList texte = fehlertexte;
        // Scans every file under the temporary folder and under the settings folder named by
        // XDG_CONFIG_HOME.
        for (const QString& ordner : { temp.path(), qEnvironmentVariable("XDG_CONFIG_HOME") }) {
            QDirIterator it(ordner, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                texte.append(QString::fromUtf8(test::dateiLesen(it.next())));
        }
        // Besides the raw secrets, the search covers the Base64 Basic credential and the
        // percent-encoded signature, since the secrets travel in those forms.
        QStringList geheim = { passwort, signatur, geheimnis, token,
            QString::fromLatin1((u" client-id :"_s + geheimnis).toUtf8().toBase64()),
            QString::fromLatin1(QUrl::toPercentEncoding(signatur)) };
        for (const QString& g : geheim) {
            // Checks every eight-character window of each secret; a 20-character secret, for
            // example, gives 13 pieces at offsets 0 to 12.
            for (qsizetype i = 0; i + 8 <= g.size(); ++i) {
                for (const QString& text : texte)
                    EXPECT_FALSE(text.contains(g.mid(i, 8)))
                        << g.mid(i, 8).toStdString() << " in " << text.toStdString();
            }
        }
    }

    // Runs `arbeit` on a job thread as the program does; returns the error text, empty on success.
    template <class F> QString lauf(F arbeit)
    {
        test::Hintergrundauftrag<void> auftrag([&](std::stop_token stopp) { arbeit(stopp); });
        EXPECT_TRUE(auftrag.warte());
        if (!auftrag.fehler())
            return {};
        // Rethrowing and catching by type separates texts meant for the user from any other
        // exception.
        try {
            std::rethrow_exception(auftrag.fehler());
        } catch (const UserError& e) {
            fehlertexte.append(e.text());
            return e.text();
        } catch (const std::exception& e) {
            // Any other exception type fails the test, and "?" then never equals an expected text.
            ADD_FAILURE() << e.what();
        }
        return u"?"_s;
    }

    // Reads a request's form body into named fields.
    Felder formular(const test::TestAnfrage& a) { return klassischFelder(QString::fromUtf8(a.koerper)); }

    QTemporaryDir temp;
    Umgebung umgebung;
    QDateTime jetzt;
    QStringList fehlertexte;
};

TEST_F(PayPalServerTest, NvpHalvesCutOffWindowsInOrder)
{
    const QDateTime bis = jetzt;
    const QDateTime von = bis.addDays(-10);
    const Fenster ganz { von, bis };
    const auto h = *klassischHaelften(ganz);
    const auto hh = *klassischHaelften(h.first);
    // Replies depend on the window asked for. The whole period returns 100 rows, which counts as
    // cut off by size. Its first half warns with error 11002, which is also a cut-off. Every other
    // window returns two rows.
    server->antworte = [&](const test::TestAnfrage& a) {
        const Felder f = formular(a);
        const QString start = f.value(u"STARTDATE"_s);
        const QString ende = f.value(u"ENDDATE"_s);
        QList<std::pair<QString, QString>> antwort = { { u"ACK"_s, u"Success"_s } };
        if (start == klassischerZeitpunkt(von) && ende == klassischerZeitpunkt(bis))
            antwort.append(zeilen(100, u"ganz"_s)); // cut off by its size
        else if (start == klassischerZeitpunkt(h.first.von) && ende == klassischerZeitpunkt(h.first.bis)) {
            antwort = { { u"ACK"_s, u"SuccessWithWarning"_s }, { u"L_ERRORCODE0"_s, u"11002"_s } };
            antwort.append(zeilen(3, u"erste"_s));
        } else
            antwort.append(zeilen(2, start));
        return test::TestAntwort { 200, nvp(antwort) };
    };
    Umsaetze ergebnis;
    // The fetch must finish without a user error.
    EXPECT_EQ(lauf([&](std::stop_token s) { ergebnis = umsaetze(nvpZugang(), von, bis, {}, s, umgebung); }), QString());
    QStringList folge;
    for (const auto& a : server->anfragen) {
        const Felder f = formular(a);
        folge.append(f.value(u"STARTDATE"_s) + u' ' + f.value(u"ENDDATE"_s));
        EXPECT_EQ(a.methode, "POST");
        EXPECT_EQ(a.pfad, "/nvp");
        // Every request starts with the version, the trimmed user and the percent-encoded
        // password, ahead of the signature.
        EXPECT_TRUE(
            a.koerper.startsWith("VERSION=204.0&USER=api_user&PWD=Pw%2B%26%3A\xc3\xa4%20Geheim-7QX4&SIGNATURE="));
        EXPECT_TRUE(a.kopf.contains("Content-Type: application/x-www-form-urlencoded"));
    }
    const auto text
        = [](const Fenster& f) -> QString { return klassischerZeitpunkt(f.von) + u' ' + klassischerZeitpunkt(f.bis); };
    // Depth-first order: the whole period, its first half, that half's two quarters, then the
    // second half.
    EXPECT_EQ(folge, QStringList({ text(ganz), text(h.first), text(hh.first), text(hh.second), text(h.second) }));
    // Two rows from each quarter and two from the second half give 6; the 100 and 3 rows of the
    // cut-off replies are not kept.
    EXPECT_EQ(ergebnis.umsaetze.size(), 6); // the cut-off replies' own rows are dropped
    // Every cut-off window was split into windows that fit, so none counts as still cut off.
    EXPECT_EQ(ergebnis.abgeschnitteneFenster, 0);
}

TEST_F(PayPalServerTest, NvpCountsWindowsStillCutOffAtTheFinestHalving)
{
    // Only windows starting at the period's start are cut off: 13 of them down to depth 12.
    const QDateTime von = jetzt.addDays(-20);
    // Any window starting at von is cut off; each reply carries one row whose id is made from its
    // start time.
    server->antworte = [&](const test::TestAnfrage& a) {
        const QString start = formular(a).value(u"STARTDATE"_s);
        QList<std::pair<QString, QString>> antwort = { { u"ACK"_s, u"SuccessWithWarning"_s } };
        if (start == klassischerZeitpunkt(von))
            antwort.append({ u"L_ERRORCODE0"_s, u"11002"_s });
        antwort.append(zeilen(1, start));
        return test::TestAntwort { 200, nvp(antwort) };
    };
    Umsaetze ergebnis;
    EXPECT_EQ(
        lauf([&](std::stop_token s) { ergebnis = umsaetze(nvpZugang(), von, jetzt, {}, s, umgebung); }), QString());
    // The whole-period request plus two requests for each of 12 halvings gives 25.
    EXPECT_EQ(server->anfragen.size(), 1 + 2 * 12);
    // Only the finest window at von stays cut off, and it is counted once.
    EXPECT_EQ(ergebnis.abgeschnitteneFenster, 1);
    // The 12 second halves with one row each, plus the row of the finest cut-off window, give 13.
    EXPECT_EQ(ergebnis.umsaetze.size(), 13);

    // A cut-off window of a minute is used as it is, and counted.
    server->anfragen.clear();
    // A one-minute period is not split, even when cut off by size.
    const QDateTime kurz = jetzt.addSecs(-60);
    server->antworte = [&](const test::TestAnfrage&) {
        auto antwort = zeilen(100, u"m"_s);
        antwort.prepend({ u"ACK"_s, u"Success"_s });
        return test::TestAntwort { 200, nvp(antwort) };
    };
    EXPECT_EQ(
        lauf([&](std::stop_token s) { ergebnis = umsaetze(nvpZugang(), kurz, jetzt, {}, s, umgebung); }), QString());
    // One request, all 100 rows kept and one cut-off window counted.
    EXPECT_EQ(server->anfragen.size(), 1);
    EXPECT_EQ(ergebnis.umsaetze.size(), 100);
    EXPECT_EQ(ergebnis.abgeschnitteneFenster, 1);
}

TEST_F(PayPalServerTest, NvpAccountFetchTakesTheBalanceAndFailuresEndIt)
{
    BankAccount konto;
    konto.id = u"paypal:x"_s;
    konto.balance = *Decimal::parse(u"1.00"_s);
    Posting alt;
    alt.bookingDate = jetzt.addDays(-5);
    konto.postings = { alt };
    // The amount arrives percent-encoded, with a dot for thousands and a comma for decimals; it
    // must read as 1234.56 in USD.
    QString balanceAntwort = u"ACK=Success&L_AMT0=1.234%2C56&L_CURRENCYCODE0=USD"_s;
    server->antworte = [&](const test::TestAnfrage& a) {
        const Felder f = formular(a);
        if (f.value(u"METHOD"_s) == u"GetBalance"_s) {
            // The balance request ends with the method and a request for the primary currency
            // only.
            EXPECT_TRUE(a.koerper.endsWith("&METHOD=GetBalance&RETURNALLCURRENCIES=0"));
            return test::TestAntwort { 200, balanceAntwort.toUtf8() };
        }
        auto antwort = zeilen(2, u"x"_s, jetzt.toUTC().toString(Qt::ISODate));
        // Row 1 is pending with amount -0.10 and fee -0.20, so the pending total is -0.30.
        antwort.append({ u"L_STATUS1"_s, u"Pending"_s });
        antwort.append({ u"L_AMT1"_s, u"-0.10"_s });
        antwort.append({ u"L_FEEAMT1"_s, u"-0.20"_s });
        antwort.prepend({ u"ACK"_s, u"Success"_s });
        return test::TestAntwort { 200, nvp(antwort) };
    };
    PayPalAbruf::Abruf abruf;
    EXPECT_EQ(lauf([&](std::stop_token s) { abruf = PayPalAbruf::hole(konto, nvpZugang(), jetzt, {}, s, umgebung); }),
        QString());
    EXPECT_EQ(abruf.konto.balance, *Decimal::parse(u"1234.56"_s));
    EXPECT_EQ(abruf.konto.currencyCode, u"USD"_s);
    EXPECT_EQ(abruf.konto.pendingTotal, *Decimal::parse(u"-0.3"_s));
    // lastUpdate is the moment passed in, not the time the reply arrived.
    EXPECT_EQ(abruf.konto.lastUpdate, jetzt);
    EXPECT_EQ(abruf.konto.postings.size(), 2);
    // One balance request and one transaction request.
    EXPECT_EQ(server->anfragen.size(), 2);

    // No balance in the reply: the account keeps its own.
    balanceAntwort = u"ACK=Success"_s;
    EXPECT_EQ(lauf([&](std::stop_token s) { abruf = PayPalAbruf::hole(konto, nvpZugang(), jetzt, {}, s, umgebung); }),
        QString());
    // Without an amount, the old balance stays and the currency comes out as EUR.
    EXPECT_EQ(abruf.konto.balance, konto.balance);
    EXPECT_EQ(abruf.konto.currencyCode, u"EUR"_s);

    // A failing balance query fails the fetch.
    balanceAntwort = u"ACK=Failure&L_ERRORCODE0=10001&L_SHORTMESSAGE0=Internal+Error"_s;
    // The refusal code and the short message go into the user text.
    EXPECT_EQ(lauf([&](std::stop_token s) { PayPalAbruf::hole(konto, nvpZugang(), jetzt, {}, s, umgebung); }),
        u"PayPal hat die Abfrage abgelehnt (10001). Internal Error"_s);
}

TEST_F(PayPalServerTest, NvpRefusalsGiveTheirTextsWithoutEchoedSecrets)
{
    // The body echoes the password, both percent-encoded and raw, and the signature.
    const QByteArray echo
        = "PWD=" + QUrl::toPercentEncoding(passwort) + "&SIGNATURE=" + signatur.toUtf8() + " raw " + passwort.toUtf8();
    // 400 more bytes make the body longer than the 300 characters the error text keeps.
    const QByteArray lang = echo + QByteArray(400, 'x');
    // Each case pairs a reply with the expected text. Code 10002 gives a hint about the
    // credentials, and 403 gives the refusal with an empty detail. Code 500 shows the body with
    // secrets turned into "…" and cut to 300 characters. A long message hides the signature, and a
    // redirect is reported rather than followed.
    const struct
    {
        test::TestAntwort antwort;
        QString text;
    } faelle[] = {
        { { 200, "ACK=Failure&L_ERRORCODE0=10002&L_SHORTMESSAGE0=Security+error" },
            u"PayPal erkennt die Zugangsdaten nicht (10002). Gehören Benutzername, Passwort und Signatur zusammen – "
            u"und "
            u"zur gewählten Umgebung?"_s },
        { { 403, echo }, PayPalFehler::abrufAbgelehnt(403, {}).text() },
        { { 500, lang },
            u"PayPal hat den Abruf abgelehnt (500). "_s
                + QString::fromUtf8(QByteArray("PWD=…&SIGNATURE=… raw …" + QByteArray(400, 'x')).left(300)) },
        { { 200, "ACK=Failure&L_ERRORCODE0=10001&L_LONGMESSAGE0=" + QUrl::toPercentEncoding(u"bad "_s + signatur) },
            u"PayPal hat die Abfrage abgelehnt (10001). bad …"_s },
        { { 302, {}, false, "Location: https://example.com/\r\n" }, u"PayPal hat den Abruf abgelehnt (302). "_s },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        server->anfragen.clear();
        server->antworte = [&](const test::TestAnfrage&) { return f.antwort; };
        EXPECT_EQ(lauf([&](std::stop_token s) { klassischPruefen(nvpZugang(), s, umgebung); }), f.text);
        // One request per case: no retry and no redirect follow-up.
        EXPECT_EQ(server->anfragen.size(), 1);
    }
    // Empty credentials and a period too old: nothing is sent.
    server->anfragen.clear();
    Zugang leer = nvpZugang();
    // A blank signature counts as missing credentials.
    leer.signatur = u" "_s;
    EXPECT_EQ(lauf([&](std::stop_token s) { pruefe(leer, s, umgebung); }), PayPalFehler::keineZugangsdaten().text());
    // A period that ends four years back is refused before any request, on both interfaces.
    EXPECT_EQ(lauf([&](std::stop_token s) {
        umsaetze(nvpZugang(), jetzt.addYears(-5), jetzt.addYears(-4), {}, s, umgebung);
    }),
        PayPalFehler::zeitraumZuAlt().text());
    EXPECT_EQ(lauf([&](std::stop_token s) {
        umsaetze(restZugang(), jetzt.addYears(-5), jetzt.addYears(-4), {}, s, umgebung);
    }),
        PayPalFehler::zeitraumZuAlt().text());
    // None of the three calls reached the server.
    EXPECT_TRUE(server->anfragen.isEmpty());
}

// Serves as the REST endpoint and is handed to the test server through std::ref, so its counters
// stay readable. It answers the token path with a fixed token, or with an error that echoes the
// secret. Every other path gets one page of transactions for the window named by start_date.
class RestServer
{
public:
    // Pages per window; `stecken` keeps answering page 1.
    int seiten = 1;
    bool stecken = false;
    // A status other than 200 makes the matching endpoint return an error body that echoes a
    // secret.
    int tokenStatus = 200;
    int listenStatus = 200;
    QList<QUrlQuery> abfragen; // read after the job has ended
    std::atomic<int> listen { 0 }; // read by the job while it runs
    int tokens = 0;

    test::TestAntwort operator()(const test::TestAnfrage& a)
    {
        if (a.pfad == "/v1/oauth2/token") {
            ++tokens;
            if (tokenStatus != 200)
                return { tokenStatus, "{\"error\":\"invalid_client\",\"echo\":\"" + geheimnis.toUtf8() + "\"}" };
            return { 200,
                json(uR"({"scope":"x","access_token":"%1","token_type":"Bearer","expires_in":32400})"_s.arg(token)) };
        }
        const QUrl url(QString::fromUtf8(a.pfad));
        const QUrlQuery abfrage(url);
        abfragen.append(abfrage);
        ++listen;
        if (listenStatus != 200)
            return { listenStatus, "{\"name\":\"NOT_AUTHORIZED\",\"token\":\"" + token.toUtf8() + "\"}" };
        // Staying at page 1 makes the fetch see the same page twice.
        const int seite = stecken ? 1 : abfrage.queryItemValue(u"page"_s).toInt();
        const QString start = abfrage.queryItemValue(u"start_date"_s);
        // Every window repeats one transaction: it must appear once.
        const QString details = u"["_s + rechnungJson(u"immer"_s) + u","_s
            + rechnungJson(start + u"-"_s + QString::number(seite)) + u"]"_s;
        return { 200,
            json(uR"({"transaction_details":%1,"page":%2,"total_pages":%3,"total_items":9})"_s.arg(details)
                     .arg(seite)
                     .arg(seiten)) };
    }
};

TEST_F(PayPalServerTest, RestFetchUsesOneTokenAndPagesThroughEveryWindow)
{
    RestServer rest;
    rest.seiten = 3;
    // std::ref keeps one handler object, so its counters can be read after the run.
    server->antworte = std::ref(rest);
    BankAccount konto;
    konto.balance = *Decimal::parse(u"7.50"_s);
    konto.currencyCode = u"USD"_s;
    Posting alt;
    alt.bookingDate = jetzt.addDays(-30); // two windows from 44 days back
    konto.postings = { alt };
    QList<std::pair<int, int>> schritte;
    std::atomic<bool> aufDemAuftrag { true };
    // The progress callback must run on the job thread, never on this thread.
    QThread* gui = QThread::currentThread();
    PayPalAbruf::Abruf abruf;
    EXPECT_EQ(lauf([&](std::stop_token s) {
        abruf = PayPalAbruf::hole(
            konto, restZugang(), jetzt,
            [&](int n, int von) {
                schritte.append({ n, von });
                if (QThread::currentThread() == gui)
                    aufDemAuftrag = false;
                // Called before the window's first request.
                EXPECT_EQ(rest.listen.load(), 3 * (n - 1));
            },
            s, umgebung);
    }),
        QString());
    EXPECT_TRUE(aufDemAuftrag);
    // Two windows, reported as 1 of 2 and then 2 of 2.
    EXPECT_EQ(schritte, (QList<std::pair<int, int>> { { 1, 2 }, { 2, 2 } }));
    // One token serves all six list requests.
    EXPECT_EQ(rest.tokens, 1);
    ASSERT_EQ(rest.abfragen.size(), 6);
    // Recomputes the expected windows from the same start rule the fetch used.
    const QList<Fenster> alle = fenster(PayPalAbruf::beginn(konto, jetzt), jetzt);
    EXPECT_EQ(rest.abfragen[0].toString(QUrl::FullyDecoded),
        u"start_date="_s + zeitpunkt(alle[0].von) + u"&end_date="_s + zeitpunkt(alle[0].bis)
            + u"&fields=transaction_info,payer_info&page_size=500&page=1"_s);
    // Pages 1 to 3 of the first window come first, then page 1 of the second.
    EXPECT_EQ(rest.abfragen[2].queryItemValue(u"page"_s), u"3"_s);
    EXPECT_EQ(rest.abfragen[3].queryItemValue(u"page"_s), u"1"_s);
    // Token request: Basic value of id and secret exactly as stored.
    const test::TestAnfrage& t = server->anfragen.first();
    EXPECT_EQ(t.methode, "POST");
    EXPECT_EQ(t.koerper, "grant_type=client_credentials");
    EXPECT_TRUE(t.kopf.contains(
        QByteArray("Authorization: Basic " + (u" client-id :"_s + geheimnis).toUtf8().toBase64() + "\r\n")));
    // The list request sends the token as a Bearer value.
    EXPECT_TRUE(server->anfragen[1].kopf.contains(QByteArray("Authorization: Bearer " + token.toUtf8() + "\r\n")));
    // Six transactions, one per window and page, plus the shared one, which is kept only once.
    EXPECT_EQ(abruf.konto.postings.size(), 1 + 6);
    // The REST fetch leaves balance and currency as they were.
    EXPECT_EQ(abruf.konto.balance, konto.balance);
    EXPECT_EQ(abruf.konto.currencyCode, u"USD"_s);
}

TEST_F(PayPalServerTest, RestFirstFetchAsksThreeYearsInWindows)
{
    RestServer rest;
    server->antworte = std::ref(rest);
    int windows = 0;
    EXPECT_EQ(lauf([&](std::stop_token s) {
        // An empty account has no postings, so the fetch starts from the earliest day.
        PayPalAbruf::hole(
            BankAccount {}, restZugang(), jetzt, [&](int, int von) { windows = von; }, s, umgebung);
    }),
        QString());
    const QDateTime frueh = fruehesterTag(jetzt);
    // The window count for three years may vary by one, depending on where the period starts.
    EXPECT_GE(windows, 36);
    EXPECT_LE(windows, 37);
    // Three years back from the moment of the request, a little after `jetzt`.
    QString start = rest.abfragen.first().queryItemValue(u"start_date"_s);
    // Turns the -0000 offset into Z so the ISO parser reads it.
    start.replace(u"-0000"_s, u"Z"_s);
    const QDateTime gefragt = QDateTime::fromString(start, Qt::ISODate);
    EXPECT_GE(gefragt, frueh.addSecs(-1));
    // The start may lie from one second before to one minute after the earliest day computed here.
    EXPECT_LE(gefragt, frueh.addSecs(60));
    // The last window ends exactly at jetzt.
    EXPECT_EQ(rest.abfragen.last().queryItemValue(u"end_date"_s), zeitpunkt(jetzt));
}

TEST_F(PayPalServerTest, RestRefusalsAndAStuckPage)
{
    // Each row gives the token status, the list status, the stuck flag, the expected text and the
    // request count. A refused token stops after one request and a refused list after the token
    // plus one page. A stuck page stops after the token plus page 1 twice; a 500 shows its body
    // with the token masked.
    const struct
    {
        int token, liste;
        bool stecken;
        QString text;
        int anfragen;
    } faelle[] = {
        { 401, 200, false, PayPalFehler::anmeldungAbgelehnt(401).text(), 1 },
        { 200, 403, false, PayPalFehler::abrufAbgelehnt(403, {}).text(), 2 },
        { 200, 500, false, u"PayPal hat den Abruf abgelehnt (500). {\"name\":\"NOT_AUTHORIZED\",\"token\":\"…\"}"_s,
            2 },
        { 200, 200, true, PayPalFehler::antwortUnlesbar().text(), 3 },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        RestServer rest;
        rest.seiten = 5;
        rest.tokenStatus = f.token;
        rest.listenStatus = f.liste;
        rest.stecken = f.stecken;
        server->anfragen.clear();
        server->antworte = std::ref(rest);
        EXPECT_EQ(lauf([&](std::stop_token s) { umsaetze(restZugang(), jetzt.addDays(-3), jetzt, {}, s, umgebung); }),
            f.text);
        EXPECT_EQ(server->anfragen.size(), f.anfragen);
    }
    // The check asks for a token and page 1 of the last day.
    RestServer rest;
    server->anfragen.clear();
    server->antworte = std::ref(rest);
    EXPECT_EQ(lauf([&](std::stop_token s) { pruefe(restZugang(), s, umgebung); }), QString());
    ASSERT_EQ(rest.abfragen.size(), 1);
    // The check sends a single list request for page 1.
    EXPECT_EQ(rest.abfragen[0].queryItemValue(u"page"_s), u"1"_s);
}

TEST_F(PayPalServerTest, TransportFailuresGiveGermanTextsAndAStopEndsAtOnce)
{
    // Silent server.
    server->antworte = [](const test::TestAnfrage&) { return test::TestAntwort { 200, {}, true }; };
    Umgebung kurz = umgebung;
    // With a 300 ms limit, the text still says 1 second.
    kurz.frist = 300ms;
    EXPECT_EQ(lauf([&](std::stop_token s) { pruefe(restZugang(), s, kurz); }),
        u"PayPal hat nicht innerhalb von 1 Sekunden geantwortet."_s);

    // A stop during a request: Abgebrochen at once and nothing more is sent.
    server->anfragen.clear();
    {
        test::Hintergrundauftrag<void> auftrag(
            [&](std::stop_token s) { umsaetze(nvpZugang(), jetzt.addDays(-90), jetzt, {}, s, umgebung); });
        // Waits until the first request has arrived, so the stop lands inside a running request.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->anfragen.size() == 1; }, 10000));
        QElapsedTimer uhr;
        uhr.start();
        auftrag.stoppe();
        EXPECT_TRUE(auftrag.warte(5000));
        // The stop must end the job within half a second, well under the 10-second limit.
        EXPECT_LT(uhr.elapsed(), 500);
        EXPECT_TRUE(auftrag.ausgang().abgebrochen());
        // A short pause lets any further request arrive before the count is checked.
        QTest::qWait(50);
        EXPECT_EQ(server->anfragen.size(), 1);
    }

    // Untrusted certificate: nothing sent.
    server->anfragen.clear();
    server->antworte = [](const test::TestAnfrage&) { return test::TestAntwort { 200, "ACK=Success" }; };
    Umgebung fremd = umgebung;
    // Without the test CA the handshake fails, so no request reaches the handler.
    fremd.zusaetzlicheStammzertifikate.clear();
    EXPECT_TRUE(lauf([&](std::stop_token s) {
        pruefe(nvpZugang(), s, fremd);
    }).startsWith(u"Die Verbindung zu PayPal ist nicht sicher: Das Zertifikat ließ sich nicht prüfen ("_s));
    EXPECT_TRUE(server->anfragen.isEmpty());

    // A token reply over its cap.
    server->antworte = [](const test::TestAnfrage&) {
        // A 70 KiB token reply must end as an unreadable reply, not as a passed check.
        return test::TestAntwort { 200, "{\"access_token\":\"" + QByteArray(70 * 1024, 'a') + "\"}" };
    };
    EXPECT_EQ(
        lauf([&](std::stop_token s) { pruefe(restZugang(), s, umgebung); }), PayPalFehler::antwortUnlesbar().text());

    // An address that is no https address.
    Umgebung kaputt = umgebung;
    // A plain http address gives the unreadable-reply text.
    kaputt.nvpLive = u"http://127.0.0.1/nvp"_s;
    EXPECT_EQ(lauf([&](std::stop_token s) { pruefe(nvpZugang(), s, kaputt); }), PayPalFehler::antwortUnlesbar().text());
}

TEST_F(PayPalServerTest, TruncatedAndMutatedRepliesNeverCrash)
{
    auto nvpFelder = zeilen(3, u"t"_s);
    nvpFelder.prepend({ u"ACK"_s, u"Success"_s });
    const QByteArray nvpText = nvp(nvpFelder);
    const QByteArray restText
        = json(u"{\"transaction_details\":["_s + rechnungJson(u"a"_s) + u"],\"page\":1,\"total_pages\":1}"_s);
    // The fixed seed makes the mutated replies the same on every run.
    QRandomGenerator zufall(4711);
    for (const bool istRest : { false, true }) {
        const QByteArray& ganz = istRest ? restText : nvpText;
        QList<QByteArray> varianten;
        // Takes prefixes every 7 bytes, from the empty one up to just short of the whole reply.
        for (qsizetype n = 0; n < ganz.size(); n += 7)
            varianten.append(ganz.left(n));
        for (int i = 0; i < 40; ++i) {
            QByteArray v = ganz;
            // Sets three bytes at random positions to random values.
            for (int k = 0; k < 3; ++k)
                v[zufall.bounded(int(v.size()))] = char(zufall.bounded(256));
            varianten.append(v);
        }
        for (const QByteArray& v : varianten) {
            server->antworte = [&](const test::TestAnfrage& a) {
                // Token requests always succeed, so mutated REST replies reach the list parsing.
                if (a.pfad == "/v1/oauth2/token")
                    return test::TestAntwort { 200, json(uR"({"access_token":"%1"})"_s.arg(token)) };
                return test::TestAntwort { 200, v };
            };
            const Zugang z = istRest ? restZugang() : nvpZugang();
            test::Hintergrundauftrag<void> auftrag(
                [&](std::stop_token s) { umsaetze(z, jetzt.addDays(-3), jetzt, {}, s, umgebung); });
            ASSERT_TRUE(auftrag.warte());
            // A failure is allowed, but it must be a PayPalFehler; its text is collected for the
            // secret check.
            if (auftrag.fehler()) {
                try {
                    std::rethrow_exception(auftrag.fehler());
                } catch (const PayPalFehler& f) {
                    fehlertexte.append(f.text());
                } catch (...) {
                    ADD_FAILURE() << "not a PayPal error for " << v.toStdString();
                }
            }
        }
    }
}

} // namespace
