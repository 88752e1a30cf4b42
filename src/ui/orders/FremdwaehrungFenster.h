#pragma once

#include "ui/orders/Auftragsdialog.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/FremdwaehrungModell.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace pq {

class BankHinweis;
class EmpfaengerFeld;

// The window of a transfer in a foreign currency: payee with address and country, the payee's
// account and bank, amount and currency, charges, purpose and TAN method. It prepares the order
// for the outbox (or a template) and never sends it.
class FremdwaehrungFenster : public Auftragsdialog
{
    Q_OBJECT

public:
    static constexpr int breite = 760;

    // Takes ownership of the model.
    explicit FremdwaehrungFenster(FremdwaehrungModell* modell, QWidget* parent = nullptr);
    explicit FremdwaehrungFenster(Auftragsargumente argumente, QWidget* parent = nullptr);

    FremdwaehrungModell& modell() const { return *m_modell; }

    EmpfaengerFeld* empfaengerFeld() const { return m_zahlung.empfaenger; }
    QLineEdit* strasseFeld() const { return m_strasse; }
    QLineEdit* ortFeld() const { return m_ort; }
    QComboBox* landWahl() const { return m_land; }
    QLineEdit* kontoFeld() const { return m_konto; }
    QLineEdit* bicFeld() const { return m_zahlung.bic; }
    BankHinweis* bankHinweis() const { return m_zahlung.bankHinweis; }
    QLineEdit* bankNameFeld() const { return m_bankName; }
    QLineEdit* betragFeld() const { return m_zahlung.betrag; }
    QComboBox* waehrungWahl() const { return m_waehrung; }
    QComboBox* gebuehrenWahl() const { return m_gebuehren; }
    QPlainTextEdit* zweckFeld() const { return m_zahlung.zweck; }
    QComboBox* tanWahl() const { return m_tan; }
    QAction* ausgangskorbSchalter() const { return m_ausgangskorb; }

private:
    void baue();
    QWidget* baueEmpfaengerKarte();
    QWidget* baueBankKarte();
    QWidget* baueBetragKarte();
    void baueMenue();
    void zeige();
    QLineEdit* textfeld(const QString& name, const QString& platzhalter, QString FremdwaehrungModell::*feld);

    FremdwaehrungModell* m_modell;
    // Without an IBAN field: the bank line follows `m_konto`.
    Auftragszeilen::Zahlungsfelder m_zahlung;
    QLineEdit* m_strasse = nullptr;
    QLineEdit* m_ort = nullptr;
    QComboBox* m_land = nullptr;
    QLineEdit* m_konto = nullptr;
    QLineEdit* m_bankName = nullptr;
    QLineEdit* m_bankStrasse = nullptr;
    QLineEdit* m_bankOrt = nullptr;
    QComboBox* m_waehrung = nullptr;
    QComboBox* m_gebuehren = nullptr;
    QComboBox* m_tan = nullptr;
    QAction* m_ausgangskorb = nullptr;
};

} // namespace pq
