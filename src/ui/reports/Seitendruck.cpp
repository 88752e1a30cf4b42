/*
 * Prints pages that are drawn in points. `richteEin` prepares an A4 portrait sheet without
 * margins, and `drucke` passes a fixed range to `Berichtsseite::drucke`. `druckeBereich` turns the
 * print dialog's range into a list of page numbers. `druckeSeiten` then draws each page through
 * one painter.
 */
#include "ui/reports/Seitendruck.h"

#include "reports/Berichtsseite.h"

#include <QList>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace pq::Seitendruck {
namespace {

bool druckeSeiten(QPrinter& drucker, const QList<int>& seiten, const std::function<void(QPainter&, int seite)>& zeichneSeite)
{
    // An empty list returns before the painter opens the printer, so no empty job is started.
    if (seiten.isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&drucker))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // At 600 dpi the factor is 600 / 72 ≈ 8.33, so a page 595 points wide fills about 4960 device
    // pixels.
    const double massstab = drucker.logicalDpiY() / 72.0;
    for (qsizetype i = 0; i < seiten.size(); ++i) {
        // `newPage` runs only between pages; the painter already starts on the first page.
        if (i > 0)
            drucker.newPage();
        // Save and restore keep the scaling and anything the callback changes from adding up
        // across pages.
        painter.save();
        painter.scale(massstab, massstab);
        zeichneSeite(painter, seiten[i]);
        painter.restore();
    }
    painter.end();
    return true;
}

} // namespace

void richteEin(QPrinter& drucker)
{
    drucker.setFullPage(true);
    drucker.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

bool drucke(QPrinter& drucker, int von, int bis, const std::function<void(QPainter&, int seite)>& zeichneSeite)
{
    return Berichtsseite::drucke(drucker, von, bis, zeichneSeite);
}

bool druckeBereich(QPrinter& drucker, int seitenzahl, const std::function<void(QPainter&, int seite)>& zeichneSeite)
{
    QList<int> seiten;
    const QPageRanges bereiche = drucker.pageRanges();
    // Only `PageRange` limits the output; every other print-range mode prints pages 1 to
    // `seitenzahl`.
    const bool auswahl = drucker.printRange() == QPrinter::PageRange;
    for (int seite = 1; seite <= seitenzahl; ++seite) {
        // Without explicit ranges, the from/to pages decide. For example, from 2 to 4 with
        // `seitenzahl` 3 gives pages 2 and 3, because numbers past `seitenzahl` are never tried.
        if (!auswahl || (bereiche.isEmpty() ? seite >= drucker.fromPage() && seite <= drucker.toPage()
                                            : bereiche.contains(seite)))
            seiten.append(seite);
    }
    return druckeSeiten(drucker, seiten, zeichneSeite);
}

} // namespace pq::Seitendruck
