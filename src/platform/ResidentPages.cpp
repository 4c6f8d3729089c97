#include "platform/ResidentPages.h"

#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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

namespace
{

// The block of the calling thread's reserve that stays allocated until
// EndHeapReserve (each thread allocates from a heap of its own).
thread_local void* tHeapFence = nullptr;

// Makes the whole pages of a block resident at once (one call for all of
// them, not one fault each); their bytes stay as they are.
void Populate(void* block, size_t size, uintptr_t page) noexcept
{
    const uintptr_t begin = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(block) + size) & ~(page - 1);
    if (end <= begin)
        return;
    if (::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0)
        return;
    // A system without it: the pages are touched one by one, each byte
    // written back as it was.
    for (uintptr_t p = begin; p < end; p += page)
    {
        volatile char* byte = reinterpret_cast<volatile char*>(p);
        *byte = *byte;
    }
}

} // namespace

void ReserveHeap(size_t bytes) noexcept
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (tHeapFence != nullptr || bytes == 0 || pageSize <= 0)
        return;
    // Blocks this small come from the heap itself, never from a mapping of
    // their own (which would go back to the system when freed).
    constexpr size_t kBlock = 64 * 1024;
    constexpr size_t kMaxBlocks = 1024;
    const size_t wanted = std::min((bytes + kBlock - 1) / kBlock, kMaxBlocks);
    void* blocks[kMaxBlocks];
    size_t made = 0;
    while (made < wanted)
    {
        void* block = std::malloc(kBlock);
        if (block == nullptr)
            break;
        Populate(block, kBlock, uintptr_t(pageSize));
        blocks[made++] = block;
    }
    if (made == 0)
        return;
    // The highest block stays: the others, freed, join into free memory
    // below it, which the heap keeps (only free memory at its very top goes
    // back to the system) and hands out to the allocations that follow.
    size_t highest = 0;
    for (size_t i = 1; i < made; ++i)
    {
        if (uintptr_t(blocks[i]) > uintptr_t(blocks[highest]))
            highest = i;
    }
    tHeapFence = blocks[highest];
    for (size_t i = 0; i < made; ++i)
    {
        if (i != highest)
            std::free(blocks[i]);
    }
}

void EndHeapReserve() noexcept
{
    std::free(tHeapFence);
    tHeapFence = nullptr;
}

void MakeResident(void* data, size_t size) noexcept
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (data == nullptr || size == 0 || pageSize <= 0)
        return;
    Populate(data, size, uintptr_t(pageSize));
}

void ReleaseFreeHeap() noexcept
{
    ::malloc_trim(0);
}

} // namespace SV::Platform
