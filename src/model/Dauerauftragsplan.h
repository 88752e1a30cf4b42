#pragma once

#include "model/Zahlungsauftrag.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

// What the standing-order window offers and proposes: execution days and rhythms the bank
// allows, the label of a day and the next date a day falls on. An execution day is a day of
// the month (1 to 31) or `monatsletzter` (99) for the last day of the month.
namespace pq::Dauerauftragsplan {

constexpr int monatsletzter = 99;

// "15. Tag", "Letzter Tag".
QString tagTitel(int tag);

// The bank's days sorted (1 to 31 and 99 when it names none), with the current choice added.
QList<int> erlaubteTage(const QList<int>& bank, std::optional<int> auswahl = std::nullopt);

// The rhythms whose month step the bank allows, weekly when it allows week steps (all six
// when it names neither), with the current choice added; in the enumeration's order.
QList<Zahlungsauftrag::Rhythmus> erlaubteRhythmen(const QList<int>& monate, const QList<int>& wochen,
    std::optional<Zahlungsauftrag::Rhythmus> auswahl = std::nullopt);

// The start of the execution day in the month of `in` (in `zone`), the day limited to that
// month's length (99 and 31 in April give the 30th; 0 and below give the 1st).
std::optional<QDateTime> amTag(int tag, const QDateTime& in, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The next date, from the day of `ab` on (today included), on which the execution day falls.
std::optional<QDateTime> naechsterTag(
    int tag, const QDateTime& ab, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace pq::Dauerauftragsplan
