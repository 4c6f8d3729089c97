// Painting of the control tree into a back buffer: paint order, clipping,
// the second pass of the unclipped controls by Z_Order, look weights and
// opacity, the paint hooks, the update region; invalidation up into the root
// window's region.
#include "PaintTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace PaintTest;

// One expected pixel. The position is in window coordinates, not relative to the control that
// draws there, so offsets of nested controls have to be added up before a row is written. The text
// in why names the rule that the pixel proves and appears in the failure message.
struct PixelCase
{
    int32_t x;
    int32_t y;
    uint32_t argb;
    const char* why;
};

// Uses EXPECT rather than ASSERT, so one run reports every wrong pixel in the table. Both colours
// go through Hex to make a mismatch readable as a colour.
void ExpectPixels(const PaintFixture& f, const std::vector<PixelCase>& cases)
{
    for (const PixelCase& c : cases)
        EXPECT_EQ(Hex(c.argb), Hex(f.Pixel(c.x, c.y))) << "(" << c.x << ", " << c.y << "): " << c.why;
}

// Journal lines about controls other than the root.
std::vector<std::string> JournalWithout(const std::string& name)
{
    std::vector<std::string> lines;
    for (const std::string& line : Journal())
    {
        // The name has to stand between two spaces, as in "AfterLooks root 1". Longer names that
        // merely contain it are therefore kept, and so is a line that ends with the name, such as
        // "Focus box".
        if (line.find(" " + name + " ") == std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// ---------------------------------------------------------------------------
// Order, clipping and the second pass, on pixels

const std::string kOrderScene = Ctl(
    "root", 0, 0, 10, 10, "L_white",
    Ctl("a", 10, 10, 40, 40, "L_red") + Ctl("b", 30, 30, 40, 40, "L_blue") +
        // Among clipped siblings the higher Z_Order is drawn later, whatever
        // the order in the skin.
        Ctl("low", 100, 10, 40, 40, "L_green", "", "Z_Order=\"5\"") +
        Ctl("high", 120, 10, 40, 40, "L_yellow", "", "Z_Order=\"1\"") +
        // p (60 x 40 at 10, 80) holds a child reaching out of it, and an
        // unclipped one above it; q, a later sibling of p, covers part of the
        // unclipped child's place.
        Ctl("p", 10, 80, 60, 40, "L_gray",
            Ctl("c", 50, 20, 30, 30, "L_black") +
                Ctl("u", 50, -10, 30, 20, "L_yellow", "", "ClipToParent=\"False\"")) +
        Ctl("q", 75, 60, 40, 40, "L_blue") + Ctl("hidden", 150, 100, 30, 30, "L_red", "", "IsVisible=\"False\""));

// Each pixel below is chosen where two rules would give different colours, so moving a control in
// the scene means working the overlaps out again.
TEST(ControlPaint, TreeIsDrawnInDrawingOrderClippedToEachParentWithUnclippedControlsOnTop)
{
    PaintFixture f(kOrderScene);
    // A skin that failed to load would make every later check fail for an unrelated reason, so the
    // test stops here.
    ASSERT_EQ(S_OK, f.loadResult);
    ASSERT_TRUE(f.Show(u"root"));
    const RectRegion painted = f.Paint();
    // The first paint after showing has to cover the window as one rectangle.
    EXPECT_EQ(1u, painted.GetCount());
    f.SavePng("order");

    // In window coordinates a spans 10..50 and b 30..70 on both axes, so (40, 40) lies in both. c
    // spans 60..90 by 100..130 but p ends at x 70 and y 120, so (75, 105) and (65, 125) are inside
    // c and outside p. u spans 60..90 by 70..90 and q 75..115 by 60..100, so (80, 80) lies in both
    // and shows which was painted last.
    ExpectPixels(f, {
                        {5, 5, kWhite, "the root's look"},
                        {15, 15, kRed, "a alone"},
                        {40, 40, kBlue, "b is drawn after a"},
                        {65, 65, kBlue, "b alone"},
                        {110, 20, kGreen, "low alone"},
                        {130, 20, kGreen, "low (Z 5) over high (Z 1)"},
                        {150, 20, kYellow, "high alone"},
                        {20, 90, kGray, "p"},
                        {65, 105, kBlack, "c inside p"},
                        {75, 105, kWhite, "c is clipped to p's frame"},
                        {65, 125, kWhite, "c is clipped below p too"},
                        {85, 75, kYellow, "u outside p: not clipped"},
                        {80, 80, kYellow, "u is drawn after q, its parent's later sibling"},
                        {100, 80, kBlue, "q beside u"},
                        {160, 110, kWhite, "a hidden control draws nothing"},
                    });
}

// The two unclipped controls sit in different subtrees and cover the same square, so the colour on
// top depends on how the second pass sorts them and not on how their parents are ordered.
TEST(ControlPaint, UnclippedControlsArePaintedByZOrderWhateverTheirPlaceInTheTree)
{
    struct Case
    {
        const char* first;  // Z_Order of the unclipped control in the first subtree
        const char* second; // ... in the second
        uint32_t top;       // the colour that ends up on top
    };
    const Case cases[] = {
        {"5", "2", kRed},  // the first subtree's (red) has the higher Z_Order
        {"2", "5", kBlue}, // the second's (blue)
        {"3", "3", kBlue}, // equal: in the order the tree listed them
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                           Ctl("m1", 10, 10, 20, 20, "L_gray",
                               Ctl("one", 5, 5, 40, 40, "L_red", "",
                                   std::string("ClipToParent=\"False\" Z_Order=\"") + c.first + "\"")) +
                               Ctl("m2", 30, 30, 20, 20, "L_gray",
                                   Ctl("two", -15, -15, 40, 40, "L_blue", "",
                                       std::string("ClipToParent=\"False\" Z_Order=\"") + c.second + "\""))));
        ASSERT_TRUE(f.Show(u"root"));
        f.Paint();
        // Both cover (15..55, 15..55) of the window.
        EXPECT_EQ(Hex(c.top), Hex(f.Pixel(35, 35)));
        // (35, 35) lies inside m2, which spans 30..50, while (50, 50) lies outside both gray
        // parents. The winner has to be the same above a parent and beyond it.
        EXPECT_EQ(Hex(c.top), Hex(f.Pixel(50, 50)));

        PointT<int32_t> local;
        // Hit testing must agree with painting: the control found at a point is the one whose
        // colour is on top there. Changing the sort order or the handling of ties in only one of
        // the two would break this.
        const RCPtr<LControl> hit = f.window->GetControlAtPoint(PointT<int32_t>(35, 35), local, false);
        ASSERT_TRUE(hit);
        EXPECT_EQ(c.top == kRed ? u"one" : u"two", U(hit->GetName()));
    }
}

TEST(ControlPaint, UnclippedControlsInsideUnclippedControlsArePaintedOnceAboveTheirParent)
{
    // outer (unclipped, Z 1) holds inner (unclipped, Z 0): inner is collected
    // while outer paints in the second pass, and drawn after it.
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("box", 10, 10, 20, 20, "L_gray",
                           Ctl("outer", 30, 0, 40, 40, "L_green",
                               Ctl("inner", 30, 0, 20, 20, "L_red", "", "ClipToParent=\"False\""),
                               "ClipToParent=\"False\" Z_Order=\"1\""))));
    ASSERT_TRUE(f.Show(u"root"));
    f.Paint();
    // In the window outer spans 40..80 and inner 70..90 horizontally. (45, 15) belongs to outer
    // alone, while (75, 15) lies in both, so red there proves that inner came after outer although
    // its Z_Order is lower.
    EXPECT_EQ(Hex(kGreen), Hex(f.Pixel(45, 15)));
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(75, 15))) << "inner reaches out of outer";
    const std::vector<std::string> hooks = JournalWithout("root");
    // A count of one excludes a double paint, once as an ordinary child of outer and again from
    // the list of collected controls. Pixels alone could not show this, because opaque red painted
    // twice looks the same.
    EXPECT_EQ(1, std::count(hooks.begin(), hooks.end(), "AfterLooks inner 1"));
    EXPECT_EQ(1, std::count(hooks.begin(), hooks.end(), "AfterLooks outer 1"));
}

