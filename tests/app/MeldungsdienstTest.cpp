/*
 * Tests the message service, which downloads a JSON list of messages from a loopback HTTPS server,
 * caches it in a settings file and decides which message is open. The fixture builds each service
 * against the test server's URL and trusts the test CA as an extra root certificate. Most tests
 * first fill the cache with a forced check. They then run checks at chosen local times and compare
 * the outcome kind, the number of requests, the stored last-check stamp and the open message. The
 * server reads the `antwort` field at request time, so a test changes the reply by assigning it
 * before the next check.
 */
#include "app/Meldungsdienst.h"

#include "platform/Einstellungen.h"
#include "support/ModelTestHilfen.h"
#include "support/TestHttpsServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using test::lokal;
using MeldungsdienstArt = Meldungsquelle::Ergebnis::Art;

namespace {

// Builds one message file in which each pair becomes an object with the id, the title "Titel
// <id>", a fixed text and the importance flag. For example, {{"a", false}} gives
// {"meldungen":[{"id":"a","titel":"Titel a","text":"Text","wichtig":false}]}, and an empty list
// gives {"meldungen":[]}.
QByteArray datei(const QList<std::pair<const char*, bool>>& meldungen)
{
    QByteArrayList teile;
    for (const auto& [id, wichtig] : meldungen)
        teile.append(QByteArray(R"({"id":")") + id + R"(","titel":"Titel )" + id + R"(","text":"Text",)"
            + R"("wichtig":)" + (wichtig ? "true" : "false") + "}");
    return R"({"meldungen":[)" + teile.join(',') + "]}";
}

class MeldungsdienstTest : public test::HttpsServerTest
{
protected:
    void SetUp() override
    {
        HttpsServerTest::SetUp();
        // When the base setup skipped the test or failed fatally, the server and certificates may
        // not be usable, so no service is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ordner.isValid());
        speicher = std::make_unique<Einstellungen>(ordner.filePath(u"einstellungen.conf"_s));
        // The reply is read from `antwort` on every request, so later assignments in a test take
        // effect on the next download.
        server->antworte = [this](const test::TestAnfrage&) { return antwort; };
        dienst = neuerDienst();
    }

    // Each call builds a new service on the same settings store, so the cache, the stamp and the
    // dismissed list carry over. Only the timeout `frist` differs between calls.
    std::unique_ptr<Meldungsdienst> neuerDienst(std::chrono::milliseconds frist = 10s)
    {
        Meldungsdienst::Umgebung umgebung;
        umgebung.adresse = server->url(u"/msg.json"_s);
        umgebung.fassung = u"2.0"_s;
        umgebung.frist = frist;
        umgebung.zusaetzlicheStammzertifikate = { zertifikate->ca };
        return std::make_unique<Meldungsdienst>(*speicher, umgebung);
    }

    // Runs a check to its end while serving the loopback server.
    Meldungsquelle::Ergebnis pruefe(const QDateTime& jetzt, bool erzwingen = false, Meldungsdienst* d = nullptr)
    {
        // A null `d` means the fixture's own service.
        QFuture<Meldungsquelle::Ergebnis> zukunft = (d ? d : dienst.get())->pruefe(jetzt, erzwingen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return zukunft.isFinished(); }, 30'000));
        // If the future did not finish within 30 s or holds no single result, a default result is
        // returned, so the caller's expectations fail instead of blocking on `result()`.
        return zukunft.isFinished() && zukunft.resultCount() == 1 ? zukunft.result() : Meldungsquelle::Ergebnis {};
    }

    // A first check on `tag` that caches `inhalt`.
    void vorrat(const QByteArray& inhalt, const QDateTime& tag)
    {
        antwort = { 200, inhalt };
        // Forced, so a stamp from that day cannot skip the download. The assertion stops the test
        // early if the server was not reached.
        ASSERT_NE(pruefe(tag, true).art, MeldungsdienstArt::nichtErreichbar);
    }

    QTemporaryDir ordner;
    std::unique_ptr<Einstellungen> speicher;
    test::TestAntwort antwort;
    std::unique_ptr<Meldungsdienst> dienst;
};

} // namespace

TEST_F(MeldungsdienstTest, SwitchedOffNothingIsFetched)
{
    vorrat(datei({ { "a", false } }), lokal(2026, 12, 9));
    ASSERT_TRUE(dienst->offen().has_value());
    const qsizetype anfragen = server->anfragen.size();

    // Writes the switch straight into the settings store, not through `setzeEingeschaltet`.
    speicher->setzen(Meldungsquelle::schalterSchluessel(), false);
    EXPECT_FALSE(dienst->offen().has_value()); // switching off in the settings closes it at once
    // Even a forced check sends no request while the service is off.
    EXPECT_EQ(pruefe(lokal(2026, 12, 10), true).art, MeldungsdienstArt::abgeschaltet);
    EXPECT_EQ(server->anfragen.size(), anfragen);
    EXPECT_FALSE(dienst->offen().has_value());
    EXPECT_EQ(dienst->anzahlImVorrat(), 1); // the cache stays

    dienst->setzeEingeschaltet(true);
    EXPECT_EQ(pruefe(lokal(2026, 12, 10)).art, MeldungsdienstArt::zeigt);
}

TEST_F(MeldungsdienstTest, OneDownloadPerDayUnlessForced)
{
    EXPECT_TRUE(speicher->wahrheitswert(Meldungsquelle::schalterSchluessel())); // on by default
    // A stale stamp from today does not stop the first download: nothing is cached yet.
    speicher->setzen(Meldungsdienst::zuletztSchluessel(), lokal(2026, 12, 10, 8));
    antwort = { 200, datei({ { "a", false } }) };
    const auto erstes = pruefe(lokal(2026, 12, 10, 9));
    EXPECT_EQ(erstes.art, MeldungsdienstArt::zeigt);
    EXPECT_EQ(erstes.klartext(), u"Eine Meldung liegt an: Titel a"_s);
    ASSERT_EQ(server->anfragen.size(), 1);
    const test::TestAnfrage& anfrage = server->anfragen.first();
    EXPECT_EQ(anfrage.methode, "GET");
    EXPECT_EQ(anfrage.pfad, "/msg.json");
    // The header must carry exactly this User-Agent line, and no cookie header may appear in any
    // letter case.
    EXPECT_TRUE(anfrage.kopf.contains("\r\nUser-Agent: Pennyquill\r\n")) << anfrage.kopf.toStdString();
    EXPECT_FALSE(anfrage.kopf.toLower().contains("cookie"));
    EXPECT_EQ(dienst->zuletztGeprueft(), lokal(2026, 12, 10, 9));
    EXPECT_EQ(dienst->anzahlImVorrat(), 1);
    EXPECT_EQ(dienst->fassungImBetrieb(), u"2.0"_s);

    // Later the same day: from the cache, without a request.
    antwort = { 200, datei({}) };
    // At 23:59 on the same day the cached list is shown, and the new empty reply is never fetched.
    EXPECT_EQ(pruefe(lokal(2026, 12, 10, 23, 59)).art, MeldungsdienstArt::zeigt);
    EXPECT_EQ(server->anfragen.size(), 1);
    // Forced: downloaded again.
    EXPECT_EQ(pruefe(lokal(2026, 12, 10, 23, 59), true).art, MeldungsdienstArt::nichtsFaellig);
    EXPECT_EQ(server->anfragen.size(), 2);
    // At 00:01 a new day has begun, so even an unforced check downloads again, which makes three
    // requests.
    EXPECT_EQ(pruefe(lokal(2026, 12, 11, 0, 1)).klartext(), u"Nachgesehen – es liegt nichts an."_s);
    EXPECT_EQ(server->anfragen.size(), 3);
}

TEST_F(MeldungsdienstTest, AFailedDownloadKeepsTheCacheAndTheStamp)
{
    vorrat(datei({ { "alt", false } }), lokal(2026, 12, 9));
    // `gefuellt(n)` builds a valid file of exactly n bytes. It is the header, then n minus the
    // header size minus 2 filler bytes of 'x', then the closing `"}`. So 65,537 is one byte over
    // the size that is still taken.
    const QByteArray kopf = R"({"meldungen":[],"f":")";
    const auto gefuellt
        = [&](qsizetype groesse) -> QByteArray { return kopf + QByteArray(groesse - kopf.size() - 2, 'x') + "\"}"; };
    // Each case is a failed download. The silent server gets a 300 ms timeout so the loop ends
    // quickly, and the redirect points to plain http on the same port.
    const struct
    {
        const char* name;
        test::TestAntwort antwort;
        std::chrono::milliseconds frist = 10s;
    } faelle[] = {
        { "404", { 404, datei({}) } },
        { "500", { 500, datei({}) } },
        { "65,537 bytes", { 200, gefuellt(65537) } },
        { "a silent server", { 200, {}, true }, 300ms },
        { "a redirect to http",
            { 302, {}, false, "Location: http://127.0.0.1:" + QByteArray::number(server->port()) + "/msg.json\r\n" } },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // A new service per case, so that case's timeout applies.
        dienst = neuerDienst(fall.frist);
        antwort = fall.antwort;
        const auto ergebnis = pruefe(lokal(2026, 12, 10), true);
        EXPECT_EQ(ergebnis.art, MeldungsdienstArt::nichtErreichbar);
        EXPECT_EQ(ergebnis.klartext(), u"Der Server war nicht erreichbar."_s);
        // A failure leaves the stamp at the primed day and the cached message still open.
        EXPECT_EQ(dienst->zuletztGeprueft(), lokal(2026, 12, 9));
        ASSERT_TRUE(dienst->offen().has_value());
        EXPECT_EQ(dienst->offen()->id, u"alt"_s);
    }
    // Exactly 65,536 bytes are taken.
    dienst = neuerDienst();
    // Exactly 65,536 bytes parse as an empty list and replace the cache, so a successful download
    // discards the old messages.
    antwort = { 200, gefuellt(65536) };
    EXPECT_EQ(pruefe(lokal(2026, 12, 10), true).art, MeldungsdienstArt::nichtsFaellig);
    EXPECT_EQ(dienst->anzahlImVorrat(), 0);
}

