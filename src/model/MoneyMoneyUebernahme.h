#pragma once

#include "model/Decimal.h"
#include "model/Posting.h"
#include "model/Wertpapier.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// One account to take over from MoneyMoney with what was read of it: filled by the take-over
// window from the bridge's answers, consumed by the store. Never persisted.
struct MoneyMoneyUebernahme
{
    QString kennung; // MoneyMoney's identifier of the account
    QString name;
    std::optional<QString> iban; // normalised, as `MoneyMoneyBruecke::Eintrag::iban` gives it
    QStringList gruppenweg; // names of the enclosing MoneyMoney groups, outermost first
    std::optional<Decimal> saldo;
    QString waehrung;
    std::optional<QString> ziel; // `BankAccount::id` of the account that receives the postings; none: a new one
    QList<Posting> umsaetze;
    QList<Wertpapier> wertpapiere; // empty unless the account is a depot
    QString art; // MoneyMoney's text for the kind of account

    bool operator==(const MoneyMoneyUebernahme&) const = default;

    const QString& id() const { return kennung; }
};

} // namespace pq
