#include "framework/runtime/RetriggerableThreader.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace SV
{

// What the threader and its running thread share.  The job members are
// handed over by the order of the steps: Trigger stores them while busy is
// clear and then sets the wake-up event; the loop takes them after the event
// woke it and clears busy only after it has released them.
struct RetriggerableThreader::State
{
    Event wakeUp{true};
    std::atomic<bool> busy{false};
    std::atomic<bool> stop{false};
    RCPtr<LEvent> completion;
    RCPtr<LThreadWorker> worker;
    RCPtr<LRefCountedObject> userData;
    std::atomic<int32_t> lastResult{0};

    mutable std::mutex nameLock;
    WideString name; // guarded by nameLock
};

namespace
{

std::string NameForReport(std::mutex& lock, const WideString& name)
{
    std::lock_guard<std::mutex> guard(lock);
    return std::string(name.ToNarrow().GetData());
}

} // namespace

RetriggerableThreader::RetriggerableThreader(const WideString& name)
    : mState(std::make_shared<State>()), mThread([state = mState]() -> uint32_t { return RunLoop(*state); })
{
    mState->name = name;
    mThread.SetPriorityBoost(false);
    mThread.Start();
}

RetriggerableThreader::~RetriggerableThreader()
{
    RequestStop();
    if (mThread.WaitForFinish(Thread::GetStopWait()))
    {
        // The loop has ended: nothing uses the job any more.
        {
            std::lock_guard<std::mutex> guard(mState->nameLock);
            mState->name.Clear();
        }
        mState->userData = nullptr;
        mState->worker = nullptr;
        mState->completion = nullptr;
    }
    // Otherwise the loop still runs (a long job, or this is its own thread):
    // it releases the job itself when it ends.  mThread's destructor waits
    // once more and then leaves the thread to finish on its own.
}

uint32_t RetriggerableThreader::RunLoop(State& state)
{
    while (!state.stop.load(std::memory_order_acquire))
    {
        state.wakeUp.Wait(INFINITE);
        RunPendingJob(state);
    }
    // A job handed over just before the stop is not run, but it is released
    // and its completion event is set like that of any other job.
    RunPendingJob(state);
    return 0;
}

void RetriggerableThreader::RunPendingJob(State& state)
{
    if (!state.busy.load(std::memory_order_acquire))
        return;
    {
        RCPtr<LRefCountedObject> userData = std::move(state.userData);
        RCPtr<LThreadWorker> worker = std::move(state.worker);
        if (!state.stop.load(std::memory_order_acquire) && worker)
        {
            int32_t result = E_FAIL;
            try
            {
                result = worker->DoWork(userData);
            }
            catch (const std::exception& error)
            {
                ReportThreadProblem("an exception left a job of the threader \"" +
                                    NameForReport(state.nameLock, state.name) + "\": " + error.what());
            }
            catch (...)
            {
                ReportThreadProblem("an exception left a job of the threader \"" +
                                    NameForReport(state.nameLock, state.name) + "\"");
            }
            state.lastResult.store(result, std::memory_order_release);
        }
        userData = nullptr;
        worker = nullptr;
    }
    RCPtr<LEvent> completion = std::move(state.completion);
    state.busy.store(false, std::memory_order_release);
    if (completion)
        completion->Set();
}

SVRESULT RetriggerableThreader::Trigger(const RCPtr<LThreadWorker>& worker,
                                        const RCPtr<LRefCountedObject>& userData,
                                        const RCPtr<LEvent>& completion, int32_t priority)
{
    State& state = *mState;
    if (state.stop.load(std::memory_order_acquire))
        return E_FAIL;
    if (mThread.IsFinished())
    {
        // The thread has ended or never started: nothing would run the job.
        state.busy.store(false, std::memory_order_release);
        return E_FAIL;
    }
    if (state.busy.load(std::memory_order_acquire))
        return E_FAIL;

    mThread.SetPriority(priority);
    state.worker = worker;
    state.userData = userData;
    state.completion = completion;
    if (completion)
        completion->Reset();
    state.busy.store(true, std::memory_order_release);
    return state.wakeUp.Set() ? S_OK : E_FAIL;
}

SVRESULT RetriggerableThreader::Trigger(const RCPtr<LThreadWorker>& worker,
                                        const RCPtr<LRefCountedObject>& userData, int32_t priority)
{
    return Trigger(worker, userData, RCPtr<LEvent>(), priority);
}

WideString RetriggerableThreader::ToString() const
{
    std::lock_guard<std::mutex> guard(mState->nameLock);
    return mState->name;
}

void RetriggerableThreader::SetName(const WideString& name)
{
    std::lock_guard<std::mutex> guard(mState->nameLock);
    mState->name = name;
}

bool RetriggerableThreader::IsBusy() const
{
    return mState->busy.load(std::memory_order_acquire);
}

void RetriggerableThreader::ClearBusy()
{
    mState->busy.store(false, std::memory_order_release);
}

bool RetriggerableThreader::IsFinished() const
{
    return mThread.IsFinished();
}

bool RetriggerableThreader::IsStopping() const
{
    return mState->stop.load(std::memory_order_acquire);
}

void RetriggerableThreader::RequestStop()
{
    mState->stop.store(true, std::memory_order_release);
    mState->wakeUp.Set();
}

bool RetriggerableThreader::WaitForFinish(uint32_t milliseconds)
{
    return mThread.WaitForFinish(milliseconds);
}

int32_t RetriggerableThreader::GetLastResult() const
{
    return mState->lastResult.load(std::memory_order_acquire);
}

} // namespace SV
