/*
 * Tests the page that lists one category's postings, or the uncategorised ones, gathered from all
 * accounts. KzSeite registers default settings in its own file in a temporary directory and builds
 * the page model with a fixed clock, a recording printer and an assignment callback that only
 * records. It feeds the model categories, then accounts, and wraps it in the widget. The tests
 * read back the model's entries, the list model's rows, the header and footer labels and the
 * printed statements. They cover order, per-currency totals, filtering, printing, the row menu,
 * when the model gathers again, and a real store wired through rootChanged.
 */
#include "ui/categories/Kategorieumsaetze.h"

#include "app/UIState.h"
#include "model/Lokalisierung.h"
#include "platform/Einstellungen.h"
#include "store/OffenerStore.h"
#include "support/ModelTestHilfen.h"
#include "ui/account/Filterleiste.h"
#include "ui/account/UmsatzFusszeile.h"
#include "ui/account/Umsatzliste.h"
#include "ui/common/Leerzustand.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Keeps each statement instead of printing it, so tests can inspect the last print.
struct KzDrucker : Kontodrucker
{
    QList<KontoDruck::Auszug> auszuege;
    void drucken(const KontoDruck::Auszug& auszug) override { auszuege.append(auszug); }
};

// Booking and value date are the same moment in UTC. The purpose "Einkauf " + id lets the print
// test identify rows by their purpose.
Posting kzUmsatz(const QString& id, const QDateTime& wann, const char* betrag, std::optional<QString> kategorie,
    bool vorgemerkt = false, const QString& name = u"Laden"_s)
{
    Posting p;
    p.id = id;
    p.bookingDate = wann.toUTC();
    p.valueDate = wann.toUTC();
    p.amount = d(betrag);
    p.currencyCode = u"EUR"_s;
    p.counterpartyName = name;
    p.purpose = u"Einkauf "_s + id;
    p.transactionText = u"Lastschrift"_s;
    p.categoryID = std::move(kategorie);
    p.isPending = vorgemerkt;
    return p;
}

// Each posting takes the account's currency, so a test names a currency only once per account.
BankAccount kzKonto(const QString& id, const QString& name, QList<Posting> umsaetze, const QString& waehrung = u"EUR"_s)
{
    BankAccount k;
    k.id = id;
    k.displayName = name;
    k.currencyCode = waehrung;
    for (Posting& p : umsaetze)
        p.currencyCode = waehrung;
    k.postings = std::move(umsaetze);
    return k;
}

const QString kzK1 = u"k1"_s;

// Order matters: the row menu lists "Lebensmittel" before "Auto".
QList<Category> kzKategorien()
{
    return { Category::neu(kzK1, u"Lebensmittel"_s, u"gruen"_s), Category::neu(u"k2"_s, u"Auto"_s, u"rot"_s) };
}

// Two accounts: postings of the category, uncategorised ones, one with a category that no
// longer exists, a pending one, and equal moments in one account and across both.
QList<BankAccount> kzKonten()
{
    // Category k1 holds a1, a2, a5 (pending), a6, b1 and b3, totalling -10-20-5-6-1-3 = -45. a1,
    // a6 and b1 share 10.05. 10:00.
    const std::optional<QString> k1 = kzK1;
    return {
        kzKonto(u"a"_s, u"Girokonto"_s,
            { kzUmsatz(u"a1"_s, lokal(2026, 5, 10, 10), "-10", k1), kzUmsatz(u"a2"_s, lokal(2026, 5, 12, 9), "-20", k1),
                kzUmsatz(u"a3"_s, lokal(2026, 5, 11, 9), "-30", std::nullopt),
                kzUmsatz(u"a4"_s, lokal(2026, 5, 9, 9), "-40", u"geloescht"_s),
                kzUmsatz(u"a5"_s, lokal(2026, 5, 14, 9), "-5", k1, true),
                kzUmsatz(u"a6"_s, lokal(2026, 5, 10, 10), "-6", k1) }),
        kzKonto(u"b"_s, u"Kasse"_s,
            { kzUmsatz(u"b1"_s, lokal(2026, 5, 10, 10), "-1", k1), kzUmsatz(u"b2"_s, lokal(2026, 5, 10, 8), "-2", std::nullopt),
                kzUmsatz(u"b3"_s, lokal(2026, 5, 1, 12), "-3", k1) }),
    };
}

