#include "framework/render/FontText.h"

#include "framework/render/Font.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace SV
{

namespace
{

// The first prefix length word wrap measures; it doubles until a prefix no
// longer fits.
constexpr uint64_t kFirstProbe = 16;

// What a line break drops from the start of the next line.
bool IsBreakSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Width of a measured rectangle counted from the left edge.
double WidthFromLeft(const RectF& box)
{
    double width = box.width;
    if (box.x != 0.0f)
        width += box.x;
    return width == width ? width : 0.0;
}

} // namespace

// ---------------------------------------------------------------------------

LFontText::LFontText(const WideString& text, const RCPtr<LFont>& font) : mText(text), mFont(font) {}

LFontText::~LFontText() = default;

RCPtr<LFontText> LFontText::Create(const WideString& text, const RCPtr<LFont>& font)
{
    return RCPtr<LFontText>(new LFontText(text, font));
}

void LFontText::EmptyCaches()
{
    mLines.RemoveAll();
    mLineRects.clear();
}

bool LFontText::SetText(const WideString& text)
{
    if (text.GetData() == mText.GetData() || text == mText)
        return false;
    mText = text;
    EmptyCaches();
    return true;
}

bool LFontText::SetFont(const RCPtr<LFont>& font)
{
    bool changed;
    if (mFont.IsNull() != font.IsNull())
        changed = true;
    else if (mFont.IsNull())
        changed = false;
    else
        changed = !(mFont->GetFace() == font->GetFace() && mFont->GetSize() == font->GetSize() &&
                    mFont->GetStyle() == font->GetStyle());
    mFont = font;
    if (changed)
        EmptyCaches();
    return changed;
}

bool LFontText::SetWordWrap(bool wordWrap)
{
    if (wordWrap == mWordWrap)
        return false;
    mWordWrap = wordWrap;
    EmptyCaches();
    return true;
}

bool LFontText::SetHAlign(float hAlign)
{
    // Bitwise, so that a value that is not a number is stored once and then
    // counts as unchanged.
    if (std::memcmp(&hAlign, &mHAlign, sizeof hAlign) == 0)
        return false;
    mHAlign = hAlign;
    mLineRects.clear();
    return true;
}

bool LFontText::SetVAlign(float vAlign)
{
    if (std::memcmp(&vAlign, &mVAlign, sizeof vAlign) == 0)
        return false;
    mVAlign = vAlign;
    mLineRects.clear();
    return true;
}

bool LFontText::SetAreaSize(int32_t width, int32_t height)
{
    if (width == mAreaWidth && height == mAreaHeight)
        return false;
    mAreaWidth = width;
    mAreaHeight = height;
    EmptyCaches();
    return true;
}

// ---------------------------------------------------------------------------
// Measuring

double LFontText::MeasureWidth(LMeasurementRenderer* renderer, const char16_t* text, uint32_t count) const
{
    if (renderer == nullptr || mFont.IsNull() || count == 0)
        return 0.0;
    return WidthFromLeft(renderer->MeasureText(WideString(text, count), mFont));
}

int32_t LFontText::LineHeight() const
{
    return mFont.IsNull() ? 0 : mFont->GetHeight();
}

// ---------------------------------------------------------------------------
// Word wrap
//
// The rule (for a text t at width w):
//   1. When t is narrower than w, all of t.
//   2. Otherwise, going back from the end: the last blank (at index 1 or
//      later) whose prefix fits; then the line ends there, unless the last
//      hyphen before the next blank lies beyond it and its prefix (hyphen
//      included) fits, which ends the line after the hyphen.
//   3. When no such blank fits, only the first word (up to the first blank
//      at index 1 or later) is looked at: the last of its hyphens (not its
//      last character) whose prefix fits ends the line after it; when none
//      fits, the line ends after its first hyphen; a word without hyphens
//      stays whole.
//
// Because widths grow with the length of the prefix, each search is a
// search over a sorted list: prefixes up to a length known to fit fit, those
// from a length known not to fit do not.  The lengths probed first double
// from kFirstProbe, so a line costs a few measurements of at most about
// twice its own length, however long the rest of the text.

uint32_t LFontText::FitCount(LMeasurementRenderer* renderer, int32_t width, const WideString& text) const
{
    return FitCount(renderer, static_cast<double>(width), text.GetData(), text.GetLength());
}

uint32_t LFontText::FitCount(LMeasurementRenderer* renderer, double w, const char16_t* t, uint32_t n) const
{
    if (n == 0)
        return 0;
    auto widthOf = [&](uint32_t count) { return MeasureWidth(renderer, t, count); };

    // Probe doubling prefixes until one does not fit.
    uint32_t fitting = 0; // every prefix up to this length fits
    uint32_t cut = n;     // with tooWide: no prefix of this length or longer fits
    bool tooWide = false;
    for (uint64_t m = kFirstProbe; m < n; m *= 2)
    {
        const double measured = widthOf(static_cast<uint32_t>(m));
        if (measured > w)
        {
            cut = static_cast<uint32_t>(m);
            tooWide = true;
            break;
        }
        fitting = static_cast<uint32_t>(m);
    }
    if (!tooWide && w > widthOf(n))
        return n;

    auto fits = [&](uint32_t count)
    {
        if (count <= fitting)
            return true;
        if (tooWide && count >= cut)
            return false;
        return widthOf(count) <= w;
    };

    // Blanks that may end the line: index 1 or later, before cut.
    std::vector<uint32_t> blanks;
    for (uint32_t i = 1; i < cut; ++i)
    {
        if (t[i] == u' ')
            blanks.push_back(i);
    }
    // The number of blanks whose prefix fits (those up to `fitting` do).
    size_t lo = static_cast<size_t>(std::upper_bound(blanks.begin(), blanks.end(), fitting) - blanks.begin());
    size_t hi = blanks.size();
    while (lo < hi)
    {
        const size_t mid = lo + (hi - lo) / 2;
        if (fits(blanks[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }

    if (lo > 0)
    {
        // The line ends at blank k, or after a hyphen between k and the next
        // blank when that hyphen is the last one before the next blank.
        const uint32_t k = blanks[lo - 1];
        uint32_t end; // the next blank after k, or the end of the text
        if (lo < blanks.size())
        {
            end = blanks[lo];
        }
        else
        {
            end = cut;
            for (; end < n && t[end] != u' '; ++end)
            {
                // A hyphen from cut on is the last one, and its prefix does
                // not fit.
                if (t[end] == u'-')
                    return k;
            }
            if (end > cut)
                end = cut; // no hyphen from cut to the next blank
        }
        for (uint32_t h = end; h > k + 1; --h)
        {
            if (t[h - 1] == u'-')
                return fits(h) ? h : k;
        }
        return k;
    }

    // No blank fits: the first word (up to the first blank at index 1 or
    // later), broken after the last of its hyphens (its last character
    // aside) that fits, else after its first hyphen, else whole.
    uint32_t wordEnd = n;
    bool wordEndKnown = true;
    if (!blanks.empty())
        wordEnd = blanks.front();
    else if (cut < n && t[cut] == u' ')
        wordEnd = cut;
    else if (cut < n)
        wordEndKnown = false; // somewhere after cut
    // Hyphens before cut that are not the word's last character.
    const uint32_t hyphenLimit = wordEndKnown ? wordEnd - 1 : cut;
    std::vector<uint32_t> ends; // 1 + the index of each such hyphen
    for (uint32_t i = 0; i < hyphenLimit; ++i)
    {
        if (t[i] == u'-')
            ends.push_back(i + 1);
    }
    if (!ends.empty())
    {
        size_t a = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), fitting) - ends.begin());
        size_t b = ends.size();
        while (a < b)
        {
            const size_t mid = a + (b - a) / 2;
            if (fits(ends[mid]))
                a = mid + 1;
            else
                b = mid;
        }
        return a > 0 ? ends[a - 1] : ends.front();
    }
    if (wordEndKnown)
        return wordEnd;
    // The word goes on past cut: its first hyphen there (if it is not the
    // word's last character) ends the line, else the whole word.
    uint32_t i = cut;
    for (; i < n && t[i] != u' '; ++i)
    {
        if (t[i] == u'-' && i + 1 < n && t[i + 1] != u' ')
            return i + 1;
    }
    return i;
}

void LFontText::WrapParagraph(LMeasurementRenderer* renderer, double w, const WideString& paragraph,
                              StringArray& out) const
{
    const char16_t* p = paragraph.GetData();
    const uint32_t n = paragraph.GetLength();
    uint32_t start = 0; // the rest of the paragraph is p[start, n)

    uint32_t count = FitCount(renderer, w, p, n);
    while (count < n - start)
    {
        if (count == 0)
        {
            count = n - start; // cannot happen: a rest that is not empty keeps a character
            break;
        }
        const uint32_t lineStart = start;
        start += count;
        // The characters the line broke at do not start the next line, unless
        // they are all that is left.
        uint32_t next = start;
        while (next < n && IsBreakSpace(p[next]))
            ++next;
        if (next < n)
            start = next;
        out.AddItem(WideString(p + lineStart, count));
        count = FitCount(renderer, w, p + start, n - start);
    }
    out.AddItem(WideString(p + start, std::min(count, n - start)));
}

void LFontText::WrapLines(LMeasurementRenderer* renderer, int32_t width, StringArray& out) const
{
    out.RemoveAll();
    const StringArray paragraphs = mText.Split(WideString(u"\n"));
    for (int i = 0; i < paragraphs.GetCount(); ++i)
        WrapParagraph(renderer, static_cast<double>(width), paragraphs.GetItem(static_cast<unsigned>(i)),
                      out);
}

void LFontText::BuildLines(LMeasurementRenderer* renderer, int32_t width, StringArray& out) const
{
    if (mWordWrap)
    {
        WrapLines(renderer, width, out);
    }
    else
    {
        out.RemoveAll();
        mText.Split(out, WideString(u"\n"));
    }
}

// ---------------------------------------------------------------------------
// Lines and rectangles

int LFontText::GetLineCount()
{
    RCPtr<LMeasurementRenderer> renderer;
    if (mLines.GetCount() == 0)
    {
        renderer = GetMeasuringRenderer();
        BuildLines(renderer.Get(), mAreaWidth, mLines);
    }
    if (mLineRects.empty())
    {
        if (renderer.IsNull())
            renderer = GetMeasuringRenderer();
        if (mLines.GetCount() == 0)
            mLines.AddItem(WideString());
        const float lineHeight = static_cast<float>(LineHeight());
        const int count = mLines.GetCount();
        const float top =
            (static_cast<float>(mAreaHeight) - lineHeight * static_cast<float>(count)) * mVAlign;
        mLineRects.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            const WideString& line = mLines.GetItem(static_cast<unsigned>(i));
            float width = 0.0f;
            float height = 0.0f;
            if (!renderer.IsNull() && !mFont.IsNull() && !line.IsEmpty())
            {
                const RectF box = renderer->MeasureText(line, mFont);
                width = static_cast<float>(WidthFromLeft(box));
                height = box.height;
            }
            mLineRects.emplace_back((static_cast<float>(mAreaWidth) - width) * mHAlign,
                                    top + lineHeight * static_cast<float>(i), width, height);
        }
    }
    return static_cast<int>(mLineRects.size());
}

