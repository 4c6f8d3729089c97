#include "platform/graphics/TextEngine.h"

#include "framework/objectbase/TextConversion.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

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

// ---------------------------------------------------------------------------
// Drawing a layout without Cairo's cut
//
// Cairo shows the glyphs of one call through a mask cut to the glyphs' boxes
// when any box overlaps those before it, as kerned pairs ("PA", "To", "AV")
// do.  The boxes are those of the unhinted outlines, and slight hinting may
// make a glyph a row taller than its box: at 10 pixels the capitals of
// "PADS 1 - 4" lost their top row that way, while "METRONOME" beside them
// kept it.  So a layout drawn into an image goes through a renderer of our
// own.  A run whose glyph boxes do not overlap is shown in one call, as
// Pango shows it, and Cairo draws it straight onto the target, whole.  A run
// whose boxes overlap is added up in a mask of our own, with room around the
// boxes, in batches of glyphs that do not overlap each other (each batch
// drawn whole), and the colour is painted through the mask: what Cairo's own
// mask gives, uncut.

// Boxes closer than this count as overlapping: Cairo measures them in fixed
// point and must never see an overlap in a batch where we see none.
constexpr double kOverlapSlack = 1.0 / 64.0;
// The largest mask made for one run (A8 pixels); a larger run is drawn batch
// by batch onto the target.
constexpr double kMaxMaskPixels = 4.0 * 1024.0 * 1024.0;

struct SvGlyphRenderer
{
    PangoRenderer parent;
    cairo_t* cr; // the target while a layout is drawn
    double x;    // the layout's top-left corner, user coordinates
    double y;
};

struct SvGlyphRendererClass
{
    PangoRendererClass parentClass;
};

G_DEFINE_TYPE(SvGlyphRenderer, sv_glyph_renderer, PANGO_TYPE_RENDERER)

// Where ink may lie, in device pixels.
struct InkBox
{
    double left = 0, top = 0, right = 0, bottom = 0;

    bool Overlaps(const InkBox& other) const
    {
        return left < other.right + kOverlapSlack && right > other.left - kOverlapSlack &&
               top < other.bottom + kOverlapSlack && bottom > other.top - kOverlapSlack;
    }
    void Add(const InkBox& other)
    {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

// A glyph the font lacks, as Pango draws it (a box with its code), at (x, y).
void ShowMissingGlyph(cairo_t* cr, PangoFont* font, const PangoGlyphInfo& info, double x, double y)
{
    PangoGlyphString* one = pango_glyph_string_new();
    pango_glyph_string_set_size(one, 1);
    one->glyphs[0] = info;
    one->glyphs[0].geometry.x_offset = 0;
    one->glyphs[0].geometry.y_offset = 0;
    one->log_clusters[0] = 0;
    cairo_move_to(cr, x, y);
    pango_cairo_show_glyph_string(cr, font, one);
    pango_glyph_string_free(one);
}

// Each batch (glyphs from batches[i] up to the next batch's first) in one
// call.
void ShowBatches(cairo_t* cr, const std::vector<cairo_glyph_t>& glyphs, const std::vector<size_t>& batches)
{
    for (size_t i = 0; i < batches.size(); ++i)
    {
        const size_t end = i + 1 < batches.size() ? batches[i + 1] : glyphs.size();
        cairo_show_glyphs(cr, glyphs.data() + batches[i], static_cast<int>(end - batches[i]));
    }
}

// The glyphs added up in a mask over ink (device pixels, within the clip),
// the context's source painted through it.  false when the mask would be
// too large or cannot be made; true also when the clip hides everything.
bool ShowThroughMask(cairo_t* cr, cairo_scaled_font_t* scaled, const std::vector<cairo_glyph_t>& glyphs,
                     const std::vector<size_t>& batches, const InkBox& ink, const cairo_matrix_t& ctm)
{
    // Hinting and antialiasing reach past the outlines' boxes.
    const double room = 2.0 + std::ceil((ink.bottom - ink.top) / 4.0);
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    const double left = std::max(std::floor(ink.left - room), std::floor(clipLeft + ctm.x0));
    const double top = std::max(std::floor(ink.top - room), std::floor(clipTop + ctm.y0));
    const double right = std::min(std::ceil(ink.right + room), std::ceil(clipRight + ctm.x0));
    const double bottom = std::min(std::ceil(ink.bottom + room), std::ceil(clipBottom + ctm.y0));
    if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)))
        return false;
    if (right <= left || bottom <= top)
        return true; // the clip hides the run
    if ((right - left) * (bottom - top) > kMaxMaskPixels)
        return false;
    cairo_surface_t* mask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(right - left), static_cast<int>(bottom - top));
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(mask);
        return false;
    }
    cairo_t* adder = cairo_create(mask);
    cairo_set_operator(adder, CAIRO_OPERATOR_ADD);
    // The glyphs keep their place against the pixel grid: the mask lies a
    // whole number of pixels from the target.
    cairo_translate(adder, ctm.x0 - left, ctm.y0 - top);
    cairo_set_scaled_font(adder, scaled);
    ShowBatches(adder, glyphs, batches);
    cairo_destroy(adder);
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, mask, left, top);
    cairo_surface_destroy(mask);
    return true;
}

void DrawGlyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x, int y)
{
    const SvGlyphRenderer* self = reinterpret_cast<const SvGlyphRenderer*>(renderer);
    cairo_t* cr = self->cr;
    if (cr == nullptr || glyphs == nullptr || glyphs->num_glyphs <= 0)
        return;
    // Positions as Pango's own renderer computes them.
    const double baseX = self->x + static_cast<double>(x) / PANGO_SCALE;
    const double baseY = self->y + static_cast<double>(y) / PANGO_SCALE;
    cairo_scaled_font_t* scaled =
        PANGO_IS_CAIRO_FONT(font) ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
    if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS)
    {
        // Whatever Pango makes of a font Cairo cannot use.
        cairo_move_to(cr, baseX, baseY);
        pango_cairo_show_glyph_string(cr, font, glyphs);
        return;
    }
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm); // a translation (see DrawsWithoutCut)
    std::vector<cairo_glyph_t> shown;
    shown.reserve(static_cast<size_t>(glyphs->num_glyphs));
    std::vector<size_t> batches; // where each batch of glyphs that do not overlap starts
    InkBox ink;                  // of the whole run
    InkBox batch;                // of the batch so far
    int position = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i)
    {
        const PangoGlyphInfo& info = glyphs->glyphs[i];
        const int before = position;
        position += info.geometry.width;
        if (info.glyph == PANGO_GLYPH_EMPTY)
            continue;
        const double gx = baseX + static_cast<double>(before + info.geometry.x_offset) / PANGO_SCALE;
        const double gy = info.geometry.y_offset == 0
                              ? baseY
                              : baseY + static_cast<double>(info.geometry.y_offset) / PANGO_SCALE;
        if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0)
        {
            ShowMissingGlyph(cr, font, info, gx, gy);
            continue;
        }
        // The glyph's ink as Cairo measures it (Pango keeps it, to 1/1024
        // pixel), at the glyph's place rounded to whole pixels, where Cairo
        // puts a glyph's box as it draws it.
        PangoRectangle extents;
        pango_font_get_glyph_extents(font, info.glyph, &extents, nullptr);
        InkBox box;
        box.left = std::floor(gx + ctm.x0 + 0.5) + static_cast<double>(extents.x) / PANGO_SCALE;
        box.top = std::floor(gy + ctm.y0 + 0.5) + static_cast<double>(extents.y) / PANGO_SCALE;
        box.right = box.left + static_cast<double>(std::max(extents.width, 0)) / PANGO_SCALE;
        box.bottom = box.top + static_cast<double>(std::max(extents.height, 0)) / PANGO_SCALE;
        const bool inked = extents.width > 0 && extents.height > 0;
        cairo_glyph_t glyph{info.glyph, 0.0, 0.0};
        if (batches.empty())
        {
            batches.push_back(0);
            ink = batch = box;
        }
        else if (inked && box.Overlaps(batch))
        {
            batches.push_back(shown.size());
            batch = box;
        }
        else
        {
            batch.Add(box);
        }
        ink.Add(box);
        glyph.x = gx;
        glyph.y = gy;
        shown.push_back(glyph);
    }
    if (shown.empty())
        return;
    cairo_save(cr);
    cairo_set_scaled_font(cr, scaled);
    if (batches.size() == 1 || !ShowThroughMask(cr, scaled, shown, batches, ink, ctm))
        ShowBatches(cr, shown, batches);
    cairo_restore(cr);
}

