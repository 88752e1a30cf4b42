// The transfer window in the program as main() composes it: opened by the menu bar, Ctrl+N and
// the header's order menu; a typed transfer sent through the real FinTS service to a scripted
// bank behind a loopback HTTPS server, its TAN answered through the program's coordinator; a
// dated transfer kept in the outbox; a template saved into a folder.

#include "app/Menubefehle.h"
#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "fints/dialog/BankZugangSpeicher.h"
#include "fints/dialog/FinTSDienst.h"
#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSLeser.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/Rechnungsdateien.h"
#include "support/SkriptBank.h"
#include "support/TestHttpsServer.h"
#include "support/Abmeldungen.h"
#include "support/TestSupport.h"
#include "support/TestUhr.h"
#include "ui/account/Kontoseite.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/KalenderFeld.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/Rechnungsablage.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/VorlageSichernView.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// These values tie the scripted bank, the saved bank access and the two accounts to one another.
const QString blzUeberweisungsfenster = u"12345678"_s;
// The PIN holds the FinTS segment end, escape, element and group separators and the binary marker,
// so sending it means those characters must be escaped in the message.
const QString pinUeberweisungsfenster = u"12'?+:@3"_s;
const QString tanTextUeberweisungsfenster = u"777666"_s;
const QString kontonummer = u"1234567890"_s;
const QString kontoIban = u"DE02120300000000202051"_s;

BankAccount giroKonto()
{
    // Tests call this again and compare its id with stored entries, so they rely on neu giving the
    // same id for the same arguments.
    BankAccount a = BankAccount::neu(blzUeberweisungsfenster, kontoIban, u"Giro"_s);
    a.iban = kontoIban;
    a.accountNumber = kontonummer;
    return a;
}

// An offline cash account: it must not appear as an account to debit, and Ctrl+N on it gives a
// notice instead of a window.
BankAccount kasse()
{
    BankAccount a = BankAccount::neu(u"offline"_s, u"Kasse"_s, u"Kasse"_s);
    a.offline = true;
    a.kontoart = u"Bargeld"_s;
    return a;
}

// The scripted reply to the dialog start. It carries bank parameters for the same BLZ, TAN
// procedure 921 to match the saved access, and an account entry built from the account number, BLZ
// and IBAN above. In that entry the user id is written test?@user, the escaped form of the stored
// test@user.
QString anmeldungUeberweisungsfenster()
{
    return u"HIRMS:3:2:5+3076::Starke Kundenauthentifizierung nicht notwendig.'HITAN:4:7:5+4++noref+nochallenge'"
           u"HIBPA:10:3:3+78+280:12345678+Testbank eG+3+1+300'"
           u"HITANS:11:7:3+1+1+1+J:N:0:921:2:PUSHTAN2.0:HHD:1:pushTAN 2.0:6:1:TAN-Nummer:6:N:2:N:0:0:N:N:00:2:N:1:::"
           u":N:N'"
           u"HIPINS:12:1:3+1+1+0+5:20:6:Benutzerkennung::HKCCS:J:HKKAZ:N'HITABS:13:4:3+1+1+0'"
           u"HIKAZS:21:7:3+1+1+0+360:J:N'"
           u"HISPAS:27:1:3+1+1+0+J:J:N:sepade?:xsd?:pain.001.001.03.xsd'HICCSS:28:1:3+1+1+0'"
           u"HIUPD:50:6:3+"_s
        + kontonummer + u"::280:"_s + blzUeberweisungsfenster + u'+' + kontoIban
        + u"+test?@user+1+EUR+Erika Muster++Giro++HKKAZ:1+HKCCS:1'"_s;
}

// Every scripted reply starts with the same HIRMG acknowledgement segment; the optional tan goes
// into the step together with the reply.
BankSchritt schrittUeberweisungsfenster(const QString& antwort, std::optional<QString> tan = std::nullopt)
{
    BankSchritt s;
    s.antwort = segmente(u"HIRMG:2:2+0010::Nachricht entgegengenommen.'"_s + antwort);
    s.tan = std::move(tan);
    return s;
}

