// Looks and their weights, look regions and parts, the label text and the
// control's font with its inheritance.
#include "PaintTestSupport.h"

#include "framework/render/Bitmap.h"
#include "framework/render/Font.h"
#include "framework/render/FontText.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace PaintTest;

// Each test builds a small control tree from skin text, shows it in a PaintFixture and reads the
// results back from the controls, their looks and the painted pixels. A change made on a control
// reaches its looks and, where it alters the picture, leaves an invalid rectangle that the next
// Paint() uses up. Pending() hands over those rectangles and empties the list, so it also serves
// to discard earlier ones. Peek() leaves them in place for a Paint() that follows. Questions about
// which looks are made have to come before calls that make looks, such as GetLooks() and
// GetLook().
const std::string kLooks = Ctl("root", 0, 0, 10, 10, "L_white",
                               Ctl("two", 10, 10, 40, 20, "two") + Ctl("nullFirst", 60, 10, 40, 20, "nullFirst") +
                                   Ctl("bare", 110, 10, 40, 20, ""));

// Runs one control through a chain of weight changes and checks the result code, both weights and
// the invalidated area after each. A refused, ignored or unchanged weight must cost no repaint.
TEST(ControlLooks, WeightsAreKeptInRangeAndChangesInvalidate)
{
    PaintFixture f(kLooks);
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> two = f.Find(u"two");
    ASSERT_EQ(2u, two->GetLookWeights().size());
    EXPECT_EQ((std::vector<float>{1.0f, 0.0f}), two->GetLookWeights()) << "a new control shows its first look";
    // Throws away what showing the window invalidated, so the first row sees only its own effect.
    f.Pending();

    struct Case
    {
        int32_t index;
        float weight;
        bool exclusive;
        SVRESULT result;
        std::vector<float> weights;
        bool invalidates;
    };
    // The rows build on each other, so their order matters: setting look 0 to 0.25 gives {0.25,
    // 0.75} only because an earlier row left look 1 at 0.75. In the exclusive row with 1.5 the
    // weight is out of range, so look 1 keeps its 0.75 while look 0 still drops to 0. The last row
    // then clears look 1 by exclusiveness.
    const Case cases[] = {
        {1, 1.5f, false, S_OK, {1.0f, 0.0f}, false},        // out of range: ignored
        {1, -0.1f, false, S_OK, {1.0f, 0.0f}, false},       // likewise
        {2, 0.5f, false, E_INVALIDARG, {1.0f, 0.0f}, false}, // no such look
        {-1, 0.5f, false, E_INVALIDARG, {1.0f, 0.0f}, false},
        {1, 0.75f, false, S_OK, {1.0f, 0.75f}, true},
        {1, 0.75f, false, S_OK, {1.0f, 0.75f}, false}, // unchanged
        {0, 0.25f, false, S_OK, {0.25f, 0.75f}, true},
        {1, 1.5f, true, S_OK, {0.0f, 0.75f}, true}, // the weight is ignored, exclusive still acts
        {0, 1.0f, true, S_OK, {1.0f, 0.0f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.weight) + (c.exclusive ? " exclusive" : ""));
        EXPECT_EQ(c.result, two->SetLookWeight(c.index, c.weight, c.exclusive));
        EXPECT_EQ(c.weights, two->GetLookWeights());
        // Reading the list also empties it, so a rectangle left by one row cannot satisfy the
        // next. The area is the whole control, given as x, y, width and height.
        EXPECT_EQ(c.invalidates ? std::vector<RectL>{RectL(10, 10, 40, 20)} : std::vector<RectL>{}, f.Pending());
    }
    // Choosing an index gives that look full weight and takes it from the others: {1, 0} becomes
    // {0, 1}.
    EXPECT_EQ(S_OK, two->SetLookIndex(1, false));
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), two->GetLookWeights());
    // Without looks even index 0 is out of range.
    EXPECT_EQ(E_INVALIDARG, f.Find(u"bare")->SetLookIndex(0, true));
}

