/*
 * Tests how a FinTS dialog handles approvals against a scripted bank, a test clock and a test user
 * bridge. Each case scripts the bank's replies as SkriptBank steps and drives a FinTSSitzung over
 * that bank. It then checks the requests the bank recorded, the sleeps the clock logged and what
 * the bridge in `freigabe` was asked or told. The fixture's `vorbereitet` first runs a parameter
 * discovery, so that later sends know which segments need a TAN, and `geschaeftlich` leaves those
 * discovery requests out of the counts. Table-driven cases run in a loop under SCOPED_TRACE and
 * renew the clock and bridge for each row, so that no row sees another row's sleeps or questions.
 */
#include "SitzungTesthilfen.h"

#include "platform/Abgebrochen.h"
#include "platform/Uhr.h"

#include <gtest/gtest.h>

#include <thread>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using FinTSFreigabeFehlerfall = FinTSFehler::Fall;

namespace {

// The bank's switch to the app: a 3955 message plus a HITAN process 4 with reference REF-APP, the
// reference that every later poll's HKTAN is expected to carry.
const QString inDerApp = QStringLiteral("HIRMS:3:2:4+3955::Bitte bestätigen Sie den Auftrag in Ihrer App.'"
                                        "HITAN:4:7:4+4++REF-APP+Auftrag in der App freigeben'");
// The reply to a poll while the approval is still pending; each one makes the session wait again
// and poll once more, until the parameters' limit is reached.
const QString nochOffen = QStringLiteral("HIRMS:3:2:3+3956::Der Auftrag ist noch nicht freigegeben.'");
// The approved reply; its HIKAZ is what the successful rows look for with erstes("HIKAZ").
const QString freigegeben = QStringLiteral("HIRMS:3:2:3+0020::Auftrag ausgeführt.'HIKAZ:4:7:3+@4@:20:'");
// A real TAN request with reference REF-TAN and a challenge text, which leads to a question to the
// bridge rather than to polling.
const QString mitTanAnfrage = QStringLiteral("HITAN:4:7:4+4++REF-TAN+Bitte TAN eingeben'");

// Parses one HKKAZ segment and takes the first. The bpd in `vorbereitet` marks HKKAZ as TAN-bound,
// so sending it with segment id HKKAZ brings in an HKTAN.
const FinTS::Segment umsaetze()
{
    return segmente(QStringLiteral("HKKAZ:0:7+DE02120300000000202051::280:12030000+N'")).front();
}

// Expands (count, seconds) pairs into a flat list in order. For example, {{1, 2}, {2, 3}} gives 2
// s, 3 s, 3 s, the shape that is compared with uhr.schlafzeiten().
QList<Uhr::Dauer> sekunden(std::initializer_list<std::pair<int, int>> gruppen)
{
    QList<Uhr::Dauer> ergebnis;
    for (const auto& [anzahl, dauer] : gruppen) {
        for (int i = 0; i < anzahl; ++i)
            ergebnis.append(std::chrono::seconds(dauer));
    }
    return ergebnis;
}

// Adds to SitzungTest a dialog that has already discovered the bank's parameters, so each test
// only scripts the business part.
class FreigabeTest : public SitzungTest
{
protected:
    // A dialog that knows the bank's parameters (from a one-step discovery) and has chosen
    // `verfahren`; the script goes on with `weiter`. Requests of the discovery are not counted.
    std::unique_ptr<FinTSSitzung> vorbereitet(std::unique_ptr<SkriptBank>& bank, const Verfahrensangabe& verfahren,
        QList<BankSchritt> weiter, bool mitFreigabe = true)
    {
        // The discovery reply announces HITANS version 7 with the given method and marks HKKAZ as
        // TAN-bound, and dialogEnde answers the discovery's closing. These are the two requests
        // that `geschaeftlich` skips.
        QList<BankSchritt> schritte { schritt(angenommen + bpd(7, { verfahren }, { { u"HKKAZ"_s, true } })),
            schritt(dialogEnde) };
        schritte.append(weiter);
        // The bank goes back through the out-parameter so the caller can still read its anfragen()
        // and fertig() after sending.
        bank = std::make_unique<SkriptBank>(pin, schritte);
        auto s = sitzung(*bank, mitFreigabe);
        // Consumes the two discovery steps; waehle then picks the method from version 7 with the
        // medium "Handy".
        s->ermittleTanVerfahren({});
        s->waehle(verfahrenAus(7, verfahren), QStringLiteral("Handy"));
        return s;
    }

