// LFontText: word wrap (FitCount, WrapLines) against the rule measured out
// literally, the caches and what empties them, line rectangles, text width,
// height and bounds, a label without font, and a few wraps in Liberation
// Sans.
#include "framework/render/FontText.h"

#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/MeasuringRenderer.h"

#include "LookTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

using RenderTest::FakeFont;
using RenderTest::FakeMeasurer;
using RenderTest::ScopedMeasurer;
using RenderTest::U16;

// Turns the array into standard strings, so that a whole result is compared with an expected list
// in one check.
std::vector<std::u16string> Lines(const StringArray& array)
{
    std::vector<std::u16string> lines;
    for (int i = 0; i < array.GetCount(); ++i)
        lines.push_back(U16(array.GetItem(static_cast<unsigned>(i))));
    return lines;
}

// Serves trace and failure messages; the checks themselves compare the UTF-16 strings.
std::string Narrow(const std::u16string& text)
{
    return NarrowFromWide(WideString(text.c_str())).GetData();
}

// ---------------------------------------------------------------------------
// The wrap rule measured out literally: every candidate measured, from the
// end of the text backwards.  FitCount must give the same answers with its
// searches, for widths that grow with the text.

using WidthFunction = std::function<double(const std::u16string&)>;

// Returns how many characters of t go on the first line at width w. The last break of s is tried
// first, and s is cut back to it until a piece fits. For "one-two three" at 5, with 1 px a
// character, the blank at 7 leaves 7 px, too wide; s becomes "one-two", its hyphen at 3 gives
// "one-" with 4 px, and the result is 4.
uint32_t LiteralFitCount(const WidthFunction& width, double w, const std::u16string& t)
{
    // Strictly wider, unlike the <= used for pieces below. "hello world" is 11 px wide: at 11 it
    // goes on to the blank and gives 5, at 12 it is taken whole.
    if (w > width(t))
        return static_cast<uint32_t>(t.size());
    std::u16string s = t;
    size_t result = 0;
    for (;;)
    {
        const size_t k = s.rfind(u' ');
        // A blank at index 0 would give a line without characters, so it is no break. For " abc"
        // the search goes on to the hyphens, finds none and takes all 4 characters.
        if (k != std::u16string::npos && k >= 1)
        {
            if (width(s.substr(0, k)) <= w)
            {
                // The text up to the blank fits, but a hyphen behind that blank may allow a longer
                // line. "ab cd-ef gh" at 6 is first cut to "ab cd-ef"; the blank at 2 fits, and
                // the hyphen at 5 gives 6 characters, which fit too. At 5 they do not, and the
                // result stays 2. Just the last hyphen of s is tried, not the ones before it.
                const size_t h = s.rfind(u'-');
                const size_t d = h == std::u16string::npos ? 0 : h + 1;
                result = (d > k && width(s.substr(0, d)) <= w) ? d : k;
                break;
            }
            // The blank itself is cut off as well, so the next search finds an earlier one and s
            // gets shorter with each pass.
            s = s.substr(0, k);
            continue;
        }
        // The search starts at the last character but one, so a hyphen that ends s is passed over.
        // The cut at the end of the loop leaves s ending in a hyphen, and without this the same
        // one would be found forever. The size check keeps the unsigned subtraction from wrapping
        // round.
        const size_t h = s.size() >= 2 ? s.rfind(u'-', s.size() - 2) : std::u16string::npos;
        if (h == std::u16string::npos)
        {
            // No break is left, so s is taken even if it is too wide. "abc-def-ghi" at 2 shrinks
            // to "abc-def-" and then to "abc-", whose only hyphen comes last: the result is 4.
            result = s.size();
            break;
        }
        const size_t d = h + 1;
        if (width(s.substr(0, d)) <= w)
        {
            result = d;
            break;
        }
        // Keeps the hyphen at the end of s, because a line broken there includes it.
        s = s.substr(0, d);
    }
    if (result < 1)
        result = s.size();
    return static_cast<uint32_t>(result);
}

