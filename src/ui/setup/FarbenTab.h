#pragma once

#include "ui/setup/FarbenModell.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QToolButton;

namespace pq {

// The colours tab, bound to its model.
class FarbenTab : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of `modell`.
    explicit FarbenTab(FarbenModell* modell, QWidget* parent = nullptr);

    FarbenModell* modell() const { return m_modell; }

private:
    void zeige();

    FarbenModell* m_modell;
    QPushButton* m_waehler;
    QList<QToolButton*> m_muster;
    QPushButton* m_zuruecksetzen;
};

} // namespace pq
