// The control-base benchmark tree, shared by the benchmark programs: a
// generated skin document of 4,610 sub-controls (half of the editor's 9,220
// in its two skins) under one top control, plain controls and probe controls
// (a control class of its own that counts how often it is laid out), with
// looks whose client areas are inset, placements against the parent, its
// client area and siblings, anchors, docked and unclipped controls, minimums
// by children and maximums.  The document holds the tree twice, as two skins
// that differ in their sizes, like the editor's.
//
// Scene is the headless application with a platform window of 1200 x 850
// (client area at 40, 30 on the screen) and, once built, the tree in it.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <string>

namespace ControlBenchTree
{

using namespace SV;

// Counts every control of one skin, "main" included. The full shape would give 1 + 12 * (1 + 12 *
// (1 + 31)) = 4621, so the limit cuts the tree short: the last group of the last panel gets 20
// leaves instead of 31.
constexpr int kSubControls = 4610;
constexpr int kPanels = 12;
constexpr int kGroupsPerPanel = 12;
constexpr int kLeavesPerGroup = 31;

inline std::string Number(long value)
{
    return std::to_string(value);
}

// std::to_string writes six decimals and the trailing zeros are cut, so 0.25 becomes "0.25". The
// point itself is kept, so 1 becomes "1." and 0 becomes "0.".
inline std::string Fraction(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

// ---------------------------------------------------------------------------
// The document

struct TreeWriter
{
    int skin = 0; // 0 or 1: the second skin's sizes differ a little
    // Controls opened so far, which the loops of Tree compare with kSubControls. It is never
    // reset, so each skin needs a writer of its own.
    int made = 0;
    std::string out;

    // Leaves both the SubControl and its Skin element open, so whatever is written before the
    // matching Close nests inside that Skin. A negative lookList leaves the attribute out.
    void Open(const std::string& type, const std::string& name, const std::string& attributes, int lookList)
    {
        ++made;
        out += "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + attributes + ">\n<Skin Name=\"s\"" +
               (lookList >= 0 ? " LookList=\"list" + Number(lookList) + "\"" : std::string()) + ">\n";
    }
    void Close() { out += "</Skin>\n</SubControl>\n"; }

    // Sets out leaf k on a grid of four columns, and uses the remainders of k to mix the kinds of
    // placement. The result depends on k and skin alone, so all groups of a skin get the same
    // leaves. Leaf 0 of the first skin meets most conditions at once: anchored at 0.125, 30 wide
    // with a maximum of 40, at y 0, docked and unclipped.
    std::string LeafAttributes(int k) const
    {
        std::string a;
        const int column = k % 4;
        const int row = k / 4;
        // Every fifth leaf has a fixed width and is anchored at the middle of its column, 0.375
        // for column 1. For the others XSizeRel holds the column's right end, not its width:
        // column 2 gives position 0.5 and size 0.75.
        if (k % 5 == 0)
            a += "XPlacementAnchor=\"0.5\" XPositionRel=\"" + Fraction(column * 0.25 + 0.125) +
                 "\" XSizeAbs=\"" + Number(30 + skin * 4) + "\"";
        else
            a += "XPositionRel=\"" + Fraction(column * 0.25) + "\" XSizeToControl=\"Client\" XSizeRel=\"" +
                 Fraction((column + 1) * 0.25) + "\" XSizeAbs=\"-2\"";
        if (k % 7 == 0)
            a += " XMaxSizeAbs=\"" + Number(40 + skin * 6) + "\"";
        // Column 0 is excluded because leaf k - 1 would lie in the row above, or not exist for k =
        // 0. The leaf referred to is never itself placed this way, since k - 1 is not a multiple
        // of 3, so these references do not chain.
        if (k % 4 != 0 && k % 3 == 0)
        {
            // Next to the leaf before it in the same row.
            a += " YPositionToControl=\"leaf" + Number(k - 1) + "\" YPositionRel=\"0\"";
        }
        else
            a += " YPositionAbs=\"" + Number(row * (16 + skin * 2)) + "\"";
        a += " YSizeAbs=\"" + Number(14 + skin * 2) + "\"";
        if (k % 11 == 0)
            a += " YIsDocked=\"True\"";
        if (k % 13 == 0)
            a += " ClipToParent=\"False\" Z_Order=\"" + Number(k) + "\"";
        return a;
    }

    // Writes the whole tree depth first into out. The limit is tested before each Open and never
    // between an Open and its Close, so the elements stay balanced where the tree is cut off.
    void Tree()
    {
        Open("Bench.Plain", "main", "", 0);
        for (int p = 0; p < kPanels && made < kSubControls; ++p)
        {
            Open("Bench.Plain", "panel" + Number(p),
                 "XPositionRel=\"" + Fraction(double(p) / kPanels) + "\" XSizeToControl=\"Client\" XSizeRel=\"" +
                     Fraction(double(p + 1) / kPanels) + "\" XSizeAbs=\"-2\" YPositionAbs=\"" + Number(4 + skin) +
                     "\" YSizeToControl=\"Client\" YSizeRel=\"1\" YSizeAbs=\"-8\"",
                 1 + p % 3);
            for (int g = 0; g < kGroupsPerPanel && made < kSubControls; ++g)
            {
                // Groups stack downwards: each one after the first starts at the bottom of its
                // predecessor plus a gap of 2 or 3. A group grows with its children, so a change
                // of height in one moves all those below it.
                std::string y = g == 0 ? "YPositionAbs=\"2\""
                                       : "YPositionToControl=\"group" + Number(g - 1) +
                                             "\" YPositionRel=\"1\" YPositionAbs=\"" + Number(2 + skin) + "\"";
                Open("Bench.Plain", "group" + Number(g),
                     "XPositionAbs=\"2\" XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"-4\" " + y +
                         " YSizeAbs=\"20\" YMinSizeToControl=\"Children\" YMinSizeRel=\"1\"",
                     4 + g % 2);
                for (int k = 0; k < kLeavesPerGroup && made < kSubControls; ++k)
                {
                    // Leaves 0, 3, 6 and so on are probes, 11 in a full group and 1,580 in each
                    // skin. Even leaves take look list 6 or 8, odd ones none.
                    Open(k % 3 == 0 ? "Bench.Probe" : "Bench.Plain", "leaf" + Number(k), LeafAttributes(k),
                         k % 2 == 0 ? 6 + k % 4 : -1);
                    Close();
                }
                Close();
            }
            Close();
        }
        Close();
    }
};

// The names written here tie the sections together: parts name colorizers, looks name parts, look
// lists name looks, and Tree names look lists 0 to 9. Changing a loop's count means checking the
// remainders that refer to it.
inline std::string GenerateSkins()
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions>\n"
                      "<Application Name=\"Bench\">\n<Colorizers>\n";
    for (int i = 0; i < 8; ++i)
        out += "<Colorizer Name=\"color" + Number(i) + "\" ColorType=\"SolidFill\" Color=\"0xFF" +
               std::string(i % 2 ? "1A2B3C" : "C0D0E0") + "\"/>\n";
    out += "</Colorizers>\n<Parts>\n";
    for (int i = 0; i < 8; ++i)
        out += "<Part Name=\"part" + Number(i) + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"color" +
               Number(i) + "\"/>\n";
    out += "</Parts>\n<Looks>\n";
    for (int i = 0; i < 12; ++i)
    {
        // Cycles through 1, 2 and 3. The right and bottom offsets are written negative, so the
        // part is inset equally on all four sides.
        const int inset = 1 + i % 3;
        out += "<Look Name=\"look" + Number(i) + "\">\n<ClientPart Name=\"part" + Number(i % 8) + "\" OffsetLeft=\"" +
               Number(inset) + "\" OffsetTop=\"" + Number(inset) + "\" OffsetRight=\"-" + Number(inset) +
               "\" OffsetBottom=\"-" + Number(inset) + "\"/>\n";
        if (i % 3 == 0)
            out += "<TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"-4\" "
                   "TextHAlign=\"0.5\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" "
                   "TextVAlign=\"0.5\" TextForegroundPart=\"part" +
                   Number(i % 8) + "\"/>\n";
        out += "</Look>\n";
    }
    out += "</Looks>\n<LookLists>\n";
    for (int i = 0; i < 10; ++i)
    {
        const int count = 1 + i % 3;
        out += "<LookList Name=\"list" + Number(i) + "\" NumLooks=\"" + Number(count) + "\">\n";
        // Steps five looks at a time and wraps at the twelve that exist: list 5 holds looks 5, 10
        // and 3.
        for (int k = 0; k < count; ++k)
            out += "<Look Name=\"look" + Number((i + k * 5) % 12) + "\" Index=\"" + Number(k) + "\"/>\n";
        out += "</LookList>\n";
    }
    out += "</LookLists>\n<Skins>\n";
    for (int skin = 0; skin < 2; ++skin)
    {
        out += "<Skin Name=\"Skin" + Number(skin) + "\" FontName=\"Arial\" FontSize=\"" +
               std::string(skin == 0 ? "8.25" : "9") + "\" FontStyle=\"0\">\n";
        TreeWriter writer;
        writer.skin = skin;
        writer.Tree();
        out += writer.out + "</Skin>\n";
    }
    out += "</Skins>\n</Application>\n</Sorvane_Skin_Definitions>\n";
    return out;
}

// The resource points into skins and the table points to the resource, so an instance must stay
// where it is, unchanged, for as long as the registration is used. A copy would still point into
// the original.
struct Document
{
    std::string skins = GenerateSkins();
    ProgramResource resource;
    ProgramResourceTable table{&resource, 1};

