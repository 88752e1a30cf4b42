/*
 * Tests FinTSDienst's fetching and order calls against a SkriptBank. The SkriptBank plays back one
 * scripted BankSchritt per request, in order, and records every request it receives, so each test
 * can check both the outcome and exactly which requests went out. The DienstTest fixture stores a
 * PIN/TAN access in an in-memory keychain and keeps its settings file in a temporary folder. It
 * builds the Umgebung that hands the service the bank's send function, the clock, the log,
 * keychain, settings, folder and a fixed "now". Each script opens with a logon reply made of
 * angenommen, ohneSca, bpd(...), parameter segments and UPD. The helper vorfaelle reduces the
 * recorded requests to one business segment each. Order tests call warteAufAbmeldungen before
 * counting requests, because the logoff can still be running when the call returns.
 */
#include "VorfallTesthilfen.h"

#include "fints/dialog/Bankergebnisse.h"
#include "fints/dialog/FinTSDienst.h"
#include "model/Kontenabgleich.h"
#include "platform/Abgebrochen.h"
#include "platform/Einstellungen.h"
#include "platform/Schluesselbund.h"
#include "store/Kontoauszugsablage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;
using DienstFall = FinTSDienst::Fehler::Fall;

namespace {

// The giro account's IBAN. The same number also appears as a literal in the HICAZ heads and camt
// documents below, so changing it means changing those too.
const QString iban = u"DE02120300000000202051"_s;
// Parameter segments the scripts add to the logon reply after bpd(...). Each one says the bank
// offers one kind of request, and the cases combine them; for example, alle below offers postings,
// balance, holdings and orders together.
const QString kaz = u"HIKAZS:21:7:3+1+1+0+360:J:N'"_s;
const QString sal = u"HISALS:22:5:3+1+1'"_s;
const QString wpd = u"HIWPDS:23:6:3+1+1+0+N:N:N'"_s;
const QString cdb = u"HICDBS:24:1:3+1+1+0+N'"_s;
// One string holding two segments, the statement parameters and the acknowledgement parameters,
// because fetching statements (HKEKP) is followed by acknowledging them (HKQTG).
const QString ekp = u"HIEKPS:25:1:3+1+1+0+N:J:N'HIQTGS:26:1:3+1+1+0'"_s;
// Also two segments. The ?: sequences are escaped colons inside one data element. The
// pain.001.001.03 schema named here is the one the standing-order test calls eigenes.
const QString sepaFinTSDienst = u"HISPAS:27:1:3+1+1+0+J:J:N:sepade?:xsd?:pain.001.001.03.xsd'HICCSS:28:1:3+1+1+0'"_s;
// A balance reply for the giro account. Its amount 123,45 is the balance the tests expect whenever
// HKSAL had to be sent.
const QString hisal = u"HISAL:4:5:3+1234567890::280:12345678+Giro+EUR+C:123,45:EUR:20261116'"_s;
// Return code 0020 on segment 3, the order's segment in these scripts. The order tests expect such
// a reply to count as taken.
const QString ausgefuehrt = u"HIRMS:3:2:3+0020::Auftrag ausgeführt.'"_s;
// Return code 3997 on segment 3. The tests expect a statement answered this way to keep its
// postings and closing balance while the account is marked incomplete for the merge.
const QString teilweiseAusgefuehrt = u"HIRMS:3:2:3+3997::Der Auftrag wurde nur teilweise ausgeführt.'"_s;
// camt.052 statement parameters, which offer HKCAZ. The URN's colons are escaped so that it stays
// one data element.
const QString caz = u"HICAZS:20:1:3+1+1+0+450:N:N:urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08'"_s;
// What banks put in HIRMG beside a refused segment.
const QString teilweiseFehlerhaft = u"HIRMG:2:2+9050::Teilweise fehlerhaft.'"_s;

// A refusal of the segment with that number in the request.
QString abgelehntAm(int segment)
{
    // The fourth header element names the refused segment. abgelehntAm(3) refuses segment 3, the
    // request's business segment in these scripts, so the tests expect only that request to fail.
    return u"HIRMS:3:2:"_s + QString::number(segment) + u"+9210::Auftrag abgelehnt.'"_s;
}

// Builds one HIUPD for an account, and each allowed transaction becomes "+ID:1" after the account
// name. For example, {"HKKAZ","HKSAL"} ends the segment in "Girokonto++HKKAZ:1+HKSAL:1'", while an
// empty list ends it in "Girokonto+'". The segment number is always 50, so tests with several
// accounts replace it with 51 or 52.
QString updFinTSDienst(
    const QStringList& erlaubt, const QString& nummer = u"1234567890"_s, const QString& kontoIBAN = iban)
{
    // Collects the "+ID:1" pieces in the order the allowed list gives them.
    QString vorfaelle;
    for (const QString& v : erlaubt)
        vorfaelle += u'+' + v + u":1"_s;
    return u"HIUPD:50:6:3+"_s + nummer + u"::280:12345678+"_s + kontoIBAN
        + u"+test?@user+1+EUR+Erika Muster++Girokonto+"_s + vorfaelle + u'\'';
}

// Wraps MT940 bytes as the binary element of a HIKAZ. A non-empty punkt puts a 3040 code carrying
// that continuation point in front; the tests expect this to make the service ask for the next
// page.
QString hikaz(const QByteArray& gebucht, const QString& punkt = {})
{
    return (punkt.isEmpty() ? QString() : u"HIRMS:3:2:3+3040::Weitere Umsätze.:"_s + punkt + u'\'') + u"HIKAZ:4:7:3+"_s
        + binaerText(gebucht) + u'\'';
}

// One statement holding one posting and a closing balance. It opens at 100,00 credit, books a
// 12,00 debit and closes at 88,00 credit. The :62F: closing balance is what lets the decision
// table skip HKSAL after it.
const QByteArray mt940MitSchluss = ":20:STARTUMSE\r\n:25:12345678/1234567890\r\n:28C:00000/001\r\n"
                                   ":60F:C261101EUR100,00\r\n:61:2611021102DR12,00N033NONREF\r\n:86:177?20Miete\r\n"
                                   ":62F:C261102EUR88,00\r\n-";

// The first business segment of each request after the logon.
QStringList vorfaelle(const SkriptBank& bank)
{
    // Index 0 is the logon request, so the loop starts at 1.
    QStringList liste;
    const QList<BankAnfrage> anfragen = bank.anfragen();
    for (qsizetype i = 1; i < anfragen.size(); ++i) {
        // HKTAN is removed first so that the business segment comes first. value(0) yields an
        // empty string when nothing is left, which is how polling requests that carry only HKTAN
        // show up as "".
        QStringList k = anfragen.at(i).kennungen();
        k.removeAll(u"HKTAN"_s);
        liste.append(k.value(0));
    }
    return liste;
}

// Test fixture: each test gets a fresh keychain and settings file, and has the fixture's access
// stored before it runs.
class DienstTest : public VorfallTest
{
protected:
    void SetUp() override
    {
        VorfallTest::SetUp();
        // The PIN contains FinTS syntax characters, so every request carries it escaped; the
        // SkriptBank is built with the same pin and checks it on logon.
        pin = u"12'?+:@3"_s;
        // The settings file and the statement folder both live in this temporary directory, so it
        // has to exist first.
        ASSERT_TRUE(programm.isValid());
        einstellungen = std::make_unique<Einstellungen>(programm.filePath(u"einstellungen.ini"_s));
        // Stores the access before every test. Tests that need no PIN, another TAN method or an
        // older HKTAN version overwrite it by calling sichere again under the same kennung.
        BankZugangSpeicher::sichere(zugang(), bund);
    }

    // The access belonging to giro(): same bank code, user "test@user" (escaped as test?@user in
    // the scripted UPD), method 921 with medium "Handy".
    Bankzugang zugang() const
    {
        Bankzugang z;
        z.bankleitzahl = blz;
        z.adresse = adresse;
        z.benutzerkennung = u"test@user"_s;
        z.tanVerfahren = u"921"_s;
        z.tanMedium = u"Handy"_s;
        z.pin = pin;
        z.institut = u"Testbank"_s;
        return z;
    }

    // Wires every outside dependency to the fixture. The time 2026-11-17 10:00 decides which order
    // dates count as today: 23:30 that day does, 00:30 the next day is a dated transfer.
    FinTSDienst::Umgebung umgebung(SkriptBank& bank)
    {
        FinTSDienst::Umgebung u;
        u.versand = bank.versand();
        u.uhr = &uhr;
        u.buch = buch.get();
        u.schluesselbund = &bund;
        u.einstellungen = einstellungen.get();
        u.ordner = programm.path();
        u.jetzt = [] { return QDateTime(QDate(2026, 11, 17), QTime(10, 0)); };
        return u;
    }

    // auszuege makes the account also fetch statements. Tests call giro() many times and compare
    // ids, so they rely on BankAccount::neu giving the same id for the same bank code, IBAN and
    // name.
    static BankAccount giro(bool auszuege = false)
    {
        BankAccount k = BankAccount::neu(blz, iban, u"Giro"_s);
        k.iban = iban;
        k.accountNumber = u"1234567890"_s;
        k.bic = u"BYLADEM1001"_s;
        k.holeKontoauszuege = auszuege;
        return k;
    }

    // Passes the fixture's product, approval bridge and progress collector, an empty per-account
    // callback and the given stop token. Without a token, nothing stops the call.
    FinTSDienst::Abruf abrufen(SkriptBank& bank, const QList<BankAccount>& konten, std::stop_token stopp = {})
    {
        return FinTSDienst::abrufen(konten, 90, produkt, freigabe, fortschritte(), {}, stopp, umgebung(bank));
    }

    // Collects every progress text in meldungen; the logon test checks their form.
    FinTSDienst::Fortschritt fortschritte()
    {
        return [this](const QString& t) { meldungen.append(t); };
    }

    // A plain transfer with no date, so it is not a dated transfer; the tests change copies of it.
    static Zahlungsauftrag ueberweisung()
    {
        Zahlungsauftrag a;
        a.empfaenger = u"Max Mustermann"_s;
        a.iban = u"DE89370400440532013000"_s;
        a.betrag = *Decimal::parse(u"12.50");
        a.zweck = u"Miete"_s;
        return a;
    }

