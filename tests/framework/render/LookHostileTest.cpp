// Hostile descriptors and inputs for looks and label text: sizes of zero,
// below zero and at the limits of the integer range, offsets beyond the
// look, parts of no size, label areas of width 0 and below, text offsets
// that are not numbers, and a 100,000-character label.  Each is laid out,
// measured, drawn on the editor's renderer and asked for colours; nothing
// may throw, every rectangle keeps its invariants, and the surface still
// draws correctly afterwards.
#include "framework/render/FontText.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/Look.h"
#include "framework/render/VisualPart.h"
#include "framework/skin/SkinDescriptors.h"

#include "LookTestSupport.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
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
using RenderTest::ScopedMeasurer;
using RenderTest::TextProperties;

constexpr uint32_t kL = kDockedOffsetLeft;
constexpr uint32_t kT = kDockedOffsetTop;
constexpr uint32_t kR = kDockedOffsetRight;
constexpr uint32_t kB = kDockedOffsetBottom;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Builds exactly 100,000 characters. The 12-character word is appended 8,334 times to reach
// 100,008 and then trimmed, while the 10-character one fits 10,000 times. Without blanks the text
// is a single word, which gives wrapping no ordinary place to break.
std::u16string LongLabel(bool withBlanks)
{
    std::u16string text;
    const std::u16string word = withBlanks ? u"Velunar-pad " : u"Velunarpad";
    while (text.size() < 100000)
        text += word;
    text.resize(100000);
    return text;
}

struct HostileCase
{
    const char* name;
    // A function rather than a finished descriptor, so building it happens inside the test's
    // ASSERT_NO_THROW and under the trace with the case's name.
    std::function<RCPtr<LLookDescriptor>()> descriptor;
    std::u16string label;
    bool wrap;
};

// The client part is inset by one pixel on each side, negative offsets counting from the right and
// bottom. On a 0 x 0 look its left edge lies at 1 and its right edge at -1, so even this plain
// part gets crossed edges.
RCPtr<LLookDescriptor> WithLabel(const char16_t* name, const LookTextProperties& text)
{
    RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(name);
    descriptor->SetClientPart(ClientPart(ColorPartDescriptor(u"client", 0xFF2040C0, 4, 4), 1, 1, -1, -1));
    descriptor->SetTextProperties(text, ColorPartDescriptor(u"ink", 0xFFFFFFFF, 1, 1));
    return descriptor;
}

