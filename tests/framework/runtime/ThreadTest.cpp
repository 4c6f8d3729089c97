// Thread, EventPool and Stopwatch.
#include "framework/runtime/Thread.h"
#include "framework/runtime/EventPool.h"
#include "framework/runtime/Stopwatch.h"

#include "framework/runtime/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ThreadTest;

// Both members are atomic because the started thread writes them while the test thread may read.
struct Counter
{
    std::atomic<int> calls{0};
    std::atomic<void*> seen{nullptr};
};

// Stores the pointer it was given, so a test can check that the user value arrived unchanged. The
// result 7 differs from 0, the exit code of a cancelled thread, and from STILL_ACTIVE.
uint32_t CountCall(void* value)
{
    auto* counter = static_cast<Counter*>(value);
    counter->seen.store(value);
    counter->calls.fetch_add(1);
    return 7;
}

TEST(ThreadTest, RunsItsFunctionOnceWithTheUserValue)
{
    Counter counter;
    Thread thread(&CountCall, &counter);
    EXPECT_EQ(thread.GetExitCode(), STILL_ACTIVE);
    EXPECT_FALSE(thread.IsFinished()) << "not started yet";

    EXPECT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start()) << "a second Start does nothing";
    ASSERT_TRUE(thread.WaitForFinish(kPatience));

    EXPECT_TRUE(thread.IsFinished());
    EXPECT_EQ(counter.calls.load(), 1);
    EXPECT_EQ(counter.seen.load(), &counter);
    EXPECT_EQ(thread.GetExitCode(), 7u);
    // A finished thread object cannot be used again for a second run.
    EXPECT_FALSE(thread.Start());
}

TEST(ThreadTest, NeverStartedThreadIsCancelledAndItsFunctionNeverRuns)
{
    Counter counter;
    {
        Thread thread(&CountCall, &counter);
    }
    EXPECT_EQ(counter.calls.load(), 0) << "destroyed without Start";

    Thread thread(&CountCall, &counter);
    // Returns true at once even with a zero time-out, since a function that has not started can be
    // ruled out for good.
    EXPECT_TRUE(thread.WaitForFinish(0)) << "a wait cancels a thread that was never started";
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_FALSE(thread.Start()) << "a cancelled thread cannot be started";
    // Cancelling replaces STILL_ACTIVE with 0, although no function returned that value.
    EXPECT_EQ(thread.GetExitCode(), 0u);
    EXPECT_EQ(counter.calls.load(), 0);
}

TEST(ThreadTest, IsFinishedAndZeroWaitWhileTheFunctionRuns)
{
    // The events are declared before the thread and so outlive it: the thread function refers to
    // them directly.
    Event entered(false);
    Event release(false);
    Thread thread(
        [&]() -> uint32_t
        {
            entered.Set();
            release.Wait(INFINITE);
            return 3;
        });
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.IsFinished()) << "started: false before and while the function runs";
    // From here on the function is known to be inside its wait, so the next checks do not depend
    // on timing.
    ASSERT_EQ(entered.Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_FALSE(thread.IsFinished());
    // A zero time-out only asks whether the thread has ended and does not block.
    EXPECT_FALSE(thread.WaitForFinish(0));
    EXPECT_EQ(thread.GetExitCode(), STILL_ACTIVE);

    release.Set();
    EXPECT_TRUE(thread.WaitForFinish(kPatience));
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_TRUE(thread.WaitForFinish(0));
    EXPECT_EQ(thread.GetExitCode(), 3u);
}

TEST(ThreadTest, FailedCreationIsReportedAndCountsAsFinished)
{
    ProblemLog log;
    Counter counter;
    // Makes the next start fail as if the system had refused to create a thread.
    Thread::FailNextStarts(1);
    Thread thread(&CountCall, &counter);
    EXPECT_FALSE(thread.Start());
    // A failed start counts as finished, so an owner that waits for the end does not hang.
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_TRUE(thread.WaitForFinish(INFINITE)) << "nothing to wait for";
    EXPECT_FALSE(thread.Start());
    EXPECT_EQ(counter.calls.load(), 0);
    EXPECT_TRUE(ProblemLog::Contains("could not be created"));

    Thread next(&CountCall, &counter);
    EXPECT_TRUE(next.Start()) << "only the requested number of starts fails";
    EXPECT_TRUE(next.WaitForFinish(kPatience));
}

