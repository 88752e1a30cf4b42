// The bank setup wizard end to end: the program composed as main() composes it, over a store
// in a temporary folder, an in-memory keyring, a bank list of the test's own and a scripted
// bank behind a loopback HTTPS server. The TAN prompt's answers go straight to the program's
// TAN coordinator.

#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "fints/dialog/BankZugangSpeicher.h"
#include "fints/dialog/FinTSDienst.h"
#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSLeser.h"
#include "fints/message/FinTSNachricht.h"
#include "fints/message/FinTSSyntax.h"
#include "platform/Protokoll.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/BankWizardSkript.h"
#include "support/ModelTestHilfen.h"
#include "support/TestHttpsServer.h"
#include "support/TestSupport.h"
#include "support/TestUhr.h"
#include "support/Wegwerfkeyring.h"
#include "ui/bank/BankWizardView.h"
#include "ui/bank/GemeldeteKontenView.h"
#include "ui/bank/WizardFrame.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Kontenblaetter.h"
#include "ui/main/Programm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace pq::test::wizard;
using namespace Qt::StringLiterals;
using Step = BankWizardModell::Step;

namespace {

// An MT940 statement of one account with one posting.
QString umsaetze(const Konto& k)
{
    const QString mt940 = u":20:STARTUMSE\r\n:25:"_s + blz + u'/' + k.nummer
        + u"\r\n:28C:00000/001\r\n:60F:C261101EUR100,00\r\n:61:2611031103CR50,00N051NONREF\r\n:86:166?20Gehalt\r\n"
          u":62F:C261103EUR150,00\r\n-"_s;
    return u"HIKAZ:4:7:3+@"_s + QString::number(mt940.toLatin1().size()) + u'@' + mt940 + u'\'';
}

// The fetch of the new accounts with the stored access: logon, postings per account, logoff.
QList<BankSchritt> abruf(const QList<Konto>& konten, const QString& kennung = u"test?@user"_s)
{
    QList<BankSchritt> s { schritt(angenommen + ohneSca + bpd({ pushTan, appFreigabe }) + upd(konten, kennung)) };
    for (const Konto& k : konten)
        s.append(schritt(angenommen + umsaetze(k)));
    s.append(schritt(dialogEnde));
    return s;
}

BankAccount imBestand(const Konto& k)
{
    BankAccount a = BankAccount::neu(blz, k.iban, k.name);
    a.iban = k.iban;
    a.accountNumber = k.nummer;
    return a;
}

const char* const imKeyring = "PQ_WIZARD_IM_KEYRING";

class BankWizardProgrammTest : public HttpsServerTest
{
protected:
    void SetUp() override
    {
        HttpsServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        liste.emplace(server->url(u"/fints"_s).toString());
        FinTSDienst::Umgebung u;
        u.zusaetzlicheStammzertifikate = { zertifikate->ca };
        u.frist = std::chrono::seconds(10);
        u.uhr = &uhr;
        u.buch = &buch;
        u.jetzt = [] { return QDateTime(QDate(2026, 11, 17), QTime(10, 0)); };
        // Inside the throw-away keyring the program uses the system's.
        Schluesselbund& bund
            = qEnvironmentVariableIsSet(imKeyring) ? Schluesselbund::system() : static_cast<Schluesselbund&>(o.schluesselbund);
        programm.emplace(Programm::Eingaben { .store = o.store(),
            .einstellungen = o.einstellungen,
            .schluesselbund = bund,
            .umgebung = u,
            .ui = &ui,
            .protokoll = &buch });
        programm->hauptfenster().resize(1100, 700);
        programm->zeige();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&programm->hauptfenster()));
    }

    void TearDown() override
    {
        if (programm) {
            // Neither the PIN nor the TAN reach the day's log.
            QString alles;
            for (const QString& datei : buch.dateien())
                alles += QString::fromUtf8(dateiLesen(datei));
            for (const QString& g : { pin, tanNummer }) {
                for (const QString& form : { g, FinTSSyntax::entwerte(g) })
                    EXPECT_FALSE(alles.contains(form)) << "the log holds " << form.toStdString();
            }
            programm.reset();
            warte(o.store().save(AccountStore::Speicherart::nebenbei));
        }
    }

    Hauptbereich& bereich() { return *programm->hauptfenster().inhalt()->inhalt(); }
    TanCoordinator& tanKoordinator() { return programm->tan(); }
    BankWizardView* assistent() { return qobject_cast<BankWizardView*>(bereich().dialog(u"bankassistent"_s)); }

    // The scripted bank answers the requests; with `schweigtAb`, every request from that one
    // on is read and never answered (the bank keeps the client waiting).
    void bedienMit(SkriptBank& bank, std::optional<qsizetype> schweigtAb = std::nullopt)
    {
        server->anfragen.clear();
        server->antworte = [this, versand = bank.versand(), schweigtAb](const TestAnfrage& a) {
            if (schweigtAb && server->anfragen.size() > *schweigtAb)
                return TestAntwort { 200, {}, true, {} };
            const FinTS::Nachricht nachricht = FinTSLeser::lies(QByteArray::fromBase64(a.koerper));
            const FinTSTransport::Sendeergebnis e = versand(nachricht, u"https://bank"_s, {});
            return TestAntwort { 200, FinTS::daten(e.antwort).value_or(QByteArray()).toBase64(), false, {} };
        };
    }

    // "Hinzufügen" › "Bank mit FinTS einrichten …" in the toolbar.
    BankWizardView* oeffneAssistent()
    {
        auto* knopf = bereich().findChild<QToolButton*>(u"werkzeugHinzufuegen"_s);
        EXPECT_TRUE(knopf && knopf->menu());
        if (!knopf || !knopf->menu())
            return nullptr;
        for (QAction* a : knopf->menu()->actions()) {
            if (a->text() == u"Bank mit FinTS einrichten …"_s)
                a->trigger();
        }
        BankWizardView* w = assistent();
        EXPECT_TRUE(w);
        if (w) {
            EXPECT_EQ(w->parentWidget()->window(), &programm->hauptfenster());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }

    // Types bank code, login and PIN and presses Return.
    static void meldeAn(BankWizardView& w, const QString& kennung = u"test@user"_s, bool pinSpeichern = true)
    {
        QTest::keyClicks(w.bankfeld(), blz);
        QTest::keyClick(w.bankfeld(), Qt::Key_Return);
        ASSERT_EQ(w.modell().step(), Step::credentials);
        QTest::keyClicks(w.anmeldefeld(), kennung);
        QTest::keyClicks(w.pinfeld(), pin);
        if (!pinSpeichern)
            w.pinSpeichern()->click();
        QTest::keyClick(w.pinfeld(), Qt::Key_Return);
    }

    static void warteBisFrei(BankWizardView& w)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.modell().busy(); }, 30'000));
    }

    // Waits until the wizard is gone, then for the job it ran (the wizard joins it as it goes).
    void warteBisZu()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return assistent() == nullptr; }, 10'000));
        QTest::qWait(0);
    }

    std::optional<AccountGroup> gruppe(const QString& name)
    {
        for (const AccountGroup& g : o.store().root().groups) {
            if (g.name == name)
                return g;
        }
        return std::nullopt;
    }

    OffenerStore o;
    UIState ui;
    TestUhr uhr;
    QTemporaryDir logordner;
    Protokoll buch { logordner.path(), true };
    std::optional<Bankliste> liste;
    std::optional<Programm> programm;
};

