/*
 * Tests the context menus built for the sidebar's groups, accounts and statement folders. Each
 * case renders the whole menu to one line with zeile and compares it to an expected string. Then
 * it triggers chosen entries, found by text with finde, and checks the log that the Aufrufe
 * callbacks fill. Each callback appends one line, so the log's order is the order in which the
 * entries were triggered.
 */
#include "ui/sidebar/Kontextmenues.h"
#include "SidebarTestHilfen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The entries as "text" with "-" for disabled, "!" for destructive, "|" for a separator and
// "Titel[…]" for a submenu, so whole menus compare in one line.
QString zeile(const QList<Menueintrag>& menue)
{
    QStringList teile;
    for (const Menueintrag& e : menue) {
        switch (e.art) {
        case Menueintrag::Art::trenner:
            teile.append(u"|"_s);
            break;
        case Menueintrag::Art::untermenue:
            // A submenu's entries are joined by the same rules inside the brackets. For example,
            // the reorder submenu reads "Reihenfolge[-Nach oben;Nach unten;|;…]".
            teile.append(e.text + u'[' + zeile(e.eintraege) + u']');
            break;
        case Menueintrag::Art::aktion:
            // The disabled mark always comes before the destructive one, so an inactive
            // destructive entry reads "-!Umsätze löschen …".
            teile.append((e.aktiv ? u""_s : u"-"_s) + (e.destruktiv ? u"!"_s : u""_s) + e.text);
            break;
        }
    }
    // An empty menu gives an empty string.
    return teile.join(u';');
}

// Searches depth first and checks an entry before its children, so the first entry whose text
// matches wins. Returns nullptr if nothing matches. The tests dereference the result unchecked, so
// the text they pass must exist in the menu. The pointer stays valid only as long as the list it
// points into.
const Menueintrag* finde(const QList<Menueintrag>& menue, const QString& text)
{
    for (const Menueintrag& e : menue) {
        if (e.text == text)
            return &e;
        if (const Menueintrag* unter = finde(e.eintraege, text))
            return unter;
    }
    return nullptr;
}

// Wires every callback the menus can reach to a log line, so one comparison of protokoll checks
// which actions fired and with what arguments. The lambdas capture this, so an Aufrufe must stay
// where it was built; the tests keep it as a local.
struct Aufrufe
{
    QStringList protokoll;
    Kontoaktionen aktionen;
    Bearbeitungsaktionen bearbeiten;

    explicit Aufrufe(QStringList gruppennamen = {})
    {
        aktionen.gruppennamen = std::move(gruppennamen);
        aktionen.aktualisiereGruppe = [this](const AccountGroup& g) { protokoll.append(u"aktualisiere "_s + g.id); };
        // The parent group's id is logged, or "-" when none is given. "Untergruppe in „Bank“
        // hinzufügen …" logs "anlegen bank" and "Kontengruppe hinzufügen …" logs "anlegen -".
        aktionen.gruppeAnlegen
            = [this](const std::optional<QString>& e) { protokoll.append(u"anlegen "_s + e.value_or(u"-"_s)); };
        aktionen.gruppeEntfernen = [this](const AccountGroup& g) { protokoll.append(u"entferne "_s + g.id); };
        // The direction is logged as its integer value. In these tests "Ans Ende" gives 3 and
        // "Nach oben" gives 0.
        aktionen.gruppeVerschieben = [this](const AccountGroup& g, AccountGroup::Richtung r) {
            protokoll.append(u"gruppe "_s + g.id + u' ' + QString::number(int(r)));
        };
        aktionen.kontoVerschieben = [this](const BankAccount& k, AccountGroup::Richtung r) {
            protokoll.append(u"konto "_s + k.displayName + u' ' + QString::number(int(r)));
        };
        aktionen.verschiebeKonto
            = [this](const BankAccount& k, const QString& n) { protokoll.append(k.displayName + u" nach "_s + n); };
        aktionen.zugangsdaten = [this](const BankAccount& k) { protokoll.append(u"zugang "_s + k.displayName); };
        bearbeiten.onClearAccount = [this](const BankAccount& k) { protokoll.append(u"leeren "_s + k.displayName); };
    }
};

// The reorder submenu with all four moves enabled, as for an account that is neither first nor
// last in its group.
const QString reihe = u"Nach oben;Nach unten;|;An den Anfang;Ans Ende"_s;

} // namespace

