/*
 * Drives the composed main window through its faces and shortcuts with GoogleTest and QTest. A
 * fixture builds the store, UI state, window register, TAN coordinator and fetch control that the
 * main window takes by reference, then shows the window. Each test then clicks, types and triggers
 * menu actions and waits on the content view's face. richteEin runs first wherever an open
 * database is needed, since a fresh store starts on the setup face. The checks cover locking,
 * unlocking and starting over, the bank notice alert and its queued fetches, focus after a lock,
 * Qt's German texts and shortcuts sent from other windows.
 */
#include "ui/main/Hauptfenster.h"
#include "app/AbrufSteuerung.h"
#include "app/AutoLock.h"
#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "store/AccountStore.h"
#include "support/FalscheBankaktionen.h"
#include "support/TestSupport.h"
#include "ui/common/AboutView.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/Uebersetzung.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Menuleiste.h"
#include "ui/setup/SetupView.h"
#include "ui/setup/UnlockView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace pq;

namespace {

using HauptfensterGesicht = ContentView::Gesicht;

// Spins the event loop until the content view shows the wanted face, for at most 30,000 ms, and
// gives false on timeout, so every caller wraps it in ASSERT_TRUE or EXPECT_TRUE.
bool warteAufHauptfenster(ContentView* inhalt, HauptfensterGesicht gesicht)
{
    return QTest::qWaitFor([&] { return inhalt->gesicht() == gesicht; }, 30'000);
}

// The main window over a fresh store, shown.
struct HauptfensterFenster
{
    // Members are built in declaration order, and steuerung and haupt take references to members
    // above them, so this order must stay.
    AccountStore store { Einstellungen::shared() };
    UIState ui;
    Fensterregister fenster;
    TanCoordinator tan;
    AbrufSteuerung steuerung { store, tan, {} };
    Hauptfenster haupt { store, steuerung, ui, fenster };

    HauptfensterFenster()
    {
        // Points the split view's state at this fixture's fetch control; one test later swaps it
        // for a fake bank.
        haupt.inhalt()->inhalt()->zustand().verwendeBank(steuerung);
        // Shown so that key clicks, focus and active-window checks reach a visible window.
        haupt.show();
    }
};

// The first start: a new database through the setup face, then the split view.
void richteEin(ContentView* inhalt)
{
    // A fresh store must sit on the setup face before its fields exist; an ASSERT here only leaves
    // this helper, so callers check HasFatalFailure afterwards.
    ASSERT_TRUE(warteAufHauptfenster(inhalt, HauptfensterGesicht::einrichten));
    SetupView* setup = inhalt->setupView();
    ASSERT_TRUE(setup);
    // Both fields must hold the same password; Return in the repetition field submits the form.
    QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("passwort")), QStringLiteral("drei gute worte"));
    auto* wiederholung = setup->findChild<QLineEdit*>(QStringLiteral("wiederholung"));
    QTest::keyClicks(wiederholung, QStringLiteral("drei gute worte"));
    QTest::keyClick(wiederholung, Qt::Key_Return);
    // Creating the database also opens it, so the split view must follow.
    ASSERT_TRUE(warteAufHauptfenster(inhalt, HauptfensterGesicht::inhalt));
}

} // namespace