// The segment ids of each request, without the TAN segment.
QList<QStringList> vorfaelle(const SkriptBank& bank)
{
    QList<QStringList> liste;
    for (const BankAnfrage& a : bank.anfragen()) {
        QStringList k = a.kennungen();
        k.removeAll(u"HKTAN"_s);
        liste.append(k);
    }
    return liste;
}

QString kennungIn(const BankAnfrage& a)
{
    const FinTS::Segment* hkidn = a.segment(u"HKIDN"_s);
    return hkidn ? FinTS::Lesen::text(*hkidn, 1).value_or(QString()) : QString();
}

} // namespace

// Bank code, login and PIN; a method that needs a medium and the second active medium; the TAN
// for a matrix code; one of three reported accounts already in the tree, the stand-in left out;
// "2 Konten übernehmen" into a named group; then the new accounts are fetched with that login.
TEST_F(BankWizardProgrammTest, SetsUpABankTakesOverItsAccountsAndFetchesThem)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/hbci4java/secmech/TestMatrixCode-001.txt"_s);
    // Stored as UTF-8 text of the original bytes: a MIME header, then the PNG.
    const QByteArray matrixcode = QString::fromUtf8(dateiLesen(pfad)).toLatin1();
    const QByteArray png = matrixcode.mid(13);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    warte(o.store().lege(QList<BankAccount> { imBestand(giro) }, u"Eigene Konten"_s));

    SkriptBank bank(pin,
        verfahrensabfrage({ pushTan, appFreigabe }, { u"921"_s, u"942"_s }) + synchronisierung()
            + medienabfrage({ medium(u"Handy"_s, u"1"_s, u"0171***123"_s), medium(u"Alt"_s, u"2"_s),
                medium(u"Tablet"_s, u"3"_s) })
            + anmeldungMitTan({ giro, tagesgeld, platzhalter, spar }, u"Bitte scannen"_s, matrixcode)
            + abruf({ tagesgeld, spar }));
    bedienMit(bank);

    BankWizardView* w = oeffneAssistent();
    ASSERT_TRUE(w);
    meldeAn(*w);
    warteBisFrei(*w);
    ASSERT_EQ(w->modell().step(), Step::tanMethod) << w->modell().errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(w->verfahrensliste()->currentText(), u"pushTAN 2.0"_s);
    QTest::mouseClick(w->rahmen(Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
    warteBisFrei(*w);
    ASSERT_EQ(w->modell().step(), Step::tanMedium) << w->modell().errorMessage().value_or(QString()).toStdString();
    ASSERT_EQ(w->medienliste()->count(), 2);
    EXPECT_EQ(w->medienliste()->itemText(0), u"Handy – 0171***123"_s);
    w->medienliste()->setCurrentIndex(1);
    Q_EMIT w->medienliste()->activated(1);
    QTest::mouseClick(w->rahmen(Step::tanMedium)->weiterKnopf(), Qt::LeftButton);

    // The prompt's question: the challenge and its picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tanKoordinator().wartetAufText(); }, 30'000));
    ASSERT_TRUE(tanKoordinator().request());
    EXPECT_EQ(*tanKoordinator().request(), TanRequest::enterTAN(u"Bitte scannen"_s, png).mitAnlass(u"Testbank eG – Anmeldung"_s));
    tanKoordinator().submit(tanNummer);
    warteBisFrei(*w);
    ASSERT_EQ(w->modell().step(), Step::konten) << w->modell().errorMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(tanKoordinator().request());

    GemeldeteKontenView* seite = w->konten();
    ASSERT_TRUE(seite);
    EXPECT_EQ(seite->liste()->count(), 3); // no stand-in
    EXPECT_EQ(seite->uebernehmenKnopf()->text(), u"2 Konten übernehmen"_s);
    seite->gruppenfeld()->selectAll();
    QTest::keyClicks(seite->gruppenfeld(), u"Testbank"_s);
    QTest::mouseClick(seite->uebernehmenKnopf(), Qt::LeftButton);
    warteBisZu();

    // The fetch of the two new accounts follows with the stored access.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.fertig(); }, 30'000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return programm->hauptfenster().inhalt()->bankHinweis().has_value(); }, 30'000));
    EXPECT_EQ(programm->hauptfenster().inhalt()->bankHinweis()->titel, u"Abruf beendet"_s);

    const std::optional<AccountGroup> g = gruppe(u"Testbank"_s);
    ASSERT_TRUE(g);
    QStringList namen;
    for (const BankAccount& k : g->accounts)
        namen.append(k.displayName);
    EXPECT_EQ(namen, (QStringList { u"Tagesgeld"_s, u"Sparbuch"_s }));
    EXPECT_EQ(o.store().accounts().size(), 3);
    for (const BankAccount& k : g->accounts)
        EXPECT_EQ(k.postings.size(), 1) << k.displayName.toStdString();

    // The keyring: the access without a customer id equal to the login, with the PIN.
    const std::optional<Bankzugang> z = BankZugangSpeicher::lies(blz + u":test@user"_s, o.schluesselbund);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->kundenID, std::nullopt);
    EXPECT_EQ(z->pin, pin);
    EXPECT_EQ(z->tanMedium, u"Tablet"_s);
    EXPECT_EQ(z->adresse, server->url(u"/fints"_s).toString());
    EXPECT_EQ(o.schluesselbund.anzahl(), 1);

    // What the bank saw: methods, synchronisation, media, logon with TAN, logoff, fetch.
    const QList<QStringList> erwartet {
        { u"HKIDN"_s, u"HKVVB"_s },
        { u"HKEND"_s },
        { u"HKIDN"_s, u"HKVVB"_s, u"HKSYN"_s },
        { u"HKEND"_s },
        { u"HKIDN"_s, u"HKVVB"_s },
        { u"HKTAB"_s },
        { u"HKEND"_s },
        { u"HKIDN"_s, u"HKVVB"_s },
        {},
        { u"HKEND"_s },
        { u"HKIDN"_s, u"HKVVB"_s },
        { u"HKKAZ"_s },
        { u"HKKAZ"_s },
        { u"HKEND"_s },
    };
    EXPECT_EQ(vorfaelle(bank), erwartet);
    EXPECT_EQ(bank.anfragen().at(0).sicherheitsfunktion, u"999"_s);
    // The day's log was written (and is searched for PIN and TAN as the test ends).
    EXPECT_FALSE(buch.dateien().isEmpty());
    EXPECT_EQ(bank.anfragen().at(8).tan, tanNummer);
}

