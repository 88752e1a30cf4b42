/*
 * Tests the account tree, a root group holding its own accounts and nested groups. The helpers
 * build accounts that the tree addresses as "0:" plus their name, and groups whose display name is
 * their id in upper case. Most tests start from the sample tree. They cover reading totals and
 * names, inserting and removing, reordering, and changing accounts and postings while unchanged
 * lists stay shared with copies. They also cover picking a free group id and the cheap state
 * comparison gleicherStand.
 */
#include "model/AccountGroup.h"
#include "model/Gleichstand.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// saldo must be valid decimal text, as the parse result is dereferenced directly.
BankAccount konto(const char* id, const char* saldo = "0", bool aufgeloest = false)
{
    BankAccount k = BankAccount::neu(u"0"_s, QString::fromUtf8(id), QString::fromUtf8(id));
    k.balance = *Decimal::parse(QByteArrayView(saldo));
    if (aufgeloest)
        k.aufgeloest = true;
    return k;
}

AccountGroup gruppe(const char* id, QList<BankAccount> konten = {}, QList<AccountGroup> gruppen = {})
{
    // The two optional fields between name and accounts are left empty.
    return AccountGroup { QString::fromUtf8(id), QString::fromUtf8(id).toUpper(), std::nullopt, std::nullopt,
        std::move(konten), std::move(gruppen) };
}

QStringList ids(const QList<BankAccount>& konten)
{
    // Drops the first two characters of each id, so the account "0:B" reads as "B".
    QStringList ergebnis;
    for (const BankAccount& k : konten)
        ergebnis.append(k.id.mid(2));
    return ergebnis;
}

QStringList gruppenIDs(const QList<AccountGroup>& gruppen)
{
    QStringList ergebnis;
    for (const AccountGroup& g : gruppen)
        ergebnis.append(g.id);
    return ergebnis;
}

// Root with own account A; G1 (B, C; nested G3 with D); G2 (E, closed F).
AccountGroup beispielbaum()
{
    AccountGroup wurzel = AccountGroup::leereWurzel();
    wurzel.accounts = { konto("A", "1.5") };
    // Open balances sum to 111.3, as closed F is left out: 1.5 + 10 − 0.25 + 100 + 0.05.
    wurzel.groups = { gruppe("g1", { konto("B", "10"), konto("C", "-0.25") }, { gruppe("g3", { konto("D", "100") }) }),
        gruppe("g2", { konto("E", "0.05"), konto("F", "1000", true) }) };
    return wurzel;
}

Posting umsatz(const char* id, const char* buchung)
{
    Posting p;
    p.id = QString::fromUtf8(id);
    // An unparsable text leaves an invalid date.
    p.bookingDate = QDateTime::fromString(QString::fromUtf8(buchung), Qt::ISODate);
    return p;
}

} // namespace

