#include "platform/Auffaecherung.h"
#include "platform/Abgebrochen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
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
    std::atomic<bool> belegt[3] = { false, false, false }; // by number: a chunk runs under it
    std::atomic<int> doppelt = 0; // chunks that found their number on another thread
    std::vector<std::size_t> genommen;
    {
        Auffaecherung faecher(2);
        for (std::size_t i = 0; i < anzahl; ++i) {
            faecher.gib([&, i](int faden) {
                ASSERT_GE(faden, 0);
                ASSERT_LE(faden, 2);
                if (belegt[faden].exchange(true))
                    ++doppelt;
                ++laeufe[i];
                {
                    const std::lock_guard s(sperre);
                    faeden.insert({ QThread::currentThreadId(), faden });
                }
                belegt[faden] = false;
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
    // A number's scratch space is used by one thread at a time: the calling thread has 0, and
    // a helper going back to the pool leaves its number to the next one.
    EXPECT_EQ(doppelt.load(), 0);
    for (const auto& [handle, nummer] : faeden)
        EXPECT_EQ(nummer == 0, handle == QThread::currentThreadId()) << "number " << nummer;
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

// Threads wait here until all have come. False if they did not within a minute: a fault that
// would otherwise leave the test hanging.
class Schranke
{
public:
    explicit Schranke(int anzahl)
        : m_anzahl(anzahl)
    {
    }

    bool erreiche()
    {
        std::unique_lock s(m_sperre);
        if (++m_da == m_anzahl)
            m_bedingung.notify_all();
        return m_bedingung.wait_for(s, std::chrono::minutes(1), [this] { return m_da >= m_anzahl; });
    }

private:
    const int m_anzahl;
    int m_da = 0;
    std::mutex m_sperre;
    std::condition_variable m_bedingung;
};

// A pool of two threads of its own, for cases that need to know when every thread is busy.
struct KleinerVorrat : QThreadPool
{
    KleinerVorrat()
    {
        setMaxThreadCount(2);
        setExpiryTimeout(-1);
    }
};

// A fan-out on the given pool, or on the process's without one.
void fuegeAus(std::optional<Auffaecherung>& faecher, int helfer, QThreadPool* vorrat)
{
    if (vorrat)
        faecher.emplace(helfer, *vorrat);
    else
        faecher.emplace(helfer);
}

// Both threads of the pool run chunks of an outer fan-out (the calling thread runs the third),
// and none ends before all three have run a fan-out of their own to its end. Every one of these
// finds no free thread: it runs all its chunks on its own thread instead of waiting for one that
// its parent, or a chunk waiting for it, holds.
TEST(Auffaecherung, ANestedFanOutWhoseParentHoldsTheLastThreadRunsItsChunksItself)
{
    KleinerVorrat vorrat;
    constexpr int aussen = 3;
    constexpr int innen = 4;
    Schranke alleDa(aussen);
    Schranke alleFertig(aussen);
    std::mutex sperre;
    std::vector<Qt::HANDLE> aussenAuf(aussen);
    std::vector<std::vector<std::pair<Qt::HANDLE, int>>> innenAuf(aussen); // thread and number
    {
        Auffaecherung faecher(aussen - 1, vorrat);
        for (int i = 0; i < aussen; ++i) {
            faecher.gib([&, i](int) {
                aussenAuf[std::size_t(i)] = QThread::currentThreadId();
                ASSERT_TRUE(alleDa.erreiche()) << "the outer chunks did not all run at once";
                Auffaecherung drinnen(innen - 1, vorrat);
                for (int k = 0; k < innen; ++k) {
                    drinnen.gib([&, i](int faden) {
                        const std::lock_guard s(sperre);
                        innenAuf[std::size_t(i)].push_back({ QThread::currentThreadId(), faden });
                    });
                }
                drinnen.warte();
                EXPECT_TRUE(alleFertig.erreiche()) << "a fan-out inside did not end";
            });
        }
        faecher.warte();
    }
    EXPECT_EQ(std::set<Qt::HANDLE>(aussenAuf.begin(), aussenAuf.end()).size(), std::size_t(aussen));
    for (int i = 0; i < aussen; ++i) {
        SCOPED_TRACE("outer chunk " + std::to_string(i));
        ASSERT_EQ(innenAuf[std::size_t(i)].size(), std::size_t(innen));
        for (const auto& [faden, nummer] : innenAuf[std::size_t(i)]) {
            EXPECT_EQ(faden, aussenAuf[std::size_t(i)]);
            EXPECT_EQ(nummer, 0);
        }
    }
}

// Fan-outs three deep, each asking for more helpers than the pool has: every chunk runs once,
// and on no more threads than the pool's and the one that made the outermost fan-out.
TEST(Auffaecherung, NestedFanOutsStayOnThePoolsThreads)
{
    KleinerVorrat klein;
    struct Fall
    {
        const char* name;
        QThreadPool* vorrat;
        int faeden;
    };
    for (const Fall& f : { Fall { "a pool of two", &klein, 2 },
             Fall { "the process's pool", nullptr, Auffaecherung::vorratsFaeden() } }) {
        SCOPED_TRACE(f.name);
        const int breite = f.faeden + 3;
        std::mutex sperre;
        std::set<Qt::HANDLE> faeden;
        std::atomic<int> blaetter = 0;
        std::function<void(int)> ebene = [&](int tiefe) {
            {
                const std::lock_guard s(sperre);
                faeden.insert(QThread::currentThreadId());
            }
            if (tiefe == 3) {
                ++blaetter;
                return;
            }
            std::optional<Auffaecherung> faecher;
            fuegeAus(faecher, 2 * breite, f.vorrat);
            for (int i = 0; i < breite; ++i)
                faecher->gib([&, tiefe](int) { ebene(tiefe + 1); });
            faecher->warte();
        };
        ebene(0);
        EXPECT_EQ(blaetter.load(), breite * breite * breite);
        EXPECT_LE(faeden.size(), std::size_t(f.faeden) + 1);
    }
}

// An error inside a nested fan-out reaches the outer one's caller, and the first in document
// order wins there too (outer chunk first, then its inner chunk), on any pool.
TEST(Auffaecherung, ErrorsOfNestedFanOutsComeInDocumentOrder)
{
    struct Fall
    {
        const char* name;
        std::set<std::pair<int, int>> werfen; // outer and inner chunk
        std::string erwartet;
    };
    const Fall faelle[] = {
        { "none", {}, "" },
        { "a later outer chunk's first inner chunk", { { 0, 3 }, { 2, 0 } }, "0/3" },
        { "two in one inner fan-out", { { 1, 2 }, { 1, 1 } }, "1/1" },
        { "the very last", { { 2, 3 } }, "2/3" },
    };
    KleinerVorrat klein;
    for (QThreadPool* vorrat : { static_cast<QThreadPool*>(&klein), static_cast<QThreadPool*>(nullptr) }) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(f.name) + (vorrat ? ", a pool of two" : ", the process's pool"));
            std::atomic<int> gelaufen = 0;
            std::string gefangen;
            try {
                std::optional<Auffaecherung> faecher;
                fuegeAus(faecher, 2, vorrat);
                for (int i = 0; i < 3; ++i) {
                    faecher->gib([&, i](int) {
                        std::optional<Auffaecherung> drinnen;
                        fuegeAus(drinnen, 3, vorrat);
                        for (int k = 0; k < 4; ++k) {
                            drinnen->gib([&, i, k](int) {
                                ++gelaufen;
                                if (f.werfen.contains({ i, k }))
                                    throw Stueckfehler { std::to_string(i) + "/" + std::to_string(k) };
                            });
                        }
                        drinnen->warte();
                    });
                }
                faecher->warte();
            } catch (const Stueckfehler& e) {
                gefangen = e.schritt;
            }
            EXPECT_EQ(gefangen, f.erwartet);
            if (f.werfen.empty()) {
                EXPECT_EQ(gelaufen.load(), 12);
            }
        }
    }
}

// A job stopped while its fan-out's chunks run on the pool's threads: the fan-outs those chunks
// make then begin none of their chunks, since the job's stop is in force on those threads too,
// and the caller gets Abgebrochen.
TEST(Auffaecherung, AStopReachesFanOutsMadeOnThePoolsThreads)
{
    KleinerVorrat vorrat;
    std::stop_source quelle;
    const Stoppbereich bereich(quelle.get_token());
    constexpr int aussen = 3;
    Schranke alleDa(aussen);
    Schranke gestoppt(aussen);
    std::atomic<int> innenGelaufen = 0;
    std::atomic<int> abgebrochen = 0;
    {
        Auffaecherung faecher(aussen - 1, vorrat);
        for (int i = 0; i < aussen; ++i) {
            faecher.gib([&, i](int) {
                ASSERT_TRUE(alleDa.erreiche());
                if (i == 0)
                    quelle.request_stop();
                ASSERT_TRUE(gestoppt.erreiche());
                Auffaecherung drinnen(3, vorrat);
                for (int k = 0; k < 4; ++k)
                    drinnen.gib([&](int) { ++innenGelaufen; });
                try {
                    drinnen.warte();
                } catch (const Abgebrochen&) {
                    ++abgebrochen;
                    throw;
                }
            });
        }
        EXPECT_THROW(faecher.warte(), Abgebrochen);
        // Gone only when the chunks still running after the first error are done too.
    }
    EXPECT_EQ(innenGelaufen.load(), 0);
    EXPECT_EQ(abgebrochen.load(), aussen);
}

// Quitting while a fan-out's chunks still run, on the pool's threads too: nothing waits for them.
TEST(Auffaecherung, AFanOutStillRunningAtQuitHoldsNothingUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits while the chunks still hold what they allocated; this test is about the
    // exit itself.
    const test::OhneLeckpruefungImKind ohneLeckpruefung;
    EXPECT_EXIT(
        {
            // Never set and never destroyed: the chunks wait on it until the process ends.
            static auto* const nie = new std::atomic<bool>(false);
            static auto* const begonnen = new std::atomic<int>(0);
            // A job's thread: one chunk runs on it, the other on a thread of the pool.
            std::thread([] {
                Auffaecherung faecher(1);
                for (int i = 0; i < 2; ++i) {
                    faecher.gib([](int) {
                        ++*begonnen;
                        begonnen->notify_all();
                        nie->wait(false);
                    });
                }
                faecher.warte();
            }).detach();
            for (int n = begonnen->load(); n < 2; n = begonnen->load())
                begonnen->wait(n);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace pq
