#include "platform/Auffaecherung.h"

#include "platform/Abgebrochen.h"

#include <QThread>

#include <algorithm>
#include <limits>
#include <system_error>
#include <thread>

namespace pq {

namespace {

// Threads kept for fan-outs: an idle one takes the next job, and a job that finds none idle
// starts another. They live as long as the process (never joined: a thread still busy when
// main() returns must not hold up the exit), so the object is never destroyed either.
class Faedenvorrat
{
public:
    static Faedenvorrat& prozess()
    {
        static Faedenvorrat* vorrat = new Faedenvorrat;
        return *vorrat;
    }

    // Hands the job to an idle thread, or to a new one; false when none could be started.
    bool starte(std::function<void()> auftrag)
    {
        std::unique_lock sperre(m_sperre);
        if (std::ssize(m_auftraege) >= m_wartend) {
            try {
                std::thread([this] { arbeite(); }).detach();
            } catch (const std::system_error&) {
                return false;
            }
        }
        m_auftraege.push_back(std::move(auftrag));
        sperre.unlock();
        m_bedingung.notify_one();
        return true;
    }

private:
    void arbeite()
    {
        std::unique_lock sperre(m_sperre);
        for (;;) {
            ++m_wartend;
            m_bedingung.wait(sperre, [this] { return !m_auftraege.empty(); });
            --m_wartend;
            std::function<void()> auftrag = std::move(m_auftraege.front());
            m_auftraege.pop_front();
            sperre.unlock();
            auftrag();
            auftrag = nullptr;
            sperre.lock();
        }
    }

    std::mutex m_sperre;
    std::condition_variable m_bedingung;
    std::deque<std::function<void()>> m_auftraege;
    std::ptrdiff_t m_wartend = 0;
};

} // namespace

Auffaecherung::Auffaecherung(int helfer)
    : m_helfer(std::max(helfer, 0))
    , m_stopp(Stoppbereich::aktuell())
{
}

Auffaecherung::~Auffaecherung()
{
    std::unique_lock sperre(m_sperre);
    m_ende = true;
    m_bedingung.notify_all();
    m_bedingung.wait(sperre, [this] { return m_dabei == 0; });
}

int Auffaecherung::helferFuer(std::size_t stuecke)
{
    const auto faeden = static_cast<std::size_t>(std::max(QThread::idealThreadCount(), 1));
    return static_cast<int>(std::min(faeden, std::max<std::size_t>(stuecke, 1)) - 1);
}

std::size_t Auffaecherung::gib(Stueck stueck)
{
    std::size_t nummer;
    {
        const std::lock_guard sperre(m_sperre);
        nummer = m_eintraege.size();
        m_eintraege.push_back(Eintrag { std::move(stueck), nullptr, false });
        // A thread for each chunk, up to the helpers: the calling thread is often busy with
        // work of its own until it waits.
        // The job waits for this lock before it does anything, so the counts are right by then.
        if (m_genommen < m_helfer) {
            const int faden = m_genommen + 1;
            const bool genommen = Faedenvorrat::prozess().starte([this, faden] {
                arbeite(faden);
                const std::lock_guard sperre(m_sperre);
                --m_dabei;
                // Under the lock: the destructor, waiting for this, cannot end before it is said.
                m_bedingung.notify_all();
            });
            // Without a thread the chunks still run, on the threads there are.
            m_genommen = genommen ? faden : m_helfer;
            m_dabei += genommen ? 1 : 0;
        }
    }
    m_bedingung.notify_one();
    return nummer;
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
    for (;;) {
        m_bedingung.wait(sperre, [this] { return m_ende || kannBeginnen(); });
        if (m_ende)
            return;
        fuehreAus(sperre, faden);
    }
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
        if (kannBeginnen())
            fuehreAus(sperre, 0);
        else
            m_bedingung.wait(sperre);
    }
    if (m_fehler && m_ersterFehler <= stueck)
        std::rethrow_exception(m_eintraege[m_ersterFehler].fehler);
}

void Auffaecherung::warte()
{
    warteBis(std::numeric_limits<std::size_t>::max());
}

} // namespace pq
