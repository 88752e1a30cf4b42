#pragma once

#include "app/UIState.h"

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace pq {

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

// Whether MoneyMoney's host reports it installed: never on this platform, but a recorded
// host (MoneyMoneyHost::system) is.
bool moneyMoneyInstalliert();
// The maker's contact page.
QString kontaktformular();

} // namespace Menubefehle

} // namespace pq
