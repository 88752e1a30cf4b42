/*
 * Runs the program as composed over an open test store and checks the category features end to
 * end. It covers the manager dialog editing, applying and deleting categories; the toolbar button,
 * and a lock closing it; the overview opening a category's page; the sidebar's category entries
 * with their posting counts; and per-account balance history windows. KpKomponiert builds and
 * shows the program with its own UIState; kpKonto gives an account of three market purchases for
 * rules to match; kpMitKategorie counts postings carrying a category id. Store calls go through
 * warte before the UI is checked, and short QTest waits let queued updates reach the widgets.
 */
#include "app/UIState.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/ModelTestHilfen.h"
#include "ui/categories/KategorienUebersicht.h"
#include "ui/categories/Kategorieumsaetze.h"
#include "ui/categories/KategorienVerwaltung.h"
#include "ui/charts/BalanceChart.h"
#include "ui/common/Fensterregister.h"
#include "ui/reports/SaldoverlaufFenster.h"
#include "ui/account/UmsatzFusszeile.h"
#include "ui/sidebar/SidebarView.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Kategoriensteuerung.h"
#include "ui/main/Programm.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

struct KpKomponiert
{
    // Declared first, so the program built from its store, settings and keychain is destroyed
    // before it.
    OffenerStore o;
    UIState ui;
    Programm programm {
        { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund, .ui = &ui }
    };

    KpKomponiert()
    {
        // A definite size, so the toolbar button and sidebar rows are laid out and clickable.
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
    }
    // Waits for a nebenbei save before the store is torn down.
    ~KpKomponiert() { warte(o.store().save(AccountStore::Speicherart::nebenbei)); }

    Hauptbereich& bereich() { return *programm.hauptfenster().inhalt()->inhalt(); }
    KategorienVerwaltung* verwaltung()
    {
        // Null when no dialog named kategorien is open or it is not a KategorienVerwaltung; the
        // tests use that to see the manager closed.
        return qobject_cast<KategorienVerwaltung*>(bereich().dialog(u"kategorien"_s));
    }
};

// Three postings with the same amount to Wochenmarkt, dated today, yesterday and the day before,
// with purposes "Einkauf 0" to "Einkauf 2"; the tests' rule wochenmarkt assigns all three.
BankAccount kpKonto()
{
    BankAccount k = BankAccount::neu(u"12030000"_s, u"4711"_s, u"Giro"_s);
    for (int i = 0; i < 3; ++i) {
        Posting p;
        p.bookingDate = QDateTime::currentDateTime().addDays(-i);
        p.amount = d("-12.5");
        p.currencyCode = u"EUR"_s;
        p.counterpartyName = u"Wochenmarkt"_s;
        p.purpose = u"Einkauf %1"_s.arg(i);
        // The id is derived from the posting's content, so it is set after every other field.
        p.id = p.inhaltsKennung();
        k.postings.append(p);
    }
    return k;
}

int kpMitKategorie(AccountStore& store, const QString& id)
{
    int n = 0;
    for (const BankAccount& k : store.accounts())
        for (const Posting& p : k.postings)
            n += p.categoryID == id;
    return n;
}

} // namespace

