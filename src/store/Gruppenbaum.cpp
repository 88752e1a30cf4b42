/*
 * Looks up groups in the account tree: a direct child by name, the level of a group id by
 * depth-first search, and a fresh random id that matches neither the root id nor any group already
 * in the tree.
 */
#include "store/Gruppenbaum.h"

#include "model/Uuid.h"

namespace pq::Gruppenbaum {

AccountGroup* direkteGruppe(AccountGroup& root, const QString& name)
{
    for (AccountGroup& g : root.groups) {
        if (g.name == name)
            return &g;
    }
    return nullptr;
}

std::optional<int> ebene(const AccountGroup& root, const QString& id)
{
    for (const AccountGroup& g : root.groups) {
        if (g.id == id)
            return 1;
        // A match inside g's subtree lies one level deeper than it does counted from g.
        if (const std::optional<int> tiefer = ebene(g, id))
            return *tiefer + 1;
    }
    return std::nullopt;
}

QString neueID(const AccountGroup& root, const QString& praefix, bool klein)
{
    for (;;) {
        const QString ziffern = Uuid::neu().left(8);
        const QString id = praefix + (klein ? ziffern.toLower() : ziffern);
        if (id != AccountGroup::wurzelID() && !root.gruppe(id))
            return id;
    }
}

} // namespace pq::Gruppenbaum
