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
#include <vector>

using namespace SV;

namespace
{

using BenchScene::Control;

std::string Skins()
{
    using namespace BenchScene;
    const std::vector<Colour> colours{kWhite, kGray, kBlack, {"red", "0xFFFF0000"}};
    // The clip light: off gray, on red.
    const std::string material = Material(
        colours, PlainLooks(colours) + TextLook("text", "p_white", "p_black", {.left = 2, .right = -2}),
        OneLookLists({"white", "gray", "black", "red", "text"}) +
            FourteenLooks("L_clip", "gray", "gray", "red"));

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
    return Document(material, "meters", root, " FontName=\"Arial\" FontSize=\"10\"");
}

// The headless application on a clock the benchmark sets.
class ClockApp : public LHeadlessApp
{
public:
    using LHeadlessApp::LHeadlessApp;

    double GetTime() override { return ms / 1000.0; }
    uint32_t GetTickCount() override { return ms; }

    uint32_t ms = 0;

protected:
    ~ClockApp() override = default;
};

// The words of the remaining time.
RCPtr<LStringTable> Words()
{
    const RCPtr<LStringTable> strings = LStringTable::Create();
    const char16_t* words[][2] = {{u"HOURS_SINGULAR", u"Hour"},     {u"HOURS_PLURAL", u"Hours"},
                                  {u"MINUTES_SINGULAR", u"Minute"}, {u"MINUTES_PLURAL", u"Minutes"},
                                  {u"SECONDS_SINGULAR", u"Second"}, {u"SECONDS_PLURAL", u"Seconds"},
                                  {u"REMAINING", u"Remaining"}};
    for (const auto& w : words)
        strings->SetString(WideString(w[0]), WideString(w[1]));
    return strings;
}

struct Scene : BenchScene::Scene<ClockApp>
{
    RCPtr<LLevelMeter> meter;
    RCPtr<LProgressBar> progress;

    explicit Scene(const RCPtr<LControlFactory>& factory = Factory())
        : BenchScene::Scene<ClockApp>(factory, BenchScene::CreateApp<ClockApp>(factory, u"root", Words()),
                                      400, 300)
    {
        meter = Find<LLevelMeter>(u"meter");
        progress = Find<LProgressBar>(u"progress");
    }

    ~Scene()
    {
        meter = nullptr;
        progress = nullptr;
    }

    static RCPtr<LControlFactory> Factory()
    {
        return BenchScene::CreateFactory("BENCH_METERS_SKINS", Skins(),
                                         {{u"Framework.Panel", &CreatePanel},
                                          {u"Framework.Button", &CreateButton},
                                          {u"Framework.Label", &CreateLabel},
                                          {u"Framework.LevelMeter", &CreateLevelMeter},
                                          {u"Framework.ProgressBar", &CreateProgressBar}});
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