    // Holds the settings file and the statement folder; the directory is removed when the fixture
    // ends.
    QTemporaryDir programm;
    SpeicherSchluesselbund bund;
    std::unique_ptr<Einstellungen> einstellungen;
    // Name and version the service sends to the bank during logon.
    FinTSDienst::Produkt produkt { u"PQTESTPRODUKT"_s, u"1.0"_s };
    QStringList meldungen;
};

// Each Fehler factory puts its argument into a fixed sentence. The table checks the full text of
// every case.
TEST(FinTSDienstFehler, Texts)
{
    using F = FinTSDienst::Fehler;
    const std::pair<F, QString> faelle[] = {
        { F::keinZugang(u"Giro"_s), u"Für Giro sind keine Zugangsdaten hinterlegt."_s },
        { F::keinePIN(u"Testbank"_s),
            u"Ohne die Onlinebanking-PIN für Testbank geht kein Abruf. Entweder beim Abruf eingeben oder im "
            u"Assistenten „PIN speichern“ anhaken."_s },
        { F::nichtErteilbar(u"Terminüberweisung"_s),
            u"„Terminüberweisung“ kann Pennyquill noch nicht an die Bank geben."_s },
        { F::unvollstaendig(u"Es fehlt der Rhythmus."_s), u"Der Auftrag ist unvollständig: Es fehlt der Rhythmus."_s },
        { F::nichtImBestand(u"Max"_s),
            u"Die Bank führt keinen Dauerauftrag an Max mehr. Vielleicht ist er schon gelöscht - ein Abruf zeigt es."_s },
        { F::nichtEindeutig(u"Max"_s),
            u"Bei der Bank liegen mehrere Daueraufträge an Max, die sich nicht unterscheiden lassen. Pennyquill "
            u"löscht dann keinen davon."_s },
        { F::nichtAenderbar(u"den Betrag"_s),
            u"Dieses Haus lässt den Betrag nicht ändern. Löschen Sie den Dauerauftrag und richten Sie ihn neu ein."_s },
        { F::fremdesSchema(u"pain.001.001.09"_s),
            u"Die Bank führt diesen Dauerauftrag im Format pain.001.001.09. Pennyquill kann es nicht schreiben und "
            u"würde beim Ändern ein Dokument schicken, das die Bank zurückweist."_s },
        { F::ausgangUnklar(),
            u"Der Auftrag ging an die Bank, ihre Antwort kam aber nicht an. Ob sie ihn ausführt, ist unklar – bitte "
            u"im Onlinebanking nachsehen, bevor Sie ihn noch einmal senden."_s },
    };
    // Compares the text only; the case and the argument are checked in the tests below.
    for (const auto& [fehler, text] : faelle)
        EXPECT_EQ(fehler.text(), text);
}

// Which requests one account costs, by what the user parameter data allow and what comes back.
TEST_F(DienstTest, DecisionTableByRequestsTheBankSaw)
{
    // One row of the table: what the bank offers and allows, what it replies after the logon, and
    // what the call must send, return and log.
    struct Fall
    {
        const char* name;
        QString parameter;
        QStringList erlaubt;
        QList<BankSchritt> antworten; // after the logon, before the logoff
        QStringList vorfaelle;
        bool konto; // a changed account comes back
        bool auftraegeGelesen;
        QString logzeile; // empty: not checked
        // Matched with startsWith, so a case only fixes how the account's failure text begins.
        QString fehlschlag = {}; // how the account's failure starts; empty: it did not fail
        bool lueckenhaft = false; // its list lacks pages
        // Throwing cases get no logoff step in their script, so bank.fertig() also proves that no
        // HKEND went out.
        bool wirft = false; // the call ends with the bank's refusal
    };
    // The bank offers postings, balance, holdings and orders; the UPD in each case limits what the
    // account may use.
    const QString alle = kaz + sal + wpd + cdb;
    // Example, first row: HKKAZ brings a statement with a closing balance, so no HKSAL follows.
    // HKCDB is answered with an empty reply, which still counts as orders read. The expected
    // requests are therefore HKKAZ, HKCDB, HKEND.
    const Fall faelle[] = {
        { "postings with closing balance, orders", alle, { u"HKKAZ"_s, u"HKSAL"_s, u"HKCDB"_s },
            { antwort(hikaz(mt940MitSchluss)), antwort({}) }, { u"HKKAZ"_s, u"HKCDB"_s, u"HKEND"_s }, true, true, {} },
        { "postings without booked text, then the balance", alle, { u"HKKAZ"_s, u"HKSAL"_s },
            { antwort(hikaz({})), antwort(hisal) }, { u"HKKAZ"_s, u"HKSAL"_s, u"HKEND"_s }, true, false, {} },
        { "postings only", alle, { u"HKKAZ"_s }, { antwort(hikaz({})) }, { u"HKKAZ"_s, u"HKEND"_s }, false, false, {} },
        { "holdings unreadable, then the balance", alle, { u"HKWPD"_s, u"HKSAL"_s },
            { antwort(u"HIWPD:4:6:3+@5@kaese'"_s), antwort(hisal) }, { u"HKWPD"_s, u"HKSAL"_s, u"HKEND"_s }, true,
            false, {}, u"Die Depotaufstellung ließ sich nicht lesen: "_s },
        { "balance only", alle, { u"HKSAL"_s }, { antwort(hisal) }, { u"HKSAL"_s, u"HKEND"_s }, true, false, {} },
        { "nothing of use", alle, { u"HKCCS"_s }, {}, { u"HKEND"_s }, false, false,
            u"Überspringe „Giro“: weder Umsätze noch Bestand noch Kontostand abrufbar"_s },
        { "postings not offered", sal, { u"HKKAZ"_s, u"HKSAL"_s }, {}, { u"HKEND"_s }, false, false,
            u"Überspringe „Giro“: die Bank bietet hier den Umsatzabruf nicht"_s },
        // A list cut short brings its postings; its last statement need not be the newest, so
        // the balance is asked all the same.
        { "postings cut short", alle, { u"HKKAZ"_s, u"HKSAL"_s },
            { antwort(hikaz(mt940MitSchluss, u"P1"_s)), antwort(hikaz(mt940MitSchluss, u"P1"_s)), antwort(hisal) },
            { u"HKKAZ"_s, u"HKKAZ"_s, u"HKSAL"_s, u"HKEND"_s }, true, false,
            u"Umsätze „Giro“: Die Liste der Bank ist unvollständig; neue Umsätze werden übernommen, die "
            u"gespeicherten bleiben."_s,
            {}, true },
        // Carried out only in part, with a closing balance: that balance is the bank's.
        { "postings carried out in part", alle, { u"HKKAZ"_s, u"HKSAL"_s },
            { antwort(teilweiseAusgefuehrt + hikaz(mt940MitSchluss)) }, { u"HKKAZ"_s, u"HKEND"_s }, true, false,
            u"Umsätze „Giro“: Die Liste der Bank ist unvollständig; neue Umsätze werden übernommen, die "
            u"gespeicherten bleiben."_s },
        { "orders cut short", alle, { u"HKSAL"_s, u"HKKAZ"_s, u"HKCDB"_s },
            { antwort(hikaz(mt940MitSchluss)), antwort(u"HIRMS:3:2:3+3040::Weitere.:P1'"_s),
                antwort(u"HIRMS:3:2:3+3040::Weitere.:P1'"_s) },
            { u"HKKAZ"_s, u"HKCDB"_s, u"HKCDB"_s, u"HKEND"_s }, true, false,
            u"Aufträge „Giro“: Die Liste der Bank kam nicht vollständig an; die gespeicherten Aufträge bleiben."_s },
        // As banks refuse one request of a message they took: "9050" for the message, the code
        // on the request's segment (number 3). Only that request fails; the dialogue goes on.
        { "postings refused on their segment: the balance, the orders", alle, { u"HKKAZ"_s, u"HKSAL"_s, u"HKCDB"_s },
            { schritt(teilweiseFehlerhaft + abgelehntAm(3)), antwort(hisal), antwort({}) },
            { u"HKKAZ"_s, u"HKSAL"_s, u"HKCDB"_s, u"HKEND"_s }, true, true,
            u"Umsätze „Giro“ nicht abrufbar: 9210 Auftrag abgelehnt."_s,
            u"Die Bank hat den Umsatzabruf abgelehnt: 9210 Auftrag abgelehnt."_s },
        { "holdings refused on their segment: the balance", alle, { u"HKWPD"_s, u"HKSAL"_s },
            { schritt(teilweiseFehlerhaft + abgelehntAm(3)), antwort(hisal) }, { u"HKWPD"_s, u"HKSAL"_s, u"HKEND"_s },
            true, false, u"Depot „Giro“ nicht abrufbar: 9210 Auftrag abgelehnt."_s,
            u"Die Bank hat die Depotaufstellung abgelehnt: 9210 Auftrag abgelehnt."_s },
        { "holdings refused, the balance too: the holdings' reason", alle, { u"HKWPD"_s, u"HKSAL"_s },
            { schritt(teilweiseFehlerhaft + abgelehntAm(3)), schritt(teilweiseFehlerhaft + abgelehntAm(3)) },
            { u"HKWPD"_s, u"HKSAL"_s, u"HKEND"_s }, false, false,
            u"Überspringe „Giro“: weder Umsätze noch Bestand noch Kontostand abrufbar"_s,
            u"Die Bank hat die Depotaufstellung abgelehnt: "_s },
        { "balance alone refused", alle, { u"HKSAL"_s }, { schritt(teilweiseFehlerhaft + abgelehntAm(3)) },
            { u"HKSAL"_s, u"HKEND"_s }, false, false, {}, u"Die Bank hat die Saldenabfrage abgelehnt: "_s },
        { "postings unreadable, then the balance", alle, { u"HKKAZ"_s, u"HKSAL"_s },
            { antwort(hikaz("kein MT940")), antwort(hisal) }, { u"HKKAZ"_s, u"HKSAL"_s, u"HKEND"_s }, true, false, {},
            u"Die Umsatzliste ließ sich nicht lesen: "_s },
        // The pages before a refused continuation page are kept as an incomplete list.
        { "second continuation page refused: two pages kept, the balance asked", alle, { u"HKKAZ"_s, u"HKSAL"_s },
            { antwort(hikaz(mt940MitSchluss, u"P1"_s)), antwort(hikaz(mt940MitSchluss, u"P2"_s)),
                schritt(teilweiseFehlerhaft + abgelehntAm(3)), antwort(hisal) },
            { u"HKKAZ"_s, u"HKKAZ"_s, u"HKKAZ"_s, u"HKSAL"_s, u"HKEND"_s }, true, false,
            u"Umsätze DE02120300000000202051: Seite 3 kam nicht (9050 Teilweise fehlerhaft. 9210 Auftrag abgelehnt.), "
            u"die Liste ist unvollständig"_s,
            {}, true },
        // What ends the bank's call: the dialogue ended, the message or its frame refused.
        { "9800 beside the refusal", alle, { u"HKKAZ"_s, u"HKSAL"_s },
            { schritt(u"HIRMG:2:2+9800::Dialog abgebrochen.'"_s + abgelehntAm(3)) }, { u"HKKAZ"_s }, false, false, {},
            {}, false, true },
        { "another class-9 code for the message", alle, { u"HKKAZ"_s, u"HKSAL"_s },
            { schritt(u"HIRMG:2:2+9010::Verarbeitung nicht möglich.'"_s + abgelehntAm(3)) }, { u"HKKAZ"_s }, false,
            false, {}, {}, false, true },
        { "the signature refused", alle, { u"HKKAZ"_s, u"HKSAL"_s },
            { schritt(teilweiseFehlerhaft + u"HIRMS:3:2:2+9340::Signatur falsch.'"_s) }, { u"HKKAZ"_s }, false, false,
            {}, {}, false, true },
        { "a refusal that names no segment", alle, { u"HKKAZ"_s, u"HKSAL"_s },
            { schritt(teilweiseFehlerhaft + u"HIRMS:3:2+9210::Auftrag abgelehnt.'"_s) }, { u"HKKAZ"_s }, false, false,
            {}, {}, false, true },
    };
    // A fresh log for every case, in its own subfolder named after the case, so the log lines
    // checked belong to that case only.
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        buch = std::make_unique<Protokoll>(ordner.path() + u'/' + QString::fromLatin1(fall.name), true);
        // The logon reply: accepted, no strong authentication needed, two TAN methods, the case's
        // parameters and a single UPD for the giro IBAN.
        QList<BankSchritt> schritte { schritt(
            angenommen + ohneSca + bpd(7, { pushTan, appFreigabe }) + fall.parameter + updFinTSDienst(fall.erlaubt)) };
        schritte.append(fall.antworten);
        // Only calls that end normally send a logoff, so only they get its reply scripted.
        if (!fall.wirft)
            schritte.append(schritt(dialogEnde));
        SkriptBank bank(pin, schritte);
        // The bank's refusal ends the whole call as FinTSFehler. vorfaelle shows that only the
        // refused HKKAZ went out, with no balance and no logoff.
        if (fall.wirft) {
            const std::optional<FinTSFehler> f = fehlerVon<FinTSFehler>([&] { abrufen(bank, { giro() }); });
            EXPECT_TRUE(f);
            EXPECT_EQ(vorfaelle(bank), fall.vorfaelle);
            EXPECT_TRUE(bank.fertig());
            continue;
        }
        const FinTSDienst::Abruf abruf = abrufen(bank, { giro() });
        EXPECT_EQ(vorfaelle(bank), fall.vorfaelle);
        EXPECT_TRUE(bank.fertig());
        // A case sets konto when a changed account has to come back; holdings or postings that
        // came to nothing return none.
        ASSERT_EQ(abruf.konten.size(), fall.konto ? 1 : 0);
        if (fall.konto)
            EXPECT_EQ(abruf.konten.front().bankVorfaelle, std::optional<QStringList>(fall.erlaubt));
        // Set only when the HKCDB reply was read in full; an orders list cut short leaves it out.
        EXPECT_EQ(abruf.auftraegeFuer.contains(giro().id), fall.auftraegeGelesen);
        if (!fall.logzeile.isEmpty())
            EXPECT_TRUE(texte().contains(fall.logzeile)) << texte().join(u'\n').toStdString();
        // value() gives an empty string for an account that did not fail. An empty prefix always
        // matches, so the next check does nothing in those cases.
        EXPECT_EQ(abruf.fehlgeschlagen.contains(giro().id), !fall.fehlschlag.isEmpty());
        EXPECT_TRUE(abruf.fehlgeschlagen.value(giro().id).startsWith(fall.fehlschlag))
            << abruf.fehlgeschlagen.value(giro().id).toStdString();
        EXPECT_EQ(abruf.lueckenhaft.contains(giro().id), fall.lueckenhaft);
        // Every list marked as lacking pages must also be in the incomplete set that the merge
        // uses.
        if (fall.lueckenhaft)
            EXPECT_TRUE(abruf.unvollstaendig.contains(giro().id));
        // None of these cases aborts the call or leaves an account open; those outcomes are tested
        // further below.
        EXPECT_FALSE(abruf.abbruch);
        EXPECT_TRUE(abruf.offen.isEmpty());
    }
}

