// Locking the program as main() composes it: every window, sheet, alert, file dialog and print
// dialog that shows or writes the database's data closes, none of their actions reaches the
// store, the disk or the bank while locked, and after unlocking nothing stored is lost and the
// user is told what the lock dropped. Editors whose save is still running may be closed or
// locked away without anything calling back into them.
#include "app/AbrufSteuerung.h"
#include "app/Menubefehle.h"
#include "app/Sperrhinweis.h"
#include "app/UIState.h"
#include "fints/dialog/BankZugangSpeicher.h"
#include "model/Uuid.h"
#include "platform/Abgebrochen.h"
#include "platform/MoneyMoneyHost.h"
#include "platform/Protokoll.h"
#include "store/AccountStore.h"
#include "store/Kontoauszugsablage.h"
#include "store/OffenerStore.h"
#include "support/TestSupport.h"
#include "ui/account/Kontoseite.h"
#include "ui/bank/AccountEditView.h"
#include "ui/bank/GroupEditView.h"
#include "ui/categories/KategorienVerwaltung.h"
#include "ui/common/Arbeitsplatz.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/Sichern.h"
#include "ui/exchange/KontoauszuegeView.h"
#include "ui/exchange/KontoauszugsVorschau.h"
#include "ui/exchange/MoneyMoneyUebernahmeView.h"
#include "ui/main/Auftragssteuerung.h"
#include "ui/main/Ausgabesteuerung.h"
#include "ui/main/Auszugssteuerung.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Importsteuerung.h"
#include "ui/main/Kategoriensteuerung.h"
#include "ui/main/Kontenblaetter.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/main/Vorlagensteuerung.h"
#include "ui/reports/Druckauftrag.h"
#include "ui/setup/ProtokollTab.h"
#include "ui/sidebar/KontenUebersichtModell.h"
#include "ui/sidebar/KontenUebersichtView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// A bank that counts what reaches it; a fetch waits until it is stopped.
class SpBank final : public Bankdienst
{
public:
    std::atomic<int> abrufe { 0 };
    std::atomic<int> auftraege { 0 };
    std::atomic<bool> wartet { false };

    FinTSDienst::Abruf abrufen(const QList<BankAccount>&, std::shared_ptr<FinTSFreigabe>, const Fortschritt&,
        const BeimKonto&, std::stop_token stopp) override
    {
        ++abrufe;
        std::mutex m;
        std::unique_lock sperre(m);
        std::condition_variable_any bedingung;
        wartet = true;
        bedingung.wait(sperre, stopp, [] { return false; });
        wartet = false;
        throw Abgebrochen();
    }
    // How an order goes at the bank ("erteile", "loesche", "aendere"); none: answered at once.
    std::function<FinTSDienst::Erteilt(const QString& vorgang, std::stop_token stopp)> auftrag;

    FinTSDienst::Erteilt erteile(const Zahlungsauftrag&, const BankAccount&, std::shared_ptr<FinTSFreigabe>,
        const Fortschritt&, std::stop_token stopp, std::stop_token) override
    {
        ++auftraege;
        return auftrag ? auftrag(u"erteile"_s, stopp) : FinTSDienst::Erteilt {};
    }
    FinTSDienst::Erteilt loesche(const Zahlungsauftrag&, const BankAccount&, std::shared_ptr<FinTSFreigabe>,
        const Fortschritt&, std::stop_token stopp, std::stop_token) override
    {
        ++auftraege;
        return auftrag ? auftrag(u"loesche"_s, stopp) : FinTSDienst::Erteilt {};
    }
    FinTSDienst::Erteilt aendere(const Zahlungsauftrag&, const Zahlungsauftrag&, const BankAccount&,
        std::shared_ptr<FinTSFreigabe>, const Fortschritt&, std::stop_token stopp, std::stop_token) override
    {
        ++auftraege;
        return auftrag ? auftrag(u"aendere"_s, stopp) : FinTSDienst::Erteilt {};
    }
};

// The desktop's own save dialog (it stays open until answered); the rest only recorded.
class SpArbeitsplatz final : public Arbeitsplatz
{
public:
    int speicherfragen = 0;
    void oeffne(const QString&) override { }
    void zeigeImDateimanager(const QString&) override { }
    void waehleOrdner(QWidget&, const QString&, const std::optional<QString>&, Antwort a) override { a(std::nullopt); }
    void waehleSpeicherort(
        QWidget& eltern, const QString& name, const QStringList& filter, const QString& endung, Antwort a) override
    {
        ++speicherfragen;
        Arbeitsplatz::system().waehleSpeicherort(eltern, name, filter, endung, std::move(a));
    }
};

const QString spIban = u"DE02120300000000202051"_s;

struct SpKomponiert
{
    OffenerStore o;
    UIState ui;
    SpArbeitsplatz arbeitsplatz;
    QTemporaryDir protokollordner;
    Protokoll protokoll { protokollordner.path(), true };
    std::shared_ptr<SpBank> bank = std::make_shared<SpBank>();
    Programm programm { { .store = o.store(),
        .einstellungen = o.einstellungen,
        .schluesselbund = o.schluesselbund,
        .ui = &ui,
        .protokoll = &protokoll,
        .bank = bank,
        .arbeitsplatz = &arbeitsplatz } };
    BankAccount giro;

