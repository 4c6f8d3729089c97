/*
 * Process-wide objects are built in step order and released in the reverse of the order in which
 * they were really built. Register records an entry; Startup, EnsureBuilt or a late Register
 * passes it to Build, which appends it to mBuildOrder, and ReleaseDownTo pops that list from the
 * back. One mutex guards the entries, actions and problems, but it is dropped around build,
 * release and shutdown callbacks, so these may call back in. Failures during release or shutdown
 * are collected as problems and written at the end of Shutdown, while build failures reach the
 * caller.
 */
#include "framework/runtime/ProgramStatics.h"

#include "framework/objectbase/Exception.h"
#include "framework/runtime/DebugOutput.h"
#include "framework/runtime/Geometry.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationId.h"
#include "framework/runtime/NotificationQueue.h"
#include "framework/runtime/ThreadPool.h"

#include <algorithm>
#include <exception>

namespace SV
{

namespace Detail
{
void ThrowProgramStaticNotBuilt()
{
    SV_THROW_RUNTIME_ERROR("the static's factory made no object", "SV::ProgramStatic::Get");
}
} // namespace Detail

ProgramStatics::ProgramStatics() = default;

ProgramStatics::~ProgramStatics()
{
    // Serves instances other than the one from Process, which is never destroyed and so needs an
    // explicit Shutdown call.
    Shutdown();
}

ProgramStatics& ProgramStatics::Process()
{
    // Never destroyed: statics may be used until the process ends.
    static ProgramStatics* const statics = [] {
        auto* created = new ProgramStatics();
        created->SetProblemWriter([](std::string_view text) {
            DebugOutput& output = DebugOutput::Get();
            output.Narrow() << text << '\n';
            output.Flush();
        });
        // Gets the new object directly. Calling Process from inside this initialiser would
        // re-enter the initialisation of the same static.
        RegisterRuntimeStatics(*created);
        return created;
    }();
    return *statics;
}

// Ids are positions plus one: id 1 is mEntries[0], and 0, negative or too large ids give null.
// Unregistered entries keep their slot, so later ids do not shift, but they are reported as null
// too. The caller holds mMutex.
ProgramStatics::Entry* ProgramStatics::FindEntry(int id) const
{
    if (id < 1 || static_cast<size_t>(id) > mEntries.size())
        return nullptr;
    Entry* entry = mEntries[static_cast<size_t>(id - 1)].get();
    return entry->registered ? entry : nullptr;
}

int ProgramStatics::Register(int step, std::string name, Action build, Action release)
{
    std::unique_lock<std::mutex> lock(mMutex);
    auto entry = std::make_unique<Entry>();
    entry->id = static_cast<int>(mEntries.size()) + 1;
    entry->step = step;
    entry->name = std::move(name);
    entry->build = std::move(build);
    entry->release = std::move(release);
    Entry& added = *entry;
    mEntries.push_back(std::move(entry));
    // While running, a new static is built at once, whatever its step. If the build throws, the
    // caller gets the exception and no id, yet the entry stays registered. The reference stays
    // good while Build drops the lock, because the vector owns entries through pointers.
    if (mRunning)
        Build(lock, added);
    return added.id;
}

void ProgramStatics::Unregister(int id)
{
    Action release;
    std::string name;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        Entry* entry = FindEntry(id);
        if (entry == nullptr)
            return;
        // Another thread may be building or releasing the entry with the mutex dropped. Waiting
        // for it to finish shows whether there is something to release.
        mBuilt.wait(lock, [entry] { return entry->state != State::Building; });
        if (entry->state == State::Built)
        {
            mBuildOrder.erase(std::remove(mBuildOrder.begin(), mBuildOrder.end(), entry), mBuildOrder.end());
            release = std::move(entry->release);
            name = entry->name;
        }
        entry->state = State::Unbuilt;
        entry->registered = false;
        entry->build = nullptr;
        entry->release = nullptr;
    }
    // Run after the lock is gone, because the release may call back into this object and a failure
    // is recorded through ReportProblem, which takes the same mutex. A static that was not built
    // leaves release empty, and nothing runs.
    RunGuarded("release of " + name, release);
}

// Entered and left with the lock held, also when the build throws, but the lock is dropped while
// the callback runs. The Building state and the builder's thread id keep the entry claimed
// meanwhile: other threads wait, and the same thread gets a logic error instead of waiting for
// itself.
void ProgramStatics::Build(std::unique_lock<std::mutex>& lock, Entry& entry)
{
    for (;;)
    {
        if (entry.state == State::Built)
            return;
        if (entry.state == State::Unbuilt)
            break;
        if (entry.builder == std::this_thread::get_id())
            SV_THROW_LOGIC_ERROR("the static \"" + entry.name + "\" is needed while it is built or released",
                                 "SV::ProgramStatics::EnsureBuilt");
        mBuilt.wait(lock);
    }
    entry.state = State::Building;
    entry.builder = std::this_thread::get_id();
    // Copied under the lock, as the member may not be touched once the lock is dropped.
    const Action build = entry.build;
    lock.unlock();
    try
    {
        if (build)
            build();
    }
    catch (...)
    {
        lock.lock();
        // Back to Unbuilt, so that one of the waiting threads, or a later call, can try the build
        // again.
        entry.state = State::Unbuilt;
        entry.builder = std::thread::id();
        mBuilt.notify_all();
        throw;
    }
    lock.lock();
    entry.state = State::Built;
    entry.builder = std::thread::id();
    // Appended only once the build has finished, so dependencies come first. If building A calls
    // EnsureBuilt for B, the list reads B, A, and release takes A before B.
    mBuildOrder.push_back(&entry);
    mBuilt.notify_all();
}