TEST(ControlPaint, ChildrenAreClippedToTheLooksClientAreaUnlessDockedOnBothAxes)
{
    // framed: 100 x 80 at (20, 20), client area (10, 10, 80, 60).
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("framed", 20, 20, 100, 80, "L_framed",
                           Ctl("inside", 70, 0, 20, 20, "L_red") +
                               Ctl("docked", -10, 50, 10, 20, "L_blue", "", "XIsDocked=\"True\" YIsDocked=\"True\"") +
                               Ctl("one", 70, 50, 20, 20, "L_yellow", "", "XIsDocked=\"True\""))));
    // The client area spans 30..110 by 30..90 in the window. inside starts at x 100 and is 20
    // wide, so only 100..110 is visible. docked lands at 20..30 by 80..100, in the left strip
    // outside the client area. one spans 100..120 by 80..100 and loses everything from x 110 and
    // from y 90 on.
    ASSERT_TRUE(f.Show(u"root"));
    f.Paint();
    f.SavePng("client");
    // The white pixels at (112, 35) and (105, 95) are inside framed's own frame but outside its
    // client area. They tell clipping to the client area from clipping to the frame only because
    // the look leaves those margins unpainted.
    ExpectPixels(f, {
                        {25, 50, kBlack, "the non-client strip of the look"},
                        {40, 40, kGray, "the client part"},
                        {105, 35, kRed, "inside, within the client area"},
                        {112, 35, kWhite, "inside, beyond the client area: clipped"},
                        {25, 85, kBlue, "docked on both axes: over the non-client strip"},
                        {105, 85, kYellow, "docked on one axis: in the client area"},
                        {105, 95, kWhite, "docked on one axis: clipped to the client area"},
                    });
}

