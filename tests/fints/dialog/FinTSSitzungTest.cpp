/*
 * Tests a FinTS dialog session's rules against a scripted bank and a test user bridge. Each test
 * scripts the bank's replies, drives a FinTSSitzung and then checks what the bank received. It
 * reads segment ids through kennungen() and the HKTAN written back with FinTS::schreibe. It also
 * checks the session's state (stand, angemeldet, kundensystemID, letzterVersand) and the questions
 * the bridge recorded. The cases cover logon and the HKTAN it carries, the single repeat after a
 * refused HKTAN version, refusals in logon replies, logoff, dialogs that discover methods,
 * synchronise or list media, TAN entry, and message numbering.
 */
#include "SitzungTesthilfen.h"

#include "fints/message/FinTSLesen.h"
#include "platform/Abgebrochen.h"
#include "support/FinTSTestdaten.h"

#include <gtest/gtest.h>

#include <thread>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using FinTSSitzungFehlerfall = FinTSFehler::Fall;

namespace {

// A reply in which no TAN is needed: 3076 plus a placeholder HITAN. Logons that should succeed
// without a question use it.
const QString ohneSca = QStringLiteral("HIRMS:3:2:5+3076::Starke Kundenauthentifizierung nicht notwendig.'"
                                       "HITAN:4:7:5+4++noref+nochallenge'");

// The fourth field is true for pushTan and false for appFreigabe, which the medium rows treat as a
// method that needs no medium.
const Verfahrensangabe pushTan { QStringLiteral("921"), QStringLiteral("pushTAN 2.0"), QStringLiteral("HHD"), true };
const Verfahrensangabe appFreigabe { QStringLiteral("942"), QStringLiteral("App-Freigabe"), QStringLiteral("Decoupled"),
    false };

// Takes the step by value and returns it with the TAN set, which is convenient inside a list
// initialiser.
BankSchritt mitTan(BankSchritt s, const QString& tan)
{
    s.tan = tan;
    return s;
}

// A business segment that is not one of the dialog's own.
FinTS::Segment saldo()
{
    return segmente(QStringLiteral("HKSAL:0:7+DE02120300000000202051::280:12030000+N'")).front();
}

// Builds a HITAN version 7, process 4 reply. For example, hitan("REF-1") gives
// "HITAN:5:7:4+4++REF-1+Bitte TAN eingeben'".
QString hitan(const QString& referenz, const QString& challenge = QStringLiteral("Bitte TAN eingeben"))
{
    return QStringLiteral("HITAN:5:7:4+4++") + referenz + u'+' + challenge + u'\'';
}

const FinTS::Segment* hktan(const BankAnfrage& anfrage)
{
    return anfrage.segment(QStringLiteral("HKTAN"));
}

// Reads data element n as text. An absent element becomes an empty string, and a missing segment
// becomes a marker, so a failed lookup shows in the assertion.
QString element(const FinTS::Segment* segment, qsizetype n)
{
    return segment ? FinTS::Lesen::text(*segment, n).value_or(QString()) : QStringLiteral("<kein Segment>");
}

// ---- logon ----

TEST_F(SitzungTest, OneStepLogonWithoutMethodIsRefusedBeforeAnythingIsSent)
{
    // The step is tied to HKIDN, HKVPA-free HKVVB and HKTAN; without a chosen method the logon
    // fails before sending, so the request list stays empty.
    SkriptBank bank(pin, { schritt(angenommen + ohneSca, QStringList { u"HKIDN"_s, u"HKVVB"_s, u"HKTAN"_s }) });
    auto s = sitzung(bank);
    const auto fehler = fehlerVon<FinTSFehler>([&] { s->anmelden(false, {}); });
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->fall(), FinTSSitzungFehlerfall::keinTanVerfahren);
    EXPECT_EQ(fehler->text(), u"Für diesen Zugang ist kein TAN-Verfahren hinterlegt.");
    EXPECT_TRUE(bank.anfragen().isEmpty());

    // With a method chosen the same logon goes ahead, HKTAN process 4 naming HKIDN.
    s->waehle(verfahrenAus(7, pushTan), QStringLiteral("Handy"));
    // After waehle, the same logon sends an HKTAN version 7 with process 4, naming HKIDN and
    // ending with the medium "Handy", under security function 921.
    s->anmelden(false, {});
    EXPECT_TRUE(s->angemeldet());
    ASSERT_EQ(bank.anfragen().size(), 1);
    const BankAnfrage a = bank.anfragen().front();
    EXPECT_EQ(a.sicherheitsfunktion, u"921");
    EXPECT_EQ(FinTS::schreibe(*hktan(a)), u"HKTAN:5:7+4+HKIDN+++++++++Handy'");
    EXPECT_EQ(s->anmeldungTanFassung(), 7);
}

