// Helpers of the painting, invalidation and hit-testing tests: a skin with
// flat-colour looks, a probe control that records its paint hooks, a look
// that records what it is asked to draw, and a window that paints its tree
// into a back buffer through the Cairo-backed renderer.
#pragma once

#include "ControlTestSupport.h"

#include "framework/render/GDIRenderer.h"
#include "framework/render/Look.h"
#include "framework/render/VisualPart.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace SV
{
// How the tests print rectangles.
inline void PrintTo(const RectL& r, std::ostream* out)
{
    *out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
} // namespace SV

namespace PaintTest
{

using namespace SV;
using ControlTest::FakeWindow;
using ControlTest::TestApp;
using ControlTest::U;

// Colours used by the looks.
inline constexpr uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr uint32_t kRed = 0xFFFF0000u;
inline constexpr uint32_t kGreen = 0xFF00FF00u;
inline constexpr uint32_t kBlue = 0xFF0000FFu;
inline constexpr uint32_t kYellow = 0xFFFFFF00u;
inline constexpr uint32_t kBlack = 0xFF000000u;
inline constexpr uint32_t kGray = 0xFF808080u;
inline constexpr uint32_t kNone = 0x00000000u; // nothing drawn yet

// One flat look per colour ("white", "red" ... filling the control), and:
//   "clear":  a client part of alpha 0 (draws nothing, transparent);
//   "framed": a gray client inset by 10 on every side, with a black strip of
//             width 10 along the left edge (the client area is the inset);
//   "edge":   transparent, with a red strip of width 10 along the right edge;
//   "label":  white, with the label in black over the whole control.
// Look lists: "L_<look>" with that one look; "two" = red, blue; "nullFirst" =
// (none), green; "labelFramed" = label, framed, (none), label.
inline std::string Material()
{
    struct Colour
    {
        const char* name;
        const char* argb;
    };
    const Colour colours[] = {{"white", "0xFFFFFFFF"}, {"red", "0xFFFF0000"},   {"green", "0xFF00FF00"},
                              {"blue", "0xFF0000FF"},  {"yellow", "0xFFFFFF00"}, {"black", "0xFF000000"},
                              {"gray", "0xFF808080"},  {"clear", "0x00000000"}};
    std::string colorizers = "<Colorizers>";
    std::string parts = "<Parts>";
    std::string looks = "<Looks>";
    std::string lists = "<LookLists>";
    for (const Colour& c : colours)
    {
        const std::string n = c.name;
        colorizers += "<Colorizer Name=\"" + n + "\" ColorType=\"SolidFill\" Color=\"" + c.argb + "\"/>";
        parts += "<Part Name=\"p_" + n + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + n +
                 "\"/>";
        looks += "<Look Name=\"" + n + "\"><ClientPart Name=\"p_" + n +
                 "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>";
    }
    looks += "<Look Name=\"framed\"><ClientPart Name=\"p_gray\" OffsetLeft=\"10\" OffsetTop=\"10\" "
             "OffsetRight=\"-10\" OffsetBottom=\"-10\"/><NonClientParts><NonClientPart Name=\"p_black\" "
             "OffsetLeft=\"0\" OffsetTop=\"0\" OffsetBottom=\"0\" Width=\"10\"/></NonClientParts></Look>";
    looks += "<Look Name=\"edge\"><ClientPart Name=\"p_clear\" OffsetLeft=\"0\" OffsetTop=\"0\" "
             "OffsetRight=\"0\" OffsetBottom=\"0\"/><NonClientParts><NonClientPart Name=\"p_red\" "
             "OffsetRight=\"0\" OffsetTop=\"0\" OffsetBottom=\"0\" Width=\"10\"/></NonClientParts></Look>";
    looks += "<Look Name=\"label\"><ClientPart Name=\"p_white\" OffsetLeft=\"0\" OffsetTop=\"0\" "
             "OffsetRight=\"0\" OffsetBottom=\"0\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"0\" "
             "TextRightRel=\"1\" TextRightAbs=\"0\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" "
             "TextBottomRel=\"1\" TextBottomAbs=\"0\" TextVAlign=\"0\" TextForegroundPart=\"p_black\"/></Look>";
    for (const char* n : {"white", "red", "green", "blue", "yellow", "black", "gray", "clear", "framed", "edge",
                          "label"})
        lists += std::string("<LookList Name=\"L_") + n + "\" NumLooks=\"1\"><Look Name=\"" + n +
                 "\" Index=\"0\"/></LookList>";
    lists += "<LookList Name=\"two\" NumLooks=\"2\"><Look Name=\"red\" Index=\"0\"/><Look Name=\"blue\" "
             "Index=\"1\"/></LookList>";
    lists += "<LookList Name=\"nullFirst\" NumLooks=\"2\"><Look Name=\"green\" Index=\"1\"/></LookList>";
    lists += "<LookList Name=\"labelFramed\" NumLooks=\"4\"><Look Name=\"label\" Index=\"0\"/><Look "
             "Name=\"framed\" Index=\"1\"/><Look Name=\"label\" Index=\"3\"/></LookList>";
    return colorizers + "</Colorizers>" + parts + "</Parts>" + looks + "</Looks>" + lists + "</LookLists>";
}

// A control of the probe class at (x, y) of size w x h ("Self" sizes,
// positions in the parent's client area) with a look list ("" for none).
inline std::string Ctl(const std::string& name, int x, int y, int w, int h, const std::string& lookList,
                       const std::string& children = std::string(), const std::string& attributes = std::string())
{
    return "<SubControl Class=\"Test.Probe\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) + "\" YSizeAbs=\"" +
           std::to_string(h) + "\" " + attributes + "><Skin Name=\"s_" + name + "\"" +
           (lookList.empty() ? std::string() : " LookList=\"" + lookList + "\"") + "/>" + children +
           "</SubControl>";
}

// What the probe controls' hooks saw, one line each: "AfterLooks name
// alpha" and "AfterChildren name alpha".
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

inline std::string AlphaText(float alpha)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", double(alpha));
    return text;
}

inline float CurrentAlpha(LRenderer* renderer)
{
    const LRenderContextInfo* context = renderer != nullptr ? renderer->GetCurrentContext() : nullptr;
    return context != nullptr ? context->state.alpha : -1.0f;
}

class ProbeControl : public LControl
{
public:
    ProbeControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    SVRESULT PaintAfterLooks(LRenderer* renderer) override
    {
        Journal().push_back("AfterLooks " + Narrow() + " " + AlphaText(CurrentAlpha(renderer)));
        return LControl::PaintAfterLooks(renderer);
    }
    SVRESULT PaintAfterChildren(LRenderer* renderer) override
    {
        Journal().push_back("AfterChildren " + Narrow() + " " + AlphaText(CurrentAlpha(renderer)));
        return LControl::PaintAfterChildren(renderer);
    }
    SVRESULT OnFontChanged() override
    {
        ++fontChanges;
        return LControl::OnFontChanged();
    }
    // Focus as far as visibility changes ask for it: "Focus name" in the
    // journal.
    SVRESULT SetFocus(bool) override
    {
        Journal().push_back("Focus " + Narrow());
        return S_OK;
    }
    bool IsFocusable() override { return focusable; }
    void SetFocusFlags(bool has, bool contains)
    {
        hasFocus = has ? 1 : 0;
        containsFocus = contains ? 1 : 0;
    }

    std::string Narrow() const
    {
        std::string text;
        for (char16_t c : U(GetName()))
            text += char(c);
        return text;
    }

    int fontChanges = 0;
    bool focusable = false;

protected:
    ~ProbeControl() override = default;
};

// A look that records what it is asked to draw, with the renderer's alpha,
// into the journal ("Client tag alpha", "NonClient tag alpha", "Label tag
// alpha"); it draws nothing.
class RecordingLook : public LLook
{
public:
    explicit RecordingLook(const std::string& name) : tag(name) { Initialize(LLookDescriptor::Create(u"rec"), false); }

    SVRESULT DrawClientPart(LRenderer& renderer, const RectRegion&) override
    {
        Journal().push_back("Client " + tag + " " + AlphaText(CurrentAlpha(&renderer)));
        return 0;
    }
    SVRESULT DrawNonClientParts(LRenderer& renderer, const RectRegion&) override
    {
        Journal().push_back("NonClient " + tag + " " + AlphaText(CurrentAlpha(&renderer)));
        return 0;
    }
    SVRESULT DrawLabelText(LRenderer& renderer, const RectRegion&, const PointT<double>&) override
    {
        Journal().push_back("Label " + tag + " " + AlphaText(CurrentAlpha(&renderer)));
        return 0;
    }

    std::string tag;

protected:
    ~RecordingLook() override = default;
};

// The application, a skin "paint" holding the given controls (the first is
// the window's root control), a fake platform window of width x height and a
// root window that paints through the Cairo-backed renderer into the back
// buffer of a render context of the same size.
class PaintFixture
{
public:
    PaintFixture(const std::string& controls, int32_t width = 200, int32_t height = 150)
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "PT_SKINS",
                  SkinTest::SkinDocument(Material() + "<Skins><Skin Name=\"paint\">" + controls + "</Skin></Skins>")}});
            loadResult = factory->LoadSkins(WideString(u"::PT_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Probe"), &CreateControlOfClass<ProbeControl>);
        app = TestApp::Create(factory);
        fake.client = RectL(0, 0, width, height);
        renderer = LGDIRenderer::Create();
        renderer->InitRenderContextInfo(RectL(0, 0, width, height), nullptr, false, context);
        window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &fake);
        Journal().clear();
    }

    ~PaintFixture()
    {
        if (window)
            window->SetRootControl(nullptr);
        window = nullptr;
        context = nullptr;
        renderer = nullptr;
        app = nullptr;
        Journal().clear();
    }

    // Makes the named top-level control the window's root control (and
    // empties the journal).
    RCPtr<LControl> Show(const char16_t* name)
    {
        window->SetRootControlByName(WideString(name));
        Journal().clear();
        return window->GetRootControl();
    }

    // The control of that name in the window's tree (null when none).
    RCPtr<LControl> Find(const char16_t* name) const
    {
        const RCPtr<LControl>& root = window->GetRootControl();
        if (!root)
            return RCPtr<LControl>();
        if (root->GetName() == name)
            return root;
        RCPtrArray<LControl> found;
        root->FindDescendantsByName(WideString(name), found);
        return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
    }

    // One paint as the platform window does it: take the update region,
    // then paint it between RenderStart and RenderFinish.  The region
    // painted.
    RectRegion Paint()
    {
        RectRegion region;
        window->TakeUpdateRegion(region);
        PaintRegion(region);
        return region;
    }

    SVRESULT PaintRegion(const RectRegion& region)
    {
        context->updateRegion = region;
        renderer->RenderStart(context);
        const SVRESULT result = window->PaintRegion(region);
        renderer->RenderFinish(context);
        return result;
    }

    Platform::Canvas& Canvas() const
    {
        return static_cast<LGDIRenderContextInfo*>(context.Get())->front->GetCanvas();
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return Canvas().GetPixel(x, y); }

    // The rectangles of the window's pending update region.
    std::vector<RectL> Pending()
    {
        RectRegion region;
        window->TakeUpdateRegion(region);
        region.Normalize();
        return region.ToVector();
    }

    // The pending rectangles, left pending.
    std::vector<RectL> Peek()
    {
        const std::vector<RectL> rects = Pending();
        for (const RectL& r : rects)
            window->Invalidate(r);
        return rects;
    }

    // Writes the back buffer as a PNG into $SV_PAINT_PNG_DIR when set.
    void SavePng(const std::string& name) const
    {
        const char* folder = std::getenv("SV_PAINT_PNG_DIR");
        if (folder == nullptr || *folder == 0)
            return;
        Platform::PixelImage image;
        Canvas().ToPixelImage(image);
        Platform::EncodePng(image, std::filesystem::path(folder) / (name + ".png"));
    }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    FakeWindow fake;
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
    RCPtr<LRootWindow> window;
    SVRESULT loadResult = E_FAIL;
};

// The rectangles as one normalised region gives them back.
inline std::vector<RectL> Normalized(const std::vector<RectL>& rects)
{
    RectRegion region;
    for (const RectL& r : rects)
        region.AddRect(r.x, r.y, r.x + r.width, r.y + r.height);
    region.Normalize();
    return region.ToVector();
}

inline ProbeControl* Probe(const RCPtr<LControl>& control)
{
    return dynamic_cast<ProbeControl*>(control.Get());
}

inline std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

} // namespace PaintTest
