/*
 * Forwards amount, currency code and locale unchanged to Lokalisierung::geld.
 */
#include "model/Geldformat.h"

#include "model/Lokalisierung.h"

namespace pq {

QString formattedMoney(const Decimal& betrag, const QString& waehrung, const QString& gebietsschema)
{
    return Lokalisierung::geld(betrag, waehrung, gebietsschema);
}

} // namespace pq
