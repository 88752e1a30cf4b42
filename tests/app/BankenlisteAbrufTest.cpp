/*
 * Tests the bank-list download against a local HTTPS test server that serves a list and its
 * signature at two paths. The fixture points the shared log at a temporary folder and builds an
 * Umgebung from the server URLs, a generated key pair, a five-second limit and the test CA.
 * `biete` installs the server's answers, and `hole` runs `aktualisieren` on a worker thread while
 * this thread serves the requests. The cases check the outcome, log lines, request count and
 * stored files for each answer, then the asynchronous start with BankDirectory, then the
 * user-facing texts for every outcome.
 */
#include "app/BankenlisteAbruf.h"
#include "app/UIState.h"
#include "model/BankDirectory.h"
#include "platform/Dateien.h"
#include "platform/Protokoll.h"

#include "support/TestHttpsServer.h"
#include "support/TestSchluesselpaar.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

using namespace pq;
using namespace std::chrono_literals;
using namespace pq::BankenlisteAbruf;
using Bankenliste::Befund;
using Bankenliste::Kopf;
using Fall = Bankenliste::Befund::Fall;

namespace {

using test::Schluesselpaar;

// Always writes three institutes, the first keyed by `bank` and the only one with a URL, so every
// list parsed from it reports a count of 3. For example, liste(4, "10000004") yields version 4
// with 10000004, 20000000 and 30000000.
QByteArray liste(int fassung, const QByteArray& bank)
{
    return R"({"fassung":)" + QByteArray::number(fassung) + R"(,"stand":"2026-11-17","banken":{")" + bank
        + R"(":{"n":"Testbank","o":"Berlin","u":"https://fints.example.de/"},"20000000":{"n":"B","o":"C"},)"
          R"("30000000":{"n":"D","o":"E"}}})";
}

// The signature path is this path plus ".sig", and the first recorded request must hit exactly
// this path.
const QString listenpfad = QStringLiteral("/wp-content/pennyquill/banken.json");

// The texts the download wrote to the log under "Bankliste", in order.
QStringList protokollzeilen()
{
    // Rereads the whole log file on each call, so each case clears the log first or it would see
    // earlier cases' lines.
    QStringList zeilen;
    const QString inhalt = QString::fromUtf8(test::dateiLesen(Protokoll::geteilt().datei()));
    for (const QString& zeile : inhalt.split(u'\n')) {
        // The tag plus its surrounding spaces is 15 characters, which is why the text is taken
        // from stelle + 15.
        const qsizetype stelle = zeile.indexOf(QStringLiteral("  [Bankliste]  "));
        if (stelle >= 0)
            zeilen.append(zeile.mid(stelle + 15));
    }
    return zeilen;
}

class BankenlisteAbrufTest : public test::HttpsServerTest
{
protected:
    void SetUp() override
    {
        HttpsServerTest::SetUp();
        // A skipped or failed base setup leaves no usable server, so the environment is not built.
        if (IsSkipped() || HasFatalFailure())
            return;
        Protokoll::geteilt().setzeOrdner(temp.path() + QStringLiteral("/Log"));
        Protokoll::geteilt().setzeAktiv(true);
        // Every case copies this environment, so changes a case makes to its copy never reach the
        // next case.
        umgebung.von = server->url(listenpfad);
        umgebung.signatur = server->url(listenpfad + QStringLiteral(".sig"));
        umgebung.schluessel = paar.oeffentlich();
        umgebung.ordner = temp.path() + QStringLiteral("/Pennyquill");
        umgebung.frist = 5s;
        // The test server's certificate is only accepted through this extra root; the second test
        // removes it to get a refusal.
        umgebung.zusaetzlicheStammzertifikate = { zertifikate->ca };
    }

    // Serves `liste` and `signatur` (nullopt: 404) at the two paths.
    void biete(std::optional<test::TestAntwort> liste, std::optional<test::TestAntwort> signatur)
    {
        // Captures by value so the responder stays valid after this method returns. Any path
        // ending in ".sig" gets the signature answer and every other path gets the list, with a
        // missing answer turned into 404.
        server->antworte = [liste, signatur](const test::TestAnfrage& a) {
            const std::optional<test::TestAntwort>& antwort = a.pfad.endsWith(".sig") ? signatur : liste;
            return antwort.value_or(test::TestAntwort { 404, "nicht da" });
        };
    }

