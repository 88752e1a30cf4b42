#pragma once

#include "app/BankEinrichtung.h"
#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Kategorienbericht.h"
#include "model/Kontenbericht.h"
#include "model/Kontoeinstellungen.h"
#include "model/MoneyMoneyUebernahme.h"
#include "model/PayPalZugang.h"
#include "model/Spaltenzuordnung.h"
#include "store/AccountStore.h"
#include "ui/main/Ausgabe.h"
#include "ui/main/Dateiimport.h"
#include "ui/main/Hauptzustand.h"
#include "ui/orders/Auftragsargumente.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QSplitter>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QLabel;
class QStackedWidget;
class QToolBar;

namespace pq {

template <class T> class Hintergrundauftrag;
class Arbeitsplatz;
class KontoauszuegeView;
class AuftragsListe;
class Blattsteuerung;
class Einstellungen;
class KontenUebersichtView;
class Kontodrucker;
class Kontoseite;
class Schluesselbund;
class SidebarView;
class TanCoordinator;
class KategorienUebersicht;
class Kategorieumsaetze;

// The split view of the open database: the sidebar on the left, on the right the toolbar, the
// page the selection chooses and the band of sample data. It hosts the questions about accounts
// and groups and the sheets of the account editors, which later parts of the program register
// as factories; without a factory a set field opens nothing and is cleared.
class Hauptbereich : public QSplitter
{
    Q_OBJECT

public:
    struct Blattfabriken
    {
        using Schliessen = std::function<void()>;
        // `vorhandene`: every account of the store, so the sheet makes none the tree holds.
        std::function<QDialog*(QWidget& eltern, const QStringList& gruppen, const QString& kontoart,
            const QList<BankAccount>& vorhandene,
            std::function<void(const BankAccount& konto, const QString& gruppe)> anlegen, Schliessen close)>
            kontoAnlegen;
        std::function<QDialog*(QWidget& eltern, const QString& kontoname,
            const std::optional<PayPal::Zugang>& vorhanden, std::function<void(const PayPal::Zugang&)> sichern,
            Schliessen close)>
            paypalZugang;
        std::function<QDialog*(QWidget& eltern, const AccountGroup& gruppe,
            std::function<QFuture<void>(const AccountGroup&)> speichern, Schliessen close)>
            gruppeBearbeiten;
        // `speichern` applies the edited fields to the account as stored by then.
        std::function<QDialog*(QWidget& eltern, const BankAccount& konto,
            std::function<QFuture<void>(const Kontoeinstellungen&)> speichern, Schliessen close)>
            kontoBearbeiten;
        // The statement-fetching switch of each account; `setze(id, wert)` writes one.
        std::function<QDialog*(QWidget& eltern, const QList<BankAccount>& konten,
            std::function<void(const QString& id, bool wert)> setze, Schliessen schliessen)>
            auszugseinstellungen;
        struct Kategorieaktionen
        {
            std::function<QFuture<void>(const QString& name, const QString& farbe)> add;
            std::function<QFuture<void>(const Category& kategorie)> update;
            std::function<QFuture<void>(const QString& id)> remove;
            std::function<int(const QString& id)> usageCount;
            std::function<QFuture<int>()> applyRules;
        };
        std::function<QDialog*(
            QWidget& eltern, const QList<Category>& categories, Kategorieaktionen aktionen, Schliessen close)>
            kategorien;
        // `bisher`: the stored access of the login to renew; none sets up a new bank.
        std::function<QDialog*(QWidget& eltern, const QString& productID, TanCoordinator& tan,
            const QList<BankAccount>& vorhandene, const std::optional<Bankzugang>& bisher,
            std::function<void(const BankEinrichtung&)> onFinish, Schliessen onCancel)>
            bankassistent;
        // The import preview: the postings read, the accounts to choose from, the currency and
        // the file's suggestion; `uebernehmen` stores the postings and gives the store's count.
        using Uebernehmen = std::function<QFuture<int>(const std::optional<QString>& ziel,
            const std::optional<BankAccount>& neuesKonto, const QList<Category>& neueKategorien,
            const std::optional<Decimal>& kontostand)>;
        std::function<QDialog*(QWidget& eltern, const MoneyMoneyImport::Ergebnis& ergebnis,
            const QList<BankAccount>& konten, const QString& waehrung, const std::optional<Importvorschlag>& vorschlag,
            Uebernehmen uebernehmen, Schliessen close)>
            importVorschau;
        // The batch direct debit of a template folder: the folder, the templates directly in it,
        // the accounts, the item limit (none: the bank's) and the action that files the orders.
        std::function<QDialog*(QWidget& eltern, const Vorlagenordner& ordner, const QList<Vorlage>& vorlagen,
            const QList<BankAccount>& konten, std::optional<int> hoechstens,
            std::function<void(const QList<Zahlungsauftrag>&)> speichern, Schliessen close)>
            sammellastschrift;
        // The column mapping of a table: its header row and the rows after it.
        std::function<QDialog*(QWidget& eltern, const QStringList& kopf, const CSV::Zeilen& proben,
            std::function<void(const Spaltenzuordnung::Zuordnung&)> uebernehmen, Schliessen close)>
            spaltenzuordnung;
        // The take-over from MoneyMoney, shown while `UIState::zeigeMoneyMoney` is set; `eltern`
        // outlives the sheet and may own a take-over that goes on after it has closed.
        using MoneyMoneyUebernehmen = std::function<QFuture<AccountStore::Uebernommen>(
            const QList<MoneyMoneyUebernahme>& eintraege, const QList<Category>& neueKategorien)>;
        std::function<QDialog*(QWidget& eltern, const QList<BankAccount>& konten, const QList<Category>& kategorien,
            MoneyMoneyUebernehmen uebernehmen, Schliessen close)>
            moneyMoney;
    };

