// The idle pass of a window whose controls hold idle ticks.
//
//   BM_IdlePass/N     one pass of the application's pump (every notification
//                     centre, then the window's queue, which sends "NID_IDLE"
//                     to the N controls holding idle ticks), N = 0 and 100
//   BM_WindowIdlePass/N  the window's own pass alone
//
// The window holds 101 controls (a top control and 100 children) in both
// cases; only the number that asked for ticks differs.  Each ticking control
// counts its OnIdle calls, so the work of the hook itself is nothing.
// Everything runs headless.
#include "BenchScene.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace SV;

namespace
{

constexpr int kControls = 100;

class Ticker : public LControl
{
public:
    Ticker(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    static int64_t& Ticks()
    {
        static int64_t ticks = 0;
        return ticks;
    }

    SVRESULT OnIdle() override
    {
        ++Ticks();
        return S_OK;
    }

protected:
    ~Ticker() override = default;
};

std::string Skins()
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions>\n"
                      "<Application Name=\"Bench\"><Colorizers/><Parts/><Looks/><LookLists/><Skins>"
                      "<Skin Name=\"idle\"><SubControl Class=\"Bench.Ticker\" Name=\"main\"><Skin Name=\"s\"/>";
    for (int i = 0; i < kControls; ++i)
        out += "<SubControl Class=\"Bench.Ticker\" Name=\"ticker" + std::to_string(i) +
               "\" XPositionAbs=\"" + std::to_string(i % 10 * 20) + "\" YPositionAbs=\"" +
               std::to_string(i / 10 * 20) + "\" XSizeAbs=\"16\" YSizeAbs=\"16\"><Skin Name=\"s\"/></SubControl>";
    out += "</SubControl></Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
    return out;
}

// The application, a window with the tree, and `ticking` of its children
// holding one idle-tick request each.
struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    NullWindowServices services{800, 600};
    RCPtr<LRootWindow> window;

    explicit Scene(int ticking)
    {
        BenchScene::RegisterDocument("BENCH_IDLE_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_IDLE_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Ticker"), &CreateControlOfClass<Ticker>);
        app = BenchScene::CreateApp(factory, u"main");
        window = LRootWindow::Create(nullptr, &services);
        window->SetRootControlByName(WideString(u"main"));
        app->AddRootWindow(window);
        const RCPtr<LControl>& root = window->GetRootControl();
        for (int i = 0; i < ticking && i < root->GetChildCount(); ++i)
            root->GetChild(i)->RequestIdleTicks();
        // Settle whatever the first passes do.
        for (int i = 0; i < 3; ++i)
            app->ProcessNotifications(true);
    }

    ~Scene()
    {
        app->RemoveRootWindow(window);
        window->SetRootControl(nullptr);
        window = nullptr;
        app = nullptr;
    }
};

void BM_IdlePass(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    const int64_t before = Ticker::Ticks();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.app->ProcessNotifications(true));
    const int64_t perPass = state.iterations() > 0 ? (Ticker::Ticks() - before) / int64_t(state.iterations()) : 0;
    state.counters["ticks_per_pass"] = double(perPass);
    if (perPass != state.range(0))
        state.SkipWithError("a ticking control missed its tick");
}
BENCHMARK(BM_IdlePass)->Arg(0)->Arg(kControls)->Unit(benchmark::kMicrosecond);

void BM_WindowIdlePass(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.window->ProcessQueuedInput(true));
}
BENCHMARK(BM_WindowIdlePass)->Arg(0)->Arg(kControls)->Unit(benchmark::kMicrosecond);

} // namespace
