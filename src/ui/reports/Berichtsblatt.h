#pragma once

#include "ui/reports/Berichtsmodell.h"
#include "ui/reports/Berichtsrahmen.h"

#include <QMap>

class QCheckBox;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace pq {

// A report sheet, 700 pixels wide below its heading: the choice under "Auswahl" on the left and
// the settings column on the right, each filled by the sheet. The settings every report has
// (`Berichtsmodell`) are built and drawn here: the switch "Heutiges Datum" where the sheet puts
// it, the sections "Titel" and "Ausgeben als" at the end of the column, and the footer with the
// count of the chosen rows and the output button.
class Berichtsblatt : public Berichtsrahmen
{
    Q_OBJECT

public:
    QCheckBox* datumSchalter() const { return m_datum; }
    QLineEdit* titelFeld() const { return m_titel; }
    QRadioButton* ausgabeKnopf(Berichtsausgabe a) const { return m_ausgaben.value(a); }
    QLabel* anzahl() const { return m_anzahl; }
    QPushButton* ausgebenKnopf() const { return m_ausgeben; }

protected:
    explicit Berichtsblatt(const QString& titel, QWidget* parent);

    QVBoxLayout& auswahlspalte() const { return *m_links; }
    // The settings column and the widget that holds it.
    QVBoxLayout& einstellungsspalte() const { return *m_rechts; }
    QWidget* einstellungen() const { return m_einstellungen; }
    // A titled section at the end of the settings column: its title in bold, the content below.
    QVBoxLayout* abschnitt(const QString& titel);
    // A day-only date field with a calendar, in the settings column.
    QDateEdit* datumsfeld(const QDate& tag);
    // Adds the switch "Heutiges Datum" to `teil`.
    void datumAngabe(QVBoxLayout& teil);
    // Ends the sheet with the title, the outputs and the footer, and follows `modell`; called
    // last, once the sheet's own controls are built and connected.
    template <class Modell> void schliesse(Modell* modell)
    {
        baueSchluss(*modell);
        folge(modell);
    }

    // Draws the sheet's own settings; the frame draws the common ones.
    virtual void zeigeEinstellungen() = 0;

private:
    void baueSchluss(Berichtsmodell& modell);
    void zeige() final;

    QVBoxLayout* m_links = nullptr;
    QWidget* m_einstellungen = nullptr;
    QVBoxLayout* m_rechts = nullptr;
    Berichtsmodell* m_modell = nullptr;
    QCheckBox* m_datum = nullptr;
    QLineEdit* m_titel = nullptr;
    QMap<Berichtsausgabe, QRadioButton*> m_ausgaben;
    QLabel* m_anzahl = nullptr;
    QPushButton* m_ausgeben = nullptr;
};

} // namespace pq
