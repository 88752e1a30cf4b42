#include "OffenerStore.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace pq;
using test::tag;
using test::warte;

namespace {

Posting umsatz(
    int d, const char* summe, const QString& zweck, const QString& iban = QStringLiteral("DE02120300000000202051"))
{
    return test::umsatz(tag(d), summe, zweck, QStringLiteral("Bäckerei Müller"), iban);
}

BankAccount konto(const QString& nummer, QList<Posting> postings = {})
{
    BankAccount k = BankAccount::neu(QStringLiteral("12030000"), nummer, QStringLiteral("Konto ") + nummer);
    k.postings = std::move(postings);
    k.balance = test::d("100");
    return k;
}

const AccountGroup* direkteGruppe(const AccountGroup& root, const QString& name)
{
    for (const AccountGroup& g : root.groups)
        if (g.name == name)
            return &g;
    return nullptr;
}

Zahlungsauftrag auftrag(const QString& kontoID, std::optional<QString> bankauftrag, const QString& zweck)
{
    Zahlungsauftrag a;
    a.kontoID = kontoID;
    a.empfaenger = QStringLiteral("Vermieter");
    a.iban = QStringLiteral("DE02120300000000202051");
    a.betrag = test::d("850");
    a.zweck = zweck;
    a.erstelltAm = tag(1);
    a.bankauftrag = std::move(bankauftrag);
    return a;
}

} // namespace

TEST(AccountStoreAbgleich, FetchedAccountsGoIntoTheTreeOnceAndEveryNewGroupGetsItsOwnId)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    const Posting brot = umsatz(3, "-2.50", QStringLiteral("Brot"));
    const Posting kuchen = umsatz(3, "-2.50", QStringLiteral("Kuchen"));

    // A new account and no group of that name: a group with the lower-cased name as id.
    const BankAccount giro = konto(QStringLiteral("1"), { brot, kuchen });
    auto bericht = warte(store.uebernehme({ giro }, QStringLiteral("Eigene Konten")));
    EXPECT_EQ(bericht.neueKonten, 1);
    ASSERT_EQ(store.root().groups.size(), 1);
    EXPECT_EQ(store.root().groups[0].id, QStringLiteral("eigene konten"));
    EXPECT_EQ(store.root().groups[0].accounts.size(), 1);
    ASSERT_EQ(store.empfaenger().size(), 1);
    EXPECT_EQ(store.empfaenger()[0].anzahl, 2);

    // The two postings of one day and amount carry different categories; the bank returns
    // them the other way round, and each keeps its own.
    warte(store.assign(QStringLiteral("essen"), brot.id));
    warte(store.assign(QStringLiteral("feiern"), kuchen.id));
    bericht
        = warte(store.uebernehme({ konto(QStringLiteral("1"), { kuchen, brot }) }, QStringLiteral("Eigene Konten")));
    EXPECT_EQ(bericht.aktualisierteKonten, 1);
    EXPECT_EQ(bericht.neueKonten, 0);
    EXPECT_EQ(store.accounts().size(), 1);
    QHash<QString, std::optional<QString>> kategorien;
    const BankAccount giroJetzt = store.accounts()[0];
    for (const Posting& p : giroJetzt.postings)
        kategorien[p.id] = p.categoryID;
    EXPECT_EQ(kategorien.value(brot.id), QStringLiteral("essen"));
    EXPECT_EQ(kategorien.value(kuchen.id), QStringLiteral("feiern"));
    // Fetching the same postings again counts their payee again.
    EXPECT_EQ(store.empfaenger()[0].anzahl, 4);

    // The renamed group keeps its id; a new account fetched for "Eigene Konten" then gets a
    // group of its own id, and removing that group leaves the renamed one whole.
    AccountGroup umbenannt = store.root().groups[0];
    umbenannt.name = QStringLiteral("Girokonten");
    warte(store.updateGroup(umbenannt));
    warte(store.uebernehme({ konto(QStringLiteral("2")) }, QStringLiteral("Eigene Konten")));
    const AccountGroup* neu = direkteGruppe(store.root(), QStringLiteral("Eigene Konten"));
    ASSERT_TRUE(neu);
    const QString neuID = neu->id;
    EXPECT_NE(neuID, QStringLiteral("eigene konten"));
    warte(store.entferneGruppe(neuID));
    ASSERT_EQ(store.root().groups.size(), 1);
    EXPECT_EQ(store.root().groups[0].name, QStringLiteral("Girokonten"));
    ASSERT_EQ(store.accounts().size(), 1);
    EXPECT_EQ(store.accounts()[0].postings.size(), 2);

    // A group named "Alle" must not take the root's id.
    warte(store.uebernehme({ konto(QStringLiteral("3")) }, QStringLiteral("Alle")));
    const AccountGroup* alle = direkteGruppe(store.root(), QStringLiteral("Alle"));
    ASSERT_TRUE(alle);
    const QString alleID = alle->id;
    EXPECT_NE(alleID, AccountGroup::wurzelID());

    // A group of the name deeper in the tree is not used: a second one under the root.
    warte(store.legeGruppe(QStringLiteral("Privat"), alleID));
    warte(store.uebernehme({ konto(QStringLiteral("4")) }, QStringLiteral("Privat")));
    const AccountGroup* privat = direkteGruppe(store.root(), QStringLiteral("Privat"));
    ASSERT_TRUE(privat);
    EXPECT_EQ(privat->accounts.size(), 1);
    EXPECT_EQ(store.root().gruppe(alleID)->groups.value(0).accounts.size(), 0);

    // A stored offline account is neither merged nor doubled; the payees still count.
    BankAccount kasse = konto(QStringLiteral("5"));
    kasse.offline = true;
    ASSERT_FALSE(warte(store.lege(kasse)));
    const AccountGroup vorher = store.root();
    bericht = warte(store.uebernehme(
        { konto(QStringLiteral("5"), { umsatz(4, "-1", QStringLiteral("Milch")) }) }, QStringLiteral("Eigene Konten")));
    EXPECT_EQ(bericht.neueKonten + bericht.aktualisierteKonten, 0);
    EXPECT_EQ(store.root(), vorher);
    EXPECT_EQ(store.empfaenger()[0].anzahl, 5);

    QSet<QString> gruppenIDs;
    std::function<void(const AccountGroup&)> sammle = [&](const AccountGroup& g) {
        EXPECT_FALSE(gruppenIDs.contains(g.id)) << g.id.toStdString();
        gruppenIDs.insert(g.id);
        for (const AccountGroup& u : g.groups)
            sammle(u);
    };
    sammle(store.root());
    o.pruefeDatei();
}

