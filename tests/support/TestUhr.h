#pragma once

#include "platform/Uhr.h"

#include <QList>
#include <functional>
#include <mutex>

namespace pq::test {

// A clock for tests: every sleep returns at once and moves the time on by its length, so a
// job that would wait minutes runs in microseconds. Records each sleep that began (also one
// cut short by a stop) and can act at the start of the n-th one, e.g. request a stop there.
class TestUhr : public Uhr
{
public:
    // Called at the start of each sleep with its number (from 1) before it is decided; a stop
    // requested here cuts that sleep short.
    std::function<void(int nummer)> beimSchlafen;

    Zeitpunkt jetzt() const override
    {
        std::lock_guard sperre(m_mutex);
        return m_jetzt;
    }

    bool schlafe(Dauer dauer, std::stop_token stopp) override
    {
        int nummer = 0;
        {
            std::lock_guard sperre(m_mutex);
            m_schlafzeiten.append(dauer);
            nummer = int(m_schlafzeiten.size());
        }
        if (beimSchlafen)
            beimSchlafen(nummer);
        if (stopp.stop_requested())
            return false;
        std::lock_guard sperre(m_mutex);
        if (dauer > Dauer::zero())
            m_jetzt += dauer;
        return true;
    }

    // Moves the time on without a sleep (time spent in requests, say).
    void vorstellen(Dauer dauer)
    {
        std::lock_guard sperre(m_mutex);
        m_jetzt += dauer;
    }

    // Back to the start: the time, the recorded sleeps and the hook.
    void zuruecksetzen()
    {
        std::lock_guard sperre(m_mutex);
        m_jetzt = anfang;
        m_schlafzeiten.clear();
        beimSchlafen = {};
    }

    QList<Dauer> schlafzeiten() const
    {
        std::lock_guard sperre(m_mutex);
        return m_schlafzeiten;
    }

private:
    static constexpr Zeitpunkt anfang { std::chrono::hours(1) };

    mutable std::mutex m_mutex;
    Zeitpunkt m_jetzt = anfang;
    QList<Dauer> m_schlafzeiten;
};

} // namespace pq::test
