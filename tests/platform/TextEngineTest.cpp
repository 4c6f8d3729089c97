#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV::Platform;

// Liberation Sans (what fontconfig gives for "Arial") at 8.25 pt = 11 px.
constexpr double kSmallEm = 11.0;

FontSpec Spec(const std::string& face, double em, int32_t style = 0)
{
    FontSpec spec;
    spec.face = face;
    spec.emPixels = em;
    spec.style = style;
    return spec;
}

std::shared_ptr<TextFont> Font(const std::string& face, double em, int32_t style = 0)
{
    return TextEngine::Get().GetFont(Spec(face, em, style));
}

struct InkBox
{
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; right < left when empty
    int pixels = 0;
    bool Empty() const { return pixels == 0; }
    int Width() const { return Empty() ? 0 : right - left + 1; }
    int Height() const { return Empty() ? 0 : bottom - top + 1; }
};

// The box around every pixel with any alpha.
InkBox FindInk(const Canvas& canvas)
{
    InkBox box;
    box.left = canvas.GetWidth();
    box.top = canvas.GetHeight();
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
            if ((canvas.GetPremultipliedPixel(x, y) >> 24) != 0)
            {
                ++box.pixels;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

int CountInkRows(const Canvas& canvas, int fromRow, int toRow)
{
    int rows = 0;
    for (int y = fromRow; y <= toRow; ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
            if ((canvas.GetPremultipliedPixel(x, y) >> 24) != 0)
            {
                ++rows;
                break;
            }
    return rows;
}

bool SamePixels(const Canvas& a, const Canvas& b, int dx = 0, int dy = 0)
{
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPremultipliedPixel(x, y) != b.GetPremultipliedPixel(x + dx, y + dy))
                return false;
    return true;
}

TEST(TextEngineTest, ArialResolvesToLiberationSans)
{
    const std::string family = Font("Arial", kSmallEm)->GetResolvedFamily();
    ASSERT_EQ(family, "Liberation Sans")
        << "fontconfig resolves \"Arial\" to \"" << family
        << "\", not to Liberation Sans: install fonts-liberation2 (scripts/install-deps.sh); every pinned text "
           "metric depends on it";
}

TEST(TextEngineTest, MetricsAreTheFacesUnhintedValues)
{
    // Liberation Sans: ascender 1854, descender 434, line gap 67 per 2048.
    struct Case
    {
        double em;
    } cases[] = {{11.0}, {21.0}, {13.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.em);
        const TextFontMetrics& m = Font("Arial", c.em)->GetMetrics();
        EXPECT_NEAR(m.ascent, c.em * 1854 / 2048, 0.01);
        EXPECT_NEAR(m.descent, c.em * 434 / 2048, 0.01);
        EXPECT_NEAR(m.height, c.em * (1854 + 434 + 67) / 2048, 0.01);
    }
}

TEST(TextEngineTest, FacesMatchWithoutRegardToCaseAndUnknownFacesUseTheSubstitute)
{
    EXPECT_EQ(Font("aRiAl", kSmallEm)->GetResolvedFamily(), "Liberation Sans");

    // A face fontconfig does not know gets the default sans-serif face, for
    // metrics too.
    const std::shared_ptr<TextFont> unknown = Font("No Such Face 7f3a", kSmallEm);
    const std::shared_ptr<TextFont> sans = Font("sans-serif", kSmallEm);
    EXPECT_FALSE(unknown->GetResolvedFamily().empty());
    EXPECT_EQ(unknown->GetResolvedFamily(), sans->GetResolvedFamily());
    EXPECT_GT(unknown->GetMetrics().height, 0.0);
    EXPECT_DOUBLE_EQ(unknown->GetMetrics().ascent, sans->GetMetrics().ascent);
    EXPECT_DOUBLE_EQ(unknown->GetMetrics().height, sans->GetMetrics().height);
    EXPECT_DOUBLE_EQ(unknown->GetLogicalWidth("Hello"), sans->GetLogicalWidth("Hello"));
}

TEST(TextEngineTest, LogicalWidthCountsTrailingBlanksAndIsUnrounded)
{
    const std::shared_ptr<TextFont> font = Font("Arial", kSmallEm);
    EXPECT_EQ(font->GetLogicalWidth(""), 0.0);
    const double hello = font->GetLogicalWidth("Hello");
    EXPECT_NEAR(hello, 25.07, 0.01);
    const double space = font->GetLogicalWidth(" ");
    EXPECT_NEAR(space, 11.0 * 569 / 2048, 0.01); // the space's advance, unrounded
    EXPECT_NEAR(font->GetLogicalWidth("Hello "), hello + space, 0.01);
    EXPECT_NEAR(font->GetLogicalWidth("  "), 2 * space, 0.01);
    // The widest line of several.
    EXPECT_NEAR(font->GetLogicalWidth("Hi\nHello"), hello, 0.01);
    // Remeasuring another text in between gives the same answer again.
    EXPECT_NEAR(font->GetLogicalWidth("Hello"), hello, 1e-9);
}

TEST(TextEngineTest, StylesChooseBoldAndItalicFaces)
{
    const double regular = Font("Arial", kSmallEm)->GetLogicalWidth("Hello world");
    const double bold = Font("Arial", kSmallEm, kTextBold)->GetLogicalWidth("Hello world");
    EXPECT_GT(bold, regular + 1.0);
    EXPECT_EQ(Font("Arial", kSmallEm, kTextBold)->GetResolvedFamily(), "Liberation Sans");
    // Underline and strike-out change no width.
    EXPECT_DOUBLE_EQ(Font("Arial", kSmallEm, kTextUnderline | kTextStrikeOut)->GetLogicalWidth("Hello world"),
                     regular);
}

TEST(TextEngineTest, BadTextIsReplacedNotCut)
{
    struct Case
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"a\xE2\x82", "a\xEF\xBF\xBD"},                              // cut-off sequence: one replacement
        {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},               // NUL
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},      // encoded surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                      // four bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(SanitizeUtf8(c.in), c.out);

    const std::shared_ptr<TextFont> font = Font("Arial", kSmallEm);
    const double width = font->GetLogicalWidth("a\xFF" "b");
    EXPECT_NEAR(width, font->GetLogicalWidth("a\xEF\xBF\xBD" "b"), 1e-9);
    EXPECT_GT(font->GetLogicalWidth(std::string("a\0b", 3)), font->GetLogicalWidth("ab"));
}

