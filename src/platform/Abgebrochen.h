#pragma once

#include "platform/UserError.h"

#include <stop_token>
#include <utility>

namespace pq {

// A job ended because it was stopped: the user cancelled, the program quits, or whoever
// started the job gave up on it. Callers usually say in their own words what was cancelled;
// this text is the fallback.
class Abgebrochen : public UserErrorBase<Abgebrochen>
{
public:
    Abgebrochen()
        : UserErrorBase(QStringLiteral("Der Vorgang wurde abgebrochen."))
    {
    }
};

// Throws Abgebrochen when a stop has been requested. Every job calls it before anything that
// would reach the outside (a request, a question to the user), so a stop lets nothing more out.
inline void pruefeStopp(const std::stop_token& stopp)
{
    if (stopp.stop_requested())
        throw Abgebrochen();
}

// The stop of the job the calling thread works for, for loops deep inside a reader that take
// no token of their own (the rows of a file being imported). A job sets it for as long as it
// runs; a fan-out hands it on to the threads that run its chunks. Outside a job it is a token
// that never stops.
class Stoppbereich
{
public:
    explicit Stoppbereich(std::stop_token stopp)
        : m_vorher(std::exchange(aktuellerStopp(), std::move(stopp)))
    {
    }
    ~Stoppbereich() { aktuellerStopp() = std::move(m_vorher); }
    Stoppbereich(const Stoppbereich&) = delete;
    Stoppbereich& operator=(const Stoppbereich&) = delete;

    static const std::stop_token& aktuell() { return aktuellerStopp(); }

private:
    static std::stop_token& aktuellerStopp()
    {
        thread_local std::stop_token stopp;
        return stopp;
    }

    std::stop_token m_vorher;
};

// Throws Abgebrochen when the job the calling thread works for has been stopped.
inline void pruefeStopp()
{
    pruefeStopp(Stoppbereich::aktuell());
}

} // namespace pq
