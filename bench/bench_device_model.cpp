// The device model: building the whole tree with every default, and routing
// every id to its module.
#include "device/generated/Device.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int32_t kParamCount = IDevice::BlockSize;

// Create the tree, place it at first id 0 and read the default of every id
// through the module that owns it (what the root does when it attaches).
// The tree is released inside the timed loop as well.
void BM_BuildTreeAndLoadDefaults(benchmark::State& state)
{
    for (auto _ : state)
    {
        SV::RCPtr<SV::LDevice> device = SV::LDevice::Create();
        device->SetFirstParamID(nullptr, 0, 0);
        std::vector<SV::Variant> defaults(static_cast<size_t>(kParamCount));
        for (int32_t id = 0; id < kParamCount; ++id)
        {
            SV::RCPtr<LParameterizedModule> module = device->FindModule(id);
            defaults[static_cast<size_t>(id)] = module->GetParamValueDefault(id);
        }
        benchmark::DoNotOptimize(defaults.data());
    }
}
BENCHMARK(BM_BuildTreeAndLoadDefaults)->Unit(benchmark::kMillisecond);

// FindModule of all 9,022 ids on a placed tree.
void BM_RouteAllIds(benchmark::State& state)
{
    SV::RCPtr<SV::LDevice> device = SV::LDevice::Create();
    device->SetFirstParamID(nullptr, 0, 0);
    for (auto _ : state)
    {
        for (int32_t id = 0; id < kParamCount; ++id)
        {
            SV::RCPtr<LParameterizedModule> module = device->FindModule(id);
            benchmark::DoNotOptimize(module.Get());
        }
    }
}
BENCHMARK(BM_RouteAllIds)->Unit(benchmark::kMicrosecond);

} // namespace
