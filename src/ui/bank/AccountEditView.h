/*
 * Declares the account-settings sheet view, a Kontoblatt that keeps its AccountEditModell and
 * every widget that zeige() rewrites. The accessors hand out these widgets, the model and the
 * preview labels. zeigtWarnung reports whether the balance warning row is visible.
 */
#pragma once

#include "ui/bank/AccountEditModell.h"
#include "ui/bank/Kontoblatt.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace pq {

class ColorChoiceRow;
class SymbolChoiceGrid;

// The sheet "Kontoeinstellungen" of one account: a thin view of AccountEditModell. Opened
// window-modal with open(); "Sichern" closes once the store has taken the change.
class AccountEditView : public Kontoblatt
{
    Q_OBJECT

public:
    AccountEditView(const BankAccount& konto, AccountEditModell::Speichern speichern, std::function<void()> close,
        QWidget* parent = nullptr);

    // The model exists from construction on, so the reference is always valid.
    AccountEditModell& modell() { return *m_modell; }
    QLineEdit* nameFeld() const { return m_name; }
    QLineEdit* beschreibungFeld() const { return m_beschreibung; }
    QLineEdit* inhaberFeld() const { return m_inhaber; }
    QComboBox* kontoartFeld() const { return m_kontoart; }
    QLineEdit* kontostandFeld() const { return m_kontostand; }
    QCheckBox* offlineSchalter() const { return m_offline; }
    QCheckBox* aufgeloestSchalter() const { return m_aufgeloest; }
    ColorChoiceRow* farbwahl() const { return m_farbe; }
    SymbolChoiceGrid* symbolwahl() const { return m_symbol; }
    QLabel* vorschauName() const { return m_vorschauName; }
    QLabel* vorschauSaldo() const { return m_vorschauSaldo; }
    bool zeigtWarnung() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zeige();

    // Created in the constructor with the view as parent.
    AccountEditModell* m_modell = nullptr;
    QLabel* m_vorschauSymbol = nullptr;
    QLabel* m_vorschauName = nullptr;
    QLabel* m_vorschauBeschreibung = nullptr;
    QLabel* m_vorschauSaldo = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_beschreibung = nullptr;
    QLineEdit* m_inhaber = nullptr;
    QComboBox* m_kontoart = nullptr;
    QLineEdit* m_kontostand = nullptr;
    QCheckBox* m_offline = nullptr;
    Fliesstext* m_standHinweis = nullptr;
    // The whole warning row, not just its text; its hidden state is what zeigtWarnung reports.
    QWidget* m_warnung = nullptr;
    QCheckBox* m_aufgeloest = nullptr;
    Fliesstext* m_bestandHinweis = nullptr;
    ColorChoiceRow* m_farbe = nullptr;
    SymbolChoiceGrid* m_symbol = nullptr;
};

} // namespace pq
