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

using namespace SV;

namespace
{

using BenchScene::Control;

std::string Skins()
{
    using namespace BenchScene;
    // A text on a colour: the text box and the buttons.  Fourteen looks: the
    // text box and every button share them.
    const std::string material =
        Material(kFourColours,
                 TextLook("text", "p_white", "p_black") + TextLook("textSelected", "p_blue", "p_white") +
                     TextLook("textGray", "p_gray", "p_black") + PlainLooks(kFourColours),
                 OneLookLists({"white", "gray", "black"}) +
                     FourteenLooks("L_fourteen", "text", "textGray", "textSelected"));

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
    return Document(material, "upDowns", root + upDown + button);
}

struct Scene : BenchScene::Scene<>
{
    RCPtr<LNumericUpDown> upDown;
    RCPtr<BenchScene::CountingListener> listener;

    Scene()
        : BenchScene::Scene<>(BenchScene::CreateFactory("BENCH_NUMERICUPDOWN_SKINS", Skins(),
                                                        {{u"Bench.Plain", &CreateControlOfClass<LPanel>},
                                                         {u"Framework.Button", &CreateButton},
                                                         {u"Framework.TextBox", &CreateTextBox},
                                                         {kNumericUpDownTypeName, &CreateNumericUpDown}}),
                              400, 300)
    {
        upDown = DynamicCastRCPtr<LNumericUpDown>(Create(u"upDown"));
        if (upDown)
        {
            upDown->SetValueRange(0.0, 127.0, 0);
            upDown->SetDecimalPlaces(0);
            upDown->SetFocus(true);
            listener = RCPtr<BenchScene::CountingListener>(new BenchScene::CountingListener());
            for (const char16_t* id : {NID_VALUE_CHANGE, NID_TEXTBOX_VALIDATING, NID_TEXTBOX_VALIDATED})
                listener->RegisterNotification(RCPtr<LNotificationDistributor>(upDown.Get()), id);
        }
    }

    ~Scene()
    {
        if (listener)
            listener->UnregisterAllNotifications();
        listener = nullptr;
        upDown = nullptr;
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

void BM_CreateNumericUpDown(benchmark::State& state)
{
    Scene scene;
    BenchScene::TimeCreation(state, scene, u"upDown");
}
BENCHMARK(BM_CreateNumericUpDown)->Unit(benchmark::kMicrosecond);

void BM_CreateButton(benchmark::State& state)
{
    Scene scene;
    BenchScene::TimeCreation(state, scene, u"button");
}
BENCHMARK(BM_CreateButton)->Unit(benchmark::kMicrosecond);

} // namespace