// camt documents that cannot be read: with others readable the list is incomplete (the stored
// postings stay) and the log says so; with none readable the request fails and the balance is
// asked.
TEST_F(DienstTest, UnreadableStatementDocumentsMakeTheListIncompleteOrFailTheRequest)
{
    // One readable camt.052 document for the giro IBAN, with a single booked debit and no closing
    // balance.
    const QByteArray dokument
        = "<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.052.001.08\">"
          "<BkToCstmrAcctRpt><Rpt><Acct><Id><IBAN>DE02120300000000202051</IBAN></Id><Ccy>EUR</Ccy></Acct>"
          "<Ntry><Amt Ccy=\"EUR\">12.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-11-02</Dt>"
          "</BookgDt></Ntry></Rpt></BkToCstmrAcctRpt></Document>";
    // Each document becomes its own binary element. Joining them with ':' puts several documents
    // into one data element group of the HICAZ.
    const auto hicaz = [](const QList<QByteArray>& dokumente) -> QString {
        QStringList teile;
        for (const QByteArray& d : dokumente)
            teile.append(binaerText(d));
        return u"HICAZ:4:1:3+DE02120300000000202051:BYLADEM1001+urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08+"_s
            + teile.join(u':') + u'\'';
    };
    struct Fall
    {
        const char* name;
        QList<QByteArray> dokumente;
        qsizetype umsaetze;
        bool unvollstaendig;
        QString fehlschlag; // how the account's failure starts; empty: it did not fail
        QString logzeile;
    };
    // One readable document gives one posting and an incomplete list without failure. No readable
    // document gives no postings and a failure. HKSAL goes out in both cases.
    const Fall faelle[] = {
        { "one of two unreadable", { dokument, "kaputt" }, 1, true, {},
            u"Umsätze „Giro“: 1 Dokument nicht lesbar, 0 Einträge übergangen; die Liste ist unvollständig, die "
            u"gespeicherten Umsätze bleiben."_s },
        { "none readable", { "kaputt", "auch kaputt" }, 0, false, u"Die Umsatzliste ließ sich nicht lesen: "_s,
            u"Umsätze „Giro“ nicht lesbar: "_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // A log of its own for each case, so the expected line is looked for only among this
        // case's entries.
        buch = std::make_unique<Protokoll>(ordner.path() + u'/' + QString::fromLatin1(fall.name), true);
        SkriptBank bank(pin,
            { schritt(
                  angenommen + ohneSca + bpd(7, { pushTan }) + caz + sal + updFinTSDienst({ u"HKCAZ"_s, u"HKSAL"_s })),
                antwort(hicaz(fall.dokumente)), antwort(hisal), schritt(dialogEnde) });
        const FinTSDienst::Abruf abruf = abrufen(bank, { giro() });
        EXPECT_TRUE(bank.fertig());
        // There is no closing balance in any document, so in both cases the balance is asked and
        // comes from hisal.
        EXPECT_EQ(vorfaelle(bank), (QStringList { u"HKCAZ"_s, u"HKSAL"_s, u"HKEND"_s }));
        ASSERT_EQ(abruf.konten.size(), 1);
        EXPECT_EQ(abruf.konten.front().postings.size(), fall.umsaetze);
        EXPECT_EQ(abruf.konten.front().balance, *Decimal::parse(u"123.45"));
        EXPECT_EQ(abruf.unvollstaendig.contains(giro().id), fall.unvollstaendig);
        // A list that is partly unreadable counts both as incomplete and as lacking pages.
        EXPECT_EQ(abruf.lueckenhaft.contains(giro().id), fall.unvollstaendig);
        EXPECT_EQ(abruf.fehlgeschlagen.contains(giro().id), !fall.fehlschlag.isEmpty());
        EXPECT_TRUE(abruf.fehlgeschlagen.value(giro().id).startsWith(fall.fehlschlag));
        const QStringList zeilen = texte();
        // Log lines are matched by their beginning, because the reason text after it comes from
        // the reader.
        EXPECT_TRUE(std::any_of(zeilen.begin(), zeilen.end(), [&](const QString& z) {
            return z.startsWith(fall.logzeile);
        })) << zeilen.join(u'\n').toStdString();
    }
}

// One dialogue, three accounts: the bank answers the first and refuses the second on its own
// segment, as a bank refused the securities request of a depot beside the statements of the
// other accounts. Every account is fetched; only the refused one fails, with its reason.
TEST_F(DienstTest, ARefusedRequestFailsOnlyItsAccount)
{
    // The depot and savings accounts need their IBAN and account number set so that they match
    // their own HIUPD segments.
    const QString depotIBAN = u"DE12120300000000999999"_s;
    BankAccount depot = BankAccount::neu(blz, depotIBAN, u"Depot"_s);
    depot.iban = depotIBAN;
    depot.accountNumber = u"999999"_s;
    const QString spIBAN = u"DE44120300000000555555"_s;
    BankAccount spar = BankAccount::neu(blz, spIBAN, u"Spar"_s);
    spar.iban = spIBAN;
    spar.accountNumber = u"555555"_s;
    // Three UPD segments, renumbered 50, 51 and 52: giro allows HKKAZ, depot HKWPD, savings HKKAZ.
    const QString upds = updFinTSDienst({ u"HKKAZ"_s })
        + QString(updFinTSDienst({ u"HKWPD"_s }, u"999999"_s, depotIBAN)).replace(u"HIUPD:50"_s, u"HIUPD:51"_s)
        + QString(updFinTSDienst({ u"HKKAZ"_s }, u"555555"_s, spIBAN)).replace(u"HIUPD:50"_s, u"HIUPD:52"_s);
    // The replies come in account order: giro's statement, the depot's HKWPD refused with 9010 on
    // segment 3 beside 9050, the savings statement, then the logoff.
    SkriptBank bank(pin,
        { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + kaz + wpd + upds), antwort(hikaz(mt940MitSchluss)),
            schritt(teilweiseFehlerhaft + u"HIRMS:3:2:3+9010::Depot gesperrt.'"_s), antwort(hikaz(mt940MitSchluss)),
            schritt(dialogEnde) });
    const FinTSDienst::Abruf abruf = abrufen(bank, { giro(), depot, spar });
    EXPECT_TRUE(bank.fertig());
    // The refusal does not end the dialogue: the savings request and the logoff still go out.
    EXPECT_EQ(vorfaelle(bank), (QStringList { u"HKKAZ"_s, u"HKWPD"_s, u"HKKAZ"_s, u"HKEND"_s }));
    // The refused depot returns no account, and the other two keep the order in which they were
    // passed.
    ASSERT_EQ(abruf.konten.size(), 2);
    EXPECT_EQ(abruf.konten.at(0).id, giro().id);
    EXPECT_EQ(abruf.konten.at(1).id, spar.id);
    EXPECT_EQ(abruf.konten.at(1).postings.size(), 1);
    // Only the depot fails, and its text joins the kind of request with the bank's code and text.
    EXPECT_EQ(abruf.fehlgeschlagen,
        (QMap<QString, QString> {
            { depot.id, u"Die Bank hat die Depotaufstellung abgelehnt: 9010 Depot gesperrt."_s } }));
    EXPECT_FALSE(abruf.abbruch);
    EXPECT_TRUE(abruf.offen.isEmpty());
}

