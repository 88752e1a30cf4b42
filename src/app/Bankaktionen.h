#pragma once

#include "app/BankEinrichtung.h"
#include "model/BankAccount.h"
#include "model/Zahlungsauftrag.h"

#include <QList>

namespace pq {

class TanCoordinator;

// What the windows ask of the bank: fetching accounts, sending an order, deleting and changing
// a standing order held at the bank, and for the bank wizard the prompt its dialogue asks
// through, the refusal while something runs and the take-over of its result. Each action starts
// its job and returns at once; the outcome comes as a notice. The program composes one
// (AbrufSteuerung) and hands it to every page and controller that reaches the bank.
class Bankaktionen
{
public:
    virtual ~Bankaktionen() = default;

    // The bridge through which bank jobs ask for TANs and approvals.
    virtual TanCoordinator& tan() const = 0;
    // While a fetch or an order runs: tells the user to wait and returns true.
    virtual bool weigere() = 0;
    // Fetches the given accounts; does nothing while a fetch or an order runs.
    virtual void aktualisiere(const QList<BankAccount>& konten) = 0;
    virtual void erteile(const Zahlungsauftrag& auftrag) = 0;
    virtual void loescheBeiDerBank(const Zahlungsauftrag& auftrag) = 0;
    virtual void aendereBeiDerBank(const Zahlungsauftrag& auftrag) = 0;
    // Stores the wizard's new accounts in their group and fetches them, or says that none is new.
    virtual void uebernehme(const BankEinrichtung& einrichtung) = 0;
};

} // namespace pq