    // Drops the first two requests, the discovery's logon and its closing, so index 0 is the first
    // business request.
    static QList<BankAnfrage> geschaeftlich(const SkriptBank& bank) { return bank.anfragen().mid(2); }
};

// The app approval's polling with the test clock: the bank's parameters decide the waits and
// the number of polls, bounded below, and 15 minutes end any wait.
TEST_F(FreigabeTest, AppApprovalPollsWithTheBanksTiming)
{
    // One row: the method with its timing, the bank's replies to the polls, the expected sleeps,
    // the expected error case (nullopt for success) and whether a user bridge is present.
    struct Zeile
    {
        const char* name;
        Verfahrensangabe verfahren;
        QStringList pollantworten;
        QList<Uhr::Dauer> wartezeiten;
        std::optional<FinTSFreigabeFehlerfall> fehler;
        bool mitFreigabe = true;
    };
    const Verfahrensangabe app { QStringLiteral("942"), QStringLiteral("App"), QStringLiteral("DECOUPLED") };
    // Copies `app` and sets the three timing parameters; nullopt leaves a parameter unset, so the
    // session's defaults apply.
    const auto mit = [&](std::optional<int> hoechstens, std::optional<int> erste, std::optional<int> weitere) {
        Verfahrensangabe v = app;
        v.hoechstensAbfragen = hoechstens;
        v.ersteWartezeit = erste;
        v.weitereWartezeit = weitere;
        return v;
    };
    // n pending poll replies, each after `angenommen`.
    const auto offen = [&](int n) { return QStringList(n, angenommen + nochOffen); };
    // The same app method with dk HHD; its row shows that a 3955 still leads to one wait and one
    // poll.
    Verfahrensangabe kopplung = app;
    kopplung.dk = QStringLiteral("HHD");
    // Traced examples. With defaults, the first wait is 2 s, 59 more waits are 3 s, and 60 pending
    // polls fail. A limit of 0 still gives one poll. Further wait 0 becomes 1 s. 999 polls of 60 s
    // stop after 15 × 60 = 900 s, so after 15 polls. A first wait of 1000 s is cut to 900 s,
    // leaving time for one poll.
    const Zeile faelle[] = {
        { "defaults: 2 s, then 3 s, 60 polls", app, offen(60), sekunden({ { 1, 2 }, { 59, 3 } }),
            FinTSFreigabeFehlerfall::freigabeBliebAus },
        { "approved after two pending", app, offen(2) << angenommen + freigegeben, sekunden({ { 1, 2 }, { 2, 3 } }),
            std::nullopt },
        { "at most 0 polls means one", mit(0, std::nullopt, std::nullopt), offen(1), sekunden({ { 1, 2 } }),
            FinTSFreigabeFehlerfall::freigabeBliebAus },
        { "at most 1 poll", mit(1, std::nullopt, std::nullopt), offen(1), sekunden({ { 1, 2 } }),
            FinTSFreigabeFehlerfall::freigabeBliebAus },
        { "first wait 0 polls at once", mit(std::nullopt, 0, std::nullopt), { angenommen + freigegeben }, {},
            std::nullopt },
        { "further wait 0 means 1 s", mit(3, std::nullopt, 0), offen(3), sekunden({ { 1, 2 }, { 2, 1 } }),
            FinTSFreigabeFehlerfall::freigabeBliebAus },
        { "further wait 1", mit(3, 1, 1), offen(2) << angenommen + freigegeben, sekunden({ { 3, 1 } }), std::nullopt },
        { "999 polls of 60 s end after 15 minutes", mit(999, 60, 60), offen(15), sekunden({ { 15, 60 } }),
            FinTSFreigabeFehlerfall::freigabeBliebAus },
        { "a first wait beyond 15 minutes is cut", mit(999, 1000, 60), offen(1), sekunden({ { 1, 900 } }),
            FinTSFreigabeFehlerfall::freigabeBliebAus },
        { "class 9 in a poll", app,
            { QStringLiteral("HIRMG:2:2+9050::Fehler.'HIRMS:3:2:3+9941::Freigabe in der App abgelehnt.'") },
            sekunden({ { 1, 2 } }), FinTSFreigabeFehlerfall::abgewiesen },
        { "3955 with a method that is not decoupled", kopplung, { angenommen + freigegeben }, sekunden({ { 1, 2 } }),
            std::nullopt },
        { "without user bridge", app, { angenommen + freigegeben }, sekunden({ { 1, 2 } }), std::nullopt, false },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Resets the shared clock so that schlafzeiten() holds only this row's waits.
        uhr.zuruecksetzen();
        // A fresh bridge, so tanFragen and freigaben count only this row.
        freigabe = std::make_shared<TestFreigabe>();
        // The first business reply switches to the app; every poll step after it is tied to a
        // request made of HKTAN alone.
        QList<BankSchritt> weiter { schritt(angenommen + inDerApp) };
        for (const QString& a : fall.pollantworten)
            weiter.append(schritt(a, QStringList { u"HKTAN"_s }));
        std::unique_ptr<SkriptBank> bank;
        auto s = vorbereitet(bank, fall.verfahren, weiter, fall.mitFreigabe);
        // The segment id HKKAZ makes the bpd's TAN flag apply; the empty stop token never stops.
        const auto senden = [&] { return s->sende({ umsaetze() }, { .segmentkennung = QStringLiteral("HKKAZ") }, {}); };
        if (fall.fehler) {
            const auto fehler = fehlerVon<FinTSFehler>(senden);
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->fall(), *fall.fehler);
        } else {
            EXPECT_TRUE(senden().erstes(QStringLiteral("HIKAZ")));
        }
        // fertig() means every scripted step was used, so the number of polls is exactly the
        // number of replies in the row.
        EXPECT_TRUE(bank->fertig());
        EXPECT_EQ(uhr.schlafzeiten(), fall.wartezeiten);
        // Polling for an app approval never asks for a TAN.
        EXPECT_TRUE(freigabe->tanFragen.isEmpty());
        // The bridge hears of the approval once, and not at all when the session has no bridge.
        EXPECT_EQ(freigabe->freigaben.size(), fall.mitFreigabe ? 1 : 0);
        const QList<BankAnfrage> anfragen = geschaeftlich(*bank);
        // Starts at 1 because request 0 is the first message. Every later request is a poll whose
        // HKTAN has process S and reference REF-APP.
        for (qsizetype i = 1; i < anfragen.size(); ++i)
            EXPECT_EQ(FinTS::schreibe(*anfragen.at(i).segment(QStringLiteral("HKTAN"))), u"HKTAN:3:7+S++++REF-APP+N'");
    }
}