// Composes the whole program with a FinTS environment that points at the base fixture's loopback
// HTTPS server, and keeps a giro and a cash account in the store.
class UeberweisungsfensterTest : public HttpsServerTest
{
protected:
    void SetUp() override
    {
        HttpsServerTest::SetUp();
        // After a skip or fatal failure in the base fixture, o and programm stay empty. TearDown's
        // `if (o)` and the tests' HasFatalFailure checks allow for that.
        if (IsSkipped() || HasFatalFailure())
            return;
        o.emplace();
        Bankzugang z;
        z.bankleitzahl = blzUeberweisungsfenster;
        // Every FinTS request from the program goes to this server, and bedienMit decides what it
        // answers.
        z.adresse = server->url(u"/fints"_s).toString();
        z.benutzerkennung = u"test@user"_s;
        // 921 is the TAN procedure offered in the scripted HITANS segment.
        z.tanVerfahren = u"921"_s;
        z.tanMedium = u"Handy"_s;
        z.institut = u"Testbank"_s;
        // The access is stored in the keychain that is handed to the program just below.
        BankZugangSpeicher::sichere(z, o->schluesselbund);
        FinTSDienst::Umgebung u;
        // The server's certificate comes from the test CA, so that CA is trusted as an extra root
        // certificate.
        u.zusaetzlicheStammzertifikate = { zertifikate->ca };
        u.frist = std::chrono::seconds(10);
        // A pointer to the fixture's clock. uhr is declared before programm, so it outlives it.
        u.uhr = &uhr;
        // programm is an optional so that it can be built only after the server and the keychain
        // entry exist.
        programm.emplace(Programm::Eingaben { .store = o->store(),
            .einstellungen = o->einstellungen,
            .schluesselbund = o->schluesselbund,
            .umgebung = u,
            .ui = &ui });
        programm->hauptfenster().resize(1100, 700);
        programm->zeige();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&programm->hauptfenster()));
        // The accounts are added after the window is shown; every test starts from these two.
        warte(o->store().lege(giroKonto()));
        warte(o->store().lege(kasse()));
    }

    void TearDown() override
    {
        // Logoffs still pending when the test ends make this expectation fail; it runs before the
        // store is saved and the program destroyed.
        EXPECT_TRUE(test::warteAufAbmeldungen());
        if (o)
            warte(o->store().save(AccountStore::Speicherart::nebenbei));
        // The program is destroyed here explicitly, before the fixture's members go.
        programm.reset();
    }

    AccountStore& store() { return o->store(); }
    Hauptbereich& bereich() { return *programm->hauptfenster().inhalt()->inhalt(); }
    Kontoseite& seite() { return *bereich().kontoseite(); }

    // Sets the sidebar selection and waits until the account page is visible and holds that very
    // account. Because an ASSERT inside a void helper only leaves the helper, callers check
    // HasFatalFailure afterwards.
    void waehle(const BankAccount& konto)
    {
        bereich().zustand().setzeSelection(SidebarItem::account(konto.id));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return seite().isVisible() && seite().modell().hatKonto() && seite().modell().konto().id == konto.id;
        }));
    }

    // The transfer window lives as the account page's dialog under the key auftrag; the result is
    // null while none is open.
    UeberweisungFenster* fenster() { return qobject_cast<UeberweisungFenster*>(seite().dialog(u"auftrag"_s)); }

    // Waits up to 5 seconds for the window to open, then until it is exposed, and returns null if
    // it never opened.
    UeberweisungFenster* offenesFenster()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return fenster() != nullptr; }, 5'000));
        UeberweisungFenster* f = fenster();
        if (f) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        }
        return f;
    }

    // Escape in the amount field closes the window; the wait checks that the page has dropped the
    // dialog.
    void schliesse(UeberweisungFenster* f)
    {
        QTest::keyClick(f->betragFeld(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fenster() == nullptr; }));
    }

    // Typed with keyClicks so the fields react as they do to real typing; the IBAN is entered with
    // its spaces.
    void tippe(UeberweisungFenster* f, const QString& betrag)
    {
        QTest::keyClicks(f->empfaengerFeld()->feld(), u"Stadtwerke"_s);
        QTest::keyClicks(f->ibanFeld(), u"DE89 3704 0044 0532 0130 00"_s);
        QTest::keyClicks(f->betragFeld(), betrag);
        QTest::keyClicks(f->zweckFeld(), u"Abschlag Dezember"_s);
    }

    // Sets the handler the server uses for every request. The handler decodes the base64 body and
    // reads it as a FinTS message. It passes the message to the scripted bank's send function and
    // returns the bank's reply base64-encoded with status 200, or an empty body when the reply
    // carries no data.
    void bedienMit(SkriptBank& bank)
    {
        server->antworte = [versand = bank.versand()](const TestAnfrage& a) {
            const FinTS::Nachricht nachricht = FinTSLeser::lies(QByteArray::fromBase64(a.koerper));
            const FinTSTransport::Sendeergebnis e = versand(nachricht, u"https://bank"_s, {});
            return TestAntwort { 200, FinTS::daten(e.antwort).value_or(QByteArray()).toBase64(), false, {} };
        };
    }

    TestUhr uhr;
    UIState ui;
    std::optional<OffenerStore> o;
    std::optional<Programm> programm;
};

} // namespace

