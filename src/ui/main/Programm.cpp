/*
 * Assembles the running program around one main window. The constructor completes the bank
 * environment, registers each window the registry can open, builds the fetch control and then the
 * main window over it, and gives the main window's content area the statement printer, the message
 * source and the bank actions. It then hands the split view's concerns, the exchange sheets and
 * the TAN prompt their factories over that content area, applies the accent colour and tooltip
 * delay now and on each settings change, and creates the lock guard last. zeige shows the window
 * and starts the idle timer; the destructor takes the main window down before the services it
 * uses.
 */
#include "ui/main/Programm.h"

#include "app/AbrufSteuerung.h"
#include "app/AppConfig.h"
#include "app/AutoLock.h"
#include "app/Bankdienst.h"
#include "app/Sperrhinweis.h"
#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "model/Lokalisierung.h"
#include "platform/Einstellungen.h"
#include "platform/Einstellungsschluessel.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"
#include "store/AccountStore.h"
#include "ui/account/ListenansichtZugang.h"
#include "ui/bank/AccountEditView.h"
#include "ui/bank/BankWizardView.h"
#include "ui/bank/GroupEditView.h"
#include "ui/bank/KontoAnlegenView.h"
#include "ui/bank/PayPalZugangView.h"
#include "ui/bank/TanPromptHost.h"
#include "ui/categories/KategorienVerwaltung.h"
#include "ui/common/AboutView.h"
#include "ui/common/Arbeitsplatz.h"
#include "ui/common/Design.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/HandbuchView.h"
#include "ui/common/ProtokollView.h"
#include "ui/common/Sichern.h"
#include "ui/common/Sperrwache.h"
#include "ui/exchange/ExportView.h"
#include "ui/exchange/ImportLesen.h"
#include "ui/exchange/ImportView.h"
#include "ui/exchange/KontoauszugsEinstellungen.h"
#include "ui/exchange/MoneyMoneyUebernahmeView.h"
#include "ui/exchange/SpaltenzuordnungView.h"
#include "ui/main/Auftragssteuerung.h"
#include "ui/main/Ausgabesteuerung.h"
#include "ui/main/Auszugssteuerung.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Importsteuerung.h"
#include "ui/main/Kategoriensteuerung.h"
#include "ui/main/Kontenblaetter.h"
#include "ui/main/Vorlagensteuerung.h"
#include "ui/orders/DauerauftragFenster.h"
#include "ui/orders/EmpfaengerView.h"
#include "ui/orders/FremdwaehrungFenster.h"
#include "ui/orders/LastschriftView.h"
#include "ui/orders/SammellastschriftView.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/UmbuchungFenster.h"
#include "ui/reports/Auszugsdrucker.h"
#include "ui/reports/Druckauftrag.h"
#include "ui/reports/KategorienberichtView.h"
#include "ui/reports/KontenberichtView.h"
#include "ui/reports/SaldoverlaufFenster.h"
#include "ui/setup/SettingsView.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace pq {

namespace {

// Fills only the fields the caller left null, so a given keyring, settings object or log is kept;
// buch is filled only from an explicit e.protokoll, so with none passed it stays null even though
// m_protokoll falls back to the shared log.
FinTSDienst::Umgebung vervollstaendigt(FinTSDienst::Umgebung umgebung, const Programm::Eingaben& e)
{
    if (!umgebung.schluesselbund)
        umgebung.schluesselbund = &e.schluesselbund;
    if (!umgebung.einstellungen)
        umgebung.einstellungen = &e.einstellungen;
    if (!umgebung.buch && e.protokoll)
        umgebung.buch = e.protokoll;
    return umgebung;
}

} // namespace

