// Visual parts, looks and label text: the colour query of a part in each of
// its forms, drawing a button look, its colour query, word wrap of a tool
// tip, and creating and sizing every look of a skin's size.
//
// Goals (each goal benchmark and its _Floor run in the same program):
//   BM_VisualPartGetColorAtPoint/N  against BM_VisualPartGetColorAtPoint_Floor
//       LVisualPart::GetColorAtPoint (point, drawn size) over a grid of
//       points, for the part drawn at its natural size (0), stretched up (1),
//       stretched down (2), tiled (3) and centred (4), against
//       LBitmap::GetPixel at as many points of the image;
//   BM_ButtonLookDraw          at most 1.3 x BM_ButtonLookDraw_Floor
//       a button look (client part, four docked parts, a one-line label, all
//       renderings cached) drawn into 120 x 30 with one update rectangle,
//       against the same five part draws and one DrawText made directly on
//       the renderer under the same clips;
//   BM_LookColorAtPoint        at most 10 x BM_LookColorAtPoint_Floor
//       LLook::GetColorAtPoint on that look (a point in the client part, so
//       the four docked parts are asked first), against one LBitmap::GetPixel;
//   BM_WrapTooltip             at most 1 ms (no floor: it is bounded by its
//       measurements)
//       a 200-character tool-tip text wrapped at 200 px in Arial (Liberation
//       Sans) 8.25;
//   BM_CreateAndSize9220Looks  at most 30 ms
//       9,220 looks created and sized, round-robin over 467 look descriptors
//       with their parts (478 parts: 424 images cut from 343 image files and
//       54 colour fills; 167 looks with a label, 43 with 113 docked parts in
//       all), the parts built once and kept, as a running program keeps them.
//   BM_CreateAndSize9220Looks_Cold (no goal) the same, every part built
//       again (images decoded) in each run.
#include "framework/render/Bitmap.h"
#include "framework/render/Font.h"
#include "framework/render/FontText.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/Look.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/render/VisualPart.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace SV;

namespace
{

namespace fs = std::filesystem;

// A folder of PNG files made for the run, removed at exit.
class ImageFolder
{
public:
    ImageFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "bench-looks-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            mPath = pattern;
    }
    ~ImageFolder()
    {
        std::error_code ignored;
        if (!mPath.empty())
            fs::remove_all(mPath, ignored);
    }