// The HKTAN of a first message: whether it goes along, its version, segment id and medium.
TEST_F(SitzungTest, FirstMessageCarriesTheHktanTheMethodAndParametersAskFor)
{
    // One row: how the method is set, whether this is a logon, the segment id and medium
    // replacement passed to sende, the expected HKTAN text, and the HKTAN version expected before
    // sending.
    struct Zeile
    {
        const char* name;
        std::function<void(FinTSSitzung&)> vorbereiten;
        bool anmeldung;
        std::optional<QString> kennung;
        std::optional<QString> mediumErsatz;
        QString erwartet; // the HKTAN on the wire, empty: none
        int tanVersion;
    };
    // Traced: with nothing chosen, no HKTAN goes out and the version is 6. A stored method without
    // a version also gives 6. A method from HITANS 7 overrides a preset 6. tanMediumErsatz puts
    // "noref" where "Handy" would stand. A method that needs no medium ends the HKTAN after the
    // segment id.
    const Zeile faelle[] = {
        { "one-step logon", [](FinTSSitzung&) {}, true, QStringLiteral("HKIDN"), std::nullopt, QString(), 6 },
        { "stored method without version",
            [](FinTSSitzung& s) { s.waehleRoh(QStringLiteral("921"), QStringLiteral("Handy"), std::nullopt); }, true,
            QStringLiteral("HKIDN"), std::nullopt, QStringLiteral("HKTAN:5:6+4+HKIDN+++++++++Handy'"), 6 },
        { "stored method with version 7",
            [](FinTSSitzung& s) { s.waehleRoh(QStringLiteral("921"), QStringLiteral("Handy"), 7); }, true,
            QStringLiteral("HKIDN"), std::nullopt, QStringLiteral("HKTAN:5:7+4+HKIDN+++++++++Handy'"), 7 },
        { "method of HITANS 7 beats a preset 6",
            [](FinTSSitzung& s) {
                s.waehleRoh(QStringLiteral("921"), std::nullopt, 6);
                s.waehle(verfahrenAus(7, pushTan), QStringLiteral("Handy"));
            },
            true, QStringLiteral("HKIDN"), std::nullopt, QStringLiteral("HKTAN:5:7+4+HKIDN+++++++++Handy'"), 7 },
        { "medium replacement although the method needs none",
            [](FinTSSitzung& s) { s.waehle(verfahrenAus(7, appFreigabe), QStringLiteral("Handy")); }, true,
            QStringLiteral("HKTAB"), QStringLiteral("noref"), QStringLiteral("HKTAN:5:7+4+HKTAB+++++++++noref'"), 7 },
        { "no medium for a method that needs none",
            [](FinTSSitzung& s) { s.waehle(verfahrenAus(7, appFreigabe), QStringLiteral("Handy")); }, true,
            QStringLiteral("HKIDN"), std::nullopt, QStringLiteral("HKTAN:5:7+4+HKIDN'"), 7 },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank bank(pin, { schritt(angenommen) });
        auto s = sitzung(bank);
        fall.vorbereiten(*s);
        EXPECT_EQ(s->tanVersion(), fall.tanVersion);
        // Sends HKIDN and HKVVB built from the current state, as a logon would, with the row's
        // segment id, medium replacement and logon flag.
        s->sende({ FinTS::identifikation(s->stand(), 0), FinTS::verarbeitungsvorbereitung(s->stand(), 0) },
            FinTSSitzung::Sendeweise {
                .segmentkennung = fall.kennung, .tanMediumErsatz = fall.mediumErsatz, .istAnmeldung = fall.anmeldung },
            {});
        ASSERT_EQ(bank.anfragen().size(), 1);
        const FinTS::Segment* tan = hktan(bank.anfragen().front());
        // A missing HKTAN compares as an empty string, which matches the rows that expect none.
        EXPECT_EQ(tan ? FinTS::schreibe(*tan) : QString(), fall.erwartet);
    }
}

