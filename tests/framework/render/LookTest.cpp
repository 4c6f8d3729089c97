// LLook: layout for a size (client rectangle, docked parts, label area),
// what the drawing operations ask of the renderer under update regions,
// clips and the look's own clip region, label lines and their colour, the
// overlay, the colour queries, the parts' cache cycle, and pixels on an
// image surface.
#include "framework/render/Look.h"

#include "framework/render/Bitmap.h"
#include "framework/render/FontText.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/VisualPart.h"
#include "framework/runtime/DebugOutput.h"
#include "framework/skin/SkinDescriptors.h"

#include "LookTestSupport.h"
#include "RecordingRenderer.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

using RenderTest::ClientPart;
using RenderTest::ColorPartDescriptor;
using RenderTest::Docked;
using RenderTest::ExpectPixels;
using RenderTest::FakeFont;
using RenderTest::FakeMeasurer;
using RenderTest::MakeBitmap;
using RenderTest::RecordingRenderer;
using RenderTest::ScopedMeasurer;
using RenderTest::SolidColorizer;
using RenderTest::TextProperties;

// Alpha is zero but the colour channels are white, so this differs from a plain 0. The tests
// expect it where no part has a colour at a point, and as the text colour when the foreground part
// has no pixel to read.
constexpr uint32_t kNothing = 0x00FFFFFFu;
// Short forms of the offset bits, meant to be joined with |. A bit says that the offset for that
// edge counts. With both bits of one axis the part is stretched, with one it hangs from that edge,
// with none it is centred.
constexpr uint32_t kL = kDockedOffsetLeft;
constexpr uint32_t kT = kDockedOffsetTop;
constexpr uint32_t kR = kDockedOffsetRight;
constexpr uint32_t kB = kDockedOffsetBottom;

// Takes rectangles as x, y, width, height, while AddRect wants the four edges. So {0, 30, 20, 10}
// goes in as 0, 30, 20, 40.
RectRegion Region(std::initializer_list<RectL> rects)
{
    RectRegion region;
    for (const RectL& r : rects)
        region.AddRect(r.x, r.y, r.x + r.width, r.y + r.height);
    region.Normalize();
    return region;
}

std::string Describe(const RectL& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

// Cuts the fractions off, which is enough for a failure message. The comparisons themselves run on
// the doubles, so two values that print alike here can still have failed as unequal.
std::string Describe(const RectD& r)
{
    return Describe(RectL(int32_t(r.x), int32_t(r.y), int32_t(r.width), int32_t(r.height)));
}

class LookTest : public ::testing::Test
{
protected:
    // The scoped measurer is built from the pointer held by the first member, so the order in
    // which the two members are declared matters: the fake has to exist before it is put in place,
    // and it is destroyed after the scope has ended.
    LookTest() : measurer(new FakeMeasurer()), scoped(RCPtr<LMeasurementRenderer>(measurer.Get())) {}

    RCPtr<FakeMeasurer> measurer;
    ScopedMeasurer scoped;
};

// ---------------------------------------------------------------------------
// Layout

TEST_F(LookTest, ClientRectangleKeepsInsideTheLook)
{
    // Left and top count from the near edges, right and bottom from the far ones. In the first row
    // the right edge is 100 - 1 = 99, which leaves 99 - 1 = 98 for the width. Edges are held
    // inside the look and the far edge never falls before the near one: left 150 becomes 100 with
    // width 0, and right 100 - 200 = -100 is raised to left 10. Negative sizes count as 0.
    struct Case
    {
        int32_t left, top, right, bottom;
        int32_t width, height;
        RectL expected;
    } cases[] = {
        {1, 1, -1, -1, 100, 40, {1, 1, 98, 38}},
        {150, 0, 0, 0, 100, 40, {100, 0, 0, 40}},
        {0, 50, 0, 0, 100, 40, {0, 40, 100, 0}},
        {-5, -5, 5, 5, 100, 40, {0, 0, 100, 40}},
        {10, 10, -200, -200, 100, 40, {10, 10, 0, 0}},
        {0, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
        {3, 3, 0, 0, -10, -10, {0, 0, 0, 0}},
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 100, 40, {100, 0, 0, 0}},
        {1, 1, 5, 5, INT32_MAX, INT32_MAX, {1, 1, INT32_MAX - 1, INT32_MAX - 1}},
    };
    for (const Case& c : cases)
    {
        // The rectangle only carries the four offsets into the message; its last two values are
        // the right and bottom offsets, not a size.
        SCOPED_TRACE("offsets " + Describe(RectL(c.left, c.top, c.right, c.bottom)) + " at " +
                     std::to_string(c.width) + " x " + std::to_string(c.height));
        RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"client");
        descriptor->SetClientPart(
            ClientPart(ColorPartDescriptor(u"c", 0xFF0000FF, 4, 4), c.left, c.top, c.right, c.bottom));
        RCPtr<LLook> look = LLook::Create(descriptor, false);
        // The answer is 1 for every row, including those with no size or a negative one.
        EXPECT_EQ(look->SetSize(c.width, c.height), 1);
        EXPECT_EQ(look->GetClientRect(), c.expected) << Describe(look->GetClientRect());
    }
}

