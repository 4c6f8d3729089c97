// Hit testing: which control lies under a point of the window, with
// transparency, clipping, docking, hidden and excluded controls and the hit
// priority of unclipped controls.
#include "PaintTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace PaintTest;

// root (white, 200 x 150) holds:
//   a red (10, 10, 40, 40); b blue (30, 30, 40, 40), drawn after a;
//   clear (100, 10, 40, 40): transparent everywhere;
//   edge (150, 10, 40, 40): transparent but for a red strip x 30..40;
//   framed (20, 80, 100, 60): client area (10, 10, 80, 40) in its own
//     coordinates, i.e. (30, 90)-(110, 130) of the window, with
//       fc red (75, 0, 20, 20): (105, 90)-(125, 110), partly beyond the client;
//       fd blue docked on both axes (-10, -10, 10, 10): (20, 80)-(30, 90);
//       fu yellow, unclipped (85, 30, 30, 30): (115, 120)-(145, 150);
//   hidden red (150, 80, 30, 30), not visible;
//   bare (150, 50, 40, 20) without looks, with a red child (0, 0, 10, 10);
//   green (130, 100, 30, 30), unclipped with Z_Order -5: (130, 100)-(160, 130),
//     overlapping fu at (130..145, 120..130).
const std::string kScene = Ctl(
    "root", 0, 0, 10, 10, "L_white",
    Ctl("a", 10, 10, 40, 40, "L_red") + Ctl("b", 30, 30, 40, 40, "L_blue") +
        Ctl("clear", 100, 10, 40, 40, "L_clear") + Ctl("edge", 150, 10, 40, 40, "L_edge") +
        Ctl("framed", 20, 80, 100, 60, "L_framed",
            Ctl("fc", 75, 0, 20, 20, "L_red") +
                Ctl("fd", -10, -10, 10, 10, "L_blue", "", "XIsDocked=\"True\" YIsDocked=\"True\"") +
                Ctl("fu", 85, 30, 30, 30, "L_yellow", "", "ClipToParent=\"False\"")) +
        Ctl("hidden", 150, 80, 30, 30, "L_red", "", "IsVisible=\"False\"") +
        Ctl("bare", 150, 50, 40, 20, "", Ctl("bareKid", 0, 0, 10, 10, "L_red")) +
        Ctl("green", 130, 100, 30, 30, "L_green", "", "ClipToParent=\"False\" Z_Order=\"-5\""));

// Walks one table over one shown scene. The last argument of GetControlAtPoint stays false, so the
// queries do not move the hover control and the rows do not depend on their order.
TEST(ControlHitTest, TheControlUnderAPoint)
{
    PaintFixture f(kScene);
    ASSERT_TRUE(f.Show(u"root"));
    struct Case
    {
        int32_t x, y;
        const char16_t* found; // nullptr: nothing
        // Expected point in the found control's own coordinates: the window point less the
        // control's origin. fc starts at 30 + 75 = 105, 90 in the window, so (107, 95) becomes (2,
        // 5). Rows that expect nothing leave it unchecked.
        PointT<int32_t> local;
        const char* why;
    };
    // Points on borders show that a control covers its left and top edge but not its right and
    // bottom one: b spans 30..69 on both axes, so 69 still hits it and 70 does not.
    const Case cases[] = {
        {15, 15, u"a", {5, 5}, "a alone"},
        {40, 40, u"b", {10, 10}, "b is drawn after a"},
        {30, 30, u"b", {0, 0}, "left and top edges belong to the control"},
        {69, 69, u"b", {39, 39}, "last pixel of b"},
        {70, 50, u"root", {70, 50}, "right edge is outside"},
        {110, 20, u"root", {110, 20}, "clear is transparent: the point falls through"},
        {155, 20, u"root", {155, 20}, "edge is transparent here"},
        {185, 20, u"edge", {35, 10}, "edge's red strip"},
        {107, 95, u"fc", {2, 5}, "fc inside framed's client area"},
        {115, 95, u"root", {115, 95}, "fc beyond framed's client area; framed is transparent there"},
        {25, 85, u"fd", {5, 5}, "docked on both axes: found outside the client area"},
        {22, 120, u"framed", {2, 40}, "framed's own non-client strip"},
        {140, 145, u"fu", {25, 25}, "unclipped: found outside framed"},
        {140, 125, u"fu", {25, 5}, "fu (Z 0) over green (Z -5)"},
        {135, 105, u"green", {5, 5}, "green alone"},
        {160, 90, u"root", {160, 90}, "hidden controls are not found"},
        {155, 55, u"root", {155, 55}, "no weighted look: neither bare nor its child"},
        {-1, 5, nullptr, {0, 0}, "outside the window"},
        {200, 5, nullptr, {0, 0}, "outside the window"},
    };
    for (const Case& c : cases)
    {
        // No row expects -7, so a hit that left the output point unwritten would fail the
        // comparison below.
        PointT<int32_t> local(-7, -7);
        const RCPtr<LControl> found = f.window->GetControlAtPoint(PointT<int32_t>(c.x, c.y), local, false);
        // Stands before the checks, so a failure in this round also names the point and the reason
        // for the row.
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + ": " + c.why);
        if (c.found == nullptr)
        {
            // With nothing found there is no control to ask for a name, so the round must end
            // here.
            EXPECT_FALSE(found);
            continue;
        }
        // A failed ASSERT leaves the whole test, not just this row; the name below is read through
        // the pointer.
        ASSERT_TRUE(found);
        EXPECT_EQ(std::u16string(c.found), U(found->GetName()));
        EXPECT_EQ(c.local.x, local.x);
        EXPECT_EQ(c.local.y, local.y);
    }
}

