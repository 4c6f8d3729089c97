// The scroll view: the client extent and the automatic extent, which bars are
// needed, the bars' ranges, steps and thumbs in pixel and step scrolling, the
// bars and the offset in step both ways, the wheel, and a skin change.
#include "ScrollViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ScrollViewTest;

std::string Size(const RectD& r)
{
    return std::to_string(int(r.width)) + "x" + std::to_string(int(r.height));
}

// ---------------------------------------------------------------------------
// Which bars are needed

TEST(ScrollViewTest, BarsAreShownOnlyWhereTheExtentIsStrictlyGreater)
{
    // A 500 x 300 view, bars 16 thick.  Each extent is set on a view showing
    // no bar, and on one showing both (whose full size must still count).
    struct Case
    {
        double width, height;
        const char* bars;
        const char* client;
    };
    const Case cases[] = {
        {500, 300, "-", "500x300"},  {0, 0, "-", "500x300"},     {500, 301, "vh", "484x284"},
        {484, 301, "v", "484x300"},  {485, 301, "vh", "484x284"}, {501, 284, "h", "500x284"},
        {501, 285, "vh", "484x284"}, {501, 300, "vh", "484x284"}, {2000, 2000, "vh", "484x284"},
    };
    for (const Case& c : cases)
    {
        for (const bool fromBoth : {false, true})
        {
            Scene s({Root(View(500, 300, 16))});
            LScrollView* view = s.View();
            ASSERT_NE(nullptr, view);
            ASSERT_EQ("-", Bars(*view));
            if (fromBoth)
            {
                view->SetClientExtent(1000, 1000);
                ASSERT_EQ("vh", Bars(*view));
            }
            view->SetClientExtent(c.width, c.height);
            const std::string where = std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)) +
                                      (fromBoth ? " from both" : " from none");
            EXPECT_EQ(c.bars, Bars(*view)) << where;
            EXPECT_EQ(c.client, Size(view->GetClientRect())) << where;
        }
    }
}