void ProgramStatics::EnsureBuilt(int id)
{
    std::unique_lock<std::mutex> lock(mMutex);
    Entry* entry = FindEntry(id);
    if (entry == nullptr)
        SV_THROW_LOGIC_ERROR("no such static", "SV::ProgramStatics::EnsureBuilt");
    Build(lock, *entry);
}

bool ProgramStatics::IsBuilt(int id) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const Entry* entry = FindEntry(id);
    return entry != nullptr && entry->state == State::Built;
}

void ProgramStatics::Startup()
{
    std::unique_lock<std::mutex> lock(mMutex);
    // Statics already built on demand before this call are not undone if it fails. With 2 built
    // before and a failure after 3 more, only those 3 are released.
    const size_t builtBefore = mBuildOrder.size();
    std::vector<Entry*> order;
    order.reserve(mEntries.size());
    for (const auto& entry : mEntries)
    {
        if (entry->registered)
            order.push_back(entry.get());
    }
    // Stable, so entries with equal steps build in order of registration.
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->step < b->step; });
    mRunning = true;
    try
    {
        for (Entry* entry : order)
        {
            // Checked again because Build drops the lock, and an entry may have been unregistered
            // since the list was made.
            if (entry->registered)
                Build(lock, *entry);
        }
    }
    catch (...)
    {
        mRunning = false;
        lock.unlock();
        ReleaseDownTo(builtBefore);
        throw;
    }
}

// Runs the shutdown actions phase by phase, then releases the statics, then writes the problems
// not yet written. Returns early when nothing is running or built, so a repeated call has no
// effect. Only ids are gathered under the lock, since an action may add or remove others while it
// runs.
void ProgramStatics::Shutdown()
{
    std::vector<int> order;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mRunning && mBuildOrder.empty())
            return;
        mRunning = false;
        // Phases are walked as consecutive integers, so a phase must lie between these two
        // enumerators for its actions to run. Inside a phase the action added last runs first.
        for (int phase = static_cast<int>(ShutdownPhase::StopThreads);
             phase <= static_cast<int>(ShutdownPhase::SwitchPoolsOff); ++phase)
        {
            for (auto it = mActions.rbegin(); it != mActions.rend(); ++it)
            {
                if (static_cast<int>(it->phase) == phase)
                    order.push_back(it->id);
            }
        }
    }

    // An action removed by an earlier one (its owner went) is skipped.
    for (int id : order)
    {
        Action action;
        std::string name;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            auto it = std::find_if(mActions.begin(), mActions.end(), [id](const PhaseAction& a) { return a.id == id; });
            if (it == mActions.end())
                continue;
            // Copied, not moved: the action stays in the list for a later start and shutdown, and
            // it may remove itself while running.
            action = it->action;
            name = it->name;
        }
        RunGuarded(name, action);
    }

    ReleaseDownTo(0);

    std::vector<std::string> unwritten;
    ProblemWriter writer;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // mWrittenProblems counts what earlier shutdowns wrote. With 5 problems and 3 written,
        // only the last 2 go out, while GetProblems still returns all 5.
        unwritten.assign(mProblems.begin() + static_cast<std::ptrdiff_t>(mWrittenProblems), mProblems.end());
        mWrittenProblems = mProblems.size();
        writer = mWriter;
    }
    if (writer)
    {
        for (const std::string& text : unwritten)
            writer(text);
    }
}

// Releases from the back of mBuildOrder until keep entries remain. The size is read again on each
// turn, so a static built by a release callback is released as well.
void ProgramStatics::ReleaseDownTo(size_t keep)
{
    for (;;)
    {
        Action release;
        std::string name;
        Entry* entry;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mBuildOrder.size() <= keep)
                return;
            entry = mBuildOrder.back();
            mBuildOrder.pop_back();
            // Whoever needs the static meanwhile waits for the release and
            // then builds it afresh.
            entry->state = State::Building;
            // Naming this thread as builder makes a release that asks for its own static fail with
            // a logic error, which RunGuarded records, instead of waiting forever.
            entry->builder = std::this_thread::get_id();
            release = entry->release;
            name = entry->name;
        }
        RunGuarded("release of " + name, release);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            entry->state = State::Unbuilt;
            entry->builder = std::thread::id();
        }
        mBuilt.notify_all();
    }
}

