// The seven-mode button's panels on the program's own skin ("Skin1") with
// the editor's engine, each beside the floor it is measured against:
//   - rebinding the DAW button edit panel to another button, its 30 values
//     published by the engine and shown (the two buttons differ in every
//     value); the floor is creating that panel bare from its skin element;
//   - one value into a button view (a CC cycle value: the view rebuilds its
//     summary and tool tip from the engine); the floor is the engine reads
//     the rebuild makes;
//   - one mode pick: the user picks another mode, the edit reaches the
//     engine and comes back to the edit panel (its page) and to a view of
//     the same button.
// The panels sit under the panel tests' top control (tests/editor/panels/
// PanelHarness.h), the engine at its defaults.
#include "editor/panels/daw/ButtonEditPanel.h"
#include "editor/panels/shared/ButtonViewPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

#include "PanelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace SV;

namespace
{

constexpr const char* kEditElement = "*/dawPresetEditor/editPanel/buttonEditPanel";
constexpr const char* kViewElement = "previewButtonViews/button1";
// Two record buttons whose 30 values differ everywhere.
constexpr int32_t kButtonA = 4062;
constexpr int32_t kButtonB = 4062 + 30;

struct Bench : PanelBench::Base
{
    RCPtr<LCommonButtonEditPanel> edit;
    RCPtr<LCommonButtonViewPanel> view;
};
Bench* gBench = nullptr;

// What the benchmarks share, once the harness runs on "Skin1".
bool Prepare()
{
    PanelHarness::Bench& h = gBench->harness;
    gBench->edit = DynamicCastRCPtr<LCommonButtonEditPanel>(h.Create(kEditElement));
    gBench->view = DynamicCastRCPtr<LCommonButtonViewPanel>(PanelBench::CreateBare(gBench->harness, kViewElement));
    if (!gBench->edit || !gBench->view)
        return false;
    gBench->edit->SetVisible(true);
    // Button A in CC mode, button B in program mode, every other value of
    // B one step from A's.
    for (int32_t k = 0; k < 30; ++k)
    {
        const PanelHarness::Bytes a = PanelHarness::Bench::EngineBytes(kButtonA + k);
        if (a.size() != 1)
            return false;
        const uint8_t byteA = k == 1 ? 0 : a[0];
        const uint8_t byteB = k == 1 ? 3 : uint8_t((byteA + 1) & 0x7F);
        if (PanelHarness::Bench::SetEngineBytes(kButtonA + k, {byteA}) < 0 ||
            PanelHarness::Bench::SetEngineBytes(kButtonB + k, {byteB}) < 0)
            return false;
    }
    h.Pump();
    return true;
}

bool Start()
{
    return PanelBench::Start(gBench, Prepare);
}

// Binds the edit panel alone, or with the view beside it, and publishes.
void BindEdit(int32_t first, int32_t index)
{
    gBench->harness.Bind(first, index);
}

void BindBoth(int32_t first, int32_t index)
{
    PanelHarness::Bench& h = gBench->harness;
    h.top->Bind(gBench->edit.Get(), first, index, true);
    h.top->Bind(gBench->view.Get(), first, index, false);
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < 30; ++k)
        ids.push_back(first + k);
    h.Publish(ids);
}

void BM_ButtonEditRebind(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    BindEdit(kButtonA, 0);
    bool toB = true;
    for (auto _ : state)
    {
        BindEdit(toB ? kButtonB : kButtonA, toB ? 1 : 0);
        toB = !toB;
    }
    benchmark::DoNotOptimize(gBench->edit->GetMode()->GetSelectedItem());
}
BENCHMARK(BM_ButtonEditRebind)->Unit(benchmark::kMicrosecond);

void BM_ButtonEditRebind_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PanelBench::MeasureBareCreate(state, gBench->harness, kEditElement);
}
BENCHMARK(BM_ButtonEditRebind_Floor)->Unit(benchmark::kMicrosecond);

// A CC cycle of four values: the rebuild reads mode and controller for the
// summary, then channel, mode, controller, type and four values.
constexpr int32_t kViewReadOffsets[] = {1, 5, 0, 1, 5, 6, 7, 8, 9, 10};

void PrepareViewBlock()
{
    PanelHarness::Bench::SetEngineBytes(kButtonA + 1, {1});
    PanelHarness::Bench::SetEngineBytes(kButtonA + 6, {3});
    gBench->harness.Pump();
}

void BM_ButtonViewValue(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PrepareViewBlock();
    BindBoth(kButtonA, 0);
    // As the main control hands a value down: to the module that owns it.
    const RCPtr<LParameterizedModule> leaf = gBench->view->FindModule(kButtonA + 7);
    const ParamDescriptor descriptor(kButtonA + 7);
    const Variant value = PanelHarness::BufferOf({9});
    for (auto _ : state)
        leaf->SetParamValueLocal(descriptor, value, true);
    benchmark::DoNotOptimize(gBench->view->GetTooltipText());
}
BENCHMARK(BM_ButtonViewValue)->Unit(benchmark::kMicrosecond);

void BM_ButtonViewValue_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PrepareViewBlock();
    PanelBench::MeasureReads(state, kButtonA, kViewReadOffsets);
}
BENCHMARK(BM_ButtonViewValue_Floor)->Unit(benchmark::kMicrosecond);

void BM_ButtonModePick(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    BindBoth(kButtonA, 0);
    const RCPtr<LComboBox> modes = gBench->edit->GetMode()->GetComboBox();
    int32_t mode = 0;
    for (auto _ : state)
    {
        mode = mode == 0 ? 3 : 0;
        modes->SetSelectedIndex(mode);
        gBench->harness.Pump();
    }
    if (PanelHarness::Bench::EngineBytes(kButtonA + 1) != PanelHarness::Bytes{uint8_t(mode)} ||
        gBench->edit->GetTabControl()->GetSelectedTabName() != WideString(LCommonButtonEditPanel::kPageNames[mode]))
        state.SkipWithError("the pick did not come back");
}
BENCHMARK(BM_ButtonModePick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return PanelBench::Main(argc, argv, gBench);
}