// An error that ends the call in the middle: the accounts done before it come back, the rest
// is named as left open, and no logoff goes out. Nothing done at all: the error is thrown.
TEST_F(DienstTest, AnErrorInTheMiddleKeepsTheAccountsDoneBeforeIt)
{
    // Both accounts may use postings and balance, so the second account's steps can include HKSAL.
    const QString spIBAN = u"DE44120300000000555555"_s;
    BankAccount spar = BankAccount::neu(blz, spIBAN, u"Spar"_s);
    spar.iban = spIBAN;
    spar.accountNumber = u"555555"_s;
    // Logon reply shared by all cases, with the second HIUPD renumbered 51.
    const QString anmeldung = angenommen + ohneSca + bpd(7, { pushTan }) + kaz + sal
        + updFinTSDienst({ u"HKKAZ"_s, u"HKSAL"_s })
        + QString(updFinTSDienst({ u"HKKAZ"_s, u"HKSAL"_s }, u"555555"_s, spIBAN))
              .replace(u"HIUPD:50"_s, u"HIUPD:51"_s);
    // A step that brings a transport error instead of a reply.
    BankSchritt verloren;
    verloren.fehler = FinTSTransport::Fehler::verbindungGescheitert(u"Verbindung getrennt"_s);
    // The same statement for account 555555 but without :62F:, so the service follows it with
    // HKSAL, and the case losing the connection there keeps the postings.
    const QByteArray ohneSchluss = ":20:STARTUMSE\r\n:25:12345678/555555\r\n:28C:00000/001\r\n"
                                   ":60F:C261101EUR100,00\r\n:61:2611021102DR12,00N033NONREF\r\n:86:177?20Miete\r\n-";

    struct Fall
    {
        const char* name;
        QList<BankSchritt> spar; // the steps of the second account
        QStringList vorfaelle;
        // -1 means the second account is not returned at all.
        qsizetype sparUmsaetze; // -1: the second account does not come back
        bool lueckenhaft;
    };
    // In each case the error hits the second account. With a page already taken, that page's
    // posting is kept and marked as lacking pages; 9800 from the bank behaves like a lost
    // connection.
    const Fall faelle[] = {
        { "the connection lost on the second account", { verloren }, { u"HKKAZ"_s, u"HKKAZ"_s }, -1, false },
        { "the connection lost on its second page: the first page kept",
            { antwort(hikaz(mt940MitSchluss, u"P1"_s)), verloren }, { u"HKKAZ"_s, u"HKKAZ"_s, u"HKKAZ"_s }, 1, true },
        { "the dialogue ended by the bank", { schritt(u"HIRMG:2:2+9800::Dialog abgebrochen.'"_s) },
            { u"HKKAZ"_s, u"HKKAZ"_s }, -1, false },
        { "the connection lost on its balance: its postings kept", { antwort(hikaz(ohneSchluss)), verloren },
            { u"HKKAZ"_s, u"HKKAZ"_s, u"HKSAL"_s }, 1, false },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Every case starts with the logon and a complete statement for giro.
        QList<BankSchritt> schritte { schritt(anmeldung), antwort(hikaz(mt940MitSchluss)) };
        schritte.append(fall.spar);
        SkriptBank bank(pin, schritte);
        const FinTSDienst::Abruf abruf = abrufen(bank, { giro(), spar });
        EXPECT_TRUE(bank.fertig());
        EXPECT_EQ(vorfaelle(bank), fall.vorfaelle) << "no balance, no logoff after the error";
        // Giro always comes back; savings only when something of it was taken before the error.
        ASSERT_EQ(abruf.konten.size(), fall.sparUmsaetze < 0 ? 1 : 2);
        EXPECT_EQ(abruf.konten.front().id, giro().id);
        EXPECT_EQ(abruf.konten.front().postings.size(), 1);
        if (fall.sparUmsaetze >= 0)
            EXPECT_EQ(abruf.konten.at(1).postings.size(), fall.sparUmsaetze);
        // Savings is always named as open and the error is kept in abbruch; nothing is counted as
        // failed.
        EXPECT_EQ(abruf.offen, QSet<QString> { spar.id });
        EXPECT_TRUE(abruf.abbruch);
        EXPECT_TRUE(abruf.fehlgeschlagen.isEmpty());
        EXPECT_EQ(abruf.lueckenhaft.contains(spar.id), fall.lueckenhaft);
        EXPECT_EQ(abruf.unvollstaendig.contains(spar.id), fall.lueckenhaft);
    }

    // The first account's request lost: nothing came, so the error is the call's.
    SkriptBank bank(pin, { schritt(anmeldung), verloren });
    // With nothing done yet, fehlerVon catches the transport error itself, because no Abruf is
    // returned.
    EXPECT_TRUE(fehlerVon<FinTSTransport::Fehler>([&] { abrufen(bank, { giro(), spar }); }));
    EXPECT_TRUE(bank.fertig());

    // A stop after the first account: it comes back, the second is left open.
    std::stop_source quelle;
    // danach runs after the bank answered giro's request, so the stop lands between the two
    // accounts.
    BankSchritt erstes = antwort(hikaz(mt940MitSchluss));
    erstes.danach = [&] { quelle.request_stop(); };
    SkriptBank gestoppt(pin, { schritt(anmeldung), erstes });
    const FinTSDienst::Abruf abruf = abrufen(gestoppt, { giro(), spar }, quelle.get_token());
    ASSERT_EQ(abruf.konten.size(), 1);
    EXPECT_EQ(abruf.offen, QSet<QString> { spar.id });
    // abbruch holds the exception; rethrowing it shows that the stop is reported as Abgebrochen.
    EXPECT_TRUE(fehlerVon<Abgebrochen>([&] { std::rethrow_exception(abruf.abbruch); }));
}

// The bank of the recorded dialogue: HKKAZ is answered "3997" with a statement of three
// postings and a closing balance. All three come back with the bank's balance, no HKSAL is
// sent, and the account is marked incomplete for the merge.
TEST_F(DienstTest, APartlyCarriedOutStatementBringsItsPostingsAndBalance)
{
    // Three postings: 100,00 - 12,00 + 2500,00 - 3,50 = 2584,50, the :62F: closing balance the
    // test expects as the account's balance.
    const QByteArray drei = ":20:STARTUMSE\r\n:25:12345678/1234567890\r\n:28C:00000/001\r\n"
                            ":60F:C261101EUR100,00\r\n:61:2611101110D12,00NTRFNONREF\r\n:86:177?20Miete\r\n"
                            ":61:2611121112C2500,00NTRFNONREF\r\n:86:166?20Gehalt\r\n"
                            ":61:2611141114D3,50NTRFNONREF\r\n:86:106?20Kaffee\r\n:62F:C261114EUR2584,50\r\n-";
    // The UPD allows HKSAL, so HKSAL is missing from the requests only because the statement
    // brought its own closing balance.
    SkriptBank bank(pin,
        { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + kaz + sal + updFinTSDienst({ u"HKKAZ"_s, u"HKSAL"_s })),
            antwort(teilweiseAusgefuehrt + hikaz(drei)), schritt(dialogEnde) });
    const FinTSDienst::Abruf abruf = abrufen(bank, { giro() });
    EXPECT_TRUE(bank.fertig());
    EXPECT_EQ(vorfaelle(bank), (QStringList { u"HKKAZ"_s, u"HKEND"_s }));
    ASSERT_EQ(abruf.konten.size(), 1);
    const BankAccount& konto = abruf.konten.front();
    QStringList zwecke;
    for (const Posting& p : konto.postings)
        zwecke.append(p.purpose);
    zwecke.sort();
    EXPECT_EQ(zwecke, (QStringList { u"Gehalt"_s, u"Kaffee"_s, u"Miete"_s }));
    EXPECT_EQ(konto.balance, *Decimal::parse(u"2584.50"));
    // 3997 marks just this account incomplete, so a later merge keeps stored postings that are
    // missing from the list.
    EXPECT_EQ(abruf.unvollstaendig, QSet<QString> { giro().id });
}

