#include "model/CSV.h"

#include <QDate>

namespace pq::CSV {

QString dateString(const QDateTime& zeitpunkt, const QTimeZone& zone)
{
    // QDate is proleptic Gregorian, so the fields are the Gregorian calendar's.
    const QDate tag = zeitpunkt.toTimeZone(zone).date();
    return QString::asprintf("%02d.%02d.%04d", tag.day(), tag.month(), tag.year());
}

QString decimalString(const Decimal& wert)
{
    return wert.toString().replace(u'.', u',');
}

QString geldString(const Decimal& wert)
{
    return wert.gerundet(2, Decimal::Rundung::halbGerade).toFixed(2).replace(u'.', u',');
}

} // namespace pq::CSV
