#pragma once

#include <QList>

#include <cstddef>

namespace pq {

// How the process takes memory from the kernel. On this program's machines the first touch
// of a fresh page is expensive, and glibc by default gives large freed blocks straight back
// to the kernel: every open of the database would then pay for all its memory anew.
namespace Arbeitsspeicher {

// Sets the process-wide allocator policy: freed memory stays with the allocator for the next
// open or save instead of going back to the kernel. Call once, first thing in main(), before
// any other thread starts. Does nothing where the allocator is not glibc's (or under a
// sanitizer, whose allocator ignores it).
void richteEin();

// Gives the memory the allocator holds free back to the kernel, all of it, at once: for the
// end of a large chunk of work (opening the database) whose temporary memory would otherwise
// stay with the process. Takes a few milliseconds on a large heap; call it off the GUI thread.
void gibUngenutztesZurueck() noexcept;

// Asks for transparent huge pages on the 2 MiB-aligned interior of a large buffer. Call it
// right after the buffer is allocated and before it is first written; later it changes
// nothing for the pages already there. Buffers under a few MiB are left alone, and a system
// without (or with disabled) huge pages simply ignores the advice.
void grosseSeiten(void* daten, std::size_t laenge) noexcept;

// As grosseSeiten, for one of several buffers of a megabyte or two taken from the heap one
// after the other (the lists of one read): the advice covers every 2 MiB page the buffer
// reaches into, so that buffers too small for a page of their own are backed together.
// Pages already written keep their size; at most one page reaches past the last buffer.
void grosseSeitenInFolge(void* daten, std::size_t laenge) noexcept;

// Has the kernel back every page of a fresh buffer now, on several threads at once: the first
// touch of a page is the expensive part of fresh memory (on a virtual machine far more than
// the zeroing), and a buffer that one thread then fills (a read) would pay it all on that
// thread. Buffers under a few MiB are left alone. Call it after grosseSeiten, before the
// buffer is written; the contents stay as they were.
void beruehreVorab(void* daten, std::size_t laenge);

// Makes room for `anzahl` more elements of a list at once, backed by huge pages where the
// system offers them: fresh memory otherwise costs a page fault per 4 KiB on its first
// touch, which for 100,000 postings weighs more than reading them.
template <class T> void reserviere(QList<T>& liste, qsizetype anzahl)
{
    if (anzahl <= 0)
        return;
    liste.reserve(liste.size() + anzahl);
    grosseSeiten(liste.data(), std::size_t(liste.capacity()) * sizeof(T));
}

} // namespace Arbeitsspeicher

} // namespace pq
