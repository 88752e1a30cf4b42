/*
 * Tests the posting sheet for hand-kept accounts at two levels. First, its static functions are
 * checked directly: bereit and fertigerUmsatz decide from the form input alone, ausUmsatz fills
 * the form from a posting, and fertigerUmsatz builds a new posting or a changed copy of an
 * existing one. Then an end-to-end test opens the sheet over a real store and types into its
 * fields. It checks that each save, change, cancel and confirmed delete moves only its own
 * account's postings and balance.
 */
#include "ui/account/UmsatzBearbeiten.h"

#include "model/Kassenbuch.h"
#include "store/OffenerStore.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include "ui/common/KalenderFeld.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

using Eingabe = UmsatzBearbeiten::Eingabe;

Posting vorhanden()
{
    // Besides the form fields it carries a value date, a pending flag, an IBAN and a bank
    // reference, so tests can see that editing keeps them. Its category id matches no category
    // created in these tests.
    Posting p = Kassenbuch::neuerUmsatz(lokal(2026, 11, 3, 14, 5), d("-12.34"), u"Bäckerei"_s, u"Brötchen"_s,
        u"weg-damit"_s, u"EUR"_s, utc("2026-11-03T13:10:00Z"));
    p.id = u"A1B2"_s;
    p.valueDate = lokal(2026, 11, 4);
    p.isPending = true;
    p.counterpartyIBAN = u"DE02120300000000202051"_s;
    p.bankReference = u"REF-1"_s;
    return p;
}

BankAccount kasse(const char* id, const char* name, const char* waehrung = "EUR")
{
    // With "offline" as the first argument the account id becomes "offline:" plus id, as kassenID
    // in the store test relies on.
    BankAccount k = BankAccount::neu(u"offline"_s, QString::fromUtf8(id), QString::fromUtf8(name));
    k.offline = true;
    k.currencyCode = QString::fromUtf8(waehrung);
    k.balance = d("100");
    return k;
}

std::optional<BankAccount> konto(AccountStore& store, const QString& id)
{
    // Linear search; returns nullopt when no account has the id.
    for (const BankAccount& k : store.accounts())
        if (k.id == id)
            return k;
    return std::nullopt;
}

