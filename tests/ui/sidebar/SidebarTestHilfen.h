/*
 * Builds accounts with the fixed first argument "100", so their ids, and the sidebar keys, read
 * "100:<id>". Groups and roots get their accounts and sub-groups as given.
 */
#pragma once

#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Geldformat.h"
#include "support/ModelTestHilfen.h"

#include <QString>

// Small builders of accounts and groups for the sidebar's tables.
namespace pq::test {

inline BankAccount konto(const char* id, const char* saldo = "0", const char* waehrung = "EUR")
{
    BankAccount k = BankAccount::neu(QStringLiteral("100"), QString::fromUtf8(id), QString::fromUtf8(id));
    k.balance = d(saldo);
    k.currencyCode = QString::fromLatin1(waehrung);
    return k;
}

inline AccountGroup gruppe(
    const char* id, const char* name, QList<BankAccount> konten = {}, QList<AccountGroup> gruppen = {})
{
    // Both optional fields stay empty, so the model falls back to its defaults, such as the
    // sub-group symbol "building.columns".
    return AccountGroup { QString::fromUtf8(id), QString::fromUtf8(name), std::nullopt, std::nullopt, std::move(konten),
        std::move(gruppen) };
}

inline AccountGroup wurzel(QList<BankAccount> konten = {}, QList<AccountGroup> gruppen = {})
{
    // The root from leereWurzel appears in the model as "gruppe:alle".
    AccountGroup w = AccountGroup::leereWurzel();
    w.accounts = std::move(konten);
    w.groups = std::move(gruppen);
    return w;
}

} // namespace pq::test
