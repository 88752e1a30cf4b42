/*
 * Helpers for a direct debit's collection day: a proposed date three days ahead, a local-time
 * calendar-day check against the bank's earliest day, and the two German notice lines.
 */
#include "ui/orders/Einzugstermin.h"

namespace pq::Einzugstermin {

QDateTime vorschlag(const QDateTime& jetzt)
{
    const QDateTime tag = jetzt.addDays(3);
    return tag.isValid() ? tag : jetzt;
}

bool zuFrueh(const QDateTime& tag, const std::optional<QDateTime>& fruehester)
{
    // Dates only: 05.03 at 08:00 against an earliest 05.03 at 20:00 is not too early, and no
    // earliest day never is.
    return fruehester && tag.toLocalTime().date() < fruehester->toLocalTime().date();
}

QString zuFruehText(const QDateTime& fruehester)
{
    return QStringLiteral("Zu früh – die Bank nimmt frühestens den ")
        + fruehester.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy")) + u'.';
}

QString vorlaufText(int geschaeftstage)
{
    return QStringLiteral("Diese Bank verlangt ") + QString::number(geschaeftstage)
        + (geschaeftstage == 1 ? QStringLiteral(" Geschäftstag") : QStringLiteral(" Geschäftstage"))
        + QStringLiteral(" Vorlauf.");
}

} // namespace pq::Einzugstermin