    // Runs the download on a worker thread while this thread serves the requests.
    Ergebnis hole(const Kopf& vorhanden, const Umgebung& u)
    {
        // The captured references stay valid because `warte` blocks until the job has ended. If
        // the job yields no result, NichtsBereitgestellt is returned, so the comparison still
        // runs.
        test::Hintergrundauftrag<Ergebnis> auftrag(
            [&vorhanden, &u](std::stop_token stopp) { return aktualisieren(vorhanden, u, stopp); });
        EXPECT_TRUE(auftrag.warte());
        return auftrag.ergebnis().value_or(NichtsBereitgestellt {});
    }

    QTemporaryDir temp;
    Schluesselpaar paar;
    Umgebung umgebung;
};

} // namespace

TEST_F(BankenlisteAbrufTest, EachServerAnswerEndsInItsOutcomeAndLogLines)
{
    // The header of the list already present. Aktualisiert carries this old header first and then
    // `neu`, whose count of 3 comes from `liste`.
    const Kopf v3 { 3, QStringLiteral("2026-01-01"), 3800 };
    const QByteArray v4 = liste(4, "10000004");
    const QByteArray v3Liste = liste(3, "10000003");
    const QString frage = QStringLiteral("Bankdaten aktualisieren: frage ") + umgebung.von.toString();
    const Kopf neu { 4, QStringLiteral("2026-11-17"), 3 };
    const auto ok = [](const QByteArray& koerper) { return std::optional(test::TestAntwort { 200, koerper }); };
    const auto status = [](int code) { return std::optional(test::TestAntwort { code, "Fehler" }); };

    struct Fall_
    {
        const char* name;
        std::optional<test::TestAntwort> liste;
        std::optional<test::TestAntwort> signatur;
        Ergebnis erwartet;
        QStringList zeilen; // after the "frage" line
        // The list is fetched first, so 1 here means the list failed (404 or 500) and the
        // signature was never requested.
        int anfragen;
        bool gespeichert = false;
        // Any non-empty text keeps the pair's public key; an empty string makes the loop clear the
        // key for that case.
        QString schluessel = QStringLiteral("vom Paar");
    };
    // Only the newer signed list is stored. A missing signature is reported as ohneSignatur even
    // when no key is set, so that check comes before the key check. Neither 404 case adds a log
    // line after the request line.
    const QList<Fall_> faelle {
        { "newer list", ok(v4), ok(paar.signaturdatei(v4)), Aktualisiert { v3, neu },
            { QStringLiteral("Bankdaten: Fassung 3 durch 4 ersetzt, 3 Institute, Stand 2026-11-17") }, 2, true },
        { "same version", ok(v3Liste), ok(paar.signaturdatei(v3Liste)), SchonAktuell { v3 },
            { QStringLiteral("Bankdaten: schon aktuell (Fassung 3)") }, 2 },
        { "404 on the list", std::nullopt, ok(paar.signaturdatei(v4)), NichtsBereitgestellt {}, {}, 1 },
        { "404 on the signature", ok(v4), std::nullopt, Abgelehnt { Befund::nur(Fall::ohneSignatur) }, {}, 2 },
        { "404 on the signature, no key", ok(v4), std::nullopt, Abgelehnt { Befund::nur(Fall::ohneSignatur) }, {}, 2,
            false, QString() },
        { "no key", ok(v4), ok(paar.signaturdatei(v4)), Abgelehnt { Befund::nur(Fall::keinSchluessel) },
            { QStringLiteral("Bankdaten: abgelehnt (keinSchluessel)") }, 2, false, QString() },
        { "500 on the list", status(500), ok(paar.signaturdatei(v4)),
            NichtErreichbar { QStringLiteral("Der Server antwortete mit 500.") },
            { QStringLiteral("Bankdaten: nicht erreichbar - Der Server antwortete mit 500.") }, 1 },
        { "503 on the signature", ok(v4), status(503),
            NichtErreichbar { QStringLiteral("Der Server antwortete mit 503.") },
            { QStringLiteral("Bankdaten: nicht erreichbar - Der Server antwortete mit 503.") }, 2 },
        { "empty signature body", ok(v4), ok({}), Abgelehnt { Befund::nur(Fall::ohneSignatur) },
            { QStringLiteral("Bankdaten: abgelehnt (ohneSignatur)") }, 2 },
        { "empty list body, signed", ok({}), ok(paar.signaturdatei({})), Abgelehnt { Befund::nur(Fall::unlesbar) },
            { QStringLiteral("Bankdaten: abgelehnt (unlesbar)") }, 2 },
        { "forged", ok(v4), ok(Schluesselpaar().signaturdatei(v4)), Abgelehnt { Befund::nur(Fall::gefaelscht) },
            { QStringLiteral("Bankdaten: abgelehnt (gefaelscht)") }, 2 },
    };
    for (const Fall_& f : faelle) {
        SCOPED_TRACE(f.name);
        Protokoll::geteilt().leeren();
        // Deleting the storage folder makes the stored-file check reflect only the current case.
        QDir(umgebung.ordner).removeRecursively();
        server->anfragen.clear();
        biete(f.liste, f.signatur);
        Umgebung u = umgebung;
        if (f.schluessel.isEmpty())
            u.schluessel.clear();

        const Ergebnis ergebnis = hole(v3, u);
        EXPECT_EQ(ergebnis, f.erwartet) << titel(ergebnis).toStdString() << ": " << text(ergebnis).toStdString();
        EXPECT_EQ(protokollzeilen(), QStringList { frage } + f.zeilen);
        ASSERT_EQ(server->anfragen.size(), f.anfragen);
        // Only the list file is checked here; the final check below also reads the signature file.
        EXPECT_EQ(Dateien::vorhanden(Bankenliste::ablage(u.ordner)), f.gespeichert);
        for (const test::TestAnfrage& a : std::as_const(server->anfragen)) {
            EXPECT_EQ(a.methode, "GET");
            EXPECT_TRUE(a.kopf.contains("\r\nUser-Agent: Pennyquill\r\n")) << a.kopf.toStdString();
        }
        // Confirms the list is always requested before the signature, including when only one
        // request was made.
        EXPECT_EQ(server->anfragen.first().pfad, listenpfad.toUtf8());
    }
    // The stored pair is the downloaded bytes, unchanged.
    biete(ok(v4), ok(paar.signaturdatei(v4)));
    // The folder was emptied by the last case, which stored nothing, so this run writes both files
    // fresh.
    hole(v3, umgebung);
    EXPECT_EQ(test::dateiLesen(Bankenliste::ablage(umgebung.ordner)), v4);
    EXPECT_EQ(test::dateiLesen(Bankenliste::signaturablage(umgebung.ordner)), paar.signaturdatei(v4));
}

