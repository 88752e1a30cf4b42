/*
 * Keeps the menu table and the enabling rules as data. `eintraege` builds one static list of every
 * item with its menu title, label, shortcut and separator flag, and `eintrag` finds a command's
 * row in it. `aktiv` decides from a `Lage` snapshot whether a command may run. The menu titles are
 * shared constants, so `menues` and each item's `menue` use the same strings.
 */
#include "app/Menubefehle.h"

#include "platform/MoneyMoneyHost.h"

namespace pq {

namespace Menubefehle {

namespace {

// These constants feed both `menues` and every item's `menue`, so the two stay spelled alike.
const QString programm = QStringLiteral("Pennyquill");
const QString datei = QStringLiteral("Datei");
const QString darstellung = QStringLiteral("Darstellung");
const QString konto = QStringLiteral("Konto");
const QString umsatz = QStringLiteral("Umsatz");
const QString zahlung = QStringLiteral("Zahlung");
const QString hilfe = QStringLiteral("Hilfe");

// Qt::CTRL maps to Command on macOS and to Control elsewhere.
QKeySequence ctrl(int taste)
{
    return QKeySequence(int(Qt::CTRL) | taste);
}
QKeySequence ctrlShift(int taste)
{
    return QKeySequence(int(Qt::CTRL) | int(Qt::SHIFT) | taste);
}

} // namespace

QStringList menues()
{
    return { programm, datei, darstellung, konto, umsatz, zahlung, hilfe };
}

const QList<Eintrag>& eintraege()
{
    using B = Befehl;
    // Built once, on the first call. Rows are in menu order, and the fifth field puts a separator
    // after the item.
    static const QList<Eintrag> alle {
        // Linux has no application menu: its items get a menu named after the program.
        { B::ueber, programm, QStringLiteral("Über Pennyquill"), {}, true },
        { B::einstellungen, programm, QStringLiteral("Einstellungen …"), ctrl(Qt::Key_Comma) },
        { B::sperren, programm, QStringLiteral("Datenbank sperren"), ctrlShift(Qt::Key_L), true },
        { B::beenden, programm, QStringLiteral("Pennyquill beenden"), ctrl(Qt::Key_Q) },

        { B::importieren, datei, QStringLiteral("Umsätze importieren …"), {} },
        { B::ausMoneyMoney, datei, QStringLiteral("Aus MoneyMoney übernehmen …"), {} },
        { B::exportieren, datei, QStringLiteral("Umsätze exportieren …"), {}, true },
        { B::kontenDrucken, datei, QStringLiteral("Konten drucken …"), ctrlShift(Qt::Key_P) },
        { B::kategorienDrucken, datei, QStringLiteral("Kategorien drucken …"), {} },

        { B::empfaenger, darstellung, QStringLiteral("Empfänger …"), ctrlShift(Qt::Key_E) },

        { B::kontoHinzufuegen, konto, QStringLiteral("Konto hinzufügen …"), {} },
        { B::gruppeHinzufuegen, konto, QStringLiteral("Kontengruppe hinzufügen …"), {} },
        { B::neueKontenSuchen, konto, QStringLiteral("Nach neuen Konten suchen …"), {}, true },
        { B::kontoAktualisieren, konto, QStringLiteral("Konto aktualisieren"), ctrl(Qt::Key_R) },
        { B::alleAktualisieren, konto, QStringLiteral("Alle Konten aktualisieren"), ctrlShift(Qt::Key_R), true },
        { B::zugangsdaten, konto, QStringLiteral("Zugangsdaten bearbeiten …"), {} },
        { B::kontoeinstellungen, konto, QStringLiteral("Kontoeinstellungen …"), {}, true },
        { B::umsaetzeLoeschen, konto, QStringLiteral("Umsätze löschen …"), {} },
        { B::kontoEntfernen, konto, QStringLiteral("Konto entfernen …"), {} },

        { B::umsatzErfassen, umsatz, QStringLiteral("Umsatz erfassen …"), {} },
        { B::umsatzAendern, umsatz, QStringLiteral("Umsatz ändern …"), {} },
        { B::umsatzLoeschen, umsatz, QStringLiteral("Umsatz löschen …"), {}, true },
        { B::umsaetzeDrucken, umsatz, QStringLiteral("Umsätze drucken …"), {} },
        { B::markierungAufheben, umsatz, QStringLiteral("Markierung aufheben"), {}, true },
        { B::kategorieZuweisen, umsatz, QStringLiteral("Kategorie zuweisen"), {} },
        { B::kategorienVerwalten, umsatz, QStringLiteral("Kategorien verwalten …"), {} },

        { B::neueUeberweisung, zahlung, QStringLiteral("Neue Überweisung …"), ctrl(Qt::Key_N) },
        { B::neueUmbuchung, zahlung, QStringLiteral("Neue Umbuchung …"), {} },
        { B::neueFremdwaehrung, zahlung, QStringLiteral("Neue Überweisung in Fremdwährung …"), {} },
        { B::neuerDauerauftrag, zahlung, QStringLiteral("Neuer Dauerauftrag …"), {} },
        { B::neuesLastschriftmandat, zahlung, QStringLiteral("Neues Lastschriftmandat …"), {}, true },
        { B::ausgangskorb, zahlung, QStringLiteral("Ausgangskorb"), {} },
        { B::geplant, zahlung, QStringLiteral("Geplant"), {} },

        { B::handbuch, hilfe, QStringLiteral("Pennyquill-Handbuch"), ctrl(Qt::Key_Question), true },
        { B::protokollAnsehen, hilfe, QStringLiteral("Protokoll ansehen …"), {}, true },
        { B::emailSupport, hilfe, QStringLiteral("E-Mail-Support …"), {} },
        { B::kontaktformular, hilfe, QStringLiteral("Kontaktformular …"), {}, true },
        { B::bankdaten, hilfe, QStringLiteral("Bankdaten aktualisieren …"), {} },
    };
    return alle;
}

const Eintrag& eintrag(Befehl befehl)
{
    // Each of the 38 commands has exactly one row, so the loop always returns and the end is
    // marked unreachable.
    for (const Eintrag& e : eintraege())
        if (e.befehl == befehl)
            return e;
    Q_UNREACHABLE();
}

bool aktiv(Befehl befehl, const Lage& lage)
{
    using B = Befehl;
    // `offen` here means the database is unlocked, not that a window or message is open.
    const bool offen = lage.entsperrt;
    const auto& k = lage.kontolage;
    switch (befehl) {
    // Available in every phase, locked or not.
    case B::ueber:
    case B::einstellungen:
    case B::beenden:
    case B::handbuch:
    case B::emailSupport:
    case B::kontaktformular:
    case B::bankdaten:
        return true;
    // The export, the accounts report and the log show data: not while locked.
    case B::exportieren:
    case B::kontenDrucken:
    case B::protokollAnsehen:
    case B::sperren:
    case B::empfaenger:
    case B::importieren:
    case B::kontoHinzufuegen:
    case B::gruppeHinzufuegen:
    case B::neueKontenSuchen:
    case B::kategorienVerwalten:
    case B::ausgangskorb:
    case B::geplant:
        return offen;
    case B::ausMoneyMoney:
        return offen && lage.moneyMoneyInstalliert;
    case B::kategorienDrucken:
    case B::alleAktualisieren: // with no account it would do nothing at all
        return offen && lage.kontenVorhanden;
    // The account rules read the selected account's state in `lage.kontolage`.
    case B::kontoAktualisieren:
    case B::zugangsdaten:
        return offen && k.istAbrufbar;
    case B::kontoeinstellungen:
    case B::umsaetzeLoeschen:
    case B::kontoEntfernen:
    case B::umsaetzeDrucken:
        return offen && k.vorhanden;
    case B::umsatzErfassen:
        return offen && k.istOffline;
    case B::umsatzAendern:
    case B::umsatzLoeschen:
        // Changing or deleting needs exactly one mark: with 0 or 2 marked, both are off.
        return offen && k.istOffline && lage.markierte == 1;
    case B::markierungAufheben:
        // The marks are the account page's business; the phase is not consulted.
        return lage.markierte > 0;
    case B::kategorieZuweisen:
        return offen && lage.markierte > 0;
    case B::neueUeberweisung:
    case B::neueUmbuchung:
    case B::neueFremdwaehrung:
    case B::neuerDauerauftrag:
    case B::neuesLastschriftmandat:
        // `ohneKonto` folds in the lock. Payments need an unlocked database and an account
        // present, so being unlocked with no account selected gives false.
        return !lage.ohneKonto();
    }
    // Reached only for a value outside the enum's members; such a command stays disabled.
    return false;
}

bool moneyMoneyInstalliert()
{
    return MoneyMoneyHost::system().istInstalliert();
}

QString kontaktformular()
{
    // A fixed https address, the same on every platform.
    return QStringLiteral("https://pennyquill.de/kontakt/");
}

} // namespace Menubefehle

} // namespace pq