TEST(TextEngineTest, DegenerateSizesGiveNoTextAndNoCrash)
{
    for (double em : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), 1e12, 70000.0, 1e6})
    {
        SCOPED_TRACE(em);
        const std::shared_ptr<TextFont> font = Font("Arial", em);
        const TextFontMetrics& m = font->GetMetrics();
        EXPECT_GE(m.height, 0.0);
        EXPECT_GE(font->GetLogicalWidth("Hello"), 0.0);
        Canvas canvas(20, 20);
        font->Draw(canvas.NativeContext(), "Hello", 0, 0, 0xFF000000);
    }
    // A huge size must not spoil the face for every other size.
    Canvas canvas(60, 20);
    Font("Arial", kSmallEm)->Draw(canvas.NativeContext(), "Hello", 2, 2, 0xFF000000);
    EXPECT_GT(FindInk(canvas).pixels, 50);
}

TEST(TextEngineTest, DrawPutsTheLayoutsTopLeftAtThePointInTheColour)
{
    const std::shared_ptr<TextFont> font = Font("Arial", 40.0);
    Canvas canvas(120, 60);
    font->Draw(canvas.NativeContext(), "H", 10, 5, 0xFFCC3300);
    const InkBox ink = FindInk(canvas);
    ASSERT_FALSE(ink.Empty());
    // "H" in Liberation Sans: left bearing 0.08 em, cap height 0.69 em under
    // an ascent of 0.905 em.
    EXPECT_NEAR(ink.left, 10 + 40 * 0.08, 1.5);
    EXPECT_NEAR(ink.top, 5 + 40 * (0.905 - 0.688), 1.5);
    EXPECT_NEAR(ink.bottom + 1, 5 + 40 * 0.905, 1.0);
    // The stems are wide enough for fully covered pixels, exactly the colour;
    // every partly covered pixel has the colour's hue.
    int opaque = 0;
    for (int y = ink.top; y <= ink.bottom; ++y)
        for (int x = ink.left; x <= ink.right; ++x)
        {
            const uint32_t p = canvas.GetPixel(x, y);
            const uint32_t a = p >> 24;
            if (a == 255)
            {
                ++opaque;
                EXPECT_EQ(p, 0xFFCC3300u);
            }
            else if (a >= 64)
            {
                EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0xCC, 3);
                EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x33, 3);
                EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x00, 3);
            }
        }
    EXPECT_GT(opaque, 40);
    // Greyscale antialiasing: there are partly covered pixels as well.
    EXPECT_GT(ink.pixels, opaque);
}

TEST(TextEngineTest, DrawFollowsTheCanvasTranslationAndClip)
{
    const std::shared_ptr<TextFont> font = Font("Arial", kSmallEm);
    Canvas plain(80, 30);
    font->Draw(plain.NativeContext(), "Hello", 7, 4, 0xFF000000);
    ASSERT_FALSE(FindInk(plain).Empty());

    // Drawing at whole-pixel offsets gives the same pixels, moved.
    Canvas moved(80, 30);
    moved.SetTranslation(10, 3);
    font->Draw(moved.NativeContext(), "Hello", 7, 4, 0xFF000000);
    EXPECT_TRUE(SamePixels(plain, moved, 10, 3));
    EXPECT_EQ(FindInk(moved).left, FindInk(plain).left + 10);
    EXPECT_EQ(FindInk(moved).top, FindInk(plain).top + 3);
    EXPECT_EQ(FindInk(moved).pixels, FindInk(plain).pixels);

    // A clip keeps the text inside it; the drawing leaves the state alone.
    Canvas clipped(80, 30);
    clipped.SetClip(0, 0, 12, 30);
    font->Draw(clipped.NativeContext(), "Hello", 7, 4, 0xFF000000);
    const InkBox ink = FindInk(clipped);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(ink.right, 11);
    clipped.FillRect(40, 0, 5, 5, 0xFF00FF00);
    EXPECT_EQ(clipped.GetPixel(42, 2), 0u); // still clipped

    // A null context draws nothing and does not fail.
    font->Draw(nullptr, "Hello", 0, 0, 0xFF000000);
}