TEST_F(LookTest, DockedPartsSitAgainstTheEdgesTheirOffsetsName)
{
    // One free edge gives x = 100 - 8 = 92 on the right, and the other axis is centred: (40 - 17)
    // / 2 = 11.5, cut to 11. A part larger than its look gives (5 - 8) / 2 = -1.5, cut to -1. A
    // given width replaces the natural 8 unless both sides are named, as in the second row, where
    // 10 is ignored. Unlike the client rectangle, nothing is held inside the look, so 100 - 150
    // leaves a width of -50.
    struct Case
    {
        const char* name;
        uint32_t mask;
        int32_t left, top, right, bottom, width, height; // width, height: given when above 0
        int32_t lookWidth, lookHeight;
        RectL expected;
    } cases[] = {
        // The part's natural size is 8 x 17.
        {"right edge only: against it, centred vertically", kR, 0, 0, 0, 0, 0, 0, 100, 40, {92, 11, 8, 17}},
        {"left and right: stretched between them", kL | kR, 0, 0, 0, 0, 10, 0, 100, 40, {0, 11, 100, 17}},
        {"top only with a height: centred horizontally", kT, 0, 7, 0, 0, 0, 18, 100, 40, {46, 7, 8, 18}},
        {"left only", kL, 3, 0, 0, 0, 0, 0, 100, 40, {3, 11, 8, 17}},
        {"bottom only", kB, 0, 0, 0, -2, 0, 0, 100, 40, {46, 21, 8, 17}},
        {"right inset with a width", kR, 0, 0, -5, 0, 20, 0, 100, 40, {75, 11, 20, 17}},
        {"no offsets: centred", 0, 0, 0, 0, 0, 0, 0, 100, 40, {46, 11, 8, 17}},
        {"all four", kL | kT | kR | kB, 2, 3, -4, -5, 0, 0, 100, 40, {2, 3, 94, 32}},
        {"left, top, bottom with a width: a left strip",
         kL | kT | kB,
         0,
         0,
         0,
         0,
         10,
         0,
         100,
         40,
         {0, 0, 10, 40}},
        {"centring rounds toward zero when the part is larger", 0, 0, 0, 0, 0, 0, 0, 5, 4, {-1, -6, 8, 17}},
        {"odd remainder", 0, 0, 0, 0, 0, 0, 0, 101, 40, {46, 11, 8, 17}},
        {"offsets beyond the look: negative width", kL | kR, 150, 0, 0, 0, 0, 0, 100, 40, {150, 11, -50, 17}},
        {"right offset beyond the left edge", kR, 0, 0, -120, 0, 0, 0, 100, 40, {-28, 11, 8, 17}},
        {"width 0 is no width", kR, 0, 0, 0, 0, -3, 0, 100, 40, {92, 11, 8, 17}},
        {"a look of no size", kR | kB, 0, 0, 0, 0, 0, 0, 0, 0, {-8, -17, 8, 17}},
        {"huge look",
         kL | kR | kT | kB,
         0,
         0,
         -1,
         -1,
         0,
         0,
         INT32_MAX,
         INT32_MAX,
         {0, 0, INT32_MAX - 1, INT32_MAX - 1}},
        {"huge width saturates", kL, 10, 0, 0, 0, INT32_MAX, 0, 100, 40, {10, 11, INT32_MAX, 17}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"docked");
        descriptor->AddDockedPart(Docked(ColorPartDescriptor(u"d", 0xFFFF0000, 8, 17), c.mask, c.left, c.top,
                                         c.right, c.bottom, c.width, c.height));
        RCPtr<LLook> look = LLook::Create(descriptor, false);
        look->SetSize(c.lookWidth, c.lookHeight);
        // An assertion that ends the test, because the next line indexes the list and would read
        // past its end if the part were absent.
        ASSERT_EQ(look->GetDockedRects().size(), 1u);
        EXPECT_EQ(look->GetDockedRects()[0], c.expected) << Describe(look->GetDockedRects()[0]);
        ASSERT_EQ(look->GetDockedParts().size(), 1u);
        EXPECT_TRUE(look->GetDockedParts()[0]);
    }
}

TEST_F(LookTest, LabelAreaFollowsTheTextProperties)
{
    // Edges are a fraction of the size plus a fixed offset. The width is rounded from the exact
    // edges, not from the rounded ones: 0.25 and 0.75 of 101 are 25.25 and 75.75, and their
    // difference 50.5 becomes 51. For the edge at -2.5 the position is cut to -2, yet the width is
    // 25 + 2.5 = 27.5, rounded to 28. An expectation worked out from the rounded edges would be
    // one too small there.
    struct Case
    {
        const char* name;
        LookTextProperties text;
        int32_t width, height;
        RectL expected; // labelX, labelY, area width, area height
    } cases[] = {
        {"inset 8 on a look 120 wide",
         TextProperties(0, 8, 1, -8, 0, 0, 2, 1, -2, 0),
         120,
         30,
         {8, 2, 104, 26}},
        {"relative halves round away from zero",
         TextProperties(0.25f, 0, 0.75f, 0, 0, 0, 0, 0.5f, 1, 0),
         101,
         11,
         {25, 0, 51, 7}},
        {"a left edge below zero truncates toward zero",
         TextProperties(-0.1f, 0, 1, 0, 0, -0.1f, 0, 1, 0, 0),
         25,
         25,
         {-2, -2, 28, 28}},
        {"right before left: a negative width",
         TextProperties(0, 50, 0, 10, 0, 0, 0, 0, 0, 0),
         100,
         40,
         {50, 0, -40, 0}},
        {"no size", TextProperties(0, 0, 1, 0, 0, 0, 0, 1, 0, 0), 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"label");
        descriptor->SetTextProperties(c.text, ColorPartDescriptor(u"fg", 0xFF000000, 1, 1));
        RCPtr<LLook> look = LLook::Create(descriptor, false);
        look->SetSize(c.width, c.height);
        ASSERT_TRUE(look->GetLabel());
        EXPECT_EQ(look->GetLabelRect(), c.expected) << Describe(look->GetLabelRect());
    }
}

TEST_F(LookTest, CreateTakesWrapAlignmentAndPartsFromTheDescriptor)
{
    RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"full");
    // Kept in a variable because the look's text part is later compared with the part this
    // descriptor hands out.
    RCPtr<LVisualPartDescriptor> foreground = ColorPartDescriptor(u"fg", 0xFF112233, 1, 1);
    descriptor->SetClientPart(ClientPart(ColorPartDescriptor(u"client", 0xFF0000FF, 4, 4), 0, 0, 0, 0));
    descriptor->AddDockedPart(Docked(ColorPartDescriptor(u"a", 0xFFFF0000, 2, 2), kL, 0, 0, 0, 0));
    descriptor->AddDockedPart(Docked(ColorPartDescriptor(u"b", 0xFF00FF00, 2, 2), kR, 0, 0, 0, 0));
    descriptor->SetTextProperties(TextProperties(0, 0, 1, 0, 0.5f, 0, 0, 1, 0, 1.0f), foreground);

    // Both looks come from the same descriptor. Word wrap is an argument of Create, while the
    // alignments are read from the text properties, so only the wrap may differ between the two
    // passes.
    for (bool wrap : {false, true})
    {
        RCPtr<LLook> look = LLook::Create(descriptor, wrap);
        ASSERT_TRUE(look->GetLabel());
        EXPECT_EQ(look->GetLabel()->GetWordWrap(), wrap);
        EXPECT_EQ(look->GetLabel()->GetHAlign(), 0.5f);
        EXPECT_EQ(look->GetLabel()->GetVAlign(), 1.0f);
        EXPECT_FALSE(look->GetLabel()->GetFont());
        EXPECT_TRUE(look->GetLabel()->GetText().IsEmpty());
        // Compares pointers, not colours: the look has to hold the very part that the descriptor
        // returns, not an equal one.
        EXPECT_EQ(look->GetTextForegroundPart().Get(), foreground->GetVisualPart().Get());
        EXPECT_EQ(look->GetClientPart().Get(), descriptor->GetClientPart()->GetVisualPart().Get());
        ASSERT_EQ(look->GetDockedParts().size(), 2u);
        EXPECT_EQ(look->GetWidth(), 0);
        EXPECT_EQ(look->GetHeight(), 0);
        // The left offset puts x at 0, and centring a part 2 high in a height of 0 gives (0 - 2) /
        // 2 = -1. The rectangles are therefore filled in by Create, before any SetSize.
        EXPECT_EQ(look->GetDockedRects()[0], RectL(0, -1, 2, 2)); // laid out at 0 x 0
    }

    // No text properties means no label, even with word wrap asked for. The label setters still
    // answer true, so a caller need not ask first whether there is a label, and a colour query
    // finds nothing.
    RCPtr<LLook> bare = LLook::Create(LLookDescriptor::Create(u"bare"), true);
    EXPECT_FALSE(bare->GetLabel());
    EXPECT_TRUE(bare->SetLabelText(WideString(u"x")));
    EXPECT_TRUE(bare->SetLabelFont(FakeFont()));
    EXPECT_FALSE(bare->GetClientPart());
    EXPECT_EQ(bare->GetColorAtPoint(PointT<int32_t>(0, 0)), kNothing);
}