// Checks the order in which GetLook() picks a look: an index in range is taken literally,
// otherwise the current look is used, and failing that the first entry that is not null.
TEST(ControlLooks, GetLookFallsBackToTheCurrentThenTheFirstLook)
{
    PaintFixture f(kLooks);
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> two = f.Find(u"two");
    const RCPtr<LControl> nullFirst = f.Find(u"nullFirst"); // (null, green), weights 1, 0
    const RCPtr<LControl> bare = f.Find(u"bare");
    // Plain pointers are enough here, as they only serve to compare identity.
    const LLook* red = two->GetLooks().GetItem(0).Get();
    const LLook* blue = two->GetLooks().GetItem(1).Get();
    const LLook* green = nullFirst->GetLooks().GetItem(1).Get();

    EXPECT_EQ(red, two->GetLook(0).Get());
    EXPECT_EQ(blue, two->GetLook(1).Get());
    EXPECT_EQ(red, two->GetLook(-1).Get()) << "the current look";
    EXPECT_EQ(0, two->GetCurrentLookIndex());
    // With look 1 current, the out-of-range index 5 must give blue. Red would mean that the
    // fallback went straight to the first entry.
    two->SetLookIndex(1, true);
    EXPECT_EQ(blue, two->GetLook(5).Get());
    EXPECT_EQ(1, two->GetCurrentLookIndex());

    EXPECT_EQ(nullptr, nullFirst->GetLook(0).Get()) << "an index in range gives its entry, even null";
    EXPECT_EQ(-1, nullFirst->GetCurrentLookIndex()) << "a null entry is never current";
    // Entry 0 has the weight but is null, and green has weight 0, so there is no current look and
    // only the last fallback can find green.
    EXPECT_EQ(green, nullFirst->GetLook(-1).Get()) << "no weighted look: the first non-null one";

    // With no looks at all there is nothing to fall back to, and the answer is null instead of an
    // error.
    EXPECT_EQ(nullptr, bare->GetLook(0).Get());
    EXPECT_EQ(-1, bare->GetCurrentLookIndex());
}

// Follows clip regions from the setter to the pixels. An empty region means that the look is not
// limited, so clearing a region lets the look draw over the whole control again.
TEST(ControlLooks, LookRegionsLimitWhereALookDraws)
{
    PaintFixture f(kLooks);
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> two = f.Find(u"two"); // 40 x 20 at (10, 10)
    // Not exclusive, so red and blue both have weight 1 and blue is drawn over red.
    ASSERT_EQ(S_OK, two->SetLookWeight(1, 1.0f, false));
    RectRegion left;
    // Regions are in the control's own coordinates. This left half covers window x 10 to 29, so
    // the pixel at (15, 15) is inside it and the one at (45, 15) is outside.
    left.AddRect(0, 0, 20, 20);
    // Drops the rectangle left by the weight change, so that the one seen below comes from the
    // region alone.
    f.Pending();
    EXPECT_EQ(S_OK, two->SetLookRegion(1, left));
    EXPECT_EQ((std::vector<RectL>{RectL(10, 10, 40, 20)}), f.Peek());
    f.Paint();
    EXPECT_EQ(Hex(kBlue), Hex(f.Pixel(15, 15))) << "blue inside its region";
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(45, 15))) << "only red outside it";

    // Red everywhere but where blue may draw.
    EXPECT_EQ(S_OK, two->SetLookRegionExcluding(0, 1));
    // The 40 x 20 control minus blue's 20 x 20 left half leaves the right half, starting at x 20.
    EXPECT_EQ((std::vector<RectL>{RectL(20, 0, 20, 20)}), two->GetLook(0)->GetClipRegion().ToVector());
    // Blue has to stop drawing here, otherwise it would cover the hole in red and the root's white
    // could not show through.
    two->SetLookWeight(1, 0.0f, false);
    f.Paint();
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(15, 15))) << "red is cut out where blue was";
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(45, 15)));

    EXPECT_EQ(S_OK, two->ClearLookRegions());
    EXPECT_TRUE(two->GetLook(0)->GetClipRegion().IsEmpty());
    EXPECT_TRUE(two->GetLook(1)->GetClipRegion().IsEmpty());
    f.Paint();
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(15, 15)));

    EXPECT_EQ(S_OK, two->SetLookRegion(1, left));
    EXPECT_EQ(S_OK, two->ClearLookRegion(1));
    EXPECT_TRUE(two->GetLook(1)->GetClipRegion().IsEmpty());

    const RCPtr<LControl> bare = f.Find(u"bare");
    EXPECT_EQ(E_INVALIDARG, bare->SetLookRegion(0, left));
    EXPECT_EQ(E_INVALIDARG, bare->ClearLookRegion(0));
    EXPECT_EQ(E_INVALIDARG, bare->SetLookRegionExcluding(0, 0));
    EXPECT_EQ(S_OK, two->SetLookRegionExcluding(0, 9)) << "an index out of range falls back to a look";
}