// Gives at least one piece, so an empty text still makes one empty line. What follows the last
// line end is added only if it has characters: "a\n" gives one piece, "\n" one empty piece and
// "a\n\nb" three.
std::vector<std::u16string> SplitLines(const std::u16string& text)
{
    std::vector<std::u16string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
        {
            if (start < text.size() || pieces.empty())
                pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Wraps each paragraph by itself, calling LiteralFitCount again for whatever the line before has
// left over. The last line of a paragraph is added after the inner loop, which also covers a
// paragraph that fits at once or is empty.
std::vector<std::u16string> LiteralWrapLines(const WidthFunction& width, double w, const std::u16string& text)
{
    std::vector<std::u16string> out;
    for (std::u16string p : SplitLines(text))
    {
        uint32_t c = LiteralFitCount(width, w, p);
        std::u16string line = p.substr(0, c);
        // The loop ends because LiteralFitCount answers at least 1 for a text that is not empty,
        // so each pass uses up characters.
        while (c < p.size())
        {
            std::u16string rest = p.substr(c);
            const size_t first = rest.find_first_not_of(u" \t\r\n");
            // Leading blanks, tabs and returns are dropped after a break, but a rest made of
            // nothing else is kept. "ab cd  " at 5 first gives "ab cd"; the two blanks left over
            // then become a line of their own.
            p = first == std::u16string::npos ? rest : rest.substr(first);
            out.push_back(line);
            c = LiteralFitCount(width, w, p);
            line = p.substr(0, c);
        }
        out.push_back(line);
    }
    return out;
}

// The fake measurer's width of a text, as LFontText counts it.
WidthFunction WidthOf(const FakeMeasurer& measurer)
{
    // Holds the measurer by reference, so later changes to its character widths take effect, and
    // the measurer must outlive the returned function.
    return [&measurer](const std::u16string& text)
    {
        // Nothing is added for an empty text, neither the extra width nor the x offset.
        if (text.empty())
            return 0.0;
        double width = measurer.extra;
        for (char16_t c : text)
            width += measurer.charWidth ? measurer.charWidth(c) : 1.0;
        // Rounding at the same point matters for texts exactly as wide as the area, where a tiny
        // difference would turn a fit into a break. The offset is added afterwards, in double
        // precision.
        width = static_cast<float>(width); // the rectangle is single precision
        return measurer.xOffset != 0.0f ? width + double(measurer.xOffset) : width;
    };
}

class FontTextTest : public ::testing::Test
{
protected:
    // A new measurer for each test, so widths and counters set by one do not reach the next.
    FontTextTest() : measurer(new FakeMeasurer()), scoped(RCPtr<LMeasurementRenderer>(measurer.Get())) {}

    RCPtr<LFontText> Text(const char16_t* text, float fontSize = 10.0f)
    {
        return LFontText::Create(WideString(text), FakeFont(fontSize));
    }

    // Must stay declared before scoped: members are built in this order, and the initializer of
    // scoped reads it.
    RCPtr<FakeMeasurer> measurer;
    ScopedMeasurer scoped;
};

// ---------------------------------------------------------------------------

TEST_F(FontTextTest, FitCountTable)
{
    struct Case
    {
        const char16_t* text;
        int32_t width;
        uint32_t expected;
        const char* why;
    } cases[] = {
        {u"hello world", 7, 5, "the blank after hello; it is not part of the line"},
        {u"hello world", 11, 5, "not narrower than the width: the blank still breaks"},
        {u"hello world", 12, 11, "narrower than the width: all of it"},
        {u"one-two three", 5, 4, "one-two is too wide, one- fits"},
        {u"one-two three", 7, 7, "one-two fits exactly"},
        {u"ab cd-ef gh", 6, 6, "a hyphen beyond the fitting blank that fits"},
        {u"ab cd-ef gh", 5, 2, "a hyphen beyond the blank that does not fit"},
        {u"ab-cd ef", 6, 5, "a hyphen before the fitting blank does not count"},
        {u"abcdefghij", 3, 10, "a lone word is never broken"},
        {u"abc-def-ghi", 8, 8, "the last hyphen that fits"},
        {u"abc-def-ghi", 5, 4, "the first hyphen that fits"},
        {u"abc-def-ghi", 2, 4, "no hyphen fits: after the first one"},
        {u"abc-", 2, 4, "a hyphen as the last character is no break point"},
        {u"-abc", 2, 1, "a hyphen as the first character"},
        {u" abc", 2, 4, "a blank at index 0 is no break point"},
        {u"ab cd ef", -1, 2, "a negative width: the first word"},
        {u"ab cd ef", 0, 2, "width 0: the first word"},
        {u"", 5, 0, "the empty text"},
        {u"", 0, 0, "the empty text at width 0"},
        {u"a  b", 2, 2, "two blanks: the line keeps the first"},
        {u"x-y z", 4, 3, "blank fits (x-y); the hyphen lies before it"},
    };
    // FitCount gets its text as an argument, so one label with an empty text of its own serves all
    // the cases.
    RCPtr<LFontText> text = Text(u"");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(c.text) + " at " + std::to_string(c.width) + ": " + c.why);
        EXPECT_EQ(text->FitCount(measurer.Get(), c.width, WideString(c.text)), c.expected);
        // Holds the literal rule to the same hand-written answers, so that the random test further
        // down can use it as the reference.
        EXPECT_EQ(LiteralFitCount(WidthOf(*measurer), c.width, c.text), c.expected);
    }
}

