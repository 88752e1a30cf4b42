#pragma once

#include "ui/categories/KategorienUebersichtModell.h"

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace pq {

class AnteilsGrafik;
class AusgabeMenue;
class UIState;

// The page "Kategorien": a thin view of KategorienUebersichtModell with its header, the
// foldable share chart and the list of rows; a click on a row opens that category's postings.
class KategorienUebersicht : public QWidget
{
    Q_OBJECT

public:
    KategorienUebersicht(const QList<Category>& kategorien, const QList<BankAccount>& konten, UIState& ui,
        Einstellungen& einstellungen, KategorienUebersichtModell::Oeffne oeffne, KategorienUebersichtModell::Uhr uhr = {},
        QWidget* parent = nullptr);

    KategorienUebersichtModell& modell() { return *m_modell; }
    QComboBox* zeitraumWahl() const { return m_zeitraum; }
    QComboBox* kontoWahl() const { return m_konto; }
    QCheckBox* leereSchalter() const { return m_leere; }
    QCheckBox* ohneKategorieSchalter() const { return m_ohneKategorie; }
    QLabel* zeitraumText() const { return m_zeitraumText; }
    QPushButton* grafikKnopf() const { return m_grafikKnopf; }
    QWidget* seitenwahl() const { return m_seitenwahl; }
    QPushButton* seitenKnopf(KategorienUebersichtModell::Seite s) const;
    // The chart on show, or null.
    AnteilsGrafik* grafik() const { return m_grafik; }
    QLabel* grafikHinweis() const { return m_grafikHinweis; }
    QWidget* grafikbereich() const { return m_grafikbereich; }
    QWidget* leer() const { return m_leer; }
    // The list's rows (without the total row), in order.
    QList<QWidget*> zeilen() const { return m_zeilen; }
    QLabel* gesamt() const { return m_gesamt; }
    AusgabeMenue* ausgabe() const { return m_ausgabe; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ordneSchalter();
    // The account picker: "Alle Konten", then the accounts as the model has them now.
    void fuelleKontowahl();
    void zeige();
    void zeigeGrafik();

    KategorienUebersichtModell* m_modell = nullptr;
    QComboBox* m_zeitraum = nullptr;
    QComboBox* m_konto = nullptr;
    QCheckBox* m_leere = nullptr;
    QCheckBox* m_ohneKategorie = nullptr;
    QLabel* m_zeitraumText = nullptr;
    QHBoxLayout* m_wahl = nullptr;
    QHBoxLayout* m_schalterZeile = nullptr;
    QWidget* m_grafikbereich = nullptr;
    QPushButton* m_grafikKnopf = nullptr;
    QWidget* m_seitenwahl = nullptr;
    QPushButton* m_ausgabenKnopf = nullptr;
    QPushButton* m_einnahmenKnopf = nullptr;
    QVBoxLayout* m_grafikPlatz = nullptr;
    AnteilsGrafik* m_grafik = nullptr;
    QLabel* m_grafikHinweis = nullptr;
    QWidget* m_leer = nullptr;
    QScrollArea* m_liste = nullptr;
    QVBoxLayout* m_zeilenPlatz = nullptr;
    QList<QWidget*> m_zeilen;
    QWidget* m_summeZeile = nullptr;
    QLabel* m_gesamt = nullptr;
    AusgabeMenue* m_ausgabe = nullptr;
};

} // namespace pq
