#include "framework/runtime/Thread.h"

#include "framework/objectbase/Locks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <mutex>
#include <utility>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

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

    // Held while a priority is applied.  The system's id of the running
    // thread: 0 until it has taken over the priority set before Start,
    // -1 once its function has returned.
    std::mutex priorityLock;
    pid_t systemId = 0;                     // guarded by priorityLock
    std::optional<int32_t> priorityAtStart; // guarded by priorityLock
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

constexpr int kHighestNice = -20;
constexpr int kLowestNice = 19;

// Whether the calling thread holds CAP_SYS_NICE.
bool MayRaiseFreely()
{
    __user_cap_header_struct header = {};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_TO_INDEX(CAP_SYS_NICE)].effective & CAP_TO_MASK(CAP_SYS_NICE)) != 0;
}

uint64_t NiceLimit()
{
    rlimit limit = {};
    if (getrlimit(RLIMIT_NICE, &limit) != 0)
        return 0;
    return limit.rlim_cur == RLIM_INFINITY ? UINT64_MAX : uint64_t(limit.rlim_cur);
}

std::optional<int> NiceOf(pid_t systemId)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(systemId));
    if (nice == -1 && errno != 0)
        return std::nullopt;
    return nice;
}

// The nice value priority asks of the thread systemId, as the calling
// thread may give it; nothing when it may not.
std::optional<int> NiceFor(int32_t priority, pid_t systemId)
{
    const std::optional<int> current = NiceOf(systemId);
    if (!current)
        return std::nullopt;
    return NiceForThreadPriority(priority, *current, NiceLimit(), MayRaiseFreely());
}

bool ApplyPriority(int32_t priority, pid_t systemId)
{
    const std::optional<int> nice = NiceFor(priority, systemId);
    return nice && setpriority(PRIO_PROCESS, id_t(systemId), *nice) == 0;
}

// The start routine of every thread.
void RunThread(std::shared_ptr<ThreadRecord> record)
{
    bool priorityFailed = false;
    {
        std::lock_guard<std::mutex> guard(record->priorityLock);
        record->systemId = gettid();
        if (record->priorityAtStart)
            priorityFailed = !ApplyPriority(*record->priorityAtStart, record->systemId);
        record->priorityAtStart.reset();
    }
    if (priorityFailed)
        ReportThreadProblem("a thread could not take the priority set before it started");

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
    {
        std::lock_guard<std::mutex> guard(record->priorityLock);
        record->systemId = -1;
    }
    record->exitCode.store(result, std::memory_order_release);
    record->finished->Set();
}

} // namespace

std::optional<int> NiceForThreadPriority(int32_t priority, int currentNice, uint64_t niceLimit,
                                         bool mayRaiseFreely)
{
    // The lowest value this thread may take: its own, or what the limit or
    // the capability allow.
    int lowest = kHighestNice;
    if (!mayRaiseFreely && niceLimit < uint64_t(20 - kHighestNice))
        lowest = 20 - int(niceLimit);
    lowest = std::min(lowest, currentNice);

    int nice = 0;
    switch (priority)
    {
    case THREAD_PRIORITY_IDLE:
        nice = kLowestNice;
        break;
    case THREAD_PRIORITY_LOWEST:
        nice = 10;
        break;
    case THREAD_PRIORITY_BELOW_NORMAL:
        nice = 5;
        break;
    case THREAD_PRIORITY_NORMAL:
        nice = 0;
        break;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        nice = std::max(lowest, -5);
        break;
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL:
        nice = lowest;
        break;
    default:
        return std::nullopt;
    }
    if (priority > THREAD_PRIORITY_NORMAL && nice >= 0)
        return std::nullopt;
    if (nice < lowest)
        return std::nullopt;
    return nice;
}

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

bool Thread::SetPriority(int32_t priority)
{
    for (;;)
    {
        // The priority lock first: a thread found not started cannot begin
        // before the request is kept.
        std::lock_guard<std::mutex> guard(mRecord->priorityLock);
        uint32_t flags = 0;
        {
            SpinLockGuard spinGuard(mRecord->lock);
            flags = mRecord->flags;
        }
        if (flags == 0)
        {
            // Not started: the thread will begin with the caller's value.
            if (!NiceFor(priority, gettid()))
                return false;
            mRecord->priorityAtStart = priority;
            return true;
        }
        if (flags != ThreadRecord::kResumed || mRecord->systemId < 0)
            return false;
        if (mRecord->systemId > 0)
            return ApplyPriority(priority, mRecord->systemId);
        // Started a moment ago: wait until it has taken over what was set
        // before, so that this comes after it.
        std::this_thread::yield();
    }
}

bool Thread::SetPriorityBoost(bool enable)
{
    return !enable;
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