// Business segments: the HKTAN goes along only when the parameter data mark the segment as
// needing a TAN; the segments meant to follow it come after it.
TEST_F(SitzungTest, BusinessSegmentsGetAnHktanOnlyWhenTheBankWantsOne)
{
    // One row: the business segment, the segment id passed to sende, and the expected ids of the
    // business request in order.
    struct Zeile
    {
        const char* name;
        FinTS::Segment segment;
        std::optional<QString> kennung;
        QStringList kennungen;
    };
    const FinTS::Segment umsaetze = segmente(QStringLiteral("HKKAZ:0:7+DE02::280:12030000+N'")).front();
    // An HKVPP whose colons are escaped with ?; it goes in through nachDemTanSegment and must come
    // after any HKTAN.
    const FinTS::Segment nachher
        = segmente(QStringLiteral("HKVPP:0:1+urn?:iso?:std?:iso?:20022?:tech?:xsd?:pain.002.001.10'")).front();
    // The bpd marks HKSAL false and HKKAZ true. Only "TAN-bound" gets an HKTAN: an id unknown to
    // the parameters, or no id at all, leaves it out. HKVPP is last in every row.
    const Zeile faelle[] = {
        { "not TAN-bound", saldo(), QStringLiteral("HKSAL"), { u"HKSAL"_s, u"HKVPP"_s } },
        { "TAN-bound", umsaetze, QStringLiteral("HKKAZ"), { u"HKKAZ"_s, u"HKTAN"_s, u"HKVPP"_s } },
        { "unknown to the parameters", saldo(), QStringLiteral("HKXYZ"), { u"HKSAL"_s, u"HKVPP"_s } },
        { "without segment id", umsaetze, std::nullopt, { u"HKKAZ"_s, u"HKVPP"_s } },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Two discovery steps, then a single reply for the business request.
        SkriptBank bank(pin,
            { schritt(angenommen + bpd(7, { pushTan }, { { u"HKSAL"_s, false }, { u"HKKAZ"_s, true } })),
                schritt(dialogEnde), schritt(angenommen) });
        auto s = sitzung(bank);
        s->ermittleTanVerfahren({});
        s->waehle(verfahrenAus(7, pushTan), QStringLiteral("Handy"));
        const FinTS::Antwort antwort
            = s->sende({ fall.segment }, { .segmentkennung = fall.kennung, .nachDemTanSegment = { nachher } }, {});
        // Index 2 is the business request after the discovery's logon and closing.
        ASSERT_EQ(bank.anfragen().size(), 3);
        EXPECT_EQ(bank.anfragen().at(2).kennungen(), fall.kennungen);
        EXPECT_TRUE(freigabe->tanFragen.isEmpty());
    }
}