// A second login at the same bank: its accounts are fetched with it, not with the bank's first.
TEST_F(BankWizardProgrammTest, ASecondLoginsAccountsAreFetchedWithIt)
{
    Bankzugang erster;
    erster.bankleitzahl = blz;
    erster.adresse = server->url(u"/fints"_s).toString();
    erster.benutzerkennung = u"aaa@erster"_s; // sorts before the second login
    erster.tanVerfahren = u"942"_s;
    erster.pin = u"anders"_s;
    BankZugangSpeicher::sichere(erster, o.schluesselbund);

    SkriptBank bank(pin,
        verfahrensabfrage({ appFreigabe }) + synchronisierung() + anmeldungOhneTan({ tagesgeld }, u"zweiter?@user"_s)
            + abruf({ tagesgeld }, u"zweiter?@user"_s));
    bedienMit(bank);
    BankWizardView* w = oeffneAssistent();
    ASSERT_TRUE(w);
    meldeAn(*w, u"zweiter@user"_s);
    warteBisFrei(*w);
    ASSERT_EQ(w->modell().step(), Step::tanMethod) << w->modell().errorMessage().value_or(QString()).toStdString();
    QTest::mouseClick(w->rahmen(Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
    warteBisFrei(*w);
    ASSERT_EQ(w->modell().step(), Step::konten) << w->modell().errorMessage().value_or(QString()).toStdString();
    QTest::mouseClick(w->konten()->uebernehmenKnopf(), Qt::LeftButton);
    warteBisZu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.fertig(); }, 30'000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return programm->hauptfenster().inhalt()->bankHinweis().has_value(); }, 30'000));
    EXPECT_EQ(programm->hauptfenster().inhalt()->bankHinweis()->titel, u"Abruf beendet"_s);
    const BankAnfrage& anmeldung = bank.anfragen().at(bank.anfragen().size() - 3);
    EXPECT_EQ(kennungIn(anmeldung), u"zweiter@user"_s);
    EXPECT_EQ(anmeldung.pin, pin);
    EXPECT_EQ(o.einstellungen.text(FinTSDienst::zugangsschluessel(o.store().accounts().value(0).id)),
        blz + u":zweiter@user"_s);
    // The first login is untouched.
    EXPECT_EQ(BankZugangSpeicher::lies(erster.kennung(), o.schluesselbund), erster);
}

