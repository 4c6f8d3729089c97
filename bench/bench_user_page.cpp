// The user page (the screen and its edit-panel host, the program's own
// "Skin1") with the editor's engine, each beside the floor it is measured
// against:
//   - a bank switch: "bank2" (then "bank1") goes on; the bank handler runs
//     twice (the button going off and the one going on), rebinds every view
//     and publishes its ids, and the pump routes the values back to the
//     views.  Counter "view_rebuilds": knob and fader tool tips rebuilt per
//     switch.  Floor: the engine publishing the same ranges with nothing
//     bound to show them;
//   - a click on "knob3": show, deselect, mark, bind, publish, and the pump
//     pass that shows the four values.  Floor: the same four ids published
//     and pumped with nothing bound;
//   - a whole user preset (3,880 changes, every id, as a load applies them)
//     handed to the page as the main control hands them down.  Floor: the
//     same changes handed to the device model's own user-preset tree under a
//     parent that ignores them.
// The page sits under the panel tests' top control (tests/editor/panels/
// PanelHarness.h), bound at 0 and attached as the program does.
#include "device/generated/UserPreset.h"
#include "editor/panels/user/UserPresetKnobViewPanel.h"
#include "editor/panels/user/UserPresetPanel.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/InputParams.h"

#include "PanelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace SV;

