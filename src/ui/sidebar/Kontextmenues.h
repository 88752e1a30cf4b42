#pragma once

#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "ui/common/Menueintrag.h"
#include "ui/sidebar/Kontoaktionen.h"

#include <QList>
#include <functional>
#include <optional>

namespace pq {

// The sidebar's context menus as data: pure functions of the row and the actions.
namespace Kontextmenues {

// The menu of a group row at depth `level`, at place `platz` of `geschwister` sub-groups of its
// parent. The root row has no "Bereich entfernen …": the store never removes the root.
QList<Menueintrag> gruppe(const AccountGroup& gruppe, int level, int platz, int geschwister,
    const Kontoaktionen& aktionen, const Bearbeitungsaktionen& bearbeiten);

// The menu of an account row shown in `inGruppe` (the group that holds it directly).
QList<Menueintrag> konto(const BankAccount& konto, const AccountGroup& inGruppe, const Kontoaktionen& aktionen,
    const Bearbeitungsaktionen& bearbeiten);

// The four reorder entries for an item at `platz` of `anzahl`.
QList<Menueintrag> reihenfolge(int platz, int anzahl, const std::function<void(AccountGroup::Richtung)>& verschiebe);

// The targets of "Verschieben nach": the group names except every one equal to the name of the
// group the account is shown in.
QStringList verschiebeziele(const QStringList& gruppennamen, const QString& eigeneGruppe);

// The menu of the statements rows: for `konto` none the "Kontoauszüge" row itself.
QList<Menueintrag> auszuege(const std::optional<BankAccount>& konto, const std::function<void()>& einstellungen,
    const std::function<void(const std::optional<BankAccount>&)>& imDateimanager);

} // namespace Kontextmenues
} // namespace pq
