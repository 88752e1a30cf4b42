#pragma once

#include "model/BankAccount.h"
#include "model/Decimal.h"
#include "model/Posting.h"

#include <QList>
#include <QString>
#include <optional>

namespace pq::MoneyMoneyImport {

// A new account for imported postings: bank code and identifier from the IBAN (bank code
// "0" and the name without a German IBAN), product name and BIC from the bank directory,
// the balance given or 0, the currency of the first posting or "EUR".
BankAccount neuesKonto(const QString& name, const QString& iban, const QList<Posting>& umsaetze,
    const std::optional<Decimal>& kontostand, bool offline);

} // namespace pq::MoneyMoneyImport
