// Helpers of the text box tests: an application over one skin holding "root"
// (400 x 300) with the text boxes "box" at (10, 10) and "other" at
// (10, 50), each 200 x 24 with fourteen looks (text area inset 4 x 2; look
// 10 and 11 blue, the others white), a framework string table with the edit
// texts, the fake window and clock (starting at 10 s), and a fake system
// clipboard installed for the scene's life.
#pragma once

#include "framework/controlbase/ButtonTestSupport.h"
#include "framework/controlbase/ServicesTestSupport.h"

#include "framework/controlbase/Clipboard.h"
#include "framework/controls/TextBox.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/Look.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/NotificationCenter.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace TextBoxTest
{

using namespace SV;
using ControlTest::U;

inline constexpr int kBoxX = 10;
inline constexpr int kBoxY = 10;
inline constexpr int kInsetX = 4;
inline constexpr int kInsetY = 2;
inline constexpr CursorHandle kIBeam = 77;

// Fourteen looks: 10 and 11 blue with white text, the others white with
// black text, each with the text area inset by 4 x 2.
inline std::string TextBoxMaterial()
{
    std::string looks;
    for (const char* colour : {"tbWhite", "tbBlue"})
    {
        const bool blue = std::string(colour) == "tbBlue";
        looks +=
            std::string("<Look Name=\"") + colour + "\"><ClientPart Name=\"" + (blue ? "p_blue" : "p_white") +
            "\" OffsetLeft=\"4\" OffsetTop=\"2\" OffsetRight=\"-4\" OffsetBottom=\"-2\"/>"
            "<TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"-4\" "
            "TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"2\" TextBottomRel=\"1\" TextBottomAbs=\"-2\" "
            "TextVAlign=\"0\" TextForegroundPart=\"" +
            (blue ? "p_white" : "p_black") + "\"/></Look>";
    }
    std::string list = "<LookList Name=\"L_textBox\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        list += std::string("<Look Name=\"") + (i == 10 || i == 11 ? "tbBlue" : "tbWhite") + "\" Index=\"" +
                std::to_string(i) + "\"/>";
    list += "</LookList>";
    std::string material = PaintTest::Material();
    material.insert(material.rfind("</Looks>"), looks);
    material.insert(material.rfind("</LookLists>"), list + ButtonTest::ButtonLookList());
    return material;
}

inline std::string Box(const std::string& name, int x, int y, int w = 200, int h = 24,
                       const std::string& type = "Framework.TextBox")
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) +
           "\" TabStop=\"1\" FontName=\"Arial\" FontSize=\"10\"><Skin Name=\"s_" + name +
           "\" LookList=\"L_textBox\"/></SubControl>";
}

inline std::string DefaultControls()
{
    return Box("box", kBoxX, kBoxY) + Box("other", kBoxX, 50);
}

// The framework's edit texts, and a hint for "box" unless hint is empty.
inline std::u16string Strings(const std::u16string& hint = u"Type here")
{
    std::u16string strings = u"<StringTable ID=\"Framework\">"
                             u"<String ID=\"EDIT_CUT\"><Locale LCID=\"9\">Cut</Locale></String>"
                             u"<String ID=\"EDIT_COPY\"><Locale LCID=\"9\">Copy</Locale></String>"
                             u"<String ID=\"EDIT_PASTE\"><Locale LCID=\"9\">Paste</Locale></String>"
                             u"<String ID=\"EDIT_DELETE\"><Locale LCID=\"9\">Delete</Locale></String>"
                             u"</StringTable>";
    if (!hint.empty())
        strings += u"<StringTable ID=\"Test.Plain|box\"><String ID=\"LABEL\"><Locale LCID=\"9\">" + hint +
                   u"</Locale></String></StringTable>";
    return strings;
}

// Records the box notifications: "change <text>", "validating <text>",
// "validated <text>"; a validating hook may rewrite or refuse.
class Listener : public LNotificationClient
{
public:
    static RCPtr<Listener> Create() { return RCPtr<Listener>(new Listener()); }