// A login whose bank reports its accounts under two other bank codes (a branch's and a merged
// bank's), one of them twice: the wizard lists two accounts, and the first fetch finds both through
// the login the wizard stored and fetches them in one dialog, with one PIN and one TAN. Every
// prompt names the bank and what it is for.
TEST_F(BankWizardProgrammTest, AccountsUnderOtherBankCodesAreFetchedWithTheLoginThatReportedThem)
{
    const Verfahren ohneMedium { u"910"_s, u"chipTAN manuell"_s, u"HHD"_s, false };
    const QString filiale = u"12345679"_s;
    const QString fusion = u"12030000"_s;
    const auto hiupd = [](int nummer, const QString& bankleitzahl, const Konto& k) {
        return u"HIUPD:%1:6:3+%2::280:%3+%4+test?@user+1+EUR+%5++%6++HKKAZ:1'"_s.arg(
            QString::number(nummer), k.nummer, bankleitzahl, k.iban, k.inhaber, k.name);
    };
    const QString konten = u"HIUPA:49:4:3+test?@user+3+0'"_s + hiupd(50, fusion, giro) + hiupd(51, fusion, giro)
        + hiupd(52, filiale, tagesgeld);
    const QString tanNoetig = u"HIRMG:2:2+3060::Teilweise liegen Warnungen vor.'"
                              u"HIRMS:3:2:5+0030::Auftrag empfangen - Sicherheitsfreigabe erforderlich.'"_s;
    const auto freigegeben = [&](const QString& referenz) {
        return schritt(angenommen + u"HIRMS:3:2:3+0020::Auftrag ausgeführt.'HITAN:4:7:3+2++"_s + referenz + u"'"_s
                + konten,
            tanNummer);
    };
    SkriptBank bank(pin,
        verfahrensabfrage({ ohneMedium }) + synchronisierung()
            // The wizard's logon, with a TAN.
            + QList<BankSchritt> { schritt(tanNoetig + u"HITAN:4:7:5+4++REF-1+Anmeldung freigeben'"_s),
                freigegeben(u"REF-1"_s), schritt(dialogEnde) }
            // The fetch: one logon, with a TAN, then the postings of both accounts.
            + QList<BankSchritt> {
                schritt(tanNoetig + u"HITAN:4:7:5+4++REF-2+Umsatzabruf freigeben'"_s + bpd({ ohneMedium })),
                freigegeben(u"REF-2"_s), schritt(angenommen + umsaetze(giro)), schritt(angenommen + umsaetze(tagesgeld)),
                schritt(dialogEnde) });
    bedienMit(bank);
    QList<TanRequest> fragen;
    QObject wache; // ends the recording before `fragen` goes
    QObject::connect(&tanKoordinator(), &TanCoordinator::requestChanged, &wache, [&] {
        if (tanKoordinator().request() && (fragen.isEmpty() || fragen.last() != *tanKoordinator().request()))
            fragen.append(*tanKoordinator().request());
    });
    const auto beantworte = [&](const TanRequest& frage, const QString& antwort) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return tanKoordinator().wartetAufText(); }, 30'000));
        ASSERT_TRUE(tanKoordinator().request());
        EXPECT_EQ(*tanKoordinator().request(), frage);
        tanKoordinator().submit(antwort);
    };

    BankWizardView* w = oeffneAssistent();
    ASSERT_TRUE(w);
    meldeAn(*w, u"test@user"_s, false);
    warteBisFrei(*w);
    ASSERT_EQ(w->modell().step(), Step::tanMethod) << w->modell().errorMessage().value_or(QString()).toStdString();
    QTest::mouseClick(w->rahmen(Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
    beantworte(TanRequest::enterTAN(u"Anmeldung freigeben"_s).mitAnlass(u"Testbank eG – Anmeldung"_s), tanNummer);
    if (HasFatalFailure())
        return;
    warteBisFrei(*w);
    ASSERT_EQ(w->modell().step(), Step::konten) << w->modell().errorMessage().value_or(QString()).toStdString();
    GemeldeteKontenView* seite = w->konten();
    ASSERT_TRUE(seite);
    EXPECT_EQ(seite->liste()->count(), 2) << "the account reported twice is listed once";
    EXPECT_EQ(seite->uebernehmenKnopf()->text(), u"2 Konten übernehmen"_s);
    QTest::mouseClick(seite->uebernehmenKnopf(), Qt::LeftButton);
    warteBisZu();

    // Seconds after the setup, the fetch: no "Keine Zugangsdaten", but the PIN and one TAN.
    beantworte(TanRequest::pinEingeben(u"Testbank eG"_s).mitAnlass(u"Testbank eG – Umsätze abrufen"_s), pin);
    if (HasFatalFailure())
        return;
    beantworte(
        TanRequest::enterTAN(u"Umsatzabruf freigeben"_s).mitAnlass(u"Testbank eG – Umsätze abrufen"_s), tanNummer);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.fertig(); }, 30'000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return programm->hauptfenster().inhalt()->bankHinweis().has_value(); }, 30'000));
    EXPECT_EQ(programm->hauptfenster().inhalt()->bankHinweis()->titel, u"Abruf beendet"_s);
    EXPECT_EQ(programm->hauptfenster().inhalt()->bankHinweis()->text, u"2 neue Umsätze, 0 bestätigt."_s);
    EXPECT_EQ(fragen.size(), 3) << "one TAN for the setup, one PIN and one TAN for the fetch";

    const QString login = blz + u":test@user"_s;
    for (const auto& [bankleitzahl, k] : { std::pair(fusion, giro), std::pair(filiale, tagesgeld) }) {
        const QString id = bankleitzahl + u':' + k.iban;
        SCOPED_TRACE(id.toStdString());
        const QList<BankAccount> konten = o.store().accounts();
        const auto gespeichert
            = std::find_if(konten.cbegin(), konten.cend(), [&](const BankAccount& a) { return a.id == id; });
        ASSERT_NE(gespeichert, konten.cend());
        EXPECT_EQ(gespeichert->postings.size(), 1);
        EXPECT_FALSE(gespeichert->abrufFehler);
        EXPECT_EQ(o.einstellungen.text(FinTSDienst::zugangsschluessel(id)), login);
    }
    EXPECT_EQ(o.store().accounts().size(), 2);

    // The fetch was one dialog of the wizard's login, each account asked for under its own code.
    const QList<QStringList> alle = vorfaelle(bank);
    EXPECT_EQ(alle.mid(alle.size() - 5),
        (QList<QStringList> { { u"HKIDN"_s, u"HKVVB"_s }, {}, { u"HKKAZ"_s }, { u"HKKAZ"_s }, { u"HKEND"_s } }));
    const QList<BankAnfrage> anfragen = bank.anfragen();
    EXPECT_EQ(kennungIn(anfragen.at(anfragen.size() - 5)), u"test@user"_s);
    const FinTS::Segment* ersterAbruf = anfragen.at(anfragen.size() - 3).segment(u"HKKAZ"_s);
    const FinTS::Segment* zweiterAbruf = anfragen.at(anfragen.size() - 2).segment(u"HKKAZ"_s);
    ASSERT_TRUE(ersterAbruf && zweiterAbruf);
    EXPECT_TRUE(FinTS::schreibe(*ersterAbruf).contains(fusion)) << FinTS::schreibe(*ersterAbruf).toStdString();
    EXPECT_TRUE(FinTS::schreibe(*zweiterAbruf).contains(filiale)) << FinTS::schreibe(*zweiterAbruf).toStdString();
}

