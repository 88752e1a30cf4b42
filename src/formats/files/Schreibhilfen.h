#pragma once

#include "model/Decimal.h"
#include "model/Posting.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <algorithm>

// Small pieces the file writers share. Not part of any writer's interface.
namespace pq::schreibhilfen {

// Appends `wert` with at least `stellen` digits and leading zeros (negative values with "-").
// Every written posting passes here several times; QString::asprintf costs far more.
inline void ziffern(QString& ziel, int wert, int stellen)
{
    if (wert < 0) {
        ziel += u'-';
        wert = -wert;
    }
    char16_t puffer[12];
    int n = 0;
    do {
        puffer[n++] = static_cast<char16_t>(u'0' + wert % 10);
        wert /= 10;
    } while (wert > 0 && n < 12);
    for (int i = n; i < stellen; ++i)
        ziel += u'0';
    while (n > 0)
        ziel += QChar(puffer[--n]);
}

// The calendar day in the system's time zone; an invalid point in time gives an invalid day,
// whose year, month and day all read 0.
inline QDate lokalerTag(const QDateTime& zeitpunkt)
{
    return zeitpunkt.toLocalTime().date();
}

// The postings in a stable order by booking date, earliest first, without copying them.
template <class Filter> QList<const Posting*> nachBuchungstag(const QList<Posting>& postings, Filter&& nehmen)
{
    QList<const Posting*> liste;
    liste.reserve(postings.size());
    for (const Posting& p : postings) {
        if (nehmen(p))
            liste.append(&p);
    }
    std::stable_sort(
        liste.begin(), liste.end(), [](const Posting* a, const Posting* b) { return a->bookingDate < b->bookingDate; });
    return liste;
}

// The absolute amount rounded half away from zero to cents, "." as separator.
inline QString betragMitPunkt(const Decimal& wert)
{
    return wert.abs().toFixed(2);
}

} // namespace pq::schreibhilfen
