#pragma once

#include "model/AccountGroup.h"

#include <QString>
#include <optional>

// Helpers of the store's edits of the account tree; internal to the store.
namespace pq::Gruppenbaum {

// How many levels of groups the store makes below the root (1 = a direct sub-group of the
// root). Every level costs the saved document two levels of nesting (the group and its list
// of groups): a posting of an account in a group of level n nests 2n + 6 deep, 46 at 20
// levels, well within the 64 the database reader accepts. Deeper trees would save and then
// never open again.
inline constexpr int hoechsteEbene = 20;

// The direct sub-group of `root` named `name`, if any.
AccountGroup* direkteGruppe(AccountGroup& root, const QString& name);

// The level of the group `id` below `root` (1 for a direct sub-group), found where
// AccountGroup::fuege finds the parent it places into; none when no group below the root
// has the id.
std::optional<int> ebene(const AccountGroup& root, const QString& id);

// `praefix` and eight hexadecimal digits (lower case when `klein`) that no group of the
// tree holds, taken again in the unlikely case the tree has it.
QString neueID(const AccountGroup& root, const QString& praefix, bool klein);

} // namespace pq::Gruppenbaum
