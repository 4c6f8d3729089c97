// Text measuring: LGDIRenderer::MeasureText of a 12-character label against
// its floor, Pango's own set-text and extents on a prepared layout with the
// same options.  Goal: MeasureText at most 1.3x the floor.
//
// Both alternate between two labels, so that every call lays the text out
// afresh (the same text twice in a row would be answered from the layout).
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/MeasuringRenderer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace
{
const char16_t* const kLabels[2] = {u"Cutoff Freq.", u"Release Time"};
const char* const kLabelsUtf8[2] = {"Cutoff Freq.", "Release Time"};

void BM_MeasureText(benchmark::State& state)
{
    using namespace SV;
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Arial"), 8.25f, 0);
    const WideString labels[2] = {WideString(kLabels[0]), WideString(kLabels[1])};
    renderer->MeasureText(labels[0], font); // the font prepared, as in a running program
    unsigned i = 0;
    for (auto _ : state)
    {
        RectF size = renderer->MeasureText(labels[i++ & 1], font);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_MeasureText);

void BM_MeasureText_Floor(benchmark::State& state)
{
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 96.0);
    PangoContext* context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 96.0);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("en-us"));

    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, "Arial");
    pango_font_description_set_absolute_size(description, 11.0 * PANGO_SCALE);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, kLabelsUtf8[0], -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);

    unsigned i = 0;
    for (auto _ : state)
    {
        pango_layout_set_text(layout, kLabelsUtf8[i++ & 1], -1);
        pango_layout_get_extents(layout, nullptr, &logical);
        benchmark::DoNotOptimize(logical);
    }

    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
    g_object_unref(fontMap);
}
BENCHMARK(BM_MeasureText_Floor);

// For information: the metrics a font asks for once, then keeps.
void BM_FontHeight_Measured(benchmark::State& state)
{
    using namespace SV;
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Arial"), 9.0f, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(font->GetHeight());
    ReleaseMeasuringRenderer();
}
BENCHMARK(BM_FontHeight_Measured);

// For information: one label drawn in a pass onto a 200 x 20 target.
void BM_DrawText(benchmark::State& state)
{
    using namespace SV;
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Arial"), 8.25f, 0);
    RCPtr<LRenderContextInfo> context;
    renderer->InitRenderContextInfo(RectL(0, 0, 200, 20), nullptr, true, context);
    renderer->RenderStart(context);
    const WideString label(kLabels[0]);
    const RGBAColor black = RGBAColor::FromARGB(0xFF000000);
    for (auto _ : state)
        renderer->DrawText(label, font, PointT<int32_t>(2, 14), black);
    renderer->RenderFinish(context);
}
BENCHMARK(BM_DrawText);
} // namespace
