// What a screen reader finds in the composed program: the rows of the posting list with their
// texts, print marks and places, and the ticks of the bank wizard's reported accounts. Asked
// through QAccessible as an assistive tool asks, over the program as main() composes it.

#include "app/UIState.h"
#include "fints/dialog/FinTSDienst.h"
#include "fints/message/FinTSLeser.h"
#include "model/Lokalisierung.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/BankWizardSkript.h"
#include "support/ModelTestHilfen.h"
#include "support/TestHttpsServer.h"
#include "support/TestSupport.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/KontoseiteModell.h"
#include "ui/account/Umsatzliste.h"
#include "ui/bank/BankWizardView.h"
#include "ui/bank/GemeldeteKontenView.h"
#include "ui/bank/WizardFrame.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Programm.h"

#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The names of the children of `liste`, in order.
QStringList kindertexte(QAccessibleInterface& liste)
{
    QStringList texte;
    for (int i = 0; i < liste.childCount(); ++i) {
        QAccessibleInterface* kind = liste.child(i);
        texte.append(kind ? kind->text(QAccessible::Name) : u"<null>"_s);
    }
    return texte;
}

Posting zugangsUmsatz(const QString& id, const QDateTime& wann, const char* betrag, const QString& gegenueber,
    const QString& zweck)
{
    Posting p;
    p.id = id;
    p.bookingDate = wann;
    p.valueDate = wann;
    p.amount = d(betrag);
    p.currencyCode = u"EUR"_s;
    p.counterpartyName = gegenueber;
    p.purpose = zweck;
    return p;
}

// Lays a hand-kept account into the store, one posting of now ("oben", the top row) over a
// hundred of yesterday, and selects it: its page once that shows the posting list, else null.
Kontoseite* zeigeKasse(Programm& programm, OffenerStore& o)
{
    BankAccount kasse = BankAccount::neu(u"100"_s, u"Kasse"_s, u"Kasse"_s);
    kasse.offline = true;
    const QDateTime gestern = QDateTime::currentDateTimeUtc().addDays(-1);
    kasse.postings.append(
        zugangsUmsatz(u"oben"_s, QDateTime::currentDateTimeUtc(), "-12.34", u"Bäckerei Korn"_s, u"Brötchen"_s));
    for (int i = 0; i < 100; ++i)
        kasse.postings.append(
            zugangsUmsatz(u"u%1"_s.arg(i), gestern, "1", u"Zahler %1"_s.arg(i), u"Zweck %1"_s.arg(i)));
    warte(o.store().lege(QList<BankAccount> { kasse }, u"Bar"_s));
    Hauptbereich& bereich = *programm.hauptfenster().inhalt()->inhalt();
    bereich.zustand().setzeSelection(SidebarItem::account(kasse.id));
    Kontoseite& seite = *bereich.kontoseite();
    const bool gezeigt
        = QTest::qWaitFor([&] { return seite.isVisible() && seite.liste() && seite.liste()->isVisible(); });
    return gezeigt ? &seite : nullptr;
}

} // namespace

