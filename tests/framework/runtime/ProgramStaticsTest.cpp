/*
 * Checks the registry that builds program-wide objects by step and releases them in reverse, first
 * on small local registries and then with the runtime's own statics. The order tests let callbacks
 * append lines to a log and compare the whole log, so a missing, repeated or misplaced call shows
 * up. A ProgramStatic holder ties a typed object to a registration: Get builds it on first use,
 * and Shutdown or the holder's destructor releases it. The log is declared before the registry and
 * the holders, since their callbacks refer to it and may still write while these are destroyed.
 */
#include "framework/runtime/ProgramStatics.h"

#include "framework/containers/ObjectPools.h"
#include "framework/runtime/Geometry.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

using Log = std::vector<std::string>;

// Registers a static that notes its building and release in log.
int Note(ProgramStatics& statics, Log& log, int step, const std::string& name)
{
    // The name is copied into both callbacks but the log is captured by reference, so it must live
    // as long as the callbacks can run.
    return statics.Register(
        step, name, [&log, name] { log.push_back("build " + name); },
        [&log, name] { log.push_back("release " + name); });
}

// Looks for part anywhere in a text, so a check does not depend on the rest of the wording or on
// other entries. An empty list gives false.
bool Contains(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts)
    {
        if (text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

TEST(ProgramStaticsTest, BuildsByStepAndReleasesInReverse)
{
    Log log;
    ProgramStatics statics;
    // Registered out of order on purpose: steps 300, 100, 300, 200 must build as A, B, C, D, so
    // registration order decides only between the two at 300.
    Note(statics, log, 300, "C");
    Note(statics, log, 100, "A");
    Note(statics, log, 300, "D"); // same step as C: after it
    Note(statics, log, 200, "B");
    EXPECT_FALSE(statics.IsRunning());
    EXPECT_TRUE(log.empty());

    statics.Startup();
    EXPECT_TRUE(statics.IsRunning());
    EXPECT_EQ((Log{"build A", "build B", "build C", "build D"}), log);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), statics.GetBuiltNames());

    // Registered while running: built at once, so released first.
    Note(statics, log, 50, "late");
    // Step 50 is the lowest of all, yet this line is last: steps order only what a start-up
    // builds, not what is added afterwards.
    EXPECT_EQ("build late", log.back());

    log.clear();
    statics.Shutdown();
    EXPECT_FALSE(statics.IsRunning());
    // Release follows the actual build order backwards, not the steps. Going by steps, "late" at
    // 50 would have been released last.
    EXPECT_EQ((Log{"release late", "release D", "release C", "release B", "release A"}), log);
    EXPECT_TRUE(statics.GetBuiltNames().empty());

    // A second shut-down has nothing to do; a new start builds again.
    log.clear();
    statics.Shutdown();
    EXPECT_TRUE(log.empty());
    statics.Startup();
    // Shutdown keeps the registrations, including the one added while running, so the second start
    // builds all five.
    EXPECT_EQ(5u, log.size());
    statics.Shutdown();
    EXPECT_TRUE(statics.GetProblems().empty());
}

// Logs its own construction and destruction, so the log shows when the object itself lives, not
// just that a callback ran.
struct Counter
{
    // The body needs this->name because the parameter of the same name has already been moved
    // from.
    explicit Counter(Log& log, std::string name) : log(log), name(std::move(name)) { log.push_back("build " + this->name); }
    ~Counter() { log.push_back("release " + name); }
    Log& log;
    std::string name;
};