// A cancel by "Abbrechen" during the method query, by closing the window while the bank waits
// for the approval in its app, and by a lock while the logon waits for the TAN: the wizard is
// closed at once, no request follows, the keyring is unchanged.
TEST_F(BankWizardProgrammTest, CancelStopsTheRunningOperation)
{
    enum class Wie { abbrechen, schliessen, sperren };
    struct Zeile
    {
        const char* name;
        Wie wie;
        QList<BankSchritt> schritte;
        // The requests the bank has when the wizard waits; those beyond `schritte` are not answered.
        qsizetype anfragen;
        Step seite;
        std::function<bool(TanCoordinator&)> wartet;
    };
    const QString inDerApp = u"HIRMS:3:2:4+3955::Bitte bestätigen Sie die Anmeldung in Ihrer App.'"
                             u"HITAN:4:7:5+4++REF-APP+Anmeldung in der App freigeben'"_s;
    const Zeile faelle[] = {
        { "Abbrechen during the method query", Wie::abbrechen, {}, 1, Step::credentials,
            [](TanCoordinator&) { return true; } },
        { "window closed while the app approval is awaited", Wie::schliessen,
            verfahrensabfrage({ appFreigabe }) + synchronisierung() + QList<BankSchritt> { schritt(inDerApp) }, 6,
            Step::tanMethod,
            [](TanCoordinator& t) {
                return t.request() && std::holds_alternative<TanRequest::ApproveInApp>(t.request()->fall);
            } },
        { "lock while the logon waits for the TAN", Wie::sperren,
            verfahrensabfrage({ pushTan }) + synchronisierung() + medienabfrage({ medium(u"Alt"_s, u"2"_s) })
                + anmeldungMitTan({ giro }),
            8, Step::tanMethod,
            [](TanCoordinator& t) { return t.wartetAufText(); } },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        if (o.store().phase() != AccountStore::Phase::unlocked)
            warte(o.store().unlockWithPassword(storePasswort));
        SkriptBank bank(pin, fall.schritte);
        bedienMit(bank, fall.schritte.size());
        BankWizardView* w = oeffneAssistent();
        ASSERT_TRUE(w);
        meldeAn(*w);
        if (fall.seite == Step::tanMethod) {
            warteBisFrei(*w);
            ASSERT_EQ(w->modell().step(), Step::tanMethod);
            QTest::mouseClick(w->rahmen(Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return server->anfragen.size() == fall.anfragen && fall.wartet(tanKoordinator()); }, 30'000));
        ASSERT_TRUE(w->modell().busy());
        QPointer<BankWizardView> zeiger(w);
        switch (fall.wie) {
        case Wie::abbrechen:
            QTest::mouseClick(w->aktuellerRahmen()->abbrechenKnopf(), Qt::LeftButton);
            break;
        case Wie::schliessen:
            w->close();
            break;
        case Wie::sperren:
            o.store().lock();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !zeiger || !zeiger->isVisible(); }, 10'000));
            break;
        }
        EXPECT_TRUE(!zeiger || !zeiger->isVisible()) << "closed at once";
        EXPECT_FALSE(tanKoordinator().request());
        EXPECT_FALSE(tanKoordinator().wartetAufText());
        EXPECT_FALSE(tanKoordinator().hatAbbruch());
        EXPECT_FALSE(programm->kontenblaetter().felder().showingWizard);
        warteBisZu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return zeiger.isNull(); }, 10'000));
        EXPECT_EQ(server->anfragen.size(), fall.anfragen) << "no request after the cancel";
        EXPECT_EQ(o.schluesselbund.anzahl(), 0);
    }
}

