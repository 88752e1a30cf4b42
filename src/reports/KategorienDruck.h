#pragma once

#include "model/Kategorienbericht.h"
#include "reports/Druckplan.h"

#include <QByteArray>
#include <QList>
#include <optional>

class QPainter;

// The category report as A4 pages: one line per category and currency, the total lines per
// currency after the last one.
namespace pq::KategorienDruck {

// The height of every printed category row.
inline constexpr double zeilenhoehe = 16;

struct Satz
{
    Kategorienbericht::Bericht bericht;
    QList<Druckplan::Seite> seiten;

    int seitenzahl() const { return seiten.isEmpty() ? 1 : int(seiten.size()); }
};

// The room for rows on every page: what the header leaves, less the room the total lines
// take on the last page (30 points for one currency, 12 more per further currency).
double platz(const Kategorienbericht::Bericht& bericht);

Satz satz(const Kategorienbericht::Bericht& bericht);

// Draws page `seite` (from 1) in points of the page onto the painter.
void zeichneSeite(QPainter& painter, const Satz& satz, int seite);

// The PDF document of all pages; absent when it cannot be made.
std::optional<QByteArray> pdf(const Kategorienbericht::Bericht& bericht);

} // namespace pq::KategorienDruck