TEST_F(BankenlisteAbrufTest, ASilentOrUntrustedServerIsNotReachable)
{
    // The third field makes the server send no answer, so the short limit is hit. With a limit of
    // 300 ms, the expected message names 1 second rather than the raw milliseconds.
    biete(test::TestAntwort { 200, {}, true }, std::nullopt);
    Umgebung kurz = umgebung;
    kurz.frist = 300ms;
    const Ergebnis stumm = hole(Kopf::keiner(), kurz);
    EXPECT_EQ(stumm,
        Ergebnis(NichtErreichbar { QStringLiteral("Der Server hat nicht innerhalb von 1 Sekunden geantwortet.") }));
    // Index 1 is the line after the request line.
    EXPECT_EQ(protokollzeilen().value(1),
        QStringLiteral("Bankdaten: nicht erreichbar - Der Server hat nicht innerhalb von 1 Sekunden geantwortet."));

    // Without the test CA the certificate is refused: nothing is fetched.
    biete(test::TestAntwort { 200, liste(4, "10000004") }, std::nullopt);
    Umgebung ohneCA = umgebung;
    ohneCA.zusaetzlicheStammzertifikate.clear();
    const Ergebnis unsicher = hole(Kopf::keiner(), ohneCA);
    ASSERT_TRUE(std::holds_alternative<NichtErreichbar>(unsicher));
    // Only the prefix is fixed; the rest of the message carries the TLS error text.
    EXPECT_TRUE(std::get<NichtErreichbar>(unsicher).meldung.startsWith(
        QStringLiteral("Die Verbindung zum Server ist nicht sicher: ")));
}

