// The knob: its frames and overlays from the skin's looks, the create
// parameters, the linear drag (damping, quantised steps, Ctrl fine adjust),
// the radial drag and its dead zone, values deferred while dragging, the
// capture and key notifications, arrows, the wheel, the double-click reset,
// and knobs without frames or with unusable parameters.
#include "CheckedListBoxTestSupport.h"
#include "SliderTestSupport.h"

#include "framework/controls/Knob.h"
#include "framework/render/Look.h"
#include "framework/render/VisualPart.h"
#include "framework/skin/SkinDescriptors.h"
#include "framework/skin/StringTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using SliderTest::Number;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The knob with what the skin cannot set: the double-click reset, the
// applying of deferred values and the value sent on release.
class TestKnob : public LKnob
{
public:
    using LKnob::LKnob;

    void EnableReset(double v)
    {
        resetOnDoubleClick = true;
        resetValue = v;
    }
    void SetSendValueOnRelease(bool on) { sendValueOnRelease = on; }
    void SetApplyDeferredValue(bool on) { applyDeferredValue = on; }

protected:
    ~TestKnob() override = default;
};

using Params = std::vector<std::pair<std::u16string, std::u16string>>;

// The scene's name, once the overlays' image (the checked lists' icons) is
// registered: the skin's looks need it.
const char16_t* WithIcons(const char16_t* sceneName)
{
    CheckedListBoxTest::UseIconImage();
    return sceneName;
}

// A knob scene of the test skin (section "Knobs"): the knob "knob" of
// 64 x 64 at (100, 50), its centre at (132, 82) in the window; the recorder
// listens to the knob.
class KnobScene : public SliderTest::SliderScene
{
public:
    explicit KnobScene(const char16_t* sceneName)
        : SliderTest::SliderScene(WithIcons(sceneName),
                                  {{u"Framework.Knob", &CreateControlOfClass<TestKnob>}})
    {
        if (const RCPtr<LControl> knob = Find(u"knob"))
            recorder->Listen(knob);
    }

    RCPtr<TestKnob> Knob() const { return DynamicCastRCPtr<TestKnob>(Find(u"knob")); }

    // The knob replaced by one of the same place with frames copies of the
    // look "white" (the scene's looks when frames is negative) and the
    // create parameters (none when empty).
    RCPtr<TestKnob> ReplaceKnob(int frames, const Params& params = {})
    {
        const RCPtr<LControl> old = Find(u"knob");
        if (!old)
            return RCPtr<TestKnob>();
        const RCPtr<LControlDescriptor> descriptor = old->GetDescriptor()->Clone(WideString());
        if (frames >= 0)
        {
            const RCPtr<LLookList> list = LLookList::Create(unsigned(frames));
            const RCPtr<LLookDescriptor> white = factory->FindLook(WideString(u"white"));
            for (int i = 0; i < frames; ++i)
                list->GetItem(unsigned(i)) = white;
            const RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(WideString(u"s_generated"));
            skin->SetLookList(list);
            descriptor->SetSkin(skin);
        }
        RCPtr<LStringTable> table;
        if (!params.empty())
        {
            table = LStringTable::Create();
            for (const auto& p : params)
                table->SetString(WideString(p.first.c_str()), WideString(p.second.c_str()));
        }
        descriptor->SetCreateParams(table);
        recorder->UnregisterAllNotifications();
        old->Detach();
        const RCPtr<TestKnob> knob =
            DynamicCastRCPtr<TestKnob>(factory->CreateControl(descriptor, window->GetRootControl()));
        if (knob)
            recorder->Listen(knob);
        recorder->Take();
        return knob;
    }

    // Holds Ctrl down (by the application's key state) or lets it go.
    void Ctrl(bool down) { app->keysDown[VirtualKey::kControl] = down; }

    // A drag from (x, y) through the moves (window coordinates), released
    // unless release is false.
    void Drag(int32_t x, int32_t y, const std::vector<PointT<int32_t>>& moves, bool release = true)
    {
        Press(x, y);
        for (const PointT<int32_t>& p : moves)
            Move(p.x, p.y);
        if (release)
            Release();
    }
};

double Mapped(const LKnob& knob)
{
    return knob.GetMappedValue(knob.GetValue());
}

// Each look of the knob: "_" an empty entry, "-" no overlay, "G" or "R" the
// green or red overlay image, "?" another one.
std::string Overlays(LKnob& knob)
{
    std::string out;
    const RCPtrArray<LLook>& looks = knob.GetLooks();
    for (int32_t i = 0; i < looks.GetCount(); ++i)
    {
        const RCPtr<LLook>& look = looks.GetItem(unsigned(i));
        if (!look)
        {
            out += "_";
            continue;
        }
        const RCPtr<LVisualPart>& overlay = look->GetOverlayPart();
        if (!overlay)
        {
            out += "-";
            continue;
        }
        const uint32_t colour = CheckedListBoxTest::MiddleColour(overlay->GetBitmap());
        out += colour == CheckedListBoxTest::kIconGreen ? "G"
               : colour == CheckedListBoxTest::kIconRed ? "R"
                                                        : "?";
    }
    return out;
}

// ===========================================================================
// Creation