// A page model with a fake clock, its own settings and the assignments recorded.
struct KzSeite
{
    // Declared before einstellungen, whose settings file path it supplies; the member order makes
    // the directory exist first.
    QTemporaryDir tmp;
    Einstellungen einstellungen { tmp.filePath(u"e.conf"_s) };
    UIState ui;
    // Fixed "now" returned by the clock callback; the print test expects it as the print time.
    QDateTime jetzt = lokal(2026, 5, 15, 12);
    KzDrucker drucker;
    QList<std::pair<QString, std::optional<QString>>> zugewiesen;
    KategorieumsaetzeModell* modell;
    Kategorieumsaetze* seite;

    explicit KzSeite(std::optional<Category> kategorie = kzKategorien().first(), QList<BankAccount> konten = kzKonten())
    {
        // Defaults are registered before the model reads any settings.
        einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
        modell = new KategorieumsaetzeModell(
            std::move(kategorie), ui, einstellungen,
            [this](const QString& u, const std::optional<QString>& k) { zugewiesen.append({ u, k }); },
            [this] { return jetzt; }, berlin);
        modell->setzeDrucker(&drucker);
        modell->setzeKategorien(kzKategorien());
        modell->setzeKonten(konten);
        seite = new Kategorieumsaetze(modell);
        seite->resize(900, 600);
    }
    ~KzSeite() { delete seite; }

    // The model's entries in listed order, as posting ids.
    QStringList ids() const
    {
        QStringList liste;
        for (const auto& e : modell->eintraege())
            liste.append(e.posting.id);
        return liste;
    }
    // The ids of the list's rows, with "|" for a day heading.
    QStringList zeilen() const
    {
        QStringList liste;
        // The rows come from the list widget's own model, so day headings appear as "|".
        const Umsatzlistenmodell& m = seite->liste()->liste();
        for (int i = 0; i < m.rowCount(); ++i) {
            const Posting* p = m.umsatz(i);
            liste.append(p ? p->id.text() : u"|"_s);
        }
        return liste;
    }
    // Only the search text changes; the rest of the current filter is kept.
    void suche(const QString& text)
    {
        PostingFilter f = modell->filter();
        f.searchText = text;
        modell->setzeFilter(f);
    }
};

// Formats through the same Lokalisierung::geld call as the page, so expected amounts do not depend
// on the locale.
QString kzGeld(const char* betrag, const char* waehrung)
{
    return Lokalisierung::geld(d(betrag), QString::fromLatin1(waehrung));
}

} // namespace

TEST(Kategorieumsaetze, ListsNewestFirstKeepingAccountThenStoredOrder)
{
    struct Fall
    {
        const char* name;
        std::optional<Category> kategorie;
        QStringList ids;
        QStringList konten;
        QStringList zeilen;
    };
    // Newest first. The three postings at 10.05. 10:00 keep account order, then stored order: a1,
    // a6 (Girokonto), then b1 (Kasse). The rows add a heading for each day: 14., 12., 10. and 1.
    const QList<Fall> faelle {
        { "category", kzKategorien().first(), { u"a5"_s, u"a2"_s, u"a1"_s, u"a6"_s, u"b1"_s, u"b3"_s },
            { u"Girokonto"_s, u"Girokonto"_s, u"Girokonto"_s, u"Girokonto"_s, u"Kasse"_s, u"Kasse"_s },
            { u"|"_s, u"a5"_s, u"|"_s, u"a2"_s, u"|"_s, u"a1"_s, u"a6"_s, u"b1"_s, u"|"_s, u"b3"_s } },
        // A posting whose category is gone is listed neither here nor on any category's page.
        { "uncategorised", std::nullopt, { u"a3"_s, u"b2"_s }, { u"Girokonto"_s, u"Kasse"_s },
            { u"|"_s, u"a3"_s, u"|"_s, u"b2"_s } },
        { "other category", kzKategorien()[1], {}, {}, {} },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        KzSeite s(f.kategorie);
        // a4, whose category "geloescht" does not exist, must be missing from both the k1 and the
        // uncategorised cases.
        EXPECT_EQ(s.ids(), f.ids);
        QStringList konten;
        for (const auto& e : s.modell->eintraege())
            konten.append(e.kontoname);
        EXPECT_EQ(konten, f.konten);
        EXPECT_EQ(s.zeilen(), f.zeilen);
        // The total count without a filter equals the number listed here.
        EXPECT_EQ(s.modell->insgesamt(), f.ids.size());
        // The list is shown only when something is listed; "other category" falls back to the
        // empty view.
        EXPECT_EQ(s.seite->zeigtListe(), !f.ids.isEmpty());
    }
    KzSeite s;
    EXPECT_EQ(s.seite->titel()->text(), u"Lebensmittel"_s);
    EXPECT_EQ(s.seite->anzahl()->text(), u"6 Umsätze"_s);
    // The pending a5 counts towards the total: -45, not -40.
    EXPECT_EQ(s.seite->summe()->text(), kzGeld("-45", "EUR"));
    EXPECT_EQ(s.seite->fusszeile()->angezeigt(), u"6 Umsätze"_s);
    // The rows name their account; they carry no print mark.
    const Umsatzlistenmodell& m = s.seite->liste()->liste();
    EXPECT_EQ(m.darstellung(int(s.zeilen().indexOf(u"b1"_s))).konto, u"Kasse"_s);
    // The page's list carries no print marks.
    EXPECT_FALSE(s.modell->druckmarken());
    // Without a category the title is "Unkategorisiert".
    EXPECT_EQ(KzSeite(std::nullopt).seite->titel()->text(), u"Unkategorisiert"_s);
}

