#pragma once

#include "platform/Abgebrochen.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <variant>

namespace pq {

// One job on a worker thread of its own (a bank fetch, an order, a PayPal fetch): runs
// `arbeit(std::stop_token)` and keeps what it returns or throws. The job must never block
// without the token: every wait, every request and every question to the user ends at once
// on a stop. Destroying the object stops the job and joins its thread.
//
// With a receiver, the outcome is handed to `fertig` on the GUI thread (queued) when the job
// ends, also after a stop; nothing arrives when the receiver has gone by then.
template <class T> class Hintergrundauftrag
{
public:
    using Wert = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    // How a job ended: exactly one of the two is set.
    struct Ausgang
    {
        std::optional<Wert> wert;
        std::exception_ptr fehler;

        // What the job returned; rethrows what it threw.
        Wert hole() const
        {
            if (fehler)
                std::rethrow_exception(fehler);
            if (!wert)
                throw std::logic_error("the job has not finished");
            return *wert;
        }

        // True when the job ended because it was stopped.
        bool abgebrochen() const
        {
            if (!fehler)
                return false;
            try {
                std::rethrow_exception(fehler);
            } catch (const Abgebrochen&) {
                return true;
            } catch (...) {
                return false;
            }
        }
    };

    using Meldung = std::function<void(const Ausgang& ausgang)>;

    template <class F>
    explicit Hintergrundauftrag(F arbeit, QObject* empfaenger = nullptr, Meldung fertig = {})
        : m_thread([this, arbeit = std::move(arbeit), ziel = QPointer<QObject>(empfaenger),
                       hatZiel = empfaenger != nullptr, fertig = std::move(fertig)](std::stop_token stopp) mutable {
            fuehreAus(arbeit, stopp);
            if (hatZiel && fertig)
                melde(ziel, std::move(fertig));
        })
    {
    }

    Hintergrundauftrag(const Hintergrundauftrag&) = delete;
    Hintergrundauftrag& operator=(const Hintergrundauftrag&) = delete;

    // Any thread.
    void stoppe() { m_thread.request_stop(); }
    bool gestoppt() const { return m_thread.get_stop_token().stop_requested(); }
    bool fertig() const { return m_fertig.load(); }

    // Blocks until the job has ended. Never call it on the GUI thread for a job that may wait
    // on the GUI thread (a question to the user).
    void warte()
    {
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
    }

    // Valid once `fertig` is true.
    const Ausgang& ausgang() const { return m_ausgang; }

private:
    template <class F> void fuehreAus(F& arbeit, std::stop_token stopp)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                arbeit(stopp);
                m_ausgang.wert.emplace();
            } else {
                m_ausgang.wert = arbeit(stopp);
            }
        } catch (...) {
            m_ausgang.fehler = std::current_exception();
        }
        m_fertig = true;
    }

    void melde(const QPointer<QObject>& ziel, Meldung fertig)
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return; // the program is ending; nobody is left to tell
        // Posted to the application object, and the receiver checked there: a QPointer may
        // only be read on the thread that deletes its object.
        QMetaObject::invokeMethod(
            app,
            [ziel, fertig = std::move(fertig), ausgang = m_ausgang] {
                if (ziel)
                    fertig(ausgang);
            },
            Qt::QueuedConnection);
    }

    Ausgang m_ausgang;
    std::atomic<bool> m_fertig { false };
    // Last member: joined before anything the job writes to goes.
    std::jthread m_thread;
};

} // namespace pq
