#pragma once

#include "model/FinTSLastschriftfristen.h"
#include "platform/Einstellungen.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// Remembers per bank code the direct-debit lead times and batch parameters the bank
// announced, in the settings ("lastschriftfristen.<BLZ>", "sammellastschrift.<BLZ>"), and
// computes the earliest due date of a new direct debit from them. The settings may be read
// and written from any thread.
namespace pq::Fristenspeicher {

// Stores "minFolge:maxFolge:minErste:maxErste"; absent times or an empty bank code write nothing.
void merke(const std::optional<FinTS::Lastschriftfristen>& fristen, const QString& fuer,
    Einstellungen& in = Einstellungen::shared());
// Stores the four times, the item limit and "J"/"N" for the two flags, joined by ":".
void merke(const std::optional<FinTS::Sammellastschriftparameter>& sammel, const QString& fuer,
    Einstellungen& in = Einstellungen::shared());

// The stored lead times; absent when none are stored or the text is not four whole numbers.
std::optional<FinTS::Lastschriftfristen> fuer(const QString& bankleitzahl, Einstellungen& in = Einstellungen::shared());
// The stored batch parameters; absent when none are stored or the text is unreadable.
std::optional<FinTS::Sammellastschriftparameter> sammel(
    const QString& bankleitzahl, Einstellungen& in = Einstellungen::shared());

// `ab` moved by the bank's minimum lead time (first or follow-up debit) in business days;
// absent when no lead times are stored for the bank.
std::optional<QDateTime> fruehester(const QString& bankleitzahl, bool erstlastschrift, const QDateTime& ab,
    Einstellungen& in = Einstellungen::shared(), const QTimeZone& zone = QTimeZone::systemTimeZone());

// `ab` moved forward by `tage` days that are neither Saturday nor Sunday (public holidays
// count as business days), keeping the time of day in `zone`; `ab` itself when `tage` <= 0.
QDateTime geschaeftstage(int tage, const QDateTime& ab, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace pq::Fristenspeicher
