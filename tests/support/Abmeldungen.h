#pragma once

#include "fints/dialog/FinTSDienst.h"
#include "support/TestSupport.h"

#include <atomic>
#include <thread>

namespace pq::test {

// Waits until the logoffs an order started in the background are through, while this thread
// keeps running its event loop: the test servers answer from it, so a logoff that waited on a
// blocked thread would only end at its request's deadline. False if they took longer than the
// given time (the wait still goes on until they are through).
inline bool warteAufAbmeldungen(int hoechstensMs = 30'000)
{
    std::atomic<bool> fertig = false;
    std::thread warten([&] {
        FinTSDienst::warteAufAbmeldungen();
        fertig = true;
    });
    const bool rechtzeitig = warteBis([&] { return fertig.load(); }, hoechstensMs);
    warten.join();
    return rechtzeitig;
}

} // namespace pq::test
