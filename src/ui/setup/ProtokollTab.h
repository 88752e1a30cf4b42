#pragma once

#include "ui/setup/ProtokollTabModell.h"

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
    explicit ProtokollTab(ProtokollTabModell* modell, QWidget* parent = nullptr);

    ProtokollTabModell* modell() const { return m_modell; }

private:
    void zeige();

    ProtokollTabModell* m_modell;
    QCheckBox* m_aktiv;
    QLabel* m_ordner;
    QLabel* m_groesse;
    QPushButton* m_zeigen;
    QPushButton* m_loeschen;
};

} // namespace pq
