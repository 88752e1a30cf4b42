// The main window's bank actions end to end: the menu command and the order hook of the open
// main window, the real FinTS service behind the bank-service adapter, the window's own TAN
// coordinator answered by the test, the store in the test's own folders, and a scripted bank
// behind a loopback HTTPS server.

#include "app/AbrufSteuerung.h"
#include "app/Menubefehle.h"
#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "fints/dialog/BankZugangSpeicher.h"
#include "fints/dialog/FinTSDienst.h"
#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSLeser.h"
#include "platform/Einstellungen.h"
#include "platform/Schluesselbund.h"
#include "store/AccountStore.h"
#include "support/Abmeldungen.h"
#include "support/ModelTestHilfen.h"
#include "support/SkriptBank.h"
#include "support/TestHttpsServer.h"
#include "support/TestUhr.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/KontoseiteModell.h"
#include "ui/common/Fensterregister.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Menuleiste.h"
#include "ui/setup/SetupView.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

const QString blz = u"12345678"_s;
const QString pin = u"12'?+:@3"_s;
const QString tanText = u"777666"_s;

struct Konto
{
    QString nummer;
    QString iban;
    QString name;
};
const Konto giroDaten { u"1234567890"_s, u"DE02120300000000202051"_s, u"Giro"_s };
const Konto tagesgeldDaten { u"9876543210"_s, u"DE50120300009876543210"_s, u"Tagesgeld"_s };

BankAccount konto(const Konto& k)
{
    BankAccount a = BankAccount::neu(blz, k.iban, k.name);
    a.iban = k.iban;
    a.accountNumber = k.nummer;
    return a;
}

// A transfer of 49,90 € from `von` to Stadtwerke, with that purpose.
Zahlungsauftrag ueberweisungAnStadtwerke(const BankAccount& von, const QString& zweck = {})
{
    Zahlungsauftrag auftrag;
    auftrag.kontoID = von.id;
    auftrag.empfaenger = u"Stadtwerke"_s;
    auftrag.iban = u"DE89370400440532013000"_s;
    auftrag.betrag = test::d("49.90");
    auftrag.zweck = zweck;
    return auftrag;
}

QString upd(int nummer, const Konto& k, const QString& erlaubt)
{
    return u"HIUPD:"_s + QString::number(nummer) + u":6:3+"_s + k.nummer + u"::280:"_s + blz + u'+' + k.iban
        + u"+test?@user+1+EUR+Erika Muster++"_s + k.name + erlaubt + u'\'';
}

// The logon reply: no strong authentication needed for it, pushTAN, transfers with a TAN,
// postings without one, and the user parameter data of the accounts.
QString anmeldung(const QString& konten)
{
    return u"HIRMS:3:2:5+3076::Starke Kundenauthentifizierung nicht notwendig.'HITAN:4:7:5+4++noref+nochallenge'"
           u"HIBPA:10:3:3+78+280:12345678+Testbank eG+3+1+300'"
           u"HITANS:11:7:3+1+1+1+J:N:0:921:2:PUSHTAN2.0:HHD:1:pushTAN 2.0:6:1:TAN-Nummer:6:N:2:N:0:0:N:N:00:2:N:1:::"
           u":N:N'"
           u"HIPINS:12:1:3+1+1+0+5:20:6:Benutzerkennung::HKCCS:J:HKKAZ:N'HITABS:13:4:3+1+1+0'"
           u"HIKAZS:21:7:3+1+1+0+360:J:N'"
           u"HISPAS:27:1:3+1+1+0+J:J:N:sepade?:xsd?:pain.001.001.03.xsd'HICCSS:28:1:3+1+1+0'"_s
        + konten;
}

// An MT940 statement of one account: opening balance, the postings, closing balance.
QString umsaetzeBankaktionenHttps(const Konto& k, const QString& buchungen, const QString& schluss)
{
    const QString mt940 = u":20:STARTUMSE\r\n:25:"_s + blz + u'/' + k.nummer
        + u"\r\n:28C:00000/001\r\n:60F:C261101EUR100,00\r\n"_s + buchungen + u":62F:"_s + schluss + u"\r\n-"_s;
    return u"HIKAZ:4:7:3+@"_s + QString::number(mt940.toLatin1().size()) + u'@' + mt940 + u'\'';
}

