/*
 * Picks the accounts of a list that the source account can transfer to, which are those with its
 * bank code and a different id; one function collects them and the other only asks whether any
 * exists.
 */
#include "model/Umbuchung.h"

#include <algorithm>

namespace pq::Umbuchung {
namespace {

bool istZiel(const BankAccount& von, const BankAccount& konto)
{
    return konto.bankCode() == von.bankCode() && konto.id != von.id;
}

} // namespace

QList<BankAccount> moeglicheZiele(const BankAccount& von, const QList<BankAccount>& aus)
{
    QList<BankAccount> ziele;
    std::copy_if(
        aus.begin(), aus.end(), std::back_inserter(ziele), [&](const BankAccount& k) { return istZiel(von, k); });
    return ziele;
}

bool moeglich(const BankAccount& von, const QList<BankAccount>& aus)
{
    // Stops at the first target found, so it does less work than testing moeglicheZiele for
    // emptiness.
    return std::any_of(aus.begin(), aus.end(), [&](const BankAccount& k) { return istZiel(von, k); });
}

} // namespace pq::Umbuchung
