/*
 * Declares the "Kontostandsbericht" sheet. It keeps its model, the account picker and each
 * settings control, and exposes all of them through accessors for other code to read or drive. The
 * constructor fills every pointer and parents each object to the view or its widgets.
 * `zeigeEinstellungen` refreshes the controls from the model.
 */
#pragma once

#include "ui/reports/Berichtsblatt.h"
#include "ui/reports/KontenberichtModell.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QRadioButton;

namespace pq {

// Forward-declared because the header holds only a pointer to it.
class Kontenauswahl;

// The sheet "Kontostandsbericht": a thin view of KontenberichtModell, 700 pixels wide, the
// account choice on the left and the settings column on the right.
class KontenberichtView : public Berichtsblatt
{
    Q_OBJECT

public:
    KontenberichtView(const AccountGroup& wurzel, KontenberichtModell::Sichern sichern, std::function<void()> close,
        KontenberichtModell::Uhr uhr = {}, QWidget* parent = nullptr);

    // `m_modell` is created in the constructor, so after construction this never dereferences
    // null.
    KontenberichtModell& modell() { return *m_modell; }
    Kontenauswahl* auswahl() const { return m_auswahl; }
    QRadioButton* aktuellKnopf() const { return m_aktuell; }
    QRadioButton* tagessaldoKnopf() const { return m_tagessaldo; }
    QDateEdit* stichtagFeld() const { return m_stichtag; }
    QCheckBox* vergleichSchalter() const { return m_vergleich; }
    QDateEdit* vergleichstagFeld() const { return m_vergleichstag; }
    // This switch is created checked and disabled, so it only shows what a comparison day implies.
    QCheckBox* veraenderungSchalter() const { return m_veraenderung; }
    QCheckBox* bankverbindungSchalter() const { return m_bankverbindung; }
    QCheckBox* inhaberSchalter() const { return m_inhaber; }

private:
    // Overrides the Berichtsblatt hook and copies the model's current settings into the widgets.
    void zeigeEinstellungen() override;

    KontenberichtModell* m_modell = nullptr;
    Kontenauswahl* m_auswahl = nullptr;
    QRadioButton* m_aktuell = nullptr;
    QRadioButton* m_tagessaldo = nullptr;
    QDateEdit* m_stichtag = nullptr;
    QCheckBox* m_vergleich = nullptr;
    QDateEdit* m_vergleichstag = nullptr;
    QCheckBox* m_veraenderung = nullptr;
    QCheckBox* m_bankverbindung = nullptr;
    QCheckBox* m_inhaber = nullptr;
};

} // namespace pq
