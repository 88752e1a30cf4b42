/*
 * Compares account states without walking postings: a posting list counts as equal only when both
 * sides share it or both are empty. Groups first compare their own fields and both list sizes,
 * then recurse through accounts and subgroups pairwise in index order.
 */
#include "model/Gleichstand.h"

namespace pq {

bool gleicherStand(const BankAccount& a, const BankAccount& b)
{
    // isSharedWith tests whether both lists use the same shared data, so equal but separately held
    // lists return false here.
    if (!a.postings.isSharedWith(b.postings) && !(a.postings.isEmpty() && b.postings.isEmpty()))
        return false;
    // Shared lists compare equal at once, without looking at a posting.
    return a == b;
}

bool gleicherStand(const AccountGroup& a, const AccountGroup& b)
{
    if (a.id != b.id || a.name != b.name || a.symbolName != b.symbolName || a.colorName != b.colorName
        || a.accounts.size() != b.accounts.size() || a.groups.size() != b.groups.size())
        return false;
    for (qsizetype i = 0; i < a.accounts.size(); ++i) {
        if (!gleicherStand(a.accounts[i], b.accounts[i]))
            return false;
    }
    for (qsizetype i = 0; i < a.groups.size(); ++i) {
        if (!gleicherStand(a.groups[i], b.groups[i]))
            return false;
    }
    return true;
}

} // namespace pq
