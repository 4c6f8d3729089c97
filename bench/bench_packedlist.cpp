// Reading a packed list of every device parameter value (9,022 one-byte
// buffers) entry by entry, against a plain copy of the same bytes.
#include "framework/objectbase/PackedVariantList.h"
#include "framework/objectbase/Variant.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{

constexpr uint32_t kParameterCount = 9022;

SV::Variant MakeDeviceList()
{
    std::vector<SV::Variant> values(kParameterCount);
    for (uint32_t i = 0; i < kParameterCount; ++i)
    {
        const uint8_t byte = static_cast<uint8_t>(i & 0x7F);
        values[i].SetBuffer(&byte, 1);
    }
    SV::Variant list;
    list.SetList(values.data(), kParameterCount);
    return list;
}

// Every entry decoded in order into one value (what a reader of the list
// does before it looks at each value).
void BM_PackedListSequentialRead(benchmark::State& state)
{
    const SV::Variant list = MakeDeviceList();
    SV::Variant value;
    for (auto _ : state)
    {
        SV::PackedVariantListReader reader(list);
        SV::SVRESULT results = 0;
        while (reader.HasNext())
            results |= reader.Next(value);
        benchmark::DoNotOptimize(results);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kParameterCount);
    state.SetBytesProcessed(state.iterations() * list.GetSize());
}
BENCHMARK(BM_PackedListSequentialRead)->Unit(benchmark::kMicrosecond);

// The same, also converting each value to its byte (a virtual conversion per
// entry).
void BM_PackedListSequentialReadAndConvert(benchmark::State& state)
{
    const SV::Variant list = MakeDeviceList();
    SV::Variant value;
    for (auto _ : state)
    {
        SV::PackedVariantListReader reader(list);
        uint32_t sum = 0;
        while (reader.HasNext())
        {
            reader.Next(value);
            sum += value.ToUInt8();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kParameterCount);
    state.SetBytesProcessed(state.iterations() * list.GetSize());
}
BENCHMARK(BM_PackedListSequentialReadAndConvert)->Unit(benchmark::kMicrosecond);

// The entries' bytes only (no decoding into a value): the walk itself.
void BM_PackedListSequentialEntries(benchmark::State& state)
{
    const SV::Variant list = MakeDeviceList();
    for (auto _ : state)
    {
        SV::PackedVariantListReader reader(list);
        const uint8_t* entry = nullptr;
        uint32_t length = 0;
        uint32_t sum = 0;
        while (reader.NextEntry(entry, length) == 0)
            sum += entry[SV::PackedVariantList::EntryHeaderSize];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kParameterCount);
    state.SetBytesProcessed(state.iterations() * list.GetSize());
}
BENCHMARK(BM_PackedListSequentialEntries)->Unit(benchmark::kMicrosecond);

void BM_PackedListMemcpyBaseline(benchmark::State& state)
{
    const SV::Variant list = MakeDeviceList();
    uint32_t size = 0;
    const uint8_t* data = list.GetData(size);
    std::vector<uint8_t> copy(size);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), data, size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_PackedListMemcpyBaseline)->Unit(benchmark::kMicrosecond);

// The same reads through GetAt, which walks from the start for every index:
// quadratic, shown for comparison.
void BM_PackedListGetAtEachIndex(benchmark::State& state)
{
    const SV::Variant list = MakeDeviceList();
    SV::Variant value;
    for (auto _ : state)
    {
        uint32_t sum = 0;
        const uint32_t count = list.GetCount();
        for (uint32_t i = 0; i < count; ++i)
        {
            list.GetAt(i, value);
            sum += value.ToUInt8();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kParameterCount);
}
BENCHMARK(BM_PackedListGetAtEachIndex)->Unit(benchmark::kMillisecond);

} // namespace
