#pragma once

#include "ui/orders/Auftragsdialog.h"
#include "ui/orders/SammellastschriftModell.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace pq {

class KalenderFeld;
class Karte;

// The batch direct debit of one template folder: what keeps it from being submitted, its
// mandates with their total, the common sequence type and due date; "Übernehmen" hands one
// order per mandate to the caller, all under one batch id. Nothing goes to the bank from here.
class SammellastschriftView : public Auftragsdialog
{
    Q_OBJECT

public:
    static constexpr int breite = 720;
    static constexpr int hoehe = 640;

    // Takes ownership of the model.
    explicit SammellastschriftView(SammellastschriftModell* modell, QWidget* parent = nullptr);

    SammellastschriftModell& modell() const { return *m_modell; }

    QLabel* kopfzeile() const { return m_kopfzeile; }
    Karte* beanstandungen() const { return m_beanstandungen; }
    QListWidget* liste() const { return m_liste; }
    QLabel* anzahl() const { return m_anzahl; }
    QLabel* summe() const { return m_summe; }
    QComboBox* sequenzWahl() const { return m_sequenz; }
    KalenderFeld* faelligkeitFeld() const { return m_faelligkeit; }
    QLabel* terminzeile() const { return m_termin; }
    QLabel* fusstext() const { return m_fusstext; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }
    QPushButton* uebernehmenKnopf() const { return m_uebernehmen; }
    // The complaint lines shown, in order.
    QStringList klagen() const;

private:
    void baue();
    void zeige();

    SammellastschriftModell* m_modell;
    QLabel* m_kopfzeile = nullptr;
    Karte* m_beanstandungen = nullptr;
    QWidget* m_inhalt = nullptr;
    QListWidget* m_liste = nullptr;
    QLabel* m_anzahl = nullptr;
    QLabel* m_summe = nullptr;
    QWidget* m_mandate = nullptr;
    QComboBox* m_sequenz = nullptr;
    KalenderFeld* m_faelligkeit = nullptr;
    QLabel* m_terminSymbol = nullptr;
    QLabel* m_termin = nullptr;
    QLabel* m_fusstext = nullptr;
    QPushButton* m_abbrechen = nullptr;
    QPushButton* m_uebernehmen = nullptr;
    QStringList m_gezeigt;
};

} // namespace pq