// The bank refuses the HKTAN version (9110 naming HKTAN) while its reply brings a HITANS 7 for
// the chosen method: the one repeat carries the other of the version that was refused.
TEST_F(SitzungTest, LogonIsRepeatedOnceWithTheOtherOfTheRefusedHktanVersion)
{
    // 9110 names HKTAN in the element after its text, which is what triggers the repeat; nurImText
    // mentions HKTAN only in the text and does not.
    const QString abgelehnt = QStringLiteral("HIRMG:2:2+9050::Die Nachricht enthält Fehler.'"
                                             "HIRMS:3:2:5+9110::Unbekannter Aufbau.:HKTAN'");
    const QString nurImText = QStringLiteral("HIRMG:2:2+9050::Die Nachricht enthält Fehler.'"
                                             "HIRMS:3:2:5+9110::HKTAN in dieser Fassung unbekannt.'");
    struct Zeile
    {
        const char* name;
        std::function<void(FinTSSitzung&)> vorbereiten;
        QStringList antworten;
        QList<int> fassungen; // HKTAN versions on the wire, one per request
        std::optional<QString> logzeile;
        bool erfolg;
        std::optional<int> anmeldungTanFassung;
    };
    // Builds a preparation that stores method 921 with medium Handy and the given HKTAN version
    // (nullopt for none).
    const auto roh = [](std::optional<int> fassung) {
        return [fassung](FinTSSitzung& s) { s.waehleRoh(QStringLiteral("921"), QStringLiteral("Handy"), fassung); };
    };
    // The refusal together with a HITANS 7 for pushTan, which the repeat needs in order to choose
    // the other version.
    const QString mitBpd7 = abgelehnt + bpd(7, { pushTan });
    // Traced: 6 refused, then 7 accepted; 7 refused, then 6 accepted; a second refusal is thrown
    // with no third try. A 9110 only in the text gives no repeat. When the method already comes
    // from HITANS 7, the refused 7 is not repeated either.
    const Zeile faelle[] = {
        { "6 refused, 7 accepted", roh(std::nullopt), { mitBpd7, angenommen + ohneSca }, { 6, 7 },
            QStringLiteral("Die Bank lehnt HKTAN in Fassung 6 ab - neuer Versuch mit Fassung 7"), true, 7 },
        { "7 refused, 6 accepted", roh(7), { mitBpd7, angenommen + ohneSca }, { 7, 6 },
            QStringLiteral("Die Bank lehnt HKTAN in Fassung 7 ab - neuer Versuch mit Fassung 6"), true, 6 },
        { "second refusal is thrown", roh(6), { mitBpd7, abgelehnt }, { 6, 7 },
            QStringLiteral("Die Bank lehnt HKTAN in Fassung 6 ab - neuer Versuch mit Fassung 7"), false, std::nullopt },
        { "9110 only in the text", roh(6), { nurImText + bpd(7, { pushTan }) }, { 6 }, std::nullopt, false,
            std::nullopt },
        { "preset already the other version",
            [](FinTSSitzung& s) {
                s.waehleRoh(QStringLiteral("921"), QStringLiteral("Handy"), 6);
                s.waehle(verfahrenAus(7, pushTan));
            },
            { mitBpd7 }, { 7 }, std::nullopt, false, std::nullopt },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QList<BankSchritt> schritte;
        for (const QString& a : fall.antworten)
            schritte.append(schritt(a));
        SkriptBank bank(pin, schritte);
        auto s = sitzung(bank);
        fall.vorbereiten(*s);
        if (fall.erfolg) {
            s->anmelden(false, {});
        } else {
            const auto fehler = fehlerVon<FinTSFehler>([&] { s->anmelden(false, {}); });
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->fall(), FinTSSitzungFehlerfall::abgewiesen);
        }
        QList<int> fassungen;
        for (const BankAnfrage& a : bank.anfragen())
            fassungen.append(hktan(a) ? hktan(a)->kopf.version : 0);
        EXPECT_EQ(fassungen, fall.fassungen);
        EXPECT_EQ(s->angemeldet(), fall.erfolg);
        EXPECT_EQ(s->anmeldungTanFassung(), fall.anmeldungTanFassung);
        // The log lines collected by the fixture; the repeat's line must be there exactly when the
        // row expects one.
        const QStringList zeilen = texte();
        const bool hatZeile = std::any_of(zeilen.cbegin(), zeilen.cend(),
            [](const QString& z) { return z.startsWith(QStringLiteral("Die Bank lehnt HKTAN")); });
        EXPECT_EQ(hatZeile, fall.logzeile.has_value());
        if (fall.logzeile)
            EXPECT_TRUE(zeilen.contains(*fall.logzeile));
        // Clears the log so that the next row's check sees only its own lines.
        buch->leeren();
    }
}

// A logon reply that announces a blocked access beside its success codes is refused with the
// bank's text; nothing more is sent and nobody is asked for a TAN.
TEST_F(SitzungTest, LogonReplyAnnouncingABlockedAccessIsRefused)
{
    // Success codes 0010 and 0020 beside 3938; the access is still refused because of the 3938.
    const QString gesperrt = QStringLiteral("HIRMG:2:2+0010::Nachricht entgegengenommen.'"
                                            "HIRMS:3:2:3+0020::Informationen fehlerfrei entgegengenommen.'"
                                            "HIRMS:4:2:5+3938::Ihr Zugang ist vorläufig gesperrt.'");
    struct Zeile
    {
        const char* name;
        QString code;
        bool synchronisierung;
    };
    for (const Zeile& fall :
        { Zeile { "logon 3938", QStringLiteral("3938"), false }, Zeile { "logon 3931", QStringLiteral("3931"), false },
            Zeile { "synchronisation keeps its id", QStringLiteral("3938"), true } }) {
        SCOPED_TRACE(fall.name);
        // Copies the reply and swaps in the row's code, so 3931 goes through the same reply.
        QString antwort = gesperrt;
        antwort.replace(QStringLiteral("3938"), fall.code);
        // The HITAN shows that a TAN request in a refused reply is not followed, so no question is
        // asked.
        antwort += hitan(QStringLiteral("REF-1"));
        if (fall.synchronisierung)
            antwort += QStringLiteral("HISYN:6:4:5+NEUEKUNDENSYSTEMID'");
        SkriptBank bank(pin, { schritt(antwort) });
        auto s = sitzung(bank);
        s->waehleRoh(QStringLiteral("921"), QStringLiteral("Handy"), 6);
        const auto fehler = fehlerVon<FinTSFehler>([&] {
            if (fall.synchronisierung)
                s->synchronisiere({});
            else
                s->anmelden(false, {});
        });
        ASSERT_TRUE(fehler);
        EXPECT_EQ(fehler->fall(), FinTSSitzungFehlerfall::abgewiesen);
        EXPECT_EQ(fehler->text(), fall.code + QStringLiteral(" Ihr Zugang ist vorläufig gesperrt."));
        EXPECT_EQ(bank.anfragen().size(), 1);
        EXPECT_TRUE(freigabe->tanFragen.isEmpty());
        EXPECT_FALSE(s->angemeldet());
        // Synchronisation keeps the HISYN id from the refused reply; a logon keeps "0".
        EXPECT_EQ(s->kundensystemID(), fall.synchronisierung ? u"NEUEKUNDENSYSTEMID" : u"0");
    }
}

