// ReuseAllocator<T, GrowBy>: a pool of fixed-size blocks that serves as the
// class-level operator new and delete of a small class T created and released
// at a high rate.
//
// Every block the pool makes is kept and reused, most recently freed first,
// so once as many blocks exist as objects were ever alive at one time,
// creating a T costs no system allocation.  Blocks go back to the system only
// when the pool itself is destroyed.
//
// A block is a header holding the block's index in the block table, then the
// object area, aligned to alignof(std::max_align_t); the address handed out
// is that of the object area.  Allocate of any size other than sizeof(T) (a
// larger derived class without a pool of its own) is served by malloc, and
// Free hands every pointer that is not the object area of one of the pool's
// blocks to free.  Free recognises its blocks by their addresses (never by
// reading in front of a pointer that may not be one of them), and ignores a
// block that is already free.
//
// The pool must outlive every object allocated from it: its destructor frees
// every block, in use or not, and runs no destructor of T.  Pooled classes
// therefore take their pool from PoolAllocated (below), whose process-wide
// pool is never destroyed.
//
// Thread safety: a pool built with threadSafe takes its SpinLock around the
// work on its tables; without it, the pool serves one thread only.
#pragma once

#include "framework/containers/ArrayBuffer.h"
#include "framework/objectbase/Allocator.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/Locks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace SV
{

template <class T, unsigned GrowBy>
class ReuseAllocator
{
public:
    // One block: its index in the block table, then room for one T.
    struct Buf
    {
        uint32_t index;
        uint32_t inUse;
        alignas(std::max_align_t) unsigned char object[sizeof(T)];
    };

    static_assert(alignof(T) <= alignof(std::max_align_t), "pooled classes need at most the platform's alignment");
    static_assert(GrowBy != 0, "GrowBy must be at least one entry");

    explicit ReuseAllocator(bool threadSafe)
    {
        // One grow step of capacity in each table.
        mBlocks.SetCount(1);
        mBlocks.SetCount(0);
        mFree.SetCount(1);
        mFree.SetCount(0);
        mByAddress.SetCount(1);
        mByAddress.SetCount(0);
        if (threadSafe)
            mLock = new SpinLock();
    }

    ReuseAllocator(const ReuseAllocator&) = delete;
    ReuseAllocator& operator=(const ReuseAllocator&) = delete;

    // Frees every block, from the highest index down, whether or not an
    // object still lives in it.
    virtual ~ReuseAllocator()
    {
        Buf** blocks = mBlocks.GetData();
        for (uint32_t i = BlockCount(); i > 0; --i)
            ::operator delete(static_cast<void*>(blocks[i - 1]));
        mBlocks.SetCount(0);
        mFree.SetCount(0);
        mByAddress.SetCount(0);
        delete mLock;
    }

    // The body of T's operator new: the object area of a free or new block
    // for sizeof(T) (never null; std::bad_alloc when no block can be made),
    // malloc(size) for any other size (null when that fails).
    void* Allocate(std::size_t size)
    {
        if (size != sizeof(T))
            return std::malloc(size);

        Guard guard(mLock);
        Buf* block;
        const uint32_t freeCount = static_cast<uint32_t>(mFree.GetCount());
        if (freeCount > 0)
        {
            block = mBlocks.GetData()[mFree.GetData()[freeCount - 1]];
            mFree.SetCount(freeCount - 1);
        }
        else
        {
            block = MakeBlock();
        }
        block->inUse = 1;
        return block->object;
    }

    // The body of T's operator delete: a block of this pool goes on the free
    // stack; any other pointer goes to free.
    void Free(void* pointer) noexcept
    {
        if (pointer == nullptr)
            return;
        {
            Guard guard(mLock);
            Buf* block = FindBlock(pointer);
            if (block != nullptr)
            {
                if (block->inUse != 0)
                {
                    block->inUse = 0;
                    PushFree(block->index);
                }
                return;
            }
        }
        std::free(pointer);
    }

    // Blocks made so far (the largest number of objects alive at one time).
    uint32_t GetBlockCount() const
    {
        Guard guard(mLock);
        return BlockCount();
    }

    // Blocks waiting on the free stack.
    uint32_t GetFreeCount() const
    {
        Guard guard(mLock);
        return static_cast<uint32_t>(mFree.GetCount());
    }

    bool IsThreadSafe() const noexcept { return mLock != nullptr; }

    // How many times one of the tables grew (each time it may have moved).
    uint32_t GetTableGrowCount() const
    {
        Guard guard(mLock);
        return mTableGrowths;
    }

private:
    // A table keeps up to this many unused items before it shrinks.
    static constexpr unsigned kSlackItems = 1600;
    static_assert(GrowBy <= kSlackItems / 2, "a grow step must leave room in the slack");

    using BlockTable = ArrayBuffer<Buf*, GrowBy, kSlackItems, 1, 8, GetSystemAllocator>;
    using IndexTable = ArrayBuffer<unsigned int, GrowBy, kSlackItems, 1, 8, GetSystemAllocator>;

    using Guard = LockGuardT<SpinLock>;

    uint32_t BlockCount() const { return static_cast<uint32_t>(mBlocks.GetCount()); }

    static uintptr_t Address(const Buf* block) { return reinterpret_cast<uintptr_t>(block); }

    // The first position in mByAddress whose block lies at or above address.
    uint32_t LowerBound(uintptr_t address) const
    {
        const unsigned int* order = mByAddress.GetData();
        Buf* const* blocks = mBlocks.GetData();
        uint32_t lo = 0;
        uint32_t hi = static_cast<uint32_t>(mByAddress.GetCount());
        while (lo < hi)
        {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (Address(blocks[order[mid]]) < address)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    // The block whose object area pointer is, or null; reads no memory of
    // the pointer's own.
    Buf* FindBlock(const void* pointer) const
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(pointer) - offsetof(Buf, object);
        const uint32_t position = LowerBound(address);
        if (position == static_cast<uint32_t>(mByAddress.GetCount()))
            return nullptr;
        Buf* block = mBlocks.GetData()[mByAddress.GetData()[position]];
        return Address(block) == address ? block : nullptr;
    }

    // A new block, entered in both tables; on failure nothing is entered and
    // the exception goes on.
    Buf* MakeBlock()
    {
        const uint32_t index = BlockCount();
        ReserveOneMore(mBlocks);
        ReserveOneMore(mByAddress);
        Buf* block = static_cast<Buf*>(::operator new(sizeof(Buf)));
        block->index = index;
        const uint32_t position = LowerBound(Address(block));
        const uint32_t blocksRoom = mBlocks.GetCapacity();
        const uint32_t orderRoom = mByAddress.GetCapacity();
        try
        {
            if (mBlocks.SetCount(index + 1) < 0 || mByAddress.InsertItems(position, 1) < 0)
                SV_THROW_BAD_ALLOC();
        }
        catch (...)
        {
            mBlocks.SetCount(index);
            ::operator delete(static_cast<void*>(block));
            throw;
        }
        mTableGrowths += uint32_t(mBlocks.GetCapacity() != blocksRoom) + uint32_t(mByAddress.GetCapacity() != orderRoom);
        mBlocks.GetData()[index] = block;
        mByAddress.GetData()[position] = index;
        return block;
    }

    void PushFree(uint32_t index) noexcept
    {
        const uint32_t count = static_cast<uint32_t>(mFree.GetCount());
        try
        {
            ReserveOneMore(mFree);
            const uint32_t room = mFree.GetCapacity();
            if (mFree.SetCount(count + 1) < 0)
                return;
            mTableGrowths += uint32_t(mFree.GetCapacity() != room);
        }
        catch (...)
        {
            // No room to note it: the block stays unused until the pool goes.
            return;
        }
        mFree.GetData()[count] = index;
    }

    // Room for one more item in a full table.  The room is taken in steps
    // that grow with the table (up to the slack a table keeps before it
    // shrinks), so that n blocks move a table O(log n + n / kSlackItems)
    // times, not n / GrowBy times, each move copying the whole table.
    template <class Table>
    void ReserveOneMore(Table& table)
    {
        const uint32_t count = static_cast<uint32_t>(table.GetCount());
        const uint32_t itemBytes = static_cast<uint32_t>(sizeof(*table.GetData()));
        if (table.GetCapacity() >= (count + 1) * itemBytes)
            return;
        const uint32_t extra = std::min(std::max(count, GrowBy), kSlackItems - GrowBy);
        if (table.SetCount(count + extra) < 0)
            SV_THROW_BAD_ALLOC();
        // Back to the count: the block stays, being within the slack.
        table.SetCount(count);
        ++mTableGrowths;
    }

    BlockTable mBlocks;
    IndexTable mFree;
    // The block indexes ordered by block address, to recognise the pool's
    // own pointers.
    IndexTable mByAddress;
    SpinLock* mLock = nullptr;
    uint32_t mTableGrowths = 0;
};

// Base of a pooled class T: class-level operator new and delete over one
// process-wide ReuseAllocator<T, GrowBy>, created on first use and never
// destroyed, so an object released late in the process (during static
// destruction, on a detached thread) still finds its pool.  A class derived
// from T inherits both; when it is larger than T its objects come from malloc
// and go back to free.
//
//     class LValueParam : public virtual LRefCountedObject,
//                         public PoolAllocated<LValueParam, 4, false> { ... };
template <class T, unsigned GrowBy, bool ThreadSafe>
class PoolAllocated
{
public:
    static void* operator new(std::size_t size)
    {
        void* memory = GetPool().Allocate(size);
        if (memory == nullptr)
            SV_THROW_BAD_ALLOC();
        return memory;
    }

    static void operator delete(void* memory) noexcept { GetPool().Free(memory); }

    // Placement forms stay available.
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    static ReuseAllocator<T, GrowBy>& GetPool()
    {
        static ReuseAllocator<T, GrowBy>* const pool = new ReuseAllocator<T, GrowBy>(ThreadSafe);
        return *pool;
    }

protected:
    PoolAllocated() = default;
    ~PoolAllocated() = default;
};

} // namespace SV
