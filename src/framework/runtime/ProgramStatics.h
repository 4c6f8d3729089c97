// The program-wide statics: the process-wide objects (locks, pools, the id
// table, the default notification centre, the debug output, the font map...)
// in the fixed order in which they are built before the application runs and
// released, in reverse, at shut-down.
//
// Nothing here depends on the order in which the C++ runtime constructs and
// destroys static objects.  main builds and tears down explicitly:
//
//     int main(int argc, char** argv)
//     {
//         ProgramStatics& statics = ProgramStatics::Process();
//         statics.Startup();          // every registered static, in step order
//         const int result = RunTheApplication(argc, argv);
//         statics.Shutdown();         // see below
//         return result;
//     }
//
// Shutdown, in this order:
//   1. stop threads: the actions added for ShutdownPhase::StopThreads (thread
//      pools, threaders, the MIDI layer's threads) stop their threads
//      cooperatively, with bounded waits; nothing is killed;
//   2. release the application: the actions added for
//      ShutdownPhase::ReleaseApplication (the global application pointer);
//   3. switch pools off: the actions added for ShutdownPhase::SwitchPoolsOff;
//      the process's registry releases the notification centre manager and
//      switches notification pooling off here;
//   4. every static that is built is released, the one built last first.
// Within a phase the action added last runs first.  An action or release
// that throws is reported and shut-down goes on.
//
// Registering a static (a later subsystem adds its own):
//
//     // at start-up, before Startup, e.g. from the subsystem's own
//     // registration function called by main:
//     ProgramStatics::Process().Register(StaticStep::kCursorNames, "cursor names",
//                                        [] { BuildCursorNames(); },
//                                        [] { ReleaseCursorNames(); });
//
//     // or an object owned by the statics, built in its step or on first
//     // use (whichever comes first) and destroyed at its turn at shut-down:
//     ProgramStatic<FontMap<LFont, LFontFileInfo>> gFontMap(StaticStep::kFontMap, "font map");
//     gFontMap.Get().RemoveAll();
//
//     // a pooled class (framework/containers/ObjectPools.h):
//     RegisterPool<LValueParam>(ProgramStatics::Process(), StaticStep::kNotificationParameterPools,
//                               "value parameter pool");
//
// Steps: StaticStep below gives the place of every process-wide object in
// the building order (the application object at 400, the notification lock
// at 1300, the font map at 3800, ...).  Statics of one step are built in the
// order of registration.  A static first used before its step (or after
// shut-down) is built at that moment, so it is released before everything
// built earlier and after everything built later, like a function-local
// static.
//
// Some objects of the framework are never destroyed on purpose: the notification
// id table (ids are pointers that stay valid for the life of the process),
// the locks, the object pools and the region node pool (objects released late
// by a detached thread still find them).  Their static's release checks
// them instead: pooled objects, rectangle-region nodes or registered
// distributors still alive at that point are reported through the debug
// output.
//
// Thread safety: Register, EnsureBuilt, AddShutdownAction and the queries may
// be called from any thread.  Startup and Shutdown run on the main thread;
// no registry lock is held while a build, release or action runs, so these
// may use other statics and wait for threads that do.
#pragma once

