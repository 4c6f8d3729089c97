// The text operations of LGDIRenderer: font metrics, text measuring and
// drawing through the platform's text engine (Pango with fixed options).
//
// A font of size s points has an em height of s * 96 / 72 pixels for
// metrics and measuring; drawing multiplies the size by the renderer's
// `scale` first.  A null font measures all zero and draws nothing; a face
// that the system does not know is replaced by its substitute (the default
// sans-serif face) for metrics, measuring and drawing alike.
#include "framework/render/GDIRendererText.h"

#include "framework/objectbase/TextConversion.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "platform/graphics/TextEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace SV
{

namespace
{
constexpr double kPointsToPixels = 96.0 / 72.0;

// The engine's fonts for the framework's fonts, by (serial, em size): a
// small round-robin memo so that repeated measuring and drawing in one font
// costs no conversion of the face and no lookup by name.
struct TextFontMemoEntry
{
    int32_t uniqueID = 0;
    double emPixels = 0;
    uint64_t generation = 0;
    std::shared_ptr<Platform::TextFont> font;
};

struct TextFontMemo
{
    std::array<TextFontMemoEntry, 16> entries;
    size_t next = 0;
};

TextFontMemo& Memo()
{
    static TextFontMemo memo;
    return memo;
}

Platform::TextFont& GetTextFont(const LFont& font, double emPixels)
{
    Platform::TextEngine& engine = Platform::TextEngine::Get();
    const uint64_t generation = Platform::TextEngine::GetGeneration();
    TextFontMemo& memo = Memo();
    const int32_t id = font.GetUniqueID();
    for (TextFontMemoEntry& entry : memo.entries)
    {
        if (entry.font && entry.uniqueID == id && entry.emPixels == emPixels && entry.generation == generation)
            return *entry.font;
    }

    Platform::FontSpec spec;
    const NarrowString face = font.GetFace().ToNarrow();
    spec.face.assign(face.GetData(), face.GetLength());
    spec.emPixels = emPixels;
    spec.style = font.GetStyle();

    TextFontMemoEntry& slot = memo.entries[memo.next];
    memo.next = (memo.next + 1) % memo.entries.size();
    slot.uniqueID = id;
    slot.emPixels = emPixels;
    slot.generation = generation;
    slot.font = engine.GetFont(spec);
    return *slot.font;
}

// The UTF-8 form of the text; an unpaired surrogate becomes U+FFFD.
const std::string& ToUtf8(const WideString& text, std::string& out)
{
    const char16_t* source = text.GetData();
    const char16_t* const sourceEnd = source + text.GetLength();
    out.resize(static_cast<size_t>(sourceEnd - source) * 3);
    char* target = out.data();
    char* const targetEnd = target + out.size();
    while (source < sourceEnd)
    {
        if (Utf16ToUtf8(source, sourceEnd, target, targetEnd, kConversionStrict) == kConversionOk)
            break;
        // An unpaired surrogate (or a high one at the end): one replacement
        // character, at most as long as the three bytes the unit was given.
        *target++ = static_cast<char>(0xEF);
        *target++ = static_cast<char>(0xBF);
        *target++ = static_cast<char>(0xBD);
        ++source;
    }
    out.resize(static_cast<size_t>(target - out.data()));
    return out;
}

// Rounding half away from zero to a 32-bit integer, saturated.
int32_t RoundToInt(double value)
{
    if (!(value == value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

// The font's metrics in whole pixels, each rounded away from zero unless its
// fraction is below 0.001; the ascent as a negative offset.
void RoundedMetrics(Platform::TextFont& textFont, int32_t& height, int32_t& ascent, int32_t& descent)
{
    const Platform::TextFontMetrics& metrics = textFont.GetMetrics();
    height = RoundToInt(metrics.height + 0.499);
    ascent = RoundToInt(-metrics.ascent - 0.499);
    descent = RoundToInt(metrics.descent + 0.499);
}

// A width as MeasureText reports it: scaled to the renderer's dots per inch,
// whole pixels up, plus 3 for any text that has width.
float MeasuredWidth(double width, int32_t dpi)
{
    if (dpi != 96 && dpi > 0)
        width = 9600.0 / dpi * width / 100.0;
    double whole = std::trunc(width + 0.9999);
    if (!(whole > 0))
        whole = 0;
    else
        whole += 3;
    whole = std::min(whole, static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<float>(whole);
}

double MetricsEmPixels(const LFont& font)
{
    const double em = static_cast<double>(font.GetSize()) * kPointsToPixels;
    return em > 0 ? em : 0.0; // NaN too, so that the memo finds it again
}
} // namespace

void ReleaseGDITextFonts()
{
    TextFontMemo& memo = Memo();
    for (TextFontMemoEntry& entry : memo.entries)
        entry = TextFontMemoEntry();
    memo.next = 0;
    Platform::TextEngine::Shutdown();
}

SVRESULT LGDIRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent, int32_t& descent)
{
    if (!font)
        return E_INVALIDARG;
    RoundedMetrics(GetTextFont(*font, MetricsEmPixels(*font)), height, ascent, descent);
    return S_OK;
}

RectF LGDIRenderer::MeasureText(const WideString& text, const RCPtr<LFont>& font)
{
    if (!font || text.IsEmpty())
        return RectF(0.0f, 0.0f, 0.0f, 0.0f);

    Platform::TextFont& textFont = GetTextFont(*font, MetricsEmPixels(*font));
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    RoundedMetrics(textFont, height, ascent, descent);

    static std::string utf8;
    const double width = textFont.GetLogicalWidth(ToUtf8(text, utf8));
    return RectF(0.0f, static_cast<float>(ascent), MeasuredWidth(width, dpi), static_cast<float>(height));
}

void LGDIRenderer::MeasurePrefixWidths(const WideString& text, const RCPtr<LFont>& font,
                                       std::vector<float>& widths)
{
    const uint32_t length = text.GetLength();
    widths.assign(size_t(length) + 1, 0.0f);
    if (!font || length == 0)
        return;
    Platform::TextFont& textFont = GetTextFont(*font, MetricsEmPixels(*font));
    static std::string utf8;
    static std::vector<double> characters;
    textFont.GetCharacterWidths(ToUtf8(text, utf8), characters);
    const double scaleToDpi = dpi != 96 && dpi > 0 ? 96.0 / dpi : 1.0;

    // Every UTF-16 unit but the low half of a pair is one character of the
    // laid-out text (an unpaired half became one replacement character).
    const char16_t* data = text.GetData();
    double sum = 0.0;
    size_t character = 0;
    for (uint32_t i = 0; i < length; ++i)
    {
        const bool pair = i + 1 < length && data[i] >= 0xD800 && data[i] <= 0xDBFF && data[i + 1] >= 0xDC00 &&
                          data[i + 1] <= 0xDFFF;
        const float before = widths[i];
        if (character < characters.size())
            sum += characters[character];
        ++character;
        if (pair)
        {
            widths[i + 1] = before;
            ++i;
        }
        widths[i + 1] = std::max(before, static_cast<float>(sum * scaleToDpi));
    }
}

void LGDIRenderer::DrawText(const WideString& text, const RCPtr<LFont>& font, const PointT<int32_t>& position,
                            const RGBAColor& color)
{
    Platform::Canvas* canvas = CurrentCanvas();
    if (canvas == nullptr || !font || text.IsEmpty())
        return;
    double em = static_cast<double>(scale) * MetricsEmPixels(*font);
    if (!(em > 0))
        em = 0;
    Platform::TextFont& textFont = GetTextFont(*font, em);
    static std::string utf8;
    // The line's top lies one pixel above the given position.
    textFont.Draw(canvas->NativeContext(), ToUtf8(text, utf8), static_cast<double>(position.x),
                  static_cast<double>(position.y) - 1.0, color.ToARGB());
}

} // namespace SV
