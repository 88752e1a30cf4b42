/*
 * Drives the MoneyMoney import sheet and its model against recorded MoneyMoney answers that a fake
 * host plays back. MmuHost logs every command under a lock, can swap in its own answer to the
 * accounts export, and can hold each transaction export until the test releases a semaphore
 * permit. mmuEingaben fixes the clock at 13 December 2026, 10:00, so the default from-date is
 * predictable, and mmuWarteGeladen starts the load and waits for it to end. The tests cover the
 * list and its summary, failure messages, the from-date, the result text, a full run into a real
 * store, and a run that outlives its sheet.
 */
#include "formats/files/MoneyMoneyBruecke.h"
#include "store/OffenerStore.h"
#include "ui/exchange/MoneyMoneyUebernahmeView.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

const QString mmuAufnahme = QStringLiteral(PQ_MONEYMONEY_ANTWORTEN "/aufnahme");

// The recorded answers; the transactions may be held up until `weiter` is released, and the
// commands are kept.
struct MmuHost final : MoneyMoneyHost
{
    // Every command not answered by the branches below goes to this playback of the recording, one
    // playback per host.
    std::unique_ptr<MoneyMoneyHost> aufnahme = MoneyMoneyHost::aufgezeichnet(mmuAufnahme);
    // When set, this replaces the recording's answer to "export accounts"; the failure cases use
    // it to feed an error, an empty answer and an answer without accounts.
    std::optional<Antwort> kontenAntwort;
    // With halteAuf set, each transaction export blocks in acquire until a permit is released; a
    // fresh QSemaphore holds no permits, so nothing passes until the test calls release.
    bool halteAuf = false;
    QSemaphore weiter;
    QMutex sperre;
    // Holds every command asked, in order, including the overridden and held ones; it is appended
    // under sperre so concurrent calls cannot race on the list.
    QStringList gefragt;

    bool istInstalliert() const override { return true; }
    // The command is logged before any branch, so a held or overridden command shows in gefragt as
    // soon as it is asked.
    Antwort frage(const QString& befehl) override
    {
        {
            QMutexLocker l(&sperre);
            gefragt.append(befehl);
        }
        if (befehl == u"export accounts"_s && kontenAntwort)
            return *kontenAntwort;
        if (halteAuf && befehl.startsWith(u"export transactions"_s))
            weiter.acquire();
        return aufnahme->frage(befehl);
    }
};

// BankAccount::neu gets the name in both its second and third place; the IBAN is stored exactly as
// given, so a test can hand in lower case and blanks.
BankAccount mmuKonto(const QString& name, const QString& iban)
{
    BankAccount k = BankAccount::neu(u"37040044"_s, name, name);
    k.iban = iban;
    return k;
}

// With this clock, the default from-date of now minus 1095 days is 14 December 2023: three
// calendar years back would be the 13th, but the span holds 29 February 2024, so 1095 days stop
// one day short.
MoneyMoneyUebernahmeModell::Eingaben mmuEingaben(MoneyMoneyHost& host, const QList<BankAccount>& konten = {})
{
    MoneyMoneyUebernahmeModell::Eingaben e;
    e.konten = konten;
    e.host = &host;
    e.jetzt = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    return e;
}

// lade starts the load; qWaitFor runs the event loop while it polls laedt for up to ten seconds,
// so results delivered through the loop arrive.
void mmuWarteGeladen(MoneyMoneyUebernahmeModell& m)
{
    m.lade();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.laedt(); }, 10'000));
}

} // namespace

