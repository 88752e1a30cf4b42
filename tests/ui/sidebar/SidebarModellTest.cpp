/*
 * Tests SidebarModell, a tree model that setze fills from Eingaben (the account root, outbox
 * count, statements, categories and the templates flag) and whose rows are identified by string
 * keys. Beobachter attaches a fatal model tester and signal spies, so each test can count
 * inserted, removed and moved rows, list which rows reported changes and check that setze never
 * resets. Further tests cover the spinner of an account being fetched, the contents of account and
 * group rows, and that incrementally updated rows equal a fresh build by baue.
 */
#include "ui/sidebar/SidebarModell.h"
#include "SidebarTestHilfen.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The keys of the rows, depth first, with their depth as indentation.
QStringList baum(const SidebarModell& m, const QModelIndex& eltern = {}, int tiefe = 0)
{
    QStringList zeilen;
    for (int i = 0; i < m.rowCount(eltern); ++i) {
        const QModelIndex kind = m.index(i, 0, eltern);
        // Two spaces per level, so an account inside a group under the "Konten" section reads "
        // konto:100:Giro".
        zeilen.append(QString(tiefe * 2, u' ') + m.schluessel(kind));
        zeilen.append(baum(m, kind, tiefe + 1));
    }
    return zeilen;
}

// Only the root is set; every other input keeps its default.
SidebarModell::Eingaben eingaben(AccountGroup root)
{
    SidebarModell::Eingaben e;
    e.root = std::move(root);
    return e;
}

struct Beobachter
{
    // Fatal reporting makes any breach of the model's structural rules abort the test at once, not
    // just get logged.
    explicit Beobachter(SidebarModell& m)
        : tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal)
        , reset(&m, &QAbstractItemModel::modelReset)
        , eingefuegt(&m, &QAbstractItemModel::rowsInserted)
        , entfernt(&m, &QAbstractItemModel::rowsRemoved)
        , verschoben(&m, &QAbstractItemModel::rowsMoved)
        , geaendert(&m, &QAbstractItemModel::dataChanged)
    {
    }
    // reset is left uncleared, because the tests assert it stays at zero over their whole run.
    void leeren()
    {
        eingefuegt.clear();
        entfernt.clear();
        verschoben.clear();
        geaendert.clear();
    }
    // The first argument of dataChanged is the top-left index, so each signal is counted once,
    // under the key of its first row.
    QStringList geaenderteSchluessel(const SidebarModell& m) const
    {
        QStringList s;
        for (const QList<QVariant>& signal : geaendert)
            s.append(m.schluessel(signal.at(0).toModelIndex()));
        return s;
    }

    QAbstractItemModelTester tester;
    QSignalSpy reset, eingefuegt, entfernt, verschoben, geaendert;
};

} // namespace