// Uses (40, 40), which lies in both a and b. Normally b wins as the later one, so getting a shows
// that the search goes on below an excluded control instead of ending there.
TEST(ControlHitTest, AnExcludedControlLetsThePointThrough)
{
    PaintFixture f(kScene);
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> b = f.Find(u"b");
    PointT<int32_t> local;
    b->SetHitTestExcluded(true);
    RCPtr<LControl> found = f.window->GetControlAtPoint(PointT<int32_t>(40, 40), local, false);
    ASSERT_TRUE(found);
    EXPECT_EQ(u"a", U(found->GetName()));
    // Clearing the flag must bring b back at the very next query; nothing is drawn or laid out in
    // between.
    b->SetHitTestExcluded(false);
    found = f.window->GetControlAtPoint(PointT<int32_t>(40, 40), local, false);
    EXPECT_EQ(u"b", U(found->GetName()));
}

// HitTest takes the control's own coordinates, so a's place at (10, 10) plays no part: 0..39 is
// inside on each axis and 40 is outside. Both axes must match, hence the rows with only one
// coordinate off.
TEST(ControlHitTest, HitTestIsInsideTheFrameLeftAndTopInclusive)
{
    PaintFixture f(kScene);
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> a = f.Find(u"a"); // 40 x 40
    struct Case
    {
        int32_t x, y;
        bool inside;
    };
    // The INT_MAX and INT_MIN rows guard against arithmetic on the point: adding a's position 10
    // to INT_MAX, for example, would overflow.
    for (const Case& c : {Case{0, 0, true}, Case{39, 39, true}, Case{40, 0, false}, Case{0, 40, false},
                          Case{-1, 0, false}, Case{0, -1, false}, Case{INT_MAX, 0, false}, Case{INT_MIN, INT_MIN, false}})
        EXPECT_EQ(c.inside, a->HitTest(PointT<int32_t>(c.x, c.y))) << c.x << ", " << c.y;
}

