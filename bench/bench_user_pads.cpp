// The user preset's pad panels on the program's own skin ("Skin1") with the
// editor's engine, each beside the floor it is measured against:
//   - one value into a pad view, cycling through the channel (the channel
//     label), the first colour (the swatch) and the note (a leaf's value):
//     each rebuilds summary and tool tip from the engine; the floor is the
//     same engine reads and the same texts formatted without controls;
//   - a click on a pad picture as the pad edit panel sees it: the panel
//     rebound to another pad over its eight pages, the pad's 38 values
//     published by the engine and shown; the floor is creating that panel
//     bare from its skin element;
//   - a mode picked in the pad edit panel, to the engine and back: the page
//     follows and the pad's picture rebuilds its texts (no floor: the goal
//     is a time).
// The panels sit under the panel tests' top control (tests/editor/panels/
// PanelHarness.h), the engine at its defaults.
#include "editor/panels/user/UserPresetPadEditPanel.h"
#include "editor/panels/user/UserPresetPadViewPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

#include "PanelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace SV;

namespace
{

using PanelBench::SetByte;

constexpr const char* kPadEditElement = "previewUserPadPanels/previewPad";
constexpr const char* kPadViewElement = "previewUserPadViews/pad1";
constexpr int32_t kPadSize = 38;
constexpr int32_t kPadA = 1305;
constexpr int32_t kPadB = 1305 + kPadSize;

struct Bench : PanelBench::Base
{
    RCPtr<LUserPresetPadEditPanel> padEdit;
    RCPtr<LUserPresetPadViewPanel> padView;
};
Bench* gBench = nullptr;

// What the benchmarks share, once the harness runs on "Skin1".
bool Prepare()
{
    PanelHarness::Bench& h = gBench->harness;
    gBench->padEdit = DynamicCastRCPtr<LUserPresetPadEditPanel>(h.Create(kPadEditElement));
    gBench->padView = DynamicCastRCPtr<LUserPresetPadViewPanel>(PanelBench::CreateBare(gBench->harness, kPadViewElement));
    if (!gBench->padEdit || !gBench->padView)
        return false;
    gBench->padEdit->SetVisible(true);
    // Pad A in note mode, pad B in program-cycle mode with four programs;
    // every other value of B one step from A's.
    for (int32_t k = 0; k < kPadSize; ++k)
    {
        const PanelHarness::Bytes a = PanelHarness::Bench::EngineBytes(kPadA + k);
        if (a.size() != 1)
            return false;
        const uint8_t byteA = k == 3 ? 6 : k == 20 ? 3 : uint8_t(a[0] % 12);
        const uint8_t byteB = k == 3 ? 4 : k == 20 ? 3 : uint8_t(byteA + 1);
        if (!SetByte(kPadA + k, byteA) || !SetByte(kPadB + k, byteB))
            return false;
    }
    h.Pump();
    return true;
}

bool Start()
{
    return PanelBench::Start(gBench, Prepare);
}

void Publish(int32_t first, int32_t count)
{
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < count; ++k)
        ids.push_back(first + k);
    gBench->harness.Publish(ids);
}

#define START_OR_SKIP(state)                                                                                           \
    if (!Start())                                                                                                      \
    {                                                                                                                  \
        (state).SkipWithError("the panel bench does not start");                                                       \
        return;                                                                                                        \
    }

// --- One value into a pad view -------------------------------------------------------

constexpr int32_t kViewValueOffsets[] = {0, 1, 28};

void BM_PadViewValue(benchmark::State& state)
{
    START_OR_SKIP(state);
    PanelHarness::Bench& h = gBench->harness;
    h.top->Bind(gBench->padView.Get(), kPadA, 0, true);
    Publish(kPadA, kPadSize);
    // As the main control hands a value down: to the module that owns it,
    // each value the one the engine holds.
    std::vector<RCPtr<LParameterizedModule>> owners;
    std::vector<Variant> values;
    for (const int32_t offset : kViewValueOffsets)
    {
        owners.push_back(gBench->padView->FindModule(kPadA + offset));
        values.push_back(PanelHarness::BufferOf(PanelHarness::Bench::EngineBytes(kPadA + offset)));
    }
    size_t n = 0;
    for (auto _ : state)
    {
        owners[n]->SetParamValueLocal(ParamDescriptor(kPadA + kViewValueOffsets[n]), values[n], true);
        n = (n + 1) % owners.size();
    }
    benchmark::DoNotOptimize(gBench->padView->GetTooltipText());
}
BENCHMARK(BM_PadViewValue)->Unit(benchmark::kMicrosecond);

