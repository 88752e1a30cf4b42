#pragma once

#include "model/Decimal.h"

#include <QString>

// What a SEPA direct-debit document (pain.008) can carry, checked before a mandate is kept:
// the mandate windows, the batch check and the pain.008 writer share these rules, so nothing
// is saved that the writer would refuse later.
namespace pq::Lastschriftregeln {

// Trimmed of whitespace at both ends, 1 to 35 characters of A–Z, a–z, 0–9 and
// + ? / - : ( ) . , ' (no umlauts). `mitLeerzeichen` also admits blanks inside, as the newer
// document version does; the default is the rule every version accepts.
bool istMandatsreferenz(const QString& text, bool mitLeerzeichen = false);

// 0.01 to 999,999,999.99 in whole cents.
bool istBetrag(const Decimal& betrag);

// The largest amount one SEPA payment may carry.
const Decimal& hoechstbetrag();

} // namespace pq::Lastschriftregeln
