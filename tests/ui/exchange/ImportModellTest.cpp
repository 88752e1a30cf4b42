/*
 * Tests the import preview model that sits between a parsed MoneyMoney import result and the
 * caller that stores it. ImAufrufe plays that caller. Its import callback records each handover
 * (target id, new account, categories, balance) and returns the future of a shared QPromise. The
 * test completes that promise by hand, and its close callback counts closes. The tests cover
 * parsing balance texts, when the sheet is ready, the note under the new-account form, prefilling
 * from an import suggestion, the summary texts and the asynchronous run from start to close.
 */
#include "ui/exchange/ImportModell.h"

#include "model/Geldformat.h"
#include "support/ModelTestHilfen.h"

#include <QPromise>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

using Ziel = ImportModell::Ziel;

// EUR posting on the given March day at noon; the id is derived from the content, so it is set
// last, after every field it may depend on.
Posting imUmsatz(int tag, const char* betrag)
{
    Posting p;
    p.bookingDate = QDateTime(QDate(2026, 3, tag), QTime(12, 0));
    p.amount = d(betrag);
    p.currencyCode = u"EUR"_s;
    p.counterpartyName = u"Markt"_s;
    p.id = p.inhaltsKennung();
    return p;
}

// Account with the fixed bank code; iban may be left empty to test accounts without one.
BankAccount imKonto(const QString& id, const std::optional<QString>& iban)
{
    BankAccount k = BankAccount::neu(u"12030000"_s, id, u"Konto "_s + id);
    k.id = id;
    k.iban = iban;
    return k;
}

// What the preview handed over, and how often it closed.
struct ImAufrufe
{
    struct Uebergabe
    {
        std::optional<QString> ziel;
        std::optional<BankAccount> neuesKonto;
        QList<Category> kategorien;
        std::optional<Decimal> stand;
    };
    QList<Uebergabe> uebergaben;
    int geschlossen = 0;
    // One promise serves every handover of this instance; the model only goes on once the test
    // calls addResult and finish on it.
    std::shared_ptr<QPromise<int>> versprechen = std::make_shared<QPromise<int>>();

    // The currency is fixed at EUR; the suggestion is optional, so prefill tests pass one and the
    // rest do not.
    std::unique_ptr<ImportModell> modell(
        MoneyMoneyImport::Ergebnis e, QList<BankAccount> konten, std::optional<Importvorschlag> v = std::nullopt)
    {
        return std::make_unique<ImportModell>(
            std::move(e), std::move(konten), u"EUR"_s, std::move(v),
            [this](const std::optional<QString>& ziel, const std::optional<BankAccount>& neu,
                const QList<Category>& kat, const std::optional<Decimal>& stand) {
                uebergaben.append({ ziel, neu, kat, stand });
                // start is called before handing out the future, so the future counts as running
                // until the test finishes the promise.
                versprechen->start();
                return versprechen->future();
            },
            [this] { ++geschlossen; });
    }
};

} // namespace

// Balance texts accept a comma or a point as decimal separator, a point as thousands separator and
// surrounding blanks or tabs; empty, blank or non-numeric text gives no value.
TEST(ImportModell, BalanceTexts)
{
    struct Fall
    {
        QString text;
        std::optional<Decimal> erwartet;
    };
    const QList<Fall> faelle {
        { u"1234.56"_s, d("1234.56") }, // a lone point before two digits is the decimal point
        { u"1.234,56"_s, d("1234.56") },
        { u"1234,56"_s, d("1234.56") },
        { u"-50"_s, d("-50") },
        { u"0"_s, d("0") },
        { u"0,00"_s, d("0") },
        { u" \t12,5\t "_s, d("12.5") },
        { u"abc"_s, std::nullopt },
        { u""_s, std::nullopt },
        { u" \t "_s, std::nullopt },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ImportModell::stand(f.text), f.erwartet) << f.text.toStdString();
}

