// The application's idle pump and the root window's pointer dispatch.
//
//   BM_PumpPass     one pass of ProcessNotifications with every queue empty
//                   and three root windows (the program's pooling on); with
//                   and without the idle flag.  Goal: at most 2 us.
//   BM_PointerMove  one pointer move through the root window over the
//                   control-base benchmark tree (4,610 controls in a window
//                   of 1200 x 850): hit test, hover changes, delivery.  The
//                   pointer sweeps a path that crosses many controls, so most
//                   moves change the hover.  Goal: at most 20 us, and no heap
//                   allocation per move once warmed up (counter
//                   allocs_per_move, counted by this program's operator new).
//   BM_HitTestAlongThePath  the hit test alone over the same path, for
//                   telling the tree's share of a move from the dispatch's.
//
// Everything runs headless.
#include "ControlBenchTree.h"

#include "framework/runtime/NotificationCenter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Every allocation of the program is counted.  The replacements stay out of
// line: inlined into a caller, GCC would pair its own idea of operator new
// with free and warn.
namespace
{
std::atomic<int64_t> gAllocations{0};
} // namespace

[[gnu::noinline]] void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void* operator new[](std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

using namespace SV;
using namespace ControlBenchTree;

void BM_PumpPass(benchmark::State& state)
{
    const bool idle = state.range(0) != 0;
    SetNotificationPooling(true);
    {
        RCPtr<LHeadlessApp> app = MakeApp(RCPtr<LControlFactory>());
        NullWindowServices platformWindows[3] = {{400, 300}, {400, 300}, {400, 300}};
        RCPtr<LRootWindow> windows[3];
        for (int i = 0; i < 3; ++i)
        {
            windows[i] = LRootWindow::Create(nullptr, &platformWindows[i]);
            app->AddRootWindow(windows[i]);
        }
        GetNotificationCenter();
        app->ProcessNotifications(idle);
        bool left = false;
        const int64_t before = gAllocations.load();
        for (auto _ : state)
            left |= app->ProcessNotifications(idle);
        state.counters["allocs_per_pass"] = double(gAllocations.load() - before) / double(state.iterations());
        if (left)
            state.SkipWithError("an empty pass found something left");
        for (RCPtr<LRootWindow>& window : windows)
        {
            app->RemoveRootWindow(window);
            window = nullptr;
        }
    }
    SetNotificationPooling(false);
}
BENCHMARK(BM_PumpPass)->ArgName("idle")->Arg(0)->Arg(1);

void BM_PointerMove(benchmark::State& state)
{
    // The program's state: start-up switches notification pooling on.
    SetNotificationPooling(true);
    Scene scene;
    scene.Build();
    // A closed path over the window: rows of points 7 pixels apart, so the
    // pointer enters and leaves leaves, groups and panels.
    std::vector<PointT<int32_t>> path;
    for (int32_t y = 8; y < 840; y += 37)
    {
        for (int32_t x = 3; x < 1195; x += 7)
            path.push_back(PointT<int32_t>(x, y));
    }
    // Warm-up: one lap of the whole path makes every pool block the moves
    // need.
    for (const PointT<int32_t>& point : path)
        scene.window->OnMouseMove(point, 0);

    std::size_t next = 0;
    int64_t hoverChanges = 0;
    const LControl* lastHover = scene.window->GetHoverControl().Get();
    const int64_t before = gAllocations.load();
    for (auto _ : state)
    {
        scene.window->OnMouseMove(path[next], 0);
        next = next + 1 < path.size() ? next + 1 : 0;
        const LControl* hover = scene.window->GetHoverControl().Get();
        hoverChanges += hover != lastHover ? 1 : 0;
        lastHover = hover;
    }
    const int64_t allocations = gAllocations.load() - before;
    state.counters["allocs_per_move"] = double(allocations) / double(state.iterations());
    state.counters["hover_changes_per_move"] = double(hoverChanges) / double(state.iterations());
    state.counters["path_points"] = double(path.size());
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond);

// The hit test alone along the same path (no hover change, no delivery): the
// part of a move that the tree's size decides.
void BM_HitTestAlongThePath(benchmark::State& state)
{
    SetNotificationPooling(true);
    Scene scene;
    scene.Build();
    std::vector<PointT<int32_t>> path;
    for (int32_t y = 8; y < 840; y += 37)
    {
        for (int32_t x = 3; x < 1195; x += 7)
            path.push_back(PointT<int32_t>(x, y));
    }
    std::size_t next = 0;
    int64_t found = 0;
    for (auto _ : state)
    {
        PointT<int32_t> local;
        found += scene.window->GetControlAtPoint(path[next], local, false) ? 1 : 0;
        next = next + 1 < path.size() ? next + 1 : 0;
    }
    state.counters["found_per_point"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_HitTestAlongThePath)->Unit(benchmark::kMicrosecond);

} // namespace
