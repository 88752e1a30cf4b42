#include "platform/Uhr.h"

#include "platform/Abgebrochen.h"

#include <condition_variable>
#include <mutex>
#include <time.h>

namespace pq {

namespace {

class Systemuhr final : public Uhr
{
public:
    Zeitpunkt jetzt() const override { return Bootuhr::now(); }

    bool schlafe(Dauer dauer, std::stop_token stopp) override
    {
        const Zeitpunkt ende = Bootuhr::now() + dauer;
        // Condition variables time out on the monotonic clock, which stands still while the
        // computer is suspended. Waiting in short slices and comparing with the boot clock
        // lets a sleep that spans a suspend end soon after the resume.
        constexpr auto scheibe = std::chrono::milliseconds(500);
        std::mutex mutex;
        std::condition_variable_any bedingung;
        std::unique_lock sperre(mutex);
        while (!stopp.stop_requested()) {
            const Dauer rest = ende - Bootuhr::now();
            if (rest <= Dauer::zero())
                return true;
            bedingung.wait_for(sperre, stopp, std::min<Dauer>(rest, scheibe), [] { return false; });
        }
        return false;
    }
};

} // namespace

Bootuhr::time_point Bootuhr::now() noexcept
{
    timespec ts {};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

void Uhr::warte(Dauer dauer, const std::stop_token& stopp)
{
    if (!schlafe(dauer, stopp))
        throw Abgebrochen();
}

Uhr& Uhr::system()
{
    static Systemuhr uhr;
    return uhr;
}

} // namespace pq