// Setting an overlay repaints only when its look is the current one, while setting a text part
// never does in the cases tried here. The third argument of SetLookPart() and the second of
// SetLookTextPart() is the look's index.
TEST(ControlLooks, OverlayAndTextParts)
{
    PaintFixture f(kLooks);
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> two = f.Find(u"two");
    const RCPtr<LControl> bare = f.Find(u"bare");
    const RCPtr<LBitmap> yellow = LBitmap::CreateFilledBitmap(4, 4, RGBAColor::FromARGB(kYellow));
    ASSERT_TRUE(yellow);
    // Uses up the invalidation from showing the window, since the checks below expect an empty
    // list.
    f.Paint();

    EXPECT_EQ(E_FAIL, bare->SetLookPart(yellow, 0, 0, false));
    // 1 reports that nothing changed, as distinct from S_OK and from the failure codes.
    EXPECT_EQ(1, two->SetLookPart(nullptr, 0, 0, false)) << "no overlay to remove";
    EXPECT_TRUE(f.Pending().empty());

    // On a look that is not current: no invalidation.
    EXPECT_EQ(S_OK, two->SetLookPart(yellow, 0, 1, true));
    EXPECT_TRUE(f.Pending().empty());
    EXPECT_TRUE(two->GetLook(1)->GetOverlayPart());
    EXPECT_TRUE(two->GetLook(1)->GetHideClientUnderOverlay());

    // On the current look: the frame is painted again with the overlay.
    EXPECT_EQ(S_OK, two->SetLookPart(yellow, 0, 0, false));
    EXPECT_EQ((std::vector<RectL>{RectL(10, 10, 40, 20)}), f.Peek());
    f.Paint();
    // (30, 20) is the middle of the 40 x 20 control at (10, 10). Removing the overlay must bring
    // red back at the same spot.
    EXPECT_EQ(Hex(kYellow), Hex(f.Pixel(30, 20)));
    EXPECT_EQ(S_OK, two->SetLookPart(nullptr, 0, 0, false));
    f.Paint();
    EXPECT_EQ(Hex(kRed), Hex(f.Pixel(30, 20)));

    const RCPtr<LVisualPart> part = two->GetLook(0)->GetClientPart();
    EXPECT_EQ(E_FAIL, bare->SetLookTextPart(part, 0));
    EXPECT_EQ(E_INVALIDARG, two->SetLookTextPart(nullptr, 0));
    EXPECT_EQ(S_OK, two->SetLookTextPart(part, 1));
    // Compared by address: the look refers to the given part itself and not to a copy.
    EXPECT_EQ(part.Get(), two->GetLook(1)->GetTextForegroundPart().Get());
    EXPECT_TRUE(f.Pending().empty()) << "a text part does not invalidate";
}

// Laying controls out makes only the looks whose label can grow its control;
// the others wait for the first paint.
TEST(ControlLooks, LayoutMakesOnlyTheLooksWhoseTextCanGrowTheControl)
{
    const std::string font = "FontName=\"Arial\" FontSize=\"14\"";
    // The two controls differ only in their overflow setting and position, so a difference in
    // which looks are made can only come from the label being allowed to widen its control.
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("clipped", 10, 10, 120, 30, "labelFramed", "", font) +
                           Ctl("grows", 10, 50, 120, 30, "labelFramed", "",
                               font + " TextOverflowXType=\"Expand\"")),
                   200, 100);
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> clipped = f.Find(u"clipped");
    const RCPtr<LControl> grows = f.Find(u"grows");
    // Has to be asked before Paint(), because drawing makes the look that is shown.
    EXPECT_FALSE(clipped->IsLookMade(0)) << "not needed before it is drawn";
    EXPECT_TRUE(grows->IsLookMade(0)) << "its label's width is part of the layout";
    f.Paint();
    EXPECT_TRUE(clipped->IsLookMade(0));
}

