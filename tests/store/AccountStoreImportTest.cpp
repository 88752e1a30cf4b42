/*
 * Tests how AccountStore takes postings in from a file and from another program's accounts. The
 * importPostings tests cover a new account placed alone in its own import group, the same file
 * again into that account, and the same account offered again as a new one, where postings must
 * merge and not be doubled. They also cover import into a sample account, which turns into a real
 * account. The uebernimmAusMoneyMoney tests cover group paths built once and found again, and
 * paths deeper than the store allows being cut so the database still unlocks. Each test runs on a
 * fresh test::OffenerStore and ends with o.pruefeDatei().
 */
#include "OffenerStore.h"

#include "store/SampleData.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace pq;
using test::warte;

namespace {

// Builds a posting at noon UTC on day d with a fixed counterparty name and IBAN, so postings built
// here differ only by day, amount and purpose. The tests pass the same list more than once to
// exercise duplicate handling.
Posting umsatzAccountStoreImport(int d, const char* summe, const QString& zweck)
{
    return test::umsatz(QDateTime(QDate(2026, 10, d), QTime(12, 0), Qt::UTC), summe, zweck,
        QStringLiteral("Stadtwerke"), QStringLiteral("DE89370400440532013000"));
}

// Builds an offline account at a fixed bank code, already holding the given postings. Passing the
// same number twice gives the account the merge case expects to find again instead of adding a
// twin.
BankAccount neuesKonto(const QString& nummer, const QList<Posting>& postings, std::optional<QString> produkt)
{
    BankAccount k = BankAccount::neu(QStringLiteral("37040044"), nummer, QStringLiteral("Importiert ") + nummer);
    k.productName = std::move(produkt);
    k.postings = postings;
    k.offline = true;
    return k;
}

} // namespace

TEST(AccountStoreImport, PostingsGoIntoOneAccountAndNeverIntoATwin)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    const QList<Posting> datei { umsatzAccountStoreImport(3, "-40", QStringLiteral("Abschlag Oktober")),
        umsatzAccountStoreImport(1, "-12.5", QStringLiteral("Zähler")) };

    // Into a new account: alone in a group of its own, named after the product.
    const BankAccount commerz = neuesKonto(QStringLiteral("1"), datei, QStringLiteral("Commerzbank"));
    const Category kategorie = Category::neu(std::nullopt, QStringLiteral("Energie"));
    // Returns the number of postings new to the store, here both. The category list passed in is
    // added to the store's categories.
    EXPECT_EQ(warte(store.importPostings(datei, std::nullopt, commerz, { kategorie }, std::nullopt)), 2);
    ASSERT_EQ(store.root().groups.size(), 1);
    // The new account's group id is "import-" followed by the account's own id, and the group
    // takes the account's product name.
    EXPECT_EQ(store.root().groups[0].id, QStringLiteral("import-") + commerz.id);
    EXPECT_EQ(store.root().groups[0].name, QStringLiteral("Commerzbank"));
    EXPECT_EQ(store.root().groups[0].accounts, QList<BankAccount> { commerz });
    EXPECT_EQ(store.categories(), QList<Category> { kategorie });

    // The same file again into that account: nothing new, the payees count again; the
    // balance given replaces the account's.
    const int vorher = store.empfaenger().value(0).anzahl;
    // Targets the account by id with no new account. Both postings are already present, so the
    // count is 0. The first payee's count still rises by 2, one per posting in the file, and the
    // balance given overwrites the account's.
    EXPECT_EQ(warte(store.importPostings(datei, commerz.id, std::nullopt, {}, test::d("250.75"))), 0);
    EXPECT_EQ(store.accounts()[0].postings.size(), 2);
    EXPECT_EQ(store.accounts()[0].balance, test::d("250.75"));
    EXPECT_EQ(store.empfaenger().value(0).anzahl, vorher + 2);

    // The same account once more as a "new" one: merged, not doubled; only the new posting counts.
    const Posting spaeter = umsatzAccountStoreImport(20, "-7", QStringLiteral("Gebühr"));
    const QList<Posting> mehr = datei + QList<Posting> { spaeter };
    // mehr holds the two known postings plus spaeter. The account is recognised by its number, so
    // there is still one account and one group, only spaeter is added (count 1), and passing no
    // balance leaves the earlier balance in place.
    EXPECT_EQ(warte(store.importPostings(
                  mehr, std::nullopt, neuesKonto(QStringLiteral("1"), mehr, std::nullopt), {}, std::nullopt)),
        1);
    ASSERT_EQ(store.accounts().size(), 1);
    EXPECT_EQ(store.root().groups.size(), 1);
    ASSERT_EQ(store.accounts()[0].postings.size(), 3);
    // spaeter is booked on day 20, later than days 3 and 1, so it sorts to the front.
    EXPECT_EQ(store.accounts()[0].postings[0], spaeter); // newest first
    EXPECT_EQ(store.accounts()[0].balance, test::d("250.75"));

    // A target no account bears takes in nothing, reports what would have been new and saves.
    const QByteArray bytes = o.dateiBytes();
    // "x:1" matches no account. The 2 returned is how many postings would have been new, the
    // account list stays at one, and the file bytes still change because a save runs anyway.
    EXPECT_EQ(warte(store.importPostings(datei, QStringLiteral("x:1"), std::nullopt, {}, std::nullopt)), 2);
    EXPECT_NE(o.dateiBytes(), bytes);
    EXPECT_EQ(store.accounts().size(), 1);
    o.pruefeDatei();
}