TEST_F(BankenlisteAbrufTest, AStartedDownloadReportsOnceOnTheGuiThreadAndTheDirectoryUsesTheNewList)
{
    // The built-in file holds version 3 with 10000003 and the same stand that `liste` always
    // writes. That is why the old header reported below is version 3 with that stand and 3
    // institutes.
    BankDirectory::Quellen quellen;
    quellen.eingebauteDatei = temp.path() + QStringLiteral("/eingebaut.json");
    quellen.ordner = umgebung.ordner;
    quellen.schluessel = paar.oeffentlich();
    Dateien::schreibeAtomar(quellen.eingebauteDatei, liste(3, "10000003"));
    BankDirectory::setzeQuellen(quellen);
    const QByteArray v4 = liste(4, "10000004");
    biete(test::TestAntwort { 200, v4 }, test::TestAntwort { 200, paar.signaturdatei(v4) });

    UIState zustand;
    // The progress note is set when the download starts and cleared when it ends, which gives the
    // two expected change signals.
    QSignalSpy aenderungen(&zustand, &UIState::menuvorgangChanged);
    QList<Ergebnis> gemeldet;
    QList<bool> aufDemGuiThread;
    // Records each report and whether it ran on the GUI thread, so any extra or off-thread report
    // shows up in the checks.
    const Melder melde = [&](const Ergebnis& e) {
        gemeldet.append(e);
        aufDemGuiThread.append(QThread::currentThread() == qApp->thread());
    };

    // Returns at once; the download runs in the background, so `laeuft` is already true and the
    // note is set.
    aktualisierungStarten(&zustand, melde, umgebung);
    EXPECT_TRUE(laeuft());
    EXPECT_EQ(zustand.menuvorgang(), QStringLiteral("Hole die Bankdaten …"));
    aktualisierungStarten(&zustand, melde, umgebung); // while one runs: nothing

    // Waits up to 30 seconds for the first report while the event loop keeps the server and queued
    // calls running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gemeldet.isEmpty(); }, 30000));
    // No condition to wait for here: the pause gives a second report from the refused start
    // above the chance to arrive, which the list below must then show.
    QTest::qWait(200);
    EXPECT_EQ(gemeldet,
        (QList<Ergebnis> { Aktualisiert {
            Kopf { 3, QStringLiteral("2026-11-17"), 3 }, Kopf { 4, QStringLiteral("2026-11-17"), 3 } } }));
    EXPECT_EQ(aufDemGuiThread, QList<bool> { true });
    EXPECT_EQ(server->anfragen.size(), 2);
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(zustand.hatMenuvorgang());
    EXPECT_EQ(aenderungen.size(), 2);

    // Read after the report, the shared directory already uses the downloaded version-4 list
    // instead of the built-in one.
    const BankDirectory danach = BankDirectory::shared();
    EXPECT_TRUE(danach.bank(QStringLiteral("10000004")));
    EXPECT_FALSE(danach.bank(QStringLiteral("10000003")));

    // A new start is admitted once the first has ended.
    aktualisierungStarten(&zustand, melde, umgebung);
    // The stored version 4 is now the present list, so the same server answer now ends in
    // SchonAktuell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gemeldet.size() == 2; }, 30000));
    EXPECT_EQ(gemeldet.last(), Ergebnis(SchonAktuell { Kopf { 4, QStringLiteral("2026-11-17"), 3 } }));
    // Resets the sources so later tests do not read this test's temporary folder.
    BankDirectory::setzeQuellen({});
}

