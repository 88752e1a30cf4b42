#pragma once

#include "ui/bank/KontoAnlegenModell.h"
#include "ui/bank/Kontoblatt.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace pq {

// The sheet "Konto hinzufügen": a thin view of KontoAnlegenModell. Opened window-modal with
// open(); "Anlegen" hands the new account on and closes, "Abbrechen" and Escape close.
class KontoAnlegenView : public Kontoblatt
{
    Q_OBJECT

public:
    KontoAnlegenView(const QStringList& gruppen, const QString& vorgabeKontoart, const QList<BankAccount>& vorhandene,
        KontoAnlegenModell::Anlegen anlegen, std::function<void()> close, KontoAnlegenModell::Zufall zufall = {},
        QWidget* parent = nullptr);

    KontoAnlegenModell& modell() { return *m_modell; }
    QLineEdit* nameFeld() const { return m_name; }
    QLineEdit* ibanFeld() const { return m_iban; }
    QComboBox* kontoartFeld() const { return m_kontoart; }
    QLineEdit* inhaberFeld() const { return m_inhaber; }
    QLineEdit* kontostandFeld() const { return m_kontostand; }
    QComboBox* gruppeFeld() const { return m_gruppe; }
    QLineEdit* neueGruppeFeld() const { return m_neueGruppe; }
    QCheckBox* offlineSchalter() const { return m_offline; }
    // The line below the IBAN field as shown, empty when none is.
    QString ibanZeileText() const;
    QString abschnittHinweisText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zeige();

    KontoAnlegenModell* m_modell = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_iban = nullptr;
    QWidget* m_ibanInfo = nullptr;
    Fliesstext* m_ibanInfoText = nullptr;
    QWidget* m_ibanWarnung = nullptr;
    Fliesstext* m_ibanWarnungText = nullptr;
    QLabel* m_ibanBank = nullptr;
    QComboBox* m_kontoart = nullptr;
    QLineEdit* m_inhaber = nullptr;
    QLineEdit* m_kontostand = nullptr;
    QComboBox* m_gruppe = nullptr;
    QLineEdit* m_neueGruppe = nullptr;
    QFormLayout* m_erster = nullptr;
    QWidget* m_paypal = nullptr;
    Fliesstext* m_paypalText = nullptr;
    QCheckBox* m_offline = nullptr;
    Fliesstext* m_offlineText = nullptr;
};

} // namespace pq
