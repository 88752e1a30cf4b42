#pragma once

#include "ui/orders/Auftragsdialog.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/UeberweisungModell.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace pq {

class BankHinweis;
class Blattsteuerung;
class EmpfaengerFeld;
class IbanFeld;
class KalenderFeld;
class Rechnungsablage;
class ScanfolioHinweis;

// The window of one SEPA transfer: account to debit, payee with suggestions from the payee
// book, IBAN with its bank line, optional BIC, amount with cash discount, purpose, execution at
// once or on a day, and the TAN method. Its order leaves through the caller's actions only: into
// the outbox, into a template, or into the outbox and on to the bank.
class UeberweisungFenster : public Auftragsdialog
{
    Q_OBJECT

public:
    static constexpr int breite = 760;

    // Takes ownership of the model.
    explicit UeberweisungFenster(UeberweisungModell* modell, QWidget* parent = nullptr);
    UeberweisungFenster(Auftragsargumente argumente, QWidget* parent = nullptr);

    UeberweisungModell& modell() const { return *m_modell; }

    EmpfaengerFeld* empfaengerFeld() const { return m_zahlung.empfaenger; }
    IbanFeld* ibanFeld() const { return m_zahlung.iban; }
    QLineEdit* bicFeld() const { return m_zahlung.bic; }
    BankHinweis* bankHinweis() const { return m_zahlung.bankHinweis; }
    QLineEdit* betragFeld() const { return m_zahlung.betrag; }
    QPushButton* skontoKnopf() const { return m_skonto; }
    QPlainTextEdit* zweckFeld() const { return m_zahlung.zweck; }
    // "Verwendungszweck: 45 von 140 Zeichen · Empfänger: 12 von 70 Zeichen".
    QLabel* zeichenzahl() const { return m_zahlung.zaehler; }
    QRadioButton* sofortKnopf() const { return m_sofort; }
    QRadioButton* terminKnopf() const { return m_termin; }
    KalenderFeld* kalender() const { return m_kalender; }
    QComboBox* tanWahl() const { return m_tan; }
    Rechnungsablage* ablagefeld() const { return m_ablage; }
    ScanfolioHinweis* scanfolioHinweis() const { return m_scanfolio; }
    QAction* ausgangskorbSchalter() const { return m_ausgangskorb; }
    QAction* skontoEintrag() const { return m_skontoEintrag; }
    // The open cash-discount or template sheet, or null.
    QDialog* skontoBlatt() const;

private:
    void baue();
    QWidget* baueEmpfaengerKarte();
    QWidget* baueAusfuehrung();
    void baueMenue();
    void zeige();

    UeberweisungModell* m_modell;
    Auftragszeilen::Zahlungsfelder m_zahlung;
    QPushButton* m_skonto = nullptr;
    QRadioButton* m_sofort = nullptr;
    QRadioButton* m_termin = nullptr;
    KalenderFeld* m_kalender = nullptr;
    QComboBox* m_tan = nullptr;
    Rechnungsablage* m_ablage = nullptr;
    ScanfolioHinweis* m_scanfolio = nullptr;
    QAction* m_ausgangskorb = nullptr;
    QAction* m_skontoEintrag = nullptr;
    Blattsteuerung* m_skontoSteuerung = nullptr;
};

} // namespace pq