TEST(KnobTest, TheLeadingLooksAreTheFramesAndTheValueShowsTheNearestOne)
{
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    EXPECT_EQ(5u, knob->GetFrameCount());
    EXPECT_EQ(6, knob->GetFocusLookIndex());
    EXPECT_EQ(7, knob->GetDisabledLookIndex());
    EXPECT_FALSE(knob->IsRadial());
    EXPECT_EQ(0.0, knob->GetRangeMin());
    EXPECT_EQ(127.0, knob->GetRangeMax());
    EXPECT_EQ(0, knob->GetRangeMode());
    EXPECT_EQ(0.25, knob->GetFineAdjustMultiplier());
    // Five frames: 5 x round(25.6) pixels for the whole range.
    EXPECT_EQ(130, knob->GetLinearFullRange());
    EXPECT_EQ("(32, 32)", SliderTest::Text(knob->GetCentre()));
    EXPECT_EQ(-1.0, knob->GetDeferredValue());
    EXPECT_EQ(0, knob->GetCurrentLookIndex());

    struct Case
    {
        double value;
        int32_t frame;
    };
    // Frame round(4 v), halves away from zero.
    for (const Case& c : {Case{0.5, 2}, Case{0.1, 0}, Case{0.125, 1}, Case{0.375, 2}, Case{0.6, 2},
                          Case{0.875, 4}, Case{0.86, 3}, Case{1.0, 4}, Case{0.0, 0}})
    {
        knob->SetValue(c.value);
        EXPECT_EQ(c.frame, knob->GetCurrentLookIndex()) << c.value;
    }

    // Filmstrips of other lengths.
    for (const Case& c :
         {Case{0.5, 50}, Case{0.504, 50}, Case{0.506, 51}, Case{0.994, 99}, Case{0.996, 100}, Case{0.3, 30}})
    {
        const RCPtr<TestKnob> other = s.ReplaceKnob(101);
        ASSERT_TRUE(other);
        other->SetValue(c.value);
        EXPECT_EQ(c.frame, other->GetCurrentLookIndex()) << "101 frames, " << c.value;
    }
    const RCPtr<TestKnob> hundred = s.ReplaceKnob(100);
    ASSERT_TRUE(hundred);
    hundred->SetValue(0.5);
    EXPECT_EQ(50, hundred->GetCurrentLookIndex()) << "49.5 away from zero";
}

TEST(KnobTest, WithoutARangeParameterAboutAHundredAndTwentyEightPixelsSweepTheRange)
{
    struct Case
    {
        int frames;
        int32_t fullRange;
    };
    // frames x round(128 / frames), at least a pixel per frame.
    const Case cases[] = {{100, 100}, {64, 128}, {31, 124},  {5, 130},   {1, 128},
                          {2, 128},   {3, 129},  {256, 256}, {257, 257}, {300, 300}};
    KnobScene s(u"knobScene");
    for (const Case& c : cases)
    {
        const RCPtr<TestKnob> knob = s.ReplaceKnob(c.frames);
        ASSERT_TRUE(knob);
        EXPECT_EQ(uint32_t(c.frames), knob->GetFrameCount());
        EXPECT_EQ(c.fullRange, knob->GetLinearFullRange()) << c.frames << " frames";
        EXPECT_EQ(-1, knob->GetFocusLookIndex());
        EXPECT_EQ(-1, knob->GetDisabledLookIndex());
    }
}

