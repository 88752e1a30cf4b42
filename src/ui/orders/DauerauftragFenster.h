#pragma once

#include "ui/orders/Auftragsdialog.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/DauerauftragModell.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;
class QPlainTextEdit;

namespace pq {

class BankHinweis;
class EmpfaengerFeld;
class IbanFeld;
class KalenderFeld;

// The window of one SEPA standing order: account to debit, payee with suggestions, IBAN with its
// bank line, optional BIC, amount and purpose, then rhythm and day (as the bank allows them),
// first and optional last execution, and the TAN method. Its order leaves through the caller's
// actions only: under "Geplant", set up at the bank, changed at the bank, or into a template.
class DauerauftragFenster : public Auftragsdialog
{
    Q_OBJECT

public:
    static constexpr int breite = 760;

    // Takes ownership of the model.
    explicit DauerauftragFenster(DauerauftragModell* modell, QWidget* parent = nullptr);
    // With the shared settings and the system clock.
    explicit DauerauftragFenster(Auftragsargumente argumente, QWidget* parent = nullptr);

    DauerauftragModell& modell() const { return *m_modell; }

    EmpfaengerFeld* empfaengerFeld() const { return m_zahlung.empfaenger; }
    IbanFeld* ibanFeld() const { return m_zahlung.iban; }
    QLineEdit* bicFeld() const { return m_zahlung.bic; }
    BankHinweis* bankHinweis() const { return m_zahlung.bankHinweis; }
    QLineEdit* betragFeld() const { return m_zahlung.betrag; }
    QPlainTextEdit* zweckFeld() const { return m_zahlung.zweck; }
    // The live count of the characters the bank gets.
    QLabel* zeichenzahl() const { return m_zahlung.zaehler; }
    QComboBox* rhythmusWahl() const { return m_rhythmus; }
    QComboBox* tagWahl() const { return m_tag; }
    KalenderFeld* ersteFeld() const { return m_erste; }
    QCheckBox* unbegrenztKnopf() const { return m_unbegrenzt; }
    KalenderFeld* letzteFeld() const { return m_letzte; }
    QComboBox* tanWahl() const { return m_tan; }
    QAction* geplantSchalter() const { return m_geplant; }

private:
    void baue();
    QWidget* baueEmpfaengerKarte();
    QWidget* baueWiederholung();
    void baueMenue();
    void zeige();

    DauerauftragModell* m_modell;
    Auftragszeilen::Zahlungsfelder m_zahlung;
    QComboBox* m_rhythmus = nullptr;
    QComboBox* m_tag = nullptr;
    KalenderFeld* m_erste = nullptr;
    QCheckBox* m_unbegrenzt = nullptr;
    KalenderFeld* m_letzte = nullptr;
    QComboBox* m_tan = nullptr;
    QAction* m_geplant = nullptr;
};

} // namespace pq
