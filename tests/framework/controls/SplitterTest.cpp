// The splitters: a drag along the bar's axis resizing the attached sibling,
// the limits from that sibling and from the later siblings measured against
// the bar, the cursor and the looks, the bar's placement put back after the drag,
// the push back when the parent squeezes a sibling, a bar without a sibling,
// and random drags that stay within the limits.
#include "MetersTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
using MetersTest::Scene;

// The two scenes: the vertical bar between "left" and "right", the
// horizontal one between "top" and "bottom".
struct Layout
{
    const char16_t* scene;
    const char16_t* before; // the attached sibling
    const char16_t* after;  // the sibling after the bar
    int32_t axis;           // the moving axis
    PointT<int32_t> press;  // a point on the bar, 2 pixels after its leading edge
    double barAt;           // the bar's position on the axis
    double beforeSize, afterSize;
};

const Layout kVertical{u"splitterScene", u"left", u"right", 0, {212, 100}, 210, 200, 100};
const Layout kHorizontal{u"splitterHScene", u"top", u"bottom", 1, {100, 112}, 110, 100, 174};

// A point moved along the axis by d (and across it by across).
PointT<int32_t> Along(const Layout& l, int32_t d, int32_t across = 0)
{
    return l.axis == 0 ? PointT<int32_t>(l.press.x + d, l.press.y + across)
                       : PointT<int32_t>(l.press.x + across, l.press.y + d);
}

void SetSizeLimits(const RCPtr<LControl>& control, int32_t axis, double minimum, double maximum)
{
    SizeLimitSpec low = control->GetLayout()->GetMinSize(axis);
    SizeLimitSpec high = control->GetLayout()->GetMaxSize(axis);
    low.abs = minimum;
    high.abs = maximum;
    control->SetAxisSizeLimits(axis, low, high);
}

// The window takes a new size on an axis; the scene fills it.
void Resize(Scene& s, int32_t axis, int32_t size)
{
    RectL& client = s.fake.client;
    (axis == 0 ? client.width : client.height) = size;
    s.window->OnResize(client.width, client.height);
}

TEST(SplitterTest, TheBarTakesTheCursorOfItsAxisAndMovesOnlyAlongIt)
{
    for (const Layout& l : {kVertical, kHorizontal})
    {
        SCOPED_TRACE(ScrollViewTest::Narrow(l.scene));
        Scene s(l.scene);
        const RCPtr<LSplitterBase> bar = s.Get<LSplitterBase>(u"splitter");
        ASSERT_TRUE(bar);
        const RCPtr<LControl> before = s.Find(l.before);
        const RCPtr<LControl> after = s.Find(l.after);
        EXPECT_EQ(S_OK, l.axis == 0 ? s.InitializeResult<LSplitterV>(u"splitter")
                                    : s.InitializeResult<LSplitterH>(u"splitter"));
        EXPECT_EQ(l.axis == 0 ? 1 : 0, bar->GetOrientation());
        EXPECT_EQ(l.axis, bar->GetMovingAxis());
        const CursorHandle cursor = l.axis == 0 ? MetersTest::kCursorSizeWE : MetersTest::kCursorSizeNS;
        EXPECT_EQ(cursor, bar->GetHoverCursor());
        EXPECT_EQ(l.barAt, Scene::At(bar, l.axis));
        EXPECT_EQ(l.afterSize, Scene::Extent(after, l.axis));

        // Hovering shows the cursor; a press and a move of 30 along the axis
        // and 30 across it move the bar 30 along the axis only.
        s.Move(l.press.x, l.press.y);
        EXPECT_EQ(cursor, s.fake.cursor);
        const RectD frame = bar->GetFrameRect();
        s.Press(l.press.x, l.press.y);
        const PointT<int32_t> to = Along(l, 30, 30);
        s.Move(to.x, to.y);
        EXPECT_EQ(3, bar->GetDragMode());
        EXPECT_EQ(l.axis == 0 ? 0x1u : 0x2u, bar->GetDragFlags());
        EXPECT_EQ(before.Get(), bar->GetAttachedSibling().Get());
        EXPECT_EQ(kPlaceToClient, bar->GetLayout()->GetPosition(l.axis).target) << "absolute while dragged";
        EXPECT_EQ(l.barAt + 30, Scene::At(bar, l.axis));
        EXPECT_EQ(l.axis == 0 ? frame.y : frame.x, Scene::At(bar, 1 - l.axis));
        EXPECT_EQ(l.beforeSize + 30, Scene::Extent(before, l.axis));
        EXPECT_EQ(l.barAt + 36, Scene::At(after, l.axis));
        EXPECT_EQ(l.afterSize - 30, Scene::Extent(after, l.axis));
        s.Release();

        // The bar names its sibling again with the offsets it had; the
        // sibling keeps its new absolute size, and a new layout keeps all.
        const PositionSpec position = bar->GetLayout()->GetPosition(l.axis);
        EXPECT_EQ(kPositionToSibling, position.target);
        EXPECT_EQ(WideString(l.before), position.controlName);
        EXPECT_EQ(1.0f, position.rel);
        EXPECT_EQ(0.0, position.abs);
        EXPECT_EQ(l.beforeSize + 30, before->GetLayout()->GetSize(l.axis).abs);
        EXPECT_FALSE(bar->GetAttachedSibling());
        s.Root()->UpdateLayoutTree();
        EXPECT_EQ(l.barAt + 30, Scene::At(bar, l.axis));
        EXPECT_EQ(l.afterSize - 30, Scene::Extent(after, l.axis));
    }
}