TEST_F(MeldungsdienstTest, AnUnreadableFileUsesUpTheDayAndTheOldCacheKeepsShowing)
{
    vorrat(datei({ { "alt", false } }), lokal(2026, 12, 9));
    // HTML instead of JSON gives the outcome `unlesbar`.
    antwort = { 200, "<html><body>Wartung</body></html>" };
    const auto ergebnis = pruefe(lokal(2026, 12, 10, 7));
    EXPECT_EQ(ergebnis.art, MeldungsdienstArt::unlesbar);
    EXPECT_EQ(ergebnis.klartext(), u"Die Datei auf dem Server ließ sich nicht lesen."_s);
    // Unlike a failed download, the unreadable file advances the stamp to 7:00, while the cache
    // keeps its one message.
    EXPECT_EQ(dienst->zuletztGeprueft(), lokal(2026, 12, 10, 7));
    EXPECT_EQ(dienst->anzahlImVorrat(), 1);
    const qsizetype anfragen = server->anfragen.size();
    // At 20:00 on the same day no request is made and the old message is still shown.
    EXPECT_EQ(pruefe(lokal(2026, 12, 10, 20)).art, MeldungsdienstArt::zeigt);
    EXPECT_EQ(server->anfragen.size(), anfragen);
    EXPECT_EQ(dienst->offen()->id, u"alt"_s);
}