TEST(AccountStoreAbgleich, BankOrdersReplaceOnlyTheAskedAccountsOrdersAtTheBank)
{
    const QString a = BankAccount::kennung(QStringLiteral("12030000"), QStringLiteral("1"));
    const QString b = BankAccount::kennung(QStringLiteral("12030000"), QStringLiteral("2"));
    Database anfang = Database::empty(false);
    const Zahlungsauftrag ausgang = auftrag(a, std::nullopt, QStringLiteral("im Ausgang"));
    const Zahlungsauftrag fremd = auftrag(b, QStringLiteral("B-9"), QStringLiteral("anderes Konto"));
    const Zahlungsauftrag alt = auftrag(a, QStringLiteral("B-1"), QStringLiteral("alt"));
    const Zahlungsauftrag weg = auftrag(a, QStringLiteral("B-7"), QStringLiteral("gestrichen"));
    anfang.ueberweisungen = QList<Zahlungsauftrag> { alt, ausgang, weg, fremd };
    test::OffenerStore o(anfang);
    AccountStore& store = o.store();

    Zahlungsauftrag b1 = auftrag(a, QStringLiteral("B-1"), QStringLiteral("neu gemeldet"));
    b1.erstelltAm = tag(9);
    const Zahlungsauftrag b2 = auftrag(a, QStringLiteral("B-2"), QStringLiteral("dazugekommen"));
    const QList<Zahlungsauftrag> gemeldet { b1, b2 };

    // Nobody asked: nothing happens, though the bank reported orders.
    QByteArray bytes = o.dateiBytes();
    EXPECT_EQ(warte(store.uebernehme(gemeldet, QSet<QString> {})), 0);
    EXPECT_EQ(o.dateiBytes(), bytes);

    EXPECT_EQ(warte(store.uebernehme(gemeldet, QSet<QString> { a })), 2);
    ASSERT_EQ(store.auftraege().size(), 4);
    EXPECT_EQ(store.auftraege()[0], ausgang);
    EXPECT_EQ(store.auftraege()[1], fremd);
    Zahlungsauftrag erwartet = b1;
    erwartet.id = alt.id;
    erwartet.erstelltAm = alt.erstelltAm;
    EXPECT_EQ(store.auftraege()[2], erwartet);
    EXPECT_EQ(store.auftraege()[3], b2);

    // The same report again changes nothing and writes nothing.
    bytes = o.dateiBytes();
    EXPECT_EQ(warte(store.uebernehme(gemeldet, QSet<QString> { a })), 2);
    EXPECT_EQ(o.dateiBytes(), bytes);
    o.pruefeDatei();
}