// The reads and the texts of one value, without controls: the summary reads
// mode and note, the tool tip channel, mode and note; the channel label and
// the swatch index are worked out from their byte.
uint8_t ReadByte(const RCPtr<LPresetEditorAppEngine>& engine, int32_t id)
{
    Variant value;
    engine->GetParamValue(ParamDescriptor(id), value);
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr && size > 0 ? data[0] : 0;
}

void BM_PadViewValue_Floor(benchmark::State& state)
{
    START_OR_SKIP(state);
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    size_t n = 0;
    for (auto _ : state)
    {
        const int32_t offset = kViewValueOffsets[n];
        n = (n + 1) % std::size(kViewValueOffsets);
        std::string own;
        if (offset == 0)
            own = "CH: " + std::to_string(ReadByte(engine, kPadA));
        else if (offset == 1)
            own = std::to_string(ReadByte(engine, kPadA + 1) % 14);
        std::string summary;
        if (ReadByte(engine, kPadA + 3) == 6)
            summary = "NT: " + std::to_string(ReadByte(engine, kPadA + 28));
        std::string hint = "Pad: 1\nChannel: " + std::to_string(ReadByte(engine, kPadA));
        if (ReadByte(engine, kPadA + 3) == 6)
            hint += "\nNote: " + std::to_string(ReadByte(engine, kPadA + 28));
        WideString wideSummary(summary.c_str());
        WideString wideHint(hint.c_str());
        WideString wideOwn(own.c_str());
        benchmark::DoNotOptimize(wideSummary);
        benchmark::DoNotOptimize(wideHint);
        benchmark::DoNotOptimize(wideOwn);
    }
}
BENCHMARK(BM_PadViewValue_Floor)->Unit(benchmark::kMicrosecond);

// --- A click on a pad picture -------------------------------------------------------

void BM_PadClick(benchmark::State& state)
{
    START_OR_SKIP(state);
    gBench->harness.Bind(kPadA, 0);
    bool toB = true;
    for (auto _ : state)
    {
        gBench->harness.Bind(toB ? kPadB : kPadA, toB ? 1 : 0);
        toB = !toB;
    }
    // The last pad bound shows its page.
    const WideString expected(toB ? u"note" : u"programCycle");
    if (!(gBench->padEdit->GetTabControl()->GetSelectedTabName() == expected))
        state.SkipWithError("the values did not arrive");
}
BENCHMARK(BM_PadClick)->Unit(benchmark::kMicrosecond);

void BM_PadClick_Floor(benchmark::State& state)
{
    START_OR_SKIP(state);
    PanelBench::MeasureBareCreate(state, gBench->harness, kPadEditElement);
}
BENCHMARK(BM_PadClick_Floor)->Unit(benchmark::kMicrosecond);

// --- A mode pick to the engine and back ----------------------------------------------

void BM_ModePick(benchmark::State& state)
{
    START_OR_SKIP(state);
    PanelHarness::Bench& h = gBench->harness;
    h.top->Bind(gBench->padEdit.Get(), kPadA, 0, true);
    h.top->Bind(gBench->padView.Get(), kPadA, 0, false);
    Publish(kPadA, kPadSize);
    const RCPtr<LComboBox>& combo = gBench->padEdit->GetMode()->GetComboBox();
    int32_t mode = 0;
    for (auto _ : state)
    {
        mode = mode == 0 ? 6 : 0;
        combo->SetSelectedIndex(mode);
        h.Pump();
    }
    const WideString expected(mode == 0 ? u"cc" : u"note");
    if (!(gBench->padEdit->GetTabControl()->GetSelectedTabName() == expected))
        state.SkipWithError("the page did not follow");
}
BENCHMARK(BM_ModePick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return PanelBench::Main(argc, argv, gBench);
}