// Members are built in declaration order: m_umgebung is completed from e, the automatic lock and
// the statement printer read the already bound m_einstellungen, and m_sichern reads
// m_arbeitsplatz, declared before it; m_abruf stays null until the body below.
Programm::Programm(Eingaben e, QObject* parent)
    : QObject(parent)
    , m_store(e.store)
    , m_einstellungen(e.einstellungen)
    , m_schluesselbund(e.schluesselbund)
    , m_umgebung(vervollstaendigt(e.umgebung, e))
    , m_ui(e.ui ? *e.ui : UIState::geteilt())
    , m_protokoll(e.protokoll ? *e.protokoll : Protokoll::geteilt())
    , m_meldungen(e.meldungen)
    , m_tan(std::make_unique<TanCoordinator>())
    , m_fenster(std::make_unique<Fensterregister>())
    , m_autoLock(std::make_unique<AutoLock>(m_einstellungen, AutoLock::Uhr {}, e.ruhe))
    , m_auszugsdrucker(std::make_unique<Auszugsdrucker>(m_einstellungen))
    , m_arbeitsplatz(e.arbeitsplatz ? *e.arbeitsplatz : Arbeitsplatz::system())
    , m_sichern(std::make_unique<SystemSichern>(m_arbeitsplatz))
{
    // Before any window: the posting lists' rows reach screen readers only through it.
    ListenansichtZugang::installiere();
    // Done before the main window is built over the registry, so every window id is known to it
    // from the start.
    registriereFenster();
    AbrufSteuerung::Dienste dienste;
    // A bank service given in the inputs is used as it is; otherwise the real one runs over the
    // completed m_umgebung.
    dienste.bank = e.bank ? e.bank : Bankdienst::echt(m_umgebung);
    dienste.schluesselbund = &m_schluesselbund;
    dienste.einstellungen = &m_einstellungen;
    // Made before the main window, which takes it by reference.
    m_abruf = std::make_unique<AbrufSteuerung>(m_store, *m_tan, std::move(dienste));
    m_hauptfenster = std::make_unique<Hauptfenster>(m_store, *m_abruf, m_ui, *m_fenster);
    ContentView& inhalt = *m_hauptfenster->inhalt();
    // The printer stays owned by Programm; the content area gets only a pointer to it.
    inhalt.inhalt()->setzeKontodrucker(m_auszugsdrucker.get());
    if (e.meldungen)
        inhalt.verwendeMeldungen(*e.meldungen);
    // Every page, sheet and order window reaches the bank through this one.
    inhalt.inhalt()->zustand().verwendeBank(e.bankaktionen ? *e.bankaktionen : *m_abruf);

    // All three need the main window's content area, so they come after it is built; the TAN
    // prompt comes last.
    registriereBlaetter();
    registriereAustausch();
    registriereTanAbfrage();

    // Tints the application with the accent taken from the settings, against the current palette.
    auto toenen = [this] {
        Design::toeneAnwendung(
            Design::accent(m_einstellungen.text(Einstellungsschluessel::akzentfarbe()), QApplication::palette()));
    };
    // Run once for the current value, then again on each change of the setting, registered with
    // the main window.
    toenen();
    m_einstellungen.beiAenderung(Einstellungsschluessel::akzentfarbe(), m_hauptfenster.get(), toenen);
    auto verzoegern = [this] {
        Design::setzeTooltipVerzoegerung(m_einstellungen.ganzzahl(Einstellungsschluessel::tooltipVerzoegerung()));
    };
    // Same pattern as the accent: applied now and again whenever the tooltip delay setting
    // changes.
    verzoegern();
    m_einstellungen.beiAenderung(Einstellungsschluessel::tooltipVerzoegerung(), m_hauptfenster.get(), verzoegern);

    // The automatic lock follows the store from here, but its idle timer starts only in zeige.
    m_autoLock->folgt(m_store);

    // Made last, so that on a lock each part above has closed its own sheets first; it closes
    // the data windows and whatever dialog remains, and what went unsaved is told after unlocking.
    m_sperrwache = std::make_unique<Sperrwache>(m_store, *m_fenster);
    // What the guard reports as discarded appears as a bank notice in the main window under the
    // lock notice's title.
    connect(m_sperrwache.get(), &Sperrwache::verworfen, m_hauptfenster.get(),
        [this](const QString& text) { m_hauptfenster->inhalt()->setzeBankHinweis(Sperrhinweis::titel(), text); });
    // A print dialog shows the statement whichever window it was opened over, the about window
    // too: every running print job ends with the lock.
    connect(&m_store, &AccountStore::phaseChanged, m_sperrwache.get(), [this] {
        // Only leaving the unlocked phase matters; a change into it is ignored.
        if (m_store.phase() == AccountStore::Phase::unlocked)
            return;
        // Guarded pointers read null once a dialog is deleted, so such a dialog is skipped, and a
        // hidden one is left alone.
        for (const QPointer<QDialog> dialog : Druckauftrag::Wache::geteilt().laufende()) {
            if (dialog && dialog->isVisible())
                dialog->reject();
        }
    });
}

Programm::~Programm()
{
    // The main window's jobs and sheets go before the services they use, the bank actions
    // among them.
    m_hauptfenster.reset();
}

void Programm::zeige()
{
    m_hauptfenster->show();
    // The idle timer starts only once the window is on screen.
    m_autoLock->start();
    // While the password is typed: the unlocked window's first page shows dates.
    QTimer::singleShot(0, m_hauptfenster.get(), [] { Lokalisierung::bereiteDatumVor(); });
}

