#pragma once

#include "app/Menubefehle.h"
#include "app/UIState.h"

#include <QMap>
#include <QObject>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace pq {

class AccountStore;
class Fensterregister;

// The menu bar of a main window built from the table, with one action per item, enabled by
// the rules and kept up to date as the store and the shared state change.
class Menuleiste : public QObject
{
    Q_OBJECT

public:
    // Shows an outcome (title, text, warning) in an alert of the main window.
    using Hinweis = std::function<void(const QString& titel, const QString& text, bool warnung)>;

    Menuleiste(
        QMainWindow& fenster, AccountStore& store, UIState& ui, Fensterregister& fensterregister, Hinweis hinweis = {});

    QAction* aktion(Menubefehle::Befehl befehl) const { return m_aktionen.value(befehl); }
    QMenu* kategorieMenue() const { return m_kategorieMenue; }
    Menubefehle::Lage lage() const;
    // Re-applies the enabling rules; called on every change they depend on.
    void aktualisiere();

private:
    void fuehreAus(Menubefehle::Befehl befehl);
    void baueKategorien();

    QMainWindow& m_fenster;
    AccountStore& m_store;
    UIState& m_ui;
    Fensterregister& m_fensterregister;
    Hinweis m_hinweis;
    QMap<Menubefehle::Befehl, QAction*> m_aktionen;
    QMenu* m_kategorieMenue = nullptr;
};

} // namespace pq