// Checks readiness and which balance the model would hand over, first with no target, then with an
// existing account, then with a new one.
TEST(ImportModell, ReadyAndBalanceToSet)
{
    ImAufrufe a;
    auto m = a.modell({}, { imKonto(u"a"_s, u"DE02120300000000202051"_s) });
    // No target is chosen yet, so the model is not ready and gives no balance, even with a valid
    // text typed.
    EXPECT_FALSE(m->bereit());
    EXPECT_EQ(m->zuSetzenderStand(), std::nullopt);
    m->setzeKontostand(u"1.234,56"_s);
    EXPECT_EQ(m->zuSetzenderStand(), std::nullopt);

    // An existing account: ready whatever the fields say; the balance only with the switch.
    m->setzeZiel(Ziel::vorhandenes(u"a"_s));
    EXPECT_TRUE(m->bereit());
    EXPECT_EQ(m->zuSetzenderStand(), std::nullopt);
    m->setzeStandSetzen(true);
    EXPECT_EQ(m->zuSetzenderStand(), d("1234.56"));
    m->setzeKontostand(u"abc"_s);
    EXPECT_EQ(m->zuSetzenderStand(), std::nullopt);

    // A new account: ready once the name holds more than blanks; the balance always.
    m->setzeZiel(Ziel::neues());
    m->setzeStandSetzen(false);
    m->setzeKontostand(u"0"_s);
    EXPECT_EQ(m->zuSetzenderStand(), d("0"));
    // The name is trimmed before the check, so an empty name and a blank-and-tab name stay not
    // ready, while " Giro " is ready.
    for (const auto& [name, bereit] :
        QList<std::pair<QString, bool>> { { u""_s, false }, { u"  \t "_s, false }, { u" Giro "_s, true } }) {
        m->setzeNeuerName(name);
        EXPECT_EQ(m->bereit(), bereit) << name.toStdString();
    }
}

// The IBAN sentence is always there. Offline adds the offline sentence whatever the balance.
// Otherwise the no-balance sentence is added only when the text does not parse, so "0,00" leaves
// the IBAN sentence alone.
TEST(ImportModell, NoteUnderTheNewAccount)
{
    const QString iban
        = u"Mit IBAN trifft der erste Bankabruf später dasselbe Konto und ergänzt es, statt ein zweites anzulegen."_s;
    const QString offline
        = u"Ein Offline-Konto wird nie abgerufen – es lebt von Importen und dem Kontostand, den Du hier angibst."_s;
    const QString ohne = u"Ohne Kontostand bleibt er leer, bis die Bank ihn beim ersten Abruf liefert. Die Summe der "
                         u"Umsätze wäre nur dann richtig, wenn die Datei das Konto von seinem ersten Tag an enthält."_s;
    struct Fall
    {
        bool offline;
        QString stand;
        QString erwartet;
    };
    const QList<Fall> faelle {
        { false, u""_s, iban + u' ' + ohne },
        { false, u"abc"_s, iban + u' ' + ohne },
        { false, u"0,00"_s, iban },
        { true, u""_s, iban + u' ' + offline },
        { true, u"12"_s, iban + u' ' + offline },
    };
    ImAufrufe a;
    // One model runs every case, so each case sets both the offline switch and the balance text.
    auto m = a.modell({}, {});
    for (const Fall& f : faelle) {
        m->setzeOffline(f.offline);
        m->setzeKontostand(f.stand);
        EXPECT_EQ(m->hinweisNeu(), f.erwartet) << f.stand.toStdString();
    }
}

