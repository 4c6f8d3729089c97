// The tool tip: its timers on the application clock, its place near the
// pointer inside the window, its width limit, and the quick re-show after
// another tool tip has just hidden.
#include "LabelTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ButtonTest::Box;
using ControlTest::U;
using LabelTest::Label;
using LabelTest::Scene;
using LabelTest::ToolTipSkin;
using MenuTest::StringTable;

PointT<int32_t> RootPosition(const RCPtr<LToolTip>& tip)
{
    return PointT<int32_t>::Round(tip->GetRootRect());
}

// "lab" inside "box": the label's root rectangle is (50, 30) .. (150, 60).
std::string OneLabel()
{
    return Box("box", 30, 20, 300, 200, Label("lab", 20, 10, 100, 30));
}

const std::u16string kLabTip = StringTable(u"Test.Plain|lab", {{u"TOOLTIP", u"Tip"}});

TEST(ToolTipTest, WaitsMoreThanHalfASecondThenShowsBelowThePointerForFiveSeconds)
{
    Scene s(OneLabel(), kLabTip);
    s.MoveAt(0, 60, 40);
    const RCPtr<LToolTip> tip = s.Tip(u"lab");
    ASSERT_TRUE(tip);
    EXPECT_EQ(u"Tip", U(tip->GetLabelText()));
    EXPECT_EQ(s.window.Get(), tip->GetRootWindow().Get()) << "drawn in the window's own tree";
    EXPECT_FALSE(tip->IsFocusable());

    struct Step
    {
        uint32_t at;
        int32_t state;
        bool visible;
    };
    const Step steps[] = {
        {100, LToolTip::kWaiting, false}, {500, LToolTip::kWaiting, false}, {501, LToolTip::kShown, true},
        {5501, LToolTip::kShown, true},   {5502, LToolTip::kIdle, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.at);
        s.IdleAt(step.at);
        EXPECT_EQ(step.state, tip->GetState());
        EXPECT_EQ(step.visible, tip->IsVisible());
        if (step.visible)
        {
            EXPECT_EQ(PointT<int32_t>(60, 60), RootPosition(tip));
            PointT<int32_t> local;
            EXPECT_EQ(tip.Get(), s.window->GetControlAtPoint(PointT<int32_t>(65, 65), local, false).Get())
                << "hit everywhere";
        }
    }
    EXPECT_EQ(Scene::kStart + 5502, LToolTip::GetLastHideTime());
    EXPECT_EQ(tip.Get(), s.Tip(u"lab").Get()) << "removed on the next idle pass";
    s.IdleAt(5503);
    EXPECT_FALSE(s.Tip(u"lab"));
    EXPECT_TRUE(s.AtRest());
}

TEST(ToolTipTest, StaysInsideTheWindowAndNeverAboveOrLeftOfIt)
{
    struct Case
    {
        int32_t x, y;
        int tipW, tipH;
        int32_t expectX, expectY;
    };
    const Case cases[] = {
        {60, 40, 100, 20, 60, 60},                                  // 20 px below the pointer
        {350, 40, 100, 20, 300, 60},                                // right edge on the window's right edge
        {60, 285, 100, 20, 60, 280},                                // bottom edge on the window's bottom edge
        {395, 295, 100, 20, 300, 280}, {300, 40, 100, 20, 300, 60}, // exactly touching: not moved
        {60, 100, 100, 320, 60, 0},                                 // taller than the window: top edge
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " tip " + std::to_string(c.tipH));
        Scene s(Box("box", 30, 20, 370, 280, Label("lab", 0, 0, 370, 280)), kLabTip,
                ToolTipSkin(c.tipW, c.tipH));
        s.MoveAt(0, c.x, c.y);
        s.IdleAt(501);
        const RCPtr<LToolTip> tip = s.Tip(u"lab");
        ASSERT_TRUE(tip);
        ASSERT_TRUE(tip->IsVisible());
        EXPECT_EQ(PointT<int32_t>(c.expectX, c.expectY), RootPosition(tip));
    }
}

TEST(ToolTipTest, IsNeverWiderThanTheWindowLessEight)
{
    const std::u16string longText =
        u"A tool tip text that is a good deal longer than the whole window is wide, so that its width has to "
        u"stop at the limit the tool tip takes from the window when it starts";
    Scene s(Box("box", 30, 20, 370, 280, Label("lab", 0, 0, 370, 280)),
            StringTable(u"Test.Plain|lab", {{u"TOOLTIP", longText}}));
    s.MoveAt(0, 350, 40);
    s.IdleAt(501);
    const RCPtr<LToolTip> tip = s.Tip(u"lab");
    ASSERT_TRUE(tip);
    ASSERT_TRUE(tip->IsVisible());
    EXPECT_GT(tip->GetFrameRect().width, 100) << "grows with its text";
    EXPECT_LE(tip->GetFrameRect().width, 392);
    EXPECT_EQ(400, RootPosition(tip).x + RoundToInt32(tip->GetFrameRect().width));
}