// A hand-kept account with a hundred postings over two days: the list is a list of one item
// per row, a posting says date, payee, amount and purpose and carries its print mark, which
// a tool can toggle; rows below the window are off screen; the open row holds its detail.
TEST(ZugaenglichkeitProgramm, PostingRowsReachScreenReaders)
{
    OffenerStore o;
    UIState ui;
    Programm programm { { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund,
        .ui = &ui } };
    programm.hauptfenster().resize(1000, 640);
    programm.zeige();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&programm.hauptfenster()));

    Kontoseite* kontoseite = zeigeKasse(programm, o);
    ASSERT_TRUE(kontoseite);
    Kontoseite& seite = *kontoseite;
    Umsatzliste& liste = *seite.liste();

    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(&liste);
    ASSERT_TRUE(zugang);
    EXPECT_EQ(zugang->role(), QAccessible::List);
    // Two day headings and 101 postings; no scroll bar among them.
    ASSERT_EQ(zugang->childCount(), 103);
    ASSERT_EQ(zugang->childCount(), liste.model()->rowCount());
    const QStringList texte = kindertexte(*zugang);
    const QString datum
        = Lokalisierung::datum(QDateTime::currentDateTimeUtc().toTimeZone(seite.modell().zone()).date(), u"dMMyyyy"_s);
    EXPECT_EQ(texte.value(1),
        QStringList({ datum, u"Bäckerei Korn"_s, Lokalisierung::geld(d("-12.34"), u"EUR"_s), u"Brötchen"_s })
            .join(u", "_s));
    EXPECT_TRUE(texte.value(0).startsWith(u"Heute"_s)) << texte.value(0).toStdString();

    // The posting row: a list item that is a check item, unmarked; the heading is none.
    QAccessibleInterface* zeile = zugang->child(1);
    ASSERT_TRUE(zeile);
    EXPECT_EQ(zeile->role(), QAccessible::ListItem);
    EXPECT_EQ(zeile->parent(), zugang);
    EXPECT_EQ(zugang->indexOfChild(zeile), 1);
    EXPECT_TRUE(zeile->state().checkable);
    EXPECT_FALSE(zeile->state().checked);
    EXPECT_FALSE(zeile->state().offscreen);
    EXPECT_FALSE(zugang->child(0)->state().checkable);
    // The same row is the same item, and the point in its middle finds it.
    EXPECT_EQ(zugang->child(1), zeile);
    EXPECT_EQ(zugang->childAt(zeile->rect().center().x(), zeile->rect().center().y()), zeile);

    // Toggling marks the posting for printing, as its check box does, and back.
    QAccessibleActionInterface* aktionen = zeile->actionInterface();
    ASSERT_TRUE(aktionen);
    ASSERT_EQ(aktionen->actionNames(), QStringList { QAccessibleActionInterface::toggleAction() });
    aktionen->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(seite.modell().markiert(), QSet<QString> { u"oben"_s });
    EXPECT_TRUE(zeile->state().checked);
    seite.modell().umschalte(u"oben"_s);
    EXPECT_FALSE(zeile->state().checked);

    // The last row lies below the window.
    QAccessibleInterface* letzte = zugang->child(zugang->childCount() - 1);
    ASSERT_TRUE(letzte);
    EXPECT_TRUE(letzte->state().offscreen);
    EXPECT_TRUE(letzte->text(QAccessible::Name).section(u", "_s, 1, 1).startsWith(u"Zahler "_s));

    // The open row holds its detail; a closed one nothing.
    EXPECT_EQ(zeile->childCount(), 0);
    seite.modell().klick(u"oben"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liste.detail() != nullptr; }));
    ASSERT_EQ(zeile->childCount(), 1);
    EXPECT_EQ(zeile->child(0)->object(), liste.detail());

    // A filter that leaves one posting: the list follows, and items beyond it are gone.
    PostingFilter filter = seite.modell().filter();
    filter.searchText = u"Bäckerei"_s;
    seite.modell().setzeFilter(filter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zugang->childCount() == 2; }));
    EXPECT_EQ(zugang->child(1)->text(QAccessible::Name), texte.value(1));
    EXPECT_EQ(zugang->child(2), nullptr);
    EXPECT_FALSE(letzte->isValid());
}

namespace {

// What Qt hands to assistive tools while a test runs, caught by an update handler instead of
// the AT-SPI bridge. Qt sends most events only while a tool listens, so the tests that use it
// run with the bridge switched on (the test zugaenglichkeit_unter_atspi) and skip elsewhere.
// One at a time; the destructor restores.
struct Ereignisspion
{
    struct Ereignis
    {
        QAccessible::Event art;
        QObject* objekt;
        int kind;
        QAccessibleInterface* zugang; // the item the event is about
        QAccessible::State geaendert; // state changes only
    };

