// MIDI transfers against the emulated keyboard (no reply delay): a DAW-preset
// retrieve end to end, the handling of its 5,147-byte dump (check, slice and
// store 5,130 values), and a user-preset send.
#include "editor/midi/MidiManager.h"
#include "editor/midi/PresetSysEx.h"
#include "framework/runtime/NotificationCenter.h"
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <vector>

namespace
{

using namespace SV;

// The engine's value road in its cheapest form: one value per id, guarded by
// one lock, as the engine's root module guards its cache.
class BenchHost : public IMidiManagerHost
{
public:
    // Fills the cache so that a value's index in mValues is its parameter id; the getter and
    // setter below rely on this and search for nothing.
    BenchHost() : mValues(kDeviceParamCount)
    {
        for (int32_t id = 0; id < kDeviceParamCount; ++id)
        {
            // Each value gets the byte length its id calls for, with every byte set to the id's
            // low seven bits: id 200 gives 200 & 0x7F = 72. The mask keeps each byte within 0 to
            // 127, the range of a MIDI data byte.
            std::vector<uint8_t> bytes(GetParamByteLength(id), static_cast<uint8_t>(id & 0x7F));
            mValues[static_cast<size_t>(id)].SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
    }

    int32_t GetFirstParamID() override { return 0; }

    SVRESULT GetParamValues(int32_t first, int32_t count, Array<ParamValue>& values) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Emptied first, so an array the caller reuses ends up with this range only.
        values.SetCount(0);
        // The end is exclusive: first 10 and count 3 read ids 10, 11 and 12. The whole range must
        // lie within 0 to kDeviceParamCount - 1.
        for (int32_t id = first; id < first + count; ++id)
            values.AddItem(ParamValue(id, Variant(), mValues[static_cast<size_t>(id)]));
        return S_OK;
    }

    SVRESULT SetParamValue(const ParamDescriptor& descriptor, const Variant& value) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mValues[static_cast<size_t>(descriptor.paramID)] = value;
        return S_OK;
    }

    int32_t GetCurrentPresetKind() override { return kind; }

    int32_t kind = kPresetKindUser;

private:
    std::mutex mMutex;
    std::vector<Variant> mValues;
};

struct Bench
{
    explicit Bench(int32_t kind)
    {
        keyboard = std::make_shared<Platform::EmulatedKeyboard>();
        backend = std::make_shared<Platform::LoopbackMidiBackend>();
        backend->AddKeyboard(keyboard);
        host = RCPtr<BenchHost>(new BenchHost());
        // Set before the manager exists, so the host reports the right kind from the manager's
        // first call on.
        host->kind = kind;
        MidiManagerOptions options;
        options.comm.backend = backend;
        manager = LMidiManager::Create(RCPtr<IMidiManagerHost>(host), options);
        ParamRange range;
        GetPresetParamRange(kind, range);
        manager->SetParameterRange(range);
    }

    ~Bench()
    {
        // Drops this reference while the host, backend and keyboard are still held, and before the
        // notification center is purged.
        manager = nullptr;
        GetNotificationCenter()->Purge();
    }

    std::shared_ptr<Platform::EmulatedKeyboard> keyboard;
    std::shared_ptr<Platform::LoopbackMidiBackend> backend;
    RCPtr<BenchHost> host;
    RCPtr<LMidiManager> manager;
};

void BM_RetrieveDawPreset(benchmark::State& state)
{
    Bench bench(kPresetKindDaw);
    for (auto _ : state)
    {
        if (bench.manager->GetPresetFromMidiDevice(0) != S_OK)
        {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("retrieve failed");
            break;
        }
    }
}
// Measured by the wall clock, so time spent waiting counts too, which CPU time would leave out.
BENCHMARK(BM_RetrieveDawPreset)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HandleDawDump(benchmark::State& state)
{
    // Built once outside the loop, so only the check and the store are timed.
    const std::vector<uint8_t> reply = Platform::EmulatedKeyboard::BuildDawPresetReply(
        Platform::EmulatedKeyboard::MakePattern(5136, 1), 0x7F);
    RCPtr<BenchHost> host(new BenchHost());
    for (auto _ : state)
    {
        const uint32_t size = static_cast<uint32_t>(reply.size());
        // The check runs first and short-circuits: a refused reply never reaches the store.
        if (!IsValidPresetReply(kPresetKindDaw, 0, reply.data(), size) ||
            StorePresetDump(*host, kPresetKindDaw, 0, reply.data(), size) != S_OK)
        {
            state.SkipWithError("dump refused");
            break;
        }
    }
}
BENCHMARK(BM_HandleDawDump)->Unit(benchmark::kMicrosecond);

void BM_SendUserPreset(benchmark::State& state)
{
    Bench bench(kPresetKindUser);
    for (auto _ : state)
    {
        // Success is the exact result 3900 here, not S_OK as in the retrieve.
        if (bench.manager->SendPresetToDevice(3) != 3900)
        {
            state.SkipWithError("send failed");
            break;
        }
    }
}
BENCHMARK(BM_SendUserPreset)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