// What the fetch brings, merged into the stored account: the stored one holds a known posting
// (with the user's category) and one the bank does not list this time; the bank lists the known
// one and a new one. A complete list removes the missing posting; an incomplete one (3997, or a
// page the bank sends again under the same continuation point) keeps it, and counts nothing twice.
TEST_F(DienstTest, FetchedPostingsMergedIntoTheStoredAccount)
{
    // Before: Miete and Kaffee, closing at 100 - 12 - 5 = 83. Now: Miete and Gehalt, closing at
    // 100 - 12 + 100 = 188. Miete is the known posting, Kaffee the one missing, Gehalt the new
    // one.
    const QByteArray mt940Vorher = ":20:STARTUMSE\r\n:25:12345678/1234567890\r\n:28C:00000/001\r\n"
                                   ":60F:C261101EUR100,00\r\n:61:2611021102D12,00NTRFNONREF\r\n:86:177?20Miete\r\n"
                                   ":61:2611031103D5,00NTRFNONREF\r\n:86:106?20Kaffee\r\n:62F:C261103EUR83,00\r\n-";
    const QByteArray mt940Jetzt = ":20:STARTUMSE\r\n:25:12345678/1234567890\r\n:28C:00000/002\r\n"
                                  ":60F:C261101EUR100,00\r\n:61:2611021102D12,00NTRFNONREF\r\n:86:177?20Miete\r\n"
                                  ":61:2611041104C100,00NTRFNONREF\r\n:86:166?20Gehalt\r\n:62F:C261104EUR188,00\r\n-";
    // A booked camt entry: amount, CRDT or DBIT, booking date and the unstructured remittance text
    // that the tests read back as purpose.
    const auto eintrag = [](const char* betrag, const char* richtung, const char* tag, const char* zweck) {
        return u"<Ntry><Amt Ccy=\"EUR\">%1</Amt><CdtDbtInd>%2</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>%3</Dt></BookgDt>"
               u"<NtryDtls><TxDtls><RmtInf><Ustrd>%4</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>"_s.arg(
            QString::fromLatin1(betrag), QString::fromLatin1(richtung), QString::fromLatin1(tag),
            QString::fromLatin1(zweck));
    };
    // Wraps entries in a camt.052 report for the giro IBAN in EUR.
    const auto bericht = [](const QString& inhalt) -> QByteArray {
        return (u"<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.052.001.08\">"
                u"<BkToCstmrAcctRpt><Rpt><Acct><Id><IBAN>DE02120300000000202051</IBAN></Id><Ccy>EUR</Ccy></Acct>"_s
            + inhalt + u"</Rpt></BkToCstmrAcctRpt></Document>"_s)
            .toUtf8();
    };
    // A closing balance (CLBD) of 188.00 on 2026-11-04. Only camtJetzt has it, so complete camt
    // cases need no HKSAL.
    const QString schluss = u"<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">188.00</Amt>"
                            u"<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-11-04</Dt></Dt></Bal>"_s;
    const QByteArray camtVorher
        = bericht(eintrag("12.00", "DBIT", "2026-11-02", "Miete") + eintrag("5.00", "DBIT", "2026-11-03", "Kaffee"));
    const QByteArray camtJetzt = bericht(
        schluss + eintrag("12.00", "DBIT", "2026-11-02", "Miete") + eintrag("100.00", "CRDT", "2026-11-04", "Gehalt"));
    // Like hikaz: a non-empty continuation point adds a 3040 code before the HICAZ.
    const auto hicaz = [](const QByteArray& dokument, const QString& punkt) -> QString {
        return (punkt.isEmpty() ? QString() : u"HIRMS:3:2:3+3040::Weitere Umsätze.:"_s + punkt + u'\'')
            + u"HICAZ:4:1:3+DE02120300000000202051:BYLADEM1001+urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08+"_s
            + binaerText(dokument) + u'\'';
    };

    struct Fall
    {
        const char* name;
        bool camt;
        QList<BankSchritt> antworten;
        QStringList vorfaelle;
        bool unvollstaendig;
        QStringList zwecke; // of the merged account, sorted
        const char* saldo;
    };
    // The balance in the last column comes from the statement's closing balance ("188") or from
    // hisal ("123.45"). When the second reply names the same point P1 again, no third page is
    // asked: the list counts as incomplete and HKSAL follows.
    const Fall faelle[] = {
        { "MT940, complete: the missing posting is removed", false, { antwort(hikaz(mt940Jetzt)) },
            { u"HKKAZ"_s, u"HKEND"_s }, false, { u"Gehalt"_s, u"Miete"_s }, "188" },
        { "MT940, 3997: new added, known kept, missing kept", false,
            { antwort(teilweiseAusgefuehrt + hikaz(mt940Jetzt)) }, { u"HKKAZ"_s, u"HKEND"_s }, true,
            { u"Gehalt"_s, u"Kaffee"_s, u"Miete"_s }, "188" },
        { "MT940, the same page again: nothing twice, the balance asked", false,
            { antwort(hikaz(mt940Jetzt, u"P1"_s)), antwort(hikaz(mt940Jetzt, u"P1"_s)), antwort(hisal) },
            { u"HKKAZ"_s, u"HKKAZ"_s, u"HKSAL"_s, u"HKEND"_s }, true, { u"Gehalt"_s, u"Kaffee"_s, u"Miete"_s },
            "123.45" },
        { "camt, complete: the missing posting is removed", true, { antwort(hicaz(camtJetzt, {})) },
            { u"HKCAZ"_s, u"HKEND"_s }, false, { u"Gehalt"_s, u"Miete"_s }, "188" },
        { "camt, 3997: new added, known kept, missing kept", true,
            { antwort(teilweiseAusgefuehrt + hicaz(camtJetzt, {})) }, { u"HKCAZ"_s, u"HKEND"_s }, true,
            { u"Gehalt"_s, u"Kaffee"_s, u"Miete"_s }, "188" },
        { "camt, the same page again: nothing twice, the balance asked", true,
            { antwort(hicaz(camtJetzt, u"P1"_s)), antwort(hicaz(camtJetzt, u"P1"_s)), antwort(hisal) },
            { u"HKCAZ"_s, u"HKCAZ"_s, u"HKSAL"_s, u"HKEND"_s }, true, { u"Gehalt"_s, u"Kaffee"_s, u"Miete"_s },
            "123.45" },
    };
    // The same moment as the fixture's jetzt, so stored and fetched postings share one timeline.
    const QDateTime jetzt(QDate(2026, 11, 17), QTime(10, 0));
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The stored account as an earlier fetch left it, with the user's categories.
        const std::optional<FinTS::Fortschreibung> frueher = fall.camt
            ? FinTS::fortgeschrieben(giro(), { camtVorher }, jetzt.addDays(-10))
            : FinTS::fortgeschriebenAusMT940(giro(), QString::fromLatin1(mt940Vorher), jetzt.addDays(-10));
        ASSERT_TRUE(frueher);
        BankAccount gespeichert = frueher->konto;
        // A category and a date of addition on every stored posting let the merge result show
        // which postings were kept and which are new.
        for (Posting& p : gespeichert.postings) {
            p.categoryID = u"kat-"_s + p.purpose;
            p.addedAt = jetzt.addDays(-10);
        }
        // Both earlier postings, Miete and Kaffee, must be stored before the fetch.
        ASSERT_EQ(gespeichert.postings.size(), 2);

        // The BPD offers camt and MT940, but the UPD allows only the case's format, which decides
        // whether HKCAZ or HKKAZ goes out.
        const QString erlaubt = fall.camt ? u"HKCAZ"_s : u"HKKAZ"_s;
        QList<BankSchritt> schritte { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + caz + kaz + sal
            + updFinTSDienst({ erlaubt, u"HKSAL"_s })) };
        schritte.append(fall.antworten);
        schritte.append(schritt(dialogEnde));
        SkriptBank bank(pin, schritte);
        const FinTSDienst::Abruf abruf = abrufen(bank, { gespeichert });
        EXPECT_TRUE(bank.fertig());
        EXPECT_EQ(vorfaelle(bank), fall.vorfaelle);
        EXPECT_EQ(abruf.unvollstaendig.contains(gespeichert.id), fall.unvollstaendig);

        // The merge is given the incomplete set from the fetch, which decides whether the missing
        // Kaffee is removed.
        const Kontenabgleich::Ergebnis e
            = Kontenabgleich::zusammenfuehren({ gespeichert }, abruf.konten, jetzt, abruf.unvollstaendig);
        ASSERT_EQ(e.aktualisierte.size(), 1);
        const BankAccount& konto = e.aktualisierte.front();
        QStringList zwecke;
        for (const Posting& p : konto.postings) {
            zwecke.append(p.purpose);
            // New ones have no category yet; known and kept ones keep the user's.
            EXPECT_EQ(p.categoryID, p.purpose == u"Gehalt" ? std::nullopt : std::optional(u"kat-"_s + p.purpose));
        }
        zwecke.sort();
        EXPECT_EQ(zwecke, fall.zwecke);
        EXPECT_EQ(konto.balance, *Decimal::parse(QString::fromLatin1(fall.saldo)));
        // Gehalt is the one new posting and Miete the one confirmed. Kaffee is removed only when
        // the list was complete.
        EXPECT_EQ(e.bericht.neueUmsaetze, 1);
        EXPECT_EQ(e.bericht.bestaetigteUmsaetze, 1);
        EXPECT_EQ(e.bericht.entfernteUmsaetze, fall.unvollstaendig ? 0 : 1);
    }
}

// The logon stores what the bank said of the access: the HKTAN version the logon went through
// (not the parameter data's), and each listed account remembers the login.
TEST_F(DienstTest, LogonRemembersVersionAndAccess)
{
    // The stored access already names HKTAN version 6, and the logon must use and keep it.
    Bankzugang alt = zugang();
    alt.tanFassung = 6;
    BankZugangSpeicher::sichere(alt, bund);
    SkriptBank bank(pin,
        { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + sal + updFinTSDienst({ u"HKSAL"_s })), antwort(hisal),
            schritt(dialogEnde) });
    abrufen(bank, { giro() });
    // front() is the logon request, whose HKTAN carries the version the logon went through.
    const FinTS::Segment* tan = bank.anfragen().front().segment(u"HKTAN"_s);
    ASSERT_TRUE(tan);
    const std::optional<Bankzugang> gespeichert = BankZugangSpeicher::lies(alt.kennung(), bund);
    ASSERT_TRUE(gespeichert);
    EXPECT_EQ(gespeichert->tanFassung, std::optional<int>(tan->kopf.version));
    EXPECT_EQ(gespeichert->tanFassung, std::optional<int>(6));
    // The settings remember the giro account's login under zugangsschluessel, with the access's
    // kennung as value.
    EXPECT_EQ(einstellungen->text(FinTSDienst::zugangsschluessel(giro().id)), alt.kennung());
    // The first progress text announces the logon; every text ends in " …".
    EXPECT_EQ(meldungen.front(), u"Melde an …"_s);
    for (const QString& m : meldungen)
        EXPECT_TRUE(m.endsWith(u" …"_s)) << m.toStdString();
}

// With two logins at one bank each account is fetched through the login it remembers.
TEST_F(DienstTest, OneDialogPerLogin)
{
    // A second access at the same bank, told apart only by the user name.
    Bankzugang zweiter = zugang();
    zweiter.benutzerkennung = u"zweiter"_s;
    BankZugangSpeicher::sichere(zweiter, bund);
    BankAccount spar = BankAccount::neu(blz, u"DE12120300000000999999"_s, u"Spar"_s);
    spar.iban = u"DE12120300000000999999"_s;
    // Only savings remembers the second login; giro goes through the fixture's access.
    einstellungen->setzen(FinTSDienst::zugangsschluessel(spar.id), zweiter.kennung());
    const QString hisal2 = u"HISAL:4:5:3+999999::280:12345678+Spar+EUR+C:5,00:EUR:20261116'"_s;
    // Two complete dialogues one after the other (logon, HKSAL, logoff each), six requests in all.
    SkriptBank bank(pin,
        { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + sal + updFinTSDienst({ u"HKSAL"_s })), antwort(hisal),
            schritt(dialogEnde),
            schritt(angenommen + ohneSca + bpd(7, { pushTan }) + sal
                + updFinTSDienst({ u"HKSAL"_s }, u"999999"_s, u"DE12120300000000999999"_s)),
            antwort(hisal2), schritt(dialogEnde) });
    const FinTSDienst::Abruf abruf = abrufen(bank, { giro(), spar });
    // Request 3 is the second dialogue's logon, and its HKIDN must name the second user.
    ASSERT_EQ(bank.anfragen().size(), 6);
    EXPECT_TRUE(bank.anfragen().at(3).nachricht.segmente.size() > 0);
    const FinTS::Segment* idn = bank.anfragen().at(3).segment(u"HKIDN"_s);
    ASSERT_TRUE(idn);
    EXPECT_TRUE(FinTS::schreibe(*idn).contains(u"zweiter"_s));
    ASSERT_EQ(abruf.konten.size(), 2);
    EXPECT_EQ(abruf.konten.at(0).id, giro().id);
    EXPECT_EQ(abruf.konten.at(1).id, spar.id);
}

// Statements are filed, then exactly those now in the folder are acknowledged.
TEST_F(DienstTest, StatementsFiledThenAcknowledged)
{
    // The second statement is filed already; the third is no PDF and is not acknowledged.
    const BankAccount konto = giro(true);
    // Files a statement with the same content as the second incoming one beforehand, so that it
    // already counts as filed.
    const QString ablage = Kontoauszugsablage::ordner(konto, programm.path());
    QDir().mkpath(ablage);
    FinTS::Kontoauszug da { "%PDF-1.5", std::nullopt, std::nullopt, std::nullopt };
    Kontoauszugsablage::lege({ da }, konto, QDateTime(QDate(2026, 1, 1), QTime(8, 0)), programm.path());
    // HIEKP brings three statements with receipt codes Q1, Q2 and Q3: two PDFs and one that is no
    // PDF. Only Q1 and Q2 get an HKQTG.
    SkriptBank bank(pin,
        { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + kaz + ekp + updFinTSDienst({})),
            antwort(hikaz(mt940MitSchluss)),
            antwort(u"HIEKP:4:1:3+@8@%PDF-1.4+@2@Q1'HIEKP:5:1:3+@8@%PDF-1.5+@2@Q2'HIEKP:6:1:3+@4@kein+@2@Q3'"_s),
            antwort(u"HIRMS:3:2:3+0020::Quittung erhalten.'"_s), antwort(u"HIRMS:3:2:3+0020::Quittung erhalten.'"_s),
            schritt(dialogEnde) });
    const FinTSDienst::Abruf abruf = abrufen(bank, { konto });
    EXPECT_EQ(vorfaelle(bank), (QStringList { u"HKKAZ"_s, u"HKEKP"_s, u"HKQTG"_s, u"HKQTG"_s, u"HKEND"_s }));
    // draht gives the request's HKQTG as it went out: the first acknowledgement carries Q1, the
    // second Q2.
    EXPECT_EQ(draht(bank, 3, u"HKQTG"_s), u"HKQTG:3:1+@2@Q1'"_s);
    EXPECT_EQ(draht(bank, 4, u"HKQTG"_s), u"HKQTG:3:1+@2@Q2'"_s);
    // Only the %PDF-1.4 statement is new; the %PDF-1.5 one was in the folder already.
    EXPECT_EQ(abruf.neueAuszuege, 1);
    // One statement could not be filed: the account does not count as fetched.
    EXPECT_EQ(abruf.auszuegeGefragt, 0);
    // The pre-filed statement and the new one; the one that is no PDF was not filed.
    EXPECT_EQ(Kontoauszugsablage::vorhandene(konto, programm.path()).size(), 2);
}

