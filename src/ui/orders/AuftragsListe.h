#pragma once

#include "ui/orders/AuftragsListeModell.h"

#include <QAbstractListModel>
#include <QWidget>

class QLabel;
class QListView;
class QMessageBox;
class QStackedWidget;
class QTimer;

namespace pq {

class Leerzustand;

// The rows of the order list, one per order, keyed by the order's id (`Qt::UserRole`).
class AuftragsListeTabelle : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit AuftragsListeTabelle(AuftragsListeModell& modell, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The row of the order with that id, or -1.
    int zeile(const QString& id) const;
    // After the orders changed: every row anew.
    void neu()
    {
        beginResetModel();
        endResetModel();
    }

private:
    AuftragsListeModell& m_modell;
};

// The page "Ausgangskorb" or "Geplant": a header with total and count, and the list of orders
// with their edit, send and delete buttons, or the empty state.
class AuftragsListe : public QWidget
{
    Q_OBJECT

public:
    // Takes the model as its child.
    explicit AuftragsListe(AuftragsListeModell* modell, QWidget* parent = nullptr);

    AuftragsListeModell& modell() const { return *m_modell; }
    QListView* liste() const { return m_liste; }
    AuftragsListeTabelle* tabelle() const { return m_tabelle; }
    // The row widget of an order, or null.
    QWidget* zeile(const QString& id) const;
    // The dialog on show (notice or confirmation), or null.
    QMessageBox* abfrage() const { return m_abfrage; }
    // While the page shows, it looks now and then whether the day has changed.
    QTimer* tagestakt() const { return m_tagestakt; }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    void hideEvent(QHideEvent* ereignis) override;

private:
    void baueZeilen();
    void folgeAbfrage();
    void zeigeKontextmenue(const QPoint& punkt);

    AuftragsListeModell* m_modell;
    AuftragsListeTabelle* m_tabelle;
    QLabel* m_titel;
    QLabel* m_summe;
    QLabel* m_zaehler;
    QStackedWidget* m_stapel;
    Leerzustand* m_leer;
    QListView* m_liste;
    QMessageBox* m_abfrage = nullptr;
    QTimer* m_tagestakt = nullptr;
    bool m_setztAuswahl = false;
};

} // namespace pq