// Segments meant for the approval are sent, also when the bank switches to the app: as a
// message of their own before the polling, whose reply decides how the approval goes on.
TEST_F(FreigabeTest, SegmentsForTheApprovalAreNeverDropped)
{
    // The segment that vorDerFreigabe returns in beiDerFreigabe; it must reach the bank even
    // though no TAN message follows.
    const FinTS::Segment bestaetigung = segmente(QStringLiteral("HKVPA:0:1+@6@VOP-ID'")).front();
    const Verfahrensangabe push { QStringLiteral("921"), QStringLiteral("pushTAN"), QStringLiteral("HHD"), true };
    std::unique_ptr<SkriptBank> bank;
    // Request order: HKKAZ with HKTAN gets the app switch; HKVPA goes out alone and its reply
    // switches to the app again; then one HKTAN poll gets the approval.
    auto s = vorbereitet(bank, push,
        { schritt(angenommen + inDerApp, QStringList { u"HKKAZ"_s, u"HKTAN"_s }),
            schritt(angenommen + inDerApp, QStringList { u"HKVPA"_s }),
            schritt(angenommen + freigegeben, QStringList { u"HKTAN"_s }) });
    // vorDerFreigabe runs on the first reply and hands back segments to be sent with the approval.
    const FinTSSitzung::Sendeweise weise { .segmentkennung = QStringLiteral("HKKAZ"),
        .vorDerFreigabe = [&](const FinTS::Antwort&, std::stop_token) {
            FinTSSitzung::Zwischenschritt z;
            z.beiDerFreigabe = { bestaetigung };
            return z;
        } };
    s->sende({ umsaetze() }, weise, {});
    // All three steps were used, so HKVPA went out as its own message and was not dropped.
    EXPECT_TRUE(bank->fertig());
    EXPECT_TRUE(freigabe->tanFragen.isEmpty());
}