    Ereignisspion()
    {
        erfasst().clear();
        m_vorher = QAccessible::installUpdateHandler(&erfasse);
    }
    ~Ereignisspion()
    {
        QAccessible::installUpdateHandler(m_vorher);
        erfasst().clear();
    }
    // Whether the bridge is off; where it was asked for, it comes on once the accessibility
    // bus answered.
    static bool ohneBruecke()
    {
        if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            return !QAccessible::isActive();
        return !QTest::qWaitFor([] { return QAccessible::isActive(); }, 10'000);
    }
    static constexpr const char* grund = "needs Qt's AT-SPI bridge: the test zugaenglichkeit_unter_atspi runs it";

    static QList<Ereignis>& erfasst()
    {
        static QList<Ereignis> liste;
        return liste;
    }
    static void erfasse(QAccessibleEvent* e)
    {
        Ereignis x { e->type(), e->object(), e->child(), e->accessibleInterface(), {} };
        if (e->type() == QAccessible::StateChanged)
            x.geaendert = static_cast<QAccessibleStateChangeEvent*>(e)->changedStates();
        erfasst().append(x);
    }
    // The last focus event, or none.
    static std::optional<Ereignis> letzterFokus()
    {
        for (auto it = erfasst().crbegin(); it != erfasst().crend(); ++it) {
            if (it->art == QAccessible::Focus)
                return *it;
        }
        return std::nullopt;
    }
    // How many state changes of `checked` were sent for `zugang`.
    static int hakenwechsel(const QAccessibleInterface* zugang)
    {
        int n = 0;
        for (const Ereignis& e : std::as_const(erfasst()))
            n += e.art == QAccessible::StateChanged && e.zugang == zugang && e.geaendert.checked;
        return n;
    }

    QAccessible::UpdateHandler m_vorher = nullptr;
};

} // namespace

// The posting list for a screen reader at work: it is named; Tab into it makes the first row
// on screen current and the arrow, page, Home and End keys move the current row, each move
// sent as the focus event of that row (the item the tool then reads); a mark set or cleared
// anywhere is sent as the row's change of state.
TEST(ZugaenglichkeitUnterAtspi, ArrowKeysMoveTheCurrentPostingAndMarksAreAnnounced)
{
    if (Ereignisspion::ohneBruecke())
        GTEST_SKIP() << Ereignisspion::grund;
    OffenerStore o;
    UIState ui;
    Programm programm { { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund,
        .ui = &ui } };
    programm.hauptfenster().resize(1000, 640);
    programm.zeige();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&programm.hauptfenster()));

    Kontoseite* kontoseite = zeigeKasse(programm, o);
    ASSERT_TRUE(kontoseite);
    Kontoseite& seite = *kontoseite;
    Umsatzliste& liste = *seite.liste();

    Ereignisspion spion;
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(&liste);
    ASSERT_TRUE(zugang);
    EXPECT_EQ(zugang->text(QAccessible::Name), u"Umsätze"_s);
    ASSERT_EQ(zugang->childCount(), 103);

    // Tab into the list: the first row on screen becomes current, and the tool hears of it
    // after the list itself.
    liste.verticalScrollBar()->setValue(0);
    programm.hauptfenster().activateWindow();
    liste.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liste.hasFocus(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(liste.currentIndex().row(), 0);
    auto fokus = Ereignisspion::letzterFokus();
    ASSERT_TRUE(fokus);
    EXPECT_EQ(fokus->objekt, &liste);
    EXPECT_EQ(fokus->kind, 0);
    EXPECT_EQ(zugang->focusChild(), zugang->child(0));
    EXPECT_TRUE(zugang->child(0)->state().focused);
    EXPECT_TRUE(zugang->child(0)->state().focusable);

    // Each key moves the current row; the focus event names the row the tool reads. The open
    // row's detail does not take the focus on the way.
    seite.modell().klick(u"oben"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liste.detail() != nullptr; }));
    const struct
    {
        Qt::Key taste;
        int zeile;
    } schritte[] = { { Qt::Key_Down, 1 }, { Qt::Key_Down, 2 }, { Qt::Key_Up, 1 }, { Qt::Key_End, 102 },
        { Qt::Key_PageUp, -1 }, { Qt::Key_Home, 0 }, { Qt::Key_PageDown, -1 } };
    int vorher = 0;
    for (const auto& s : schritte) {
        SCOPED_TRACE(QKeySequence(s.taste).toString().toStdString());
        QTest::keyClick(&liste, s.taste);
        const int zeile = liste.currentIndex().row();
        if (s.zeile >= 0)
            EXPECT_EQ(zeile, s.zeile);
        else if (s.taste == Qt::Key_PageUp)
            EXPECT_LT(zeile, vorher - 3);
        else
            EXPECT_GT(zeile, vorher + 3);
        fokus = Ereignisspion::letzterFokus();
        ASSERT_TRUE(fokus);
        EXPECT_EQ(fokus->objekt, &liste);
        EXPECT_EQ(fokus->kind, zeile);
        QAccessibleInterface* aktuell = zugang->child(zeile);
        ASSERT_TRUE(aktuell);
        EXPECT_TRUE(aktuell->state().focused);
        EXPECT_FALSE(aktuell->state().offscreen) << "the current row is scrolled into view";
        EXPECT_EQ(zugang->focusChild(), aktuell);
        EXPECT_EQ(QApplication::focusWidget(), &liste);
        if (zeile != vorher)
            EXPECT_FALSE(zugang->child(vorher)->state().focused);
        vorher = zeile;
    }

    // The mark of the first posting: through the page, through the row's action and cleared
    // with all marks, each sent as a change of `checked` of that row.
    QAccessibleInterface* zeile = zugang->child(1);
    ASSERT_TRUE(zeile);
    EXPECT_TRUE(zeile->state().checkable);
    seite.modell().umschalte(u"oben"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(zeile->state().checked);
    EXPECT_EQ(Ereignisspion::hakenwechsel(zeile), 1);
    zeile->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_FALSE(zeile->state().checked);
    EXPECT_EQ(Ereignisspion::hakenwechsel(zeile), 2);
    seite.modell().umschalte(u"oben"_s);
    seite.modell().umschalte(u"u0"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(Ereignisspion::hakenwechsel(zeile), 3);
    seite.modell().setzeMarkiert({});
    QCoreApplication::processEvents();
    EXPECT_FALSE(zeile->state().checked);
    EXPECT_EQ(Ereignisspion::hakenwechsel(zeile), 4);
    // A heading has no mark to change.
    EXPECT_EQ(Ereignisspion::hakenwechsel(zugang->child(0)), 0);
}

namespace {

// An account that allows only the holdings, reported without a kind: a depot.
const QString depotUpdZugang
    = u"HIUPD:60:6:3+7777777::280:"_s + wizard::blz + u"++test?@user++EUR+Erika Muster++Mein Depot++HKWPD:1'"_s;

class ZugaenglichkeitWizardTest : public HttpsServerTest
{
protected:
    void SetUp() override
    {
        HttpsServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        liste.emplace(server->url(u"/fints"_s).toString());
        FinTSDienst::Umgebung u;
        u.zusaetzlicheStammzertifikate = { zertifikate->ca };
        u.frist = std::chrono::seconds(10);
        programm.emplace(Programm::Eingaben { .store = o.store(),
            .einstellungen = o.einstellungen,
            .schluesselbund = o.schluesselbund,
            .umgebung = u,
            .ui = &ui });
        programm->hauptfenster().resize(1100, 700);
        programm->zeige();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&programm->hauptfenster()));
    }

    void TearDown() override
    {
        if (programm) {
            programm.reset();
            warte(o.store().save(AccountStore::Speicherart::nebenbei));
        }
    }

    Hauptbereich& bereich() { return *programm->hauptfenster().inhalt()->inhalt(); }
    BankWizardView* assistent() { return qobject_cast<BankWizardView*>(bereich().dialog(u"bankassistent"_s)); }

    void bedienMit(SkriptBank& bank)
    {
        server->antworte = [versand = bank.versand()](const TestAnfrage& a) {
            const FinTS::Nachricht nachricht = FinTSLeser::lies(QByteArray::fromBase64(a.koerper));
            const FinTSTransport::Sendeergebnis e = versand(nachricht, u"https://bank"_s, {});
            return TestAntwort { 200, FinTS::daten(e.antwort).value_or(QByteArray()).toBase64(), false, {} };
        };
    }

    OffenerStore o;
    UIState ui;
    std::optional<wizard::Bankliste> liste;
    std::optional<Programm> programm;
};

} // namespace