TEST_F(SitzungTest, LogonTakesAUsableCustomerSystemIdOnly)
{
    // For "0" and an empty id the stored id "ALT" stays; only "NEU123" replaces it.
    for (const QString& id : { QStringLiteral("0"), QString(), QStringLiteral("NEU123") }) {
        SCOPED_TRACE(id.toStdString());
        SkriptBank bank(pin, { schritt(angenommen + ohneSca + QStringLiteral("HISYN:6:4:5+") + id + u'\'') });
        FinTS::Zugang zugang = testzugang();
        zugang.kundensystemID = QStringLiteral("ALT");
        auto s = sitzung(bank, true, zugang);
        s->waehleRoh(QStringLiteral("921"), std::nullopt, std::nullopt);
        // With true the logon adds HKSYN before the HKTAN, as the expected ids show.
        s->anmelden(true, {});
        EXPECT_EQ(
            bank.anfragen().front().kennungen(), (QStringList { u"HKIDN"_s, u"HKVVB"_s, u"HKSYN"_s, u"HKTAN"_s }));
        EXPECT_EQ(s->kundensystemID(), id == u"NEU123" ? id : QStringLiteral("ALT"));
    }
}

TEST_F(SitzungTest, LogoffSendsHkendOnlyForAnOpenDialog)
{
    SkriptBank bank(pin, { schritt(angenommen + ohneSca), schritt(dialogEnde, QStringList { u"HKEND"_s }) });
    auto s = sitzung(bank);
    // A logoff before any logon sends nothing.
    s->abmelden();
    EXPECT_TRUE(bank.anfragen().isEmpty());
    s->waehleRoh(QStringLiteral("921"), std::nullopt, std::nullopt);
    s->anmelden(false, {});
    // The logon was message 1, so the next number is 2.
    EXPECT_EQ(s->stand().nachrichtennummer, 2);
    s->abmelden();
    EXPECT_FALSE(s->angemeldet());
    EXPECT_TRUE(bank.fertig());
    // After the logoff the dialog id is back to "0" and the message number to 1, ready for a new
    // dialog.
    EXPECT_EQ(s->stand().dialogID, u"0");
    EXPECT_EQ(s->stand().nachrichtennummer, 1);
    // The closing carries the dialog id the bank gave.
    EXPECT_EQ(element(bank.anfragen().at(1).segment(QStringLiteral("HKEND")), 0), u"SKRIPTDIALOG1");
}

// A wizard drives one dialog from its steps' threads one after another, and an order's logoff
// runs on a thread of its own: sequential use from several threads is fine.
TEST_F(SitzungTest, ThreadsMayTakeTurnsWithOneDialog)
{
    SkriptBank bank(pin, { schritt(angenommen + ohneSca), schritt(dialogEnde, QStringList { u"HKEND"_s }) });
    // A shared_ptr is copied into each thread; each join ends one turn before the next one starts.
    std::shared_ptr<FinTSSitzung> s = sitzung(bank);
    s->waehleRoh(QStringLiteral("921"), std::nullopt, std::nullopt);
    std::thread([s] { s->anmelden(false, {}); }).join();
    EXPECT_TRUE(s->angemeldet());
    std::thread([s] { s->abmelden(); }).join();
    EXPECT_FALSE(s->angemeldet());
    EXPECT_TRUE(bank.fertig());
}

TEST_F(SitzungTest, BridgeDefaultsAnswerNoWithoutAsking)
{
    TestFreigabe bruecke;
    EXPECT_EQ(bruecke.pinEingeben(u"Testbank eG"_s, {}), std::nullopt);
    EXPECT_FALSE(bruecke.namensabgleichBestaetigen(FinTS::Namensabgleich {}, {}));
}

// ---- discovery dialogs ----

