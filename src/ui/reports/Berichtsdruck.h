#pragma once

#include "model/Kategorienbericht.h"
#include "model/Kontenbericht.h"

// Printing the two reports: the system's print dialog with the pages 1 to n, run by the print
// job runner under the report's title, then the same pages as their PDF on the chosen printer.
namespace pq::KontenDruck {
void drucken(const Kontenbericht::Bericht& bericht);
} // namespace pq::KontenDruck

namespace pq::KategorienDruck {
void drucken(const Kategorienbericht::Bericht& bericht);
} // namespace pq::KategorienDruck