TEST(AccountStoreImport, ImportIntoASampleAccountMakesAnAccountOfItsOwn)
{
    test::OffenerStore o(std::nullopt, true);
    AccountStore& store = o.store();
    ASSERT_TRUE(store.showingSampleData());
    const QList<Posting> datei { umsatzAccountStoreImport(3, "-40", QStringLiteral("Abschlag")) };
    // Importing into SampleData::miete does not write into the sample tree. The sample view ends,
    // and a fresh offline account with an id of "import:" plus eight hex digits is created in a
    // group named "Importiert". It holds exactly the imported posting and the balance given.
    EXPECT_EQ(warte(store.importPostings(datei, SampleData::miete().id, std::nullopt, {}, test::d("99.01"))), 1);
    EXPECT_FALSE(store.showingSampleData());
    ASSERT_EQ(store.root().groups.size(), 1);
    ASSERT_EQ(store.accounts().size(), 1);
    const BankAccount konto = store.accounts()[0];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^import:[0-9a-f]{8}$")).match(konto.id).hasMatch())
        << konto.id.toStdString();
    EXPECT_EQ(store.root().groups[0].id, QStringLiteral("import-") + konto.id);
    EXPECT_EQ(store.root().groups[0].name, QStringLiteral("Importiert"));
    EXPECT_EQ(konto.displayName, QStringLiteral("Importiertes Konto"));
    EXPECT_TRUE(konto.istOffline());
    EXPECT_EQ(konto.balance, test::d("99.01"));
    EXPECT_EQ(konto.postings, datei);
    o.pruefeDatei();
}

TEST(AccountStoreImport, TakingOverFromMoneyMoneyMakesGroupsOnceAndNoTwinAccounts)
{
    // Uebernommen counts new postings first and new accounts second. Here bar brings 2 postings,
    // and bar, reise, oben and inPrivat each become a new account, giving {2, 4}.
    test::OffenerStore o;
    AccountStore& store = o.store();
    ASSERT_EQ(
        warte(store.lege(BankAccount::neu(QStringLiteral("12030000"), QStringLiteral("1"), QStringLiteral("Giro")),
            QStringLiteral("Privat"))),
        std::nullopt);
    const QString giro = store.accounts()[0].id;
    const QString privat = store.root().groups[0].id;

    // Targets the existing Giro account through ziel and carries only securities. These replace
    // the account's own securities and add no posting.
    MoneyMoneyUebernahme depotAlt;
    depotAlt.kennung = QStringLiteral("mm-1");
    depotAlt.ziel = giro;
    Wertpapier papier;
    papier.name = QStringLiteral("Welt-ETF");
    depotAlt.wertpapiere = { papier };
    // A copy with no securities and a ziel that names no account; it adds nothing to either count.
    MoneyMoneyUebernahme leer = depotAlt;
    leer.wertpapiere.clear();
    leer.ziel = QStringLiteral("gibt-es-nicht");

    MoneyMoneyUebernahme bar;
    bar.kennung = QStringLiteral("mm-2");
    bar.name = QStringLiteral("Bargeld");
    // The empty middle segment adds no level: Banken ends up with Giro as its only subgroup.
    bar.gruppenweg = { QStringLiteral("Banken"), QStringLiteral(""), QStringLiteral("Giro") };
    bar.saldo = test::d("50");
    bar.waehrung = QStringLiteral("EUR");
    bar.art = QStringLiteral("Bargeld");
    bar.umsaetze = { umsatzAccountStoreImport(2, "-5", QStringLiteral("Kaffee")),
        umsatzAccountStoreImport(4, "-3", QStringLiteral("Brot")) };
    MoneyMoneyUebernahme reise = bar;
    reise.kennung = QStringLiteral("mm-3");
    reise.name = QStringLiteral("Reisekasse");
    reise.umsaetze.clear();
    MoneyMoneyUebernahme oben = reise;
    oben.name = QStringLiteral("Sparschwein");
    // An empty path puts the account into the root's own account list.
    oben.gruppenweg = {};
    MoneyMoneyUebernahme inPrivat = reise;
    inPrivat.name = QStringLiteral("Taschengeld");
    // "Privat" finds the existing group by name, so Taschengeld joins Giro there and that group
    // holds two accounts.
    inPrivat.gruppenweg = { QStringLiteral("Privat") };

    const auto zahlen = warte(store.uebernimmAusMoneyMoney({ depotAlt, leer, bar, reise, oben, inPrivat }, {}));
    EXPECT_EQ(zahlen, (AccountStore::Uebernommen { 2, 4 }));
    // Securities only: they replace the account's, no posting comes in.
    EXPECT_EQ(store.root().gruppe(privat)->accounts[0].wertpapiere, QList<Wertpapier> { papier });
    ASSERT_EQ(store.root().groups.size(), 2);
    const AccountGroup& banken = store.root().groups[1];
    EXPECT_EQ(banken.name, QStringLiteral("Banken"));
    // New groups get an id of "mm-" followed by eight hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mm-[0-9a-f]{8}$")).match(banken.id).hasMatch());
    ASSERT_EQ(banken.groups.size(), 1);
    EXPECT_EQ(banken.groups[0].name, QStringLiteral("Giro"));
    ASSERT_EQ(banken.groups[0].accounts.size(), 2); // the path was found again for the second
    const BankAccount bargeld = banken.groups[0].accounts[0];
    // The offline account's id is "0:" followed by its name.
    EXPECT_EQ(bargeld.id, QStringLiteral("0:Bargeld"));
    EXPECT_TRUE(bargeld.istOffline());
    EXPECT_EQ(bargeld.balance, test::d("50"));
    EXPECT_EQ(bargeld.kontoart, QStringLiteral("Bargeld"));
    EXPECT_EQ(store.root().accounts.size(), 1); // the empty path: the root's own list
    EXPECT_EQ(store.root().gruppe(privat)->accounts.size(), 2);

    // The same take-over again makes no twin: new postings only go into the account there.
    MoneyMoneyUebernahme barSpaeter = bar;
    barSpaeter.umsaetze.append(umsatzAccountStoreImport(9, "-1", QStringLiteral("Zeitung")));
    // Running the take-over again finds both accounts again. Only the extra posting on bar counts,
    // giving {1, 0}, the store keeps five accounts, and bar's account now holds 3 postings.
    EXPECT_EQ(warte(store.uebernimmAusMoneyMoney({ barSpaeter, reise }, {})), (AccountStore::Uebernommen { 1, 0 }));
    EXPECT_EQ(store.accounts().size(), 5);
    EXPECT_EQ(store.root().groups[1].groups[0].accounts[0].postings.size(), 3);
    o.pruefeDatei();
}