TEST(MoneyMoneyUebernahme, RowsTargetsAndSummary)
{
    MmuHost host;
    // The existing account's IBAN in lower case with blanks; a second with it comes later.
    const QList<BankAccount> konten { mmuKonto(u"Hausbank"_s, u"de89 3704 0044 0532 0130 00"_s),
        mmuKonto(u"Zweite"_s, u"DE89370400440532013000"_s) };
    // Before the load ends, the sheet shows its waiting state and cannot start an import.
    MoneyMoneyUebernahmeView v(mmuEingaben(host, konten));
    EXPECT_EQ(v.inhalt(), u"warten"_s);
    EXPECT_FALSE(v.uebernehmenKnopf()->isEnabled());
    MoneyMoneyUebernahmeModell& m = v.modell();
    mmuWarteGeladen(m);
    EXPECT_EQ(v.inhalt(), u"liste"_s);
    // The seven rows are two groups and five accounts; only accounts get a tick box and all of
    // them start ticked, so five are chosen.
    ASSERT_EQ(m.eintraege().size(), 7);
    EXPECT_EQ(m.gewaehlt().size(), 5);
    EXPECT_EQ(v.findChildren<QCheckBox*>(QRegularExpression(u"^haken:"_s)).size(), 5);
    EXPECT_EQ(v.findChildren<QLabel*>(u"ordner"_s).size(), 2);
    EXPECT_EQ(m.detail(0), u"Gruppe"_s);
    // Giro lands in Hausbank although Hausbank's IBAN is stored in lower case with blanks; Zweite
    // holds the same IBAN, and the account earlier in the list is the one named.
    EXPECT_EQ(m.detail(2), u"Girokonto · geht in „Hausbank“"_s);
    EXPECT_EQ(m.detail(3), u"Tagesgeld · neues Konto, DE02 1203 0000 0000 2020 51 · Sparen"_s);
    EXPECT_EQ(m.detail(4), u"Kreditkarte · neues Konto"_s);
    EXPECT_EQ(m.detail(5), u"Depot · neues Konto"_s);
    // Worked count: Giro into Hausbank is the one existing target; Tagesgeld, Kreditkarte, Depot
    // and a-kaputt make the four new offline accounts.
    EXPECT_EQ(m.hinweis(), u"1 in vorhandene Konten, 4 als neue Offline-Konten."_s);
    EXPECT_EQ(v.statusLabel()->text(), m.hinweis());
    EXPECT_TRUE(v.uebernehmenKnopf()->isEnabled());
    // Balances of accounts only, in their currency.
    EXPECT_EQ(v.findChild<QWidget*>(u"zeile:g-privat"_s)->findChildren<QLabel*>(u"saldo"_s).size(), 0);
    EXPECT_EQ(v.findChild<QWidget*>(u"zeile:a-depot"_s)->findChildren<QLabel*>(u"saldo"_s).size(), 0);
    EXPECT_EQ(v.findChild<QWidget*>(u"zeile:a-giro"_s)->findChildren<QLabel*>(u"saldo"_s).size(), 1);

    // Unticking the card and the depot leaves Giro and two new accounts; unticking the last three
    // leaves nothing, which disables the import but not the close button.
    v.haken(u"a-karte"_s)->click();
    v.haken(u"a-depot"_s)->click();
    EXPECT_EQ(m.hinweis(), u"1 in vorhandene Konten, 2 als neue Offline-Konten."_s);
    for (const QString& k : { u"a-giro"_s, u"a-tages"_s, u"a-kaputt"_s })
        v.haken(k)->click();
    EXPECT_EQ(m.hinweis(), u"Nichts ausgewählt."_s);
    EXPECT_FALSE(v.uebernehmenKnopf()->isEnabled());
    EXPECT_TRUE(v.schliessenKnopf()->isEnabled());
}

TEST(MoneyMoneyUebernahme, ListFailuresShowOnlyTheMessage)
{
    const struct
    {
        const char* name;
        std::optional<MoneyMoneyHost::Antwort> antwort; // none: not installed
        QString text;
    } faelle[] = {
        { "nicht installiert", std::nullopt, MoneyMoneyBruecke::Fehler::nichtInstalliert().text() },
        { "Erlaubnis", MoneyMoneyHost::Antwort::mitFehler(-1743, u"nicht erlaubt"_s),
            MoneyMoneyBruecke::Fehler::abgewiesen(-1743, {}).text() },
        { "leer", MoneyMoneyHost::Antwort::mitText({}), u"MoneyMoney hat nichts zurückgegeben. Ist die Datenbank geöffnet?"_s },
        { "keine Konten", MoneyMoneyHost::Antwort::mitText(u"<plist><array/></plist>"_s), u"MoneyMoney meldet keine Konten."_s },
    };
    // Each failure replaces the list with one message, leaves the status line empty and keeps the
    // import disabled; for the permission case the expected text is built with an empty detail, so
    // the host's own text does not enter it.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        MmuHost host;
        host.kontenAntwort = f.antwort;
        // The conditional operator needs one type on both sides, so the fake host is cast to its
        // base reference; without an answer the sheet gets nirgends instead of the fake.
        MoneyMoneyUebernahmeView v(mmuEingaben(f.antwort ? static_cast<MoneyMoneyHost&>(host) : MoneyMoneyHost::nirgends()));
        mmuWarteGeladen(v.modell());
        EXPECT_EQ(v.inhalt(), u"meldung"_s);
        EXPECT_EQ(v.findChild<QLabel*>(u"meldung"_s)->text(), f.text);
        EXPECT_EQ(v.statusLabel()->text(), QString());
        EXPECT_FALSE(v.uebernehmenKnopf()->isEnabled());
    }
}