// "Zugangsdaten bearbeiten …" on a bank account opens the wizard for its login (not while a
// bank action runs) and replaces that login's access in place.
TEST_F(BankWizardProgrammTest, EditingTheAccessOfABankAccountRenewsItsLogin)
{
    Bankzugang alt;
    alt.bankleitzahl = blz;
    alt.adresse = server->url(u"/fints"_s).toString();
    alt.benutzerkennung = u"test@user"_s;
    alt.tanVerfahren = u"921"_s;
    alt.tanMedium = u"Altes Handy"_s;
    alt.pin = u"alte PIN"_s;
    BankZugangSpeicher::sichere(alt, o.schluesselbund);
    const BankAccount konto = imBestand(giro);
    warte(o.store().lege(QList<BankAccount> { konto }, u"Testbank"_s));

    SkriptBank bank(pin, verfahrensabfrage({ appFreigabe }) + synchronisierung() + anmeldungOhneTan({ giro }));
    bedienMit(bank);
    bereich().zustand().setzeSelection(SidebarItem::account(konto.id));
    ui.setzeKontobefehl(UIState::Kontobefehl::zugangsdaten);
    BankWizardView* w = assistent();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->bankfeld()->text(), u"1234 5678"_s);
    EXPECT_TRUE(w->bankfeld()->isReadOnly());
    QTest::keyClick(w->bankfeld(), Qt::Key_Return);
    ASSERT_EQ(w->modell().step(), Step::credentials);
    EXPECT_EQ(w->anmeldefeld()->text(), u"test@user"_s);
    QTest::keyClicks(w->pinfeld(), pin);
    QTest::keyClick(w->pinfeld(), Qt::Key_Return);
    warteBisFrei(*w);
    QTest::mouseClick(w->rahmen(Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
    warteBisZu();
    EXPECT_TRUE(bank.fertig());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return programm->hauptfenster().inhalt()->bankHinweis().has_value(); }, 10'000));
    EXPECT_EQ(programm->hauptfenster().inhalt()->bankHinweis()->titel, u"Zugangsdaten erneuert"_s);
    EXPECT_EQ(o.schluesselbund.anzahl(), 1);
    const std::optional<Bankzugang> neu = BankZugangSpeicher::lies(alt.kennung(), o.schluesselbund);
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->tanVerfahren, u"942"_s);
    EXPECT_EQ(neu->tanMedium, std::nullopt);
    EXPECT_EQ(neu->pin, pin);
    EXPECT_EQ(o.store().accounts().size(), 1);
}

