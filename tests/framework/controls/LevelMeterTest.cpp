// The level meter: the bar for a level (horizontal and vertical, held at the
// meter's ends), the peak marker between its two places, the clip light with
// its latch and "NID_CLIPLIGHT_UNLATCHED", values that are not numbers, and a
// meter whose skin lacks its parts.
#include "MetersTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
using MetersTest::Scene;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The meter "meter" of a scene.
RCPtr<LLevelMeter> Meter(const Scene& s)
{
    return s.Get<LLevelMeter>(u"meter");
}

TEST(LevelMeterTest, ThePartsAreFoundHiddenAndTheValueDrawsTheBarWithoutPeak)
{
    Scene s(u"meterScene");
    const RCPtr<LLevelMeter> meter = Meter(s);
    ASSERT_TRUE(meter);
    EXPECT_EQ(S_OK, s.InitializeResult<LLevelMeter>(u"meter"));
    EXPECT_EQ(0, meter->GetVertical());
    EXPECT_EQ(s.Find(u"activeOverlay").Get(), meter->GetActiveOverlay().Get());
    EXPECT_EQ(s.Find(u"clipButton").Get(), meter->GetClipButton().Get());
    EXPECT_EQ(s.Find(u"peakLo").Get(), meter->GetPeakMarker().Get());
    EXPECT_EQ("(0, 0) (96, 0)", "(" + std::to_string(int(meter->GetPeakLoPosition().x)) + ", " +
                                    std::to_string(int(meter->GetPeakLoPosition().y)) + ") (" +
                                    std::to_string(int(meter->GetPeakHiPosition().x)) + ", " +
                                    std::to_string(int(meter->GetPeakHiPosition().y)) + ")");
    // Nothing of it takes the focus, whatever the skin's tab stops say; the
    // bar and the markers show the meter's tool tip.
    EXPECT_TRUE(meter->IsNotFocusable());
    EXPECT_TRUE(meter->GetClipButton()->IsNotFocusable());
    EXPECT_TRUE(meter->GetActiveOverlay()->GetUseParentTooltip());
    EXPECT_TRUE(meter->GetPeakMarker()->GetUseParentTooltip());
    EXPECT_FALSE(s.Find(u"peakHi")->IsVisible(false));
    EXPECT_TRUE(s.Find(u"peakHi")->IsNotFocusable());
    // "INITIAL_VALUE" 0.25: a bar of 25 pixels and no peak.
    EXPECT_EQ(0.25, meter->GetValue());
    EXPECT_TRUE(meter->GetActiveOverlay()->IsVisible(false));
    EXPECT_EQ(25.0, meter->GetActiveOverlay()->GetFrameRect().width);
    EXPECT_FALSE(meter->GetPeakMarker()->IsVisible(false));
    // A value set on the meter draws the bar the same way.
    meter->SetLevels(0.5, 0.5, 0);
    EXPECT_TRUE(meter->GetPeakMarker()->IsVisible(false));
    meter->SetValue(0.75);
    EXPECT_EQ(75.0, meter->GetActiveOverlay()->GetFrameRect().width);
    EXPECT_FALSE(meter->GetPeakMarker()->IsVisible(false));

    Scene v(u"meterVScene");
    EXPECT_EQ(1, Meter(v)->GetVertical());
}

TEST(LevelMeterTest, TheBarFollowsTheLevelAndNeverLeavesTheMeter)
{
    // A horizontal meter 100 wide takes the lit part from the left; a
    // vertical one 80 high the unlit part from the top.
    struct Case
    {
        const char16_t* scene;
        double level;
        bool shown;
        double length; // along the meter's axis
        double value;  // the meter's value afterwards
    };
    const Case cases[] = {
        {u"meterScene", 0.004, false, 0, 0.004}, // 0.4 pixels round to 0
        {u"meterScene", 0.005, true, 1, 0.005},  // 0.5 rounds to 1
        {u"meterScene", 0.5, true, 50, 0.5},      {u"meterScene", 1.0, true, 100, 1.0},
        {u"meterScene", 1.5, true, 100, 1.0},     {u"meterScene", kInfinity, true, 100, 1.0},
        {u"meterScene", -0.5, false, 0, 0.0},     {u"meterVScene", 0.25, true, 60, 0.25},
        {u"meterVScene", 0.0, true, 80, 0.0},     {u"meterVScene", -2.0, true, 80, 0.0},
        {u"meterVScene", 0.995, false, 0, 0.995}, {u"meterVScene", 3.0, false, 0, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ScrollViewTest::Narrow(c.scene) + " " + std::to_string(c.level));
        Scene s(c.scene);
        const RCPtr<LLevelMeter> meter = Meter(s);
        const RCPtr<LControl> bar = meter->GetActiveOverlay();
        const int32_t axis = meter->GetVertical() ? 1 : 0;
        // From a level that shows the bar, so that hiding it is seen.
        meter->SetLevel(0.6, 0);
        ASSERT_TRUE(bar->IsVisible(false));
        EXPECT_EQ(S_OK, meter->SetLevel(c.level, 0));
        EXPECT_EQ(c.value, meter->GetValue());
        EXPECT_EQ(c.shown, bar->IsVisible(false));
        if (c.shown)
        {
            EXPECT_EQ(c.length, Scene::Extent(bar, axis));
            EXPECT_EQ(c.length, bar->GetLayout()->GetSize(axis).abs);
        }
        // Always inside the meter.
        EXPECT_GE(Scene::At(bar, axis), 0.0);
        EXPECT_LE(Scene::At(bar, axis) + Scene::Extent(bar, axis), Scene::Extent(meter, axis));
    }
}