TEST_F(MeldungsdienstTest, WithoutAnAddressTheCacheStillCounts)
{
    vorrat(datei({ { "a", false } }), lokal(2026, 12, 9));
    // This service has no address but shares the settings store, so it sees the fixture's cache.
    Meldungsdienst ohne(*speicher, { std::nullopt, u"2.0"_s });
    EXPECT_EQ(pruefe(lokal(2026, 12, 10), true, &ohne).art, MeldungsdienstArt::zeigt);
    ohne.wegklicken(*ohne.offen());
    // Once the cached message is dismissed, a forced check has nothing to show and reports the
    // missing address.
    EXPECT_EQ(pruefe(lokal(2026, 12, 10), true, &ohne).klartext(), u"Es ist keine Adresse hinterlegt."_s);
}

TEST_F(MeldungsdienstTest, DismissingAndRestoring)
{
    // The important message b is open although a comes first in the file.
    vorrat(datei({ { "a", false }, { "b", true }, { "c", false } }), lokal(2026, 12, 10));
    QSignalSpy signale(dienst.get(), &Meldungsquelle::offenGeaendert);
    ASSERT_EQ(dienst->offen()->id, u"b"_s);

    // Dismissing a message that is not open leaves the open one.
    dienst->wegklicken(Meldung { u"c"_s });
    EXPECT_EQ(dienst->offen()->id, u"b"_s);
    EXPECT_EQ(signale.size(), 0);
    // Dismissing the open one closes it; the next opens only at the next check.
    dienst->wegklicken(*dienst->offen());
    EXPECT_FALSE(dienst->offen().has_value());
    EXPECT_EQ(signale.size(), 1);
    // Two ids are hidden, c and b: dismissing c was recorded even though c was not open.
    EXPECT_EQ(dienst->anzahlAusgeblendet(), 2);
    // Only a is left, so the next check opens it and notifies once.
    EXPECT_EQ(pruefe(lokal(2026, 12, 10, 12)).art, MeldungsdienstArt::zeigt);
    EXPECT_EQ(dienst->offen()->id, u"a"_s);
    EXPECT_EQ(signale.size(), 2);
    // The same outcome again notifies nobody.
    pruefe(lokal(2026, 12, 10, 13));
    EXPECT_EQ(signale.size(), 2);

    const qsizetype anfragen = server->anfragen.size();
    // Restoring reopens b from the cache without a request, clears the list and notifies once.
    dienst->zeigeAusgeblendeteWieder(lokal(2026, 12, 10, 14));
    EXPECT_EQ(dienst->offen()->id, u"b"_s);
    EXPECT_EQ(dienst->anzahlAusgeblendet(), 0);
    EXPECT_EQ(server->anfragen.size(), anfragen);
    EXPECT_EQ(signale.size(), 3);
}

