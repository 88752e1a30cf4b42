#pragma once

#include "model/BankAccount.h"
#include "model/Decimal.h"

#include <QString>
#include <optional>

namespace pq {

// What the account editor changes of one account: its name, description, symbol, colour,
// owner, kind, the offline and closed flags and, only when the user typed a new one, its
// balance. It is applied to the account as stored when the editor saves, so whatever a fetch
// merged while the editor was open (balance, times, history, holdings, fetch error) stays.
struct Kontoeinstellungen
{
    QString displayName;
    std::optional<QString> productName;
    QString symbolName;
    std::optional<QString> colorName;
    // Absent: the stored balance stays.
    std::optional<Decimal> balance;
    // Present only as true: a cleared switch removes the flag.
    std::optional<bool> offline;
    std::optional<bool> aufgeloest;
    std::optional<QString> owner;
    std::optional<QString> kontoart;

    bool operator==(const Kontoeinstellungen&) const = default;

    // Writes the nine fields into `konto`; every other field stays as it is.
    void wendeAn(BankAccount& konto) const;
};

} // namespace pq
