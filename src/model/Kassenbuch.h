#pragma once

#include "model/BankAccount.h"
#include "model/Decimal.h"
#include "model/Posting.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

// The cash book of accounts kept by hand: building a posting entered by the user and
// recording, changing and removing postings. Each operation returns the changed copy of
// the account with its postings ordered by booking date, latest first, and its balance
// moved by the change. Only amounts in the account's own currency move its balance: an
// amount in another currency cannot be added to it.
namespace pq::Kassenbuch {

// A booked posting with a random UUID as id (no content digest), name and purpose trimmed.
Posting neuerUmsatz(const QDateTime& datum, const Decimal& betrag, const QString& empfaenger, const QString& zweck,
    const std::optional<QString>& kategorie, const QString& waehrung,
    const QDateTime& jetzt = QDateTime::currentDateTimeUtc());

// What a field accepts of a typed amount once it has been read.
struct BetragOptionen {
    bool nullErlaubt = false; // "0,00" is an amount (a balance), not an empty field
    bool nurPositiv = false; // above zero: no sign, no zero
    std::optional<Decimal> hoechstens; // inclusive upper bound

    // A posting of the cash book: any sign, never zero (the default).
    static BetragOptionen buchung() { return {}; }
    // A balance: any sign, zero included.
    static BetragOptionen saldo() { return { .nullErlaubt = true }; }
    // An order amount: above zero, at most 999.999.999,99 (the most a SEPA order carries).
    static BetragOptionen auftrag();
    // A percentage (cash discount): above zero, at most 100.
    static BetragOptionen prozent();
};

// The amount typed into a field, read the way people write money by hand:
// blanks and tabs at both ends are ignored; an optional leading "-" or "−"; "12.50" or "12.5"
// (a single point, no comma, one or two digits after it) is a decimal point; otherwise points
// only between groups of three digits ("1.234.567") and at most one comma before the decimals.
// The value is rounded to cents half away from zero, so what is stored is what the list shows.
// Absent for any other text, for more than 15 digits of whole units and for a value the
// options refuse (by default one that rounds to zero).
std::optional<Decimal> betrag(QStringView text, const BetragOptionen& optionen = BetragOptionen::buchung());

// Appends the posting (after postings of the same booking date) without comparing ids.
BankAccount erfassen(const Posting& posting, const BankAccount& konto);

// Replaces the first posting with the same id; the account unchanged when there is none.
BankAccount aendern(const Posting& posting, const BankAccount& konto);

// Removes the first posting with the id; the account unchanged when there is none.
BankAccount entfernen(const QString& id, const BankAccount& konto);

} // namespace pq::Kassenbuch
