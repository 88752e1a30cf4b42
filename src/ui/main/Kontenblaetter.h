#pragma once

#include "app/BankEinrichtung.h"
#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Kontoeinstellungen.h"
#include "model/PayPalZugang.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace pq {

class AccountStore;
class Hauptbereich;
class Hauptzustand;
class Schluesselbund;
class TanCoordinator;

// The request that opens the sheet to create an account, with the account kind preset there.
struct Kontovorgabe
{
    QString kontoart;
    bool operator==(const Kontovorgabe&) const = default;
};

// The sheets that set up, edit and remove accounts and groups: the bank wizard (also renewing a
// login), a new account by hand or PayPal with its access, the account and group editors, a new
// group, and the questions before postings, an account or a group go. It keeps their fields and
// gives the account actions of the split view what opens them. It lives as long as the split
// view it serves.
class Kontenblaetter : public QObject
{
    Q_OBJECT

public:
    using Schliessen = std::function<void()>;
    // The editors and the wizard; an empty one opens nothing.
    struct Kontenfabriken
    {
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
        // `bisher`: the stored access of the login to renew; none sets up a new bank.
        std::function<QDialog*(QWidget& eltern, const QString& productID, TanCoordinator& tan,
            const QList<BankAccount>& vorhandene, const std::optional<Bankzugang>& bisher,
            std::function<void(const BankEinrichtung&)> onFinish, Schliessen onCancel)>
            bankassistent;
    };

    // The fields of the sheets and questions; each change notifies through `felderGeaendert`.
    struct Felder
    {
        std::optional<BankAccount> kontoZumLeeren;
        std::optional<Kontovorgabe> kontoAnlegen;
        bool zeigtGruppeAnlegen = false;
        QString neuerGruppenname;
        std::optional<QString> neueGruppeIn;
        std::optional<BankAccount> kontoZumEntfernen;
        std::optional<AccountGroup> gruppeZumEntfernen;
        std::optional<BankAccount> kontoZumBearbeiten;
        std::optional<AccountGroup> gruppeZumBearbeiten;
        bool showingWizard = false;
        // The bank account whose login the wizard renews.
        std::optional<BankAccount> zugangErneuern;
        // The account whose PayPal access the sheet asks for (also asked by a fetch).
        std::optional<BankAccount> paypalZugangFuer;
    };

    Kontenblaetter(AccountStore& store, Hauptbereich& bereich);

    // The keychain the PayPal credentials go to (the system's by default); it must outlive this.
    void verwendeSchluesselbund(Schluesselbund& schluesselbund) { m_schluesselbund = &schluesselbund; }
    void setzeKontenfabriken(Kontenfabriken fabriken) { m_fabriken = std::move(fabriken); }

    const Felder& felder() const { return m_felder; }
    // Opens the sheet that asks for the PayPal access of `konto`.
    void frageZugang(const BankAccount& konto);
    void aendere(const std::function<void(Felder&)>& aenderung);

    // The questions' buttons; a group's name is trimmed of blanks and tabs at both ends and an
    // empty one creates nothing.
    void leerenBestaetigt();
    void kontoEntfernenBestaetigt();
    void gruppeEntfernenBestaetigt();
    void gruppeAnlegenBestaetigt(const QString& name);

Q_SIGNALS:
    void felderGeaendert();

private:
    void baueBlaetter();
    void gibOeffner();
    void sichereZugang(const BankAccount& konto, const PayPal::Zugang& zugang);

    AccountStore& m_store;
    Hauptbereich& m_bereich;
    Hauptzustand& m_zustand;
    Schluesselbund* m_schluesselbund;
    Kontenfabriken m_fabriken;
    Felder m_felder;
};

} // namespace pq