TEST(AccountTree, Lesen)
{
    const AccountGroup wurzel = beispielbaum();
    // allAccounts walks depth first: the root's own accounts, then each group followed by its
    // subgroups. The closed F is included.
    EXPECT_EQ(ids(wurzel.allAccounts()), (QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s }));
    EXPECT_EQ(wurzel.totals(), (QMap<QString, Decimal> { { u"EUR"_s, *Decimal::parse(QStringView(u"111.3")) } }));
    // Group names come in the same depth-first order, without the root's own name.
    EXPECT_EQ(wurzel.alleGruppennamen(), (QStringList { u"G1"_s, u"G3"_s, u"G2"_s }));

    const AccountGroup nurGeschlossen = gruppe("x", { konto("Z", "5", true) });
    EXPECT_TRUE(nurGeschlossen.totals().isEmpty());
    // A group with only closed accounts, or with no accounts at all, has no living accounts.
    EXPECT_FALSE(nurGeschlossen.hatLebendeKonten());
    EXPECT_FALSE(gruppe("leer").hatLebendeKonten());
    EXPECT_TRUE(wurzel.hatLebendeKonten());

    // eintraege tags each account with the name of the group holding it; the passed text stands in
    // for the root.
    const QList<AccountGroup::Eintrag> eintraege = wurzel.eintraege(u"Start"_s);
    QStringList herkunft;
    for (const auto& e : eintraege)
        herkunft.append(e.id().mid(2) + u'@' + e.herkunft);
    EXPECT_EQ(herkunft, (QStringList { u"A@Start"_s, u"B@G1"_s, u"C@G1"_s, u"D@G3"_s, u"E@G2"_s, u"F@G2"_s }));

    // Balances in other currencies are summed apart, closed ones left out, across the levels.
    AccountGroup gemischt = beispielbaum();
    // B becomes USD and the closed F becomes CHF. EUR drops by 10 to 101.3, USD gets 10, and CHF
    // never appears because F is closed.
    gemischt.groups[0].accounts[0].currencyCode = u"USD"_s;
    gemischt.groups[1].accounts[1].currencyCode = u"CHF"_s;
    EXPECT_EQ(gemischt.totals(),
        (QMap<QString, Decimal> { { u"EUR"_s, *Decimal::parse(QStringView(u"101.3")) }, { u"USD"_s, Decimal(10) } }));

    // The root itself is found by its id "alle"; an unknown id yields an empty result.
    EXPECT_EQ(wurzel.gruppe(u"alle"_s)->name, u"Alle Konten"_s);
    EXPECT_EQ(wurzel.gruppe(u"g3"_s)->accounts.size(), 1);
    EXPECT_FALSE(wurzel.gruppe(u"g4"_s));
    // An account directly in the root has no group name; otherwise the name of its nearest
    // enclosing group is returned.
    EXPECT_EQ(wurzel.gruppenname(u"0:A"_s), std::nullopt);
    EXPECT_EQ(wurzel.gruppenname(u"0:D"_s), u"G3"_s);
    EXPECT_EQ(wurzel.gruppenname(u"0:E"_s), u"G2"_s);

    // Without symbolName the symbol depends on the depth passed. A set symbolName replaces it at
    // depth 0.
    EXPECT_EQ(wurzel.symbol(0), u"tray.full"_s);
    EXPECT_EQ(wurzel.symbol(2), u"building.columns"_s);
    AccountGroup mitSymbol = wurzel;
    mitSymbol.symbolName = u"star"_s;
    EXPECT_EQ(mitSymbol.symbol(0), u"star"_s);
    EXPECT_EQ(AccountGroup::symbolChoices().size(), 10);
}

TEST(AccountTree, EinfuegenUndEntfernen)
{
    AccountGroup wurzel = beispielbaum();
    AccountGroup mitNamensgleicher = wurzel;
    // A target name equal to the root's own name is refused, and the tree is left unchanged.
    EXPECT_FALSE(mitNamensgleicher.addAccount(konto("N"), u"Alle Konten"_s));
    EXPECT_EQ(mitNamensgleicher, wurzel);

    // A direct child wins over a deeper group of the same name.
    wurzel.groups[0].groups[0].name = u"G2"_s;
    // Now both the direct child g2 and the nested g3 are named G2; N goes to g2.
    EXPECT_TRUE(wurzel.addAccount(konto("N"), u"G2"_s));
    EXPECT_EQ(ids(wurzel.groups[1].accounts), (QStringList { u"E"_s, u"F"_s, u"N"_s }));
    // A second add goes to the same direct child, so the nested group still holds only D.
    EXPECT_TRUE(wurzel.addAccount(konto("M"), u"G2"_s));
    EXPECT_EQ(wurzel.groups[0].groups[0].accounts.size(), 1);

    // fuege refuses the root's id as a target but takes nullopt as the root. It places groups as
    // well as accounts, and fails for an unknown target id.
    EXPECT_FALSE(wurzel.fuege(konto("O"), u"alle"_s));
    EXPECT_TRUE(wurzel.fuege(konto("O"), std::nullopt));
    EXPECT_EQ(ids(wurzel.accounts), (QStringList { u"A"_s, u"O"_s }));
    EXPECT_TRUE(wurzel.fuege(konto("P"), u"g3"_s));
    EXPECT_EQ(ids(wurzel.groups[0].groups[0].accounts), (QStringList { u"D"_s, u"P"_s }));
    EXPECT_TRUE(wurzel.fuege(gruppe("g5"), u"g3"_s));
    EXPECT_EQ(gruppenIDs(wurzel.groups[0].groups[0].groups), QStringList { u"g5"_s });
    EXPECT_FALSE(wurzel.fuege(gruppe("g6"), u"gibtsnicht"_s));

    // Removing g1 removes everything below it: B, C, D, P and the group g5.
    wurzel.removeGroup(u"g1"_s);
    EXPECT_EQ(gruppenIDs(wurzel.groups), QStringList { u"g2"_s });
    EXPECT_FALSE(wurzel.gruppe(u"g5"_s));
    EXPECT_EQ(ids(wurzel.allAccounts()), (QStringList { u"A"_s, u"O"_s, u"E"_s, u"F"_s, u"N"_s, u"M"_s }));
    // The root cannot be removed; its id is still "alle".
    wurzel.removeGroup(u"alle"_s);
    EXPECT_EQ(wurzel.id, u"alle"_s);

    // With E now present twice in g2, one removeAccount call removes both copies.
    wurzel.groups[0].accounts.append(konto("E"));
    wurzel.removeAccount(u"0:E"_s);
    EXPECT_EQ(ids(wurzel.allAccounts()), (QStringList { u"A"_s, u"O"_s, u"F"_s, u"N"_s, u"M"_s }));
}

