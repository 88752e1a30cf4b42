#pragma once

#include "ui/setup/ProtokollModell.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace pq {

// The log tab, bound to its model.
class ProtokollTab : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of `modell`.
    explicit ProtokollTab(ProtokollModell* modell, QWidget* parent = nullptr);

    ProtokollModell* modell() const { return m_modell; }

private:
    void zeige();

    ProtokollModell* m_modell;
    QCheckBox* m_aktiv;
    QLabel* m_ordner;
    QLabel* m_groesse;
    QPushButton* m_zeigen;
    QPushButton* m_loeschen;
};

} // namespace pq