// Walks one database through its whole life in the window: setup, a lock by Ctrl+Shift+L, a wrong
// and then a right password, a second lock, and starting over.
TEST(HauptfensterTest, SetupCreateLockWrongAndRightPasswordStartOver)
{
    HauptfensterFenster f;
    AccountStore& store = f.store;
    Hauptfenster& haupt = f.haupt;
    UIState& ui = f.ui;
    ContentView* inhalt = haupt.inhalt();

    // First start: the store decides for the setup face.
    richteEin(inhalt);
    if (testing::Test::HasFatalFailure())
        return;
    // Once the database is open the lock command is enabled; it is checked disabled again after
    // the lock below.
    EXPECT_TRUE(haupt.menues()->aktion(Menubefehle::Befehl::sperren)->isEnabled());

    // Lock with the menu's key.
    QTest::keyClick(&haupt, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(warteAufHauptfenster(inhalt, HauptfensterGesicht::entsperren));
    EXPECT_EQ(store.phase(), AccountStore::Phase::locked);
    // Disabled now: its key does nothing, and the payment key changes no wish.
    EXPECT_FALSE(haupt.menues()->aktion(Menubefehle::Befehl::sperren)->isEnabled());
    // While locked, Ctrl+N must leave the UI state's auftragswunsch empty.
    QTest::keyClick(&haupt, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ui.auftragswunsch(), std::nullopt);

    UnlockView* unlock = inhalt->unlockView();
    ASSERT_TRUE(unlock);
    auto* feld = unlock->findChild<QLineEdit*>(QStringLiteral("passwort"));
    QTest::keyClicks(feld, QStringLiteral("falsch falsch"));
    QTest::keyClick(feld, Qt::Key_Return);
    auto* fehler = unlock->findChild<QLabel*>(QStringLiteral("fehler"));
    // The wrong password must leave the phase at locked with an error set; the test waits because
    // the outcome may come after the Return has been handled.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store.phase() == AccountStore::Phase::locked && store.errorMessage().has_value(); }, 30'000));
    // The label shows the store's message word for word, and that message is then pinned to its
    // German text.
    EXPECT_EQ(fehler->text(), *store.errorMessage());
    EXPECT_EQ(fehler->text(), QStringLiteral("Das Passwort ist falsch."));

    // The field still holds the wrong entry, so it is cleared first; this time the oeffnen button
    // submits instead of Return.
    feld->clear();
    QTest::keyClicks(feld, QStringLiteral("drei gute worte"));
    QTest::mouseClick(unlock->findChild<QPushButton*>(QStringLiteral("oeffnen")), Qt::LeftButton);
    ASSERT_TRUE(warteAufHauptfenster(inhalt, HauptfensterGesicht::inhalt));

    // Lock again and start over: confirmed, the setup face returns; the notice waits for the split view.
    haupt.menues()->aktion(Menubefehle::Befehl::sperren)->trigger();
    ASSERT_TRUE(warteAufHauptfenster(inhalt, HauptfensterGesicht::entsperren));
    // The unlock view is fetched again, because the face changed in between.
    unlock = inhalt->unlockView();
    // The clicks go vergessen, then vonVorn, which leaves a confirmation that must be accepted
    // before the setup face returns.
    QTest::mouseClick(unlock->findChild<QPushButton*>(QStringLiteral("vergessen")), Qt::LeftButton);
    QTest::mouseClick(unlock->findChild<QPushButton*>(QStringLiteral("vonVorn")), Qt::LeftButton);
    ASSERT_TRUE(unlock->bestaetigung());
    QTest::mouseClick(unlock->bestaetigung()->findChild<QPushButton*>(QStringLiteral("bestaetigen")), Qt::LeftButton);
    ASSERT_TRUE(warteAufHauptfenster(inhalt, HauptfensterGesicht::einrichten));
    // The notice is checked after the face has turned to setup, so it gets its own wait;
    // hinweisAlert stays null because outside the split view no alert is shown for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhalt->bankHinweis().has_value(); }, 10'000));
    EXPECT_EQ(inhalt->bankHinweis()->titel, QStringLiteral("Von vorn angefangen"));
    EXPECT_TRUE(inhalt->bankHinweis()->text.startsWith(
        QStringLiteral("Die bisherige Datenbank liegt mit ihren Sicherungen in:\n\n")));
    EXPECT_EQ(inhalt->hinweisAlert(), nullptr);
}

// gesichtFuer maps the five phases tested here: setup for needsSetup, the split view only for
// unlocked, and the unlock face for starting, locked and unlocking.
TEST(HauptfensterTest, FacesFollowThePhase)
{
    using P = AccountStore::Phase;
    EXPECT_EQ(ContentView::gesichtFuer(P::needsSetup), HauptfensterGesicht::einrichten);
    EXPECT_EQ(ContentView::gesichtFuer(P::unlocked), HauptfensterGesicht::inhalt);
    for (P p : { P::starting, P::locked, P::unlocking })
        EXPECT_EQ(ContentView::gesichtFuer(p), HauptfensterGesicht::entsperren);
}

TEST(HauptfensterTest, NoticeAlertReplacesOlderNoticesAndOkFetchesTheWaitingAccountsOnce)
{
    // Declared before the fixture so the fake bank outlives the window whose split view is pointed
    // at it.
    test::FalscheBankaktionen bank;
    HauptfensterFenster f;
    ContentView* inhalt = f.haupt.inhalt();
    richteEin(inhalt);
    if (testing::Test::HasFatalFailure())
        return;

    // The notice's "OK" fetches through the split view's bank.
    inhalt->inhalt()->zustand().verwendeBank(bank);
    QList<QStringList> abrufe;
    // Records each fetch as the list of account ids it was given, in the given order.
    bank.beimAbruf = [&abrufe](const QList<BankAccount>& konten) {
        QStringList ids;
        for (const BankAccount& konto : konten)
            ids.append(konto.id);
        abrufe.append(ids);
    };
    // Clicks the alert's first button, the OK; an ASSERT here only returns from the lambda.
    const auto okKlicken = [&] {
        QMessageBox* alert = inhalt->hinweisAlert();
        ASSERT_TRUE(alert);
        QTest::mouseClick(alert->buttons().value(0), Qt::LeftButton);
    };

    // Closing with "OK" while nothing waits only closes the notice.
    inhalt->setzeBankHinweis(QStringLiteral("Fertig"), QStringLiteral("Alles abgerufen."));
    ASSERT_TRUE(inhalt->hinweisAlert());
    EXPECT_EQ(inhalt->hinweisAlert()->windowTitle(), QStringLiteral("Fertig"));
    // The title serves both as the window title and as the main text, and the second argument
    // becomes the informative text.
    EXPECT_EQ(inhalt->hinweisAlert()->text(), QStringLiteral("Fertig"));
    EXPECT_EQ(inhalt->hinweisAlert()->informativeText(), QStringLiteral("Alles abgerufen."));
    okKlicken();
    EXPECT_FALSE(inhalt->bankHinweis());
    EXPECT_TRUE(abrufe.isEmpty());

    // The same words twice are two notices; the second replaces the first at once.
    BankAccount giro;
    giro.id = QStringLiteral("10020030:1");
    BankAccount tagesgeld;
    tagesgeld.id = QStringLiteral("10020030:2");
    // Queues giro and tagesgeld to be fetched when a notice is next answered with OK.
    inhalt->setzeNachAbruf({ giro, tagesgeld });
    inhalt->setzeBankHinweis(QStringLiteral("Überweisung"), QStringLiteral("Angenommen."));
    QPointer<QMessageBox> erster = inhalt->hinweisAlert();
    const QUuid ersteId = inhalt->bankHinweis()->id;
    // The same words still get a new id and a new alert, so repeated text is not merged into the
    // open notice.
    inhalt->setzeBankHinweis(QStringLiteral("Überweisung"), QStringLiteral("Angenommen."));
    EXPECT_NE(inhalt->bankHinweis()->id, ersteId);
    EXPECT_NE(inhalt->hinweisAlert(), erster.data());
    // The replaced alert goes by deferred delete, so the posted DeferredDelete events are sent
    // before the QPointer is checked for null.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(erster.isNull()) << "the replaced alert must go without being answered";
    EXPECT_TRUE(abrufe.isEmpty());

    // "OK" on the notice that replaced the first fetches the waiting accounts.
    okKlicken();
    EXPECT_FALSE(inhalt->bankHinweis());
    ASSERT_EQ(abrufe.size(), 1);
    // Both queued accounts go in one fetch, in the order they were queued, and the queue is empty
    // afterwards.
    EXPECT_EQ(abrufe.first(), (QStringList { giro.id, tagesgeld.id }));
    EXPECT_TRUE(inhalt->nachAbruf().isEmpty());

    // A notice with nothing queued behind it adds no fetch, so the count stays at one.
    inhalt->setzeBankHinweis(QStringLiteral("Noch einer"), QString());
    okKlicken();
    EXPECT_EQ(abrufe.size(), 1);

    // Outcomes recorded after an unlock wait behind the notice on show; two of one title become
    // one notice that fetches the accounts of both. A notice written meanwhile for the window
    // replaces the one on show and keeps its own accounts: "OK" on it fetches those, not the
    // waiting ones.
    abrufe.clear();
    // Wieder entsperrt is on show; the two Überweisung notices with the trailing false, true wait
    // behind it, collecting giro and then tagesgeld and giro; Umbuchung replaces the notice on
    // show and takes only spar.
    inhalt->setzeBankHinweis(QStringLiteral("Wieder entsperrt"), QStringLiteral("Willkommen."));
    inhalt->setzeBankHinweis(QStringLiteral("Überweisung"), QStringLiteral("An Miete."), false, true);
    inhalt->setzeNachAbruf({ giro });
    inhalt->setzeBankHinweis(QStringLiteral("Überweisung"), QStringLiteral("An Strom."), false, true);
    inhalt->setzeNachAbruf({ tagesgeld, giro });
    inhalt->setzeBankHinweis(QStringLiteral("Umbuchung"), QStringLiteral("Angenommen."));
    BankAccount spar;
    spar.id = QStringLiteral("10020030:3");
    inhalt->setzeNachAbruf({ spar });
    ASSERT_EQ(inhalt->bankHinweis()->titel, QStringLiteral("Umbuchung"));
    // OK on Umbuchung fetches spar alone, the accounts queued after it was written.
    okKlicken();
    ASSERT_EQ(abrufe.size(), 1);
    EXPECT_EQ(abrufe.first(), QStringList { spar.id });
    // The waiting notice comes up only after the event loop turns; the two texts are joined by a
    // blank line, giving "An Miete.\n\nAn Strom.".
    QTest::qWait(0);
    ASSERT_TRUE(inhalt->bankHinweis());
    EXPECT_EQ(inhalt->bankHinweis()->titel, QStringLiteral("Überweisung"));
    EXPECT_EQ(inhalt->bankHinweis()->text, QStringLiteral("An Miete.\n\nAn Strom."));
    // Its alert is waited for separately because it may appear later than the notice itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhalt->hinweisAlert() != nullptr; }, 5'000));
    okKlicken();
    ASSERT_EQ(abrufe.size(), 2);
    // Queued {giro} then {tagesgeld, giro} yield one fetch of {giro, tagesgeld}: giro appears once
    // and keeps its first place.
    EXPECT_EQ(abrufe.last(), (QStringList { giro.id, tagesgeld.id }));
}

// Store signals that leave the face unchanged must neither close nor replace a notice on show.
TEST(HauptfensterTest, StoreSignalsInTheSplitViewLeaveAnOpenNoticeAlone)
{
    HauptfensterFenster f;
    AccountStore& store = f.store;
    ContentView* inhalt = f.haupt.inhalt();
    richteEin(inhalt);
    if (testing::Test::HasFatalFailure())
        return;

    inhalt->setzeBankHinweis(QStringLiteral("Fertig"), QStringLiteral("Alles abgerufen."));
    const QPointer<QMessageBox> alert = inhalt->hinweisAlert();
    ASSERT_TRUE(alert);

    // A real move of the database replaces the store's file; the other signals stand for a save
    // that fails or recovers. None of them changes the face, so the notice on show stays the same.
    QTemporaryDir ziel;
    ASSERT_TRUE(ziel.isValid());
    // A real move of the database into a temporary directory; the test expects no error string
    // back.
    QFuture<std::optional<QString>> umzug = store.verschiebeDatenbank(ziel.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return umzug.isFinished(); }, 30'000));
    EXPECT_EQ(umzug.result(), std::nullopt);
    // These emits stand for a save that fails or recovers, without any real failure.
    Q_EMIT store.errorMessageChanged();
    Q_EMIT store.storeChanged();
    // Flushes deferred deletes so a replaced alert would be gone and the QPointer would show it.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(inhalt->gesicht(), HauptfensterGesicht::inhalt);
    EXPECT_FALSE(alert.isNull());
    EXPECT_EQ(inhalt->hinweisAlert(), alert.data());
    EXPECT_TRUE(alert->isVisible());
}

TEST(HauptfensterTest, AfterEveryKindOfLockTypingGoesIntoThePasswordField)
{
    HauptfensterFenster f;
    AccountStore& store = f.store;
    Hauptfenster& haupt = f.haupt;
    ContentView* inhalt = haupt.inhalt();
    // The window must be active before setup, so the later focus checks see real application
    // focus.
    haupt.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&haupt));
    richteEin(inhalt);
    if (testing::Test::HasFatalFailure())
        return;

    // The automatic lock wired as the program wires it, on a clock the test moves.
    qint64 jetzt = 0;
    // AutoLock reads its time from the lambda, so jetzt is a clock the test moves.
    AutoLock autoLock(Einstellungen::shared(), [&jetzt] { return jetzt; });
    autoLock.folgt(store);
    autoLock.setzeIsUnlocked(true);
    // Activity is noted at time 0, the point from which idle time is measured.
    autoLock.noteActivity();

    struct Fall
    {
        const char* name;
        std::function<void()> sperren;
    };
    const QList<Fall> faelle {
        { "Menü", [&] { haupt.menues()->aktion(Menubefehle::Befehl::sperren)->trigger(); } },
        { "Strg+Umschalt+L",
            [&] {
                // The shortcut goes to whichever widget has focus, as a user's key would, and
                // falls back to the window.
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &haupt, Qt::Key_L,
                    Qt::ControlModifier | Qt::ShiftModifier);
            } },
        { "automatisch",
            [&] {
                // Moves the clock 16 minutes (960,000 ms) forward, and the wait that follows
                // expects pruefe to lock after that much idle time.
                jetzt += 16 * 60'000;
                autoLock.pruefe();
            } },
    };
    // Each case starts from the split view, which the previous case's unlock restores.
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_EQ(inhalt->gesicht(), HauptfensterGesicht::inhalt);
        fall.sperren();
        ASSERT_TRUE(warteAufHauptfenster(inhalt, HauptfensterGesicht::entsperren));
        ASSERT_TRUE(inhalt->unlockView());
        // After every kind of lock the password field holds focus, so the typing below needs no
        // click.
        EXPECT_EQ(QApplication::focusWidget(), inhalt->unlockView()->passwortfeld());
        // Typed where the focus is, without a click: the database opens.
        QWidget* ziel = QApplication::focusWidget();
        ASSERT_TRUE(ziel);
        QTest::keyClicks(ziel, QStringLiteral("drei gute worte"));
        QTest::keyClick(ziel, Qt::Key_Return);
        ASSERT_TRUE(warteAufHauptfenster(inhalt, HauptfensterGesicht::inhalt));
    }
}

