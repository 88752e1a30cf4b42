#pragma once

#include "model/Decimal.h"
#include "model/Posting.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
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

// Local calendar days of many points in time, for one writer call. QDateTime::toLocalTime
// asks the C library, which looks at the zone file again on every call; the offset from UTC
// changes only at the zone's transitions, so it is looked up once per interval between them.
class Ortstage
{
public:
    QDate tag(const QDateTime& zeitpunkt);

private:
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    qint64 m_von = 1; // the interval [m_von, m_bis) in ms since 1970 where m_versatz holds
    qint64 m_bis = 0;
    int m_versatz = 0; // seconds east of UTC
};

// While one lives, lokalerTag on this thread uses its Ortstage; writers make one per call.
class OrtstageFuerAufruf
{
public:
    OrtstageFuerAufruf();
    ~OrtstageFuerAufruf();
    OrtstageFuerAufruf(const OrtstageFuerAufruf&) = delete;
    OrtstageFuerAufruf& operator=(const OrtstageFuerAufruf&) = delete;

private:
    Ortstage m_tage;
    Ortstage* m_vorher;
};

// The calendar day in the system's time zone; an invalid point in time gives an invalid day,
// whose year, month and day all read 0.
QDate lokalerTag(const QDateTime& zeitpunkt);

// The amount rounded half away from zero to cents, "." as separator, with its sign
// ("-12.50"); most amounts have two places or fewer and need no rounding.
QString zweiStellen(const Decimal& wert);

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

// Calls `weiter(zeichen, codepunkt)` with each code point of the text: one code unit, or a
// surrogate pair. A lone surrogate is no character and is left out.
template <class Fn> void jedesZeichen(QStringView text, Fn&& weiter)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            weiter(text.sliced(i, 2), QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (!c.isSurrogate()) {
            weiter(text.sliced(i, 1), char32_t(c.unicode()));
        }
    }
}

// The absolute amount rounded half away from zero to cents, "." as separator.
inline QString betragMitPunkt(const Decimal& wert)
{
    return zweiStellen(wert.abs());
}

} // namespace pq::schreibhilfen