// The three ways in open the window with the account preselected; on a cash account Ctrl+N
// gives the notice instead of a transfer no bank could send.
TEST_F(UeberweisungsfensterTest, MenuBarShortcutAndHeaderOpenItForTheAccount)
{
    if (HasFatalFailure())
        return;
    const BankAccount g = giroKonto();
    waehle(g);
    if (HasFatalFailure())
        return;

    // The menu bar action is checked for its text and its Ctrl+N shortcut, then triggered
    // directly.
    QAction* neu = programm->hauptfenster().menues()->aktion(Menubefehle::Befehl::neueUeberweisung);
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->text(), u"Neue Überweisung …"_s);
    EXPECT_EQ(neu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    neu->trigger();
    UeberweisungFenster* f = offenesFenster();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kopf()->quelle(), std::optional<QString>(g.id));
    EXPECT_EQ(f->parentWidget()->window(), &programm->hauptfenster());
    // Only the giro account is listed, because the offline cash account is left out.
    EXPECT_EQ(f->kopf()->kontenwahl()->count(), 1) << "a cash account is no account to debit";
    schliesse(f);
    if (HasFatalFailure())
        return;

    // Ctrl+N only reaches the shortcut when the main window is active, so the test activates it
    // and waits for that first.
    programm->hauptfenster().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&programm->hauptfenster()));
    QTest::keyClick(&programm->hauptfenster(), Qt::Key_N, Qt::ControlModifier);
    f = offenesFenster();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kopf()->quelle(), std::optional<QString>(g.id));
    schliesse(f);
    if (HasFatalFailure())
        return;

    auto* kopfknopf = seite().findChild<QToolButton*>(u"kopfAuftrag"_s);
    ASSERT_TRUE(kopfknopf);
    EXPECT_TRUE(kopfknopf->isVisible());
    QAction* eintrag = nullptr;
    // The header menu's entry is looked up by its text.
    for (QAction* a : kopfknopf->menu()->actions()) {
        if (a->text() == u"Neue Überweisung"_s)
            eintrag = a;
    }
    ASSERT_TRUE(eintrag);
    eintrag->trigger();
    f = offenesFenster();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kopf()->quelle(), std::optional<QString>(g.id));
    schliesse(f);
    if (HasFatalFailure())
        return;

    waehle(kasse());
    if (HasFatalFailure())
        return;
    // On the cash account the header's order button is hidden, so only the shortcut is left to
    // try.
    EXPECT_FALSE(kopfknopf->isVisible());
    programm->hauptfenster().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&programm->hauptfenster()));
    QTest::keyClick(&programm->hauptfenster(), Qt::Key_N, Qt::ControlModifier);
    // Instead of a window, the page opens a message box under the key hinweis.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seite().dialog(u"hinweis"_s) != nullptr; }));
    auto* hinweis = qobject_cast<QMessageBox*>(seite().dialog(u"hinweis"_s));
    ASSERT_TRUE(hinweis);
    EXPECT_EQ(hinweis->text(), u"Auftrag nicht möglich"_s);
    EXPECT_EQ(fenster(), nullptr);
}