    // The export sheet: the tree, the preselected account, the chosen accounts and format
    // (each written back through its setter), `exportieren` and `close`.
    struct Exportbindung
    {
        QSet<QString> gewaehlt;
        Exportformat format;
        std::function<void(const QSet<QString>&)> setzeGewaehlt;
        std::function<void(const Exportformat&)> setzeFormat;
        std::function<void()> exportieren;
        std::function<void()> close;
    };
    using Exportfabrik = std::function<QDialog*(
        QWidget& eltern, const AccountGroup& wurzel, const std::optional<QString>& vorauswahl, Exportbindung bindung)>;
    // The report sheets hand back the report and its output.
    using Kontenberichtfabrik = std::function<QDialog*(QWidget& eltern, const AccountGroup& wurzel,
        std::function<void(const Kontenbericht::Bericht&, Berichtsausgabe)> sichern, std::function<void()> close)>;
    using Kategorienberichtfabrik = std::function<QDialog*(QWidget& eltern, const QList<Category>& kategorien,
        const QList<BankAccount>& konten,
        std::function<void(const Kategorienbericht::Bericht&, Berichtsausgabe)> sichern, std::function<void()> close)>;
    struct Ausgabefabriken
    {
        Exportfabrik exportieren;
        Kontenberichtfabrik kontenbericht;
        Kategorienberichtfabrik kategorienbericht;
    };
    // The print functions of the two reports (the system's print dialog by default).
    struct Berichtsdrucker
    {
        std::function<void(const Kontenbericht::Bericht&)> konten;
        std::function<void(const Kategorienbericht::Bericht&)> kategorien;
    };

    // Asks for the one file to import (`filter`: the dialog's name filters); calls `gewaehlt`
    // with its path, or not at all when the user cancels.
    using Dateiwaehler = std::function<void(
        QWidget& eltern, const QStringList& filter, std::function<void(const QString& pfad)> gewaehlt)>;

    // What the bank wizard needs of the main window's bank actions.
    struct Bankaktionen
    {
        TanCoordinator* tan = nullptr;
        // Tells the user to wait and returns true while a fetch or an order runs.
        std::function<bool()> weigere;
        // Stores the wizard's accounts and fetches the new ones.
        std::function<void(const BankEinrichtung&)> uebernehme;
        // Sends an order to the bank; deletes or changes a standing order held at the bank.
        std::function<void(const Zahlungsauftrag&)> erteile;
        std::function<void(const Zahlungsauftrag&)> loescheBeiDerBank;
        std::function<void(const Zahlungsauftrag&)> aendereBeiDerBank;
    };

    // Builds the order window of one kind over its arguments, as a child of the given window.
    using Auftragsfabrik = std::function<QDialog*(QWidget& eltern, Auftragsargumente argumente)>;

    Hauptbereich(AccountStore& store, UIState& ui, Einstellungen& einstellungen, QWidget* parent = nullptr);
    ~Hauptbereich() override;

    Hauptzustand& zustand() { return m_zustand; }
    SidebarView* seitenleiste() const { return m_seitenleiste; }
    QStackedWidget* detail() const { return m_detail; }
    QToolBar* werkzeuge() const { return m_werkzeuge; }
    QLabel* beispielband() const { return m_band; }
    // The place above the detail area where the banner of a maker's message goes.
    QWidget* meldungsplatz() const { return m_meldungsplatz; }
    // The page on show, or null.
    KontenUebersichtView* uebersicht() const { return m_uebersicht; }
    // The open question or sheet of a field, or null.
    QDialog* dialog(const QString& name) const;

