#pragma once

#include "model/Decimal.h"

#include <QMap>
#include <QString>

namespace pq::Geldtexte {

// The totals per currency as money, "EUR" first, then by currency code, joined by " · ";
// empty for no totals. Amounts of different currencies are never added together.
QString summen(const QMap<QString, Decimal>& summen);

} // namespace pq::Geldtexte
