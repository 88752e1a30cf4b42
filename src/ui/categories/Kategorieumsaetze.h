#pragma once

#include "ui/categories/KategorieumsaetzeModell.h"

#include <QWidget>

class QAction;
class QLabel;
class QStackedWidget;

namespace pq {

class AusgabeMenue;
class Filterleiste;
class Leerzustand;
class UmsatzFusszeile;
class Umsatzliste;

// The page of one category's postings (or of those without one): a thin view of
// KategorieumsaetzeModell with the header card, the filter bar, the shared posting list (or the
// empty view) and the footer. "Umsätze drucken …" (Ctrl+P) belongs to the window: the window
// adds the action, and it is enabled only while the page is shown.
class Kategorieumsaetze : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of the model.
    explicit Kategorieumsaetze(KategorieumsaetzeModell* modell, QWidget* parent = nullptr);
    ~Kategorieumsaetze() override;

    KategorieumsaetzeModell& modell() { return *m_modell; }
    QAction* druckaktion() const { return m_drucken; }
    AusgabeMenue* ausgabe() const { return m_ausgabe; }
    QLabel* titel() const { return m_titel; }
    QLabel* summe() const { return m_summe; }
    QLabel* anzahl() const { return m_anzahl; }
    Filterleiste* filterleiste() const { return m_filter; }
    Umsatzliste* liste() const { return m_liste; }
    Leerzustand* leer() const { return m_leer; }
    UmsatzFusszeile* fusszeile() const { return m_fusszeile; }
    // Whether the list (not the empty view) is on show.
    bool zeigtListe() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void aktualisiere();
    void zeichneSymbol();

    KategorieumsaetzeModell* m_modell;
    QAction* m_drucken = nullptr;
    AusgabeMenue* m_ausgabe = nullptr;
    QLabel* m_symbol = nullptr;
    QLabel* m_titel = nullptr;
    QLabel* m_summe = nullptr;
    QLabel* m_anzahl = nullptr;
    Filterleiste* m_filter = nullptr;
    QStackedWidget* m_listeOderLeer = nullptr;
    Umsatzliste* m_liste = nullptr;
    Leerzustand* m_leer = nullptr;
    UmsatzFusszeile* m_fusszeile = nullptr;
};

} // namespace pq