// A typed transfer, "Weiter": the outbox holds it before the bank is asked; PIN and TAN are
// answered through the program's coordinator; the pain.001 the bank received passes its schema.
TEST_F(UeberweisungsfensterTest, ATypedTransferIsKeptThenSentAndItsDocumentPassesTheSchema)
{
    if (HasFatalFailure())
        return;
    // Skips when the schema is missing from the test data, and likewise when xmllint is not
    // installed.
    PQ_TESTDATA_OR_SKIP(xsd, u"xsd/pain.001.001.03.xsd"_s);
    PQ_REQUIRE_PROGRAM(u"/usr/bin/xmllint"_s);
    // Four scripted steps: the dialog start, a TAN challenge with reference REF-1, the acceptance
    // that expects the TAN, and the dialog end. The later wait for four requests depends on this
    // count.
    SkriptBank bank(pinUeberweisungsfenster,
        { schrittUeberweisungsfenster(anmeldungUeberweisungsfenster()),
            schrittUeberweisungsfenster(u"HITAN:4:7:4+4++REF-1+Bitte TAN eingeben'"_s),
            schrittUeberweisungsfenster(
                u"HIRMS:3:2:3+0010::Auftrag entgegengenommen.'HITAN:4:7:4+2++REF-1'"_s, tanTextUeberweisungsfenster),
            schrittUeberweisungsfenster(u"HIRMS:3:2:3+0100::Dialog beendet.'"_s) });
    bedienMit(bank);
    waehle(giroKonto());
    if (HasFatalFailure())
        return;
    programm->hauptfenster().menues()->aktion(Menubefehle::Befehl::neueUeberweisung)->trigger();
    UeberweisungFenster* f = offenesFenster();
    ASSERT_TRUE(f);
    tippe(f, u"12.50"_s);
    QPushButton* weiter = f->fusszeile()->rechterKnopf();
    EXPECT_EQ(weiter->text(), u"Weiter"_s);
    ASSERT_TRUE(weiter->isEnabled());
    QTest::mouseClick(weiter, Qt::LeftButton);
    // The window closes on Weiter before the bank is asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster() == nullptr; }));

    TanCoordinator& tan = programm->tan();
    // The first text the coordinator waits for is the PIN, with an occasion naming the bank and
    // the job.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tan.wartetAufText(); }, 30'000));
    EXPECT_EQ(*tan.request(), TanRequest::pinEingeben(u"Testbank"_s).mitAnlass(u"Testbank – Überweisung senden"_s));
    // The order is checked while the PIN is still unanswered, which proves it sits in the outbox
    // before anything is sent.
    ASSERT_EQ(store().ausgangskorb().size(), 1) << "kept before it was sent";
    const Zahlungsauftrag gespeichert = store().ausgangskorb().front();
    EXPECT_EQ(gespeichert.betrag, d("12.50"));
    EXPECT_EQ(gespeichert.kontoID, giroKonto().id);
    tan.submit(pinUeberweisungsfenster);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tan.wartetAufText(); }, 30'000));
    // The TAN request carries no image because the scripted HITAN has no challenge data.
    EXPECT_EQ(*tan.request(),
        TanRequest::enterTAN(u"Bitte TAN eingeben"_s, std::nullopt).mitAnlass(u"Testbank – Überweisung senden"_s));
    tan.submit(tanTextUeberweisungsfenster);

    ContentView& inhalt = *programm->hauptfenster().inhalt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhalt.bankHinweis().has_value(); }, 30'000));
    EXPECT_EQ(inhalt.bankHinweis()->titel, u"Die Bank hat den Auftrag angenommen"_s);
    // Once the bank has accepted the order, it is gone from the outbox.
    EXPECT_TRUE(store().ausgangskorb().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.anfragen().size() == 4; }, 30'000));
    const QList<BankAnfrage> anfragen = bank.anfragen();
    // The order travels in the second request, after the dialog start; element 2 of its HKCCS
    // segment holds the pain.001 document as binary data.
    const FinTS::Segment* hkccs = anfragen.at(1).segment(u"HKCCS"_s);
    ASSERT_TRUE(hkccs);
    const QByteArray pain = FinTS::Lesen::binaer(*hkccs, 2).value_or(QByteArray());
    // The amount typed as 12.50 appears in the document with the currency EUR.
    EXPECT_TRUE(pain.contains("<InstdAmt Ccy=\"EUR\">12.50</InstdAmt>")) << pain.toStdString();

    QTemporaryDir ordner;
    const QString datei = ordner.filePath(u"auftrag.xml"_s);
    QFile aus(datei);
    ASSERT_TRUE(aus.open(QIODevice::WriteOnly));
    aus.write(pain);
    aus.close();
    // With --nonet, xmllint validates against the local schema file only and fetches nothing from
    // the network.
    const Prozessergebnis r
        = ausfuehren(u"/usr/bin/xmllint"_s, { u"--noout"_s, u"--nonet"_s, u"--schema"_s, xsd, datei });
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
}

