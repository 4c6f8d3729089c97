// Shared by the benchmarks of the editor's panels and pages, which sit under
// the panel tests' top control (tests/editor/panels/PanelHarness.h) on the
// program's own skin ("Skin1"), the engine at its defaults.
//
// A program keeps what its benchmarks share in a struct derived from
// PanelBench::Base, made by the first benchmark that runs (Start) and
// deleted by main (Main) after the runs: its own controls go first, then the
// harness stops.
#pragma once

#include "editor/services/PresetEditorAppEngine.h"
#include "editor/panels/PanelHarness.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <span>

namespace PanelBench
{

inline constexpr int32_t kSkin1 = 1;

struct Base
{
    PanelHarness::Bench harness;
    bool ready = false;
};

// The first call makes bench, starts its harness on "Skin1" and runs
// prepare (the program's own set-up, bench already set); every call answers
// whether all of that succeeded.
template <class B, class Prepare>
bool Start(B*& bench, Prepare&& prepare)
{
    if (bench != nullptr)
        return bench->ready;
    bench = new B();
    PanelHarness::Bench& h = bench->harness;
    bench->ready = h.Start() && h.factory->GetCurrentSkinIndex() == kSkin1 && prepare();
    return bench->ready;
}

// started, or the benchmark skipped with the reason.
inline bool Started(benchmark::State& state, bool started, const char* reason = "the panel bench does not start")
{
    if (!started)
        state.SkipWithError(reason);
    return started;
}

// Runs the benchmarks, then (when one started the bench) release and the
// bench deleted.
template <class B>
int Main(int argc, char** argv, B*& bench, const std::function<void()>& release = {})
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (bench != nullptr)
    {
        if (release)
            release();
        delete bench;
        bench = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

// The element at path built under the top control without binding it;
// with takeSkinParent the top takes the element's skin parent first.
inline SV::RCPtr<SV::LControl> CreateBare(PanelHarness::Bench& h, const char* path, bool takeSkinParent = false)
{
    SV::RCPtr<SV::LControlDescriptor> parent;
    const SV::RCPtr<SV::LControlDescriptor> element = h.FindElement(path, parent);
    if (!element)
        return {};
    if (takeSkinParent)
        h.top->TakeSkinParent(parent);
    return h.factory->CreateControl(element, SV::RCPtr<SV::LControl>(h.top));
}

inline bool SetByte(int32_t id, uint8_t byte)
{
    return PanelHarness::Bench::SetEngineBytes(id, {byte}) >= 0;
}

// The floor of a rebind: the element built bare each iteration (dropping it
// and the pump pass that follows are not timed).
inline void MeasureBareCreate(benchmark::State& state, PanelHarness::Bench& h, const char* path)
{
    for (auto _ : state)
    {
        SV::RCPtr<SV::LControl> control = CreateBare(h, path);
        benchmark::DoNotOptimize(control.Get());
        state.PauseTiming();
        if (control)
            control->Detach();
        control = nullptr;
        h.Pump();
        state.ResumeTiming();
    }
}

// The floor of a view's rebuild: the engine reads it makes, at first + each
// offset.
inline void MeasureReads(benchmark::State& state, int32_t first, std::span<const int32_t> offsets)
{
    const SV::RCPtr<SV::LPresetEditorAppEngine> engine = SV::GetAppEngine();
    for (auto _ : state)
    {
        for (const int32_t offset : offsets)
        {
            SV::Variant value;
            engine->GetParamValue(SV::ParamDescriptor(first + offset), value);
            benchmark::DoNotOptimize(value);
        }
    }
}

} // namespace PanelBench
