// The control tree of a generated skin: 4,610 sub-controls (half of the
// editor's 9,220 in its two skins) under one top control, plain controls
// and probe controls (a control class of its own that counts how often it is
// laid out), with looks whose client areas are inset, placements against the
// parent, its client area and siblings, anchors, docked and unclipped
// controls, minimums by children and maximums.  The document holds the tree
// twice, as two skins that differ in their sizes, like the editor's.
//
//   BM_LoadGeneratedSkin        reading the document (the reference)
//   BM_BuildTree                building the tree and installing it in a
//                               window of 1200 x 850 (release not timed)
//   BM_RelayoutAfterRootResize  the window's client area changes size and the
//                               root control lays the tree out again
//   BM_RelayoutPending          the relayout a paint runs when one is pending
//                               (the whole tree, nothing changing)
//   BM_ReapplySkin              switching the live tree to the other skin
//
// Everything runs headless: a platform window that only answers its size and
// a minimal application.  The tree and the scene are in ControlBenchTree.h.
#include "ControlBenchTree.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace SV;
using namespace ControlBenchTree;

namespace
{

int64_t CountTree(const LControl& control)
{
    int64_t count = 1;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        count += CountTree(*control.GetChild(i));
    return count;
}

// Controls of the tree without width or height (a check on the skin: a
// handful of anchored leaves, no more).
int64_t CountEmpty(const LControl& control)
{
    int64_t count = control.GetFrameRect().width > 0 && control.GetFrameRect().height > 0 ? 0 : 1;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        count += CountEmpty(*control.GetChild(i));
    return count;
}

// ---------------------------------------------------------------------------

void BM_LoadGeneratedSkin(benchmark::State& state)
{
    GetDocument();
    for (auto _ : state)
    {
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Bench"));
        if (factory->LoadSkins(WideString(u"::BENCH_CONTROL_SKINS")) != S_OK)
            state.SkipWithError("load failed");
        state.PauseTiming();
        factory = nullptr;
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(GetDocument().skins.size());
}
BENCHMARK(BM_LoadGeneratedSkin)->Unit(benchmark::kMillisecond);

void BM_BuildTree(benchmark::State& state)
{
    Scene scene;
    int64_t controls = 0;
    int64_t aliveAfterRelease = 0;
    const int64_t aliveBefore = LControl::GetLiveCount();
    for (auto _ : state)
    {
        scene.Build();
        state.PauseTiming();
        controls = CountTree(*scene.window->GetRootControl());
        scene.window->SetRootControl(nullptr);
        aliveAfterRelease = LControl::GetLiveCount() - aliveBefore;
        state.ResumeTiming();
    }
    state.counters["controls"] = double(controls);
    state.counters["alive_after_release"] = double(aliveAfterRelease);
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_RelayoutAfterRootResize(benchmark::State& state)
{
    Scene scene;
    scene.Build();
    bool wide = false;
    const int64_t probesBefore = ProbeControl::LayoutCount();
    for (auto _ : state)
    {
        // The user drags the window's corner: 1200 x 850 <-> 1100 x 780.
        wide = !wide;
        const int32_t width = wide ? 1100 : 1200;
        const int32_t height = wide ? 780 : 850;
        scene.platformWindow.client = RectL(0, 0, width, height);
        scene.window->OnResize(width, height);
    }
    state.counters["controls"] = double(CountTree(*scene.window->GetRootControl()));
    state.counters["empty"] = double(CountEmpty(*scene.window->GetRootControl()));
    state.counters["probe_layouts_per_resize"] =
        double(ProbeControl::LayoutCount() - probesBefore) / double(state.iterations());
}
BENCHMARK(BM_RelayoutAfterRootResize)->Unit(benchmark::kMillisecond);

void BM_RelayoutPending(benchmark::State& state)
{
    Scene scene;
    scene.Build();
    RectRegion region;
    for (auto _ : state)
    {
        scene.window->SetRelayoutPending(true);
        scene.window->RunPendingRelayout();
    }
}
BENCHMARK(BM_RelayoutPending)->Unit(benchmark::kMillisecond);

void BM_ReapplySkin(benchmark::State& state)
{
    Scene scene;
    scene.Build();
    int32_t skin = 0;
    for (auto _ : state)
    {
        skin = 1 - skin;
        scene.factory->SetCurrentSkinIndex(skin);
        if (scene.factory->ApplySkinToControl(scene.window->GetRootControl()) != S_OK)
            state.SkipWithError("re-apply failed");
    }
    state.counters["controls"] = double(CountTree(*scene.window->GetRootControl()));
}
BENCHMARK(BM_ReapplySkin)->Unit(benchmark::kMillisecond);

} // namespace
