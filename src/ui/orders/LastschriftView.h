#pragma once

#include "ui/orders/Auftragsdialog.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/LastschriftModell.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace pq {

class BankHinweis;
class EmpfaengerFeld;
class IbanFeld;
class KalenderFeld;

// The window of one SEPA direct debit: the account credited, the debtor with suggestions from
// the payee book, IBAN with its bank line, optional BIC, amount and purpose; the mandate's
// reference and date beside the stored creditor identifier; scheme, rhythm, sequence type and
// day of collection with the bank's lead time. The order leaves through the caller's actions
// only: into the outbox, or kept as a template ("Als Mandat speichern …").
class LastschriftView : public Auftragsdialog
{
    Q_OBJECT

public:
    static constexpr int breite = 760;

    // Takes ownership of the model.
    explicit LastschriftView(LastschriftModell* modell, QWidget* parent = nullptr);

    LastschriftModell& modell() const { return *m_modell; }

    EmpfaengerFeld* empfaengerFeld() const { return m_zahlung.empfaenger; }
    IbanFeld* ibanFeld() const { return m_zahlung.iban; }
    QLineEdit* bicFeld() const { return m_zahlung.bic; }
    QLineEdit* betragFeld() const { return m_zahlung.betrag; }
    QLineEdit* zweckFeld() const { return m_zweck; }
    QLineEdit* referenzFeld() const { return m_referenz; }
    KalenderFeld* mandatsdatumFeld() const { return m_mandatsdatum; }
    QLabel* glaeubigerFeld() const { return m_glaeubiger; }
    QLabel* glaeubigerWarnung() const { return m_glaeubigerWarnung; }
    QComboBox* artWahl() const { return m_art; }
    QComboBox* rhythmusWahl() const { return m_rhythmus; }
    QComboBox* sequenzWahl() const { return m_sequenz; }
    KalenderFeld* faelligkeitFeld() const { return m_faelligkeit; }
    QLabel* terminzeile() const { return m_termin; }

private:
    void baue();
    QWidget* baueZahlerKarte();
    QWidget* baueMandatKarte();
    QWidget* baueEinzugKarte();
    void zeige();

    LastschriftModell* m_modell;
    // The purpose is one line here, kept beside the block's inputs.
    Auftragszeilen::Zahlungsfelder m_zahlung;
    QLineEdit* m_zweck = nullptr;
    QLineEdit* m_referenz = nullptr;
    KalenderFeld* m_mandatsdatum = nullptr;
    QLabel* m_glaeubiger = nullptr;
    QLabel* m_glaeubigerSymbol = nullptr;
    QLabel* m_glaeubigerWarnung = nullptr;
    QComboBox* m_art = nullptr;
    QComboBox* m_rhythmus = nullptr;
    QLabel* m_rhythmusText = nullptr;
    QComboBox* m_sequenz = nullptr;
    QLabel* m_sequenzText = nullptr;
    KalenderFeld* m_faelligkeit = nullptr;
    QLabel* m_terminSymbol = nullptr;
    QLabel* m_termin = nullptr;
};

} // namespace pq
