#pragma once

#include "app/UIState.h"
#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "ui/main/Ausgabe.h"
#include "ui/main/Dateiimport.h"
#include "ui/sidebar/Kontoaktionen.h"
#include "ui/sidebar/SidebarItem.h"
#include "ui/sidebar/Sidebartexte.h"
#include "ui/sidebar/Vorlagenaktionen.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace pq {

class AccountStore;
class Bankaktionen;

// The request that opens the sheet to create an account, with the account kind preset there.
struct Kontovorgabe
{
    QString kontoart;
    bool operator==(const Kontovorgabe&) const = default;
};

// The request that opens the name alert for a new template folder: its title and the parent
// folder (none: the top level). The alert always creates a folder; `umbenennen` is not read.
struct Ordnerabfrage
{
    QUuid id = QUuid::createUuid();
    QString titel;
    std::optional<QString> ordner;
    bool umbenennen = false;
    bool operator==(const Ordnerabfrage&) const = default;
};

// The page of the detail area for a selection.
struct Detailwahl
{
    enum class Seite {
        ausgangskorb,
        geplant,
        vorlage,
        gruppe,
        kontoauszuege,
        kontoauszuegeFuer,
        kategorien,
        unkategorisiert,
        kategorie,
        konto,
        leer,
    };
    Seite seite = Seite::leer;
    QString id; // the group, account, category or template shown

    bool operator==(const Detailwahl&) const = default;
};

// The state of the open main window without widgets: the sidebar's selection and the page it
// chooses, the account actions of the sidebar and the account menu, and the fields that open the
// window's sheets and questions, with the texts and the confirmed actions of those questions.
// Every action returns at once; store changes run as the store's own jobs.
class Hauptzustand : public QObject
{
    Q_OBJECT

public:
    Hauptzustand(AccountStore& store, UIState& ui, QObject* parent = nullptr);

    // Routing and the derived values, as pure functions of a selection and the store's data.
    static Detailwahl detailseite(const std::optional<SidebarItem>& auswahl, const AccountGroup& root,
        const QList<Category>& kategorien, const QStringList& vorlagenIDs);
    static std::optional<BankAccount> selectedAccount(
        const std::optional<SidebarItem>& auswahl, const QList<BankAccount>& konten);

    // The questions' texts.
    static QString umsaetzeLoeschenText(const std::optional<BankAccount>& konto);
    static QString kontoEntfernenText(const std::optional<BankAccount>& konto);
    static QString gruppeEntfernenText(const std::optional<AccountGroup>& gruppe);
    static QString gruppeAnlegenText(const std::optional<QString>& eltern, const AccountGroup& root);
    // The name of the group below the root with that id (the root itself is not compared).
    static std::optional<QString> gruppenname(const QString& id, const AccountGroup& root);

    AccountStore& store() const { return m_store; }
    UIState& ui() const { return m_ui; }

    const std::optional<SidebarItem>& selection() const { return m_selection; }
    // Writes the selection; on a change remembers an account and writes the menu state.
    void setzeSelection(const std::optional<SidebarItem>& item);
    const std::optional<QString>& letztesKonto() const { return m_letztesKonto; }
    Detailwahl detailseite() const;
    std::optional<BankAccount> selectedAccount() const;
    std::optional<Category> selectedCategory() const;
    // When nothing is selected and the tree holds an account: the overview of all accounts.
    void waehleStart();
    void zurueckZumKonto();
    void schreibeKontolage();

    // The id of the account a running fetch works on (written by the fetch).
    const std::optional<QString>& kontoImAbruf() const { return m_kontoImAbruf; }
    void setzeKontoImAbruf(const std::optional<QString>& id);

    // The accounts with filed statements and their counts, read from the folders by
    // `liesAuszuege` (when the tree changes and after a fetch), never per drawing.
    const QList<Auszugsbestand>& auszugsbestand() const { return m_auszugsbestand; }
    void liesAuszuege();
    void setzeProgrammordner(const QString& ordner) { m_programmordner = ordner; }
    const QString& programmordner() const { return m_programmordner; }

    Kontoaktionen kontoaktionen();
    Bearbeitungsaktionen bearbeitungsaktionen();
    // The template tree's actions: folder questions and sheets through the fields below, moves
    // and removals as store calls. The batch direct debit stays empty until its sheet exists.
    Vorlagenaktionen vorlagenaktionen();
    // The template the selection names, if the store still holds it.
    std::optional<Vorlage> gewaehlteVorlage() const;
    // Files an order as a new template (new id, now).
    void vorlageAblegen(const QString& name, const std::optional<QString>& ordnerID, const Zahlungsauftrag& auftrag);
    void fuehreAus(UIState::Kontobefehl befehl);