// Keeps one failing callback from stopping the rest of a shutdown. Call it without mMutex held,
// because ReportProblem locks it.
void ProgramStatics::RunGuarded(const std::string& what, const Action& action)
{
    if (!action)
        return;
    try
    {
        action();
    }
    catch (const std::exception& error)
    {
        ReportProblem(what + " failed: " + error.what());
    }
    catch (...)
    {
        ReportProblem(what + " failed");
    }
}

int ProgramStatics::AddShutdownAction(ShutdownPhase phase, std::string name, Action action)
{
    std::lock_guard<std::mutex> lock(mMutex);
    PhaseAction added;
    // Ids come from a counter and not from positions, so erasing an action leaves the other ids
    // valid and a removed id is not handed out again.
    added.id = mNextActionId++;
    added.phase = phase;
    added.name = std::move(name);
    added.action = std::move(action);
    mActions.push_back(std::move(added));
    return mActions.back().id;
}

void ProgramStatics::RemoveShutdownAction(int id)
{
    Action removed; // destroyed after the lock is dropped
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = std::find_if(mActions.begin(), mActions.end(), [id](const PhaseAction& a) { return a.id == id; });
    if (it != mActions.end())
    {
        removed = std::move(it->action);
        mActions.erase(it);
    }
}

void ProgramStatics::ReportProblem(std::string text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mProblems.push_back(std::move(text));
}

std::vector<std::string> ProgramStatics::GetProblems() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mProblems;
}

void ProgramStatics::SetProblemWriter(ProblemWriter writer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mWriter = std::move(writer);
}

std::vector<std::string> ProgramStatics::GetBuiltNames() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> names;
    names.reserve(mBuildOrder.size());
    for (const Entry* entry : mBuildOrder)
        names.push_back(entry->name);
    return names;
}

bool ProgramStatics::IsRunning() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRunning;
}

// ---------------------------------------------------------------------------

void RegisterRuntimeStatics(ProgramStatics& statics)
{
    RegisterPool<LThreadPool::LWorkerParams>(statics, StaticStep::kThreadPoolJobPool, "thread-pool job pool");

    // The locks and the id table are never destroyed: ids stay valid, and a
    // notification released late still finds its lock.
    statics.Register(StaticStep::kNotificationLock, "notification lock", [] { GetNotificationLock(); }, nullptr);
    // The build callbacks here work by touching an accessor and dropping its result. The lock and
    // the id table live in one state object, so whichever of these two entries runs first creates
    // both.
    statics.Register(StaticStep::kNotificationLock, "notification id table", [] { GetNotificationIdCount(); },
                     nullptr);
    statics.Register(StaticStep::kNotificationPool, "notification pool", [] { GetNotificationPoolCount(); },
                     [] { SetNotificationPooling(false); });
    statics.Register(StaticStep::kNotificationQueueLock, "notification queue lock",
                     [] { GetNotificationQueueLock(); }, nullptr);
    // The manager is made on first use (by the default centre below).
    statics.Register(StaticStep::kNotificationCenterManager, "notification centre manager", nullptr,
                     [] { LNotificationCenterManager::ReleaseInstance(); });
    statics.Register(StaticStep::kDefaultNotificationCenter, "default notification centre",
                     [] { GetNotificationCenter(); }, nullptr);

    statics.Register(StaticStep::kDebugOutput, "debug output", [] { DebugOutput::Get(); },
                     [] { DebugOutput::Get().Flush(); });

    // The release frees nothing: it counts what is left and reports it. Releases run before
    // Shutdown collects the unwritten problems, so the report still goes out in the same shutdown.
    statics.Register(StaticStep::kRegisteredDistributors, "registered-distributor list",
                     [] { GetRegisteredDistributorCount(); },
                     [&statics] {
                         const std::size_t count = GetRegisteredDistributorCount();
                         if (count != 0)
                             statics.ReportProblem("registered-distributor list: " + std::to_string(count) +
                                                   " distributor(s) still hold registrations at shut-down");
                     });

    statics.Register(StaticStep::kRegionNodePool, "rectangle-region node pool", [] { RectRegion::GetLiveNodeCount(); },
                     [&statics] {
                         const uint32_t live = RectRegion::GetLiveNodeCount();
                         if (live != 0)
                             statics.ReportProblem("rectangle-region node pool: " + std::to_string(live) +
                                                   " node(s) still in use at shut-down");
                     });

    // Added in this order, so the manager (and with it the centres and what
    // their queues hold) goes first and pooling is switched off after it.
    statics.AddShutdownAction(ShutdownPhase::SwitchPoolsOff, "notification pooling off",
                              [] { SetNotificationPooling(false); });
    statics.AddShutdownAction(ShutdownPhase::SwitchPoolsOff, "notification centre manager release",
                              [] { LNotificationCenterManager::ReleaseInstance(); });
}

} // namespace SV
