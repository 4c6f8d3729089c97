// Drags: moving and resizing within the parent's visible area, the parent's
// auto-scroll zone and speed, carrying a control and dropping it on one that
// accepts it, scrolling content with the pointer and the flick that follows
// a fast release, all timed by the test's clock.
#include "MouseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace MouseTest;

using Lines = std::vector<std::string>;

// root fills the window (400 x 300); area (20, 20, 300 x 200) holds m at
// (50, 50, 40 x 30), i.e. (70, 70) in the window.
const std::string kArea = Box("root", 0, 0, 10, 10, "L_white",
                              Box("area", 20, 20, 300, 200, "L_gray", Box("m", 50, 50, 40, 30, "L_red")));

struct AreaScene
{
    MouseFixture f{kArea};
    MouseProbe* area = nullptr;
    MouseProbe* m = nullptr;

    AreaScene(int32_t mode, uint32_t flags)
    {
        f.Show(u"root");
        area = f.Find(u"area");
        m = f.Find(u"m");
        m->modeOnDrag = mode;
        m->flagsOnDrag = flags;
        area->scrollRange = RectD(0, 0, 1000, 1000);
    }

    // Grabs m 10 pixels inside its corner and moves the pointer to (x, y).
    void Drag(int32_t x, int32_t y)
    {
        f.Press(1, 80, 80);
        f.Move(x, y);
    }

    RectD Frame() const { return m->GetFrameRect(); }
};

TEST(ControlDragTest, AMoveFollowsThePointerInsideTheParentsVisibleArea)
{
    struct Case
    {
        const char* why;
        uint32_t flags;
        int32_t x, y;  // where the pointer goes (the press is at 80, 80)
        double fx, fy; // m's new place in area
    };
    const Case cases[] = {
        {"both axes", 0x3, 110, 100, 80, 70},
        {"x only", 0x1, 110, 100, 80, 50},
        {"y only", 0x2, 110, 100, 50, 70},
        {"the grabbed point stops at the right edge", 0x3, 500, 100, 290, 70},
        {"and at the top", 0x3, 100, -50, 70, -10},
        {"exactly at the far edge", 0x3, 320, 220, 290, 190},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        AreaScene s(2, c.flags);
        s.Drag(c.x, c.y);
        EXPECT_EQ(c.fx, s.Frame().x);
        EXPECT_EQ(c.fy, s.Frame().y);
        EXPECT_EQ(40.0, s.Frame().width);
        EXPECT_EQ(30.0, s.Frame().height);
        // A plain move does not scroll the parent.
        EXPECT_FALSE(s.area->IsScrollAnimating(0));
        EXPECT_FALSE(s.area->IsScrollAnimating(1));
        s.f.Release(1, c.x, c.y);
        EXPECT_EQ(c.fx, s.Frame().x);
    }
}

TEST(ControlDragTest, GetDragLimitsNarrowsWhereTheGrabbedPointMayGo)
{
    AreaScene s(2, 0x3);
    s.m->dragLimits = RectD(40, 40, 100, 100);
    s.Drag(0, 400);
    EXPECT_EQ(30.0, s.Frame().x);  // grabbed point at 40
    EXPECT_EQ(130.0, s.Frame().y); // at 140
}

