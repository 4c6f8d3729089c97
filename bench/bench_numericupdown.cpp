// The numeric up-down, headless: a window of 400 x 300 whose root control
// holds one up-down (range 0 to 127, 0 decimal places) with a listener of
// its value and validation notifications, and receives further controls to
// create and let go.
//
// Goal (all benchmarks in the same program):
//   BM_EnterTypedValue        Enter in the text box on a typed number that
//       changes the value (the validation, the one nested in it by the value
//       change, the value text written back, the notifications): at most
//       100 us per Enter;
//   BM_SetValueFromCode       SetValue from code (the text written, the
//       validation it runs, the notifications): at most 30 us;
//   BM_CreateNumericUpDown    an up-down with its text box and two buttons
//       costs per created control (counter "per_control", seconds) at most
//       1.5x BM_CreateButton;
//   BM_CreateButton           a plain LButton with the same fourteen looks
//       ("per_control" is its whole time).
// Counters: "notifications", what the listener received per iteration;
// "controls", the controls one creation makes.
#include "BenchScene.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"
#include "framework/render/Font.h"
#include "framework/skin/ControlFactory.h"

#include <benchmark/benchmark.h>

#include <string>
#include <tuple>

using namespace SV;

namespace
{

std::string Control(const std::string& type, const std::string& name, const std::string& attributes,
                    const std::string& looks, const std::string& children = std::string())
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"s_" +
           name + "\" LookList=\"" + looks + "\"/>" + children + "</SubControl>\n";
}

