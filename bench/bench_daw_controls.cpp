// The DAW page's hot-key, knob and simple-button panels on the program's own
// skin ("Skin1") with the editor's engine, each beside the floor it is
// measured against:
//   - binding the four hot-key panels of "hotKeyGroupEditPanel" to four hot
//     keys, as the screen does for a row of four pads: 16 values published
//     by the engine and shown (alternating between the keys of pads 1 to 4
//     and those of pads 5 to 8, which differ in every value); the floor is
//     creating the group bare from its skin element;
//   - one value into a knob view and into a DAW button view (a controller
//     number through the view's CC leaf: the view rebuilds its texts from
//     the engine; the engine holds that number, so the labels keep their
//     texts and no layout runs); the floor is the engine reads the rebuild
//     makes.
// The panels sit under the panel tests' top control (tests/editor/panels/
// PanelHarness.h), the engine at its defaults.
#include "editor/panels/daw/DawButtonViewPanel.h"
#include "editor/panels/daw/DawPresetKnobViewPanel.h"
#include "editor/panels/daw/HotKeyEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "editor/services/PresetEditorAppEngine.h"

#include "PanelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace SV;

namespace
{

constexpr const char* kGroupElement = "*/dawPresetEditor/editPanel/hotKeyGroupEditPanel";
constexpr const char* kKnobViewElement = "previewDawControlViews/knob1";
constexpr const char* kButtonViewElement = "previewDawControlViews/stopButton";
constexpr int32_t kFirstHotKey = 8826;
constexpr int32_t kKnob = 7962;
constexpr int32_t kStopButton = 8986;

struct Bench : PanelBench::Base
{
    RCPtr<LControl> group;
    RCPtr<LHotKeyEditPanel> hotKeys[4];
    RCPtr<LDawPresetKnobViewPanel> knobView;
    RCPtr<LDawButtonViewPanel> buttonView;
};
Bench* gBench = nullptr;

// What the benchmarks share, once the harness runs on "Skin1".
bool Prepare()
{
    PanelHarness::Bench& h = gBench->harness;
    gBench->group = h.Create(kGroupElement);
    if (!gBench->group)
        return false;
    gBench->group->SetVisible(true);
    for (int n = 0; n < 4; ++n)
    {
        const std::u16string name = u"hotkey" + std::u16string(1, char16_t(u'1' + n));
        gBench->hotKeys[n] = DynamicCastRCPtr<LHotKeyEditPanel>(gBench->group->FindChildByName(WideString(name.c_str())));
        if (!gBench->hotKeys[n])
            return false;
    }
    gBench->knobView = DynamicCastRCPtr<LDawPresetKnobViewPanel>(PanelBench::CreateBare(gBench->harness, kKnobViewElement));
    gBench->buttonView = DynamicCastRCPtr<LDawButtonViewPanel>(PanelBench::CreateBare(gBench->harness, kButtonViewElement));
    if (!gBench->knobView || !gBench->buttonView)
        return false;
    // Pads 1 to 4: CC mode; pads 5 to 8: key mode with other values.
    for (int32_t k = 0; k < 4; ++k)
    {
        const int32_t a = kFirstHotKey + 4 * k;
        const int32_t b = kFirstHotKey + 4 * (k + 4);
        const uint8_t valuesA[4] = {uint8_t(k + 1), 0, uint8_t(20 + k), 0};
        const uint8_t valuesB[4] = {uint8_t(k + 6), uint8_t(30 + k), uint8_t(5 + k), 2};
        for (int32_t o = 0; o < 4; ++o)
            if (PanelHarness::Bench::SetEngineBytes(a + o, {valuesA[o]}) < 0 ||
                PanelHarness::Bench::SetEngineBytes(b + o, {valuesB[o]}) < 0)
                return false;
    }
    // The knob and the stop button in CC mode.
    PanelHarness::Bench::SetEngineBytes(kKnob + 1, {0});
    PanelHarness::Bench::SetEngineBytes(kStopButton + 1, {0});
    h.Pump();
    return true;
}

bool Start()
{
    return PanelBench::Start(gBench, Prepare);
}

// Binds the four hot-key panels to the keys of pads first + 1 to first + 4
// and publishes their 16 ids.
void BindHotKeys(int32_t firstPad)
{
    PanelHarness::Bench& h = gBench->harness;
    for (int32_t n = 0; n < 4; ++n)
        h.top->Bind(gBench->hotKeys[n].Get(), kFirstHotKey + 4 * (firstPad + n), firstPad + n, n == 0);
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < 16; ++k)
        ids.push_back(kFirstHotKey + 4 * firstPad + k);
    h.Publish(ids);
}

void BM_HotKeyGroupBind(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    BindHotKeys(0);
    bool toSecond = true;
    for (auto _ : state)
    {
        BindHotKeys(toSecond ? 4 : 0);
        toSecond = !toSecond;
    }
    if (gBench->hotKeys[3]->GetMode()->GetSelectedItem() != (toSecond ? 0 : 2))
        state.SkipWithError("the hot keys do not show their values");
}
BENCHMARK(BM_HotKeyGroupBind)->Unit(benchmark::kMicrosecond);

void BM_HotKeyGroupBind_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PanelBench::MeasureBareCreate(state, gBench->harness, kGroupElement);
}
BENCHMARK(BM_HotKeyGroupBind_Floor)->Unit(benchmark::kMicrosecond);

// The engine reads of one rebuild in CC mode: the knob view reads channel,
// mode and controller for its tool tip, the channel for its channel label,
// mode and controller for its summary; the button view mode and controller
// for its summary, then channel, mode and controller for its tool tip.
constexpr int32_t kKnobReadOffsets[] = {0, 1, 2, 0, 1, 2};
constexpr int32_t kButtonReadOffsets[] = {1, 2, 0, 1, 2};

template <class View>
void MeasureViewValue(benchmark::State& state, const RCPtr<View>& view, int32_t first)
{
    PanelHarness::Bench& h = gBench->harness;
    h.top->Bind(view.Get(), first, 0, true);
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < 5; ++k)
        ids.push_back(first + k);
    h.Publish(ids);
    // As the main control hands a value down: to the module that owns it.
    const RCPtr<LParameterizedModule> leaf = view->FindModule(first + 2);
    const ParamDescriptor descriptor(first + 2);
    const Variant value = PanelHarness::BufferOf({9});
    for (auto _ : state)
        leaf->SetParamValueLocal(descriptor, value, true);
    benchmark::DoNotOptimize(view->GetTooltipText());
    if (leaf.Get() == static_cast<LParameterizedModule*>(view.Get()))
        state.SkipWithError("the value did not reach the view's leaf");
}

void BM_KnobViewValue(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    MeasureViewValue(state, gBench->knobView, kKnob);
}
BENCHMARK(BM_KnobViewValue)->Unit(benchmark::kMicrosecond);

void BM_KnobViewValue_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PanelBench::MeasureReads(state, kKnob, kKnobReadOffsets);
}
BENCHMARK(BM_KnobViewValue_Floor)->Unit(benchmark::kMicrosecond);

void BM_DawButtonViewValue(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    MeasureViewValue(state, gBench->buttonView, kStopButton);
}
BENCHMARK(BM_DawButtonViewValue)->Unit(benchmark::kMicrosecond);

void BM_DawButtonViewValue_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PanelBench::MeasureReads(state, kStopButton, kButtonReadOffsets);
}
BENCHMARK(BM_DawButtonViewValue_Floor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return PanelBench::Main(argc, argv, gBench);
}
