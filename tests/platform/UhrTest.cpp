/*
 * Tests stop handling and the system clock. pruefeStopp throws Abgebrochen only once its token has
 * a stop requested, and the exception keeps its type across a QFuture. Uhr::system() reads the
 * same clock as CLOCK_BOOTTIME. Its schlafe returns false at once when stopped, and warte throws
 * Abgebrochen instead. All durations are measured with Bootuhr.
 */
#include "platform/Uhr.h"
#include "platform/Abgebrochen.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <thread>
#include <time.h>

namespace pq {
namespace {

using namespace std::chrono_literals;

TEST(Abgebrochen, CarriesItsTextAndIsThrownOnlyUnderAStop)
{
    std::stop_source quelle;
    EXPECT_NO_THROW(pruefeStopp(quelle.get_token()));
    // A default-constructed token has no stop state, so it can never be stopped and must not
    // throw.
    EXPECT_NO_THROW(pruefeStopp(std::stop_token()));
    quelle.request_stop();
    try {
        pruefeStopp(quelle.get_token());
        FAIL() << "expected Abgebrochen";
    } catch (const Abgebrochen& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Der Vorgang wurde abgebrochen."));
    }
    // It keeps its type across a future, as every UserError does.
    QFuture<void> f = QtConcurrent::run([] { throw Abgebrochen(); });
    EXPECT_THROW(f.waitForFinished(), Abgebrochen);
}

TEST(Bootuhr, CountsLikeTheBootClock)
{
    timespec ts {};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const auto vorher = std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    // Read between two CLOCK_BOOTTIME samples, so it lies between them only if Uhr counts on that
    // clock from the same epoch.
    const auto jetzt = Uhr::system().jetzt().time_since_epoch();
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const auto nachher = std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    EXPECT_LE(vorher, jetzt);
    EXPECT_LE(jetzt, nachher);
}

// Each row: how long to sleep, when (if at all) another thread requests the stop, what
// `schlafe` returns, and bounds on the time it took.
TEST(Uhr, SleepsItsTimeAndWakesAtOnceOnAStop)
{
    struct Fall
    {
        const char* name;
        Uhr::Dauer dauer;
        // No value means no stop. A value of 0 requests the stop before the sleep starts. A larger
        // value lets a second thread request it after that long.
        std::optional<std::chrono::milliseconds> stoppNach; // 0: before the sleep begins
        bool ergebnis;
        std::chrono::milliseconds mindestens;
        std::chrono::milliseconds hoechstens;
    };
    const Fall faelle[] = {
        { "full sleep", 120ms, std::nullopt, true, 120ms, 2000ms },
        { "zero", 0ms, std::nullopt, true, 0ms, 200ms },
        { "negative", -5s, std::nullopt, true, 0ms, 200ms },
        { "stop before", 1h, 0ms, false, 0ms, 200ms },
        { "stop before a zero sleep", 0ms, 0ms, false, 0ms, 200ms },
        // Longer than one internal slice, so the stop must cut a slice short.
        { "stop during a long sleep", 1h, 80ms, false, 80ms, 400ms },
        { "stop during the first slice", 300ms, 30ms, false, 30ms, 250ms },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        std::stop_source quelle;
        if (fall.stoppNach == 0ms)
            quelle.request_stop();
        // Declared after quelle, so it is destroyed first. Its destructor joins the thread before
        // the source that the thread writes to goes away.
        std::jthread stopper;
        if (fall.stoppNach && *fall.stoppNach > 0ms)
            stopper = std::jthread([&quelle, nach = *fall.stoppNach] {
                std::this_thread::sleep_for(nach);
                quelle.request_stop();
            });
        const auto anfang = Bootuhr::now();
        EXPECT_EQ(Uhr::system().schlafe(fall.dauer, quelle.get_token()), fall.ergebnis);
        const auto gedauert = Bootuhr::now() - anfang;
        EXPECT_GE(gedauert, fall.mindestens);
        EXPECT_LT(gedauert, fall.hoechstens);
    }
}

TEST(Uhr, WaitThrowsAbgebrochenOnlyWhenStopped)
{
    std::stop_source quelle;
    EXPECT_NO_THROW(Uhr::system().warte(1ms, quelle.get_token()));
    quelle.request_stop();
    // Already stopped, so the one-hour wait throws at once instead of sleeping.
    EXPECT_THROW(Uhr::system().warte(1h, quelle.get_token()), Abgebrochen);
}

} // namespace
} // namespace pq