// ---------------------------------------------------------------------------
// Weights, opacity and hooks

TEST(ControlPaint, EveryLookIsDrawnUnderItsWeightAndTheChildrenOncePerWeightedLook)
{
    // w starts without looks, so the two recording looks added below get the indexes 0 and 1. k is
    // there to show how often the children are painted and with what weight.
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("w", 10, 10, 50, 50, "", Ctl("k", 0, 0, 10, 10, "L_red"))));
    const RCPtr<LControl> root = f.Show(u"root");
    ASSERT_TRUE(root);
    const RCPtr<LControl> w = f.Find(u"w");
    ASSERT_TRUE(w);
    for (const char* tag : {"A", "B"})
    {
        RCPtr<LLook> look(new RecordingLook(tag));
        look->SetSize(50, 50);
        // AddLook answers the index of the new look: 0 for "A" and 1 for "B". The weights set
        // below rely on those indexes.
        EXPECT_EQ(tag[0] - 'A', w->AddLook(look));
    }
    EXPECT_EQ(S_OK, w->SetLookWeight(0, 0.25f, false));
    EXPECT_EQ(S_OK, w->SetLookWeight(1, 0.75f, false));
    // Opacity multiplies each look's weight: 0.25 * 0.5 = 0.125 for A and 0.75 * 0.5 = 0.375 for
    // B. These products, and the opacity itself, are exactly representable in binary, so the
    // journal text is stable.
    w->SetOpacity(0.5f);
    // Drops what the set-up invalidated; the next line then marks the whole window, so the paint
    // does not depend on which setters invalidate.
    f.Pending();
    f.window->Invalidate(RectL(0, 0, 200, 150));
    Journal().clear();
    f.Paint();
    // The client parts of both looks come first, then both non-client parts, then w's own hook
    // with the plain opacity. After that each look draws its label and the whole child tree under
    // its weight, so k is painted twice, at 0.125 and at 0.375.
    EXPECT_EQ((std::vector<std::string>{"Client A 0.125", "Client B 0.375", "NonClient A 0.125",
                                        "NonClient B 0.375", "AfterLooks w 0.5", "Label A 0.125",
                                        "AfterLooks k 0.125", "AfterChildren k 0.125", "Label B 0.375",
                                        "AfterLooks k 0.375", "AfterChildren k 0.375", "AfterChildren w 0.5"}),
              JournalWithout("root"));

    // SetLookIndex leaves one look with weight 1.
    EXPECT_EQ(S_OK, w->SetLookIndex(1, true));
    Journal().clear();
    f.Paint();
    // B now has weight 1, so its parts and k get 1 * 0.5 = 0.5, and A leaves no line at all. No
    // Invalidate call precedes this paint, so it relies on SetLookIndex having invalidated w.
    EXPECT_EQ((std::vector<std::string>{"Client B 0.5", "NonClient B 0.5", "AfterLooks w 0.5", "Label B 0.5",
                                        "AfterLooks k 0.5", "AfterChildren k 0.5", "AfterChildren w 0.5"}),
              JournalWithout("root"));
}

