// The level meter and the progress bar, headless: a window of 400 x 300
// holding a horizontal meter (200 x 20: bar, peak markers, clip light) and a
// progress bar (200 x 40: bar, percentage and remaining-time labels with a
// text look), on a clock the benchmark moves.
//
// Goal (both benchmarks in the same program):
//   BM_SetLevels             one LLevelMeter::SetLevels with a new level and
//       peak (the bar resized, the marker moved) and, every other call, a
//       new clip count: at most 5 us;
//   BM_ProgressWithEstimate  one value change of an LProgressBar that is
//       estimating, 10 ms after the last (the bar resized, the percentage
//       and the remaining time written again): at most 20 us.
#include "BenchScene.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/Label.h"
#include "framework/controls/LevelMeter.h"
#include "framework/controls/ProgressBar.h"
#include "framework/render/Font.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/StringTable.h"

#include <benchmark/benchmark.h>

#include <string>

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
        {"white", "0xFFFFFFFF"}, {"gray", "0xFFC0C0C0"}, {"black", "0xFF000000"}, {"red", "0xFFFF0000"}};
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
    material +=
        "<Look Name=\"text\"><ClientPart Name=\"p_white\" OffsetLeft=\"0\" OffsetTop=\"0\" "
        "OffsetRight=\"0\" OffsetBottom=\"0\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"2\" "
        "TextRightRel=\"1\" TextRightAbs=\"-2\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" "
        "TextBottomRel=\"1\" TextBottomAbs=\"0\" TextVAlign=\"0.5\" TextForegroundPart=\"p_black\"/></Look>";
    material += "</Looks><LookLists>";
    for (const char* n : {"white", "gray", "black", "red", "text"})
        material += std::string("<LookList Name=\"L_") + n + "\" NumLooks=\"1\"><Look Name=\"" + n +
                    "\" Index=\"0\"/></LookList>";
    // The clip light: off gray, on red.
    material += "<LookList Name=\"L_clip\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        material += std::string("<Look Name=\"") + (i >= 7 ? "red" : "gray") + "\" Index=\"" +
                    std::to_string(i) + "\"/>";
    material += "</LookList></LookLists>";

    const std::string meter =
        Control("Framework.LevelMeter", "meter",
                "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"200\" YSizeAbs=\"20\"", "L_black",
                Control("Framework.Panel", "activeOverlay",
                        "XSizeAbs=\"0\" YSizeToControl=\"Client\" YSizeRel=\"1\" YSizeAbs=\"0\"", "L_gray") +
                    Control("Framework.Panel", "peakLo", "XSizeAbs=\"2\" YSizeAbs=\"20\"", "L_white") +
                    Control("Framework.Panel", "peakHi",
                            "XPositionAbs=\"178\" XSizeAbs=\"2\" YSizeAbs=\"20\"", "L_white") +
                    Control("Framework.Button", "clipButton",
                            "XPositionAbs=\"184\" XSizeAbs=\"16\" YSizeAbs=\"20\"", "L_clip"));
    const std::string progress = Control(
        "Framework.ProgressBar", "progress",
        "XPositionAbs=\"10\" YPositionAbs=\"50\" XSizeAbs=\"200\" YSizeAbs=\"40\" FontName=\"Arial\" "
        "FontSize=\"10\"",
        "L_white",
        Control("Framework.Panel", "activeOverlay", "XSizeAbs=\"0\" YSizeAbs=\"20\"", "L_gray") +
            Control("Framework.Label", "percentCompleteLabel",
                    "XSizeAbs=\"200\" YSizeAbs=\"20\" FontName=\"Arial\" FontSize=\"10\"", "L_text") +
            Control("Framework.Label", "timeRemainingLabel",
                    "YPositionAbs=\"20\" XSizeAbs=\"200\" YSizeAbs=\"20\" FontName=\"Arial\" FontSize=\"10\"",
                    "L_text"));
    const std::string root =
        Control("Framework.Panel", "root", "XSizeAbs=\"400\" YSizeAbs=\"300\"", "L_white", meter + progress);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\">" +
           material + "<Skins><Skin Name=\"meters\" FontName=\"Arial\" FontSize=\"10\">" + root +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