// "a" covers (0, 0) .. (100, 30), "b" (0, 100) .. (100, 130); both have a
// tool tip, the root between them has none.
std::string TwoLabels()
{
    return Label("a", 0, 0, 100, 30) + Label("b", 0, 100, 100, 30);
}

const std::u16string kTwoTips = StringTable(u"Test.Plain|a", {{u"TOOLTIP", u"Tip A"}}) +
                                StringTable(u"Test.Plain|b", {{u"TOOLTIP", u"Tip B"}});

TEST(ToolTipTest, ShowsAtOnceWithinFiftyMillisecondsOfAShownToolTipHiding)
{
    for (const uint32_t gap : {0u, 49u, 50u, 400u})
    {
        SCOPED_TRACE(gap);
        Scene s(TwoLabels(), kTwoTips);
        s.MoveAt(0, 10, 10);
        s.IdleAt(501);
        ASSERT_TRUE(s.Tip(u"a") && s.Tip(u"a")->IsVisible());
        s.MoveAt(600, 10, 60);
        EXPECT_EQ(Scene::kStart + 600, LToolTip::GetLastHideTime());
        s.MoveAt(600 + gap, 10, 110);
        const RCPtr<LToolTip> tip = s.Tip(u"b");
        ASSERT_TRUE(tip);
        const bool atOnce = gap < 50;
        EXPECT_EQ(atOnce ? LToolTip::kShown : LToolTip::kWaiting, tip->GetState());
        EXPECT_EQ(atOnce, tip->IsVisible());
        if (atOnce)
        {
            EXPECT_EQ(PointT<int32_t>(10, 130), RootPosition(tip));
            // Shown for 5,000 ms from its start.
            s.IdleAt(600 + gap + 5000);
            EXPECT_TRUE(tip->IsVisible());
            s.IdleAt(600 + gap + 5001);
            EXPECT_FALSE(tip->IsVisible());
        }
    }
}

TEST(ToolTipTest, ATipHiddenWhileWaitingLeavesTheLastHideTime)
{
    Scene s(TwoLabels(), kTwoTips);
    s.MoveAt(0, 10, 10);
    const RCPtr<LToolTip> first = s.Tip(u"a");
    ASSERT_TRUE(first);
    s.MoveAt(100, 10, 60);
    EXPECT_EQ(LToolTip::kIdle, first->GetState());
    EXPECT_EQ(0u, LToolTip::GetLastHideTime());
    s.MoveAt(110, 10, 110);
    const RCPtr<LToolTip> second = s.Tip(u"b");
    ASSERT_TRUE(second);
    EXPECT_EQ(LToolTip::kWaiting, second->GetState());
    EXPECT_FALSE(second->IsVisible());
    s.IdleAt(111);
    EXPECT_FALSE(s.Tip(u"a")) << "the first one is gone";
    s.MoveAt(200, 10, 60);
    s.IdleAt(201);
    EXPECT_TRUE(s.AtRest());
}

// Asked to show again while its tool tip is up (the pointer came back onto
// the control before the removal), the control hides the shown one properly:
// the hide time is recorded, so the new one shows at once, and no idle
// ticks are left behind.
TEST(ToolTipTest, ATipReplacedWhileShownRecordsItsHideTime)
{
    Scene s(OneLabel(), kLabTip);
    s.MoveAt(0, 60, 40);
    s.IdleAt(501);
    const RCPtr<LToolTip> first = s.Tip(u"lab");
    ASSERT_TRUE(first && first->IsVisible());
    s.At(700);
    ASSERT_EQ(S_OK, s.Find(u"lab")->ShowTooltip(true));
    EXPECT_EQ(LToolTip::kIdle, first->GetState());
    EXPECT_EQ(Scene::kStart + 700, LToolTip::GetLastHideTime());
    const RCPtr<LToolTip> second = s.Tip(u"lab");
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(LToolTip::kShown, second->GetState());
    s.IdleAt(701);
    EXPECT_EQ(second.Get(), s.Tip(u"lab").Get()) << "the first one is gone";
    s.MoveAt(800, 399, 299);
    s.IdleAt(801);
    EXPECT_FALSE(s.Tip(u"lab"));
    EXPECT_TRUE(s.AtRest());
}

} // namespace
