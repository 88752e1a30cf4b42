/*
 * Checks how KontenauswahlModell turns an account-group tree into a flat list of rows with a depth
 * each, how ticks on group rows act on the accounts below them, the static height and count-text
 * helpers, and how the Kontenauswahl widget's buttons replace the chosen set. kaBaum builds one
 * fixed tree that every tree-based test shares. kaIds and kaZeile read rows back by their ids,
 * which carry "g:" for groups and "k:" for accounts. Where a QAbstractItemModelTester is attached,
 * it checks the model's consistency on every change and stops the test at the first failure.
 */
#include "ui/common/Kontenauswahl.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Only the id and display name are set; every other field keeps its default.
BankAccount kaKonto(const QString& id)
{
    BankAccount k;
    k.id = id;
    k.displayName = u"Konto "_s + id;
    return k;
}

// Sub-groups default to none, so a call with two arguments makes a leaf group.
AccountGroup kaGruppe(const QString& id, QList<BankAccount> konten, QList<AccountGroup> gruppen = {})
{
    AccountGroup g;
    g.id = id;
    g.name = u"Gruppe "_s + id;
    g.accounts = std::move(konten);
    g.groups = std::move(gruppen);
    return g;
}

// root: A (a1, sub B (b1, b2)), empty E, own r1; and a group and an account both called "x".
AccountGroup kaBaum()
{
    AccountGroup b = kaGruppe(u"B"_s, { kaKonto(u"b1"_s), kaKonto(u"b2"_s) });
    AccountGroup a = kaGruppe(u"A"_s, { kaKonto(u"a1"_s) }, { b });
    AccountGroup e = kaGruppe(u"E"_s, {});
    AccountGroup x = kaGruppe(u"x"_s, { kaKonto(u"x"_s) });
    return kaGruppe(u"root"_s, { kaKonto(u"r1"_s) }, { a, e, x });
}

// Each row becomes id, "@" and depth; b1 sits two levels below the root, so it reads "k:b1@2".
QStringList kaIds(const KontenauswahlModell& m)
{
    QStringList ids;
    for (const auto& e : m.zeilen())
        ids.append(e.id + u"@"_s + QString::number(e.tiefe));
    return ids;
}

// The index of the first row with this id, or -1 if there is none.
int kaZeile(const KontenauswahlModell& m, const QString& id)
{
    for (int i = 0; i < m.zeilen().size(); ++i)
        if (m.zeilen().at(i).id == id)
            return i;
    return -1;
}

} // namespace