test::BankSchritt schritt(const QString& antwort, std::optional<QString> tan = std::nullopt)
{
    test::BankSchritt s;
    s.antwort = test::segmente(u"HIRMG:2:2+0010::Nachricht entgegengenommen.'"_s + antwort);
    s.tan = std::move(tan);
    return s;
}

const QString dialogEnde = u"HIRMS:3:2:3+0100::Dialog beendet.'"_s;

// The segment ids of each request the bank received, without the TAN segment.
QList<QStringList> vorfaelleBankaktionenHttps(const test::SkriptBank& bank)
{
    QList<QStringList> liste;
    for (const test::BankAnfrage& a : bank.anfragen()) {
        QStringList k = a.kennungen();
        k.removeAll(u"HKTAN"_s);
        liste.append(k);
    }
    return liste;
}

class BankaktionenHttpsTest : public test::HttpsServerTest
{
protected:
    void SetUp() override
    {
        HttpsServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Bankzugang z;
        z.bankleitzahl = blz;
        z.adresse = server->url(u"/fints"_s).toString();
        z.benutzerkennung = u"test@user"_s;
        z.tanVerfahren = u"921"_s;
        z.tanMedium = u"Handy"_s;
        z.institut = u"Testbank"_s;
        BankZugangSpeicher::sichere(z, bund);

        steuerung.emplace(store, tan, AbrufSteuerung::Dienste {});
        haupt.emplace(store, *steuerung, ui, fenster);
        haupt->inhalt()->inhalt()->zustand().verwendeBank(*steuerung);
        haupt->show();
        oeffne();
        if (HasFatalFailure())
            return;
        FinTSDienst::Umgebung u;
        u.zusaetzlicheStammzertifikate = { zertifikate->ca };
        u.frist = std::chrono::seconds(10);
        u.uhr = &uhr;
        u.schluesselbund = &bund;
        u.jetzt = [] { return QDateTime(QDate(2026, 11, 17), QTime(10, 0)); };
        steuerung->setzeDienste({ Bankdienst::echt(u), nullptr, &bund, nullptr, {} });
    }

    void TearDown() override
    {
        // The logoff of an order runs in a job nobody waits for; it needs this thread to serve
        // the server until it is through.
        EXPECT_TRUE(test::warteAufAbmeldungen());
        haupt.reset();
        steuerung.reset();
    }

    ContentView* inhalt() { return haupt->inhalt(); }

    // Creates the database through the setup face.
    void oeffne()
    {
        using P = AccountStore::Phase;
        ASSERT_TRUE(QTest::qWaitFor([&] { return store.phase() == P::needsSetup; }, 60'000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return inhalt()->setupView() != nullptr; }, 60'000));
        SetupView* setup = inhalt()->setupView();
        QTest::keyClicks(setup->findChild<QLineEdit*>(u"passwort"_s), u"drei gute worte"_s);
        auto* wiederholung = setup->findChild<QLineEdit*>(u"wiederholung"_s);
        QTest::keyClicks(wiederholung, u"drei gute worte"_s);
        QTest::keyClick(wiederholung, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return store.phase() == P::unlocked; }, 60'000));
    }

    template <class T> void warte(QFuture<T> zukunft)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return zukunft.isFinished(); }, 30'000));
    }

    // Puts the scripted bank behind the HTTPS server.
    void bedienMit(test::SkriptBank& bank)
    {
        server->antworte = [versand = bank.versand()](const test::TestAnfrage& a) {
            const FinTS::Nachricht nachricht = FinTSLeser::lies(QByteArray::fromBase64(a.koerper));
            const FinTSTransport::Sendeergebnis e = versand(nachricht, u"https://bank"_s, {});
            return test::TestAntwort { 200, FinTS::daten(e.antwort).value_or(QByteArray()).toBase64(), false, {} };
        };
    }

    // Answers the window's prompt on this thread while the job waits: the PIN, or a TAN.
    void beantworte(const TanRequest& frage, const QString& antwort)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return tan.wartetAufText(); }, 30'000));
        ASSERT_TRUE(tan.request());
        EXPECT_EQ(*tan.request(), frage);
        tan.submit(antwort);
    }

    // Waits for the run's notice and that nothing of the run is left on the window.
    ContentView::BankHinweisText hinweis()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return inhalt()->bankHinweis().has_value(); }, 30'000));
        EXPECT_FALSE(steuerung->beschaeftigt());
        EXPECT_FALSE(steuerung->kontoImAbruf());
        EXPECT_FALSE(tan.request()) << "the prompt is closed";
        EXPECT_FALSE(tan.hatAbbruch());
        return inhalt()->bankHinweis().value_or(ContentView::BankHinweisText {});
    }

    std::optional<BankAccount> gespeichert(const QString& id) const
    {
        for (const BankAccount& k : store.accounts()) {
            if (k.id == id)
                return k;
        }
        return std::nullopt;
    }

    SpeicherSchluesselbund bund;
    test::TestUhr uhr;
    AccountStore store { Einstellungen::shared() };
    UIState ui;
    Fensterregister fenster;
    TanCoordinator tan;
    std::optional<AbrufSteuerung> steuerung;
    std::optional<Hauptfenster> haupt;
};