TEST(ScrollViewTest, ABarIsShownBySizingTheCornerAcrossIt)
{
    Scene s({Root(View(500, 300, 16))});
    LScrollView* view = s.View();
    const RCPtr<LControl> corner = view->GetCorner();
    ASSERT_TRUE(corner && view->GetHBar() && view->GetVBar());
    EXPECT_EQ(16, view->GetBarThickness().x);
    EXPECT_EQ(16, view->GetBarThickness().y);

    view->SetClientExtent(400, 1000);
    EXPECT_EQ("16x0", Size(corner->GetFrameRect()));
    EXPECT_EQ("16x300", Size(view->GetVBar()->GetFrameRect()));
    EXPECT_EQ(484, view->GetVBar()->GetFrameRect().x);
    EXPECT_EQ("484x0", Size(view->GetHBar()->GetFrameRect()));
    // The bars' visibility flags are never touched.
    EXPECT_TRUE(view->GetHBar()->GetLayout()->IsVisible());

    view->SetClientExtent(1000, 100);
    EXPECT_EQ("0x16", Size(corner->GetFrameRect()));
    EXPECT_EQ("500x16", Size(view->GetHBar()->GetFrameRect()));
    EXPECT_EQ(284, view->GetHBar()->GetFrameRect().y);
    double w = -1, h = -1;
    view->GetScrollBarSizes(w, h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(16, h);
}

TEST(ScrollViewTest, BarsWithoutACornerAreSizedThemselvesAndAViewWithoutBarsKeepsItsExtent)
{
    // Without a corner each bar takes its thickness from its own size and is
    // shown or hidden by its own size across it.
    const std::string vBar = Plain("vBar", 0, 0, 12, 100);
    {
        Scene s({Root("<SubControl Class=\"Test.ScrollView\" Name=\"view\" XSizeAbs=\"200\" YSizeAbs=\"100\">"
                      "<Skin Name=\"s_view\"/>" +
                      std::string("<SubControl Class=\"Framework.ScrollBar\" Name=\"vBar\" XPositionAbs=\"188\" "
                                  "XSizeAbs=\"12\" YSizeAbs=\"100\"><Skin Name=\"s_vBar\"/></SubControl>") +
                      "</SubControl>")});
        LScrollView* view = s.View();
        EXPECT_EQ(12, view->GetBarThickness().x);
        EXPECT_EQ("-", Bars(*view));
        EXPECT_EQ("200x100", Size(view->GetClientRect()));
        view->SetClientExtent(100, 101);
        EXPECT_EQ("v", Bars(*view));
        EXPECT_EQ("188x100", Size(view->GetClientRect()));
        EXPECT_EQ("12x100", Size(view->GetVBar()->GetFrameRect()));
    }
    {
        // A "vBar" that is not a scroll bar counts as absent.
        Scene s({Root(View(200, 100, 0, vBar, "", false))});
        LScrollView* view = s.View();
        EXPECT_FALSE(view->GetVBar());
        view->SetClientExtent(1000, 1000);
        EXPECT_EQ("-", Bars(*view));
        EXPECT_EQ(800, view->GetScrollRange().width);
        EXPECT_EQ(900, view->GetScrollRange().height);
        view->SetScrollOffset(PointT<double>(30, 40));
        EXPECT_EQ(30, view->GetScrollOffset().x);
        EXPECT_EQ(1, view->OnMouseWheel(*LMouseWheelParam::Create(PointT<int32_t>(1, 1), 0, kWheelTowardsUser)));
    }
}

TEST(ScrollViewTest, EachBarThatAppearsOrDisappearsIsReportedThenTheClientRectangle)
{
    Scene s({Root(View(500, 300, 16))});
    LScrollView* view = s.View();
    struct Step
    {
        double width, height;
        std::vector<std::string> journal;
    };
    const Step steps[] = {
        {100, 301, {"shown 1", "client rect"}},
        {100, 302, {}},
        {501, 302, {"shown 0", "client rect"}},
        {10, 10, {"shown 1", "shown 0", "client rect"}},
        {501, 10, {"shown 0", "client rect"}},
    };
    for (const Step& step : steps)
    {
        Journal().clear();
        view->SetClientExtent(step.width, step.height);
        EXPECT_EQ(step.journal, Journal()) << step.width << "x" << step.height;
    }
}

// ---------------------------------------------------------------------------
// The extent

TEST(ScrollViewTest, SetClientExtentIgnoresChangesBelowTheSmallestDifferenceAndAnnouncesTheOthers)
{
    Scene s({Root(View(500, 300, 16))});
    LScrollView* view = s.View();
    const RCPtr<Counter> counter = Counter::Create();
    counter->RegisterNotification(RCPtr<LNotificationDistributor>(view), NID_CLIENT_EXTENT_CHANGE);

    EXPECT_EQ(S_OK, view->SetClientExtent(600, 400));
    EXPECT_EQ(1, counter->Count("NID_CLIENT_EXTENT_CHANGE"));
    EXPECT_EQ(S_FALSE, view->SetClientExtent(600 + 2e-15, 400 - 2e-15));
    EXPECT_EQ(S_FALSE, view->SetClientExtent(600, 400));
    EXPECT_EQ(1, counter->Count("NID_CLIENT_EXTENT_CHANGE"));
    EXPECT_EQ(600, view->GetClientExtent().x);
    // A change of one value is a change.
    EXPECT_EQ(S_OK, view->SetClientExtent(600, 400 + 1e-9));
    EXPECT_EQ(2, counter->Count("NID_CLIENT_EXTENT_CHANGE"));
    counter->UnregisterAllNotifications();
}

TEST(ScrollViewTest, TheAutomaticExtentFollowsTheChildrenThatAreNotDockedOnTheAxis)
{
    // Children: a (10, 20, 100 x 200), b (50, 30, 300 x 50), dy docked on Y
    // far below, dx docked on X far to the right, dd docked on both: the
    // width reaches 350 (b), the height 220 (a).
    const std::string content = Plain("a", 10, 20, 100, 200) + Plain("b", 50, 30, 300, 50) +
                                Plain("dy", 0, 900, 10, 10, "YIsDocked=\"True\"") +
                                Plain("dx", 900, 0, 10, 10, "XIsDocked=\"True\"") +
                                Plain("dd", 800, 800, 10, 10, "XIsDocked=\"True\" YIsDocked=\"True\"");
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> params;
        double width, height;
    };
    const Case cases[] = {
        {{{"AUTO_CLIENT_EXTENT_X", "true"}, {"AUTO_CLIENT_EXTENT_Y", " TRUE "}}, 350, 220},
        {{{"AUTO_CLIENT_EXTENT_Y", "true"}}, 0, 220},
        {{{"AUTO_CLIENT_EXTENT_X", "true"}}, 350, 0},
        {{{"AUTO_CLIENT_EXTENT_X", "yes"}}, 0, 0},
    };
    for (const Case& c : cases)
    {
        Scene s({Root(View(200, 100, 16, content, Params(c.params)))});
        LScrollView* view = s.View();
        EXPECT_EQ(c.width, view->GetClientExtent().x) << c.params.front().first;
        EXPECT_EQ(c.height, view->GetClientExtent().y) << c.params.front().first;
    }

    // Deltas are added; mode 2 keeps the width set by hand.
    Scene s({Root(View(200, 100, 16, content))});
    LScrollView* view = s.View();
    view->SetClientExtent(77, 0);
    EXPECT_EQ(S_OK, view->SetAutoClientExtent(2, 5, -10));
    EXPECT_EQ(77, view->GetClientExtent().x);
    EXPECT_EQ(210, view->GetClientExtent().y);
    EXPECT_EQ(S_OK, view->SetAutoClientExtent(3, 5, -10));
    EXPECT_EQ(355, view->GetClientExtent().x);
    EXPECT_EQ(S_FALSE, view->ApplyAutoClientExtent()); // unchanged
    // Another mode changes nothing; mode 0 is off.
    view->SetAutoClientExtent(7, 100, 100);
    EXPECT_EQ(S_OK, view->ApplyAutoClientExtent());
    EXPECT_EQ(355, view->GetClientExtent().x);
    view->SetAutoClientExtent(0, 100, 100);
    EXPECT_EQ(S_FALSE, view->ApplyAutoClientExtent());
    EXPECT_EQ(355, view->GetClientExtent().x);
}

