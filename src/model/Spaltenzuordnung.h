#pragma once

#include "model/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimeZone>
#include <optional>

// Which column of an imported table holds which posting field, guessed from the header
// row, and the reading of the amount and date cells in the notations banks and other
// programs write.
namespace pq::Spaltenzuordnung {

// In the order of the pickers and of the guessing passes.
enum class Feld { datum, wertstellung, betrag, name, zweck, kategorie, gegenkonto, waehrung };

// Field to the zero-based index of its column; a field that is not in it is not imported.
using Zuordnung = QMap<Feld, int>;

const QList<Feld>& alleFelder();
QString rawValue(Feld feld); // the case name
QString titel(Feld feld); // as shown to the user
bool pflicht(Feld feld);
// The lower-case header keywords, tried in this order.
const QStringList& namen(Feld feld);

// Exact header names first (for every field), then header prefixes; within a pass the
// earlier field, then the earlier keyword, then the leftmost column wins. Every column
// is used at most once. Headers are compared trimmed and lower-cased.
Zuordnung erraten(const QStringList& kopfzeile);

bool vollstaendig(const Zuordnung& zuordnung);
// The mandatory fields (datum, betrag) that are not mapped, in field order.
QList<Feld> fehlende(const Zuordnung& zuordnung);

// An amount cell in German or English notation: "1.234,56", "1,234.56", "-12,50",
// "12,50-", "(12,50)", "−12,50", "12,50 EUR". Only ASCII digits count ("12,50 m²" is
// 12.50); no exponent. Absent without digits.
std::optional<Decimal> betrag(QStringView zelle);

// A date cell as "31.12.2024", "31-12-2024", "2024-12-31", "31/12/2024" or "12/31/2024"
// (day first when both could be the month), two-digit years 80-99 in the 1900s and the
// others in the 2000s, anything after the first blank ignored; 12:00 of that day in the
// zone (the system's when none is given). Absent for other texts and for days that do
// not exist (31 April).
std::optional<QDateTime> datum(QStringView zelle);
std::optional<QDateTime> datum(QStringView zelle, const QTimeZone& zone);
// The calendar day of such a cell, for a reader that makes each day's time once.
std::optional<QDate> tag(QStringView zelle);

} // namespace pq::Spaltenzuordnung
