// The knob, headless: a window of 400 x 300 whose root control holds a knob
// of 64 x 64 at (10, 10) with a filmstrip of 64 frames (and the two overlay
// looks), or receives each new control as a child and lets it go again.
//
// Goal (all benchmarks in the same program):
//   BM_KnobDragMove        one pointer move of a linear drag through the root
//       window (the move's notification, the diagonal damping, the step,
//       the quantised value, the frame shown and "NID_VALUE_CHANGE" to a
//       listener): at most 10 us;
//   BM_KnobFineDragMove    the same with Ctrl held (the application's key
//       state asked, the finer grid): at most 10 us;
//   BM_KnobRadialDragMove  one pointer move of a radial drag (the angle
//       around the centre, the sweep and its dead zone): at most 10 us;
//   BM_CreateKnob          a "Framework.Knob" with 64 frames and its create
//       parameters: per created control (counter "per_control", seconds) at
//       most 3x BM_CreateButton (the knob builds 67 looks, the button 14);
//   BM_CreateButton        a plain LButton with fourteen looks.
// Counter "changes": the value changes the listener heard per move (1: every
// move changed the value).
#include "BenchScene.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/Knob.h"
#include "framework/render/Font.h"
#include "framework/skin/ControlFactory.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace SV;

namespace
{

constexpr int kFrames = 64;

std::string Control(const std::string& type, const std::string& name, const std::string& attributes,
                    const std::string& looks, const std::string& inner = std::string())
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"s_" +
           name + "\" LookList=\"" + looks + "\"/>" + inner + "</SubControl>\n";
}

std::string Params(const std::string& start, const std::string& end)
{
    return "<CreateParamList><CreateParam ID=\"RADIAL_GESTURE_START_ANGLE\" Type=\"string\">" + start +
           "</CreateParam><CreateParam ID=\"RADIAL_GESTURE_END_ANGLE\" Type=\"string\">" + end +
           "</CreateParam><CreateParam ID=\"FINE_ADJUST_MULTIPLIER\" Type=\"string\">0.25</CreateParam>"
           "</CreateParamList>";
}

std::string Skins()
{
    // Four colours; the frames run through them.
    const char* colours[][2] = {
        {"white", "0xFFFFFFFF"}, {"gray", "0xFFC0C0C0"}, {"black", "0xFF000000"}, {"blue", "0xFF3050C0"}};
    std::string material = "<Colorizers>";
    for (const auto& c : colours)
        material +=
            std::string("<Colorizer Name=\"") + c[0] + "\" ColorType=\"SolidFill\" Color=\"" + c[1] + "\"/>";
    material += "</Colorizers><Parts>";
    for (const auto& c : colours)
        material += std::string("<Part Name=\"p_") + c[0] +
                    "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + c[0] + "\"/>";
    material += "</Parts><Looks>";
    for (const auto& c : colours)
        material += std::string("<Look Name=\"") + c[0] + "\"><ClientPart Name=\"p_" + c[0] +
                    "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>";
    material += "</Looks><LookLists>";
    material += "<LookList Name=\"L_gray\" NumLooks=\"1\"><Look Name=\"gray\" Index=\"0\"/></LookList>";
    // The knob: the frames, an empty entry, the focus and the disabled look.
    material += "<LookList Name=\"L_knob\" NumLooks=\"" + std::to_string(kFrames + 3) + "\">";
    for (int i = 0; i < kFrames; ++i)
        material +=
            std::string("<Look Name=\"") + colours[i % 4][0] + "\" Index=\"" + std::to_string(i) + "\"/>";
    material += "<Look Name=\"blue\" Index=\"" + std::to_string(kFrames + 1) +
                "\"/><Look Name=\"gray\" Index=\"" + std::to_string(kFrames + 2) + "\"/></LookList>";
    material += "<LookList Name=\"L_fourteen\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        material += std::string("<Look Name=\"") + (i >= 7 ? "blue" : "black") + "\" Index=\"" +
                    std::to_string(i) + "\"/>";
    material += "</LookList></LookLists>";

    const std::string place =
        "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"64\" YSizeAbs=\"64\" TabStop=\"1\"";
    const std::string knob = Control("Framework.Knob", "knob", place, "L_knob");
    const std::string radial = Control("Framework.Knob", "radialKnob", place, "L_knob", Params("225", "135"));
    const std::string button =
        Control("Framework.Button", "button",
                "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"20\" YSizeAbs=\"20\"", "L_fourteen");
    const std::string root = Control("Bench.Plain", "root", "XSizeAbs=\"400\" YSizeAbs=\"300\"", "L_gray");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\">" +
           material + "<Skins><Skin Name=\"knobs\">" + root + knob + radial + button +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

// The application with a Ctrl key the benchmark holds down.
class KnobBenchApp : public LHeadlessApp
{
public:
    using LHeadlessApp::LHeadlessApp;
    void GetKeyState(int32_t virtualKey, bool& down, bool& toggled) override
    {
        down = virtualKey == VirtualKey::kControl && ctrl;
        toggled = false;
    }
    bool ctrl = false;

protected:
    ~KnobBenchApp() override = default;
};