// An invoice with a GiroCode dropped on the window fills it; "Weiter" and the TAN send it, and
// the pain.001 the bank received carries the code's payee, IBAN, amount and purpose.
TEST_F(UeberweisungsfensterTest, ADroppedInvoiceIsSentWithTheDataOfItsGiroCode)
{
    if (HasFatalFailure())
        return;
    PQ_TESTDATA_OR_SKIP(xsd, u"xsd/pain.001.001.03.xsd"_s);
    PQ_REQUIRE_PROGRAM(u"/usr/bin/xmllint"_s);
    PQ_REQUIRE_PROGRAM(Rechnungen::qrencode);
    QTemporaryDir ordner;
    const QString rechnung = ordner.filePath(u"rechnung.pdf"_s);
    // The GiroCode holds the amount EUR84.20, while the page text below says 1,00 €. A filled
    // amount of 84,2 therefore shows that the amount came from the code, not from the text.
    const QImage code = Rechnungen::qrBild(Rechnungen::giroCode(
        u"Stadtwerke Musterstadt"_s, u"DE89370400440532013000"_s, u"EUR84.20"_s, u"Abschlag 12/2026"_s));
    ASSERT_TRUE(Rechnungen::schreibePdf(rechnung, { { { u"Rechnung"_s, u"Gesamtbetrag 1,00 €"_s }, code } }));

    SkriptBank bank(pinUeberweisungsfenster,
        { schrittUeberweisungsfenster(anmeldungUeberweisungsfenster()),
            schrittUeberweisungsfenster(u"HITAN:4:7:4+4++REF-1+Bitte TAN eingeben'"_s),
            schrittUeberweisungsfenster(
                u"HIRMS:3:2:3+0010::Auftrag entgegengenommen.'HITAN:4:7:4+2++REF-1'"_s, tanTextUeberweisungsfenster),
            schrittUeberweisungsfenster(u"HIRMS:3:2:3+0100::Dialog beendet.'"_s) });
    bedienMit(bank);
    waehle(giroKonto());
    if (HasFatalFailure())
        return;
    programm->hauptfenster().menues()->aktion(Menubefehle::Befehl::neueUeberweisung)->trigger();
    UeberweisungFenster* f = offenesFenster();
    ASSERT_TRUE(f);

    QMimeData daten;
    daten.setUrls({ QUrl::fromLocalFile(rechnung) });
    // As a drag brings it: entering first (which makes the area the drop target), then the drop.
    QDragEnterEvent betreten(QPoint(30, 30), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    // The drag enter is sent first, because the area only takes the drop after it has entered.
    QCoreApplication::sendEvent(f->ablagefeld(), &betreten);
    QDropEvent fallen(QPointF(30, 30), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f->ablagefeld(), &fallen);
    // Import finishes asynchronously and sets the model's message; the wait allows up to 20
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->modell().meldung.has_value(); }, 20'000));
    EXPECT_EQ(f->modell().meldung->titel, u"Import aus rechnung.pdf"_s);
    // The field shows the amount in German form without the trailing zero, 84,2 for 84.20.
    EXPECT_EQ(f->betragFeld()->text(), u"84,2"_s);
    QPushButton* weiter = f->fusszeile()->rechterKnopf();
    ASSERT_TRUE(weiter->isEnabled());
    QTest::mouseClick(weiter, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster() == nullptr; }));

    TanCoordinator& tan = programm->tan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tan.wartetAufText(); }, 30'000));
    // The same order of questions as for a typed transfer: PIN first, then TAN.
    tan.submit(pinUeberweisungsfenster);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tan.wartetAufText(); }, 30'000));
    tan.submit(tanTextUeberweisungsfenster);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.anfragen().size() == 4; }, 30'000));
    const FinTS::Segment* hkccs = bank.anfragen().at(1).segment(u"HKCCS"_s);
    ASSERT_TRUE(hkccs);
    const QByteArray pain = FinTS::Lesen::binaer(*hkccs, 2).value_or(QByteArray());
    // Each part the code carries must appear in the document: payee, IBAN, amount and purpose.
    for (const QByteArray teil :
        { QByteArray("<Nm>Stadtwerke Musterstadt</Nm>"), QByteArray("<IBAN>DE89370400440532013000</IBAN>"),
            QByteArray("<InstdAmt Ccy=\"EUR\">84.20</InstdAmt>"), QByteArray("<Ustrd>Abschlag 12/2026</Ustrd>") })
        EXPECT_TRUE(pain.contains(teil)) << teil.toStdString() << "\n" << pain.toStdString();

    const QString datei = ordner.filePath(u"auftrag.xml"_s);
    QFile aus(datei);
    ASSERT_TRUE(aus.open(QIODevice::WriteOnly));
    aus.write(pain);
    aus.close();
    const Prozessergebnis r
        = ausfuehren(u"/usr/bin/xmllint"_s, { u"--noout"_s, u"--nonet"_s, u"--schema"_s, xsd, datei });
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
}

