#pragma once

#include "model/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace pq::CSV {

// Day, month and year of a point in time as "dd.MM.yyyy" in the Gregorian calendar of `zone`,
// for example "05.03.2026". The day is that of the zone, not of UTC.
QString dateString(const QDateTime& zeitpunkt, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The decimal's canonical text with a comma as separator, for example "2,5" or "-1000".
QString decimalString(const Decimal& wert);

// A money amount with exactly two decimals (ties to even) and a comma, no grouping, for
// example "1234,50", "2,34" for 2.345 or "-7,00".
QString geldString(const Decimal& wert);

} // namespace pq::CSV