// Whether children are painted depends on the weight of a look entry, not on whether the entry
// holds a look. The hooks of the control itself run in both cases.
TEST(ControlPaint, NullAndUnweightedLooks)
{
    // nullFirst: look 0 is a null entry (weight 1), look 1 green (weight 0);
    // bare: no looks at all.
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("nullFirst", 10, 10, 40, 40, "nullFirst", Ctl("nk", 0, 0, 10, 10, "L_red")) +
                           Ctl("bare", 60, 10, 40, 40, "", Ctl("bk", 0, 0, 10, 10, "L_red"))));
    ASSERT_TRUE(f.Show(u"root"));
    f.Paint();
    // (30, 30) lies in nullFirst but outside nk, which ends at 20, so green there would mean that
    // the look of weight 0 was drawn. (65, 15) lies inside bk, so white shows that bk was skipped.
    ExpectPixels(f, {
                        {30, 30, kWhite, "a null look draws no parts"},
                        {15, 15, kRed, "but the children of a weighted null entry are painted"},
                        {65, 15, kWhite, "no look with weight: the children are not painted"},
                    });
    // The journal confirms the pixels: nk has both of its hooks, bk has none, and bare still gets
    // its own pair with weight 1.
    const std::vector<std::string> hooks = JournalWithout("root");
    EXPECT_EQ((std::vector<std::string>{"AfterLooks nullFirst 1", "AfterLooks nk 1", "AfterChildren nk 1",
                                        "AfterChildren nullFirst 1", "AfterLooks bare 1", "AfterChildren bare 1"}),
              hooks);
}

TEST(ControlPaint, OnlyControlsMeetingTheUpdateRegionAreDrawn)
{
    PaintFixture f(kOrderScene);
    ASSERT_TRUE(f.Show(u"root"));
    f.Paint();
    // a's look goes: its frame is invalidated, and only what meets it is
    // painted again.
    const RCPtr<LControl> a = f.Find(u"a");
    // Weight 0 on its only look makes a draw nothing, yet a stays visible and still takes part in
    // painting.
    ASSERT_EQ(S_OK, a->SetLookWeight(0, 0.0f, false));
    const std::vector<RectL> pending = f.Pending();
    ASSERT_EQ(1u, pending.size());
    EXPECT_EQ(RectL(10, 10, 40, 40), pending[0]);

    // Pending took the rectangle out of the window's region, so it has to be put back or the next
    // paint would have nothing to do.
    f.window->Invalidate(pending[0]);
    Journal().clear();
    f.Paint();
    const std::vector<std::string>& hooks = Journal();
    // Looks for the hook line with weight 1, so it tells whether a control was visited and not
    // whether it drew anything. That is why a counts as painted below although its pixels are
    // white. A control painted at another opacity would not be found.
    auto painted = [&](const std::string& name) {
        return std::find(hooks.begin(), hooks.end(), "AfterLooks " + name + " 1") != hooks.end();
    };
    EXPECT_TRUE(painted("root"));
    EXPECT_TRUE(painted("a"));
    EXPECT_TRUE(painted("b")) << "b overlaps a";
    EXPECT_FALSE(painted("low"));
    EXPECT_FALSE(painted("p"));
    EXPECT_FALSE(painted("u"));
    // The update region spans 10..50 on both axes. b starts at 30 and meets it, while low starts
    // at x 100 and p and u lie below y 50. The green at (110, 20) is left from the first paint, so
    // the back buffer must keep its content between paints.
    ExpectPixels(f, {
                        {15, 15, kWhite, "a draws nothing now"},
                        {40, 40, kBlue, "b is drawn again over it"},
                        {110, 20, kGreen, "outside the region the old pixels stay"},
                    });
}