std::string Skins()
{
    std::string material = "<Colorizers>";
    const char* colours[][2] = {
        {"white", "0xFFFFFFFF"}, {"gray", "0xFFC0C0C0"}, {"black", "0xFF000000"}, {"blue", "0xFF3050C0"}};
    for (const auto& c : colours)
        material +=
            std::string("<Colorizer Name=\"") + c[0] + "\" ColorType=\"SolidFill\" Color=\"" + c[1] + "\"/>";
    material += "</Colorizers><Parts>";
    for (const auto& c : colours)
        material += std::string("<Part Name=\"p_") + c[0] +
                    "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + c[0] + "\"/>";
    material += "</Parts><Looks>";
    // A text on a colour: the text box and the buttons.
    for (const auto& [name, back, text] :
         {std::tuple{"text", "p_white", "p_black"}, std::tuple{"textSelected", "p_blue", "p_white"},
          std::tuple{"textGray", "p_gray", "p_black"}})
        material +=
            std::string("<Look Name=\"") + name + "\"><ClientPart Name=\"" + back +
            "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/><TextProperties "
            "TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"0\" TextHAlign=\"0\" "
            "TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" TextVAlign=\"0.5\" "
            "TextForegroundPart=\"" +
            text + "\"/></Look>";
    for (const auto& c : colours)
        material += std::string("<Look Name=\"") + c[0] + "\"><ClientPart Name=\"p_" + c[0] +
                    "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>";
    material += "</Looks><LookLists>";
    for (const char* n : {"white", "gray", "black"})
        material += std::string("<LookList Name=\"L_") + n + "\" NumLooks=\"1\"><Look Name=\"" + n +
                    "\" Index=\"0\"/></LookList>";
    // Fourteen looks: the text box and every button share them.
    material += "<LookList Name=\"L_fourteen\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        material += std::string("<Look Name=\"") +
                    (i >= 7   ? "textSelected"
                     : i == 6 ? "textGray"
                              : "text") +
                    "\" Index=\"" + std::to_string(i) + "\"/>";
    material += "</LookList></LookLists>";

    const std::string parts =
        Control("Framework.TextBox", "textBox",
                "XSizeAbs=\"60\" YSizeAbs=\"20\" FontName=\"Arial\" FontSize=\"10\"", "L_fourteen") +
        Control("Framework.Button", "buttonUp", "XPositionAbs=\"60\" XSizeAbs=\"20\" YSizeAbs=\"10\"",
                "L_fourteen") +
        Control("Framework.Button", "buttonDown",
                "XPositionAbs=\"60\" YPositionAbs=\"10\" XSizeAbs=\"20\" YSizeAbs=\"10\"", "L_fourteen");
    const std::string upDown =
        Control("Framework.NumericUpDown", "upDown",
                "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"80\" YSizeAbs=\"20\" "
                "TabStop=\"1\"",
                "L_white", parts);
    const std::string button =
        Control("Framework.Button", "button",
                "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"80\" YSizeAbs=\"20\" "
                "FontName=\"Arial\" FontSize=\"10\"",
                "L_fourteen");
    const std::string root = Control("Bench.Plain", "root", "XSizeAbs=\"400\" YSizeAbs=\"300\"", "L_gray");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\">" +
           material + "<Skins><Skin Name=\"upDowns\">" + root + upDown + button +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    NullWindowServices platformWindow{400, 300};
    RCPtr<LRootWindow> window;
    RCPtr<LControl> root;
    RCPtr<LNumericUpDown> upDown;
    RCPtr<BenchScene::CountingListener> listener;

    Scene()
    {
        BenchScene::RegisterDocument("BENCH_NUMERICUPDOWN_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_NUMERICUPDOWN_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<LPanel>);
        factory->RegisterControl(WideString(u"Framework.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Framework.TextBox"), &CreateTextBox);
        factory->RegisterControl(WideString(kNumericUpDownTypeName), &CreateNumericUpDown);
        app = BenchScene::CreateApp(factory, u"root");
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        window = LRootWindow::Create(RCPtr<LRenderer>(), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        root = window->GetRootControl();
        upDown = DynamicCastRCPtr<LNumericUpDown>(Create(u"upDown"));
        if (upDown)
        {
            upDown->SetValueRange(0.0, 127.0, 0);
            upDown->SetDecimalPlaces(0);
            upDown->SetFocus(true);
            listener = RCPtr<BenchScene::CountingListener>(new BenchScene::CountingListener());
            for (const char16_t* id :
                 {u"NID_VALUE_CHANGE", u"NID_TEXTBOX_VALIDATING", u"NID_TEXTBOX_VALIDATED"})
                listener->RegisterNotification(RCPtr<LNotificationDistributor>(upDown.Get()), id);
        }
    }

    ~Scene()
    {
        if (listener)
            listener->UnregisterAllNotifications();
        listener = nullptr;
        upDown = nullptr;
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
};

void ReportNotifications(benchmark::State& state, const Scene& scene)
{
    state.counters["notifications"] = benchmark::Counter(
        scene.listener ? double(scene.listener->received) : 0.0, benchmark::Counter::kAvgIterations);
}

void BM_EnterTypedValue(benchmark::State& state)
{
    Scene scene;
    if (!scene.upDown || !scene.upDown->GetTextBox())
    {
        state.SkipWithError("no up-down");
        return;
    }
    const RCPtr<LTextBox> box = scene.upDown->GetTextBox();
    const KeyCode enter(0x0D, true, 0, 0);
    const WideString typed[2] = {WideString(u"42"), WideString(u"43")};
    int i = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        box->SetEditText(typed[i ^= 1], false);
        const RCPtr<LKeyParam> key = LKeyParam::Create(enter, 1);
        state.ResumeTiming();
        scene.window->DispatchKey(key);
    }
    ReportNotifications(state, scene);
    state.counters["value"] = scene.upDown->GetMappedValue(scene.upDown->GetValue());
}
BENCHMARK(BM_EnterTypedValue)->Unit(benchmark::kMicrosecond);

void BM_SetValueFromCode(benchmark::State& state)
{
    Scene scene;
    if (!scene.upDown)
    {
        state.SkipWithError("no up-down");
        return;
    }
    const double values[2] = {scene.upDown->GetNormalizedValue(64.0), scene.upDown->GetNormalizedValue(65.0)};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.upDown->SetValue(values[i ^= 1]));
    ReportNotifications(state, scene);
}
BENCHMARK(BM_SetValueFromCode)->Unit(benchmark::kMicrosecond);

int64_t ControlsIn(const RCPtr<LControl>& control)
{
    RCPtrArray<LControl> all;
    return control ? int64_t(control->GetDescendants(all)) + 1 : 0;
}

void ReportCreation(benchmark::State& state, int64_t controls)
{
    state.counters["controls"] = double(controls);
    state.counters["per_control"] = benchmark::Counter(
        double(controls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CreateNumericUpDown(benchmark::State& state)
{
    Scene scene;
    int64_t controls = 0;
    for (auto _ : state)
    {
        RCPtr<LControl> upDown = scene.Create(u"upDown");
        benchmark::DoNotOptimize(upDown.Get());
        state.PauseTiming();
        controls = ControlsIn(upDown);
        state.ResumeTiming();
        upDown->Detach();
        upDown = nullptr;
    }
    ReportCreation(state, controls);
}
BENCHMARK(BM_CreateNumericUpDown)->Unit(benchmark::kMicrosecond);

void BM_CreateButton(benchmark::State& state)
{
    Scene scene;
    int64_t controls = 0;
    for (auto _ : state)
    {
        RCPtr<LControl> button = scene.Create(u"button");
        benchmark::DoNotOptimize(button.Get());
        state.PauseTiming();
        controls = ControlsIn(button);
        state.ResumeTiming();
        button->Detach();
        button = nullptr;
    }
    ReportCreation(state, controls);
}
BENCHMARK(BM_CreateButton)->Unit(benchmark::kMicrosecond);

} // namespace