TEST(ProgramStaticsTest, FirstUseBuildsEarlyAndTheOrderFollowsTheUse)
{
    Log log;
    ProgramStatics statics;
    ProgramStatic<Counter> late(
        300, "late", [&log] { return std::make_unique<Counter>(log, "late"); }, statics);
    ProgramStatic<Counter> needed(
        200, "needed", [&log] { return std::make_unique<Counter>(log, "needed"); }, statics);
    // Its build uses "needed", which is therefore built (and released) first.
    ProgramStatic<Counter> user(
        100, "user",
        [&log, &needed] {
            needed.Get();
            return std::make_unique<Counter>(log, "user");
        },
        statics);

    // Peek reports null and builds nothing, while Get builds. Were Peek to build, the first check
    // would fail.
    EXPECT_EQ(nullptr, late.Peek());
    EXPECT_EQ("late", late.Get().name);
    EXPECT_EQ(&late.Get(), late.Peek());

    statics.Startup();
    // "late" was built by Get before the start, so it leads despite step 300 and is not built
    // twice. The start then reaches "user" at 100, whose factory calls needed.Get(), so "needed"
    // at 200 is finished before "user" is.
    EXPECT_EQ((Log{"build late", "build needed", "build user"}), log);

    log.clear();
    statics.Shutdown();
    // "user" goes before the "needed" it depends on. Descending steps would have released "late"
    // first and "needed" before "user".
    EXPECT_EQ((Log{"release user", "release needed", "release late"}), log);
    EXPECT_EQ(nullptr, user.Peek());

    // A use after shut-down builds the object again; its holder releases
    // it when it goes.
    log.clear();
    EXPECT_EQ("needed", needed.Get().name);
    EXPECT_EQ((Log{"build needed"}), log);
}

TEST(ProgramStaticsTest, HolderDestroysWhatShutDownDidNot)
{
    Log log;
    ProgramStatics statics;
    {
        // The inner scope destroys the holder before the registry and without a Shutdown, so the
        // release line can come only from the holder.
        ProgramStatic<Counter> holder(
            100, "held", [&log] { return std::make_unique<Counter>(log, "held"); }, statics);
        holder.Get();
    }
    EXPECT_EQ((Log{"build held", "release held"}), log);
    log.clear();
    statics.Startup(); // the holder's static is forgotten
    statics.Shutdown();
    // A line here would mean that the registry still ran callbacks of a holder that is gone.
    EXPECT_TRUE(log.empty());
}

TEST(ProgramStaticsTest, ShutDownStopsThreadsThenReleasesTheApplicationThenSwitchesPoolsOff)
{
    Log log;
    ProgramStatics statics;
    Note(statics, log, 100, "pool");
    // The first three actions are added in the reverse of phase order, so the expected log can
    // come only from the phases, not from the order of adding.
    statics.AddShutdownAction(ShutdownPhase::SwitchPoolsOff, "pools off", [&log] { log.push_back("pools off"); });
    statics.AddShutdownAction(ShutdownPhase::ReleaseApplication, "application",
                              [&log] { log.push_back("application"); });
    statics.AddShutdownAction(ShutdownPhase::StopThreads, "engine thread", [&log] { log.push_back("engine thread"); });
    const int removed =
        statics.AddShutdownAction(ShutdownPhase::StopThreads, "gone", [&log] { log.push_back("gone"); });
    // This runs between "midi threads" and "engine thread", as the last added goes first within a
    // phase. The exception must be recorded without stopping the actions after it.
    statics.AddShutdownAction(ShutdownPhase::StopThreads, "failing", [] { throw std::runtime_error("stuck"); });
    // The MIDI threads stop first (added last); their owner goes with them,
    // taking its pool action along.
    const int midiPools = statics.AddShutdownAction(ShutdownPhase::SwitchPoolsOff, "midi pools",
                                                    [&log] { log.push_back("midi pools"); });
    statics.AddShutdownAction(ShutdownPhase::StopThreads, "midi threads", [&] {
        log.push_back("midi threads");
        // Removes an action of a later phase while Shutdown is running, so Shutdown must notice
        // changes to its actions made from inside a callback.
        statics.RemoveShutdownAction(midiPools);
    });
    statics.RemoveShutdownAction(removed);
    Log written;
    statics.SetProblemWriter([&written](std::string_view text) { written.emplace_back(text); });

    statics.Startup();
    // Drops the "build pool" line, leaving only what the shut-down logs.
    log.clear();
    statics.Shutdown();
    // Statics are released only after all three phases, so "release pool" comes last. "gone" and
    // "midi pools" are absent because they were removed before their turn.
    EXPECT_EQ((Log{"midi threads", "engine thread", "application", "pools off", "release pool"}), log);
    ASSERT_EQ(1u, statics.GetProblems().size());
    // A problem's text is the action's name, " failed: " and the exception's message.
    EXPECT_EQ("failing failed: stuck", statics.GetProblems()[0]);
    EXPECT_EQ(statics.GetProblems(), written);
}

