#pragma once

#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Posting.h"

#include <QList>

namespace pq {

// A made-up account tree shown while the open database holds no account, so that a new
// user sees what the program does: two fictional banks with five accounts, one of them
// with fourteen postings around today. It lives in memory only and is never saved.
namespace SampleData {

// Built on first use and the same value for the rest of the run (its dates, and the
// last fetch of `hauptkonto`, are those of the first use).
const AccountGroup& root();
const AccountGroup& sparkasse();
const AccountGroup& raiba();
const BankAccount& hauptkonto();
const BankAccount& miete();
const BankAccount& depot();
const BankAccount& geschaeft();
const BankAccount& kaution();

// The postings of `hauptkonto`, built anew on every call with dates relative to today.
QList<Posting> beispielUmsaetze();

} // namespace SampleData
} // namespace pq
