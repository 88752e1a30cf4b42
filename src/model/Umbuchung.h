#pragma once

#include "model/BankAccount.h"

#include <QList>

// Between which own accounts a transfer is possible: accounts of the same bank code, never
// the account itself.
namespace pq::Umbuchung {

// The accounts of `aus`, in order, with the source's bank code and another id.
QList<BankAccount> moeglicheZiele(const BankAccount& von, const QList<BankAccount>& aus);

bool moeglich(const BankAccount& von, const QList<BankAccount>& aus);

} // namespace pq::Umbuchung
