// The payee book window in the program as main() composes it, on a real store in a temporary
// folder: the menu opens it; it adds, edits (keeping id, last use and count) and deletes
// entries, follows a payee that filing an order records, and closes on a lock with its sheet
// open, storing nothing.

#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/TestSupport.h"
#include "ui/common/Fensterregister.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/orders/EmpfaengerView.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Keeps the store and the program in optionals so SetUp can build them in order and TearDown can
// end the program at a chosen point. The program borrows the store, settings, keychain and `ui`
// from this fixture, so all of them have to outlive it.
class EmpfaengerProgrammTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store comes first because the program's inputs below are references taken from it.
        o.emplace();
        programm.emplace(Programm::Eingaben {
            .store = o->store(), .einstellungen = o->einstellungen, .schluesselbund = o->schluesselbund, .ui = &ui });
        programm->hauptfenster().resize(900, 600);
        // The window must be shown and exposed before the menu action and the opened windows are
        // driven; the ASSERT stops the test if the window never appears.
        programm->zeige();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&programm->hauptfenster()));
    }

    void TearDown() override
    {
        // Only an unlocked store is saved; the lock test leaves the store locked, so the save is
        // skipped there. `warte` blocks on the returned future, so the write has finished before
        // the program is destroyed.
        if (o && o->store().phase() == AccountStore::Phase::unlocked)
            warte(o->store().save(AccountStore::Speicherart::nebenbei));
        // Destroys the program here, once the save above has completed.
        programm.reset();
    }

    // Triggers the menu's payee command and then asks the window register for the window it
    // opened. It checks that the action is enabled and has its label on the way. It returns null
    // if the action or the window is missing, so callers ASSERT on the result.
    EmpfaengerView* oeffne()
    {
        QAction* a = programm->hauptfenster().menues()->aktion(Menubefehle::Befehl::empfaenger);
        EXPECT_TRUE(a && a->isEnabled());
        // EXPECT only records a failure and carries on, so the null case has to return here rather
        // than be dereferenced.
        if (!a)
            return nullptr;
        EXPECT_EQ(a->text(), u"Empfänger …"_s);
        a->trigger();
        // `qobject_cast` also yields null if the registered window is not an `EmpfaengerView`.
        auto* v = qobject_cast<EmpfaengerView*>(programm->fenster().offen(Fensterregister::empfaenger()));
        if (v)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(v));
        return v;
    }

    // The edit sheet appears after the button's click has been processed, so this polls until the
    // view reports an editor. It returns null if qWaitFor's default timeout passes first.
    EmpfaengerBearbeiten* editor(EmpfaengerView& v)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return v.editor() != nullptr; }));
        return v.editor();
    }

    std::optional<OffenerStore> o;
    UIState ui;
    std::optional<Programm> programm;
};

