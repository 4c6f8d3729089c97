// What the headless control benchmarks share: skin and string-table
// documents registered as program resources, the pieces of a flat skin
// written in code, the benchmark application, the scene of factory,
// application and root window, and a listener that counts.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/String.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace BenchScene
{

using namespace SV;

// Registers text as the program resource "SVXML" name for the rest of the
// process (the resource tables point into the text, so it is kept here); a
// name registered before keeps its first text.
inline void RegisterDocument(const char* name, const std::string& text)
{
    struct Entry
    {
        std::string text;
        ProgramResource resource;
        ProgramResourceTable table{&resource, 1};
    };
    static std::deque<Entry> entries;
    for (const Entry& known : entries)
    {
        if (std::string_view(known.resource.name) == name)
            return;
    }
    Entry& entry = entries.emplace_back();
    entry.text = text;
    const auto* begin = reinterpret_cast<const unsigned char*>(entry.text.data());
    entry.resource = ProgramResource{"SVXML", name, begin, begin + entry.text.size()};
    RegisterProgramResources(entry.table);
}

// ---------------------------------------------------------------------------
// A flat skin written in code

// A <SubControl> of class type named name with the attributes, its skin
// "s_<name>" on the look list looks, holding children.
inline std::string Control(const std::string& type, const std::string& name, const std::string& attributes,
                           const std::string& looks, const std::string& children = std::string())
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"s_" +
           name + "\" LookList=\"" + looks + "\"/>" + children + "</SubControl>\n";
}

// A template row of a list (type "...Item" named "templateItem"): as wide as
// the list's client, height high, Arial 10.
inline std::string RowTemplate(const std::string& type, int height, const std::string& looks,
                               const std::string& children = std::string())
{
    return Control(type, "templateItem",
                   "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"" +
                       std::to_string(height) + "\" FontName=\"Arial\" FontSize=\"10\"",
                   looks, children);
}

// The control "corner" (a "Bench.Plain", size x size) docked at the bottom
// right of its parent's client, between the ends of two scroll bars.
inline std::string Corner(int size)
{
    return Control(
        "Bench.Plain", "corner",
        "XIsDocked=\"True\" YIsDocked=\"True\" XPlacementAnchor=\"1\" XPositionToControl=\"Client\" "
        "XPositionRel=\"1\" XSizeAbs=\"" +
            std::to_string(size) +
            "\" YPlacementAnchor=\"1\" YPositionToControl=\"Client\" YPositionRel=\"1\" YSizeAbs=\"" +
            std::to_string(size) + "\"",
        "L_gray");
}

// The vertical ("vBar") or horizontal ("hBar") scroll bar docked to the
// control "corner": a channel of "Bench.Plain" filling it with a thumb 16
// long; with arrows, the buttons "dec" and "inc" ("Bench.Plain", no size).
inline std::string CornerScrollBar(bool vertical, bool arrows)
{
    const std::string across = vertical ? "X" : "Y";
    const std::string along = vertical ? "Y" : "X";
    const std::string thumb = Control("Bench.Plain", "thumb",
                                      across + "SizeToControl=\"Client\" " + across + "SizeRel=\"1\" " +
                                          across + "SizeAbs=\"0\" " + along + "SizeAbs=\"16\"",
                                      "L_gray");
    const std::string channel = Control("Bench.Plain", "channel",
                                        "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" "
                                        "YSizeToControl=\"Client\" YSizeRel=\"1\" YSizeAbs=\"0\"",
                                        "L_white", thumb);
    const std::string buttons =
        arrows ? Control("Bench.Plain", "dec", "XSizeAbs=\"0\" YSizeAbs=\"0\"", "L_gray") +
                     Control("Bench.Plain", "inc",
                             along + "PlacementAnchor=\"1\" " + along + "PositionToControl=\"Client\" " +
                                 along + "PositionRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"0\"",
                             "L_gray")
               : std::string();
    return Control("Framework.ScrollBar", vertical ? "vBar" : "hBar",
                   "XIsDocked=\"True\" YIsDocked=\"True\" " + across + "PositionToControl=\"corner\" " +
                       across + "SizeToControl=\"corner\" " + across + "SizeRel=\"1\" " + across +
                       "SizeAbs=\"0\" " + along + "SizeToControl=\"corner\" " + along + "SizeRel=\"0\" " +
                       along + "SizeAbs=\"0\"",
                   "L_white", buttons + channel);
}

// A plain colour by name and ARGB.
struct Colour
{
    const char* name;
    const char* argb;
};

inline constexpr Colour kWhite{"white", "0xFFFFFFFF"};
inline constexpr Colour kGray{"gray", "0xFFC0C0C0"};
inline constexpr Colour kBlack{"black", "0xFF000000"};
inline constexpr Colour kBlue{"blue", "0xFF3050C0"};
// What most benchmark skins paint with.
inline const std::vector<Colour> kFourColours{kWhite, kGray, kBlack, kBlue};

