/*
 * Loads a skin into a control factory, then lists its names or takes one part or look, prints its
 * colours at the probe points and, when an output path is given, draws it off screen into a PNG.
 * RunSkinMode drives this and fixes the order: the output path is made absolute before LoadSkin,
 * which may change the working directory, and the renderer is made after loading. RenderPart and
 * RenderLook both draw between MakePicture, which opens the render pass, and WritePicture, which
 * ends it. Failures travel back as exit statuses.
 */
#include "SkinMode.h"

#include "RendererChoice.h"

#include "framework/objectbase/String.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/Look.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/render/VisualPart.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace SkinRender
{

namespace
{

using namespace SV;
namespace fs = std::filesystem;

// These values repeat the ones in main.cpp, where 2 stands for usage errors, so both sets have to
// change together.
constexpr int kExitDone = 0;
constexpr int kExitCannotLoad = 3;
constexpr int kExitFailure = 4;

// The locale of the string tables read with a skin.
constexpr int32_t kLocale = 0x0409;

// The font of a look's label when neither --font nor the skin names one.
constexpr const char16_t* kFallbackFace = u"Arial";
constexpr float kFallbackSize = 8.25f;

std::string Narrow(const WideString& text)
{
    const NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

// Works on any map whose entries hold the name as their first member; the names come out in the
// map's own order.
template <class Map> void ListNames(const Map& map)
{
    for (const auto& entry : map)
        std::printf("%s\n", Narrow(entry.first).c_str());
}

// The font of the current skin (translated for the locale), else Arial 8.25.
RCPtr<LFont> SkinFont(const LControlFactory& factory)
{
    // The fallbacks stand until the skin overrides them, and each is overridden on its own: a skin
    // with a face but a font size of 0 gives that face at 8.25.
    WideString face(kFallbackFace);
    float size = kFallbackSize;
    int32_t style = 0;
    const ControlDescriptorArray& skins = factory.GetSkinSet();
    const int32_t current = factory.GetCurrentSkinIndex();
    // An index outside the skin set skips the skin altogether and leaves all three fallbacks.
    if (current >= 0 && current < skins.GetCount())
    {
        const RCPtr<LControlDescriptor>& root = skins.GetItem(static_cast<unsigned>(current));
        if (root && root->GetSkin())
        {
            const LSkinDescriptor& skin = *root->GetSkin();
            if (!skin.GetFontName().IsEmpty())
                face = skin.GetFontName();
            if (skin.GetFontSize() >= 1.0f)
                size = skin.GetFontSize();
            // Zero is a style a skin can ask for (regular), so only a negative value counts as not
            // given.
            if (skin.GetFontStyle() >= 0)
                style = skin.GetFontStyle();
        }
    }
    return LFont::GetFont(factory.TranslateFontName(face), size, style);
}

// A picture of the request's size on an off-screen context of renderer.
struct Picture
{
    RCPtr<LRenderContextInfo> context;
};

// On success the render pass is left open: the caller draws and then calls WritePicture, which
// finishes it. On failure no pass has been started, so there is nothing to finish.
bool MakePicture(LRenderer& renderer, int32_t width, int32_t height, uint32_t background, Picture& picture)
{
    if (renderer.InitRenderContextInfo(RectL(0, 0, width, height), nullptr, true, picture.context) < 0 ||
        picture.context.IsNull())
        return false;
    renderer.RenderStart(picture.context);
    ClearPicture(renderer, RectL(0, 0, width, height), background);
    return true;
}

int WritePicture(LRenderer& renderer, Picture& picture, const std::string& out)
{
    // The pass has to end before the pixels are read, because ReadPicture starts a second pass on
    // the same context when the renderer is the OpenGL one.
    renderer.RenderFinish(picture.context);
    Platform::PixelImage image;
    if (!ReadPicture(renderer, picture.context, image) || !Platform::EncodePng(image, out))
    {
        std::fprintf(stderr, "skin-render: cannot write %s\n", out.c_str());
        return kExitFailure;
    }
    return kExitDone;
}

void PrintColor(uint32_t argb)
{
    // Padded to eight digits so that a transparent colour keeps its alpha: 0x0000FF00 is not
    // shortened to 0xFF00.
    std::printf("0x%08X\n", argb);
}

int RenderPart(const SkinRequest& request, LControlFactory& factory, LRenderer& renderer)
{
    RCPtr<LVisualPartDescriptor> descriptor = factory.FindPart(WideString(request.part->c_str()));
    if (!descriptor)
    {
        std::fprintf(stderr, "skin-render: the skin defines no part %s\n", request.part->c_str());
        return kExitCannotLoad;
    }
    // A part can be defined and still fail to build; both cases return 3 but with different
    // messages.
    RCPtr<LVisualPart> part = descriptor->GetVisualPart();
    if (!part)
    {
        std::fprintf(stderr,
                     "skin-render: the part %s cannot be built (an image that cannot be loaded, or a fill "
                     "that cannot be made)\n",
                     request.part->c_str());
        return kExitCannotLoad;
    }
    const int32_t width = request.hasSize ? request.width : part->GetWidth();
    const int32_t height = request.hasSize ? request.height : part->GetHeight();

    // The size goes along with each point, so the colour is the one the part has when drawn at
    // that size.
    for (const auto& probe : request.probes)
        PrintColor(part->GetColorAtPoint(PointT<float>(float(probe.first), float(probe.second)),
                                         PointT<float>(float(width), float(height))));
    // Flushing here brings out a failed write to standard output before any drawing starts.
    if (std::fflush(stdout) != 0)
        return kExitFailure;
    if (!request.out)
        return kExitDone;
    // Tested after the probes, so a part without a size of its own can still answer colours. A
    // size from the command line is already within 1 to 16384.
    if (width < 1 || height < 1)
    {
        std::fprintf(stderr, "skin-render: the part %s has no size of its own; give --size\n",
                     request.part->c_str());
        return kExitFailure;
    }

    Picture picture;
    if (!MakePicture(renderer, width, height, request.background, picture))
    {
        std::fprintf(stderr, "skin-render: cannot make a %dx%d picture\n", width, height);
        return kExitFailure;
    }
    {
        // As a look draws it: the origin at the part's corner, clipped to it.
        const RectD whole(0, 0, width, height);
        // The inner block ends this object's life, and the clip with it, before WritePicture
        // finishes the pass.
        CAutoClip clip(&renderer, CAutoClip::kPushClip, whole, whole);
        part->Draw(renderer, PointT<float>(float(width), float(height)));
    }
    return WritePicture(renderer, picture, *request.out);
}

int RenderLook(const SkinRequest& request, const RCPtr<LLookDescriptor>& descriptor, LControlFactory& factory,
               LRenderer& renderer)
{
    // Size, font and label are all set before the first probe, so the probes and the picture
    // describe the same look.
    RCPtr<LLook> look = LLook::Create(descriptor, request.wrap);
    look->SetSize(request.width, request.height);
    look->SetLabelFont(request.fontFace ? LFont::GetFont(WideString(request.fontFace->c_str()),
                                                         request.fontSize, request.fontStyle)
                                        : SkinFont(factory));
    if (request.label)
        look->SetLabelText(WideString(request.label->c_str()));

    // The narrowing loses nothing: the argument parser refuses a look's probe such as 3.5,2 as a
    // usage error.
    for (const auto& probe : request.probes)
        PrintColor(look->GetColorAtPoint(PointT<int32_t>(int32_t(probe.first), int32_t(probe.second))));
    if (std::fflush(stdout) != 0)
        return kExitFailure;
    if (!request.out)
        return kExitDone;

    Picture picture;
    if (!MakePicture(renderer, request.width, request.height, request.background, picture))
    {
        std::fprintf(stderr, "skin-render: cannot make a %dx%d picture\n", request.width, request.height);
        return kExitFailure;
    }
    // As a control draws its look: client part, docked parts, label.
    RectRegion region;
    // The region spans the whole picture, so none of the three drawing steps below is cut down to
    // a smaller area.
    region.AddRect(0, 0, request.width, request.height);
    look->DrawClientPart(renderer, region);
    look->DrawNonClientParts(renderer, region);
    look->DrawLabelText(renderer, region, PointT<double>(request.textOffsetX, request.textOffsetY));
    return WritePicture(renderer, picture, *request.out);
}

} // namespace

bool LoadSkin(const SkinRequest& request, LControlFactory& factory)
{
    if (!request.folder)
    {
        if (factory.Load(WideString(LControlFactory::kResourceFolder), kLocale) < 0)
        {
            std::fprintf(stderr, "skin-render: the program's resources hold no skin that can be read\n");
            return false;
        }
        return true;
    }

    const fs::path folder(*request.folder);
    std::error_code error;
    // The error_code form returns false for a path that cannot be examined, where the other
    // overload would throw.
    if (!fs::is_regular_file(folder / "Skins.xml", error))
    {
        std::fprintf(stderr, "skin-render: %s holds no Skins.xml\n", request.folder->c_str());
        return false;
    }
    SVRESULT result;
    // Both tables have to be there; with only one of them the folder is treated as if it had
    // neither.
    if (fs::is_regular_file(folder / "StringTables.xml", error) &&
        fs::is_regular_file(folder / "FrameworkStrings.xml", error))
    {
        result = factory.Load(WideString(request.folder->c_str()), kLocale);
    }
    else
    {
        // Without the string tables the folder cannot be loaded as a whole:
        // the skin alone, read from inside the folder, so that its image
        // names (relative to the folder) resolve.  The picture's path was made
        // absolute before.
        if (::chdir(request.folder->c_str()) != 0)
        {
            std::fprintf(stderr, "skin-render: cannot enter %s\n", request.folder->c_str());
            return false;
        }
        // This relative name resolves only because of the chdir above. The process stays in the
        // folder afterwards, so any relative path used later is looked up there.
        result = factory.LoadSkins(WideString(u"Skins.xml"));
    }
    if (result < 0)
    {
        std::fprintf(stderr, "skin-render: cannot read the skin in %s%s%s\n", request.folder->c_str(),
                     factory.GetLastErrorText().IsEmpty() ? "" : ": ",
                     Narrow(factory.GetLastErrorText()).c_str());
        return false;
    }
    return true;
}

void MakeOutputAbsolute(SkinRequest& request)
{
    if (!request.out)
        return;
    std::error_code error;
    const fs::path absolute = fs::absolute(*request.out, error);
    // If the path cannot be resolved, the given one is kept. Run from /work, "a.png" becomes
    // "/work/a.png" and still points there after the folder is entered.
    if (!error)
        request.out = absolute.string();
}

int RunSkinMode(const SkinRequest& given)
{
    SkinRequest request = given;
    MakeOutputAbsolute(request);

    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"skin-render"));
    // An exception while loading counts as an input that cannot be loaded, status 3. One thrown
    // further down, for example by MakeRenderer, is left to main, which returns 4.
    try
    {
        if (!LoadSkin(request, *factory))
            return kExitCannotLoad;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "skin-render: cannot read the skin: %s\n", e.what());
        return kExitCannotLoad;
    }

    // Returns before a renderer is made, so listing names does not need OpenGL even when that
    // renderer was chosen.
    if (request.list)
    {
        if (*request.list == "parts")
            ListNames(factory->GetParts());
        else if (*request.list == "looks")
            ListNames(factory->GetLooks());
        else
            ListNames(factory->GetLookLists());
        return std::fflush(stdout) == 0 ? kExitDone : kExitFailure;
    }

    RCPtr<LRenderer> renderer = MakeRenderer(request.renderer);
    // Text is measured through the renderer that also draws, so measured and drawn text agree.
    // This has to be in place before a look is created and laid out.
    SetMeasuringRenderer(RCPtr<LMeasurementRenderer>(renderer.Get()));
    int status = kExitFailure;
    if (request.part)
    {
        status = RenderPart(request, *factory, *renderer);
    }
    else if (request.look)
    {
        RCPtr<LLookDescriptor> look = factory->FindLook(WideString(request.look->c_str()));
        if (!look)
        {
            std::fprintf(stderr, "skin-render: the skin defines no look %s\n", request.look->c_str());
            status = kExitCannotLoad;
        }
        else
        {
            status = RenderLook(request, look, *factory, *renderer);
        }
    }
    else if (request.lookList)
    {
        // The index is checked as a signed number before each cast, since -1 as unsigned would be
        // 4294967295. In a list of 4 looks, 0 to 3 pass and 4 is refused; an empty entry is
        // refused too.
        RCPtr<LLookList> list = factory->FindLookList(WideString(request.lookList->c_str()));
        if (!list)
        {
            std::fprintf(stderr, "skin-render: the skin defines no look list %s\n",
                         request.lookList->c_str());
            status = kExitCannotLoad;
        }
        else if (request.index < 0 || request.index >= list->GetCount() ||
                 !list->GetItem(static_cast<unsigned>(request.index)))
        {
            std::fprintf(stderr, "skin-render: the look list %s has no look at index %d\n",
                         request.lookList->c_str(), request.index);
            status = kExitCannotLoad;
        }
        else
        {
            status =
                RenderLook(request, list->GetItem(static_cast<unsigned>(request.index)), *factory, *renderer);
        }
    }
    // Every branch above sets status instead of returning, so that this line is reached and the
    // measuring renderer is taken back whatever the result.
    SetMeasuringRenderer(nullptr);
    return status;
}

} // namespace SkinRender
