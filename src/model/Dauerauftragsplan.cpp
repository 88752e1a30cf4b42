/*
 * Works out which execution days and rhythms the standing-order window offers and on which dates a
 * day falls. `amTagIm` is the shared core: it limits the day to the month's length, takes the
 * start of that day in the given zone and returns it in UTC. `amTag` and `naechsterTag` both go
 * through it.
 */
#include "model/Dauerauftragsplan.h"

#include <algorithm>

namespace pq::Dauerauftragsplan {
namespace {

std::optional<QDateTime> amTagIm(int tag, const QDate& imMonat, const QTimeZone& zone)
{
    const QDate erster(imMonat.year(), imMonat.month(), 1);
    if (!erster.isValid())
        return std::nullopt;
    const int tage = erster.daysInMonth();
    // The day is clamped to the month: day 99 in February 2025 gives the 28th, and day 0 gives the
    // 1st.
    const QDateTime beginn = QDate(erster.year(), erster.month(), std::clamp(tag, 1, tage)).startOfDay(zone);
    if (!beginn.isValid())
        return std::nullopt;
    return beginn.toUTC();
}

} // namespace

QString tagTitel(int tag)
{
    if (tag == monatsletzter)
        return QStringLiteral("Letzter Tag");
    return QString::number(tag) + QStringLiteral(". Tag");
}

QList<int> erlaubteTage(const QList<int>& bank, std::optional<int> auswahl)
{
    QList<int> tage = bank;
    if (tage.isEmpty()) {
        for (int t = 1; t <= 31; ++t)
            tage.append(t);
        // 99 is appended after 31, so it sorts last.
        tage.append(monatsletzter);
    }
    if (auswahl && !tage.contains(*auswahl))
        tage.append(*auswahl);
    // A bank list {15, 1} with the choice 5 gives {1, 5, 15}; duplicates in the bank's list stay.
    std::sort(tage.begin(), tage.end());
    return tage;
}

QList<Zahlungsauftrag::Rhythmus> erlaubteRhythmen(
    const QList<int>& monate, const QList<int>& wochen, std::optional<Zahlungsauftrag::Rhythmus> auswahl)
{
    using R = Zahlungsauftrag::Rhythmus;
    const QList<R> alle = Zahlungsauftrag::allCases<R>();
    if (monate.isEmpty() && wochen.isEmpty())
        return alle;
    QList<R> ergebnis;
    for (const R r : alle) {
        const std::optional<int> schritt = pq::monate(r);
        // Rhythms without a month step are allowed only when the bank names any week step.
        const bool erlaubt = schritt ? monate.contains(*schritt) : !wochen.isEmpty();
        if (erlaubt || r == auswahl)
            ergebnis.append(r);
    }
    return ergebnis;
}

std::optional<QDateTime> amTag(int tag, const QDateTime& in, const QTimeZone& zone)
{
    return amTagIm(tag, in.toTimeZone(zone).date(), zone);
}

std::optional<QDateTime> naechsterTag(int tag, const QDateTime& ab, const QTimeZone& zone)
{
    const QDate heute = ab.toTimeZone(zone).date();
    const QDateTime beginn = heute.startOfDay(zone);
    const std::optional<QDateTime> diesen = amTagIm(tag, heute, zone);
    if (!diesen)
        return std::nullopt;
    // Today counts: from 20 March, day 15 has passed and gives 15 April, while day 20 gives the
    // start of 20 March.
    if (*diesen >= beginn)
        return diesen;
    // Only the year and month of the shifted date are used, so moving from 31 January still lands
    // in February.
    return amTagIm(tag, heute.addMonths(1), zone);
}

} // namespace pq::Dauerauftragsplan
