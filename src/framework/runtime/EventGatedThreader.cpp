/*
 * Runs a worker's DoWork in a loop on its own thread, with a set gate or a time-out starting each
 * round. Create fills a shared State, the constructor starts the thread on it, and RunLoop then
 * works on that State alone, not on the threader object. The object can therefore go away while
 * DoWork still runs: its destructor asks the loop to stop, and the thread's own shared pointer
 * keeps the State alive.
 */
#include "framework/runtime/EventGatedThreader.h"

#include <atomic>
#include <exception>
#include <new>
#include <string>
#include <utility>

namespace SV
{

// What the threader and its running thread share.  The references are set
// before the thread starts and dropped only after it has ended.
struct LEventGatedThreader::State
{
    RCPtr<LEvent> gate;
    std::atomic<bool> stop{false};
    RCPtr<LThreadWorker> worker;
    RCPtr<LRefCountedObject> userData;
    std::atomic<uint32_t> waitTime{INFINITE};
    std::atomic<uint32_t> lastWaitResult{WAIT_OBJECT_0};
    std::atomic<bool> busy{false};
};

RCPtr<LEventGatedThreader> LEventGatedThreader::Create(const RCPtr<LEvent>& gate,
                                                       const RCPtr<LThreadWorker>& worker,
                                                       const RCPtr<LRefCountedObject>& userData,
                                                       int32_t priority)
{
    if (!gate)
        return RCPtr<LEventGatedThreader>();
    try
    {
        auto state = std::make_shared<State>();
        state->gate = gate;
        state->worker = worker;
        state->userData = userData;
        return RCPtr<LEventGatedThreader>(new LEventGatedThreader(std::move(state), priority));
    }
    catch (const std::bad_alloc&)
    {
        return RCPtr<LEventGatedThreader>();
    }
}

// mState must be initialised before mThread, because the lambda copies it; the header declares
// them in that order. The lambda holds the shared pointer and not this, so the loop does not
// depend on the threader's lifetime.
LEventGatedThreader::LEventGatedThreader(std::shared_ptr<State> state, int32_t priority)
    : mState(std::move(state)), mThread([state = mState]() -> uint32_t { return RunLoop(*state); })
{
    mThread.SetPriority(priority);
    mThread.SetPriorityBoost(false);
    mThread.Start();
}

LEventGatedThreader::~LEventGatedThreader()
{
    mState->stop.store(true, std::memory_order_release);
    // The flag has to be stored before the gate is set: a loop woken first could still read stop
    // as false and go back to waiting, with no further set to wake it.
    mState->gate->Set();
    if (mThread.WaitForFinish(Thread::GetStopWait()))
    {
        mState->worker = nullptr;
        mState->userData = nullptr;
        mState->gate = nullptr;
    }
    // Otherwise DoWork still runs (or this is the threader's own thread): the
    // shared state keeps the references until the thread has ended.
}

uint32_t LEventGatedThreader::RunLoop(State& state)
{
    while (!state.stop.load(std::memory_order_acquire))
    {
        // A new wait time does not cut short a wait in progress: a change from INFINITE to 500
        // takes effect only after the gate is next set.
        state.lastWaitResult.store(state.gate->Wait(state.waitTime.load(std::memory_order_acquire)),
                                   std::memory_order_release);
        // Checked again after the wait, since the destructor may have set the gate, and then no
        // further DoWork may start.
        if (state.stop.load(std::memory_order_acquire))
            break;
        if (!state.worker)
            continue;
        state.busy.store(true, std::memory_order_release);
        try
        {
            state.worker->DoWork(state.userData);
        }
        catch (const std::exception& error)
        {
            ReportThreadProblem(std::string("an exception left the worker of an event-gated threader: ") +
                                error.what());
        }
        catch (...)
        {
            ReportThreadProblem("an exception left the worker of an event-gated threader");
        }
        state.busy.store(false, std::memory_order_release);
    }
    return 0;
}

void LEventGatedThreader::SetWaitTime(uint32_t milliseconds)
{
    mState->waitTime.store(milliseconds, std::memory_order_release);
}

uint32_t LEventGatedThreader::GetWaitTime() const
{
    return mState->waitTime.load(std::memory_order_acquire);
}

uint32_t LEventGatedThreader::GetLastWaitResult() const
{
    return mState->lastWaitResult.load(std::memory_order_acquire);
}

bool LEventGatedThreader::IsBusy() const
{
    return mState->busy.load(std::memory_order_acquire);
}

const RCPtr<LEvent>& LEventGatedThreader::GetGate() const
{
    return mState->gate;
}

} // namespace SV
