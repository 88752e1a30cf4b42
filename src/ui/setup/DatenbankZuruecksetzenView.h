/*
 * Declares the reset dialog, which owns its model and overrides keyPressEvent to route Return by
 * step. It keeps the pages in m_schritte alongside the controls that zeige updates.
 */
#pragma once

#include "ui/setup/DatenbankZuruecksetzenModell.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pq {

// The reset sheet, bound to its model.
class DatenbankZuruecksetzenView : public QDialog
{
    Q_OBJECT

public:
    // Takes ownership of `modell`.
    explicit DatenbankZuruecksetzenView(DatenbankZuruecksetzenModell* modell, QWidget* parent = nullptr);

    DatenbankZuruecksetzenModell* modell() const { return m_modell; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void zeige();
    QWidget* baueWarnung();
    QWidget* bauePasswort();
    QWidget* baueAbschluss();

    DatenbankZuruecksetzenModell* m_modell;
    QLabel* m_symbol;
    QLabel* m_titel;
    // Indexed by int(Schritt); pages are appended in enum order.
    QList<QWidget*> m_schritte;
    QLineEdit* m_passwort;
    QLabel* m_beispieldaten;
    QPushButton* m_ausblenden;
    QLabel* m_sicherungTitel;
    QLabel* m_sicherung;
    QLabel* m_fehler;
    QPushButton* m_abbrechen;
    QPushButton* m_weiter;
    QPushButton* m_zuruecksetzen;
    QPushButton* m_fertig;
};

} // namespace pq
