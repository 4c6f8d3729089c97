#include "framework/runtime/ThreadPool.h"

#include <new>
#include <string>
#include <utility>

namespace SV
{

RCPtr<LThreadPool::LWorkerParams> LThreadPool::LWorkerParams::Create(const RCPtr<LThreadWorker>& worker,
                                                                     const RCPtr<LRefCountedObject>& userData,
                                                                     int32_t priority)
{
    try
    {
        return RCPtr<LWorkerParams>(new LWorkerParams(worker, userData, priority));
    }
    catch (const std::bad_alloc&)
    {
        return RCPtr<LWorkerParams>();
    }
}

RCPtr<LThreadPool> LThreadPool::Create(uint32_t threadCount, int32_t queueThreadPriority)
{
    if (threadCount == 0 || threadCount > MAXIMUM_WAIT_OBJECTS)
        return RCPtr<LThreadPool>();
    RCPtr<LThreadPool> pool;
    try
    {
        pool = new LThreadPool(threadCount, queueThreadPriority);
    }
    catch (const std::bad_alloc&)
    {
        return RCPtr<LThreadPool>();
    }
    if (pool->mIdleEvents->GetCount() != threadCount)
        return RCPtr<LThreadPool>();
    if (pool->mQueueThreader->IsFinished() || pool->mStartedThreadCount == 0)
    {
        ReportThreadProblem("a thread pool could not start its threads");
        return RCPtr<LThreadPool>();
    }
    if (pool->mStartedThreadCount < threadCount)
        ReportThreadProblem(std::to_string(threadCount - pool->mStartedThreadCount) + " of " +
                            std::to_string(threadCount) +
                            " worker threads of a thread pool could not be started; it runs on the others");
    return pool;
}

LThreadPool::LThreadPool(uint32_t threadCount, int32_t queueThreadPriority)
    : mThreadCount(static_cast<int32_t>(threadCount)), mIdleEvents(std::make_unique<EventPool>(threadCount)),
      mQueueIdle(LEvent::Create(true)), mQueueThreadPriority(queueThreadPriority)
{
    mWorkers.reserve(threadCount);
    for (uint32_t i = 0; i < threadCount; ++i)
    {
        mWorkers.push_back(std::make_unique<RetriggerableThreader>());
        if (!mWorkers.back()->IsFinished())
            ++mStartedThreadCount;
    }
    mQueueIdle->Set();
    mQueueThreader = std::make_unique<RetriggerableThreader>(WideString("LThreadPool::mQueueThreader"));
}

LThreadPool::~LThreadPool()
{
    Shutdown();
    mWorkers.clear();
    mIdleEvents.reset();
    mQueue.SetCount(0);
    mQueueIdle = nullptr;
    mQueueThreader.reset();
    mName.Clear();
}

void LThreadPool::Shutdown()
{
    mThreadCount.store(0, std::memory_order_release);
    {
        RCPtrArray<LWorkerParams, 16, 16> dropped;
        {
            MutexGuard guard(mLock);
            if (mShutDown)
                return;
            mShutDown = true;
            // The dropped jobs are released after the lock.
            dropped.Assign(mQueue);
            mQueue.SetCount(0);
        }
    }

    // A queue-thread run that waits for an idle worker thread finds the
    // queue empty and ends.
    if (mIdleEvents->GetCount() > 0)
        mIdleEvents->GetEvent(0)->Set();
    const uint32_t wait = Thread::GetStopWait();
    mQueueThreader->RequestStop();
    mQueueThreader->WaitForFinish(wait);
    for (size_t i = mWorkers.size(); i > 0; --i)
    {
        mWorkers[i - 1]->RequestStop();
        mWorkers[i - 1]->WaitForFinish(wait);
    }
}

SVRESULT LThreadPool::TriggerWorker(int32_t index, const RCPtr<LThreadWorker>& worker,
                                    const RCPtr<LRefCountedObject>& userData, int32_t priority)
{
    RetriggerableThreader& thread = Worker(index);
    thread.SetName(worker ? worker->ToString() : WideString());
    return thread.Trigger(worker, userData, IdleEvent(index), priority);
}

int32_t LThreadPool::HandToIdleThread(const RCPtr<LThreadWorker>& worker,
                                      const RCPtr<LRefCountedObject>& userData, int32_t priority)
{
    for (int32_t i = 0; i < GetThreadCount(); ++i)
    {
        MutexGuard guard(mLock);
        const int32_t count = GetThreadCount();
        if (count <= 0)
            return -1;
        // With one worker thread a new job never overtakes queued ones.
        if (mQueue.GetCount() > 0 && count == 1)
            return -1;
        if (Worker(i).IsBusy())
            continue;
        // A failed trigger (a worker thread that never started) tries the next.
        if (!IsFailedResult(TriggerWorker(i, worker, userData, priority)))
            return i;
    }
    return -1;
}

void LThreadPool::AddJob(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& userData,
                         int32_t priority)
{
    if (HandToIdleThread(worker, userData, priority) >= 0)
        return;
    if (GetThreadCount() <= 0)
        return;
    RCPtr<LWorkerParams> job = LWorkerParams::Create(worker, userData, priority);
    if (!job)
    {
        ReportThreadProblem("a thread-pool job was dropped: no memory for its record");
        return;
    }

    MutexGuard guard(mLock); // released before the job reference
    // Shut-down may have begun since the test above; it has emptied the
    // queue or will, and the job is dropped.
    if (GetThreadCount() <= 0)
        return;

    // The first index whose priority word is at least the new one: equal
    // words stand newest first, so the last entry is the oldest job with the
    // greatest word.
    uint32_t low = 0;
    uint32_t high = static_cast<uint32_t>(mQueue.GetCount());
    while (low < high)
    {
        const uint32_t middle = low + (high - low) / 2;
        if (mQueue.GetItem(middle)->GetPriority() < priority)
            low = middle + 1;
        else
            high = middle;
    }
    mQueue.InsertItem(low, job);

    if (mQueueRunPending)
        return;
    // No run of the queue thread will look at the queue: start one.  A run
    // that has just ended has left the lock already; its completion (the
    // queue-idle event) follows at once.
    mQueueIdle->Wait(INFINITE);
    if (!IsFailedResult(mQueueThreader->Trigger(RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(this),
                                                mQueueIdle, mQueueThreadPriority)))
    {
        mQueueRunPending = true;
        return;
    }
    // The job stays queued; the next AddJob tries again.
    mQueueIdle->Set();
    ReportThreadProblem("the queue thread of a thread pool could not be started; queued jobs wait");
}

int32_t LThreadPool::DoWork(RCPtr<LRefCountedObject>& /*userData*/)
{
    for (;;)
    {
        const int32_t index = mIdleEvents->WaitAny(INFINITE);

        RCPtr<LWorkerParams> job; // released after the lock
        MutexGuard guard(mLock);
        if (index < 0 || GetThreadCount() <= 0 || mQueue.GetCount() == 0)
        {
            mQueueRunPending = false;
            return 0;
        }
        if (Worker(index).IsBusy())
            continue;

        mQueue.RemoveLastItem(job);
        if (IsFailedResult(TriggerWorker(index, job->GetWorker(), job->GetUserData(), job->GetPriority())))
        {
            // Kept, in its place, for the next idle worker thread.
            mQueue.InsertItem(static_cast<unsigned>(mQueue.GetCount()), job);
            continue;
        }
        if (mQueue.GetCount() == 0)
        {
            mQueueRunPending = false;
            return 0;
        }
    }
}

WideString LThreadPool::ToString() const
{
    MutexGuard guard(mLock);
    if (mName.IsEmpty())
        return WideString("Unnamed ThreadPool");
    return mName;
}

void LThreadPool::SetName(const WideString& name)
{
    MutexGuard guard(mLock);
    mName = name;
}

uint32_t LThreadPool::GetQueuedJobCount() const
{
    MutexGuard guard(mLock);
    return static_cast<uint32_t>(mQueue.GetCount());
}

} // namespace SV
