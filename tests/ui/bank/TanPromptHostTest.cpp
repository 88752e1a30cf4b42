#include "ui/bank/TanPromptHost.h"

#include "app/TanCoordinator.h"
#include "ui/bank/TanPromptView.h"
#include "ui/common/Fliesstext.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// What a question the coordinator gave up on receives: an answer, but no text.
const std::optional<std::optional<QString>> keineAntwort = std::optional<QString>();

// A main window with the host over a coordinator; `abbrueche` counts how often the
// coordinator's cancel stopped the (pretended) bank job.
struct Host
{
    QMainWindow fenster;
    TanCoordinator tan;
    TanPromptHost host { tan, fenster };
    int abbrueche = 0;

    Host()
    {
        fenster.resize(800, 600);
        fenster.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fenster));
        tan.setzeAbbruch([this] { ++abbrueche; });
    }

    // The prompt once it is on screen.
    TanPromptView* prompt()
    {
        TanPromptView* p = host.prompt();
        if (p) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(p));
        }
        return p;
    }

    // True once the prompt is closed and gone.
    static bool weg(const QPointer<TanPromptView>& p)
    {
        return QTest::qWaitFor([&] { return !p; });
    }
};

} // namespace

TEST(TanPromptHost, ATanTypedAnswersTheQuestionAndClosesThePrompt)
{
    Host h;
    EXPECT_EQ(h.host.prompt(), nullptr);
    const TextAntwort antwort = h.tan.frage(TanRequest::enterTAN(u"TAN für Auftrag 4711"_s));
    QPointer<TanPromptView> p = h.prompt();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->parentWidget(), &h.fenster);
    EXPECT_EQ(p->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->textLabel()->text(), u"TAN für Auftrag 4711"_s);

    QTest::keyClicks(p->feld(), u" 123 456 "_s);
    QTest::keyClick(p->feld(), Qt::Key_Return);
    EXPECT_EQ(antwort->wert(), std::optional<QString>(u" 123 456 "_s));
    EXPECT_FALSE(h.tan.zeigtAnfrage());
    EXPECT_TRUE(Host::weg(p));
    EXPECT_EQ(h.host.prompt(), nullptr);
    EXPECT_EQ(h.abbrueche, 0);
}

TEST(TanPromptHost, EachKindAnswersTheCoordinatorAsItExpects)
{
    Host h;
    // The PIN, as typed.
    {
        const TextAntwort a = h.tan.frage(TanRequest::pinEingeben(u"Testbank"_s));
        QPointer<TanPromptView> p = h.prompt();
        ASSERT_TRUE(p);
        QTest::keyClicks(p->feld(), u"  "_s);
        QTest::mouseClick(p->bestaetigenKnopf(), Qt::LeftButton);
        EXPECT_EQ(a->wert(), std::optional<QString>(u"  "_s));
        EXPECT_TRUE(Host::weg(p));
    }
    // The approval in the app: "Weiter" only closes the prompt.
    {
        h.tan.zeige(TanRequest::approveInApp(u"Bitte in der App freigeben."_s));
        QPointer<TanPromptView> p = h.prompt();
        ASSERT_TRUE(p);
        QTest::mouseClick(p->bestaetigenKnopf(), Qt::LeftButton);
        EXPECT_FALSE(h.tan.zeigtAnfrage());
        EXPECT_TRUE(Host::weg(p));
    }
    // The name check: its confirm is a yes, never a text.
    {
        const JaNeinAntwort ja = h.tan.frageJaNein(TanRequest::empfaengerPruefen(u"Empfänger"_s, u"Name?"_s));
        QPointer<TanPromptView> p = h.prompt();
        ASSERT_TRUE(p);
        QTest::mouseClick(p->bestaetigenKnopf(), Qt::LeftButton);
        EXPECT_EQ(ja->wert(), std::optional<bool>(true));
        EXPECT_TRUE(Host::weg(p));
    }
    // Return declines it; Escape before that did nothing.
    {
        const JaNeinAntwort nein = h.tan.frageJaNein(TanRequest::empfaengerPruefen(u"Empfänger"_s, u"Name?"_s));
        QPointer<TanPromptView> p = h.prompt();
        ASSERT_TRUE(p);
        QTest::keyClick(p, Qt::Key_Escape);
        QTest::qWait(20);
        EXPECT_TRUE(p && p->isVisible());
        EXPECT_FALSE(nein->wert());
        QTest::keyClick(p, Qt::Key_Return);
        EXPECT_EQ(nein->wert(), std::optional<bool>(false));
        EXPECT_EQ(h.abbrueche, 1);
        EXPECT_TRUE(Host::weg(p));
    }
    EXPECT_EQ(h.abbrueche, 1);
}

