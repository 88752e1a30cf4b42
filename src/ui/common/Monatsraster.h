#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

namespace pq {

// One row of a month grid: an ISO 8601 calendar week, Monday first.
struct Kalenderwoche
{
    int nummer = 0;
    QList<QDate> tage; // seven consecutive days
    bool operator==(const Kalenderwoche&) const = default;
    // The first day of the row (an invalid date for an empty row); unique within a grid.
    QDate id() const { return tage.isEmpty() ? QDate() : tage.front(); }
};

// The calendar rules of the date field, without widgets: Gregorian calendar, weeks from
// Monday, week numbers after ISO 8601 (the week of 4 January is week 1).
namespace Monatsraster {

// The rows that cover the month of `fuer`: from the Monday on or before the first of the
// month to the week that holds its last day, four to six rows; empty for an invalid date.
QList<Kalenderwoche> wochen(const QDate& fuer);
// The same month number (the year is not compared: a grid never spans a year's same month).
bool gehoertZumMonat(const QDate& tag, const QDate& wie);
bool istWochenende(const QDate& tag);

// How a day cell is drawn.
enum class Textfarbe { weiss, rot, primaer, gedimmt };
struct Markierung
{
    Textfarbe text = Textfarbe::primaer;
    bool gefuellt = false; // filled in the accent colour
    bool umrandet = false; // the accent outline of today
    bool operator==(const Markierung&) const = default;
};
// The cell of `tag` in the grid of `angezeigt`, with `datum` chosen and `heute` today.
Markierung markierung(const QDate& tag, const QDate& datum, const QDate& angezeigt, const QDate& heute);

// "MO" to "SO", whatever the locale.
const QStringList& spalten();

} // namespace Monatsraster
} // namespace pq
