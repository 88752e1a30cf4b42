#pragma once

#include "model/Decimal.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <stdexcept>
#include <string>

// Small builders the tests share, so that tables of cases can be written as literals.
namespace pq::test {

// Expected texts written as UTF-8 literals.
inline QStringList texte(const QList<const char*>& liste)
{
    QStringList r;
    for (const char* t : liste)
        r.append(QString::fromUtf8(t));
    return r;
}

// The zone the tests run in (TZ is pinned to it), for local times that do not depend on the machine.
inline const QTimeZone berlin("Europe/Berlin");

// A wall-clock time in that zone.
inline QDateTime lokal(int jahr, int monat, int tag, int stunde = 0, int minute = 0)
{
    return QDateTime(QDate(jahr, monat, tag), QTime(stunde, minute), berlin);
}

// A decimal from its plain text; a literal that does not parse fails the test loudly.
inline Decimal d(const char* text)
{
    const std::optional<Decimal> wert = Decimal::parse(QByteArrayView(text));
    if (!wert)
        throw std::invalid_argument(std::string("test operand does not parse: ") + text);
    return *wert;
}

// A point in time from ISO 8601 text, in UTC.
inline QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace pq::test
