#include "platform/ResidentPages.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace SV::Platform
{

namespace
{

struct Range
{
    uintptr_t begin;
    uintptr_t end;
    bool inside = false;
};

// Whether the range lies in a loaded segment that is never writable: the
// constant data or code of the program or of a library, mapped from its file.
int FindReadOnlySegment(dl_phdr_info* info, size_t, void* data)
{
    Range& range = *static_cast<Range*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0 || header.p_filesz < header.p_memsz)
            continue;
        const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        if (range.begin >= begin && range.end <= begin + header.p_filesz)
        {
            range.inside = true;
            return 1;
        }
    }
    return 0;
}

} // namespace

void ReleaseReadOnlyPages(const void* data, size_t size) noexcept
{
    if (data == nullptr || size == 0)
        return;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return;
    Range range{uintptr_t(data), uintptr_t(data) + size};
    ::dl_iterate_phdr(&FindReadOnlySegment, &range);
    if (!range.inside)
        return;
    const uintptr_t page = uintptr_t(pageSize);
    const uintptr_t begin = (range.begin + page - 1) & ~(page - 1);
    const uintptr_t end = range.end & ~(page - 1);
    if (end <= begin)
        return;
    // Clean pages of a private file mapping: dropping them loses nothing,
    // the next read maps the file's bytes again.
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

} // namespace SV::Platform
