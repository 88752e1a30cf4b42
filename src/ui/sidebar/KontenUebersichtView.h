#pragma once

#include "ui/sidebar/KontenUebersichtModell.h"

#include <QFrame>
#include <QWidget>

#include <map>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace pq {

class AnteilsGrafik;

// One account's card on the overview: clickable, lit while the pointer is over it.
class Kontokarte : public QFrame
{
    Q_OBJECT

public:
    Kontokarte(const KontenUebersichtModell::Karte& karte, QWidget* parent = nullptr);

    // Shows another state of the same account in place, the pointer's hover kept; false (and
    // nothing changed) when the card's colours differ, which takes a new card.
    bool setzeKarte(const KontenUebersichtModell::Karte& karte);

    const QString& kontoID() const { return m_kontoID; }
    bool darunter() const { return m_darunter; }

Q_SIGNALS:
    void angeklickt();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_kontoID;
    bool m_darunter = false;
    QLabel* m_symbol;
    QLabel* m_name;
    QLabel* m_untertitel;
    QLabel* m_betrag;
    QString m_symbolname;
    QString m_farbname;
    bool m_aufgeloest = false;
    bool m_rot = false;
};

// The overview page of an account group: a header with symbol, name, number of accounts and
// totals above a scrolling column of the share chart and the account cards. A card is built
// when it first scrolls into view (a group of 2,000 accounts opens with one screen of them),
// and a change of one account redraws its card alone.
class KontenUebersichtView : public QWidget
{
    Q_OBJECT

public:
    explicit KontenUebersichtView(KontenUebersichtModell* modell, QWidget* parent = nullptr);

    KontenUebersichtModell& modell() const { return *m_modell; }
    AnteilsGrafik* grafik() const { return m_grafik; }
    // The cards built so far (those that have come into view), in the order of the list.
    QList<Kontokarte*> karten() const;

private:
    void zeige();
    void zeigeKopf();
    void zeigeKarten(const QList<int>& zeilen, bool grafik);
    void baueGrafik();
    void baueKopf(QVBoxLayout& spalte);
    // Places the chart and every built card; the column's height covers every card.
    void lege();
    // Builds the cards that lie in view and are not built yet.
    void baueSichtbare();
    int kartenhoehe(int zeile);

    KontenUebersichtModell* m_modell;
    QLabel* m_symbol;
    QLabel* m_name;
    QLabel* m_anzahl;
    QLabel* m_summe;
    QScrollArea* m_rolle;
    QWidget* m_inhalt = nullptr;
    QWidget* m_grafikkarte = nullptr;
    std::map<int, Kontokarte*> m_gebaut;
    QList<int> m_oben; // the top and height of every card in the column
    QList<int> m_hoehen;
    int m_hoeheOhne = -1; // the height of a card without and with a second line
    int m_hoeheMit = -1;
    QWidget* m_leer;
    QLabel* m_leerText;
    AnteilsGrafik* m_grafik = nullptr;
};

} // namespace pq