TEST(SplitterTest, TheLimitsComeFromTheAttachedSiblingAndTheSiblingsMeasuredAgainstTheBar)
{
    // The pointer's limits for a press 2 pixels after the bar's leading
    // edge, and where the bar stands after the pointer went far back and far
    // forward (the parent's client area, 400 x 300, bounds it too).
    struct Case
    {
        const char* why;
        const Layout* layout;
        std::function<void(Scene&)> setUp;
        double low, high;
        double farBack, farForward;
    };
    const double none = kMaxCoordinate + 2;
    auto afterSizedByItself = [](Scene& s)
    {
        const RCPtr<LControl> right = s.Find(u"right");
        PositionSpec position;
        SizeSpec size;
        right->GetLayout()->GetAxisSpecs(0, position, size);
        size.target = kSizeToSelf;
        size.abs = 100;
        right->SetAxisPlacement(0, position, size);
    };
    const Case cases[] = {
        {"the sibling alone: at least 50 of its 200 pixels", &kVertical, afterSizedByItself, 62, none, 60,
         398},
        {"the sibling with a maximum of 300", &kVertical,
         [&](Scene& s)
         {
             afterSizedByItself(s);
             SetSizeLimits(s.Find(u"left"), 0, 50, 300);
         },
         62, 312, 60, 310},
        {"the sibling after the bar, 100 wide and at least 20", &kVertical, nullptr, 62, 292, 60, 290},
        {"the sibling after the bar with a maximum of 150", &kVertical,
         [](Scene& s) { SetSizeLimits(s.Find(u"right"), 0, 20, 150); }, 162, 292, 160, 290},
        {"a sibling ending at the bar (205 wide, 20 to 250)", &kVertical,
         [](Scene& s)
         {
             const RCPtr<LControl> right = s.Find(u"right");
             PositionSpec position;
             SizeSpec size;
             right->GetLayout()->GetAxisSpecs(0, position, size);
             position.target = kPlaceToClient;
             position.controlName = WideString();
             position.rel = 0;
             position.abs = 5;
             size.target = kSizeToSibling;
             size.controlName = WideString(u"splitter");
             size.rel = 0;
             size.abs = 0;
             right->SetAxisPlacement(0, position, size);
             SetSizeLimits(right, 0, 20, 250);
         },
         62, 257, 60, 255},
        {"a sibling earlier in the layout order does not count", &kVertical,
         [](Scene& s) { s.Find(u"right")->GetLayout()->SetLayoutOrder(1); }, 62, none, 60, 398},
        {"a bar without a sibling to resize", &kVertical,
         [](Scene& s)
         {
             const RCPtr<LControl> bar = s.Find(u"splitter");
             PositionSpec position;
             SizeSpec size;
             bar->GetLayout()->GetAxisSpecs(0, position, size);
             position.target = kPlaceToClient;
             position.rel = 0;
             position.abs = 210;
             bar->SetAxisPlacement(0, position, size);
         },
         2, 292, 0, 290},
        {"a horizontal bar: the limits apply to y", &kHorizontal, nullptr, 42, 246, 40, 244},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const Layout& l = *c.layout;
        Scene s(l.scene);
        if (c.setUp)
            c.setUp(s);
        const RCPtr<LSplitterBase> bar = s.Get<LSplitterBase>(u"splitter");
        const RCPtr<LControl> before = s.Find(l.before);
        ASSERT_EQ(l.barAt, Scene::At(bar, l.axis));
        s.Press(l.press.x, l.press.y);
        PointT<int32_t> to = Along(l, -1);
        s.Move(to.x, to.y);
        EXPECT_EQ(c.low, bar->GetLowLimit());
        EXPECT_EQ(c.high, bar->GetHighLimit());

        to = Along(l, -1000);
        s.Move(to.x, to.y);
        EXPECT_EQ(c.farBack, Scene::At(bar, l.axis));
        to = Along(l, 1000);
        s.Move(to.x, to.y);
        EXPECT_EQ(c.farForward, Scene::At(bar, l.axis));
        s.Release();
        EXPECT_EQ(c.farForward, Scene::At(bar, l.axis));
        if (!bar->GetAttachedSibling() && bar->GetLayout()->GetPosition(l.axis).target == kPlaceToClient)
        {
            // Without a sibling the bar stays placed as the drag left it.
            EXPECT_EQ(l.beforeSize, Scene::Extent(before, l.axis));
            EXPECT_EQ(c.farForward, bar->GetLayout()->GetPosition(l.axis).abs);
        }
        else
        {
            EXPECT_EQ(c.farForward, Scene::At(before, l.axis) + Scene::Extent(before, l.axis));
        }
    }
}