// "Bank mit FinTS einrichten …" opens a window named for it; on the accounts page each row is
// a check item whose state follows its tick both ways, and the depot reported without a kind
// is listed as one.
TEST_F(ZugaenglichkeitWizardTest, TheReportedAccountsTicksCarryTheirState)
{
    // Named with their namespace: in a unity batch another test of this program has a pin,
    // a bank code and a step of its own.
    namespace wz = pq::test::wizard;
    SkriptBank bank(wz::pin,
        wz::verfahrensabfrage({ wz::appFreigabe }) + wz::synchronisierung()
            + QList<BankSchritt> { wz::schritt(wz::angenommen + wz::ohneSca + wz::upd({ wz::giro, wz::tagesgeld })
                                       + depotUpdZugang),
                wz::schritt(wz::dialogEnde) });
    bedienMit(bank);

    auto* knopf = bereich().findChild<QToolButton*>(u"werkzeugHinzufuegen"_s);
    ASSERT_TRUE(knopf && knopf->menu());
    for (QAction* a : knopf->menu()->actions()) {
        if (a->text() == u"Bank mit FinTS einrichten …"_s)
            a->trigger();
    }
    BankWizardView* w = assistent();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), u"Bank einrichten"_s);

    QTest::keyClicks(w->bankfeld(), wizard::blz);
    QTest::keyClick(w->bankfeld(), Qt::Key_Return);
    QTest::keyClicks(w->anmeldefeld(), u"test@user"_s);
    QTest::keyClicks(w->pinfeld(), wizard::pin);
    QTest::keyClick(w->pinfeld(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->modell().busy(); }, 30'000));
    ASSERT_EQ(w->modell().step(), BankWizardModell::Step::tanMethod);
    QTest::mouseClick(w->rahmen(BankWizardModell::Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->modell().busy(); }, 30'000));
    ASSERT_EQ(w->modell().step(), BankWizardModell::Step::konten)
        << w->modell().errorMessage().value_or(QString()).toStdString();
    GemeldeteKontenView* seite = w->konten();
    ASSERT_TRUE(seite);

    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(seite->liste());
    ASSERT_TRUE(zugang);
    ASSERT_EQ(zugang->childCount(), 3);
    const QStringList texte = kindertexte(*zugang);
    EXPECT_EQ(texte.value(0), u"Girokonto, DE02 1203 0000 0000 2020 51 · Erika Muster, Girokonto"_s);
    EXPECT_EQ(texte.value(2), u"Mein Depot, Konto 7777777 · Erika Muster, Wertpapierdepot"_s);
    EXPECT_EQ(seite->modell().eintraege().at(2).symbol, u"chart.line.uptrend.xyaxis"_s);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(zugang->child(i)->role(), QAccessible::ListItem);
        EXPECT_TRUE(zugang->child(i)->state().checkable);
        EXPECT_TRUE(zugang->child(i)->state().checked);
    }

    // The row's check box unticks: the item says so.
    QTest::mouseClick(seite->haken(1), Qt::LeftButton);
    EXPECT_FALSE(seite->modell().eintraege().at(1).uebernehmen);
    EXPECT_FALSE(zugang->child(1)->state().checked);
    EXPECT_EQ(seite->uebernehmenKnopf()->text(), u"2 Konten übernehmen"_s);

    // The check box ticks it again: so does the item.
    QTest::mouseClick(seite->haken(1), Qt::LeftButton);
    EXPECT_TRUE(seite->modell().eintraege().at(1).uebernehmen);
    EXPECT_TRUE(zugang->child(1)->state().checked);

    QTest::mouseClick(seite->abbrechenKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return assistent() == nullptr; }, 10'000));
}

