#pragma once

#include <functional>

class QPainter;
class QPrinter;

// Printing the pages a printer of this program lays out itself, in points of the page.
namespace pq::Seitendruck {

// A4 portrait on the full sheet without margins: every margin comes from the page's drawing.
void richteEin(QPrinter& drucker);

// Draws the pages `von` to `bis` (from 1), each scaled from the printer's resolution to points.
bool drucke(QPrinter& drucker, int von, int bis, const std::function<void(QPainter&, int seite)>& zeichneSeite);

// The same for the range the print dialog left on the printer: all pages, or the chosen ones
// within 1 to `seitenzahl`. False when the range holds no page or the printer cannot be used.
bool druckeBereich(QPrinter& drucker, int seitenzahl, const std::function<void(QPainter&, int seite)>& zeichneSeite);

} // namespace pq::Seitendruck
