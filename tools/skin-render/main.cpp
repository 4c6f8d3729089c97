// skin-render: draws an image or a line of text the way the editor's
// renderer does, headless, into a PNG file; or measures a text; or draws a
// part or a look of a skin, answers its colours at points, or lists the
// skin's names.
//
//   skin-render --image PATH [--resize stretch|tile|center] [--size WxH] --out FILE.png
//               [--background 0xAARRGGBB]
//   skin-render --text TEXT --font FACE:SIZE[:STYLE] [--color 0xAARRGGBB] [--at X,Y]
//               --size WxH --out FILE.png [--background 0xAARRGGBB]
//   skin-render --measure TEXT --font FACE:SIZE[:STYLE]
//   skin-render [--folder DIR] --part NAME [--size WxH] [--probe X,Y]... [--out FILE.png]
//               [--background 0xAARRGGBB]
//   skin-render [--folder DIR] (--look NAME | --look-list NAME --index N) --size WxH
//               [--label TEXT [--font FACE:SIZE[:STYLE]] [--wrap] [--text-offset X,Y]]
//               [--probe X,Y]... [--out FILE.png] [--background 0xAARRGGBB]
//   skin-render [--folder DIR] --list parts|looks|look-lists
//   skin-render [--folder DIR] --control NAME --size WxH [--label TEXT] [--probe X,Y]...
//               [--out FILE.png] [--background 0xAARRGGBB]
//
// --image and --text may be given together: the image fills the picture
// (DrawBitmap into 0, 0, W, H), the text is drawn over it (DrawText at X,Y,
// default 0,0, colour default opaque black).  Without --size an image's own
// size is used.  The background (default transparent) replaces the
// picture's pixels first.  The PNG is 8-bit RGBA with straight alpha, exactly
// W x H.  SIZE is in points (96 dots per inch); STYLE adds 1 bold, 2 italic,
// 4 underline, 8 strike-through.
//
// --measure prints one line: x y width height of MeasureText, then the
// ascent and descent of GetFontMetrics.
//
// Skins: --folder names a folder holding Skins.xml with the images it names
// beside it (and the string tables, when present); without it the skin is
// the program's embedded resources.  A part is drawn at --size (default:
// its own size) as a look draws it; a look (or entry N of a look list) is
// laid out for --size and drawn as a control draws it: client part, docked
// parts, then the label.  --label gives the label's text, in --font (default:
// the skin's font), wrapped with --wrap, drawn less --text-offset.  Each
// --probe prints the colour at X,Y as 0xAARRGGBB on a line of its own, in the
// order given: for a part at a point of floats, for a look at whole pixels.
// --list prints the names one a line.  A name the skin does not define, and
// a part that cannot be built, exit with 3.
//
// --control builds the named top-level control of the skin with its whole
// tree (the framework's and the editor's type names as their classes, every
// other class as a plain control), makes it the root control of a
// window of --size and paints it as the editor's window does; --label gives
// the root control's label text.  --skin N builds it from skin N of the
// skin set (default the first); each --click X,Y is a left click at that
// window point before the picture is painted.  Each --probe prints the name of the
// control under X,Y (whole pixels; "-" for none) and the picture's colour
// there.
//
// --renderer cairo|gl (with any of the above; default cairo) draws and
// measures through the editor's Cairo renderer or the OpenGL renderer (its
// text through FreeType).  --font-files prints the font files the OpenGL
// renderer's text finds: family, tab, style (regular, bold, italic or bold
// italic), tab, path, one line per file.
//
// Exit status: 0 done, 2 usage, 3 an input cannot be loaded, 4 any other
// failure (with a message on stderr).
#include "framework/objectbase/String.h"
#include "framework/render/Bitmap.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/GDIRendererText.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/GLContext.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include "FontFilesMode.h"
#include "RendererChoice.h"
#include "SkinMode.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using namespace SV;

constexpr int kExitDone = 0;
constexpr int kExitUsage = 2;
constexpr int kExitCannotLoad = 3;
constexpr int kExitFailure = 4;

// The largest picture side the tool writes.
constexpr int32_t kMaxSide = 16384;