// The accounts page for a screen reader: every tickable row says so, ticked or not, and a
// change of its tick is sent as the row's change of state; Space on the current row ticks and
// unticks it; each row's check box is named with its account and follows a new name.
using ZugaenglichkeitWizardUnterAtspi = ZugaenglichkeitWizardTest;

TEST_F(ZugaenglichkeitWizardUnterAtspi, ReportedAccountsTickWithSpaceAndNameTheirCheckBoxes)
{
    if (Ereignisspion::ohneBruecke())
        GTEST_SKIP() << Ereignisspion::grund;
    namespace wz = pq::test::wizard;
    SkriptBank bank(wz::pin,
        wz::verfahrensabfrage({ wz::appFreigabe }) + wz::synchronisierung()
            + QList<BankSchritt> { wz::schritt(wz::angenommen + wz::ohneSca + wz::upd({ wz::giro, wz::tagesgeld })
                                       + depotUpdZugang),
                wz::schritt(wz::dialogEnde) });
    bedienMit(bank);
    auto* knopf = bereich().findChild<QToolButton*>(u"werkzeugHinzufuegen"_s);
    ASSERT_TRUE(knopf && knopf->menu());
    for (QAction* a : knopf->menu()->actions()) {
        if (a->text() == u"Bank mit FinTS einrichten …"_s)
            a->trigger();
    }
    BankWizardView* w = assistent();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::keyClicks(w->bankfeld(), wizard::blz);
    QTest::keyClick(w->bankfeld(), Qt::Key_Return);
    QTest::keyClicks(w->anmeldefeld(), u"test@user"_s);
    QTest::keyClicks(w->pinfeld(), wizard::pin);
    QTest::keyClick(w->pinfeld(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->modell().busy(); }, 30'000));
    QTest::mouseClick(w->rahmen(BankWizardModell::Step::tanMethod)->weiterKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->modell().busy(); }, 30'000));
    ASSERT_EQ(w->modell().step(), BankWizardModell::Step::konten)
        << w->modell().errorMessage().value_or(QString()).toStdString();
    GemeldeteKontenView* seite = w->konten();
    ASSERT_TRUE(seite);
    QListWidget* liste = seite->liste();

    Ereignisspion spion;
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(liste);
    ASSERT_TRUE(zugang);
    ASSERT_EQ(zugang->childCount(), 3);
    EXPECT_EQ(zugang->text(QAccessible::Name), u"Gemeldete Konten"_s);

    // Each check box names its account.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(seite->haken(0))->text(QAccessible::Name),
        u"Girokonto übernehmen"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(seite->haken(2))->text(QAccessible::Name),
        u"Mein Depot übernehmen"_s);

    // Unticked by its check box, the row is still a check item, and the change is sent.
    QAccessibleInterface* zweite = zugang->child(1);
    ASSERT_TRUE(zweite);
    QTest::mouseClick(seite->haken(1), Qt::LeftButton);
    ASSERT_FALSE(seite->modell().eintraege().at(1).uebernehmen);
    EXPECT_TRUE(zweite->state().checkable);
    EXPECT_FALSE(zweite->state().checked);
    EXPECT_GE(Ereignisspion::hakenwechsel(zweite), 1);

    // Space on the current row ticks it, and again unticks it; each time the row says so.
    liste->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liste->hasFocus(); }));
    liste->setCurrentRow(0);
    QTest::keyClick(liste, Qt::Key_Down);
    ASSERT_EQ(liste->currentRow(), 1);
    auto fokus = Ereignisspion::letzterFokus();
    ASSERT_TRUE(fokus);
    EXPECT_EQ(fokus->zugang ? fokus->zugang->text(QAccessible::Name) : QString(), zweite->text(QAccessible::Name));
    const int wechsel = Ereignisspion::hakenwechsel(zweite);
    QTest::keyClick(liste, Qt::Key_Space);
    EXPECT_TRUE(seite->modell().eintraege().at(1).uebernehmen);
    EXPECT_TRUE(seite->haken(1)->isChecked());
    EXPECT_TRUE(zweite->state().checked);
    EXPECT_EQ(seite->uebernehmenKnopf()->text(), u"3 Konten übernehmen"_s);
    EXPECT_GT(Ereignisspion::hakenwechsel(zweite), wechsel);
    QTest::keyClick(liste, Qt::Key_Space);
    EXPECT_FALSE(seite->modell().eintraege().at(1).uebernehmen);
    EXPECT_FALSE(seite->haken(1)->isChecked());
    EXPECT_FALSE(zweite->state().checked);
    EXPECT_TRUE(zweite->state().checkable);

    // A new name reaches the check box.
    liste->setCurrentRow(0);
    seite->namensfeld()->selectAll();
    QTest::keyClicks(seite->namensfeld(), u"Haushalt"_s);
    EXPECT_EQ(seite->modell().eintraege().at(0).name, u"Haushalt"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(seite->haken(0))->text(QAccessible::Name),
        u"Haushalt übernehmen"_s);

    QTest::mouseClick(seite->abbrechenKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return assistent() == nullptr; }, 10'000));
}