// Typed key by key; umlauts and the typographic minus are not ASCII, so each character goes
// in as the text of its key event.
void tippe(QWidget* feld, const QString& text)
{
    // Only a line edit is cleared; any other widget gets the text added to what it already holds.
    if (auto* zeile = qobject_cast<QLineEdit*>(feld))
        zeile->clear();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, feld, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

TEST(UmsatzBearbeiten, ReadyOnlyWithAnAmountAndAPayee)
{
    const struct
    {
        const char16_t* betrag;
        const char16_t* empfaenger;
        bool bereit;
    } faelle[] = {
        { u"-12,34", u"Bäckerei", true },
        { u"12.50", u"Lohn", true },
        { u"0", u"Bäckerei", false },
        { u"0,00", u"Bäckerei", false },
        { u"-0", u"Bäckerei", false },
        { u"", u"Bäckerei", false },
        { u"   ", u"Bäckerei", false },
        { u"zwölf", u"Bäckerei", false },
        { u"-12,34", u"", false },
        { u"-12,34", u" \t ", false },
    };
    // Zero in any spelling, blank or non-numeric amounts and blank payees all fail. fertigerUmsatz
    // must agree with bereit case by case, giving a posting exactly when the input is ready.
    for (const auto& f : faelle) {
        const Eingabe e { QString::fromUtf16(f.betrag), lokal(2026, 12, 1), QString::fromUtf16(f.empfaenger), {}, {} };
        SCOPED_TRACE(QString(e.betrag + u"|" + e.empfaenger).toStdString());
        EXPECT_EQ(UmsatzBearbeiten::bereit(e), f.bereit);
        EXPECT_EQ(UmsatzBearbeiten::fertigerUmsatz(e, std::nullopt, u"EUR"_s).has_value(), f.bereit);
    }
    EXPECT_EQ(UmsatzBearbeiten::hilfetext(true), u"Umsatz übernehmen"_s);
    EXPECT_EQ(UmsatzBearbeiten::hilfetext(false), u"Betrag und Empfänger werden gebraucht"_s);
}

TEST(UmsatzBearbeiten, NewAndChangedPostings)
{
    const QDateTime jetzt = utc("2026-12-12T13:30:00Z");
    // A new posting: fresh id, never pending, the account's currency, texts trimmed, cents rounded.
    const Eingabe neu { u" -12,345 "_s, lokal(2026, 12, 10, 9), u"  Kiosk\t"_s, u"\n Zeitung \n"_s, u"k1"_s };
    const auto a = UmsatzBearbeiten::fertigerUmsatz(neu, std::nullopt, u"USD"_s, jetzt);
    const auto b = UmsatzBearbeiten::fertigerUmsatz(neu, std::nullopt, u"USD"_s, jetzt);
    ASSERT_TRUE(a && b);
    // Two calls with the same input and time still get different ids.
    EXPECT_NE(a->id, b->id);
    // -12,345 rounds to -12.35, the half cent going away from zero. Surrounding spaces and the
    // comma as decimal mark are accepted.
    EXPECT_EQ(a->amount, d("-12.35"));
    EXPECT_EQ(a->currencyCode, u"USD"_s);
    EXPECT_EQ(a->counterpartyName, u"Kiosk"_s);
    EXPECT_EQ(a->purpose, u"Zeitung"_s);
    EXPECT_EQ(a->categoryID, u"k1"_s);
    EXPECT_EQ(a->bookingDate, lokal(2026, 12, 10, 9));
    EXPECT_FALSE(a->isPending);
    EXPECT_FALSE(a->valueDate);
    EXPECT_EQ(a->addedAt, jetzt);

    // Filled from a posting and saved unchanged, it is that posting, its category id kept
    // whether or not the list offers it.
    const Posting alt = vorhanden();
    const Eingabe gefuellt = UmsatzBearbeiten::ausUmsatz(alt);
    EXPECT_EQ(gefuellt.betrag, u"-12,34"_s);
    EXPECT_EQ(gefuellt.kategorie, u"weg-damit"_s);
    // Passing USD does not override the existing posting's EUR; every field of alt survives the
    // round trip.
    EXPECT_EQ(UmsatzBearbeiten::fertigerUmsatz(gefuellt, alt, u"USD"_s, jetzt), alt);

    // Changed: only amount, day, payee, purpose and category move.
    Eingabe geaendert = gefuellt;
    geaendert.betrag = u"12,345"_s;
    geaendert.datum = lokal(2026, 11, 5, 14, 5);
    geaendert.empfaenger = u" Konditorei "_s;
    geaendert.zweck = u" Torte\n"_s;
    geaendert.kategorie.reset();
    const auto neuer = UmsatzBearbeiten::fertigerUmsatz(geaendert, alt, u"USD"_s, jetzt);
    ASSERT_TRUE(neuer);
    Posting erwartet = alt;
    erwartet.amount = d("12.35");
    erwartet.bookingDate = lokal(2026, 11, 5, 14, 5);
    erwartet.counterpartyName = u"Konditorei"_s;
    erwartet.purpose = u"Torte"_s;
    erwartet.categoryID.reset();
    EXPECT_EQ(*neuer, erwartet);
    // What was stored reads back as what the field shows next time.
    EXPECT_EQ(UmsatzBearbeiten::ausUmsatz(*neuer).betrag, u"12,35"_s);
}

// The sheet over a real store: typed, saved into its own account and moving its balance,
// changed, and deleted after the confirmation; the other hand-kept account stays untouched.
TEST(UmsatzBearbeiten, StoresIntoItsAccount)
{
    OffenerStore o;
    AccountStore& store = o.store();
    // warte yields a falsy value when creating the account succeeds.
    ASSERT_FALSE(warte(store.lege(kasse("kasse", "Kasse"))));
    ASSERT_FALSE(warte(store.lege(kasse("reise", "Reisekasse", "USD"))));
    warte(store.addCategory(u"Essen"_s, u"gruen"_s));
    const QString kassenID = u"offline:kasse"_s;
    const QString reiseID = u"offline:reise"_s;
    ASSERT_TRUE(konto(store, kassenID));
    const BankAccount reiseVorher = *konto(store, reiseID);

    QWidget fenster;
    fenster.resize(900, 600);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));

    QPointer<UmsatzBearbeiten> blatt = new UmsatzBearbeiten(store, kassenID, std::nullopt, &fenster);
    blatt->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(blatt));
    EXPECT_EQ(blatt->windowTitle(), u"Umsatz erfassen"_s);
    EXPECT_EQ(blatt->einheit()->text(), u"€"_s);
    // Index 0 is the no-category entry, so the first category sits at index 1.
    EXPECT_EQ(blatt->kategorieFeld()->itemText(0), u"Unkategorisiert"_s);
    EXPECT_EQ(blatt->kategorieFeld()->itemText(1), u"Essen"_s);
    EXPECT_EQ(blatt->datumFeld()->datum().toLocalTime().date(), QDate::currentDate());
    EXPECT_FALSE(blatt->sichernKnopf()->isEnabled());
    EXPECT_EQ(blatt->sichernKnopf()->toolTip(), u"Betrag und Empfänger werden gebraucht"_s);

    tippe(blatt->betragFeld(), u"-12,34"_s);
    EXPECT_FALSE(blatt->sichernKnopf()->isEnabled());
    // Return does nothing while the button is disabled.
    QTest::keyClick(blatt->betragFeld(), Qt::Key_Return);
    // QPointer turns null when the sheet deletes itself, so this tells a closed sheet from an open
    // one.
    ASSERT_TRUE(blatt);
    EXPECT_TRUE(blatt->isVisible());
    tippe(blatt->empfaengerFeld(), u"Bäckerei"_s);
    tippe(blatt->zweckFeld(), u"Brötchen"_s);
    blatt->kategorieFeld()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
    // emitted by hand to let the sheet take the category.
    Q_EMIT blatt->kategorieFeld()->activated(1);
    ASSERT_TRUE(blatt->sichernKnopf()->isEnabled());
    EXPECT_EQ(blatt->sichernKnopf()->toolTip(), u"Umsatz übernehmen"_s);
    // Return in the payee field saves now that the button is enabled; the sheet then closes and
    // deletes itself.
    QTest::keyClick(blatt->empfaengerFeld(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blatt.isNull(); }));

    BankAccount k = *konto(store, kassenID);
    ASSERT_EQ(k.postings.size(), 1);
    const Posting erfasst = k.postings.first();
    EXPECT_EQ(erfasst.amount, d("-12.34"));
    EXPECT_EQ(erfasst.counterpartyName, u"Bäckerei"_s);
    EXPECT_EQ(erfasst.purpose, u"Brötchen"_s);
    EXPECT_EQ(erfasst.categoryID, store.categories().first().id);
    EXPECT_EQ(erfasst.currencyCode, u"EUR"_s);
    // 100 - 12.34 = 87.66.
    EXPECT_EQ(k.balance, d("87.66"));
    EXPECT_EQ(*konto(store, reiseID), reiseVorher);
    warte(store.save(AccountStore::Speicherart::nebenbei));
    o.pruefeDatei();

    // Changed: the form comes filled, a new amount moves the balance by the difference.
    blatt = new UmsatzBearbeiten(store, kassenID, erfasst.id, &fenster);
    blatt->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(blatt));
    EXPECT_EQ(blatt->windowTitle(), u"Umsatz ändern"_s);
    EXPECT_EQ(blatt->betragFeld()->text(), u"-12,34"_s);
    EXPECT_EQ(blatt->empfaengerFeld()->text(), u"Bäckerei"_s);
    EXPECT_EQ(blatt->zweckFeld()->toPlainText(), u"Brötchen"_s);
    EXPECT_EQ(blatt->kategorieFeld()->currentIndex(), 1);
    // tippe clears the line edit first, so the amount becomes -20 rather than having it appended.
    tippe(blatt->betragFeld(), u"-20"_s);
    QTest::mouseClick(blatt->sichernKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blatt.isNull(); }));
    k = *konto(store, kassenID);
    ASSERT_EQ(k.postings.size(), 1);
    EXPECT_EQ(k.postings.first().id, erfasst.id);
    EXPECT_EQ(k.postings.first().amount, d("-20"));
    // The balance moves by the difference: 87.66 + 12.34 - 20 = 80.
    EXPECT_EQ(k.balance, d("80"));

    // Cancelled and escaped: nothing changes.
    for (bool escape : { false, true }) {
        SCOPED_TRACE(escape);
        blatt = new UmsatzBearbeiten(store, kassenID, erfasst.id, &fenster);
        blatt->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(blatt));
        tippe(blatt->betragFeld(), u"-99"_s);
        if (escape)
            QTest::keyClick(blatt->betragFeld(), Qt::Key_Escape);
        else
            QTest::mouseClick(blatt->abbrechenKnopf(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return blatt.isNull(); }));
        // Though -99 was typed, the balance stays at 80.
        EXPECT_EQ(konto(store, kassenID)->balance, d("80"));
    }

    // Deleted after the confirmation, which names amount and payee; cancelling it keeps the posting.
    const Posting geaendert = konto(store, kassenID)->postings.first();
    // The cancelled pass runs first, so the confirmed pass still finds the posting to delete.
    for (bool bestaetigen : { false, true }) {
        SCOPED_TRACE(bestaetigen);
        QPointer<QMessageBox> frage = UmsatzBearbeiten::loeschfrage(store, kassenID, geaendert, &fenster);
        frage->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frage));
        EXPECT_EQ(frage->informativeText(),
            u"Der Umsatz über -20,00\u00A0€ an Bäckerei wird gelöscht und der Kontostand entsprechend zurückgerechnet."_s);
        QTest::mouseClick(
            frage->findChild<QPushButton*>(bestaetigen ? u"loeschenBestaetigen"_s : u"loeschenAbbrechen"_s),
            Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frage.isNull(); }));
        EXPECT_EQ(konto(store, kassenID)->postings.size(), bestaetigen ? 0 : 1);
    }
    // Deleting the -20 posting gives it back: 80 + 20 = 100.
    EXPECT_EQ(konto(store, kassenID)->balance, d("100"));
    EXPECT_EQ(*konto(store, reiseID), reiseVorher);

    // A dollar account: the unit reads USD and the posting carries it.
    blatt = new UmsatzBearbeiten(store, reiseID, std::nullopt, &fenster);
    blatt->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(blatt));
    EXPECT_EQ(blatt->einheit()->text(), u"USD"_s);
    // The dot separates thousands and the comma marks decimals, so this is 1250.
    tippe(blatt->betragFeld(), u"1.250,00"_s);
    tippe(blatt->empfaengerFeld(), u"Hotel"_s);
    QTest::mouseClick(blatt->sichernKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blatt.isNull(); }));
    const BankAccount reise = *konto(store, reiseID);
    ASSERT_EQ(reise.postings.size(), 1);
    EXPECT_EQ(reise.postings.first().currencyCode, u"USD"_s);
    // 100 + 1250 = 1350.
    EXPECT_EQ(reise.balance, d("1350"));
    warte(store.save(AccountStore::Speicherart::nebenbei));
    o.pruefeDatei();
}
