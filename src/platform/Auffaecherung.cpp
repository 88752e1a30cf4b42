#include "platform/Auffaecherung.h"

#include "platform/Abgebrochen.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <limits>

namespace pq {

namespace {

// The threads every fan-out of the process takes its helpers from: as many as there are cores
// beside the one the caller works on, kept once started (starting and ending a thread costs
// more than many a chunk), so nested fan-outs and fan-outs of jobs side by side share them
// instead of each starting threads of its own.
//
// The pool is made once and never destroyed, on purpose: QThreadPool's destructor waits for
// the tasks still running, and a fan-out still busy on a job's thread when main() returns
// must not hold up quitting. Its idle threads just wait until the process ends, and a leak
// check finds it through this pointer. It is not QThreadPool::globalInstance(), which
// QCoreApplication's destructor waits for.
QThreadPool& prozessVorrat()
{
    static QThreadPool* const vorrat = [] {
        auto* v = new QThreadPool;
        v->setObjectName(QStringLiteral("Auffaecherung"));
        v->setExpiryTimeout(-1);
        v->setMaxThreadCount(std::max(QThread::idealThreadCount() - 1, 1));
        return v;
    }();
    return *vorrat;
}

} // namespace

Auffaecherung::Auffaecherung(int helfer)
    : Auffaecherung(helfer, prozessVorrat())
{
}

Auffaecherung::Auffaecherung(int helfer, QThreadPool& vorrat)
    : m_helfer(std::max(helfer, 0))
    , m_stopp(Stoppbereich::aktuell())
    , m_vorrat(vorrat)
    , m_nummerBelegt(std::size_t(m_helfer) + 1, false)
{
}

Auffaecherung::~Auffaecherung()
{
    std::unique_lock sperre(m_sperre);
    m_ende = true;
    m_bedingung.wait(sperre, [this] { return m_dabei == 0; });
}

int Auffaecherung::helferFuer(std::size_t stuecke)
{
    const auto faeden = static_cast<std::size_t>(std::max(QThread::idealThreadCount(), 1));
    return static_cast<int>(std::min(faeden, std::max<std::size_t>(stuecke, 1)) - 1);
}

int Auffaecherung::vorratsFaeden()
{
    return prozessVorrat().maxThreadCount();
}

std::size_t Auffaecherung::gib(Stueck stueck)
{
    const std::lock_guard sperre(m_sperre);
    const std::size_t nummer = m_eintraege.size();
    m_eintraege.push_back(Eintrag { std::move(stueck), nullptr, false });
    // A thread for each chunk, up to the helpers: the calling thread is often busy with work of
    // its own until it waits.
    nimmFaeden(0);
    return nummer;
}

void Auffaecherung::nimmFaeden(std::size_t selbst)
{
    // Chunks not begun beyond those the calling thread and the threads on their way take.
    const auto ohneFaden
        = [this, selbst] { return m_eintraege.size() - m_naechster > selbst + std::size_t(m_anlaufend); };
    while (m_dabei < m_helfer && kannBeginnen() && ohneFaden()) {
        // The lowest number free: a number is on one thread at a time.
        const auto frei = std::find(m_nummerBelegt.begin() + 1, m_nummerBelegt.end(), false);
        const int faden = int(frei - m_nummerBelegt.begin());
        // Never start(): a queued task waits for a free thread, and when every thread runs a chunk
        // that waits for this fan-out, none comes. Without a thread the chunks still run, on the
        // calling thread at the latest. The task
        // waits for this lock before it does anything, so the counts are right by then.
        if (!m_vorrat.tryStart([this, faden] { arbeite(faden); }))
            return;
        *frei = true;
        ++m_dabei;
        ++m_anlaufend;
    }
}

bool Auffaecherung::kannBeginnen() const
{
    return !m_fehler && !m_ende && m_naechster < m_eintraege.size();
}

void Auffaecherung::fuehreAus(std::unique_lock<std::mutex>& sperre, int faden)
{
    const std::size_t nummer = m_naechster++;
    Eintrag& e = m_eintraege[nummer];
    sperre.unlock();
    std::exception_ptr fehler;
    try {
        const Stoppbereich bereich(m_stopp);
        pruefeStopp();
        e.arbeit(faden);
    } catch (...) {
        fehler = std::current_exception();
    }
    sperre.lock();
    e.fertig = true;
    e.arbeit = nullptr; // what the chunk holds goes on its own thread
    if (fehler) {
        e.fehler = std::move(fehler);
        if (!m_fehler || nummer < m_ersterFehler)
            m_ersterFehler = nummer;
        m_fehler = true;
    }
    while (m_fertigBis < m_eintraege.size() && m_eintraege[m_fertigBis].fertig)
        ++m_fertigBis;
    m_bedingung.notify_all();
}

void Auffaecherung::arbeite(int faden)
{
    std::unique_lock sperre(m_sperre);
    --m_anlaufend;
    // Only while there is a chunk to begin: waiting here for more would keep the thread from
    // fan-outs that have work now.
    while (kannBeginnen())
        fuehreAus(sperre, faden);
    m_nummerBelegt[std::size_t(faden)] = false;
    --m_dabei;
    // Under the lock: the destructor, waiting for this, cannot end before it is said.
    if (m_dabei == 0)
        m_bedingung.notify_all();
}

void Auffaecherung::warteBis(std::size_t stueck)
{
    std::unique_lock sperre(m_sperre);
    for (;;) {
        // Chunks are begun in order, so those before the first error are all begun already;
        // only they and the erring one need to be done.
        if (m_eintraege.empty())
            return;
        const std::size_t bis = std::min({ stueck, m_eintraege.size() - 1, m_fehler ? m_ersterFehler : stueck });
        if (m_fertigBis > bis)
            break;
        if (kannBeginnen()) {
            // Threads given back since the chunks were given take the others beside this one.
            nimmFaeden(1);
            fuehreAus(sperre, 0);
        } else {
            m_bedingung.wait(sperre);
        }
    }
    if (m_fehler && m_ersterFehler <= stueck)
        std::rethrow_exception(m_eintraege[m_ersterFehler].fehler);
}

void Auffaecherung::warte()
{
    warteBis(std::numeric_limits<std::size_t>::max());
}

} // namespace pq
