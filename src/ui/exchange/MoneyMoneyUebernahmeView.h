#pragma once

#include "ui/exchange/MoneyMoneyUebernahmeModell.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace pq {

// The sheet that takes accounts over from MoneyMoney: while the list is read a waiting panel,
// on failure a message panel, else one row per entry (accounts with a check box) and the
// options; at the bottom the status line, "Schließen" (Escape) and "Übernehmen" (Return).
class MoneyMoneyUebernahmeView : public QDialog
{
    Q_OBJECT

public:
    explicit MoneyMoneyUebernahmeView(MoneyMoneyUebernahmeModell::Eingaben eingaben, QWidget* parent = nullptr);

    MoneyMoneyUebernahmeModell& modell() const { return *m_modell; }
    QPushButton* uebernehmenKnopf() const { return m_uebernehmen; }
    QPushButton* schliessenKnopf() const { return m_schliessen; }
    QLabel* statusLabel() const { return m_status; }
    // The check box of an account, or null.
    QCheckBox* haken(const QString& kennung) const;
    // The widget on show: "warten", "meldung" or "liste".
    QString inhalt() const;

    void reject() override;

private:
    void zeige();
    void baueZeilen();

    MoneyMoneyUebernahmeModell* m_modell;
    QStackedWidget* m_stapel;
    QWidget* m_warten;
    QWidget* m_meldungsblatt;
    QLabel* m_meldungstext;
    QWidget* m_liste;
    QVBoxLayout* m_zeilen;
    QWidget* m_formular;
    QCheckBox* m_alles;
    QWidget* m_abZeile;
    QDateEdit* m_ab;
    QLabel* m_status;
    QProgressBar* m_laeuft;
    QPushButton* m_schliessen;
    QPushButton* m_uebernehmen;
    int m_gebauteZeilen = -1;
};

} // namespace pq
