#pragma once

#include <QString>

namespace pq {

// Qt's own texts (the field context menu, standard buttons, key names such as "Strg" and
// "Umschalt") in German, from the translations the distribution ships with Qt.
namespace Uebersetzung {

// The file of Qt's German base texts, empty when the distribution's translations are missing.
QString qtDatei();
// Installs Qt's German texts into the running application once; false when they are missing.
bool ladeQtTexte();

} // namespace Uebersetzung
} // namespace pq
