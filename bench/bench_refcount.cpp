// Reference counting and the small lock, uncontended.
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/RefCountedObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

namespace
{

class Object : public virtual SV::LRefCountedObject
{
};

// One AddRef and one Release on an object that stays held.
void BM_AddRefReleasePair(benchmark::State& state)
{
    SV::RCPtr<Object> held(new Object());
    SV::LRefCountedObject* object = held.Get();
    for (auto _ : state)
    {
        object->AddRef();
        object->Release();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AddRefReleasePair);

// The floor: one interlocked increment and one interlocked decrement.
void BM_BareInterlockedPair(benchmark::State& state)
{
    std::atomic<int32_t> count{1};
    for (auto _ : state)
    {
        count.fetch_add(1, std::memory_order_relaxed);
        benchmark::DoNotOptimize(count.fetch_sub(1, std::memory_order_acq_rel));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareInterlockedPair);

// Copying and dropping a counted pointer (the same pair through the pointer).
void BM_RCPtrCopyDrop(benchmark::State& state)
{
    SV::RCPtr<Object> held(new Object());
    for (auto _ : state)
    {
        SV::RCPtr<Object> copy(held);
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(BM_RCPtrCopyDrop);

// Creating an object into a counted pointer and letting it go.
void BM_CreateAndDestroy(benchmark::State& state)
{
    for (auto _ : state)
    {
        SV::RCPtr<Object> object(new Object());
        benchmark::DoNotOptimize(object.Get());
    }
}
BENCHMARK(BM_CreateAndDestroy);

void BM_SpinLockUncontended(benchmark::State& state)
{
    SV::SpinLock lock;
    for (auto _ : state)
    {
        SV::SpinLockGuard guard(lock);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpinLockUncontended);

void BM_MutexUncontended(benchmark::State& state)
{
    SV::Mutex mutex;
    for (auto _ : state)
    {
        SV::MutexGuard guard(mutex);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MutexUncontended);

} // namespace