// The steps on the first reply: a message of its own, a later reply handed over, and a new
// first message with its own HKTAN process 4 between segments before and after it.
TEST_F(FreigabeTest, AStepOnTheFirstReplyDecidesWhichReplyLeadsTheApproval)
{
    const Verfahrensangabe push { QStringLiteral("921"), QStringLiteral("pushTAN"), QStringLiteral("HHD"), true };
    // `pruefung` goes after the HKTAN of the first message through nachDemTanSegment, which puts
    // HKVPP third in every row's first request.
    const FinTS::Segment pruefung = segmente(QStringLiteral("HKVPP:0:1+pain.002'")).front();
    const FinTS::Segment bestaetigung = segmente(QStringLiteral("HKVPA:0:1+@6@VOP-ID'")).front();
    // One row: the step run on the first reply, the bank steps after that reply, and the expected
    // segment ids of each business request.
    struct Zeile
    {
        const char* name;
        std::function<FinTSSitzung::Zwischenschritt(FinTSSitzung&)> schritt;
        QList<BankSchritt> weiter;
        QList<QStringList> nachrichten;
    };
    // The last step, answering the TAN message; its tan is set to 777666.
    BankSchritt tanNachricht = schritt(angenommen + freigegeben);
    tanNachricht.tan = QStringLiteral("777666");
    // In "message of its own", HKVPA goes out alone and its reply's TAN request leads to the TAN
    // message. In "later reply", the handed-over answer leads and nothing extra is sent. In "new
    // first message", HKKAZ, HKVPA and HKTAN go out again before the TAN message.
    const Zeile faelle[] = {
        { "message of its own",
            [&](FinTSSitzung&) {
                FinTSSitzung::Zwischenschritt z;
                z.eigeneNachricht = { bestaetigung };
                return z;
            },
            { schritt(angenommen + mitTanAnfrage), tanNachricht },
            { { u"HKKAZ"_s, u"HKTAN"_s, u"HKVPP"_s }, { u"HKVPA"_s }, { u"HKTAN"_s } } },
        { "later reply",
            [&](FinTSSitzung&) {
                FinTSSitzung::Zwischenschritt z;
                FinTS::Antwort spaeter;
                spaeter.nachricht.segmente = segmente(angenommen + mitTanAnfrage);
                z.antwort = spaeter;
                return z;
            },
            { tanNachricht }, { { u"HKKAZ"_s, u"HKTAN"_s, u"HKVPP"_s }, { u"HKTAN"_s } } },
        { "new first message",
            [&](FinTSSitzung&) {
                FinTSSitzung::Zwischenschritt z;
                z.neueErsteNachricht = { umsaetze(), bestaetigung };
                return z;
            },
            { schritt(angenommen + mitTanAnfrage), tanNachricht },
            { { u"HKKAZ"_s, u"HKTAN"_s, u"HKVPP"_s }, { u"HKKAZ"_s, u"HKVPA"_s, u"HKTAN"_s }, { u"HKTAN"_s } } },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        freigabe = std::make_shared<TestFreigabe>();
        // The first reply is only a placeholder HITAN, so the row's step alone decides which reply
        // leads the approval.
        QList<BankSchritt> weiter { schritt(angenommen + QStringLiteral("HITAN:4:7:4+4++noref+nochallenge'")) };
        weiter.append(fall.weiter);
        std::unique_ptr<SkriptBank> bank;
        auto s = vorbereitet(bank, push, weiter);
        // A raw pointer lets the vorDerFreigabe lambda hand the session to the row's step without
        // touching the unique_ptr.
        FinTSSitzung* sitz = s.get();
        const FinTSSitzung::Sendeweise weise { .segmentkennung = QStringLiteral("HKKAZ"),
            .nachDemTanSegment = { pruefung },
            .vorDerFreigabe = [&](const FinTS::Antwort&, std::stop_token) { return fall.schritt(*sitz); } };
        EXPECT_TRUE(s->sende({ umsaetze() }, weise, {}).erstes(QStringLiteral("HIKAZ")));
        QList<QStringList> nachrichten;
        for (const BankAnfrage& a : geschaeftlich(*bank))
            nachrichten.append(a.kennungen());
        EXPECT_EQ(nachrichten, fall.nachrichten);
        // Each row asks the bridge exactly once, whichever reply led.
        EXPECT_EQ(freigabe->tanFragen.size(), 1);
        EXPECT_TRUE(bank->fertig());
    }
}