TEST(Kontenauswahl, FlattensSubGroupsBeforeOwnAccounts)
{
    KontenauswahlModell m(kaBaum());
    QAbstractItemModelTester pruefer(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Within each group the sub-groups come first, recursively, and its own accounts follow. The
    // root gets no row of its own, so A, E and x sit at depth 0 and r1 comes last.
    EXPECT_EQ(kaIds(m),
        (QStringList { u"g:A@0"_s, u"g:B@1"_s, u"k:b1@2"_s, u"k:b2@2"_s, u"k:a1@1"_s, u"g:E@0"_s, u"g:x@0"_s,
            u"k:x@1"_s, u"k:r1@0"_s }));
    // A default, empty root gives no rows at all.
    EXPECT_TRUE(KontenauswahlModell::eintraege(AccountGroup {}).isEmpty());
    EXPECT_EQ(m.data(m.index(0), Qt::DisplayRole).toString(), u"Gruppe A"_s);
}

TEST(Kontenauswahl, GroupTicksStandForAllTheirAccounts)
{
    // Only b1 starts chosen, so group B is half filled.
    KontenauswahlModell m(kaBaum(), { u"b1"_s });
    QAbstractItemModelTester pruefer(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int a = kaZeile(m, u"g:A"_s), b = kaZeile(m, u"g:B"_s), e = kaZeile(m, u"g:E"_s);
    // One of two: an empty box, no mixed state.
    EXPECT_FALSE(m.angehakt(b));
    EXPECT_EQ(m.data(m.index(b), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Ticking group B through setData chooses every account inside it.
    EXPECT_TRUE(m.setData(m.index(b), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m.gewaehlt(), (QSet<QString> { u"b1"_s, u"b2"_s }));
    // A stays unticked while a1, its own account, is not chosen.
    EXPECT_FALSE(m.angehakt(a));
    m.schalte(kaZeile(m, u"k:a1"_s), true);
    EXPECT_TRUE(m.angehakt(a));
    // Unticking one account empties its group and every group above.
    m.schalte(kaZeile(m, u"k:b2"_s), false);
    EXPECT_FALSE(m.angehakt(b));
    EXPECT_FALSE(m.angehakt(a));
    // Ticking A reaches into B; unticking empties both, r1 keeps its state.
    m.schalte(kaZeile(m, u"k:r1"_s), true);
    m.schalte(a, true);
    // r1 was ticked on its own beforehand, so ticking A adds a1, b1 and b2 next to it.
    EXPECT_EQ(m.gewaehlt(), (QSet<QString> { u"a1"_s, u"b1"_s, u"b2"_s, u"r1"_s }));
    m.schalte(a, false);
    EXPECT_EQ(m.gewaehlt(), (QSet<QString> { u"r1"_s }));
    // A group without accounts stays empty.
    m.schalte(e, true);
    EXPECT_FALSE(m.angehakt(e));
    EXPECT_EQ(m.gewaehlt(), (QSet<QString> { u"r1"_s }));
    // Group and account of the same text are separate rows.
    m.schalte(kaZeile(m, u"k:x"_s), true);
    EXPECT_TRUE(m.angehakt(kaZeile(m, u"g:x"_s)));
}

TEST(Kontenauswahl, HeightsAndCounts)
{
    struct Fall
    {
        qsizetype eintraege;
        std::optional<double> fest;
        double hoechstens;
        int erwartet;
    };
    // Each row takes 24 px plus 12 px in all, with a floor of 96. Three rows give 84, so 96 is
    // used. Ten rows give 252. Fourteen rows give 348, which is capped to 340. A fixed height wins
    // even when it exceeds the cap.
    const Fall faelle[] = {
        { 0, {}, 340, 96 },
        { 3, {}, 340, 96 },
        { 10, {}, 340, 252 },
        { 14, {}, 340, 340 },
        { 11, {}, 260, 260 },
        { 30, 200.0, 340, 200 },
        { 1, 200.0, 100, 200 },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(KontenauswahlModell::hoehe(f.eintraege, f.fest, f.hoechstens), f.erwartet) << f.eintraege;

    EXPECT_EQ(KontenauswahlModell::anzahlText(0), u"keins gewählt"_s);
    EXPECT_EQ(KontenauswahlModell::anzahlText(1), u"1 Konto"_s);
    EXPECT_EQ(KontenauswahlModell::anzahlText(7), u"7 Konten"_s);
}

TEST(Kontenauswahl, ButtonsReplaceTheSetAndDropForeignIds)
{
    // "fremd" names no account in the tree but still counts as one until a button replaces the
    // set.
    Kontenauswahl w(kaBaum(), { u"fremd"_s });
    QList<QSet<QString>> gemeldet;
    QObject::connect(&w, &Kontenauswahl::gewaehltGeaendert, [&](const QSet<QString>& g) { gemeldet.append(g); });
    EXPECT_EQ(w.anzahl()->text(), u"1 Konto"_s);
    // Nine rows give 9 × 24 + 12 = 228.
    EXPECT_EQ(w.liste()->height(), 9 * 24 + 12);
    w.alleKnopf()->click();
    // "Alle" chooses all five accounts of the tree and drops the foreign id.
    EXPECT_EQ(w.modell().gewaehlt(),
        (QSet<QString> { u"a1"_s, u"b1"_s, u"b2"_s, u"x"_s, u"r1"_s }));
    EXPECT_EQ(w.anzahl()->text(), u"5 Konten"_s);
    w.keineKnopf()->click();
    EXPECT_EQ(w.anzahl()->text(), u"keins gewählt"_s);
    // Each button click reported the new set once.
    ASSERT_EQ(gemeldet.size(), 2);
    EXPECT_TRUE(gemeldet.last().isEmpty());

    // An empty tree still gets the 96 px floor under a cap of 260.
    Kontenauswahl leer(AccountGroup {}, {}, std::nullopt, 260);
    EXPECT_EQ(leer.liste()->height(), 96);
    Kontenauswahl fest(kaBaum(), {}, 200.0);
    EXPECT_EQ(fest.liste()->height(), 200);
}
