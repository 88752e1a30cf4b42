/*
 * Declares the "Kategorienbericht" sheet as a Berichtsblatt subclass. It keeps a
 * KategorienberichtModell and a raw pointer to each of its input widgets. Public accessors hand
 * out the model and those widgets, so code outside the sheet can read or drive the same controls a
 * user works with. `zeigeEinstellungen` overrides the Berichtsblatt hook of that name.
 */
#pragma once

#include "ui/reports/Berichtsblatt.h"
#include "ui/reports/KategorienberichtModell.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

namespace pq {

// The sheet "Kategorienbericht": a thin view of KategorienberichtModell, 700 pixels wide, the
// category choice on the left and the settings column on the right.
class KategorienberichtView : public Berichtsblatt
{
    Q_OBJECT

public:
    KategorienberichtView(const QList<Category>& kategorien, const QList<BankAccount>& konten,
        KategorienberichtModell::Sichern sichern, std::function<void()> close, KategorienberichtModell::Uhr uhr = {},
        QWidget* parent = nullptr);

    // Dereferences `m_modell` without a check, so it may only be called once construction has
    // replaced the null default.
    KategorienberichtModell& modell() { return *m_modell; }
    // Row 0: the uncategorised postings; then one row per category.
    QListWidget* liste() const { return m_liste; }
    // Each accessor returns the stored pointer as it is, and that pointer stays null until the
    // constructor assigns it.
    QPushButton* alleKnopf() const { return m_alle; }
    QPushButton* keineKnopf() const { return m_keine; }
    QDateEdit* vonFeld() const { return m_von; }
    QDateEdit* bisFeld() const { return m_bis; }
    QLabel* warnung() const { return m_warnung; }
    QPushButton* diesesJahrKnopf() const { return m_diesesJahr; }
    QPushButton* letztesJahrKnopf() const { return m_letztesJahr; }
    QCheckBox* vergleichSchalter() const { return m_vergleich; }
    QDateEdit* vergleichVonFeld() const { return m_vergleichVon; }
    QDateEdit* vergleichBisFeld() const { return m_vergleichBis; }
    QComboBox* kontoWahl() const { return m_konto; }
    QCheckBox* ohneNullSchalter() const { return m_ohneNull; }
    QCheckBox* gesamtsummeSchalter() const { return m_gesamtsumme; }

private:
    // Private, so only the Berichtsblatt machinery calls it through the override, never a user of
    // the sheet.
    void zeigeEinstellungen() override;

    KategorienberichtModell* m_modell = nullptr;
    QListWidget* m_liste = nullptr;
    QPushButton* m_alle = nullptr;
    QPushButton* m_keine = nullptr;
    QDateEdit* m_von = nullptr;
    QDateEdit* m_bis = nullptr;
    QLabel* m_warnung = nullptr;
    QPushButton* m_diesesJahr = nullptr;
    QPushButton* m_letztesJahr = nullptr;
    QCheckBox* m_vergleich = nullptr;
    QWidget* m_vergleichZeile = nullptr;
    QDateEdit* m_vergleichVon = nullptr;
    QDateEdit* m_vergleichBis = nullptr;
    QComboBox* m_konto = nullptr;
    QCheckBox* m_ohneNull = nullptr;
    QCheckBox* m_gesamtsumme = nullptr;
    // Starts false.
    bool m_zeigt = false;
};

} // namespace pq
