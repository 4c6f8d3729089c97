// The memory interface of every buffer and the process-wide allocator over
// the C runtime's allocation functions.
#pragma once

#include <cstddef>

namespace SV
{

// Four operations, no virtual destructor (allocators are never deleted
// through this interface).
struct IAllocator
{
    // A block of size bytes (uninitialised).
    virtual void* Allocate(size_t size) = 0;

    // count * size zeroed bytes.
    virtual void* AllocateZeroed(size_t count, size_t size) = 0;

    // The block resized, contents kept up to the smaller size.  A null block
    // is a fresh allocation; a size of 0 frees the block and returns null.
    virtual void* Reallocate(void* block, size_t size) = 0;

    // Releases a block from the three above; null is ignored.
    virtual void Free(void* block) = 0;

protected:
    IAllocator() = default;
    IAllocator(const IAllocator&) = default;
    IAllocator& operator=(const IAllocator&) = default;
    ~IAllocator() = default;
};

// malloc, calloc, realloc and free, with no bookkeeping of their own.
//
// A request that cannot be met throws Exception<std::bad_alloc>
// (framework/objectbase/Exception.h) instead of returning null, so no caller
// can mistake an exhausted heap for a block: a non-zero request never yields
// null.  A failed Reallocate leaves the old block allocated and unchanged.
// Reallocate(block, 0) frees the block and returns null, and Allocate(0) or
// AllocateZeroed with a zero product may return null; neither is a failure.
class SystemAllocator final : public IAllocator
{
public:
    void* Allocate(size_t size) override;
    void* AllocateZeroed(size_t count, size_t size) override;
    void* Reallocate(void* block, size_t size) override;
    void Free(void* block) override;
};

// The one process-wide SystemAllocator.
IAllocator* GetSystemAllocator() noexcept;

} // namespace SV