    // Also offers the template folders' batch direct debit once its sheet is given.
    void setzeBlattfabriken(Blattfabriken fabriken);
    const Blattfabriken& blattfabriken() const { return m_fabriken; }
    void setzeBankaktionen(Bankaktionen aktionen) { m_bankaktionen = std::move(aktionen); }
    // The accounts whose last fetch brought nothing new (AbrufSteuerung::ohneNeues), for the
    // account page's fetch line.
    void setzeOhneNeues(const QHash<QString, QDateTime>& ohneNeues);
    // The file dialog of "Umsätze importieren …" (a QFileDialog by default).
    void setzeDateiwaehler(Dateiwaehler waehler) { m_dateiwaehler = std::move(waehler); }
    // Reads the file on a worker thread and shows the preview, the mapping or the alert; a
    // read that ends after a lock or a newer import is dropped. `gelesen` (tests) runs after.
    void importiere(const QString& pfad);
    // True while a file is being read.
    bool liestImport() const { return m_importLaeuft; }
    // How long a file is read before its sheet "Datei wird gelesen" shows, in milliseconds.
    void setzeLesenZeigenNach(int millisekunden) { m_lesenZeigenNach = millisekunden; }
    void setzeAusgabefabriken(Ausgabefabriken fabriken) { m_ausgabefabriken = std::move(fabriken); }
    const Ausgabefabriken& ausgabefabriken() const { return m_ausgabefabriken; }
    // The save panel of exports and reports; it must outlive this (the system's by default).
    void verwendeSichern(Sichern& sichern) { m_sichern = &sichern; }
    void setzeBerichtsdrucker(Berichtsdrucker drucker) { m_drucker = std::move(drucker); }
    // Builds the export file of the chosen accounts in tree order and offers it for saving.
    void exportVorbereiten(const QSet<QString>& konten, const Exportformat& format);
    // Prints a report or offers its PDF or CSV for saving, under the report's title.
    void berichtAusgeben(const Kontenbericht::Bericht& bericht, Berichtsausgabe ausgabe);
    void berichtAusgeben(const Kategorienbericht::Bericht& bericht, Berichtsausgabe ausgabe);
    // Offers content under `berichtName` once the current action has finished.
    void zeigeSichern(const QByteArray& daten, const Dateityp& typ);
    const Bankaktionen& bankaktionen() const { return m_bankaktionen; }
    // The window the account page opens for a new order of this kind; none: it opens nothing.
    void setzeAuftragsfenster(Zahlungsauftrag::Art art, Auftragsfabrik fabrik);
    // The arguments of an order window for a new order from `konto`, wired to the store and
    // the bank actions.
    Auftragsargumente auftragsargumente(const BankAccount& konto);
    // The arguments of the window that shows a stored order (`ausVorlage` false: saving
    // replaces it in place) or a template's order (true: every save files a copy under a new
    // id, and a send hands the bank that copy). A template's order opens without the bank's id
    // of a standing order. `beimSchliessen` runs when the window closes.
    Auftragsargumente auftragsargumente(
        const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> beimSchliessen);
    // The order window of the order's kind (an order without kind: the transfer window) over
    // those arguments, as a child of `eltern`; null when no window of that kind is registered.
    QDialog* auftragsfenster(
        QWidget& eltern, const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> beimSchliessen);
    // The template page on show, or null; its order window, or null.
    QWidget* vorlagenseite() const { return m_vorlagenseite; }
    // The page of the outbox or the planned orders on show, or null.
    AuftragsListe* auftragsliste() const { return m_auftragsliste; }
    QDialog* vorlagenfenster() const;
    // The statement switch of one account: an account that is gone changes nothing.
    void setzeAuszugsabruf(const QString& id, bool wert);
    // Opens and reveals the filed statements (the desktop's by default); it must outlive this.
    void verwendeArbeitsplatz(Arbeitsplatz& arbeitsplatz);
    // The statement archive page, once it has been shown; else null.
    KontoauszuegeView* auszugsseite() const { return m_auszugsseite; }
    // The keychain the PayPal credentials go to (the system's by default); it must outlive this.
    void verwendeSchluesselbund(Schluesselbund& schluesselbund) { m_schluesselbund = &schluesselbund; }
    // Opens a window of the application by its id ("empfaenger").
    void setzeFensteroeffner(std::function<void(const QString&)> oeffne) { m_fensteroeffner = std::move(oeffne); }
    // Opens a window of the application by its id and value ("diagramm" with an account id).
    void setzeWertfensteroeffner(std::function<void(const QString&, const std::optional<QString>&)> oeffne)
    {
        m_wertfensteroeffner = std::move(oeffne);
    }
    // Clears every sheet field of the window and of the account page, so each open sheet
    // closes (done when the database is locked).
    void schliesseBlaetter();
    // The page of the selected account, one for successive accounts.
    Kontoseite* kontoseite() const { return m_kontoseite; }
    // The page of one category's postings (or of the uncategorised ones), or null before the
    // selection first turned to one.
    Kategorieumsaetze* kategorieumsaetze() const { return m_kategorieumsaetze; }
    // Where the statements of the account page and of the category pages go; it must outlive
    // this. None prints nothing.
    void setzeKontodrucker(Kontodrucker* drucker);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* baueDetailspalte();
    QWidget* baueLeerenAnfang();
    void baueDialoge();
    void baueBlatt(const QString& name, std::function<bool()> gesetzt, std::function<void()> leeren,
        std::function<QDialog*(QWidget&)> fabrik);
    QDialog* frage(QWidget& eltern, const QString& titel, const QString& text, const QString& knopf,
        std::function<void()> bestaetigt);
    QDialog* namensfrage(QWidget& eltern);
    QDialog* ordnernamensfrage(QWidget& eltern, const QString& titel, std::function<void(const QString&)> bestaetigt);
    void baueVorlagendialoge();
    void baueImportdialoge();
    void oeffneImport();
    void zeigeGelesen(Dateiimport::Gelesen gelesen);
    // Reads on a worker thread; the result shows in the import sheets, an error in the alert.
    void liesImHintergrund(std::function<Dateiimport::Gelesen()> lesen);
    void importAbbrechen();
    void zeigeNaechstenImport();
    void baueAusgabedialoge();
    void sichereSpaeter(const QByteArray& daten, const QString& name, const Dateityp& typ);
    template <class Bericht>
    void gibAus(const Bericht& bericht, Berichtsausgabe ausgabe, const std::function<void(const Bericht&)>& drucken,
        const std::function<std::optional<QByteArray>(const Bericht&)>& pdf,
        const std::function<QString(const Bericht&)>& csv);
    void zeigeVorlage(const Vorlage& vorlage);
    void verwirfVorlagenseite();
    void zeigeAuftragsliste(Detailwahl::Seite seite);
    void verwirfAuftragsliste();
    void aktualisiereSeitenleiste();
    void aktualisiereDetail();
    void sichereZugang(const BankAccount& konto, const PayPal::Zugang& zugang);
    Kontoseite* baueKontoseite(QWidget* eltern);
    void zeigeKonto(const BankAccount& konto);
    void zeigeKategorieumsaetze(const std::optional<Category>& kategorie);
    void baueAuszugsblaetter();
    void zeigeAuszuege(const Detailwahl& wahl);

