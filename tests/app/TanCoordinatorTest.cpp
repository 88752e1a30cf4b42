#include "app/TanCoordinator.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace pq;

namespace {

const TanRequest tanFrage = TanRequest::enterTAN(QStringLiteral("Bitte TAN eingeben"));
const TanRequest pinFrage = TanRequest::pinEingeben(QStringLiteral("Beispielbank"));
const TanRequest namensFrage
    = TanRequest::empfaengerPruefen(QStringLiteral("Name stimmt nicht"), QStringLiteral("Text"), std::nullopt);

// A text question answered with nothing (a cancel), as opposed to one not answered yet.
const std::optional<std::optional<QString>> ohneText { std::in_place, std::nullopt };

} // namespace

TEST(TanCoordinatorTest, RequestsCompareEveryPayloadAndOnlyRealChangesNotify)
{
    EXPECT_EQ(TanRequest::enterTAN(QStringLiteral("a"), QByteArray("\x01\x02", 2)),
        TanRequest::enterTAN(QStringLiteral("a"), QByteArray("\x01\x02", 2)));
    EXPECT_NE(TanRequest::enterTAN(QStringLiteral("a"), QByteArray("\x01\x02", 2)),
        TanRequest::enterTAN(QStringLiteral("a"), QByteArray("\x01\x03", 2)));
    // An empty image is an image; it differs from none.
    EXPECT_NE(TanRequest::enterTAN(QStringLiteral("a"), QByteArray()), TanRequest::enterTAN(QStringLiteral("a")));
    EXPECT_NE(TanRequest::enterTAN(QStringLiteral("a")), TanRequest::approveInApp(QStringLiteral("a")));

    TanCoordinator tan;
    QSignalSpy request(&tan, &TanCoordinator::requestChanged);
    QSignalSpy abbruch(&tan, &TanCoordinator::abbruchChanged);
    tan.zeige(tanFrage);
    tan.setzeRequest(TanRequest::enterTAN(QStringLiteral("Bitte TAN eingeben")));
    EXPECT_EQ(request.count(), 1);
    tan.schliesse();
    tan.schliesse();
    EXPECT_EQ(request.count(), 2);

    tan.setzeAbbruch(nullptr);
    EXPECT_EQ(abbruch.count(), 0);
    tan.setzeAbbruch([] {});
    EXPECT_EQ(abbruch.count(), 1);
    EXPECT_TRUE(tan.hatAbbruch());
}

TEST(TanCoordinatorTest, ANewerQuestionReleasesOnlyTheEarlierAskerOfItsOwnKind)
{
    TanCoordinator tan;
    TextAntwort erste = tan.frage(tanFrage);
    JaNeinAntwort jaNein = tan.frageJaNein(namensFrage);
    TextAntwort zweite = tan.frage(pinFrage);

    // The earlier text asker sees a cancel; the yes/no asker keeps waiting behind the new request.
    EXPECT_EQ(erste->wert(), ohneText);
    EXPECT_FALSE(jaNein->wert());
    EXPECT_EQ(tan.request(), pinFrage);

    tan.submit(QStringLiteral("4711"));
    EXPECT_EQ(zweite->wert(), std::optional<std::optional<QString>>(QStringLiteral("4711")));
    EXPECT_FALSE(tan.request());
    EXPECT_FALSE(jaNein->wert()) << "a text answer must not answer the yes/no question";
    EXPECT_TRUE(tan.wartetAufEntscheidung());

    JaNeinAntwort neuere = tan.frageJaNein(namensFrage);
    EXPECT_EQ(jaNein->wert(), std::optional<bool>(false));
    tan.bejahe();
    EXPECT_EQ(neuere->wert(), std::optional<bool>(true));
    EXPECT_FALSE(tan.wartetAufEntscheidung());
    EXPECT_FALSE(tan.wartetAufText());
}

TEST(TanCoordinatorTest, AnswersWithNothingWaitingOnlyHideTheRequest)
{
    TanCoordinator tan;
    tan.zeige(TanRequest::approveInApp(QStringLiteral("Bitte in der App freigeben")));
    tan.submit(QString());
    EXPECT_FALSE(tan.request());

    // A text answer leaves a waiting yes/no asker alone, and `bejahe` a waiting text asker.
    TextAntwort text = tan.frage(tanFrage);
    tan.bejahe();
    EXPECT_FALSE(tan.request());
    EXPECT_FALSE(text->wert());
    tan.submit(QString());
    EXPECT_EQ(text->wert(), std::optional<std::optional<QString>>(QString())); // empty is an answer
}

