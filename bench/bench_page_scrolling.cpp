// Scrolling the page in a window smaller than it: the program's own main
// control in a window as the normal skin opens on a 1024 x 768 screen
// (1022 x 743; twice that with the large skin), painted through the Cairo
// renderer into the window's back buffer.
//
//   BM_WheelStepAndPaint/S   one wheel notch over the keyboard picture (down
//                            to the page's end, then up again) and the paint
//                            that follows, at scale S (1 "Skin1", 2 "HighDPI");
//   BM_WholeWindowPaint/S    the floor: the whole window invalidated and
//                            painted, as an uncovered window is.
//
// Goal: a notch and its paint within a frame (16 ms) at scale 1, and no
// more than a whole-window paint at either scale.
#include "BenchScene.h"
#include "editor/app/Application.h"
#include "editor/view/DeviceView.h"
#include "editor/view/DeviceViewPageHolder.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/TabControl.h"
#include "framework/render/GDIRenderer.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace SV;

namespace
{

// The editor's main control in a window of its own with a renderer.
class Scene
{
public:
    explicit Scene(int32_t scale) : width(1022 * scale), height(743 * scale), services(width, height)
    {
        factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Preset Editor"));
        if (IsFailedResult(factory->Load(WideString(LControlFactory::kResourceFolder), 0x0409)))
            return;
        app = LApplication::Create(factory, factory->GetFrameworkStringTable(),
                                   WideString(u"bench_page_scrolling"), 0x0409);
        EditorStartupOptions options;
        const double dotsPerInch = scale > 1 ? 192.0 : 96.0;
        options.screenResolution = [dotsPerInch] { return dotsPerInch; };
        options.midi.comm.backend = std::make_shared<Platform::LoopbackMidiBackend>();
        app->SetStartupOptions(options);
        SetApplication(app);
        if (app->RunApplicationStartup() < 0)
            return;
        mainControl = app->CreateControl(WideString(u"mainControl"));
        if (!mainControl)
            return;
        renderer = LGDIRenderer::Create();
        renderer->InitRenderContextInfo(RectL(0, 0, width, height), nullptr, false, context);
        window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &services);
        app->AddRootWindow(window);
        window->SetRootControl(mainControl);
        window->OnResize(width, height);
        const RCPtr<LDeviceView> view =
            DynamicCastRCPtr<LDeviceView>(mainControl->FindChildByName(WideString(u"viewDevice")));
        const RCPtr<LTabControl> tabs = view ? view->GetTabControl() : RCPtr<LTabControl>();
        holder =
            tabs ? DynamicCastRCPtr<LDeviceViewPageHolder>(tabs->FindChildByName(WideString(u"pageHolder")))
                 : RCPtr<LDeviceViewPageHolder>();
        Pump();
        Paint();
    }

    ~Scene()
    {
        holder = nullptr;
        if (window)
        {
            window->SetRootControl(nullptr);
            app->RemoveRootWindow(window);
        }
        window = nullptr;
        mainControl = nullptr;
        context = nullptr;
        renderer = nullptr;
        if (app)
            app->RunApplicationShutdown();
        SetApplication(nullptr);
        app = nullptr;
        factory = nullptr;
        GetNotificationCenter()->Purge();
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Ready() const { return holder && holder->IsScrollBarShown(1); }

    void Pump()
    {
        for (int pass = 0; pass < 20; ++pass)
        {
            const bool centre = GetNotificationCenter()->Process(false);
            const bool queue = window->Process(false);
            if (!centre && !queue)
                break;
        }
    }

    void Paint() { BenchScene::PaintPending(*window, *renderer, context); }

    const int32_t width;
    const int32_t height;
    NullWindowServices services;
    RCPtr<LControlFactory> factory;
    RCPtr<LApplication> app;
    RCPtr<LControl> mainControl;
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
    RCPtr<LRootWindow> window;
    RCPtr<LDeviceViewPageHolder> holder;
};

void BM_WheelStepAndPaint(benchmark::State& state)
{
    const int32_t scale = int32_t(state.range(0));
    Scene scene(scale);
    if (!scene.Ready())
    {
        state.SkipWithError("the page holder shows no bar");
        return;
    }
    const PointT<int32_t> overPicture(740 * scale, 300 * scale);
    int32_t direction = kWheelTowardsUser;
    for (auto _ : state)
    {
        const double before = scene.holder->GetScrollOffset().y;
        scene.window->OnMouseWheel(overPicture, 0, direction);
        scene.Paint();
        if (scene.holder->GetScrollOffset().y == before)
        {
            // At an end: the other way (this notch moved nothing).
            direction = direction == kWheelTowardsUser ? kWheelAwayFromUser : kWheelTowardsUser;
        }
    }
}
BENCHMARK(BM_WheelStepAndPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_WholeWindowPaint(benchmark::State& state)
{
    const int32_t scale = int32_t(state.range(0));
    Scene scene(scale);
    if (!scene.Ready())
    {
        state.SkipWithError("the page holder shows no bar");
        return;
    }
    for (auto _ : state)
    {
        scene.window->Invalidate(RectL(0, 0, scene.width, scene.height));
        scene.Paint();
    }
}
BENCHMARK(BM_WholeWindowPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