TEST(ImportModell, PrefillFromTheSuggestion)
{
    // a and b share one IBAN and x has another, so a match must pick the first of two.
    const QList<BankAccount> konten { imKonto(u"x"_s, u"DE89370400440532013000"_s),
        imKonto(u"a"_s, u"DE02120300000000202051"_s), imKonto(u"b"_s, u"DE02120300000000202051"_s) };
    struct Fall
    {
        const char* was;
        Importvorschlag vorschlag;
        Ziel ziel;
        QString iban;
        QString name;
        QString stand;
        bool standSetzen;
    };
    // The suggested IBAN is matched ignoring case and blanks, and shown in upper-case groups of
    // four. The balance is shown with a comma as in "1234,5". The balance switch is turned on only
    // when no account matches. A missing or empty IBAN leaves the target at none.
    const QList<Fall> faelle {
        { "lower case with blanks, two matches: the first",
            { u"de02 1203 0000 0000 2020 51"_s, u"Giro"_s, d("-27"), u"camt.053"_s }, Ziel::vorhandenes(u"a"_s),
            u"DE02 1203 0000 0000 2020 51"_s, u"Giro"_s, u"-27"_s, false },
        { "no match: a new account with the balance switch on",
            { u"NL26VAYB8060476890"_s, std::nullopt, d("1234.5"), u"camt.053"_s }, Ziel::neues(),
            u"NL26 VAYB 8060 4768 90"_s, u""_s, u"1234,5"_s, true },
        { "no IBAN: nothing chosen, name and balance filled", { std::nullopt, u"Tagesgeld"_s, d("0"), u"OFX"_s },
            Ziel::keines(), u""_s, u"Tagesgeld"_s, u"0"_s, false },
        { "an empty IBAN counts as none", { u""_s, std::nullopt, std::nullopt, u"MT940"_s }, Ziel::keines(), u""_s,
            u""_s, u""_s, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        ImAufrufe a;
        auto m = a.modell({}, konten, f.vorschlag);
        m->vorbelegen();
        EXPECT_EQ(m->ziel(), f.ziel);
        EXPECT_EQ(m->neueIBAN(), f.iban);
        EXPECT_EQ(m->neuerName(), f.name);
        EXPECT_EQ(m->kontostand(), f.stand);
        EXPECT_EQ(m->standSetzen(), f.standSetzen);
    }

    // No accounts at all: a new one. A name already typed is kept.
    ImAufrufe a;
    auto m = a.modell({}, {}, Importvorschlag { u"DE02120300000000202051"_s, u"Giro"_s, std::nullopt, u"OFX"_s });
    m->setzeNeuerName(u"Mein Giro"_s);
    m->vorbelegen();
    EXPECT_EQ(m->ziel(), Ziel::neues());
    EXPECT_EQ(m->neuerName(), u"Mein Giro"_s);

    // Without a suggestion nothing changes.
    auto ohne = a.modell({}, konten);
    ohne->vorbelegen();
    EXPECT_EQ(ohne->ziel(), Ziel::keines());
    EXPECT_TRUE(ohne->neueIBAN().isEmpty());
}

// Checks the summary texts for an empty result, for one posting with a new category and a skipped
// row, and for postings out of date order.
TEST(ImportModell, Summary)
{
    ImAufrufe a;
    auto leer = a.modell({}, {});
    // An empty result still shows "0 Umsätze" and a sum of zero in EUR; the period, new-category
    // and skipped-row texts are absent.
    EXPECT_EQ(leer->gefundenText(), u"0 Umsätze"_s);
    EXPECT_EQ(leer->zeitraumText(), std::nullopt);
    EXPECT_EQ(leer->summeText(), formattedMoney(Decimal(), u"EUR"_s));
    EXPECT_EQ(leer->neueKategorienText(), std::nullopt);
    EXPECT_EQ(leer->uebersprungenText(), std::nullopt);

    MoneyMoneyImport::Ergebnis e;
    e.umsaetze = { imUmsatz(20, "-2.50") };
    Category c;
    c.id = u"k"_s;
    c.name = u"Obst"_s;
    e.neueKategorien = { c };
    e.uebersprungen = 1;
    auto eins = a.modell(e, {});
    EXPECT_EQ(eins->gefundenText(), u"1 Umsätze"_s);
    EXPECT_EQ(eins->zeitraumText(), u"20.03.2026 bis 20.03.2026"_s);
    EXPECT_EQ(eins->summeText(), formattedMoney(d("-2.50"), u"EUR"_s));
    EXPECT_EQ(eins->neueKategorienText(), u"1"_s);
    EXPECT_EQ(eins->uebersprungenText(), u"1 Zeilen ohne Datum oder Betrag"_s);

    // The period runs from the earliest to the latest day whatever the order: days 20 and 2 give
    // 02.03.2026 to 20.03.2026.
    e.umsaetze = { imUmsatz(20, "1"), imUmsatz(2, "2") };
    EXPECT_EQ(a.modell(e, {})->zeitraumText(), u"02.03.2026 bis 20.03.2026"_s);
}

// Runs the import through the promise: what is handed over for a new or an existing account, the
// message from the returned count, and the close afterwards or on cancel.
TEST(ImportModell, TheImportHandsOverAndCloses)
{
    MoneyMoneyImport::Ergebnis e;
    e.umsaetze = { imUmsatz(2, "-1"), imUmsatz(3, "5") };
    Category c;
    c.id = u"k"_s;
    c.name = u"Neu"_s;
    e.neueKategorien = { c };

    // A new account with its balance; the count comes back as the message, then the sheet closes.
    {
        ImAufrufe a;
        auto m = a.modell(e, { imKonto(u"a"_s, std::nullopt) });
        m->setzeZiel(Ziel::neues());
        m->setzeNeuerName(u"  Giro Direkt "_s);
        m->setzeNeueIBAN(u"de02 1203 0000 0000 2020 51"_s);
        m->setzeKontostand(u"1234.56"_s);
        m->setzeOffline(true);
        // The new account gets the trimmed name, both postings and the balance, which is also
        // passed as the balance to set; the target id stays empty.
        m->starten();
        EXPECT_TRUE(m->laeuft());
        EXPECT_FALSE(m->importierenAktiv());
        // While running, the import button is off and a second start adds no handover.
        m->starten(); // a second press while it runs does nothing
        ASSERT_EQ(a.uebergaben.size(), 1);
        const ImAufrufe::Uebergabe& u = a.uebergaben.first();
        EXPECT_EQ(u.ziel, std::nullopt);
        ASSERT_TRUE(u.neuesKonto);
        EXPECT_EQ(u.neuesKonto->displayName, u"Giro Direkt"_s);
        EXPECT_EQ(u.neuesKonto->balance, d("1234.56"));
        EXPECT_EQ(u.neuesKonto->postings.size(), 2);
        EXPECT_EQ(u.kategorien, e.neueKategorien);
        EXPECT_EQ(u.stand, d("1234.56"));
        a.versprechen->addResult(12);
        a.versprechen->finish();
        // The result comes back through the event loop, so the test waits for the close and does
        // not check right after finish.
        ASSERT_TRUE(QTest::qWaitFor([&] { return a.geschlossen == 1; }, 5000));
        EXPECT_EQ(m->meldung(), u"12 Umsätze übernommen."_s);
        EXPECT_FALSE(m->laeuft());
        // After the close that follows a finished import, abbrechen does not call the close
        // callback again.
        m->abbrechen(); // the sheet's own end comes back: no second close
        EXPECT_EQ(a.geschlossen, 1);
    }
    // An existing account without the balance switch; 0 is shown like any count.
    {
        ImAufrufe a;
        auto m = a.modell(e, { imKonto(u"a"_s, std::nullopt) });
        m->setzeZiel(Ziel::vorhandenes(u"a"_s));
        m->setzeKontostand(u"99"_s);
        // The switch is off, so the typed "99" is not handed over; the target is the id a and no
        // new account is built.
        m->starten();
        ASSERT_EQ(a.uebergaben.size(), 1);
        EXPECT_EQ(a.uebergaben[0].ziel, u"a"_s);
        EXPECT_FALSE(a.uebergaben[0].neuesKonto);
        EXPECT_EQ(a.uebergaben[0].stand, std::nullopt);
        a.versprechen->addResult(0);
        a.versprechen->finish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return a.geschlossen == 1; }, 5000));
        EXPECT_EQ(m->meldung(), u"0 Umsätze übernommen."_s);
    }
    // Cancelled while it runs: closed at once; a sheet already gone is not called again.
    {
        ImAufrufe a;
        auto m = a.modell(e, { imKonto(u"a"_s, std::nullopt) });
        m->setzeZiel(Ziel::vorhandenes(u"a"_s));
        m->starten();
        // Cancelling while the import runs closes at once; once the model is gone, finishing the
        // promise causes no second close, and qWait(20) lets the event loop deliver anything
        // pending.
        m->abbrechen();
        EXPECT_EQ(a.geschlossen, 1);
        m.reset();
        a.versprechen->addResult(2);
        a.versprechen->finish();
        QTest::qWait(20);
        EXPECT_EQ(a.geschlossen, 1);
    }
    // Nothing chosen: "Importieren" does nothing.
    {
        ImAufrufe a;
        auto m = a.modell(e, {});
        // Without a target, starten hands nothing over and never enters the running state.
        m->starten();
        EXPECT_TRUE(a.uebergaben.isEmpty());
        EXPECT_FALSE(m->laeuft());
    }
}
