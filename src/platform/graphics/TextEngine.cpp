#include "platform/graphics/TextEngine.h"

#include "framework/objectbase/TextConversion.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace SV::Platform
{

// A named namespace, not an anonymous one: TextEngine::Native holds its types, and the
// file also compiles inside a unit of several sources, where a class may not
// hold types of an anonymous namespace.
namespace TextEngineParts
{
constexpr double kResolution = 96.0;
// The fonts kept prepared; past this the cache starts afresh.
constexpr size_t kMaxCachedFonts = 64;
// Larger em sizes are drawn at this size.  From 65536 pixels on, FreeType
// refuses the size and Cairo marks the shared face as failed, after which
// no size of that face draws any more in the whole process.
constexpr double kMaxEmPixels = 16384.0;

std::unique_ptr<TextEngine>& EngineSlot()
{
    static std::unique_ptr<TextEngine> engine;
    return engine;
}

uint64_t gGeneration = 0;

struct FontSpecHash
{
    size_t operator()(const FontSpec& spec) const noexcept
    {
        size_t h = std::hash<std::string>()(spec.face);
        h ^= std::hash<double>()(spec.emPixels) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= static_cast<size_t>(spec.style) * 0x100000001B3ull;
        return h;
    }
};

bool IsCleanUtf8(std::string_view text)
{
    if (text.empty())
        return true;
    if (std::memchr(text.data(), 0, text.size()) != nullptr)
        return false;
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) != FALSE;
}

// A layout-ready copy of text: clean text is used in place, anything else
// goes through SanitizeUtf8 into scratch.
std::string_view CleanText(std::string_view text, std::string& scratch)
{
    if (IsCleanUtf8(text))
        return text;
    scratch = SanitizeUtf8(text);
    return scratch;
}
} // namespace TextEngineParts
using namespace TextEngineParts;

std::string SanitizeUtf8(std::string_view text)
{
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end)
    {
        const unsigned char lead = static_cast<unsigned char>(*p);
        if (lead == 0)
        {
            out.append(kReplacement, 3);
            ++p;
            continue;
        }
        if (lead < 0x80)
        {
            out.push_back(static_cast<char>(lead));
            ++p;
            continue;
        }
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > 1 && end - p >= length && CheckUtf8Sequence(p, length))
        {
            out.append(p, static_cast<size_t>(length));
            p += length;
            continue;
        }
        out.append(kReplacement, 3);
        p += GetIllFormedUtf8Length(p, end);
    }
    return out;
}

// ---------------------------------------------------------------------------

struct TextEngine::Native
{
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::unordered_map<FontSpec, std::shared_ptr<TextFont>, FontSpecHash> fonts;

    ~Native()
    {
        fonts.clear();
        if (context != nullptr)
            g_object_unref(context);
        if (fontMap != nullptr)
            g_object_unref(fontMap);
    }
};

struct TextFont::Native
{
    PangoContext* context = nullptr;            // a reference of our own
    PangoFontDescription* description = nullptr;
    PangoLayout* layout = nullptr;
    std::string text;                           // what the layout holds
    bool hasText = false;

    ~Native()
    {
        if (layout != nullptr)
            g_object_unref(layout);
        if (description != nullptr)
            pango_font_description_free(description);
        if (context != nullptr)
            g_object_unref(context);
    }
};

TextEngine::TextEngine() : mNative(std::make_unique<Native>())
{
    mNative->fontMap = pango_cairo_font_map_new();
    if (mNative->fontMap == nullptr)
        return;
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(mNative->fontMap), kResolution);
    mNative->context = pango_font_map_create_context(mNative->fontMap);
    if (mNative->context == nullptr)
        return;

    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(mNative->context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(mNative->context, kResolution);
    pango_context_set_round_glyph_positions(mNative->context, FALSE);
    pango_context_set_language(mNative->context, pango_language_from_string("en-us"));
    pango_context_set_base_dir(mNative->context, PANGO_DIRECTION_LTR);
}

TextEngine::~TextEngine() = default;

TextEngine& TextEngine::Get()
{
    std::unique_ptr<TextEngine>& slot = EngineSlot();
    if (!slot)
    {
        slot.reset(new TextEngine());
        ++gGeneration;
    }
    return *slot;
}

void TextEngine::Shutdown()
{
    EngineSlot().reset();
}

uint64_t TextEngine::GetGeneration() noexcept
{
    return gGeneration;
}

