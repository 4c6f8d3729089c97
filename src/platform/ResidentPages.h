// Read-only bytes the program has finished with, such as a document built
// into the executable once it has been read: their whole pages leave the
// process's resident memory.  The bytes stay readable and unchanged; the
// system brings the pages back from the executable when they are read again.
#pragma once

#include <cstddef>

namespace SV::Platform
{

// The whole pages inside [data, data + size) are released when the range
// lies in the never-writable data of the program or of a library (its
// constant data, mapped from its file); the part pages at either end stay.
// Nothing happens for other memory (the heap, say, whose bytes would be
// lost), for null or empty ranges, or when the system refuses.
void ReleaseReadOnlyPages(const void* data, size_t size) noexcept;

} // namespace SV::Platform

namespace SV::Platform
{

// Makes the next allocations of the calling thread's heap, up to about
// bytes, land on memory that is already resident: a thread with time to
// spare (one waiting for another) takes at once the page faults that the
// work after it would otherwise take one page at a time, or a thread about
// to allocate much takes them at once, which costs a fraction of taking
// them one by one.  The memory stays with the heap until EndHeapReserve
// (call both on the same thread); a second reserve on the thread before that
// does nothing.  Each thread has its own.  Nothing changes but the time
// the faults are taken, and nothing happens when memory is short.
void ReserveHeap(size_t bytes) noexcept;
// Lets the heap hand back to the system what of the reserve was not used.
void EndHeapReserve() noexcept;
// Makes the whole pages inside [data, data + size) resident and writable at
// once, before memory about to be written in full is written: one call for
// all of them rather than a page fault each.  The bytes do not change.
void MakeResident(void* data, size_t size) noexcept;
// Hands back to the system the whole free pages inside every thread's heap,
// not only those at its top: after a phase that freed much (a start-up's
// temporary work), while no other thread allocates much.
void ReleaseFreeHeap() noexcept;

} // namespace SV::Platform