TEST_F(EmpfaengerProgrammTest, NeuBearbeitenLoeschenUndFremdeEintraege)
{
    EmpfaengerView* v = oeffne();
    ASSERT_TRUE(v);
    // With no row selected, the edit button starts disabled.
    EXPECT_FALSE(v->findChild<QPushButton*>(u"bearbeiten"_s)->isEnabled());

    // New.
    v->findChild<QPushButton*>(u"neu"_s)->click();
    EmpfaengerBearbeiten* e = editor(*v);
    ASSERT_TRUE(e);
    QTest::keyClicks(e->findChild<QLineEdit*>(u"name"_s), u"Eva Muster"_s);
    QTest::keyClicks(e->findChild<QLineEdit*>(u"iban"_s), u"DE89370400440532013000"_s);
    e->sichernKnopf()->click();
    // Store writes complete asynchronously, so the test waits until one entry is present rather
    // than checking right after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().empfaenger().size() == 1; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->editor() == nullptr; }));
    // Copies the stored entry so the values it had before the edit can be compared after it.
    const Empfaenger eva = o->store().empfaenger().first();
    EXPECT_EQ(eva.name, u"Eva Muster"_s);
    EXPECT_EQ(v->filter()->rowCount(), 1);

    // Edit: id, last use and count stay.
    v->tabelle()->selectRow(0);
    ASSERT_TRUE(v->findChild<QPushButton*>(u"bearbeiten"_s)->isEnabled());
    v->findChild<QPushButton*>(u"bearbeiten"_s)->click();
    e = editor(*v);
    ASSERT_TRUE(e);
    auto* name = e->findChild<QLineEdit*>(u"name"_s);
    // Selecting all first makes the typed text replace "Eva Muster" instead of being appended to
    // it.
    name->selectAll();
    QTest::keyClicks(name, u"Eva Beispiel"_s);
    e->sichernKnopf()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().empfaenger().first().name == u"Eva Beispiel"_s; }));
    EXPECT_EQ(o->store().empfaenger().size(), 1);
    EXPECT_EQ(o->store().empfaenger().first().id, eva.id);
    EXPECT_EQ(o->store().empfaenger().first().anzahl, eva.anzahl);
    EXPECT_EQ(o->store().empfaenger().first().zuletzt, eva.zuletzt);

    // An entry another part of the program stores shows up at once.
    Empfaenger fremd;
    fremd.name = u"Zoe"_s;
    fremd.iban = u"DE02120300000000202051"_s;
    // Writes straight through the store, with no involvement from the view, to show that the view
    // follows store changes it did not cause.
    warte(o->store().setze(fremd));
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->filter()->rowCount() == 2; }));
    EXPECT_TRUE(v->filter()->ids().contains(fremd.id));
    // The selection stays on its entry across the rebuild.
    EXPECT_EQ(v->modell().auswahl(), eva.id);

    // Delete the selected one, by id.
    v->findChild<QPushButton*>(u"loeschen"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->loeschAbfrage() != nullptr; }));
    EXPECT_EQ(v->loeschAbfrage()->informativeText(),
        u"„Eva Beispiel“ wird aus dem Empfängerbuch entfernt. Umsätze und Aufträge bleiben unberührt."_s);
    v->loeschAbfrage()->findChild<QPushButton*>(u"bestaetigen"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().empfaenger().size() == 1; }));
    // The entry left behind is the one written directly, so the delete removed the selected entry.
    EXPECT_EQ(o->store().empfaenger().first().id, fremd.id);
}

TEST_F(EmpfaengerProgrammTest, MenueTasteUndWerkzeugleisteOeffnen)
{
    QAction* a = programm->hauptfenster().menues()->aktion(Menubefehle::Befehl::empfaenger);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // The key goes to the main window, where the action's shortcut fires it.
    QTest::keyClick(&programm->hauptfenster(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* v = nullptr;
    // The assignment inside the lambda keeps the window pointer once the register lists it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (v = programm->fenster().offen(Fensterregister::empfaenger())); }));
    EXPECT_TRUE(qobject_cast<EmpfaengerView*>(v));
    v->close();
    // The test waits until the register no longer lists the window, so the toolbar action below
    // has to open a new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !programm->fenster().offen(Fensterregister::empfaenger()); }));
    auto* werkzeug = programm->hauptfenster().findChild<QAction*>(u"werkzeugEmpfaenger"_s);
    ASSERT_TRUE(werkzeug);
    werkzeug->trigger();
    // Checked straight after the trigger, with no wait.
    EXPECT_TRUE(qobject_cast<EmpfaengerView*>(programm->fenster().offen(Fensterregister::empfaenger())));
}

TEST_F(EmpfaengerProgrammTest, SperreSchliesstOhneZuSpeichern)
{
    // A `QPointer` becomes null if the view is deleted on lock, so the wait below accepts either
    // deletion or hiding.
    QPointer<EmpfaengerView> v = oeffne();
    ASSERT_TRUE(v);
    v->findChild<QPushButton*>(u"neu"_s)->click();
    EmpfaengerBearbeiten* e = editor(*v);
    ASSERT_TRUE(e);
    QTest::keyClicks(e->findChild<QLineEdit*>(u"name"_s), u"Eva"_s);
    QTest::keyClicks(e->findChild<QLineEdit*>(u"iban"_s), u"DE89370400440532013000"_s);
    // Locks while the sheet is open and holds unsaved input.
    o->store().lock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.isNull() || !v->isVisible(); }));
    EXPECT_TRUE(o->store().empfaenger().isEmpty());
}

} // namespace