TEST(ProgramStaticsTest, AFailedStartUpReleasesWhatItBuilt)
{
    Log log;
    ProgramStatics statics;
    Note(statics, log, 100, "first");
    // The build callback captures this by reference, so clearing it later lets the same
    // registration succeed.
    bool fail = true;
    statics.Register(
        200, "broken",
        [&] {
            if (fail)
                throw std::runtime_error("cannot build");
            log.push_back("build broken");
        },
        [&log] { log.push_back("release broken"); });
    Note(statics, log, 300, "never");

    EXPECT_THROW(statics.Startup(), std::runtime_error);
    // "first" is built at 100, "broken" throws at 200 and "never" at 300 is not reached. Startup
    // undoes "first" before the exception leaves it; "broken" gets no release because its build
    // did not complete.
    EXPECT_EQ((Log{"build first", "release first"}), log);
    EXPECT_FALSE(statics.IsRunning());
    EXPECT_TRUE(statics.GetBuiltNames().empty());

    fail = false;
    log.clear();
    statics.Startup();
    // The failed start keeps all registrations, so a retry builds the whole list from the
    // beginning.
    EXPECT_EQ((Log{"build first", "build broken", "build never"}), log);
}

TEST(ProgramStaticsTest, AStaticThatNeedsItselfIsRefused)
{
    ProgramStatics statics;
    // Declared before the holder is made because the factory refers to it. The factory runs only
    // on Get, when the pointer is already set.
    std::unique_ptr<ProgramStatic<int>> self;
    self = std::make_unique<ProgramStatic<int>>(
        100, "self",
        [&self] {
            self->Get();
            return std::make_unique<int>(1);
        },
        statics);
    // The inner Get meets a build of the same static still in progress and throws, rather than
    // recursing or waiting for itself. The error passes out through the outer Get and nothing
    // counts as built.
    EXPECT_THROW(self->Get(), std::logic_error);
    EXPECT_EQ(nullptr, self->Peek());
}