int32_t LFontText::GetTextWidth() const
{
    RCPtr<LMeasurementRenderer> renderer = GetMeasuringRenderer();
    StringArray lines;
    mText.Split(lines, WideString(u"\n"));
    double widest = 0.0;
    for (int i = 0; i < lines.GetCount(); ++i)
    {
        const WideString& line = lines.GetItem(static_cast<unsigned>(i));
        widest = std::max(widest, MeasureWidth(renderer.Get(), line.GetData(), line.GetLength()));
    }
    return TruncToInt32(widest + 0.99);
}

int32_t LFontText::GetTextHeight(int32_t width) const
{
    RCPtr<LMeasurementRenderer> renderer = GetMeasuringRenderer();
    StringArray lines;
    BuildLines(renderer.Get(), width, lines);
    const int64_t height = static_cast<int64_t>(lines.GetCount()) * LineHeight();
    return static_cast<int32_t>(std::clamp<int64_t>(height, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void LFontText::GetBounds(int32_t& width, int32_t& height)
{
    GetLineCount();
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    for (const RectF& rect : mLineRects)
    {
        const double x = rect.x, y = rect.y;
        const double r = x + rect.width, b = y + rect.height;
        // Comparisons that a value that is not a number never wins.
        if (x < left)
            left = x;
        if (y < top)
            top = y;
        if (r > right)
            right = r;
        if (b > bottom)
            bottom = b;
    }
    constexpr double kLimit = 8388608.0;
    width = RoundToInt32(std::clamp(right - left, -kLimit, kLimit));
    height = RoundToInt32(std::clamp(bottom - top, -kLimit, kLimit));
}

} // namespace SV