TEST_F(SitzungTest, TanMethodDiscoveryKeepsTheMethodsTheBankAllows)
{
    struct Zeile
    {
        const char* name;
        QString meldungen;
        QStringList erwartet;
    };
    // A 3920 limits the list to the methods it names, here 942. Without it every method from the
    // bpd stays, and a class-9 code is returned in the messages rather than thrown.
    const Zeile faelle[] = {
        { "3920 names one", QStringLiteral("HIRMS:3:2:4+3920::Zugelassene Verfahren:942'"), { u"942"_s } },
        { "no 3920", QString(), { u"921"_s, u"942"_s } },
        { "class 9 does not throw", QStringLiteral("HIRMS:3:2:4+9931::Zugang gesperrt.'"), { u"921"_s, u"942"_s } },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank bank(pin,
            { schritt(angenommen + fall.meldungen + bpd(7, { pushTan, appFreigabe }),
                  QStringList { u"HKIDN"_s, u"HKVVB"_s }),
                schritt(dialogEnde, QStringList { u"HKEND"_s }) });
        auto s = sitzung(bank);
        // The preset 921 is not used: the discovery goes out under 999, and afterwards the
        // session's access reads 999.
        s->waehleRoh(QStringLiteral("921"), std::nullopt, 7);
        const FinTSSitzung::TanVerfahrenErgebnis ergebnis = s->ermittleTanVerfahren({});
        QStringList funktionen;
        for (const FinTS::TanVerfahren& v : ergebnis.verfahren)
            funktionen.append(v.sicherheitsfunktion);
        EXPECT_EQ(funktionen, fall.erwartet);
        // The first message is the 0010 from `angenommen`; a row's own message comes second.
        EXPECT_EQ(ergebnis.meldungen.front().code, u"0010");
        EXPECT_EQ(ergebnis.meldungen.size(), fall.meldungen.isEmpty() ? 1 : 2);
        EXPECT_EQ(s->zugang().sicherheitsfunktion, u"999");
        EXPECT_EQ(bank.anfragen().front().sicherheitsfunktion, u"999");
        EXPECT_TRUE(bank.fertig());
    }
}

TEST_F(SitzungTest, SynchronisationOutcomes)
{
    struct Zeile
    {
        const char* name;
        QString antwort;
        std::optional<QString> id;
        std::optional<FinTSSitzungFehlerfall> fehler;
    };
    // "new id" returns the HISYN id. A 9110 reply means no id is needed and gives "0". A reply
    // without HISYN is the keineKundensystemID error.
    const Zeile faelle[] = {
        { "new id", angenommen + QStringLiteral("HISYN:3:4:5+NEU-ID'"), QStringLiteral("NEU-ID"), std::nullopt },
        { "9110: none needed", QStringLiteral("HIRMG:2:2+9110::Unbekannter Auftrag.'"), QStringLiteral("0"),
            std::nullopt },
        { "no HISYN", angenommen, std::nullopt, FinTSSitzungFehlerfall::keineKundensystemID },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank bank(
            pin, { schritt(fall.antwort, QStringList { u"HKIDN"_s, u"HKVVB"_s, u"HKSYN"_s }), schritt(dialogEnde) });
        auto s = sitzung(bank);
        if (fall.id) {
            EXPECT_EQ(s->synchronisiere({}), *fall.id);
        } else {
            const auto fehler = fehlerVon<FinTSFehler>([&] { s->synchronisiere({}); });
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->fall(), *fall.fehler);
        }
        EXPECT_TRUE(bank.fertig());
        // The synchronisation's HKIDN carries "0" as its customer system id.
        EXPECT_EQ(element(bank.anfragen().front().segment(QStringLiteral("HKIDN")), 2), u"0");
    }
}

