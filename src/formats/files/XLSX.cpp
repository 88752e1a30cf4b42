#include "formats/files/XLSX.h"

namespace pq::XLSX {

qint64 spalte(QStringView bezug)
{
    qint64 wert = 0;
    for (const QChar c : bezug) {
        if (!c.isLetter())
            break;
        const qint64 ziffer = qint64(c.toUpper().unicode()) - 64;
        // Past any real column; the caller refuses it, the value only must not overflow.
        if (wert > (std::numeric_limits<qint64>::max() - ziffer) / 26)
            return std::numeric_limits<qint64>::max();
        wert = wert * 26 + ziffer;
    }
    return wert;
}

QString bezug(qint64 spalte, qint64 zeile)
{
    QString buchstaben;
    while (spalte > 0) {
        buchstaben.prepend(QChar(char16_t((spalte - 1) % 26 + 65)));
        spalte = (spalte - 1) / 26;
    }
    return buchstaben + QString::number(zeile);
}

double seriennummer(const QDateTime& zeitpunkt)
{
    return double(bezugstag.daysTo(zeitpunkt.toLocalTime().date()));
}

} // namespace pq::XLSX
