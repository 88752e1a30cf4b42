#pragma once

#include "model/AccountGroup.h"
#include "model/BankAccount.h"

namespace pq {

// Whether a view must derive anything anew from an account, decided without walking its
// postings: equal, with the postings taken as equal only when both are the same (shared) list
// or both empty. A list that was copied or read anew (a second unlock) counts as changed, which
// costs a view no more than rebuilding what it derives from it.
bool gleicherStand(const BankAccount& a, const BankAccount& b);
// The same for a group: every account at every depth compared so.
bool gleicherStand(const AccountGroup& a, const AccountGroup& b);

} // namespace pq
