#include "platform/Auffaecherung.h"
#include "platform/Abgebrochen.h"

#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace pq {
namespace {

// A chunk's failure, named after the step that threw.
struct Stueckfehler
{
    std::string schritt;
};

// Which steps of six chunks throw, and which one the caller must get: the first in the order
// arbeit(0), nimm(0), arbeit(1), nimm(1), …, whichever thread ran into its own first.
struct Fehlerfall
{
    const char* name;
    std::set<std::size_t> arbeitWirft;
    std::set<std::size_t> nimmWirft;
    std::string erwartet; // empty: no error
    std::size_t genommen; // how many chunks were taken over in order before it
};

const Fehlerfall fehlerfaelle[] = {
    { "none", {}, {}, "", 6 },
    { "first chunk", { 0 }, {}, "arbeit 0", 0 },
    { "last chunk", { 5 }, {}, "arbeit 5", 5 },
    { "two chunks, the earlier wins", { 4, 2 }, {}, "arbeit 2", 2 },
    { "taking over before a later chunk's error", { 3 }, { 1 }, "nimm 1", 1 },
    { "a chunk's error before a later take-over", { 2 }, { 4 }, "arbeit 2", 2 },
    { "chunk and its own take-over", { 3 }, { 3 }, "arbeit 3", 3 },
    { "every chunk", { 0, 1, 2, 3, 4, 5 }, { 0, 1, 2, 3, 4, 5 }, "arbeit 0", 0 },
};

// The error caught and the chunks taken over before it, in order.
void erwarteAusgang(const Fehlerfall& f, const std::string& gefangen, const std::vector<std::size_t>& genommen)
{
    EXPECT_EQ(gefangen, f.erwartet);
    ASSERT_EQ(genommen.size(), f.genommen);
    for (std::size_t i = 0; i < genommen.size(); ++i)
        EXPECT_EQ(genommen[i], i);
}

TEST(Auffaecherung, ThrowsTheFirstErrorInDocumentOrderOnAnyNumberOfThreads)
{
    for (const int helfer : { 0, 1, 3, 8 }) {
        for (const Fehlerfall& f : fehlerfaelle) {
            SCOPED_TRACE(std::string(f.name) + ", helpers " + std::to_string(helfer));
            Auffaecherung faecher(helfer);
            constexpr std::size_t anzahl = 6;
            for (std::size_t i = 0; i < anzahl; ++i) {
                faecher.gib([&f, i](int) {
                    if (f.arbeitWirft.contains(i))
                        throw Stueckfehler { "arbeit " + std::to_string(i) };
                });
            }
            std::vector<std::size_t> genommen;
            std::string gefangen;
            try {
                for (std::size_t i = 0; i < anzahl; ++i) {
                    faecher.warteBis(i);
                    if (f.nimmWirft.contains(i))
                        throw Stueckfehler { "nimm " + std::to_string(i) };
                    genommen.push_back(i);
                }
            } catch (const Stueckfehler& e) {
                gefangen = e.schritt;
            }
            erwarteAusgang(f, gefangen, genommen);
        }
    }
}

// The same through auffaechern, which reads the first chunk on the calling thread itself.
TEST(Auffaecherung, AuffaechernTakesOverInOrderAndThrowsTheFirstError)
{
    for (const Fehlerfall& f : fehlerfaelle) {
        SCOPED_TRACE(f.name);
        std::vector<std::size_t> genommen;
        std::vector<int> gelaufen(6, 0);
        std::string gefangen;
        try {
            auffaechern(
                6,
                [&f, &gelaufen](std::size_t i, int faden) {
                    ++gelaufen[i];
                    if (i == 0) {
                        EXPECT_EQ(faden, 0);
                    }
                    if (f.arbeitWirft.contains(i))
                        throw Stueckfehler { "arbeit " + std::to_string(i) };
                },
                [&f, &genommen, &gelaufen](std::size_t i) {
                    EXPECT_EQ(gelaufen[i], 1);
                    if (f.nimmWirft.contains(i))
                        throw Stueckfehler { "nimm " + std::to_string(i) };
                    genommen.push_back(i);
                });
        } catch (const Stueckfehler& e) {
            gefangen = e.schritt;
        }
        erwarteAusgang(f, gefangen, genommen);
        // No chunk ran twice, whatever was dropped after the error.
        EXPECT_TRUE(std::all_of(gelaufen.begin(), gelaufen.end(), [](int n) { return n <= 1; }));
    }
}

// The later chunk throws first in time; the earlier one's error is still the one thrown.
TEST(Auffaecherung, AnEarlierChunkThatThrowsLaterInTimeWins)
{
    std::atomic<bool> spaetererGeworfen = false;
    Auffaecherung faecher(3);
    faecher.gib([](int) {});
    faecher.gib([&spaetererGeworfen](int) {
        spaetererGeworfen.wait(false);
        throw std::runtime_error("früh im Text");
    });
    faecher.gib([](int) {});
    faecher.gib([&spaetererGeworfen](int) {
        spaetererGeworfen = true;
        spaetererGeworfen.notify_all();
        throw std::runtime_error("spät im Text");
    });
    try {
        faecher.warte();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "früh im Text");
    }
}