TEST(SplitterTest, SqueezingASiblingAfterTheBarPushesTheBarBack)
{
    // The window, and with it the scene, shrinks on the moving axis: the
    // sibling after the bar would fall below its minimum, so the attached
    // sibling gives way.
    struct Case
    {
        const Layout* layout;
        double parentSize;
        double barAt, beforeSize, afterSize;
    };
    const Case cases[] = {
        {&kVertical, 320, 210, 200, 20}, // exactly at its minimum: nothing moves
        {&kVertical, 310, 200, 190, 20},
        {&kVertical, 300, 190, 180, 20},
        {&kHorizontal, 160, 104, 94, 40},
    };
    for (const Case& c : cases)
    {
        const Layout& l = *c.layout;
        SCOPED_TRACE(ScrollViewTest::Narrow(l.scene) + " " + std::to_string(c.parentSize));
        Scene s(l.scene);
        const RCPtr<LControl> root = s.Root();
        const RCPtr<LControl> bar = s.Find(u"splitter");
        const RCPtr<LControl> before = s.Find(l.before);
        const RCPtr<LControl> after = s.Find(l.after);
        Resize(s, l.axis, int32_t(c.parentSize));
        EXPECT_EQ(c.parentSize, Scene::Extent(root, l.axis));
        EXPECT_EQ(c.barAt, Scene::At(bar, l.axis));
        EXPECT_EQ(c.beforeSize, Scene::Extent(before, l.axis));
        EXPECT_EQ(c.beforeSize, before->GetLayout()->GetSize(l.axis).abs);
        EXPECT_EQ(c.barAt + 6, Scene::At(after, l.axis));
        EXPECT_EQ(c.afterSize, Scene::Extent(after, l.axis));

        // Growing again leaves the bar where it was pushed.
        Resize(s, l.axis, l.axis == 0 ? 400 : 300);
        EXPECT_EQ(c.barAt, Scene::At(bar, l.axis));
        EXPECT_EQ((l.axis == 0 ? 316 : 290) - (c.barAt + 6), Scene::Extent(after, l.axis));
    }

    // The attached sibling gives way only down to its own minimum (195):
    // the bar stops there, and the sibling after it stays held at its
    // minimum beyond its edge.
    Scene s(kVertical.scene);
    SetSizeLimits(s.Find(u"left"), 0, 195, 0);
    Resize(s, 0, 310);
    EXPECT_EQ(195.0, Scene::Extent(s.Find(u"left"), 0));
    EXPECT_EQ(205.0, Scene::At(s.Find(u"splitter"), 0));
    EXPECT_EQ(211.0, Scene::At(s.Find(u"right"), 0));
    EXPECT_EQ(20.0, Scene::Extent(s.Find(u"right"), 0));
}

TEST(SplitterTest, TheLookFollowsHoverDragFocusAndEnabled)
{
    Scene s(kVertical.scene);
    const RCPtr<LSplitterBase> bar = s.Get<LSplitterBase>(u"splitter");
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int32_t look;
    };
    const Step steps[] = {
        {"at rest", [] {}, 0},
        {"hovered", [&] { s.Move(212, 100); }, 1},
        {"pressed: captured, with the focus", [&] { s.Press(212, 100); }, 3},
        // The bar follows the pointer before the window works out the hover:
        // it stays hovered all along the drag.
        {"dragged", [&] { s.Move(222, 100); }, 5},
        {"dragged on", [&] { s.Move(240, 101); }, 5},
        {"dragged back", [&] { s.Move(222, 100); }, 5},
        // Held at its limit, the bar lets the pointer leave it.
        {"dragged past its limit", [&] { s.Move(2, 100); }, 4},
        {"dragged back under the pointer", [&] { s.Move(222, 101); }, 5},
        {"released over the bar", [&] { s.Release(); }, 4},
        {"left", [&] { s.Move(100, 100); }, 3},
        {"the focus elsewhere",
         [&]
         {
             s.Press(100, 100);
             s.Release();
         },
         0},
        {"disabled", [&] { bar->SetEnabled(false); }, 6},
        {"enabled and hovered",
         [&]
         {
             bar->SetEnabled(true);
             s.Move(222, 100);
         },
         1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(step.look, bar->GetCurrentLookIndex());
    }
}

