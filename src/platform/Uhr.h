#pragma once

#include <chrono>
#include <stop_token>

namespace pq {

// A clock that keeps counting while the computer is suspended (CLOCK_BOOTTIME). A bank's
// approval deadline runs on in the real world while the laptop sleeps; steady_clock would not.
struct Bootuhr
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Bootuhr>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

// The time source and sleeper of jobs, injected so that tests run every wait instantly and
// see which waits were made. Implementations are safe to use from any thread.
class Uhr
{
public:
    using Dauer = std::chrono::nanoseconds;
    using Zeitpunkt = Bootuhr::time_point;

    virtual ~Uhr() = default;

    virtual Zeitpunkt jetzt() const = 0;
    // Sleeps for `dauer` (nothing for zero or less) and returns true, or returns false at once
    // when a stop is requested before or during the sleep.
    virtual bool schlafe(Dauer dauer, std::stop_token stopp) = 0;

    // `schlafe`, throwing Abgebrochen when it was cut short by a stop.
    void warte(Dauer dauer, const std::stop_token& stopp);

    // The real clock: CLOCK_BOOTTIME, with sleeps that end within moments of a stop and that
    // count time spent suspended.
    static Uhr& system();
};

} // namespace pq
