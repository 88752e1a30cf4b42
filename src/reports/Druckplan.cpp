/*
 * Fills pages greedily in row order and starts a new page at the first row whose height would
 * overflow the room; a heading left last on the full page moves to the new page along with that
 * row.
 */
#include "reports/Druckplan.h"

namespace pq::Druckplan {

QList<Seite> seiten(const QList<Zeile>& zeilen, double platz)
{
    QList<Seite> ergebnis;
    if (!(platz > 0)) // NaN counts as no room
        return ergebnis;
    Seite seite;
    double belegt = 0;
    for (int i = 0; i < zeilen.size(); ++i) {
        const double h = zeilen[i].hoehe;
        // A row taller than platz still goes onto an empty page, so it stands alone there.
        if (belegt + h > platz && !seite.isEmpty()) {
            const int letzte = seite.last();
            if (zeilen[letzte].istUeberschrift) {
                seite.removeLast();
                // A heading alone on its page leaves nothing behind: no empty page.
                if (!seite.isEmpty())
                    ergebnis.append(seite);
                // Example: platz 100 and heights 60, 30 (heading), 20 give the pages {0} and {1,
                // 2}, the second with belegt = 50.
                seite = { letzte, i };
                belegt = zeilen[letzte].hoehe + h;
            } else {
                ergebnis.append(seite);
                seite = { i };
                belegt = h;
            }
        } else {
            seite.append(i);
            belegt += h;
        }
    }
    if (!seite.isEmpty())
        ergebnis.append(seite);
    return ergebnis;
}

} // namespace pq::Druckplan
