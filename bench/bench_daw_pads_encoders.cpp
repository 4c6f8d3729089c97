// The DAW pad's and the encoder's panels on the program's own skin
// ("Skin1") with the editor's engine, each beside the floor it is measured
// against:
//   - rebinding the pad edit panel to another pad, its 11 values published
//     by the engine and shown (the two pads differ in every value, one in
//     CC mode, the other in note mode); the floor is creating that panel
//     bare from its skin element;
//   - one value into a pad view (the CC number: the view rebuilds summary
//     and tool tip from the engine); the floor is the engine reads the
//     rebuild makes;
//   - one value into the encoder view (a program of a four-program cycle:
//     the view rebuilds its description); the floor is its engine reads.
// The panels sit under the panel tests' top control (tests/editor/panels/
// PanelHarness.h), the engine at its defaults.
#include "editor/panels/daw/DawPresetPadEditPanel.h"
#include "editor/panels/daw/DawPresetPadViewPanel.h"
#include "editor/panels/shared/EncoderViewPanel.h"
#include "framework/controls/ComboBox.h"

#include "PanelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace SV;

namespace
{

using PanelBench::SetByte;

constexpr const char* kPadEditElement = "*/dawPresetEditor/editPanel/padEditPanel";
constexpr const char* kPadViewElement = "previewDawPadViews/pad1";
constexpr const char* kEncoderViewElement = "previewDawPadViews/encoder1";
constexpr int32_t kPadA = 8122;
constexpr int32_t kPadB = 8122 + 11;
constexpr int32_t kPadSize = 11;
constexpr int32_t kDawEncoder = 8894;

struct Bench : PanelBench::Base
{
    RCPtr<LDawPresetPadEditPanel> padEdit;
    RCPtr<LDawPresetPadViewPanel> padView;
    RCPtr<LEncoderViewPanel> encoderView;
};
Bench* gBench = nullptr;

// What the benchmarks share, once the harness runs on "Skin1".
bool Prepare()
{
    PanelHarness::Bench& h = gBench->harness;
    gBench->padEdit = DynamicCastRCPtr<LDawPresetPadEditPanel>(h.Create(kPadEditElement));
    gBench->padView = DynamicCastRCPtr<LDawPresetPadViewPanel>(PanelBench::CreateBare(gBench->harness, kPadViewElement));
    gBench->encoderView = DynamicCastRCPtr<LEncoderViewPanel>(PanelBench::CreateBare(gBench->harness, kEncoderViewElement));
    if (!gBench->padEdit || !gBench->padView || !gBench->encoderView)
        return false;
    gBench->padEdit->SetVisible(true);
    // Pad A in CC mode, pad B in note mode, every other value of B one step
    // from A's.
    for (int32_t k = 0; k < kPadSize; ++k)
    {
        const PanelHarness::Bytes a = PanelHarness::Bench::EngineBytes(kPadA + k);
        if (a.size() != 1)
            return false;
        const uint8_t byteA = k == 3 ? 0 : uint8_t(a[0] % 12);
        const uint8_t byteB = k == 3 ? 1 : uint8_t(byteA + 1);
        if (!SetByte(kPadA + k, byteA) || !SetByte(kPadB + k, byteB))
            return false;
    }
    // The encoder: push in program mode, turn in a four-program cycle.
    if (!SetByte(kDawEncoder + 21, 1) || !SetByte(kDawEncoder + 1, 3) || !SetByte(kDawEncoder + 13, 3))
        return false;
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

void BM_PadEditRebind(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    gBench->harness.Bind(kPadA, 0);
    bool toB = true;
    for (auto _ : state)
    {
        gBench->harness.Bind(toB ? kPadB : kPadA, toB ? 1 : 0);
        toB = !toB;
    }
    if (gBench->padEdit->GetMode()->GetSelectedItem() != (toB ? 0 : 1))
        state.SkipWithError("the values did not arrive");
}
BENCHMARK(BM_PadEditRebind)->Unit(benchmark::kMicrosecond);

void BM_PadEditRebind_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PanelBench::MeasureBareCreate(state, gBench->harness, kPadEditElement);
}
BENCHMARK(BM_PadEditRebind_Floor)->Unit(benchmark::kMicrosecond);

// Pad A in CC mode: the summary reads mode and controller, the tool tip
// channel, mode and controller.
constexpr int32_t kPadViewReadOffsets[] = {3, 4, 0, 3, 4};

void BM_PadViewValue(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PanelHarness::Bench& h = gBench->harness;
    h.top->Bind(gBench->padView.Get(), kPadA, 0, true);
    Publish(kPadA, kPadSize);
    // As the main control hands a value down: to the module that owns it.
    const RCPtr<LParameterizedModule> leaf = gBench->padView->FindModule(kPadA + 4);
    const ParamDescriptor descriptor(kPadA + 4);
    const Variant value = PanelHarness::BufferOf({9});
    for (auto _ : state)
        leaf->SetParamValueLocal(descriptor, value, true);
    benchmark::DoNotOptimize(gBench->padView->GetTooltipText());
}
BENCHMARK(BM_PadViewValue)->Unit(benchmark::kMicrosecond);

void BM_PadViewValue_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PanelBench::MeasureReads(state, kPadA, kPadViewReadOffsets);
}
BENCHMARK(BM_PadViewValue_Floor)->Unit(benchmark::kMicrosecond);

// Push in program mode, turn in a four-program cycle: push channel, mode,
// program, MSB, LSB; turn channel, mode, type and four programs.
constexpr int32_t kEncoderViewReadOffsets[] = {20, 21, 25, 26, 27, 0, 1, 13, 14, 15, 16, 17};

void BM_EncoderViewValue(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PanelHarness::Bench& h = gBench->harness;
    h.top->Bind(gBench->encoderView.Get(), kDawEncoder, 0, true);
    Publish(kDawEncoder, 28);
    const RCPtr<LParameterizedModule> leaf = gBench->encoderView->FindModule(kDawEncoder + 14);
    const ParamDescriptor descriptor(kDawEncoder + 14);
    const Variant value = PanelHarness::BufferOf({9});
    for (auto _ : state)
        leaf->SetParamValueLocal(descriptor, value, true);
    benchmark::DoNotOptimize(gBench->encoderView->GetTooltipText());
}
BENCHMARK(BM_EncoderViewValue)->Unit(benchmark::kMicrosecond);

void BM_EncoderViewValue_Floor(benchmark::State& state)
{
    if (!PanelBench::Started(state, Start()))
        return;
    PanelBench::MeasureReads(state, kDawEncoder, kEncoderViewReadOffsets);
}
BENCHMARK(BM_EncoderViewValue_Floor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return PanelBench::Main(argc, argv, gBench);
}