    SpKomponiert()
    {
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
        giro = BankAccount::neu(u"12030000"_s, u"202051"_s, u"Giro"_s);
        giro.iban = spIban;
        giro.balance = d("1234.56");
        giro.postings = { umsatz(tag(3), "-12.50", u"Brot"_s, u"Bäcker"_s, {}),
            umsatz(tag(5), "1000", u"Lohn"_s, u"Firma"_s, {}) };
        warte(o.store().lege(QList<BankAccount> { giro }, u"Bank"_s));
        warte(o.store().addCategory(u"Lebensmittel"_s, u"green"_s));
        // The bank access the fetch would use: without it no fetch would reach the bank anyway.
        Bankzugang zugang;
        zugang.bankleitzahl = u"12030000"_s;
        zugang.adresse = u"https://bank.invalid/fints"_s;
        zugang.benutzerkennung = u"kunde"_s;
        zugang.pin = u"1234"_s;
        BankZugangSpeicher::sichere(zugang, o.schluesselbund);
        protokoll.schreibe(u"Saldo 1234,56 EUR für "_s + spIban);
    }
    ~SpKomponiert() { warte(o.store().save(AccountStore::Speicherart::nebenbei)); }

    ContentView& inhalt() { return *programm.hauptfenster().inhalt(); }
    Hauptbereich& bereich() { return *inhalt().inhalt(); }
    QAction* aktion(Menubefehle::Befehl b) { return programm.hauptfenster().menues()->aktion(b); }
    void sperre()
    {
        QAction* a = aktion(Menubefehle::Befehl::sperren);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        ASSERT_EQ(o.store().phase(), AccountStore::Phase::locked);
        // What was about to open in this turn opens and goes again.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Locks with `probe` holding the stored account's postings as well: once nothing else holds
    // them, it is the only holder (`isDetached`).
    void sperreMitProbe(QList<Posting>& probe)
    {
        probe = o.store().accounts().value(0).postings;
        ASSERT_EQ(probe.size(), 2);
        giro.postings.clear(); // the list the store was given may be the same
        sperre();
    }
    void entsperre()
    {
        warte(o.store().unlockWithPassword(storePasswort));
        ASSERT_EQ(o.store().phase(), AccountStore::Phase::unlocked)
            << o.store().errorMessage().value_or(u"-"_s).toStdString();
        ASSERT_TRUE(warteBis([&] { return inhalt().gesicht() == ContentView::Gesicht::inhalt; }));
    }
    // Every visible window but the main window and those named.
    QStringList offeneFenster(const QList<const QWidget*>& ausser = {})
    {
        QStringList namen;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w == &programm.hauptfenster() || ausser.contains(w))
                continue;
            namen.append(QString(QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' '
                + w->windowTitle()));
        }
        return namen;
    }
};

QFileDialog* spDateidialog(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->objectName() == name && d->isVisible())
            return d;
    }
    return nullptr;
}

} // namespace