TEST(KategorienProgramm, TheManagerWorksOnTheStore)
{
    KpKomponiert k;
    AccountStore& store = k.o.store();
    warte(store.lege(kpKonto()));
    QAction* knopf = k.bereich().werkzeuge()->findChild<QAction*>(u"werkzeugKategorien"_s);
    ASSERT_TRUE(knopf);
    knopf->trigger();
    // Lets the triggered action open the dialog before it is looked up.
    QTest::qWait(10);
    KategorienVerwaltung* v = k.verwaltung();
    ASSERT_NE(v, nullptr);
    const qsizetype vorher = store.categories().size();

    QTest::keyClicks(v->neuFeld(), u"Markt"_s);
    QTest::keyClick(v->neuFeld(), Qt::Key_Return);
    // The new row appears once the list catches up with the store; the streamed values only
    // explain a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->liste()->count() == vorher + 1; }))
        << store.categories().size() << " " << vorher << " " << v->liste()->count() << " " << (k.verwaltung() == v);
    // The new category is the store's last one, and its row sits at index vorher.
    const QString id = store.categories().last().id;
    v->liste()->setCurrentRow(int(vorher));
    v->nameFeld()->clear();
    QTest::keyClicks(v->nameFeld(), u"Wochenmarkt"_s);
    v->regelFeld()->setPlainText(u"wochenmarkt"_s);
    // The row is waited for because the list refreshes from the store after the change is taken
    // over.
    v->uebernehmenKnopf()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->liste()->item(int(vorher))->text() == u"Wochenmarkt"_s; }))
        << store.categories().last().name.toStdString() << " / " << v->modell().name().toStdString() << " / "
        << v->uebernehmenKnopf()->isEnabled() << v->modell().auswahl().value_or(u"-"_s).toStdString() << " "
        << v->modell().kategorien().last().name.toStdString() << " " << v->liste()->count() << " " << vorher << " " << (k.verwaltung() == v) << v->isVisible();
    // The list follows the store; the selection and the editor stay.
    EXPECT_EQ(v->modell().auswahl(), id);
    EXPECT_EQ(store.categories().last().rules, QStringList { u"wochenmarkt"_s });

    // The first run assigns the three kpKonto postings; a second run finds nothing left, so its
    // message changes.
    v->anwendenKnopf()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->meldung()->text() == u"3 Umsätze zugeordnet."_s; }));
    EXPECT_EQ(kpMitKategorie(store, id), 3);
    v->anwendenKnopf()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return v->meldung()->text() == u"Keine weiteren Umsätze passten auf eine Regel."_s; }));

    // Deleting asks first; the question names the 3 postings that lose their category, and the
    // Löschen button is found by its text.
    v->loeschenKnopf()->click();
    ASSERT_NE(v->loeschFrage(), nullptr);
    EXPECT_TRUE(v->loeschFrage()->informativeText().contains(u" 3 Umsätze verlieren ihre Zuordnung"_s));
    for (QAbstractButton* b : v->loeschFrage()->buttons())
        if (b->text() == u"Löschen"_s)
            b->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->liste()->count() == vorher; }));
    EXPECT_EQ(kpMitKategorie(store, id), 0);
    // With the category gone, the editor falls back to its empty page.
    EXPECT_EQ(v->editor()->currentWidget(), v->leer());
    // fertig closes the dialog, after which verwaltung gives null.
    v->fertigKnopf()->click();
    QTest::qWait(10);
    EXPECT_EQ(k.verwaltung(), nullptr);
}

// The toolbar's "Kategorien" button opens the manager as a sheet of the main window, and a lock
// closes it: the field is cleared and nothing opens it again.
TEST(KategorienProgramm, TheToolbarButtonOpensTheManagerAndALockClosesIt)
{
    KpKomponiert k;
    QToolBar* leiste = k.bereich().werkzeuge();
    ASSERT_NE(leiste, nullptr);
    QAction* aktion = leiste->findChild<QAction*>(u"werkzeugKategorien"_s);
    ASSERT_NE(aktion, nullptr);
    QWidget* knopf = leiste->widgetForAction(aktion);
    ASSERT_NE(knopf, nullptr);
    ASSERT_TRUE(knopf->isVisible() && knopf->isEnabled());
    QTest::mouseClick(knopf, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return k.verwaltung() != nullptr; }));
    KategorienVerwaltung* v = k.verwaltung();
    // The dialog's parent lies in the main window, so it opens as a sheet and not as a separate
    // window.
    EXPECT_EQ(v->parentWidget()->window(), &k.programm.hauptfenster());
    // The button sets showingCategories in the controller's fields, and the lock below must clear
    // it.
    EXPECT_TRUE(k.programm.kategoriensteuerung().felder().showingCategories);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));

    // Locking the store directly, without the UI, must close the manager and switch to the unlock
    // face.
    k.o.store().lock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return k.verwaltung() == nullptr; }, 10'000));
    EXPECT_FALSE(k.programm.kategoriensteuerung().felder().showingCategories);
    EXPECT_EQ(k.programm.hauptfenster().inhalt()->gesicht(), ContentView::Gesicht::entsperren);
}