TEST_F(SitzungTest, TanMediaAreFetchedInADialogOfTheirOwn)
{
    // An empty script has no parameters, so the media request fails before anything is sent.
    SkriptBank leer(pin, {});
    const auto fehler = fehlerVon<FinTSFehler>([&] { sitzung(leer)->ermittleTanMedien({}); });
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->text(), u"Dieses Haus bietet die Liste der TAN-Medien nicht an.");
    EXPECT_TRUE(leer.anfragen().isEmpty());

    // Discovery, then a logon whose HKTAN names HKTAB with medium "noref", then HKTAB (version 4)
    // listing two media, then the closing.
    SkriptBank bank(pin,
        { schritt(angenommen + bpd(7, { pushTan })), schritt(dialogEnde),
            schritt(angenommen + ohneSca, QStringList { u"HKIDN"_s, u"HKVVB"_s, u"HKTAN"_s }),
            schritt(
                angenommen + QStringLiteral("HITAB:3:4:3+0+A:1:::::::::::pushtan::::::::+A:1:::::::::::Handy::::::::'"),
                QStringList { u"HKTAB"_s }),
            schritt(dialogEnde, QStringList { u"HKEND"_s }) });
    auto s = sitzung(bank);
    s->ermittleTanVerfahren({});
    s->waehle(verfahrenAus(7, pushTan), QStringLiteral("Handy"));
    const QList<FinTS::TanMedium> medien = s->ermittleTanMedien({});
    QStringList namen;
    for (const FinTS::TanMedium& m : medien)
        namen.append(m.bezeichnung);
    EXPECT_EQ(namen, (QStringList { u"pushtan"_s, u"Handy"_s }));
    EXPECT_EQ(FinTS::schreibe(*hktan(bank.anfragen().at(2))), u"HKTAN:5:7+4+HKTAB+++++++++noref'");
    EXPECT_EQ(bank.anfragen().at(3).segment(QStringLiteral("HKTAB"))->kopf.version, 4);
    // The media dialog is closed afterwards, so the session is not left logged on.
    EXPECT_FALSE(s->angemeldet());
    EXPECT_TRUE(bank.fertig());
}

// ---- TAN entry ----

// What happens after a first reply with a real TAN request, with and without a user bridge, and
// to the segments a step on the first reply wants sent with the approval.
TEST_F(SitzungTest, TanRequestsAreAnsweredWithHktanProcess2)
{
    const FinTS::Segment bestaetigung = segmente(QStringLiteral("HKVPA:0:1+@6@VOP-ID'")).front();
    // One row: the first business reply, whether a bridge exists, the TAN the bridge returns, the
    // expected ids per business request, the number of questions and the expected error.
    struct Zeile
    {
        const char* name;
        QString ersteAntwort;
        bool mitFreigabe;
        std::optional<QString> tan;
        QList<QStringList> nachrichten; // segment ids per request
        int fragen;
        std::optional<FinTSSitzungFehlerfall> fehler;
    };
    const QString real = hitan(QStringLiteral("REF-1"));
    // An entered TAN sends the TAN message with HKVPA after its HKTAN. No bridge, an empty TAN or
    // a cancelled question abort after the first request. A placeholder HITAN, or a 3076 beside a
    // real one, sends HKVPA alone without asking.
    const Zeile faelle[] = {
        { "TAN entered", angenommen + real, true, QStringLiteral("777666"),
            { { u"HKKAZ"_s, u"HKTAN"_s }, { u"HKTAN"_s, u"HKVPA"_s } }, 1, std::nullopt },
        { "no user bridge", angenommen + real, false, std::nullopt, { { u"HKKAZ"_s, u"HKTAN"_s } }, 0,
            FinTSSitzungFehlerfall::freigabeAbgebrochen },
        { "empty TAN", angenommen + real, true, QString(), { { u"HKKAZ"_s, u"HKTAN"_s } }, 1,
            FinTSSitzungFehlerfall::freigabeAbgebrochen },
        { "cancelled", angenommen + real, true, std::nullopt, { { u"HKKAZ"_s, u"HKTAN"_s } }, 1,
            FinTSSitzungFehlerfall::freigabeAbgebrochen },
        // Where no TAN message follows, the confirmation goes out on its own rather than being lost.
        { "placeholder", angenommen + QStringLiteral("HITAN:5:7:4+4++noref+nochallenge'"), true, std::nullopt,
            { { u"HKKAZ"_s, u"HKTAN"_s }, { u"HKVPA"_s } }, 0, std::nullopt },
        { "3076", angenommen + QStringLiteral("HIRMS:3:2:4+3076::Keine starke Authentifizierung.'") + real, true,
            std::nullopt, { { u"HKKAZ"_s, u"HKTAN"_s }, { u"HKVPA"_s } }, 0, std::nullopt },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QList<BankSchritt> schritte { schritt(angenommen + bpd(7, { pushTan }, { { u"HKKAZ"_s, true } })),
            schritt(dialogEnde), schritt(fall.ersteAntwort) };
        // A second bank step only when a second request is expected; it carries the TAN when the
        // bridge was asked.
        if (fall.nachrichten.size() > 1)
            schritte.append(fall.fragen ? mitTan(schritt(angenommen), *fall.tan) : schritt(angenommen));
        SkriptBank bank(pin, schritte);
        freigabe = std::make_shared<TestFreigabe>();
        // The bridge answers every question with the row's TAN; nullopt stands for a cancelled
        // question.
        freigabe->tan = [t = fall.tan](const FinTS::TanAufforderung&, std::stop_token) { return t; };
        auto s = sitzung(bank, fall.mitFreigabe);
        s->ermittleTanVerfahren({});
        s->waehle(verfahrenAus(7, pushTan), QStringLiteral("Handy"));
        const FinTSSitzung::Sendeweise weise { .segmentkennung = QStringLiteral("HKKAZ"),
            .vorDerFreigabe = [&](const FinTS::Antwort&, std::stop_token) {
                FinTSSitzung::Zwischenschritt z;
                z.beiDerFreigabe = { bestaetigung };
                return z;
            } };
        const auto senden = [&] { s->sende(segmente(QStringLiteral("HKKAZ:0:7+DE02::280:12030000+N'")), weise, {}); };
        if (fall.fehler) {
            const auto fehler = fehlerVon<FinTSFehler>(senden);
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->fall(), *fall.fehler);
        } else {
            senden();
        }
        QList<QStringList> nachrichten;
        // Starts at index 2 to skip the discovery's two requests.
        for (qsizetype i = 2; i < bank.anfragen().size(); ++i)
            nachrichten.append(bank.anfragen().at(i).kennungen());
        EXPECT_EQ(nachrichten, fall.nachrichten);
        EXPECT_EQ(freigabe->tanFragen.size(), fall.fragen);
        if (fall.fragen && !fall.fehler) {
            const FinTS::Segment* zweite = hktan(bank.anfragen().last());
            // The TAN message's HKTAN uses process 2 with the first reply's reference REF-1.
            EXPECT_EQ(FinTS::schreibe(*zweite), u"HKTAN:3:7+2++++REF-1+N'");
            EXPECT_EQ(freigabe->tanFragen.front().challenge, u"Bitte TAN eingeben");
        }
    }
}