TEST_F(FontTextTest, WrapLinesTable)
{
    // The two cases at 7 and 8 show the strict comparison at work on a rest. "aaa bbb ccc ddd"
    // first gives "aaa bbb" at either width, leaving "ccc ddd" with 7 px. At 7 that is not
    // narrower than the area and breaks again at its blank; at 8 it is taken whole.
    struct Case
    {
        const char16_t* text;
        int32_t width;
        std::vector<std::u16string> lines;
        const char* why;
    } cases[] = {
        {u"hello world", 7, {u"hello", u"world"}, "the blank at the break is dropped"},
        {u"one-two three", 5, {u"one-", u"two", u"three"}, "after the hyphen"},
        {u"abcdefghij", 3, {u"abcdefghij"}, "a lone word stays whole, wider than the area"},
        {u"ab cd  ", 5, {u"ab cd", u"  "}, "blanks that no longer fit form a last line"},
        {u"ab   ", 3, {u"ab ", u"  "}, "the line keeps the blanks before the break"},
        {u"ab \t\r cd", 3, {u"ab", u"cd"}, "blanks, tabs and returns after a break are dropped"},
        {u"ab\tcd ef", 3, {u"ab\tcd", u"ef"}, "a tab is no break point"},
        {u"a\n\nb", 10, {u"a", u"", u"b"}, "an empty paragraph gives one empty line"},
        {u"a\n", 10, {u"a"}, "a final line end gives no empty line"},
        {u"\n", 10, {u""}, "a line end alone"},
        {u"", 10, {u""}, "the empty text gives one empty line"},
        {u"aaa bbb ccc ddd",
         7,
         {u"aaa bbb", u"ccc", u"ddd"},
         "a rest exactly as wide as the area still breaks"},
        {u"aaa bbb ccc ddd", 8, {u"aaa bbb", u"ccc ddd"}, "two words a line"},
        {u"aaa bbb ccc ddd", 0, {u"aaa", u"bbb", u"ccc", u"ddd"}, "width 0: a word a line"},
        {u"aaa bbb ccc ddd", -5, {u"aaa", u"bbb", u"ccc", u"ddd"}, "a negative width: a word a line"},
        {u"a-b-c-d", 2, {u"a-", u"b-", u"c-", u"d"}, "hyphens only"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(c.text) + " at " + std::to_string(c.width) + ": " + c.why);
        RCPtr<LFontText> text = Text(c.text);
        StringArray lines;
        text->WrapLines(measurer.Get(), c.width, lines);
        EXPECT_EQ(Lines(lines), c.lines);
        EXPECT_EQ(LiteralWrapLines(WidthOf(*measurer), c.width, c.text), c.lines);
    }
}

// Random texts and widths, with several width rules that grow with the text
// (equal, varying and zero-width characters, an extra width for any text
// that is not empty, an x offset): the searches give what the literal rule
// gives.
TEST_F(FontTextTest, WrapMatchesTheLiteralRuleOnRandomTexts)
{
    struct Rule
    {
        const char* name;
        // Null stands for 1 px a character.
        std::function<double(char16_t)> charWidth;
        double extra;
        float xOffset;
    } rules[] = {
        {"1 px a character", nullptr, 0.0, 0.0f},
        {"varying widths",
         [](char16_t c)
         {
             // These widths, fractions included, are exact in binary, so sums of this length carry
             // no rounding error that could upset the comparison.
             switch (c)
             {
             case u'a':
                 return 3.0;
             case u'b':
                 return 7.5;
             case u' ':
                 return 2.25;
             case u'-':
                 return 4.0;
             case u'\t':
                 // A text grows no wider by a character of width 0, so several lengths can share
                 // one width and a search must still end on the right one.
                 return 0.0;
             default:
                 return 1.0;
             }
         },
         0.0, 0.0f},
        {"3 px more for any text (as the renderer measures)",
         [](char16_t c) { return c == u'b' ? 6.0 : 5.0; }, 3.0, 0.0f},
        {"an x offset", nullptr, 0.0, 1.5f},
    };
    // Repeated characters set the odds: of the 11, four are a, two are blanks and one is a hyphen,
    // which makes short words with frequent breaks and some double blanks.
    const char16_t alphabet[] = u"aaaabbc  -\t";
    // The fixed seed gives the same engine sequence in each run, so a failure can be repeated; the
    // numbers the distributions draw from it depend on the standard library.
    std::mt19937 random(20240615);
    for (const Rule& rule : rules)
    {
        SCOPED_TRACE(rule.name);
        measurer->charWidth = rule.charWidth;
        measurer->extra = rule.extra;
        measurer->xOffset = rule.xOffset;
        const WidthFunction width = WidthOf(*measurer);
        int mismatches = 0;
        // No new round starts after five mismatches, so one broken rule does not flood the output.
        for (int round = 0; round < 400 && mismatches < 5; ++round)
        {
            // Mostly short texts; every tenth long enough for several probes.
            const size_t length =
                std::uniform_int_distribution<size_t>(0, round % 10 == 0 ? 600 : 70)(random);
            std::u16string t;
            // The array has 12 elements with its terminating null, and both bounds of the
            // distribution are inclusive: 12 - 2 = 10 is the index of the tab, the last real
            // character.
            for (size_t i = 0; i < length; ++i)
                t += alphabet[std::uniform_int_distribution<size_t>(0, sizeof alphabet / sizeof alphabet[0] -
                                                                           2)(random)];
            // Overwrites a character instead of adding one, so the length stays as drawn while the
            // text gets a second paragraph.
            if (round % 7 == 0 && !t.empty())
                t[t.size() / 2] = u'\n';
            // Odd rounds draw up to 40 and even ones up to 400, so that short and long lines both
            // occur; the lower bound brings in zero and negative widths.
            const int32_t w = std::uniform_int_distribution<int32_t>(-3, round % 2 ? 40 : 400)(random);

            RCPtr<LFontText> text = LFontText::Create(WideString(t.c_str()), FakeFont());
            const uint32_t fit = text->FitCount(measurer.Get(), w, WideString(t.c_str()));
            // LiteralFitCount knows nothing of paragraphs, so texts with a line end are left to
            // the WrapLines comparison below.
            if (t.find(u'\n') == std::u16string::npos && fit != LiteralFitCount(width, w, t))
            {
                ++mismatches;
                ADD_FAILURE() << "FitCount of \"" << Narrow(t) << "\" at " << w << ": " << fit << ", literal "
                              << LiteralFitCount(width, w, t);
            }
            StringArray lines;
            text->WrapLines(measurer.Get(), w, lines);
            if (Lines(lines) != LiteralWrapLines(width, w, t))
            {
                ++mismatches;
                ADD_FAILURE() << "WrapLines of \"" << Narrow(t) << "\" at " << w << " differs";
            }
        }
    }
}