TEST(Auffaecherung, NoChunkBeginsAfterAnError)
{
    // On the calling thread alone the order is fixed: the chunks after the erring one never run.
    std::vector<std::size_t> gelaufen;
    Auffaecherung faecher(0);
    for (std::size_t i = 0; i < 5; ++i) {
        faecher.gib([&gelaufen, i](int) {
            gelaufen.push_back(i);
            if (i == 1)
                throw 42; // not even a std::exception
        });
    }
    EXPECT_THROW(faecher.warte(), int);
    EXPECT_EQ(gelaufen, (std::vector<std::size_t> { 0, 1 }));
    // A chunk given afterwards does not run either; waiting for it throws the same error.
    faecher.gib([&gelaufen](int) { gelaufen.push_back(99); });
    EXPECT_THROW(faecher.warte(), int);
    EXPECT_EQ(gelaufen.size(), 2u);
}

// A fan-out made by a job that is stopped (Stoppbereich) begins none of its chunks, on any
// thread, and waiting throws Abgebrochen; the job's stop reaches the chunks' own threads, so a
// reader deep inside a chunk ends too.
TEST(Auffaecherung, AStoppedJobBeginsNoChunk)
{
    std::stop_source quelle;
    const Stoppbereich bereich(quelle.get_token());
    std::atomic<int> gelaufen = 0;
    std::atomic<int> gesehen = 0;
    {
        Auffaecherung faecher(3);
        for (int i = 0; i < 3; ++i) {
            faecher.gib([&](int) {
                ++gelaufen;
                if (Stoppbereich::aktuell().stop_possible())
                    ++gesehen;
            });
        }
        faecher.warte();
    }
    EXPECT_EQ(gelaufen.load(), 3);
    EXPECT_EQ(gesehen.load(), 3) << "the job's stop is in force on every thread";

    quelle.request_stop();
    gelaufen = 0;
    Auffaecherung faecher(3);
    for (int i = 0; i < 6; ++i)
        faecher.gib([&](int) { ++gelaufen; });
    EXPECT_THROW(faecher.warte(), Abgebrochen);
    EXPECT_EQ(gelaufen.load(), 0);
}

TEST(Auffaecherung, NothingToDoAndOneChunk)
{
    int aufrufe = 0;
    auffaechern(0, [&aufrufe](std::size_t, int) { ++aufrufe; }, [&aufrufe](std::size_t) { ++aufrufe; });
    EXPECT_EQ(aufrufe, 0);
    Auffaecherung leer(4);
    EXPECT_NO_THROW(leer.warte());
    EXPECT_NO_THROW(leer.warteBis(3));

    // One chunk runs on the calling thread: no thread is started for it.
    EXPECT_EQ(Auffaecherung::helferFuer(1), 0);
    EXPECT_EQ(Auffaecherung::helferFuer(0), 0);
    const Qt::HANDLE aufrufer = QThread::currentThreadId();
    Qt::HANDLE gelaufenAuf = nullptr;
    int genommen = 0;
    auffaechern(
        1,
        [&gelaufenAuf](std::size_t, int faden) {
            EXPECT_EQ(faden, 0);
            gelaufenAuf = QThread::currentThreadId();
        },
        [&genommen](std::size_t i) {
            EXPECT_EQ(i, 0u);
            ++genommen;
        });
    EXPECT_EQ(gelaufenAuf, aufrufer);
    EXPECT_EQ(genommen, 1);
}