// SetSize answers 1 whether or not the size changed, so its result cannot show the difference. The
// label's cached lines can: they survive a call with the same size and are dropped when the label
// area changes.
TEST_F(LookTest, SetSizeWithTheSameSizeChangesNothing)
{
    RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"label");
    descriptor->SetTextProperties(TextProperties(0, 0, 1, 0, 0, 0, 0, 1, 0, 0),
                                  ColorPartDescriptor(u"fg", 0xFF000000, 1, 1));
    RCPtr<LLook> look = LLook::Create(descriptor, true);
    look->SetLabelFont(FakeFont());
    EXPECT_TRUE(look->SetLabelText(WideString(u"aaa bbb")));
    // Setting the text it already has answers false, which tells a caller that nothing changed.
    EXPECT_FALSE(look->SetLabelText(WideString(u"aaa bbb")));
    EXPECT_EQ(look->SetSize(5, 20), 1);
    // Seven characters do not fit a width of 5, so the text wraps at the space. Asking for the
    // count before the repeated SetSize makes sure that there are wrapped lines which that call
    // could lose.
    EXPECT_EQ(look->GetLabel()->GetLineCount(), 2);
    EXPECT_EQ(look->SetSize(5, 20), 1);
    EXPECT_TRUE(look->GetLabel()->HasCachedLines()); // the label area did not change
    EXPECT_EQ(look->SetSize(50, 20), 1);
    EXPECT_FALSE(look->GetLabel()->HasCachedLines());
    // The count is worked out afresh for the new width, where the whole text fits on one line. A
    // stale cache would still say 2.
    EXPECT_EQ(look->GetLabel()->GetLineCount(), 1);
}

// ---------------------------------------------------------------------------
// Drawing: what is asked of the renderer

// A look 100 x 40: a left strip "A" (10 wide) docked, a right strip "B" (10
// wide) docked, and the client part between them.
struct StripLook
{
    RCPtr<LLookDescriptor> descriptor;
    RCPtr<LLook> look;
    // The three colours differ so that a recorded fill can be traced back to its part; Fills picks
    // the calls out by colour alone.
    static constexpr uint32_t kColorA = 0xFFFF0000;
    static constexpr uint32_t kColorB = 0xFF00FF00;
    static constexpr uint32_t kColorClient = 0xFF0000FF;

    StripLook()
    {
        descriptor = LLookDescriptor::Create(u"strips");
        // Offsets 10 and -10 on a width of 100 give the client area (10, 0, 80, 40), which fits
        // exactly between the strips.
        descriptor->SetClientPart(
            ClientPart(ColorPartDescriptor(u"client", kColorClient, 4, 4), 10, 0, -10, 0));
        // The given width of 10 replaces the natural 4, and the top and bottom bits stretch the
        // strip to the full height, giving (0, 0, 10, 40). Strip B is its counterpart at (90, 0,
        // 10, 40).
        descriptor->AddDockedPart(
            Docked(ColorPartDescriptor(u"A", kColorA, 4, 4), kL | kT | kB, 0, 0, 0, 0, 10));
        descriptor->AddDockedPart(
            Docked(ColorPartDescriptor(u"B", kColorB, 4, 4), kR | kT | kB, 0, 0, 0, 0, 10));
        look = LLook::Create(descriptor, false);
        look->SetSize(100, 40);
    }
};

// Keeps the order in which the calls were recorded. The tests rely on it when they take the first
// result to belong to the first update rectangle.
std::vector<RecordingRenderer::Call> Fills(const RecordingRenderer& renderer, uint32_t argb)
{
    std::vector<RecordingRenderer::Call> fills;
    for (const RecordingRenderer::Call& call : renderer.calls)
        if (call.what == "FillRect" && call.argb == argb)
            fills.push_back(call);
    return fills;
}

TEST_F(LookTest, APartMeetingTwoUpdateRectanglesIsDrawnTwiceClippedToEach)
{
    StripLook strips;
    RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
    renderer->Open(100, 40);
    // Both rectangles cross the border at x = 10 between strip A and the client area, and both end
    // at x = 20, well short of strip B at 90.
    const RectRegion region = Region({{0, 0, 20, 10}, {0, 30, 20, 10}});

    EXPECT_EQ(strips.look->DrawNonClientParts(*renderer, region), 0);
    const auto a = Fills(*renderer, StripLook::kColorA);
    ASSERT_EQ(a.size(), 2u);
    for (const auto& call : a)
    {
        EXPECT_EQ(call.rect, RectL(0, 0, 10, 40)); // the part's whole size
        EXPECT_EQ(call.offsetX, 0.0);
        EXPECT_EQ(call.offsetY, 0.0);
    }
    // Clips are recorded relative to the part's own corner. Strip A starts at (0, 0), so here they
    // equal the update rectangles cut to its width of 10.
    EXPECT_EQ(a[0].clip, RectD(0, 0, 10, 10)) << Describe(a[0].clip);
    EXPECT_EQ(a[1].clip, RectD(0, 30, 10, 10)) << Describe(a[1].clip);
    EXPECT_TRUE(Fills(*renderer, StripLook::kColorB).empty()); // B meets neither rectangle
    EXPECT_TRUE(Fills(*renderer, StripLook::kColorClient).empty());

    // The non-client fills are removed first, so that the total of two calls checked below counts
    // the client part alone.
    renderer->calls.clear();
    EXPECT_EQ(strips.look->DrawClientPart(*renderer, region), 0);
    const auto client = Fills(*renderer, StripLook::kColorClient);
    ASSERT_EQ(client.size(), 2u);
    // The fill covers the whole client area, not just the piece being updated, so that what a part
    // draws does not depend on the update region. The clip does the limiting.
    EXPECT_EQ(client[0].rect, RectL(0, 0, 80, 40));
    EXPECT_EQ(client[0].offsetX, 10.0); // the origin at the client area's corner
    // The update rectangle reaches from x = 0 to 20 and the client area starts at 10, so 10 pixels
    // remain, counted from the client's corner.
    EXPECT_EQ(client[0].clip, RectD(0, 0, 10, 10)) << Describe(client[0].clip);
    EXPECT_EQ(client[1].clip, RectD(0, 30, 10, 10)) << Describe(client[1].clip);
    EXPECT_EQ(renderer->calls.size(), 2u);
    // A state left pushed would shift and clip whatever is drawn next on the same renderer.
    EXPECT_EQ(renderer->GetCurrentContext()->savedStates.size(), 0u); // every push popped
}

