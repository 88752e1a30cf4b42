#pragma once

#include "model/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// The locale services of the model, all on ICU: money texts made from the decimal's own
// text (never through a binary floating-point number), dates by skeleton, weekday, month
// and country names, and the language's collation. Every function takes an ICU locale id
// ("de_DE", "en_US"); an empty id means the current default locale, read anew on every
// call so that a change of the locale shows at once. Thread-safe: formatters and collators
// are cached per thread.
namespace pq::Lokalisierung {

// The current default locale id, for example "de_DE".
QString gebietsschema();

// Makes `id` ("de_DE") the default locale of both Qt and ICU. The program calls it once at
// start with the user's locale; an empty id or the POSIX "C" locale means German (Germany).
void setzeGebietsschema(const QString& id);

// The amount in the locale's currency style for the ISO 4217 code: grouping, separators,
// placement of symbol and minus sign, and the currency's usual number of decimal places.
// A code that is not three ASCII letters gives the number in the locale's decimal style
// followed by the code, so that an amount is never hidden.
QString geld(const Decimal& betrag, const QString& waehrung, const QString& gebietsschema = {});
// The same with exactly `stellen` fraction digits (half to even) whatever the currency's
// custom, for reports that line amounts up in columns; below zero: the currency's custom.
QString geldMitStellen(const Decimal& betrag, const QString& waehrung, int stellen, const QString& gebietsschema = {});

// A share (0.237 for 23.7 %) as a whole percentage in the locale's percent style ("24 %" in
// German). Only for labels: the share is a ratio of two amounts, never an amount itself.
QString prozent(double anteil, const QString& gebietsschema = {});

// A number in the locale's decimal style with grouping and between `mindestens` and
// `hoechstens` fraction digits (rounding half to even), "12,5" or "1.234" in German.
QString zahl(const Decimal& wert, int mindestens, int hoechstens, const QString& gebietsschema = {});

// A share (0.1 for 10 %) in the locale's percent style with exactly `stellen` fraction digits
// and a sign always shown, also for zero: "+10,00 %", "-2,50 %", "+0,00 %" in German.
QString prozentMitVorzeichen(const Decimal& anteil, int stellen, const QString& gebietsschema = {});

// The calendar day written with an ICU date skeleton ("ddMMyyyy", "dMMyyyy", "EEEE" …)
// in the order and with the separators of the locale.
QString datum(const QDate& tag, const QString& skelett, const QString& gebietsschema = {});

// Makes what the first date of the locale costs on this thread (ICU's pattern generator, a
// few milliseconds) now: for a moment when nothing waits, before the first page with dates.
void bereiteDatumVor(const QString& gebietsschema = {});

// A point in time in the local time zone, in the locale's medium date and short time styles
// ("10.12.2026, 14:41" in de_DE).
QString zeitpunkt(const QDateTime& wann, const QString& gebietsschema = {});

// The point in time in the local time zone, written with an ICU skeleton ("yMMMdjmm" gives
// "17. Nov. 2026, 14:05" in German) in the order and with the separators of the locale.
QString zeitpunktNachSkelett(const QDateTime& wann, const QString& skelett, const QString& gebietsschema = {});

// The stand-alone month name (1 to 12) in the locale; absent for any other number.
std::optional<QString> monatsname(int monat, const QString& gebietsschema = {});

// The full weekday name of the day in the locale ("Montag").
QString wochentag(const QDate& tag, const QString& gebietsschema = {});

// The name of a country (ISO 3166 code) in the locale, German by default; absent when ICU
// knows no name for the code.
std::optional<QString> landName(const QString& laendercode, const QString& gebietsschema = QStringLiteral("de_DE"));

// Compares by the rules of the locale's language, ignoring case but not accents:
// negative, zero or positive.
int vergleiche(const QString& a, const QString& b, const QString& gebietsschema = {});

// The text folded for sorting: lower case and without diacritics, by the rules of the locale.
QString sortierform(const QString& text, const QString& gebietsschema = QStringLiteral("de_DE"));

} // namespace pq::Lokalisierung
