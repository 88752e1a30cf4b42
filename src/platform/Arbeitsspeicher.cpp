#include "platform/Arbeitsspeicher.h"

#include "platform/Auffaecherung.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>

namespace pq::Arbeitsspeicher {

void richteEin()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MiB (glibc's largest threshold) come from the heap, where they are
    // reused, instead of from a mapping of their own that is unmapped on free. Setting the
    // threshold also stops glibc from moving it on its own.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // Free memory at the top of a heap goes back to the kernel only beyond this, so the
    // memory of a closed database serves the next open. This bounds what an idle process
    // keeps after closing even a very large database.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // A growing heap asks the kernel for this much more at once.
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}

void gibUngenutztesZurueck() noexcept
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void grosseSeiten(void* daten, std::size_t laenge) noexcept
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t seite = 2 * 1024 * 1024;
    if (!daten || laenge < 4 * seite)
        return;
    const auto anfang = (reinterpret_cast<std::uintptr_t>(daten) + seite - 1) & ~(seite - 1);
    const auto ende = (reinterpret_cast<std::uintptr_t>(daten) + laenge) & ~(seite - 1);
    // Advice only: where it fails (no THP, a sanitizer's allocator) the pages stay small.
    if (ende > anfang)
        ::madvise(reinterpret_cast<void*>(anfang), ende - anfang, MADV_HUGEPAGE);
#else
    (void)daten;
    (void)laenge;
#endif
}

void grosseSeitenInFolge(void* daten, std::size_t laenge) noexcept
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t seite = 2 * 1024 * 1024;
    if (!daten || laenge < seite / 2)
        return;
    const auto anfang = reinterpret_cast<std::uintptr_t>(daten) & ~(seite - 1);
    const auto ende = (reinterpret_cast<std::uintptr_t>(daten) + laenge + seite - 1) & ~(seite - 1);
    ::madvise(reinterpret_cast<void*>(anfang), ende - anfang, MADV_HUGEPAGE);
#else
    (void)daten;
    (void)laenge;
#endif
}

void beruehreVorab(void* daten, std::size_t laenge)
{
    constexpr std::size_t seite = 2 * 1024 * 1024;
    if (!daten || laenge < 4 * seite)
        return;
    // Chunks of whole huge pages, so that no two threads fault the same one. A chunk writes
    // one byte in each small page back as it was read.
    auto* anfang = static_cast<char*>(daten);
    const auto stueckAnfang = [&](std::size_t i) {
        const auto a = reinterpret_cast<std::uintptr_t>(anfang);
        return i == 0 ? anfang : reinterpret_cast<char*>(((a + i * seite) & ~(seite - 1)));
    };
    const std::size_t stuecke = (laenge + seite - 1) / seite;
    auffaechern(
        stuecke,
        [&](std::size_t i, int) {
            char* von = stueckAnfang(i);
            char* bis = i + 1 < stuecke ? stueckAnfang(i + 1) : anfang + laenge;
            for (auto* p = reinterpret_cast<volatile unsigned char*>(von); p < reinterpret_cast<unsigned char*>(bis);
                 p += 4096)
                *p = *p;
        },
        [](std::size_t) {});
}

} // namespace pq::Arbeitsspeicher
