// EventPool: a fixed set of auto-reset events on which one thread can wait
// all at once and learn which one fired.
//
// The events are created unsignalled at construction and live as long as the
// pool.  Any thread may set them; WaitAny is meant for one waiting thread at
// a time (the thread pool's queue thread).
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/Locks.h"

#include <cstdint>
#include <memory>

namespace SV
{

class EventPool
{
public:
    // count events (at most MAXIMUM_WAIT_OBJECTS can be waited on together;
    // with more, every wait fails).
    explicit EventPool(uint32_t count);
    virtual ~EventPool();

    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;

    uint32_t GetCount() const { return mCount; }

    // The pool's own reference to event index (0 .. count - 1).
    const RCPtr<LEvent>& GetEvent(uint32_t index) const { return mEvents.GetItem(index); }

    // Waits up to milliseconds for any one event; the index of the one that
    // fired (the lowest when several are signalled; only that one's signal
    // is consumed), or -1 for a time-out or a failed wait.
    int32_t WaitAny(uint32_t milliseconds);

private:
    RCPtrArray<LEvent, 1, 0> mEvents;
    std::unique_ptr<EventHandle[]> mHandles;
    uint32_t mCount = 0;
};

} // namespace SV