TEST(TanCoordinatorTest, CancelRunsTheJobsAbortEveryTimeWhileResetOnlyClearsIt)
{
    TanCoordinator tan;
    int abgebrochen = 0;
    tan.zeige(tanFrage);
    tan.cancel();
    EXPECT_FALSE(tan.request());

    TextAntwort text = tan.frage(tanFrage);
    JaNeinAntwort jaNein = tan.frageJaNein(namensFrage);
    // The job is stopped before its questions are answered, so a worker woken by the answer
    // already sees the stop.
    tan.setzeAbbruch([&] {
        ++abgebrochen;
        EXPECT_FALSE(text->wert());
        EXPECT_FALSE(jaNein->wert());
    });
    tan.cancel();
    tan.setzeAbbruch([&abgebrochen] { ++abgebrochen; });
    EXPECT_EQ(text->wert(), ohneText);
    EXPECT_EQ(jaNein->wert(), std::optional<bool>(false));
    EXPECT_EQ(abgebrochen, 1);
    tan.cancel();
    EXPECT_EQ(abgebrochen, 2);
    EXPECT_TRUE(tan.hatAbbruch());

    TextAntwort nachher = tan.frage(pinFrage);
    tan.reset();
    EXPECT_EQ(nachher->wert(), ohneText);
    EXPECT_EQ(abgebrochen, 2);
    EXPECT_FALSE(tan.hatAbbruch());
    EXPECT_FALSE(tan.request());

    // An abort that clears itself while running must not pull the closure from under itself.
    tan.setzeAbbruch([&] {
        ++abgebrochen;
        tan.setzeAbbruch(nullptr);
    });
    tan.cancel();
    EXPECT_EQ(abgebrochen, 3);
    EXPECT_FALSE(tan.hatAbbruch());
}

TEST(TanCoordinatorTest, AWorkerThreadsQuestionIsAnsweredOnTheGuiThread)
{
    TanCoordinator tan;
    std::optional<QString> tanAntwort;
    bool jaNeinAntwort = false;
    Qt::HANDLE fragenderThread = nullptr;
    {
        std::jthread job([&](std::stop_token stopp) {
            fragenderThread = QThread::currentThreadId();
            tanAntwort = tan.frage(tanFrage)->warte(stopp, std::nullopt);
            jaNeinAntwort = tan.frageJaNein(namensFrage)->warte(stopp, false);
        });
        // The request reaches the GUI thread through its event loop, as the prompt would see it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tan.request() == tanFrage; }, 5000));
        tan.submit(QStringLiteral("123456"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tan.request() == namensFrage; }, 5000));
        tan.bejahe();
    }
    EXPECT_NE(fragenderThread, QThread::currentThreadId());
    EXPECT_EQ(tanAntwort, QStringLiteral("123456"));
    EXPECT_TRUE(jaNeinAntwort);
}

TEST(TanCoordinatorTest, StoppingTheJobEndsItsWaitAndALaterAnswerReachesNobody)
{
    TanCoordinator tan;
    std::optional<QString> antwort = QStringLiteral("unverändert");
    TextAntwort gestellt;
    {
        std::jthread job([&](std::stop_token stopp) {
            TextAntwort frage = tan.frage(tanFrage);
            gestellt = frage;
            antwort = frage->warte(stopp, std::nullopt);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return tan.request().has_value(); }, 5000));
        job.request_stop();
    }
    EXPECT_EQ(antwort, std::nullopt);
    // The prompt's answer after the stop is ignored; the job is gone.
    tan.submit(QStringLiteral("999"));
    EXPECT_EQ(gestellt->wert(), ohneText);
}

TEST(TanCoordinatorTest, QuittingReleasesWaitingAndLaterAskersWithACancel)
{
    auto tan = std::make_unique<TanCoordinator>();
    int abgebrochen = 0;
    tan->setzeAbbruch([&abgebrochen] { ++abgebrochen; });
    TextAntwort wartend = tan->frage(tanFrage);
    JaNeinAntwort entscheidung = tan->frageJaNein(namensFrage);

    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(wartend->wert(), ohneText);
    EXPECT_EQ(entscheidung->wert(), std::optional<bool>(false));
    EXPECT_EQ(abgebrochen, 0) << "quitting is no user cancel";
    EXPECT_FALSE(tan->request());

    // While quitting, a worker's question is answered at once instead of waiting for a prompt
    // that will never come.
    std::optional<QString> spaet = QStringLiteral("unverändert");
    std::atomic<bool> fertig = false;
    std::jthread job([&](std::stop_token stopp) {
        spaet = tan->frage(pinFrage)->warte(stopp, std::nullopt);
        fertig = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fertig.load(); }, 5000));
    job.join();
    EXPECT_EQ(spaet, std::nullopt);
    EXPECT_FALSE(tan->request());
}

TEST(TanCoordinatorTest, AQuestionPostedToACoordinatorThatIsDestroyedStillGetsAnAnswer)
{
    auto tan = std::make_unique<TanCoordinator>();
    TextAntwort vorher = tan->frage(tanFrage);
    TextAntwort unterwegs;
    std::thread([&] { unterwegs = tan->frage(pinFrage); }).join();
    // The post is still in the event queue when the coordinator goes away.
    tan.reset(); // destroys it
    EXPECT_EQ(vorher->wert(), ohneText);
    ASSERT_TRUE(unterwegs);
    EXPECT_EQ(unterwegs->wert(), ohneText);
}
