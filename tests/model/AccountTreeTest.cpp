#include "model/AccountGroup.h"

#include <gtest/gtest.h>

using namespace pq;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

BankAccount konto(const char* id, const char* saldo = "0", bool aufgeloest = false)
{
    BankAccount k = BankAccount::neu(s("0"), s(id), s(id));
    k.balance = *Decimal::parse(QByteArrayView(saldo));
    if (aufgeloest)
        k.aufgeloest = true;
    return k;
}

AccountGroup gruppe(const char* id, QList<BankAccount> konten = {}, QList<AccountGroup> gruppen = {})
{
    return AccountGroup { s(id), s(id).toUpper(), std::nullopt, std::nullopt, std::move(konten), std::move(gruppen) };
}

QStringList ids(const QList<BankAccount>& konten)
{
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
    wurzel.groups = { gruppe("g1", { konto("B", "10"), konto("C", "-0.25") }, { gruppe("g3", { konto("D", "100") }) }),
        gruppe("g2", { konto("E", "0.05"), konto("F", "1000", true) }) };
    return wurzel;
}

Posting umsatz(const char* id, const char* buchung)
{
    Posting p;
    p.id = s(id);
    p.bookingDate = QDateTime::fromString(s(buchung), Qt::ISODate);
    return p;
}

} // namespace

TEST(AccountTree, Lesen)
{
    const AccountGroup wurzel = beispielbaum();
    EXPECT_EQ(ids(wurzel.allAccounts()), (QStringList { s("A"), s("B"), s("C"), s("D"), s("E"), s("F") }));
    EXPECT_EQ(wurzel.total(), *Decimal::parse(QStringView(u"111.3")));
    EXPECT_EQ(wurzel.alleGruppennamen(), (QStringList { s("G1"), s("G3"), s("G2") }));

    const AccountGroup nurGeschlossen = gruppe("x", { konto("Z", "5", true) });
    EXPECT_EQ(nurGeschlossen.total(), Decimal(0));
    EXPECT_FALSE(nurGeschlossen.hatLebendeKonten());
    EXPECT_FALSE(gruppe("leer").hatLebendeKonten());
    EXPECT_TRUE(wurzel.hatLebendeKonten());

    const QList<AccountGroup::Eintrag> eintraege = wurzel.eintraege(s("Start"));
    QStringList herkunft;
    for (const auto& e : eintraege)
        herkunft.append(e.id().mid(2) + u'@' + e.herkunft);
    EXPECT_EQ(herkunft, (QStringList { s("A@Start"), s("B@G1"), s("C@G1"), s("D@G3"), s("E@G2"), s("F@G2") }));

    EXPECT_EQ(wurzel.gruppe(s("alle"))->name, s("Alle Konten"));
    EXPECT_EQ(wurzel.gruppe(s("g3"))->accounts.size(), 1);
    EXPECT_FALSE(wurzel.gruppe(s("g4")));
    EXPECT_EQ(wurzel.gruppenname(s("0:A")), std::nullopt);
    EXPECT_EQ(wurzel.gruppenname(s("0:D")), s("G3"));
    EXPECT_EQ(wurzel.gruppenname(s("0:E")), s("G2"));

    EXPECT_EQ(wurzel.symbol(0), s("tray.full"));
    EXPECT_EQ(wurzel.symbol(2), s("building.columns"));
    AccountGroup mitSymbol = wurzel;
    mitSymbol.symbolName = s("star");
    EXPECT_EQ(mitSymbol.symbol(0), s("star"));
    EXPECT_EQ(AccountGroup::symbolChoices().size(), 10);
}

