// skin-render's control mode: builds a top-level control of a skin with its
// whole tree, makes it the root control of a headless window of the
// picture's size, lays it out and paints it as the editor's window does.
//
// The framework's control types and the editor's are built as their classes
// (the editor's classes that have not landed as the framework classes they
// derive from), so the editor's skin is drawn by its real controls; every
// other class the skin names is built as a plain control, so any skin can be
// drawn.
#include "SkinMode.h"

#include "RendererChoice.h"

#include "editor/app/EditorControlTypes.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/FrameworkControlTypes.h"
#include "framework/objectbase/String.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace SkinRender
{

namespace
{

using namespace SV;
namespace fs = std::filesystem;

constexpr int kExitDone = 0;
constexpr int kExitCannotLoad = 3;
constexpr int kExitFailure = 4;

std::string Narrow(const WideString& text)
{
    const NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

WideString Wide(const std::string& text)
{
    return WideFromNarrow(NarrowString(text.c_str()));
}

// The application a control tree needs: the control factory, the default
// font and a work area of the picture's size.  It is called by the skin's
// application name.
class ToolApp : public LHeadlessApp
{
public:
    ToolApp(const RCPtr<LControlFactory>& factory, const RectL& workArea)
        : LHeadlessApp(factory, {.commandLine = NarrowString("skin-render"),
                                 .companyName = u"skin-render",
                                 .productName = u"skin-render",
                                 .workArea = workArea,
                                 .systemFontSize = 8.25f})
    {
    }

    WideString GetApplicationName() override { return GetControlFactory()->GetApplicationName(); }

protected:
    ~ToolApp() override = default;
};

// A window that is only a client area of a fixed size at 0, 0 of the screen,
// neither active nor focused, with the pointer outside it.
struct HeadlessWindow : NullWindowServices
{
    HeadlessWindow(int32_t width, int32_t height) : NullWindowServices(width, height)
    {
        active = false;
        focused = false;
        pointer = PointT<int32_t>(-1, -1);
    }

    // The buttons held down, as a click sets them.
    uint32_t buttons = 0;
    uint32_t GetMouseButtons() override { return buttons; }
};

class PlainControl : public LControl
{
public:
    PlainControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~PlainControl() override = default;
};

// The font of the current skin, else Arial 8.25.
RCPtr<LFont> SkinFont(const LControlFactory& factory)
{
    WideString face(u"Arial");
    float size = 8.25f;
    int32_t style = 0;
    const ControlDescriptorArray& skins = factory.GetSkinSet();
    const int32_t current = factory.GetCurrentSkinIndex();
    if (current >= 0 && current < skins.GetCount())
    {
        const RCPtr<LControlDescriptor>& root = skins.GetItem(unsigned(current));
        if (root && root->GetSkin())
        {
            const LSkinDescriptor& skin = *root->GetSkin();
            if (!skin.GetFontName().IsEmpty())
                face = skin.GetFontName();
            if (skin.GetFontSize() >= 1.0f)
                size = skin.GetFontSize();
            if (skin.GetFontStyle() >= 0)
                style = skin.GetFontStyle();
        }
    }
    return LFont::GetFont(factory.TranslateFontName(face), size, style);
}

int Draw(const SkinRequest& request, const RCPtr<LControlFactory>& factory)
{
    const int32_t width = request.width;
    const int32_t height = request.height;
    const WideString name = Wide(*request.control);
    if (!factory->FindSkinDescriptor(name))
    {
        std::fprintf(stderr, "skin-render: the skin has no top-level control %s\n", request.control->c_str());
        return kExitCannotLoad;
    }
    // The first registration of a name is the one that counts.
    RegisterFrameworkControlTypes(*factory);
    RegisterEditorControlTypes(*factory);
    RegisterEverySkinClass(*factory, &CreateControlOfClass<PlainControl>);

    RCPtr<ToolApp> app(new ToolApp(factory, RectL(0, 0, width, height)));
    if (request.skin)
    {
        if (*request.skin >= factory->GetSkinSet().GetCount())
        {
            std::fprintf(stderr, "skin-render: the skin set has no skin %d\n", int(*request.skin));
            return kExitCannotLoad;
        }
        app->SetSkin(*request.skin);
    }
    app->SetDefaultFont(SkinFont(*factory));
    RCPtr<LRenderer> renderer = MakeRenderer(request.renderer);
    RCPtr<LRenderContextInfo> context;
    if (renderer->InitRenderContextInfo(RectL(0, 0, width, height), nullptr, false, context) < 0 || !context)
    {
        std::fprintf(stderr, "skin-render: cannot make a %dx%d picture\n", width, height);
        return kExitFailure;
    }
    HeadlessWindow platform(width, height);
    RCPtr<LRootWindow> window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &platform);
    int status = kExitDone;
    window->SetRootControlByName(name);
    const RCPtr<LControl> root = window->GetRootControl();
    if (!root)
    {
        std::fprintf(stderr, "skin-render: the control %s cannot be built\n", request.control->c_str());
        status = kExitCannotLoad;
    }
    else
    {
        if (request.label)
            root->SetLabelText(Wide(*request.label), true);
        // Clicks as the window delivers them, each followed by a pass of
        // the notification pump, as the program's idle processing runs.
        if (!request.clicks.empty())
            platform.active = platform.focused = true;
        for (const auto& [x, y] : request.clicks)
        {
            const PointT<int32_t> point(x, y);
            platform.pointer = point;
            window->OnMouseMove(point, 0);
            platform.buttons |= uint32_t(kMouseButtonLeft);
            window->OnMouseButton(0, kMouseButtonLeft, 0, point);
            platform.buttons &= ~uint32_t(kMouseButtonLeft);
            window->OnMouseButton(1, kMouseButtonLeft, 0, point);
            app->ProcessNotifications(true);
        }

        RectRegion region;
        window->Invalidate(RectL(0, 0, width, height));
        window->TakeUpdateRegion(region);
        context->updateRegion = region;
        renderer->RenderStart(context);
        ClearPicture(*renderer, RectL(0, 0, width, height), request.background);
        window->PaintRegion(region);
        renderer->RenderFinish(context);

        Platform::PixelImage picture;
        if (!ReadPicture(*renderer, context, picture) || picture.width != width || picture.height != height)
        {
            std::fprintf(stderr, "skin-render: cannot make a %dx%d picture\n", width, height);
            picture.width = picture.height = 0;
            picture.pixels.clear();
            status = kExitFailure;
        }
        auto pixelAt = [&picture](int32_t x, int32_t y) -> uint32_t
        {
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                return 0;
            return picture.At(x, y);
        };
        for (const auto& probe : request.probes)
        {
            const PointT<int32_t> point(int32_t(probe.first), int32_t(probe.second));
            PointT<int32_t> local;
            const RCPtr<LControl> found = window->GetControlAtPoint(point, local, false);
            std::printf("%s 0x%08" PRIX32 "\n", found ? Narrow(found->GetName()).c_str() : "-",
                        pixelAt(point.x, point.y));
        }
        if (std::fflush(stdout) != 0)
            status = kExitFailure;
        if (request.out && status == kExitDone)
        {
            if (!Platform::EncodePng(picture, *request.out))
            {
                std::fprintf(stderr, "skin-render: cannot write %s\n", request.out->c_str());
                status = kExitFailure;
            }
        }
    }
    window->SetRootControl(nullptr);
    window = nullptr;
    app = nullptr;
    return status;
}

} // namespace

int RunControlMode(const SkinRequest& given)
{
    // Loading a folder's skin may enter the folder: the picture's path is
    // made absolute first.
    SkinRequest request = given;
    MakeOutputAbsolute(request);
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"skin-render"));
    if (!LoadSkin(request, *factory))
        return kExitCannotLoad;
    return Draw(request, factory);
}

} // namespace SkinRender