std::vector<HostileCase> Cases()
{
    // Each edge is a fraction of the look plus an offset in pixels, followed by the alignment,
    // first across and then down. At 120 x 30 the label area runs from 4 to 116 and from 2 to 28.
    const LookTextProperties inset = TextProperties(0, 4, 1, -4, 0.5f, 0, 2, 1, -2, 0.5f);
    // The cases run in this order on one renderer and one surface, so state left behind by one can
    // show up in a later one. Labels over 1000 characters, which includes the 20,000 newlines, are
    // tried at fewer sizes.
    return {
        {"no parts, no label", [] { return LLookDescriptor::Create(u"empty"); }, u"", false},
        {"client offsets at the integer limits",
         []
         {
             RCPtr<LLookDescriptor> d = LLookDescriptor::Create(u"limits");
             // The left edge lands far right of the right edge, and the bottom edge overflows 32
             // bits: on a look 30 high it is 30 + kMax.
             d->SetClientPart(
                 ClientPart(ColorPartDescriptor(u"c", 0xFF0000FF, 4, 4), kMax, kMin, kMin, kMax));
             return d;
         },
         u"", false},
        {"docked offsets beyond the look",
         []
         {
             RCPtr<LLookDescriptor> d = LLookDescriptor::Create(u"beyond");
             // On a look 120 wide the left edge is at 1000 and the right at 120 - 1000 = -880, so
             // the edges cross without any overflow.
             d->AddDockedPart(
                 Docked(ColorPartDescriptor(u"a", 0xFFFF0000, 4, 4), kL | kR, 1000, 0, -1000, 0));
             d->AddDockedPart(Docked(ColorPartDescriptor(u"b", 0xFF00FF00, 4, 4), kL | kT | kR | kB, kMax,
                                     kMax, kMin, kMin));
             d->AddDockedPart(Docked(ColorPartDescriptor(u"c", 0xFF00FFFF, 4, 4), kR | kB, 0, 0, kMax, kMax));
             return d;
         },
         u"", false},
        {"huge docked sizes",
         []
         {
             RCPtr<LLookDescriptor> d = LLookDescriptor::Create(u"huge");
             d->AddDockedPart(
                 Docked(ColorPartDescriptor(u"a", 0xFFFF0000, 4, 4), kL, kMin, 0, 0, 0, kMax, kMax));
             // No edge flag is set, and the part itself claims kMax by kMax.
             d->AddDockedPart(Docked(ColorPartDescriptor(u"b", 0xFF00FF00, kMax, kMax), 0, 0, 0, 0, 0));
             return d;
         },
         u"", false},
        {"parts of no size, tiled and centred",
         []
         {
             RCPtr<LLookDescriptor> d = LLookDescriptor::Create(u"nothing");
             // Tiling advances by the size of the part, so a size of 0 risks a division by zero or
             // a loop that never ends. The 0 x 5 part below is empty in one direction only.
             d->SetClientPart(
                 ClientPart(ColorPartDescriptor(u"c", 0xFF0000FF, 0, 0, kResizeTile), 0, 0, 0, 0));
             d->AddDockedPart(
                 Docked(ColorPartDescriptor(u"a", 0xFFFF0000, 0, 0, kResizeCenter), kL, 0, 0, 0, 0));
             d->AddDockedPart(
                 Docked(ColorPartDescriptor(u"b", 0xFFFF0000, 0, 5, kResizeTile), kR | kT | kB, 0, 0, 0, 0));
             return d;
         },
         u"", false},
        {"a part whose image cannot be loaded",
         []
         {
             RCPtr<LLookDescriptor> d = LLookDescriptor::Create(u"missing");
             d->SetClientPart(
                 ClientPart(LVisualPartDescriptor::CreateWithImage(
                                u"gone", ImageRect(WideString(u"/nonexistent/skin/gone.png"), 0, 0, 9, 9),
                                kResizeStretch, nullptr, 1.0f, ImageRect()),
                            0, 0, 0, 0));
             // Docking the client's part as well makes both DrawClientPart and DrawNonClientParts
             // meet the image that fails to load.
             d->AddDockedPart(Docked(d->GetClientPart()->GetPart(), kL, 0, 0, 0, 0));
             return d;
         },
         u"", false},
        {"label area of width 0",
         [] { return WithLabel(u"zero", TextProperties(0.5f, 0, 0.5f, 0, 0.5f, 0, 0, 1, 0, 0)); },
         u"a label in no room at all", true},
        {"label area of negative width",
         [] { return WithLabel(u"negative", TextProperties(1, 0, 0, 0, 1, 1, 0, 0, 0, 1)); },
         u"right to left", true},
        {"label area at huge relative edges",
         []
         { return WithLabel(u"vast", TextProperties(-1e30f, 0, 1e30f, 0, 0.5f, -1e30f, 0, 1e30f, 0, 0.5f)); },
         u"everywhere", true},
        {"label edges at the integer limits",
         [] { return WithLabel(u"edges", TextProperties(0, kMin, 0, kMax, 1, 0, kMin, 0, kMax, 1)); },
         u"edge", false},
        {"100,000-character label, wrapped", [inset] { return WithLabel(u"long", inset); }, LongLabel(true),
         true},
        {"100,000-character label, one line", [inset] { return WithLabel(u"long line", inset); },
         LongLabel(true), false},
        {"100,000-character word, wrapped", [inset] { return WithLabel(u"long word", inset); },
         LongLabel(false), true},
        {"many empty lines", [inset] { return WithLabel(u"lines", inset); }, std::u16string(20000, u'\n'),
         true},
    };
}