// The plain look of each colour: its part "p_<name>" filling the control,
// named as the colour.
inline std::string PlainLooks(const std::vector<Colour>& colours)
{
    std::string looks;
    for (const Colour& c : colours)
        looks += std::string("<Look Name=\"") + c.name + "\"><ClientPart Name=\"p_" + c.name +
                 "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>";
    return looks;
}

// Where a text look's part and text lie: the part inset on every side, the
// text's edges from the control's (left and top from the left and top,
// right and bottom from the right and bottom), its vertical alignment.
struct TextPlace
{
    int left = 4;
    int right = 0;
    int top = 0;
    int bottom = 0;
    const char* vAlign = "0.5";
    int inset = 0;
};

// A look named name: the part back under the text in the part text.
inline std::string TextLook(const std::string& name, const std::string& back, const std::string& text,
                            const TextPlace& place = TextPlace())
{
    const std::string in = std::to_string(place.inset);
    const std::string out = std::to_string(-place.inset);
    return "<Look Name=\"" + name + "\"><ClientPart Name=\"" + back + "\" OffsetLeft=\"" + in +
           "\" OffsetTop=\"" + in + "\" OffsetRight=\"" + out + "\" OffsetBottom=\"" + out +
           "\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"" + std::to_string(place.left) +
           "\" TextRightRel=\"1\" TextRightAbs=\"" + std::to_string(place.right) +
           "\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"" + std::to_string(place.top) +
           "\" TextBottomRel=\"1\" TextBottomAbs=\"" + std::to_string(place.bottom) + "\" TextVAlign=\"" +
           place.vAlign + "\" TextForegroundPart=\"" + text + "\"/></Look>";
}

// A look list named name of the looks, indexed in order.
inline std::string LookList(const std::string& name, const std::vector<std::string>& looks)
{
    std::string list = "<LookList Name=\"" + name + "\" NumLooks=\"" + std::to_string(looks.size()) + "\">";
    for (size_t i = 0; i < looks.size(); ++i)
        list += "<Look Name=\"" + looks[i] + "\" Index=\"" + std::to_string(i) + "\"/>";
    return list + "</LookList>";
}

// For each look, the look list "L_<look>" of that look alone.
inline std::string OneLookLists(std::initializer_list<const char*> looks)
{
    std::string lists;
    for (const char* look : looks)
        lists += LookList(std::string("L_") + look, {look});
    return lists;
}

// The fourteen looks of a control's states: normal for 0 to 5, disabled
// for 6, selected for 7 to 13.
inline std::string FourteenLooks(const std::string& name, const std::string& normal,
                                 const std::string& disabled, const std::string& selected)
{
    std::vector<std::string> looks;
    for (int i = 0; i < 14; ++i)
        looks.push_back(i >= 7 ? selected : i == 6 ? disabled : normal);
    return LookList(name, looks);
}

// The material of a flat skin: a solid colourizer and a stretched 1 x 1
// part "p_<name>" for each colour, then the looks and look lists as given.
inline std::string Material(const std::vector<Colour>& colours, const std::string& looks,
                            const std::string& lookLists)
{
    std::string material = "<Colorizers>";
    for (const Colour& c : colours)
        material += std::string("<Colorizer Name=\"") + c.name + "\" ColorType=\"SolidFill\" Color=\"" +
                    c.argb + "\"/>";
    material += "</Colorizers><Parts>";
    for (const Colour& c : colours)
        material += std::string("<Part Name=\"p_") + c.name +
                    "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + c.name + "\"/>";
    return material + "</Parts><Looks>" + looks + "</Looks><LookLists>" + lookLists + "</LookLists>";
}

// The skin document of the application "Bench": the material and one skin
// named skin (with skinAttributes) holding the controls.
inline std::string Document(const std::string& material, const std::string& skin, const std::string& controls,
                            const std::string& skinAttributes = std::string())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\">" +
           material + "<Skins><Skin Name=\"" + skin + "\"" + skinAttributes + ">" + controls +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

// ---------------------------------------------------------------------------
// The application and its window

// The benchmark application (LHeadlessApp or a class of it) over factory,
// with mainControl as its main control; further arguments go to App's
// constructor after the setup.
template <class App = LHeadlessApp, class... More>
RCPtr<App> CreateApp(const RCPtr<LControlFactory>& factory, const char16_t* mainControl, More&&... more)
{
    return RCPtr<App>(new App(factory,
                              {.commandLine = NarrowString("bench"),
                               .companyName = u"Sorvane",
                               .productName = u"Bench",
                               .applicationName = u"Bench",
                               .mainControlName = mainControl,
                               .versionString = u"1.0"},
                              std::forward<More>(more)...));
}

// A control class of a skin and the function that makes it.
struct ControlClass
{
    const char16_t* name;
    ControlCreateFunction create;
};

