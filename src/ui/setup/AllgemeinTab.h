/*
 * Declares the widget of the general settings tab, which owns its model and repaints itself from
 * it whenever the model reports a change.
 */
#pragma once

#include "ui/setup/AllgemeinModell.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace pq {

class GlaeubigerFeld;

// The general tab, bound to its model.
class AllgemeinTab : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of `modell`.
    explicit AllgemeinTab(AllgemeinModell* modell, QWidget* parent = nullptr);

    AllgemeinModell* modell() const { return m_modell; }

protected:
    // Tells the model the tab was shown, so the message state rows are read anew.
    void showEvent(QShowEvent* event) override;

private:
    void zeige();

    AllgemeinModell* m_modell;
    QCheckBox* m_tagessaldo;
    QComboBox* m_zeitraum;
    QCheckBox* m_meldungen;
    QPushButton* m_nachsehen;
    QPushButton* m_wiederZeigen;
    QLabel* m_rueckmeldung;
    QLabel* m_zuletzt;
    QLabel* m_vorrat;
    QLabel* m_ausgeblendet;
    QLabel* m_fassung;
    GlaeubigerFeld* m_glaeubiger;
    QCheckBox* m_beispieldaten;
};

} // namespace pq