TEST(HauptfensterTest, QtsOwnTextsAndKeyNamesAreGerman)
{
    PQ_SKIP_OR_FAIL_IF(Uebersetzung::qtDatei().isEmpty()
            ? QStringLiteral("Qt's German translation is missing (scripts/install-deps installs qt6-translations-l10n)")
            : QString());
    // Qt's German texts must be loaded before any widget builds its menus or shortcut names.
    ASSERT_TRUE(Uebersetzung::ladeQtTexte());
    HauptfensterFenster f;

    QLineEdit feld;
    feld.setText(QStringLiteral("etwas"));
    // The caller owns the menu returned by createStandardContextMenu, hence unique_ptr.
    std::unique_ptr<QMenu> menue(feld.createStandardContextMenu());
    QStringList eintraege;
    for (const QAction* a : menue->actions())
        if (!a->isSeparator())
            eintraege.append(a->text().section(u'\t', 0, 0).remove(u'&'));
    for (const QString& wort : { QStringLiteral("Rückgängig"), QStringLiteral("Ausschneiden"),
             QStringLiteral("Kopieren"), QStringLiteral("Einfügen") })
        EXPECT_TRUE(eintraege.contains(wort))
            << wort.toStdString() << " not in " << eintraege.join(u", ").toStdString();

    const QAction* sperren = f.haupt.menues()->aktion(Menubefehle::Befehl::sperren);
    // NativeText renders key names through Qt's translation, so the German names show that it
    // loaded.
    EXPECT_EQ(sperren->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+Umschalt+L"));
}

TEST(HauptfensterTest, QuitLockSettingsAndManualKeysWorkFromEveryWindow)
{
    HauptfensterFenster f;
    // The about window is real; settings and manual only need to exist so the register can open
    // them and emit geoeffnet.
    f.fenster.registriere(Fensterregister::ueber(), [](const std::optional<QString>&) { return new AboutView; });
    for (const QString& id : { Fensterregister::einstellungen(), Fensterregister::handbuch() })
        f.fenster.registriere(id, [](const std::optional<QString>&) { return new QWidget; });
    QStringList geoeffnet;
    // Records each id the register opens, in order.
    QObject::connect(&f.fenster, &Fensterregister::geoeffnet, [&](const QString& id) { geoeffnet.append(id); });
    ContentView* inhalt = f.haupt.inhalt();
    richteEin(inhalt);
    if (testing::Test::HasFatalFailure())
        return;

    QWidget* ueber = f.fenster.oeffne(Fensterregister::ueber());
    ASSERT_TRUE(ueber);
    ueber->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ueber));

    // Every shortcut is sent to the about window, not the main window, so each must reach the
    // program from any window.
    QTest::keyClick(ueber, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(warteAufHauptfenster(inhalt, HauptfensterGesicht::entsperren));
    QTest::keyClick(ueber, Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(ueber, Qt::Key_Question, Qt::ControlModifier);
    EXPECT_EQ(geoeffnet,
        (QStringList { Fensterregister::ueber(), Fensterregister::einstellungen(), Fensterregister::handbuch() }));

    // Closing the program is checked through the main window no longer being visible.
    QTest::keyClick(ueber, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(f.haupt.isVisible()) << "Ctrl+Q in the about window closes the program";
}
