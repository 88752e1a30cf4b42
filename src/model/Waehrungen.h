#pragma once

#include <QString>
#include <QStringList>

// The foreign currencies the order windows offer, the label of a currency code, and the order
// in which totals per currency are listed.
namespace pq::Waehrungen {

// Thirteen ISO 4217 codes, the euro not among them: CHF, USD, GBP, DKK, NOK, SEK, PLN, CZK,
// HUF, CAD, AUD, JPY, TRY.
const QStringList& gaengig();

// "USD – US-Dollar": the code, an en dash and the locale's name of the currency; the code alone
// when the locale knows no name for it. An empty `gebietsschema` means the current one.
QString name(const QString& code, const QString& gebietsschema = {});

// The order of totals per currency: "EUR" first, then by code.
bool vor(const QString& a, const QString& b);

} // namespace pq::Waehrungen