TEST(ProgramStaticsTest, ConcurrentFirstUsesBuildOnce)
{
    ProgramStatics statics;
    std::atomic<int> builds{0};
    ProgramStatic<int> shared(
        100, "shared",
        [&builds] {
            ++builds;
            // Holds the build open so that other threads are likely to call Get while it is still
            // running.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return std::make_unique<int>(42);
        },
        statics);
    std::vector<std::thread> threads;
    std::atomic<int> sum{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { sum += shared.Get(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(1, builds.load());
    // 8 threads times 42 is 336, so each thread got the finished value, including those that had
    // to wait.
    EXPECT_EQ(8 * 42, sum.load());
    // Startup was not called here: Shutdown also releases what a first use built.
    statics.Shutdown();
    EXPECT_EQ(nullptr, shared.Peek());
}

// ---------------------------------------------------------------------------
// The runtime's own statics.

TEST(ProgramStaticsTest, RuntimeStaticsComeUpAndGoDownInOrder)
{
    ProgramStatics statics;
    RegisterRuntimeStatics(statics);
    Log written;
    statics.SetProblemWriter([&written](std::string_view text) { written.emplace_back(text); });
    statics.Startup();

    const std::vector<std::string> built = statics.GetBuiltNames();
    // The whole list is compared, so a runtime static that is added, renamed or moved to another
    // step needs the same change here.
    const std::vector<std::string> expected = {"thread-pool job pool",
                                               "notification lock",
                                               "notification id table",
                                               "notification pool",
                                               "notification queue lock",
                                               "notification centre manager",
                                               "default notification centre",
                                               "debug output",
                                               "registered-distributor list",
                                               "rectangle-region node pool"};
    EXPECT_EQ(expected, built);

    // The default centre exists by its name.
    RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
    RCPtr<LNotificationCenter> center = manager->FindCenter(WideString(u"application"));
    ASSERT_FALSE(center.IsNull());
    EXPECT_EQ(center.Get(), GetNotificationCenter().Get());
    // The test lets go of its own references so that they cannot keep the centre alive through the
    // shut-down checked below.
    center = nullptr;
    manager = nullptr;

    // The application turns pooling on; threads and the application still
    // see it on (and the centre still there) when they go.
    SetNotificationPooling(true);
    Log seen;
    // Records the state at the moment a callback runs, for example "threads pooling centre" when
    // pooling is on and the default centre can be found.
    const auto note = [&seen](const char* what) {
        const bool centre = !LNotificationCenterManager::GetInstance()
                                 ->FindCenter(GetDefaultNotificationCenterName())
                                 .IsNull();
        seen.push_back(std::string(what) + (IsNotificationPoolingOn() ? " pooling" : " no pooling") +
                       (centre ? " centre" : " no centre"));
    };
    statics.AddShutdownAction(ShutdownPhase::ReleaseApplication, "application", [&] { note("application"); });
    statics.AddShutdownAction(ShutdownPhase::StopThreads, "threads", [&] { note("threads"); });
    // Has no build callback, only a release. Being added while running, it is built last and so is
    // the first static released, right after the shut-down phases.
    statics.Register(5000, "late static", nullptr, [&] { note("late static"); });

    // A job record and a region still alive at shut-down are reported.
    const uint32_t jobsBefore = GetPoolFigures<LThreadPool::LWorkerParams>().live;
    // The pools are shared by the whole program and may already have live objects, so the report
    // is compared with the earlier count plus one.
    const uint32_t nodesBefore = RectRegion::GetLiveNodeCount();
    RCPtr<LThreadPool::LWorkerParams> job = LThreadPool::LWorkerParams::Create(nullptr, nullptr, 0);
    ASSERT_FALSE(job.IsNull());
    auto region = std::make_unique<RectRegion>();
    // A single rectangle takes one node, which gives the plus one expected in the report.
    region->AddRect(0, 0, 10, 10);

    statics.Shutdown();
    // When the first static is released, pooling is already off and the default centre can no
    // longer be found, though both were there during the first two phases.
    EXPECT_EQ((Log{"threads pooling centre", "application pooling centre", "late static no pooling no centre"}),
              seen);
    EXPECT_FALSE(IsNotificationPoolingOn());
    EXPECT_EQ(0u, GetNotificationPoolCount());

    const std::vector<std::string> problems = statics.GetProblems();
    EXPECT_TRUE(Contains(problems, "thread-pool job pool: " + std::to_string(jobsBefore + 1) + " object(s)"));
    EXPECT_TRUE(Contains(problems, "rectangle-region node pool: " + std::to_string(nodesBefore + 1) + " node(s)"));
    EXPECT_EQ(problems, written);

    // Objects that outlive the shut-down can still be given back afterwards, and the live count
    // returns to its earlier value.
    job = nullptr;
    region.reset();
    EXPECT_EQ(jobsBefore, GetPoolFigures<LThreadPool::LWorkerParams>().live);
}

TEST(ProgramStaticsTest, TheProcessRegistryHoldsTheRuntimeStatics)
{
    // This registry is shared by the whole process, so the test touches only its own entry, does
    // not start or shut down anything, and unregisters the entry again.
    ProgramStatics& statics = ProgramStatics::Process();
    EXPECT_EQ(&statics, &ProgramStatics::Process());
    const int id = statics.Register(StaticStep::kFontMap, "probe", nullptr, nullptr);
    EXPECT_FALSE(statics.IsBuilt(id));
    statics.EnsureBuilt(id);
    EXPECT_TRUE(statics.IsBuilt(id));
    statics.Unregister(id);
    EXPECT_FALSE(statics.IsBuilt(id));
    // For an id that is no longer registered, IsBuilt just answers false, while EnsureBuilt throws
    // because it has nothing to build.
    EXPECT_THROW(statics.EnsureBuilt(id), std::logic_error);
}

} // namespace