const char kUsage[] =
    "usage:\n"
    "  skin-render --image PATH [--resize stretch|tile|center] [--size WxH] --out FILE.png\n"
    "              [--background 0xAARRGGBB]\n"
    "  skin-render --text TEXT --font FACE:SIZE[:STYLE] [--color 0xAARRGGBB] [--at X,Y]\n"
    "              --size WxH --out FILE.png [--background 0xAARRGGBB]\n"
    "  skin-render --measure TEXT --font FACE:SIZE[:STYLE]\n"
    "  skin-render [--folder DIR] --part NAME [--size WxH] [--probe X,Y]... [--out FILE.png]\n"
    "              [--background 0xAARRGGBB]\n"
    "  skin-render [--folder DIR] (--look NAME | --look-list NAME --index N) --size WxH\n"
    "              [--label TEXT [--font FACE:SIZE[:STYLE]] [--wrap] [--text-offset X,Y]]\n"
    "              [--probe X,Y]... [--out FILE.png] [--background 0xAARRGGBB]\n"
    "  skin-render [--folder DIR] --list parts|looks|look-lists\n"
    "  skin-render [--folder DIR] --control NAME --size WxH [--skin N] [--click X,Y]...\n"
    "              [--label TEXT] [--probe X,Y]... [--out FILE.png] [--background 0xAARRGGBB]\n"
    "  skin-render --font-files\n"
    "  each drawing or measuring form takes [--renderer cairo|gl] (default cairo)\n";

struct UsageError
{
    std::string message;
};

struct Options
{
    std::optional<std::string> image;
    int32_t resizeType = kResizeStretch;
    std::optional<std::string> text;
    std::optional<std::string> measure;
    std::optional<std::string> fontFace;
    float fontSize = 0;
    int32_t fontStyle = 0;
    uint32_t color = 0xFF000000;
    int32_t atX = 0, atY = 0;
    int32_t width = 0, height = 0;
    bool hasSize = false;
    std::optional<std::string> out;
    uint32_t background = 0;
    bool hasRenderOptions = false; // any option that only a picture uses
    bool hasBackground = false;
    bool fontFiles = false;

    // The skin mode.
    SkinRender::SkinRequest skin;
    bool hasIndex = false;
    bool hasTextOffset = false;
    std::vector<std::string> probes; // as given; read once the mode is known
};

template <class T> bool ParseNumber(std::string_view text, T& out)
{
    if (text.empty())
        return false;
    if constexpr (std::is_floating_point_v<T>)
    {
        // A plain decimal number, no exponent or hexadecimal forms.
        for (char c : text)
            if (!((c >= '0' && c <= '9') || c == '.'))
                return false;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+' && !std::is_floating_point_v<T>)
        ++first;
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}

// "0xAARRGGBB" or "0xRRGGBB" (opaque); the "0x" may be left out.
bool ParseColor(std::string_view text, uint32_t& out)
{
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.size() != 6 && text.size() != 8)
        return false;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    out = text.size() == 6 ? (0xFF000000u | value) : value;
    return true;
}