TEST(Kategorieumsaetze, CountsTotalsAndTheEmptyView)
{
    // Forty postings, twelve of them at "Bäcker".
    QList<Posting> viele;
    // i % 10 < 3 marks i = 0,1,2, 10,11,12, 20,21,22, 30,31,32: twelve at "Bäcker". Days cycle
    // through 1 + i % 28.
    for (int i = 0; i < 40; ++i)
        viele.append(kzUmsatz(u"p%1"_s.arg(i), lokal(2026, 4, 1 + i % 28, 9), "-1", kzK1, false,
            i % 10 < 3 ? u"Bäcker"_s : u"Metzger"_s));
    KzSeite s(kzKategorien().first(), { kzKonto(u"a"_s, u"Girokonto"_s, viele) });
    EXPECT_EQ(s.seite->fusszeile()->angezeigt(), u"40 Umsätze"_s);
    // A lower-case search finds "Bäcker": the match ignores case. The footer then reads shown
    // "von" total.
    s.suche(u"bäcker"_s);
    EXPECT_EQ(s.seite->fusszeile()->angezeigt(), u"12 Umsätze von 40"_s);
    EXPECT_EQ(s.seite->anzahl()->text(), u"12 Umsätze"_s);
    EXPECT_EQ(s.seite->summe()->text(), kzGeld("-12", "EUR"));

    // The filter hides everything: a zero, no postings, the empty view, and the total count.
    s.suche(u"gibt es nicht"_s);
    // With nothing shown, the sum is still a formatted zero in the page currency rather than
    // blank.
    EXPECT_EQ(s.seite->summe()->text(), kzGeld("0", "EUR"));
    EXPECT_EQ(s.seite->anzahl()->text(), u"0 Umsätze"_s);
    EXPECT_FALSE(s.seite->zeigtListe());
    EXPECT_EQ(s.seite->leer()->titelLabel()->text(), u"Keine Umsätze"_s);
    EXPECT_EQ(s.seite->leer()->beschreibungLabel()->text(), u"Dieser Kategorie ist noch nichts zugeordnet."_s);
    // The footer still gives the unfiltered total of 40.
    EXPECT_EQ(s.seite->fusszeile()->angezeigt(), u"0 Umsätze von 40"_s);

    // No accounts at all.
    KzSeite leer(kzKategorien().first(), {});
    // With no account to take a currency from, the page currency is "EUR".
    EXPECT_EQ(leer.modell->waehrung(), u"EUR"_s);
    EXPECT_EQ(leer.seite->summe()->text(), kzGeld("0", "EUR"));
    EXPECT_EQ(leer.seite->anzahl()->text(), u"0 Umsätze"_s);
    EXPECT_FALSE(leer.seite->zeigtListe());
    EXPECT_EQ(leer.seite->fusszeile()->angezeigt(), u"0 Umsätze"_s);
}