// A long text wraps with a few short measurements a line, not with
// measurements of the whole rest for every line and every candidate break.
TEST_F(FontTextTest, LongTextsWrapWithMeasurementsProportionalToTheirLength)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        int32_t width;
    };
    std::u16string words, hyphens, oneWord, wordsThenLongWord;
    // Five passes add 11 + 4 * 6 = 35 characters, with single blanks between the words; the check
    // on dropped blanks below needs them single.
    for (int i = 0; words.size() < 100000; ++i)
        words += (i % 5 == 0) ? u"alpha-beta " : u"gamma ";
    while (hyphens.size() < 100000)
        hyphens += u"ab-";
    oneWord.assign(100000, u'x');
    // The second half has no break at all, so a search near the end must give up on it without
    // measuring it again and again.
    wordsThenLongWord = words.substr(0, 50000) + std::u16string(50000, u'y');
    const Case cases[] = {
        {"words at 200", words, 200},   {"words at 3", words, 3},
        {"words at 5000", words, 5000}, {"a hyphenated word at 40", hyphens, 40},
        {"one word", oneWord, 200},     {"words, then a long word", wordsThenLongWord, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one measurer, so its counters start again for each.
        measurer->measureCalls = 0;
        measurer->measuredChars = 0;
        RCPtr<LFontText> text = LFontText::Create(WideString(c.text.c_str()), FakeFont());
        StringArray lines;
        text->WrapLines(measurer.Get(), c.width, lines);
        ASSERT_GT(lines.GetCount(), 0);
        // Every character is on a line exactly once, less the dropped blanks.
        size_t kept = 0;
        for (int i = 0; i < lines.GetCount(); ++i)
            kept += lines.GetItem(static_cast<unsigned>(i)).GetLength();
        EXPECT_LE(kept, c.text.size());
        // Each break drops at most one blank here, because the texts have no two in a row. The
        // characters kept plus one for each line therefore reach at least the full length.
        EXPECT_GE(kept + static_cast<size_t>(lines.GetCount()), c.text.size());
        // Bounded work: about a dozen measurements of twice a line a line.
        EXPECT_LE(measurer->measuredChars, 40u * c.text.size() + 100000u) << lines.GetCount() << " lines";
        // At width 200 the words make some 500 lines. Measuring the whole rest for each would come
        // to about 25 million characters, against a limit of 4.1 million. The limit on calls
        // catches the opposite waste, very many short measurements.
        EXPECT_LE(measurer->measureCalls, 32 * lines.GetCount() + 32);
    }
}

// ---------------------------------------------------------------------------
// Lines, rectangles and the caches

TEST_F(FontTextTest, LinesWithoutWrap)
{
    struct Case
    {
        const char16_t* text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"a\n\nb", {u"a", u"", u"b"}},
        {u"a\n", {u"a"}},
        {u"", {u""}},
        {u"a long line that does not wrap", {u"a long line that does not wrap"}},
    };
    for (const Case& c : cases)
    {
        RCPtr<LFontText> text = Text(c.text);
        // Much narrower than the longest text, which must stay on one line all the same while word
        // wrap is off.
        text->SetAreaSize(5, 100);
        EXPECT_EQ(text->GetLineCount(), int(c.lines.size()));
        EXPECT_EQ(Lines(text->GetLines()), c.lines);
        EXPECT_EQ(text->GetLineRects().size(), c.lines.size());
    }
}