// Unticking "alles" reveals the date edit, preset to the fixed clock less 1095 days; the export
// for the one ticked account, Giro, then carries that day as 2023-12-14.
TEST(MoneyMoneyUebernahme, FromADayOn)
{
    MmuHost host;
    MoneyMoneyUebernahmeView v(mmuEingaben(host));
    MoneyMoneyUebernahmeModell& m = v.modell();
    mmuWarteGeladen(m);
    auto* ab = v.findChild<QDateEdit*>(u"ab"_s);
    EXPECT_FALSE(ab->isVisibleTo(&v));
    v.findChild<QCheckBox*>(u"alles"_s)->click();
    EXPECT_FALSE(m.alles());
    EXPECT_TRUE(ab->isVisibleTo(&v));
    EXPECT_EQ(ab->date(), QDate(2026, 12, 13).addDays(-1095));
    for (const QString& k : { u"a-tages"_s, u"a-karte"_s, u"a-depot"_s, u"a-kaputt"_s })
        v.haken(k)->click();
    v.uebernehmenKnopf()->click();
    // laeuft turns false when the run ends; only then is every export command sure to be in
    // gefragt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.laeuft(); }, 10'000));
    EXPECT_TRUE(host.gefragt.contains(
        u"export transactions from account \"a-giro\" from date \"2023-12-14\" as \"plist\""_s));
}

// ergebnistext takes the posting count and the new-account count first; zero parts are dropped
// except the posting count, securities are counted from the entries, and failed names follow a
// dash.
TEST(MoneyMoneyUebernahme, ResultTexts)
{
    using L = MoneyMoneyUebernahmeLauf;
    L::Gelesen g;
    // Three new categories; only their number enters the text.
    for (int i = 0; i < 3; ++i)
        g.neueKategorien.append(Category::neu(std::nullopt, QString::number(i)));
    g.eintraege.append(MoneyMoneyUebernahme {});
    EXPECT_EQ(L::ergebnistext({ 120, 2 }, g), u"120 Umsätze übernommen, 2 Konten angelegt, 3 Kategorien."_s);
    g.gescheitert = QStringList { u"Giro"_s };
    g.neueKategorien.clear();
    EXPECT_EQ(L::ergebnistext({ 0, 0 }, g), u"0 Umsätze übernommen – ohne Giro."_s);
    // The one entry now holds two securities and a second account failed, so both names appear,
    // joined by a comma.
    g.eintraege[0].wertpapiere = { Wertpapier {}, Wertpapier {} };
    g.gescheitert.append(u"Depot"_s);
    EXPECT_EQ(L::ergebnistext({ 4, 1 }, g), u"4 Umsätze übernommen, 2 Wertpapiere, 1 Konten angelegt – ohne Giro, Depot."_s);
}

