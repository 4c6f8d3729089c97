/*
 * Keeps events and their raw handles in two parallel arrays, so that a wait gets a plain handle
 * array. The count stays 0 until both are filled, which makes WaitAny on an empty pool return -1
 * at once.
 */
#include "framework/runtime/EventPool.h"

#include <new>

namespace SV
{

EventPool::EventPool(uint32_t count)
{
    if (count == 0)
        return;
    mHandles.reset(new (std::nothrow) EventHandle[count]);
    if (!mHandles)
        return;
    mEvents.SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        mEvents.GetItem(i) = LEvent::Create(true);
        mHandles[i] = mEvents.GetItem(i)->GetHandle();
    }
    mCount = count;
}

EventPool::~EventPool()
{
    mEvents.SetCount(0);
}

int32_t EventPool::WaitAny(uint32_t milliseconds)
{
    if (mCount == 0)
        return -1;
    const uint32_t result = Event::WaitForEvents(mHandles.get(), mCount, false, milliseconds);
    // Time-out and failure codes lie above the index range.
    if (result >= WAIT_OBJECT_0 + mCount)
        return -1;
    return static_cast<int32_t>(result - WAIT_OBJECT_0);
}

} // namespace SV