TEST(SidebarModell, AbschnitteUndZeilen)
{
    SidebarModell m;
    Beobachter b(m);
    SidebarModell::Eingaben e = eingaben(wurzel({ konto("Bar") }, { gruppe("g", "Bank", { konto("Giro") }) }));
    e.ausgangskorb = 3;
    e.auszuege = { { konto("Giro"), 2 }, { konto("Bar"), 1 } };
    e.categories = { Category::neu(std::nullopt, u"Miete"_s) };
    // The expected tree shows statements grouped by bank: Giro sits under its group's name "Bank"
    // and Bar, which lies directly in the root, under "Weitere Konten".
    m.setze(e);
    EXPECT_EQ(baum(m),
        (QStringList { u"sektion:konten"_s, u"  gruppe:alle"_s, u"    konto:100:Bar"_s, u"    gruppe:g"_s,
            u"      konto:100:Giro"_s, u"sektion:zahlungen"_s, u"  ausgangskorb"_s, u"  geplant"_s,
            u"sektion:dokumente"_s, u"  kontoauszuege"_s, u"    auszugbank:Bank"_s, u"      auszug:100:Giro"_s,
            u"    auszugbank:Weitere Konten"_s, u"      auszug:100:Bar"_s, u"sektion:vorlagen"_s, u"  vorlagen:leer"_s,
            u"sektion:kategorien"_s, u"  kategorien"_s, u"  unkategorisiert"_s,
            u"  kategorie:"_s + e.categories[0].id }));

    struct Fall
    {
        QString schluessel;
        bool waehlbar;
        int badge;
        QString titel;
    };
    const QList<Fall> faelle {
        { u"sektion:konten"_s, false, 0, u"Konten"_s },
        { u"gruppe:alle"_s, true, 0, u"Alle Konten"_s },
        { u"ausgangskorb"_s, true, 3, u"Ausgangskorb"_s },
        { u"geplant"_s, true, 0, u"Geplant"_s }, // a count of 0 shows no badge
        { u"kontoauszuege"_s, true, 3, u"Kontoauszüge"_s },
        { u"auszugbank:Bank"_s, false, 2, u"Bank"_s },
        { u"auszug:100:Giro"_s, true, 2, u"Giro"_s },
        { u"vorlagen:leer"_s, false, 0, u"keine Vorlagen vorhanden"_s },
        { u"unkategorisiert"_s, true, 0, u"Unkategorisiert"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.schluessel.toStdString());
        const QModelIndex i = m.nachSchluessel(f.schluessel);
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(bool(m.flags(i) & Qt::ItemIsSelectable), f.waehlbar);
        EXPECT_EQ(m.zeile(i)->badge, f.badge);
        EXPECT_EQ(m.data(i).toString(), f.titel);
    }
    EXPECT_EQ(m.data(m.nachSchluessel(u"vorlagen:leer"_s), Qt::ToolTipRole).toString(),
        u"Im Auftragsfenster über das Zahnrad ablegen"_s);

    // Without categories the section goes; a template hides the "keine Vorlagen" row.
    e.categories.clear();
    e.vorlagenLeer = false;
    m.setze(e);
    EXPECT_FALSE(m.nachSchluessel(u"sektion:kategorien"_s).isValid());
    EXPECT_FALSE(m.nachSchluessel(u"vorlagen:leer"_s).isValid());
    // Removing and re-adding whole sections still goes through row signals, never a reset.
    EXPECT_EQ(b.reset.count(), 0);
}