    std::vector<std::u16string> seen;
    std::function<void(LTextValidationParams&)> onValidating;
    std::function<void()> onChange;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        const std::u16string id(notification->GetId());
        const RCPtr<LTextValidationParams> params =
            DynamicCastRCPtr<LTextValidationParams>(notification->GetParameter());
        if (id == NID_TEXTBOX_TEXT_CHANGE)
        {
            const LTextBox* box = dynamic_cast<const LTextBox*>(sender.Get());
            seen.push_back(u"change " + (box != nullptr ? U(box->GetText()) : u"?"));
            if (onChange)
                onChange();
        }
        else if (id == NID_TEXTBOX_VALIDATING && params)
        {
            seen.push_back(u"validating " + U(params->textToAccept));
            if (onValidating)
                onValidating(*params);
        }
        else if (id == NID_TEXTBOX_VALIDATED && params)
        {
            seen.push_back(u"validated " + U(params->textToAccept));
        }
        return 1;
    }

protected:
    ~Listener() override = default;
};

class Scene
{
public:
    // withRenderer: the window paints with the Cairo-backed renderer into a
    // back buffer of 400 x 300 (Paint, Pixel).
    explicit Scene(const std::string& controls = DefaultControls(), const std::u16string& strings = Strings(),
                   bool withRenderer = false)
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        const std::string skin =
            "<Skin Name=\"boxes\">" + ButtonTest::Box("root", 0, 0, 400, 300, controls) + "</Skin>";
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "TB_SKINS",
                  SkinTest::SkinDocument(TextBoxMaterial() + "<Skins>" + skin + "</Skins>")},
                 {"SVXML", "TB_STRINGS", SkinTest::StringTableDocument(strings)}});
            if (!strings.empty())
                factory->LoadStringTables(WideString(u"::TB_STRINGS"), WideString(u"::TB_NONE"), 9);
            factory->LoadSkins(WideString(u"::TB_SKINS"));
        }
        factory->RegisterControl(WideString(u"Framework.TextBox"), &CreateTextBox);
        factory->RegisterControl(WideString(u"Test.Plain"),
                                 &CreateControlOfClass<ControlTest::Fixture::LControlAccess>);
        app = RCPtr<ControlTest::TestApp>(
            new ControlTest::TestApp(factory, factory->GetFrameworkStringTable()));
        app->ticks = kStart;
        app->cursors[u"UI_CURSOR_IBEAM"] = kIBeam;
        LClipboard::SetSystem(&clipboard);
        if (withRenderer)
        {
            renderer = LGDIRenderer::Create();
            renderer->InitRenderContextInfo(RectL(0, 0, 400, 300), nullptr, false, context);
        }
        window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        listener = Listener::Create();
        if (const RCPtr<LTextBox> b = Box())
        {
            listener->RegisterNotification(RCPtr<LNotificationDistributor>(b.Get()), NID_TEXTBOX_TEXT_CHANGE);
            listener->RegisterNotification(RCPtr<LNotificationDistributor>(b.Get()), NID_TEXTBOX_VALIDATING);
            listener->RegisterNotification(RCPtr<LNotificationDistributor>(b.Get()), NID_TEXTBOX_VALIDATED);
        }
    }

    ~Scene()
    {
        listener = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        context = nullptr;
        renderer = nullptr;
        app = nullptr;
        LClipboard::SetSystem(nullptr);
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    RCPtr<LControl> Find(const char16_t* name) const
    {
        RCPtrArray<LControl> all;
        if (const RCPtr<LControl>& root = window->GetRootControl())
            root->FindDescendantsByName(WideString(name), all);
        return all.GetCount() > 0 ? all.GetItem(0) : RCPtr<LControl>();
    }
    RCPtr<LTextBox> Box(const char16_t* name = u"box") const
    {
        return DynamicCastRCPtr<LTextBox>(Find(name));
    }

    // The box "box" focused with the text, caret at the start.
    RCPtr<LTextBox> Focused(const std::u16string& text = u"", const char16_t* name = u"box")
    {
        const RCPtr<LTextBox> b = Box(name);
        b->SetFocus(true);
        // Through the empty text, so that the same text again starts afresh.
        b->SetText(WideString());
        b->SetText(WideString(text.c_str(), uint32_t(text.size())));
        listener->seen.clear();
        return b;
    }

    // Key presses and typed characters (modifiers: KeyCode::kMod... bits).
    static KeyCode Vk(uint32_t vk, uint32_t modifiers = 0) { return KeyCode(vk, true, 0, modifiers); }
    static KeyCode Char(char16_t c, uint32_t modifiers = 0) { return KeyCode(c, modifiers); }
    // The box's own answer to a key.
    static SVRESULT Key(LTextBox& b, const KeyCode& key) { return b.OnKeyDown(LKeyParam::Create(key, 1)); }
    // Types the text as character codes, one UTF-16 unit each.
    static void Type(LTextBox& b, const std::u16string& text)
    {
        for (char16_t c : text)
            Key(b, Char(c));
    }

    void At(uint32_t ms) { app->ticks = kStart + ms; }
    void IdleAt(uint32_t ms)
    {
        At(ms);
        app->ProcessNotifications(true);
    }
    void Move(int32_t x, int32_t y, uint32_t modifiers = 0)
    {
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, modifiers);
    }
    // action 0 press, 2 double-click press; then the release.
    void Press(int32_t x, int32_t y, uint32_t modifiers = 0, int32_t action = 0)
    {
        Move(x, y, modifiers);
        fake.buttons |= uint32_t(kMouseButtonLeft);
        window->OnMouseButton(action, kMouseButtonLeft, modifiers, fake.pointer);
    }
    void Release(int32_t x, int32_t y, uint32_t modifiers = 0)
    {
        Move(x, y, modifiers);
        fake.buttons &= ~uint32_t(kMouseButtonLeft);
        window->OnMouseButton(1, kMouseButtonLeft, modifiers, fake.pointer);
    }
    void Click(int32_t x, int32_t y, uint32_t modifiers = 0)
    {
        Press(x, y, modifiers);
        Release(x, y, modifiers);
    }
    void DoubleClick(int32_t x, int32_t y)
    {
        Click(x, y);
        Press(x, y, 0, 2);
        Release(x, y);
    }

    // The window x of the boundary before index of the box's text: the box's
    // left edge, the text inset and where the renderer lays that character
    // out, rounded.
    int32_t BoundaryX(int32_t index, const char16_t* name = u"box")
    {
        const RCPtr<LTextBox> b = Box(name);
        std::vector<float> positions;
        GetMeasuringRenderer()->MeasurePrefixWidths(b->GetText(), b->GetFont(), positions);
        return kBoxX + kInsetX + int32_t(std::lround(positions[size_t(index)]));
    }
    // The advance of the character at index.
    float Advance(int32_t index, const char16_t* name = u"box")
    {
        const RCPtr<LTextBox> b = Box(name);
        std::vector<float> positions;
        GetMeasuringRenderer()->MeasurePrefixWidths(b->GetText(), b->GetFont(), positions);
        return positions[size_t(index) + 1] - positions[size_t(index)];
    }

    // The bounding box of a region (empty for an empty region).
    static RectL Bounds(const RectRegion& region)
    {
        int32_t l = 0, t = 0, r = 0, b = 0;
        if (!region.GetBounds(l, t, r, b))
            return RectL(0, 0, 0, 0);
        return RectL(l, t, r - l, b - t);
    }

    std::u16string Text(const char16_t* name = u"box") const { return U(Box(name)->GetText()); }
    std::u16string Selected(const char16_t* name = u"box") const { return U(Box(name)->GetSelectedText()); }

    // The look weights of the box as "i" for each look above 0 ("3", "3,10").
    std::string Looks(const char16_t* name = u"box") const
    {
        std::string out;
        const std::vector<float>& weights = Box(name)->GetLookWeights();
        for (size_t i = 0; i < weights.size(); ++i)
        {
            if (weights[i] > 0.0f)
                out += (out.empty() ? "" : ",") + std::to_string(i);
        }
        return out;
    }

    // One paint of the pending update region (with a renderer).
    void Paint()
    {
        RectRegion region;
        window->TakeUpdateRegion(region);
        context->updateRegion = region;
        renderer->RenderStart(context);
        window->PaintRegion(region);
        renderer->RenderFinish(context);
    }
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        return static_cast<LGDIRenderContextInfo*>(context.Get())->front->GetCanvas().GetPixel(x, y);
    }

    static constexpr uint32_t kStart = 10000;
    RCPtr<LControlFactory> factory;
    RCPtr<ControlTest::TestApp> app;
    ControlTest::FakeWindow fake;
    ServicesTest::FakeClipboardSystem clipboard;
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
    RCPtr<LRootWindow> window;
    RCPtr<Listener> listener;
};

} // namespace TextBoxTest