TEST(Kategorieumsaetze, KeepsOneTotalPerCurrency)
{
    const std::optional<QString> k1 = kzK1;
    // The first account is in dollars: the euro total still comes first, then by code.
    const QList<BankAccount> konten {
        kzKonto(u"u"_s, u"Dollarkonto"_s, { kzUmsatz(u"u1"_s, lokal(2026, 5, 3, 9), "-7.50", k1) }, u"USD"_s),
        kzKonto(u"e"_s, u"Girokonto"_s,
            { kzUmsatz(u"e1"_s, lokal(2026, 5, 4, 9), "-10", k1), kzUmsatz(u"e2"_s, lokal(2026, 5, 5, 9), "-2.25", k1) }),
        kzKonto(u"c"_s, u"Franken"_s, { kzUmsatz(u"c1"_s, lokal(2026, 5, 2, 9), "100", k1) }, u"CHF"_s),
    };
    KzSeite s(kzKategorien().first(), konten);
    // The page currency is the first account's, USD, even though the euro total is listed first.
    EXPECT_EQ(s.modell->waehrung(), u"USD"_s);
    // Totals per currency: EUR is -10 - 2.25 = -12.25 and comes first; the others follow sorted by
    // code, so CHF comes before USD.
    const QList<std::pair<QString, Decimal>> erwartet { { u"EUR"_s, d("-12.25") }, { u"CHF"_s, d("100") },
        { u"USD"_s, d("-7.50") } };
    EXPECT_EQ(s.modell->summen(), erwartet);
    EXPECT_EQ(s.seite->summe()->text(),
        kzGeld("-12.25", "EUR") + u" · "_s + kzGeld("100", "CHF") + u" · "_s + kzGeld("-7.50", "USD"));

    // The statement: each row in its account's currency, the balance the page currency's total.
    s.modell->drucken();
    ASSERT_EQ(s.drucker.auszuege.size(), 1);
    const KontoDruck::Auszug& a = s.drucker.auszuege.first();
    // The statement balance is the page currency's total, -7.50 USD, not a sum across currencies.
    EXPECT_EQ(a.waehrung, u"USD"_s);
    EXPECT_EQ(a.kontostand, d("-7.50"));
    QStringList waehrungen;
    for (const auto& z : a.zeilen)
        waehrungen.append(z.waehrung.value_or(u"?"_s));
    // Rows run newest first: e2 (5.5.), e1 (4.5.), u1 (3.5.), c1 (2.5.). Each row takes its
    // account's currency.
    EXPECT_EQ(waehrungen, (QStringList { u"EUR"_s, u"EUR"_s, u"USD"_s, u"CHF"_s }));
}

