#pragma once

#include "model/Empfaenger.h"
#include "ui/orders/EmpfaengerModell.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace pq {

class BankHinweis;
class Blattsteuerung;
class IbanFeld;

// The sheet that edits one entry of the payee book on a working copy. It never closes itself:
// "Sichern" hands the cleaned copy to `sichern`, "Abbrechen" calls `abbrechen`.
class EmpfaengerBearbeiten : public QDialog
{
    Q_OBJECT

public:
    EmpfaengerBearbeiten(const Empfaenger& entwurf, std::function<void(const Empfaenger&)> sichern,
        std::function<void()> abbrechen, QWidget* parent = nullptr);

    // A name left after trimming blanks and tabs and a valid IBAN.
    static bool bereit(const Empfaenger& e);
    // The copy handed on: the name trimmed of blanks and tabs, the IBAN normalised; BIC and
    // note as typed, empty ones absent.
    static Empfaenger bereinigt(const Empfaenger& e);

    const Empfaenger& entwurf() const { return m_entwurf; }
    QPushButton* sichernKnopf() const { return m_sichern; }

    void reject() override;

private:
    void folge();

    Empfaenger m_entwurf;
    std::function<void(const Empfaenger&)> m_sichernAktion;
    std::function<void()> m_abbrechen;
    QLineEdit* m_name;
    IbanFeld* m_iban;
    QLineEdit* m_bic;
    QLineEdit* m_notiz;
    BankHinweis* m_hinweis;
    QPushButton* m_sichern;
};

// The window "Empfänger": the payee book as a searchable, sortable table with new, edit and
// delete, and the completion from the postings.
class EmpfaengerView : public QWidget
{
    Q_OBJECT

public:
    explicit EmpfaengerView(AccountStore& store, QWidget* parent = nullptr);
    ~EmpfaengerView() override;

    EmpfaengerModell& modell() const { return *m_modell; }
    QTableView* tabelle() const { return m_tabelle; }
    EmpfaengerFilter* filter() const { return m_filter; }
    QLineEdit* suchfeld() const { return m_suche; }
    // The editor sheet or the delete confirmation on show, or null.
    EmpfaengerBearbeiten* editor() const;
    QMessageBox* loeschAbfrage() const { return m_abfrage; }

private:
    void folgeBuch();
    void folgeModell();
    void zeigeKontextmenue(const QPoint& punkt);

    EmpfaengerModell* m_modell;
    EmpfaengerTabelle* m_quelle;
    EmpfaengerFilter* m_filter;
    QLabel* m_zaehler;
    QLineEdit* m_suche;
    QStackedWidget* m_stapel;
    QTableView* m_tabelle;
    QPushButton* m_bearbeiten;
    QPushButton* m_loeschen;
    QLabel* m_meldung;
    Blattsteuerung* m_blatt;
    QMessageBox* m_abfrage = nullptr;
};

} // namespace pq