    Document()
    {
        const auto* begin = reinterpret_cast<const unsigned char*>(skins.data());
        resource = ProgramResource{"SVXML", "BENCH_CONTROL_SKINS", begin, begin + skins.size()};
        RegisterProgramResources(table);
    }
};

inline const Document& GetDocument()
{
    // Built and registered on the first call only; later calls return the same document.
    static Document document;
    return document;
}

// ---------------------------------------------------------------------------
// Controls, window and application

// Counts its layouts.
class ProbeControl : public LControl
{
public:
    ProbeControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    // One count for all probes of the process. It is returned by reference and nothing here resets
    // it, so a benchmark has to zero it or take a difference.
    static int64_t& LayoutCount()
    {
        static int64_t count = 0;
        return count;
    }

    // Counts the call, then hands it to the base class so that a probe is still laid out like any
    // other control.
    SVRESULT OnRectChanged(int32_t width, int32_t height) override
    {
        ++LayoutCount();
        return LControl::OnRectChanged(width, height);
    }

protected:
    ~ProbeControl() override = default;
};

class PlainControl : public LControl
{
public:
    PlainControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~PlainControl() override = default;
};

// The application, as the benchmarks see it.
inline RCPtr<LHeadlessApp> MakeApp(const RCPtr<LControlFactory>& factory)
{
    return RCPtr<LHeadlessApp>(new LHeadlessApp(factory, {.commandLine = NarrowString("bench"),
                                                          .companyName = u"Sorvane",
                                                          .productName = u"Bench",
                                                          .applicationName = u"Bench",
                                                          .mainControlName = u"main",
                                                          .versionString = u"1.0"}));
}

// A platform window of 1200 x 850 that takes any size it is given, with its
// client area at 40, 30 on the screen.
struct BenchWindow : NullWindowServices
{
    BenchWindow() : NullWindowServices(1200, 850)
    {
        resizable = true;
        screenOrigin = PointT<int32_t>(40, 30);
        focused = false;
    }
};

inline RCPtr<LControlFactory> LoadFactory()
{
    // Registers the document, which has to happen before LoadSkins looks it up by its resource
    // name.
    GetDocument();
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Bench"));
    factory->LoadSkins(WideString(u"::BENCH_CONTROL_SKINS"));
    // The class names must match those Tree writes into the document.
    factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<PlainControl>);
    factory->RegisterControl(WideString(u"Bench.Probe"), &CreateControlOfClass<ProbeControl>);
    return factory;
}

// The application, a window of 1200 x 850 and (when built) the tree in it.
struct Scene
{
    // Members are initialised in this order: the application needs the factory, and the window
    // takes the address of platformWindow, which therefore has to come before it.
    RCPtr<LControlFactory> factory = LoadFactory();
    RCPtr<LHeadlessApp> app = MakeApp(factory);
    BenchWindow platformWindow;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &platformWindow);

    Scene()
    {
        app->AddRootWindow(window);
        // Selects "Skin0", the smaller sizes, before Build creates anything.
        factory->SetCurrentSkinIndex(0);
    }
    ~Scene()
    {
        // The tree goes first, then the window leaves the application, and both are released while
        // the platform window and the factory still exist.
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }

    void Build()
    {
        // The tree is created without a root window and only then put into this one, so creation
        // and attachment are separate steps.
        RCPtr<LControl> main = factory->CreateNamedControl(WideString(u"main"), RCPtr<LRootWindow>());
        window->SetRootControl(main);
    }
};

} // namespace ControlBenchTree
