// The global-settings page and the CC selector on the program's own skin
// ("Skin1") with the editor's engine, each beside the floor it is measured
// against:
//   - a value shown in the global MIDI channel control while the top
//     control applies it (the selection, the echo built and dropped); the
//     floor is LComboBox::SetSelectedIndex alone on a bare combo box of the
//     same skin element (goal: at most 10 us and 3x the floor);
//   - a CC selector showing a new number with its name; the floor is the
//     bare number box's SetValue plus the label's SetText (goal: at most
//     2x);
//   - a pick on the global page, to the engine and back on the next pump
//     pass (goal: at most 0.3 ms).
// The panels sit under the panel tests' top control (tests/editor/panels/
// PanelHarness.h), the engine at its defaults.
#include "editor/panels/user/GlobalPresetEditPanel.h"
#include "editor/panels/shared/NumberBoxTextSelector.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/NumericUpDown.h"

#include "PanelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace SV;

namespace
{

constexpr const char* kGlobalPage = "mainControl/viewDevice/tabControl/pageHolder/globalPresetEditor";
constexpr const char* kChannelCombo =
    "mainControl/viewDevice/tabControl/pageHolder/globalPresetEditor/midiChannel/comboBox";
constexpr const char* kCCSelector = "previewParameterControls/cc/parameterControl";
constexpr const char* kNumberBox = "previewParameterControls/cc/parameterControl/numericUpDown";
constexpr const char* kNameLabel = "previewParameterControls/cc/parameterControl/label";
constexpr int32_t kFirst = 9010;

struct Bench : PanelBench::Base
{
    RCPtr<LGlobalPresetEditPanel> page;
    RCPtr<LComboBox> bareCombo;
    RCPtr<LNumberBoxTextSelector> selector;
    RCPtr<LNumericUpDown> bareNumber;
    RCPtr<LLabel> bareLabel;
};
Bench* gBench = nullptr;

// What the benchmarks share, once the harness runs on "Skin1".
bool Prepare()
{
    PanelHarness::Bench& h = gBench->harness;
    gBench->bareCombo = DynamicCastRCPtr<LComboBox>(PanelBench::CreateBare(gBench->harness, kChannelCombo, true));
    gBench->selector = DynamicCastRCPtr<LNumberBoxTextSelector>(PanelBench::CreateBare(gBench->harness, kCCSelector, true));
    gBench->bareNumber = DynamicCastRCPtr<LNumericUpDown>(PanelBench::CreateBare(gBench->harness, kNumberBox, true));
    gBench->bareLabel = DynamicCastRCPtr<LLabel>(PanelBench::CreateBare(gBench->harness, kNameLabel, true));
    gBench->page = DynamicCastRCPtr<LGlobalPresetEditPanel>(h.Create(kGlobalPage));
    if (!gBench->page || !gBench->bareCombo || !gBench->selector || !gBench->bareNumber || !gBench->bareLabel)
        return false;
    if (gBench->bareCombo->GetItemCount() != 16)
        return false;
    // The selector and the bare number box take the range the selector's
    // owner gives it.
    gBench->selector->SetValueRange(0.0, 127.0, 0);
    gBench->bareNumber->SetValueRange(0.0, 127.0, 0);
    h.Bind(kFirst, 0);
    return true;
}

bool Start()
{
    return PanelBench::Start(gBench, Prepare);
}

void BM_GlobalChannelShown(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    const ParamDescriptor descriptor(kFirst);
    const Variant values[2] = {PanelHarness::BufferOf({1}), PanelHarness::BufferOf({16})};
    int k = 0;
    for (auto _ : state)
    {
        gBench->harness.top->ApplyChange(descriptor, values[k]);
        k ^= 1;
    }
    gBench->harness.top->edits.clear();
    benchmark::DoNotOptimize(gBench->page->GetSetting(0)->GetSelectedItem());
}
BENCHMARK(BM_GlobalChannelShown)->Unit(benchmark::kMicrosecond);

void BM_GlobalChannelShown_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    int k = 0;
    for (auto _ : state)
    {
        gBench->bareCombo->SetSelectedIndex(k == 0 ? 0 : 15);
        k ^= 1;
    }
}
BENCHMARK(BM_GlobalChannelShown_Floor)->Unit(benchmark::kMicrosecond);

void BM_CCSelectorShow(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    const RCPtr<LNumberBoxTextSelector>& selector = gBench->selector;
    int32_t n = 0;
    for (auto _ : state)
    {
        n = (n + 37) % 128;
        selector->SetValue(selector->GetNormalizedValue(double(n)));
    }
    if (selector->GetNameLabel()->GetLabelText() != WideString(u"Controller 3") && n == 3)
        state.SkipWithError("the name does not follow the number");
    benchmark::DoNotOptimize(selector->GetNameLabel()->GetLabelText());
}
BENCHMARK(BM_CCSelectorShow)->Unit(benchmark::kMicrosecond);

void BM_CCSelectorShow_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    const RCPtr<LNumericUpDown>& number = gBench->bareNumber;
    const WideString names[2] = {WideString(u"Cutoff Frequency"), WideString(u"Controller 3")};
    int32_t n = 0;
    int k = 0;
    for (auto _ : state)
    {
        n = (n + 37) % 128;
        number->SetValue(number->GetNormalizedValue(double(n)));
        gBench->bareLabel->SetText(names[k]);
        k ^= 1;
    }
}
BENCHMARK(BM_CCSelectorShow_Floor)->Unit(benchmark::kMicrosecond);

void BM_GlobalPagePick(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    const RCPtr<LComboBox> combo = gBench->page->GetSetting(7)->GetComboBox();
    int32_t item = 0;
    for (auto _ : state)
    {
        item = item == 2 ? 8 : 2;
        combo->SetSelectedIndex(item);
        gBench->harness.Pump();
    }
    gBench->harness.top->edits.clear();
    if (PanelHarness::Bench::EngineBytes(kFirst + 7) != PanelHarness::Bytes{uint8_t(item)})
        state.SkipWithError("the pick did not reach the engine");
}
BENCHMARK(BM_GlobalPagePick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return PanelBench::Main(argc, argv, gBench,
                            [] {
                                gBench->page = nullptr;
                                for (RCPtr<LControl> bare :
                                     {RCPtr<LControl>(gBench->bareCombo), RCPtr<LControl>(gBench->selector),
                                      RCPtr<LControl>(gBench->bareNumber), RCPtr<LControl>(gBench->bareLabel)})
                                    if (bare)
                                        bare->Detach();
                            });
}
