#pragma once

#include "ui/bank/GroupEditModell.h"
#include "ui/bank/Kontoblatt.h"

class QLineEdit;

namespace pq {

class ColorChoiceRow;
class SymbolChoiceGrid;

// The sheet "Bereich bearbeiten" of one account group: a thin view of GroupEditModell. Opened
// window-modal with open(); "Sichern" closes once the store has taken the change.
class GroupEditView : public Kontoblatt
{
    Q_OBJECT

public:
    GroupEditView(const AccountGroup& gruppe, GroupEditModell::Speichern speichern, std::function<void()> close,
        QWidget* parent = nullptr);

    GroupEditModell& modell() { return *m_modell; }
    QLineEdit* nameFeld() const { return m_name; }
    ColorChoiceRow* farbwahl() const { return m_farbe; }
    SymbolChoiceGrid* symbolwahl() const { return m_symbol; }
    QLabel* vorschauName() const { return m_vorschauName; }
    QLabel* vorschauSumme() const { return m_vorschauSumme; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zeige();

    GroupEditModell* m_modell = nullptr;
    QLabel* m_vorschauSymbol = nullptr;
    QLabel* m_vorschauName = nullptr;
    QLabel* m_vorschauSumme = nullptr;
    QLineEdit* m_name = nullptr;
    ColorChoiceRow* m_farbe = nullptr;
    SymbolChoiceGrid* m_symbol = nullptr;
};

} // namespace pq