// The expected values follow from x = hAlign * (area width - line width) and y = vAlign * (area
// height - lines * line height) + index * line height. For "ab\ncde" at the bottom of 50 with line
// height 15, y starts at 50 - 30 = 20 and goes on at 35. A block taller than the area gets a
// negative y: 10 - 30 = -20. An empty line has a rectangle of height 0 but still takes up a full
// line height.
TEST_F(FontTextTest, LineRectanglesAreAlignedAndSpacedByTheLineHeight)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        float fontSize; // = line height
        int32_t areaWidth, areaHeight;
        float hAlign, vAlign;
        std::vector<RectF> rects;
    } cases[] = {
        {"centred line",
         u"0123456789012345678901234567890123456789",
         10,
         100,
         30,
         0.5f,
         0.0f,
         {{30, 0, 40, 10}}},
        {"bottom, two lines", u"ab\ncde", 15, 50, 50, 0.0f, 1.0f, {{0, 20, 2, 15}, {0, 35, 3, 15}}},
        {"right", u"ab\ncde", 10, 10, 0, 1.0f, 0.0f, {{8, 0, 2, 10}, {7, 10, 3, 10}}},
        {"centred block",
         u"a\nb\nc",
         10,
         4,
         40,
         0.5f,
         0.5f,
         {{1.5f, 5, 1, 10}, {1.5f, 15, 1, 10}, {1.5f, 25, 1, 10}}},
        {"empty text: one rectangle of width 0", u"", 10, 100, 20, 0.5f, 0.5f, {{50, 5, 0, 0}}},
        {"an empty middle line keeps its place",
         u"a\n\nb",
         10,
         0,
         0,
         0.0f,
         0.0f,
         {{0, 0, 1, 10}, {0, 10, 0, 0}, {0, 20, 1, 10}}},
        {"block taller than the area",
         u"a\nb\nc",
         10,
         0,
         10,
         0.0f,
         1.0f,
         {{0, -20, 1, 10}, {0, -10, 1, 10}, {0, 0, 1, 10}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RCPtr<LFontText> text = Text(c.text, c.fontSize);
        text->SetAreaSize(c.areaWidth, c.areaHeight);
        text->SetHAlign(c.hAlign);
        text->SetVAlign(c.vAlign);
        // Has to stop the test on a mismatch, since the loop indexes the rectangles by the
        // expected count.
        ASSERT_EQ(text->GetLineCount(), int(c.rects.size()));
        for (size_t i = 0; i < c.rects.size(); ++i)
        {
            const RectF& r = text->GetLineRects()[i];
            EXPECT_FLOAT_EQ(r.x, c.rects[i].x) << "line " << i;
            EXPECT_FLOAT_EQ(r.y, c.rects[i].y) << "line " << i;
            EXPECT_FLOAT_EQ(r.width, c.rects[i].width) << "line " << i;
            EXPECT_FLOAT_EQ(r.height, c.rects[i].height) << "line " << i;
        }
    }
}

TEST_F(FontTextTest, WrapUsesTheAreaWidth)
{
    RCPtr<LFontText> text = Text(u"aaa bbb ccc");
    text->SetAreaSize(7, 100);
    EXPECT_EQ(text->GetLineCount(), 1); // no wrap yet
    EXPECT_TRUE(text->SetWordWrap(true));
    EXPECT_EQ(text->GetLineCount(), 2);
    EXPECT_EQ(Lines(text->GetLines()), (std::vector<std::u16string>{u"aaa bbb", u"ccc"}));
    // Narrowing the area must drop the lines built for 7 px; kept lines would still count 2.
    EXPECT_TRUE(text->SetAreaSize(3, 100));
    EXPECT_EQ(text->GetLineCount(), 3);
}

// Which change empties which cache, and what each setter answers.
TEST_F(FontTextTest, SettersEmptyTheCachesTheyInvalidate)
{
    // Same fake font in another size, which is enough for SetFont to see a change.
    RCPtr<LFont> other = FakeFont(12.0f);
    struct Case
    {
        const char* name;
        std::function<bool(LFontText&)> change;
        bool answer;
        // Lines are rebuilt after a change of text, font, wrap or area, even of the area's height
        // alone. Alignment just moves the rectangles, so those cases keep the lines. Rectangles
        // are built from lines, and no case keeps them once the lines are gone.
        bool linesKept;
        bool rectsKept;
    } cases[] = {
        {"same text", [](LFontText& t) { return t.SetText(WideString(u"ab cd")); }, false, true, true},
        {"same text object", [](LFontText& t) { return t.SetText(t.GetText()); }, false, true, true},
        {"other text", [](LFontText& t) { return t.SetText(WideString(u"ab")); }, true, false, false},
        {"other font", [&](LFontText& t) { return t.SetFont(other); }, true, false, false},
        {"same font", [](LFontText& t) { return t.SetFont(FakeFont()); }, false, true, true},
        {"no font", [](LFontText& t) { return t.SetFont(nullptr); }, true, false, false},
        {"wrap on", [](LFontText& t) { return t.SetWordWrap(true); }, true, false, false},
        {"wrap unchanged", [](LFontText& t) { return t.SetWordWrap(false); }, false, true, true},
        {"area width", [](LFontText& t) { return t.SetAreaSize(51, 20); }, true, false, false},
        {"area height", [](LFontText& t) { return t.SetAreaSize(50, 21); }, true, false, false},
        {"area unchanged", [](LFontText& t) { return t.SetAreaSize(50, 20); }, false, true, true},
        {"hAlign", [](LFontText& t) { return t.SetHAlign(0.5f); }, true, true, false},
        {"vAlign", [](LFontText& t) { return t.SetVAlign(1.0f); }, true, true, false},
        {"hAlign unchanged", [](LFontText& t) { return t.SetHAlign(0.0f); }, false, true, true},
        {"vAlign unchanged", [](LFontText& t) { return t.SetVAlign(0.0f); }, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new label for each case, so that changes do not add up and each starts from the same
        // state.
        RCPtr<LFontText> text = Text(u"ab cd");
        text->SetAreaSize(50, 20);
        // Asking for the count fills both caches; the check after it makes sure there is something
        // to lose.
        text->GetLineCount();
        ASSERT_TRUE(text->HasCachedLines() && text->HasCachedLineRects());
        EXPECT_EQ(c.change(*text), c.answer);
        EXPECT_EQ(text->HasCachedLines(), c.linesKept);
        EXPECT_EQ(text->HasCachedLineRects(), c.rectsKept);
        // Built again from the new state.
        EXPECT_GE(text->GetLineCount(), 1);
        EXPECT_TRUE(text->HasCachedLines() && text->HasCachedLineRects());
    }
}

TEST_F(FontTextTest, SetFontComparesFaceCaseSensitivelyAndKeepsTheNewReference)
{
    // Fonts made outside the registry, to have two objects of one face, size
    // and style.
    class LooseFont : public LFont
    {
    public:
        // Passes by the registry, which would answer with one shared object for equal keys.
        LooseFont(const char16_t* face, float size, int32_t style) : LFont(WideString(face), size, style) {}
    };
    RCPtr<LFont> first(new LooseFont(u"Look Test Fake Face", 10.0f, 0));
    RCPtr<LFont> twin(new LooseFont(u"Look Test Fake Face", 10.0f, 0));
    RCPtr<LFont> upper(new LooseFont(u"LOOK TEST FAKE FACE", 10.0f, 0));
    RCPtr<LFont> bold(new LooseFont(u"Look Test Fake Face", 10.0f, LFont::kBold));

    RCPtr<LFontText> text = LFontText::Create(WideString(u"x"), first);
    text->GetLineCount();
    // Equal face, size and style count as no change, so the answer is false and the lines stay.
    // The label nevertheless swaps its reference to the new object.
    EXPECT_FALSE(text->SetFont(twin));
    EXPECT_EQ(text->GetFont().Get(), twin.Get());
    EXPECT_TRUE(text->HasCachedLines());
    // The registry would treat these two faces as one key, but here a difference in case counts as
    // a change.
    EXPECT_TRUE(text->SetFont(upper));
    EXPECT_EQ(text->GetFont().Get(), upper.Get());
    EXPECT_TRUE(text->SetFont(bold));
    EXPECT_FALSE(text->SetFont(bold));
    EXPECT_TRUE(text->SetFont(nullptr));
    EXPECT_FALSE(text->SetFont(nullptr));
}

// The excess over a whole pixel decides: 10.009 is less than a hundredth above and gives 10, while
// 10.02 gives 11. With several lines the widest counts, so "ab\nw\nabc" with a w of 10 px gives
// 10.
TEST_F(FontTextTest, TextWidthRoundsUpFromAHundredthAndIgnoresWrap)
{
    struct Case
    {
        const char16_t* text;
        double wide; // width of 'w'
        float xOffset;
        int32_t expected;
    } cases[] = {
        {u"w", 10.02, 0.0f, 11},  {u"w", 10.0, 0.0f, 10},
        {u"w", 10.009, 0.0f, 10}, {u"ab\nw\nabc", 10.0, 0.0f, 10},
        {u"abc", 1.0, 2.0f, 5},  // x counts into the width
        {u"abc", 1.0, -1.0f, 2}, // also when negative
        {u"", 1.0, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(c.text));
        // A lambda cannot capture a member of c by its name, hence the local. Capturing it by
        // value also keeps charWidth valid after this pass of the loop.
        const double wide = c.wide;
        measurer->charWidth = [wide](char16_t ch) { return ch == u'w' ? wide : 1.0; };
        measurer->xOffset = c.xOffset;
        RCPtr<LFontText> text = Text(c.text);
        text->SetWordWrap(true);
        text->SetAreaSize(1, 1);
        EXPECT_EQ(text->GetTextWidth(), c.expected);
    }
}

TEST_F(FontTextTest, TextHeightLeavesTheCachesAlone)
{
    RCPtr<LFontText> text = Text(u"aaa bbb ccc\nd", 15.0f);
    text->SetAreaSize(100, 10);
    // The width passed in plays no part while wrap is off: 2 lines of 15 px make 30.
    EXPECT_EQ(text->GetTextHeight(3), 30); // no wrap: two lines
    EXPECT_FALSE(text->HasCachedLines());
    text->SetWordWrap(true);
    EXPECT_EQ(text->GetTextHeight(3), 60); // aaa, bbb, ccc, d
    EXPECT_EQ(text->GetTextHeight(7), 45); // aaa bbb, ccc, d
    EXPECT_EQ(text->GetTextHeight(-1), 60);
    EXPECT_FALSE(text->HasCachedLines());
    EXPECT_EQ(text->GetLineCount(), 2); // at the area's width 100
    // The same question again, now with lines cached for width 100. The answer must come from a
    // wrap at 3, four lines and 60 px, and must not replace the two cached lines.
    EXPECT_EQ(text->GetTextHeight(3), 60);
    EXPECT_EQ(text->GetLineCount(), 2);
    EXPECT_EQ(Lines(text->GetLines()), (std::vector<std::u16string>{u"aaa bbb ccc", u"d"}));
}

// The bounds run from the smallest to the largest edge, with the area's origin counted in. "abcd"
// centred in 10 by 50 lies at x 3 to 7 and y 20 to 30, which gives 7 by 30. Ten characters centred
// in a width of 4 lie at -3 to 7, which gives 10. "abc" in 4 ends at 3.5 and gives 4.
TEST_F(FontTextTest, BoundsHoldTheAreaOrigin)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        int32_t areaWidth, areaHeight;
        float hAlign, vAlign;
        int32_t width, height;
    } cases[] = {
        {"left, top", u"abcd\nab", 100, 50, 0.0f, 0.0f, 4, 20},
        {"right: the offset counts", u"abcd\nab", 100, 50, 1.0f, 0.0f, 100, 20},
        {"centred", u"abcd", 10, 50, 0.5f, 0.5f, 7, 30},
        {"wider than the area, centred", u"abcdefghij", 4, 0, 0.5f, 0.0f, 10, 10},
        {"empty text", u"", 10, 10, 0.0f, 0.0f, 0, 0},
        {"half pixels round away from zero", u"abc", 4, 0, 0.5f, 0.0f, 4, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RCPtr<LFontText> text = Text(c.text);
        text->SetAreaSize(c.areaWidth, c.areaHeight);
        text->SetHAlign(c.hAlign);
        text->SetVAlign(c.vAlign);
        // Starting from -1 shows that GetBounds writes both values, even when the answer is 0.
        int32_t width = -1, height = -1;
        text->GetBounds(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(FontTextTest, BoundsAreClampedAndSafeForHugeAndBrokenAlignments)
{
    RCPtr<LFontText> text = Text(u"abc");
    text->SetAreaSize(2000000000, 2000000000);
    text->SetHAlign(1.0f);
    text->SetVAlign(1.0f);
    int32_t width = 0, height = 0;
    text->GetBounds(width, height);
    // Both far edges lie near 2000000000 and are held to 8388608, which is 2 to the power of 23.
    EXPECT_EQ(width, 8388608);
    EXPECT_EQ(height, 8388608);
    text->SetHAlign(std::nanf(""));
    // Puts the line far above the origin, beyond the range of int32_t. Converting such a float
    // directly would be undefined, so the height has to be limited first.
    text->SetVAlign(-1e30f);
    text->GetBounds(width, height);
    EXPECT_EQ(width, 0); // a line at x not-a-number adds nothing
    EXPECT_EQ(height, 8388608);
}

// A label is made without a font, and its lines are laid out before the
// control sets one: no font means line height 0 and width 0 for every line,
// and nothing is measured.
TEST_F(FontTextTest, WithoutFontEveryWidthAndTheLineHeightAreZero)
{
    RCPtr<LFontText> text = LFontText::Create(WideString(u"abc def\nghi"), nullptr);
    text->SetAreaSize(100, 40);
    text->SetHAlign(0.5f);
    text->SetVAlign(1.0f);
    ASSERT_EQ(text->GetLineCount(), 2);
    for (const RectF& r : text->GetLineRects())
    {
        // With line width and line height 0 the alignment works on the whole area: 0.5 * 100 = 50
        // and 1 * 40 = 40, the same for both lines.
        EXPECT_EQ(r.x, 50.0f);
        EXPECT_EQ(r.y, 40.0f);
        EXPECT_EQ(r.width, 0.0f);
        EXPECT_EQ(r.height, 0.0f);
    }
    EXPECT_EQ(text->GetTextWidth(), 0);
    EXPECT_EQ(text->GetTextHeight(10), 0);
    text->SetWordWrap(true);
    text->SetAreaSize(0, 40);
    EXPECT_EQ(text->GetLineCount(), 3); // widths 0 fit width 0 at every blank
    EXPECT_EQ(measurer->nullFontCalls, 0);
    int32_t width = -1, height = -1;
    text->GetBounds(width, height);
    // The area is now 0 wide, so x is 0 as well; the lines still lie at y 40 with height 0, and
    // the distance from the origin makes the height 40.
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 40);
}

// ---------------------------------------------------------------------------
// Liberation Sans (what "Arial" resolves to), through the editor's renderer.

class FontTextArialTest : public ::testing::Test
{
protected:
    // The renderer installed here is the one the tests also call directly, so their own
    // MeasureText results can be compared with the widths the layout used.
    FontTextArialTest()
        : renderer(LGDIRenderer::Create()), scoped(RCPtr<LMeasurementRenderer>(renderer.Get()))
    {
    }

    RCPtr<LGDIRenderer> renderer;
    ScopedMeasurer scoped;
};

TEST_F(FontTextArialTest, TooltipWrapsAtTheLastBlankThatFits)
{
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Arial"), 8.25f, 0);
    const WideString tooltip(
        u"Sends the preset to the keyboard. The keyboard keeps the preset in the slot chosen "
        u"in the list, replacing the preset stored there; save a copy to a file first if "
        u"you want to keep it.");
    RCPtr<LFontText> text = LFontText::Create(tooltip, font);
    text->SetWordWrap(true);
    text->SetAreaSize(200, 100);
    const int count = text->GetLineCount();
    // Makes sure that the text really wraps, so that the checks between neighbouring lines have
    // something to compare.
    ASSERT_GE(count, 4);
    std::u16string joined;
    for (int i = 0; i < count; ++i)
    {
        const WideString& line = text->GetLines().GetItem(static_cast<unsigned>(i));
        const RectF box = renderer->MeasureText(line, font);
        EXPECT_LE(box.width, 200.0f) << "line " << i;
        EXPECT_EQ(text->GetLineRects()[size_t(i)].y, float(i * font->GetHeight()));
        if (i + 1 < count)
        {
            // The next word would not have fitted.
            const std::u16string next = U16(text->GetLines().GetItem(static_cast<unsigned>(i + 1)));
            // Rebuilds the candidate that the wrap must have turned down. If the next line is a
            // single word, find gives npos and substr takes all of it.
            const std::u16string longer = U16(line) + u" " + next.substr(0, next.find(u' '));
            EXPECT_GT(renderer->MeasureText(WideString(longer.c_str()), font).width, 200.0f) << "line " << i;
            // Puts back the one blank dropped at the break; the joined lines must then give the
            // tooltip again, with nothing lost or doubled.
            joined += U16(line) + u" ";
        }
        else
        {
            joined += U16(line);
        }
    }
    EXPECT_EQ(joined, U16(tooltip));
    // A wrap at the area's own width must come to the same number of lines as the cached layout.
    EXPECT_EQ(text->GetTextHeight(200), count * font->GetHeight());
}

TEST_F(FontTextArialTest, PinnedLinesAndWidths)
{
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Arial"), 8.25f, 0);
    RCPtr<LFontText> text = LFontText::Create(WideString(u"Pad velocity curve: soft-medium-hard"), font);
    text->SetWordWrap(true);
    text->SetAreaSize(80, 40);
    // Widths: "Pad velocity" 63, "Pad velocity curve:" 96, "curve:" 33,
    // "curve: soft-medium-" 101 (only the last hyphen before the next blank
    // counts, so "curve: soft-" is not tried), "soft-medium-" 68,
    // "soft-medium-hard" 90.
    ASSERT_EQ(text->GetLineCount(), 4);
    // The second line shows the rule for hyphens behind a blank: the blank after "curve:" fits,
    // the hyphen tried beyond it does not, so the line ends at the blank although part of the
    // hyphenated word might have had room.
    EXPECT_EQ(Lines(text->GetLines()),
              (std::vector<std::u16string>{u"Pad velocity", u"curve:", u"soft-medium-", u"hard"}));
    // Each measured as the renderer does: the Pango width rounded up, plus 3.
    for (int i = 0; i < 4; ++i)
    {
        const WideString& line = text->GetLines().GetItem(static_cast<unsigned>(i));
        EXPECT_EQ(text->GetLineRects()[size_t(i)].width, renderer->MeasureText(line, font).width);
    }
    // Measures the text as the single line it is without wrap, though the label shows four. The
    // renderer's widths are whole numbers, so the cast loses nothing.
    EXPECT_EQ(text->GetTextWidth(), int32_t(renderer->MeasureText(text->GetText(), font).width));
}

} // namespace
} // namespace SV