TEST(KnobTest, TheCreateParametersAreReadAsTheirLeadingNumbers)
{
    struct Case
    {
        const char* what;
        Params params;
        bool radial;
        int32_t fullRange;
        double start, end, fine;
    };
    const Case cases[] = {
        {"none", {}, false, 130, 0, 0, 0.25},
        {"a range", {{u"LINEAR_GESTURE_FULL_RANGE", u" 40px"}}, false, 40, 0, 0, 0.25},
        {"a range of 0 is the default", {{u"LINEAR_GESTURE_FULL_RANGE", u"0"}}, false, 130, 0, 0, 0.25},
        {"no number", {{u"LINEAR_GESTURE_FULL_RANGE", u"wide"}}, false, 130, 0, 0, 0.25},
        {"beyond 32 bits", {{u"LINEAR_GESTURE_FULL_RANGE", u"99999999999"}}, false, INT32_MAX, 0, 0, 0.25},
        {"negative", {{u"LINEAR_GESTURE_FULL_RANGE", u"-7"}}, false, -7, 0, 0, 0.25},
        {"fine", {{u"FINE_ADJUST_MULTIPLIER", u"0.5"}}, false, 130, 0, 0, 0.5},
        {"fine 0", {{u"FINE_ADJUST_MULTIPLIER", u"0"}}, false, 130, 0, 0, 0.25},
        {"fine below 0", {{u"FINE_ADJUST_MULTIPLIER", u"-2"}}, false, 130, 0, 0, 0.25},
        {"fine not finite", {{u"FINE_ADJUST_MULTIPLIER", u"1e999"}}, false, 130, 0, 0, 0.25},
        {"fine no number", {{u"FINE_ADJUST_MULTIPLIER", u"half"}}, false, 130, 0, 0, 0.25},
        {"fine with a comma", {{u"FINE_ADJUST_MULTIPLIER", u"0,5"}}, false, 130, 0, 0, 0.25},
        {"fine with an exponent", {{u"FINE_ADJUST_MULTIPLIER", u"5e-1"}}, false, 130, 0, 0, 0.5},
        {"angles",
         {{u"RADIAL_GESTURE_START_ANGLE", u"225"}, {u"RADIAL_GESTURE_END_ANGLE", u"135"}},
         true,
         0,
         225,
         135,
         0.25},
        {"a start of -90", {{u"RADIAL_GESTURE_START_ANGLE", u"-90"}}, true, 0, 270, 0, 0.25},
        {"an end of 720 is 0 but radial", {{u"RADIAL_GESTURE_END_ANGLE", u"720"}}, true, 0, 0, 0, 0.25},
        {"a turn and a half", {{u"RADIAL_GESTURE_END_ANGLE", u"-540.5"}}, true, 0, 0, 179.5, 0.25},
        {"an infinite angle reads 0", {{u"RADIAL_GESTURE_START_ANGLE", u"1e400"}}, true, 0, 0, 0, 0.25},
        {"both 0",
         {{u"RADIAL_GESTURE_START_ANGLE", u"0"}, {u"RADIAL_GESTURE_END_ANGLE", u"0.0"}},
         false,
         130,
         0,
         0,
         0.25},
        {"radial with a range",
         {{u"RADIAL_GESTURE_START_ANGLE", u"10"}, {u"LINEAR_GESTURE_FULL_RANGE", u"50"}},
         true,
         50,
         10,
         0,
         0.25},
    };
    KnobScene s(u"knobScene");
    for (const Case& c : cases)
    {
        const RCPtr<TestKnob> knob = s.ReplaceKnob(-1, c.params);
        ASSERT_TRUE(knob) << c.what;
        EXPECT_EQ(c.radial, knob->IsRadial()) << c.what;
        EXPECT_EQ(c.fullRange, knob->GetLinearFullRange()) << c.what;
        EXPECT_EQ(c.start, knob->GetStartAngle()) << c.what;
        EXPECT_EQ(c.end, knob->GetEndAngle()) << c.what;
        EXPECT_EQ(c.fine, knob->GetFineAdjustMultiplier()) << c.what;
    }
}

TEST(KnobTest, NormalizingBringsAnyAngleIntoOneTurnAndNoNumberToZero)
{
    struct Case
    {
        double in, out;
    };
    const Case cases[] = {
        {0, 0},
        {-0.0, 0},
        {90, 90},
        {359.5, 359.5},
        {360, 0},
        {-90, 270},
        {720, 0},
        {-720, 0},
        {1000, 280},
        {-1e-300, 0},
        {1e300, std::fmod(1e300, 360.0)},
        {kInf, 0},
        {-kInf, 0},
        {kNaN, 0},
        {-360.25, 359.75},
    };
    for (const Case& c : cases)
    {
        const double a = LKnob::NormalizeAngle(c.in);
        EXPECT_EQ(c.out, a) << c.in;
        EXPECT_TRUE(a >= 0.0 && a < 360.0) << c.in;
        EXPECT_FALSE(std::signbit(a)) << c.in;
    }
    double distance = 0;
    double angle = 0;
    LKnob::ToPolar(3, -4, distance, angle);
    EXPECT_EQ(5.0, distance);
    EXPECT_DOUBLE_EQ(std::atan2(-4.0, 3.0), angle);
}

// ===========================================================================
// The linear drag

TEST(KnobTest, ALinearDragOfTheFullRangeSweepsTheValueInQuantisedSteps)
{
    KnobScene s(u"knobScene");
    // 100 frames: 100 pixels for the range, steps of 1/99.
    const RCPtr<TestKnob> knob = s.ReplaceKnob(100);
    ASSERT_TRUE(knob);
    ASSERT_EQ(100, knob->GetLinearFullRange());
    s.Press(132, 113);
    EXPECT_EQ("", s.recorder->Take()) << "a press is no drag yet";
    for (int k = 1; k <= 99; ++k)
    {
        s.Move(132, 113 - k);
        ASSERT_DOUBLE_EQ(k / 99.0, knob->GetValue()) << k;
        ASSERT_EQ(knob->GetValue(), std::round(knob->GetValue() * 99) / 99) << k;
    }
    EXPECT_EQ(1.0, knob->GetValue());
    EXPECT_EQ(99, knob->GetCurrentLookIndex());
    EXPECT_EQ("(32, -36)", SliderTest::Text(knob->GetLastPoint()));
    EXPECT_EQ("(32, -35)", SliderTest::Text(knob->GetPreviousPoint()));
    // Beyond the end the value stays there.
    s.Move(132, 0);
    EXPECT_EQ(1.0, knob->GetValue());
    // Right raises, left and down lower.
    s.Move(122, 0);
    EXPECT_DOUBLE_EQ(89 / 99.0, knob->GetValue());
    s.Move(122, 5);
    EXPECT_DOUBLE_EQ(84 / 99.0, knob->GetValue());
    s.Move(125, 5);
    EXPECT_DOUBLE_EQ(87 / 99.0, knob->GetValue());
    s.Release();
    const std::vector<std::string>& lines = s.recorder->lines;
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("VALUE_CHANGE_CAPTURE true", lines.front());
    EXPECT_EQ("VALUE_CHANGE " + Number(127.0 / 99), lines[1]);
    EXPECT_EQ("VALUE_CHANGE_CAPTURE false", lines.back());
    EXPECT_EQ(2, s.recorder->Count("VALUE_CHANGE_CAPTURE"));
}

