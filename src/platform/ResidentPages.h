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
