/*
 * Tests for Druckauftrag. zielfenster picks the window that should own a print dialog. It skips
 * dialogs and windows blocked by an open window-modal sheet. zeige takes over an Auftrag, names
 * the printer's document and opens the dialog on the next pass of the event loop. The dialog is
 * window-modal on the target, or application-modal without a parent when there is no target. The
 * shared Wache lists the running dialogs in the order they were shown, and each test must leave it
 * empty for the next.
 */
#include "ui/reports/Druckauftrag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QTest>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Builds a job with a fresh printer and dialog; zeige takes ownership of both through the moved
// unique_ptrs.
Druckauftrag::Auftrag auftrag()
{
    Druckauftrag::Auftrag a;
    a.drucker = std::make_unique<QPrinter>();
    a.dialog = std::make_unique<QDialog>();
    return a;
}

// Lets the runner open the dialogs it scheduled.
void lasseOeffnen()
{
    QApplication::processEvents();
    // A second pass also handles events posted while the first pass ran.
    QApplication::processEvents();
}

// Lets dialogs that were released go.
void raeumeAufDruckauftrag()
{
    // Deferred deletions are forced here, so the QPointer checks that follow can see released
    // dialogs as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace

TEST(Druckauftrag, TargetSkipsWindowsWithAnOpenSheet)
{
    QMainWindow haupt;
    haupt.show();
    QWidget anderes;
    anderes.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
    // With no sheet open, both windows qualify, and the main window is the one returned.
    EXPECT_EQ(Druckauftrag::zielfenster(), &haupt);

    QDialog blatt(&haupt);
    // open() makes the sheet window-modal, which blocks haupt but not anderes.
    blatt.open();
    // The sheet itself is a dialog: even when active it never takes a print.
    blatt.activateWindow();
    EXPECT_EQ(Druckauftrag::zielfenster(), &anderes);

    // A modeless tool dialog on the main window does not block it.
    blatt.close();
    QDialog werkzeug(&haupt);
    werkzeug.setModal(false);
    werkzeug.show();
    // Only a modal sheet disqualifies a window; a non-modal child leaves haupt as the target.
    EXPECT_EQ(Druckauftrag::zielfenster(), &haupt);
    werkzeug.close();

    blatt.open();
    anderes.hide();
    // haupt is blocked and anderes is hidden, so no window qualifies.
    EXPECT_EQ(Druckauftrag::zielfenster(), nullptr);
    blatt.close();
}

TEST(Druckauftrag, HoldsEachJobUntilItsOwnDialogFinishes)
{
    QMainWindow haupt;
    haupt.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
    Druckauftrag::Wache& wache = Druckauftrag::Wache::geteilt();
    // Wache is process-wide, so a job left over by an earlier test would fail this check.
    ASSERT_TRUE(wache.laufende().isEmpty());

    Druckauftrag::Auftrag erster = auftrag();
    QPrinter* ersterDrucker = erster.drucker.get();
    QPointer<QDialog> eins = erster.dialog.get();
    // The dialog pointer stays valid through QPointer after the move, until the job is deleted.
    Druckauftrag::zeige(std::move(erster), u"Girokonto"_s);
    // It opens once control is back in the event loop.
    EXPECT_FALSE(eins->isVisible());
    Druckauftrag::Auftrag zweiter = auftrag();
    QPointer<QDialog> zwei = zweiter.dialog.get();
    Druckauftrag::zeige(std::move(zweiter), u"Sparbuch"_s);
    lasseOeffnen();

    EXPECT_EQ(ersterDrucker->docName(), u"Girokonto"_s);
    // Jobs are listed in the order zeige was called.
    ASSERT_EQ(wache.laufende(), (QList<QDialog*> { eins.data(), zwei.data() }));
    for (QDialog* d : { eins.data(), zwei.data() }) {
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->parentWidget(), &haupt);
        EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    }

    // The first one's end releases the first job only.
    eins->reject();
    // A finished dialog leaves the list at once, but it is only deleted once deferred deletions
    // run.
    EXPECT_EQ(wache.laufende(), QList<QDialog*> { zwei.data() });
    raeumeAufDruckauftrag();
    EXPECT_TRUE(eins.isNull());
    ASSERT_FALSE(zwei.isNull());
    EXPECT_TRUE(zwei->isVisible());

    zwei->accept();
    EXPECT_TRUE(wache.laufende().isEmpty());
    raeumeAufDruckauftrag();
    EXPECT_TRUE(zwei.isNull());
}

TEST(Druckauftrag, ApplicationModalWithoutASuitableWindow)
{
    Druckauftrag::Wache& wache = Druckauftrag::Wache::geteilt();
    // The windows from earlier tests were destroyed at the end of their scopes, so there is no
    // target here.
    ASSERT_EQ(Druckauftrag::zielfenster(), nullptr);
    Druckauftrag::Auftrag a = auftrag();
    QPointer<QDialog> dialog = a.dialog.get();
    Druckauftrag::zeige(std::move(a), u"Bericht"_s);
    lasseOeffnen();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
    EXPECT_EQ(wache.laufende(), QList<QDialog*> { dialog.data() });

    dialog->reject();
    EXPECT_TRUE(wache.laufende().isEmpty());
    raeumeAufDruckauftrag();
    EXPECT_TRUE(dialog.isNull());
}

// A window closed under its print dialog takes the dialog with it; the job is released.
TEST(Druckauftrag, AJobGoesWithItsWindow)
{
    // Allocated on the heap so the window can be deleted while its dialog is still open.
    auto* haupt = new QMainWindow;
    haupt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
    Druckauftrag::Auftrag a = auftrag();
    QPointer<QDialog> dialog = a.dialog.get();
    Druckauftrag::zeige(std::move(a), u"Girokonto"_s);
    lasseOeffnen();
    ASSERT_EQ(Druckauftrag::Wache::geteilt().laufende().size(), 1);
    // Deleting the parent deletes the child dialog, and Wache drops the job right away, without
    // waiting for the event loop.
    delete haupt;
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(Druckauftrag::Wache::geteilt().laufende().isEmpty());
    raeumeAufDruckauftrag();
}