TEST_F(LookTest, DrawingFollowsTheStateOffsetAndClip)
{
    StripLook strips;
    RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
    renderer->Open(200, 200);
    // Covers the whole target, so in the first part of this test the pushed clip is the only
    // limit.
    const RectRegion whole = Region({{0, 0, 200, 200}});

    // The look at (5, 7) of the target, clipped to its right half.
    renderer->PushClip(RectD(5, 7, 100, 40), RectD(55, 7, 50, 40), nullptr, true);
    strips.look->DrawNonClientParts(*renderer, whole);
    strips.look->DrawClientPart(*renderer, whole);
    // At offset 5 strip A covers x = 5 to 15, while the clip starts at 55. It is skipped
    // altogether, not drawn with an empty clip.
    EXPECT_TRUE(Fills(*renderer, StripLook::kColorA).empty()); // outside the clip
    const auto b = Fills(*renderer, StripLook::kColorB);
    ASSERT_EQ(b.size(), 1u);
    // The strip's x of 90 in the look plus the state's offset of 5.
    EXPECT_EQ(b[0].offsetX, 95.0);
    EXPECT_EQ(b[0].offsetY, 7.0);
    EXPECT_EQ(b[0].clip, RectD(0, 0, 10, 40)) << Describe(b[0].clip);
    const auto client = Fills(*renderer, StripLook::kColorClient);
    ASSERT_EQ(client.size(), 1u);
    EXPECT_EQ(client[0].offsetX, 15.0);
    // The client area covers x = 15 to 95 of the target and the clip begins at 55. That cuts 55 -
    // 15 = 40 from its left and leaves 40 of its 80.
    EXPECT_EQ(client[0].clip, RectD(40, 0, 40, 40)) << Describe(client[0].clip);

    // An update rectangle in target coordinates is moved into the look's.
    renderer->calls.clear();
    strips.look->DrawNonClientParts(*renderer, Region({{100, 10, 5, 5}}));
    const auto inB = Fills(*renderer, StripLook::kColorB);
    ASSERT_EQ(inB.size(), 1u);
    // Strip B has its corner at (95, 7) of the target, so the update rectangle at (100, 10) lies
    // at (5, 3) inside it.
    EXPECT_EQ(inB[0].clip, RectD(5, 3, 5, 5)) << Describe(inB[0].clip);
    renderer->PopState();
}

TEST_F(LookTest, TheLooksClipRegionLimitsDrawing)
{
    StripLook strips;
    RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
    renderer->Open(200, 200);
    // The region is given in the look's own coordinates: the outer half of each strip. The client
    // area, from x = 10 to 90, lies wholly between the two rectangles.
    strips.look->SetClipRegion(Region({{0, 0, 5, 40}, {95, 0, 5, 40}}));

    // Drawn at (5, 7): the region moves with the look.
    renderer->PushClip(RectD(5, 7, 100, 40), RectD(5, 7, 100, 40), nullptr, true);
    strips.look->DrawNonClientParts(*renderer, Region({{0, 0, 200, 200}}));
    strips.look->DrawClientPart(*renderer, Region({{0, 0, 200, 200}}));
    const auto a = Fills(*renderer, StripLook::kColorA);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].clip, RectD(0, 0, 5, 40)) << Describe(a[0].clip);
    const auto b = Fills(*renderer, StripLook::kColorB);
    ASSERT_EQ(b.size(), 1u);
    // The second rectangle starts at x = 95 in the look and strip B at 90, so the visible half
    // begins 5 pixels into the strip.
    EXPECT_EQ(b[0].clip, RectD(5, 0, 5, 40)) << Describe(b[0].clip);
    EXPECT_TRUE(Fills(*renderer, StripLook::kColorClient).empty());

    // Limited to the update region as well.
    renderer->calls.clear();
    strips.look->DrawNonClientParts(*renderer, Region({{5, 7, 3, 3}}));
    ASSERT_EQ(Fills(*renderer, StripLook::kColorA).size(), 1u);
    // The update rectangle at (5, 7) is (0, 0) in the look. What remains is its overlap with the
    // clip region, 3 x 3, because both limits hold at once.
    EXPECT_EQ(Fills(*renderer, StripLook::kColorA)[0].clip, RectD(0, 0, 3, 3));
    EXPECT_TRUE(Fills(*renderer, StripLook::kColorB).empty());

    // An empty region limits nothing.
    renderer->calls.clear();
    strips.look->ClearClipRegion();
    strips.look->DrawClientPart(*renderer, Region({{0, 0, 200, 200}}));
    // The same call drew nothing while the region was set, so this fill shows that clearing it
    // took effect.
    EXPECT_EQ(Fills(*renderer, StripLook::kColorClient).size(), 1u);
    renderer->PopState();
}

TEST_F(LookTest, OverlayIsDrawnOverTheClientPartOrInsteadOfIt)
{
    StripLook strips;
    RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
    renderer->Open(100, 40);
    const RectRegion whole = Region({{0, 0, 100, 40}});
    RCPtr<LBitmap> image = MakeBitmap(3, 2, [](int32_t, int32_t) { return 0xFF808080u; });

    // The answer tells whether there was something to do: 1 when no overlay is there to remove, 0
    // when one is set or removed.
    EXPECT_EQ(strips.look->SetOverlayPart(nullptr, kResizeStretch, false), 1); // none to remove
    EXPECT_EQ(strips.look->SetOverlayPart(image, kResizeTile, false), 0);
    ASSERT_TRUE(strips.look->GetOverlayPart());
    EXPECT_EQ(strips.look->GetOverlayPart()->GetWidth(), 3);
    EXPECT_TRUE(strips.look->GetOverlayPart()->GetName().IsEmpty());
    strips.look->DrawClientPart(*renderer, whole);
    // The order matters as well as the number: the client part has to be drawn first, or it would
    // cover the overlay.
    ASSERT_EQ(renderer->calls.size(), 2u);
    EXPECT_EQ(renderer->calls[0].what, "FillRect");
    EXPECT_EQ(renderer->calls[1].what, "DrawBitmap");
    // The target is the whole client area, not the image's 3 x 2. How the image fills it is left
    // to the resize type, which has to reach the renderer unchanged.
    EXPECT_EQ(renderer->calls[1].rect, RectL(0, 0, 80, 40));
    EXPECT_EQ(renderer->calls[1].resizeType, kResizeTile);
    EXPECT_EQ(renderer->calls[1].offsetX, 10.0);

    renderer->calls.clear();
    // The last argument is what makes the overlay stand in for the client part: with the same
    // image and region, the client's fill no longer appears.
    EXPECT_EQ(strips.look->SetOverlayPart(image, kResizeStretch, true), 0);
    strips.look->DrawClientPart(*renderer, whole);
    ASSERT_EQ(renderer->calls.size(), 1u);
    EXPECT_EQ(renderer->calls[0].what, "DrawBitmap");

    renderer->calls.clear();
    // The overlay being removed was one that replaced the client part, so this also checks that
    // the client is drawn again afterwards and does not stay hidden.
    EXPECT_EQ(strips.look->SetOverlayPart(nullptr, kResizeStretch, false), 0);
    strips.look->DrawClientPart(*renderer, whole);
    ASSERT_EQ(renderer->calls.size(), 1u);
    EXPECT_EQ(renderer->calls[0].what, "FillRect");
}

