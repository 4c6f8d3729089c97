// Workers, user data and helpers shared by the thread, threader and thread
// pool tests.
#pragma once

#include "framework/objectbase/Locks.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Thread.h"
#include "framework/runtime/ThreadWorker.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ThreadTest
{

using SV::LRefCountedObject;
using SV::RCPtr;

// Long enough never to run out on a loaded machine; a wait that does run
// out means the awaited thing never happened.
inline constexpr uint32_t kPatience = 20000;

// A worker whose job is a function; ToString gives its name.
class FunctionWorker : public SV::LThreadWorker
{
public:
    using Job = std::function<int32_t(RCPtr<LRefCountedObject>& userData)>;

    static RCPtr<FunctionWorker> Create(Job job, const char* name = "FunctionWorker")
    {
        return RCPtr<FunctionWorker>(new FunctionWorker(std::move(job), name));
    }

    int32_t DoWork(RCPtr<LRefCountedObject>& userData) override
    {
        runs.fetch_add(1, std::memory_order_acq_rel);
        return mJob ? mJob(userData) : 0;
    }

    SV::WideString ToString() const override { return SV::WideString(mName.c_str()); }

    std::atomic<int> runs{0};

private:
    FunctionWorker(Job job, const char* name) : mJob(std::move(job)), mName(name) {}

    Job mJob;
    std::string mName;
};

// User data that counts its destructions.
class CountedData : public virtual LRefCountedObject
{
public:
    static RCPtr<CountedData> Create(std::atomic<int>* destroyed = nullptr, int tag = 0)
    {
        return RCPtr<CountedData>(new CountedData(destroyed, tag));
    }
    ~CountedData() override
    {
        if (mDestroyed != nullptr)
            mDestroyed->fetch_add(1, std::memory_order_acq_rel);
    }

    const int tag;

private:
    CountedData(std::atomic<int>* destroyed, int tag) : tag(tag), mDestroyed(destroyed) {}

    std::atomic<int>* mDestroyed;
};

// Collects what the threads report while it lives.
class ProblemLog
{
public:
    ProblemLog()
    {
        {
            std::lock_guard<std::mutex> guard(Lock());
            Store().clear();
        }
        mPrevious = SV::SetThreadProblemSink(&Record);
    }
    ~ProblemLog() { SV::SetThreadProblemSink(mPrevious); }

    ProblemLog(const ProblemLog&) = delete;
    ProblemLog& operator=(const ProblemLog&) = delete;

    static std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(Lock());
        return Store();
    }

    static bool Contains(const std::string& part)
    {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Store()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Record(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(Lock());
        Store().push_back(text);
    }

    SV::ThreadProblemSink mPrevious = nullptr;
};

// Shortens the owners' bounded wait while it lives.
class StopWaitOverride
{
public:
    explicit StopWaitOverride(uint32_t milliseconds) : mPrevious(SV::Thread::GetStopWait())
    {
        SV::Thread::SetStopWait(milliseconds);
    }
    ~StopWaitOverride() { SV::Thread::SetStopWait(mPrevious); }

    StopWaitOverride(const StopWaitOverride&) = delete;
    StopWaitOverride& operator=(const StopWaitOverride&) = delete;

private:
    uint32_t mPrevious;
};

// Waits (patiently) until condition holds; false when it never did.
template <class Condition> bool WaitUntil(Condition condition)
{
    SV::Event never(true);
    for (uint32_t waited = 0; waited < kPatience; ++waited)
    {
        if (condition())
            return true;
        never.Wait(1);
    }
    return condition();
}

} // namespace ThreadTest