#include "framework/containers/ObjectPools.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace SV
{

// The building order of the process-wide objects.  Each step leaves room
// below the next for objects added later.
namespace StaticStep
{
inline constexpr int kEmptyPointers = 100;
inline constexpr int kApplicationObject = 400;
inline constexpr int kApplicationPointer = 500;
inline constexpr int kEmptyStrings = 900;
inline constexpr int kRegistryAndThreaderPointers = 1100;
inline constexpr int kThreadPoolJobPool = 1200;
inline constexpr int kNotificationLock = 1300;
inline constexpr int kNotificationPool = 1400;
inline constexpr int kNotificationQueueLock = 1500;
inline constexpr int kNotificationCenterManager = 1600;
inline constexpr int kDefaultNotificationCenter = 1700;
inline constexpr int kDebugOutput = 2000;
inline constexpr int kBitmapCache = 2100;
inline constexpr int kMidiCaptureDataPool = 2300;
inline constexpr int kVirtualKeyNames = 2500;
inline constexpr int kCursorNames = 2700;
inline constexpr int kRegisteredDistributors = 2900;
inline constexpr int kRegionNodePool = 3200;
inline constexpr int kNotificationParameterPools = 3400;
inline constexpr int kTextLineSeparator = 3500;
inline constexpr int kFontFileList = 3700;
inline constexpr int kFontMap = 3800;
} // namespace StaticStep

enum class ShutdownPhase
{
    StopThreads = 0,
    ReleaseApplication = 1,
    SwitchPoolsOff = 2,
};

class ProgramStatics
{
public:
    using Action = std::function<void()>;
    using ProblemWriter = std::function<void(std::string_view text)>;

    // An empty registry (tests make their own).
    ProgramStatics();
    // Shuts down what is still built.
    ~ProgramStatics();

    ProgramStatics(const ProgramStatics&) = delete;
    ProgramStatics& operator=(const ProgramStatics&) = delete;

    // The process's registry, created on first use with the runtime's
    // statics registered (RegisterRuntimeStatics) and problems written to
    // the debug output; never destroyed.
    static ProgramStatics& Process();

    // Registers a static: build makes it (or finds it made), release
    // releases it; either may be empty.  Returns its id.  A static
    // registered while the registry runs is built at once.
    int Register(int step, std::string name, Action build, Action release);

    // Releases the static when it is built and forgets it.
    void Unregister(int id);

    // Builds the static unless it is built (its first use).  A build that
    // throws leaves it unbuilt and the exception goes on.  A thread that
    // finds another thread building it waits; a build that needs itself
    // throws "Logic Error".
    void EnsureBuilt(int id);
    bool IsBuilt(int id) const;

    // Builds every registered static that is not built yet, by step, equal
    // steps in registration order.  When a build throws, what this call
    // built is released again, in reverse, and the exception goes on.
    void Startup();

    // The shut-down described at the top of this file.  Does nothing when
    // nothing is running or built.
    void Shutdown();

    // An action for a phase of Shutdown; returns its id.  The owner of a
    // thread that may end earlier removes its action when it ends.
    int AddShutdownAction(ShutdownPhase phase, std::string name, Action action);
    void RemoveShutdownAction(int id);

    // Notes a problem found at shut-down (an object still alive, a release
    // that threw).  Problems are handed to the problem writer at the end of
    // Shutdown and kept for GetProblems.
    void ReportProblem(std::string text);
    std::vector<std::string> GetProblems() const;
    void SetProblemWriter(ProblemWriter writer);

    // The names of the statics that are built, in building order.
    std::vector<std::string> GetBuiltNames() const;

    // Between Startup and Shutdown.
    bool IsRunning() const;

private:
    enum class State
    {
        Unbuilt,
        Building,
        Built,
    };

    struct Entry
    {
        int id = 0;
        int step = 0;
        std::string name;
        Action build;
        Action release;
        State state = State::Unbuilt;
        bool registered = true;
        std::thread::id builder;
    };

    struct PhaseAction
    {
        int id = 0;
        ShutdownPhase phase = ShutdownPhase::StopThreads;
        std::string name;
        Action action;
    };

    Entry* FindEntry(int id) const;
    void Build(std::unique_lock<std::mutex>& lock, Entry& entry);
    // Releases the statics built after the first `keep` of the building
    // order, the last first.
    void ReleaseDownTo(size_t keep);
    void RunGuarded(const std::string& what, const Action& action);

    mutable std::mutex mMutex;
    std::condition_variable mBuilt;
    std::vector<std::unique_ptr<Entry>> mEntries;
    std::vector<Entry*> mBuildOrder;
    std::vector<PhaseAction> mActions;
    std::vector<std::string> mProblems;
    size_t mWrittenProblems = 0;
    ProblemWriter mWriter;
    int mNextActionId = 1;
    bool mRunning = false;
};

// Registers the runtime's process-wide objects that exist now: the
// thread-pool job pool, the notification lock, id table and pool, the queue
// lock, the notification centre manager and the default centre
// "application", the debug output, the registered-distributor list and the
// rectangle-region node pool; and, for ShutdownPhase::SwitchPoolsOff, the
// release of the notification centre manager followed by switching
// notification pooling off.
void RegisterRuntimeStatics(ProgramStatics& statics);

// Registers the pool of a pooled class (ObjectPools.h): built in its step,
// and at its release, pooled objects still alive are reported.
template <class T>
int RegisterPool(ProgramStatics& statics, int step, std::string name)
{
    std::string label = name;
    return statics.Register(
        step, std::move(name), [] { T::GetPool(); },
        [&statics, label] {
            const PoolFigures figures = GetPoolFigures<T>();
            if (figures.live != 0)
                statics.ReportProblem(label + ": " + std::to_string(figures.live) +
                                      " object(s) still alive at shut-down; their blocks stay allocated");
        });
}

// An object owned by the program-wide statics: built in its step (or on
// first use, whichever comes first), destroyed at its turn at shut-down; a
// use after that builds it again.  The holder itself is usually a global;
// its destructor unregisters it (and destroys the object if shut-down did
// not).
template <class T>
class ProgramStatic
{
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    ProgramStatic(int step, std::string name, Factory factory = nullptr,
                  ProgramStatics& statics = ProgramStatics::Process())
        : mStatics(statics), mFactory(std::move(factory))
    {
        if (!mFactory)
        {
            if constexpr (std::is_default_constructible_v<T>)
                mFactory = [] { return std::make_unique<T>(); };
        }
        mId = mStatics.Register(
            step, std::move(name),
            [this] {
                std::unique_ptr<T> object = mFactory ? mFactory() : nullptr;
                delete mObject.exchange(object.release(), std::memory_order_acq_rel);
            },
            [this] { delete mObject.exchange(nullptr, std::memory_order_acq_rel); });
    }

    ~ProgramStatic() { mStatics.Unregister(mId); }

    ProgramStatic(const ProgramStatic&) = delete;
    ProgramStatic& operator=(const ProgramStatic&) = delete;

    // The object, built now if it is not (a factory that gives nothing
    // makes this throw "Runtime Error").
    T& Get()
    {
        T* object = mObject.load(std::memory_order_acquire);
        if (object == nullptr)
        {
            mStatics.EnsureBuilt(mId);
            object = mObject.load(std::memory_order_acquire);
            if (object == nullptr)
                ThrowNotBuilt();
        }
        return *object;
    }

    // The object when it is built, else null; builds nothing.
    T* Peek() const noexcept { return mObject.load(std::memory_order_acquire); }

    int GetId() const noexcept { return mId; }

private:
    [[noreturn]] static void ThrowNotBuilt();

    ProgramStatics& mStatics;
    Factory mFactory;
    std::atomic<T*> mObject{nullptr};
    int mId = 0;
};

namespace Detail
{
[[noreturn]] void ThrowProgramStaticNotBuilt();
} // namespace Detail

template <class T>
void ProgramStatic<T>::ThrowNotBuilt()
{
    Detail::ThrowProgramStaticNotBuilt();
}

} // namespace SV
