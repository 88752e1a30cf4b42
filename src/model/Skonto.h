#pragma once

#include "model/Decimal.h"

#include <QString>

// Cash discount off an invoice amount and the texts that go with it; also the plain money
// text that amount fields are filled with.
namespace pq::Skonto {

// amount × percentage / 100 rounded to cents (half away from zero); 0 unless both are positive.
Decimal abzug(const Decimal& von, const Decimal& prozent);

// The amount minus `abzug`.
Decimal zahlbetrag(const Decimal& von, const Decimal& prozent);

// "2" for a whole percentage, else the decimal text with a comma ("2,5").
QString prozentText(const Decimal& prozent);

// The amount rounded to cents as "1234,50" or "-0,50": no grouping, no currency sign; it reads
// back into the same amount.
QString geldText(const Decimal& betrag);

// "Skonto 2 Prozent 3,50 Euro".
QString hinweis(const Decimal& prozent, const Decimal& abzug);

} // namespace pq::Skonto
