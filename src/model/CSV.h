#pragma once

#include "model/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimeZone>
#include <functional>
#include <optional>

// CSV text (reading with double-quote handling, guessing the delimiter, writing one line)
// and the German notations of amounts and dates that the whole program reads and writes.
namespace pq::CSV {

using Zeilen = QList<QStringList>;

// Rows of fields. A double quote switches quoting on or off anywhere in a field, a doubled
// one inside quotes stands for one quote; CR LF, LF and CR end a row; rows whose fields
// are all empty are left out. Fields are not trimmed. A leading byte order mark (as
// spreadsheet programs write "CSV UTF-8") is no part of the first field.
Zeilen parse(QStringView text, QChar trennzeichen = u';');

// The text without a leading byte order mark.
QStringView ohneBom(QStringView text);

// The same rows one by one, without a string per field: `zeile` gets each row's fields as
// views into the text, or into a buffer for a field whose quotes had to be taken out, valid
// until it returns. The text is taken as it is: a leading byte order mark is for the caller
// to drop (ohneBom), so that a chunk of a text (`stuecke`) reads as it does in the whole.
void jedeZeile(QStringView text, QChar trennzeichen, const std::function<void(const QList<QStringView>&)>& zeile);

// Where the row that begins at `anfang` ends in the text: the index after its line end (CR
// LF counts as one), or the text's size.
qsizetype zeilenende(QStringView text, qsizetype anfang);

// The text cut into at most `anzahl` chunks of about equal length, each cut right after an
// LF outside quotes and never before a byte order mark, so that `jedeZeile` over the chunks
// in order gives the rows it gives over the whole text. Fewer chunks when the text has
// fewer such places.
QList<QStringView> stuecke(QStringView text, qsizetype anzahl);

// ";", "," or tab, whichever occurs most often outside quotes in the first line; ";" on a
// tie with ";" and when none occurs.
QChar trennzeichen(QStringView text);

// `parse` with the delimiter that `trennzeichen` guesses for the same text.
Zeilen parseErraten(QStringView text);

// One line without line end; a field holding the delimiter, a double quote, LF or CR is
// enclosed in double quotes with its quotes doubled.
QString line(const QStringList& felder, QChar trennzeichen = u';');

// A text cell that a spreadsheet program would take as a formula ("=", "+", "-", "@", tab
// or CR first, also behind apostrophes) gets a leading apostrophe; other texts stay.
QString formelGeschuetzt(const QString& text);
// The reverse for a cell read back: one leading apostrophe before such a start is dropped.
QStringView ohneFormelschutz(QStringView text);

// An amount in German notation: "." is grouping, "," the decimal separator, no-break
// spaces are grouping; the longest leading number of ASCII digits counts ("12,50 EUR" is
// 12.50, "1 234" is 1). No exponent. Absent without a number.
std::optional<Decimal> decimal(QStringView text);

// The decimal's canonical text with a comma as separator, for example "2,5" or "-1000".
QString decimalString(const Decimal& wert);

// Money with exactly two decimal places after banker's rounding, German notation without
// grouping: "1234,50", "-7,00", "2,34" for 2.345.
QString geldString(const Decimal& wert);

// Day, month and year of a point in time as "dd.MM.yyyy" in the Gregorian calendar of the
// zone (the system's when none is given), for example "05.03.2026".
QString dateString(const QDateTime& zeitpunkt);
QString dateString(const QDateTime& zeitpunkt, const QTimeZone& zone);
QString dateString(const QDate& tag);

// The start of the day written as "d.M.y" (three whole numbers between "."; the year is
// taken as written, "24" is the year 24) in the zone; absent for any other text and for
// days that do not exist (31.04.).
std::optional<QDateTime> date(QStringView text);
std::optional<QDateTime> date(QStringView text, const QTimeZone& zone);

} // namespace pq::CSV