TEST(SidebarModell, AendertAnOrtUndStelle)
{
    SidebarModell m;
    Beobachter b(m);
    const AccountGroup anfang
        = wurzel({}, { gruppe("a", "A", { konto("A1", "10"), konto("A2", "5") }), gruppe("b", "B", { konto("B1") }) });
    m.setze(eingaben(anfang));
    // Persistent indices follow their rows through moves, which lets the end of the test check
    // where A2 and B ended up.
    const QPersistentModelIndex a2 = m.index(SidebarItem::account(u"100:A2"_s));
    const QPersistentModelIndex gruppeB = m.index(SidebarItem::gruppe(u"b"_s));
    ASSERT_TRUE(a2.isValid());

    struct Schritt
    {
        const char* name;
        AccountGroup root;
        int eingefuegt, entfernt, verschoben;
        QStringList geaendert; // the rows that report a change, in any order
    };
    // Each step builds on the previous one, so the model always moves from one step's state to the
    // next.
    AccountGroup saldo = anfang;
    // A changed balance updates the account's row and the totals of its group and of the root.
    saldo.groups[0].accounts[1].balance = d("7");
    AccountGroup umgezogen = saldo; // A2 into B, at its end
    // Moving A2 from A to the end of B is one move signal; A and B report changes, and the root's
    // total stays the same.
    umgezogen.groups[1].accounts.append(umgezogen.groups[0].accounts.takeAt(1));
    AccountGroup getauscht = umgezogen; // B before A
    getauscht.groups.move(1, 0);
    AccountGroup neu = getauscht;
    // The new group and its account give two insert signals. The other groups also report changes,
    // which fits each group row carrying its platz and geschwister.
    neu.groups.append(gruppe("c", "C", { konto("C1") }));
    AccountGroup weg = neu;
    weg.groups.removeAt(1); // group A with A1

    const QList<Schritt> schritte {
        { "ein Saldo", saldo, 0, 0, 0, { u"konto:100:A2"_s, u"gruppe:a"_s, u"gruppe:alle"_s } },
        { "Konto in andere Gruppe", umgezogen, 0, 0, 1, { u"gruppe:a"_s, u"gruppe:b"_s } },
        { "Gruppen getauscht", getauscht, 0, 0, 1, { u"gruppe:a"_s, u"gruppe:b"_s } },
        { "neue Gruppe", neu, 2, 0, 0, { u"gruppe:b"_s, u"gruppe:a"_s, u"gruppe:alle"_s } },
        { "Gruppe entfernt", weg, 0, 1, 0, { u"gruppe:b"_s, u"gruppe:c"_s, u"gruppe:alle"_s } },
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.name);
        // The spies are cleared so the counts below belong to this step alone.
        b.leeren();
        m.setze(eingaben(s.root));
        EXPECT_EQ(b.eingefuegt.count(), s.eingefuegt);
        EXPECT_EQ(b.entfernt.count(), s.entfernt);
        EXPECT_EQ(b.verschoben.count(), s.verschoben);
        QStringList geaendert = b.geaenderteSchluessel(m);
        // Changes arrive in no fixed order, so both lists are sorted before comparing.
        geaendert.sort();
        QStringList erwartet = s.geaendert;
        erwartet.sort();
        EXPECT_EQ(geaendert, erwartet);
    }
    // The account's row went along with every move; nothing was ever reset.
    ASSERT_TRUE(a2.isValid());
    // The moved account's row is now under B, and B, moved to the front, is row 0.
    EXPECT_EQ(m.schluessel(a2.parent()), u"gruppe:b"_s);
    EXPECT_EQ(gruppeB.row(), 0);
    EXPECT_EQ(b.reset.count(), 0);
}

TEST(SidebarModell, AbrufDrehtNurSeineZeile)
{
    SidebarModell m;
    Beobachter b(m);
    BankAccount fehlgeschlagen = konto("Giro");
    // A stored fetch error, used at the end to check that the error shows again once the fetch is
    // over.
    fehlgeschlagen.abrufFehler = u"Zeitüberschreitung"_s;
    m.setze(eingaben(wurzel({ fehlgeschlagen, konto("Bar") })));
    const QModelIndex giro = m.index(SidebarItem::account(u"100:Giro"_s));
    EXPECT_FALSE(m.zeile(giro)->imAbruf);

    b.leeren();
    // Marks the account with this id as being fetched; only its own row reports a change.
    m.setzeImAbruf(u"100:Giro"_s);
    EXPECT_TRUE(m.zeile(giro)->imAbruf);
    EXPECT_EQ(m.data(giro, Qt::ToolTipRole).toString(), u"Wird gerade abgerufen …"_s);
    EXPECT_EQ(b.geaenderteSchluessel(m), QStringList { u"konto:100:Giro"_s });

    // The spinner turns by changes of its one row.
    b.leeren();
    const int phase = m.spinnerphase();
    // Waits up to five seconds for two spinner changes, which shows the phase keeps advancing on
    // its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.geaendert.count() >= 2; }, 5000));
    EXPECT_GT(m.spinnerphase(), phase);
    for (const QString& s : b.geaenderteSchluessel(m))
        EXPECT_EQ(s, u"konto:100:Giro"_s);

    // nullopt ends the fetch; the row loses its flag and shows the stored error again.
    m.setzeImAbruf(std::nullopt);
    EXPECT_FALSE(m.zeile(giro)->imAbruf);
    EXPECT_EQ(m.zeile(giro)->fehler, u"Zeitüberschreitung"_s);
    b.leeren();
    // After a quarter second with no signals the spinner has stopped.
    QTest::qWait(250);
    EXPECT_EQ(b.geaendert.count(), 0);
}