// Each factory receives an optional argument; only the balance history reads it, as an account id,
// while the others ignore it and build a new view whenever the registry calls them.
void Programm::registriereFenster()
{
    Fensterregister& f = *m_fenster;
    f.registriere(Fensterregister::ueber(), [](const std::optional<QString>&) { return new AboutView; });
    f.registriere(Fensterregister::handbuch(), [](const std::optional<QString>&) { return new HandbuchView; });
    f.registriere(
        Fensterregister::protokoll(), [this](const std::optional<QString>&) { return new ProtokollView(m_protokoll); });
    f.registriere(
        Fensterregister::empfaenger(), [this](const std::optional<QString>&) { return new EmpfaengerView(m_store); });
    // One balance-history window per account id.
    f.registriere(Fensterregister::diagramm(),
        [this](const std::optional<QString>& konto) { return new SaldoverlaufFenster(m_store, konto); });
    f.registriere(Fensterregister::einstellungen(), [this](const std::optional<QString>&) {
        // The settings view is given the message source, which may be null.
        return new SettingsView({ m_einstellungen, m_store, m_protokoll, m_arbeitsplatz, m_meldungen });
    });
}

// Creates each concern over the main window's content area and hands it the factories of its
// sheets and windows, each factory parenting what it makes to the widget it is given.
void Programm::registriereBlaetter()
{
    Hauptbereich& bereich = *m_hauptfenster->inhalt()->inhalt();
    m_konten = new Kontenblaetter(m_store, bereich);
    m_konten->verwendeSchluesselbund(m_schluesselbund);
    // A fetch of a PayPal account without its access asks for it in the account sheets' sheet.
    connect(m_abruf.get(), &AbrufSteuerung::paypalZugangGewuenscht, m_konten, &Kontenblaetter::frageZugang);
    Kontenblaetter::Kontenfabriken konten;
    // The PayPal access sheet is built with a default Pruefer.
    konten.paypalZugang = [](QWidget& eltern, const QString& kontoname, const std::optional<PayPal::Zugang>& vorhanden,
                              std::function<void(const PayPal::Zugang&)> sichern, std::function<void()> schliessen) {
        return new PayPalZugangView(
            kontoname, vorhanden, std::move(sichern), std::move(schliessen), PayPalZugangModell::Pruefer {}, &eltern);
    };
    konten.bankassistent = [this](QWidget& eltern, const QString& productID, TanCoordinator& tan,
                               const QList<BankAccount>& vorhandene, const std::optional<Bankzugang>& bisher,
                               std::function<void(const BankEinrichtung&)> onFinish, std::function<void()> onCancel) {
        // The wizard's product pairs the caller's product ID with the program's version, and it
        // reaches the bank over m_umgebung.
        BankWizardModell::Eingaben e { .tan = tan,
            .vorhandene = vorhandene,
            .onFinish = std::move(onFinish),
            .onCancel = std::move(onCancel),
            .produkt = { productID, AppConfig::fassung() },
            .umgebung = m_umgebung,
            .bisher = bisher };
        return new BankWizardView(std::move(e), &eltern);
    };
    konten.kontoAnlegen
        = [](QWidget& eltern, const QStringList& gruppen, const QString& kontoart, const QList<BankAccount>& vorhandene,
              std::function<void(const BankAccount&, const QString&)> anlegen, std::function<void()> schliessen) {
              return new KontoAnlegenView(
                  gruppen, kontoart, vorhandene, std::move(anlegen), std::move(schliessen), {}, &eltern);
          };
    konten.kontoBearbeiten
        = [](QWidget& eltern, const BankAccount& konto,
              std::function<QFuture<void>(const Kontoeinstellungen&)> speichern, std::function<void()> schliessen) {
              return new AccountEditView(konto, std::move(speichern), std::move(schliessen), &eltern);
          };
    konten.gruppeBearbeiten
        = [](QWidget& eltern, const AccountGroup& gruppe, std::function<QFuture<void>(const AccountGroup&)> speichern,
              std::function<void()> schliessen) {
              return new GroupEditView(gruppe, std::move(speichern), std::move(schliessen), &eltern);
          };
    m_konten->setzeKontenfabriken(std::move(konten));
    m_kategorien = new Kategoriensteuerung(m_store, bereich);
    m_kategorien->setzeKategorienfabrik(
        [](QWidget& eltern, const QList<Category>& kategorien, KategorienVerwaltungModell::Aktionen aktionen) {
            return new KategorienVerwaltung(kategorien, std::move(aktionen), &eltern);
        });
    // Statements.
    m_auszuege = new Auszugssteuerung(m_store, bereich);
    m_auszuege->verwendeArbeitsplatz(m_arbeitsplatz);
    m_auszuege->setzeEinstellungsfabrik(
        [](QWidget& eltern, const QList<BankAccount>& konten, std::function<void(const QString&, bool)> setze,
            std::function<void()> schliessen) -> QDialog* {
            return new KontoauszugsEinstellungen(konten, std::move(setze), std::move(schliessen), &eltern);
        });
    // The open manager follows the store's categories, keeping its selection and editor.
    Hauptbereich* hb = &bereich;
    connect(&m_store, &AccountStore::categoriesChanged, m_hauptfenster.get(), [this, hb] {
        // Only an open dialog under that key is updated; with none open the lookup gives null, the
        // cast stays null and nothing happens.
        if (auto* v = qobject_cast<KategorienVerwaltung*>(hb->dialog(QStringLiteral("kategorien"))))
            v->modell().setzeKategorien(m_store.categories());
    });
    // The open statement settings follow the store's accounts.
    connect(&m_store, &AccountStore::rootChanged, m_hauptfenster.get(), [this, hb] {
        // Same rule as for the categories: an open statement settings dialog gets the store's
        // accounts, otherwise nothing happens.
        if (auto* v = qobject_cast<KontoauszugsEinstellungen*>(hb->dialog(QStringLiteral("auszugseinstellungen"))))
            v->setzeKonten(m_store.accounts());
    });
    // The order windows take their arguments whole, so a stored order or a template can open
    // in them as well as a new order from the account page.
    m_auftraege = new Auftragssteuerung(m_store, bereich);
    // Copied to a local so the template factory captures the order controller's pointer instead of
    // this.
    Auftragssteuerung* auftraege = m_auftraege;
    // A template's page shows its order in the window of the order's kind.
    m_vorlagen = new Vorlagensteuerung(m_store, bereich,
        [auftraege](
            QWidget& eltern, const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> beimSchliessen) {
            // Delegates to the order controller, so a template's order opens in the same window
            // its kind uses for new orders.
            return auftraege->auftragsfenster(eltern, auftrag, ausVorlage, std::move(beimSchliessen));
        });
    // The batch direct debit reads the creditor identifier and the bank's limits from the settings.
    m_vorlagen->setzeSammellastschrift(
        [this](QWidget& eltern, const Vorlagenordner& ordner, const QList<Vorlage>& vorlagen,
            const QList<BankAccount>& konten, std::optional<int> hoechstens,
            std::function<void(const QList<Zahlungsauftrag>&)> speichern,
            std::function<void()> schliessen) -> QDialog* {
            SammellastschriftModell::Eingaben e { ordner, vorlagen, konten, hoechstens, std::move(speichern),
                std::move(schliessen) };
            // The model is built with the settings here and handed to the view.
            return new SammellastschriftView(new SammellastschriftModell(std::move(e), m_einstellungen), &eltern);
        });
    m_auftraege->setzeAuftragsfenster(
        Zahlungsauftrag::Art::ueberweisung, [](QWidget& eltern, Auftragsargumente argumente) -> QDialog* {
            return new UeberweisungFenster(std::move(argumente), &eltern);
        });
    m_auftraege->setzeAuftragsfenster(
        Zahlungsauftrag::Art::umbuchung, [](QWidget& eltern, Auftragsargumente argumente) -> QDialog* {
            return new UmbuchungFenster(std::move(argumente), &eltern);
        });
    // The standing-order window reads the bank's rhythms and days from the program's settings.
    m_auftraege->setzeAuftragsfenster(
        Zahlungsauftrag::Art::dauerauftrag, [this](QWidget& eltern, Auftragsargumente argumente) -> QDialog* {
            // The model gets the order's arguments and the settings; the window is built over it.
            return new DauerauftragFenster(new DauerauftragModell(std::move(argumente), m_einstellungen), &eltern);
        });
    // Direct debits are prepared and kept in the outbox, never sent; the window reads the
    // creditor identifier and the bank's lead times from the program's settings.
    m_auftraege->setzeAuftragsfenster(
        Zahlungsauftrag::Art::lastschrift, [this](QWidget& eltern, Auftragsargumente argumente) -> QDialog* {
            // With absenden and aendern emptied, the window is handed no way to send the order or
            // change it at the bank.
            argumente.absenden = {};
            argumente.aendern = {};
            return new LastschriftView(new LastschriftModell(std::move(argumente), m_einstellungen), &eltern);
        });
    // Foreign-currency orders are prepared and kept, never sent.
    m_auftraege->setzeAuftragsfenster(
        Zahlungsauftrag::Art::fremdwaehrung, [](QWidget& eltern, Auftragsargumente argumente) -> QDialog* {
            // The same two callbacks are emptied as for direct debits before the window is built.
            argumente.absenden = {};
            argumente.aendern = {};
            return new FremdwaehrungFenster(std::move(argumente), &eltern);
        });
}