// ---------------------------------------------------------------------------
// Label text

struct LabelLook
{
    RCPtr<LLookDescriptor> descriptor;
    RCPtr<LLook> look;
    static constexpr uint32_t kText = 0xFF102030;

    explicit LabelLook(float hAlign = 0.0f)
    {
        descriptor = LLookDescriptor::Create(u"label");
        // On 120 x 30 this gives edges 8 and 112 across, 2 and 28 down. The insets differ on the
        // two axes, so that mixing up x and y would show in the expected offsets.
        descriptor->SetTextProperties(TextProperties(0, 8, 1, -8, hAlign, 0, 2, 1, -2, 0),
                                      ColorPartDescriptor(u"fg", kText, 1, 1));
        look = LLook::Create(descriptor, false);
        look->SetSize(120, 30); // label (8, 2, 104, 26)
        // The font height of 10 is what places the second line at y = 10 in the expectations of
        // the drawing test.
        look->SetLabelFont(FakeFont(10.0f));
        // The look is made without word wrap, so the line break in the text is the only thing that
        // splits it in two.
        look->SetLabelText(WideString(u"ab\ncd"));
    }
};

// Keeps the order of drawing: the lines from top to bottom for one update rectangle, then the same
// lines for the next.
std::vector<RecordingRenderer::Call> Texts(const RecordingRenderer& renderer)
{
    std::vector<RecordingRenderer::Call> texts;
    for (const RecordingRenderer::Call& call : renderer.calls)
        if (call.what == "DrawText")
            texts.push_back(call);
    return texts;
}

TEST_F(LookTest, LabelLinesAreDrawnAtTheirRectanglesLessTheTextOffset)
{
    // The offset is subtracted from the line's position and the result is rounded: 0 - 0.5 gives
    // -1, and 10 + 0.5 gives 11. For the centred row the line is 2 wide in an area of 104, so it
    // starts at 51, and 51 - 0.5 = 50.5 goes back to 51. Scrolling by 12.75 moves the second line
    // to 10 - 12.75 = -2.75, that is -3.
    struct Case
    {
        const char* name;
        float hAlign;
        PointT<double> offset;
        PointT<int32_t> first, second;
    } cases[] = {
        {"no offset", 0.0f, {0, 0}, {0, 0}, {0, 10}},
        {"halves round away from zero", 0.0f, {0.5, -0.5}, {-1, 1}, {-1, 11}},
        {"centred, half pixels", 0.5f, {0.5, 0.5}, {51, -1}, {51, 10}},
        {"scrolled", 0.0f, {-3.25, 12.75}, {3, -13}, {3, -3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LabelLook label(c.hAlign);
        RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
        renderer->Open(120, 30);
        EXPECT_EQ(label.look->DrawLabelText(*renderer, Region({{0, 0, 120, 30}}), c.offset), 0);
        const auto texts = Texts(*renderer);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, u"ab");
        EXPECT_EQ(texts[1].text, u"cd");
        EXPECT_EQ(PointT<int32_t>(texts[0].rect.x, texts[0].rect.y), c.first);
        EXPECT_EQ(PointT<int32_t>(texts[1].rect.x, texts[1].rect.y), c.second);
        for (const auto& text : texts)
        {
            EXPECT_EQ(text.argb, LabelLook::kText);
            EXPECT_EQ(text.offsetX, 8.0); // the origin at the label's corner
            EXPECT_EQ(text.offsetY, 2.0);
            // The clip stays on the label area whatever the text offset is. Scrolling moves the
            // text beneath it, so lines that leave the area are cut off at its edge.
            EXPECT_EQ(text.clip, RectD(0, 0, 104, 26)) << Describe(text.clip);
        }
        EXPECT_EQ(renderer->GetCurrentContext()->savedStates.size(), 0u);
    }
}

TEST_F(LookTest, LabelIsDrawnOncePerUpdateRectangleItMeets)
{
    LabelLook label;
    RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
    renderer->Open(120, 30);
    // Two rectangles meet the label, one lies outside it (x below 8).
    label.look->DrawLabelText(*renderer, Region({{10, 0, 10, 5}, {0, 20, 5, 10}, {50, 20, 10, 10}}),
                              PointT<double>());
    const auto texts = Texts(*renderer);
    // Two lines for each of the two rectangles that meet the label. The first two entries belong
    // to the first rectangle and the last two to the second, which is why the checks below look at
    // 0 and 2.
    ASSERT_EQ(texts.size(), 4u);
    // The label area starts at (8, 2). The rectangle (10, 0, 10, 5) loses its top two rows to it,
    // and its x of 10 becomes 2.
    EXPECT_EQ(texts[0].clip, RectD(2, 0, 10, 3)) << Describe(texts[0].clip);
    // Here the bottom is cut: the rectangle runs to y = 30 but the label ends at 28, which leaves
    // 8 rows starting at 20 - 2 = 18.
    EXPECT_EQ(texts[2].clip, RectD(42, 18, 10, 8)) << Describe(texts[2].clip);
}

TEST_F(LookTest, LabelDrawingAnswersOneWithoutLabelAndSkipsWhatIsMissing)
{
    StripLook strips; // no text properties
    RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
    renderer->Open(100, 40);
    // Answer 1 means that there is no label at all. A label that is merely lacking something
    // answers 0, as the second half of this test shows.
    EXPECT_EQ(strips.look->DrawLabelText(*renderer, Region({{0, 0, 100, 40}}), PointT<double>()), 1);

    // A foreground part with no colour at (0, 0) draws in transparent white.
    RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"empty part");
    // The part's size is 0 x 0, so it has no pixel at (0, 0) although its colour is opaque black.
    // That black must not turn up in the recorded text.
    descriptor->SetTextProperties(TextProperties(0, 0, 1, 0, 0, 0, 0, 1, 0, 0),
                                  ColorPartDescriptor(u"fg", 0xFF000000, 0, 0));
    RCPtr<LLook> look = LLook::Create(descriptor, false);
    look->SetSize(50, 20);
    // No font is set on this label, and the text is still handed to the renderer.
    look->SetLabelText(WideString(u"x"));
    EXPECT_EQ(look->DrawLabelText(*renderer, Region({{0, 0, 100, 40}}), PointT<double>()), 0);
    ASSERT_EQ(Texts(*renderer).size(), 1u);
    EXPECT_EQ(Texts(*renderer)[0].argb, kNothing);
}