TEST(ScrollViewTest, MovingAChildUpdatesTheAutomaticExtentAndTheBars)
{
    const std::string content =
        Plain("a", 0, 0, 100, 50) + Plain("dd", 0, 0, 10, 10, "XIsDocked=\"True\" YIsDocked=\"True\"");
    Scene s({Root(View(200, 100, 16, content, Params({{"AUTO_CLIENT_EXTENT_Y", "true"}})))});
    LScrollView* view = s.View();
    const RCPtr<LControl> a = s.Find(u"a");
    const RCPtr<LControl> dd = s.Find(u"dd");
    EXPECT_EQ(50, view->GetClientExtent().y);
    EXPECT_EQ("-", Bars(*view));

    const auto moveTo = [](const RCPtr<LControl>& child, double y)
    {
        PositionSpec position = child->GetLayout()->GetPosition(1);
        position.abs = y;
        child->SetAxisPlacement(1, position, child->GetLayout()->GetSize(1));
    };
    moveTo(a, 80);
    EXPECT_EQ(130, view->GetClientExtent().y);
    EXPECT_EQ("v", Bars(*view));

    // A child docked on both axes does not count, wherever it goes.
    moveTo(dd, 500);
    EXPECT_EQ(130, view->GetClientExtent().y);
    EXPECT_EQ("v", Bars(*view));

    // A removed child no longer counts.
    a->Detach();
    EXPECT_EQ(0, view->GetClientExtent().y);
    EXPECT_EQ("-", Bars(*view));
}

TEST(ScrollViewTest, TheScrollRangeIsTheExtentBeyondTheClientArea)
{
    Scene s({Root(View(200, 100, 16))});
    LScrollView* view = s.View();
    struct Case
    {
        double width, height, maxX, maxY;
    };
    for (const Case& c : {Case{0, 0, kMaxCoordinate, kMaxCoordinate}, Case{150, 90, 0, 0},
                          Case{1000, 50, 800, 0}, Case{1000, 400, 816, 316}})
    {
        view->SetClientExtent(c.width, c.height);
        const RectD range = view->GetScrollRange();
        EXPECT_EQ(c.maxX, range.width) << c.width;
        EXPECT_EQ(c.maxY, range.height) << c.width;
    }
}

// ---------------------------------------------------------------------------
// Pixel scrolling

