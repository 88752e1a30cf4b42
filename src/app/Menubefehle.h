#pragma once

#include "app/UIState.h"

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace pq {

class AccountStore;
class Fensterregister;

// The program's menu commands: which items exist, where, with which key, when they are
// enabled and what they do. The table and the enabling rules are plain data and functions,
// so they are tested without menus; `Menuleiste` turns them into actions of a main window.
namespace Menubefehle {

enum class Befehl {
    ueber,
    einstellungen,
    sperren,
    beenden,
    importieren,
    ausMoneyMoney,
    exportieren,
    kontenDrucken,
    kategorienDrucken,
    empfaenger,
    kontoHinzufuegen,
    gruppeHinzufuegen,
    neueKontenSuchen,
    kontoAktualisieren,
    alleAktualisieren,
    zugangsdaten,
    kontoeinstellungen,
    umsaetzeLoeschen,
    kontoEntfernen,
    umsatzErfassen,
    umsatzAendern,
    umsatzLoeschen,
    umsaetzeDrucken,
    markierungAufheben,
    kategorieZuweisen, // the submenu
    kategorienVerwalten,
    neueUeberweisung,
    neueUmbuchung,
    neueFremdwaehrung,
    neuerDauerauftrag,
    neuesLastschriftmandat,
    ausgangskorb,
    geplant,
    handbuch,
    protokollAnsehen,
    emailSupport,
    kontaktformular,
    bankdaten,
};

struct Eintrag
{
    Befehl befehl;
    QString menue; // the title of the menu that holds it
    QString titel;
    QKeySequence taste; // empty: none
    bool trennerDanach = false;
};

// Everything the enabling rules look at.
struct Lage
{
    bool entsperrt = false; // the store's phase is `unlocked`
    UIState::Kontolage kontolage;
    int markierte = 0;
    bool kontenVorhanden = false; // the account tree holds at least one account
    bool moneyMoneyInstalliert = false;

    // Payments need an open database and a selected account.
    bool ohneKonto() const { return !(entsperrt && kontolage.vorhanden); }
};

// The menus in menu-bar order, and every item in menu order.
QStringList menues();
const QList<Eintrag>& eintraege();
const Eintrag& eintrag(Befehl befehl);
bool aktiv(Befehl befehl, const Lage& lage);

// MoneyMoney exists only on macOS; its bridge reports it as not installed here.
bool moneyMoneyInstalliert();
// The maker's contact page.
QString kontaktformular();

} // namespace Menubefehle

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