// A control may make any part its text part; an image or a gradient has no
// single colour to draw text in.  The label is then left out, the debug
// output says so once per look, and painting goes on.
TEST_F(LookTest, ImageOrGradientTextPartLeavesTheLabelOutAndPaintingGoesOn)
{
    // The image is one flat green, and the gradient below has the same green at both ends. What
    // rules a part out is therefore its kind, not whether its colours happen to agree.
    RCPtr<LBitmap> image = MakeBitmap(2, 2, [](int32_t, int32_t) { return 0xFF00FF00u; });
    RCPtr<LColorizer> gradient =
        LColorizer::Create(u"flat gradient", kColorTypeLinearGradient, RGBAColor::FromARGB(0xFF00FF00),
                           RGBAColor::FromARGB(0xFF00FF00), 0, 0, 1, 1);
    struct Case
    {
        const char* name;
        RCPtr<LVisualPart> part;
        const char* says;
    } cases[] = {
        {"image", LVisualPart::CreateWithImage(u"pic", image, kResizeStretch, nullptr, 1.0f, nullptr),
         "an image"},
        {"tinted image",
         LVisualPart::CreateWithImage(u"tint", image, kResizeStretch, SolidColorizer(0xFF0000FF), 1.0f,
                                      nullptr),
         "an image"},
        {"gradient", LVisualPart::CreateWithoutImage(u"grad", gradient, 4, 4, kResizeStretch, 1.0f, nullptr),
         "a gradient"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.part);
        // Two looks share the part. With a single look, a message given once per look could not be
        // told from one given once per part or once per program.
        LabelLook first, second;
        RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
        renderer->Open(120, 30);
        EXPECT_EQ(first.look->SetTextForegroundPart(c.part), 0);
        EXPECT_EQ(second.look->SetTextForegroundPart(c.part), 0);
        // Null is refused, and the part set just before stays in place: the message expected below
        // still speaks of that part.
        EXPECT_EQ(first.look->SetTextForegroundPart(nullptr), E_INVALIDARG);
        // Two rectangles that both meet the label, so the message must not be repeated per
        // rectangle either.
        const RectRegion region = Region({{0, 0, 60, 30}, {60, 0, 60, 30}});

        testing::internal::CaptureStderr();
        for (int pass = 0; pass < 3; ++pass)
        {
            // The inner check compares the answer and the outer one reports an exception without
            // ending the loop, so the remaining passes still run.
            EXPECT_NO_THROW(EXPECT_EQ(first.look->DrawLabelText(*renderer, region, PointT<double>()), 0));
            EXPECT_NO_THROW(EXPECT_EQ(second.look->DrawLabelText(*renderer, region, PointT<double>()), 0));
        }
        // Output that is still held back has to be written while the capture is active, or it
        // would be absent from the text read next.
        DebugOutput::Get().Flush();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Texts(*renderer).empty());
        EXPECT_EQ(renderer->GetCurrentContext()->savedStates.size(), 0u);
        // One line per look, however often it is painted.
        size_t lines = 0;
        // Counts how often the phrase occurs and moves on by one character after each hit. Three
        // passes over two rectangles give each look six chances to speak, yet only one may be
        // used.
        for (size_t at = said.find(c.says); at != std::string::npos; at = said.find(c.says, at + 1))
            ++lines;
        EXPECT_EQ(lines, 2u) << said;
        // The message carries the descriptor's name in quotes, so a reader of the output can tell
        // which look is meant.
        EXPECT_NE(said.find("\"label\""), std::string::npos) << said;
    }
}

// ---------------------------------------------------------------------------
// Colour queries

