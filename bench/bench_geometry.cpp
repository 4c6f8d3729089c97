// Update-region work on 1,000 rectangles: add, cut, intersect.
#include "framework/runtime/Geometry.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using SV::RectRegion;

namespace
{

struct Box
{
    int l, t, r, b;
};

std::vector<Box> RandomBoxes(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pos(0, 2000), size(1, 60);
    std::vector<Box> boxes;
    for (int i = 0; i < count; ++i)
    {
        int l = pos(rng), t = pos(rng);
        boxes.push_back({l, t, l + size(rng), t + size(rng)});
    }
    return boxes;
}

// One add, one cut and one intersection on a region that already holds
// 1,000 rectangles (an update region at its worst).
void BM_RegionOpsOn1000(benchmark::State& state)
{
    const auto boxes = RandomBoxes(int(state.range(0)), 4);
    RectRegion base;
    for (const Box& b : boxes)
        base.AddRect(b.l, b.t, b.r, b.b);
    while (base.GetCount() < uint32_t(state.range(0)))
    {
        const auto more = RandomBoxes(50, base.GetCount());
        for (const Box& b : more)
            base.AddRect(b.l, b.t, b.r, b.b);
    }
    RectRegion clip;
    clip.AddRect(200, 200, 1800, 1800);
    clip.AddRect(0, 1900, 2100, 2100);
    for (auto _ : state)
    {
        state.PauseTiming();
        RectRegion region(base);
        state.ResumeTiming();
        region.AddRect(500, 500, 900, 700);
        region.CutRect(1000, 1000, 1400, 1300);
        region.IntersectWith(clip);
        benchmark::DoNotOptimize(region.GetCount());
    }
}
BENCHMARK(BM_RegionOpsOn1000)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Building a region from 1,000 scattered rectangles, then cutting and
// clipping it: every add walks the whole list, so this grows with the square
// of the count.
void BM_RegionAddCutIntersect(benchmark::State& state)
{
    const auto adds = RandomBoxes(int(state.range(0)), 1);
    const auto cuts = RandomBoxes(int(state.range(0)) / 4, 2);
    RectRegion clip;
    clip.AddRect(200, 200, 1800, 1800);
    for (auto _ : state)
    {
        RectRegion region;
        for (const Box& b : adds)
            region.AddRect(b.l, b.t, b.r, b.b);
        for (const Box& b : cuts)
            region.CutRect(b.l, b.t, b.r, b.b);
        region.IntersectWith(clip);
        benchmark::DoNotOptimize(region.GetCount());
    }
}
BENCHMARK(BM_RegionAddCutIntersect)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RegionNormalize(benchmark::State& state)
{
    const auto adds = RandomBoxes(int(state.range(0)), 3);
    for (auto _ : state)
    {
        state.PauseTiming();
        RectRegion region;
        for (const Box& b : adds)
            region.AddRect(b.l, b.t, b.r, b.b);
        state.ResumeTiming();
        region.Normalize();
        benchmark::DoNotOptimize(region.GetCount());
    }
}
BENCHMARK(BM_RegionNormalize)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
