// The slider, headless: a window of 400 x 300 whose root control holds the
// slider (or receives each new control as a child and lets it go again).
//
// Goal (all benchmarks in the same program):
//   BM_SliderDragMove    one pointer move of a thumb drag on a diagonal track
//       through the root window (the thumb's move notification, constraining
//       the point, placing the thumb, the value from the thumb and its
//       "NID_VALUE_CHANGE" to a listener): at most 20 us;
//   BM_SliderTrackClick  one click on the diagonal track (press, release,
//       focus, capture, the auto-repeat's idle ticks taken and given back,
//       the page step, the thumb placed and the notification): at most
//       20 us;
//   BM_CreateSlider      a "Framework.Slider" with its two markers, its thumb
//       made from "thumbStart": per created control (counter "per_control",
//       seconds) at most 1.5x BM_CreateButton;
//   BM_CreateButton      a plain LButton with the same fourteen looks as the
//       markers ("per_control" is its whole time).
// Counters: "changes", the value changes the listener heard per iteration
// (1: every move and click changed the value); "controls", the controls one
// creation makes (4 for the slider: itself, two markers, the thumb).
#include "BenchScene.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/Slider.h"
#include "framework/render/Font.h"
#include "framework/skin/ControlFactory.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace SV;

namespace
{

using BenchScene::Control;

std::string Skins()
{
    using namespace BenchScene;
    // The slider: normal, focused, disabled.  Fourteen looks: the markers
    // (so the thumb) and the button share them.
    const std::string material =
        Material(kFourColours, PlainLooks(kFourColours),
                 OneLookLists({"gray"}) + LookList("L_slider", {"white", "blue", "gray"}) +
                     FourteenLooks("L_fourteen", "black", "gray", "blue"));

    // A diagonal track from (0, 0) to (260, 200) in a slider of 300 x 240.
    const std::string markers =
        Control("Framework.Button", "thumbStart",
                "XPositionAbs=\"0\" YPositionAbs=\"0\" XSizeAbs=\"20\" YSizeAbs=\"20\"", "L_fourteen") +
        Control("Framework.Button", "thumbEnd",
                "XPositionAbs=\"260\" YPositionAbs=\"200\" XSizeAbs=\"20\" YSizeAbs=\"20\"", "L_fourteen");
    const std::string slider =
        Control("Framework.Slider", "slider",
                "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"300\" YSizeAbs=\"240\" TabStop=\"1\"",
                "L_slider", markers);
    const std::string button =
        Control("Framework.Button", "button",
                "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"20\" YSizeAbs=\"20\"", "L_fourteen");
    const std::string root = Control("Bench.Plain", "root", "XSizeAbs=\"400\" YSizeAbs=\"300\"", "L_gray");
    return Document(material, "sliders", root + slider + button);
}

// The platform window reports the buttons as the platform layer would.
struct Scene : BenchScene::Scene<LHeadlessApp, BenchScene::ButtonWindow>
{
    Scene()
        : BenchScene::Scene<LHeadlessApp, BenchScene::ButtonWindow>(
              BenchScene::CreateFactory("BENCH_SLIDER_SKINS", Skins(),
                                        {{u"Bench.Plain", &CreateControlOfClass<LControl>},
                                         {u"Framework.Button", &CreateButton},
                                         {u"Framework.Slider", &CreateSlider}}),
              400, 300)
    {
    }

    void Move(int32_t x, int32_t y)
    {
        platformWindow.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(platformWindow.pointer, 0);
    }
    void Press(int32_t x, int32_t y)
    {
        Move(x, y);
        platformWindow.buttons = kMouseButtonLeft;
        window->OnMouseButton(0, kMouseButtonLeft, 0, platformWindow.pointer);
    }
    void Release()
    {
        platformWindow.buttons = 0;
        window->OnMouseButton(1, kMouseButtonLeft, 0, platformWindow.pointer);
    }
};

// A slider in the scene with a listener on its value changes.
struct SliderInScene
{
    Scene scene;
    RCPtr<LSlider> slider;
    RCPtr<BenchScene::CountingListener> listener;

    SliderInScene()
    {
        slider = DynamicCastRCPtr<LSlider>(scene.Create(u"slider"));
        listener = RCPtr<BenchScene::CountingListener>(new BenchScene::CountingListener());
        if (slider)
            listener->RegisterNotification(RCPtr<LNotificationDistributor>(slider.Get()), NID_VALUE_CHANGE);
    }
    ~SliderInScene()
    {
        listener->UnregisterAllNotifications();
        if (slider)
            slider->Detach();
    }
};

void BM_SliderDragMove(benchmark::State& state)
{
    SliderInScene s;
    if (!s.slider || !s.slider->GetThumb() || s.slider->GetTrackKind() != LSlider::TrackKind::Diagonal)
    {
        state.SkipWithError("no slider with a diagonal track");
        return;
    }
    // The thumb (20 x 20) at value 0: window (10..30, 10..30); grabbed at its
    // middle and dragged onto the track.
    s.scene.Press(20, 20);
    s.scene.Move(30, 30);
    if (!s.slider->IsDragging())
    {
        state.SkipWithError("the drag did not begin");
        return;
    }
    // Two points on the track, a quarter and three quarters along it (the
    // thumb's top left lies 20, 20 up and left of the pointer).
    const PointT<int32_t> a(20 + 65, 20 + 50);
    const PointT<int32_t> b(20 + 195, 20 + 150);
    const int64_t before = s.listener->received;
    bool flip = false;
    for (auto _ : state)
    {
        const PointT<int32_t>& p = flip ? a : b;
        flip = !flip;
        s.scene.Move(p.x, p.y);
    }
    state.counters["changes"] =
        benchmark::Counter(double(s.listener->received - before) / double(state.iterations()));
    s.scene.Release();
}
BENCHMARK(BM_SliderDragMove)->Unit(benchmark::kMicrosecond);

void BM_SliderTrackClick(benchmark::State& state)
{
    SliderInScene s;
    if (!s.slider || !s.slider->GetThumb() || s.slider->GetTrackKind() != LSlider::TrackKind::Diagonal)
    {
        state.SkipWithError("no slider with a diagonal track");
        return;
    }
    s.slider->SetValue(0.5);
    // Near either end of the track (the thumb aims with its middle, 20, 20
    // from the slider's corner in the window): each click is a page step,
    // alternately up and down.
    const PointT<int32_t> nearEnd(20 + 257, 20 + 200);
    const PointT<int32_t> nearStart(20 + 23, 20 + 20);
    const int64_t before = s.listener->received;
    bool flip = false;
    for (auto _ : state)
    {
        const PointT<int32_t>& p = flip ? nearStart : nearEnd;
        flip = !flip;
        s.scene.Press(p.x, p.y);
        s.scene.Release();
    }
    state.counters["changes"] =
        benchmark::Counter(double(s.listener->received - before) / double(state.iterations()));
}
BENCHMARK(BM_SliderTrackClick)->Unit(benchmark::kMicrosecond);

void BM_CreateSlider(benchmark::State& state)
{
    Scene scene;
    BenchScene::TimeCreation(state, scene, u"slider");
}
BENCHMARK(BM_CreateSlider)->Unit(benchmark::kMicrosecond);

void BM_CreateButton(benchmark::State& state)
{
    Scene scene;
    BenchScene::TimeCreation(state, scene, u"button");
}
BENCHMARK(BM_CreateButton)->Unit(benchmark::kMicrosecond);

} // namespace