TEST(ThreadTest, ExceptionLeavingTheFunctionIsReportedNotFatal)
{
    ProblemLog log;
    // An exception that left a standard thread's function would end the whole process. Here it
    // becomes the exit code E_FAIL and a report that contains its text.
    Thread thread([]() -> uint32_t { throw std::runtime_error("boom"); });
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitForFinish(kPatience));
    EXPECT_EQ(thread.GetExitCode(), static_cast<uint32_t>(E_FAIL));
    EXPECT_TRUE(ProblemLog::Contains("boom"));
}

// A thread that outlasts its owner's bounded wait is reported and left to
// finish on its own; it is never killed.
TEST(ThreadTest, ThreadOutlastingTheDestructorsWaitIsDetachedNotKilled)
{
    ProblemLog log;
    // Shortens the destructor's wait to 20 ms, so the test need not sit through the normal one.
    StopWaitOverride shortWait(20);
    // The function holds its own shares of these objects, because it goes on running after its
    // Thread object is gone.
    auto release = std::make_shared<Event>(false);
    auto finished = std::make_shared<Event>(false);
    auto completed = std::make_shared<std::atomic<bool>>(false);
    {
        Thread thread(
            [release, finished, completed]() -> uint32_t
            {
                release->Wait(INFINITE);
                completed->store(true);
                finished->Set();
                return 0;
            });
        ASSERT_TRUE(thread.Start());
    }
    EXPECT_TRUE(ProblemLog::Contains("did not end within 20 ms"));
    // The function is still blocked on release, which is set only below, so the destructor must
    // have given up waiting.
    EXPECT_FALSE(completed->load()) << "the destructor returned while the function still ran";

    release->Set();
    ASSERT_EQ(finished->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_TRUE(completed->load()) << "the function ran to its end";
}

TEST(ThreadTest, ThreadMayDestroyItsOwnThreadObject)
{
    auto done = std::make_shared<Event>(false);
    // The function holds the holder that owns its own Thread object. Resetting it from inside the
    // function breaks this circle.
    auto holder = std::make_shared<std::unique_ptr<Thread>>();
    auto go = std::make_shared<Event>(false);
    *holder = std::make_unique<Thread>(
        [holder, done, go]() -> uint32_t
        {
            // Keeps the Thread object alive until the test thread has made its last use of it.
            go->Wait(INFINITE);
            EXPECT_TRUE((*holder)->IsCurrentThread());
            EXPECT_FALSE((*holder)->WaitForFinish(INFINITE)) << "a thread cannot wait for itself";
            holder->reset(); // no self-wait, no deadlock
            // The captured events are still used after the Thread object has been destroyed, so
            // the running function must not depend on that object's memory.
            done->Set();
            return 0;
        });
    // A plain pointer, valid only until go is set; after that the thread may destroy the object at
    // any moment.
    Thread* thread = holder->get();
    ASSERT_TRUE(thread->Start());
    EXPECT_FALSE(thread->IsCurrentThread());
    go->Set();
    EXPECT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
}

// ---------------------------------------------------------------------------
// Priorities: per-thread nice values

TEST(ThreadPriorityTest, EachLevelHasItsNiceValueWithinWhatTheProcessMayTake)
{
    constexpr uint64_t kNoLimit = UINT64_MAX;
    // niceLimit is in the units of RLIMIT_NICE, where a limit of n permits nice values down to 20
    // - n: 25 permits -5 and 40 permits -20. An empty result means that the request is refused and
    // nothing is changed.
    struct Case
    {
        int32_t priority;
        int currentNice;
        uint64_t niceLimit;
        bool mayRaiseFreely;
        std::optional<int> nice;
    };
    // Above-normal levels take the best value permitted, as long as it is below 0. With limit 22,
    // above normal wants -5 and gets -2; with limit 20, time critical could get only 0 and is
    // refused. The other levels take their exact value or none: normal from 10 with limit 0 is
    // refused.
    const Case cases[] = {
        // Above normal needs a value below 0 that the process may take.
        {THREAD_PRIORITY_HIGHEST, 0, 0, false, std::nullopt},
        {THREAD_PRIORITY_TIME_CRITICAL, 0, 20, false, std::nullopt},
        {THREAD_PRIORITY_ABOVE_NORMAL, 0, 0, false, std::nullopt},
        {THREAD_PRIORITY_HIGHEST, 0, 25, false, -5},
        {THREAD_PRIORITY_HIGHEST, 0, 40, false, -20},
        {THREAD_PRIORITY_HIGHEST, 0, kNoLimit, false, -20},
        {THREAD_PRIORITY_HIGHEST, 0, 0, true, -20},
        {THREAD_PRIORITY_TIME_CRITICAL, 0, 0, true, -20},
        // A thread may keep the value it began with.
        {THREAD_PRIORITY_HIGHEST, -8, 0, false, -8},
        {THREAD_PRIORITY_HIGHEST, 3, 0, false, std::nullopt},
        {THREAD_PRIORITY_ABOVE_NORMAL, 0, 22, false, -2},
        {THREAD_PRIORITY_ABOVE_NORMAL, 0, 40, false, -5},
        {THREAD_PRIORITY_ABOVE_NORMAL, 0, 0, true, -5},
        // Back to normal from below it needs the right to raise.
        {THREAD_PRIORITY_NORMAL, 0, 0, false, 0},
        {THREAD_PRIORITY_NORMAL, -20, 0, false, 0},
        {THREAD_PRIORITY_NORMAL, 10, 0, false, std::nullopt},
        {THREAD_PRIORITY_NORMAL, 10, 20, false, 0},
        {THREAD_PRIORITY_NORMAL, 10, 0, true, 0},
        // Lower levels are always permitted from normal.
        {THREAD_PRIORITY_BELOW_NORMAL, 0, 0, false, 5},
        {THREAD_PRIORITY_LOWEST, 0, 0, false, 10},
        {THREAD_PRIORITY_IDLE, 0, 0, false, 19},
        {THREAD_PRIORITY_LOWEST, 19, 0, false, std::nullopt},
        // Not a level.
        {3, 0, 0, true, std::nullopt},
        {-3, 0, 0, true, std::nullopt},
        {-16, 0, 0, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nice, NiceForThreadPriority(c.priority, c.currentNice, c.niceLimit, c.mayRaiseFreely))
            << "priority " << c.priority << ", now " << c.currentNice << ", limit " << c.niceLimit
            << (c.mayRaiseFreely ? ", may raise" : "");
}

// Asks the kernel for the calling thread's capabilities. Version 3 spreads them over two 32-bit
// words, so the macros pick first the word and then the bit. A failed call counts as not having
// the right.
bool HoldsCapSysNice()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_TO_INDEX(CAP_SYS_NICE)].effective & CAP_TO_MASK(CAP_SYS_NICE)) != 0;
}

