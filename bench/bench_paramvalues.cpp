// Building and reading back a ParamValues list of one one-byte value per
// parameter id, in id order (the device model has 9,022 parameters).
#include "framework/objectbase/Array.h"
#include "framework/objectbase/ParamRecords.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace SV;

namespace
{

Array<ParamValue> MakeValues(int64_t count)
{
    Array<ParamValue> values;
    values.SetCount(static_cast<unsigned>(count));
    for (int64_t i = 0; i < count; ++i)
    {
        ParamValue& v = values.GetItem(static_cast<unsigned>(i));
        v.paramID = static_cast<int32_t>(i);
        const uint8_t byte = static_cast<uint8_t>(i & 0x7F);
        v.value.SetBuffer(&byte, 1);
    }
    return values;
}

void SetPerEntryCounter(benchmark::State& state, int64_t count)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_entry"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

// SetFromArray of a ready array of values.  The list's storage is reused
// from one iteration to the next, as the allocator gives it back; a list
// built into fresh memory also pays for its first page faults.
void BM_ParamValuesBuild(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const Array<ParamValue> values = MakeValues(count);
    ParamValues list;
    for (auto _ : state)
    {
        list.SetFromArray(values.GetData(), static_cast<uint32_t>(values.GetCount()));
        benchmark::DoNotOptimize(list.GetSize());
    }
    SetPerEntryCounter(state, count);
}
BENCHMARK(BM_ParamValuesBuild)->Arg(1000)->Arg(9022)->Unit(benchmark::kMicrosecond);

// Every entry read back in order: value, ParamID and qualifier.
void BM_ParamValuesRead(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const Array<ParamValue> values = MakeValues(count);
    ParamValues list;
    list.SetFromArray(values.GetData(), static_cast<uint32_t>(values.GetCount()));
    Variant value;
    Variant qualifier;
    for (auto _ : state)
    {
        int64_t sum = 0;
        ParamValues::Reader reader(list);
        while (reader.HasNext())
        {
            int32_t id = -1;
            if (reader.Next(value, id, qualifier) != 0)
                state.SkipWithError("entry not read");
            sum += id + value.ToInt8();
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerEntryCounter(state, count);
}
BENCHMARK(BM_ParamValuesRead)->Arg(1000)->Arg(9022)->Unit(benchmark::kMicrosecond);

// Find of the last id: one linear pass that decodes only the matching value.
void BM_ParamValuesFindLast(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const Array<ParamValue> values = MakeValues(count);
    ParamValues list;
    list.SetFromArray(values.GetData(), static_cast<uint32_t>(values.GetCount()));
    const ParamDescriptor last(static_cast<int32_t>(count - 1));
    Variant value;
    for (auto _ : state)
    {
        if (list.Find(last, value) != 0)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(value.GetSize());
    }
    SetPerEntryCounter(state, count);
}
BENCHMARK(BM_ParamValuesFindLast)->Arg(1000)->Arg(9022)->Unit(benchmark::kMicrosecond);

} // namespace