std::shared_ptr<TextFont> TextEngine::GetFont(const FontSpec& requested)
{
    // One key per size actually used: NaN and negative sizes are 0, huge ones
    // the largest.
    FontSpec spec = requested;
    if (!(spec.emPixels > 0))
        spec.emPixels = 0;
    spec.emPixels = std::min(spec.emPixels, kMaxEmPixels);

    auto found = mNative->fonts.find(spec);
    if (found != mNative->fonts.end())
        return found->second;

    auto native = std::make_unique<TextFont::Native>();
    if (mNative->context != nullptr)
    {
        native->context = PANGO_CONTEXT(g_object_ref(mNative->context));
        PangoFontDescription* description = pango_font_description_new();
        // A face name holding NUL would be cut there by Pango anyway.
        const std::string face = SanitizeUtf8(spec.face);
        pango_font_description_set_family(description, face.c_str());
        pango_font_description_set_absolute_size(description, spec.emPixels * PANGO_SCALE);
        pango_font_description_set_weight(description,
                                          (spec.style & kTextBold) != 0 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(description,
                                         (spec.style & kTextItalic) != 0 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        native->description = description;

        native->layout = pango_layout_new(mNative->context);
        pango_layout_set_font_description(native->layout, description);
        if ((spec.style & (kTextUnderline | kTextStrikeOut)) != 0)
        {
            PangoAttrList* attributes = pango_attr_list_new();
            if ((spec.style & kTextUnderline) != 0)
                pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if ((spec.style & kTextStrikeOut) != 0)
                pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
            pango_layout_set_attributes(native->layout, attributes);
            pango_attr_list_unref(attributes);
        }
    }

    std::shared_ptr<TextFont> font(new TextFont(spec, std::move(native)));
    if (mNative->fonts.size() >= kMaxCachedFonts)
        mNative->fonts.clear();
    mNative->fonts.emplace(spec, font);
    return font;
}

// ---------------------------------------------------------------------------

TextFont::TextFont(FontSpec spec, std::unique_ptr<Native> native) : mSpec(std::move(spec)), mNative(std::move(native))
{
}

TextFont::~TextFont() = default;

const TextFontMetrics& TextFont::GetMetrics()
{
    if (mMeasured)
        return mMetrics;
    mMeasured = true;
    mMetrics = TextFontMetrics();
    if (mNative->context == nullptr || mNative->description == nullptr)
        return mMetrics;

    PangoFont* font = pango_context_load_font(mNative->context, mNative->description);
    if (font == nullptr)
        return mMetrics;
    // A font map without any font gives a font without a face; Pango then
    // reports metrics of its own invention, which are not the face's.
    PangoFontDescription* described = pango_font_describe(font);
    const char* family = described != nullptr ? pango_font_description_get_family(described) : nullptr;
    const bool hasFace = family != nullptr && family[0] != '\0';
    if (described != nullptr)
        pango_font_description_free(described);
    if (hasFace)
    {
        PangoFontMetrics* metrics = pango_font_get_metrics(font, pango_context_get_language(mNative->context));
        if (metrics != nullptr)
        {
            mMetrics.ascent = pango_font_metrics_get_ascent(metrics) / static_cast<double>(PANGO_SCALE);
            mMetrics.descent = pango_font_metrics_get_descent(metrics) / static_cast<double>(PANGO_SCALE);
            mMetrics.height = pango_font_metrics_get_height(metrics) / static_cast<double>(PANGO_SCALE);
            if (mMetrics.height <= 0)
                mMetrics.height = mMetrics.ascent + mMetrics.descent;
            pango_font_metrics_unref(metrics);
        }
    }
    g_object_unref(font);
    return mMetrics;
}

std::string TextFont::GetResolvedFamily()
{
    if (mNative->context == nullptr || mNative->description == nullptr)
        return std::string();
    PangoFont* font = pango_context_load_font(mNative->context, mNative->description);
    if (font == nullptr)
        return std::string();
    std::string family;
    if (PangoFontDescription* described = pango_font_describe(font))
    {
        if (const char* name = pango_font_description_get_family(described))
            family = name;
        pango_font_description_free(described);
    }
    g_object_unref(font);
    return family;
}

void TextFont::SetText(std::string_view utf8)
{
    if (mNative->hasText && mNative->text == utf8)
        return;
    std::string scratch;
    const std::string_view clean = CleanText(utf8, scratch);
    pango_layout_set_text(mNative->layout, clean.data(), static_cast<int>(clean.size()));
    mNative->text.assign(utf8.data(), utf8.size());
    mNative->hasText = true;
}

double TextFont::GetLogicalWidth(std::string_view utf8)
{
    if (mNative->layout == nullptr || utf8.empty())
        return 0;
    if (utf8.size() > static_cast<size_t>(INT32_MAX / 2))
        return 0;
    SetText(utf8);
    PangoRectangle logical;
    pango_layout_get_extents(mNative->layout, nullptr, &logical);
    return logical.width / static_cast<double>(PANGO_SCALE);
}

void TextFont::GetCharacterWidths(std::string_view utf8, std::vector<double>& widths)
{
    widths.clear();
    if (mNative->layout == nullptr || utf8.empty())
        return;
    if (utf8.size() > static_cast<size_t>(INT32_MAX / 2))
        return;
    SetText(utf8);
    const char* text = pango_layout_get_text(mNative->layout);
    const glong count = g_utf8_strlen(text, -1);
    if (count <= 0)
        return;
    widths.assign(static_cast<size_t>(count), 0.0);
    std::vector<int> logical;
    PangoLayoutIter* iter = pango_layout_get_iter(mNative->layout);
    do
    {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (run == nullptr || run->item == nullptr || run->item->num_chars <= 0)
            continue;
        logical.assign(static_cast<size_t>(run->item->num_chars), 0);
        pango_glyph_item_get_logical_widths(run, text, logical.data());
        const glong first = g_utf8_pointer_to_offset(text, text + run->item->offset);
        for (int k = 0; k < run->item->num_chars; ++k)
        {
            const glong index = first + k;
            if (index >= 0 && index < count)
                widths[static_cast<size_t>(index)] =
                    logical[static_cast<size_t>(k)] / static_cast<double>(PANGO_SCALE);
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
}

void TextFont::Draw(struct _cairo* cr, std::string_view utf8, double x, double y, uint32_t argb)
{
    if (cr == nullptr || mNative->layout == nullptr || utf8.empty())
        return;
    if (utf8.size() > static_cast<size_t>(INT32_MAX / 2) || !std::isfinite(x) || !std::isfinite(y))
        return;
    SetText(utf8);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, mNative->layout);
    cairo_restore(cr);
}

} // namespace SV::Platform
