// Buttons at rest cost the idle pump nothing.
//
//   BM_IdlePassWithButtons/N  one pass of the application's pump (every
//                             notification centre, then the window's queue
//                             with its "NID_IDLE"), with N buttons at rest in
//                             the window, N = 0 and 1,000
//
// A button takes idle ticks only while an auto-repeat press or a simulated
// click runs, so both passes should cost the same.  A button found holding
// a tick request fails the run.  Everything runs headless.
#include "BenchScene.h"
#include "framework/controlbase/Button.h"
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

constexpr int kButtons = 1000;

class Plain : public LControl
{
public:
    Plain(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~Plain() override = default;
};

// The headless application on a clock the benchmark turns.
class BenchApp : public LHeadlessApp
{
public:
    using LHeadlessApp::LHeadlessApp;
    double now = 100.0;
    double GetTime() override { return now; }
    uint32_t GetTickCount() override { return uint32_t(now * 1000.0); }

protected:
    ~BenchApp() override = default;
};

// Two top controls: "empty" alone, and "main" with 1,000 toggle buttons,
// half of them radio buttons, in a grid.
std::string Skins()
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions>\n"
        "<Application Name=\"Bench\"><Colorizers/><Parts/><Looks/><LookLists/><Skins>"
        "<Skin Name=\"buttons\"><SubControl Class=\"Bench.Plain\" Name=\"empty\"><Skin Name=\"s\"/>"
        "</SubControl><SubControl Class=\"Bench.Plain\" Name=\"main\"><Skin Name=\"s\"/>";
    for (int i = 0; i < kButtons; ++i)
        out += "<SubControl Class=\"Bench.Button\" Name=\"button" + std::to_string(i) + "\" XPositionAbs=\"" +
               std::to_string(i % 40 * 20) + "\" YPositionAbs=\"" + std::to_string(i / 40 * 20) +
               "\" XSizeAbs=\"16\" YSizeAbs=\"16\" TabStop=\"" + std::to_string(i + 1) +
               "\"><Skin Name=\"s\"/><CreateParamList><CreateParam ID=\"AUTO_VALUE_SET\" Type=\"string\">true"
               "</CreateParam><CreateParam ID=\"IS_RADIO\" Type=\"string\">" +
               (i % 2 == 0 ? "true" : "false") + "</CreateParam></CreateParamList></SubControl>";
    out += "</SubControl></Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
    return out;
}

struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<BenchApp> app;
    NullWindowServices services{900, 1100};
    RCPtr<LRootWindow> window;

    explicit Scene(bool withButtons)
    {
        BenchScene::RegisterDocument("BENCH_BUTTON_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_BUTTON_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<Plain>);
        factory->RegisterControl(WideString(u"Bench.Button"), &CreateButton);
        app = BenchScene::CreateApp<BenchApp>(factory, u"main");
        window = LRootWindow::Create(nullptr, &services);
        window->SetRootControlByName(WideString(withButtons ? u"main" : u"empty"));
        app->AddRootWindow(window);
        // Each button has been clicked and simulated-clicked once: what they
        // took while busy must be back.
        const RCPtr<LControl>& root = window->GetRootControl();
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
        {
            if (LButton* button = dynamic_cast<LButton*>(root->GetChild(i).Get()))
            {
                button->LeftClick(
                    LMouseButtonParam::Create(kMouseButtonLeft, PointT<int32_t>(1, 1), 0, false, 0, 0));
                button->SimulateClick();
            }
        }
        // Past the simulated clicks' time.
        for (int i = 0; i < 3; ++i)
        {
            app->now += 0.1;
            app->ProcessNotifications(true);
        }
    }

    ~Scene()
    {
        app->RemoveRootWindow(window);
        window->SetRootControl(nullptr);
        window = nullptr;
        app = nullptr;
    }

    int32_t Busy() const
    {
        int32_t busy = 0;
        const RCPtr<LControl>& root = window->GetRootControl();
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            busy += root->GetChild(i)->GetIdleTickRequests() != 0 ? 1 : 0;
        return busy;
    }
};

void BM_IdlePassWithButtons(benchmark::State& state)
{
    Scene scene(state.range(0) != 0);
    state.counters["buttons"] = double(scene.window->GetRootControl()->GetChildCount());
    if (scene.Busy() != 0)
    {
        state.SkipWithError("a button at rest holds idle ticks");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.app->ProcessNotifications(true));
}
BENCHMARK(BM_IdlePassWithButtons)->Arg(0)->Arg(kButtons)->Unit(benchmark::kMicrosecond);

} // namespace