TEST(ScrollViewTest, PixelScrollingGivesTheBarsRangesStepsAndThumbs)
{
    Scene s({Root(View(200, 100, 16))});
    LScrollView* view = s.View();
    view->SetClientExtent(1000, 400);
    ASSERT_EQ("vh", Bars(*view));
    const RCPtr<LScrollbar> v = view->GetVBar();
    const RCPtr<LScrollbar> h = view->GetHBar();

    // Client 184 x 84.
    EXPECT_EQ(316, v->GetRangeMax());
    EXPECT_EQ(816, h->GetRangeMax());
    EXPECT_EQ(double(84.0f / 400.0f), v->GetPageProportion());
    EXPECT_EQ(double(84.0f / 316.0f), v->GetPageStep());
    EXPECT_EQ(double(84.0f / 316.0f) / 10, v->GetLineStep());
    EXPECT_EQ(double(184.0f / 816.0f), h->GetPageStep());
    // The thumbs: the track is the bar's length, the minimum the thumb's
    // width across it (16).
    EXPECT_EQ(18, v->GetThumb()->GetFrameRect().height); // 84 * 0.21 = 17.64
    EXPECT_EQ(34, h->GetThumb()->GetFrameRect().width);  // 184 * 0.184 = 33.856

    // The content fits: everything is 1.
    view->SetClientExtent(150, 50);
    EXPECT_EQ(1.0, v->GetPageProportion());
    EXPECT_EQ(1.0, v->GetPageStep());
    EXPECT_EQ(0.1, v->GetLineStep());
}

TEST(ScrollViewTest, TheBarsAndTheOffsetFollowEachOther)
{
    Scene s({Root(View(200, 100, 16, Plain("a", 0, 0, 1000, 400)))});
    LScrollView* view = s.View();
    view->SetClientExtent(1000, 400);
    const RCPtr<LScrollbar> v = view->GetVBar();
    const RCPtr<LScrollbar> h = view->GetHBar();
    const RCPtr<Counter> counter = Counter::Create();
    counter->RegisterNotification(RCPtr<LNotificationDistributor>(view), NID_SCROLL_OFFSET_CHANGE);

    // Bar to offset: the mapped value, rounded.
    v->SetValue(0.5);
    EXPECT_EQ(158, view->GetScrollOffset().y);
    h->SetValue(0.1);
    EXPECT_EQ(82, view->GetScrollOffset().x); // 81.6
    EXPECT_EQ(2, counter->Count("NID_SCROLL_OFFSET_CHANGE"));

    // Offset to bar: one scroll, the bar moved without scrolling again.
    view->SetScrollOffset(PointT<double>(204, 79));
    EXPECT_EQ(3, counter->Count("NID_SCROLL_OFFSET_CHANGE"));
    EXPECT_DOUBLE_EQ(0.25, v->GetValue());
    EXPECT_DOUBLE_EQ(0.25, h->GetValue());
    // The thumb follows its bar: (84 - 18) * 0.25 = 16.5.
    EXPECT_EQ(17, v->GetThumb()->GetFrameRect().y);

    // The view still hears its bars afterwards.
    v->SetValue(1.0);
    EXPECT_EQ(316, view->GetScrollOffset().y);

    // A larger extent keeps the content where it was: the bar keeps its
    // mapped value in the new range.
    view->SetClientExtent(1000, 800);
    EXPECT_EQ(316, view->GetScrollOffset().y);
    EXPECT_DOUBLE_EQ(316.0 / 716.0, v->GetValue());
    counter->UnregisterAllNotifications();
}

TEST(ScrollViewTest, DockedChildrenKeepTheirPlaceWhileTheContentScrolls)
{
    // hdr is docked on Y; below is placed under it and scrolls with the
    // content; the bars (docked on both axes) stay at the edges.
    const std::string content = Plain("hdr", 0, 0, 100, 10, "YIsDocked=\"True\"") +
                                Plain("below", 0, 0, 100, 10, "YPositionToControl=\"hdr\" YPositionRel=\"1\"") +
                                Plain("big", 0, 0, 50, 1000);
    Scene s({Root(View(200, 100, 16, content, Params({{"AUTO_CLIENT_EXTENT_Y", "true"}})))});
    LScrollView* view = s.View();
    ASSERT_EQ("v", Bars(*view));
    for (const double y : {300.0, 900.0, 0.0})
    {
        view->SetScrollOffset(PointT<double>(0, y));
        EXPECT_EQ(y, s.Find(u"hdr")->GetFrameRect().y) << y;
        EXPECT_EQ(10, s.Find(u"below")->GetFrameRect().y) << y;
        EXPECT_EQ(y, view->GetVBar()->GetFrameRect().y) << y;
        EXPECT_EQ(y + 100, view->GetCorner()->GetFrameRect().y) << y;
    }
}