// Every reply moves the message number on by one, also one that is turned into an error, and
// the bank's class-9 codes come back in order.
TEST_F(SitzungTest, ARefusedReplyStillAdvancesTheDialog)
{
    // Logon, then a refused reply for the first HKSAL, then `angenommen` for the second HKSAL.
    SkriptBank bank(pin,
        { schritt(angenommen + ohneSca),
            schritt(QStringLiteral("HIRMG:2:2+9050::Teilweise fehlerhaft.'HIRMS:3:2:3+9210::Konto unbekannt.'")),
            schritt(angenommen) });
    auto s = sitzung(bank);
    s->waehleRoh(QStringLiteral("921"), std::nullopt, std::nullopt);
    s->anmelden(false, {});
    const auto fehler = fehlerVon<FinTSFehler>([&] { s->sende({ saldo() }, {}, {}); });
    ASSERT_TRUE(fehler);
    // The class-9 codes are joined with newlines in the order the bank gave them.
    EXPECT_EQ(fehler->text(), u"9050 Teilweise fehlerhaft.\n9210 Konto unbekannt.");
    // The logon's reply moved the number to 2, and the refused reply still moved it to 3.
    EXPECT_EQ(s->stand().nachrichtennummer, 3);
    EXPECT_EQ(s->letzterVersand(), FinTSSitzung::Versandstand::beantwortet);
    // Without the check the same codes are handed back.
    s->sende({ saldo() }, { .pruefeFehler = false }, {});
    EXPECT_EQ(s->stand().nachrichtennummer, 4);
    EXPECT_TRUE(bank.fertig());
}

TEST_F(SitzungTest, AccountReferenceFollowsTheBanksNationalFlag)
{
    // No HISPAS gives true; a HISPAS whose second flag is N gives false, and J gives true.
    for (const auto& [antwort, erwartet] : { std::pair { QString(), true },
             std::pair { QStringLiteral("HISPAS:9:1:3+1+1+0+J:N:N:sepade?:xsd?:pain.001.001.03.xsd'"), false },
             std::pair { QStringLiteral("HISPAS:9:1:3+1+1+0+J:J:N:sepade?:xsd?:pain.001.001.03.xsd'"), true } }) {
        SCOPED_TRACE(antwort.toStdString());
        SkriptBank bank(pin, { schritt(angenommen + bpd(7, { pushTan }) + antwort), schritt(dialogEnde) });
        auto s = sitzung(bank);
        s->ermittleTanVerfahren({});
        FinTS::Kontobezug konto;
        // The account starts with the opposite of the expected flag, so a pass shows that
        // angepasst set it.
        konto.nationaleKontoverbindung = !erwartet;
        EXPECT_EQ(s->angepasst(konto).nationaleKontoverbindung, erwartet);
    }
}

} // namespace
