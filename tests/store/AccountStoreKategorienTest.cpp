/*
 * Tests hand-kept postings, the payee book and categories with rules on AccountStore. erfasse,
 * aendere and entferneUmsatz change only offline accounts, and the balance follows the postings.
 * empfaengerAusUmsaetzen, setze and loesche fill and edit the payees, while addCategory,
 * updateCategory, applyRules, assign and deleteCategory manage categories. Calls that change
 * nothing are checked to leave the file bytes as they were.
 */
#include "OffenerStore.h"

#include "model/Kassenbuch.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

using namespace pq;
using test::tag;
using test::warte;

namespace {

Posting buchung(int d, const char* summe, const QString& name, const QString& zweck)
{
    // Makes a hand-kept EUR posting on day d with the given amount, name and purpose, and day 20
    // as the last Kassenbuch::neuerUmsatz argument.
    return Kassenbuch::neuerUmsatz(tag(d), test::d(summe), name, zweck, std::nullopt, QStringLiteral("EUR"), tag(20));
}

} // namespace

TEST(AccountStoreKategorien, HandKeptPostingsChangeOnlyOfflineAccounts)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    BankAccount kasse = BankAccount::neu(QStringLiteral("kasse"), QStringLiteral("1"), QStringLiteral("Kasse"));
    kasse.offline = true;
    const BankAccount giro = BankAccount::neu(QStringLiteral("12030000"), QStringLiteral("1"), QStringLiteral("Giro"));
    // lege returns how many accounts were placed, here both, in one group.
    ASSERT_EQ(warte(store.lege(QList<BankAccount> { kasse, giro }, QStringLiteral("Konten"))), 2);

    const Posting miete = buchung(1, "-850.00", QStringLiteral("Vermieter"), QStringLiteral("Miete"));
    const Posting lohn = buchung(3, "2500.10", QStringLiteral("Firma"), QStringLiteral("Lohn"));
    warte(store.erfasse(miete, kasse.id));
    warte(store.erfasse(lohn, kasse.id));
    Posting geaendert = miete;
    geaendert.amount = test::d("-900");
    warte(store.aendere(geaendert, kasse.id));
    // kasse is the first account of the first group.
    auto kassenstand = [&] { return store.root().groups[0].accounts[0]; };
    ASSERT_EQ(kassenstand().postings.size(), 2);
    EXPECT_EQ(kassenstand().postings[0].id, lohn.id); // newest first
    // After miete was changed from -850 to -900, the balance is 2500.10 - 900 = 1600.10. Removing
    // lohn then leaves -900.
    EXPECT_EQ(kassenstand().balance, test::d("1600.10"));
    warte(store.entferneUmsatz(lohn.id, kasse.id));
    EXPECT_EQ(kassenstand().balance, test::d("-900"));

    // A fetched account and an unknown one are left alone and nothing is written.
    const QByteArray bytes = o.dateiBytes();
    // giro is not offline and "unbekannt" names no account. Neither call touches a posting, and
    // the file bytes stay the same.
    warte(store.erfasse(lohn, giro.id));
    warte(store.entferneUmsatz(miete.id, QStringLiteral("unbekannt")));
    EXPECT_TRUE(store.root().groups[0].accounts[1].postings.isEmpty());
    EXPECT_EQ(o.dateiBytes(), bytes);
    o.pruefeDatei();
}