class LookHostileTest : public ::testing::Test
{
protected:
    // Opens a pass on a 64 x 48 surface that stays open for the whole test, so the test bodies can
    // draw at once. TearDown closes it.
    void SetUp() override
    {
        renderer = LGDIRenderer::Create();
        measuring = std::make_unique<ScopedMeasurer>(RCPtr<LMeasurementRenderer>(renderer.Get()));
        RCPtr<LRenderContextInfo> made;
        renderer->InitRenderContextInfo(RectL(0, 0, 64, 48), nullptr, true, made);
        // The renderer returns the base type; the tests need the derived one for its savedStates
        // and its front canvas.
        context = RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(made.Get()));
        renderer->RenderStart(made);
    }
    void TearDown() override
    {
        // The pass ends while the measurer is still in place, and the renderer goes last, with the
        // fixture.
        renderer->RenderFinish(RCPtr<LRenderContextInfo>(context.Get()));
        measuring.reset();
    }

    RCPtr<LGDIRenderer> renderer;
    std::unique_ptr<ScopedMeasurer> measuring;
    RCPtr<LGDIRenderContextInfo> context;
};

// v - 1, staying in range.
int32_t Less1(int32_t v)
{
    // kMin - 1 would be signed overflow, which is undefined. For an ordinary size of 120 the
    // result is 119, the last column inside the look.
    return v == kMin ? kMin : v - 1;
}

// The client rectangle may shrink to nothing but must never turn negative or reach outside the
// look. For a negative look size the upper bound is skipped, as no rectangle of width 0 or more
// could meet it.
void CheckRectangles(const LLook& look, int32_t width, int32_t height)
{
    const RectL& client = look.GetClientRect();
    EXPECT_GE(client.x, 0);
    EXPECT_GE(client.y, 0);
    EXPECT_GE(client.width, 0);
    EXPECT_GE(client.height, 0);
    if (width >= 0)
    {
        // Added in 64 bits, because x + width may pass the 32-bit limit in the very results this
        // check is there to catch.
        EXPECT_LE(int64_t(client.x) + client.width, width);
    }
    if (height >= 0)
    {
        EXPECT_LE(int64_t(client.y) + client.height, height);
    }
    // One rectangle for each docked part, including parts of no size, so the two lists can be
    // walked by the same index.
    EXPECT_EQ(look.GetDockedRects().size(), look.GetDockedParts().size());
}

