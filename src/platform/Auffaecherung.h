#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace pq {

// Work cut into pieces in document order, run on the calling thread and up to `helfer` more
// threads. A piece is a function that gets the number of the thread it runs on (0 for the
// calling thread, 1 … helfer for the others), so that each thread can keep its own scratch
// space. Pieces are begun in the order they were given; the first piece that throws stops
// every later piece that has not begun, and waiting throws that piece's exception: the error a
// single thread going through the pieces in order would have met first.
//
// The threads are taken as pieces come, from threads the process keeps for this (starting and
// ending a thread costs more than many a piece; a fan-out within a piece of another takes
// further threads, so none waits for a thread that waits for it). The destructor drops the
// pieces not begun and waits until the running ones are done and every thread taken has left
// this object, so nothing a piece uses may go before the Auffaecherung does (declare it after
// what the pieces touch).
class Auffaecherung
{
public:
    using Stueck = std::function<void(int faden)>;

    // `helfer` threads besides the calling one; negative counts as none.
    explicit Auffaecherung(int helfer);
    ~Auffaecherung();
    Auffaecherung(const Auffaecherung&) = delete;
    Auffaecherung& operator=(const Auffaecherung&) = delete;

    // Helpers for up to QThread::idealThreadCount() threads in all, and no more than `stuecke`
    // pieces need.
    static int helferFuer(std::size_t stuecke);

    // Adds the next piece and returns its number (counted from 0), and starts another thread
    // while there are fewer than `helfer`. A piece given after an error is never run.
    std::size_t gib(Stueck stueck);

    // Runs pieces on the calling thread too until the pieces up to `stueck` are done, then
    // throws the exception of the first of them that threw.
    void warteBis(std::size_t stueck);
    // The same for every piece given so far.
    void warte();

private:
    struct Eintrag
    {
        Stueck arbeit;
        std::exception_ptr fehler;
        bool fertig = false;
    };

    bool kannBeginnen() const;
    // Runs the next piece with the lock held on entry and exit.
    void fuehreAus(std::unique_lock<std::mutex>& sperre, int faden);
    void arbeite(int faden);

    const int m_helfer;
    int m_genommen = 0; // threads taken from the process's threads
    int m_dabei = 0; // of them, those not yet gone from this object
    std::mutex m_sperre;
    std::condition_variable m_bedingung;
    std::deque<Eintrag> m_eintraege; // stable places while more are added
    std::size_t m_naechster = 0; // the next piece to begin
    std::size_t m_fertigBis = 0; // the pieces before it are all done
    std::size_t m_ersterFehler = 0; // with m_fehler: the lowest piece that threw
    bool m_fehler = false;
    bool m_ende = false;
};

// Runs `arbeit(stueck, faden)` for the pieces 0 … anzahl-1 on up to QThread::idealThreadCount()
// threads, and `nimm(stueck)` on the calling thread for each piece in order as soon as it is
// done. The calling thread reads piece 0 itself while the others begin theirs (a caller may
// make the first piece shorter, since this thread takes over the rest afterwards). Throws the
// first exception in the order arbeit(0), nimm(0), arbeit(1), nimm(1), …; once one is thrown,
// no further piece begins and every thread is joined before it leaves.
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