// The platform window: the buttons as the platform layer would report them.
class ButtonWindow : public NullWindowServices
{
public:
    ButtonWindow() : NullWindowServices(400, 300) {}
    uint32_t GetMouseButtons() override { return buttons; }
    uint32_t buttons = 0;
};

struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<KnobBenchApp> app;
    ButtonWindow platformWindow;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> root;

    Scene()
    {
        BenchScene::RegisterDocument("BENCH_KNOB_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_KNOB_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<LControl>);
        factory->RegisterControl(WideString(u"Framework.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Framework.Knob"), &CreateKnob);
        app = BenchScene::CreateApp<KnobBenchApp>(factory, u"root");
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        window = LRootWindow::Create(RCPtr<LRenderer>(), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        root = window->GetRootControl();
    }

    ~Scene()
    {
        root = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }

    RCPtr<LControl> Create(const char16_t* name)
    {
        return factory->CreateControl(factory->FindSkinDescriptor(WideString(name)), root);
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

// A knob in the scene with a listener on its value changes.
struct KnobInScene
{
    Scene scene;
    RCPtr<LKnob> knob;
    RCPtr<BenchScene::CountingListener> listener;

    explicit KnobInScene(const char16_t* name)
    {
        knob = DynamicCastRCPtr<LKnob>(scene.Create(name));
        listener = RCPtr<BenchScene::CountingListener>(new BenchScene::CountingListener());
        if (knob)
            listener->RegisterNotification(RCPtr<LNotificationDistributor>(knob.Get()), NID_VALUE_CHANGE);
    }
    ~KnobInScene()
    {
        listener->UnregisterAllNotifications();
        if (knob)
            knob->Detach();
    }
};

// Drags between a and b (window coordinates) once per iteration, after a
// press at the knob's centre (42, 42).
void RunDrag(benchmark::State& state, KnobInScene& s, const PointT<int32_t>& a, const PointT<int32_t>& b)
{
    s.scene.Press(42, 42);
    s.scene.Move(a.x, a.y);
    if ((s.knob->GetConditions() & kConditionLeftDrag) == 0)
    {
        state.SkipWithError("the drag did not begin");
        return;
    }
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

void BM_KnobDragMove(benchmark::State& state)
{
    KnobInScene s(u"knob");
    if (!s.knob || s.knob->GetFrameCount() != uint32_t(kFrames) || s.knob->IsRadial())
    {
        state.SkipWithError("no linear knob with its frames");
        return;
    }
    // Up and down by 20 pixels of the 128 that sweep the range.
    RunDrag(state, s, PointT<int32_t>(42, 30), PointT<int32_t>(42, 50));
}
BENCHMARK(BM_KnobDragMove)->Unit(benchmark::kMicrosecond);

void BM_KnobFineDragMove(benchmark::State& state)
{
    KnobInScene s(u"knob");
    if (!s.knob || s.knob->IsRadial())
    {
        state.SkipWithError("no linear knob");
        return;
    }
    s.scene.app->ctrl = true;
    RunDrag(state, s, PointT<int32_t>(42, 30), PointT<int32_t>(42, 50));
    s.scene.app->ctrl = false;
}
BENCHMARK(BM_KnobFineDragMove)->Unit(benchmark::kMicrosecond);

void BM_KnobRadialDragMove(benchmark::State& state)
{
    KnobInScene s(u"radialKnob");
    if (!s.knob || !s.knob->IsRadial())
    {
        state.SkipWithError("no radial knob");
        return;
    }
    // Left of the centre (45 degrees into the sweep) and right of it (225).
    RunDrag(state, s, PointT<int32_t>(20, 42), PointT<int32_t>(64, 42));
}
BENCHMARK(BM_KnobRadialDragMove)->Unit(benchmark::kMicrosecond);

int64_t ControlsIn(const RCPtr<LControl>& control)
{
    RCPtrArray<LControl> all;
    return control ? int64_t(control->GetDescendants(all)) + 1 : 0;
}

void Report(benchmark::State& state, int64_t controls)
{
    state.counters["controls"] = double(controls);
    state.counters["per_control"] = benchmark::Counter(
        double(controls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void CreateLoop(benchmark::State& state, const char16_t* name)
{
    Scene scene;
    int64_t controls = 0;
    for (auto _ : state)
    {
        RCPtr<LControl> control = scene.Create(name);
        benchmark::DoNotOptimize(control.Get());
        state.PauseTiming();
        controls = ControlsIn(control);
        state.ResumeTiming();
        control->Detach();
        control = nullptr;
    }
    Report(state, controls);
}

void BM_CreateKnob(benchmark::State& state)
{
    CreateLoop(state, u"radialKnob");
}
BENCHMARK(BM_CreateKnob)->Unit(benchmark::kMicrosecond);

void BM_CreateButton(benchmark::State& state)
{
    CreateLoop(state, u"button");
}
BENCHMARK(BM_CreateButton)->Unit(benchmark::kMicrosecond);

} // namespace
