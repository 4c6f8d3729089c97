// The notification bus: posting and delivering on one thread, a DAW preset's
// worth of value changes drained in one pass, and an empty pump pass.
//
// Goals: post + deliver at least 2,000,000 notifications per second; 5,130
// value-change posts drained in one pass in at most 3 ms; an empty pump pass
// in at most 2 microseconds.
#include "framework/containers/Pair.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/Variant.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationClient.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

using namespace SV;

using ParamChange = LPair<ParamDescriptor, Variant, &ParamDescriptorToString>;

// Counts what it receives and looks at the parameter, as a panel would.
class CountingClient : public LNotificationClient
{
public:
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        ++received;
        benchmark::DoNotOptimize(notification->GetParameter().Get());
        return 0;
    }

    int64_t received = 0;

protected:
    ~CountingClient() override = default;
};

// The program's set-up: pooling on, the default centre, one receiver of the
// posted id.
class BusFixture
{
public:
    explicit BusFixture(const char16_t* id)
    {
        SetNotificationPooling(true);
        center = GetNotificationCenter();
        client = RCPtr<CountingClient>(new CountingClient());
        client->RegisterNotification(center, id);
    }

    ~BusFixture()
    {
        client->UnregisterAllNotifications();
        client = nullptr;
        center = nullptr;
        LNotificationCenterManager::ReleaseInstance();
        SetNotificationPooling(false);
    }

    RCPtr<LNotificationCenter> center;
    RCPtr<CountingClient> client;
};

RCPtr<LRefCountedObject> MakeParamChange(int32_t id, uint8_t byte)
{
    Variant value;
    value.SetBuffer(&byte, 1);
    return RCPtr<LRefCountedObject>(ParamChange::Create(ParamDescriptor(id), value));
}

// Post a batch, then one pass delivers it: items per second is
// notifications posted and delivered per second.
void BM_PostAndDeliver(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    BusFixture bus(NID_VALUE_CHANGE);
    const RCPtr<LRefCountedObject> parameter = MakeParamChange(100, 1);
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            bus.center->PostNotification(NID_VALUE_CHANGE, parameter);
        bus.center->Process(false);
    }
    if (bus.client->received != static_cast<int64_t>(state.iterations()) * batch)
        state.SkipWithError("lost notifications");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * batch);
}
BENCHMARK(BM_PostAndDeliver)->Arg(1)->Arg(64)->Arg(1024);

// 5,130 value changes (a DAW preset), each with its own descriptor and
// value as the engine posts them, drained in one pass.  The time per
// iteration is the figure of interest.
void BM_DawPresetBurst(benchmark::State& state)
{
    constexpr int kDawPresetValues = 5130;
    BusFixture bus(NID_PARAM_MODULE_STATE_CHANGE);
    for (auto _ : state)
    {
        for (int i = 0; i < kDawPresetValues; ++i)
            bus.center->PostNotification(NID_PARAM_MODULE_STATE_CHANGE,
                                         MakeParamChange(3880 + i, static_cast<uint8_t>(i & 0x7F)));
        bus.center->Process(false);
    }
    if (bus.client->received != static_cast<int64_t>(state.iterations()) * kDawPresetValues)
        state.SkipWithError("lost notifications");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDawPresetValues);
}
BENCHMARK(BM_DawPresetBurst)->Unit(benchmark::kMillisecond);

// The same burst posted from the user-interface thread's point of view only:
// the posting part, which worker threads pay.
void BM_DawPresetBurstPostOnly(benchmark::State& state)
{
    constexpr int kDawPresetValues = 5130;
    BusFixture bus(NID_PARAM_MODULE_STATE_CHANGE);
    for (auto _ : state)
    {
        for (int i = 0; i < kDawPresetValues; ++i)
            bus.center->PostNotification(NID_PARAM_MODULE_STATE_CHANGE,
                                         MakeParamChange(3880 + i, static_cast<uint8_t>(i & 0x7F)));
        state.PauseTiming();
        bus.center->Process(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDawPresetValues);
}
BENCHMARK(BM_DawPresetBurstPostOnly)->Unit(benchmark::kMillisecond);

// An idle pump pass with nothing queued: ProcessAll over the centres (the
// default one), with one receiver of "NID_IDLE" as controls that ask for
// idle ticks have.
void BM_EmptyPumpPass(benchmark::State& state)
{
    BusFixture bus(NID_IDLE);
    const RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->ProcessAll(true));
}
BENCHMARK(BM_EmptyPumpPass);

// The same pass without any idle receiver.
void BM_EmptyPumpPassNoReceivers(benchmark::State& state)
{
    BusFixture bus(NID_VALUE_CHANGE);
    const RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->ProcessAll(true));
}
BENCHMARK(BM_EmptyPumpPassNoReceivers);

// A direct send to three receivers (a control raising its own event).
void BM_SendToThreeReceivers(benchmark::State& state)
{
    SetNotificationPooling(true);
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    RCPtr<CountingClient> clients[3];
    for (RCPtr<CountingClient>& client : clients)
    {
        client = RCPtr<CountingClient>(new CountingClient());
        client->RegisterNotification(distributor, NID_MOUSE_MOVE);
    }
    for (auto _ : state)
        distributor->Send(LNotification::Create(NID_MOUSE_MOVE));
    for (RCPtr<CountingClient>& client : clients)
        client->UnregisterAllNotifications();
    SetNotificationPooling(false);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SendToThreeReceivers);

} // namespace