// A control makes a look when something first needs it; the look then holds
// what it would have held had it been made with the control: the label's
// text and font, and the control's size.
TEST(ControlLooks, ALookMadeWhenFirstNeededHoldsWhatItsSiblingsWereGiven)
{
    const std::string font = "FontName=\"Arial\" FontSize=\"14\"";
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("early", 10, 10, 120, 30, "labelFramed", "", font) +
                           Ctl("late", 10, 50, 120, 30, "labelFramed", "", font)),
                   200, 100);
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> early = f.Find(u"early");
    const RCPtr<LControl> late = f.Find(u"late");
    // GetLooks() hands out the whole list and therefore makes every look in it. The checks on the
    // other control go through GetLookCount(), IsLookMade() and HasLook(), which leave unmade
    // looks alone.
    ASSERT_EQ(4, early->GetLooks().GetCount()) << "every look of this one made at once";
    f.Paint();
    ASSERT_EQ(4, late->GetLookCount());
    EXPECT_TRUE(late->IsLookMade(0)) << "the look shown";
    EXPECT_FALSE(late->IsLookMade(1));
    EXPECT_FALSE(late->IsLookMade(3));
    EXPECT_TRUE(late->HasLook(1));
    EXPECT_FALSE(late->HasLook(2)) << "an empty entry";
    // The frame takes 10 from each side: 120 x 30 leaves 100 x 10 at (10, 10). After the control
    // grows to 150 x 40 below, the same look must answer 130 x 20.
    EXPECT_EQ(RectD(10, 10, 100, 10), late->GetClientArea(1)) << "answered without making the look";
    EXPECT_FALSE(late->IsLookMade(1));
    EXPECT_EQ(1, late->SetLookPart(nullptr, 0, 3, false)) << "no overlay to remove from a look not made";
    EXPECT_FALSE(late->IsLookMade(3));

    // Both controls get the same text, font and size. One passes them on to looks that already
    // exist, the other has to keep them for looks made later.
    for (const RCPtr<LControl>& c : {early, late})
    {
        c->SetLabelText(WideString(u"Hello"), false);
        ASSERT_EQ(S_OK, c->SetFont(LFont::GetFont(WideString(u"Verdana"), 20.0f, 0)));
        // The current size is copied and only its absolute part replaced, so the rest of the
        // specification and the position stay as they were.
        SizeSpec width = c->GetLayout()->GetSize(0);
        SizeSpec height = c->GetLayout()->GetSize(1);
        width.abs = 150;
        height.abs = 40;
        ASSERT_TRUE(c->SetAxisPlacement(0, c->GetLayout()->GetPosition(0), width));
        ASSERT_TRUE(c->SetAxisPlacement(1, c->GetLayout()->GetPosition(1), height));
    }
    // None of the changes above may make the look as a side effect.
    EXPECT_FALSE(late->IsLookMade(3));
    EXPECT_EQ(RectD(10, 10, 130, 20), late->GetClientArea(1));
    // Index 2 is the empty entry and is checked separately after the loop. GetLook() makes the
    // late control's missing looks here.
    for (int32_t i : {0, 1, 3})
    {
        SCOPED_TRACE(i);
        const RCPtr<LLook> made = early->GetLook(i);
        const RCPtr<LLook> now = late->GetLook(i);
        ASSERT_TRUE(made && now);
        EXPECT_EQ(150, now->GetWidth());
        EXPECT_EQ(40, now->GetHeight());
        EXPECT_EQ(made->GetClientRect(), now->GetClientRect());
        EXPECT_EQ(made->GetDockedRects(), now->GetDockedRects());
        EXPECT_EQ(made->GetLabelRect(), now->GetLabelRect());
        // Both must agree on having a label before it is used, as some of the looks may have none.
        ASSERT_EQ(bool(made->GetLabel()), bool(now->GetLabel()));
        if (now->GetLabel())
        {
            EXPECT_EQ(u"Hello", U(now->GetLabel()->GetText()));
            EXPECT_EQ(late->GetFont().Get(), now->GetLabel()->GetFont().Get());
        }
    }
    EXPECT_FALSE(late->GetLook(2)) << "an empty entry stays empty";

    // Shown, a look not made yet is made and drawn with the label it was given.
    late->SetLookIndex(3, true);
    f.Paint();
    EXPECT_TRUE(late->IsLookMade(3));
    // Counts dark pixels in the control's new 150 x 40 area. The mask drops the top byte, and
    // comparing the remaining 24 bits as one number lets the highest colour byte decide: 0x202020
    // counts, 0xFFFFFF does not.
    int ink = 0;
    for (int32_t y = 50; y < 90; ++y)
        for (int32_t x = 10; x < 160; ++x)
            ink += (f.Pixel(x, y) & 0x00FFFFFF) < 0x00808080 ? 1 : 0;
    // A low threshold proves that text was drawn without tying the test to the exact shape of the
    // glyphs.
    EXPECT_GT(ink, 20);
}

// ---------------------------------------------------------------------------
// Label text