TEST(SperreProgramm, ALockClosesEveryWindowWithDataAndNothingOfThemActsUntilUnlocked)
{
    SpKomponiert k;
    QTemporaryDir ablage;
    const QString csv = ablage.filePath(u"umsaetze.csv"_s);
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Buchung;Wert;Wer\n02.03.2026;-1,50;Markt\n");
    }

    // The windows of the registry: the log and the balance history show data, the about box none.
    QWidget* protokoll = k.programm.fenster().oeffne(Fensterregister::protokoll());
    QWidget* verlauf = k.programm.fenster().oeffne(Fensterregister::diagramm(), k.giro.id);
    QWidget* ueber = k.programm.fenster().oeffne(Fensterregister::ueber());
    ASSERT_TRUE(protokoll && verlauf && ueber);
    EXPECT_TRUE(verlauf->windowTitle().contains(u"Giro"_s)) << verlauf->windowTitle().toStdString();

    // The sheets the menu opens, and the import's file dialog.
    k.ui.setzeZeigeExport(true);
    k.ui.setzeZeigeKontenbericht(true);
    k.ui.setzeZeigeKategorienbericht(true);
    for (const char* name : { "export", "kontenbericht", "kategorienbericht" })
        ASSERT_TRUE(k.bereich().dialog(QString::fromLatin1(name))) << name;
    k.aktion(Menubefehle::Befehl::importieren)->trigger();
    ASSERT_TRUE(warteBis([] { return spDateidialog(u"importdialog"_s) != nullptr; }));

    // A report's CSV in the save dialog, waiting for a name.
    k.programm.ausgabesteuerung().zeigeSichern("Giro;" + spIban.toUtf8() + ";1234,56\n", Dateityp::csv());
    ASSERT_TRUE(warteBis([] { return spDateidialog(u"sichern"_s) != nullptr; }));
    QFileDialog* sichern = spDateidialog(u"sichern"_s);
    sichern->setDirectory(ablage.path());

    // The statement's print dialog, over the account's page.
    k.bereich().zustand().setzeSelection(SidebarItem::account(k.giro.id));
    ASSERT_TRUE(k.bereich().kontoseite());
    k.bereich().kontoseite()->modell().drucken(std::nullopt);
    ASSERT_TRUE(warteBis([] {
        const auto laufende = Druckauftrag::Wache::geteilt().laufende();
        return !laufende.isEmpty() && laufende.last()->isVisible();
    }));

    // The notice of an accepted transfer, whose "OK" would fetch both accounts.
    k.inhalt().setzeNachAbruf({ k.giro });
    k.inhalt().setzeBankHinweis(u"Die Bank hat den Auftrag angenommen"_s, u"12,50 € an Bäcker."_s);
    ASSERT_TRUE(k.inhalt().hinweisAlert() && k.inhalt().hinweisAlert()->isVisible());

    // And a file read into the import preview.
    k.programm.importsteuerung().importiere(csv);
    ASSERT_TRUE(warteBis([&] { return k.bereich().dialog(u"spaltenzuordnung"_s) != nullptr; }, 30'000));

    // The writes asked for so far (the account page marks postings seen) are on the disk.
    warte(k.o.store().save(AccountStore::Speicherart::nebenbei));
    const QByteArray vorher = k.o.dateiBytes();
    k.sperre();
    if (testing::Test::HasFatalFailure())
        return;

    // Nothing with data is on screen; the about box stays.
    EXPECT_EQ(k.offeneFenster({ ueber }), QStringList {});
    EXPECT_TRUE(ueber->isVisible());
    EXPECT_EQ(k.inhalt().gesicht(), ContentView::Gesicht::entsperren);
    EXPECT_FALSE(k.ui.zeigeExport() || k.ui.zeigeKontenbericht() || k.ui.zeigeKategorienbericht());

    // Nothing opens or acts while locked: the data windows and the commands that show data, an
    // import, a save, a fetch, an order.
    EXPECT_EQ(k.programm.fenster().oeffne(Fensterregister::protokoll()), nullptr);
    EXPECT_EQ(k.programm.fenster().oeffne(Fensterregister::diagramm(), k.giro.id), nullptr);
    EXPECT_EQ(k.programm.fenster().oeffne(Fensterregister::empfaenger()), nullptr);
    for (auto b : { Menubefehle::Befehl::protokollAnsehen, Menubefehle::Befehl::exportieren,
             Menubefehle::Befehl::kontenDrucken, Menubefehle::Befehl::importieren })
        EXPECT_FALSE(k.aktion(b)->isEnabled()) << Menubefehle::eintrag(b).titel.toStdString();
    k.programm.importsteuerung().importiere(csv);
    EXPECT_FALSE(k.programm.importsteuerung().liestImport());
    const int fragen = k.arbeitsplatz.speicherfragen;
    k.programm.ausgabesteuerung().zeigeSichern("geheim", Dateityp::csv());
    k.programm.ausgabesteuerung().exportVorbereiten({ k.giro.id }, Exportformat {});
    AbrufSteuerung& steuerung = k.programm.abrufSteuerung();
    steuerung.aktualisiere({ k.giro });
    Zahlungsauftrag auftrag;
    auftrag.id = u"a1"_s;
    auftrag.kontoID = k.giro.id;
    steuerung.erteile(auftrag);
    steuerung.loescheBeiDerBank(auftrag);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(k.offeneFenster({ ueber }), QStringList {});
    EXPECT_EQ(k.arbeitsplatz.speicherfragen, fragen);
    EXPECT_FALSE(steuerung.beschaeftigt());
    EXPECT_EQ(k.bank->abrufe.load(), 0);
    EXPECT_EQ(k.bank->auftraege.load(), 0);
    EXPECT_EQ(QDir(ablage.path()).entryList(QDir::Files), QStringList { u"umsaetze.csv"_s });
    EXPECT_EQ(k.o.dateiBytes(), vorher);

    // Unlocked: all is there, nothing reopens by itself, and the notices come one after the
    // other: the one on show at the lock (its fetch dropped), then what the lock cut short.
    k.entsperre();
    if (testing::Test::HasFatalFailure())
        return;
    ASSERT_EQ(k.o.store().accounts().size(), 1);
    EXPECT_EQ(k.o.store().accounts()[0].postings.size(), 2);
    EXPECT_EQ(k.o.store().accounts()[0].balance, d("1234.56"));
    for (const char* name : { "export", "kontenbericht", "kategorienbericht", "spaltenzuordnung", "importVorschau" })
        EXPECT_FALSE(k.bereich().dialog(QString::fromLatin1(name))) << name;
    EXPECT_EQ(k.programm.fenster().offen(Fensterregister::protokoll()), nullptr);

    ASSERT_TRUE(warteBis([&] { return k.inhalt().hinweisAlert() && k.inhalt().hinweisAlert()->isVisible(); }));
    QMessageBox* alert = k.inhalt().hinweisAlert();
    EXPECT_EQ(alert->text(), u"Die Bank hat den Auftrag angenommen"_s);
    alert->buttons().first()->click();
    ASSERT_TRUE(warteBis([&] {
        return k.inhalt().hinweisAlert() && k.inhalt().hinweisAlert() != alert && k.inhalt().hinweisAlert()->isVisible();
    }));
    EXPECT_TRUE(warteBis([&] { return k.bank->abrufe.load() == 1; }))
        << "the fetch of the notice on show at the lock comes back with it";
    alert = k.inhalt().hinweisAlert();
    EXPECT_EQ(alert->text(), Sperrhinweis::titel());
    const QString text = alert->informativeText();
    EXPECT_TRUE(text.contains(u"Der Import wurde beim Sperren verworfen"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"„Kontenübersicht.csv“ wurde nicht gesichert."_s)) << text.toStdString();
    alert->buttons().first()->click();
    QApplication::processEvents();
    EXPECT_FALSE(k.inhalt().bankHinweis());
    EXPECT_EQ(k.bank->abrufe.load(), 1);
}

// A lock while an order is on its way, as the program ships: the bank's answer to a request
// already out is kept while locked and recorded after unlocking (the outbox, the planned
// orders, the notice, and after its "OK" the fetch of the transfer's account); an order the lock
// stops before it went out is not sent, and the notice says so. Nothing of it shows while locked.
TEST(SperreProgramm, AnOrderOnItsWayAtALockIsRecordedAfterUnlocking)
{
    enum class Wann { unterwegs, vorDemSpeichern, vorDemSenden };
    struct Fall
    {
        const char* name;
        QString operation; // erteile, loesche, aendere
        Wann wann;
        QString titel;
        bool bleibt; // the order is still stored afterwards
        QString empfaenger; // of the stored order afterwards
        int abrufe; // fetches after the notice's "OK"
    };
    const QList<Fall> faelle {
        { "send, answer after the lock", u"erteile"_s, Wann::unterwegs, u"Die Bank hat den Auftrag angenommen"_s, false,
            {}, 1 },
        { "send, lock after the answer", u"erteile"_s, Wann::vorDemSpeichern, u"Die Bank hat den Auftrag angenommen"_s,
            false, {}, 1 },
        { "send, stopped before it went out", u"erteile"_s, Wann::vorDemSenden, Sperrhinweis::titel(), true,
            u"Stadtwerke"_s, 0 },
        { "delete, answer after the lock", u"loesche"_s, Wann::unterwegs, u"Der Dauerauftrag ist gelöscht"_s, false, {},
            0 },
        { "change, answer after the lock", u"aendere"_s, Wann::unterwegs, u"Der Dauerauftrag ist geändert"_s, true,
            u"Stadtwerke Nord"_s, 0 },
        { "change, lock after the answer", u"aendere"_s, Wann::vorDemSpeichern, u"Der Dauerauftrag ist geändert"_s,
            true, u"Stadtwerke Nord"_s, 0 },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        SpKomponiert k;
        Zahlungsauftrag auftrag;
        auftrag.id = Uuid::neu();
        auftrag.kontoID = k.giro.id;
        auftrag.empfaenger = u"Stadtwerke"_s;
        auftrag.iban = u"DE89370400440532013000"_s;
        auftrag.betrag = d("49.90");
        if (f.operation != u"erteile"_s) {
            auftrag.art = Zahlungsauftrag::Art::dauerauftrag;
            auftrag.bankauftrag = u"B1"_s;
        }
        warte(k.o.store().aktualisiere(auftrag));
        const QString marke = AbrufSteuerung::unklarSchluessel(auftrag.id);

        std::atomic<bool> unterwegs { false };
        std::atomic<bool> antworten { false };
        k.bank->auftrag = [&](const QString&, std::stop_token stopp) {
            FinTSDienst::Erteilt e;
            FinTS::Rueckmeldung r;
            r.code = u"0020"_s;
            r.text = u"Auftrag ausgeführt."_s;
            e.meldungen = { r };
            unterwegs = true;
            if (f.wann == Wann::unterwegs) {
                // The answer comes after the lock, whose stop does not break the request off.
                while (!antworten)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else if (f.wann == Wann::vorDemSenden) {
                std::mutex m;
                std::unique_lock sperre(m);
                std::condition_variable_any bedingung;
                bedingung.wait(sperre, stopp, [] { return false; });
                throw Abgebrochen();
            }
            return e;
        };
        if (f.wann == Wann::vorDemSpeichern) {
            // Locked from the menu in the turn after the store took the answer, before its write ended.
            auto einmal = std::make_shared<QMetaObject::Connection>();
            *einmal = QObject::connect(&k.o.store(), &AccountStore::auftraegeChanged, &k.o.store(), [&k, einmal] {
                QObject::disconnect(*einmal);
                QMetaObject::invokeMethod(
                    &k.o.store(), [&k] { k.aktion(Menubefehle::Befehl::sperren)->trigger(); }, Qt::QueuedConnection);
            });
        }

        if (f.operation == u"erteile"_s) {
            k.programm.abrufSteuerung().erteile(auftrag);
        } else if (f.operation == u"loesche"_s) {
            k.programm.abrufSteuerung().loescheBeiDerBank(auftrag);
        } else {
            Zahlungsauftrag neu = auftrag;
            neu.empfaenger = u"Stadtwerke Nord"_s;
            k.programm.abrufSteuerung().aendereBeiDerBank(neu);
        }
        AbrufSteuerung& steuerung = k.programm.abrufSteuerung();
        if (f.wann == Wann::vorDemSpeichern) {
            ASSERT_TRUE(warteBis([&] { return k.o.store().phase() == AccountStore::Phase::locked; }, 30'000));
        } else {
            ASSERT_TRUE(warteBis([&] { return unterwegs.load(); }, 30'000));
            k.sperre();
            if (testing::Test::HasFatalFailure())
                return;
        }
        if (f.wann == Wann::unterwegs) {
            // Busy, with a word that shows nothing of the order, until the answer is in.
            EXPECT_TRUE(steuerung.beschaeftigt());
            EXPECT_EQ(k.inhalt().kapseltext()->text(), u"Warte auf die Antwort der Bank …"_s);
            QTest::qWait(100);
            const QByteArray gesperrt = k.o.dateiBytes();
            antworten = true;
            ASSERT_TRUE(warteBis([&] { return !steuerung.beschaeftigt(); }, 30'000));
            QTest::qWait(100);
            EXPECT_EQ(k.o.dateiBytes(), gesperrt) << "nothing written while locked";
        }
        ASSERT_TRUE(warteBis([&] { return !steuerung.beschaeftigt(); }, 30'000));
        QTest::qWait(100);
        EXPECT_EQ(k.offeneFenster(), QStringList {});
        if (f.operation == u"erteile"_s) {
            EXPECT_TRUE(k.o.einstellungen.hatWert(marke)) << "the mark stays while locked";
        }

        k.entsperre();
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(warteBis([&] {
            return k.inhalt().hinweisAlert() && k.inhalt().hinweisAlert()->isVisible()
                && k.inhalt().hinweisAlert()->text() == f.titel;
        })) << (k.inhalt().bankHinweis() ? k.inhalt().bankHinweis()->titel.toStdString() : std::string("no notice"));
        std::optional<Zahlungsauftrag> danach;
        for (const Zahlungsauftrag& a : k.o.store().auftraege()) {
            if (a.id == auftrag.id)
                danach = a;
        }
        EXPECT_EQ(danach.has_value(), f.bleibt);
        if (danach) {
            EXPECT_EQ(danach->empfaenger, f.empfaenger);
        }
        EXPECT_FALSE(k.o.einstellungen.hatWert(marke));
        EXPECT_EQ(k.bank->auftraege.load(), 1) << "sent once";
        if (f.wann == Wann::vorDemSenden) {
            EXPECT_TRUE(k.inhalt().hinweisAlert()->informativeText().contains(
                u"Das Senden wurde beim Sperren abgebrochen. Der Auftrag wurde nicht abgeschickt"_s))
                << k.inhalt().hinweisAlert()->informativeText().toStdString();
        }
        k.inhalt().hinweisAlert()->buttons().first()->click();
        if (f.abrufe > 0) {
            EXPECT_TRUE(warteBis([&] { return k.bank->abrufe.load() == f.abrufe; }));
        }
        QTest::qWait(50);
        EXPECT_EQ(k.bank->abrufe.load(), f.abrufe);
        // "Trotzdem senden" is not asked for: nothing is left unclear.
        EXPECT_FALSE(steuerung.nochmalSenden());
    }
}

// A fetch cut short by the lock, a transfer's "Noch einmal senden?" and a take-over from
// MoneyMoney whose reads end after the lock: nothing reaches the locked store, and the notice
// after unlocking says what was cut short.
TEST(SperreProgramm, WhatALockCutsShortIsToldAfterUnlocking)
{
    const QByteArray vorher = qgetenv(MoneyMoneyHost::umgebungsvariable());
    qputenv(MoneyMoneyHost::umgebungsvariable(), PQ_MONEYMONEY_ANTWORTEN "/aufnahme");
    {
        SpKomponiert k;
        AbrufSteuerung& steuerung = k.programm.abrufSteuerung();
        steuerung.aktualisiere({ k.giro });
        ASSERT_TRUE(warteBis([&] { return k.bank->wartet.load(); }, 30'000));

        // The take-over runs its reads on a worker; their end comes after the lock.
        k.programm.hauptfenster().menues()->aktualisiere();
        QAction* mm = k.aktion(Menubefehle::Befehl::ausMoneyMoney);
        ASSERT_TRUE(mm->isEnabled());
        mm->trigger();
        auto* blatt = qobject_cast<MoneyMoneyUebernahmeView*>(k.bereich().dialog(u"moneyMoney"_s));
        ASSERT_NE(blatt, nullptr);
        ASSERT_TRUE(warteBis([&] { return !blatt->modell().laedt(); }, 10'000));
        ASSERT_TRUE(blatt->uebernehmenKnopf()->isEnabled());
        blatt->uebernehmenKnopf()->click();
        const qsizetype konten = k.o.store().accounts().size();
        k.sperre();
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_FALSE(steuerung.beschaeftigt());
        ASSERT_TRUE(warteBis([&] { return !k.bank->wartet.load(); }, 30'000));
        // Long enough for the take-over's reads to have ended.
        ASSERT_TRUE(warteBis(
            [&] {
                return k.inhalt().bankHinweis()
                    && k.inhalt().bankHinweis()->text.contains(u"Übernahme aus MoneyMoney"_s);
            },
            30'000));
        EXPECT_EQ(k.offeneFenster(), QStringList {});

        k.entsperre();
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_EQ(k.o.store().accounts().size(), konten);
        ASSERT_TRUE(warteBis([&] { return k.inhalt().hinweisAlert() && k.inhalt().hinweisAlert()->isVisible(); }));
        QMessageBox* alert = k.inhalt().hinweisAlert();
        EXPECT_EQ(alert->text(), Sperrhinweis::titel());
        EXPECT_TRUE(alert->informativeText().contains(u"Der Abruf wurde beim Sperren abgebrochen."_s))
            << alert->informativeText().toStdString();
        EXPECT_TRUE(alert->informativeText().contains(u"Die Übernahme aus MoneyMoney wurde beim Sperren verworfen"_s))
            << alert->informativeText().toStdString();
        alert->buttons().first()->click();
        EXPECT_EQ(k.bank->abrufe.load(), 1);
    }
    qunsetenv(MoneyMoneyHost::umgebungsvariable());
    if (!vorher.isEmpty())
        qputenv(MoneyMoneyHost::umgebungsvariable(), vorher);
}

// An editor closed, or locked away, while its save runs: its end calls nothing back (the
// watcher went with it), and what it saved is stored.
// The pages keep nothing of the database while locked: the account page, the overview and the
// category pages let go of the postings (the store's tree is then the last holder, and goes),
// no label keeps a name or an amount, and the unlock builds the page afresh.
TEST(SperreProgramm, ALockLetsEveryPageGoOfTheData)
{
    SpKomponiert k;
    Hauptzustand& z = k.bereich().zustand();
    z.setzeSelection(SidebarItem::gruppe(u"alle"_s));
    z.setzeSelection(SidebarItem::nur(SidebarItem::Art::unkategorisiert));
    ASSERT_TRUE(k.bereich().kategorieumsaetze());
    z.setzeSelection(SidebarItem::account(k.giro.id));
    Kontoseite* seite = k.bereich().kontoseite();
    ASSERT_TRUE(seite->modell().hatKonto());
    const auto texte = [&] {
        QStringList t;
        for (const QLabel* l : k.bereich().findChildren<QLabel*>())
            t.append(l->text());
        return t.join(u'|');
    };
    ASSERT_TRUE(texte().contains(u"1.234,56"_s)) << texte().toStdString();
    QList<Posting> probe;
    k.sperreMitProbe(probe);
    if (testing::Test::HasFatalFailure())
        return;
    // The last other holder lets go on a worker thread.
    EXPECT_TRUE(warteBis([&] { return probe.isDetached(); })) << "a page still holds the postings";
    EXPECT_FALSE(seite->modell().hatKonto());
    EXPECT_TRUE(seite->modell().alleKonten().isEmpty());
    EXPECT_TRUE(seite->modell().umsatzfilter().postings().isEmpty());
    EXPECT_TRUE(k.bereich().uebersicht()->modell().gruppe().allAccounts().isEmpty());
    EXPECT_FALSE(k.bereich().kategorieumsaetze());
    const QString gesperrt = texte();
    for (const QString& daten : { u"Giro"_s, u"1.234,56"_s, u"Bäcker"_s, spIban })
        EXPECT_FALSE(gesperrt.contains(daten)) << daten.toStdString() << " in " << gesperrt.toStdString();
    EXPECT_FALSE(seite->druckaktion()->isEnabled());

    k.entsperre();
    if (testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(warteBis([&] { return seite->modell().hatKonto(); }));
    EXPECT_EQ(seite->modell().konto().id, k.giro.id);
    EXPECT_EQ(seite->modell().konto().postings.size(), 2);
    EXPECT_TRUE(texte().contains(u"1.234,56"_s)) << texte().toStdString();
}

TEST(SperreProgramm, AnEditorGoesWhileItsSaveRuns)
{
    enum class Wie { schliessen, sperren };
    struct Fall
    {
        const char* name;
        Wie wie;
    };
    for (const Fall& fall : { Fall { "closed", Wie::schliessen }, Fall { "locked", Wie::sperren } }) {
        SCOPED_TRACE(fall.name);
        SpKomponiert k;
        const QString gruppe = k.o.store().root().groups.value(0).id;
        auto ende = [&] {
            if (fall.wie == Wie::sperren) {
                k.o.store().lock();
            } else {
                k.programm.kontenblaetter().aendere([](Kontenblaetter::Felder& f) {
                    f.kontoZumBearbeiten.reset();
                    f.gruppeZumBearbeiten.reset();
                });
                k.programm.kategoriensteuerung().aendere(
                    [](Kategoriensteuerung::Felder& f) { f.showingCategories = false; });
            }
            // The editor is gone before the store has finished its write.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        // The account editor.
        k.programm.kontenblaetter().aendere([&](Kontenblaetter::Felder& f) { f.kontoZumBearbeiten = k.giro; });
        auto* konto = qobject_cast<AccountEditView*>(k.bereich().dialog(u"kontoBearbeiten"_s));
        ASSERT_TRUE(konto);
        QPointer<AccountEditView> kontoBlatt(konto);
        konto->nameFeld()->selectAll();
        QTest::keyClicks(konto->nameFeld(), u"Hausgiro"_s);
        QTest::keyClick(konto->nameFeld(), Qt::Key_Return);
        ende();
        EXPECT_FALSE(kontoBlatt);
        if (fall.wie == Wie::sperren)
            k.entsperre();
        else
            warte(k.o.store().save(AccountStore::Speicherart::nebenbei));
        EXPECT_EQ(k.o.store().accounts().value(0).displayName, u"Hausgiro"_s);

        // The group editor.
        k.programm.kontenblaetter().aendere(
            [&](Kontenblaetter::Felder& f) { f.gruppeZumBearbeiten = k.o.store().root().groups.value(0); });
        auto* bereich = qobject_cast<GroupEditView*>(k.bereich().dialog(u"gruppeBearbeiten"_s));
        ASSERT_TRUE(bereich);
        QPointer<GroupEditView> bereichBlatt(bereich);
        bereich->nameFeld()->selectAll();
        QTest::keyClicks(bereich->nameFeld(), u"Hausbank"_s);
        QTest::keyClick(bereich->nameFeld(), Qt::Key_Return);
        ende();
        EXPECT_FALSE(bereichBlatt);
        if (fall.wie == Wie::sperren)
            k.entsperre();
        else
            warte(k.o.store().save(AccountStore::Speicherart::nebenbei));
        EXPECT_EQ(k.o.store().root().groups.value(0).id, gruppe);
        EXPECT_EQ(k.o.store().root().groups.value(0).name, u"Hausbank"_s);

        // The category manager applying its rules.
        k.programm.kategoriensteuerung().aendere([](Kategoriensteuerung::Felder& f) { f.showingCategories = true; });
        auto* kategorien = qobject_cast<KategorienVerwaltung*>(k.bereich().dialog(u"kategorien"_s));
        ASSERT_TRUE(kategorien);
        QPointer<KategorienVerwaltung> kategorienBlatt(kategorien);
        kategorien->modell().regelnAnwenden();
        ende();
        EXPECT_FALSE(kategorienBlatt);
        if (fall.wie == Wie::sperren)
            k.entsperre();
        else
            warte(k.o.store().save(AccountStore::Speicherart::nebenbei));
        EXPECT_EQ(k.o.store().categories().size(), 1);
        k.o.pruefeDatei();
    }
}

// The statement archive lets go of the accounts and files it lists on a lock, as the other
// pages do (the accounts it holds carry their postings), and lists them again when shown after
// the unlock.
TEST(SperreProgramm, TheStatementArchiveLetsGoOfItsAccountsOnALock)
{
    SpKomponiert k;
    QTemporaryDir ordner;
    Hauptzustand& z = k.bereich().zustand();
    z.setzeProgrammordner(ordner.path());
    const QString ablage = Kontoauszugsablage::bereiteVor(k.giro, ordner.path());
    {
        QPdfWriter pdf(QDir(ablage).filePath(u"Kontoauszug 2026-001.pdf"_s));
        QPainter p(&pdf);
        p.drawText(QPointF(100, 100), u"Auszug"_s);
    }
    z.liesAuszuege();
    z.setzeSelection(SidebarItem::kontoauszuegeFuer(k.giro.id));
    KontoauszuegeView* seite = k.programm.auszugssteuerung().auszugsseite();
    ASSERT_NE(seite, nullptr);
    ASSERT_TRUE(warteBis([&] { return seite->liste().rowCount() == 1; }));
    EXPECT_EQ(seite->titel()->text(), u"Giro"_s);
    seite->waehle(seite->liste().alle().first().datei.id());
    QList<Posting> probe;
    k.sperreMitProbe(probe);
    if (testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(seite->liste().rowCount(), 0);
    EXPECT_TRUE(seite->liste().alle().isEmpty());
    EXPECT_EQ(seite->auswahl(), std::nullopt);
    EXPECT_EQ(seite->titel()->text(), u"Kontoauszüge"_s);
    EXPECT_TRUE(warteBis([&] { return probe.isDetached(); })) << "the archive still holds the postings";

    k.entsperre();
    if (testing::Test::HasFatalFailure())
        return;
    z.setzeSelection(SidebarItem::kontoauszuegeFuer(k.giro.id));
    EXPECT_TRUE(warteBis([&] { return seite->liste().rowCount() == 1; }));
    EXPECT_EQ(seite->titel()->text(), u"Giro"_s);
    Vorschauspeicher::geteilt().warte();
}

// A lock keeps the export format the user chose (the sheet it was chosen in closes), and the
// settings window, which stays open over a lock, holds back its log tab's "Im Dateimanager
// zeigen" and "Protokoll löschen" until the unlock.
TEST(SperreProgramm, ALockKeepsTheExportFormatAndHoldsTheLogTab)
{
    SpKomponiert k;
    k.ui.setzeZeigeExport(true);
    auto* blatt = k.bereich().dialog(u"export"_s);
    ASSERT_NE(blatt, nullptr);
    auto* format = blatt->findChild<QComboBox*>(u"format"_s);
    ASSERT_NE(format, nullptr);
    const int mt940 = format->findData(Exportformat::artText(Exportformat::Art::mt940));
    ASSERT_GE(mt940, 0);
    format->setCurrentIndex(mt940);
    Q_EMIT format->activated(mt940);
    ASSERT_EQ(k.programm.ausgabesteuerung().felder().exportFormat.art, Exportformat::Art::mt940);

    auto* einstellungen = k.programm.fenster().oeffne(Fensterregister::einstellungen());
    ASSERT_NE(einstellungen, nullptr);
    auto* tab = einstellungen->findChild<ProtokollTab*>();
    ASSERT_NE(tab, nullptr);
    auto* zeigen = tab->findChild<QPushButton*>(u"zeigen"_s);
    auto* loeschen = tab->findChild<QPushButton*>(u"loeschen"_s);
    ASSERT_TRUE(zeigen && loeschen);
    EXPECT_TRUE(zeigen->isEnabled());
    EXPECT_TRUE(loeschen->isEnabled());

    k.sperre();
    if (testing::Test::HasFatalFailure())
        return;
    EXPECT_FALSE(k.ui.zeigeExport());
    EXPECT_EQ(k.bereich().dialog(u"export"_s), nullptr);
    EXPECT_EQ(k.programm.ausgabesteuerung().felder().exportFormat.art, Exportformat::Art::mt940);
    ASSERT_EQ(k.programm.fenster().offen(Fensterregister::einstellungen()), einstellungen);
    EXPECT_TRUE(einstellungen->isVisible());
    EXPECT_FALSE(zeigen->isEnabled());
    EXPECT_FALSE(loeschen->isEnabled());

    k.entsperre();
    if (testing::Test::HasFatalFailure())
        return;
    EXPECT_TRUE(zeigen->isEnabled());
    EXPECT_TRUE(loeschen->isEnabled());
    k.ui.setzeZeigeExport(true);
    blatt = k.bereich().dialog(u"export"_s);
    ASSERT_NE(blatt, nullptr);
    EXPECT_EQ(blatt->findChild<QComboBox*>(u"format"_s)->currentData().toString(),
        Exportformat::artText(Exportformat::Art::mt940));
    einstellungen->close();
}

// A lock while the save dialog asks before replacing a file closes the question and the dialog:
// nothing is written, the file stays as it was, and the notice after unlocking names what was
// not saved, once.
TEST(SperreProgramm, ALockDuringTheReplaceQuestionWritesNothing)
{
    SpKomponiert k;
    QTemporaryDir ablage;
    QFile alt(ablage.filePath(u"umsaetze.csv"_s));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    k.programm.ausgabesteuerung().zeigeSichern("Giro;" + spIban.toUtf8() + ";1234,56\n", Dateityp::csv());
    ASSERT_TRUE(warteBis([] { return spDateidialog(u"sichern"_s) != nullptr; }));
    QFileDialog* sichern = spDateidialog(u"sichern"_s);
    sichern->setDirectory(ablage.path());
    auto* feld = sichern->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(feld, nullptr);
    feld->selectAll();
    QTest::keyClicks(feld, u"umsaetze"_s);
    QTest::keyClick(feld, Qt::Key_Return);
    QMessageBox* frage = nullptr;
    ASSERT_TRUE(warteBis([&] {
        frage = sichern->findChild<QMessageBox*>(u"sichernErsetzen"_s);
        return frage && frage->isVisible();
    }));
    EXPECT_EQ(frage->text(), u"„umsaetze.csv“ gibt es schon."_s);

    k.sperre();
    if (testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(k.offeneFenster(), QStringList {});
    EXPECT_EQ(spDateidialog(u"sichern"_s), nullptr);
    ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
    EXPECT_EQ(alt.readAll(), "alt");
    alt.close();
    EXPECT_EQ(QDir(ablage.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"umsaetze.csv"_s });

    k.entsperre();
    if (testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(warteBis([&] { return k.inhalt().hinweisAlert() && k.inhalt().hinweisAlert()->isVisible(); }));
    const QString text = k.inhalt().hinweisAlert()->informativeText();
    EXPECT_EQ(text.count(u"wurde nicht gesichert."_s), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(u"„Kontenübersicht.csv“ wurde nicht gesichert."_s)) << text.toStdString();
    k.inhalt().hinweisAlert()->buttons().first()->click();
}

// Each controller beside the split view keeps the fields of its sheets: a lock clears every one
// of them, those of open sheets and those that only go with a sheet (a name typed, a file's
// currency, the accounts chosen for an export), so each open sheet closes and nothing of the
// data waits behind the unlock face. Only the export format, the user's choice, outlasts it.
TEST(SperreProgramm, ALockClearsTheFieldsOfEveryController)
{
    SpKomponiert k;
    Programm& p = k.programm;
    const QString gruppe = k.o.store().root().groups.value(0).id;
    Zahlungsauftrag auftrag;
    auftrag.kontoID = k.giro.id;
    auftrag.art = Zahlungsauftrag::Art::ueberweisung;
    p.kontenblaetter().aendere([&](Kontenblaetter::Felder& f) {
        f.kontoZumLeeren = k.giro;
        f.neuerGruppenname = u"Alt"_s;
        f.neueGruppeIn = gruppe;
    });
    p.kategoriensteuerung().aendere([](Kategoriensteuerung::Felder& f) { f.showingCategories = true; });
    p.auszugssteuerung().aendere([](Auszugssteuerung::Felder& f) { f.zeigtAuszugseinstellungen = true; });
    p.vorlagensteuerung().aendere([](Vorlagensteuerung::Felder& f) {
        f.ordnername = u"Alt"_s;
        f.ordnerAbfrage = Ordnerabfrage { QUuid::createUuid(), u"Ordner anlegen"_s, std::nullopt, false };
    });
    p.auftragssteuerung().aendere([&](Auftragssteuerung::Felder& f) { f.auftragZumBearbeiten = auftrag; });
    p.importsteuerung().aendere([](Importsteuerung::Felder& f) {
        f.importWaehrung = u"USD"_s;
        f.zuordnenHinweis = u"Hinweis"_s;
        f.importFehler = u"Fehler"_s;
    });
    p.ausgabesteuerung().aendere([&](Ausgabesteuerung::Felder& f) {
        f.exportFormat.art = Exportformat::Art::mt940;
        f.exportKonten = { k.giro.id };
        f.berichtName = u"Bericht"_s;
    });
    const QStringList blaetter { u"umsaetzeLoeschen"_s, u"kategorien"_s, u"auszugseinstellungen"_s, u"ordnerAnlegen"_s,
        u"auftragBearbeiten"_s, u"importFehler"_s };
    for (const QString& name : blaetter)
        ASSERT_TRUE(k.bereich().dialog(name)) << name.toStdString();

    k.sperre();
    if (testing::Test::HasFatalFailure())
        return;
    for (const QString& name : blaetter)
        EXPECT_FALSE(k.bereich().dialog(name)) << name.toStdString();
    const Kontenblaetter::Felder& konten = p.kontenblaetter().felder();
    EXPECT_FALSE(konten.kontoZumLeeren);
    EXPECT_TRUE(konten.neuerGruppenname.isEmpty());
    EXPECT_FALSE(konten.neueGruppeIn);
    EXPECT_FALSE(p.kategoriensteuerung().felder().showingCategories);
    EXPECT_FALSE(p.auszugssteuerung().felder().zeigtAuszugseinstellungen);
    EXPECT_TRUE(p.vorlagensteuerung().felder().ordnername.isEmpty());
    EXPECT_FALSE(p.vorlagensteuerung().felder().ordnerAbfrage);
    EXPECT_FALSE(p.auftragssteuerung().felder().auftragZumBearbeiten);
    const Importsteuerung::Felder& einlesen = p.importsteuerung().felder();
    EXPECT_TRUE(einlesen.importWaehrung.isEmpty());
    EXPECT_FALSE(einlesen.zuordnenHinweis);
    EXPECT_FALSE(einlesen.importFehler);
    const Ausgabesteuerung::Felder& ausgabe = p.ausgabesteuerung().felder();
    EXPECT_EQ(ausgabe.exportFormat.art, Exportformat::Art::mt940);
    EXPECT_TRUE(ausgabe.exportKonten.isEmpty());
    EXPECT_EQ(ausgabe.berichtName, u"Kontenübersicht"_s);
}
