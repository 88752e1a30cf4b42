#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

class QThreadPool;

namespace pq {

// Work cut into chunks in document order, run on the calling thread and up to `helfer` more
// threads. A chunk is a function that gets the number of the thread it runs on (0 for the
// calling thread, 1 … helfer for the others); a number is never on two threads at once, so
// each number can have scratch space of its own. Chunks are begun in the order they were
// given; the first chunk that throws stops every later chunk that has not begun, and waiting
// throws that chunk's exception: the error a single thread going through the chunks in order
// would have met first. Made inside a job (Stoppbereich), each chunk runs under that job's
// stop: once it is stopped, a chunk about to begin throws Abgebrochen instead, so a stopped
// job's fan-out ends with its running chunks.
//
// The helpers are threads of a pool the whole process shares, bounded by the cores (see
// vorratsFaeden): a chunk given takes a free one if there is one, and a thread goes back to
// the pool as soon as no chunk is left to begin. A fan-out that finds no free thread, inside a
// chunk of another fan-out that holds the last one for instance, is never queued for one: its
// chunks run on the calling thread, which works through them while it waits (warteBis), and
// on threads given back meanwhile. So a nested fan-out cannot wait for ever, and nested ones
// cannot multiply the threads. The destructor drops the chunks not begun and waits until the
// running ones are done and every thread taken has left this object, so nothing a chunk uses
// may go before the Auffaecherung does (declare it after what the chunks touch).
class Auffaecherung
{
public:
    using Stueck = std::function<void(int faden)>;

    // `helfer` threads besides the calling one; negative counts as none.
    explicit Auffaecherung(int helfer);
    // The helpers taken from `vorrat` instead of the process's pool, which must outlive this.
    Auffaecherung(int helfer, QThreadPool& vorrat);
    ~Auffaecherung();
    Auffaecherung(const Auffaecherung&) = delete;
    Auffaecherung& operator=(const Auffaecherung&) = delete;

    // Helpers for up to QThread::idealThreadCount() threads in all, and no more than `stuecke`
    // chunks need.
    static int helferFuer(std::size_t stuecke);
    // The threads of the process's pool: at most this many run chunks at once, beside the
    // threads that made the fan-outs (each works on its own).
    static int vorratsFaeden();

    // Adds the next chunk and returns its number (counted from 0), and takes another thread
    // from the pool while fewer than `helfer` are at work here. A chunk given after an error
    // is never run.
    std::size_t gib(Stueck stueck);

    // Runs chunks on the calling thread too (and takes threads given back to the pool
    // meanwhile) until the chunks up to `stueck` are done, then throws the exception of the
    // first of them that threw.
    void warteBis(std::size_t stueck);
    // The same for every chunk given so far.
    void warte();

private:
    struct Eintrag
    {
        Stueck arbeit;
        std::exception_ptr fehler;
        bool fertig = false;
    };

    bool kannBeginnen() const;
    // Takes threads from the pool for the chunks not begun beyond the `selbst` the calling
    // thread begins now; with the lock held.
    void nimmFaeden(std::size_t selbst);
    // Runs the next chunk with the lock held on entry and exit.
    void fuehreAus(std::unique_lock<std::mutex>& sperre, int faden);
    // A pool thread's task: the chunks it can begin, then back to the pool.
    void arbeite(int faden);

    const int m_helfer;
    // The stop of the job that made the fan-out (Stoppbereich), in force on every thread
    // that runs one of its chunks: once it is stopped, no further chunk begins.
    const std::stop_token m_stopp;
    QThreadPool& m_vorrat;
    int m_dabei = 0; // tasks handed to the pool and not yet gone from this object
    int m_anlaufend = 0; // of them, those not yet at their first chunk
    std::vector<bool> m_nummerBelegt; // by thread number; 0 is the calling thread's
    std::mutex m_sperre;
    std::condition_variable m_bedingung;
    std::deque<Eintrag> m_eintraege; // stable places while more are added
    std::size_t m_naechster = 0; // the next chunk to begin
    std::size_t m_fertigBis = 0; // the chunks before it are all done
    std::size_t m_ersterFehler = 0; // with m_fehler: the lowest chunk that threw
    bool m_fehler = false;
    bool m_ende = false;
};

// Runs `arbeit(stueck, faden)` for the chunks 0 … anzahl-1 on up to QThread::idealThreadCount()
// threads, and `nimm(stueck)` on the calling thread for each chunk in order as soon as it is
// done. The calling thread reads chunk 0 itself while the others begin theirs (a caller may
// make the first chunk shorter, since this thread takes over the rest afterwards). Throws the
// first exception in the order arbeit(0), nimm(0), arbeit(1), nimm(1), …; once one is thrown,
// no further chunk begins and every helper is done with it before it leaves.
template <class Arbeit, class Nimm> void auffaechern(std::size_t anzahl, Arbeit&& arbeit, Nimm&& nimm)
{
    if (anzahl == 0)
        return;
    Auffaecherung faecher(Auffaecherung::helferFuer(anzahl));
    for (std::size_t i = 1; i < anzahl; ++i)
        faecher.gib([&arbeit, i](int faden) { arbeit(i, faden); });
    arbeit(std::size_t(0), 0);
    nimm(std::size_t(0));
    for (std::size_t i = 1; i < anzahl; ++i) {
        faecher.warteBis(i - 1);
        nimm(i);
    }
}

} // namespace pq
