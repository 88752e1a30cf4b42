#pragma once

#include "model/AccountGroup.h"
#include "model/BankAccount.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace pq {

// The account and group actions the main window fills and hands through the sidebar to every
// row; the main window also runs the account menu's commands through them. Every action returns
// at once; the defaults do nothing.
struct Kontoaktionen
{
    std::function<void()> kontoAnlegen = [] {};
    std::function<void(const std::optional<QString>& eltern)> gruppeAnlegen = [](const std::optional<QString>&) {};
    std::function<void(const BankAccount&)> umsatzErfassen = [](const BankAccount&) {};
    std::function<void(const BankAccount&)> drucken = [](const BankAccount&) {};
    std::function<void()> importieren = [] {};
    std::function<void()> exportieren = [] {};
    std::function<void(const BankAccount&)> entfernen = [](const BankAccount&) {};
    std::function<void(const BankAccount&)> aktualisieren = [](const BankAccount&) {};
    std::function<void(const BankAccount&)> zugangsdaten = [](const BankAccount&) {};
    std::function<void()> neueKontenSuchen = [] {};
    std::function<void(const AccountGroup&)> gruppeEntfernen = [](const AccountGroup&) {};
    std::function<void(const AccountGroup&)> aktualisiereGruppe = [](const AccountGroup&) {};
    // The names of every group below the root, depth first: the targets of "Verschieben nach".
    QStringList gruppennamen;
    std::function<void(const BankAccount&, const QString& gruppe)> verschiebeKonto
        = [](const BankAccount&, const QString&) {};
    std::function<void(const AccountGroup&, AccountGroup::Richtung)> gruppeVerschieben
        = [](const AccountGroup&, AccountGroup::Richtung) {};
    std::function<void(const BankAccount&, AccountGroup::Richtung)> kontoVerschieben
        = [](const BankAccount&, AccountGroup::Richtung) {};
};

// The three editing actions of the rows, which open the main window's editors and the question
// before clearing an account.
struct Bearbeitungsaktionen
{
    std::function<void(const BankAccount&)> onEditAccount = [](const BankAccount&) {};
    std::function<void(const AccountGroup&)> onEditGroup = [](const AccountGroup&) {};
    std::function<void(const BankAccount&)> onClearAccount = [](const BankAccount&) {};
};

} // namespace pq