TEST(AccountStoreImport, ADeepMoneyMoneyPathIsCutSoThatTheDatabaseOpensAgain)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    QStringList weg;
    // Builds a path of 40 group names, "Ebene 1" to "Ebene 40".
    for (int ebene = 1; ebene <= 40; ++ebene)
        weg.append(QStringLiteral("Ebene %1").arg(ebene));

    MoneyMoneyUebernahme tief;
    tief.kennung = QStringLiteral("mm-1");
    tief.name = QStringLiteral("Tief");
    tief.gruppenweg = weg;
    tief.saldo = test::d("-5");
    tief.waehrung = QStringLiteral("EUR");
    tief.umsaetze = { umsatzAccountStoreImport(2, "-5", QStringLiteral("Kaffee")) };
    // Found again along the existing groups, and cut at the same level.
    MoneyMoneyUebernahme kuerzer = tief;
    kuerzer.name = QStringLiteral("Kürzer");
    kuerzer.gruppenweg = weg.first(25);
    // Starts at a group found deep in the tree: one new level below it, then cut.
    MoneyMoneyUebernahme seitlich = tief;
    seitlich.name = QStringLiteral("Seitlich");
    seitlich.gruppenweg = { QStringLiteral("Ebene 19"), QStringLiteral("Neu"), QStringLiteral("Zu tief") };

    EXPECT_EQ(
        warte(store.uebernimmAusMoneyMoney({ tief, kuerzer, seitlich }, {})), (AccountStore::Uebernommen { 3, 3 }));
    // Locking and unlocking reloads the database from the file, which is what the test needs to
    // show still opens.
    store.lock();
    warte(store.unlockWithPassword(test::storePasswort));
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    ASSERT_EQ(store.phase(), AccountStore::Phase::unlocked);

    QStringList namen;
    const AccountGroup* gruppe = &store.root();
    // Walks the chain of first subgroups down to the deepest group.
    while (!gruppe->groups.isEmpty()) {
        gruppe = &gruppe->groups.first();
        namen.append(gruppe->name);
    }
    // The chain stops at 20 levels. Tief (40 levels) and Kürzer (25 levels) both land in the group
    // at level 20, in that order.
    EXPECT_EQ(namen, weg.first(20));
    ASSERT_EQ(gruppe->accounts.size(), 2);
    EXPECT_EQ(gruppe->accounts[0].displayName, QStringLiteral("Tief"));
    EXPECT_EQ(gruppe->accounts[1].displayName, QStringLiteral("Kürzer"));
    // "Ebene 19" is found at depth 19 and "Neu" is created below it at depth 20. "Zu tief" would
    // be level 21 and is cut, so Seitlich sits in Neu.
    ASSERT_EQ(store.root().gruppenname(QStringLiteral("0:Seitlich")), QStringLiteral("Neu"));
    o.pruefeDatei();
}