// On Linux nice values belong to threads, so a thread id given with PRIO_PROCESS yields the value
// of that thread alone.
int NiceOf(pid_t systemId)
{
    return getpriority(PRIO_PROCESS, id_t(systemId));
}

// A thread that reports its system id and the nice value it began with,
// then waits until released.
struct ProbeThread
{
    ProbeThread()
        : thread(
              [this]() -> uint32_t
              {
                  // The id and the nice value are stored before started is set, so both can be
                  // read as soon as Start has returned true.
                  systemId.store(gettid());
                  niceAtStart.store(NiceOf(gettid()));
                  started.Set();
                  release.Wait(INFINITE);
                  return 0;
              })
    {
    }
    // Releases the function first, since it would otherwise wait forever and outlast the
    // destruction of the events it uses.
    ~ProbeThread()
    {
        release.Set();
        thread.WaitForFinish(kPatience);
    }
    bool Start() { return thread.Start() && started.Wait(kPatience) == WAIT_OBJECT_0; }
    // "T" or "F" for the answer, "@" and the thread's nice value once started.
    std::string Set(int32_t priority)
    {
        std::string out = thread.SetPriority(priority) ? "T" : "F";
        // The id stays 0 until the thread runs. Before that there is no thread whose nice value
        // could be read, so the answer stands alone.
        if (systemId.load() != 0)
            out += "@" + std::to_string(NiceOf(systemId.load()));
        return out;
    }

