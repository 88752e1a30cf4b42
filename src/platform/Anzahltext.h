#pragma once

#include <QString>
#include <QStringView>

namespace pq::Anzahltext {

// A count with its noun in the right number: "1 Umsatz", "0 Umsätze", "3 Umsätze". German
// takes the singular for exactly one and the plural for every other count, zero included.
QString mit(qint64 anzahl, QStringView einzahl, QStringView mehrzahl);

// Only the noun (or any word that agrees with the count) for `anzahl`.
QString wort(qint64 anzahl, QStringView einzahl, QStringView mehrzahl);

} // namespace pq::Anzahltext