// The import goes through the real store: the callback hands the chosen entries and new categories
// to uebernimmAusMoneyMoney, and the store's existing account and category are what the model
// matches against.
TEST(MoneyMoneyUebernahme, TwoGroupsAndFiveAccountsIntoARealStore)
{
    OffenerStore o;
    ASSERT_EQ(warte(o.store().lege(mmuKonto(u"Hausbank"_s, u"DE89370400440532013000"_s))), std::nullopt);
    const Category vorhanden = Category::neu(std::nullopt, u"Freizeit"_s);
    warte(o.store().addCategory(vorhanden.name, vorhanden.colorName));
    MmuHost host;
    // Owner handed to the model; the closing test waits for such an owner to have no children once
    // the run is over.
    QObject eigner;
    auto e = mmuEingaben(host, o.store().accounts());
    e.kategorien = o.store().categories();
    e.eigner = &eigner;
    e.uebernehmen = [&](const QList<MoneyMoneyUebernahme>& eintraege, const QList<Category>& neue) {
        return o.store().uebernimmAusMoneyMoney(eintraege, neue);
    };
    MoneyMoneyUebernahmeModell m(e);
    QStringList stufen;
    // geaendert may fire several times per stage, so a stage text is kept only when it differs
    // from the last one kept, giving one entry per account plus the saving step.
    QObject::connect(&m, &MoneyMoneyUebernahmeModell::geaendert, [&] {
        if (m.fortschritt() && (stufen.isEmpty() || stufen.last() != *m.fortschritt()))
            stufen.append(*m.fortschritt());
    });
    mmuWarteGeladen(m);
    m.starten();
    // starten returns with the run going; the result message arrives later, within twenty seconds.
    EXPECT_TRUE(m.laeuft());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.meldung().has_value(); }, 20'000));
    EXPECT_FALSE(m.laeuft());
    EXPECT_EQ(stufen,
        (QStringList { u"Girokonto – 1 von 5 …"_s, u"Tagesgeld – 2 von 5 …"_s, u"Kreditkarte – 3 von 5 …"_s,
            u"Depot – 4 von 5 …"_s, u"Kaputt – 5 von 5 …"_s, u"Wird gespeichert …"_s }));
    // Giro 2 into the existing account, Tagesgeld 2 and the card 1 into new ones, the depot
    // without postings but with its holdings; "Kaputt" failed. Categories: Haushalt /
    // Lebensmittel (twice used), Einnahmen / Gehalt; Freizeit existed.
    EXPECT_EQ(*m.meldung(), u"5 Umsätze übernommen, 2 Wertpapiere, 3 Konten angelegt, 2 Kategorien – ohne Kaputt."_s);
    EXPECT_EQ(m.status(), *m.meldung());
    const QList<BankAccount> konten = o.store().accounts();
    // Hausbank plus three new accounts; Kaputt failed and adds none.
    ASSERT_EQ(konten.size(), 4);
    // Looks up by display name; a missing name records a failure and yields an empty account, so
    // the test goes on rather than stopping.
    const auto finde = [&](const QString& name) {
        for (const BankAccount& k : konten)
            if (k.displayName == name)
                return k;
        ADD_FAILURE() << name.toStdString();
        return BankAccount {};
    };
    EXPECT_EQ(finde(u"Hausbank"_s).postings.size(), 2);
    const BankAccount tages = finde(u"Tagesgeld"_s);
    ASSERT_EQ(tages.postings.size(), 2);
    EXPECT_TRUE(finde(u"Depot"_s).wertpapiere.has_value());
    EXPECT_EQ(finde(u"Depot"_s).wertpapiere->size(), 2);
    // Each category name must exist exactly once, so the import neither added Freizeit again nor
    // filed Lebensmittel twice for its two uses.
    const auto kategorie = [&](const QString& name) {
        std::optional<QString> id;
        int anzahl = 0;
        for (const Category& c : o.store().categories()) {
            if (c.name == name) {
                ++anzahl;
                id = c.id;
            }
        }
        EXPECT_EQ(anzahl, 1) << name.toStdString();
        return id;
    };
    // Finds the first posting with that counterparty, or records a failure and returns an empty
    // posting.
    const auto umsatz = [](const BankAccount& k, const QString& name) {
        for (const Posting& p : k.postings)
            if (p.counterpartyName == name)
                return p;
        ADD_FAILURE() << name.toStdString();
        return Posting {};
    };
    const std::optional<QString> lebensmittel = kategorie(u"Haushalt / Lebensmittel"_s);
    ASSERT_TRUE(lebensmittel);
    EXPECT_EQ(umsatz(finde(u"Hausbank"_s), u"REWE Markt"_s).categoryID, lebensmittel);
    EXPECT_EQ(umsatz(tages, u"Zinsen"_s).categoryID, lebensmittel);
    // The card's posting maps to the Freizeit that existed before the import.
    EXPECT_EQ(umsatz(finde(u"Kreditkarte"_s), u"Café \uFFFD"_s).categoryID, kategorie(u"Freizeit"_s));
    // The imported state is saved before the file check runs.
    warte(o.store().save(AccountStore::Speicherart::nebenbei));
    o.pruefeDatei();
}

// The run must finish after its sheet is closed and deleted; transaction exports are held, so the
// run is still midway when the sheet goes.
TEST(MoneyMoneyUebernahme, ClosingTheSheetMidwayStillLandsIt)
{
    OffenerStore o;
    MmuHost host;
    host.halteAuf = true;
    QObject eigner;
    bool geschlossen = false;
    auto e = mmuEingaben(host);
    e.eigner = &eigner;
    e.close = [&] { geschlossen = true; };
    e.uebernehmen = [&](const QList<MoneyMoneyUebernahme>& eintraege, const QList<Category>& neue) {
        return o.store().uebernimmAusMoneyMoney(eintraege, neue);
    };
    // Made on the heap so the test can delete it while the run is still held.
    auto* v = new MoneyMoneyUebernahmeView(e);
    mmuWarteGeladen(v->modell());
    // Leaves Giro and Tagesgeld, so the run has two steps and the empty store gets two new
    // accounts.
    for (const QString& k : { u"a-karte"_s, u"a-depot"_s, u"a-kaputt"_s })
        v->haken(k)->click();
    v->uebernehmenKnopf()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->modell().fortschritt().has_value(); }, 10'000));
    // The first export is blocked, so the progress stays on step one, and the import button is off
    // while the run goes.
    EXPECT_EQ(*v->modell().fortschritt(), u"Girokonto – 1 von 2 …"_s);
    EXPECT_FALSE(v->uebernehmenKnopf()->isEnabled());
    v->schliessenKnopf()->click();
    EXPECT_TRUE(geschlossen);
    delete v;
    // Two permits let both held transaction exports through after the view is gone.
    host.weiter.release(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return o.store().accounts().size() == 2; }, 20'000));
    int umsaetze = 0;
    for (const BankAccount& k : o.store().accounts())
        umsaetze += int(k.postings.size());
    // Two postings each from Giro and Tagesgeld.
    EXPECT_EQ(umsaetze, 4);
    // The run has finished and gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return eigner.children().isEmpty(); }, 10'000));
}