    Event started{false};
    Event release{false};
    std::atomic<pid_t> systemId{0};
    // 99 is outside the nice range of -20 to 19, so a value that was never stored cannot be
    // mistaken for a real one.
    std::atomic<int> niceAtStart{99};
    // Declared last, so that it is destroyed first, while the events and atomics used by its
    // function still exist.
    Thread thread;
};

// What a process without the right to raise priorities (RLIMIT_NICE 0, no
// CAP_SYS_NICE) sees; run in a child process, which gives the right up.
std::string PrioritiesWithoutTheRightToRaise()
{
    std::string out;
    {
        ProbeThread probe;
        // Set before the start: the answer already tells whether the level can be had, and an
        // accepted one is applied when the thread begins.
        out += probe.Set(THREAD_PRIORITY_HIGHEST) + " ";
        out += probe.Set(THREAD_PRIORITY_LOWEST) + " ";
        if (!probe.Start())
            return "not started";
        out += "start@" + std::to_string(probe.niceAtStart.load()) + " ";
        for (const int32_t priority :
             {THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_IDLE, 7})
            out += probe.Set(priority) + " ";
        out += probe.thread.SetPriorityBoost(false) ? "T " : "F ";
        out += probe.thread.SetPriorityBoost(true) ? "T " : "F ";
        // Ended by hand here, so that the next call meets a finished thread. It asks the thread
        // directly, as there is no longer a nice value to read.
        probe.release.Set();
        probe.thread.WaitForFinish(kPatience);
        out += probe.thread.SetPriority(THREAD_PRIORITY_IDLE) ? "T " : "F ";
    }
    {
        // A new thread is needed because the first one went down to 19 and could not come back up
        // without the right.
        ProbeThread probe;
        if (!probe.Start())
            return "not started";
        out += probe.Set(THREAD_PRIORITY_ABOVE_NORMAL) + " ";
        out += probe.Set(THREAD_PRIORITY_BELOW_NORMAL) + " ";
    }
    // Shows that the calls changed the probe threads only and not the thread that made them.
    out += "caller@" + std::to_string(NiceOf(gettid()));
    return out;
}

