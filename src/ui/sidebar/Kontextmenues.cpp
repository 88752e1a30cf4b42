/*
 * Builds the sidebar's context menus as lists of Menueintrag values, with no widgets involved.
 * Each button wraps one callback from Kontoaktionen or Bearbeitungsaktionen in a lambda that holds
 * by-value copies of the row's group or account, so nothing runs until an entry is triggered.
 * Enabled flags are computed once, while the list is built, so a menu reflects the row as it was
 * when it opened. The group and account menus both build their reorder submenu with `reihenfolge`.
 * The account menu fills its "Verschieben nach" submenu from `verschiebeziele`.
 */
#include "ui/sidebar/Kontextmenues.h"

#include <algorithm>

namespace pq::Kontextmenues {
namespace {

// True as soon as one account anywhere under the group reports istAbrufbar. A group with no
// accounts gives false, which disables the group's refresh entry.
bool einesAbrufbar(const AccountGroup& g)
{
    const QList<BankAccount> alle = g.allAccounts();
    return std::any_of(alle.cbegin(), alle.cend(), [](const BankAccount& k) { return k.istAbrufbar(); });
}

} // namespace

// A place at or below 0 counts as the top, and one at or past anzahl - 1 as the bottom. For
// example, place 0 of 3 disables "Nach oben" and "An den Anfang" but keeps both downward entries.
// Place 0 of 1 disables all four. Each lambda holds its own copy of `verschiebe`, so the entries
// stay callable after the caller's function object is gone.
QList<Menueintrag> reihenfolge(int platz, int anzahl, const std::function<void(AccountGroup::Richtung)>& verschiebe)
{
    using R = AccountGroup::Richtung;
    const bool oben = platz <= 0;
    const bool unten = platz >= anzahl - 1;
    return {
        Menueintrag::knopf(
            QStringLiteral("Nach oben"), [verschiebe] { verschiebe(R::hoch); }, !oben),
        Menueintrag::knopf(
            QStringLiteral("Nach unten"), [verschiebe] { verschiebe(R::runter); }, !unten),
        Menueintrag::trenner(),
        Menueintrag::knopf(
            QStringLiteral("An den Anfang"), [verschiebe] { verschiebe(R::anfang); }, !oben),
        Menueintrag::knopf(
            QStringLiteral("Ans Ende"), [verschiebe] { verschiebe(R::ende); }, !unten),
    };
}

// The root row (level 0) gets the label "Alle Konten aktualisieren" for its refresh entry.
// "Kontengruppe hinzufügen …" passes no parent, while the sub-group entry passes this group's id.
// The refresh entry is enabled only when some account below can be fetched.
QList<Menueintrag> gruppe(const AccountGroup& gruppe, int level, int platz, int geschwister,
    const Kontoaktionen& aktionen, const Bearbeitungsaktionen& bearbeiten)
{
    QList<Menueintrag> menue {
        Menueintrag::knopf(
            level == 0 ? QStringLiteral("Alle Konten aktualisieren") : QStringLiteral("Konten aktualisieren"),
            [a = aktionen.aktualisiereGruppe, gruppe] { a(gruppe); }, einesAbrufbar(gruppe)),
        Menueintrag::trenner(),
        Menueintrag::knopf(QStringLiteral("Konto hinzufügen …"), [a = aktionen.kontoAnlegen] { a(); }),
        Menueintrag::knopf(
            QStringLiteral("Kontengruppe hinzufügen …"), [a = aktionen.gruppeAnlegen] { a(std::nullopt); }),
        Menueintrag::knopf(QStringLiteral("Untergruppe in „") + gruppe.name + QStringLiteral("“ hinzufügen …"),
            [a = aktionen.gruppeAnlegen, id = gruppe.id] { a(id); }),
        Menueintrag::trenner(),
        Menueintrag::knopf(QStringLiteral("Bereich bearbeiten …"), [e = bearbeiten.onEditGroup, gruppe] { e(gruppe); }),
    };
    // Reordering among sub-groups needs at least two siblings, so the submenu is left out for an
    // only child.
    if (geschwister >= 2) {
        menue.append(Menueintrag::unter(QStringLiteral("Reihenfolge"),
            reihenfolge(platz, geschwister,
                [a = aktionen.gruppeVerschieben, gruppe](AccountGroup::Richtung r) { a(gruppe, r); })));
    }
    // Only rows below the root get the remove entry.
    if (level > 0) {
        menue.append(Menueintrag::knopf(
            QStringLiteral("Bereich entfernen …"), [a = aktionen.gruppeEntfernen, gruppe] { a(gruppe); }, true, true));
    }
    return menue;
}

// Keeps the order of `gruppennamen` and drops every name equal to `eigeneGruppe`. For example,
// ["A", "B", "A"] with "A" gives ["B"]; a list holding only the own group gives an empty list.
QStringList verschiebeziele(const QStringList& gruppennamen, const QString& eigeneGruppe)
{
    QStringList ziele;
    for (const QString& name : gruppennamen) {
        if (name != eigeneGruppe)
            ziele.append(name);
    }
    return ziele;
}

// The enabled flags follow the account's state: "Umsatz hinzufügen" only for offline accounts,
// clearing only when it has postings, and refresh and credentials only when it can be fetched.
QList<Menueintrag> konto(const BankAccount& konto, const AccountGroup& inGruppe, const Kontoaktionen& aktionen,
    const Bearbeitungsaktionen& bearbeiten)
{
    QList<Menueintrag> menue {
        Menueintrag::knopf(QStringLiteral("Konto hinzufügen …"), [a = aktionen.kontoAnlegen] { a(); }),
        Menueintrag::knopf(
            QStringLiteral("Kontengruppe hinzufügen …"), [a = aktionen.gruppeAnlegen] { a(std::nullopt); }),
        Menueintrag::trenner(),
        Menueintrag::knopf(
            QStringLiteral("Umsatz hinzufügen …"), [a = aktionen.umsatzErfassen, konto] { a(konto); },
            konto.istOffline()),
        Menueintrag::knopf(QStringLiteral("Umsätze drucken …"), [a = aktionen.drucken, konto] { a(konto); }),
        Menueintrag::trenner(),
        Menueintrag::knopf(QStringLiteral("Umsätze importieren …"), [a = aktionen.importieren] { a(); }),
        Menueintrag::knopf(QStringLiteral("Umsätze exportieren …"), [a = aktionen.exportieren] { a(); }),
        Menueintrag::trenner(),
        Menueintrag::knopf(
            QStringLiteral("Umsätze löschen …"), [e = bearbeiten.onClearAccount, konto] { e(konto); },
            !konto.postings.isEmpty(), true),
        Menueintrag::knopf(
            QStringLiteral("Konto entfernen …"), [a = aktionen.entfernen, konto] { a(konto); }, true, true),
        Menueintrag::trenner(),
        Menueintrag::knopf(
            QStringLiteral("Konto aktualisieren"), [a = aktionen.aktualisieren, konto] { a(konto); },
            konto.istAbrufbar()),
        Menueintrag::knopf(
            QStringLiteral("Zugangsdaten bearbeiten …"), [a = aktionen.zugangsdaten, konto] { a(konto); },
            konto.istAbrufbar()),
        Menueintrag::knopf(QStringLiteral("Nach neuen Konten suchen …"), [a = aktionen.neueKontenSuchen] { a(); }),
        Menueintrag::trenner(),
    };
    // With no other group to move to, the "Verschieben nach" submenu is left out entirely rather
    // than shown empty.
    const QStringList ziele = verschiebeziele(aktionen.gruppennamen, inGruppe.name);
    if (!ziele.isEmpty()) {
        QList<Menueintrag> unter;
        for (const QString& ziel : ziele)
            unter.append(Menueintrag::knopf(ziel, [a = aktionen.verschiebeKonto, konto, ziel] { a(konto, ziel); }));
        menue.append(Menueintrag::unter(QStringLiteral("Verschieben nach"), unter));
    }
    // The account's index in its direct group, matched by id. When no account matches, the index
    // equals the list's size, which `reihenfolge` treats as the bottom.
    const auto platz = std::find_if(inGruppe.accounts.cbegin(), inGruppe.accounts.cend(), [&](const BankAccount& k) {
        return k.id == konto.id;
    }) - inGruppe.accounts.cbegin();
    // Reordering needs at least two accounts in the same group.
    if (inGruppe.accounts.size() >= 2) {
        menue.append(Menueintrag::unter(QStringLiteral("Reihenfolge"),
            reihenfolge(int(platz), int(inGruppe.accounts.size()),
                [a = aktionen.kontoVerschieben, konto](AccountGroup::Richtung r) { a(konto, r); })));
    }
    menue.append(Menueintrag::knopf(
        QStringLiteral("Kontoeinstellungen …"), [e = bearbeiten.onEditAccount, konto] { e(konto); }));
    return menue;
}

// Each entry appears only when its callback is set, so two empty functions give an empty menu.
// With an account, the file manager entry is labelled for a folder; without one, it is labelled
// for the statements row itself.
QList<Menueintrag> auszuege(const std::optional<BankAccount>& konto, const std::function<void()>& einstellungen,
    const std::function<void(const std::optional<BankAccount>&)>& imDateimanager)
{
    QList<Menueintrag> menue;
    if (einstellungen)
        menue.append(Menueintrag::knopf(QStringLiteral("Einstellungen für Kontoauszüge …"), einstellungen));
    if (imDateimanager) {
        menue.append(Menueintrag::knopf(
            konto ? QStringLiteral("Ordner im Dateimanager anzeigen …") : QStringLiteral("Im Dateimanager anzeigen …"),
            [imDateimanager, konto] { imDateimanager(konto); }));
    }
    return menue;
}

} // namespace pq::Kontextmenues