TEST(ControlPaint, TheClipFlavourMustBeKnown)
{
    try
    {
        // The constructor itself has to reject the flavour 3, so the exception leaves before any
        // clip object exists.
        CAutoClip clip(nullptr, 3);
        // By default FAIL returns from the test instead of throwing, so the handler below sees
        // only what the constructor raised.
        FAIL() << "no exception";
    }
    catch (const std::exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("Unknown PushClip flavor"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------------------
// Invalidation

TEST(ControlInvalidate, RectanglesTravelUpIntoTheRootWindowsRegion)
{
    // framed (client area inset 10) at (20, 20), 100 x 80: its children's
    // coordinates start at (30, 30) of the window.
    const std::string scene = Ctl(
        "root", 0, 0, 10, 10, "L_white",
        Ctl("framed", 20, 20, 100, 80, "L_framed",
            Ctl("g", 5, 5, 20, 20, "L_red") + Ctl("h", 70, 50, 30, 30, "L_red") +
                Ctl("v", 70, 50, 30, 30, "L_red", "", "ClipToParent=\"False\"") +
                Ctl("off", 5, 5, 20, 20, "L_red", "", "IsVisible=\"False\"")));
    // One call of Invalidate with its answer and the resulting window region. The rectangle is in
    // the control's own coordinates and may be fractional, while the region holds whole window
    // pixels.
    struct Case
    {
        const char16_t* control;
        RectD rect;
        bool clip;
        SVRESULT result;
        std::vector<RectL> region;
    };
    // g starts at (35, 35) in the window. Its fractional case spans 37.5..41.5 by 37.25..41.25,
    // which rounds outward to 37..42 on both axes, hence size 5. h starts at (100, 80) and
    // framed's frame ends at (120, 100), so 30 x 30 is cut to 20 x 20; the limit is the frame and
    // not the smaller client area. The answer 1 means the rectangle was dropped on the way up,
    // whereas one that misses the window still answers S_OK.
    const Case cases[] = {
        {u"g", RectD(0, 0, 20, 20), true, S_OK, {RectL(35, 35, 20, 20)}},
        {u"g", RectD(2.5, 2.25, 4, 4), true, S_OK, {RectL(37, 37, 5, 5)}}, // edges rounded outward
        {u"h", RectD(0, 0, 30, 30), true, S_OK, {RectL(100, 80, 20, 20)}}, // cut to framed's frame
        {u"h", RectD(0, 0, 30, 30), false, S_OK, {RectL(100, 80, 30, 30)}},
        {u"v", RectD(0, 0, 30, 30), true, S_OK, {RectL(100, 80, 30, 30)}}, // unclipped: never cut
        {u"h", RectD(40, 40, 10, 10), true, 1, {}},                        // wholly outside the parent
        {u"off", RectD(0, 0, 20, 20), true, 1, {}},                        // hidden
        {u"framed", RectD(-30, -30, 10, 10), false, S_OK, {}},             // outside the window
    };
    PaintFixture f(scene);
    ASSERT_TRUE(f.Show(u"root"));
    for (const Case& c : cases)
    {
        // All cases share one window, so the region and the recorded calls of the previous case
        // have to go before each new one.
        f.Pending();
        f.fake.calls.clear();
        const RCPtr<LControl> control = f.Find(c.control);
        ASSERT_TRUE(control);
        SCOPED_TRACE(Probe(control)->Narrow());
        EXPECT_EQ(c.result, control->Invalidate(c.rect, c.clip));
        EXPECT_EQ(c.region, f.Pending());
        // Each rectangle in the region must come from exactly one call to the window, and a
        // dropped rectangle must cause none.
        EXPECT_EQ(int(c.region.size()), f.fake.Count("InvalidateRect"));
    }

    // Scrolling framed moves its children's rectangles.
    const RCPtr<LControl> framed = f.Find(u"framed");
    framed->SetScrollOffset(PointT<double>(0, 3));
    // Scrolling invalidates on its own account; that is dropped here so that the check sees only
    // g's rectangle, which moves up from y 35 to 35 - 3 = 32.
    f.Pending();
    f.Find(u"g")->Invalidate(RectD(0, 0, 20, 20), true);
    EXPECT_EQ((std::vector<RectL>{RectL(35, 32, 20, 20)}), f.Pending());
}

// Unclipped controls can lie wholly outside the control they hang below, so its own frame does not
// cover them. In the window u1 is at (60, 10) and u2, nested in u1, at (80, 10), both beyond box,
// which ends at x 30.
TEST(ControlInvalidate, WithUnclippedCoversEveryUnclippedControlBelow)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("box", 10, 10, 20, 20, "L_gray",
                           Ctl("u1", 50, 0, 10, 10, "L_red", Ctl("u2", 20, 0, 10, 10, "L_red", "", "ClipToParent=\"False\""),
                               "ClipToParent=\"False\"") +
                               Ctl("u3", 0, 50, 10, 10, "L_red", "", "ClipToParent=\"False\" IsVisible=\"False\""))));
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> box = f.Find(u"box");
    // The count follows the clip flag alone, while the invalidation below also looks at
    // visibility. It therefore counts three controls where only two rectangles are sent.
    EXPECT_EQ(3, box->GetUnclippedDescendants()) << "hidden ones count too";
    f.Pending();
    f.fake.calls.clear();
    EXPECT_EQ(S_OK, box->InvalidateWithUnclipped());
    // u2 first (collected last), then u1; the hidden u3 is left out; box
    // itself clips and is not invalidated.
    EXPECT_EQ((std::vector<std::string>{"InvalidateRect 80 10 10 10", "InvalidateRect 60 10 10 10"}), f.fake.calls);
}