TEST(ControlLabel, SetLabelTextGivesEveryLookTheTextAndTheWindowItsTitle)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white",
                       Ctl("text", 10, 10, 120, 30, "L_label", "", "FontName=\"Arial\" FontSize=\"14\"")),
                   200, 60);
    const RCPtr<LControl> root = f.Show(u"root");
    const RCPtr<LControl> text = f.Find(u"text");
    f.Paint();
    // A control starts with an empty label, so setting an empty text changes nothing and must
    // neither report a change nor repaint.
    EXPECT_FALSE(text->SetLabelText(WideString(), true)) << "the same text";
    EXPECT_TRUE(f.Pending().empty());

    EXPECT_TRUE(text->SetLabelText(WideString(u"Hello"), false));
    EXPECT_EQ(u"Hello", U(text->GetLabelText()));
    EXPECT_EQ(u"Hello", U(text->GetLook(0)->GetLabel()->GetText()));
    EXPECT_EQ((std::vector<RectL>{RectL(10, 10, 120, 30)}), f.Peek());
    f.Paint();
    f.SavePng("label");
    // Some ink of the text in the label's area, none outside the control.
    int ink = 0;
    // Covers exactly the 120 x 30 control at (10, 10). The white check below lies 5 pixels beyond
    // its right edge at x 130.
    for (int32_t y = 10; y < 40; ++y)
        for (int32_t x = 10; x < 130; ++x)
            ink += (f.Pixel(x, y) & 0x00FFFFFF) < 0x00808080 ? 1 : 0;
    EXPECT_GT(ink, 20);
    EXPECT_EQ(Hex(kWhite), Hex(f.Pixel(135, 20)));
    EXPECT_TRUE(f.fake.title.IsEmpty()) << "only a top control names the window";

    // Forgets the calls made while the window was shown, so the count below belongs to this one
    // change.
    f.fake.calls.clear();
    EXPECT_TRUE(root->SetLabelText(WideString(u"Editor"), false));
    EXPECT_EQ(u"Editor", U(f.fake.title));
    EXPECT_EQ(1, f.fake.Count("SetTitle"));
    // SetText() reports a change as S_OK and an unchanged text as 1, where SetLabelText() answers
    // with true and false.
    EXPECT_TRUE(root->SetText(WideString(u"Other")) == S_OK);
    EXPECT_EQ(1, root->SetText(WideString(u"Other")));
}

// ---------------------------------------------------------------------------
// Fonts