// ---------------------------------------------------------------------------
// Into view

// A 200 x 100 view with 16-pixel bars: a 1000 x 400 extent leaves a client
// area of 184 x 84, scrolled 0..816 and 0..316.
TEST(ScrollViewTest, ARectangleIsScrolledIntoViewTheLeastDistanceWithinTheRange)
{
    struct Case
    {
        const char* what;
        double fromX, fromY;
        RectD rect;
        double x, y;
    };
    const Case cases[] = {
        {"in view", 30, 40, RectD(40, 50, 20, 20), 30, 40},
        {"right and below", 0, 0, RectD(300, 100, 50, 20), 166, 36},
        {"left and above", 500, 200, RectD(100, 50, 20, 20), 100, 50},
        {"larger than the view: its left and top edges", 0, 0, RectD(100, 100, 400, 200), 100, 100},
        {"larger, reached from beyond", 700, 300, RectD(100, 100, 400, 200), 100, 100},
        {"past the extent", 0, 0, RectD(990, 390, 50, 50), 816, 316},
        {"before the origin", 300, 300, RectD(-20, -10, 10, 10), 0, 0},
    };
    for (const Case& c : cases)
    {
        Scene s({Root(View(200, 100, 16))});
        LScrollView* view = s.View();
        view->SetClientExtent(1000, 400);
        view->SetScrollOffset(PointT<double>(c.fromX, c.fromY));
        const bool moved = view->ScrollRectIntoView(c.rect);
        EXPECT_EQ(c.x, view->GetScrollOffset().x) << c.what;
        EXPECT_EQ(c.y, view->GetScrollOffset().y) << c.what;
        EXPECT_EQ(moved, c.x != c.fromX || c.y != c.fromY) << c.what;
        // The bars stand where the offset does.
        EXPECT_DOUBLE_EQ(c.x / 816, view->GetHBar()->GetValue()) << c.what;
        EXPECT_DOUBLE_EQ(c.y / 316, view->GetVBar()->GetValue()) << c.what;
    }

    // Only an axis with a shown bar that scrolls by pixels moves: the height
    // fits (no vertical bar, the client area 200 wide), and the rows of a
    // list are its own business.
    Scene s({Root(View(200, 100, 16))});
    LScrollView* view = s.View();
    view->SetClientExtent(1000, 80);
    ASSERT_EQ("h", Bars(*view));
    EXPECT_TRUE(view->ScrollRectIntoView(RectD(300, 200, 20, 20)));
    EXPECT_EQ(120, view->GetScrollOffset().x);
    EXPECT_EQ(0, view->GetScrollOffset().y);
    view->SetStepScroll(0, true, 20);
    const double stepped = view->GetScrollOffset().x;
    EXPECT_FALSE(view->ScrollRectIntoView(RectD(stepped > 500 ? 0 : 900, 0, 20, 20)));
    EXPECT_EQ(stepped, view->GetScrollOffset().x);
}

