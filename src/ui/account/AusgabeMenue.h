#pragma once

#include "ui/common/Menueknopf.h"

class QAction;

namespace pq {

class Einstellungen;
class UIState;

// The output menu of the posting pages: "Konten drucken …", "Kategorien drucken …", then, only
// with a print action, "Umsätze drucken …" and "Was gedruckt wird" (the seven print options),
// then "Umsätze importieren …" and "Umsätze exportieren …". An entry only sets its flag.
class AusgabeMenue : public Menueknopf
{
    Q_OBJECT

public:
    // `umsaetzeDrucken` and `einstellungen` may be null: then the print entries are left out.
    AusgabeMenue(UIState& ui, QAction* umsaetzeDrucken, Einstellungen* einstellungen, QWidget* parent = nullptr);
};

} // namespace pq