// A transfer for a day after today goes into the outbox, with its day; the bank hears nothing.
TEST_F(UeberweisungsfensterTest, ADatedTransferIsSavedToTheOutboxAndNotSent)
{
    if (HasFatalFailure())
        return;
    // A bank with no steps: any request reaching it would show up in anfragen, which must stay
    // empty.
    SkriptBank bank(pinUeberweisungsfenster, {});
    bedienMit(bank);
    waehle(giroKonto());
    if (HasFatalFailure())
        return;
    programm->hauptfenster().menues()->aktion(Menubefehle::Befehl::neueUeberweisung)->trigger();
    UeberweisungFenster* f = offenesFenster();
    ASSERT_TRUE(f);
    tippe(f, u"80"_s);
    // The date button switches the window to a dated transfer.
    QTest::mouseClick(f->terminKnopf(), Qt::LeftButton);
    const QDate morgen = QDate::currentDate().addDays(1);
    QTest::mouseClick(f->kalender()->knopf(), Qt::LeftButton);
    ASSERT_TRUE(f->kalender()->ansicht());
    // When tomorrow falls outside the month on show, the calendar moves one month on; for example
    // on 31 January, tomorrow is 1 February.
    if (!f->kalender()->ansicht()->tagFeld(morgen))
        QTest::mouseClick(f->kalender()->ansicht()->vor(), Qt::LeftButton);
    ASSERT_TRUE(f->kalender()->ansicht()->tagFeld(morgen));
    QTest::mouseClick(f->kalender()->ansicht()->tagFeld(morgen), Qt::LeftButton);

    QPushButton* speichern = f->fusszeile()->rechterKnopf();
    // For a dated transfer the right button reads Speichern, and the footer explains that the
    // order stays in the outbox.
    EXPECT_EQ(speichern->text(), u"Speichern"_s);
    EXPECT_EQ(f->fusszeile()->stand().hinweis,
        u"Terminüberweisungen schickt Pennyquill nicht an die Bank. Der Auftrag wird im Ausgangskorb abgelegt und "
        u"lässt sich am Ausführungstag von dort senden."_s);
    QTest::mouseClick(speichern, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster() == nullptr; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().ausgangskorb().size() == 1; }));
    const Zahlungsauftrag a = store().ausgangskorb().front();
    ASSERT_TRUE(a.termin);
    // The stored date is compared in local time with the day that was clicked.
    EXPECT_EQ(a.termin->toLocalTime().date(), morgen);
    EXPECT_EQ(a.betrag, d("80"));
    // The short wait gives any stray send time to reach the bank before the check that none did.
    QTest::qWait(200);
    EXPECT_TRUE(bank.anfragen().isEmpty());
    EXPECT_FALSE(programm->abrufSteuerung().beschaeftigt());
}