// A control in a scroll view inside another: the inner view brings it into
// its own view first, the outer one then shows it where that left it; a
// view without a shown bar stays as it is.
TEST(ScrollViewTest, BringIntoViewScrollsEachViewAroundTheControlInnermostFirst)
{
    const std::string both = Params({{"AUTO_CLIENT_EXTENT_X", "true"}, {"AUTO_CLIENT_EXTENT_Y", "true"}});
    // The inner view (200 x 100 at 100, 50 of the outer one) holds the
    // target at 250, 150: inner extent 270 x 170 in 184 x 84; the outer
    // extent is 300 x 150 in 184 x 84.
    const std::string inner = "<SubControl Class=\"Test.ScrollView\" Name=\"inner\" XPositionAbs=\"100\" "
                              "YPositionAbs=\"50\" XSizeAbs=\"200\" YSizeAbs=\"100\"><Skin Name=\"s_inner\" "
                              "LookList=\"L_white\"/>" +
                              both + Corner(16) + Bar(true) + Bar(false) + Plain("target", 250, 150, 20, 20) +
                              "</SubControl>";
    Scene s({Root(View(200, 100, 16, inner, both) +
                  View(100, 50, 16, Plain("fits", 10, 10, 20, 20), both, true, "quiet"))});
    LScrollView* outer = s.View();
    LScrollView* innerView = s.View(u"inner");
    ASSERT_EQ("vh", Bars(*outer));
    ASSERT_EQ("vh", Bars(*innerView));

    LScrollView::BringIntoView(s.Find(u"target"));
    // Inner: 270 - 184 and 170 - 84.  The target is then at 164, 64 of the
    // inner client area, 264, 114 of the outer content: 284 - 184, 134 - 84.
    EXPECT_EQ(86, innerView->GetScrollOffset().x);
    EXPECT_EQ(86, innerView->GetScrollOffset().y);
    EXPECT_EQ(100, outer->GetScrollOffset().x);
    EXPECT_EQ(50, outer->GetScrollOffset().y);
    const PointT<double> at = s.Find(u"target")->GetOriginInRoot();
    const PointT<double> origin = outer->GetOriginInRoot();
    EXPECT_GE(at.x, origin.x);
    EXPECT_LE(at.x + 20, origin.x + 184);
    EXPECT_GE(at.y, origin.y);
    EXPECT_LE(at.y + 20, origin.y + 84);

    LScrollView::BringIntoView(s.Find(u"fits"));
    EXPECT_EQ("-", Bars(*s.View(u"quiet")));
    EXPECT_EQ(0, s.View(u"quiet")->GetScrollOffset().x);
    LScrollView::BringIntoView(RCPtr<LControl>());
}

// ---------------------------------------------------------------------------
// Step scrolling

TEST(ScrollViewTest, StepScrollingCountsWholeStepsAndScrollsByThem)
{
    // A 200 x 100 view: with only the vertical bar the client height is 100.
    struct Case
    {
        int32_t step;
        double extent;
        double rangeMax, line, page, thumb;
        double barAt;  // a position of the bar (mapped value)
        double offset; // where that scrolls to
    };
    const Case cases[] = {
        {20, 400, 15, 1.0 / 15, 1.0 / 3, 0.25, 7, 140},
        {20, 410, 15, 1.0 / 15, 1.0 / 3, 0.25, 7.9, 140}, // partial steps do not count
        {30, 1000, 30, 1.0 / 30, 0.1, 3.0 / 33, 30, 900},
        {10, 320, 22, 1.0 / 22, 10.0 / 22, 10.0 / 32, 15, 150}, // 15/22 does not lose a step
        {10, 320, 22, 1.0 / 22, 10.0 / 22, 10.0 / 32, 13, 130},
        {50, 101, 0, 1, 1, 1, 0, 0},
        // A step below one pixel scrolls by pixels.
        {0, 400, 300, 0.1 * float(1.0f / 3.0f), double(1.0f / 3.0f), 0.25, 150, 150},
        {-5, 400, 300, 0.1 * float(1.0f / 3.0f), double(1.0f / 3.0f), 0.25, 151, 151},
    };
    for (const Case& c : cases)
    {
        Scene s({Root(View(200, 100, 16))});
        LScrollView* view = s.View();
        view->SetStepScroll(1, true, c.step);
        view->SetClientExtent(0, c.extent);
        const std::string where = std::to_string(c.step) + " " + std::to_string(int(c.extent));
        ASSERT_EQ("v", Bars(*view)) << where;
        ASSERT_EQ(100, view->GetClientRect().height) << where;
        const RCPtr<LScrollbar> v = view->GetVBar();
        EXPECT_EQ(c.rangeMax, v->GetRangeMax()) << where;
        EXPECT_DOUBLE_EQ(c.line, v->GetLineStep()) << where;
        EXPECT_DOUBLE_EQ(c.page, v->GetPageStep()) << where;
        EXPECT_DOUBLE_EQ(c.thumb, v->GetPageProportion()) << where;
        v->SetValue(v->GetNormalizedValue(c.barAt));
        EXPECT_EQ(c.offset, view->GetScrollOffset().y) << where;
        EXPECT_TRUE(std::isfinite(view->GetScrollOffset().y)) << where;
    }
}