TEST(TextEngineTest, UnderlineAndStrikeOutAddLines)
{
    Canvas regular(100, 40), underline(100, 40), strike(100, 40);
    Font("Arial", 20.0)->Draw(regular.NativeContext(), "nnnn", 2, 2, 0xFF000000);
    Font("Arial", 20.0, kTextUnderline)->Draw(underline.NativeContext(), "nnnn", 2, 2, 0xFF000000);
    Font("Arial", 20.0, kTextStrikeOut)->Draw(strike.NativeContext(), "nnnn", 2, 2, 0xFF000000);
    const InkBox r = FindInk(regular);
    const InkBox u = FindInk(underline);
    // The underline lies below the baseline, where "n" has no ink.
    EXPECT_GT(u.bottom, r.bottom);
    EXPECT_GT(CountInkRows(underline, r.bottom + 1, 39), 0);
    // The strike-out line crosses the gaps between the letters.
    int gapInk = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if ((regular.GetPremultipliedPixel(x, y) >> 24) == 0 && (strike.GetPremultipliedPixel(x, y) >> 24) != 0)
                ++gapInk;
    EXPECT_GT(gapInk, 5);
}

// Rows with ink, top and bottom; both -1 when none has any.
std::pair<int, int> InkRows(const std::string& text, const std::shared_ptr<TextFont>& font)
{
    Canvas canvas(200, 50);
    font->Draw(canvas.NativeContext(), text, 4, 10, 0xFF000000);
    const InkBox ink = FindInk(canvas);
    return ink.Empty() ? std::pair(-1, -1) : std::pair(ink.top, ink.bottom);
}

TEST(TextEngineTest, GlyphsThatOverlapAreDrawnWhole)
{
    // Kerned neighbours ("PA", "To", "AV", "%s" in bold) have overlapping
    // boxes; at 10 pixels their capitals were drawn a row short at the top.
    // A text's ink spans the rows of its characters drawn one by one.
    struct Case
    {
        std::string text;
        int32_t style;
    } cases[] = {{"PADS 1 - 4", 0}, {"To AV", 0}, {"CH: %s", kTextBold}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::shared_ptr<TextFont> font = Font("Arial", 10.0, c.style);
        std::pair<int, int> characters(1000, -1);
        for (char ch : c.text)
        {
            const std::pair<int, int> rows = InkRows(std::string(1, ch), font);
            if (rows.first >= 0)
                characters = {std::min(characters.first, rows.first), std::max(characters.second, rows.second)};
        }
        EXPECT_EQ(InkRows(c.text, font), characters);
    }

    // Drawn so, the text keeps to the canvas's translation and clip, and is
    // underlined.
    const std::shared_ptr<TextFont> font = Font("Arial", 10.0);
    Canvas plain(80, 30);
    font->Draw(plain.NativeContext(), "PADS", 7, 4, 0xFF000000);
    Canvas moved(80, 30);
    moved.SetTranslation(10, 3);
    font->Draw(moved.NativeContext(), "PADS", 7, 4, 0xFF000000);
    EXPECT_TRUE(SamePixels(plain, moved, 10, 3));
    Canvas clipped(80, 30);
    clipped.SetClip(0, 0, 12, 30);
    font->Draw(clipped.NativeContext(), "PADS", 7, 4, 0xFF000000);
    ASSERT_FALSE(FindInk(clipped).Empty());
    EXPECT_LE(FindInk(clipped).right, 11);
    Canvas underlined(80, 30);
    Font("Arial", 10.0, kTextUnderline)->Draw(underlined.NativeContext(), "PADS", 7, 4, 0xFF000000);
    EXPECT_GT(FindInk(underlined).bottom, FindInk(plain).bottom);
    EXPECT_EQ(FindInk(underlined).top, FindInk(plain).top);
}

TEST(TextEngineTest, FontsAreSharedAndOutliveTheEngine)
{
    const std::shared_ptr<TextFont> a = Font("Arial", 12.0);
    EXPECT_EQ(a, Font("Arial", 12.0));
    EXPECT_NE(a, Font("Arial", 12.0, kTextBold));
    EXPECT_NE(a, Font("Arial", 12.5));

    const uint64_t generation = TextEngine::GetGeneration();
    const double width = a->GetLogicalWidth("Hello");
    TextEngine::Shutdown();
    EXPECT_NEAR(a->GetLogicalWidth("Hello there"), Font("Arial", 12.0)->GetLogicalWidth("Hello there"), 1e-9);
    EXPECT_EQ(TextEngine::GetGeneration(), generation + 1);
    EXPECT_NE(a, Font("Arial", 12.0));
    EXPECT_NEAR(a->GetLogicalWidth("Hello"), width, 1e-9);
}

} // namespace
