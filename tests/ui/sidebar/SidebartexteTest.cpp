/*
 * Checks the sidebar text helpers: grouping of statement counts by bank, and the tooltip texts for
 * accounts, groups, failed fetches and categories. The account trees come from the test helpers
 * `wurzel`, `gruppe` and `konto`. The local `gruppiert` flattens a grouping result into one
 * string, so a single comparison checks bank order, account order and counts together.
 */
#include "ui/sidebar/Sidebartexte.h"
#include "SidebarTestHilfen.h"
#include "model/Geldformat.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Flattens the grouping into "Bank(Konto=Anzahl,...)" parts joined by spaces. For example, one
// group "Sparkasse" holding Giro with 4 gives "Sparkasse(Giro=4)", and an empty list gives an
// empty string.
QString gruppiert(const QList<Auszugsgruppe>& gruppen)
{
    QStringList teile;
    for (const Auszugsgruppe& g : gruppen) {
        QStringList konten;
        for (const Auszugsbestand& a : g.konten)
            konten.append(a.konto.displayName + u'=' + QString::number(a.anzahl));
        teile.append(g.bank + u'(' + konten.join(u',') + u')');
    }
    return teile.join(u' ');
}

} // namespace

TEST(Sidebartexte, AuszuegeNachBank)
{
    // Two sub-groups named "Sparkasse" (one nested), one "Zinsen", an account directly in the root.
    const AccountGroup w = wurzel({ konto("Bar") },
        { gruppe("s1", "Sparkasse", { konto("Giro") }), gruppe("z", "Zinsen", { konto("Tagesgeld") }),
            gruppe("v", "volksbank", { konto("Depot") }, { gruppe("s2", "Sparkasse", { konto("Kredit") }) }) });
    // The counts are listed out of tree order: Kredit comes before Giro here, although Giro's
    // group comes first in the tree. The expected "Sparkasse(Kredit=2,Giro=4)" therefore shows
    // that accounts in a merged bank follow this list's order.
    const QList<Auszugsbestand> bestand { { konto("Tagesgeld"), 1 }, { konto("Kredit"), 2 }, { konto("Bar"), 3 },
        { konto("Giro"), 4 }, { konto("Depot"), 5 } };
    // "Weitere Konten" among the names; case-insensitive order; equal names merged in input order.
    EXPECT_EQ(gruppiert(Sidebartexte::auszuegeNachBank(w, bestand)),
        u"Sparkasse(Kredit=2,Giro=4) volksbank(Depot=5) Weitere Konten(Bar=3) Zinsen(Tagesgeld=1)"_s);
    // An empty stock yields no groups at all, not banks with empty account lists.
    EXPECT_TRUE(Sidebartexte::auszuegeNachBank(w, {}).isEmpty());
}

TEST(Sidebartexte, Hilfetexte)
{
    // Every optional field is filled, so one case shows all lines the help text can have and their
    // order.
    BankAccount voll = konto("Giro");
    voll.productName = u"Girokonto Plus"_s;
    voll.iban = u"DE02120300000000202051"_s;
    voll.aufgeloest = true;
    struct Fall
    {
        const char* name;
        BankAccount konto;
        bool imAbruf;
        QString hilfe;
    };
    const QList<Fall> faelle {
        { "nur Name", konto("Kasse"), false, u"Kasse\nRechtsklick zum Bearbeiten"_s },
        { "alles, aufgelöst", voll, false,
            u"Giro\nGirokonto Plus\nDE02120300000000202051\nAufgelöst – zählt nicht in die Summen\nRechtsklick zum "
            u"Bearbeiten"_s },
        { "im Abruf", voll, true, u"Wird gerade abgerufen …"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The "im Abruf" case shows that a running fetch replaces the whole text, name included.
        EXPECT_EQ(Sidebartexte::kontohilfe(f.konto, f.imAbruf), f.hilfe);
    }
    BankAccount zu = konto("Alt");
    zu.aufgeloest = true;
    // "2 Konten" counts A together with the closed account in the nested group, so the count
    // includes sub-groups and does not skip closed accounts.
    EXPECT_EQ(Sidebartexte::gruppenhilfe(gruppe("g", "Bank", { konto("A") }, { gruppe("u", "U", { zu }) })),
        u"Bank\n2 Konten\nRechtsklick zum Bearbeiten"_s);
    // An empty group still gets its count line, as "0 Konten".
    EXPECT_EQ(Sidebartexte::gruppenhilfe(gruppe("g", "Leer")), u"Leer\n0 Konten\nRechtsklick zum Bearbeiten"_s);
    EXPECT_EQ(Sidebartexte::fehlerhilfe(u"Zeitüberschreitung"_s),
        u"Der letzte Abruf ging schief: Zeitüberschreitung\nDer Kontostand stammt vom Abruf davor."_s);
    // A refused request of an account whose balance came all the same: the balance is this fetch's.
    EXPECT_EQ(Sidebartexte::fehlerhilfe(u"Abgelehnt"_s, true), u"Der letzte Abruf ging schief: Abgelehnt"_s);
    EXPECT_EQ(Sidebartexte::kategorienhilfe(u"Miete"_s), u"Alle Umsätze der Kategorie „Miete“ über alle Konten"_s);
}
