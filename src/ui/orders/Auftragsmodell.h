#pragma once

#include "formats/bank/Auftragspruefung.h"
#include "model/Decimal.h"
#include "model/Empfaenger.h"
#include "model/Zahlungsauftrag.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsargumente.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// What the form of every order window shares, a single order's or a batch's: the change
// signal, the filling at the first showing, and closing once.
class Formularmodell : public QObject
{
    Q_OBJECT

public:
    // Fills the form; runs once, at the first showing.
    virtual void beimOeffnen() { }
    // Runs the caller's close action once, then asks the window to close.
    void schliesse();
    bool geschlossen() const { return m_geschlossen; }

Q_SIGNALS:
    void stateChanged();
    // The window is to close.
    void schliessenGewuenscht();

protected:
    Formularmodell(std::function<void()> beimSchliessen, QObject* parent);

private:
    std::function<void()> m_beimSchliessen;
    bool m_geschlossen = false;
};

// What the forms of all single-order windows share without widgets: the caller's arguments,
// the injected clock and ids, the account the form opens on, the payment block (payee, IBAN,
// BIC, amount, purpose) with its checks, a payee taken from the payee book, the template
// sheet, the footer and the actions that hand the order on: save, send, close. Each form
// builds its order and picks the checks that hold for it.
class Auftragsmodell : public Formularmodell
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;
    using Kennungen = std::function<QString()>;

    const Auftragsargumente& argumente() const { return m_arg; }
    QDateTime jetzt() const { return m_uhr(); }

    // The "Als Vorlage speichern" sheet is shown.
    bool zeigtVorlage = false;
    // The suggestions of the payee field are open (windows with a payee field).
    bool vorschlaegeOffen = false;

    // The payment block as typed. The payee of a direct debit is its debtor; the own-account
    // transfer takes payee, IBAN and BIC from its target account and leaves them empty here;
    // the foreign-currency form keeps its account, not always an IBAN, in a field of its own.
    QString empfaenger;
    QString iban;
    QString bic;
    QString betrag;
    QString zweck;

    // Tells the window that a field changed.
    virtual void geaendert() { Q_EMIT stateChanged(); }
    // The order, or none while the form is incomplete.
    virtual std::optional<Zahlungsauftrag> alsAuftrag() const = 0;

    // The account in the window's header (debited, or credited for a direct debit), and the
    // user's choice of it.
    virtual std::optional<QString> kopfkonto() const = 0;
    virtual void waehleKopfkonto(const QString& id) = 0;

    // Complete, and the texts fit.
    virtual bool vollstaendig() const = 0;
    // The footer offers saving only (and Return saves).
    virtual bool nurSpeichern() const { return true; }
    // The footer offers the bank action ("Weiter").
    virtual bool bankknopf() const { return false; }
    // What stops sending from the chosen account; none when nothing does.
    virtual std::optional<QString> sendeFehler() const { return std::nullopt; }
    virtual QString fusszeilenHinweis() const = 0;
    virtual QString speichernHilfe() const = 0;
    // The footer: ready to save when complete, ready for the bank action when it can go.
    virtual AuftragsFusszeile::Stand fusszeile() const;
    // The name the template sheet proposes: the payee's.
    virtual QString vorlagenVorschlag() const;

    // The amount typed, read with the order option; absent when not usable.
    virtual std::optional<Decimal> betragWert() const;
    // The first thing wrong with payee, purpose or BIC as the bank would get them (too long, no
    // character the bank keeps, not the form of a BIC); none when they can go.
    virtual std::optional<QString> textFehler() const;
    // The live count of purpose and payee against the bank's limits.
    Auftragspruefung::Laenge zweckLaenge() const;
    Auftragspruefung::Laenge nameLaenge() const;
    // A suggestion of the payee book taken: its name, its IBAN (grouped) and its BIC when it
    // has one; the suggestions close.
    virtual void uebernimm(const Empfaenger& eintrag);

    bool mitVorlagen() const { return bool(m_arg.alsVorlage); }
    bool hatVorlage() const { return m_arg.vorlage.has_value(); }
    // Hands the complete order to the caller's save action and closes.
    void speichere();
    // The bank action: hands the order to the caller's save action and on to the bank, and
    // closes; nothing while it cannot go.
    virtual void sende();
    // Hands the order to the caller as a template under `name`; the sheet closes.
    void alsVorlageSichern(const QString& name, const std::optional<QString>& ordnerID);

    // The text without blanks and tabs at both ends.
    static QString ohneBlanks(const QString& text);

protected:
    // Without a clock the system's, without ids fresh UUIDs.
    Auftragsmodell(Auftragsargumente argumente, Uhr uhr, Kennungen kennungen, QObject* parent);

    // The bank action is offered, the form is complete and nothing stops sending.
    bool absendebereit() const;
    // The account a form opens on: the handed-in order's when it is among the accounts
    // offered, for a new order the preselected one; else the first account offered.
    std::optional<QString> anfangskonto() const;
    // A suggestion of the payee book taken: its name, its IBAN (grouped) into `konto`, and its
    // BIC when it has one; the suggestions close.
    void uebernimmEmpfaenger(const Empfaenger& eintrag, QString& name, QString& konto, QString& bic);
    // The account offered under `id`; none without one.
    std::optional<BankAccount> kontoMit(const std::optional<QString>& id) const;
    // What stops an order of `art` from the account `id`: its stored business transactions do
    // not allow the segment; none when nothing does or without such an account.
    std::optional<QString> vorfallFehler(Zahlungsauftrag::Art art, const std::optional<QString>& id) const;
    // The payment block of the handed-in order: payee, IBAN (grouped), BIC, amount, purpose.
    void uebernimmZahlung(const Zahlungsauftrag& vorlage);
    // A payee is named, the IBAN is valid and the amount usable.
    bool zahlungVollstaendig() const;
    // The order of `art` from the account `kontoID` over `wert`: the handed-in order's id and
    // creation time (new ones for a new order), payee and BIC without blanks at both ends (no
    // BIC when empty), the IBAN grouped and the purpose trimmed.
    Zahlungsauftrag zahlung(const QString& kontoID, const Decimal& wert, Zahlungsauftrag::Art art) const;

    Auftragsargumente m_arg;
    Uhr m_uhr;
    Kennungen m_kennungen;
};

} // namespace pq