TEST_F(MeldungsdienstTest, TheDismissedListKeepsTheNewIdAndTheCachedOnesWhenFull)
{
    // z is the important one, so z is open.
    vorrat(datei({ { "x", false }, { "y", false }, { "z", true } }), lokal(2026, 12, 10));
    QStringList alt;
    for (int i = 0; i < 199; ++i)
        alt.append(u"frueher-"_s + QString::number(i));
    // 199 old ids plus x, inserted at index 150, give 200 stored ids.
    alt.insert(150, u"x"_s); // a dismissed message the file still holds, late in the list
    speicher->setzen(Meldungsdienst::gesehenSchluessel(), alt);
    ASSERT_EQ(dienst->anzahlAusgeblendet(), 200);

    // Dismissing z would make 201 ids. The kept 200 still hold z and x, so an id the file no
    // longer contains is the one dropped.
    dienst->wegklicken(*dienst->offen()); // z: the 201st id
    const QSet<QString> gesehen = dienst->gesehen();
    EXPECT_EQ(gesehen.size(), 200);
    EXPECT_TRUE(gesehen.contains(u"z"_s));
    EXPECT_TRUE(gesehen.contains(u"x"_s));
    // With x and z hidden, y is the message the next check shows.
    EXPECT_EQ(pruefe(lokal(2026, 12, 10, 12)).meldung->id, u"y"_s);
}

TEST_F(MeldungsdienstTest, StoppingDuringAPendingDownloadReturnsAtOnce)
{
    // The third field makes the server accept the request and never answer.
    antwort = { 200, {}, true };
    QFuture<Meldungsquelle::Ergebnis> zukunft = dienst->pruefe(lokal(2026, 12, 10), true);
    // Waits until the request has reached the server, so the stop meets a download that is really
    // pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server->anfragen.isEmpty(); }, 10'000));
    QElapsedTimer uhr;
    uhr.start();
    // Stopping must end the pending download within 2 s, finish the future as unreachable and
    // leave no stamp.
    dienst->anhalten();
    EXPECT_LT(uhr.elapsed(), 2000);
    ASSERT_TRUE(zukunft.isFinished());
    EXPECT_EQ(zukunft.result().art, MeldungsdienstArt::nichtErreichbar);
    EXPECT_FALSE(dienst->zuletztGeprueft().has_value());

    // The end of the service stops a pending one the same way.
    dienst->pruefe(lokal(2026, 12, 10), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->anfragen.size() == 2; }, 10'000));
    uhr.restart();
    dienst.reset();
    EXPECT_LT(uhr.elapsed(), 2000);
}