// "Alle Konten aktualisieren" with two accounts of one bank and a PIN that is not stored: one
// dialog for both, their postings and balances in the store, and the summary with the counts.
TEST_F(BankaktionenHttpsTest, FetchingAllAccountsOfOneBankEndsWithTheirCounts)
{
    const BankAccount giro = konto(giroDaten);
    const BankAccount tagesgeld = konto(tagesgeldDaten);
    warte(store.lege(giro));
    warte(store.lege(tagesgeld, u"Sparen"_s));
    if (HasFatalFailure())
        return;

    test::SkriptBank bank(pin,
        { schritt(anmeldung(upd(50, giroDaten, u"++HKKAZ:1+HKCCS:1"_s) + upd(51, tagesgeldDaten, u"++HKKAZ:1"_s))),
            schritt(umsaetzeBankaktionenHttps(giroDaten,
                u":61:2611021102DR12,00N033NONREF\r\n:86:177?20Miete\r\n"
                u":61:2611031103CR50,00N051NONREF\r\n:86:166?20Gehalt\r\n"_s,
                u"C261103EUR138,00"_s)),
            schritt(umsaetzeBankaktionenHttps(tagesgeldDaten, u":61:2611051105CR25,00N051NONREF\r\n:86:166?20Zinsen\r\n"_s,
                u"C261105EUR125,00"_s)),
            schritt(dialogEnde) });
    bedienMit(bank);

    QAction* alle = haupt->menues()->aktion(Menubefehle::Befehl::alleAktualisieren);
    ASSERT_TRUE(alle);
    ASSERT_TRUE(alle->isEnabled());
    alle->trigger();
    EXPECT_TRUE(steuerung->beschaeftigt());
    EXPECT_TRUE(inhalt()->fortschrittskapsel()->isVisible());
    beantworte(TanRequest::pinEingeben(u"Testbank"_s).mitAnlass(u"Testbank – Umsätze abrufen"_s), pin);
    if (HasFatalFailure())
        return;

    const ContentView::BankHinweisText h = hinweis();
    EXPECT_EQ(h.titel, u"Abruf beendet"_s);
    EXPECT_EQ(h.text, u"3 neue Umsätze, 0 bestätigt."_s);
    EXPECT_TRUE(bank.fertig());
    EXPECT_EQ(vorfaelleBankaktionenHttps(bank),
        (QList<QStringList> { { u"HKIDN"_s, u"HKVVB"_s }, { u"HKKAZ"_s }, { u"HKKAZ"_s }, { u"HKEND"_s } }));

    const std::optional<BankAccount> g = gespeichert(giro.id);
    const std::optional<BankAccount> t = gespeichert(tagesgeld.id);
    ASSERT_TRUE(g && t);
    EXPECT_EQ(g->postings.size(), 2);
    EXPECT_EQ(g->balance, test::d("138.00"));
    EXPECT_EQ(t->postings.size(), 1);
    EXPECT_EQ(t->balance, test::d("125.00"));
    EXPECT_FALSE(g->abrufFehler);
    EXPECT_FALSE(t->abrufFehler);
    EXPECT_EQ(store.root().gruppenname(tagesgeld.id), std::optional<QString>(u"Sparen"_s)) << "it stays in its group";
    // The asked PIN is not stored.
    EXPECT_FALSE(BankZugangSpeicher::fuer(blz, bund)->pin);
}