// Underline and strike-out, as Pango's own renderer draws them.
void DrawRectangle(PangoRenderer* renderer, PangoRenderPart /*part*/, int x, int y, int width, int height)
{
    const SvGlyphRenderer* self = reinterpret_cast<const SvGlyphRenderer*>(renderer);
    if (self->cr == nullptr)
        return;
    cairo_rectangle(self->cr, self->x + static_cast<double>(x) / PANGO_SCALE,
                    self->y + static_cast<double>(y) / PANGO_SCALE, static_cast<double>(width) / PANGO_SCALE,
                    static_cast<double>(height) / PANGO_SCALE);
    cairo_fill(self->cr);
}

void DrawErrorUnderline(PangoRenderer* renderer, int x, int y, int width, int height)
{
    const SvGlyphRenderer* self = reinterpret_cast<const SvGlyphRenderer*>(renderer);
    if (self->cr == nullptr)
        return;
    pango_cairo_show_error_underline(self->cr, self->x + static_cast<double>(x) / PANGO_SCALE,
                                     self->y + static_cast<double>(y) / PANGO_SCALE,
                                     static_cast<double>(width) / PANGO_SCALE,
                                     static_cast<double>(height) / PANGO_SCALE);
}

void sv_glyph_renderer_init(SvGlyphRenderer* self)
{
    self->cr = nullptr;
    self->x = 0;
    self->y = 0;
}

void sv_glyph_renderer_class_init(SvGlyphRendererClass* klass)
{
    PangoRendererClass* base = PANGO_RENDERER_CLASS(klass);
    base->draw_glyphs = DrawGlyphs;
    base->draw_rectangle = DrawRectangle;
    base->draw_error_underline = DrawErrorUnderline;
}

// Only an image in plain pixel coordinates has Cairo's cut: other targets
// (a PDF page, a scaled context) get Pango's own drawing.
bool DrawsWithoutCut(cairo_t* cr)
{
    if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    return ctm.xx == 1.0 && ctm.yy == 1.0 && ctm.xy == 0.0 && ctm.yx == 0.0 && std::isfinite(ctm.x0) &&
           std::isfinite(ctm.y0);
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
    SvGlyphRenderer* renderer = nullptr;        // made on the first drawing

    ~Native()
    {
        if (renderer != nullptr)
            g_object_unref(renderer);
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
    if (DrawsWithoutCut(cr))
    {
        if (mNative->renderer == nullptr)
            mNative->renderer = static_cast<SvGlyphRenderer*>(g_object_new(sv_glyph_renderer_get_type(), nullptr));
        SvGlyphRenderer* renderer = mNative->renderer;
        renderer->cr = cr;
        renderer->x = x;
        renderer->y = y;
        pango_renderer_draw_layout(&renderer->parent, mNative->layout, 0, 0);
        renderer->cr = nullptr;
    }
    else
    {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, mNative->layout);
    }
    cairo_restore(cr);
}

} // namespace SV::Platform