TEST(LevelMeterTest, ThePeakMarkerStandsBetweenItsTwoPlaces)
{
    // Horizontal: "peakLo" at x 0, "peakHi" at x 96.  Vertical: "peakLo" at
    // y 78 (on the bottom edge), "peakHi" at y 0.
    struct Case
    {
        const char16_t* scene;
        double peak;
        bool shown;
        double at; // the marker's frame on the meter's axis
    };
    const Case cases[] = {
        {u"meterScene", 0.0, false, 0},   {u"meterScene", 0.5, true, 48},
        {u"meterScene", 1.0, true, 96},   {u"meterScene", 1.7, true, 96},
        {u"meterScene", -1.0, false, 0},  {u"meterScene", 0.004, false, 0},
        {u"meterVScene", 0.5, true, 39},  {u"meterVScene", 1.0, true, 0},
        {u"meterVScene", 0.25, true, 58}, {u"meterVScene", kInfinity, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ScrollViewTest::Narrow(c.scene) + " " + std::to_string(c.peak));
        Scene s(c.scene);
        const RCPtr<LLevelMeter> meter = Meter(s);
        const RCPtr<LControl> marker = meter->GetPeakMarker();
        ASSERT_TRUE(marker);
        const int32_t axis = meter->GetVertical() ? 1 : 0;
        meter->SetLevel(0.5, 0.3);
        ASSERT_TRUE(marker->IsVisible(false));
        EXPECT_EQ(S_OK, meter->SetLevel(0.5, c.peak));
        EXPECT_EQ(c.shown, marker->IsVisible(false));
        if (c.shown)
        {
            EXPECT_EQ(c.at, Scene::At(marker, axis));
        }
        EXPECT_FALSE(s.Find(u"peakHi")->IsVisible(false));
    }
}

TEST(LevelMeterTest, ALevelOrPeakThatIsNotANumberChangesNothing)
{
    Scene s(u"meterScene");
    const RCPtr<LLevelMeter> meter = Meter(s);
    const RCPtr<MetersTest::Listener> listener = MetersTest::Listener::Create();
    listener->Listen(meter, NID_VALUE_CHANGE);
    ASSERT_EQ(S_OK, meter->SetLevels(0.5, 0.5, 1));
    ASSERT_TRUE(meter->IsClipLit());
    listener->Take();
    for (const auto& [level, peak] : {std::pair{kNaN, 0.2}, std::pair{0.2, kNaN}, std::pair{kNaN, kNaN}})
    {
        SCOPED_TRACE(std::to_string(level) + " " + std::to_string(peak));
        // A new clip count along with it changes nothing either.
        EXPECT_EQ(E_INVALIDARG, meter->SetLevels(level, peak, 2));
        EXPECT_EQ(0.5, meter->GetValue());
        EXPECT_EQ(50.0, meter->GetActiveOverlay()->GetFrameRect().width);
        EXPECT_EQ(48.0, meter->GetPeakMarker()->GetFrameRect().x);
        EXPECT_TRUE(meter->GetPeakMarker()->IsVisible(false));
        EXPECT_EQ(1, meter->GetClipCount());
        EXPECT_TRUE(meter->IsClipLit());
        EXPECT_EQ(E_INVALIDARG, meter->SetLevel(level, peak));
        EXPECT_EQ("", listener->Take());
    }
    listener->UnregisterAllNotifications();
}