TEST(ControlInvalidate, ClippingChangesInvalidateAndKeepTheCounts)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("box", 10, 10, 20, 20, "L_gray", Ctl("kid", 15, 15, 20, 20, "L_red"))));
    const RCPtr<LControl> root = f.Show(u"root");
    const RCPtr<LControl> kid = f.Find(u"kid");
    // Uses up the region left from showing the window, so that the checks below see only what the
    // clip changes invalidate.
    f.Paint();
    f.fake.calls.clear();

    EXPECT_TRUE(kid->SetClipToParent(true)) << "unchanged";
    EXPECT_TRUE(f.fake.calls.empty());

    // The answer is the state after the call, not the one before it: false here, although kid was
    // clipped until now.
    EXPECT_FALSE(kid->SetClipToParent(false));
    EXPECT_EQ(1, f.Find(u"box")->GetUnclippedDescendants());
    // The count is kept in every ancestor and not only in the direct parent, so a change of the
    // flag has to be carried up to the root.
    EXPECT_EQ(1, root->GetUnclippedDescendants());
    // kid spans 25..45 and box ends at 30, so a clipped rectangle would be only 5 x 5 and the
    // newly visible part would never be painted. Peek leaves the region in place for the paint
    // that follows.
    EXPECT_EQ((std::vector<RectL>{RectL(25, 25, 20, 20)}), f.Peek()) << "the whole frame, not clipped";
    f.Paint();
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(40, 40))) << "drawn outside box now";

    EXPECT_TRUE(kid->SetClipToParent(true));
    EXPECT_EQ(0, root->GetUnclippedDescendants());
    // Clipping again must also invalidate the whole frame, because the part of kid drawn outside
    // box has to be erased.
    EXPECT_EQ((std::vector<RectL>{RectL(25, 25, 20, 20)}), f.Pending());
}

