#include "formats/bank/Lesehilfen.h"

#include <QDate>
#include <QTime>

namespace pq::lesehilfen {

bool nurZiffern(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int zahlAus(QStringView ziffern)
{
    if (ziffern.size() > 9)
        return -1; // no date part is that long; an int would overflow
    int n = 0;
    for (QChar c : ziffern)
        n = n * 10 + (c.unicode() - u'0');
    return n;
}

std::optional<QDateTime> tagUm(int jahr, int monat, int tag, int stunde)
{
    if (jahr < 1 || monat < 1 || monat > 12 || tag < 1)
        return std::nullopt;
    const QDate erster(jahr, monat, 1);
    if (!erster.isValid())
        return std::nullopt;
    const QDate datum(jahr, monat, std::min(tag, erster.daysInMonth()));
    return QDateTime(datum, QTime(stunde, 0));
}

QStringView ohneBlanks(QStringView text)
{
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    while (anfang < ende && (text[anfang] == u' ' || text[anfang] == u'\t'))
        ++anfang;
    while (ende > anfang && (text[ende - 1] == u' ' || text[ende - 1] == u'\t'))
        --ende;
    return text.sliced(anfang, ende - anfang);
}

bool istZeilenende(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace pq::lesehilfen