void Programm::registriereAustausch()
{
    // Import preview, column mapping, the sheet of a long read, the take-over from MoneyMoney,
    // export and report sheets and the save dialog of exports and reports.
    Hauptbereich& bereich = *m_hauptfenster->inhalt()->inhalt();
    // The import controller also takes the UI state.
    m_import = new Importsteuerung(m_store, m_ui, bereich);
    Importsteuerung::Importfabriken einlesen;
    einlesen.importVorschau
        = [](QWidget& eltern, const MoneyMoneyImport::Ergebnis& ergebnis, const QList<BankAccount>& konten,
              const QString& waehrung, const std::optional<Importvorschlag>& vorschlag,
              Importsteuerung::Uebernehmen uebernehmen, std::function<void()> schliessen) -> QDialog* {
        return new ImportView(
            ergebnis, konten, waehrung, vorschlag, std::move(uebernehmen), std::move(schliessen), &eltern);
    };
    einlesen.spaltenzuordnung = [](QWidget& eltern, const QStringList& kopf, const CSV::Zeilen& proben,
                                    std::function<void(const Spaltenzuordnung::Zuordnung&)> uebernehmen,
                                    std::function<void()> schliessen) -> QDialog* {
        return new SpaltenzuordnungView(kopf, proben, std::move(uebernehmen), std::move(schliessen), &eltern);
    };
    einlesen.importLesen
        = [](QWidget& eltern, const QString& dateiname) -> QDialog* { return new ImportLesen(dateiname, &eltern); };
    einlesen.moneyMoney
        = [](QWidget& eltern, const QList<BankAccount>& konten, const QList<Category>& kategorien,
              Importsteuerung::MoneyMoneyUebernehmen uebernehmen, std::function<void()> schliessen) -> QDialog* {
        MoneyMoneyUebernahmeModell::Eingaben e;
        e.konten = konten;
        e.kategorien = kategorien;
        e.uebernehmen = std::move(uebernehmen);
        // The close callback goes into close, and the given widget serves as both the model's
        // owner and the view's parent.
        e.close = std::move(schliessen);
        e.eigner = &eltern;
        return new MoneyMoneyUebernahmeView(std::move(e), &eltern);
    };
    m_import->setzeImportfabriken(std::move(einlesen));
    m_ausgabe = new Ausgabesteuerung(m_store, m_ui, bereich);
    Ausgabesteuerung::Ausgabefabriken ausgabe;
    ausgabe.exportieren = [](QWidget& eltern, const AccountGroup& wurzel, const std::optional<QString>& vorauswahl,
                              Ausgabesteuerung::Exportbindung b) -> QDialog* {
        // The binding's current choice and format are copied and its callbacks moved into the
        // view's inputs.
        return new ExportView({ wurzel, vorauswahl, b.gewaehlt, b.format, std::move(b.setzeGewaehlt),
                                  std::move(b.setzeFormat), std::move(b.exportieren), std::move(b.close) },
            &eltern);
    };
    ausgabe.kontenbericht = [](QWidget& eltern, const AccountGroup& wurzel,
                                std::function<void(const Kontenbericht::Bericht&, Berichtsausgabe)> sichern,
                                std::function<void()> schliessen) -> QDialog* {
        return new KontenberichtView(wurzel, std::move(sichern), std::move(schliessen), {}, &eltern);
    };
    ausgabe.kategorienbericht = [](QWidget& eltern, const QList<Category>& kategorien, const QList<BankAccount>& konten,
                                    std::function<void(const Kategorienbericht::Bericht&, Berichtsausgabe)> sichern,
                                    std::function<void()> schliessen) -> QDialog* {
        return new KategorienberichtView(kategorien, konten, std::move(sichern), std::move(schliessen), {}, &eltern);
    };
    m_ausgabe->setzeAusgabefabriken(std::move(ausgabe));
    // Exports and reports save through the system saver owned by Programm, built over the same
    // desktop services.
    m_ausgabe->verwendeSichern(*m_sichern);
}

void Programm::registriereTanAbfrage()
{
    // Every question of a bank dialogue, the wizard's included, is answered in its prompt; it
    // lives and goes with the main window.
    new TanPromptHost(*m_tan, *m_hauptfenster, m_hauptfenster.get());
}

} // namespace pq

#include "moc_Programm.cpp"
