#pragma once

#include <QList>

// Decides which printed rows go on which page before anything is drawn. A printer describes
// each row only by its height and whether it is a heading that must not end a page.
namespace pq::Druckplan {

struct Zeile
{
    double hoehe = 0;
    bool istUeberschrift = false;

    bool operator==(const Zeile&) const = default;
};

using Seite = QList<int>;

// The pages in printing order, each with the positions of its rows. A row is never split or
// dropped: one taller than `platz` stands alone. A heading directly before a row that does
// not fit opens the next page with it. No pages for no rows or for `platz` not above 0.
QList<Seite> seiten(const QList<Zeile>& zeilen, double platz);

} // namespace pq::Druckplan
