#pragma once

#include "model/Kontenbericht.h"
#include "reports/Druckplan.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

class QPainter;

// The accounts report as A4 pages: one account per block, the sums after the last one.
namespace pq::KontenDruck {

// One account as printed, with the lines under its name and the height kept for it.
struct Block
{
    Kontenbericht::Zeile zeile;
    QStringList zusatz;
    double hoehe = 20;
};

// The blocks and their pages, worked out once and then drawn page by page.
struct Satz
{
    Kontenbericht::Bericht bericht;
    QList<Block> bloecke;
    // Positions into the blocks; the position after the last block stands for the sums,
    // which are planned like a row so that they never run off a page.
    QList<Druckplan::Seite> seiten;

    // At least 1: a report without rows still has its page.
    int seitenzahl() const { return seiten.isEmpty() ? 1 : int(seiten.size()); }
};

Satz satz(const Kontenbericht::Bericht& bericht);

// Draws page `seite` (from 1) in points of the page onto the painter.
void zeichneSeite(QPainter& painter, const Satz& satz, int seite);

// The PDF document of all pages; absent when it cannot be made.
std::optional<QByteArray> pdf(const Kontenbericht::Bericht& bericht);

} // namespace pq::KontenDruck