// A wrong PIN, an unreachable bank and a keyring that refuses: the German text in red on the
// page, the inputs kept, and "Weiter" tries again, on the login page with a fresh session.
TEST_F(BankWizardProgrammTest, FailuresKeepTheInputsAndAllowAnotherTry)
{
    enum class Fall { falschePin, unerreichbar, schluesselbund };
    struct Zeile
    {
        const char* name;
        Fall fall;
        QList<BankSchritt> schritte;
        Step seite;
        QString text;
    };
    const QString pinFalsch = u"HIRMG:2:2+9800::Dialog abgebrochen.'HIRMS:3:2:1+9942::PIN falsch.'"_s;
    const Zeile faelle[] = {
        { "wrong PIN", Fall::falschePin, QList<BankSchritt> { schritt(pinFalsch), schritt(dialogEnde) },
            Step::credentials, u"Dialog abgebrochen.\nPIN falsch."_s },
        { "unreachable bank", Fall::unerreichbar, {}, Step::credentials, {} },
        { "refusing keyring", Fall::schluesselbund,
            verfahrensabfrage({ appFreigabe }) + synchronisierung() + anmeldungOhneTan({ giro }), Step::tanMethod,
            BankZugangSpeicher::Fehler(-25308).text() },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        o.schluesselbund.scheitereMit(fall.fall == Fall::schluesselbund ? std::optional<qint32>(-25308) : std::nullopt);
        // The unreachable bank: an address where nothing listens.
        std::optional<Bankliste> anderswo;
        if (fall.fall == Fall::unerreichbar) {
            liste.reset();
            anderswo.emplace(u"https://127.0.0.1:9/fints"_s);
        }
        // The second try: from the login page the whole way, from the method page its steps.
        const QList<BankSchritt> nochmal = fall.seite == Step::credentials
            ? verfahrensabfrage({ appFreigabe }) + synchronisierung() + anmeldungOhneTan({ giro })
            : synchronisierung() + anmeldungOhneTan({ giro });
        SkriptBank bank(pin, fall.schritte + nochmal);
        bedienMit(bank);
        BankWizardView* w = oeffneAssistent();
        ASSERT_TRUE(w);
        meldeAn(*w);
        warteBisFrei(*w);
        if (fall.seite == Step::tanMethod) {
            ASSERT_EQ(w->modell().step(), Step::tanMethod);
            QTest::mouseClick(w->rahmen(Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
            warteBisFrei(*w);
        }
        ASSERT_EQ(w->modell().step(), fall.seite);
        Fliesstext* fehler = w->fehlerzeile(fall.seite);
        EXPECT_TRUE(fehler->isVisible());
        if (!fall.text.isEmpty())
            EXPECT_EQ(fehler->text(), fall.text);
        else
            EXPECT_FALSE(fehler->text().isEmpty());
        EXPECT_EQ(fehler->palette().color(QPalette::WindowText), Design::warnText(*fehler));
        EXPECT_EQ(w->anmeldefeld()->text(), u"test@user"_s);
        if (fall.seite == Step::credentials)
            EXPECT_EQ(w->pinfeld()->text(), pin);
        EXPECT_EQ(o.schluesselbund.anzahl(), 0);

        // Again, with the bank back and the keyring willing.
        o.schluesselbund.scheitereMit(std::nullopt);
        if (anderswo) {
            anderswo.reset();
            liste.emplace(server->url(u"/fints"_s).toString());
        }
        const std::shared_ptr<FinTSSitzung> vorher = w->modell().sitzung();
        const qsizetype gesendet = bank.anfragen().size();
        QTest::mouseClick(w->aktuellerRahmen()->weiterKnopf(), Qt::LeftButton);
        warteBisFrei(*w);
        if (fall.seite == Step::credentials) {
            EXPECT_NE(w->modell().sitzung(), vorher) << "a fresh session";
            ASSERT_GT(bank.anfragen().size(), gesendet);
            EXPECT_EQ(bank.anfragen().at(gesendet).nachrichtennummer, 1);
            ASSERT_EQ(w->modell().step(), Step::tanMethod);
            QTest::mouseClick(w->rahmen(Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
            warteBisFrei(*w);
        }
        ASSERT_EQ(w->modell().step(), Step::konten) << w->modell().errorMessage().value_or(QString()).toStdString();
        EXPECT_EQ(o.schluesselbund.anzahl(), 1);
        QTest::mouseClick(w->konten()->abbrechenKnopf(), Qt::LeftButton);
        warteBisZu();
        BankZugangSpeicher::loesche(blz + u":test@user"_s, o.schluesselbund);
    }
}

// The access goes to a real Secret Service (a throw-away gnome-keyring on a private D-Bus
// session): without "PIN speichern" it holds no PIN, and no customer id equal to the login.
TEST_F(BankWizardProgrammTest, TheAccessGoesToTheSystemKeyring)
{
    if (qEnvironmentVariableIsSet(imKeyring)) {
        SkriptBank bank(pin, verfahrensabfrage({ appFreigabe }) + synchronisierung() + anmeldungOhneTan({ giro }));
        bedienMit(bank);
        BankWizardView* w = oeffneAssistent();
        ASSERT_TRUE(w);
        meldeAn(*w, u"test@user"_s, false);
        warteBisFrei(*w);
        ASSERT_EQ(w->modell().step(), Step::tanMethod) << w->modell().errorMessage().value_or(QString()).toStdString();
        QTest::mouseClick(w->rahmen(Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
        warteBisFrei(*w);
        ASSERT_EQ(w->modell().step(), Step::konten) << w->modell().errorMessage().value_or(QString()).toStdString();
        QTest::mouseClick(w->konten()->abbrechenKnopf(), Qt::LeftButton);
        warteBisZu();
        EXPECT_TRUE(BankZugangSpeicher::lies(blz + u":test@user"_s, Schluesselbund::system()));
        return;
    }
    PQ_SKIP_OR_FAIL_IF(fehlenderWegwerfkeyring());
    QTemporaryDir tmp;
    const auto lauf = imWegwerfkeyring(tmp.path(), QString::fromLatin1(imKeyring),
        u"secret-tool lookup service "_s + BankZugangSpeicher::dienst() + u" account \"12345678:test@user\" > "
                                                                              u"\"$tmp/zugang\""_s,
        Stapel::schnell);
    ASSERT_EQ(lauf.exitCode, 0) << lauf.stdOut.constData() << lauf.stdErr.constData();
    const std::optional<Bankzugang> z = BankZugangSpeicher::dekodiere(dateiLesen(tmp.filePath(u"zugang"_s)));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->benutzerkennung, u"test@user"_s);
    EXPECT_EQ(z->kundenID, std::nullopt);
    EXPECT_EQ(z->pin, std::nullopt);
    EXPECT_EQ(z->tanVerfahren, u"942"_s);
    EXPECT_EQ(z->kundensystemID, u"SYS-4711"_s);
}

// The take-over of a wizard's result: an entry that is no account (the bank's stand-in, an
// entry without number) never becomes one, and every new account remembers the login it came
// with, so its fetch uses that login and not the bank's first.
TEST_F(BankWizardProgrammTest, TakeOverSkipsStandInsAndRemembersTheLogin)
{
    const auto eintrag = [](const Konto& k) {
        FinTS::GemeldetesKonto g;
        g.kontonummer = k.nummer;
        g.bankleitzahl = blz;
        if (!k.iban.isEmpty())
            g.iban = k.iban;
        g.inhaber = k.inhaber;
        KontoUebernahme e;
        e.konto = g;
        e.name = k.name.isEmpty() ? u"Platzhalter"_s : k.name;
        e.symbol = u"banknote"_s;
        e.farbe = u"blau"_s;
        return e;
    };
    Bankzugang zugang;
    zugang.bankleitzahl = blz;
    zugang.benutzerkennung = u"zweiter@user"_s;
    KontoUebernahme ohneNummer = eintrag(tagesgeld);
    ohneNummer.konto.kontonummer.clear();
    ohneNummer.konto.iban = u"DE44120300000000777777"_s;
    const BankEinrichtung einrichtung { BankInfo { blz, bankname, ort, {}, {} }, zugang, u"Zweitbank"_s,
        { eintrag(platzhalter), eintrag(giro), ohneNummer, eintrag(spar) } };
    // No access is stored: the fetch that follows contacts no bank.
    programm->abrufSteuerung().uebernehme(einrichtung);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return programm->hauptfenster().inhalt()->bankHinweis().has_value(); }, 10'000));
    const std::optional<AccountGroup> g = gruppe(u"Zweitbank"_s);
    ASSERT_TRUE(g);
    QStringList namen;
    for (const BankAccount& k : g->accounts) {
        namen.append(k.displayName);
        EXPECT_EQ(o.einstellungen.text(FinTSDienst::zugangsschluessel(k.id)), blz + u":zweiter@user"_s);
    }
    EXPECT_EQ(namen, (QStringList { giro.name, spar.name }));
    EXPECT_EQ(o.store().accounts().size(), 2);
    EXPECT_TRUE(server->anfragen.isEmpty());
}