// Separates two questions: GetColorAtPoint reads the look with the given index whatever its
// weight, while IsTransparentAt goes by the looks that have a weight.
TEST(ControlHitTest, TransparencyFollowsTheWeightedLooks)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white", Ctl("t", 10, 10, 40, 40, "two")));
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> t = f.Find(u"t");
    EXPECT_FALSE(t->IsTransparentAt(PointT<int32_t>(5, 5)));
    EXPECT_EQ(kRed, t->GetColorAtPoint(PointT<int32_t>(5, 5), 0));
    EXPECT_EQ(kBlue, t->GetColorAtPoint(PointT<int32_t>(5, 5), 1));
    // The control is 40 wide, so x = 50 is beyond the look. The answer has 0 in its top byte,
    // which the test expects again below for a control without looks.
    EXPECT_EQ(0x00FFFFFFu, t->GetColorAtPoint(PointT<int32_t>(50, 5), 0)) << "outside the look";
    // Look 0 was the one that carried a weight. Once it is 0 the same point counts as transparent,
    // although both looks are still attached.
    EXPECT_EQ(S_OK, t->SetLookWeight(0, 0.0f, false));
    EXPECT_TRUE(t->IsTransparentAt(PointT<int32_t>(5, 5))) << "no look with a weight";

    // A control without looks is transparent everywhere and has no colour.
    PaintFixture g(Ctl("root", 0, 0, 10, 10, "L_white", Ctl("n", 10, 10, 40, 40, "")));
    ASSERT_TRUE(g.Show(u"root"));
    const RCPtr<LControl> n = g.Find(u"n");
    EXPECT_TRUE(n->IsTransparentAt(PointT<int32_t>(5, 5)));
    EXPECT_EQ(0x00FFFFFFu, n->GetColorAtPoint(PointT<int32_t>(5, 5), 0));
}

// The priority is the maximum over the control and its ancestors, counting the unclipped ones: w
// is clipped itself but inherits 7 through v and u. INT_MIN marks a chain without an unclipped
// control, so it ranks below any Z order.
TEST(ControlHitTest, HitPriorityIsTheHighestZOrderOfTheUnclippedAncestors)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("p", 0, 0, 50, 50, "L_gray",
                           Ctl("u", 0, 0, 40, 40, "L_red",
                               Ctl("v", 0, 0, 20, 20, "L_blue", Ctl("w", 0, 0, 10, 10, "L_green"),
                                   "ClipToParent=\"False\" Z_Order=\"3\""),
                               "ClipToParent=\"False\" Z_Order=\"7\""))));
    ASSERT_TRUE(f.Show(u"root"));
    EXPECT_EQ(INT_MIN, f.Find(u"p")->GetHitPriority());
    EXPECT_EQ(7, f.Find(u"u")->GetHitPriority());
    EXPECT_EQ(7, f.Find(u"v")->GetHitPriority()) << "the larger of 3 and 7";
    EXPECT_EQ(7, f.Find(u"w")->GetHitPriority());

    // The four controls share the corner (0, 0) and shrink from p to w, so each point leaves one
    // more behind: 5 is in all four, 15 is past w, 30 past v and 45 past u. With equal priority 7
    // the innermost hit wins.
    PointT<int32_t> local;
    EXPECT_EQ(u"w", U(f.window->GetControlAtPoint(PointT<int32_t>(5, 5), local, false)->GetName()));
    EXPECT_EQ(u"v", U(f.window->GetControlAtPoint(PointT<int32_t>(15, 15), local, false)->GetName()));
    EXPECT_EQ(u"u", U(f.window->GetControlAtPoint(PointT<int32_t>(30, 30), local, false)->GetName()));
    EXPECT_EQ(u"p", U(f.window->GetControlAtPoint(PointT<int32_t>(45, 45), local, false)->GetName()));
}

// Asks for the same point twice and changes just the last argument, so the hover control can only
// come from that flag. The first query must leave it empty.
TEST(ControlHitTest, TheHoverControlFollowsWhenAsked)
{
    PaintFixture f(kScene);
    ASSERT_TRUE(f.Show(u"root"));
    PointT<int32_t> local;
    f.window->GetControlAtPoint(PointT<int32_t>(15, 15), local, false);
    EXPECT_FALSE(f.window->GetHoverControl());
    f.window->GetControlAtPoint(PointT<int32_t>(15, 15), local, true);
    ASSERT_TRUE(f.window->GetHoverControl());
    EXPECT_EQ(u"a", U(f.window->GetHoverControl()->GetName()));
}

} // namespace
