// Thread pool hand-off: the time from AddJob to the start of the job on a
// worker thread, and the rate of short jobs one producer can push through.
#include "framework/objectbase/Locks.h"
#include "framework/runtime/Stopwatch.h"
#include "framework/runtime/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace
{

// Notes when it starts and signals when it is done.
class TimedWorker : public SV::LThreadWorker
{
public:
    int32_t DoWork(SV::RCPtr<SV::LRefCountedObject>&) override
    {
        started.store(SV::Stopwatch::Now(), std::memory_order_release);
        done.Set();
        return 0;
    }

    std::atomic<int64_t> started{0};
    SV::Event done{true};
};

class CountingWorker : public SV::LThreadWorker
{
public:
    int32_t DoWork(SV::RCPtr<SV::LRefCountedObject>&) override
    {
        count.fetch_add(1, std::memory_order_acq_rel);
        return 0;
    }

    std::atomic<int64_t> count{0};
};

// Post to start on an idle worker thread (the MIDI layer's pool: one worker,
// queue thread at the highest priority).  Reported time: the mean; counter
// median_us: the median.
void BM_PostToStartLatency(benchmark::State& state)
{
    SV::RCPtr<SV::LThreadPool> pool = SV::LThreadPool::Create(1, SV::THREAD_PRIORITY_HIGHEST);
    SV::RCPtr<TimedWorker> worker(new TimedWorker());
    std::vector<int64_t> latencies;
    latencies.reserve(100000);
    for (auto _ : state)
    {
        const int64_t posted = SV::Stopwatch::Now();
        pool->AddJob(worker, nullptr, 0);
        worker->done.Wait(SV::INFINITE);
        const int64_t latency = worker->started.load(std::memory_order_acquire) - posted;
        latencies.push_back(latency);
        state.SetIterationTime(static_cast<double>(latency) / 1e6);
        // Give the worker thread time to finish the job's bookkeeping and go
        // idle, so that posts meet an idle thread (not timed).
        const int64_t pause = SV::Stopwatch::Now() + 100;
        while (SV::Stopwatch::Now() < pause)
        {
        }
    }
    if (!latencies.empty())
    {
        std::nth_element(latencies.begin(), latencies.begin() + latencies.size() / 2, latencies.end());
        state.counters["median_us"] = static_cast<double>(latencies[latencies.size() / 2]);
    }
}
BENCHMARK(BM_PostToStartLatency)->UseManualTime()->Iterations(20000);

// Short jobs pushed through a one-worker pool by one producer (most go
// through the queue thread).
void BM_JobThroughput(benchmark::State& state)
{
    SV::RCPtr<SV::LThreadPool> pool = SV::LThreadPool::Create(1, SV::THREAD_PRIORITY_HIGHEST);
    SV::RCPtr<CountingWorker> worker(new CountingWorker());
    int64_t posted = 0;
    for (auto _ : state)
    {
        pool->AddJob(worker, nullptr, 0);
        ++posted;
    }
    while (worker->count.load(std::memory_order_acquire) < posted)
    {
    }
    state.SetItemsProcessed(posted);
}
BENCHMARK(BM_JobThroughput)->UseRealTime();

} // namespace