TEST(KategorienProgramm, TheOverviewOpensACategorysPage)
{
    KpKomponiert k;
    AccountStore& store = k.o.store();
    warte(store.lege(kpKonto()));
    warte(store.addCategory(u"Markt"_s, u"rot"_s));
    const QString id = store.categories().last().id;
    Category c = store.categories().last();
    c.rules = { u"wochenmarkt"_s };
    warte(store.updateCategory(c));
    // applyRules assigns the three postings to Markt before the page is opened.
    warte(store.applyRules());

    k.bereich().zustand().setzeSelection(SidebarItem::account(store.accounts().first().id));
    // With an account selected, the kategorienVerwalten command turns the detail to the category
    // overview.
    k.ui.setzeKontobefehl(UIState::Kontobefehl::kategorienVerwalten);
    QTest::qWait(10);
    auto* seite = qobject_cast<KategorienUebersicht*>(k.bereich().detail()->currentWidget());
    ASSERT_NE(seite, nullptr);
    QWidget* zeile = nullptr;
    // Rows are found by their name label; if names repeat, the last match wins.
    for (QWidget* z : seite->zeilen())
        if (z->findChild<QLabel*>(u"name"_s)->text() == u"Markt"_s)
            zeile = z;
    ASSERT_NE(zeile, nullptr);
    QTest::mouseClick(zeile, Qt::LeftButton);
    QTest::qWait(10);
    // Clicking the row selects the category in the shared state and shows its postings page with 3
    // entries.
    EXPECT_EQ(k.bereich().zustand().selection(), SidebarItem::category(id));
    auto* umsaetze = qobject_cast<Kategorieumsaetze*>(k.bereich().detail()->currentWidget());
    ASSERT_NE(umsaetze, nullptr);
    EXPECT_EQ(umsaetze->titel()->text(), u"Markt"_s);
    EXPECT_EQ(umsaetze->fusszeile()->angezeigt(), u"3 Umsätze"_s);
}

TEST(KategorienProgramm, TheSidebarsCategoryEntriesShowTheirPostings)
{
    KpKomponiert k;
    AccountStore& store = k.o.store();
    warte(store.lege(kpKonto()));
    BankAccount kasse = BankAccount::neu(u"12030000"_s, u"4712"_s, u"Kasse"_s);
    Posting p;
    p.bookingDate = QDateTime::currentDateTime();
    p.amount = d("-2");
    p.currencyCode = u"EUR"_s;
    p.counterpartyName = u"Kiosk"_s;
    p.id = p.inhaltsKennung();
    kasse.postings.append(p);
    // A second account with one Kiosk posting that the rule does not match, so it stays
    // uncategorised.
    warte(store.lege(kasse));
    warte(store.addCategory(u"Markt"_s, u"rot"_s));
    Category c = store.categories().last();
    c.rules = { u"wochenmarkt"_s };
    warte(store.updateCategory(c));
    warte(store.applyRules());
    QTest::qWait(10);

    SidebarView& leiste = *k.bereich().seitenleiste();
    QTreeView* baum = leiste.baum();
    struct Fall
    {
        SidebarItem eintrag;
        QString titel;
        QString anzahl;
    };
    // Each case clicks a sidebar entry and expects the one shared category page: 3 market postings
    // under Markt, the 1 Kiosk posting under Unkategorisiert.
    for (const Fall& f : { Fall { SidebarItem::category(c.id), u"Markt"_s, u"3 Umsätze"_s },
             Fall { SidebarItem::nur(SidebarItem::Art::unkategorisiert), u"Unkategorisiert"_s, u"1 Umsatz"_s } }) {
        SCOPED_TRACE(f.titel.toStdString());
        const QModelIndex index = leiste.modell().index(f.eintrag);
        ASSERT_TRUE(index.isValid());
        // Scrolled first so the visual rect lies inside the viewport when it is clicked.
        baum->scrollTo(index);
        QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, baum->visualRect(index).center());
        QTest::qWait(10);
        EXPECT_EQ(k.bereich().zustand().selection(), f.eintrag);
        auto* seite = qobject_cast<Kategorieumsaetze*>(k.bereich().detail()->currentWidget());
        ASSERT_NE(seite, nullptr);
        EXPECT_EQ(seite, k.bereich().kategorieumsaetze());
        EXPECT_EQ(seite->titel()->text(), f.titel);
        EXPECT_EQ(seite->fusszeile()->angezeigt(), f.anzahl);
        // The window's statement printer serves this page too.
        EXPECT_NE(seite->modell().drucker(), nullptr);
        EXPECT_TRUE(seite->druckaktion()->isEnabled());
    }

    // A posting moved off the category by the store leaves its page.
    leiste.baum()->setFocus();
    k.bereich().zustand().setzeSelection(SidebarItem::category(c.id));
    QTest::qWait(10);
    Kategorieumsaetze* seite = k.bereich().kategorieumsaetze();
    ASSERT_NE(seite, nullptr);
    const QString weg = store.accounts().first().postings.first().id;
    // Unassigning the first posting must drop the count from 3 to 2 while the same page object
    // stays on show.
    warte(store.assign(std::nullopt, weg));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seite->fusszeile()->angezeigt() == u"2 Umsätze"_s; }));
    EXPECT_EQ(k.bereich().kategorieumsaetze(), seite);
}

