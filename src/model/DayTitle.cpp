/*
 * Builds the heading of a day section by comparing the calendar dates of `tag` and `now`, both
 * taken in `zone`, and putting "Heute", "Gestern" or the weekday before the localised date.
 */
#include "model/DayTitle.h"

#include "model/Lokalisierung.h"

namespace pq::DayTitle {

QString text(const QDateTime& tag, const QDateTime& now, const QTimeZone& zone, const QString& gebietsschema)
{
    const QDate datum = tag.toTimeZone(zone).date();
    const QDate heute = now.toTimeZone(zone).date();
    const QString datumText = Lokalisierung::datum(datum, QStringLiteral("dMMyyyy"), gebietsschema);
    if (datum == heute)
        return QStringLiteral("Heute, ") + datumText;
    // The comparison is by calendar date in `zone`, so a late-evening posting from the day before
    // still counts as yesterday.
    if (datum == heute.addDays(-1))
        return QStringLiteral("Gestern, ") + datumText;
    return Lokalisierung::wochentag(datum, gebietsschema) + QStringLiteral(", ") + datumText;
}

} // namespace pq::DayTitle
