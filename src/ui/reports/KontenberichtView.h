#pragma once

#include "ui/reports/KontenberichtModell.h"

#include <QDialog>
#include <QMap>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace pq {

class Kontenauswahl;

// The sheet "Kontostandsbericht": a thin view of KontenberichtModell, 700 pixels wide, the
// account choice on the left and the settings column on the right.
class KontenberichtView : public QDialog
{
    Q_OBJECT

public:
    KontenberichtView(const AccountGroup& wurzel, KontenberichtModell::Sichern sichern, std::function<void()> close,
        KontenberichtModell::Uhr uhr = {}, QWidget* parent = nullptr);

    KontenberichtModell& modell() { return *m_modell; }
    Kontenauswahl* auswahl() const { return m_auswahl; }
    QLabel* anzahl() const { return m_anzahl; }
    QPushButton* ausgebenKnopf() const { return m_ausgeben; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }
    QRadioButton* aktuellKnopf() const { return m_aktuell; }
    QRadioButton* tagessaldoKnopf() const { return m_tagessaldo; }
    QDateEdit* stichtagFeld() const { return m_stichtag; }
    QCheckBox* vergleichSchalter() const { return m_vergleich; }
    QDateEdit* vergleichstagFeld() const { return m_vergleichstag; }
    QCheckBox* veraenderungSchalter() const { return m_veraenderung; }
    QCheckBox* bankverbindungSchalter() const { return m_bankverbindung; }
    QCheckBox* inhaberSchalter() const { return m_inhaber; }
    QCheckBox* datumSchalter() const { return m_datum; }
    QLineEdit* titelFeld() const { return m_titel; }
    QRadioButton* ausgabeKnopf(Berichtsausgabe a) const { return m_ausgaben.value(a); }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void zeige();

    KontenberichtModell* m_modell = nullptr;
    Kontenauswahl* m_auswahl = nullptr;
    QLabel* m_anzahl = nullptr;
    QPushButton* m_ausgeben = nullptr;
    QPushButton* m_abbrechen = nullptr;
    QRadioButton* m_aktuell = nullptr;
    QRadioButton* m_tagessaldo = nullptr;
    QDateEdit* m_stichtag = nullptr;
    QCheckBox* m_vergleich = nullptr;
    QDateEdit* m_vergleichstag = nullptr;
    QCheckBox* m_veraenderung = nullptr;
    QCheckBox* m_bankverbindung = nullptr;
    QCheckBox* m_inhaber = nullptr;
    QCheckBox* m_datum = nullptr;
    QLineEdit* m_titel = nullptr;
    QMap<Berichtsausgabe, QRadioButton*> m_ausgaben;
    bool m_erschienen = false;
};

// The parts both report sheets share.
namespace Berichtsblatt {

// A titled section of the settings column: its title in bold, the content below.
QVBoxLayout* abschnitt(QVBoxLayout& spalte, const QString& titel);
// A day-only date field with a calendar.
QDateEdit* datumsfeld(const QDate& tag, QWidget* eltern);
// The sheet's heading with its symbol.
QWidget* kopf(const QString& symbol, const QString& titel, QWidget* eltern);
// The section "Ausgeben als": a radio button per output, named by its id, in `eltern`; the one
// switched on is handed to `waehle`.
QMap<Berichtsausgabe, QRadioButton*> ausgaben(
    QVBoxLayout& spalte, QWidget* eltern, std::function<void(Berichtsausgabe)> waehle);
// The footer below a line: the count on the left, "Abbrechen" and the output button (the
// default, its text set by the sheet) on the right.
struct Fuss
{
    QLabel* anzahl = nullptr;
    QPushButton* abbrechen = nullptr;
    QPushButton* ausgeben = nullptr;
};
Fuss fuss(QVBoxLayout& spalte, QDialog& blatt);

} // namespace Berichtsblatt

} // namespace pq