TEST(AccountTree, Verschieben)
{
    using R = AccountGroup::Richtung;
    struct
    {
        int position;
        R richtung;
        // Whether the call reports a move. Every case with false leaves the order as it was.
        bool bewegt;
        QStringList danach;
    } const faelle[] = {
        { 0, R::hoch, false, { u"a"_s, u"b"_s, u"c"_s } },
        { 0, R::anfang, false, { u"a"_s, u"b"_s, u"c"_s } },
        { 2, R::runter, false, { u"a"_s, u"b"_s, u"c"_s } },
        { 2, R::ende, false, { u"a"_s, u"b"_s, u"c"_s } },
        { 0, R::runter, true, { u"b"_s, u"a"_s, u"c"_s } },
        { 0, R::ende, true, { u"b"_s, u"c"_s, u"a"_s } },
        { 2, R::anfang, true, { u"c"_s, u"a"_s, u"b"_s } },
        { 1, R::hoch, true, { u"b"_s, u"a"_s, u"c"_s } },
    };
    // Moving up from the first place, or down from the last, does nothing and reports false. Each
    // case runs on groups two levels deep and on accounts one level deep.
    for (const auto& f : faelle) {
        // The same list once as nested groups deep in the tree and once as accounts.
        AccountGroup wurzel = AccountGroup::leereWurzel();
        wurzel.groups = { gruppe("x"), gruppe("y", {}, { gruppe("a"), gruppe("b"), gruppe("c") }) };
        // Maps the case's position to the id of the item to move.
        const QString ziel = QStringList { u"a"_s, u"b"_s, u"c"_s }[f.position];
        EXPECT_EQ(wurzel.verschiebeGruppe(ziel, f.richtung), f.bewegt);
        EXPECT_EQ(gruppenIDs(wurzel.groups[1].groups), f.danach);

        AccountGroup konten = gruppe("k", {}, { gruppe("z", { konto("a"), konto("b"), konto("c") }) });
        // Accounts are addressed with the "0:" prefix.
        EXPECT_EQ(konten.verschiebeKonto(u"0:"_s + ziel, f.richtung), f.bewegt);
        EXPECT_EQ(ids(konten.groups[0].accounts), f.danach);
    }

    // A lone group has nowhere to go in any direction.
    AccountGroup einzeln = gruppe("k", {}, { gruppe("a") });
    for (R r : { R::hoch, R::runter, R::anfang, R::ende })
        EXPECT_FALSE(einzeln.verschiebeGruppe(u"a"_s, r));
    AccountGroup wurzel = beispielbaum();
    // The root and an unknown id are refused, and the tree still equals a fresh sample.
    EXPECT_FALSE(wurzel.verschiebeGruppe(u"alle"_s, R::runter));
    EXPECT_FALSE(wurzel.verschiebeGruppe(u"nirgends"_s, R::runter));
    EXPECT_EQ(wurzel, beispielbaum());
}