    // Writes a width x height image whose pixels depend on seed; returns
    // its full name.
    WideString Write(const std::string& name, int32_t width, int32_t height, uint32_t seed)
    {
        Platform::PixelImage image;
        image.width = width;
        image.height = height;
        image.pixels.resize(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                image.pixels[size_t(y) * size_t(width) + size_t(x)] =
                    0xFF000000u | ((seed * 37u + uint32_t(x) * 9u) & 0xFF) << 16 |
                    ((seed * 11u + uint32_t(y) * 13u) & 0xFF) << 8 | (seed & 0xFF);
        const fs::path file = mPath / name;
        Platform::EncodePng(image, file);
        return WideString(file.string().c_str());
    }

private:
    fs::path mPath;
};

ImageFolder& Images()
{
    static ImageFolder folder;
    return folder;
}

RCPtr<LColorizer> Solid(uint32_t argb)
{
    return LColorizer::Create(u"solid", kColorTypeSolid, RGBAColor::FromARGB(argb));
}

RCPtr<LVisualPartDescriptor> ImagePart(const WideString& file, int32_t x, int32_t y, int32_t width,
                                       int32_t height)
{
    return LVisualPartDescriptor::CreateWithImage(u"image", ImageRect(file, x, y, width, height),
                                                  kResizeStretch, nullptr, 1.0f, ImageRect());
}

RCPtr<LVisualPartDescriptor> ColorPart(uint32_t argb, int32_t width, int32_t height)
{
    return LVisualPartDescriptor::CreateWithoutImage(u"color", Solid(argb), width, height, kResizeStretch,
                                                     1.0f, ImageRect());
}

RCPtr<LDockedPart> Dock(const RCPtr<LVisualPartDescriptor>& part, uint32_t mask, int32_t left, int32_t top,
                        int32_t right, int32_t bottom, int32_t width = 0, int32_t height = 0)
{
    DockedPlacement placement;
    placement.offsetMask = mask;
    placement.offsetLeft = left;
    placement.offsetTop = top;
    placement.offsetRight = right;
    placement.offsetBottom = bottom;
    placement.hasWidth = width > 0;
    placement.width = width;
    placement.hasHeight = height > 0;
    placement.height = height;
    return LDockedPart::Create(part, placement);
}

LookTextProperties CentredText()
{
    LookTextProperties text;
    text.leftAbs = 6;
    text.rightRel = 1;
    text.rightAbs = -6;
    text.hAlign = 0.5f;
    text.bottomRel = 1;
    text.vAlign = 0.5f;
    return text;
}

// ---------------------------------------------------------------------------
// The colour query of a visual part

// A 32 x 32 image whose pixels tell their column and row, with a
// transparent checker of 4 x 4 squares, so that the reduced Stretch form
// scans.
RCPtr<LBitmap> MakeSheet()
{
    RCPtr<LBitmap> sheet = LBitmap::CreateFilledBitmap(32, 32, RGBAColor(0, 0, 0, 1));
    RCPtr<LBitmapData> data(new LBitmapData(sheet, kImageLockModeRead | kImageLockModeWrite));
    for (int32_t y = 0; y < 32; ++y)
    {
        for (int32_t x = 0; x < 32; ++x)
        {
            const uint32_t alpha = ((x / 4 + y / 4) % 2 == 0) ? 0xFFu : 0x00u;
            *data->GetPixelAddress(x, y) =
                static_cast<int32_t>(alpha << 24 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x40u);
        }
    }
    return sheet;
}

enum PartForm : int64_t
{
    kNatural = 0,
    kStretchUp = 1,
    kStretchDown = 2,
    kTile = 3,
    kCenter = 4,
};

const char* const kFormNames[5] = {"natural", "stretch_up", "stretch_down", "tile", "center"};

void BM_VisualPartGetColorAtPoint(benchmark::State& state)
{
    const PartForm form = static_cast<PartForm>(state.range(0));
    state.SetLabel(kFormNames[form]);
    RCPtr<LBitmap> image = MakeSheet();
    const int32_t resizeType = form == kTile ? kResizeTile : form == kCenter ? kResizeCenter : kResizeStretch;
    RCPtr<LVisualPart> part =
        LVisualPart::CreateWithImage(u"sheet", image, resizeType, nullptr, 1.0f, nullptr);
    const PointT<float> size = form == kNatural       ? PointT<float>(32, 32)
                               : form == kStretchUp   ? PointT<float>(64, 48)
                               : form == kStretchDown ? PointT<float>(16, 16)
                               : form == kTile        ? PointT<float>(100, 40)
                                                      : PointT<float>(48, 48);
    // A grid of 64 points over the drawn rectangle.
    std::vector<PointT<float>> points;
    const int32_t whole = 8;
    for (int32_t row = 0; row < whole; ++row)
        for (int32_t column = 0; column < whole; ++column)
            points.emplace_back(size.x * (float(column) + 0.25f) / float(whole),
                                size.y * (float(row) + 0.25f) / float(whole));
    for (auto _ : state)
    {
        for (size_t i = 0; i < points.size(); ++i)
            benchmark::DoNotOptimize(part->GetColorAtPoint(points[i], size));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}
BENCHMARK(BM_VisualPartGetColorAtPoint)->DenseRange(kNatural, kCenter);

void BM_VisualPartGetColorAtPoint_Floor(benchmark::State& state)
{
    RCPtr<LBitmap> image = MakeSheet();
    std::vector<PointT<int32_t>> points;
    const int32_t whole = 8;
    for (int32_t row = 0; row < whole; ++row)
        for (int32_t column = 0; column < whole; ++column)
            points.emplace_back(column * 4 + 1, row * 4 + 1);
    for (auto _ : state)
    {
        for (size_t i = 0; i < points.size(); ++i)
            benchmark::DoNotOptimize(image->GetPixel(points[i].x, points[i].y));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}
BENCHMARK(BM_VisualPartGetColorAtPoint_Floor);

// ---------------------------------------------------------------------------
// The button look

struct ButtonLook
{
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
    RCPtr<LLook> look;
    RectRegion region;

    ButtonLook()
    {
        renderer = LGDIRenderer::Create();
        SetMeasuringRenderer(RCPtr<LMeasurementRenderer>(renderer.Get()));
        renderer->InitRenderContextInfo(RectL(0, 0, 120, 30), nullptr, true, context);

        ImageFolder& images = Images();
        const WideString sheet = images.Write("button.png", 40, 40, 7);
        RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"button");
        descriptor->SetClientPart(Dock(ImagePart(sheet, 10, 10, 20, 20), kDockedOffsetAll, 3, 3, -3, -3));
        descriptor->AddDockedPart(Dock(ImagePart(sheet, 0, 10, 3, 20),
                                       kDockedOffsetLeft | kDockedOffsetTop | kDockedOffsetBottom, 0, 3, 0,
                                       -3));
        descriptor->AddDockedPart(Dock(ImagePart(sheet, 37, 10, 3, 20),
                                       kDockedOffsetRight | kDockedOffsetTop | kDockedOffsetBottom, 0, 3, 0,
                                       -3));
        descriptor->AddDockedPart(Dock(ImagePart(sheet, 0, 0, 40, 3),
                                       kDockedOffsetLeft | kDockedOffsetTop | kDockedOffsetRight, 0, 0, 0,
                                       0));
        descriptor->AddDockedPart(Dock(ImagePart(sheet, 0, 37, 40, 3),
                                       kDockedOffsetLeft | kDockedOffsetBottom | kDockedOffsetRight, 0, 0, 0,
                                       0));
        descriptor->SetTextProperties(CentredText(), ColorPart(0xFF202020, 1, 1));
        look = LLook::Create(descriptor, false);
        look->SetSize(120, 30);
        look->SetLabelFont(LFont::GetFont(WideString(u"Arial"), 8.25f, 0));
        look->SetLabelText(WideString(u"Send to keyboard"));
        region.AddRect(0, 0, 120, 30);

        renderer->RenderStart(context);
        Draw(); // every rendering cached, the label laid out
    }
    ~ButtonLook()
    {
        renderer->RenderFinish(context);
        SetMeasuringRenderer(nullptr);
    }

    void Draw()
    {
        look->DrawClientPart(*renderer, region);
        look->DrawNonClientParts(*renderer, region);
        look->DrawLabelText(*renderer, region, PointT<double>());
    }
};

void BM_ButtonLookDraw(benchmark::State& state)
{
    ButtonLook button;
    for (auto _ : state)
        button.Draw();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ButtonLookDraw);

void BM_ButtonLookDraw_Floor(benchmark::State& state)
{
    ButtonLook button;
    LLook& look = *button.look;
    LRenderer& renderer = *button.renderer;
    const RectD client = RectD::ToDouble(look.GetClientRect());
    const PointT<float> clientSize(float(client.width), float(client.height));
    std::vector<RectD> docked;
    for (const RectL& r : look.GetDockedRects())
        docked.push_back(RectD::ToDouble(r));
    const RectD label = RectD::ToDouble(look.GetLabelRect());
    const RectD whole(0, 0, 120, 30);
    const WideString line = look.GetLabel()->GetLines().GetItem(0);
    const RectF lineRect = look.GetLabel()->GetLineRects()[0];
    const PointT<int32_t> position(RoundToInt32(lineRect.x), RoundToInt32(lineRect.y));
    const RCPtr<LFont> font = look.GetLabel()->GetFont();
    const RGBAColor color =
        RGBAColor::FromARGB(look.GetTextForegroundPart()->GetColorAtPoint(PointT<int32_t>(0, 0)));
    for (auto _ : state)
    {
        renderer.PushClip(client, client, nullptr, true);
        look.GetClientPart()->Draw(renderer, clientSize);
        renderer.PopState();
        for (size_t i = 0; i < docked.size(); ++i)
        {
            renderer.PushClip(docked[i], docked[i], nullptr, true);
            look.GetDockedParts()[i]->Draw(renderer,
                                           PointT<float>(float(docked[i].width), float(docked[i].height)));
            renderer.PopState();
        }
        renderer.PushClip(whole, label, nullptr, true);
        renderer.PushClip(label, label, nullptr, true);
        renderer.DrawText(line, font, position, color);
        renderer.PopState();
        renderer.PopState();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ButtonLookDraw_Floor);

void BM_LookColorAtPoint(benchmark::State& state)
{
    ButtonLook button;
    const PointT<int32_t> point(60, 15); // in the client part
    for (auto _ : state)
        benchmark::DoNotOptimize(button.look->GetColorAtPoint(point));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookColorAtPoint);

void BM_LookColorAtPoint_Floor(benchmark::State& state)
{
    ButtonLook button;
    const RCPtr<LBitmap>& bitmap = button.look->GetClientPart()->GetBitmap();
    for (auto _ : state)
        benchmark::DoNotOptimize(bitmap->GetPixel(9, 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookColorAtPoint_Floor);

// ---------------------------------------------------------------------------
// Word wrap

void BM_WrapTooltip(benchmark::State& state)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    SetMeasuringRenderer(RCPtr<LMeasurementRenderer>(renderer.Get()));
    // 200 characters.
    const WideString tooltip(
        u"Sends the preset to the keyboard. The keyboard keeps it in the slot chosen in the "
        u"list and replaces the preset stored there; save a copy to a file first if you want "
        u"to keep the one in that slot today.");
    if (tooltip.GetLength() != 200)
        state.SkipWithError("the tool-tip text is not 200 characters long");
    RCPtr<LFontText> text = LFontText::Create(tooltip, LFont::GetFont(WideString(u"Arial"), 8.25f, 0));
    StringArray lines;
    for (auto _ : state)
    {
        text->WrapLines(renderer.Get(), 200, lines);
        benchmark::DoNotOptimize(lines.GetCount());
    }
    state.counters["lines"] = lines.GetCount();
    state.counters["characters"] = tooltip.GetLength();
    SetMeasuringRenderer(nullptr);
}
BENCHMARK(BM_WrapTooltip)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// A skin's worth of looks

struct SkinLooks
{
    std::vector<RCPtr<LLookDescriptor>> looks;
    std::vector<RCPtr<LVisualPartDescriptor>> parts;

    SkinLooks()
    {
        ImageFolder& images = Images();
        std::vector<WideString> files;
        for (int i = 0; i < 343; ++i)
            files.push_back(
                images.Write("part" + std::to_string(i) + ".png", 8 + i % 24, 8 + (i * 7) % 24, uint32_t(i)));
        for (int i = 0; i < 424; ++i)
        {
            const int32_t w = 8 + (i % 343) % 24;
            const int32_t h = 8 + ((i % 343) * 7) % 24;
            // Parts beyond the 343rd cut the other half of an image.
            parts.push_back(i < 343 ? ImagePart(files[size_t(i)], 0, 0, w, h)
                                    : ImagePart(files[size_t(i % 343)], w / 2, 0, w - w / 2, h));
        }
        for (int i = 0; i < 54; ++i)
            parts.push_back(ColorPart(0xFF000000u | uint32_t(i * 0x030507), 1 + i % 4, 1 + i % 3));

        size_t nextPart = 0;
        auto part = [&] { return parts[nextPart++ % parts.size()]; };
        // Spread n of the 467 looks evenly: look i is one of them when this is
        // true.
        auto oneOf = [](int i, int n) { return (i * n) / 467 != ((i + 1) * n) / 467; };
        int withDocked = 0;
        for (int i = 0; i < 467; ++i)
        {
            RCPtr<LLookDescriptor> look = LLookDescriptor::Create(u"look");
            look->SetClientPart(Dock(part(), kDockedOffsetAll, i % 4, i % 3, -(i % 4), -(i % 3)));
            if (oneOf(i, 43))
            {
                // 43 looks: the first 27 with three docked parts, 16 with two.
                const int count = withDocked++ < 27 ? 3 : 2;
                for (int d = 0; d < count; ++d)
                {
                    const uint32_t mask = d == 0 ? kDockedOffsetLeft | kDockedOffsetTop | kDockedOffsetBottom
                                          : d == 1
                                              ? kDockedOffsetRight | kDockedOffsetTop | kDockedOffsetBottom
                                              : kDockedOffsetBottom;
                    look->AddDockedPart(Dock(part(), mask, 0, 0, 0, 0, d == 2 ? 0 : 6));
                }
            }
            if (oneOf(i, 167))
                look->SetTextProperties(CentredText(), parts[424 + size_t(i) % 54]);
            looks.push_back(look);
        }
    }

    int DockedCount() const
    {
        int count = 0;
        for (const RCPtr<LLookDescriptor>& look : looks)
            count += look->GetDockedParts().GetCount();
        return count;
    }
    int LabelCount() const
    {
        int count = 0;
        for (const RCPtr<LLookDescriptor>& look : looks)
            count += look->HasTextProperties() ? 1 : 0;
        return count;
    }
};

SkinLooks& Skin()
{
    static SkinLooks skin;
    return skin;
}

constexpr int kLookCount = 9220;

void CreateAndSize(const SkinLooks& skin, std::vector<RCPtr<LLook>>& out)
{
    out.clear();
    for (int i = 0; i < kLookCount; ++i)
    {
        RCPtr<LLook> look = LLook::Create(skin.looks[size_t(i) % skin.looks.size()], false);
        look->SetSize(60 + i % 97, 18 + i % 23);
        out.push_back(std::move(look));
    }
}

void BM_CreateAndSize9220Looks(benchmark::State& state)
{
    SkinLooks& skin = Skin();
    std::vector<RCPtr<LVisualPart>> kept; // the parts stay built, as in a running program
    int missing = 0;
    for (const RCPtr<LVisualPartDescriptor>& part : skin.parts)
    {
        kept.push_back(part->GetVisualPart());
        missing += kept.back().IsNull() ? 1 : 0;
    }
    if (missing != 0)
        state.SkipWithError("a part cannot be built");
    std::vector<RCPtr<LLook>> looks;
    looks.reserve(kLookCount);
    for (auto _ : state)
    {
        CreateAndSize(skin, looks);
        state.PauseTiming();
        looks.clear();
        state.ResumeTiming();
    }
    state.counters["looks"] = kLookCount;
    state.counters["descriptors"] = double(skin.looks.size());
    state.counters["docked"] = skin.DockedCount();
    state.counters["labels"] = skin.LabelCount();
}
BENCHMARK(BM_CreateAndSize9220Looks)->Unit(benchmark::kMillisecond);

void BM_CreateAndSize9220Looks_Cold(benchmark::State& state)
{
    SkinLooks& skin = Skin();
    std::vector<RCPtr<LLook>> looks;
    looks.reserve(kLookCount);
    for (auto _ : state)
    {
        CreateAndSize(skin, looks);
        state.PauseTiming();
        looks.clear(); // the parts go with the last looks
        state.ResumeTiming();
    }
    state.counters["live parts after"] = LVisualPart::GetLiveCount();
}
BENCHMARK(BM_CreateAndSize9220Looks_Cold)->Unit(benchmark::kMillisecond);

} // namespace