// The PIN: asked when none is stored, never stored; a stop while the question waits ends the
// job, not as a missing PIN; without a bridge, nothing is sent.
TEST_F(DienstTest, AskedPin)
{
    // An access without PIN, so the service has to ask through the approval bridge.
    Bankzugang ohne = zugang();
    ohne.pin = u""_s;
    BankZugangSpeicher::sichere(ohne, bund);

    // Records which institute each question named and leaves the answer to the current lambda.
    struct PinFrage : TestFreigabe
    {
        std::function<std::optional<QString>(std::stop_token)> antwort;
        QStringList gefragt;
        std::optional<QString> pinEingeben(const QString& institut, std::stop_token stopp) override
        {
            gefragt.append(institut);
            return antwort(stopp);
        }
    };
    auto frage = std::make_shared<PinFrage>();
    // The fixture's freigabe is replaced, so the service asks this object.
    freigabe = frage;

    // Answered: the logon carries it; the stored access stays without PIN.
    frage->antwort = [this](std::stop_token) { return std::optional<QString>(pin); };
    {
        // The bank is built with the same pin the question returns, so the logon is accepted.
        SkriptBank bank(pin,
            { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + sal + updFinTSDienst({ u"HKSAL"_s })),
                antwort(hisal), schritt(dialogEnde) });
        abrufen(bank, { giro() });
        EXPECT_EQ(bank.anfragen().front().pin, pin);
        EXPECT_EQ(frage->gefragt, QStringList { u"Testbank"_s });
        // The asked PIN was used but not written back into the stored access.
        EXPECT_FALSE(BankZugangSpeicher::lies(ohne.kennung(), bund)->hatPIN());
    }
    // Cancelled: keinePIN; stopped while waiting: Abgebrochen. Nothing sent either way.
    frage->antwort = [](std::stop_token) { return std::nullopt; };
    {
        // A bank without steps; the empty request list proves nothing was sent.
        SkriptBank bank(pin, {});
        const auto f = fehlerVon<FinTSDienst::Fehler>([&] { abrufen(bank, { giro() }); });
        ASSERT_TRUE(f);
        EXPECT_EQ(f->fall(), DienstFall::keinePIN);
        EXPECT_TRUE(bank.anfragen().isEmpty());
    }
    std::stop_source quelle;
    // The stop is requested while the question is open. The call ends as Abgebrochen, not as a
    // missing PIN, although the answer is empty in both cases.
    frage->antwort = [&](std::stop_token) {
        quelle.request_stop();
        return std::nullopt;
    };
    {
        SkriptBank bank(pin, {});
        EXPECT_TRUE(fehlerVon<Abgebrochen>([&] { abrufen(bank, { giro() }, quelle.get_token()); }));
        EXPECT_TRUE(bank.anfragen().isEmpty());
    }
    // Without an approval bridge there is nobody to ask, and the error text is the same as for a
    // missing PIN.
    freigabe = nullptr;
    {
        SkriptBank bank(pin, {});
        const auto f = fehlerVon<FinTSDienst::Fehler>([&] { abrufen(bank, { giro() }); });
        ASSERT_TRUE(f);
        EXPECT_EQ(f->text(),
            u"Ohne die Onlinebanking-PIN für Testbank geht kein Abruf. Entweder beim Abruf eingeben oder im "
            u"Assistenten „PIN speichern“ anhaken."_s);
    }
}

// A wrong PIN: one logon request, the bank's text in the error, nothing stored.
TEST_F(DienstTest, WrongPin)
{
    // The logon is refused: 9800 for the message and 9942 on segment 1.
    SkriptBank bank(pin, { schritt(u"HIRMG:2:2+9800::Dialog abgebrochen.'HIRMS:3:2:1+9942::PIN falsch.'"_s) });
    const auto f = fehlerVon<FinTSFehler>([&] { abrufen(bank, { giro() }); });
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->text().contains(u"PIN falsch."_s)) << f->text().toStdString();
    // The bank's text reaches the error, and the PIN does not.
    EXPECT_FALSE(f->text().contains(pin));
    EXPECT_EQ(bank.anfragen().size(), 1);
    // The stored access stays as it was, and no login or other setting is remembered for the
    // account.
    EXPECT_EQ(BankZugangSpeicher::lies(zugang().kennung(), bund), zugang());
    EXPECT_FALSE(einstellungen->hatWert(FinTSDienst::zugangsschluessel(giro().id)));
    EXPECT_FALSE(einstellungen->hatWert(u"dauerauftrag.12345678"_s));
}

