/*
 * Hands a statement to the print job runner as a high-resolution printer set up for the page
 * layout, together with the statement's print dialog bound to that printer, under the account's
 * name.
 */
#include "ui/reports/Auszugsdrucker.h"

#include "ui/reports/Auszugsdruckdialog.h"
#include "ui/reports/Druckauftrag.h"
#include "ui/reports/Seitendruck.h"

#include <QPrinter>

namespace pq::KontoDruck {

void drucken(const Auszug& auszug, Einstellungen& einstellungen)
{
    Druckauftrag::Auftrag auftrag;
    auftrag.drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
    Seitendruck::richteEin(*auftrag.drucker);
    auftrag.dialog = std::make_unique<Auszugsdruckdialog>(auszug, *auftrag.drucker, einstellungen);
    Druckauftrag::zeige(std::move(auftrag), auszug.kontoname);
}

} // namespace pq::KontoDruck