TEST(AccountTree, KontenUndUmsaetzeAendern)
{
    AccountGroup wurzel = beispielbaum();
    // E starts with m3 before m2, newest first.
    wurzel.groups[1].accounts[0].postings
        = { umsatz("m3", "2026-05-03T10:00:00Z"), umsatz("m2", "2026-05-02T10:00:00Z") };

    // addPostings merges by booking date, newest first. The new n3 goes after the existing m3 of
    // the same time, and the duplicate id m2 is kept rather than dropped.
    wurzel.addPostings({ umsatz("n3", "2026-05-03T10:00:00Z"), umsatz("n1", "2026-05-01T10:00:00Z"),
                           umsatz("m2", "2026-05-02T10:00:00Z") },
        u"0:E"_s);
    QStringList reihenfolge;
    for (const Posting& p : wurzel.groups[1].accounts[0].postings)
        reihenfolge.append(p.id);
    EXPECT_EQ(reihenfolge, (QStringList { u"m3"_s, u"n3"_s, u"m2"_s, u"m2"_s, u"n1"_s }));

    BankAccount geaendert = konto("E", "77");
    geaendert.displayName = u"Neu"_s;
    // The account with the same id takes the new fields but keeps its five postings, since the
    // passed account has none.
    wurzel.updateAccount(geaendert);
    const BankAccount& e = wurzel.groups[1].accounts[0];
    EXPECT_EQ(e.displayName, u"Neu"_s);
    EXPECT_EQ(e.balance, Decimal(77));
    EXPECT_EQ(e.postings.size(), 5);

    // updateAccountFields applies the change to the account with that id, in place.
    wurzel.updateAccountFields(u"0:E"_s, [](BankAccount& k) { k.abrufFehler = u"Fehler"_s; });
    EXPECT_EQ(wurzel.groups[1].accounts[0].abrufFehler, u"Fehler"_s);
    // Only an account with a hit is written; the others keep sharing their postings with a copy.
    wurzel.groups[0].accounts[0].postings = { umsatz("b1", "2026-05-01T10:00:00Z") };
    const AccountGroup& lesen = wurzel; // reading never detaches
    // A copy taken before any update, used to show that it keeps its own unchanged data.
    const AccountGroup kopie = wurzel;
    const auto kategorien = [&] {
        QStringList r;
        for (const Posting& p : lesen.groups[1].accounts[0].postings)
            r.append(p.categoryID.value_or(u"-"_s));
        return r;
    };
    // Builds a change that sets the category to the given text.
    const auto setze = [](const char* k) { return [k](Posting& p) { p.categoryID = QString::fromUtf8(k); }; };
    // Every posting except n3, in any account, gets category k; B's b1 is included.
    EXPECT_TRUE(wurzel.updatePostings([](const Posting& p) { return p.id != u"n3"_s; }, setze("k")));
    EXPECT_EQ(kategorien(), (QStringList { u"k"_s, u"-"_s, u"k"_s, u"k"_s, u"k"_s }));
    EXPECT_EQ(lesen.groups[0].accounts[0].postings[0].categoryID, u"k"_s);
    // The earlier copy still sees no category, so the write detached the tree from it.
    EXPECT_EQ(kopie.groups[1].accounts[0].postings[0].categoryID, std::nullopt);
    const AccountGroup danach = wurzel;
    // With the third argument true, only the first match is changed: the first m2 gets "erster"
    // and the second keeps k.
    EXPECT_TRUE(wurzel.updatePostings([](const Posting& p) { return p.id == u"m2"_s; }, setze("erster"), true));
    EXPECT_EQ(kategorien(), (QStringList { u"k"_s, u"-"_s, u"erster"_s, u"k"_s, u"k"_s }));
    // B had no hit this time, so its list is still the one shared with the copy taken just before;
    // E's list was written and detached.
    EXPECT_EQ(lesen.groups[0].accounts[0].postings.constData(), danach.groups[0].accounts[0].postings.constData());
    EXPECT_NE(lesen.groups[1].accounts[0].postings.constData(), danach.groups[1].accounts[0].postings.constData());
    const AccountGroup zuletzt = wurzel;
    // With no hit the call returns false and no list is detached.
    EXPECT_FALSE(wurzel.updatePostings([](const Posting& p) { return p.id == u"keiner"_s; }, setze("nie")));
    EXPECT_EQ(lesen.groups[1].accounts[0].postings.constData(), zuletzt.groups[1].accounts[0].postings.constData());

    AccountGroup neu = gruppe("g3", { konto("Q") }, { gruppe("q") });
    neu.name = u"Umbenannt"_s;
    neu.colorName = u"rot"_s;
    // updateGroup takes the name and colour from the passed group but keeps g3's own account D.
    // The passed group's account Q and subgroup q are not taken over.
    wurzel.updateGroup(neu);
    const AccountGroup g3 = *wurzel.gruppe(u"g3"_s);
    EXPECT_EQ(g3.name, u"Umbenannt"_s);
    EXPECT_EQ(g3.colorName, u"rot"_s);
    EXPECT_EQ(g3.farbname(), u"rot"_s);
    EXPECT_EQ(ids(g3.accounts), QStringList { u"D"_s });
    EXPECT_TRUE(g3.groups.isEmpty());
}