TEST(KnobTest, CtrlMakesTheDragFinerByTheMultiplier)
{
    struct Case
    {
        Params params;
        int pixels;
        double value;
    };
    // 100 pixels for the range: plain steps of 1/99; with Ctrl a pixel is
    // one step of the finer grid 1 / (100 / m - 1).
    const Case cases[] = {
        {{}, 10, 10 / 399.0},
        {{}, 1, 1 / 399.0},
        {{{u"FINE_ADJUST_MULTIPLIER", u"0.5"}}, 10, 10 / 199.0},
        {{{u"FINE_ADJUST_MULTIPLIER", u"0"}}, 4, 4 / 399.0},
        // A multiplier above the range: the grid holds only the ends.
        {{{u"FINE_ADJUST_MULTIPLIER", u"1000"}}, 1, 1.0},
    };
    for (const Case& c : cases)
    {
        KnobScene s(u"knobScene");
        const RCPtr<TestKnob> knob = s.ReplaceKnob(100, c.params);
        ASSERT_TRUE(knob);
        s.Ctrl(true);
        s.Press(132, 82);
        for (int k = 1; k <= c.pixels; ++k)
            s.Move(132, 82 - k);
        EXPECT_DOUBLE_EQ(c.value, knob->GetValue()) << c.pixels;
        // Ctrl let go: plain steps from there on.
        s.Ctrl(false);
        const double before = knob->GetValue();
        s.Move(132, 82 - c.pixels - 1);
        EXPECT_NEAR(std::min(1.0, std::round((before + 1 / 99.0) * 99) / 99), knob->GetValue(), 1e-12);
        s.Release();
    }
    // A plain drag of 10 pixels against a Ctrl drag with 0.5: half as far.
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.ReplaceKnob(100, {{u"FINE_ADJUST_MULTIPLIER", u"0.5"}});
    ASSERT_TRUE(knob);
    std::vector<PointT<int32_t>> path;
    for (int k = 1; k <= 10; ++k)
        path.push_back(PointT<int32_t>(132, 82 - k));
    s.Drag(132, 82, path);
    const double plain = knob->GetValue();
    knob->SetValue(0);
    s.Ctrl(true);
    s.Drag(132, 82, path);
    EXPECT_NEAR(plain / 2, knob->GetValue(), 0.003);
}

TEST(KnobTest, ADiagonalMoveMostlyAlongTheDragsAxisIsDampedToIt)
{
    struct Case
    {
        const char* what;
        PointT<int32_t> first, second;
        double value;
    };
    // 101 pixels for the range: a pixel is 1/100.  From 0.5: the first
    // move sets the drag's direction, the second slips across it.
    const Case cases[] = {
        {"right, then more down than right", {5, 0}, {1, 2}, 0.56},
        {"down, then more right than down", {0, 5}, {2, 1}, 0.44},
        {"up, then more left than up", {0, -5}, {-2, -1}, 0.56},
        {"left, then more up than left", {-5, 0}, {-1, -2}, 0.44},
        // Against the direction so far: both axes count.
        {"right, then more right than down", {5, 0}, {2, 1}, 0.56},
        {"down, then more down than right", {0, 5}, {1, 2}, 0.44},
        {"right and up together", {5, 0}, {2, -1}, 0.58},
    };
    for (const Case& c : cases)
    {
        KnobScene s(u"knobScene");
        const RCPtr<TestKnob> knob = s.ReplaceKnob(-1, {{u"LINEAR_GESTURE_FULL_RANGE", u"101"}});
        ASSERT_TRUE(knob);
        knob->SetValue(0.5);
        const PointT<int32_t> a(132 + c.first.x, 82 + c.first.y);
        const PointT<int32_t> b(a.x + c.second.x, a.y + c.second.y);
        s.Drag(132, 82, {a, b});
        EXPECT_DOUBLE_EQ(c.value, knob->GetValue()) << c.what;
    }
}

TEST(KnobTest, ARangeOfOnePixelOrLessOrAKnobWithoutFramesMakesNoLinearStep)
{
    for (const char16_t* range : {u"1", u"-3", u"-2147483648"})
    {
        KnobScene s(u"knobScene");
        const RCPtr<TestKnob> knob = s.ReplaceKnob(-1, {{u"LINEAR_GESTURE_FULL_RANGE", range}});
        ASSERT_TRUE(knob);
        knob->SetValue(0.5);
        s.Ctrl(true);
        s.Drag(132, 82, {{132, 70}, {150, 60}, {100, 100}});
        EXPECT_EQ(0.5, knob->GetValue()) << ScrollViewTest::Narrow(range);
        EXPECT_EQ("VALUE_CHANGE 63.5, VALUE_CHANGE_CAPTURE true, VALUE_CHANGE_CAPTURE false",
                  s.recorder->Take());
    }
    // Two pixels: one step covers the range.
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.ReplaceKnob(-1, {{u"LINEAR_GESTURE_FULL_RANGE", u"2"}});
    ASSERT_TRUE(knob);
    s.Drag(132, 82, {{132, 81}});
    EXPECT_EQ(1.0, knob->GetValue());
}