TEST(Auffaecherung, MoreChunksThanThreadsAllRunOnceEachThreadWithItsOwnNumber)
{
    constexpr std::size_t anzahl = 200;
    EXPECT_LE(Auffaecherung::helferFuer(anzahl) + 1, std::max(QThread::idealThreadCount(), 1));
    std::vector<int> laeufe(anzahl, 0);
    std::mutex sperre;
    std::set<std::pair<Qt::HANDLE, int>> faeden; // thread and the number it was given
    std::vector<std::size_t> genommen;
    {
        Auffaecherung faecher(2);
        for (std::size_t i = 0; i < anzahl; ++i) {
            faecher.gib([&, i](int faden) {
                ++laeufe[i];
                const std::lock_guard s(sperre);
                faeden.insert({ QThread::currentThreadId(), faden });
            });
        }
        for (std::size_t i = 0; i < anzahl; i += 7) {
            faecher.warteBis(i);
            for (std::size_t k = 0; k <= i; ++k)
                ASSERT_EQ(laeufe[k], 1) << "chunk " << k << " not done when waiting up to " << i;
            genommen.push_back(i);
        }
        faecher.warte();
    }
    EXPECT_TRUE(std::all_of(laeufe.begin(), laeufe.end(), [](int n) { return n == 1; }));
    std::set<Qt::HANDLE> handles;
    std::set<int> nummern;
    for (const auto& [handle, nummer] : faeden) {
        handles.insert(handle);
        nummern.insert(nummer);
        EXPECT_GE(nummer, 0);
        EXPECT_LE(nummer, 2);
        if (nummer == 0) {
            EXPECT_EQ(handle, QThread::currentThreadId());
        }
    }
    // Each thread keeps its number: as many numbers as threads.
    EXPECT_EQ(handles.size(), nummern.size());
}

// Leaving without waiting (an exception on the calling thread): chunks not begun are dropped,
// the running ones finish, every thread is joined before the object is gone.
TEST(Auffaecherung, GoingAwayWithChunksLeftJoinsEveryThread)
{
    std::atomic<int> begonnen = 0;
    std::atomic<int> beendet = 0;
    {
        Auffaecherung faecher(3);
        for (int i = 0; i < 1000; ++i) {
            faecher.gib([&](int) {
                ++begonnen;
                QThread::usleep(50);
                ++beendet;
            });
        }
    }
    EXPECT_EQ(begonnen.load(), beendet.load());
    EXPECT_LE(begonnen.load(), 1000);
}

// Fan-outs inside the chunks of another, every thread busy at once: each inner fan-out gets
// threads of its own instead of waiting for threads that wait for it. All twenty chunks must
// be running at the same moment before any may end; twice, so the second round runs on the
// threads the first one left.
TEST(Auffaecherung, FanOutsInsideChunksGetThreadsWhileAllAreBusy)
{
    constexpr int aussen = 5; // the calling thread and four helpers
    constexpr int innen = 4; // each outer chunk's thread and three helpers
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE("round " + std::to_string(runde));
        std::mutex sperre;
        std::condition_variable bedingung;
        int da = 0;
        int verpasst = 0; // chunks that gave up waiting for the others
        const auto stueck = [&](int) {
            std::unique_lock s(sperre);
            if (++da == aussen * innen)
                bedingung.notify_all();
            if (!bedingung.wait_for(s, std::chrono::seconds(20), [&] { return da >= aussen * innen; }))
                ++verpasst;
        };
        Auffaecherung faecher(aussen - 1);
        for (int i = 0; i < aussen; ++i) {
            faecher.gib([&](int) {
                Auffaecherung drinnen(innen - 1);
                for (int k = 0; k < innen; ++k)
                    drinnen.gib(stueck);
                drinnen.warte();
            });
        }
        faecher.warte();
        EXPECT_EQ(verpasst, 0);
        EXPECT_EQ(da, aussen * innen);
    }
}

} // namespace
} // namespace pq