TEST(AccountTree, EinfuegenUndEntfernen)
{
    AccountGroup wurzel = beispielbaum();
    AccountGroup mitNamensgleicher = wurzel;
    EXPECT_FALSE(mitNamensgleicher.addAccount(konto("N"), s("Alle Konten")));
    EXPECT_EQ(mitNamensgleicher, wurzel);

    // A direct child wins over a deeper group of the same name.
    wurzel.groups[0].groups[0].name = s("G2");
    EXPECT_TRUE(wurzel.addAccount(konto("N"), s("G2")));
    EXPECT_EQ(ids(wurzel.groups[1].accounts), (QStringList { s("E"), s("F"), s("N") }));
    EXPECT_TRUE(wurzel.addAccount(konto("M"), s("G2")));
    EXPECT_EQ(wurzel.groups[0].groups[0].accounts.size(), 1);

    EXPECT_FALSE(wurzel.fuege(konto("O"), s("alle")));
    EXPECT_TRUE(wurzel.fuege(konto("O"), std::nullopt));
    EXPECT_EQ(ids(wurzel.accounts), (QStringList { s("A"), s("O") }));
    EXPECT_TRUE(wurzel.fuege(konto("P"), s("g3")));
    EXPECT_EQ(ids(wurzel.groups[0].groups[0].accounts), (QStringList { s("D"), s("P") }));
    EXPECT_TRUE(wurzel.fuege(gruppe("g5"), s("g3")));
    EXPECT_EQ(gruppenIDs(wurzel.groups[0].groups[0].groups), QStringList { s("g5") });
    EXPECT_FALSE(wurzel.fuege(gruppe("g6"), s("gibtsnicht")));

    wurzel.removeGroup(s("g1"));
    EXPECT_EQ(gruppenIDs(wurzel.groups), QStringList { s("g2") });
    EXPECT_FALSE(wurzel.gruppe(s("g5")));
    EXPECT_EQ(ids(wurzel.allAccounts()), (QStringList { s("A"), s("O"), s("E"), s("F"), s("N"), s("M") }));
    wurzel.removeGroup(s("alle"));
    EXPECT_EQ(wurzel.id, s("alle"));

    wurzel.groups[0].accounts.append(konto("E"));
    wurzel.removeAccount(s("0:E"));
    EXPECT_EQ(ids(wurzel.allAccounts()), (QStringList { s("A"), s("O"), s("F"), s("N"), s("M") }));
}

TEST(AccountTree, Verschieben)
{
    using R = AccountGroup::Richtung;
    struct
    {
        int position;
        R richtung;
        bool bewegt;
        QStringList danach;
    } const faelle[] = {
        { 0, R::hoch, false, { s("a"), s("b"), s("c") } },
        { 0, R::anfang, false, { s("a"), s("b"), s("c") } },
        { 2, R::runter, false, { s("a"), s("b"), s("c") } },
        { 2, R::ende, false, { s("a"), s("b"), s("c") } },
        { 0, R::runter, true, { s("b"), s("a"), s("c") } },
        { 0, R::ende, true, { s("b"), s("c"), s("a") } },
        { 2, R::anfang, true, { s("c"), s("a"), s("b") } },
        { 1, R::hoch, true, { s("b"), s("a"), s("c") } },
    };
    for (const auto& f : faelle) {
        // The same list once as nested groups deep in the tree and once as accounts.
        AccountGroup wurzel = AccountGroup::leereWurzel();
        wurzel.groups = { gruppe("x"), gruppe("y", {}, { gruppe("a"), gruppe("b"), gruppe("c") }) };
        const QString ziel = QStringList { s("a"), s("b"), s("c") }[f.position];
        EXPECT_EQ(wurzel.verschiebeGruppe(ziel, f.richtung), f.bewegt);
        EXPECT_EQ(gruppenIDs(wurzel.groups[1].groups), f.danach);

        AccountGroup konten = gruppe("k", {}, { gruppe("z", { konto("a"), konto("b"), konto("c") }) });
        EXPECT_EQ(konten.verschiebeKonto(s("0:") + ziel, f.richtung), f.bewegt);
        EXPECT_EQ(ids(konten.groups[0].accounts), f.danach);
    }

    AccountGroup einzeln = gruppe("k", {}, { gruppe("a") });
    for (R r : { R::hoch, R::runter, R::anfang, R::ende })
        EXPECT_FALSE(einzeln.verschiebeGruppe(s("a"), r));
    AccountGroup wurzel = beispielbaum();
    EXPECT_FALSE(wurzel.verschiebeGruppe(s("alle"), R::runter));
    EXPECT_FALSE(wurzel.verschiebeGruppe(s("nirgends"), R::runter));
    EXPECT_EQ(wurzel, beispielbaum());
}