TEST(AccountStoreKategorien, PayeesCategoriesAndRules)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    BankAccount kasse = BankAccount::neu(QStringLiteral("kasse"), QStringLiteral("1"), QStringLiteral("Kasse"));
    kasse.offline = true;
    ASSERT_EQ(warte(store.lege(kasse)), std::nullopt);
    Posting rewe = buchung(1, "-20", QStringLiteral("REWE Markt"), QStringLiteral("Einkauf"));
    rewe.counterpartyIBAN = QStringLiteral("DE02120300000000202051");
    Posting miete = buchung(2, "-850", QStringLiteral("Vermieter"), QStringLiteral("Miete November"));
    Posting schon = buchung(3, "-5", QStringLiteral("REWE Markt"), QStringLiteral("Pfand"));
    schon.categoryID = QStringLiteral("eigene");
    for (const Posting& p : { rewe, miete, schon })
        warte(store.erfasse(p, kasse.id));

    // Payee book: completed from the postings, replaced and appended by id, removed by set.
    EXPECT_EQ(warte(store.empfaengerAusUmsaetzen()), 1);
    EXPECT_EQ(warte(store.empfaengerAusUmsaetzen()), 0);
    ASSERT_EQ(store.empfaenger().size(), 1);
    Empfaenger eintrag = store.empfaenger()[0];
    eintrag.notiz = QStringLiteral("Wocheneinkauf");
    // setze with an existing entry's id replaces it in place; the entry with a new id is appended.
    warte(store.setze(eintrag));
    Empfaenger zweiter;
    zweiter.name = QStringLiteral("Stadtwerke");
    zweiter.iban = QStringLiteral("DE89370400440532013000");
    warte(store.setze(zweiter));
    ASSERT_EQ(store.empfaenger().size(), 2);
    EXPECT_EQ(store.empfaenger()[0].notiz, QStringLiteral("Wocheneinkauf"));
    QByteArray bytes = o.dateiBytes();
    // An empty set writes nothing. In the next call, "unbekannt" is ignored and only eintrag goes.
    warte(store.loesche(QSet<QString> {}));
    EXPECT_EQ(o.dateiBytes(), bytes);
    warte(store.loesche(QSet<QString> { eintrag.id, QStringLiteral("unbekannt") }));
    ASSERT_EQ(store.empfaenger().size(), 1);
    EXPECT_EQ(store.empfaenger()[0].id, zweiter.id);

    // Categories: rules fill only postings without a category, in list order.
    warte(store.addCategory(QStringLiteral("Lebensmittel"), QStringLiteral("gruen")));
    warte(store.addCategory(QStringLiteral("Wohnen"), QStringLiteral("blau")));
    Category lebensmittel = store.categories()[0];
    Category wohnen = store.categories()[1];
    EXPECT_EQ(store.category(lebensmittel.id), lebensmittel);
    EXPECT_EQ(store.category(std::nullopt), std::nullopt);
    bytes = o.dateiBytes();
    // No category has rules yet, so 0 postings change. Updating an unknown category id changes
    // nothing either, as the unchanged bytes show.
    EXPECT_EQ(warte(store.applyRules()), 0);
    warte(store.updateCategory(Category::neu(QStringLiteral("unbekannt"), QStringLiteral("X"))));
    EXPECT_EQ(o.dateiBytes(), bytes);
    lebensmittel.rules = QStringList { QStringLiteral("rewe") };
    wohnen.rules = QStringList { QStringLiteral("miete"), QStringLiteral("markt") };
    warte(store.updateCategory(lebensmittel));
    warte(store.updateCategory(wohnen));
    // rewe matches "rewe" in Lebensmittel, which comes first even though Wohnen's "markt" also
    // fits "REWE Markt". miete matches "miete" in Wohnen. schon already has "eigene" and is
    // skipped, giving 2. The matches need letter case to be ignored.
    EXPECT_EQ(warte(store.applyRules()), 2);
    EXPECT_EQ(store.postingCount(lebensmittel.id), 1);
    EXPECT_EQ(store.postingCount(wohnen.id), 1);
    EXPECT_EQ(store.postingCount(QStringLiteral("eigene")), 1);

    // Assigning by hand, then deleting a category leaves its postings uncategorised.
    warte(store.assign(wohnen.id, rewe.id));
    EXPECT_EQ(store.postingCount(wohnen.id), 2);
    // Deleting Wohnen leaves its two postings without a category, so its count drops to 0.
    warte(store.deleteCategory(wohnen.id));
    EXPECT_EQ(store.postingCount(wohnen.id), 0);
    EXPECT_EQ(store.categories(), QList<Category> { lebensmittel });
    // Assigning nullopt clears schon's category.
    warte(store.assign(std::nullopt, schon.id));
    EXPECT_EQ(store.postingCount(QStringLiteral("eigene")), 0);
    o.pruefeDatei();
}
