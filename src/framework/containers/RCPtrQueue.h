// RCPtrQueue<T, N, Lock>: a first-in-first-out queue of counted references
// that carries objects from the threads that produce them to the one thread
// that consumes them.  It never refuses an item: a full queue grows.
//
// The queue is a ring laid over a slot array RCPtrArray<T, N, N>: the queued
// items lie from the read index up to the slot before the write index,
// cyclically, oldest first; at least one slot is always free, and free slots
// are null.  When the ring is full, Enqueue doubles the number of slots
// (opening the new free slots at the ring's free position, so the order is
// kept); a queue whose slot array has no slots gets 2.  The queue never
// shrinks.  A null item is queued and counted like any other.
//
// The lock is supplied (and outlives the queue) by the owner; null means no
// locking.  Enqueue, Dequeue and GetCount run under it and release it on
// every exit.  Any number of threads may Enqueue; one thread at a time
// Dequeues.
//
// The slot array stays reachable (GetSlots); its own GetCount is the number
// of slots, not the number of queued items.
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/RefCountedObject.h"

#include <cstdint>
#include <string>

namespace SV
{

namespace Detail
{
// "Runtime Error : SV::RCPtrQueue<<item>,<n>,<lock>>::Dequeue : file : Line N"
[[noreturn]] void ThrowQueueEmpty(const std::string& itemName, unsigned n, const std::string& lockName,
                                  const char* file, int line);
} // namespace Detail

template <class T, unsigned N = 256, class Lock = Mutex>
class RCPtrQueue
{
public:
    using SlotArray = RCPtrArray<T, N, N>;

    // A ring of slotCount null slots; lock may be null.
    explicit RCPtrQueue(Lock* lock = nullptr, unsigned slotCount = N) : mSlots(slotCount, slotCount), mLock(lock) {}

    RCPtrQueue(const RCPtrQueue&) = delete;
    RCPtrQueue& operator=(const RCPtrQueue&) = delete;

    // Releases every item still queued; the lock is not touched.
    ~RCPtrQueue() = default;

    // Appends item (the queue takes its own reference); always 0.
    SVRESULT Enqueue(const RCPtr<T>& item)
    {
        Guard guard(mLock);
        uint32_t slots = SlotCount();
        if (slots == 0)
        {
            mSlots.SetCount(2);
            mWrite = 0;
            mRead = 0;
            slots = 2;
        }
        if (UsedSlots(slots) == slots - 1)
            slots = Grow(slots);

        const uint32_t index = mWrite;
        mSlots.GetItem(index) = item;
        mWrite = (mWrite + 1) % slots;
        return S_OK;
    }

    // Removes the oldest item and hands its reference to the caller (null
    // when a null item was queued).  Throws "Runtime Error", changing
    // nothing, when the queue is empty.
    RCPtr<T> Dequeue()
    {
        Guard guard(mLock);
        const uint32_t slots = SlotCount();
        if (slots == 0 || UsedSlots(slots) == 0)
            Detail::ThrowQueueEmpty(Detail::TemplateArgumentName<T>(), N, Detail::TemplateArgumentName<Lock>(),
                                    __FILE__, __LINE__);
        RCPtr<T> result;
        result.Attach(mSlots.GetItem(mRead).Detach());
        mRead = (mRead + 1) % slots;
        return result;
    }

    // The number of queued items.
    uint32_t GetCount() const
    {
        Guard guard(mLock);
        const uint32_t slots = SlotCount();
        return slots == 0 ? 0 : UsedSlots(slots);
    }

    SlotArray& GetSlots() noexcept { return mSlots; }
    const SlotArray& GetSlots() const noexcept { return mSlots; }

private:
    using Guard = LockGuardT<Lock>;

    uint32_t SlotCount() const { return static_cast<uint32_t>(mSlots.GetCount()); }

    uint32_t UsedSlots(uint32_t slots) const { return mWrite >= mRead ? mWrite - mRead : mWrite + slots - mRead; }

    // Doubles the ring of a full queue; returns the new number of slots.
    // The new null slots open between the write index and the read index, so
    // the queued items keep their order.
    uint32_t Grow(uint32_t slots)
    {
        uint32_t grow = slots;
        if (grow > SlotArray::kMaxSlots - slots)
            grow = SlotArray::kMaxSlots - slots;
        if (grow == 0)
            SV_THROW_BAD_ALLOC();
        if (mWrite >= mRead)
        {
            // The items lie in [read, write), read being 0 (or the ring has a
            // single slot and no item): add slots at the end.
            if (mSlots.SetCount(slots + grow) < 0)
                SV_THROW_BAD_ALLOC();
        }
        else
        {
            // The items wrap: open the new slots at the read index.
            if (mSlots.InsertItems(mRead, grow) < 0)
                SV_THROW_BAD_ALLOC();
            mRead += grow;
        }
        return slots + grow;
    }

    SlotArray mSlots;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;
    Lock* mLock;
};

} // namespace SV