TEST(SidebarModell, ZeilenDerKonten)
{
    BankAccount neu = konto("Neu", "-3");
    Posting p;
    p.id = u"p"_s;
    p.addedAt = utc("2026-11-17T10:00:00Z");
    // An account holding a posting with addedAt set is flagged neu; its negative balance of -3
    // turns the amount red.
    neu.postings = { p };
    BankAccount zu = konto("Zu", "1000");
    zu.aufgeloest = true;
    BankAccount dollar = konto("Dollar", "20", "USD");
    const AccountGroup g = gruppe("g", "Gemischt", { neu, zu, dollar });
    SidebarModell m;
    // The groups g, leer and nurzu sit at places 0, 1 and 2, so "leer" has platz 1 and geschwister
    // 3.
    m.setze(eingaben(wurzel({}, { g, gruppe("leer", "Leer"), gruppe("nurzu", "Nur zu", { zu }) })));

    const auto* n = m.zeile(m.index(SidebarItem::account(neu.id)));
    EXPECT_TRUE(n->neu);
    EXPECT_TRUE(n->betragRot);
    EXPECT_TRUE(m.zeile(m.index(SidebarItem::account(zu.id)))->aufgeloest);
    // Totals per currency, the closed account left out; groups without live accounts show none.
    EXPECT_EQ(m.zeile(m.index(SidebarItem::gruppe(u"g"_s)))->betrag,
        formattedMoney(d("-3"), u"EUR"_s) + u" · "_s + formattedMoney(d("20"), u"USD"_s));
    EXPECT_TRUE(m.zeile(m.index(SidebarItem::gruppe(u"leer"_s)))->betrag.isEmpty());
    EXPECT_TRUE(m.zeile(m.index(SidebarItem::gruppe(u"nurzu"_s)))->betrag.isEmpty());
    // The root's symbol when it has none, a sub-group's.
    EXPECT_EQ(m.zeile(m.index(SidebarItem::gruppe(u"alle"_s)))->symbol, u"tray.full"_s);
    EXPECT_EQ(m.zeile(m.index(SidebarItem::gruppe(u"g"_s)))->symbol, u"building.columns"_s);
    EXPECT_EQ(m.zeile(m.index(SidebarItem::gruppe(u"g"_s)))->level, 1);
    EXPECT_EQ(m.zeile(m.index(SidebarItem::gruppe(u"leer"_s)))->platz, 1);
    EXPECT_EQ(m.zeile(m.index(SidebarItem::gruppe(u"leer"_s)))->geschwister, 3);
}

namespace {

// Every row of the model, key and what it shows, depth first.
void zeilen(const SidebarModell& m, const QModelIndex& eltern, QList<std::pair<QString, SidebarModell::Zeile>>& aus)
{
    // Walks the live model in the same depth-first order as the overload for Knoten, so the two
    // lists can be compared position by position.
    for (int i = 0; i < m.rowCount(eltern); ++i) {
        const QModelIndex kind = m.index(i, 0, eltern);
        // The row is copied out, so later updates to the model do not change the collected list.
        aus.append({ m.schluessel(kind), *m.zeile(kind) });
        zeilen(m, kind, aus);
    }
}

// Flattens the tree that SidebarModell::baue returns.
void zeilen(const QList<SidebarModell::Knoten>& knoten, QList<std::pair<QString, SidebarModell::Zeile>>& aus)
{
    for (const SidebarModell::Knoten& k : knoten) {
        aus.append({ k.schluessel, k.zeile });
        zeilen(k.kinder, aus);
    }
}

} // namespace