TEST(KategorienProgramm, BalanceHistoryWindowsPerAccount)
{
    KpKomponiert k;
    AccountStore& store = k.o.store();
    warte(store.lege(kpKonto()));
    BankAccount zweites = BankAccount::neu(u"12030000"_s, u"4712"_s, u"Tagesgeld"_s);
    warte(store.lege(zweites));
    const QString eins = store.accounts().value(0).id;
    const QString zwei = store.accounts().value(1).id;

    // From the account page's chart.
    k.bereich().zustand().setzeSelection(SidebarItem::account(eins));
    QTest::qWait(10);
    BalanceChart* chart = nullptr;
    // The account page may hold several charts; the one that is visible and has an expand button
    // is taken.
    for (BalanceChart* c : k.bereich().detail()->findChildren<BalanceChart*>())
        if (c->erweiternKnopf() && c->isVisibleTo(k.bereich().detail()))
            chart = c;
    ASSERT_NE(chart, nullptr);
    chart->erweiternKnopf()->click();
    QTest::qWait(10);
    Fensterregister& fenster = k.programm.fenster();
    // Windows are kept per kind and account id.
    auto* erstes = qobject_cast<SaldoverlaufFenster*>(fenster.offen(Fensterregister::diagramm(), eins));
    ASSERT_NE(erstes, nullptr);
    EXPECT_EQ(erstes->windowTitle(), u"Saldoverlauf – Giro"_s);
    // The window opens on a 12-month period at day granularity.
    EXPECT_EQ(erstes->modell().zeitraum(), PostingFilter::Period::months(12));
    EXPECT_EQ(erstes->modell().granularity(), BalanceChart::Granularity::days);

    QWidget* anderes = fenster.oeffne(Fensterregister::diagramm(), zwei);
    ASSERT_NE(anderes, nullptr);
    EXPECT_NE(anderes, erstes);
    // Opening the same account again gives back the existing window, while another account gets
    // its own.
    EXPECT_EQ(fenster.oeffne(Fensterregister::diagramm(), eins), erstes);

    BankAccount umbenannt = store.accounts().value(0);
    umbenannt.displayName = u"Haushalt"_s;
    // Renaming the account updates the open window's title.
    warte(store.updateAccount(umbenannt));
    QTest::qWait(10);
    EXPECT_EQ(erstes->windowTitle(), u"Saldoverlauf – Haushalt"_s);
    // Removing the account keeps the window open and shows its not-found notice.
    warte(store.entferneKonto(eins));
    QTest::qWait(10);
    EXPECT_TRUE(erstes->nichtGefunden()->isVisible());
    // The windows are deleted by hand before the fixture goes.
    delete anderes;
    delete erstes;
}