    // The bank the pages, the sidebar, the menus and the controllers act on; it must outlive
    // this. Without one nothing reaches a bank.
    void verwendeBank(Bankaktionen& bank) { m_bank = &bank; }
    Bankaktionen* bank() const { return m_bank; }
    // Fetches the given accounts through that bank.
    void aktualisiere(const QList<BankAccount>& konten);
    // The main window's notice.
    using Hinweis = std::function<void(const QString& titel, const QString& text)>;
    void setzeHinweis(Hinweis hinweis) { m_hinweis = std::move(hinweis); }
    void melde(const QString& titel, const QString& text)
    {
        if (m_hinweis)
            m_hinweis(titel, text);
    }

    // The fields of the sheets and questions; each notifies through `felderGeaendert`.
    struct Felder
    {
        std::optional<BankAccount> kontoZumLeeren;
        std::optional<Kontovorgabe> kontoAnlegen;
        bool zeigtGruppeAnlegen = false;
        QString neuerGruppenname;
        std::optional<QString> neueGruppeIn;
        std::optional<BankAccount> kontoZumEntfernen;
        std::optional<AccountGroup> gruppeZumEntfernen;
        std::optional<BankAccount> paypalZugangFuer;
        std::optional<BankAccount> kontoZumBearbeiten;
        std::optional<AccountGroup> gruppeZumBearbeiten;
        bool zeigtAuszugseinstellungen = false;
        bool showingWizard = false;
        // The bank account whose login the wizard renews.
        std::optional<BankAccount> zugangErneuern;
        bool showingCategories = false;
        // The template side: the folder whose direct debits the batch sheet collects, the name
        // alert of a new folder, the text field shared by that alert and the rename alert, the
        // folder to remove or edit and the template to rename.
        std::optional<Vorlagenordner> sammelordner;
        // The stored order whose window is open from the outbox or the planned orders.
        std::optional<Zahlungsauftrag> auftragZumBearbeiten;
        std::optional<Ordnerabfrage> ordnerAbfrage;
        QString ordnername;
        std::optional<Vorlagenordner> ordnerZumEntfernen;
        std::optional<Vorlagenordner> ordnerZumBearbeiten;
        std::optional<Vorlage> vorlageZumUmbenennen;
        // File import: the postings read (the preview shows while set), what a statement
        // file says about its account and its currency, a table to map (header first), the
        // alert's message, and the previews of further accounts of the same file, in turn.
        std::optional<MoneyMoneyImport::Ergebnis> importErgebnis;
        std::optional<Importvorschlag> importVorschlag;
        QString importWaehrung;
        std::optional<CSV::Zeilen> zumZuordnen;
        std::optional<QString> zuordnenHinweis; // the warning for the preview after the mapping
        std::optional<QString> importLiest; // the file's name while a long read shows its sheet
        std::optional<QString> importFehler;
        QList<Dateiimport::Vorschau> weitereImporte;
        // Export and reports: the format kept from one export to the next, the accounts
        // chosen while the export sheet is open, the report sheets opened from the start page,
        // and the name the save panel offers for a report.
        Exportformat exportFormat;
        QSet<QString> exportKonten;
        bool zeigtKontenbericht = false;
        bool zeigtKategorienbericht = false;
        QString berichtName = QStringLiteral("Kontenübersicht");
    };
    const Felder& felder() const { return m_felder; }
    void aendere(const std::function<void(Felder&)>& aenderung);

    // The questions' buttons.
    void leerenBestaetigt();
    void kontoEntfernenBestaetigt();
    void gruppeEntfernenBestaetigt();
    void gruppeAnlegenBestaetigt(const QString& name);
    // The template side's alerts and sheets; a name is trimmed of blanks and tabs at both ends
    // and an empty one changes nothing.
    void ordnerAnlegenBestaetigt(const QString& name);
    void vorlageUmbenennenBestaetigt(const QString& name);
    void ordnerEntfernenBestaetigt();
    void ordnerBearbeitet(const Vorlagenordner& ordner);

Q_SIGNALS:
    void selectionChanged();
    void kontoImAbrufChanged();
    void auszuegeChanged();
    void felderGeaendert();
    // "Umsatz hinzufügen …": the account's page is asked to open its posting editor.
    void umsatzErfassenGewuenscht(const QString& kontoID);

private:
    AccountStore& m_store;
    UIState& m_ui;
    std::optional<SidebarItem> m_selection;
    std::optional<QString> m_letztesKonto;
    std::optional<QString> m_kontoImAbruf;
    QList<Auszugsbestand> m_auszugsbestand;
    QString m_programmordner;
    Felder m_felder;
    Bankaktionen* m_bank = nullptr;
    Hinweis m_hinweis;
};

} // namespace pq