// The model reuses the rows of unchanged accounts and groups from the input before; after every
// change its rows must be exactly those a fresh build of the same input gives.
TEST(SidebarModell, WiederverwendeteZeilenGleichenEinemNeubau)
{
    // The same account, with the same id, in both B and C. Later steps change only one copy, which
    // tests that rows reused by id take the right copy's state.
    BankAccount zwilling = konto("Zwilling", "3");
    AccountGroup root = wurzel({ konto("Bar", "50") },
        { gruppe("a", "A", { konto("A1", "10"), konto("A2", "5") }, { gruppe("a1", "Unter", { konto("U1", "1") }) }),
            gruppe("b", "B", { konto("B1", "2"), zwilling }), gruppe("c", "C", { zwilling }) });

    struct Schritt
    {
        const char* name;
        std::function<void(SidebarModell::Eingaben&)> aenderung;
    };
    const QList<Schritt> schritte {
        { "Saldo tief unten", [](auto& e) { e.root.groups[0].groups[0].accounts[0].balance = d("-4"); } },
        { "Abruf beginnt", [](auto& e) { e.imAbruf = u"100:U1"_s; } },
        { "Abruf wechselt die Gruppe", [](auto& e) { e.imAbruf = u"100:B1"_s; } },
        { "Abruf endet", [](auto& e) { e.imAbruf.reset(); } },
        { "Fehler am Zwilling", [](auto& e) { e.root.groups[2].accounts[0].abrufFehler = u"Zeitüberschreitung"_s; } },
        { "Zwilling in B aufgelöst", [](auto& e) { e.root.groups[1].accounts[1].aufgeloest = true; } },
        { "Zwilling aus B entfernt", [](auto& e) { e.root.groups[1].accounts.removeAt(1); } },
        { "Währung gewechselt", [](auto& e) { e.root.groups[0].accounts[0].currencyCode = u"USD"_s; } },
        { "Gruppe umbenannt", [](auto& e) { e.root.groups[0].groups[0].name = u"Tiefer"_s; } },
        { "Gruppen getauscht", [](auto& e) { e.root.groups.move(2, 0); } },
        { "Konto umgezogen", [](auto& e) { e.root.groups[1].accounts.append(e.root.groups[2].accounts.takeAt(0)); } },
        { "neue Gruppe mit Zwilling",
            [zwilling](auto& e) {
                // The lambda holds zwilling by value, so the appended copy has its original state,
                // not the changes made in earlier steps.
                e.root.groups.append(gruppe("d", "D", { zwilling, konto("D1", "8") }));
            } },
        { "Gruppe entfernt", [](auto& e) { e.root.groups.removeAt(0); } },
    };

    SidebarModell m;
    Beobachter b(m);
    SidebarModell::Eingaben e = eingaben(root);
    // The first setze builds the tree; every later one must update it in place.
    m.setze(e);
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.name);
        s.aenderung(e);
        m.setze(e);
        QList<std::pair<QString, SidebarModell::Zeile>> gezeigt, neubau;
        zeilen(m, {}, gezeigt);
        // baue builds the nodes statically from the same input and gives the reference for this
        // step.
        zeilen(SidebarModell::baue(e), neubau);
        ASSERT_EQ(gezeigt.size(), neubau.size());
        for (qsizetype i = 0; i < gezeigt.size(); ++i) {
            SCOPED_TRACE(neubau[i].first.toStdString());
            EXPECT_EQ(gezeigt[i].first, neubau[i].first);
            // EXPECT_TRUE on == compares whole rows without needing a printer for Zeile.
            EXPECT_TRUE(gezeigt[i].second == neubau[i].second);
        }
        // The value behind each account row is the current one, for the menus and the pages.
        for (const BankAccount& k : e.root.allAccounts()) {
            const std::optional<BankAccount> behind = m.konto(m.index(SidebarItem::account(k.id)));
            ASSERT_TRUE(behind);
            // The twin's copies differ by now, and index finds just one row for its id, so its
            // stored value is not compared.
            if (k.id != zwilling.id) {
                EXPECT_EQ(*behind, k);
            }
        }
    }
    EXPECT_EQ(b.reset.count(), 0);
}
