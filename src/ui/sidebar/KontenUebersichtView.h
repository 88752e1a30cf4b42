#pragma once

#include "ui/sidebar/KontenUebersichtModell.h"

#include <QFrame>
#include <QWidget>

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
};

// The overview page of an account group: a header with symbol, name, number of accounts and
// totals above a scrolling column of the share chart and the account cards.
class KontenUebersichtView : public QWidget
{
    Q_OBJECT

public:
    explicit KontenUebersichtView(KontenUebersichtModell* modell, QWidget* parent = nullptr);

    KontenUebersichtModell& modell() const { return *m_modell; }
    AnteilsGrafik* grafik() const { return m_grafik; }
    QList<Kontokarte*> karten() const;

private:
    void zeige();
    void baueKopf(QVBoxLayout& spalte);

    KontenUebersichtModell* m_modell;
    QLabel* m_symbol;
    QLabel* m_name;
    QLabel* m_anzahl;
    QLabel* m_summe;
    QScrollArea* m_rolle;
    QWidget* m_inhalt = nullptr;
    QWidget* m_leer;
    QLabel* m_leerText;
    AnteilsGrafik* m_grafik = nullptr;
};

} // namespace pq
