/*
 * Checks that a question put to the program's TAN coordinator shows up as a window-modal prompt
 * over the main window, and that typing into the prompt or closing it flows back to the asker. The
 * fixture composes Programm over an open store, shows the main window and waits until it is
 * exposed. Each test puts its question first, which returns an answer object at once. It then
 * polls for the visible prompt, drives it with keys or close(), and checks that answer and that
 * the coordinator no longer shows a request.
 */
#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/TestSupport.h"
#include "ui/bank/TanPromptView.h"
#include "ui/common/Fliesstext.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Programm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The program as main() composes it, over an open store in a temporary folder.
struct TanAbfrageKomponiert
{
    OffenerStore o;
    UIState ui;
    Programm programm {
        { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund, .ui = &ui }
    };

    TanAbfrageKomponiert()
    {
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&programm.hauptfenster()));
    }
    // The save is awaited here, before the members are destroyed, so the store is still alive
    // while it is written.
    ~TanAbfrageKomponiert() { warte(o.store().save(AccountStore::Speicherart::nebenbei)); }

    // The prompt on show, once it is exposed; null when there is none.
    TanPromptView* prompt()
    {
        TanPromptView* gefunden = nullptr;
        (void)QTest::qWaitFor([&] {
            for (TanPromptView* p : programm.hauptfenster().findChildren<TanPromptView*>())
                if (p->isVisible())
                    gefunden = p;
            return gefunden != nullptr;
        });
        if (gefunden) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(gefunden));
        }
        return gefunden;
    }
};

} // namespace

TEST(TanAbfrage, AQuestionOfTheProgramsCoordinatorIsAnsweredInItsPrompt)
{
    TanAbfrageKomponiert k;
    std::optional<QByteArray> bild;
    // Without the test data file the path is empty and bild stays nullopt, so the image check
    // below then expects no image widget.
    if (const QString pfad = testdataPfad(u"fints/hbci4java/secmech/TestMatrixCode-001.txt"_s); !pfad.isEmpty())
        bild = QString::fromUtf8(dateiLesen(pfad)).toLatin1().mid(13);

    const TextAntwort antwort = k.programm.tan().frage(TanRequest::enterTAN(u"Bitte TAN eingeben."_s, bild));
    // The QPointer turns null once the prompt is deleted, which the last wait depends on.
    QPointer<TanPromptView> p = k.prompt();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowModality(), Qt::WindowModal);
    EXPECT_EQ(p->parentWidget(), &k.programm.hauptfenster());
    EXPECT_EQ(p->textLabel()->text(), u"Bitte TAN eingeben."_s);
    EXPECT_EQ(p->bild() != nullptr, bild.has_value());
    EXPECT_EQ(QApplication::focusWidget(), p->feld());

    QTest::keyClicks(p->feld(), u"123456"_s);
    QTest::keyClick(p->feld(), Qt::Key_Return);
    // The answer is already set right after Return, before the prompt has finished going away.
    EXPECT_EQ(antwort->wert(), std::optional<QString>(u"123456"_s));
    EXPECT_FALSE(k.programm.tan().zeigtAnfrage());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p; }));
}

TEST(TanAbfrage, ClosingThePromptCancelsTheBankJobOnce)
{
    TanAbfrageKomponiert k;
    int abbrueche = 0;
    // The counter shows how often the coordinator's abort hook runs; closing must run it exactly
    // once.
    k.programm.tan().setzeAbbruch([&] { ++abbrueche; });
    const JaNeinAntwort antwort
        = k.programm.tan().frageJaNein(TanRequest::empfaengerPruefen(u"Empfänger prüfen"_s, u"Name weicht ab."_s));
    QPointer<TanPromptView> p = k.prompt();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bestaetigenKnopf()->text(), u"Trotzdem überweisen"_s);
    p->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p; }));
    EXPECT_EQ(abbrueche, 1);
    // A closed yes/no prompt resolves to false, not to an empty answer.
    EXPECT_EQ(antwort->wert(), std::optional<bool>(false));
    EXPECT_FALSE(k.programm.tan().zeigtAnfrage());
}