// A factory of the application "Bench" over the skin document text
// (registered as the resource name), making the classes; the string tables
// of the resource strings (if any) are loaded first, in English.
inline RCPtr<LControlFactory> CreateFactory(const char* name, const std::string& text,
                                            std::initializer_list<ControlClass> classes,
                                            const char16_t* strings = nullptr)
{
    RegisterDocument(name, text);
    const RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Bench"));
    if (strings != nullptr)
        factory->LoadStringTables(WideString(strings), WideString(u"::BENCH_NONE"), 9);
    std::u16string resource = u"::";
    for (const char c : std::string_view(name))
        resource += char16_t(c);
    factory->LoadSkins(WideString(resource.c_str()));
    for (const ControlClass& c : classes)
        factory->RegisterControl(WideString(c.name), c.create);
    return factory;
}

// The platform window with the button mask a real one keeps while a button
// is down.
class ButtonWindow : public NullWindowServices
{
public:
    using NullWindowServices::NullWindowServices;
    uint32_t GetMouseButtons() override { return buttons; }
    uint32_t buttons = 0;
};

// One paint of what the window has pending, through the renderer into the
// context's back buffer, as the platform window paints.
inline void PaintPending(LRootWindow& window, LRenderer& renderer, const RCPtr<LRenderContextInfo>& context)
{
    RectRegion region;
    window.TakeUpdateRegion(region);
    context->updateRegion = region;
    renderer.RenderStart(context);
    window.PaintRegion(region);
    renderer.RenderFinish(context);
}

// What paints a scene's window.
enum class Painter
{
    // Nothing: no renderer.
    None,
    // The Cairo-backed renderer, not painted by the benchmark.
    Software,
    // The Cairo-backed renderer with a render context over the window, for
    // Paint.
    SoftwarePainted,
};

// The application (App, Arial 9 as its default font) over factory, with one
// root window over the platform window (Platform, width x height) showing
// the skin's control "root".  Taken down in the order it was set up.
template <class App = LHeadlessApp, class Platform = NullWindowServices> struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<App> app;
    Platform platformWindow;
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> root;

    Scene(const RCPtr<LControlFactory>& skinFactory, RCPtr<App> application, int32_t width, int32_t height,
          Painter painter = Painter::None)
        : factory(skinFactory), app(std::move(application)), platformWindow(width, height)
    {
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        if (painter != Painter::None)
            renderer = LGDIRenderer::Create();
        if (painter == Painter::SoftwarePainted)
            renderer->InitRenderContextInfo(RectL(0, 0, width, height), nullptr, false, context);
        window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        root = window->GetRootControl();
    }

    // The application made by CreateApp.
    Scene(const RCPtr<LControlFactory>& skinFactory, int32_t width, int32_t height,
          Painter painter = Painter::None)
        : Scene(skinFactory, CreateApp<App>(skinFactory, u"root"), width, height, painter)
    {
    }

    ~Scene()
    {
        root = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        context = nullptr;
        renderer = nullptr;
        app = nullptr;
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new control of the skin named name, a child of the root.
    RCPtr<LControl> Create(const char16_t* name)
    {
        return factory->CreateControl(factory->FindSkinDescriptor(WideString(name)), root);
    }

    // The first control under the root named name, if it is a T.
    template <class T> RCPtr<T> Find(const char16_t* name) const
    {
        RCPtrArray<LControl> found;
        root->FindDescendantsByName(WideString(name), found);
        return found.GetCount() > 0 ? DynamicCastRCPtr<T>(found.GetItem(0)) : RCPtr<T>();
    }

    // One paint as the platform window does it (Painter::SoftwarePainted).
    void Paint() { PaintPending(*window, *renderer, context); }
};

// ---------------------------------------------------------------------------
// Creating controls

// The controls control is made of (itself and its descendants; 0 for none).
inline int64_t ControlsIn(const RCPtr<LControl>& control)
{
    RCPtrArray<LControl> all;
    return control ? int64_t(control->GetDescendants(all)) + 1 : 0;
}

// Times creating the control of the skin named name in the scene, each one
// counted and let go again untimed; counters "controls" (the controls one
// creation makes) and "per_control" (seconds per created control).  What
// the last control was is left to inspect (untimed, before it is let go).
template <class S, class Inspect>
void TimeCreation(benchmark::State& state, S& scene, const char16_t* name, Inspect&& inspect)
{
    int64_t controls = 0;
    for (auto _ : state)
    {
        RCPtr<LControl> control = scene.Create(name);
        benchmark::DoNotOptimize(control.Get());
        state.PauseTiming();
        controls = ControlsIn(control);
        inspect(control);
        state.ResumeTiming();
        control->Detach();
        control = nullptr;
    }
    state.counters["controls"] = double(controls);
    state.counters["per_control"] = benchmark::Counter(
        double(controls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class S> void TimeCreation(benchmark::State& state, S& scene, const char16_t* name)
{
    TimeCreation(state, scene, name, [](const RCPtr<LControl>&) {});
}

// Counts what it receives.
class CountingListener : public LNotificationClient
{
public:
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override
    {
        ++received;
        return 0;
    }
    int64_t received = 0;

protected:
    ~CountingListener() override = default;
};

} // namespace BenchScene