// "Als Vorlage speichern …" files a template in the chosen folder; the window stays open.
TEST_F(UeberweisungsfensterTest, SaveAsTemplateStoresItInTheChosenFolder)
{
    if (HasFatalFailure())
        return;
    // Creates the one folder the template is filed into.
    warte(store().legeVorlagenordner(u"Wohnung"_s, std::nullopt));
    ASSERT_EQ(store().vorlagenordner().size(), 1);
    const QString ordnerID = store().vorlagenordner().front().id;
    waehle(giroKonto());
    if (HasFatalFailure())
        return;
    programm->hauptfenster().menues()->aktion(Menubefehle::Befehl::neueUeberweisung)->trigger();
    UeberweisungFenster* f = offenesFenster();
    ASSERT_TRUE(f);
    tippe(f, u"49,90"_s);
    ASSERT_TRUE(f->vorlageEintrag());
    EXPECT_EQ(f->vorlageEintrag()->text(), u"Als Vorlage speichern …"_s);
    f->vorlageEintrag()->trigger();
    auto* blatt = qobject_cast<VorlageSichernView*>(f->vorlagenBlatt());
    ASSERT_TRUE(blatt);
    // Two choices, with the created folder at index 1; the later ordnerID check depends on that.
    ASSERT_EQ(blatt->ordnerwahl()->count(), 2);
    blatt->ordnerwahl()->setCurrentIndex(1);
    QTest::mouseClick(blatt->sichernKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().vorlagen().size() == 1; }));
    const Vorlage v = store().vorlagen().front();
    // The template takes its name from the payee typed by tippe.
    EXPECT_EQ(v.name, u"Stadtwerke"_s);
    EXPECT_EQ(v.ordnerID, std::optional<QString>(ordnerID));
    // The amount typed with a decimal comma, 49,90, is stored as 49.90.
    EXPECT_EQ(v.auftrag.betrag, d("49.90"));
    EXPECT_EQ(v.auftrag.kontoID, giroKonto().id);
    // Saving a template files no order, so the outbox stays empty and the window stays open.
    EXPECT_TRUE(store().ausgangskorb().isEmpty());
    EXPECT_TRUE(f->isVisible());
    schliesse(f);
}
