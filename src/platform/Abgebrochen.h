#pragma once

#include "platform/UserError.h"

#include <stop_token>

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

} // namespace pq
