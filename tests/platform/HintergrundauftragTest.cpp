/*
 * Tests the background job template. The worker runs off the GUI thread, and its outcome (a value,
 * an error or a stop) goes to a callback bound to a receiver QObject. An Empfang record collects
 * what that callback saw. The tests check three things: delivery happens once and on the GUI
 * thread, nothing is delivered once the receiver is destroyed, and destroying the job stops and
 * joins its worker.
 */
#include "platform/Hintergrundauftrag.h"
#include "platform/Uhr.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <thread>

namespace pq {
namespace {

using namespace std::chrono_literals;

// Filled by the callback from empfange; aufrufe counts every call, so a second delivery would
// show.
struct Empfang
{
    int aufrufe = 0;
    bool aufDemGuiThread = false;
    std::optional<int> wert;
    QString fehlertext;
    bool abgebrochen = false;
};

Hintergrundauftrag<int>::Meldung empfange(Empfang& empfang)
{
    // The lambda captures the record by reference, so each test declares the Empfang before the
    // job that may deliver to it.
    return [&empfang](const Hintergrundauftrag<int>::Ausgang& ausgang) {
        ++empfang.aufrufe;
        empfang.aufDemGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        empfang.wert = ausgang.wert;
        empfang.abgebrochen = ausgang.abgebrochen();
        try {
            // hole rethrows a stored error; only UserError texts are recorded, and the stopped
            // case expects its abort text to arrive this way.
            ausgang.hole();
        } catch (const UserError& e) {
            empfang.fehlertext = e.text();
        }
    };
}

// A job that returns, one that throws, and one that waits until it is stopped: each outcome
// reaches the receiver once, on the GUI thread, after the worker has run.
TEST(Hintergrundauftrag, HandsEveryOutcomeToTheReceiverOnTheGuiThread)
{
    struct Fall
    {
        const char* name;
        std::function<int(std::stop_token)> arbeit;
        bool stoppen;
        std::optional<int> wert;
        QString fehlertext;
        bool abgebrochen;
    };
    const Fall faelle[] = {
        { "value", [](std::stop_token) { return 42; }, false, 42, {}, false },
        { "error", [](std::stop_token) -> int { throw UserError(QStringLiteral("Bank nicht erreichbar")); }, false,
            std::nullopt, QStringLiteral("Bank nicht erreichbar"), false },
        { "stopped during a wait",
            [](std::stop_token stopp) {
                Uhr::system().warte(1h, stopp);
                return 1;
            },
            true, std::nullopt, QStringLiteral("Der Vorgang wurde abgebrochen."), true },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QObject empfaenger;
        Empfang empfang;
        Hintergrundauftrag<int> auftrag(fall.arbeit, &empfaenger, empfange(empfang));
        // Stopping straight after the start makes the third job's one-hour wait end early, and its
        // outcome counts as aborted.
        if (fall.stoppen)
            auftrag.stoppe();
        // Wait up to five seconds for the first delivery, then run the remaining events so that a
        // duplicate would raise aufrufe above 1.
        ASSERT_TRUE(QTest::qWaitFor([&] { return empfang.aufrufe > 0; }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(empfang.aufrufe, 1);
        EXPECT_TRUE(empfang.aufDemGuiThread);
        EXPECT_EQ(empfang.wert, fall.wert);
        EXPECT_EQ(empfang.fehlertext, fall.fehlertext);
        EXPECT_EQ(empfang.abgebrochen, fall.abgebrochen);
        EXPECT_TRUE(auftrag.fertig());
        EXPECT_EQ(auftrag.gestoppt(), fall.stoppen);
    }
}

TEST(Hintergrundauftrag, TellsNoReceiverThatIsGone)
{
    Empfang empfang;
    auto empfaenger = std::make_unique<QObject>();
    std::atomic<bool> los { false };
    Hintergrundauftrag<int> auftrag(
        [&los](std::stop_token) {
            while (!los)
                std::this_thread::sleep_for(1ms);
            return 7;
        },
        empfaenger.get(), empfange(empfang));
    // The receiver is destroyed while the worker still spins, so the outcome is ready only after
    // the receiver is gone; the callback must not run, yet the value stays readable through
    // ausgang.
    empfaenger.reset();
    los = true;
    auftrag.warte();
    // Give any queued delivery a chance to arrive before asserting that none came.
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(empfang.aufrufe, 0);
    EXPECT_EQ(auftrag.ausgang().wert, 7);
}

// Destroying a job that waits on the clock stops it and returns at once; the job sees the stop.
TEST(Hintergrundauftrag, DestroyingStopsAndJoinsTheJob)
{
    std::atomic<bool> gestoppt { false };
    std::atomic<bool> begonnen { false };
    const auto anfang = Bootuhr::now();
    {
        Hintergrundauftrag<void> auftrag([&](std::stop_token stopp) {
            begonnen = true;
            gestoppt = !Uhr::system().schlafe(1h, stopp);
        });
        // Leave the scope only once the worker is running, so the destructor meets a job inside
        // its hour-long sleep rather than one not yet started.
        while (!begonnen)
            std::this_thread::sleep_for(1ms);
    }
    // The job sets gestoppt when schlafe returns false; finishing in under 2 s shows the
    // destructor stopped the sleep instead of waiting out the hour.
    EXPECT_TRUE(gestoppt);
    EXPECT_LT(Bootuhr::now() - anfang, 2s);
}

} // namespace
} // namespace pq