// The headless application on a clock the benchmark sets.
class ClockApp : public LHeadlessApp
{
public:
    ClockApp(const RCPtr<LControlFactory>& factory, const RCPtr<LStringTable>& strings)
        : LHeadlessApp(factory,
                       {.commandLine = NarrowString("bench"),
                        .companyName = u"Sorvane",
                        .productName = u"Bench",
                        .applicationName = u"Bench",
                        .mainControlName = u"root",
                        .versionString = u"1.0"},
                       strings)
    {
    }

    double GetTime() override { return ms / 1000.0; }
    uint32_t GetTickCount() override { return ms; }

    uint32_t ms = 0;

protected:
    ~ClockApp() override = default;
};

struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<ClockApp> app;
    NullWindowServices platformWindow{400, 300};
    RCPtr<LRootWindow> window;
    RCPtr<LLevelMeter> meter;
    RCPtr<LProgressBar> progress;

    Scene()
    {
        BenchScene::RegisterDocument("BENCH_METERS_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_METERS_SKINS"));
        factory->RegisterControl(WideString(u"Framework.Panel"), &CreatePanel);
        factory->RegisterControl(WideString(u"Framework.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Framework.Label"), &CreateLabel);
        factory->RegisterControl(WideString(u"Framework.LevelMeter"), &CreateLevelMeter);
        factory->RegisterControl(WideString(u"Framework.ProgressBar"), &CreateProgressBar);
        const RCPtr<LStringTable> strings = LStringTable::Create();
        const char16_t* words[][2] = {{u"HOURS_SINGULAR", u"Hour"},     {u"HOURS_PLURAL", u"Hours"},
                                      {u"MINUTES_SINGULAR", u"Minute"}, {u"MINUTES_PLURAL", u"Minutes"},
                                      {u"SECONDS_SINGULAR", u"Second"}, {u"SECONDS_PLURAL", u"Seconds"},
                                      {u"REMAINING", u"Remaining"}};
        for (const auto& w : words)
            strings->SetString(WideString(w[0]), WideString(w[1]));
        app = RCPtr<ClockApp>(new ClockApp(factory, strings));
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        window = LRootWindow::Create(RCPtr<LRenderer>(), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        RCPtrArray<LControl> found;
        window->GetRootControl()->FindDescendantsByName(WideString(u"meter"), found);
        meter = found.GetCount() > 0 ? DynamicCastRCPtr<LLevelMeter>(found.GetItem(0)) : RCPtr<LLevelMeter>();
        window->GetRootControl()->FindDescendantsByName(WideString(u"progress"), found);
        progress =
            found.GetCount() > 0 ? DynamicCastRCPtr<LProgressBar>(found.GetItem(0)) : RCPtr<LProgressBar>();
    }

    ~Scene()
    {
        meter = nullptr;
        progress = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }
};

void BM_SetLevels(benchmark::State& state)
{
    Scene scene;
    if (!scene.meter)
    {
        state.SkipWithError("no meter");
        return;
    }
    const double levels[] = {0.1, 0.45, 0.8, 0.3, 0.95, 0.05, 0.6, 0.25};
    const double peaks[] = {0.5, 0.55, 0.9, 0.85, 1.0, 0.7, 0.75, 0.65};
    int32_t i = 0;
    for (auto _ : state)
    {
        const int32_t k = i & 7;
        benchmark::DoNotOptimize(scene.meter->SetLevels(levels[k], peaks[k], i / 2));
        ++i;
    }
    state.counters["lit"] = scene.meter->IsClipLit() ? 1 : 0;
}
BENCHMARK(BM_SetLevels);

void BM_ProgressWithEstimate(benchmark::State& state)
{
    Scene scene;
    if (!scene.progress)
    {
        state.SkipWithError("no progress bar");
        return;
    }
    LProgressBar& bar = *scene.progress;
    double v = 0;
    auto restart = [&]
    {
        bar.SetEstimating(false);
        v = 0.0;
        bar.SetValue(v);
        bar.SetEstimating(true);
    };
    restart();
    for (auto _ : state)
    {
        scene.app->ms += 10;
        v += 1.0 / 4096;
        bar.SetValue(v);
        if (v >= 0.99)
        {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
    state.counters["estimating"] = bar.IsEstimating() ? 1 : 0;
}
BENCHMARK(BM_ProgressWithEstimate);

} // namespace
