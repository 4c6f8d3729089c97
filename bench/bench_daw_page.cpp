// The DAW page on the program's own skin ("Skin1") with the real main
// control and device view, the engine at its defaults, each beside the
// floor it is measured against:
//   - a click on a picture item (a mute button): the edit panel shown, the
//     marks cleared and set, the panel bound, its 30 ids published and the
//     pump pass that shows them.  Goals: at most 1 ms, and at most 0.5x the
//     floor, creating "buttonEditPanel" bare from its skin element;
//   - a click on "bank2" (and back on "bank1", alternately): both handler
//     runs, 2 x 1,364 ids published and the pump pass routing them.  Goal:
//     at most 30 ms; the counter "rebinds" gives the view rebinds per click;
//   - a whole DAW preset, 5,130 changes posted as one list as a load posts
//     them, through LMainControl into the page (bank 1 shown, the pad panel
//     bound).  Goals: at most 25 ms, and at most 15x the floor, the same
//     changes applied to the device model's own DAW-preset tree under a
//     parent that ignores them.
#include "device/ParamChangeNotification.h"
#include "device/generated/DawPreset.h"
#include "editor/panels/daw/DawPresetPanel.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"

#include "PanelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace SV;

namespace
{

constexpr int32_t kDawFirst = 3880;
constexpr int32_t kDawCount = 5130;
constexpr const char* kMuteItem = "controlNavigation/buttonGroupPanel/muteGroup/button";
constexpr const char* kEditElement = "*/dawPresetEditor/editPanel/buttonEditPanel";

struct Bench : PanelBench::Base
{
    RCPtr<LDawPresetPanel> screen;
};
Bench* gBench = nullptr;

// What the benchmarks share, once the harness runs on "Skin1".
bool Prepare()
{
    PanelHarness::Bench& h = gBench->harness;
    if (!h.OpenPage(WideString(u"dawPresetEditor")))
        return false;
    gBench->screen = DynamicCastRCPtr<LDawPresetPanel>(h.Resolve("controlNavigation"));
    return static_cast<bool>(gBench->screen);
}

bool Start()
{
    return PanelBench::Start(gBench, Prepare);
}

void BM_DawPageItemClick(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start(), "the page bench does not start"))
        return;
    PanelHarness::Bench& h = gBench->harness;
    int n = 0;
    for (auto _ : state)
    {
        // Two mute buttons in turn, so that each click binds another block.
        h.Click(kMuteItem + std::to_string(1 + (n++ & 1)));
    }
    benchmark::DoNotOptimize(gBench->screen->GetActiveBank());
}
BENCHMARK(BM_DawPageItemClick)->Unit(benchmark::kMicrosecond);

void BM_DawPageItemClick_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start(), "the page bench does not start"))
        return;
    PanelHarness::Bench& h = gBench->harness;
    RCPtr<LControlDescriptor> parent;
    const RCPtr<LControlDescriptor> element = h.FindElement(kEditElement, parent);
    const RCPtr<LControl> host = h.Resolve("editPanel");
    if (!element || !host)
    {
        state.SkipWithError("no button edit panel");
        return;
    }
    for (auto _ : state)
    {
        RCPtr<LControl> panel = h.factory->CreateControl(element, host);
        benchmark::DoNotOptimize(panel.Get());
        state.PauseTiming();
        if (panel)
            panel->Detach();
        panel = nullptr;
        h.Pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DawPageItemClick_Floor)->Unit(benchmark::kMicrosecond);

void BM_DawPageBankClick(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start(), "the page bench does not start"))
        return;
    PanelHarness::Bench& h = gBench->harness;
    const int64_t before = gBench->screen->GetViewRebindCount();
    int n = 0;
    for (auto _ : state)
        h.Click("controlNavigation/bankButtonsPanel/bank" + std::to_string(2 - (n++ & 1)));
    state.counters["rebinds"] =
        benchmark::Counter(double(gBench->screen->GetViewRebindCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_DawPageBankClick)->Unit(benchmark::kMillisecond);

// The DAW preset's changes: every one-byte value moved, the name kept.
std::vector<ParamValue> MakeDawPresetEntries(uint8_t salt)
{
    std::vector<ParamValue> entries(kDawCount);
    for (int32_t k = 0; k < kDawCount; ++k)
    {
        const int32_t id = kDawFirst + k;
        entries[size_t(k)].paramID = id;
        const PanelHarness::Bytes current = PanelHarness::Bench::EngineBytes(id);
        if (current.size() == 1)
        {
            const uint8_t byte = uint8_t((k + salt) & 0x7F);
            entries[size_t(k)].value.SetBuffer(&byte, 1);
        }
        else
        {
            entries[size_t(k)].value = PanelHarness::BufferOf(current);
        }
    }
    return entries;
}

// The same as one list, as the engine posts a load's changes.
ParamValues MakeList(const std::vector<ParamValue>& entries)
{
    ParamValues list;
    list.SetFromArray(entries.data(), uint32_t(entries.size()));
    return list;
}

void BM_DawPageWholePreset(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start(), "the page bench does not start"))
        return;
    PanelHarness::Bench& h = gBench->harness;
    h.Click("controlNavigation/bankButtonsPanel/bank1");
    h.Click("controlNavigation/padGroupPanel/pad1");
    const ParamValues lists[] = {MakeList(MakeDawPresetEntries(1)), MakeList(MakeDawPresetEntries(2))};
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();
    size_t which = 0;
    for (auto _ : state)
    {
        which ^= 1;
        center->PostNotification(NID_PARAM_MODULE_STATE_CHANGE,
                                 RCPtr<LRefCountedObject>(LParamValuesWrapper::Create(lists[which])));
        center->Process(false);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDawCount);
}
BENCHMARK(BM_DawPageWholePreset)->Unit(benchmark::kMillisecond);

// A parent that takes the values its children pass up and does nothing.
class IgnoringParent : public LParameterizedModule
{
public:
    IgnoringParent() : LParameterizedModule(0) {}
    SVRESULT SetParamValue(const ParamDescriptor&, const Variant&, bool) override { return S_OK; }
};

void BM_DawPageWholePreset_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start(), "the page bench does not start"))
        return;
    const RCPtr<IgnoringParent> parent(new IgnoringParent());
    const RCPtr<LDawPreset> model = LDawPreset::Create();
    model->SetFirstParamID(parent.Get(), kDawFirst, 0);
    const std::vector<ParamValue> entries[] = {MakeDawPresetEntries(1), MakeDawPresetEntries(2)};
    size_t which = 0;
    for (auto _ : state)
    {
        which ^= 1;
        for (const ParamValue& entry : entries[which])
        {
            const ParamDescriptor descriptor(entry.paramID);
            if (const RCPtr<LParameterizedModule> owner = model->FindModule(entry.paramID))
                owner->SetParamValueLocal(descriptor, entry.value, true);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDawCount);
}
BENCHMARK(BM_DawPageWholePreset_Floor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return PanelBench::Main(argc, argv, gBench);
}
