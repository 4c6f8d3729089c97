#include "framework/runtime/Thread.h"

#include "framework/objectbase/Locks.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <utility>

namespace SV
{

// What the Thread object and its running thread share.
struct ThreadRecord
{
    // Flag bits: the thread has been let run; the thread can never run
    // (creation failed, or cancelled before it was started).
    static constexpr uint32_t kResumed = 1;
    static constexpr uint32_t kCannotRun = 2;

    explicit ThreadRecord(std::function<uint32_t()> function) : function(std::move(function)) {}

    const std::function<uint32_t()> function;
    SpinLock lock;
    uint32_t flags = 0;       // guarded by lock
    std::thread::id threadId; // guarded by lock
    std::atomic<uint32_t> exitCode{STILL_ACTIVE};
    // Unsignalled exactly from Start until the thread function has returned.
    RCPtr<LWrapper<TrafficLight>> finished;
};

namespace
{

void DefaultThreadProblemSink(const std::string& text)
{
    std::fprintf(stderr, "Thread: %s\n", text.c_str());
    std::fflush(stderr);
}

std::atomic<ThreadProblemSink> gThreadProblemSink{&DefaultThreadProblemSink};
std::atomic<uint32_t> gStopWait{60000};
std::atomic<uint32_t> gFailingStarts{0};

bool TakeInjectedStartFailure()
{
    uint32_t count = gFailingStarts.load(std::memory_order_acquire);
    while (count > 0)
    {
        if (gFailingStarts.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

// The start routine of every thread.
void RunThread(std::shared_ptr<ThreadRecord> record)
{
    uint32_t result = 0;
    try
    {
        result = record->function ? record->function() : 0;
    }
    catch (const std::exception& error)
    {
        ReportThreadProblem(std::string("an exception left a thread function: ") + error.what());
        result = static_cast<uint32_t>(E_FAIL);
    }
    catch (...)
    {
        ReportThreadProblem("an exception left a thread function");
        result = static_cast<uint32_t>(E_FAIL);
    }
    record->exitCode.store(result, std::memory_order_release);
    record->finished->Set();
}

} // namespace

ThreadProblemSink SetThreadProblemSink(ThreadProblemSink sink)
{
    if (sink == nullptr)
        sink = &DefaultThreadProblemSink;
    return gThreadProblemSink.exchange(sink, std::memory_order_acq_rel);
}

void ReportThreadProblem(const std::string& text)
{
    ThreadProblemSink sink = gThreadProblemSink.load(std::memory_order_acquire);
    try
    {
        sink(text);
    }
    catch (...)
    {
        // A report must never take a thread down.
    }
}

Thread::Thread(ThreadFunction function, void* userValue)
    : Thread(std::function<uint32_t()>([function, userValue]() -> uint32_t
                                       { return function != nullptr ? function(userValue) : 0; }))
{
}

Thread::Thread(std::function<uint32_t()> function)
    : mRecord(std::make_shared<ThreadRecord>(std::move(function)))
{
    mRecord->finished = LWrapper<TrafficLight>::Create();
    mRecord->finished->Set();
}

Thread::~Thread()
{
    const bool ended = WaitForFinish(GetStopWait());
    std::thread thread;
    {
        SpinLockGuard guard(mRecord->lock);
        thread = std::move(mThread);
    }
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
    {
        // Destroyed by its own thread function: the thread finishes on the
        // shared record after this object is gone.
        thread.detach();
        return;
    }
    if (ended)
    {
        // The function has returned; only the routine's last steps remain.
        thread.join();
        return;
    }
    ReportThreadProblem("a thread did not end within " + std::to_string(GetStopWait()) +
                        " ms; it is left to finish on its own");
    thread.detach();
}

bool Thread::Start()
{
    bool failed = false;
    {
        SpinLockGuard guard(mRecord->lock);
        if (mRecord->flags != 0)
            return false;
        if (!TakeInjectedStartFailure())
        {
            mRecord->finished->Reset();
            try
            {
                mThread = std::thread(&RunThread, mRecord);
                mRecord->threadId = mThread.get_id();
                mRecord->flags = ThreadRecord::kResumed;
                return true;
            }
            catch (...)
            {
                mRecord->finished->Set();
            }
        }
        mRecord->flags = ThreadRecord::kCannotRun;
        mRecord->exitCode.store(0, std::memory_order_release);
        failed = true;
    }
    if (failed)
        ReportThreadProblem("a thread could not be created");
    return false;
}

bool Thread::IsFinished() const
{
    SpinLockGuard guard(mRecord->lock);
    if (mRecord->flags == ThreadRecord::kResumed)
        return mRecord->finished->TryWait();
    return mRecord->flags != 0;
}

bool Thread::WaitForFinish(uint32_t milliseconds)
{
    {
        SpinLockGuard guard(mRecord->lock);
        if (mRecord->flags == 0)
        {
            // Never started: cancelled, so it never runs.
            mRecord->flags = ThreadRecord::kResumed | ThreadRecord::kCannotRun;
            mRecord->exitCode.store(0, std::memory_order_release);
            return true;
        }
        if (mRecord->flags != ThreadRecord::kResumed)
            return true;
        if (mRecord->threadId == std::this_thread::get_id())
            return mRecord->finished->TryWait();
    }
    return mRecord->finished->Wait(milliseconds) == WAIT_OBJECT_0;
}

bool Thread::SetPriority(int32_t /*priority*/)
{
    return true;
}

bool Thread::SetPriorityBoost(bool /*enable*/)
{
    return true;
}

bool Thread::IsCurrentThread() const
{
    SpinLockGuard guard(mRecord->lock);
    return mRecord->flags == ThreadRecord::kResumed && mRecord->threadId == std::this_thread::get_id();
}

uint32_t Thread::GetExitCode() const
{
    return mRecord->exitCode.load(std::memory_order_acquire);
}

uint32_t Thread::GetStopWait()
{
    return gStopWait.load(std::memory_order_acquire);
}

void Thread::SetStopWait(uint32_t milliseconds)
{
    gStopWait.store(milliseconds, std::memory_order_release);
}

void Thread::FailNextStarts(uint32_t count)
{
    gFailingStarts.store(count, std::memory_order_release);
}

} // namespace SV