// "Alle Konten aktualisieren" with three accounts of one login, the bank refusing the depot's
// securities request in the same dialogue ("9050" for the message, the code on the HKWPD
// segment) as a real bank did: the other accounts' pages show their postings and no error; the
// depot gets its balance, shows why its fetch failed, and the notice names it.
TEST_F(BankaktionenHttpsTest, ARefusedDepotRequestLeavesTheOtherAccountsTheirPostings)
{
    const Konto depotDaten { u"5555555555"_s, u"DE44120300005555555555"_s, u"Depot"_s };
    const BankAccount giro = konto(giroDaten);
    const BankAccount depot = konto(depotDaten);
    const BankAccount tagesgeld = konto(tagesgeldDaten);
    warte(store.lege(giro));
    warte(store.lege(depot));
    warte(store.lege(tagesgeld));
    if (HasFatalFailure())
        return;

    test::BankSchritt abgelehnt;
    abgelehnt.antwort
        = test::segmente(u"HIRMG:2:2+9050::Die Nachricht enthält Fehler.'HIRMS:3:2:3+9010::Depot gesperrt.'"_s);
    test::SkriptBank bank(pin,
        { schritt(
              anmeldung(u"HISALS:22:5:3+1+1'HIWPDS:23:6:3+1+1+0+N:N:N'"_s + upd(50, giroDaten, u"++HKKAZ:1+HKCCS:1"_s)
                  + upd(51, depotDaten, u"++HKWPD:1+HKSAL:1"_s) + upd(52, tagesgeldDaten, u"++HKKAZ:1"_s))),
            schritt(umsaetzeBankaktionenHttps(giroDaten,
                u":61:2611021102DR12,00N033NONREF\r\n:86:177?20Miete\r\n"
                u":61:2611031103CR50,00N051NONREF\r\n:86:166?20Gehalt\r\n"_s,
                u"C261103EUR138,00"_s)),
            abgelehnt, schritt(u"HISAL:4:5:3+5555555555::280:12345678+Depot+EUR+C:1000,00:EUR:20261116'"_s),
            schritt(umsaetzeBankaktionenHttps(
                tagesgeldDaten, u":61:2611051105CR25,00N051NONREF\r\n:86:166?20Zinsen\r\n"_s, u"C261105EUR125,00"_s)),
            schritt(dialogEnde) });
    bedienMit(bank);

    haupt->menues()->aktion(Menubefehle::Befehl::alleAktualisieren)->trigger();
    beantworte(TanRequest::pinEingeben(u"Testbank"_s).mitAnlass(u"Testbank – Umsätze abrufen"_s), pin);
    if (HasFatalFailure())
        return;

    const QString grund = u"Die Bank hat die Depotaufstellung abgelehnt: 9010 Depot gesperrt."_s;
    const ContentView::BankHinweisText h = hinweis();
    EXPECT_EQ(h.titel, u"Abruf mit Fehlern"_s);
    EXPECT_EQ(h.text, QString(u"3 neue Umsätze, 0 bestätigt.\n\nKonto „Depot“: "_s + grund));
    EXPECT_TRUE(bank.fertig());
    EXPECT_EQ(vorfaelleBankaktionenHttps(bank),
        (QList<QStringList> { { u"HKIDN"_s, u"HKVVB"_s }, { u"HKKAZ"_s }, { u"HKWPD"_s }, { u"HKSAL"_s },
            { u"HKKAZ"_s }, { u"HKEND"_s } }));

    // Each account's page, as the user opens it.
    const auto seite = [&](const BankAccount& k) -> KontoseiteModell* {
        inhalt()->inhalt()->zustand().setzeSelection(SidebarItem::account(k.id));
        Kontoseite* s = inhalt()->inhalt()->kontoseite();
        return s && s->modell().hatKonto() && s->modell().konto().id == k.id ? &s->modell() : nullptr;
    };
    for (const auto& [k, anzahl] : { std::pair(giro, 2), std::pair(tagesgeld, 1) }) {
        SCOPED_TRACE(k.displayName.toStdString());
        KontoseiteModell* m = seite(k);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->konto().postings.size(), anzahl);
        EXPECT_FALSE(m->abrufFehlertext());
        EXPECT_TRUE(m->abrufHinweis().startsWith(u"Zuletzt abgerufen"_s)) << m->abrufHinweis().toStdString();
    }
    KontoseiteModell* d = seite(depot);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->konto().balance, test::d("1000"));
    ASSERT_TRUE(d->abrufFehlertext());
    EXPECT_TRUE(d->abrufFehlertext()->contains(grund)) << d->abrufFehlertext()->toStdString();
    // The balance shown came with this fetch: the page does not call it the one of the fetch before.
    EXPECT_FALSE(d->abrufFehlertext()->contains(u"Abruf davor"_s)) << d->abrufFehlertext()->toStdString();
    EXPECT_EQ(gespeichert(depot.id)->abrufFehler, grund);
}

