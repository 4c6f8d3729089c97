// The parameter engine: start-up (tree, defaults, the publication of all
// 9,022 values) and the value road of a whole DAW preset (5,130 writes, each
// posted, and the pump pass that delivers them).
#include "device/RootModuleEngine.h"

#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationId.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int32_t kDawFirst = 3880;
constexpr int32_t kDawCount = 5130;

// The engine as the editor holds it: Connected from start-up.
class ConnectedEngine : public LRootModuleEngine
{
public:
    static SV::RCPtr<ConnectedEngine> Create() { return SV::RCPtr<ConnectedEngine>(new ConnectedEngine()); }

    SV::SVRESULT Initialize(int32_t firstParamID) override
    {
        const SV::SVRESULT result = LRootModuleEngine::Initialize(firstParamID);
        SetConnectionState(Connected, false);
        return result;
    }
};

// Counts the changes it receives (as the main control applies them).
class CountingClient : public SV::LNotificationClient
{
public:
    static SV::RCPtr<CountingClient> Create() { return SV::RCPtr<CountingClient>(new CountingClient()); }

    int ReceiveNotification(const SV::RCPtr<SV::LNotificationDistributor>&,
                            const SV::RCPtr<SV::LNotification>& notification) override
    {
        if (auto pair = notification->GetParameterAs<SV::LParamValuePair>())
            ++values;
        else if (auto list = notification->GetParameterAs<SV::LParamValuesWrapper>())
            values += static_cast<int64_t>(list->GetCount());
        return 0;
    }

    int64_t values = 0;
};

void DrainDefaultCentre()
{
    SV::RCPtr<SV::LNotificationCenter> center = SV::GetNotificationCenter();
    while (center->Process(false))
    {
    }
}

// Create, Initialize (build the tree, load the defaults, publish them);
// the engine's release and the delivery are outside the measurement.
void BM_EngineStartup(benchmark::State& state)
{
    SV::SetNotificationPooling(true);
    for (auto _ : state)
    {
        SV::RCPtr<ConnectedEngine> engine = ConnectedEngine::Create();
        engine->Initialize(0);
        benchmark::DoNotOptimize(engine.Get());
        state.PauseTiming();
        engine = nullptr;
        SV::GetNotificationCenter()->Purge();
        state.ResumeTiming();
    }
    SV::SetNotificationPooling(false);
}
BENCHMARK(BM_EngineStartup)->Unit(benchmark::kMillisecond);

// n writes of DAW-preset values (each a change, each posted as one
// notification), then the pump pass that delivers them to a listener.
void BM_WriteDawPresetAndPump(benchmark::State& state)
{
    SV::SetNotificationPooling(true);
    const auto count = static_cast<int32_t>(state.range(0));
    SV::RCPtr<ConnectedEngine> engine = ConnectedEngine::Create();
    engine->Initialize(0);
    SV::RCPtr<SV::LRootModule> root = engine->GetRootModule();
    SV::RCPtr<CountingClient> client = CountingClient::Create();
    client->RegisterNotification(SV::RCPtr<SV::LNotificationDistributor>(SV::GetNotificationCenter()),
                                 SV::NID_PARAM_MODULE_STATE_CHANGE);
    DrainDefaultCentre();

    // Two presets that differ in every value, written in turn.
    std::vector<SV::Variant> presets[2];
    for (int p = 0; p < 2; ++p)
    {
        presets[p].resize(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k)
        {
            const uint32_t length = root->GetParamLength(static_cast<uint32_t>(kDawFirst + k));
            std::vector<uint8_t> bytes(length, static_cast<uint8_t>(p == 0 ? 0x11 : 0x22));
            presets[p][static_cast<size_t>(k)].SetBuffer(bytes.data(), length);
        }
    }

    // Start from the second preset, so that every timed write is a change.
    for (int32_t k = 0; k < count; ++k)
        engine->SetParamValue(SV::ParamDescriptor(kDawFirst + k), presets[1][static_cast<size_t>(k)]);
    DrainDefaultCentre();

    int turn = 0;
    const int64_t before = client->values;
    for (auto _ : state)
    {
        const std::vector<SV::Variant>& preset = presets[turn];
        turn ^= 1;
        for (int32_t k = 0; k < count; ++k)
            engine->SetParamValue(SV::ParamDescriptor(kDawFirst + k), preset[static_cast<size_t>(k)]);
        DrainDefaultCentre();
    }
    if (client->values - before != static_cast<int64_t>(state.iterations()) * count)
        state.SkipWithError(("not every change was delivered: " + std::to_string(client->values - before) + " of " + std::to_string(static_cast<int64_t>(state.iterations()) * count)).c_str());
    state.SetComplexityN(count);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);

    client->UnregisterAllNotifications();
    engine = nullptr;
    SV::SetNotificationPooling(false);
}
BENCHMARK(BM_WriteDawPresetAndPump)
    ->Arg(kDawCount / 10)
    ->Arg(kDawCount / 4)
    ->Arg(kDawCount / 2)
    ->Arg(kDawCount)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
