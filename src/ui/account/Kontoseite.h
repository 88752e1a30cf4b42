#pragma once

#include "ui/account/KontoseiteModell.h"

#include <QWidget>
#include <functional>

class QAction;
class QDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace pq {

class Blattsteuerung;
class DepotListe;
class UmsatzFusszeile;
class Filterleiste;
class Kontokopf;
class Leerzustand;
class Umsatzliste;

// The page of one account: the header card, the filter bar, the posting list (or the empty view,
// or a depot's securities) and the list footer, with the sheets and alerts its model drives.
// Two window-level actions belong to it, "Umsätze drucken …" (Ctrl+P) and "Umsatz erfassen …"
// (Ctrl++ and Ctrl+=); the window adds them, and they are enabled only while the page is shown.
class Kontoseite : public QWidget
{
    Q_OBJECT

public:
    // The windows the page opens that come from other parts of the program: the posting editor
    // and the order windows. Without a factory the field is cleared and nothing opens.
    struct Fabriken
    {
        std::function<QDialog*(QWidget& eltern, KontoseiteModell& seite)> umsatzeditor;
        std::function<QDialog*(QWidget& eltern, KontoseiteModell& seite, Zahlungsauftrag::Art art)> auftragsfenster;
    };

    // Takes ownership of the model.
    explicit Kontoseite(KontoseiteModell* modell, QWidget* parent = nullptr);
    ~Kontoseite() override;

    KontoseiteModell& modell() { return *m_modell; }
    void setzeFabriken(Fabriken fabriken) { m_fabriken = std::move(fabriken); }

    QAction* druckaktion() const { return m_drucken; }
    QAction* erfassenaktion() const { return m_erfassen; }
    Kontokopf* kopf() const { return m_kopf; }
    Filterleiste* filterleiste() const { return m_filter; }
    Umsatzliste* liste() const { return m_liste; }
    QToolButton* ausgabeknopf() const { return m_ausgabe; }
    DepotListe* depotliste() const { return m_depotliste; }
    UmsatzFusszeile* fusszeile() const { return m_fusszeile; }
    // The open sheet or alert of a field ("hinweis", "loeschen", "umsatz", "auftrag"), or null.
    QDialog* dialog(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void baueAktionen();
    QWidget* baueWerkzeuge();
    void baueBlaetter();
    void aktualisiere();
    void aktualisiereAktionen();

    KontoseiteModell* m_modell;
    Fabriken m_fabriken;
    QAction* m_drucken = nullptr;
    QAction* m_erfassen = nullptr;
    QToolButton* m_ausgabe = nullptr;
    QPushButton* m_erfassenKnopf = nullptr;
    Kontokopf* m_kopf = nullptr;
    Filterleiste* m_filter = nullptr;
    QStackedWidget* m_koerper = nullptr;
    QWidget* m_postings = nullptr;
    QStackedWidget* m_listeOderLeer = nullptr;
    Umsatzliste* m_liste = nullptr;
    Leerzustand* m_leer = nullptr;
    QPushButton* m_filterZuruecksetzen = nullptr;
    QWidget* m_depot = nullptr;
    DepotListe* m_depotliste = nullptr;
    UmsatzFusszeile* m_fusszeile = nullptr;
    QHash<QString, Blattsteuerung*> m_blaetter;
};

} // namespace pq
