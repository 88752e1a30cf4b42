#pragma once

#include "fints/dialog/FinTSSitzung.h"

#include <QtGlobal>

namespace pq {

// The debug guard: one thread at a time may be inside the dialog's operations; the same
// thread may nest them.
class FinTSSitzung::Benutzung
{
public:
    explicit Benutzung(FinTSSitzung& sitzung)
        : m_sitzung(sitzung)
    {
        const std::thread::id ich = std::this_thread::get_id();
        if (m_sitzung.m_benutzendesThread.load() != ich) {
            std::thread::id frei {};
            const bool war_frei = m_sitzung.m_benutzendesThread.compare_exchange_strong(frei, ich);
            Q_ASSERT_X(war_frei, "FinTSSitzung", "a dialog is used by two threads at once");
            Q_UNUSED(war_frei);
        }
        ++m_sitzung.m_benutzungstiefe;
    }

    ~Benutzung()
    {
        if (--m_sitzung.m_benutzungstiefe == 0)
            m_sitzung.m_benutzendesThread.store(std::thread::id {});
    }

    Benutzung(const Benutzung&) = delete;
    Benutzung& operator=(const Benutzung&) = delete;

private:
    FinTSSitzung& m_sitzung;
};

} // namespace pq