namespace
{

constexpr const char* kPage = "mainControl/viewDevice/tabControl/pageHolder/userPresetEditor";
constexpr int32_t kUserIDs = 3880;

struct Bench : PanelBench::Base
{
    RCPtr<LUserPresetPanel> screen;
};
Bench* gBench = nullptr;

// What the benchmarks share, once the harness runs on "Skin1".
bool Prepare()
{
    PanelHarness::Bench& h = gBench->harness;
    const RCPtr<LControl> page = h.Create(kPage);
    gBench->screen = page ? DynamicCastRCPtr<LUserPresetPanel>(page->FindChildByName(WideString(u"controlNavigation")))
                          : RCPtr<LUserPresetPanel>();
    if (!gBench->screen)
        return false;
    h.top->Bind(gBench->screen.Get(), 0, 0);
    gBench->screen->OnAttachToRoot();
    std::vector<int32_t> all(kUserIDs);
    for (int32_t id = 0; id < kUserIDs; ++id)
        all[size_t(id)] = id;
    h.Publish(all);
    return true;
}

bool Start()
{
    return PanelBench::Start(gBench, Prepare);
}

bool Ready(benchmark::State& state)
{
    return PanelBench::Started(state, Start(), "the page bench does not start");
}

// The ranges one bank run publishes: every view's block.
std::vector<ParamRange> BankRanges(int32_t bank)
{
    std::vector<ParamRange> ranges;
    for (int32_t l = 0; l < LUserPresetPanel::kViewListCount; ++l)
    {
        const auto& layout = LUserPresetPanel::GetLayout(LUserPresetPanel::ViewList(l));
        const int32_t views = layout.perBank != 0 ? layout.perBank : layout.count;
        for (int32_t p = 0; p < views; ++p)
        {
            const int32_t index = layout.perBank * (bank - 1) + p;
            ranges.push_back(ParamRange{layout.firstID + layout.blockSize * index, layout.blockSize});
        }
    }
    ranges.push_back(ParamRange{3737, 28});
    ranges.push_back(ParamRange{3765, 8});
    ranges.push_back(ParamRange{8, 5});
    return ranges;
}

void BM_UserPageBankSwitch(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const RCPtr<LUserPresetPanel>& screen = gBench->screen;
    int32_t bank = 1;
    const uint64_t rebuildsBefore = LUserPresetKnobViewPanel::GetRebuildCount();
    int64_t switches = 0;
    for (auto _ : state)
    {
        bank = bank == 1 ? 2 : 1;
        screen->GetBankButton(bank)->SetValue(1.0);
        gBench->harness.Pump();
        ++switches;
    }
    if (screen->GetActiveBank() != bank)
        state.SkipWithError("the bank did not switch");
    state.counters["view_rebuilds"] =
        double(LUserPresetKnobViewPanel::GetRebuildCount() - rebuildsBefore) / double(switches ? switches : 1);
}
BENCHMARK(BM_UserPageBankSwitch)->Unit(benchmark::kMillisecond);

void BM_UserPageBankSwitch_Floor(benchmark::State& state)
{
    if (!Ready(state))
        return;
    PanelHarness::Bench& h = gBench->harness;
    h.top->Unbind();
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    int32_t bank = 1;
    for (auto _ : state)
    {
        bank = bank == 1 ? 2 : 1;
        for (int run = 0; run < 2; ++run)
            for (const ParamRange& range : BankRanges(bank))
                engine->PublishParamValues(ParamDescriptors(range));
        h.Pump();
    }
    h.top->Bind(gBench->screen.Get(), 0, 0);
}
BENCHMARK(BM_UserPageBankSwitch_Floor)->Unit(benchmark::kMillisecond);

void BM_UserPageKnobClick(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const RCPtr<LUserPresetPanel>& screen = gBench->screen;
    screen->GetBankButton(2)->SetValue(1.0);
    gBench->harness.Pump();
    const RCPtr<LControl> group = screen->FindChildByName(WideString(u"knobGroup"));
    const RCPtr<LControl> knob3 = group ? group->FindChildByName(WideString(u"knob3")) : RCPtr<LControl>();
    const RCPtr<LControl> knob4 = group ? group->FindChildByName(WideString(u"knob4")) : RCPtr<LControl>();
    if (!knob3 || !knob4)
    {
        state.SkipWithError("no knob views");
        return;
    }
    const RCPtr<LControl> pictures[] = {knob3->FindChildByName(WideString(u"button")),
                                        knob4->FindChildByName(WideString(u"button"))};
    const RCPtr<LMouseButtonParam> click = LMouseButtonParam::Create(1, PointT<int32_t>(1, 1), 0, false, 1, 0);
    int n = 0;
    for (auto _ : state)
    {
        // knob3 and knob4 in turn: each click rebinds the panel.
        pictures[n]->LeftClick(click);
        gBench->harness.Pump();
        n ^= 1;
    }
    if (screen->GetEditModule(kUserEditKnob)->GetFirstParamID() != (n == 1 ? 1217 : 1221))
        state.SkipWithError("the click did not bind the knob panel");
}
BENCHMARK(BM_UserPageKnobClick)->Unit(benchmark::kMicrosecond);

void BM_UserPageKnobClick_Floor(benchmark::State& state)
{
    if (!Ready(state))
        return;
    PanelHarness::Bench& h = gBench->harness;
    h.top->Unbind();
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    int n = 0;
    for (auto _ : state)
    {
        engine->PublishParamValues(ParamDescriptors(ParamRange{n ? 1221 : 1217, 4}));
        h.Pump();
        n ^= 1;
    }
    h.top->Bind(gBench->screen.Get(), 0, 0);
}
BENCHMARK(BM_UserPageKnobClick_Floor)->Unit(benchmark::kMicrosecond);

// Two whole presets that differ in every id (the engine's values, and the
// same values one step on), as descriptors and values.
struct Changes
{
    std::vector<ParamDescriptor> descriptors;
    std::vector<Variant> values[2];
};

const Changes& PresetChanges()
{
    static const Changes changes = []
    {
        Changes c;
        for (int32_t id = 0; id < kUserIDs; ++id)
        {
            PanelHarness::Bytes bytes = PanelHarness::Bench::EngineBytes(id);
            if (bytes.empty())
                bytes = {0};
            c.descriptors.push_back(ParamDescriptor(id));
            c.values[0].push_back(PanelHarness::BufferOf(bytes));
            bytes[0] = uint8_t((bytes[0] + 1) & 0x7F);
            c.values[1].push_back(PanelHarness::BufferOf(bytes));
        }
        return c;
    }();
    return changes;
}

void BM_UserPagePresetLoad(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const Changes& changes = PresetChanges();
    LUserPresetPanel* const screen = gBench->screen.Get();
    int set = 0;
    for (auto _ : state)
    {
        // As the main control applies a posted list: each change to the
        // module that owns its id, found from the user preset's module.
        for (size_t i = 0; i < changes.descriptors.size(); ++i)
            if (const RCPtr<LParameterizedModule> owner = screen->FindModule(changes.descriptors[i].paramID))
                owner->SetParamValueLocal(changes.descriptors[i], changes.values[set][i], true);
        set ^= 1;
    }
    state.counters["changes"] = double(changes.descriptors.size());
}
BENCHMARK(BM_UserPagePresetLoad)->Unit(benchmark::kMillisecond);

// The top of the model's tree for the floor: takes every value and drops it.
class LIgnoringParent : public LParameterizedModule
{
public:
    LIgnoringParent() : LParameterizedModule(0) {}
    SVRESULT SetParamValue(const ParamDescriptor&, const Variant&, bool) override { return S_OK; }
};

void BM_UserPagePresetLoad_Floor(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const Changes& changes = PresetChanges();
    const RCPtr<LIgnoringParent> parent(new LIgnoringParent());
    const RCPtr<LUserPreset> model = LUserPreset::Create();
    model->SetFirstParamID(parent.Get(), 0, 0);
    int set = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < changes.descriptors.size(); ++i)
            if (const RCPtr<LParameterizedModule> owner = model->FindModule(changes.descriptors[i].paramID))
                owner->SetParamValueLocal(changes.descriptors[i], changes.values[set][i], true);
        set ^= 1;
    }
}
BENCHMARK(BM_UserPagePresetLoad_Floor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return PanelBench::Main(argc, argv, gBench);
}