TEST(ControlDragTest, AResizeMovesTheNamedEdgesAndKeepsOnePixel)
{
    struct Case
    {
        const char* why;
        uint32_t flags;
        int32_t x, y;
        RectD frame;
    };
    const Case cases[] = {
        {"right edge out", 0x4, 100, 80, RectD(50, 50, 60, 30)},
        {"right edge in past the left one", 0x4, 0, 80, RectD(50, 50, 1, 30)},
        {"left edge out", 0x8, 60, 80, RectD(30, 50, 60, 30)},
        {"left edge in by the full width", 0x8, 120, 80, RectD(89, 50, 1, 30)},
        {"left edge in beyond the width", 0x8, 200, 80, RectD(89, 50, 1, 30)},
        {"bottom edge down", 0x20, 80, 95, RectD(50, 50, 40, 45)},
        {"bottom edge up past the top", 0x20, 80, 0, RectD(50, 50, 40, 1)},
        {"top edge down by the full height", 0x10, 80, 110, RectD(50, 79, 40, 1)},
        {"top edge up", 0x10, 80, 60, RectD(50, 30, 40, 50)},
        {"two edges at once", 0x4 | 0x20, 100, 100, RectD(50, 50, 60, 50)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        AreaScene s(4, c.flags);
        s.Drag(c.x, c.y);
        EXPECT_EQ(c.frame, s.Frame())
            << s.Frame().x << ", " << s.Frame().y << ", " << s.Frame().width << " x " << s.Frame().height;
    }
}

TEST(ControlDragTest, RebasingKeepsTheGrabbedPointUnderThePointer)
{
    AreaScene s(2, 0x3);
    s.Drag(110, 100);
    ASSERT_EQ(80.0, s.Frame().x);
    ASSERT_EQ(S_OK, s.m->RebaseDrag());
    s.f.Move(130, 90);
    EXPECT_EQ(100.0, s.Frame().x);
    EXPECT_EQ(60.0, s.Frame().y);
    EXPECT_EQ(20.0, s.m->GetDragOffset().x); // counted from the rebase
    EXPECT_EQ(-10.0, s.m->GetDragOffset().y);
}

TEST(ControlDragTest, ThePointerNearTheVisibleEdgeScrollsTheParent)
{
    // The grabbed point may reach area's content x 0..300 (offset -60..240);
    // the 30-pixel zone lies along each edge: window x <= 50 and >= 290.
    struct Case
    {
        const char* why;
        int32_t mode;
        uint32_t flags;
        int32_t x;
        bool scrolls;
        double speed;
    };
    const Case cases[] = {
        {"outside the zone", 3, 0x3, 200, false, 0},
        {"zone entered", 3, 0x3, 290, true, 15},
        {"ten pixels deep", 3, 0x3, 300, true, 165},
        {"at the edge", 3, 0x3, 320, true, 465},
        {"past the edge: clamped, no scroll", 3, 0x3, 321, false, 0},
        {"near edge, ten pixels deep", 3, 0x3, 40, true, -165},
        {"a vertical-only drag does not scroll across", 3, 0x2, 300, false, 0},
        {"resizing the right edge allows it", 5, 0x4, 300, true, 165},
        {"a move without auto-scroll", 2, 0x3, 300, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        AreaScene s(c.mode, c.flags);
        s.Drag(c.x, 80);
        EXPECT_EQ(c.scrolls, s.area->IsScrollAnimating(0));
        EXPECT_FALSE(s.area->IsScrollAnimating(1));
        if (c.scrolls)
        {
            EXPECT_EQ(c.speed, s.area->GetAnimatedScrollSpeed(0));
        }
        EXPECT_EQ(c.scrolls ? 1 : 0, s.area->GetIdleTickRequests());

        // Leaving the zone, or the end of the drag, stops it.
        s.f.Move(200, 80);
        EXPECT_FALSE(s.area->IsScrollAnimating(0));
        s.f.Move(c.x, 80);
        s.f.Release(1, c.x, 80);
        EXPECT_FALSE(s.area->IsScrollAnimating(0));
        EXPECT_EQ(0, s.area->GetIdleTickRequests());
    }
}

TEST(ControlDragTest, TheDraggedControlStaysUnderThePointerWhileTheParentScrolls)
{
    AreaScene s(3, 0x3);
    s.Drag(301, 80); // eleven pixels into the far zone: 180 pixels per second
    ASSERT_EQ(271.0, s.Frame().x);
    ASSERT_EQ(180.0, s.area->GetAnimatedScrollSpeed(0));
    for (int i = 1; i <= 3; ++i)
    {
        s.f.Tick(100);
        SCOPED_TRACE(i);
        EXPECT_EQ(18.0 * i, s.area->GetScrollOffset().x);
        // m moved with the content: its grabbed point is still at x 301.
        EXPECT_EQ(301.0, 20 + s.Frame().x - s.area->GetScrollOffset().x + 10);
        EXPECT_EQ(180.0, s.area->GetAnimatedScrollSpeed(0));
    }
    s.f.Release(1, 301, 80);
    const double stopped = s.area->GetScrollOffset().x;
    s.f.Tick(100);
    EXPECT_EQ(stopped, s.area->GetScrollOffset().x);
}

TEST(ControlDragTest, ACarriedControlIsDroppedOnTheControlThatAcceptsIt)
{
    // root: shelf (20, 20, 150 x 200) holding k (10, 10, 40 x 30), the
    // carried control; t (250, 20, 100 x 100) accepts it; n (250, 150,
    // 100 x 100) does not.
    MouseFixture f(Box("root", 0, 0, 10, 10, "L_white",
                       Box("shelf", 20, 20, 150, 200, "L_gray", Box("k", 10, 10, 40, 30, "L_red")) +
                           Box("t", 250, 20, 100, 100, "L_blue") + Box("n", 250, 150, 100, 100, "L_green")));
    f.app->cursors = {{u"UI_CURSOR_ARROW", 1}, {u"UI_CURSOR_NO_DROP", 2}, {u"UI_CURSOR_DROP_MOVE", 3}};
    f.Show(u"root");
    MouseProbe* k = f.Find(u"k");
    MouseProbe* t = f.Find(u"t");
    k->modeOnDrag = 1;
    k->flagsOnDrag = 0x3;
    ASSERT_EQ(S_OK, k->SetDragThreshold(0));
    t->accepts = true;
    f.Move(35, 35);
    Journal().clear();

    struct Step
    {
        int32_t x, y;
        CursorHandle cursor;
        double kx, ky; // k's place in shelf
    };
    const Step steps[] = {
        {35, 35, 2, 10, 10},     // the press: a drag at once, over nothing that accepts
        {300, 70, 3, 275, 45},   // over t
        {300, 60, 3, 275, 35},   // still over t
        {300, 200, 2, 275, 175}, // over n, which refuses
        {300, 70, 3, 275, 45},   // t again
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        if (i == 0)
            f.Press(1, steps[i].x, steps[i].y);
        else
            f.Move(steps[i].x, steps[i].y);
        EXPECT_EQ(steps[i].cursor, f.fake.cursor);
        EXPECT_EQ(steps[i].kx, k->GetFrameRect().x);
        EXPECT_EQ(steps[i].ky, k->GetFrameRect().y);
        // Carried outside its parent.
        EXPECT_FALSE(k->GetLayout()->GetClipToParent());
    }
    f.Release(1, 300, 70);
    EXPECT_EQ((Lines{"k BeginDrag", "t OnDragEnter k", "t OnDragOver k 50,50", "t OnDragOver k 50,40",
                     "t OnDragLeave k", "t OnDragEnter k", "t OnDragOver k 50,50", "k EndDrag", "t OnDrop k",
                     "t OnDragLeave k"}),
              Entries({"k BeginDrag", "k EndDrag", "t "}));
    EXPECT_EQ(1u, f.fake.cursor);
    EXPECT_FALSE(k->dropTarget);
    // Its place is the drop point, held again relative to shelf's client
    // area, and it is clipped to shelf again.
    EXPECT_TRUE(k->GetLayout()->GetClipToParent());
    const PositionSpec x = k->GetLayout()->GetPosition(0);
    EXPECT_EQ(kPlaceToClient, x.target);
    EXPECT_FLOAT_EQ(275.0f / 150.0f, x.rel);
    EXPECT_EQ(275.0, k->GetFrameRect().x);
    EXPECT_EQ(45.0, k->GetFrameRect().y);
    // Laid out again, the relative placement gives the same place.
    k->UpdateLayout();
    EXPECT_EQ(275.0, k->GetFrameRect().x);
    EXPECT_EQ(45.0, k->GetFrameRect().y);
}

TEST(ControlDragTest, ACarriedControlThatNobodyAcceptsIsDroppedNowhere)
{
    MouseFixture f(Box("root", 0, 0, 10, 10, "L_white",
                       Box("shelf", 20, 20, 150, 200, "L_gray", Box("k", 10, 10, 40, 30, "L_red")) +
                           Box("n", 250, 150, 100, 100, "L_green")));
    f.app->cursors = {{u"UI_CURSOR_ARROW", 1}, {u"UI_CURSOR_NO_DROP", 2}, {u"UI_CURSOR_DROP_MOVE", 3}};
    f.Show(u"root");
    MouseProbe* k = f.Find(u"k");
    k->modeOnDrag = 1;
    k->flagsOnDrag = 0x3;
    k->SetDragThreshold(0);
    f.Press(1, 35, 35);
    f.Move(300, 200);
    EXPECT_EQ(2u, f.fake.cursor);
    f.Release(1, 300, 200);
    EXPECT_EQ(1u, f.fake.cursor);
    EXPECT_EQ(Lines{}, Entries({"n "}));
    EXPECT_EQ(kPlaceToClient, k->GetLayout()->GetPosition(1).target);
    EXPECT_FLOAT_EQ(175.0f / 200.0f, k->GetLayout()->GetPosition(1).rel);
    EXPECT_EQ(175.0, k->GetFrameRect().y);
}

TEST(ControlDragTest, ADropTargetScrollsAlongTheEdgesItNamesWhileAControlIsCarriedOverIt)
{
    // t (250, 20, 100 x 100) accepts k; its 30-pixel zones lie inside its
    // client area along the edges GetAutoScrollEdges names.
    struct Case
    {
        const char* why;
        uint32_t edges;
        int32_t x, y; // the pointer in the window
        bool scrollsX, scrollsY;
        double speedX, speedY;
    };
    const Case cases[] = {
        {"right edge, 20 deep", 0x4, 340, 70, true, false, 315, 0},
        {"right edge named, pointer in the middle", 0x4, 300, 70, false, false, 0, 0},
        {"left edge, 20 deep", 0x8, 260, 70, true, false, -315, 0},
        {"left edge not named", 0x4, 260, 70, false, false, 0, 0},
        {"bottom edge at its last pixel (29 deep)", 0x20, 300, 119, false, true, 0, 450},
        {"top edge at its first pixel (30 deep)", 0x10, 300, 20, false, true, 0, -465},
        {"a corner with two edges named", 0x4 | 0x20, 349, 119, true, true, 450, 450},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        MouseFixture f(Box("root", 0, 0, 10, 10, "L_white",
                           Box("shelf", 20, 20, 150, 200, "L_gray", Box("k", 10, 10, 40, 30, "L_red")) +
                               Box("t", 250, 20, 100, 100, "L_blue")));
        f.Show(u"root");
        MouseProbe* k = f.Find(u"k");
        MouseProbe* t = f.Find(u"t");
        k->modeOnDrag = 1;
        k->flagsOnDrag = 0x3;
        k->SetDragThreshold(0);
        t->accepts = true;
        t->edges = c.edges;
        t->scrollRange = RectD(0, 0, 500, 500);
        f.Press(1, 35, 35);
        f.Move(c.x, c.y);
        ASSERT_EQ(t, k->dropTarget.Get());
        EXPECT_EQ(c.scrollsX, t->IsScrollAnimating(0));
        EXPECT_EQ(c.scrollsY, t->IsScrollAnimating(1));
        if (c.scrollsX)
        {
            EXPECT_EQ(c.speedX, t->GetAnimatedScrollSpeed(0));
        }
        if (c.scrollsY)
        {
            EXPECT_EQ(c.speedY, t->GetAnimatedScrollSpeed(1));
        }
        // The drop ends it.
        f.Release(1, c.x, c.y);
        EXPECT_FALSE(t->IsScrollAnimating(0));
        EXPECT_FALSE(t->IsScrollAnimating(1));
        EXPECT_EQ(0, t->GetIdleTickRequests());
    }
}

TEST(ControlDragTest, FindingAnAcceptingControlLooksPastUnclippedControlsByPosition)
{
    // root: t (200, 20, 150 x 150) accepts; w, unclipped, lies over t's left
    // part; w2, unclipped, lies over w.
    MouseFixture f(
        Box("root", 0, 0, 10, 10, "L_white",
            Box("t", 200, 20, 150, 150, "L_blue") +
                Box("w", 180, 30, 60, 60, "L_red", Box("wc", 5, 5, 20, 20, "L_green"),
                    "ClipToParent=\"False\" Z_Order=\"2\"") +
                Box("w2", 190, 40, 20, 20, "L_yellow", "", "ClipToParent=\"False\" Z_Order=\"3\"") +
                Box("req", 0, 250, 10, 10)));
    f.Show(u"root");
    MouseProbe* t = f.Find(u"t");
    MouseProbe* w = f.Find(u"w");
    MouseProbe* wc = f.Find(u"wc");
    MouseProbe* w2 = f.Find(u"w2");
    t->accepts = true;
    const RCPtr<LControl> request(f.Find(u"req"));
    struct Case
    {
        const char* why;
        LControl* start;
        int32_t x, y;
        LControl* expected;
    };
    const Case cases[] = {
        {"the start accepts", t, 300, 100, t},
        {"a clipped child asks its parent; beneath both lie w2 and the root", wc, 190, 40, nullptr},
        {"an unclipped control is passed by position", w, 220, 50, t},
        {"and so is one over it", w2, 200, 50, t},
        {"nothing beneath accepts", w, 185, 50, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.expected, c.start->FindAcceptingControl(request, PointT<int32_t>(c.x, c.y)).Get());
        for (LControl* control : {static_cast<LControl*>(t), static_cast<LControl*>(w),
                                  static_cast<LControl*>(wc), static_cast<LControl*>(w2), request.Get()})
            EXPECT_FALSE(control->IsHitTestExcluded());
    }
}

// ---------------------------------------------------------------------------
// Scrolling content with the pointer and the flick

// root: pad (20, 20, 200 x 150) scrolls its content in mode 6 (range 0 ..
// 100000 on both axes).
struct PadScene
{
    MouseFixture f{Box("root", 0, 0, 10, 10, "L_white", Box("pad", 20, 20, 200, 150, "L_gray"))};
    MouseProbe* pad = nullptr;

    explicit PadScene(uint32_t flags)
    {
        f.Show(u"root");
        pad = f.Find(u"pad");
        pad->modeOnDrag = 6;
        pad->flagsOnDrag = flags;
        pad->scrollRange = RectD(0, 0, 100000, 100000);
    }

    // Presses at (200, 150) and starts the drag with a one-pixel move 10 ms
    // later; the clock then stands at 10.
    void Begin()
    {
        f.app->ticks = 0;
        f.Press(1, 200, 150);
        f.app->ticks = 10;
        f.Move(199, 150);
    }

    // A move to (x, y) after ms milliseconds.
    void MoveAfter(uint32_t ms, int32_t x, int32_t y)
    {
        f.app->ticks += ms;
        f.Move(x, y);
    }
    void ReleaseAfter(uint32_t ms, int32_t x, int32_t y)
    {
        f.app->ticks += ms;
        f.Release(1, x, y);
    }
    PointT<double> Offset() const { return pad->GetScrollOffset(); }
};

TEST(ControlDragTest, TheContentFollowsThePointerOnTheEnabledAxes)
{
    struct Case
    {
        uint32_t flags;
        double ox, oy;
    };
    // The pointer goes 30 left and 40 up: the content moves with it, so the
    // offsets grow by 30 and 40 where the axis is enabled.
    const Case cases[] = {{3, 30, 40}, {1, 30, 0}, {2, 0, 40}, {0, 0, 0}, {4, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        PadScene s(c.flags);
        s.Begin();
        s.MoveAfter(20, 170, 110);
        EXPECT_EQ(c.ox, s.Offset().x);
        EXPECT_EQ(c.oy, s.Offset().y);
        // Never below the scroll range.
        s.MoveAfter(20, 400, 400);
        EXPECT_EQ(0.0, s.Offset().x);
        EXPECT_EQ(0.0, s.Offset().y);
    }
}

TEST(ControlDragTest, ThePointersSpeedIsMeasuredAndAveragedOverQuickMoves)
{
    PadScene s(3);
    s.Begin();
    s.MoveAfter(10, 180, 150); // 20 px in 10 ms: 2000 px/s
    EXPECT_EQ(2000.0, s.pad->GetFlickVelocity().x);
    EXPECT_EQ(0.0, s.pad->GetFlickVelocity().y);
    s.MoveAfter(10, 140, 150); // 4000 px/s, averaged with 2000
    EXPECT_EQ(3000.0, s.pad->GetFlickVelocity().x);
    s.MoveAfter(250, 130, 150); // a slow move (40 px/s) is not averaged
    EXPECT_EQ(40.0, s.pad->GetFlickVelocity().x);
    s.MoveAfter(0, 100, 150); // no time passed: nothing measured or moved
    EXPECT_EQ(40.0, s.pad->GetFlickVelocity().x);
    EXPECT_EQ(70.0, s.Offset().x);
}

TEST(ControlDragTest, AFastReleaseSoonAfterTheLastMoveStartsAFlick)
{
    struct Case
    {
        const char* why;
        uint32_t moveMs;
        int32_t distance; // pointer travel to the left in that time
        uint32_t releaseMs;
        bool flicks;
    };
    const Case cases[] = {
        {"1000 px/s, release at 99 ms", 10, 10, 99, true},
        {"1000 px/s, release at 100 ms", 10, 10, 100, false},
        {"999.9 px/s, release at 99 ms", 10000, 9999, 99, false},
        {"1000.0 px/s over a long move", 10000, 10000, 99, true},
        {"fast, released at once", 10, 50, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        PadScene s(1);
        s.Begin();
        s.MoveAfter(c.moveMs, 200 - c.distance, 150);
        s.ReleaseAfter(c.releaseMs, 200 - c.distance, 150);
        EXPECT_EQ(c.flicks, s.pad->IsScrollAnimating(0));
        EXPECT_FALSE(s.pad->IsScrollAnimating(1));
        EXPECT_EQ(c.flicks ? 1 : 0, s.pad->GetIdleTickRequests());
        if (c.flicks)
        {
            EXPECT_EQ(c.distance * 1000.0 / c.moveMs, s.pad->GetAnimatedScrollSpeed(0));
        }
    }
}

TEST(ControlDragTest, AFlickKeepsItsSpeedForASecondThenSlowsDownAndStops)
{
    struct Case
    {
        const char* why;
        double rangeWidth;
        double finalOffset;
    };
    // 2000 px/s: one second at 2000 (2000 px), then 1000 px/s less each
    // second, stepped every 100 ms: 200, 190, ... 10 px (2100 px); stopped
    // three seconds after the release.  A short range holds the offset at
    // its end while the speed decays.
    const Case cases[] = {{"open range", 100000, 40 + 2000 + 2100}, {"short range", 3000, 3000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        PadScene s(1);
        s.pad->scrollRange = RectD(0, 0, c.rangeWidth, 100000);
        s.Begin();
        s.MoveAfter(10, 180, 150);
        s.MoveAfter(10, 160, 150);
        ASSERT_EQ(2000.0, s.pad->GetFlickVelocity().x);
        ASSERT_EQ(40.0, s.Offset().x);
        s.ReleaseAfter(5, 160, 150);
        ASSERT_TRUE(s.pad->IsScrollAnimating(0));

        std::vector<double> offsets;
        std::vector<double> speeds;
        for (int pass = 1; pass <= 32; ++pass)
        {
            s.f.Tick(100);
            offsets.push_back(s.Offset().x);
            speeds.push_back(s.pad->GetAnimatedScrollSpeed(0));
            if (pass < 30)
            {
                EXPECT_TRUE(s.pad->IsScrollAnimating(0)) << "pass " << pass;
            }
        }
        if (c.rangeWidth > 10000)
        {
            EXPECT_EQ(40 + 2000.0, offsets[9]);        // one second at full speed
            EXPECT_EQ(40 + 2000.0 + 200, offsets[10]); // still stepped at 2000 ...
            EXPECT_EQ(1900.0, speeds[10]);             // ... then 100 less
            EXPECT_EQ(40 + 2000.0 + 200 + 190, offsets[11]);
        }
        EXPECT_EQ(2000.0, speeds[9]);
        EXPECT_EQ(1000.0, speeds[19]);
        // The 30th pass brings it to 0: stopped, its idle ticks released.
        EXPECT_FALSE(s.pad->IsScrollAnimating(0));
        EXPECT_EQ(0, s.pad->GetIdleTickRequests());
        EXPECT_EQ(c.finalOffset, offsets[29]);
        EXPECT_EQ(c.finalOffset, offsets[31]);
    }
}

TEST(ControlDragTest, ANewPressStopsAFlick)
{
    PadScene s(1);
    s.Begin();
    s.MoveAfter(10, 149, 150);
    s.ReleaseAfter(1, 149, 150);
    ASSERT_TRUE(s.pad->IsScrollAnimating(0));
    s.f.Tick(100);
    const double offset = s.Offset().x;
    s.f.Press(1, 100, 100);
    EXPECT_FALSE(s.pad->IsScrollAnimating(0));
    EXPECT_EQ(0, s.pad->GetIdleTickRequests());
    s.f.Tick(100);
    EXPECT_EQ(offset, s.Offset().x);
}

TEST(ControlDragTest, DetachingAScrollingControlLeavesNoScrollOrIdleTickBehind)
{
    PadScene s(1);
    RCPtr<LControl> pad(s.pad);
    RCPtr<LControl> root = s.f.window->GetRootControl();
    ASSERT_EQ(S_OK, pad->StartScroll(0, 1000, 5000, 0, RCPtr<LControl>()));
    ASSERT_EQ(1, pad->GetIdleTickRequests());
    pad->Detach();
    EXPECT_FALSE(pad->IsScrollAnimating(0));
    EXPECT_EQ(0, pad->GetIdleTickRequests());

    // Back in the tree, a new scroll takes a new request and is stepped.
    ASSERT_EQ(S_OK, pad->SetParent(root));
    pad->SetVisible(true);
    ASSERT_EQ(S_OK, pad->StartScroll(0, 1000, 5000, 0, RCPtr<LControl>()));
    EXPECT_EQ(1, pad->GetIdleTickRequests());
    s.f.Tick(100);
    EXPECT_EQ(100.0, pad->GetScrollOffset().x);
}

TEST(ControlDragTest, AnimatedScrollsTakeOneIdleRequestPerAxisAndRefuseBadValues)
{
    PadScene s(3);
    MouseProbe* pad = s.pad;
    EXPECT_EQ(1, pad->StopFlickScroll(0));
    EXPECT_EQ(E_INVALIDARG, pad->StopFlickScroll(2));
    EXPECT_EQ(E_INVALIDARG, pad->StartScroll(-1, 10, 100, 0, RCPtr<LControl>()));
    EXPECT_EQ(E_INVALIDARG, pad->StartScroll(0, std::nan(""), 100, 0, RCPtr<LControl>()));
    EXPECT_EQ(E_INVALIDARG, pad->StartScroll(0, INFINITY, 100, 0, RCPtr<LControl>()));
    EXPECT_EQ(E_INVALIDARG, pad->StartScroll(1, 10, std::nan(""), 0, RCPtr<LControl>()));
    EXPECT_EQ(0, pad->GetIdleTickRequests());

    EXPECT_EQ(S_OK, pad->StartScroll(0, 10, 100, 0, RCPtr<LControl>()));
    EXPECT_EQ(S_OK, pad->StartScroll(0, -20, 100, 0, RCPtr<LControl>())); // updated, not doubled
    EXPECT_EQ(S_OK, pad->StartScroll(1, 30, 100, 0, RCPtr<LControl>()));
    EXPECT_EQ(2, pad->GetIdleTickRequests());
    EXPECT_EQ(-20.0, pad->GetAnimatedScrollSpeed(0));
    EXPECT_EQ(S_OK, pad->StopFlickScroll(0));
    EXPECT_EQ(1, pad->StopFlickScroll(0));
    EXPECT_EQ(1, pad->GetIdleTickRequests());
    EXPECT_EQ(S_OK, pad->StopFlickScroll(1));
    EXPECT_EQ(0, pad->GetIdleTickRequests());
    EXPECT_EQ(1, pad->StepAnimatedScroll(0));
    EXPECT_EQ(E_INVALIDARG, pad->StepAnimatedScroll(5));
}

TEST(ControlDragTest, AClockThatGoesBackMovesNothing)
{
    PadScene s(3);
    s.f.app->ticks = 5000;
    ASSERT_EQ(S_OK, s.pad->StartScroll(1, 1000, 5000, 0, RCPtr<LControl>()));
    s.f.app->ticks = 4000;
    s.f.Idle();
    EXPECT_EQ(0.0, s.Offset().y);
    s.f.Tick(50);
    EXPECT_EQ(50.0, s.Offset().y);
}

} // namespace