TEST(Kategorieumsaetze, PrintsTheListedPostingsAsAStatement)
{
    KzSeite s;
    s.einstellungen.setzen(u"druckSummen"_s, false);
    s.einstellungen.setzen(u"druckNachKonto"_s, true);
    // Ctrl+P's action, as the window holds it while the page is shown.
    s.seite->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.seite));
    ASSERT_TRUE(s.seite->druckaktion()->isEnabled());
    s.seite->druckaktion()->trigger();
    ASSERT_EQ(s.drucker.auszuege.size(), 1);
    const KontoDruck::Auszug& a = s.drucker.auszuege.first();
    EXPECT_EQ(a.kontoname, u"Lebensmittel"_s);
    // A category page prints as a statement with the category as account name and "Kategorie" as
    // bank, with no IBAN, BIC or holder.
    EXPECT_EQ(a.bank, u"Kategorie"_s);
    EXPECT_FALSE(a.iban || a.bic || a.inhaber);
    EXPECT_EQ(a.kontostand, d("-45"));
    EXPECT_EQ(a.waehrung, u"EUR"_s);
    // The period spans the oldest listed posting, b3 on 1.5., to the newest, a5 on 14.5.
    EXPECT_EQ(a.zeitraum, u"01.05.2026 bis 14.05.2026"_s);
    EXPECT_EQ(a.gedrucktAm, s.jetzt);
    KontoDruck::Optionen optionen;
    optionen.summen = false;
    optionen.nachKontoGruppieren = true;
    EXPECT_EQ(a.optionen, optionen);
    QStringList ids;
    for (const auto& z : a.zeilen)
        ids.append(z.zweck);
    EXPECT_EQ(ids,
        (QStringList { u"Einkauf a5"_s, u"Einkauf a2"_s, u"Einkauf a1"_s, u"Einkauf a6"_s, u"Einkauf b1"_s,
            u"Einkauf b3"_s }));
    // Row 4 is b1, following the order a5, a2, a1, a6, b1, b3.
    const KontoDruck::Zeile& b1 = a.zeilen[4];
    EXPECT_EQ(b1.datum, lokal(2026, 5, 10, 10).toUTC());
    EXPECT_EQ(b1.valuta, lokal(2026, 5, 10, 10).toUTC());
    EXPECT_EQ(b1.empfaenger, u"Laden"_s);
    EXPECT_EQ(b1.art, u"Lastschrift"_s);
    // The counter-account column holds the posting's account name, while the counterparty "Laden"
    // goes to empfaenger.
    EXPECT_EQ(b1.gegenkonto, u"Kasse"_s);
    EXPECT_EQ(b1.konto, u"Kasse"_s);
    EXPECT_EQ(b1.betrag, d("-1"));
    // Rows carry no running balance and no category.
    EXPECT_FALSE(b1.saldo);
    EXPECT_FALSE(b1.kategorie);
    EXPECT_FALSE(b1.vorgemerkt);
    // The first row is a5, the pending posting.
    EXPECT_TRUE(a.zeilen.first().vorgemerkt);

    // An empty list still prints, with no rows. The uncategorised page prints under its name.
    s.suche(u"gibt es nicht"_s);
    s.modell->drucken();
    ASSERT_EQ(s.drucker.auszuege.size(), 2);
    // An empty filter result still prints: no rows, a period text instead of dates, and a zero
    // balance.
    EXPECT_TRUE(s.drucker.auszuege[1].zeilen.isEmpty());
    EXPECT_EQ(s.drucker.auszuege[1].zeitraum, u"keine Umsätze im gewählten Filter"_s);
    EXPECT_EQ(s.drucker.auszuege[1].kontostand, Decimal());
    KzSeite ohne(std::nullopt);
    ohne.modell->drucken();
    ASSERT_EQ(ohne.drucker.auszuege.size(), 1);
    EXPECT_EQ(ohne.drucker.auszuege[0].kontoname, u"Unkategorisiert"_s);

    // Hidden, the page leaves Ctrl+P to others.
    s.seite->hide();
    EXPECT_FALSE(s.seite->druckaktion()->isEnabled());
}

TEST(Kategorieumsaetze, AKeystrokeOnlyFilters)
{
    KzSeite s;
    // Building the page gathers postings once.
    EXPECT_EQ(s.modell->gesammelt(), 1);
    s.suche(u"a"_s);
    s.suche(u"a1"_s);
    // Changing the search re-filters the gathered postings; this test checks the gather count only
    // for account and category changes below.
    EXPECT_EQ(s.ids(), QStringList { u"a1"_s });
    // The same accounts handed in again (the store changed something else) gather nothing.
    s.modell->setzeKonten(kzKonten());
    const QList<BankAccount> konten = kzKonten();
    s.modell->setzeKonten(konten);
    const qsizetype vorher = s.modell->gesammelt();
    s.modell->setzeKonten(konten);
    s.modell->setzeKategorien(kzKategorien());
    // Unchanged accounts and categories leave the gather count alone.
    EXPECT_EQ(s.modell->gesammelt(), vorher);
    // A changed account gathers again, and the filter stays.
    QList<BankAccount> anders = konten;
    // Postings[0] of the first account is a1; clearing its category must trigger one new gather.
    anders[0].postings[0].categoryID.reset();
    s.modell->setzeKonten(anders);
    EXPECT_EQ(s.modell->gesammelt(), vorher + 1);
    // With the search "a1" still active and a1 no longer in k1, nothing is listed.
    EXPECT_TRUE(s.ids().isEmpty());
    EXPECT_EQ(s.modell->filter().searchText, u"a1"_s);
}

TEST(Kategorieumsaetze, TheRowMenuAssigns)
{
    KzSeite s;
    const QList<Menueintrag> menue = s.modell->zeilenMenue(u"a2"_s);
    QStringList titel;
    for (const Menueintrag& e : menue)
        titel.append(e.text);
    // "Keine Kategorie", then a separator with empty text, then every category in stored order.
    ASSERT_EQ(titel, (QStringList { u"Keine Kategorie"_s, QString(), u"Lebensmittel"_s, u"Auto"_s }));
    // Each entry calls the assignment callback with the posting id; "Keine Kategorie" passes
    // nullopt.
    menue[0].aktion();
    menue[2].aktion(); // the page's own category: the same id, nothing changes
    menue[3].aktion();
    const QList<std::pair<QString, std::optional<QString>>> erwartet { { u"a2"_s, std::nullopt }, { u"a2"_s, kzK1 },
        { u"a2"_s, u"k2"_s } };
    EXPECT_EQ(s.zugewiesen, erwartet);
    // The callback here only records, so the listed postings stay unchanged.
    EXPECT_EQ(s.ids().size(), 6);
}