// Wherever the job is stopped (before a send, in a wait, in a question, in a request), it ends
// with Abgebrochen at once and the bank hears nothing more, not even a logoff.
TEST_F(FreigabeTest, AStopEndsTheJobAndNothingMoreIsSent)
{
    const Verfahrensangabe app { QStringLiteral("942"), QStringLiteral("App"), QStringLiteral("DECOUPLED") };
    const Verfahrensangabe push { QStringLiteral("921"), QStringLiteral("pushTAN"), QStringLiteral("HHD"), true };
    // One row: which trigger stops the job, how many business requests the bank has seen by then,
    // and the Versandstand expected afterwards.
    struct Zeile
    {
        const char* name;
        Verfahrensangabe verfahren;
        QString ersteAntwort;
        int anfragen; // business requests the bank receives
        FinTSSitzung::Versandstand versand;
        int stoppNachMs = -1; // another thread stops after this time
        bool stoppVorher = false;
        bool stoppNachErsterAntwort = false;
        int stoppImSchlaf = 0; // stop at the start of this sleep
        bool stoppInDerFrage = false;
        bool frageWartet = false;
        bool schweigt = false;
    };
    using V = FinTSSitzung::Versandstand;
    // For example, "in the first wait" stops at sleep 1, after the single business request has
    // been answered; "in a later wait" stops at sleep 2, after one poll, so 2 requests.
    const Zeile faelle[] = {
        { "before the first send", push, angenommen, 0, V::nichtGesendet, -1, true },
        { "before the TAN message", push, angenommen + mitTanAnfrage, 1, V::beantwortet, -1, false, true },
        { "in the first wait", app, angenommen + inDerApp, 1, V::beantwortet, -1, false, false, 1 },
        { "in a later wait", app, angenommen + inDerApp, 2, V::beantwortet, -1, false, false, 2 },
        { "answered by the question itself", push, angenommen + mitTanAnfrage, 1, V::beantwortet, -1, false, false, 0,
            true },
        { "while the question waits", push, angenommen + mitTanAnfrage, 1, V::beantwortet, 50, false, false, 0, false,
            true },
        { "while the bank keeps silent", push, QString(), 1, V::ohneAntwort, 50, false, false, 0, false, false, true },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        uhr.zuruecksetzen();
        freigabe = std::make_shared<TestFreigabe>();
        // One stop source shared by every trigger; its token is passed to sende.
        std::stop_source quelle;
        // The first business reply. With `schweigt` the bank gives no reply, which is why that row
        // expects ohneAntwort and an empty answer text.
        BankSchritt erste = schritt(fall.ersteAntwort);
        erste.schweigen = fall.schweigt;
        // Runs after the bank has answered the first request, so the stop falls just before the
        // TAN message would go out.
        if (fall.stoppNachErsterAntwort)
            erste.danach = [&quelle] { quelle.request_stop(); };
        QList<BankSchritt> weiter { erste };
        // Three pending replies for possible polls. No row uses all of them, which is why fertig()
        // is not checked here.
        for (int i = 0; i < 3; ++i)
            weiter.append(schritt(angenommen + nochOffen));
        std::unique_ptr<SkriptBank> bank;
        auto s = vorbereitet(bank, fall.verfahren, weiter);
        if (fall.stoppImSchlaf)
            uhr.beimSchlafen = [&quelle, n = fall.stoppImSchlaf](int nummer) {
                if (nummer == n)
                    quelle.request_stop();
            };
        if (fall.stoppInDerFrage)
            freigabe->tan = [&quelle](const FinTS::TanAufforderung&, std::stop_token) {
                quelle.request_stop();
                return std::optional<QString>();
            };
        if (fall.frageWartet)
            freigabe->tan = wartetAufStopp;
        // Stopped before sende, so nothing goes out and the state stays nichtGesendet.
        if (fall.stoppVorher)
            quelle.request_stop();
        // Declared after `quelle`, so at the end of the iteration the jthread is joined before the
        // stop source it refers to is destroyed.
        std::jthread stopper;
        if (fall.stoppNachMs >= 0)
            stopper = std::jthread([&quelle, ms = fall.stoppNachMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                quelle.request_stop();
            });

        // Measures real time: the stop must end the job within 1 s, not after the question's or
        // the bank's wait.
        const auto anfang = Bootuhr::now();
        EXPECT_THROW(
            s->sende({ umsaetze() }, { .segmentkennung = QStringLiteral("HKKAZ") }, quelle.get_token()), Abgebrochen);
        EXPECT_LT(Bootuhr::now() - anfang, 1s);
        EXPECT_EQ(s->letzterVersand(), fall.versand);
        // Logoff with the already stopped token; the business count below would also include an
        // HKEND, so it proves that no logoff went out.
        s->abmelden(quelle.get_token());
        EXPECT_EQ(geschaeftlich(*bank).size(), fall.anfragen);
    }
}

