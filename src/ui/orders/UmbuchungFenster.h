#pragma once

#include "ui/orders/Auftragsdialog.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/UmbuchungModell.h"

class QAction;
class QComboBox;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace pq {

class Leerzustand;

// The window of a transfer between two own accounts of one bank: account to debit, target
// account among the other accounts of that bank, amount, purpose and TAN method. Without a
// possible target it shows "Keine Umbuchung möglich" instead of the form. Its order leaves
// through the caller's actions only: into the outbox, to the bank, or into a template.
class UmbuchungFenster : public Auftragsdialog
{
    Q_OBJECT

public:
    static constexpr int breite = 680;

    // Takes ownership of the model.
    explicit UmbuchungFenster(UmbuchungModell* modell, QWidget* parent = nullptr);
    explicit UmbuchungFenster(Auftragsargumente argumente, QWidget* parent = nullptr);

    UmbuchungModell& modell() const { return *m_modell; }

    // The form or the panel without target.
    QStackedWidget* inhalt() const { return m_stapel; }
    QWidget* eingabe() const { return m_eingabe; }
    Leerzustand* keinZiel() const { return m_keinZiel; }
    QComboBox* zielWahl() const { return m_ziel; }
    QLineEdit* betragFeld() const { return m_zahlung.betrag; }
    QPlainTextEdit* zweckFeld() const { return m_zahlung.zweck; }
    // The live count of the characters the bank gets.
    QLabel* zeichenzahl() const { return m_zahlung.zaehler; }
    QComboBox* tanWahl() const { return m_tan; }
    QAction* ausgangskorbSchalter() const { return m_ausgangskorb; }

private:
    void baue();
    void baueMenue();
    void zeige();

    UmbuchungModell* m_modell;
    QStackedWidget* m_stapel = nullptr;
    QWidget* m_eingabe = nullptr;
    Leerzustand* m_keinZiel = nullptr;
    QComboBox* m_ziel = nullptr;
    // Amount and purpose only: the payee is the target account.
    Auftragszeilen::Zahlungsfelder m_zahlung;
    QComboBox* m_tan = nullptr;
    QAction* m_ausgangskorb = nullptr;
};

} // namespace pq