TEST(ThreadPriorityTest, WithoutTheRightToRaiseOnlyLowerLevelsAreAppliedAndTheRestReportFalse)
{
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(0, pipe(pipeEnds));
    // Empties the output buffers before the fork; otherwise the child would hold a copy of the
    // unwritten text, which could then appear twice.
    std::fflush(nullptr);
    // Giving up the right cannot be undone within the process, so it happens in a child and the
    // later tests keep theirs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(pipeEnds[0]);
        // Normal to begin with (the run may itself be niced), then no limit
        // and no capability.
        const rlimit none = {0, 0};
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        std::string out = "cannot set up";
        // The order matters: going back to nice 0 may itself need the right to raise, so it comes
        // before the limit and the capability are given up. The capability sets are read first so
        // that only one bit of them changes.
        if (setpriority(PRIO_PROCESS, id_t(gettid()), 0) == 0 && setrlimit(RLIMIT_NICE, &none) == 0 &&
            syscall(SYS_capget, &header, data) == 0)
        {
            data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
            // A capability that stays permitted could be made effective again, so it is cleared in
            // both sets.
            data[CAP_TO_INDEX(CAP_SYS_NICE)].permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
            if (syscall(SYS_capset, &header, data) == 0 && !HoldsCapSysNice())
                out = PrioritiesWithoutTheRightToRaise();
        }
        // The outcome travels as text through the pipe, because a failed expectation inside the
        // child would not reach the parent's test result.
        const ssize_t written = write(pipeEnds[1], out.data(), out.size());
        // Leaves at once, without exit handlers and without running on into the remaining tests as
        // a second test process.
        _exit(written == ssize_t(out.size()) ? 0 : 1);
    }
    // The parent's copy of the write end must be closed, or the loop below would never see the end
    // of the data.
    close(pipeEnds[1]);
    std::string out;
    char buffer[256];
    // The text may arrive in pieces. A result of 0 means that the child has closed its end, and a
    // read broken off by a signal is repeated.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;)
    {
        if (got < 0 && errno == EINTR)
            continue;
        ASSERT_GT(got, 0);
        out.append(buffer, std::size_t(got));
    }
    close(pipeEnds[0]);
    int status = -1;
    // Collects the ended child so that it does not remain as a zombie process.
    ASSERT_EQ(child, waitpid(child, &status, 0));
    if (out == "cannot set up")
        GTEST_SKIP() << "this run may not start at normal priority";
    // Set before the start: highest refused, lowest kept and taken at the
    // start.  Running: highest and normal refused, idle taken, 7 is no
    // level; the boost only goes off; an ended thread takes nothing.  A
    // second thread: above normal refused, below normal taken.  The
    // caller's own value never changes.
    EXPECT_EQ("F T start@10 F@10 F@10 T@19 F@19 T F F F@0 T@5 caller@0", out);
}

TEST(ThreadPriorityTest, WithTheRightToRaiseHighestIsTheHighestNiceValue)
{
    if (!HoldsCapSysNice())
        GTEST_SKIP() << "needs CAP_SYS_NICE (a run as root)";
    std::string out;
    {
        // The level is set before the start, and the nice value that the thread itself reads first
        // shows that it was in force from the beginning.
        ProbeThread before;
        out += before.Set(THREAD_PRIORITY_HIGHEST) + " ";
        ASSERT_TRUE(before.Start());
        out += "start@" + std::to_string(before.niceAtStart.load()) + " ";
    }
    ProbeThread probe;
    ASSERT_TRUE(probe.Start());
    for (const int32_t priority :
         {THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL,
          THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_TIME_CRITICAL})
        out += probe.Set(priority) + " ";
    // The steps go both down and up: from -20 to 0, then -5, 10 and back to -20. Each piece adds a
    // space, hence the one at the end.
    EXPECT_EQ("T start@-20 T@-20 T@0 T@-5 T@10 T@-20 ", out);
}

TEST(ThreadPriorityTest, TheBoostOnlyGoesOffAlsoBeforeTheStart)
{
    Thread thread([]() -> uint32_t { return 0; });
    // Turning the boost off is accepted even without a running thread, and neither answer keeps
    // the thread from starting.
    EXPECT_TRUE(thread.SetPriorityBoost(false));
    EXPECT_FALSE(thread.SetPriorityBoost(true));
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.WaitForFinish(kPatience));
}

// ---------------------------------------------------------------------------

TEST(EventPoolTest, WaitAnyReportsTheLowestSignalledAndConsumesOnlyIt)
{
    EventPool pool(3);
    ASSERT_EQ(pool.GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(pool.GetEvent(i));
        EXPECT_FALSE(pool.GetEvent(i)->TryWait()) << "created unsignalled";
    }

    // The higher index is set first, so the answer 1 below shows that the position decides and not
    // the time of signalling.
    pool.GetEvent(2)->Set();
    pool.GetEvent(1)->Set();
    EXPECT_EQ(pool.WaitAny(0), 1);
    EXPECT_EQ(pool.WaitAny(0), 2) << "the other stayed signalled";
    EXPECT_EQ(pool.WaitAny(0), -1) << "both consumed: time-out";
    EXPECT_EQ(pool.WaitAny(5), -1);
}