// A time ahead of this machine's clock (another machine's, a restored system's) must not hide
// the new mark of what a fetch, a file import or a take-over adds later: seen with a posting
// two days ahead, the account shows a posting added now as new; so does a file written with a
// `lastSeen` ahead.
TEST(AccountStoreAbgleich, TimesAheadOfTheClockDoNotHideTheNewMarkOfPostingsAddedLater)
{
    const QDateTime jetzt = QDateTime::currentDateTimeUtc();
    const Posting frueher = umsatz(3, "-5", QStringLiteral("Brot"));
    Posting voraus = umsatz(4, "-7", QStringLiteral("Milch"));
    voraus.addedAt = jetzt.addDays(2);

    struct Fall
    {
        const char* name;
        std::optional<QDateTime> lastSeen; // as the file holds it
        bool ansehen; // the account is looked at after the open
    };
    const Fall faelle[] = {
        { "seen with a posting two days ahead", std::nullopt, true },
        { "a file with lastSeen two days ahead", jetzt.addDays(2), false },
        { "a file with lastSeen two days ahead, seen", jetzt.addDays(2), true },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Database db = Database::empty(false);
        BankAccount giro = konto(QStringLiteral("1"), { frueher, voraus });
        giro.postings[0].addedAt = jetzt.addDays(-1);
        giro.lastSeen = fall.lastSeen;
        db.root.accounts.append(giro);
        test::OffenerStore o(db);
        AccountStore& store = o.store();
        if (fall.ansehen) {
            warte(store.markSeen(giro.id));
            const BankAccount gesehen = store.accounts().value(0);
            ASSERT_TRUE(gesehen.lastSeen);
            EXPECT_LE(*gesehen.lastSeen, QDateTime::currentDateTimeUtc());
            EXPECT_FALSE(gesehen.hasNewPostings());
            for (const Posting& p : gesehen.postings)
                EXPECT_LE(*p.addedAt, QDateTime::currentDateTimeUtc()) << p.id.text().toStdString();
        }

        // A fetch brings one posting more.
        const Posting geholt = umsatz(5, "12", QStringLiteral("Erstattung"));
        warte(store.uebernehme({ konto(QStringLiteral("1"), { frueher, voraus, geholt }) }, QStringLiteral("Konten")));
        BankAccount jetztKonto = store.accounts().value(0);
        EXPECT_EQ(jetztKonto.newPostingIDs(), QSet<Umsatzkennung> { geholt.id });
        EXPECT_TRUE(store.hatNeueUmsaetze(jetztKonto));

        // A file read a few seconds ago is imported into it: its posting is new as well.
        Posting gelesen = umsatz(6, "-3", QStringLiteral("Zeitung"));
        gelesen.addedAt = QDateTime::currentDateTimeUtc().addSecs(-5);
        EXPECT_EQ(warte(store.importPostings({ gelesen }, giro.id, std::nullopt, {}, std::nullopt)), 1);
        jetztKonto = store.accounts().value(0);
        EXPECT_EQ(jetztKonto.newPostingIDs(), (QSet<Umsatzkennung> { geholt.id, gelesen.id }));

        // Looked at: nothing is new any more, and nothing lies ahead; so it reads back.
        warte(store.markSeen(giro.id));
        store.lock();
        warte(store.unlockWithPassword(test::storePasswort));
        const BankAccount gelesenesKonto = store.accounts().value(0);
        EXPECT_FALSE(gelesenesKonto.hasNewPostings());
        ASSERT_TRUE(gelesenesKonto.lastSeen);
        EXPECT_LE(*gelesenesKonto.lastSeen, QDateTime::currentDateTimeUtc());
        for (const Posting& p : gelesenesKonto.postings)
            EXPECT_LE(*p.addedAt, QDateTime::currentDateTimeUtc()) << p.id.text().toStdString();
    }
}

// A take-over from MoneyMoney stamps its postings when it reads them; one read with a clock
// ahead enters the database with the take-over's time, and shows as new beside a `lastSeen` ahead.
TEST(AccountStoreAbgleich, ATakeOverNeverStampsAPostingLaterThanItself)
{
    Database db = Database::empty(false);
    BankAccount giro = konto(QStringLiteral("1"), { umsatz(3, "-5", QStringLiteral("Brot")) });
    giro.postings[0].addedAt = QDateTime::currentDateTimeUtc().addDays(-1);
    giro.lastSeen = QDateTime::currentDateTimeUtc().addDays(2);
    db.root.accounts.append(giro);
    test::OffenerStore o(db);
    AccountStore& store = o.store();

    Posting uebernommen = umsatz(4, "-7", QStringLiteral("Milch"));
    uebernommen.addedAt = QDateTime::currentDateTimeUtc().addDays(3);
    MoneyMoneyUebernahme eintrag;
    eintrag.ziel = giro.id;
    eintrag.umsaetze = { uebernommen };
    EXPECT_EQ(warte(store.uebernimmAusMoneyMoney({ eintrag }, {})).umsaetze, 1);
    const BankAccount nachher = store.accounts().value(0);
    EXPECT_EQ(nachher.newPostingIDs(), QSet<Umsatzkennung> { uebernommen.id });
    for (const Posting& p : nachher.postings)
        EXPECT_LE(*p.addedAt, QDateTime::currentDateTimeUtc()) << p.id.text().toStdString();
}