TEST(ScrollViewTest, AnOffsetSetInStepScrollingIsNotCorrectedByTheBarsEcho)
{
    // 20 pixels a step, range 0 .. 15 steps.  An offset between two steps
    // moves the bar to 7.5 steps; hearing that back would scroll to step 7.
    Scene s({Root(View(200, 100, 16))});
    LScrollView* view = s.View();
    view->SetStepScroll(1, true, 20);
    view->SetClientExtent(0, 400);
    view->SetScrollOffset(PointT<double>(0, 150));
    EXPECT_EQ(150, view->GetScrollOffset().y);
    EXPECT_DOUBLE_EQ(0.5, view->GetVBar()->GetValue());
}

TEST(ScrollViewTest, AChangedExtentKeepsTheStepTheBarStandsOn)
{
    Scene s({Root(View(200, 100, 16))});
    LScrollView* view = s.View();
    view->SetStepScroll(1, true, 20);
    view->SetClientExtent(0, 400);
    const RCPtr<LScrollbar> v = view->GetVBar();
    v->SetValue(v->GetNormalizedValue(7));
    ASSERT_EQ(140, view->GetScrollOffset().y);

    view->SetClientExtent(0, 600); // 30 steps, range 0 .. 25
    EXPECT_EQ(25, v->GetRangeMax());
    EXPECT_DOUBLE_EQ(7.0 / 25, v->GetValue());
    EXPECT_EQ(140, view->GetScrollOffset().y);

    view->SetClientExtent(0, 200); // 10 steps, range 0 .. 5: the last step
    EXPECT_EQ(5, v->GetRangeMax());
    EXPECT_DOUBLE_EQ(1.0, v->GetValue());
    EXPECT_EQ(100, view->GetScrollOffset().y);
}

// ---------------------------------------------------------------------------
// The wheel

TEST(ScrollViewTest, TheWheelStepsTheRightBarByItsLineOrPageStep)
{
    // bars: "v" only the vertical bar shown, "h" only the horizontal one,
    // "vh" both.  The bars start half-way.
    struct Case
    {
        const char* bars;
        bool horizontalWheel;
        uint32_t modifiers;
        int32_t direction;
        const char* moved;  // "v" or "h"
        double steps;       // in line steps (or page steps with Shift)
    };
    const Case cases[] = {
        {"v", false, 0, kWheelTowardsUser, "v", 1},
        {"v", false, 0, kWheelAwayFromUser, "v", -1},
        {"v", false, kMouseModShift, kWheelTowardsUser, "v", 1},
        {"v", false, kMouseModAlt, kWheelTowardsUser, "v", 1},
        {"h", false, 0, kWheelTowardsUser, "h", 1},
        {"vh", false, 0, kWheelTowardsUser, "v", 1},
        {"vh", false, kMouseModAlt, kWheelTowardsUser, "h", 1},
        {"vh", false, kMouseModAlt | kMouseModShift, kWheelAwayFromUser, "h", -1},
        {"vh", true, 0, kWheelLeft, "h", 1},
        {"vh", true, 0, kWheelRight, "h", -1},
        {"v", true, kMouseModShift, kWheelLeft, "v", 1},
        {"v", true, 0, kWheelRight, "v", -1},
    };
    for (const Case& c : cases)
    {
        Scene s({Root(View(200, 100, 16))});
        LScrollView* view = s.View();
        const std::string bars = c.bars;
        view->SetClientExtent(bars.find('h') != std::string::npos ? 2000 : 100,
                              bars.find('v') != std::string::npos ? 1000 : 50);
        ASSERT_EQ(bars, Bars(*view));
        const RCPtr<LScrollbar> v = view->GetVBar();
        const RCPtr<LScrollbar> h = view->GetHBar();
        v->SetValue(0.5);
        h->SetValue(0.5);
        ASSERT_EQ(0.5, (bars == "h" ? h : v)->GetValue());
        const RCPtr<LScrollbar> moved = std::string(c.moved) == "v" ? v : h;
        const RCPtr<LScrollbar> other = moved == v ? h : v;
        const int32_t axis = moved == v ? 1 : 0;
        const double step = (c.modifiers & kMouseModShift) != 0 ? moved->GetPageStep() : moved->GetLineStep();
        const double start = moved->GetValue();
        const double otherValue = other->GetValue();
        const PointT<double> before = view->GetScrollOffset();

        const SVRESULT result = s.Wheel(50, 50, c.modifiers, c.direction);
        const std::string where = bars + (c.horizontalWheel ? " horizontal " : " vertical ") +
                                  std::to_string(c.modifiers) + " " + std::to_string(c.direction);
        EXPECT_EQ(S_OK, result) << where;
        // The bar moved by the step, and the view scrolled to the pixel that
        // stands for; the bar then shows that pixel.
        const double range = moved->GetRangeMax();
        const double offset = std::round(range * (start + c.steps * step));
        const PointT<double> after = view->GetScrollOffset();
        EXPECT_EQ(offset, axis == 1 ? after.y : after.x) << where;
        EXPECT_DOUBLE_EQ(offset / range, moved->GetValue()) << where;
        EXPECT_EQ(axis == 1 ? before.x : before.y, axis == 1 ? after.x : after.y) << where;
        // A hidden bar stands at 0 after any scroll; a shown one stays.
        if (bars == "vh")
        {
            EXPECT_EQ(otherValue, other->GetValue()) << where;
        }
    }
}