// An outbox transfer sent through the window's order hook: PIN and TAN asked, the bank answers
// "0010": the order leaves the outbox, and "OK" on the notice fetches the debited account.
TEST_F(BankaktionenHttpsTest, AnAcceptedTransferLeavesTheOutboxAndOkFetchesTheDebitedAccount)
{
    const BankAccount giro = konto(giroDaten);
    warte(store.lege(giro));
    const Zahlungsauftrag auftrag = ueberweisungAnStadtwerke(giro, u"Abschlag Dezember"_s);
    warte(store.legeInAusgangskorb(auftrag));
    if (HasFatalFailure())
        return;
    ASSERT_EQ(store.ausgangskorb().size(), 1);

    const QString logon = anmeldung(upd(50, giroDaten, u"++HKKAZ:1+HKCCS:1"_s));
    test::SkriptBank bank(pin,
        { schritt(logon), schritt(u"HITAN:4:7:4+4++REF-1+Bitte TAN eingeben'"_s),
            schritt(u"HIRMS:3:2:3+0010::Auftrag entgegengenommen.'HITAN:4:7:4+2++REF-1'"_s, tanText),
            schritt(dialogEnde),
            // The fetch after the notice: a dialog of its own.
            schritt(logon),
            schritt(umsaetzeBankaktionenHttps(giroDaten, u":61:2611171117DR49,90N020NONREF\r\n:86:116?20Abschlag Dezember\r\n"_s,
                u"C261117EUR50,10"_s)),
            schritt(dialogEnde) });
    bedienMit(bank);

    steuerung->erteile(auftrag);
    EXPECT_EQ(inhalt()->kapseltext()->text(), u"Verbinde mit der Bank …"_s);
    // Each question names the bank and what it is for.
    beantworte(TanRequest::pinEingeben(u"Testbank"_s).mitAnlass(u"Testbank – Überweisung senden"_s), pin);
    if (HasFatalFailure())
        return;
    beantworte(TanRequest::enterTAN(u"Bitte TAN eingeben"_s).mitAnlass(u"Testbank – Überweisung senden"_s), tanText);
    if (HasFatalFailure())
        return;

    const ContentView::BankHinweisText h = hinweis();
    EXPECT_EQ(h.titel, u"Die Bank hat den Auftrag angenommen"_s);
    EXPECT_EQ(h.text, u"49,90\u00a0€ an Stadtwerke."_s);
    EXPECT_TRUE(store.ausgangskorb().isEmpty()) << "the order left the outbox";
    EXPECT_FALSE(Einstellungen::shared().hatWert(AbrufSteuerung::unklarSchluessel(auftrag.id)))
        << "the outcome is recorded, the mark gone";
    ASSERT_EQ(inhalt()->nachAbruf().size(), 1);
    EXPECT_EQ(inhalt()->nachAbruf().front().id, giro.id);

    // The bank got the document of this order with the TAN in the second message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.anfragen().size() == 4; }, 30'000)) << "the order's logoff";
    const QList<test::BankAnfrage> anfragen = bank.anfragen();
    const FinTS::Segment* hkccs = anfragen.at(1).segment(u"HKCCS"_s);
    ASSERT_TRUE(hkccs);
    const QByteArray pain = FinTS::Lesen::binaer(*hkccs, 2).value_or(QByteArray());
    EXPECT_TRUE(pain.contains("<InstdAmt Ccy=\"EUR\">49.90</InstdAmt>")) << pain.toStdString();
    EXPECT_TRUE(pain.contains("Stadtwerke"));
    EXPECT_TRUE(anfragen.at(2).kennungen().contains(u"HKTAN"_s));

    // "OK": the debited account is fetched, once, and the fetch ends with its own notice.
    QMessageBox* alert = inhalt()->hinweisAlert();
    ASSERT_TRUE(alert);
    QTest::mouseClick(alert->buttons().value(0), Qt::LeftButton);
    EXPECT_TRUE(inhalt()->nachAbruf().isEmpty());
    EXPECT_TRUE(steuerung->beschaeftigt());
    beantworte(TanRequest::pinEingeben(u"Testbank"_s).mitAnlass(u"Testbank – Umsätze abrufen"_s), pin);
    if (HasFatalFailure())
        return;
    const ContentView::BankHinweisText danach = hinweis();
    EXPECT_EQ(danach.titel, u"Abruf beendet"_s);
    EXPECT_EQ(danach.text, u"1 neuer Umsatz, 0 bestätigt."_s);
    EXPECT_TRUE(bank.fertig());
    EXPECT_EQ(vorfaelleBankaktionenHttps(bank).mid(4),
        (QList<QStringList> { { u"HKIDN"_s, u"HKVVB"_s }, { u"HKKAZ"_s }, { u"HKEND"_s } }));
    const std::optional<BankAccount> g = gespeichert(giro.id);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->balance, test::d("50.10"));
    ASSERT_EQ(g->postings.size(), 1);
    EXPECT_EQ(g->postings.front().amount, test::d("-49.90"));
}

