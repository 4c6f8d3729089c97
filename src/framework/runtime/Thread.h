// Thread: one operating-system thread that is created suspended, started
// explicitly, and whose end can be polled or awaited with a time limit.
//
// The system thread (a std::thread) comes into being when the Thread is
// started; until then nothing runs.  A Thread that is awaited or destroyed
// without ever having been started is cancelled: its function never runs.
//
// Nothing is ever killed.  The destructor waits a bounded time for the
// thread to end (GetStopWait, 60,000 ms); a thread that is still running
// then is reported and detached, and finishes on its own.  A thread that
// destroys its own Thread object (its function releases the last owner) is
// detached at once.  The state the thread works on is shared between the
// Thread object and the running thread, so either may go first.
//
// Priorities are the per-thread nice values of Linux (-20 highest, 19
// lowest): normal is 0; above normal, highest and time-critical ask for less
// than 0, as low as this process may go (the soft RLIMIT_NICE, or -20 with
// CAP_SYS_NICE); below normal, lowest and idle are 5, 10 and 19.  A priority
// set before Start is applied by the thread as it starts.  Linux has no
// dynamic priority boost: it is always off.
//
// Any thread may call Start, IsFinished and WaitForFinish.
#pragma once

#include "framework/objectbase/Exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace SV
{

// The thread priority levels (the framework passes normal and highest).
inline constexpr int32_t THREAD_PRIORITY_IDLE = -15;
inline constexpr int32_t THREAD_PRIORITY_LOWEST = -2;
inline constexpr int32_t THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int32_t THREAD_PRIORITY_NORMAL = 0;
inline constexpr int32_t THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int32_t THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int32_t THREAD_PRIORITY_TIME_CRITICAL = 15;

// The nice value a thread now at currentNice takes for priority, when this
// process's soft RLIMIT_NICE is niceLimit (the lowest nice it permits is
// 20 - niceLimit) and mayRaiseFreely tells whether it holds CAP_SYS_NICE.
// Nothing when the priority is not one of the levels, or when the value is
// lower than the thread may go (a thread may always keep its value or take a
// higher one); for the levels above normal, also when no value below 0 is
// permitted.
std::optional<int> NiceForThreadPriority(int32_t priority, int currentNice, uint64_t niceLimit,
                                         bool mayRaiseFreely);

// The exit code of a thread that has not ended.
inline constexpr uint32_t STILL_ACTIVE = 259;

// The function a thread runs with its user value; its result is the
// thread's exit code.
using ThreadFunction = uint32_t (*)(void* userValue);

// Where reports about threads go (a thread that had to be left running, a
// thread that could not be created, an exception that escaped a thread's
// work).  By default one line on stderr.
using ThreadProblemSink = void (*)(const std::string& text);
// Installs a sink (null restores the default); returns the previous one.
ThreadProblemSink SetThreadProblemSink(ThreadProblemSink sink);
// Hands text to the current sink.
void ReportThreadProblem(const std::string& text);

struct ThreadRecord;

class Thread
{
public:
    Thread(ThreadFunction function, void* userValue);
    // The same with any callable; its result is the exit code.
    explicit Thread(std::function<uint32_t()> function);
    // Waits up to GetStopWait for the thread to end; a thread still running
    // after that is reported and detached, never killed.
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Lets the thread run: true the first time; false when it was started,
    // cancelled or could not be created (then reported) before.
    bool Start();

    // True once the thread function has returned, and for a thread that can
    // never run (creation failed, cancelled); false before Start and while
    // the function runs.
    bool IsFinished() const;

    // Waits up to milliseconds (INFINITE: no limit) for the thread function
    // to return; true when it has.  A thread never started is cancelled and
    // true comes back at once.  Called on the thread itself, it does not
    // wait and answers false.
    bool WaitForFinish(uint32_t milliseconds);

    // Gives the thread the nice value of priority (see above); true when
    // it has it.  Before Start the value is checked against what this
    // process may do from the calling thread's value (the one a thread
    // started from here begins with), kept when it passes, and applied by
    // the thread as it starts (a failure then is reported).  False for a
    // priority not permitted, not one of the levels, or a thread that has
    // ended or can never run; nothing changes then.
    bool SetPriority(int32_t priority);
    // Linux has no dynamic priority boost: switching it off succeeds,
    // switching it on answers false.
    bool SetPriorityBoost(bool enable);

    // True when the caller runs on this thread.
    bool IsCurrentThread() const;

    // The thread function's result once it has returned (E_FAIL when an
    // exception left it; 0 for a thread that never ran), STILL_ACTIVE before.
    uint32_t GetExitCode() const;

    // The bounded wait of every owner of a thread when it is destroyed
    // (Thread, the threaders, the thread pool).  60,000 ms unless changed.
    static uint32_t GetStopWait();
    static void SetStopWait(uint32_t milliseconds);

    // Makes the next count thread creations fail as if the system had
    // refused them (for tests of the failure paths).
    static void FailNextStarts(uint32_t count);

private:
    std::shared_ptr<ThreadRecord> mRecord;
    std::thread mThread; // guarded by the record's lock
};

} // namespace SV