TEST(ScrollViewTest, AWheelStepOverAViewWithoutAShownBarGoesToTheParent)
{
    // "inner" shows no bar; the outer view scrolls.
    const std::string inner = View(100, 60, 10, "", "", true, "inner");
    Scene s({Root(View(200, 100, 16, inner))});
    LScrollView* view = s.View();
    LScrollView* innerView = s.View(u"inner");
    view->SetClientExtent(100, 1000);
    ASSERT_EQ("v", Bars(*view));
    ASSERT_EQ("-", Bars(*innerView));
    const double line = view->GetVBar()->GetLineStep();

    EXPECT_EQ(1, innerView->OnMouseWheel(*LMouseWheelParam::Create(PointT<int32_t>(5, 5), 0, kWheelTowardsUser)));
    EXPECT_EQ(S_OK, s.Wheel(20, 20, 0, kWheelTowardsUser));
    EXPECT_EQ(std::round(line * 900), view->GetScrollOffset().y);
    EXPECT_DOUBLE_EQ(std::round(line * 900) / 900, view->GetVBar()->GetValue());
    EXPECT_EQ(0, innerView->GetScrollOffset().y);
}

// ---------------------------------------------------------------------------
// A skin change

TEST(ScrollViewTest, ASkinChangeReappliesTheBarsWithTheNewThickness)
{
    // 200 x 100 with an extent of 180 x 101: with bars 16 thick only the
    // vertical one is needed; with bars 24 thick the width left (176) is
    // below 180 and both are.
    Scene s({Root(View(200, 100, 16)), Root(View(200, 100, 24))});
    LScrollView* view = s.View();
    view->SetClientExtent(180, 101);
    ASSERT_EQ("v", Bars(*view));
    ASSERT_EQ("184x100", Size(view->GetClientRect()));

    struct Step
    {
        int32_t skin;
        double thickness;
        const char* bars;
        const char* client;
    };
    for (const Step& step : {Step{1, 24, "vh", "176x76"}, Step{0, 16, "v", "184x100"}, Step{1, 24, "vh", "176x76"}})
    {
        ASSERT_EQ(S_OK, s.app->SetSkin(step.skin));
        ASSERT_EQ(view, s.View());
        EXPECT_EQ(step.thickness, view->GetBarThickness().x) << step.skin;
        EXPECT_EQ(step.bars, Bars(*view)) << step.skin;
        EXPECT_EQ(step.client, Size(view->GetClientRect())) << step.skin;
        EXPECT_EQ(step.thickness, view->GetVBar()->GetFrameRect().width) << step.skin;
        // The bars' handlers are registered once.
        EXPECT_EQ(2u, view->GetScrollHandler()->GetHandlerCount()) << step.skin;
    }
    // The bars still scroll the view.
    view->GetVBar()->SetValue(1.0);
    EXPECT_EQ(25, view->GetScrollOffset().y);
}

TEST(ScrollViewTest, AViewHeldOnlyByItsTreeIsReleasedWithIt)
{
    const int64_t before = LControl::GetLiveCount();
    {
        Scene s({Root(View(200, 100, 16, Plain("a", 0, 0, 500, 500)))});
        s.View()->SetClientExtent(500, 500);
        s.Wheel(50, 50, 0, kWheelTowardsUser);
        s.held.RemoveAll();
    }
    EXPECT_EQ(before, LControl::GetLiveCount());
}

} // namespace
