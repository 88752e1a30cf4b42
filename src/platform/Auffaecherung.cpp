#include "platform/Auffaecherung.h"

#include <QThread>
#include <algorithm>
#include <limits>

namespace pq {

Auffaecherung::Auffaecherung(int helfer)
    : m_helfer(std::max(helfer, 0))
{
}

Auffaecherung::~Auffaecherung()
{
    {
        const std::lock_guard sperre(m_sperre);
        m_ende = true;
    }
    m_bedingung.notify_all();
    m_faeden.clear(); // joins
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
        // A thread for each piece, up to the helpers: the calling thread is often busy with
        // work of its own until it waits.
        if (const int faden = static_cast<int>(m_faeden.size()); faden < m_helfer)
            m_faeden.emplace_back([this, faden] { arbeite(faden + 1); });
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
        e.arbeit(faden);
    } catch (...) {
        fehler = std::current_exception();
    }
    sperre.lock();
    e.fertig = true;
    e.arbeit = nullptr; // what the piece holds goes on its own thread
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
        // Pieces are begun in order, so those before the first error are all begun already;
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