// The stand is shown as day.month.year only when it splits into three date parts. A stand like
// "Herbst 2026" or a two-digit year stays as given. Only forged and unreadable lists are flagged
// as warnings.
TEST(BankenlisteAbrufTexte, TitlesTextsAndStyleOfEveryOutcome)
{
    const Kopf v3 { 3, QStringLiteral("2026-01-01"), 3700 };
    const Kopf v4 { 4, QStringLiteral("2026-11-17"), 3812 };
    struct Fall_
    {
        Ergebnis ergebnis;
        QString titel;
        QString text;
        bool warnung;
    };
    const QList<Fall_> faelle {
        { Aktualisiert { v3, v4 }, u"Bankdaten aktualisiert"_qs,
            u"3812 Institute, Stand 17.11.2026.\nFassung 3 wurde durch Fassung 4 ersetzt.\n\nDie neuen Adressen "
            "gelten sofort, auch ohne Neustart."_qs,
            false },
        { Aktualisiert { v3, Kopf { 4, u"Herbst 2026"_qs, 1 } }, u"Bankdaten aktualisiert"_qs,
            u"1 Institute, Stand Herbst 2026.\nFassung 3 wurde durch Fassung 4 ersetzt.\n\nDie neuen Adressen gelten "
            "sofort, auch ohne Neustart."_qs,
            false },
        { SchonAktuell { v3 }, u"Ihre Bankdaten sind aktuell"_qs,
            u"Fassung 3 ist die neueste. Es gibt nichts zu holen."_qs, false },
        { SchonAktuell { Kopf::keiner() }, u"Ihre Bankdaten sind aktuell"_qs,
            u"Es liegt keine neuere Liste vor als die mitgelieferte."_qs, false },
        { NichtErreichbar { u"Keine Verbindung."_qs }, u"Der Server ist nicht erreichbar"_qs,
            u"Keine Verbindung.\n\nVersuchen Sie es später noch einmal. Ihr Programm arbeitet unterdessen mit der "
            "Liste weiter, die es schon hat."_qs,
            false },
        { Abgelehnt { Befund::nur(Fall::ohneSignatur) }, u"Die geholte Liste wurde abgewiesen"_qs,
            u"Zu der Liste fehlt die Unterschrift. Ohne sie wird sie nicht angenommen."_qs, false },
        { Abgelehnt { Befund::nur(Fall::keinSchluessel) }, u"Die geholte Liste wurde abgewiesen"_qs,
            u"In dieser Programmfassung ist kein Prüfschlüssel hinterlegt, deshalb wurde nichts geholt.\n\nEine "
            "Bankenliste bestimmt, wohin Ihre Zugangsdaten geschickt werden. Ungeprüft nehmen wir keine an."_qs,
            false },
        { Abgelehnt { Befund::nur(Fall::gefaelscht) }, u"Die geholte Liste wurde abgewiesen"_qs,
            u"Die Unterschrift passt nicht zu der Liste. Sie wurde verworfen.\n\nIhr Programm arbeitet unverändert "
            "mit der bisherigen Liste weiter. Wenn das wiederholt vorkommt, schreiben Sie uns bitte."_qs,
            true },
        { Abgelehnt { Befund::nur(Fall::unlesbar) }, u"Die geholte Liste wurde abgewiesen"_qs,
            u"Die Liste ließ sich nicht lesen. Sie wurde verworfen."_qs, true },
        { NichtGespeichert { u"Platte voll."_qs }, u"Die Liste ließ sich nicht ablegen"_qs, u"Platte voll."_qs, false },
        { NichtsBereitgestellt {}, u"Zurzeit liegt keine neuere Liste bereit"_qs,
            u"Unter pennyquill.de liegt derzeit keine Liste zum Nachladen.\n\nDas ist kein Fehler: Ihr Programm "
            "arbeitet mit der mitgelieferten Liste weiter."_qs,
            false },
    };
    for (const Fall_& f : faelle) {
        SCOPED_TRACE(f.titel.toStdString());
        EXPECT_EQ(titel(f.ergebnis), f.titel);
        EXPECT_EQ(text(f.ergebnis), f.text);
        EXPECT_EQ(istWarnung(f.ergebnis), f.warnung);
    }
    EXPECT_EQ(signaturquelle().toString(), u"https://pennyquill.de/wp-content/pennyquill/banken.json.sig"_qs);
    EXPECT_EQ(lesbar(u"2026--11-17"_qs), u"17.11.2026"_qs); // empty parts are dropped
    EXPECT_EQ(lesbar(u"26-11-17"_qs), u"26-11-17"_qs);
}

// The five calls must raise exactly three notifications, with the repeated identical text adding
// none. After both an empty and a null string, no note remains.
TEST(UIState, NotifiesOnlyOnARealChangeOfTheProgressNote)
{
    UIState zustand;
    QSignalSpy aenderungen(&zustand, &UIState::menuvorgangChanged);
    zustand.setzeMenuvorgang(QString());
    zustand.setzeMenuvorgang(u"Hole die Bankdaten …"_qs);
    zustand.setzeMenuvorgang(u"Hole die Bankdaten …"_qs);
    zustand.setzeMenuvorgang(QStringLiteral(""));
    zustand.setzeMenuvorgang(QString());
    EXPECT_EQ(aenderungen.size(), 3);
    EXPECT_FALSE(zustand.hatMenuvorgang());
}
