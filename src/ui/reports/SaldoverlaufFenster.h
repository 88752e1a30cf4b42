#pragma once

#include "ui/reports/SaldoverlaufModell.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace pq {

class BalanceChart;

// The window "Saldoverlauf – …" of one account: a thin view of SaldoverlaufModell with the
// account's name and balance, the period menu and a large balance chart; "Konto nicht
// gefunden" while the account is not in the tree.
class SaldoverlaufFenster : public QWidget
{
    Q_OBJECT

public:
    SaldoverlaufFenster(AccountStore& store, std::optional<QString> kontoID, SaldoverlaufModell::Uhr uhr = {},
        QWidget* parent = nullptr);

    SaldoverlaufModell& modell() { return *m_modell; }
    QWidget* nichtGefunden() const { return m_nichtGefunden; }
    QLabel* name() const { return m_name; }
    QLabel* saldo() const { return m_saldo; }
    QToolButton* zeitraumKnopf() const { return m_zeitraum; }
    BalanceChart* diagramm() const { return m_diagramm; }

private:
    void zeige();
    void baueMenue();

    SaldoverlaufModell* m_modell = nullptr;
    QStackedWidget* m_stapel = nullptr;
    QWidget* m_nichtGefunden = nullptr;
    QWidget* m_inhalt = nullptr;
    QLabel* m_symbol = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_saldo = nullptr;
    QToolButton* m_zeitraum = nullptr;
    BalanceChart* m_diagramm = nullptr;
};

} // namespace pq