TEST(Kategorieumsaetze, TheListModelHoldsUpThroughChanges)
{
    KzSeite s;
    // Fatal mode aborts the test as soon as the list model breaks a model rule during the changes
    // below.
    QAbstractItemModelTester pruefer(
        &s.seite->liste()->liste(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    s.suche(u"a"_s);
    s.suche(QString());
    // Emptying the accounts and restoring them removes and re-inserts every row.
    s.modell->setzeKonten({});
    s.modell->setzeKonten(kzKonten());
    QList<Category> umbenannt = kzKategorien();
    umbenannt[0].name = u"Essen"_s;
    s.modell->setzeKategorien(umbenannt);
    EXPECT_EQ(s.seite->titel()->text(), u"Essen"_s);
    // Renaming the category updates the title. The rows are back to six postings and four day
    // headings.
    EXPECT_EQ(s.zeilen().size(), 10);
}

// The page over a real store, wired as the main window wires it: the context menu moves a
// posting to another category, and it leaves the list.
TEST(Kategorieumsaetze, TheContextMenuMovesAPostingOffThePage)
{
    Database db;
    db.root.accounts = kzKonten();
    db.categories = kzKategorien();
    OffenerStore o { db };
    o.einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    UIState ui;
    AccountStore& store = o.store();
    // The callback passes the category first and the posting id second, matching store.assign.
    auto* modell = new KategorieumsaetzeModell(store.category(kzK1), ui, o.einstellungen,
        [&store](const QString& u, const std::optional<QString>& k) { store.assign(k, u); });
    QWidget fenster;
    auto* seite = new Kategorieumsaetze(modell, &fenster);
    auto* layout = new QVBoxLayout(&fenster);
    layout->addWidget(seite);
    auto zeige = [&] {
        // Categories are set before accounts, in the same order as in KzSeite.
        modell->setzeKategorien(store.categories());
        modell->setzeKonten(store.accounts());
    };
    // Each store change reloads the page. This is how an assignment made through the menu reaches
    // the list.
    QObject::connect(&store, &AccountStore::rootChanged, seite, zeige);
    zeige();
    fenster.resize(900, 600);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));

    Umsatzliste* liste = seite->liste();
    const int zeile = liste->liste().zeileVon(u"a2"_s);
    ASSERT_GE(zeile, 0);
    // The event targets the centre of a2's row in the viewport, as a right click would.
    const QPoint punkt = liste->visualRect(liste->liste().index(zeile)).center();
    QContextMenuEvent ereignis(QContextMenuEvent::Mouse, punkt, liste->viewport()->mapToGlobal(punkt));
    QApplication::sendEvent(liste->viewport(), &ereignis);
    // The row menu is found through its object name.
    auto* menue = liste->findChild<QMenu*>(u"zeilenmenue"_s);
    ASSERT_TRUE(menue);
    QAction* auto_ = nullptr;
    for (QAction* a : menue->actions()) {
        if (a->text() == u"Auto"_s)
            auto_ = a;
    }
    ASSERT_TRUE(auto_);
    auto_->trigger();
    menue->close();
    // The assignment reaches the list through rootChanged. The test waits up to five seconds for
    // a2's row to disappear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return liste->liste().zeileVon(u"a2"_s) < 0; }, 5000));
    // Six postings minus a2 leaves five.
    EXPECT_EQ(seite->fusszeile()->angezeigt(), u"5 Umsätze"_s);
    bool bewegt = false;
    for (const BankAccount& k : store.accounts()) {
        for (const Posting& p : k.postings) {
            if (p.id == u"a2"_s)
                bewegt = p.categoryID == u"k2"_s;
        }
    }
    EXPECT_TRUE(bewegt);
    // Saves in the store's "nebenbei" mode and waits for it to finish before the test ends.
    warte(store.save(AccountStore::Speicherart::nebenbei));
}