TEST(SplitterTest, RandomDragsStayWithinTheLimits)
{
    // Presses on the bar, moves anywhere (also outside the window) and
    // releases, with random limits on both siblings: both stay within their
    // limits and the bar stays against the attached sibling.
    for (const Layout* layout : {&kVertical, &kHorizontal})
    {
        const Layout& l = *layout;
        for (uint32_t seed : {1u, 2u, 3u, 4u})
        {
            SCOPED_TRACE(ScrollViewTest::Narrow(l.scene) + " seed " + std::to_string(seed));
            std::mt19937 random(seed);
            auto uniform = [&](int32_t low, int32_t high)
            { return std::uniform_int_distribution<int32_t>(low, high)(random); };
            Scene s(l.scene);
            const RCPtr<LControl> bar = s.Find(u"splitter");
            const RCPtr<LControl> before = s.Find(l.before);
            const RCPtr<LControl> after = s.Find(l.after);
            // Limits the siblings' present sizes keep.
            const double beforeMin = uniform(10, 90);
            const double beforeMax =
                (seed & 1) ? uniform(int32_t(l.beforeSize), int32_t(l.beforeSize) + 100) : 0;
            const double afterMin = uniform(10, 60);
            const double afterMax =
                (seed & 2) ? uniform(int32_t(l.afterSize), int32_t(l.afterSize) + 100) : 0;
            SetSizeLimits(before, l.axis, beforeMin, beforeMax);
            SetSizeLimits(after, l.axis, afterMin, afterMax);
            const int32_t span = l.axis == 0 ? 400 : 300;
            // Where the sibling after the bar ends.
            const double afterEnd = l.axis == 0 ? 316 : 290;
            for (int step = 0; step < 60; ++step)
            {
                SCOPED_TRACE(step);
                const double at = Scene::At(bar, l.axis);
                const int32_t grab = uniform(0, 5);
                const int32_t across = uniform(20, 200);
                PointT<int32_t> press = l.axis == 0 ? PointT<int32_t>(int32_t(at) + grab, across)
                                                    : PointT<int32_t>(across, int32_t(at) + grab);
                s.Press(press.x, press.y);
                for (int move = uniform(1, 4); move > 0; --move)
                {
                    const int32_t to = uniform(-200, span + 200);
                    s.Move(l.axis == 0 ? to : press.x, l.axis == 0 ? press.y : to);
                    // The attached sibling within its limits, resized as
                    // far as the bar moved; the sibling after the bar never
                    // held at its minimum beyond its own edge.
                    const double sizeBefore = Scene::Extent(before, l.axis);
                    EXPECT_GE(sizeBefore, beforeMin);
                    if (beforeMax > 0)
                    {
                        EXPECT_LE(sizeBefore, beforeMax);
                    }
                    EXPECT_EQ(sizeBefore, before->GetLayout()->GetSize(l.axis).abs);
                    EXPECT_EQ(Scene::At(before, l.axis) + sizeBefore, Scene::At(bar, l.axis));
                    EXPECT_EQ(Scene::At(bar, l.axis) + 6, Scene::At(after, l.axis));
                    const double end = Scene::At(after, l.axis) + Scene::Extent(after, l.axis);
                    if (afterMax > 0)
                    {
                        EXPECT_LE(end, afterEnd);
                    }
                    else
                    {
                        EXPECT_EQ(afterEnd, end);
                    }
                    // The grabbed point stays inside the scene.
                    EXPECT_GE(Scene::At(bar, l.axis) + grab, 0);
                    EXPECT_LE(Scene::At(bar, l.axis) + grab, span);
                }
                s.Release();
                EXPECT_EQ(kPositionToSibling, bar->GetLayout()->GetPosition(l.axis).target);
                EXPECT_EQ(Scene::At(before, l.axis) + Scene::Extent(before, l.axis), Scene::At(bar, l.axis));
            }
        }
    }
}

} // namespace