// Each transport failure is thrown unchanged, and letzterVersand tells whether the request reached
// the wire. An address or certificate failure gives nichtGesendet; a timeout, a broken connection
// or the transport's own cancellation gives ohneAntwort.
TEST_F(FreigabeTest, TransportFailuresTellWhetherTheRequestWentOut)
{
    using V = FinTSSitzung::Versandstand;
    const std::pair<FinTSTransport::Fehler, V> faelle[] = {
        { FinTSTransport::Fehler::keineAdresse(QStringLiteral("http://x")), V::nichtGesendet },
        { FinTSTransport::Fehler::zertifikatUngueltig(QStringLiteral("abgelaufen")), V::nichtGesendet },
        { FinTSTransport::Fehler::zeitUeberschritten(30s), V::ohneAntwort },
        { FinTSTransport::Fehler::verbindungGescheitert(QStringLiteral("getrennt")), V::ohneAntwort },
        // Without a stop of the job, the transport's cancellation is passed on as it is.
        { FinTSTransport::Fehler::abgebrochen(), V::ohneAntwort },
    };
    for (const auto& [fehler, versand] : faelle) {
        SCOPED_TRACE(fehler.text().toStdString());
        // A step with only `fehler` set makes the transport fail on this first request.
        BankSchritt s;
        s.fehler = fehler;
        SkriptBank bank(pin, { s });
        auto dialog = sitzung(bank);
        EXPECT_THROW(dialog->sende({ umsaetze() }, {}, {}), FinTSTransport::Fehler);
        EXPECT_EQ(dialog->letzterVersand(), versand);
        // A failed transport leaves the message number at 1, unlike a refused reply, which still
        // moves it on.
        EXPECT_EQ(dialog->stand().nachrichtennummer, 1);
    }
}

} // namespace
