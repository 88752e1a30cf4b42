#pragma once

#include "model/BankAccount.h"
#include "model/BankDirectory.h"
#include "model/Category.h"
#include "model/KontoDruck.h"
#include "model/Posting.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace pq {

class Einstellungen;

// How the pages that print postings build their statements: the stored print options, a row
// from a posting, the period over the rows and an account's head data. Each page chooses its
// postings and walks its own balances; the rest is built here the same way for every page.
namespace Auszugsbau {

// The seven print options as the print dialog last stored them.
KontoDruck::Optionen optionen(const Einstellungen& einstellungen);
// Writes all seven option keys, in the order of KontoDruck::optionsschluessel().
void speichere(const KontoDruck::Optionen& optionen, Einstellungen& einstellungen);

// A posting as a row: its dates, payee, purpose, posting text, amount and pending mark. Counter
// account, currency, category, balance and account name are left to the page.
KontoDruck::Zeile zeile(const Posting& posting);
// A row of one account's statement: also the counter IBAN in groups of four, the posting's own
// currency where it names one and the name of its category among `kategorien`.
KontoDruck::Zeile kontozeile(const Posting& posting, const QList<Category>& kategorien);

// The printed period: the first to the last day of the rows in `zone`
// ("12.05.2026 bis 15.05.2026"), or "keine Umsätze im gewählten Filter" without rows.
QString zeitraum(const QList<KontoDruck::Zeile>& zeilen, const QTimeZone& zone);

// A statement of `zeilen`, printed at `gedrucktAm`, with the period over them and the stored
// print options. Name, bank, balance and currency are the page's to fill in.
KontoDruck::Auszug auszug(
    QList<KontoDruck::Zeile> zeilen, const QDateTime& gedrucktAm, const QTimeZone& zone, const Einstellungen& einstellungen);

// Fills in the head of an account's statement: its name, the bank ("name, city" from the
// directory, else the account's product name), IBAN, BIC (the account's, else the bank's),
// owner, balance and currency.
void kontokopf(KontoDruck::Auszug& auszug, const BankAccount& konto, const BankDirectory& verzeichnis);

} // namespace Auszugsbau

} // namespace pq