// A decimal number with an optional sign, no exponent.
bool ParseSignedReal(std::string_view text, double& out)
{
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
    {
        if (!ParseSignedReal(text.substr(1), out) || (text.size() > 1 && (text[1] == '-' || text[1] == '+')))
            return false;
        if (text[0] == '-')
            out = -out;
        return true;
    }
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    if (text.empty() || text == ".")
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// "X,Y" of two such numbers.
bool ParseRealPair(std::string_view text, double& x, double& y)
{
    const size_t at = text.find(',');
    return at != std::string_view::npos && ParseSignedReal(text.substr(0, at), x) &&
           ParseSignedReal(text.substr(at + 1), y);
}

// "A<separator>B" of two integers.
bool ParsePair(std::string_view text, char separator, int32_t& a, int32_t& b)
{
    const size_t at = text.find(separator);
    return at != std::string_view::npos && ParseNumber(text.substr(0, at), a) &&
           ParseNumber(text.substr(at + 1), b);
}

// "FACE:SIZE[:STYLE]"; the face may itself hold colons.
bool ParseFont(std::string_view text, Options& options)
{
    const size_t last = text.rfind(':');
    if (last == std::string_view::npos)
        return false;
    const size_t before = last == 0 ? std::string_view::npos : text.rfind(':', last - 1);
    float size = 0;
    int32_t style = 0;
    if (before != std::string_view::npos && ParseNumber(text.substr(before + 1, last - before - 1), size) &&
        ParseNumber(text.substr(last + 1), style))
    {
        options.fontFace = std::string(text.substr(0, before));
    }
    else if (ParseNumber(text.substr(last + 1), size))
    {
        style = 0;
        options.fontFace = std::string(text.substr(0, last));
    }
    else
    {
        return false;
    }
    if (!(size > 0) || size > 10000 || style < 0 || style > 15 || options.fontFace->empty())
        return false;
    options.fontSize = size;
    options.fontStyle = style;
    return true;
}

// Checks and completes the skin mode's request.
void ParseSkinRequest(Options& options, int skinTargets)
{
    SkinRender::SkinRequest& skin = options.skin;
    if (skinTargets != 1)
        throw UsageError{"give one of --part, --look, --look-list, --list and --control"};
    if (options.image || options.text || options.measure || options.resizeType != kResizeStretch ||
        options.color != 0xFF000000 || options.atX != 0 || options.atY != 0)
        throw UsageError{"--image, --text, --measure, --resize, --color and --at do not go with a skin"};
    if (skin.list)
    {
        if (options.hasRenderOptions || skin.label || skin.wrap || options.hasTextOffset ||
            options.hasIndex || options.fontFace || !options.probes.empty())
            throw UsageError{"--list takes only --folder"};
        return;
    }
    if (!skin.control && (skin.skin || !skin.clicks.empty()))
        throw UsageError{"--skin and --click are for a control"};
    if (skin.control && (skin.wrap || options.hasTextOffset || options.fontFace))
        throw UsageError{"--font, --wrap and --text-offset are not for a control"};
    if (bool(skin.lookList) != options.hasIndex)
        throw UsageError{"--look-list and --index go together"};
    const bool isLook = !skin.part;
    if (!isLook && (skin.label || skin.wrap || options.hasTextOffset || options.fontFace))
        throw UsageError{"--label, --font, --wrap and --text-offset are for a look"};
    if (!skin.label && (skin.wrap || options.hasTextOffset))
        throw UsageError{"--wrap and --text-offset need --label"};
    if (isLook && !options.hasSize)
        throw UsageError{skin.control ? "a control needs --size" : "a look needs --size"};
    if (!options.out && options.probes.empty())
        throw UsageError{"nothing to do: give --out or --probe"};
    if (!options.out && options.hasBackground)
        throw UsageError{"--background needs --out"};
    for (const std::string& probe : options.probes)
    {
        double x = 0, y = 0;
        if (!ParseRealPair(probe, x, y))
            throw UsageError{"--probe takes X,Y"};
        if (isLook && (x != double(int32_t(x)) || y != double(int32_t(y)) || x < -2147483648.0 ||
                       x > 2147483647.0 || y < -2147483648.0 || y > 2147483647.0))
            throw UsageError{skin.control ? "--probe of a control takes whole pixels"
                                          : "--probe of a look takes whole pixels"};
        skin.probes.emplace_back(x, y);
    }
    if (options.fontFace)
    {
        skin.fontFace = options.fontFace;
        skin.fontSize = options.fontSize;
        skin.fontStyle = options.fontStyle;
    }
    skin.hasSize = options.hasSize;
    skin.width = options.width;
    skin.height = options.height;
    skin.background = options.background;
    skin.out = options.out;
}

Options ParseArguments(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view name = argv[i];
        auto value = [&]() -> std::string_view
        {
            if (i + 1 >= argc)
                throw UsageError{std::string(name) + " needs a value"};
            return argv[++i];
        };
        if (name == "--renderer")
        {
            options.skin.renderer = value();
            if (!SkinRender::IsRendererName(options.skin.renderer))
                throw UsageError{"--renderer takes cairo or gl"};
        }
        else if (name == "--font-files")
        {
            options.fontFiles = true;
        }
        else if (name == "--image")
        {
            options.image = std::string(value());
        }
        else if (name == "--resize")
        {
            const std::string_view type = value();
            if (type == "stretch")
                options.resizeType = kResizeStretch;
            else if (type == "tile")
                options.resizeType = kResizeTile;
            else if (type == "center")
                options.resizeType = kResizeCenter;
            else
                throw UsageError{"--resize takes stretch, tile or center"};
            options.hasRenderOptions = true;
        }
        else if (name == "--text")
        {
            options.text = std::string(value());
        }
        else if (name == "--measure")
        {
            options.measure = std::string(value());
        }
        else if (name == "--font")
        {
            if (!ParseFont(value(), options))
                throw UsageError{"--font takes FACE:SIZE[:STYLE] (SIZE above 0, STYLE 0 to 15)"};
        }
        else if (name == "--color")
        {
            if (!ParseColor(value(), options.color))
                throw UsageError{"--color takes 0xAARRGGBB"};
            options.hasRenderOptions = true;
        }
        else if (name == "--at")
        {
            if (!ParsePair(value(), ',', options.atX, options.atY))
                throw UsageError{"--at takes X,Y"};
            options.hasRenderOptions = true;
        }
        else if (name == "--size")
        {
            if (!ParsePair(value(), 'x', options.width, options.height) || options.width < 1 ||
                options.height < 1 || options.width > kMaxSide || options.height > kMaxSide)
                throw UsageError{"--size takes WxH, each 1 to 16384"};
            options.hasSize = true;
            options.hasRenderOptions = true;
        }
        else if (name == "--out")
        {
            options.out = std::string(value());
            options.hasRenderOptions = true;
        }
        else if (name == "--background")
        {
            if (!ParseColor(value(), options.background))
                throw UsageError{"--background takes 0xAARRGGBB"};
            options.hasRenderOptions = true;
            options.hasBackground = true;
        }
        else if (name == "--folder")
        {
            options.skin.folder = std::string(value());
        }
        else if (name == "--part")
        {
            options.skin.part = std::string(value());
        }
        else if (name == "--look")
        {
            options.skin.look = std::string(value());
        }
        else if (name == "--look-list")
        {
            options.skin.lookList = std::string(value());
        }
        else if (name == "--index")
        {
            if (!ParseNumber(value(), options.skin.index))
                throw UsageError{"--index takes a whole number"};
            options.hasIndex = true;
        }
        else if (name == "--list")
        {
            const std::string_view what = value();
            if (what != "parts" && what != "looks" && what != "look-lists")
                throw UsageError{"--list takes parts, looks or look-lists"};
            options.skin.list = std::string(what);
        }
        else if (name == "--control")
        {
            options.skin.control = std::string(value());
        }
        else if (name == "--label")
        {
            options.skin.label = std::string(value());
        }
        else if (name == "--wrap")
        {
            options.skin.wrap = true;
        }
        else if (name == "--text-offset")
        {
            if (!ParseRealPair(value(), options.skin.textOffsetX, options.skin.textOffsetY))
                throw UsageError{"--text-offset takes X,Y"};
            options.hasTextOffset = true;
        }
        else if (name == "--skin")
        {
            int32_t index = 0;
            if (!ParseNumber(value(), index) || index < 0)
                throw UsageError{"--skin takes a skin index"};
            options.skin.skin = index;
        }
        else if (name == "--click")
        {
            double x = 0, y = 0;
            if (!ParseRealPair(value(), x, y) || x != double(int32_t(x)) || y != double(int32_t(y)))
                throw UsageError{"--click takes whole pixels X,Y"};
            options.skin.clicks.emplace_back(int32_t(x), int32_t(y));
        }
        else if (name == "--probe")
        {
            options.probes.push_back(std::string(value()));
        }
        else
        {
            throw UsageError{"unknown option " + std::string(name)};
        }
    }

    if (options.fontFiles)
    {
        if (argc != 2)
            throw UsageError{"--font-files takes nothing else"};
        return options;
    }
    const int skinTargets = int(bool(options.skin.part)) + int(bool(options.skin.look)) +
                            int(bool(options.skin.lookList)) + int(bool(options.skin.list)) +
                            int(bool(options.skin.control));
    if (skinTargets > 0 || options.skin.folder)
    {
        ParseSkinRequest(options, skinTargets);
        return options;
    }
    if (options.skin.label || options.skin.wrap || options.hasTextOffset || options.hasIndex ||
        !options.probes.empty())
        throw UsageError{"--label, --wrap, --text-offset, --index and --probe need a --part, --look, "
                         "--look-list or --control"};

    if (options.measure)
    {
        if (options.image || options.text || options.hasRenderOptions)
            throw UsageError{"--measure takes only --font"};
        if (!options.fontFace)
            throw UsageError{"--measure needs --font"};
        return options;
    }
    if (!options.image && !options.text)
        throw UsageError{"nothing to draw: give --image, --text or --measure"};
    if (options.text && !options.fontFace)
        throw UsageError{"--text needs --font"};
    if (!options.out)
        throw UsageError{"--out is missing"};
    if (!options.hasSize && !options.image)
        throw UsageError{"--size is missing"};
    return options;
}