TEST(KnobTest, AKnobWithoutFramesShowsNothingAndKeepsItsValue)
{
    KnobScene s(u"knobNoFramesScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    EXPECT_EQ(0u, knob->GetFrameCount());
    EXPECT_EQ(0, knob->GetLinearFullRange()) << "no default range without frames";
    EXPECT_EQ(1, knob->GetFocusLookIndex());
    EXPECT_EQ(2, knob->GetDisabledLookIndex());
    EXPECT_EQ(-1, knob->GetCurrentLookIndex());
    knob->SetValue(0.7);
    EXPECT_EQ(0.7, knob->GetValue());
    EXPECT_EQ(-1, knob->GetCurrentLookIndex()) << "no frame to show";
    s.Drag(132, 82, {{132, 60}, {160, 40}});
    EXPECT_EQ(0.7, knob->GetValue());
    // Keys, the wheel and the overlays' conditions still work.
    knob->SetFocus(true);
    s.Key(VK::kUp);
    s.KeyUp(VK::kUp);
    EXPECT_NEAR(0.7 * 127 + 1, Mapped(*knob), 1e-9);
    s.Wheel(132, 82, kWheelTowardsUser);
    EXPECT_NEAR(0.7 * 127, Mapped(*knob), 1e-9);
    knob->SetEnabled(false);
    knob->SetEnabled(true);
    EXPECT_EQ("_--", Overlays(*knob)) << "no frame to lay an overlay on";
    // A knob without any look at all.
    const RCPtr<TestKnob> bare = s.ReplaceKnob(0);
    ASSERT_TRUE(bare);
    EXPECT_EQ(0u, bare->GetFrameCount());
    EXPECT_EQ(-1, bare->GetFocusLookIndex());
    EXPECT_EQ("(32, 32)", SliderTest::Text(bare->GetCentre())) << "the frame's centre";
    bare->SetValue(0.25);
    EXPECT_EQ(0.25, bare->GetValue());
}

// ===========================================================================
// The radial drag

TEST(KnobTest, TheRadialValueFollowsTheAngleWithTheNearerEndInTheDeadZone)
{
    struct Case
    {
        PointT<int32_t> at; // relative to the centre
        double value;
    };
    // From 225 through the top to 135: 270 degrees; the dead zone from 135
    // to 225 around the bottom, its middle (straight down) giving 1.
    const Case cases[] = {
        {{0, -20}, 0.5},          {{20, 0}, 225.0 / 270},   {{-20, 0}, 45.0 / 270}, {{0, 20}, 1.0},
        {{-20, -20}, 90.0 / 270}, {{20, -20}, 180.0 / 270}, {{20, 20}, 1.0},        {{-20, 20}, 0.0},
        {{1, 20}, 1.0},           {{-1, 20}, 0.0},
    };
    KnobScene s(u"knobRadialScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    ASSERT_TRUE(knob->IsRadial());
    EXPECT_EQ(225.0, knob->GetStartAngle());
    EXPECT_EQ(135.0, knob->GetEndAngle());
    const PointT<int32_t> centre = knob->GetCentre();
    for (const Case& c : cases)
    {
        knob->SetValue(0.25);
        EXPECT_EQ(S_OK, knob->SetValueFromAngle(PointT<int32_t>(centre.x + c.at.x, centre.y + c.at.y)));
        EXPECT_NEAR(c.value, knob->GetValue(), 1e-12) << SliderTest::Text(c.at);
    }
    // The centre itself says nothing.
    knob->SetValue(0.25);
    EXPECT_EQ(1, knob->SetValueFromAngle(centre));
    EXPECT_EQ(0.25, knob->GetValue());
}

TEST(KnobTest, OtherSweepsOfTheRadialGesture)
{
    struct Case
    {
        const char16_t* start;
        const char16_t* end;
        PointT<int32_t> at;
        double value;
    };
    const Case cases[] = {
        // Equal angles: a whole turn from there.
        {u"90", u"90", {0, 20}, 0.25},
        {u"90", u"90", {0, -20}, 0.75},
        // At the start itself: the dead zone's far side, so 0.
        {u"90", u"180", {20, 0}, 0.0},
        {u"90", u"180", {0, 20}, 1.0},
        {u"90", u"180", {20, 20}, 0.5},
        // Half way round the dead zone of 90 to 180 (at 315): the end.
        {u"90", u"180", {-20, -20}, 1.0},
        {u"90", u"180", {-19, -20}, 0.0},
        // Only an end angle: from straight up; the start itself lies on the
        // dead zone's far side.
        {u"0", u"-90", {0, -20}, 0.0},
        {u"0", u"-90", {20, 0}, 1.0 / 3},
        {u"-90", u"0", {0, -20}, 1.0},
        {u"-90", u"0", {-20, 0}, 0.0},
    };
    for (const Case& c : cases)
    {
        KnobScene s(u"knobRadialScene");
        const RCPtr<TestKnob> knob = s.ReplaceKnob(
            -1, {{u"RADIAL_GESTURE_START_ANGLE", c.start}, {u"RADIAL_GESTURE_END_ANGLE", c.end}});
        ASSERT_TRUE(knob);
        ASSERT_TRUE(knob->IsRadial());
        const PointT<int32_t> centre = knob->GetCentre();
        knob->SetValue(0.4);
        knob->SetValueFromAngle(PointT<int32_t>(centre.x + c.at.x, centre.y + c.at.y));
        EXPECT_NEAR(c.value, knob->GetValue(), 1e-12)
            << ScrollViewTest::Narrow(c.start) << ".." << ScrollViewTest::Narrow(c.end) << " "
            << SliderTest::Text(c.at);
    }
}

TEST(KnobTest, ARadialDragJumpsToThePressedAngleAndFollowsThePointer)
{
    KnobScene s(u"knobRadialScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    knob->SetValue(0);
    s.recorder->Take();
    // Pressed straight above the centre (132, 82), then moved a pixel.
    s.Press(132, 60);
    EXPECT_EQ(0.0, knob->GetValue()) << "a press is no drag yet";
    s.Move(132, 59);
    EXPECT_EQ(0.5, knob->GetValue());
    // Round to the right, then on into the dead zone and past its middle.
    s.Move(160, 82);
    EXPECT_NEAR(225.0 / 270, knob->GetValue(), 1e-12);
    s.Move(140, 120);
    EXPECT_EQ(1.0, knob->GetValue());
    s.Move(120, 120);
    EXPECT_EQ(0.0, knob->GetValue());
    // Linear moves mean nothing here; only the angle counts.
    s.Move(100, 82);
    EXPECT_NEAR(45.0 / 270, knob->GetValue(), 1e-12);
    s.Move(60, 82);
    EXPECT_NEAR(45.0 / 270, knob->GetValue(), 1e-12);
    s.Release();
    // The jump to the pressed angle comes as the drag begins.
    EXPECT_EQ("VALUE_CHANGE 63.5, VALUE_CHANGE_CAPTURE true, VALUE_CHANGE " + Number(127 * 225.0 / 270) +
                  ", VALUE_CHANGE 127, VALUE_CHANGE 0, VALUE_CHANGE " + Number(127 * 45.0 / 270) +
                  ", VALUE_CHANGE_CAPTURE false",
              s.recorder->Take());
}

// ===========================================================================
// Values during a drag

TEST(KnobTest, ValuesSetDuringADragWaitAndTheLastOneInRangeIsTakenAtItsEnd)
{
    struct Case
    {
        const char* what;
        std::vector<double> set;
        bool apply;
        double after;
    };
    // The drag itself leaves 0.5 + 10/129 (130 pixels for the range).
    const double dragged = std::round((0.5 + 10 / 129.0) * 129) / 129;
    const Case cases[] = {
        {"one", {0.9}, true, 0.9},
        {"the last counts", {0.9, 0.3}, true, 0.3},
        {"the last is out of range", {0.3, 1.5}, true, dragged},
        {"below 0", {-0.5}, true, dragged},
        {"not numbers are ignored", {0.3, kNaN, kInf, -kInf}, true, 0.3},
        {"the ends", {0.0}, true, 0.0},
        {"not applied", {0.9}, false, dragged},
    };
    for (const Case& c : cases)
    {
        KnobScene s(u"knobScene");
        const RCPtr<TestKnob> knob = s.Knob();
        ASSERT_TRUE(knob);
        knob->SetApplyDeferredValue(c.apply);
        knob->SetValue(0.5);
        s.Drag(132, 82, {{132, 77}, {132, 72}}, false);
        ASSERT_DOUBLE_EQ(dragged, knob->GetValue()) << c.what;
        for (double v : c.set)
            EXPECT_DOUBLE_EQ(dragged, knob->SetValue(v)) << c.what;
        EXPECT_DOUBLE_EQ(dragged, knob->GetValue()) << c.what;
        s.Release();
        EXPECT_DOUBLE_EQ(c.after, knob->GetValue()) << c.what;
        EXPECT_EQ(-1.0, knob->GetDeferredValue()) << c.what;
        // After the drag values are taken at once.
        knob->SetValue(0.125);
        EXPECT_EQ(0.125, knob->GetValue()) << c.what;
    }
}

TEST(KnobTest, KeysAndTheWheelDuringADragAreDeferredToo)
{
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    knob->SetValue(knob->GetNormalizedValue(60));
    s.Press(132, 82);
    s.Move(132, 82);
    s.Move(133, 82);
    const double dragged = knob->GetValue();
    s.Key(VK::kUp);
    s.Wheel(133, 82, kWheelAwayFromUser);
    EXPECT_EQ(dragged, knob->GetValue());
    EXPECT_NEAR(dragged * 127 + 1, knob->GetMappedValue(knob->GetDeferredValue()), 1e-9)
        << "each step from the value shown";
    s.Release();
    EXPECT_NEAR(dragged * 127 + 1, Mapped(*knob), 1e-9);
}

TEST(KnobTest, SendingOnReleaseAddsOneValueChangeAtTheDragsEnd)
{
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    knob->SetSendValueOnRelease(true);
    s.recorder->Take();
    s.Drag(132, 82, {{132, 80}});
    // Two pixels of 130: 2/129 of the range.
    const std::string v = Number(127 * 2 / 129.0);
    EXPECT_EQ("VALUE_CHANGE_CAPTURE true, VALUE_CHANGE " + v + ", VALUE_CHANGE_CAPTURE false, VALUE_CHANGE " +
                  v,
              s.recorder->Take());
    // Also when the drag changed nothing.
    s.Drag(132, 82, {{131, 81}});
    EXPECT_EQ("VALUE_CHANGE_CAPTURE true, VALUE_CHANGE_CAPTURE false, VALUE_CHANGE " + v, s.recorder->Take());
}

// ===========================================================================
// Keys, the wheel and clicks

TEST(KnobTest, ArrowKeysStepOneUnitAndReportTheHold)
{
    struct Case
    {
        uint32_t key;
        double delta;
    };
    for (const Case& c : {Case{VK::kRight, 1}, Case{VK::kUp, 1}, Case{VK::kLeft, -1}, Case{VK::kDown, -1}})
    {
        KnobScene s(u"knobScene");
        const RCPtr<TestKnob> knob = s.Knob();
        ASSERT_TRUE(knob);
        knob->SetValue(knob->GetNormalizedValue(60));
        knob->SetFocus(true);
        ASSERT_TRUE(knob->HasFocus());
        s.recorder->Take();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(S_OK, s.Key(c.key));
        EXPECT_TRUE(knob->IsArrowKeyHeld());
        EXPECT_NEAR(60 + 3 * c.delta, Mapped(*knob), 1e-9);
        s.KeyUp(c.key);
        EXPECT_FALSE(knob->IsArrowKeyHeld());
        const std::string down =
            ScrollViewTest::Narrow(std::u16string_view(KeyCode(c.key, true, 0, 0).ToString().GetData()));
        const std::string up =
            ScrollViewTest::Narrow(std::u16string_view(KeyCode(c.key, false, 0, 0).ToString().GetData()));
        EXPECT_EQ("VALUE_CHANGE_KEY_DOWN " + down + ", VALUE_CHANGE " + Number(60 + c.delta) +
                      ", VALUE_CHANGE " + Number(60 + 2 * c.delta) + ", VALUE_CHANGE " +
                      Number(60 + 3 * c.delta) + ", VALUE_CHANGE_KEY_UP " + up,
                  s.recorder->Take());
        // With a modifier the key goes on to the parent; its release still
        // ends a hold.
        for (const uint32_t modifiers : {KeyCode::kModShift, KeyCode::kModCtrl, KeyCode::kModAlt})
        {
            s.Key(c.key, modifiers);
            s.KeyUp(c.key, modifiers);
        }
        EXPECT_NEAR(60 + 3 * c.delta, Mapped(*knob), 1e-9);
        ASSERT_EQ(3u, s.Root()->keys.size());
        EXPECT_EQ("Shift+" + down, s.Root()->keys[0]);
        EXPECT_EQ(3, s.recorder->Count("VALUE_CHANGE_KEY_UP"));
        EXPECT_EQ(0, s.recorder->Count("VALUE_CHANGE_KEY_DOWN"));
    }
    // Other keys are not the knob's.
    KnobScene s(u"knobScene");
    s.Knob()->SetFocus(true);
    s.Key(0x41);
    EXPECT_EQ(1u, s.Root()->keys.size());
    EXPECT_EQ(1, s.Knob()->OnKeyDown(LKeyParam::Create(KeyCode(VK::kHome, true, 0, 0), 1)));
}

TEST(KnobTest, LosingTheFocusEndsAHeldArrowAndTheEndsHoldTheValue)
{
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    knob->SetValue(1.0);
    knob->SetFocus(true);
    s.recorder->Take();
    s.Key(VK::kRight);
    EXPECT_EQ(1.0, knob->GetValue());
    s.Find(u"button")->SetFocus(true);
    EXPECT_FALSE(knob->IsArrowKeyHeld());
    EXPECT_EQ("VALUE_CHANGE_KEY_DOWN VKEY_RIGHT, VALUE_CHANGE_KEY_UP none", s.recorder->Take());
    // Losing the focus with no arrow held says nothing.
    knob->SetFocus(true);
    s.Find(u"button")->SetFocus(true);
    EXPECT_EQ("", s.recorder->Take());
}

TEST(KnobTest, TheWheelStepsOneUnitOnBothAxesAndStopsAtTheEnds)
{
    struct Case
    {
        double from;
        int32_t direction;
        double to;
    };
    const Case cases[] = {
        {10, kWheelAwayFromUser, 11},   {10, kWheelTowardsUser, 9},
        {10, kWheelRight, 11},          {10, kWheelLeft, 9},
        {127, kWheelAwayFromUser, 127}, {0, kWheelTowardsUser, 0},
        {127, kWheelRight, 127},        {0, kWheelLeft, 0},
    };
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    for (const Case& c : cases)
    {
        knob->SetValue(knob->GetNormalizedValue(c.from));
        EXPECT_EQ(S_OK, s.Wheel(132, 82, c.direction)) << c.from << " " << c.direction;
        EXPECT_NEAR(c.to, Mapped(*knob), 1e-9) << c.from << " " << c.direction;
    }
    // A disabled knob leaves the wheel to others.
    knob->SetValue(0.5);
    knob->SetEnabled(false);
    LMouseWheelParam& wheel = *LMouseWheelParam::Create(PointT<int32_t>(32, 32), 0, kWheelAwayFromUser);
    EXPECT_EQ(1, knob->OnMouseWheel(wheel));
    EXPECT_EQ(1, knob->OnMouseWheelHorizontal(wheel));
    EXPECT_EQ(0.5, knob->GetValue());
}

TEST(KnobTest, ADoubleClickOrACtrlClickResetsTheValueWhenAskedButNotTheEndOfADrag)
{
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    // Not asked: clicks change nothing.
    knob->SetValue(0.2);
    s.DoubleClick(132, 82);
    s.Click(132, 82, kMouseModCtrl);
    EXPECT_EQ(0.2, knob->GetValue());
    knob->EnableReset(0.75);
    s.DoubleClick(132, 82);
    EXPECT_EQ(0.75, knob->GetValue());
    knob->SetValue(0.2);
    s.Click(132, 82);
    EXPECT_EQ(0.2, knob->GetValue()) << "a plain click";
    s.Click(132, 82, kMouseModCtrl);
    EXPECT_EQ(0.75, knob->GetValue());
    // A fine drag with Ctrl ends with a Ctrl release over the knob: the drag
    // stands.
    knob->SetValue(0.2);
    s.Ctrl(true);
    s.Press(132, 82, kMouseModCtrl);
    s.Move(132, 72, kMouseModCtrl);
    const double dragged = knob->GetValue();
    EXPECT_NE(0.2, dragged);
    s.Release(kMouseModCtrl);
    EXPECT_EQ(dragged, knob->GetValue());
    // The next Ctrl click resets again.
    s.Click(132, 82, kMouseModCtrl);
    EXPECT_EQ(0.75, knob->GetValue());
}

// ===========================================================================
// Overlays

TEST(KnobTest, TheOverlaysFollowTheFocusAndTheEnabledState)
{
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.Knob();
    const RCPtr<LControl> button = s.Find(u"button");
    ASSERT_TRUE(knob && button);
    // The window gave the focus to its first control, the knob.
    EXPECT_TRUE(knob->HasFocus());
    EXPECT_EQ("GGGGG_--", Overlays(*knob));
    struct Step
    {
        const char* what;
        std::function<void()> action;
        const char* overlays;
    };
    const Step steps[] = {
        {"focus elsewhere", [&] { button->SetFocus(true); }, "-----_--"},
        {"focus", [&] { knob->SetFocus(true); }, "GGGGG_--"},
        {"disabled with the focus", [&] { knob->SetEnabled(false); }, "RRRRR_--"},
        {"enabled", [&] { knob->SetEnabled(true); }, "-----_--"},
        {"disabled", [&] { knob->SetEnabled(false); }, "RRRRR_--"},
        {"enabled again", [&] { knob->SetEnabled(true); }, "-----_--"},
        {"a press", [&] { s.Click(132, 82); }, "GGGGG_--"},
        {"the parent disabled", [&] { s.window->GetRootControl()->SetEnabled(false); }, "RRRRR_--"},
        // Disabling the top control took the focus off the knob: nothing in
        // the window could take it.
        {"the parent enabled", [&] { s.window->GetRootControl()->SetEnabled(true); }, "-----_--"},
        {"the focus back", [&] { knob->SetFocus(true); }, "GGGGG_--"},
        {"focus elsewhere at last", [&] { button->SetFocus(true); }, "-----_--"},
    };
    for (const Step& step : steps)
    {
        step.action();
        EXPECT_EQ(step.overlays, Overlays(*knob)) << step.what;
    }
    // The frame shown carries the overlay too.
    knob->SetFocus(true);
    knob->SetValue(1.0);
    EXPECT_EQ(4, knob->GetCurrentLookIndex());
    EXPECT_EQ("GGGGG_--", Overlays(*knob));
}

TEST(KnobTest, ANewSkinCountsTheFramesAgainAndLaysTheOverlaysAsTheStateIs)
{
    KnobScene s(u"knobScene");
    const RCPtr<TestKnob> knob = s.Knob();
    ASSERT_TRUE(knob);
    knob->SetValue(1.0);
    knob->SetEnabled(false);
    ASSERT_EQ("RRRRR_--", Overlays(*knob));
    // Three frames, the empty entry and the focus overlay only.
    const RCPtr<LLookList> list = LLookList::Create(5);
    for (unsigned i = 0; i < 3; ++i)
        list->GetItem(i) = s.factory->FindLook(WideString(u"gray"));
    list->GetItem(4) = s.factory->FindLook(WideString(u"k_focus"));
    const RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(WideString(u"s_three"));
    skin->SetLookList(list);
    const RCPtr<LControlDescriptor> descriptor = knob->GetDescriptor()->Clone(WideString());
    descriptor->SetSkin(skin);
    knob->ApplyDescriptor(descriptor);
    EXPECT_EQ(3u, knob->GetFrameCount());
    EXPECT_EQ(4, knob->GetFocusLookIndex());
    EXPECT_EQ(-1, knob->GetDisabledLookIndex());
    EXPECT_EQ(129, knob->GetLinearFullRange()) << "3 x round(42.7)";
    EXPECT_EQ(2, knob->GetCurrentLookIndex()) << "the frame for the value";
    EXPECT_EQ("---_-", Overlays(*knob)) << "disabled, but no disabled overlay";
    knob->SetEnabled(true);
    knob->SetFocus(true);
    EXPECT_EQ("GGG_-", Overlays(*knob));
}

} // namespace