TEST_F(LookTest, ColourAtPointAsksDockedPartsThenOverlayThenClient)
{
    RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"colours");
    descriptor->SetClientPart(ClientPart(ColorPartDescriptor(u"client", 0xFF0000FF, 4, 4), 2, 2, -2, -2));
    // A transparent strip over the left edge, an opaque one over the right,
    // a centred colour part of natural size 2 x 2 in the middle.
    descriptor->AddDockedPart(
        Docked(ColorPartDescriptor(u"glass", 0x00FF0000, 4, 4), kL | kT | kB, 0, 0, 0, 0, 5));
    descriptor->AddDockedPart(
        Docked(ColorPartDescriptor(u"wall", 0xFF00FF00, 4, 4), kR | kT | kB, 0, 0, 0, 0, 5));
    descriptor->AddDockedPart(Docked(ColorPartDescriptor(u"dot", 0x80FFFF00, 2, 2), 0, 0, 0, 0, 0));
    RCPtr<LLook> look = LLook::Create(descriptor, false);
    look->SetSize(40, 20); // client (2, 2, 36, 16); dot (19, 9, 2, 2)

    // A docked part answers only where it is not transparent; otherwise the question passes on to
    // what lies below. The half transparent dot gives its own colour as it is, not mixed with the
    // blue under it. It is centred at (40 - 2) / 2 = 19, so x = 19 and 20 hit it and 21 does not:
    // right and bottom edges are exclusive.
    struct Case
    {
        int32_t x, y;
        uint32_t expected;
    } cases[] = {
        {3, 10, 0xFF0000FF},                        // under the transparent strip: the client
        {0, 0, kNothing},                           // transparent strip, outside the client: nothing
        {37, 10, 0xFF00FF00},                       // the opaque strip
        {39, 19, 0xFF00FF00}, {40, 10, kNothing},   // one past the right edge
        {19, 9, 0x80FFFF00},                        // the dot, at its natural size
        {20, 10, 0x80FFFF00}, {21, 10, 0xFF0000FF}, // beside it
        {10, 1, kNothing},                          // above the client area
        {-5, -5, kNothing},   {INT32_MAX, INT32_MIN, kNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(look->GetColorAtPoint(PointT<int32_t>(c.x, c.y)), c.expected) << c.x << ", " << c.y;

    // An overlay answers before the client part where it is not transparent.
    RCPtr<LBitmap> image =
        MakeBitmap(2, 1, [](int32_t x, int32_t) { return x == 0 ? 0xFFABCDEFu : 0x00000000u; });
    // Tiling starts at the client area's corner (2, 2), not at the look's, so a point's x has 2
    // taken off before the remainder by the image width of 2 is formed. The image is one row high,
    // so y has no influence.
    look->SetOverlayPart(image, kResizeTile, false);
    EXPECT_EQ(look->GetColorAtPoint(PointT<int32_t>(6, 10)), 0xFFABCDEFu);  // tile x 4 -> 0
    EXPECT_EQ(look->GetColorAtPoint(PointT<int32_t>(5, 10)), 0xFF0000FFu);  // tile x 3 -> 1, transparent
    EXPECT_EQ(look->GetColorAtPoint(PointT<int32_t>(37, 10)), 0xFF00FF00u); // docked parts still first
}

// ---------------------------------------------------------------------------
// The parts' cache cycle through looks

TEST_F(LookTest, PartsLiveWhileALookHoldsThemAndAreBuiltAgainAfterwards)
{
    RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"cycle");
    RCPtr<LVisualPartDescriptor> client = ColorPartDescriptor(u"client", 0xFF0000FF, 4, 4);
    RCPtr<LVisualPartDescriptor> edge = ColorPartDescriptor(u"edge", 0xFFFF0000, 4, 4);
    RCPtr<LVisualPartDescriptor> text = ColorPartDescriptor(u"text", 0xFF000000, 1, 1);
    descriptor->SetClientPart(ClientPart(client, 0, 0, 0, 0));
    descriptor->AddDockedPart(Docked(edge, kL, 0, 0, 0, 0));
    descriptor->AddDockedPart(Docked(edge, kR, 0, 0, 0, 0)); // the same part twice
    descriptor->SetTextProperties(TextProperties(0, 0, 1, 0, 0, 0, 0, 1, 0, 0), text);

    // Taken after the descriptors are filled and before the first look exists. Measuring from here
    // keeps the test independent of parts that other code may hold.
    const int32_t before = LVisualPart::GetLiveCount();
    {
        RCPtr<LLook> first = LLook::Create(descriptor, false);
        // Three parts for four uses: the edge descriptor is docked twice and yields a single part.
        EXPECT_EQ(LVisualPart::GetLiveCount(), before + 3);
        EXPECT_TRUE(client->GetCachedVisualPart());
        RCPtr<LLook> second = LLook::Create(descriptor, false);
        EXPECT_EQ(LVisualPart::GetLiveCount(), before + 3); // shared
        // Crosses both the looks and the two docked positions, so one comparison shows that the
        // part is shared between looks and within one look.
        EXPECT_EQ(first->GetDockedParts()[0].Get(), second->GetDockedParts()[1].Get());
        first = nullptr;
        EXPECT_EQ(LVisualPart::GetLiveCount(), before + 3); // the second look still holds them
    }
    // The descriptors are still alive here, so the parts can only have gone if the descriptors'
    // caches do not keep them alive.
    EXPECT_EQ(LVisualPart::GetLiveCount(), before);
    // The cache has to read as empty once the part is gone. A pointer left behind would be handed
    // to the next look that is created.
    EXPECT_FALSE(client->GetCachedVisualPart());
    EXPECT_FALSE(edge->GetCachedVisualPart());
    EXPECT_FALSE(text->GetCachedVisualPart());

    RCPtr<LLook> again = LLook::Create(descriptor, false);
    EXPECT_EQ(LVisualPart::GetLiveCount(), before + 3);
    EXPECT_TRUE(again->GetClientPart());
    // A new look is 0 x 0, where no point lies inside it. At 10 x 10 the left edge part covers x =
    // 0 to 3 and the right one 6 to 9, which leaves x = 5 to the client.
    again->SetSize(10, 10);
    EXPECT_EQ(again->GetColorAtPoint(PointT<int32_t>(5, 5)), 0xFF0000FFu);
    EXPECT_EQ(again->GetColorAtPoint(PointT<int32_t>(0, 5)), 0xFFFF0000u);
}

// ---------------------------------------------------------------------------
// Pixels on an image surface

class LookPixelTest : public LookTest
{
protected:
    // The order is fixed: the renderer makes the context, and RenderStart then makes it current
    // for drawing. The derived type is kept beside it because only that gives access to the
    // surface that is read back.
    void SetUp() override
    {
        renderer = LGDIRenderer::Create();
        RCPtr<LRenderContextInfo> made;
        renderer->InitRenderContextInfo(RectL(0, 0, 24, 16), nullptr, true, made);
        context = RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(made.Get()));
        renderer->RenderStart(made);
    }
    void TearDown() override
    {
        // Finishes only when a context is still current, so a test that has already ended its
        // rendering is not finished twice.
        if (renderer->GetCurrentContext() != nullptr)
            renderer->RenderFinish(RCPtr<LRenderContextInfo>(context.Get()));
    }
    // Read while rendering is still under way, since RenderFinish is not called before TearDown.
    const Platform::Canvas& Canvas() const { return context->front->GetCanvas(); }

    // A look 20 x 12 at (2, 2) of the surface: a blue client over the whole
    // look, a red strip docked left, a green strip right, a yellow bar on
    // top between them and a magenta 4 x 2 centred at the bottom.
    RCPtr<LLook> FourPartLook()
    {
        // The docked parts do not overlap one another: red has x = 0 to 1, yellow 2 to 17 and
        // green 18 to 19, with magenta at the bottom. The expected pixels thus depend only on
        // their being drawn over the client, not on the order among them.
        RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"four");
        descriptor->SetClientPart(ClientPart(ColorPartDescriptor(u"blue", kBlue, 1, 1), 0, 0, 0, 0));
        descriptor->AddDockedPart(Docked(ColorPartDescriptor(u"red", kRed, 2, 1), kL | kT | kB, 0, 0, 0, 0));
        descriptor->AddDockedPart(
            Docked(ColorPartDescriptor(u"green", kGreen, 2, 1), kR | kT | kB, 0, 0, 0, 0));
        // Left and right offsets stretch the bar from its natural width of 1 to 20 - 2 - 2 = 16,
        // while its height stays at the natural 3.
        descriptor->AddDockedPart(
            Docked(ColorPartDescriptor(u"yellow", kYellow, 1, 3), kL | kT | kR, 2, 0, -2, 0));
        descriptor->AddDockedPart(Docked(ColorPartDescriptor(u"magenta", kMagenta, 4, 2), kB, 0, 0, 0, 0));
        RCPtr<LLook> look = LLook::Create(descriptor, false);
        look->SetSize(20, 12);
        return look;
    }

    // The region is in surface coordinates although the look sits at (2, 2). The client part is
    // drawn first, because it fills the whole look and would otherwise cover the docked parts.
    void Paint(LLook& look, const RectRegion& region)
    {
        // Stays in force for both drawing calls. Its first rectangle moves the origin to the
        // look's corner, the second limits drawing to the look's area.
        CAutoClip guard(renderer.Get(), CAutoClip::kPushClip, RectD(2, 2, 20, 12), RectD(2, 2, 20, 12));
        look.DrawClientPart(*renderer, region);
        look.DrawNonClientParts(*renderer, region);
    }

    // All five are opaque, so a painted pixel holds exactly the part's colour and 0 can only mean
    // a pixel that was not touched.
    static constexpr uint32_t kBlue = 0xFF0000FF;
    static constexpr uint32_t kRed = 0xFFFF0000;
    static constexpr uint32_t kGreen = 0xFF00FF00;
    static constexpr uint32_t kYellow = 0xFFFFFF00;
    static constexpr uint32_t kMagenta = 0xFFFF00FF;

    RCPtr<LGDIRenderer> renderer;
    RCPtr<LGDIRenderContextInfo> context;
};