// u lies at (50, 10) in the window, apart from box, which ends at x 30. Invalidating only box's
// frame would leave u's old pixels on the screen after hiding and would not bring them back after
// showing.
TEST(ControlInvalidate, HidingAndShowingInvalidateTheFrameAndTheUnclippedControlsBelow)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("box", 10, 10, 20, 20, "L_gray",
                           Ctl("u", 40, 0, 10, 10, "L_red", "", "ClipToParent=\"False\""))));
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> box = f.Find(u"box");
    f.Paint();
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(55, 15)));

    EXPECT_FALSE(box->SetVisible(false));
    // Peek rather than Pending, because the paint below needs this region to erase both
    // rectangles.
    EXPECT_EQ(Normalized({RectL(10, 10, 20, 20), RectL(50, 10, 10, 10)}), f.Peek());
    f.Paint();
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(55, 15))) << "the unclipped child went with its parent";
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(15, 15)));

    EXPECT_TRUE(box->SetVisible(true));
    EXPECT_EQ(Normalized({RectL(10, 10, 20, 20), RectL(50, 10, 10, 10)}), f.Pending());
    // Setting the state a control already has must invalidate nothing, or repeated calls would
    // cause needless painting.
    EXPECT_TRUE(box->SetVisible(true)) << "unchanged";
    EXPECT_TRUE(f.Pending().empty());
}

// The focus state is set by hand through flags on the probe controls, so each case checks the
// decision made by SetVisible alone.
TEST(ControlInvalidate, VisibilityChangesMoveTheFocus)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("box", 10, 10, 40, 40, "L_gray", Ctl("kid", 5, 5, 10, 10, "L_red"))));
    ASSERT_TRUE(f.Show(u"root"));
    // Plain pointers are enough here, because the control tree holds both controls for the length
    // of the test.
    ProbeControl* box = Probe(f.Find(u"box"));
    ProbeControl* kid = Probe(f.Find(u"kid"));
    struct Case
    {
        const char* what;
        bool boxHasFocus;
        bool kidHasFocus, kidContainsFocus, kidFocusable;
        bool show; // else hide
        std::vector<std::string> journal;
    };
    // Hiding passes the focus to the parent when the control has or contains it. Showing takes it
    // only if the parent itself has the focus and the control can accept it, so each of the last
    // two cases lacks one of these conditions.
    const Case cases[] = {
        {"hiding the focus control gives the focus to its parent", false, true, false, false, false, {"Focus box"}},
        {"hiding a control that contains the focus", false, false, true, false, false, {"Focus box"}},
        {"hiding a control without the focus", true, false, false, true, false, {}},
        {"showing a focusable control whose parent has the focus", true, false, false, true, true, {"Focus kid"}},
        {"showing one that cannot take the focus", true, false, false, false, true, {}},
        {"showing one whose parent has no focus", false, false, false, true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts kid into the opposite state first, since a call that changes nothing would not test
        // the focus. It comes before the flags are set and the journal is cleared, so that
        // whatever this step does to the focus cannot reach the check.
        kid->SetVisible(!c.show);
        // The second flag says that the focus is somewhere below the control. It is set for box
        // when kid has or contains the focus, and stays off when box has the focus itself, which
        // keeps the two states exclusive.
        box->SetFocusFlags(c.boxHasFocus, !c.boxHasFocus && (c.kidHasFocus || c.kidContainsFocus));
        kid->SetFocusFlags(c.kidHasFocus, c.kidContainsFocus);
        // A leaf takes the focus itself unless it is flagged.
        kid->focusable = c.kidFocusable;
        kid->SetNotFocusable(!c.kidFocusable);
        Journal().clear();
        // As with the clip flag, the answer is the new state.
        EXPECT_EQ(c.show, kid->SetVisible(c.show));
        std::vector<std::string> focus;
        // Only focus moves matter here; other journal lines are left out so that they cannot
        // disturb the comparison.
        for (const std::string& line : Journal())
            if (line.rfind("Focus ", 0) == 0)
                focus.push_back(line);
        EXPECT_EQ(c.journal, focus);
    }
}

} // namespace
