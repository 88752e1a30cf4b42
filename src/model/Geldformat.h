#pragma once

#include "model/Decimal.h"

#include <QString>

namespace pq {

// The one text form of an amount with its currency that every list, print-out and message
// uses: the currency style of the user's current locale for `waehrung` (ISO 4217), with the
// currency's usual decimal places; German and EUR: "-1.234,50 €" (no-break space). There is
// no default currency and no conversion: callers pass the code of the record they show.
// `gebietsschema` pins the locale (tests, exports); empty means the current one.
QString formattedMoney(const Decimal& betrag, const QString& waehrung, const QString& gebietsschema = {});

} // namespace pq