TEST(TanPromptHost, EveryWayOfDismissingCancelsExactlyOnce)
{
    enum class Weg { abbrechen, escape, fensterSchliessen, elternWeg };
    for (const Weg weg : { Weg::abbrechen, Weg::escape, Weg::fensterSchliessen, Weg::elternWeg }) {
        SCOPED_TRACE(int(weg));
        Host h;
        // Over a sheet already open, the prompt comes over that sheet.
        auto* blatt = new QDialog(&h.fenster);
        blatt->setWindowModality(Qt::WindowModal);
        blatt->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(blatt));
        ASSERT_EQ(QApplication::activeModalWidget(), blatt);

        const TextAntwort antwort = h.tan.frage(TanRequest::enterTAN(u"TAN"_s));
        QPointer<TanPromptView> p = h.prompt();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->parentWidget(), blatt);
        QTest::keyClicks(p->feld(), u"123"_s);
        switch (weg) {
        case Weg::abbrechen:
            QTest::mouseClick(p->abbrechenKnopf(), Qt::LeftButton);
            break;
        case Weg::escape:
            QTest::keyClick(p->feld(), Qt::Key_Escape);
            break;
        case Weg::fensterSchliessen:
            p->close();
            break;
        case Weg::elternWeg:
            delete blatt;
            break;
        }
        EXPECT_TRUE(Host::weg(p));
        QTest::qWait(20);
        EXPECT_EQ(h.abbrueche, 1);
        EXPECT_EQ(antwort->wert(), keineAntwort);
        EXPECT_FALSE(h.tan.zeigtAnfrage());
        EXPECT_EQ(h.host.prompt(), nullptr);
        if (weg != Weg::elternWeg)
            delete blatt;
    }
}

TEST(TanPromptHost, ClearedRequestClosesWithoutCancel)
{
    // The coordinator gives up on the question itself (a wizard's reset, a job ending): the
    // prompt goes, and nothing stops the job a second time.
    Host h;
    const TextAntwort antwort = h.tan.frage(TanRequest::pinEingeben(u"Bank"_s));
    QPointer<TanPromptView> p = h.prompt();
    ASSERT_TRUE(p);
    h.tan.reset();
    EXPECT_TRUE(Host::weg(p));
    EXPECT_EQ(h.abbrueche, 0);
    EXPECT_EQ(antwort->wert(), keineAntwort);

    h.tan.setzeAbbruch([&h] { ++h.abbrueche; });
    h.tan.zeige(TanRequest::approveInApp(QString()));
    p = h.prompt();
    ASSERT_TRUE(p);
    h.tan.schliesse();
    EXPECT_TRUE(Host::weg(p));
    EXPECT_EQ(h.abbrueche, 0);
}

TEST(TanPromptHost, EachRequestGetsAFreshPrompt)
{
    Host h;
    // A wrong TAN: the bank asks again with the same text; the new prompt starts empty.
    const TextAntwort erste = h.tan.frage(TanRequest::enterTAN(u"TAN"_s));
    QPointer<TanPromptView> p1 = h.prompt();
    ASSERT_TRUE(p1);
    QTest::keyClicks(p1->feld(), u"111111"_s);
    QTest::keyClick(p1->feld(), Qt::Key_Return);
    EXPECT_EQ(erste->wert(), std::optional<QString>(u"111111"_s));
    const TextAntwort zweite = h.tan.frage(TanRequest::enterTAN(u"TAN"_s));
    QPointer<TanPromptView> p2 = h.prompt();
    ASSERT_TRUE(p2);
    EXPECT_NE(p2->feld(), nullptr);
    EXPECT_TRUE(p2->feld()->text().isEmpty());
    EXPECT_TRUE(p2->modell().tan().isEmpty());
    EXPECT_FALSE(p2->bestaetigenKnopf()->isEnabled());
    EXPECT_TRUE(Host::weg(p1));

    // A new question while one is open replaces its prompt; the earlier asker sees a cancel,
    // the job is not stopped.
    QTest::keyClicks(p2->feld(), u"222"_s);
    const TextAntwort dritte = h.tan.frage(TanRequest::pinEingeben(u"Bank"_s));
    EXPECT_EQ(zweite->wert(), keineAntwort);
    QPointer<TanPromptView> p3 = h.prompt();
    ASSERT_TRUE(p3);
    EXPECT_NE(p3, p2);
    EXPECT_TRUE(p3->feld()->text().isEmpty());
    EXPECT_EQ(p3->modell().art(), TanPromptModell::Art::pinEingabe);
    EXPECT_TRUE(Host::weg(p2));
    EXPECT_EQ(p3->parentWidget(), &h.fenster);
    EXPECT_EQ(h.abbrueche, 0);
    QTest::keyClicks(p3->feld(), u"geheim"_s);
    QTest::keyClick(p3->feld(), Qt::Key_Return);
    EXPECT_EQ(dritte->wert(), std::optional<QString>(u"geheim"_s));
}

TEST(TanPromptHost, AQuestionFromABankJobsThreadIsAnswered)
{
    Host h;
    std::optional<QString> ergebnis;
    std::atomic<bool> fertig = false;
    std::jthread job([&](std::stop_token stopp) {
        ergebnis = h.tan.frage(TanRequest::enterTAN(u"TAN"_s))->warte(stopp, std::nullopt);
        fertig = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.host.prompt() != nullptr; }));
    QPointer<TanPromptView> p = h.prompt();
    QTest::keyClicks(p->feld(), u"424242"_s);
    QTest::keyClick(p->feld(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fertig.load(); }));
    job.join();
    EXPECT_EQ(ergebnis, std::optional<QString>(u"424242"_s));
    EXPECT_TRUE(Host::weg(p));
}
