// The user preset's keyboard pages on the program's own skin ("Skin1")
// with the editor's engine, each goal beside the floor it is measured
// against:
//   - an idle pass of the window with the six note-order pages (chord,
//     scale, four zones) at rest; the floor is the same pass without the
//     pages (goal: within 1.1x: pages at rest hold no idle ticks);
//   - the same pass with all six armed and waiting; the floor is the pass
//     with them at rest (goal: at most 2 us more per page);
//   - the 100 keyboard ids 3780..3879 stored through the engine as a load
//     stores them and applied to the pages on the next pump (goal: at most
//     3 ms);
//   - a chord-note pick, to the engine and back on the next pump (goal: at
//     most 0.3 ms).
// The pages sit under the panel tests' top control (tests/editor/panels/
// PanelHarness.h), the engine at its defaults, the clock standing still.
#include "editor/services/PresetEditorAppEngine.h"
#include "editor/panels/user/ChordModeNoteVariantBufferSetterParameterPanel.h"
#include "editor/panels/user/UserPresetChordEditPanel.h"
#include "editor/panels/user/UserPresetScaleEditPanel.h"
#include "editor/panels/user/UserPresetZoneEditPanel.h"
#include "framework/controls/ComboBox.h"

#include "PanelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace SV;

namespace
{

constexpr const char* kPreview = "previewUserKeyboardPages";
constexpr const char* kZoneElement = "previewUserKeyboardPages/zone1";
constexpr int32_t kFirstKeyboardID = 3780;
constexpr int32_t kKeyboardIDCount = 100;

struct Bench : PanelBench::Base
{
    // The preview's pages and a fourth zone beside them; null while absent.
    RCPtr<LControl> preview;
    RCPtr<LControl> zone4;
    // The six pages with a note-order check: (page, its first-note id).
    std::vector<std::pair<LParameterizedModule*, int32_t>> checked;
};
Bench* gBench = nullptr;

void BindPage(LControl* page, int32_t first, int32_t index, bool alone)
{
    auto* module = dynamic_cast<LParameterizedModule*>(page);
    if (module == nullptr)
        return;
    gBench->harness.Publish(gBench->harness.top->Bind(module, first, index, alone));
}

// Settles every armed check: the clock moves on and comes back.
void Settle()
{
    PanelHarness::Bench& h = gBench->harness;
    for (int i = 0; i < 3; ++i)
        h.Wait(101);
    h.top->edits.clear();
}

// Builds and binds the pages (present) or drops them (absent).
bool SetPagesPresent(bool present)
{
    PanelHarness::Bench& h = gBench->harness;
    if (!present)
    {
        h.top->Unbind();
        gBench->checked.clear();
        for (RCPtr<LControl>* page : {&gBench->preview, &gBench->zone4})
            if (*page)
            {
                (*page)->Detach();
                *page = nullptr;
            }
        h.Pump();
        return true;
    }
    if (gBench->preview)
        return true;
    gBench->preview = PanelBench::CreateBare(gBench->harness, kPreview, true);
    gBench->zone4 = PanelBench::CreateBare(gBench->harness, kZoneElement, true);
    if (!gBench->preview || !gBench->zone4)
        return false;
    auto page = [](const char16_t* name) { return gBench->preview->FindChildByName(WideString(name)).Get(); };
    BindPage(page(u"arp"), 3816, 0, true);
    BindPage(page(u"chord"), 3858, 0, false);
    BindPage(page(u"scale"), 3873, 0, false);
    BindPage(page(u"zone1"), 3780, 0, false);
    BindPage(page(u"zone2"), 3789, 1, false);
    BindPage(page(u"zone3"), 3798, 2, false);
    BindPage(gBench->zone4.Get(), 3807, 3, false);
    gBench->checked = {
        {dynamic_cast<LParameterizedModule*>(page(u"chord")), 3860},
        {dynamic_cast<LParameterizedModule*>(page(u"scale")), 3875},
        {dynamic_cast<LParameterizedModule*>(page(u"zone1")), 3785},
        {dynamic_cast<LParameterizedModule*>(page(u"zone2")), 3794},
        {dynamic_cast<LParameterizedModule*>(page(u"zone3")), 3803},
        {dynamic_cast<LParameterizedModule*>(gBench->zone4.Get()), 3812},
    };
    for (const auto& c : gBench->checked)
        if (c.first == nullptr)
            return false;
    Settle();
    return true;
}

// What the benchmarks share, once the harness runs on "Skin1".
bool Prepare()
{
    return SetPagesPresent(true);
}

bool Start()
{
    return PanelBench::Start(gBench, Prepare);
}

// The number of controls holding idle ticks under the top control.
int32_t CountIdlers()
{
    int32_t count = 0;
    PanelHarness::Bench::Walk(RCPtr<LControl>(gBench->harness.top), "",
                              [&](const RCPtr<LControl>& control, const std::string&)
                              { count += control->GetIdleTickRequests() > 0 ? 1 : 0; });
    return count;
}

void IdlePasses(benchmark::State& state)
{
    const RCPtr<LRootWindow>& window = gBench->harness.window;
    for (auto _ : state)
        window->Process(true);
}

void BM_IdlePassPagesAtRest(benchmark::State& state)
{
    if (!Start() || !SetPagesPresent(true))
    {
        state.SkipWithError("the keyboard bench does not start");
        return;
    }
    Settle();
    if (CountIdlers() != 0)
        state.SkipWithError("a page at rest holds idle ticks");
    IdlePasses(state);
}
BENCHMARK(BM_IdlePassPagesAtRest)->Unit(benchmark::kMicrosecond);

void BM_IdlePassPagesAtRest_Floor(benchmark::State& state)
{
    if (!Start() || !SetPagesPresent(false))
    {
        state.SkipWithError("the keyboard bench does not start");
        return;
    }
    IdlePasses(state);
    SetPagesPresent(true);
}
BENCHMARK(BM_IdlePassPagesAtRest_Floor)->Unit(benchmark::kMicrosecond);

void BM_IdlePassPagesArmed(benchmark::State& state)
{
    if (!Start() || !SetPagesPresent(true))
    {
        state.SkipWithError("the keyboard bench does not start");
        return;
    }
    Settle();
    // Each page shown its first note again: armed, and the clock stands.
    const Variant value = PanelHarness::BufferOf({36});
    for (const auto& c : gBench->checked)
        gBench->harness.top->ApplyChange(ParamDescriptor(c.second), value);
    if (CountIdlers() != 6)
        state.SkipWithError("not every page is armed");
    IdlePasses(state);
    state.counters["pages"] = 6;
    Settle();
}
BENCHMARK(BM_IdlePassPagesArmed)->Unit(benchmark::kMicrosecond);

void BM_IdlePassPagesArmed_Floor(benchmark::State& state)
{
    BM_IdlePassPagesAtRest(state);
}
BENCHMARK(BM_IdlePassPagesArmed_Floor)->Unit(benchmark::kMicrosecond);

void BM_KeyboardLoadApplied(benchmark::State& state)
{
    if (!Start() || !SetPagesPresent(true))
    {
        state.SkipWithError("the keyboard bench does not start");
        return;
    }
    Settle();
    // Two loads that differ in every id, each valid (first notes at or
    // below the last).
    std::vector<Variant> loads[2];
    for (int32_t k = 0; k < kKeyboardIDCount; ++k)
    {
        loads[0].push_back(PanelHarness::BufferOf({uint8_t(36 + k % 12)}));
        loads[1].push_back(PanelHarness::BufferOf({uint8_t(37 + k % 12)}));
    }
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    int which = 0;
    for (auto _ : state)
    {
        for (int32_t k = 0; k < kKeyboardIDCount; ++k)
            engine->SetParamValue(ParamDescriptor(kFirstKeyboardID + k), loads[which][size_t(k)]);
        gBench->harness.Pump();
        which ^= 1;
    }
    if (gBench->harness.top->appliedValues.empty())
        state.SkipWithError("nothing was applied");
    gBench->harness.top->appliedValues.clear();
    Settle();
}
BENCHMARK(BM_KeyboardLoadApplied)->Unit(benchmark::kMillisecond);

void BM_ChordNotePick(benchmark::State& state)
{
    if (!Start() || !SetPagesPresent(true))
    {
        state.SkipWithError("the keyboard bench does not start");
        return;
    }
    const auto note = DynamicCastRCPtr<LChordModeNoteVariantBufferSetterParameterPanel>(
        gBench->preview->FindChildByName(WideString(u"chord"))
            ->FindChildByName(WideString(u"userChordNote3")));
    if (!note || !note->GetComboBox())
    {
        state.SkipWithError("no chord note");
        return;
    }
    const RCPtr<LComboBox> combo = note->GetComboBox();
    int32_t item = 0;
    for (auto _ : state)
    {
        item = item == 2 ? 30 : 2;
        combo->SetSelectedIndex(item);
        gBench->harness.Pump();
    }
    gBench->harness.top->edits.clear();
    if (PanelHarness::Bench::EngineBytes(3869) != PanelHarness::Bytes{uint8_t(35 + item)})
        state.SkipWithError("the pick did not reach the engine");
}
BENCHMARK(BM_ChordNotePick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return PanelBench::Main(argc, argv, gBench, [] { SetPagesPresent(false); });
}