TEST(ControlFont, ChildrenThatInheritFollowTheirParentsFont)
{
    // Each child overrides a different share of the parent's font: nothing, the size by a factor,
    // the face, the style, or all three. The last one does not inherit and so depends on the
    // application's default font.
    PaintFixture f(Ctl(
        "root", 0, 0, 10, 10, "L_white",
        Ctl("parent", 0, 0, 100, 100, "L_label",
            Ctl("same", 0, 0, 10, 10, "L_label", "", "FontInheritsFromParent=\"True\"") +
                Ctl("bigger", 0, 0, 10, 10, "L_label", "",
                    "FontInheritsFromParent=\"True\" FontSizeIsRelative=\"True\" FontSize=\"1.5\"") +
                Ctl("ownFace", 0, 0, 10, 10, "", "", "FontInheritsFromParent=\"True\" FontName=\"Courier\"") +
                Ctl("bold", 0, 0, 10, 10, "", "", "FontInheritsFromParent=\"True\" FontStyle=\"1\"") +
                Ctl("fixed", 0, 0, 10, 10, "", "",
                    "FontInheritsFromParent=\"True\" FontName=\"Courier\" FontSize=\"7\" FontStyle=\"2\"") +
                Ctl("apart", 0, 0, 10, 10, "", ""),
            "FontName=\"Arial\" FontSize=\"10\"")));
    // Set before the window is shown, so that the child without font attributes finds a default
    // font.
    f.app->SetDefaultFont(LFont::GetFont(WideString(u"Tahoma"), 9.0f, 0));
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> parent = f.Find(u"parent");

    struct Expect
    {
        const char16_t* control;
        const char16_t* face;
        float size;
        int32_t style;
    };
    // A failed ASSERT inside this lambda only leaves the lambda, so the test goes on with the
    // steps after the call.
    auto check = [&](const std::vector<Expect>& expected) {
        for (const Expect& e : expected)
        {
            const RCPtr<LControl> c = f.Find(e.control);
            ASSERT_TRUE(c);
            SCOPED_TRACE(Probe(c)->Narrow());
            ASSERT_TRUE(c->GetFont());
            EXPECT_EQ(std::u16string(e.face), U(c->GetFont()->GetFace()));
            EXPECT_FLOAT_EQ(e.size, c->GetFont()->GetSize());
            EXPECT_EQ(e.style, c->GetFont()->GetStyle());
            // The looks' labels use it.
            for (int32_t i = 0; i < c->GetLooks().GetCount(); ++i)
                EXPECT_EQ(c->GetFont().Get(), c->GetLooks().GetItem(unsigned(i))->GetLabel()->GetFont().Get());
        }
    };
    // The relative size is a factor on the parent's size: 10 x 1.5 = 15. The child that names its
    // own face still takes size 10 from the parent.
    check({{u"parent", u"Arial", 10, 0},
           {u"same", u"Arial", 10, 0},
           {u"bigger", u"Arial", 15, 0},
           {u"ownFace", u"Courier", 10, 0},
           {u"bold", u"Arial", 10, 1},
           {u"fixed", u"Courier", 7, 2},
           {u"apart", u"Tahoma", 9, 0}});
    // A child that overrides nothing shares the parent's font object instead of getting an equal
    // one.
    EXPECT_EQ(parent->GetFont().Get(), f.Find(u"same")->GetFont().Get()) << "the parent's font itself";

    const int changes = Probe(f.Find(u"same"))->fontChanges;
    f.Pending();
    EXPECT_EQ(S_OK, parent->SetFont(LFont::GetFont(WideString(u"Verdana"), 20.0f, 0)));
    // The factor applies to the parent's new size, 20 x 1.5 = 30, and not to the 15 computed
    // before. The child that sets face, size and style itself is left untouched.
    check({{u"parent", u"Verdana", 20, 0},
           {u"same", u"Verdana", 20, 0},
           {u"bigger", u"Verdana", 30, 0},
           {u"ownFace", u"Courier", 20, 0},
           {u"bold", u"Verdana", 20, 1},
           {u"fixed", u"Courier", 7, 2},
           {u"apart", u"Tahoma", 9, 0}});
    // One change on the parent must reach the child exactly once. The refused and repeated fonts
    // below must not raise the count again.
    EXPECT_EQ(changes + 1, Probe(f.Find(u"same"))->fontChanges);
    EXPECT_FALSE(f.Pending().empty()) << "the frame is painted again";

    EXPECT_EQ(1, parent->SetFont(LFont::GetFont(WideString(u"Verdana"), 20.0f, 0))) << "the same font";
    EXPECT_EQ(E_INVALIDARG, parent->SetFont(nullptr));
    EXPECT_EQ(changes + 1, Probe(f.Find(u"same"))->fontChanges);

    // A font set on the child itself ends its inheritance.
    const RCPtr<LControl> same = f.Find(u"same");
    EXPECT_EQ(S_OK, same->SetFont(LFont::GetFont(WideString(u"Georgia"), 11.0f, 0)));
    // Changes the parent after the child got its own font. The child would lose Georgia here if it
    // still inherited.
    EXPECT_EQ(S_OK, parent->SetFont(LFont::GetFont(WideString(u"Arial"), 12.0f, 0)));
    EXPECT_EQ(u"Georgia", U(same->GetFont()->GetFace()));
}

TEST(ControlFont, SetFontSpecWithoutAnyFontToStartFromFails)
{
    PaintFixture f(Ctl("root", 0, 0, 10, 10, "L_white", Ctl("plain", 0, 0, 10, 10, "")));
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> plain = f.Find(u"plain");
    EXPECT_FALSE(plain->GetFont()) << "no default font, no font attributes";
    // An empty face, size 0 and style -1 stand for values not given, which would have to come from
    // an existing font. This control has none, so a missing size fails even when the face is
    // named.
    EXPECT_EQ(E_FAIL, plain->SetFontSpec(WideString(), 0.0f, -1, false));
    EXPECT_EQ(E_FAIL, plain->SetFontSpec(WideString(u"Arial"), 0.0f, -1, false));
    // Face and size are enough to make a font. The missing style becomes 0, which is why asking
    // for style 0 explicitly afterwards counts as the same font.
    EXPECT_EQ(S_OK, plain->SetFontSpec(WideString(u"Arial"), 8.0f, -1, false));
    EXPECT_FLOAT_EQ(8.0f, plain->GetFont()->GetSize());
    EXPECT_EQ(0, plain->GetFont()->GetStyle());
    EXPECT_EQ(1, plain->SetFontSpec(WideString(u"Arial"), 8.0f, 0, false)) << "the same font";
}

} // namespace
