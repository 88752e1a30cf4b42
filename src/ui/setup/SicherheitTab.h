#pragma once

#include "ui/setup/SicherheitModell.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace pq {

class AccountStore;
class Blattsteuerung;

// The security tab, bound to its model; presents the password change sheet.
class SicherheitTab : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of `modell`.
    SicherheitTab(SicherheitModell* modell, AccountStore& store, QWidget* parent = nullptr);

    SicherheitModell* modell() const { return m_modell; }
    Blattsteuerung* blatt() const { return m_blatt; }

private:
    void zeige();

    SicherheitModell* m_modell;
    QCheckBox* m_touchID;
    QComboBox* m_sperre;
    QLabel* m_meldung;
    Blattsteuerung* m_blatt;
};

} // namespace pq