TEST(AccountTree, FreieGruppenIDIstEindeutig)
{
    AccountGroup wurzel = AccountGroup::leereWurzel();
    // The id is the name in lower case. A name whose id is taken, such as "alle" by the root, gets
    // a number suffix starting at 2.
    EXPECT_EQ(wurzel.freieGruppenID(u"Eigene Konten"_s), u"eigene konten"_s);
    EXPECT_EQ(wurzel.freieGruppenID(u"Alle"_s), u"alle-2"_s);

    // Two groups "Sparkasse" and "sparkasse" used to share one id, so edits of one hit both.
    wurzel.groups = { gruppe("sparkasse", {}, { gruppe("sparkasse-2") }), gruppe("sparkasse-4") };
    // "sparkasse" and "sparkasse-2" are taken at different depths, so 3 is the first free number,
    // even though 4 is taken too.
    EXPECT_EQ(wurzel.freieGruppenID(u"SPARKASSE"_s), u"sparkasse-3"_s);
    // Lower-casing also covers letters outside ASCII.
    EXPECT_EQ(wurzel.freieGruppenID(u"Ärzte"_s), u"ärzte"_s);
}

// Whether a view must derive an account's postings anew is decided without walking them: the
// same (shared) list is the same state, a list read or copied anew is another.
TEST(AccountTree, GleicherStandOhneUmsatzvergleich)
{
    BankAccount a = konto("A", "5");
    a.postings = { umsatz("1", "2026-05-01T10:00:00Z"), umsatz("2", "2026-05-02T10:00:00Z") };
    const BankAccount geteilt = a;
    // A copy shares the postings list, so it counts as the same state.
    EXPECT_TRUE(gleicherStand(a, geteilt));

    BankAccount anderesFeld = a;
    anderesFeld.balance = *Decimal::parse(QByteArrayView("6"));
    // A different field value is another state even though the postings are shared.
    EXPECT_FALSE(gleicherStand(a, anderesFeld));

    // Equal postings in a list of their own (as after a new unlock): another state.
    BankAccount kopiert = a;
    // Building a new list from the same postings gives equal contents in a separate list.
    kopiert.postings = QList<Posting>(a.postings.cbegin(), a.postings.cend());
    EXPECT_EQ(a, kopiert);
    // operator== still finds the two equal; only gleicherStand tells them apart.
    EXPECT_FALSE(gleicherStand(a, kopiert));

    // Accounts without postings compare by their fields.
    EXPECT_TRUE(gleicherStand(konto("B"), konto("B")));
    EXPECT_FALSE(gleicherStand(konto("B"), konto("B", "1")));

    // A tree compares its accounts so, at every depth.
    AccountGroup baum = beispielbaum();
    // Puts the account with postings at depth two, in g3.
    baum.groups[0].groups[0].accounts[0] = a;
    AccountGroup teilt = baum;
    EXPECT_TRUE(gleicherStand(baum, teilt));
    teilt.groups[0].groups[0].accounts[0] = kopiert;
    EXPECT_EQ(baum, teilt);
    // Swapping in the account with the copied list at that depth is enough to make the trees
    // differ in state, while they stay equal.
    EXPECT_FALSE(gleicherStand(baum, teilt));
    AccountGroup umbenannt = baum;
    umbenannt.groups[1].name = u"Anders"_s;
    // A changed group field is another state as well.
    EXPECT_FALSE(gleicherStand(baum, umbenannt));
}