TEST(AccountTree, KontenUndUmsaetzeAendern)
{
    AccountGroup wurzel = beispielbaum();
    wurzel.groups[1].accounts[0].postings
        = { umsatz("m3", "2026-05-03T10:00:00Z"), umsatz("m2", "2026-05-02T10:00:00Z") };

    wurzel.addPostings({ umsatz("n3", "2026-05-03T10:00:00Z"), umsatz("n1", "2026-05-01T10:00:00Z"),
                           umsatz("m2", "2026-05-02T10:00:00Z") },
        s("0:E"));
    QStringList reihenfolge;
    for (const Posting& p : wurzel.groups[1].accounts[0].postings)
        reihenfolge.append(p.id);
    EXPECT_EQ(reihenfolge, (QStringList { s("m3"), s("n3"), s("m2"), s("m2"), s("n1") }));

    BankAccount geaendert = konto("E", "77");
    geaendert.displayName = s("Neu");
    wurzel.updateAccount(geaendert);
    const BankAccount& e = wurzel.groups[1].accounts[0];
    EXPECT_EQ(e.displayName, s("Neu"));
    EXPECT_EQ(e.balance, Decimal(77));
    EXPECT_EQ(e.postings.size(), 5);

    wurzel.updateAccountFields(s("0:E"), [](BankAccount& k) { k.abrufFehler = s("Fehler"); });
    EXPECT_EQ(wurzel.groups[1].accounts[0].abrufFehler, s("Fehler"));
    // Only an account with a hit is written; the others keep sharing their postings with a copy.
    wurzel.groups[0].accounts[0].postings = { umsatz("b1", "2026-05-01T10:00:00Z") };
    const AccountGroup& lesen = wurzel; // reading never detaches
    const AccountGroup kopie = wurzel;
    const auto kategorien = [&] {
        QStringList r;
        for (const Posting& p : lesen.groups[1].accounts[0].postings)
            r.append(p.categoryID.value_or(s("-")));
        return r;
    };
    const auto setze = [](const char* k) { return [k](Posting& p) { p.categoryID = s(k); }; };
    EXPECT_TRUE(wurzel.updatePostings([](const Posting& p) { return p.id != s("n3"); }, setze("k")));
    EXPECT_EQ(kategorien(), (QStringList { s("k"), s("-"), s("k"), s("k"), s("k") }));
    EXPECT_EQ(lesen.groups[0].accounts[0].postings[0].categoryID, s("k"));
    EXPECT_EQ(kopie.groups[1].accounts[0].postings[0].categoryID, std::nullopt);
    const AccountGroup danach = wurzel;
    EXPECT_TRUE(wurzel.updatePostings([](const Posting& p) { return p.id == s("m2"); }, setze("erster"), true));
    EXPECT_EQ(kategorien(), (QStringList { s("k"), s("-"), s("erster"), s("k"), s("k") }));
    EXPECT_EQ(lesen.groups[0].accounts[0].postings.constData(), danach.groups[0].accounts[0].postings.constData());
    EXPECT_NE(lesen.groups[1].accounts[0].postings.constData(), danach.groups[1].accounts[0].postings.constData());
    const AccountGroup zuletzt = wurzel;
    EXPECT_FALSE(wurzel.updatePostings([](const Posting& p) { return p.id == s("keiner"); }, setze("nie")));
    EXPECT_EQ(lesen.groups[1].accounts[0].postings.constData(), zuletzt.groups[1].accounts[0].postings.constData());

    AccountGroup neu = gruppe("g3", { konto("Q") }, { gruppe("q") });
    neu.name = s("Umbenannt");
    neu.colorName = s("rot");
    wurzel.updateGroup(neu);
    const AccountGroup g3 = *wurzel.gruppe(s("g3"));
    EXPECT_EQ(g3.name, s("Umbenannt"));
    EXPECT_EQ(g3.colorName, s("rot"));
    EXPECT_EQ(g3.farbname(), s("rot"));
    EXPECT_EQ(ids(g3.accounts), QStringList { s("D") });
    EXPECT_TRUE(g3.groups.isEmpty());
}

TEST(AccountTree, FreieGruppenIDIstEindeutig)
{
    AccountGroup wurzel = AccountGroup::leereWurzel();
    EXPECT_EQ(wurzel.freieGruppenID(s("Eigene Konten")), s("eigene konten"));
    EXPECT_EQ(wurzel.freieGruppenID(s("Alle")), s("alle-2"));

    // Two groups "Sparkasse" and "sparkasse" used to share one id, so edits of one hit both.
    wurzel.groups = { gruppe("sparkasse", {}, { gruppe("sparkasse-2") }), gruppe("sparkasse-4") };
    EXPECT_EQ(wurzel.freieGruppenID(s("SPARKASSE")), s("sparkasse-3"));
    EXPECT_EQ(wurzel.freieGruppenID(s("Ärzte")), s("ärzte"));
}
