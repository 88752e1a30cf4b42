#pragma once

#include "model/BankAccount.h"
#include "ui/orders/Auftragsargumente.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace pq {

class AccountStore;
class Hauptbereich;
class Hauptzustand;

// The order windows: the window of each kind, the arguments it opens over (a new order from an
// account, a stored order, a template's order) wired to the store and the bank actions, the
// window the account page opens and the sheet of a stored order from the outbox or the planned
// orders. It lives as long as the split view it serves.
class Auftragssteuerung : public QObject
{
    Q_OBJECT

public:
    // Builds the order window of one kind over its arguments, as a child of the given window.
    using Auftragsfabrik = std::function<QDialog*(QWidget& eltern, Auftragsargumente argumente)>;

    // The field of the sheet of a stored order; each change notifies through `felderGeaendert`.
    struct Felder
    {
        // The stored order whose window is open from the outbox or the planned orders.
        std::optional<Zahlungsauftrag> auftragZumBearbeiten;
    };

    Auftragssteuerung(AccountStore& store, Hauptbereich& bereich);

    const Felder& felder() const { return m_felder; }
    void aendere(const std::function<void(Felder&)>& aenderung);

    // The window of this kind; none: no window of that kind opens.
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
    // The window for a new order of this kind from `konto`; null when none is registered.
    QDialog* auftragsfenster(QWidget& eltern, const BankAccount& konto, Zahlungsauftrag::Art art);

Q_SIGNALS:
    void felderGeaendert();

private:
    // The one way from an order window to the bank: fills the window's send (and, for a stored
    // standing order, the change at the bank). `gespeichert`: the stored or template order the
    // window shows, none for a new order from the account page. From a template (`ausVorlage`)
    // what goes out is the copy the window saved last, held in `kopie`.
    void verbindeMitBank(Auftragsargumente& a, const std::optional<Zahlungsauftrag>& gespeichert, bool ausVorlage,
        std::shared_ptr<std::optional<Zahlungsauftrag>> kopie);

    AccountStore& m_store;
    Hauptbereich& m_bereich;
    Hauptzustand& m_zustand;
    QHash<int, Auftragsfabrik> m_auftragsfenster;
    Felder m_felder;
};

} // namespace pq
