#include "platform/Arbeitsspeicher.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>

namespace pq {
namespace {

// The policy, the advice and the touch ahead change no byte: a buffer advised before its first
// write holds what is written into it, whatever its size and where it starts, bytes written
// before the touch (on several threads, in chunks that begin anywhere in a page) are still
// there after it, and a buffer too small or absent is left alone. The policy may be set more
// than once.
TEST(Arbeitsspeicher, RatschlagLaesstDatenUnveraendert)
{
    Arbeitsspeicher::richteEin();
    Arbeitsspeicher::richteEin();
    Arbeitsspeicher::grosseSeiten(nullptr, 64 * 1024 * 1024);
    Arbeitsspeicher::beruehreVorab(nullptr, 64 * 1024 * 1024);
    constexpr std::size_t mib = 1024 * 1024;
    for (const std::size_t groesse : { std::size_t(1), 4096 + std::size_t(3), 8 * mib - 1, 8 * mib, 13 * mib + 7 }) {
        for (const std::size_t versatz : { 0, 1, 4095 }) {
            SCOPED_TRACE(std::to_string(groesse) + " bytes at " + std::to_string(versatz));
            QByteArray puffer(qsizetype(groesse + versatz), Qt::Uninitialized);
            char* daten = puffer.data() + versatz;
            Arbeitsspeicher::grosseSeiten(daten, groesse);
            for (std::size_t i = 0; i < groesse; ++i)
                daten[i] = static_cast<char>(i * 31 + i / 4096);
            Arbeitsspeicher::beruehreVorab(daten, groesse);
            std::size_t falsch = 0;
            for (std::size_t i = 0; i < groesse; ++i)
                falsch += daten[i] != static_cast<char>(i * 31 + i / 4096) ? 1 : 0;
            EXPECT_EQ(falsch, 0u);
        }
    }
}

} // namespace
} // namespace pq