    AccountStore& m_store;
    UIState& m_ui;
    Einstellungen& m_einstellungen;
    Hauptzustand m_zustand;
    Blattfabriken m_fabriken;
    Bankaktionen m_bankaktionen;
    Schluesselbund* m_schluesselbund;
    std::function<void(const QString&)> m_fensteroeffner;
    std::function<void(const QString&, const std::optional<QString>&)> m_wertfensteroeffner;
    SidebarView* m_seitenleiste;
    QToolBar* m_werkzeuge = nullptr;
    QStackedWidget* m_detail = nullptr;
    QWidget* m_leer = nullptr;
    QWidget* m_leerOhneKonto = nullptr;
    QWidget* m_leerMitKonto = nullptr;
    QLabel* m_platzhalter = nullptr;
    KontenUebersichtView* m_uebersicht = nullptr;
    // The page of all categories, made anew each time the selection turns to it.
    KategorienUebersicht* m_kategorienSeite = nullptr;
    Kontoseite* m_kontoseite = nullptr;
    // The postings of one category, made anew when the selection turns to another category.
    Kategorieumsaetze* m_kategorieumsaetze = nullptr;
    Kontodrucker* m_kontodrucker = nullptr;
    QLabel* m_band = nullptr;
    QWidget* m_meldungsplatz = nullptr;
    QHash<QString, Blattsteuerung*> m_blaetter;
    QHash<int, Auftragsfabrik> m_auftragsfenster;
    QWidget* m_vorlagenseite = nullptr;
    AuftragsListe* m_auftragsliste = nullptr;
    Detailwahl::Seite m_auftragslisteFuer = Detailwahl::Seite::leer;
    QString m_vorlagenseiteFuer;
    // Cleared before the page goes, so its window's close action does not move the selection.
    std::shared_ptr<bool> m_vorlagenseiteAktiv;
    Dateiwaehler m_dateiwaehler;
    // The reads started; one that is dropped runs to its end on its own thread.
    std::vector<std::unique_ptr<Hintergrundauftrag<Dateiimport::Gelesen>>> m_importe;
    int m_importLauf = 0;
    bool m_importLaeuft = false;
    QString m_importDatei; // the name of the file read last, for the sheet of a long read
    int m_lesenZeigenNach = 800;
    Ausgabefabriken m_ausgabefabriken;
    Sichern* m_sichern;
    Berichtsdrucker m_drucker;
    Arbeitsplatz* m_arbeitsplatz;
    KontoauszuegeView* m_auszugsseite = nullptr;
};

} // namespace pq
