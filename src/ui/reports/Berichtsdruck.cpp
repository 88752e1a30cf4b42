/*
 * Shares one print path between the accounts report and the categories report. A high-resolution
 * printer is set up for the page layout, and a system print dialog offering pages 1 to n is handed
 * with it to the print job runner. The laid-out report is moved into the dialog's finished
 * handler, so it lives as long as that connection does.
 */
#include "ui/reports/Berichtsdruck.h"

#include "reports/KategorienDruck.h"
#include "reports/KontenDruck.h"
#include "ui/reports/Druckauftrag.h"
#include "ui/reports/Seitendruck.h"

#include <QPrintDialog>
#include <QPrinter>

namespace pq {
namespace {

// The print dialog of a report of `seitenzahl` pages; accepting it prints them.
template<typename Satz, typename Zeichne>
void druckeBericht(Satz satz, Zeichne zeichneSeite, const QString& titel)
{
    Druckauftrag::Auftrag auftrag;
    auftrag.drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& drucker = *auftrag.drucker;
    Seitendruck::richteEin(drucker);
    auto dialog = std::make_unique<QPrintDialog>(&drucker);
    // The page count is taken before `satz` is moved into the handler.
    const int seitenzahl = satz.seitenzahl();
    dialog->setOption(QAbstractPrintDialog::PrintToFile);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange);
    dialog->setMinMax(1, seitenzahl);
    dialog->setFromTo(1, seitenzahl);
    QObject::connect(dialog.get(), &QDialog::finished, dialog.get(),
        [&drucker, seitenzahl, satz = std::move(satz), zeichneSeite](int ergebnis) {
            // Only an accepted dialog prints; rejecting it draws nothing.
            if (ergebnis == QDialog::Accepted)
                Seitendruck::druckeBereich(
                    drucker, seitenzahl, [&](QPainter& painter, int seite) { zeichneSeite(painter, satz, seite); });
        });
    auftrag.dialog = std::move(dialog);
    Druckauftrag::zeige(std::move(auftrag), titel);
}

} // namespace

void KontenDruck::drucken(const Kontenbericht::Bericht& bericht)
{
    druckeBericht(KontenDruck::satz(bericht), &KontenDruck::zeichneSeite, bericht.titel);
}

void KategorienDruck::drucken(const Kategorienbericht::Bericht& bericht)
{
    druckeBericht(KategorienDruck::satz(bericht), &KategorienDruck::zeichneSeite, bericht.titel);
}

} // namespace pq
