#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace pq {

class BalanceChart;
class KontoseiteModell;

// The head of the account page: name and symbol, state or action buttons, the chart switch and
// the order menu; the account number with its copy menu and the product; balance, pending total
// and fetch status; the last fetch's error when it failed; below them the balance chart or the
// line that says why there is none.
class Kontokopf : public QWidget
{
    Q_OBJECT

public:
    explicit Kontokopf(KontoseiteModell& seite, QWidget* parent = nullptr);

    QWidget* diagrammBereich() const { return m_diagrammBereich; }
    BalanceChart* diagramm() const { return m_diagramm; }
    QLabel* verlaufHinweis() const { return m_verlaufHinweis; }
    // The row with the last fetch's error beside the warning symbol; hidden without one.
    QWidget* abrufFehlerZeile() const { return m_fehlerZeile; }
    QLabel* abrufFehler() const { return m_fehler; }
    QLabel* abrufZeile() const { return m_abruf; }
    // A header button: a symbol in a small framed button, its help text also its accessible name.
    static QToolButton* kopfKnopf(const QString& symbol, const QString& hilfe, QWidget* eltern);

    void aktualisiere();

private:
    void aktualisiereDiagramm();

    KontoseiteModell& m_seite;
    QLabel* m_bild;
    QLabel* m_name;
    QWidget* m_aufgeloest;
    QToolButton* m_erfassen;
    QWidget* m_offline;
    QToolButton* m_abrufen;
    QToolButton* m_verlauf;
    QToolButton* m_auftrag;
    QLabel* m_nummer;
    QLabel* m_produkt;
    QLabel* m_saldo;
    QLabel* m_vorgemerkt;
    QLabel* m_abruf;
    QWidget* m_fehlerZeile;
    QLabel* m_fehlerSymbol;
    QLabel* m_fehler;
    QWidget* m_diagrammBereich;
    BalanceChart* m_diagramm;
    QLabel* m_verlaufHinweis;
};

} // namespace pq