TEST_F(LookHostileTest, LaysOutDrawsAndAnswersWithoutFault)
{
    // One look goes through these in turn, so every layout also has to replace the one before, for
    // instance in the jump from kMax to kMin.
    const std::vector<PointT<int32_t>> sizes = {
        {0, 0}, {-5, -5}, {1, 1}, {120, 30}, {kMax, kMax}, {kMin, kMin}, {100000, 3}, {3, 100000}, {64, 48}};
    // A long label is laid out again at every new size: fewer sizes for it
    // (a negative area is tried with the short labels).
    const std::vector<PointT<int32_t>> fewerSizes = {{120, 30}, {kMax, kMax}};
    // NaN and 1e300 have no integer equivalent, and converting them to int directly would be
    // undefined behaviour.
    const PointT<double> offsets[] = {{0, 0}, {std::nan(""), std::nan("")}, {1e300, -1e300}, {-2.5, 3.5}};
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Arial"), 8.25f, 0);
    RectRegion whole;
    whole.AddRect(0, 0, 64, 48);
    // Two separate rectangles given by their edges, a stripe 10 wide and a block of 34 x 15, so
    // drawing also runs with a region that is not one box.
    RectRegion pieces;
    pieces.AddRect(0, 0, 10, 48);
    pieces.AddRect(30, 5, 64, 20);
    pieces.Normalize();

    for (const HostileCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        RCPtr<LLook> look;
        // Fatal, because the rest of the loop needs the look; a throw here ends the whole test,
        // not just this case.
        ASSERT_NO_THROW(look = LLook::Create(c.descriptor(), c.wrap));
        look->SetLabelFont(font);
        look->SetLabelText(WideString(c.label.c_str()));
        for (const PointT<int32_t>& size : c.label.size() > 1000 ? fewerSizes : sizes)
        {
            SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
            EXPECT_EQ(look->SetSize(size.x, size.y), 1);
            CheckRectangles(*look, size.x, size.y);
            // The label may be null, as for looks without text properties, and these checks are
            // then skipped.
            if (const RCPtr<LFontText>& label = look->GetLabel())
            {
                EXPECT_GE(label->GetLineCount(), 1);
                int32_t width = 0, height = 0;
                label->GetBounds(width, height);
                // Widened first, because std::abs of the lowest 32-bit value is undefined.
                EXPECT_LE(std::abs(int64_t(width)), 8388608);
                EXPECT_LE(std::abs(int64_t(height)), 8388608);
                EXPECT_GE(label->GetTextWidth(), 0);
                if (c.label.size() <= 1000) // a long label's wrap is timed by the line count above
                {
                    // The look's width is passed as it is, so zero, negative and extreme widths
                    // reach the wrapping too.
                    EXPECT_GE(label->GetTextHeight(size.x), 0);
                }
            }
            for (const RectRegion* region : {&whole, &pieces})
            {
                EXPECT_NO_THROW(look->DrawClientPart(*renderer, *region));
                EXPECT_NO_THROW(look->DrawNonClientParts(*renderer, *region));
                for (const PointT<double>& offset : offsets)
                    EXPECT_NO_THROW(look->DrawLabelText(*renderer, *region, offset));
            }
            // Each state pushed while drawing must have been popped. One left over would clip or
            // shift what the following cases draw.
            EXPECT_EQ(context->savedStates.size(), 0u);
            // The origin, the last pixel, the middle and two points far outside. For a size of -5
            // the second is -6 and the third -2. The colour itself is not checked, only that
            // asking does not throw.
            for (const PointT<int32_t>& p :
                 {PointT<int32_t>(0, 0), PointT<int32_t>(Less1(size.x), Less1(size.y)),
                  PointT<int32_t>(size.x / 2, size.y / 2), PointT<int32_t>(kMin, kMax),
                  PointT<int32_t>(kMax, kMin)})
                EXPECT_NO_THROW(look->GetColorAtPoint(p));
        }
        // A look clipped to a region of its own, far outside.
        RectRegion far;
        // Shares no pixel with the region drawn next, so the two have an empty intersection, close
        // to the integer limit where adding to an edge could overflow.
        far.AddRect(kMax - 10, kMax - 10, kMax, kMax);
        look->SetClipRegion(far);
        EXPECT_NO_THROW(look->DrawClientPart(*renderer, whole));
    }

    // The surface still draws exactly afterwards.
    renderer->FillRect(RectL(0, 0, 64, 48), RGBAColor(), false);
    RCPtr<LLookDescriptor> plain = LLookDescriptor::Create(u"plain");
    plain->SetClientPart(ClientPart(ColorPartDescriptor(u"blue", 0xFF0000FF, 1, 1), 2, 2, -2, -2));
    RCPtr<LLook> look = LLook::Create(plain, false);
    look->SetSize(64, 48);
    look->DrawClientPart(*renderer, whole);
    // Offsets of 2 and -2 on 64 x 48 fill columns 2 to 61 and rows 2 to 45, so the points sit just
    // inside and just outside two opposite corners. The zeros also depend on the fill above having
    // erased what the cases drew.
    ExpectPixels(context->front->GetCanvas(),
                 {{1, 1, 0}, {2, 2, 0xFF0000FF}, {61, 45, 0xFF0000FF}, {62, 46, 0}});
}

// Text lines are drawn where they are: a label far out of the surface draws
// nothing on it and leaves the surface usable.
TEST_F(LookHostileTest, LabelFarOutsideDrawsNothing)
{
    // Both alignments are 1, which pushes the line to the right and bottom of an area as large as
    // the look.
    RCPtr<LLook> look = LLook::Create(WithLabel(u"far", TextProperties(0, 0, 1, 0, 1, 0, 0, 1, 0, 1)), false);
    look->SetLabelFont(LFont::GetFont(WideString(u"Arial"), 8.25f, 0));
    look->SetLabelText(WideString(u"far away"));
    look->SetSize(kMax, kMax); // the line sits at the far right bottom
    RectRegion whole;
    whole.AddRect(0, 0, 64, 48);
    look->DrawLabelText(*renderer, whole, PointT<double>());
    // An offset of 1e12 is beyond 32 bits, so the position has to survive as a double or be
    // limited before it becomes an integer.
    look->DrawLabelText(*renderer, whole, PointT<double>(-1e12, 1e12));
    // ASSERT stops at the first stray pixel instead of reporting up to 64 * 48 = 3072 of them.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(context->front->GetCanvas().GetPixel(x, y), 0u) << x << ", " << y;
}

} // namespace
} // namespace SV
