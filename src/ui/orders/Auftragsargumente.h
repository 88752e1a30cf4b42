#pragma once

#include "model/BankAccount.h"
#include "model/Empfaenger.h"
#include "model/Vorlagenordner.h"
#include "model/Zahlungsauftrag.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// What an order window is opened with: the accounts to debit, the account preselected for a new
// order, the order to change or start from, the payee book and template folders, and the
// caller's actions. The window reaches neither the store nor the bank itself.
struct Auftragsargumente
{
    using Auftragsaktion = std::function<void(const Zahlungsauftrag&)>;
    using Vorlagenaktion
        = std::function<void(const QString& name, const std::optional<QString>& ordnerID, const Zahlungsauftrag&)>;

    QList<BankAccount> konten;
    std::optional<QString> vorauswahl;
    std::optional<Zahlungsauftrag> vorlage;
    QList<Empfaenger> empfaengerbuch;
    QList<Vorlagenordner> vorlagenordner;
    // Empty: no template saving offered.
    Vorlagenaktion alsVorlage;
    // Into the outbox; a new entry or in place of the order of the same id, as the caller sees fit.
    Auftragsaktion speichern;
    // To the bank; empty: the window cannot send.
    Auftragsaktion absenden;
    // Changes the standing order the bank holds (only the standing-order window uses it);
    // empty: an order the bank holds can only be kept.
    Auftragsaktion aendern;
    // The order comes from a template: every save files a new order, the template stays.
    bool ausVorlage = false;
    // Runs when the window closes (the window closes itself in any case).
    std::function<void()> close;
};

} // namespace pq