TEST(LevelMeterTest, TheClipLightLightsForANewCountAndTheLatchHoldsIt)
{
    Scene s(u"meterScene");
    const RCPtr<LLevelMeter> meter = Meter(s);
    const RCPtr<MetersTest::Listener> listener = MetersTest::Listener::Create();
    listener->Listen(meter, NID_CLIPLIGHT_UNLATCHED);
    // The clip light's middle, in the window.
    const PointT<int32_t> light(105, 20);
    struct Step
    {
        const char* what;
        std::function<SVRESULT()> act;
        SVRESULT result;
        bool lit;
        int32_t count;
        const char* sent;
    };
    const Step steps[] = {
        {"the first clip", [&] { return meter->SetLevels(0.5, 0, 2); }, S_OK, true, 2, ""},
        {"the same count, unlatched", [&] { return meter->SetLevels(0.5, 0, 2); }, S_OK, false, 2, ""},
        {"another clip", [&] { return meter->SetLevels(0.5, 0, 3); }, S_OK, true, 3, ""},
        {"latching puts the light out", [&] { return meter->SetClipLatched(true); }, S_OK, false, 3, ""},
        {"a clip while latched", [&] { return meter->SetLevels(0.5, 0, 4); }, S_OK, true, 4, ""},
        {"the same count, latched", [&] { return meter->SetLevel(0.4, 0); }, S_OK, true, 4, ""},
        {"latching again puts it out", [&] { return meter->SetClipLatched(true); }, S_OK, false, 4, ""},
        {"a clip", [&] { return meter->SetLevels(0.5, 0, 5); }, S_OK, true, 5, ""},
        {"a click on the lit light",
         [&]
         {
             s.Press(light.x, light.y);
             s.Release();
             return S_OK;
         },
         S_OK, false, 5, "CLIPLIGHT_UNLATCHED none"},
        {"a click on the unlit light",
         [&]
         {
             s.Press(light.x, light.y);
             s.Release();
             return S_OK;
         },
         S_OK, false, 5, ""},
        {"a clip", [&] { return meter->SetLevels(0.5, 0, 6); }, S_OK, true, 6, ""},
        {"unlatching puts it out", [&] { return meter->SetClipLatched(false); }, S_OK, false, 6, ""},
        {"a clip", [&] { return meter->SetLevels(0.5, 0, 7); }, S_OK, true, 7, ""},
        {"a click while unlatched is no unlatching",
         [&]
         {
             s.Press(light.x, light.y);
             s.Release();
             return S_OK;
         },
         S_OK, true, 7, ""},
        {"a count stored without drawing",
         [&]
         {
             meter->SetClipCount(9);
             return S_OK;
         },
         S_OK, true, 9, ""},
        {"then the same count puts it out", [&] { return meter->SetLevel(0.5, 0); }, S_OK, false, 9, ""},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.result, step.act());
        EXPECT_EQ(step.lit, meter->IsClipLit());
        EXPECT_EQ(step.lit ? 1.0 : 0.0, meter->GetClipButton()->GetValue());
        EXPECT_EQ(step.count, meter->GetClipCount());
        EXPECT_EQ(step.sent, listener->Take());
    }
    EXPECT_FALSE(meter->IsClipLatched());
    listener->UnregisterAllNotifications();
}

TEST(LevelMeterTest, AMeterWithoutItsPartsFailsToInitializeAndWorksWithoutThem)
{
    // Only "peakLo": no bar, no clip light, no "peakHi"; "INITIAL_VALUE" 0.5
    // came before the parts were looked for.
    Scene s(u"meterNoParts");
    const RCPtr<LLevelMeter> meter = Meter(s);
    ASSERT_TRUE(meter);
    EXPECT_EQ(E_FAIL, s.InitializeResult<LLevelMeter>(u"meter"));
    EXPECT_TRUE(meter->IsCreated());
    EXPECT_EQ(0.5, meter->GetValue());
    EXPECT_FALSE(meter->GetActiveOverlay());
    EXPECT_FALSE(meter->GetClipButton());
    EXPECT_FALSE(meter->GetPeakMarker()) << "no peak without peakHi";
    EXPECT_FALSE(s.Find(u"peakLo")->IsVisible(false));
    EXPECT_EQ(S_OK, meter->SetLevels(0.8, 0.5, 3));
    EXPECT_EQ(0.8, meter->GetValue());
    EXPECT_EQ(3, meter->GetClipCount());
    EXPECT_FALSE(s.Find(u"peakLo")->IsVisible(false));
    EXPECT_FALSE(meter->IsClipLit());
    EXPECT_EQ(E_FAIL, meter->SetClipLatched(true));
    EXPECT_FALSE(meter->IsClipLatched());
    meter->SetValue(0.1);
    EXPECT_EQ(0.1, meter->GetValue());
}

} // namespace