std::string FormatNumber(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

RCPtr<LFont> FontOf(const Options& options)
{
    return LFont::GetFont(WideString(options.fontFace->c_str()), options.fontSize, options.fontStyle);
}

int Measure(const Options& options)
{
    RCPtr<LRenderer> renderer = SkinRender::MakeRenderer(options.skin.renderer);
    RCPtr<LFont> font = FontOf(options);
    const RectF box = renderer->MeasureText(WideString(options.measure->c_str()), font);
    int32_t height = 0, ascent = 0, descent = 0;
    if (renderer->GetFontMetrics(font, height, ascent, descent) < 0)
    {
        std::fprintf(stderr, "skin-render: the font cannot be measured\n");
        return kExitFailure;
    }
    const std::string line = FormatNumber(box.x) + " " + FormatNumber(box.y) + " " + FormatNumber(box.width) +
                             " " + FormatNumber(box.height) + " " + std::to_string(ascent) + " " +
                             std::to_string(descent) + "\n";
    std::fputs(line.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitDone : kExitFailure;
}

int Render(Options& options)
{
    RCPtr<LBitmap> bitmap;
    if (options.image)
    {
        bitmap = LBitmap::GetBitmap(WideString(options.image->c_str()));
        if (bitmap.IsNull())
        {
            std::fprintf(stderr, "skin-render: cannot load the image %s\n", options.image->c_str());
            return kExitCannotLoad;
        }
        if (!options.hasSize)
        {
            options.width = bitmap->GetWidth();
            options.height = bitmap->GetHeight();
            if (options.width < 1 || options.height < 1 || options.width > kMaxSide ||
                options.height > kMaxSide)
            {
                std::fprintf(stderr, "skin-render: the image is too large; give --size\n");
                return kExitFailure;
            }
        }
    }

    RCPtr<LRenderer> renderer = SkinRender::MakeRenderer(options.skin.renderer);
    RCPtr<LRenderContextInfo> made;
    if (renderer->InitRenderContextInfo(RectL(0, 0, options.width, options.height), nullptr, true, made) <
            0 ||
        made.IsNull())
    {
        std::fprintf(stderr, "skin-render: cannot make a %dx%d picture\n", options.width, options.height);
        return kExitFailure;
    }

    const RectL whole(0, 0, options.width, options.height);
    renderer->RenderStart(made);
    SkinRender::ClearPicture(*renderer, whole, options.background);
    if (!bitmap.IsNull())
        renderer->DrawBitmap(bitmap, whole, options.resizeType);
    if (options.text)
        renderer->DrawText(WideString(options.text->c_str()), FontOf(options),
                           PointT<int32_t>(options.atX, options.atY), RGBAColor::FromARGB(options.color));
    renderer->RenderFinish(made);

    Platform::PixelImage picture;
    if (!SkinRender::ReadPicture(*renderer, made, picture) || picture.width != options.width ||
        picture.height != options.height)
    {
        std::fprintf(stderr, "skin-render: cannot make a %dx%d picture\n", options.width, options.height);
        return kExitFailure;
    }
    if (!Platform::EncodePng(picture, *options.out))
    {
        std::fprintf(stderr, "skin-render: cannot write %s\n", options.out->c_str());
        return kExitFailure;
    }
    return kExitDone;
}

int Run(int argc, char** argv)
{
    Options options;
    try
    {
        options = ParseArguments(argc, argv);
    }
    catch (const UsageError& error)
    {
        std::fprintf(stderr, "skin-render: %s\n%s", error.message.c_str(), kUsage);
        return kExitUsage;
    }
    if (options.fontFiles)
        return SkinRender::RunFontFilesMode(std::cout);
    if (options.skin.control)
        return SkinRender::RunControlMode(options.skin);
    if (options.skin.part || options.skin.look || options.skin.lookList || options.skin.list)
        return SkinRender::RunSkinMode(options.skin);
    return options.measure ? Measure(options) : Render(options);
}

} // namespace

int main(int argc, char** argv)
{
    int status = kExitFailure;
    try
    {
        status = Run(argc, argv);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "skin-render: %s\n", e.what());
        status = kExitFailure;
    }
    // Let go of what the text engine and the measuring renderer keep, and,
    // with every OpenGL context gone, of the EGL display: the driver's
    // threads end here, not while the process exits.
    SV::ReleaseMeasuringRenderer();
    SV::ReleaseGDITextFonts();
    SV::Platform::GLContext::ShutDown();
    return status;
}
