#pragma once

#include "ui/exchange/ExportModell.h"
#include "ui/reports/Berichtsrahmen.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace pq {

class Fliesstext;
class Kontenauswahl;

// The sheet "Umsätze exportieren": a thin view of ExportModell, 520 pixels wide. The format menu
// with the options of the chosen format and its explanation, then the accounts with the count
// of their postings; "Abbrechen" (Escape) and "Sichern …" (Return) at the bottom right.
class ExportView : public Berichtsrahmen
{
    Q_OBJECT

public:
    using Format = ExportModell::Format;

    ExportView(ExportModell::Eingaben eingaben, QWidget* parent = nullptr);

    ExportModell& modell() { return *m_modell; }
    QComboBox* formatWahl() const { return m_format; }
    QRadioButton* camtKnopf(Camt053Export::Fassung f) const { return m_camt.value(f); }
    QRadioButton* ofxKnopf(OFXExport::Fassung f) const { return m_ofx.value(f); }
    QCheckBox* blzSchalter() const { return m_blz; }
    QCheckBox* zwischensaldenSchalter() const { return m_zwischensalden; }
    Fliesstext* erklaerung() const { return m_erklaerung; }
    Kontenauswahl* auswahl() const { return m_auswahl; }
    QLabel* anzahl() const { return m_anzahl; }
    Fliesstext* hinweis() const { return m_hinweis; }
    QPushButton* sichernKnopf() const { return m_sichern; }

private:
    void zeige() override;

    ExportModell* m_modell = nullptr;
    QComboBox* m_format = nullptr;
    QWidget* m_camtZeile = nullptr;
    QWidget* m_ofxZeile = nullptr;
    QWidget* m_mt940Zeile = nullptr;
    QMap<Camt053Export::Fassung, QRadioButton*> m_camt;
    QMap<OFXExport::Fassung, QRadioButton*> m_ofx;
    QCheckBox* m_blz = nullptr;
    QCheckBox* m_zwischensalden = nullptr;
    Fliesstext* m_erklaerung = nullptr;
    Kontenauswahl* m_auswahl = nullptr;
    QLabel* m_anzahl = nullptr;
    Fliesstext* m_hinweis = nullptr;
    QPushButton* m_sichern = nullptr;
};

} // namespace pq