TEST_F(LookPixelTest, DockedPartsInTheirColoursOverTheClient)
{
    RCPtr<LLook> look = FourPartLook();
    Paint(*look, Region({{0, 0, 24, 16}}));
    ExpectPixels(Canvas(),
                 {
                     {1, 1, 0},        // outside the look
                     {2, 2, kRed},     // left strip, top corner
                     {3, 13, kRed},    // left strip, bottom
                     {4, 2, kYellow},  // top bar starts after the strip
                     {19, 4, kYellow}, // three rows high
                     {19, 5, kBlue},   // client below it
                     {20, 2, kGreen},  // right strip over the bar's end
                     {21, 13, kGreen},
                     {22, 8, 0},         // right of the look
                     {10, 12, kMagenta}, // centred: x 10..13, y 12..13
                     {13, 13, kMagenta},
                     {9, 12, kBlue},
                     {14, 13, kBlue},
                     {12, 11, kBlue},
                     {12, 14, 0},
                 },
                 "four parts");
    // The colour query agrees with the pixels (look coordinates).
    EXPECT_EQ(look->GetColorAtPoint(PointT<int32_t>(0, 0)), kRed);
    // The query takes look coordinates, so add 2 to compare with the list above: (17, 2) is the
    // surface pixel (19, 4), and (8, 10) is (10, 12).
    EXPECT_EQ(look->GetColorAtPoint(PointT<int32_t>(17, 2)), kYellow);
    EXPECT_EQ(look->GetColorAtPoint(PointT<int32_t>(8, 10)), kMagenta);
    EXPECT_EQ(look->GetColorAtPoint(PointT<int32_t>(8, 9)), kBlue);
}

TEST_F(LookPixelTest, OnlyTheUpdateRectanglesArePainted)
{
    RCPtr<LLook> look = FourPartLook();
    // Two rectangles in surface coordinates: the top-left corner and a
    // piece of the bottom edge.
    Paint(*look, Region({{0, 0, 5, 5}, {11, 12, 8, 4}}));
    // The first rectangle ends before x = 5 and y = 5, so the yellow bar stops at x = 4. The
    // second covers x = 11 to 18, which cuts one column off the magenta part at x = 10 and stays
    // clear of the green strip at 20. Pixels just outside must still be 0.
    ExpectPixels(Canvas(),
                 {
                     {2, 2, kRed},
                     {3, 4, kRed},
                     {4, 4, kYellow},
                     {4, 2, kYellow},
                     {5, 2, 0}, // beyond the first rectangle
                     {2, 5, 0},
                     {11, 12, kMagenta}, // second rectangle
                     {13, 13, kMagenta},
                     {14, 13, kBlue},
                     {16, 13, kBlue},
                     {18, 12, kBlue},
                     {19, 12, 0},
                     {10, 12, 0}, // magenta, but outside both
                     {12, 11, 0},
                     {20, 13, 0}, // green strip, outside both
                 },
                 "two rectangles");
}

TEST_F(LookPixelTest, LabelInTheForegroundColourInsideItsArea)
{
    RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"text");
    // On 20 x 12 the edges are 2 and 18 across, 1 and 11 down, so the label area is 16 x 10. With
    // the look at (2, 2) it lies from (4, 3) to (20, 13) on the surface.
    descriptor->SetTextProperties(TextProperties(0, 2, 1, -2, 0, 0, 1, 1, -1, 0),
                                  ColorPartDescriptor(u"ink", 0xFFFF0000, 1, 1));
    RCPtr<LLook> look = LLook::Create(descriptor, false);
    look->SetSize(20, 12);
    // Measured by the editor's renderer.
    ScopedMeasurer real{RCPtr<LMeasurementRenderer>(renderer.Get())};
    look->SetLabelFont(LFont::GetFont(WideString(u"Arial"), 8.25f, 0));
    // Eight wide letters need far more than 16 pixels at this size, so the text runs past the
    // label area and the clip has real work to do.
    look->SetLabelText(WideString(u"MMMMMMMM"));
    {
        CAutoClip guard(renderer.Get(), CAutoClip::kPushClip, RectD(2, 2, 20, 12), RectD(2, 2, 20, 12));
        EXPECT_EQ(look->DrawLabelText(*renderer, Region({{0, 0, 24, 16}}), PointT<double>()), 0);
    }
    // Ink only inside the label area (4, 3) .. (20, 13), and all of it red.
    int inked = 0;
    // Walks the whole surface, not only the label area, because ink outside the area is what the
    // test looks for.
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 24; ++x)
        {
            const uint32_t pixel = Canvas().GetPixel(x, y);
            // Alpha 0 marks a pixel that no text touched. A faint edge pixel with a low alpha
            // still counts as ink and has to pass the checks below.
            if ((pixel >> 24) == 0)
                continue;
            ++inked;
            EXPECT_TRUE(x >= 4 && x < 20 && y >= 3 && y < 13) << "ink at " << x << ", " << y;
            // Red, allowing for the rounding of light edge pixels.
            EXPECT_GE((pixel >> 16) & 0xFF, 0xF0u) << "at " << x << ", " << y;
            EXPECT_LE((pixel >> 8) & 0xFF, 0x10u) << "at " << x << ", " << y;
            EXPECT_LE(pixel & 0xFF, 0x10u) << "at " << x << ", " << y;
        }
    }
    // On a blank surface the loop would have checked nothing and passed, so this makes sure that
    // text was really drawn.
    EXPECT_GT(inked, 20);
}

} // namespace
} // namespace SV
