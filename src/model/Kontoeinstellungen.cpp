/*
 * Writes the editor's choices onto the stored account, leaving untouched every field the editor
 * does not own.
 */
#include "model/Kontoeinstellungen.h"

namespace pq {

void Kontoeinstellungen::wendeAn(BankAccount& konto) const
{
    konto.displayName = displayName;
    konto.productName = productName;
    konto.symbolName = symbolName;
    konto.colorName = colorName;
    if (balance)
        konto.balance = *balance;
    // A false or absent switch becomes nullopt, so a cleared flag is removed instead of being
    // stored as false.
    konto.offline = offline.value_or(false) ? std::optional<bool>(true) : std::nullopt;
    konto.aufgeloest = aufgeloest.value_or(false) ? std::optional<bool>(true) : std::nullopt;
    konto.owner = owner;
    konto.kontoart = kontoart;
}

} // namespace pq