// A lock while the transfer's TAN message is at the bank: the real transport is not broken
// off, the bank's "0010" is read and kept while locked, and recorded after unlocking: the order
// leaves the outbox, the notice says the bank accepted it, its "OK" will fetch the account.
TEST_F(BankaktionenHttpsTest, ALockWhileTheTransferIsAtTheBankKeepsItsAcceptance)
{
    const BankAccount giro = konto(giroDaten);
    warte(store.lege(giro));
    const Zahlungsauftrag auftrag = ueberweisungAnStadtwerke(giro);
    warte(store.legeInAusgangskorb(auftrag));
    if (HasFatalFailure())
        return;

    test::BankSchritt tanNachricht
        = schritt(u"HIRMS:3:2:3+0010::Auftrag entgegengenommen.'HITAN:4:7:4+2++REF-1'"_s, tanText);
    // The bank has the message when the program is locked; it answers after that.
    tanNachricht.danach = [this] { store.lock(); };
    test::SkriptBank bank(pin,
        { schritt(anmeldung(upd(50, giroDaten, u"++HKKAZ:1+HKCCS:1"_s))),
            schritt(u"HITAN:4:7:4+4++REF-1+Bitte TAN eingeben'"_s), tanNachricht, schritt(dialogEnde) });
    bedienMit(bank);

    steuerung->erteile(auftrag);
    beantworte(TanRequest::pinEingeben(u"Testbank"_s).mitAnlass(u"Testbank – Überweisung senden"_s), pin);
    if (HasFatalFailure())
        return;
    beantworte(TanRequest::enterTAN(u"Bitte TAN eingeben"_s).mitAnlass(u"Testbank – Überweisung senden"_s), tanText);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.phase() == AccountStore::Phase::locked; }, 30'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steuerung->beschaeftigt(); }, 30'000));
    EXPECT_FALSE(inhalt()->bankHinweis()) << "nothing told while locked";
    const QString marke = AbrufSteuerung::unklarSchluessel(auftrag.id);
    EXPECT_TRUE(Einstellungen::shared().hatWert(marke));

    warte(store.unlockWithPassword(u"drei gute worte"_s));
    ASSERT_EQ(store.phase(), AccountStore::Phase::unlocked);
    const ContentView::BankHinweisText h = hinweis();
    EXPECT_EQ(h.titel, u"Die Bank hat den Auftrag angenommen"_s);
    EXPECT_EQ(h.text, u"49,90\u00a0€ an Stadtwerke."_s);
    EXPECT_TRUE(store.ausgangskorb().isEmpty()) << "the order left the outbox";
    EXPECT_FALSE(Einstellungen::shared().hatWert(marke));
    ASSERT_EQ(inhalt()->nachAbruf().size(), 1);
    EXPECT_EQ(inhalt()->nachAbruf().front().id, giro.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.anfragen().size() == 4; }, 30'000)) << "the order's logoff";
    EXPECT_TRUE(bank.fertig());
}

} // namespace
