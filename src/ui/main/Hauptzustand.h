#pragma once

#include "app/UIState.h"
#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Vorlage.h"
#include "model/Zahlungsauftrag.h"
#include "ui/sidebar/Kontoaktionen.h"
#include "ui/sidebar/SidebarItem.h"
#include "ui/sidebar/Sidebartexte.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

class AccountStore;
class Bankaktionen;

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

// The state of the open main window without widgets that several concerns share: the sidebar's
// selection and the page it chooses, the account actions of the sidebar, the account menu and the
// split view's buttons, and the texts of the account questions. The sheets and their fields
// belong to the controllers beside the split view; the account actions open the account sheets
// through the openers their controller gives. Every action returns at once; store changes run as
// the store's own jobs.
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

    // What opens the sheets of accounts and groups, given by the controller that owns them; until
    // then the actions below that would open one do nothing.
    struct Kontenblattoeffner
    {
        std::function<void(const QString& kontoart)> kontoAnlegen = [](const QString&) {};
        std::function<void()> bankEinrichten = [] {};
        std::function<void(const std::optional<QString>& eltern)> gruppeAnlegen = [](const std::optional<QString>&) {};
        // A PayPal account's access, or the login of a bank account.
        std::function<void(const BankAccount&)> zugangsdaten = [](const BankAccount&) {};
        std::function<void(const BankAccount&)> kontoEntfernen = [](const BankAccount&) {};
        std::function<void(const AccountGroup&)> gruppeEntfernen = [](const AccountGroup&) {};
        // The account and group editors and the question before clearing an account.
        Bearbeitungsaktionen bearbeiten;
    };
    void setzeKontenblattoeffner(Kontenblattoeffner oeffner) { m_oeffner = std::move(oeffner); }
    const Kontenblattoeffner& kontenblattoeffner() const { return m_oeffner; }
    Kontoaktionen kontoaktionen();
    Bearbeitungsaktionen bearbeitungsaktionen();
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

Q_SIGNALS:
    void selectionChanged();
    void kontoImAbrufChanged();
    void auszuegeChanged();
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
    Bankaktionen* m_bank = nullptr;
    Hinweis m_hinweis;
    Kontenblattoeffner m_oeffner;
};

} // namespace pq
