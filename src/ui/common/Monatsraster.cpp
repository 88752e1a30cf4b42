/*
 * Computes the month grid and the cell marks of the date field from QDate values alone. wochen
 * produces the rows, and markierung decides each cell's look using gehoertZumMonat and
 * istWochenende. spalten supplies the fixed column headings.
 */
#include "ui/common/Monatsraster.h"

#include <QStringList>

namespace pq::Monatsraster {

QList<Kalenderwoche> wochen(const QDate& fuer)
{
    if (!fuer.isValid())
        return {};
    const QDate anfang(fuer.year(), fuer.month(), 1);
    if (!anfang.isValid())
        return {};
    const QDate letzter = anfang.addDays(anfang.daysInMonth() - 1);
    // Days of the week run from 1 (Monday) to 7 (Sunday).
    QDate cursor = anfang.addDays(-(anfang.dayOfWeek() - 1));
    QList<Kalenderwoche> reihen;
    // Six rows is only the upper bound; the loop normally stops at the row holding the last day.
    while (reihen.size() < 6) {
        Kalenderwoche w;
        // The number is taken from the row's Monday; ISO weeks run Monday to Sunday, so all seven
        // days share it.
        w.nummer = cursor.weekNumber();
        bool endetHier = false;
        for (int i = 0; i < 7; ++i) {
            w.tage.append(cursor);
            // Once the last day is placed, this row still completes its seven days and then
            // becomes the final row.
            endetHier = endetHier || cursor == letzter;
            cursor = cursor.addDays(1);
        }
        reihen.append(std::move(w));
        if (endetHier)
            break;
    }
    return reihen;
}

bool gehoertZumMonat(const QDate& tag, const QDate& wie)
{
    return tag.isValid() && wie.isValid() && tag.month() == wie.month();
}

bool istWochenende(const QDate& tag)
{
    return tag.isValid() && tag.dayOfWeek() >= 6;
}

Markierung markierung(const QDate& tag, const QDate& datum, const QDate& angezeigt, const QDate& heute)
{
    Markierung m;
    // The chosen day overrides every other mark, including today's outline and lying outside the
    // month.
    if (tag == datum) {
        m.text = Textfarbe::weiss;
        m.gefuellt = true;
        return m;
    }
    m.umrandet = tag == heute;
    // Days from neighbouring months are dimmed even when they fall on a weekend.
    if (!gehoertZumMonat(tag, angezeigt))
        m.text = Textfarbe::gedimmt;
    else
        m.text = istWochenende(tag) ? Textfarbe::rot : Textfarbe::primaer;
    return m;
}

const QStringList& spalten()
{
    static const QStringList s { QStringLiteral("MO"), QStringLiteral("DI"), QStringLiteral("MI"), QStringLiteral("DO"),
        QStringLiteral("FR"), QStringLiteral("SA"), QStringLiteral("SO") };
    return s;
}

} // namespace pq::Monatsraster