TEST(Kontextmenues, Gruppen)
{
    BankAccount offline = konto("Kasse");
    offline.offline = true;
    BankAccount zu = konto("Alt");
    zu.aufgeloest = true;
    const AccountGroup leer = gruppe("leer", "Leer");
    const AccountGroup nurGeschlossen = gruppe("zu", "Zu", { zu, offline });
    const AccountGroup bank = gruppe("bank", "Bank", { konto("Giro") });
    const AccountGroup w = wurzel({}, { bank, leer });

    struct Fall
    {
        const char* name;
        AccountGroup gruppe;
        // platz is the position among siblings and geschwister their count. At platz 0 of 2 the
        // upward moves are disabled; at 1 of 2 the downward ones are. With a single sibling there
        // is no "Reihenfolge" submenu.
        int level, platz, geschwister;
        QString menue;
    };
    // %1 is the group's name, or "Alle Konten" for the root.
    const QString mitte = u"|;Konto hinzufügen …;Kontengruppe hinzufügen …;Untergruppe in „%1“ hinzufügen …;|;"
                          u"Bereich bearbeiten …"_s;
    const QList<Fall> faelle {
        // The root: "Alle …", no reorder (one sibling), and no removal: the store never removes it.
        { "Wurzel", w, 0, 0, 1, u"Alle Konten aktualisieren;"_s + mitte.arg(u"Alle Konten"_s) },
        { "erste von zweien", bank, 1, 0, 2,
            u"Konten aktualisieren;"_s + mitte.arg(u"Bank"_s)
                + u";Reihenfolge[-Nach oben;Nach unten;|;-An den Anfang;Ans Ende];!Bereich entfernen …"_s },
        { "zweite von zweien, ohne Konten", leer, 1, 1, 2,
            u"-Konten aktualisieren;"_s + mitte.arg(u"Leer"_s)
                + u";Reihenfolge[Nach oben;-Nach unten;|;An den Anfang;-Ans Ende];!Bereich entfernen …"_s },
        { "einzige, nur geschlossen und offline", nurGeschlossen, 2, 0, 1,
            u"-Konten aktualisieren;"_s + mitte.arg(u"Zu"_s) + u";!Bereich entfernen …"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh Aufrufe per case, so no log or callback state carries over between cases.
        Aufrufe a;
        EXPECT_EQ(
            zeile(Kontextmenues::gruppe(f.gruppe, f.level, f.platz, f.geschwister, a.aktionen, a.bearbeiten)), f.menue);
    }

    Aufrufe a;
    const auto menue = Kontextmenues::gruppe(bank, 1, 0, 2, a.aktionen, a.bearbeiten);
    // The entries are triggered in this order, so each position in the expected log belongs to the
    // entry on the same line.
    finde(menue, u"Konten aktualisieren"_s)->aktion();
    finde(menue, u"Untergruppe in „Bank“ hinzufügen …"_s)->aktion();
    finde(menue, u"Kontengruppe hinzufügen …"_s)->aktion();
    finde(menue, u"Ans Ende"_s)->aktion();
    finde(menue, u"Bereich entfernen …"_s)->aktion();
    EXPECT_EQ(a.protokoll,
        (QStringList {
            u"aktualisiere bank"_s, u"anlegen bank"_s, u"anlegen -"_s, u"gruppe bank 3"_s, u"entferne bank"_s }));
}

// Checks the account menu against the account's state (offline, closed, PayPal, with postings),
// its position in its group and the group names offered as move targets.
TEST(Kontextmenues, Konten)
{
    BankAccount offline = konto("Kasse");
    offline.offline = true;
    BankAccount zu = konto("Alt");
    zu.aufgeloest = true;
    BankAccount paypal = konto("PayPal");
    // With this account type "Konto aktualisieren" and "Zugangsdaten bearbeiten …" are enabled.
    // They are disabled for the offline and the closed account.
    paypal.kontoart = u"PayPal"_s;
    BankAccount mitUmsatz = konto("Giro");
    // One posting is enough for "Umsätze löschen …" to be enabled.
    mitUmsatz.postings.append(Posting {});

    // The order offline, zu, paypal puts the three accounts at the first, middle and last
    // positions.
    const AccountGroup dreier = gruppe("g", "Sparkasse", { offline, zu, paypal });
    const AccountGroup einzel = gruppe("e", "Einzeln", { mitUmsatz });
    const QString kopf = u"Konto hinzufügen …;Kontengruppe hinzufügen …;|;"_s;

    struct Fall
    {
        const char* name;
        BankAccount konto;
        AccountGroup in;
        // The names offered under "Verschieben nach", minus the account's own group name. When
        // only that name is left, or the list is empty, the submenu is absent.
        QStringList gruppennamen;
        QString menue;
    };
    const QList<Fall> faelle {
        { "offline, erstes von drei, ohne andere Gruppen", offline, dreier, { u"Sparkasse"_s },
            kopf
                + u"Umsatz hinzufügen …;Umsätze drucken …;|;Umsätze importieren …;Umsätze exportieren …;|;"
                  u"-!Umsätze löschen …;!Konto entfernen …;|;-Konto aktualisieren;-Zugangsdaten bearbeiten …;"
                  u"Nach neuen Konten suchen …;|;Reihenfolge[-Nach oben;Nach unten;|;-An den Anfang;Ans Ende];"
                  u"Kontoeinstellungen …"_s },
        { "geschlossen, in der Mitte", zu, dreier, {},
            kopf
                + u"-Umsatz hinzufügen …;Umsätze drucken …;|;Umsätze importieren …;Umsätze exportieren …;|;"
                  u"-!Umsätze löschen …;!Konto entfernen …;|;-Konto aktualisieren;-Zugangsdaten bearbeiten …;"
                  u"Nach neuen Konten suchen …;|;Reihenfolge["_s
                + reihe + u"];Kontoeinstellungen …"_s },
        // Both groups named "Sparkasse" are left out; the others in their order.
        { "PayPal, letztes, gleichnamige Gruppen", paypal, dreier,
            { u"Sparkasse"_s, u"Bar"_s, u"Sparkasse"_s, u"Depot"_s },
            kopf
                + u"-Umsatz hinzufügen …;Umsätze drucken …;|;Umsätze importieren …;Umsätze exportieren …;|;"
                  u"-!Umsätze löschen …;!Konto entfernen …;|;Konto aktualisieren;Zugangsdaten bearbeiten …;"
                  u"Nach neuen Konten suchen …;|;Verschieben nach[Bar;Depot];Reihenfolge[Nach oben;-Nach unten;|;"
                  u"An den Anfang;-Ans Ende];Kontoeinstellungen …"_s },
        { "einziges mit Umsätzen", mitUmsatz, einzel, { u"Einzeln"_s, u"Sparkasse"_s },
            kopf
                + u"-Umsatz hinzufügen …;Umsätze drucken …;|;Umsätze importieren …;Umsätze exportieren …;|;"
                  u"!Umsätze löschen …;!Konto entfernen …;|;Konto aktualisieren;Zugangsdaten bearbeiten …;"
                  u"Nach neuen Konten suchen …;|;Verschieben nach[Sparkasse];Kontoeinstellungen …"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case seeds the menu with its own group names.
        Aufrufe a(f.gruppennamen);
        EXPECT_EQ(zeile(Kontextmenues::konto(f.konto, f.in, a.aktionen, a.bearbeiten)), f.menue);
    }

    // An account directly in the root is offered every group below it.
    EXPECT_EQ(Kontextmenues::verschiebeziele({ u"A"_s, u"B"_s }, u"Alle Konten"_s), (QStringList { u"A"_s, u"B"_s }));

    Aufrufe a({ u"Bar"_s, u"Depot"_s });
    const auto menue = Kontextmenues::konto(paypal, dreier, a.aktionen, a.bearbeiten);
    finde(menue, u"Depot"_s)->aktion();
    finde(menue, u"Nach oben"_s)->aktion();
    finde(menue, u"Zugangsdaten bearbeiten …"_s)->aktion();
    // The same Aufrufe is reused, so the log collects the actions of both menus in order.
    const auto giro = Kontextmenues::konto(mitUmsatz, einzel, a.aktionen, a.bearbeiten);
    // Triggers the clear callback of Bearbeitungsaktionen, logged as "leeren Giro".
    finde(giro, u"Umsätze löschen …"_s)->aktion();
    EXPECT_EQ(a.protokoll,
        (QStringList { u"PayPal nach Depot"_s, u"konto PayPal 0"_s, u"zugang PayPal"_s, u"leeren Giro"_s }));
}

// Without an account the menu holds the settings entry and the file-manager entry. With an account
// and no settings callback it holds only the folder entry. With neither callback it is empty.
TEST(Kontextmenues, Auszuege)
{
    const BankAccount k = konto("Giro");
    QStringList protokoll;
    auto einstellungen = [&] { protokoll.append(u"einstellungen"_s); };
    auto zeigen = [&](const std::optional<BankAccount>& konto) {
        protokoll.append(u"zeige "_s + (konto ? konto->displayName : u"alle"_s));
    };
    EXPECT_EQ(zeile(Kontextmenues::auszuege(std::nullopt, einstellungen, zeigen)),
        u"Einstellungen für Kontoauszüge …;Im Dateimanager anzeigen …"_s);
    EXPECT_EQ(zeile(Kontextmenues::auszuege(k, {}, zeigen)), u"Ordner im Dateimanager anzeigen …"_s);
    EXPECT_TRUE(Kontextmenues::auszuege(k, {}, {}).isEmpty());
    // Index 1 without an account is the file-manager entry; the show callback gets nullopt, logged
    // as "alle".
    Kontextmenues::auszuege(std::nullopt, einstellungen, zeigen)[1].aktion();
    // With an account and both callbacks, index 1 shows the account's folder and index 0 (next
    // line) opens the settings.
    Kontextmenues::auszuege(k, einstellungen, zeigen)[1].aktion();
    Kontextmenues::auszuege(k, einstellungen, zeigen)[0].aktion();
    EXPECT_EQ(protokoll, (QStringList { u"zeige alle"_s, u"zeige Giro"_s, u"einstellungen"_s }));
}