TEST(EventPoolTest, WaitAnyWakesWhenAnotherThreadSets)
{
    EventPool pool(4);
    Thread setter(
        [&]() -> uint32_t
        {
            pool.GetEvent(3)->Set();
            return 0;
        });
    ASSERT_TRUE(setter.Start());
    // It does not matter whether the event is set before or after this wait begins, since it stays
    // signalled until a wait consumes it.
    EXPECT_EQ(pool.WaitAny(INFINITE), 3);
    EXPECT_TRUE(setter.WaitForFinish(kPatience));
}

TEST(EventPoolTest, EmptyOrOversizedPoolWaitFails)
{
    EventPool empty(0);
    EXPECT_EQ(empty.GetCount(), 0u);
    EXPECT_EQ(empty.WaitAny(0), -1);

    EventPool oversized(MAXIMUM_WAIT_OBJECTS + 1);
    // With event 0 signalled an accepted wait would return 0 at once, so -1 here can only mean
    // that the wait itself was refused.
    oversized.GetEvent(0)->Set();
    EXPECT_EQ(oversized.WaitAny(0), -1) << "more events than one wait accepts";
}

// ---------------------------------------------------------------------------

TEST(StopwatchTest, ResetGivesZeroAndStartMeasuresRealTime)
{
    Stopwatch watch;
    watch.Reset();
    EXPECT_EQ(watch.GetElapsedMicroseconds(), 0);
    EXPECT_FALSE(watch.running);

    watch.Start();
    EXPECT_TRUE(watch.running);
    const int64_t first = watch.GetElapsedMicroseconds();
    EXPECT_GE(first, 0);
    // Nobody sets this event, so the wait serves as a pause.
    Event never(true);
    never.Wait(3); // at least 3 ms pass
    const int64_t second = watch.GetElapsedMicroseconds();
    // Asks for 2 ms of the 3 ms waited, which leaves some room for differences between the two
    // time measurements.
    EXPECT_GE(second, first + 2000);

    watch.Reset();
    EXPECT_EQ(watch.GetElapsedMicroseconds(), 0);
}

TEST(StopwatchTest, NowIsMonotonic)
{
    int64_t previous = Stopwatch::Now();
    for (int i = 0; i < 1000; ++i)
    {
        const int64_t now = Stopwatch::Now();
        // Equal readings are permitted, because two calls may fall within the same microsecond.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// The conversion of clock ticks never overflows, whatever the uptime: a
// counter times 1,000,000 would overflow 64 bits after 10.7 days of a 10 MHz
// counter and after 2.6 hours of a nanosecond clock.
TEST(StopwatchTest, CounterConversionIsExactForLargeCounters)
{
    // The expected value is counter * 1,000,000 / frequency, rounded down: 999 ticks of a
    // nanosecond clock give 0, and 1 tick at 3 Hz gives 333333.
    struct Case
    {
        int64_t counter;
        int64_t frequency;
        int64_t microseconds;
    };
    // In the row with INT64_MAX - 1 even the part below one second is too large to be multiplied
    // by 1,000,000 in 64 bits, so splitting off whole seconds is not enough there. A frequency of
    // 0 gives 0 and no division by zero. The 7 extra ticks at 10 MHz are 0.7 microseconds and are
    // dropped.
    const Case cases[] = {
        {0, 1000000000, 0},
        {999, 1000000000, 0},
        {1000, 1000000000, 1},
        {1234567891, 1000000000, 1234567},
        {INT64_MAX, 1000000000, INT64_MAX / 1000}, // 292 years of nanoseconds
        {10000000LL * 86400 * 365 * 30 + 7, 10000000, 1000000LL * 86400 * 365 * 30}, // 30 years at 10 MHz
        {3, 3, 1000000},
        {1, 3, 333333},
        {INT64_MAX, INT64_MAX, 1000000},
        {INT64_MAX - 1, INT64_MAX, 999999},
        {5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stopwatch::CounterToMicroseconds(c.counter, c.frequency), c.microseconds)
            << c.counter << " at " << c.frequency;
}

} // namespace
