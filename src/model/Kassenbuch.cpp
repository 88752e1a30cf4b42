#include "model/Kassenbuch.h"

#include "model/Uuid.h"

#include <algorithm>

namespace pq::Kassenbuch {
namespace {

// What the posting adds to the account's balance: nothing in a foreign currency.
Decimal wirkung(const Posting& posting, const BankAccount& konto)
{
    return posting.currencyCode == konto.currencyCode ? posting.amount : Decimal();
}

qsizetype finde(const QString& id, const BankAccount& konto)
{
    const auto it
        = std::find_if(konto.postings.begin(), konto.postings.end(), [&](const Posting& p) { return p.id == id; });
    return it == konto.postings.end() ? -1 : it - konto.postings.begin();
}

} // namespace

Posting neuerUmsatz(const QDateTime& datum, const Decimal& betrag, const QString& empfaenger, const QString& zweck,
    const std::optional<QString>& kategorie, const QString& waehrung, const QDateTime& jetzt)
{
    Posting p;
    p.id = Uuid::neu();
    p.bookingDate = datum;
    p.amount = betrag;
    p.currencyCode = waehrung;
    p.counterpartyName = empfaenger.trimmed();
    p.purpose = zweck.trimmed();
    p.isPending = false;
    p.categoryID = kategorie;
    p.addedAt = jetzt;
    return p;
}

BankAccount erfassen(const Posting& posting, const BankAccount& konto)
{
    BankAccount ergebnis = konto;
    ergebnis.postings.append(posting);
    sortiereNachBuchungsdatum(ergebnis.postings);
    ergebnis.balance += wirkung(posting, konto);
    return ergebnis;
}

BankAccount aendern(const Posting& posting, const BankAccount& konto)
{
    const qsizetype stelle = finde(posting.id, konto);
    if (stelle < 0)
        return konto;
    BankAccount ergebnis = konto;
    const Decimal alt = wirkung(ergebnis.postings[stelle], konto);
    ergebnis.postings[stelle] = posting;
    sortiereNachBuchungsdatum(ergebnis.postings);
    ergebnis.balance += wirkung(posting, konto) - alt;
    return ergebnis;
}

BankAccount entfernen(const QString& id, const BankAccount& konto)
{
    const qsizetype stelle = finde(id, konto);
    if (stelle < 0)
        return konto;
    BankAccount ergebnis = konto;
    ergebnis.balance -= wirkung(ergebnis.postings[stelle], konto);
    ergebnis.postings.removeAt(stelle);
    return ergebnis;
}

} // namespace pq::Kassenbuch
