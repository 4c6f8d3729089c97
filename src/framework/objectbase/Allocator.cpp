/*
 * Wraps the C runtime heap so that a failed non-zero request throws instead of giving null. The
 * allocator has no state, and the one shared instance is made on first use.
 */
#include "framework/objectbase/Allocator.h"

#include "framework/objectbase/Exception.h"

#include <cstdlib>

namespace SV
{

void* SystemAllocator::Allocate(size_t size)
{
    void* block = std::malloc(size);
    if (block == nullptr && size != 0)
        SV_THROW_BAD_ALLOC();
    return block;
}

void* SystemAllocator::AllocateZeroed(size_t count, size_t size)
{
    // calloc refuses a product that overflows.
    void* block = std::calloc(count, size);
    if (block == nullptr && count != 0 && size != 0)
        SV_THROW_BAD_ALLOC();
    return block;
}

void* SystemAllocator::Reallocate(void* block, size_t size)
{
    // Handled before realloc, whose result for size 0 varies between C libraries; after this, a
    // null from realloc can only mean failure.
    if (size == 0)
    {
        std::free(block);
        return nullptr;
    }
    void* resized = std::realloc(block, size);
    if (resized == nullptr)
        SV_THROW_BAD_ALLOC();
    return resized;
}

void SystemAllocator::Free(void* block)
{
    std::free(block);
}

IAllocator* GetSystemAllocator() noexcept
{
    static SystemAllocator allocator;
    return &allocator;
}

} // namespace SV