TEST_F(DienstTest, NoStoredAccess)
{
    // Without a stored access the call fails before contact, naming the account.
    BankZugangSpeicher::loesche(zugang().kennung(), bund);
    SkriptBank bank(pin, {});
    const auto f = fehlerVon<FinTSDienst::Fehler>([&] { abrufen(bank, { giro() }); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fall(), DienstFall::keinZugang);
    EXPECT_EQ(f->angabe(), u"Giro"_s);
    // An empty account list returns an empty Abruf even though there is no access, so no access
    // error is thrown.
    EXPECT_TRUE(FinTSDienst::abrufen({}, 90, produkt, freigabe, {}, {}, {}, umgebung(bank)) == FinTSDienst::Abruf());
}

// Orders refused before any contact: foreign currency, direct debits, a date after today.
TEST_F(DienstTest, OrdersRefusedBeforeContact)
{
    // Kinds of order the service does not give to the bank at all; the error names the kind.
    struct Fall
    {
        const char* name;
        std::function<void(Zahlungsauftrag&)> aendere;
        QString was;
    };
    // 2026-11-18 00:30 lies after the fixed 2026-11-17, so the order counts as a dated transfer.
    const Fall faelle[] = {
        { "dated transfer", [](Zahlungsauftrag& a) { a.termin = QDateTime(QDate(2026, 11, 18), QTime(0, 30)); },
            u"Terminüberweisung"_s },
        { "foreign currency", [](Zahlungsauftrag& a) { a.art = Zahlungsauftrag::Art::fremdwaehrung; },
            u"Neue Überweisung in Fremdwährung"_s },
        { "direct debit", [](Zahlungsauftrag& a) { a.art = Zahlungsauftrag::Art::lastschrift; },
            u"Neues Lastschriftmandat"_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Zahlungsauftrag a = ueberweisung();
        fall.aendere(a);
        SkriptBank bank(pin, {});
        const auto f = fehlerVon<FinTSDienst::Fehler>(
            [&] { FinTSDienst::erteile(a, giro(), produkt, freigabe, {}, {}, umgebung(bank)); });
        ASSERT_TRUE(f);
        EXPECT_EQ(f->fall(), DienstFall::nichtErteilbar);
        EXPECT_EQ(f->angabe(), fall.was);
        // Nothing reached the bank in any case.
        EXPECT_TRUE(bank.anfragen().isEmpty());
    }
}

// What can be known without the bank is refused before the PIN is asked: no request reaches
// the bank, and the text says what is wrong.
TEST_F(DienstTest, OrdersTheBankWouldRefuseCostNoPin)
{
    // No stored PIN, so any question would be counted by the PinZaehler.
    Bankzugang ohne = zugang();
    ohne.pin = u""_s;
    BankZugangSpeicher::sichere(ohne, bund);
    struct PinZaehler : TestFreigabe
    {
        int gefragt = 0;
        std::optional<QString> pinEingeben(const QString&, std::stop_token) override
        {
            ++gefragt;
            return std::nullopt;
        }
    };
    // Each question is counted, and cancelling keeps any logon from starting.
    auto zaehler = std::make_shared<PinZaehler>();
    freigabe = zaehler;

    struct Fall
    {
        const char* name;
        std::function<void(Zahlungsauftrag&, BankAccount&)> aendere;
        QString textAnfang;
    };
    // Each case breaks one rule that needs no bank: the BIC form, a missing target IBAN, a payee
    // name without an accepted character, UPD lacking HKCCS or HKCDE, or a purpose too long.
    const Fall faelle[] = {
        { "a BIC of the wrong form", [](Zahlungsauftrag& a, BankAccount&) { a.bic = u"COBADEF"_s; },
            u"Die BIC „COBADEF“ hat nicht die Form einer BIC"_s },
        { "an own-account target without IBAN",
            [](Zahlungsauftrag& a, BankAccount&) {
                a.art = Zahlungsauftrag::Art::umbuchung;
                a.iban.clear();
            },
            u"Für das Zielkonto ist keine IBAN bekannt"_s },
        { "a payee name without a Latin character", [](Zahlungsauftrag& a, BankAccount&) { a.empfaenger = u"李明"_s; },
            u"Der Empfängername enthält kein Zeichen, das die Bank annimmt"_s },
        { "stored user data without HKCCS for an own-account transfer",
            [](Zahlungsauftrag& a, BankAccount& von) {
                a.art = Zahlungsauftrag::Art::umbuchung;
                // The stored UPD of the account lacks HKCCS, so an own-account transfer is refused
                // from stored data alone.
                von.bankVorfaelle = QStringList { u"HKCUM"_s, u"HKSAL"_s };
            },
            u"Für das Konto „Giro“ erlaubt die Bank laut ihren Kontodaten keine SEPA-Überweisungen (HKCCS)"_s },
        { "stored user data without HKCDE for a standing order",
            [](Zahlungsauftrag& a, BankAccount& von) {
                a.art = Zahlungsauftrag::Art::dauerauftrag;
                von.bankVorfaelle = QStringList { u"HKCCS"_s };
            },
            u"Für das Konto „Giro“ erlaubt die Bank laut ihren Kontodaten keine Daueraufträge (HKCDE)"_s },
        { "a purpose the writer would cut",
            [](Zahlungsauftrag& a, BankAccount&) { a.zweck = QString(120, u'x') + u"\nSkonto 3 Prozent 3,00 Euro"_s; },
            u"Der Verwendungszweck ist für die Bank 7 Zeichen zu lang"_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Zahlungsauftrag a = ueberweisung();
        BankAccount von = giro();
        fall.aendere(a, von);
        SkriptBank bank(pin, {});
        const auto f = fehlerVon<FinTSDienst::Fehler>(
            [&] { FinTSDienst::erteile(a, von, produkt, freigabe, {}, {}, umgebung(bank)); });
        ASSERT_TRUE(f);
        // These count as abgelehnt, unlike the kinds above that count as nichtErteilbar.
        EXPECT_EQ(f->fall(), DienstFall::abgelehnt);
        EXPECT_TRUE(f->text().startsWith(fall.textAnfang)) << f->text().toStdString();
        EXPECT_TRUE(bank.anfragen().isEmpty());
        // Refused before the PIN question: the counter stays at zero.
        EXPECT_EQ(zaehler->gefragt, 0);
    }
}

// A transfer dated today (late evening, local calendar) goes out; the bank's codes come back.
TEST_F(DienstTest, TransferToday)
{
    Zahlungsauftrag a = ueberweisung();
    // 23:30 on the fixed date is still today, so it goes out as a plain transfer.
    a.termin = QDateTime(QDate(2026, 11, 17), QTime(23, 30));
    SkriptBank bank(pin,
        { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + sepaFinTSDienst + updFinTSDienst({})),
            antwort(u"HITAN:6:7:4+4++noref+nochallenge'"_s + ausgefuehrt), schritt(dialogEnde) });
    const FinTSDienst::Erteilt erteilt = FinTSDienst::erteile(a, giro(), produkt, freigabe, {}, {}, umgebung(bank));
    // The logoff may still run after erteile returns; waiting here lets vorfaelle see HKEND.
    FinTSDienst::warteAufAbmeldungen();
    EXPECT_TRUE(erteilt.istAngenommen());
    // A plain transfer brings no bank id of an order.
    EXPECT_FALSE(erteilt.bankauftrag);
    EXPECT_EQ(vorfaelle(bank), (QStringList { u"HKCCS"_s, u"HKEND"_s }));
}

// Quitting while a bank still holds an order's logoff: the logoff is left running, finishes
// while the program's static objects are destroyed, and must touch none of them (the sanitizer
// build sees a use after free otherwise).
TEST_F(DienstTest, ALogoffStillRunningAtQuitTouchesNothingDestroyed)
{
    // The threadsafe style re-runs the test binary in the child, which suits the logoff thread
    // started there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits while the logoff thread still holds what it allocated; this test is about
    // touching destroyed objects, which AddressSanitizer still catches in the child.
    const test::OhneLeckpruefungImKind ohneLeckpruefung;
    // The body runs in the child process; only its exit code 0 is checked.
    EXPECT_EXIT(
        {
            static std::atomic<bool> losgelassen { false };
            static std::atomic<bool> gehalten { false };
            // Registered before the logoff's first use, so it runs after the destructors of
            // everything the logoff set up: the bank answers only then.
            std::atexit([] {
                // The exit handler was registered before the logoff's objects existed, so it runs
                // after their destructors. It releases the logoff and sleeps, so the logoff
                // finishes while the program is being torn down.
                losgelassen = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            });
            Zahlungsauftrag a = ueberweisung();
            BankSchritt ende = schritt(dialogEnde);
            ende.danach = [] {
                // The logoff's reply holds its thread inside the bank step until exit releases it.
                gehalten = true;
                while (!losgelassen)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            };
            // Held by a static pointer: the logoff may still use it at exit, and a leak check
            // sees it reachable.
            static SkriptBank* bank = new SkriptBank(pin,
                { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + sepaFinTSDienst + updFinTSDienst({})),
                    antwort(u"HITAN:6:7:4+4++noref+nochallenge'"_s + ausgefuehrt), ende });
            FinTSDienst::erteile(a, giro(), produkt, freigabe, {}, {}, umgebung(*bank));
            while (!gehalten)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            FinTSDienst::beendeAbmeldungen(std::chrono::milliseconds(50));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The order went out and no reply came: the outcome is unknown, never "failed".
TEST_F(DienstTest, SilentBankAfterTheOrder)
{
    struct Fall
    {
        const char* name;
        std::function<void(BankSchritt&)> wie;
        DienstFall erwartet;
    };
    // A time-out and a broken connection after the order give the same case: outcome unknown.
    const Fall faelle[] = {
        { "time-out",
            [](BankSchritt& s) { s.fehler = FinTSTransport::Fehler::zeitUeberschritten(std::chrono::seconds(30)); },
            DienstFall::ausgangUnklar },
        { "broken connection",
            [](BankSchritt& s) { s.fehler = FinTSTransport::Fehler::verbindungGescheitert(u"reset"_s); },
            DienstFall::ausgangUnklar },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // A step with a transport error in place of the order's reply.
        BankSchritt still;
        fall.wie(still);
        SkriptBank bank(pin,
            { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + sepaFinTSDienst + updFinTSDienst({})), still,
                schritt(dialogEnde) });
        const auto f = fehlerVon<FinTSDienst::Fehler>(
            [&] { FinTSDienst::erteile(ueberweisung(), giro(), produkt, freigabe, {}, {}, umgebung(bank)); });
        FinTSDienst::warteAufAbmeldungen();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->fall(), fall.erwartet);
    }
    // Stopped while the order's request waits for its reply.
    std::stop_source quelle;
    BankSchritt still;
    // The order's step is marked schweigen, and its danach requests the stop while the request
    // waits for its reply.
    still.schweigen = true;
    still.danach = [&] { quelle.request_stop(); };
    SkriptBank bank(pin,
        { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + sepaFinTSDienst + updFinTSDienst({})), still,
            schritt(dialogEnde) });
    const auto f = fehlerVon<FinTSDienst::Fehler>([&] {
        FinTSDienst::erteile(ueberweisung(), giro(), produkt, freigabe, {}, quelle.get_token(), umgebung(bank));
    });
    FinTSDienst::warteAufAbmeldungen();
    ASSERT_TRUE(f);
    // The stop after the order went out leaves the outcome unknown, not Abgebrochen.
    EXPECT_EQ(f->fall(), DienstFall::ausgangUnklar);
    // The dialog is still ended, by the logoff's own job.
    EXPECT_EQ(vorfaelle(bank), (QStringList { u"HKCCS"_s, u"HKEND"_s }));
}

// A stop of the call alone (the program is locked) while the order's request is out: the
// reply is read. What the bank then says decides: carried out is returned, not lost; a TAN
// still to be typed is never sent (nothing happens at the bank); an approval the user may give
// in the app leaves the outcome unknown.
TEST_F(DienstTest, AStopWhileTheOrderIsOutReadsTheReply)
{
    // Outcome expected for each case: taken, stopped without effect, or unknown.
    enum class Ausgang { angenommen, abgebrochen, unklar };
    struct Fall
    {
        const char* name;
        QString verfahren;
        QString antwort;
        Ausgang erwartet;
    };
    // Method 921 with 0020 is taken, 921 with 0030 wanting a TAN ends as Abgebrochen, and 942 with
    // 3955 wanting the app's approval is unknown.
    const Fall faelle[] = {
        { "carried out", u"921"_s, u"HITAN:6:7:4+4++noref+nochallenge'"_s + ausgefuehrt, Ausgang::angenommen },
        { "a TAN wanted", u"921"_s,
            u"HIRMS:3:2:4+0030::Auftrag empfangen - TAN erforderlich.'HITAN:4:7:4+4++REF-TAN+Bitte TAN eingeben'"_s,
            Ausgang::abgebrochen },
        { "an approval in the app wanted", u"942"_s,
            u"HIRMS:3:2:4+3955::Bitte in der App freigeben.'HITAN:4:7:4+4++REF-APP+Auftrag in der App freigeben'"_s,
            Ausgang::unklar },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Bankzugang z = zugang();
        z.tanVerfahren = fall.verfahren;
        // Method 942 is used without a TAN medium.
        if (fall.verfahren == u"942"_s)
            z.tanMedium.reset();
        BankZugangSpeicher::sichere(z, bund);
        // stopp stops the call. ende is passed as the last argument and never requested.
        std::stop_source stopp;
        std::stop_source ende;
        BankSchritt auftrag = antwort(fall.antwort);
        // The stop is requested right after the bank answered the order.
        auftrag.danach = [&] { stopp.request_stop(); };
        SkriptBank bank(pin,
            { schritt(angenommen + ohneSca + bpd(7, { pushTan, appFreigabe }) + sepaFinTSDienst + updFinTSDienst({})),
                auftrag, schritt(dialogEnde) });
        // Like the real transport, a request ends unanswered once the token it was given stops.
        FinTSDienst::Umgebung u = umgebung(bank);
        // Wraps the bank's sending: if the token given to the request was stopped by the time the
        // reply is there, the wrapper throws abgebrochen instead of returning it.
        u.versand
            = [innen = bank.versand()](const FinTS::Nachricht& nachricht, const QString& an, std::stop_token token) {
                  FinTSTransport::Sendeergebnis e = innen(nachricht, an, token);
                  if (token.stop_requested())
                      throw FinTSTransport::Fehler::abgebrochen();
                  return e;
              };
        // Counting the TAN questions before the call proves that none is asked after the stop.
        const auto freigabenVorher = freigabe->tanFragen.size();
        std::optional<FinTSDienst::Erteilt> erteilt;
        std::exception_ptr fehler;
        try {
            erteilt = FinTSDienst::erteile(
                ueberweisung(), giro(), produkt, freigabe, {}, stopp.get_token(), u, ende.get_token());
        } catch (...) {
            fehler = std::current_exception();
        }
        FinTSDienst::warteAufAbmeldungen();
        // Only the order and the logoff went out, so no TAN request and no polling followed.
        EXPECT_EQ(vorfaelle(bank), (QStringList { u"HKCCS"_s, u"HKEND"_s })) << "nothing further went out";
        EXPECT_EQ(freigabe->tanFragen.size(), freigabenVorher) << "no TAN asked after the stop";
        switch (fall.erwartet) {
        case Ausgang::angenommen:
            ASSERT_TRUE(erteilt);
            EXPECT_TRUE(erteilt->istAngenommen());
            break;
        case Ausgang::abgebrochen:
            ASSERT_TRUE(fehler);
            EXPECT_THROW(std::rethrow_exception(fehler), Abgebrochen);
            break;
        case Ausgang::unklar: {
            ASSERT_TRUE(fehler);
            std::optional<FinTSDienst::Fehler::Fall> f;
            try {
                std::rethrow_exception(fehler);
            } catch (const FinTSDienst::Fehler& e) {
                f = e.fall();
            } catch (...) {
            }
            EXPECT_EQ(f, DienstFall::ausgangUnklar);
            break;
        }
        }
    }
    // Stores the fixture's access again after the cases changed its method and medium.
    BankZugangSpeicher::sichere(zugang(), bund);
}

// Deleting and changing standing orders: those the bank cannot match or take are refused, the
// others report the bank's id of the order.
TEST_F(DienstTest, StandingOrdersAtTheBank)
{
    // Parameters for listing and deleting standing orders. The two change rules differ in one
    // flag; the tests expect betragFest to refuse a new amount.
    const QString hicdbs = u"HICDBS:40:1:3+1+1+0+N'HICDLS:41:1:3+1+1+0+0:0:N:J'"_s;
    const QString alleAenderbar = u"HICDNS:42:1:3+1+1+0+0:0:0:J:J:J:J:J:N:J:J:J'"_s;
    const QString betragFest = u"HICDNS:42:1:3+1+1+0+0:0:0:J:J:N:J:J:J:J:J:J'"_s;
    // Builds one standing order held at the bank: a pain document with the amount, the payee and
    // IBAN of ueberweisung(), the bank's id, and a schedule starting 2026-01-01.
    auto held = [](const QString& kennung, const QString& schema, const QString& betrag) -> QString {
        const QString pain = u"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\"><CstmrCdtTrfInitn>"
                             u"<PmtInf><CdtTrfTxInf><Amt><InstdAmt Ccy=\"EUR\">"_s
            + betrag
            + u"</InstdAmt></Amt><Cdtr><Nm>Max Mustermann</Nm></Cdtr><CdtrAcct><Id><IBAN>DE89370400440532013000</IBAN>"
              u"</Id></CdtrAcct></CdtTrfTxInf></PmtInf></CstmrCdtTrfInitn></Document>"_s;
        return u"HICDB:4:1:3+DE02120300000000202051:BYLADEM1001+"_s + schema + u'+' + binaerText(pain.toUtf8()) + u'+'
            + kennung + u"+20260101:M:1:1+J+J+J'"_s;
    };
    // The same schema that HISPAS names, which counts as the service's own format.
    const QString eigenes = u"sepade?:xsd?:pain.001.001.03.xsd"_s;
    Zahlungsauftrag dauer = ueberweisung();
    dauer.art = Zahlungsauftrag::Art::dauerauftrag;
    dauer.rhythmus = Zahlungsauftrag::Rhythmus::monatlich;
    dauer.ersteAusfuehrung = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    // The bank id the order to delete or change carries.
    dauer.bankauftrag = u"UNBEKANNT"_s;

    struct Fall
    {
        const char* name;
        bool aendern;
        QString liste; // empty: no list is asked for
        std::optional<DienstFall> erwartet; // none: the bank takes the order
        QString regeln = {};
        QString neuerBetrag = {};
        QString antwortAufAuftrag = {};
        std::optional<QString> bankauftrag = {};
    };
    // Two held orders with equal content cannot be told apart, and one with another amount does
    // not match. A held order in the foreign schema pain.001.001.09 is refused before a change.
    const Fall faelle[] = {
        { "delete, two alike", false, held(u"A1"_s, eigenes, u"12.50"_s) + held(u"A2"_s, eigenes, u"12.50"_s),
            DienstFall::nichtEindeutig },
        { "delete, none", false, held(u"A1"_s, eigenes, u"99.00"_s), DienstFall::nichtImBestand },
        { "change, foreign schema", true, held(u"UNBEKANNT"_s, u"sepade?:xsd?:pain.001.001.09.xsd"_s, u"12.50"_s),
            DienstFall::fremdesSchema },
        // The bank's change rules are read before the list is fetched.
        { "change, amount fixed", true, {}, DienstFall::nichtAenderbar, betragFest, u"20.00"_s },
        { "deleted", false, held(u"UNBEKANNT"_s, eigenes, u"12.50"_s), std::nullopt, {}, {},
            u"HIRMS:3:2:3+0020::Gelöscht.'"_s, u"UNBEKANNT"_s },
        { "changed, the bank's new id", true, held(u"UNBEKANNT"_s, eigenes, u"12.50"_s), std::nullopt, {}, u"20.00"_s,
            u"HIRMS:3:2:3+0020::Geändert.'HICDN:4:1:3+NEU-1+UNBEKANNT'"_s, u"NEU-1"_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The logon reply takes the case's change rules, or rules that allow every change.
        QList<BankSchritt> schritte { schritt(angenommen + ohneSca + bpd(7, { pushTan }) + sepaFinTSDienst + hicdbs
            + (fall.regeln.isEmpty() ? alleAenderbar : fall.regeln) + updFinTSDienst({})) };
        // A list is scripted only when one is expected, and a reply to the order only when the
        // bank takes it.
        if (!fall.liste.isEmpty())
            schritte.append(antwort(fall.liste));
        if (!fall.erwartet)
            schritte.append(antwort(fall.antwortAufAuftrag));
        schritte.append(schritt(dialogEnde));
        SkriptBank bank(pin, schritte);
        Zahlungsauftrag neu = dauer;
        if (!fall.neuerBetrag.isEmpty())
            neu.betrag = *Decimal::parse(fall.neuerBetrag);
        // A change sends the new order together with the old one; a deletion sends only the old
        // one.
        const auto sende = [&] {
            return fall.aendern
                ? FinTSDienst::aendere(neu, dauer, giro(), std::nullopt, produkt, freigabe, {}, {}, umgebung(bank))
                : FinTSDienst::loesche(dauer, giro(), std::nullopt, produkt, freigabe, {}, {}, umgebung(bank));
        };
        // HKCDB comes first when a list is asked; then the order's request if it went out, and
        // always HKEND.
        QStringList erwartet;
        if (!fall.liste.isEmpty())
            erwartet.append(u"HKCDB"_s);
        if (fall.erwartet) {
            const auto f = fehlerVon<FinTSDienst::Fehler>(sende);
            FinTSDienst::warteAufAbmeldungen();
            ASSERT_TRUE(f);
            EXPECT_EQ(f->fall(), *fall.erwartet) << f->text().toStdString();
        } else {
            const FinTSDienst::Erteilt erteilt = sende();
            FinTSDienst::warteAufAbmeldungen();
            EXPECT_TRUE(erteilt.istAngenommen());
            EXPECT_EQ(erteilt.bankauftrag, fall.bankauftrag);
            erwartet.append(fall.aendern ? u"HKCDN"_s : u"HKCDL"_s);
        }
        erwartet.append(u"HKEND"_s);
        EXPECT_EQ(vorfaelle(bank), erwartet);
    }
}

// Two accounts in one dialog: postings in camt pages with a statement and held orders, and a
// depot; the logon is approved in the bank's app after two polls.
TEST_F(DienstTest, TwoAccountsWithAppApproval)
{
    // Bank test data: two camt pages and one MT535 holdings file.
    PQ_TESTDATA_OR_SKIP(seite1, u"camt/hbci4java/test-camt-parse-05200102.xml"_s);
    PQ_TESTDATA_OR_SKIP(seite2, u"camt/hbci4java/test-camt-parse-05200108.xml"_s);
    PQ_TESTDATA_OR_SKIP(depot, u"mt535/lib-fints/dkb.mt535"_s);
    const auto hicaz = [](const QString& datei, const QString& punkt) -> QString {
        return (punkt.isEmpty() ? QString() : u"HIRMS:3:2:3+3040::Weitere Umsätze.:"_s + punkt + u'\'')
            + u"HICAZ:4:1:3+DE02120300000000202051:BYLADEM1001+urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08+"_s
            + binaerText(dateiLesen(datei)) + u'\'';
    };
    const QString camt = u"HICAZS:20:1:3+1+1+0+450:N:N:urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08'"_s;
    // The logon wants approval in the app: 3955 with a reference for polling.
    const QString inDerApp = u"HIRMS:3:2:4+3955::Bitte bestätigen Sie den Anmeldung in Ihrer App.'"
                             u"HITAN:4:7:4+4++REF-APP+Anmeldung in der App freigeben'"_s;
    const QString depotkonto = u"DE44120300000000777777"_s;
    // Method 942 without a medium, stored so that the logon uses the app.
    Bankzugang app = zugang();
    app.tanVerfahren = u"942"_s;
    app.tanMedium.reset();
    BankZugangSpeicher::sichere(app, bund);

    // After the logon come two polls answered 3956, one answered 0020, then giro's two camt pages,
    // statement, acknowledgement and orders, then the depot's holdings and the logoff.
    SkriptBank bank(pin,
        { schritt(angenommen + inDerApp + bpd(7, { pushTan, appFreigabe }) + camt + wpd + cdb + ekp
              + updFinTSDienst({ u"HKCAZ"_s, u"HKCDB"_s, u"HKEKP"_s })
              + updFinTSDienst({ u"HKWPD"_s }, u"777777"_s, depotkonto).replace(u"HIUPD:50"_s, u"HIUPD:51"_s)),
            schritt(angenommen + u"HIRMS:3:2:3+3956::Noch nicht freigegeben.'"_s),
            schritt(angenommen + u"HIRMS:3:2:3+3956::Noch nicht freigegeben.'"_s),
            schritt(angenommen + u"HIRMS:3:2:3+0020::Freigegeben.'"_s), antwort(hicaz(seite1, u"P1"_s)),
            antwort(hicaz(seite2, {})), antwort(u"HIEKP:4:1:3+@8@%PDF-1.4+@2@Q1'"_s),
            antwort(u"HIRMS:3:2:3+0020::Quittung erhalten.'"_s), antwort({}),
            antwort(u"HIWPD:4:6:3+"_s + binaerText(dateiLesen(depot)) + u'\''), schritt(dialogEnde) });
    BankAccount wertpapiere = BankAccount::neu(blz, depotkonto, u"Depot"_s);
    wertpapiere.iban = depotkonto;
    QList<std::optional<QString>> reihe;
    // The per-account callback records each account's id as its turn comes, then nullopt at the
    // end.
    const FinTSDienst::Abruf abruf = FinTSDienst::abrufen(
        { giro(true), wertpapiere }, 90, produkt, freigabe, fortschritte(),
        [&](const std::optional<QString>& id) { reihe.append(id); }, {}, umgebung(bank));

    EXPECT_TRUE(bank.fertig());
    // The three empty entries are the polling requests, which carry only HKTAN.
    EXPECT_EQ(vorfaelle(bank),
        (QStringList {
            u""_s, u""_s, u""_s, u"HKCAZ"_s, u"HKCAZ"_s, u"HKEKP"_s, u"HKQTG"_s, u"HKCDB"_s, u"HKWPD"_s, u"HKEND"_s }));
    // One approval in the app for the whole dialogue.
    EXPECT_EQ(freigabe->freigaben.size(), 1);
    ASSERT_EQ(abruf.konten.size(), 2);
    EXPECT_FALSE(abruf.konten.at(0).postings.isEmpty());
    ASSERT_TRUE(abruf.konten.at(1).wertpapiere);
    EXPECT_FALSE(abruf.konten.at(1).wertpapiere->isEmpty());
    EXPECT_EQ(abruf.konten.at(1).bankVorfaelle, std::optional<QStringList>(QStringList { u"HKWPD"_s }));
    EXPECT_EQ(abruf.auftraegeFuer, QSet<QString> { giro().id });
    // One new statement, and it was asked and filed, so it counts as asked.
    EXPECT_EQ(abruf.neueAuszuege, 1);
    EXPECT_EQ(abruf.auszuegeGefragt, 1);
    // The giro account, then the depot, then nullopt once all accounts are done.
    EXPECT_EQ(reihe, (QList<std::optional<QString>> { giro().id, wertpapiere.id, std::nullopt }));
    const FinTS::Segment* tan = bank.anfragen().front().segment(u"HKTAN"_s);
    ASSERT_TRUE(tan);
    // The stored HKTAN version is the one the logon request used.
    EXPECT_EQ(BankZugangSpeicher::lies(app.kennung(), bund)->tanFassung, std::optional<int>(tan->kopf.version));
}

} // namespace
