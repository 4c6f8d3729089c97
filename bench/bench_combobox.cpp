// Creating combo boxes, headless: a window of 400 x 300 whose root control
// receives each new control as a child and lets it go again.
//
// Goal (both benchmarks in the same program):
//   BM_CreateComboBox   a "Framework.ComboBox" with 17 items from its string
//       table, its list (a row template 14 high and a vertical scroll bar
//       with arrows, channel and thumb) costs per created control (counter
//       "per_control", seconds) at most 1.5x BM_CreateButton;
//   BM_CreateButton     a plain LButton with the same fourteen looks
//       ("per_control" is its whole time).
// Counters: "controls", the controls one creation makes; "items", the combo
// box's items after creation (17, or the table was not found).
#include "BenchScene.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/Scrollbar.h"
#include "framework/render/Font.h"
#include "framework/skin/ControlFactory.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace SV;

namespace
{

std::string Control(const std::string& type, const std::string& name, const std::string& attributes,
                    const std::string& looks, const std::string& children = std::string())
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"s_" +
           name + "\" LookList=\"" + looks + "\"/>" + children + "</SubControl>\n";
}

std::string Skins()
{
    std::string material = "<Colorizers>";
    const char* colours[][2] = {
        {"white", "0xFFFFFFFF"}, {"gray", "0xFFC0C0C0"}, {"black", "0xFF000000"}, {"blue", "0xFF3050C0"}};
    for (const auto& c : colours)
        material +=
            std::string("<Colorizer Name=\"") + c[0] + "\" ColorType=\"SolidFill\" Color=\"" + c[1] + "\"/>";
    material += "</Colorizers><Parts>";
    for (const auto& c : colours)
        material += std::string("<Part Name=\"p_") + c[0] +
                    "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + c[0] + "\"/>";
    material += "</Parts><Looks>";
    // A text on a colour: the combo box, the button and the rows.
    for (const auto& [name, back, text] :
         {std::tuple{"text", "p_white", "p_black"}, std::tuple{"textSelected", "p_blue", "p_white"},
          std::tuple{"textGray", "p_gray", "p_black"}})
        material +=
            std::string("<Look Name=\"") + name + "\"><ClientPart Name=\"" + back +
            "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/><TextProperties "
            "TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"0\" TextHAlign=\"0\" "
            "TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" TextVAlign=\"0.5\" "
            "TextForegroundPart=\"" +
            text + "\"/></Look>";
    for (const auto& c : colours)
        material += std::string("<Look Name=\"") + c[0] + "\"><ClientPart Name=\"p_" + c[0] +
                    "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>";
    material += "</Looks><LookLists>";
    for (const char* n : {"white", "gray", "black"})
        material += std::string("<LookList Name=\"L_") + n + "\" NumLooks=\"1\"><Look Name=\"" + n +
                    "\" Index=\"0\"/></LookList>";
    // Fourteen looks: the combo box, the button and the rows share them.
    material += "<LookList Name=\"L_fourteen\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        material += std::string("<Look Name=\"") +
                    (i >= 7   ? "textSelected"
                     : i == 6 ? "textGray"
                              : "text") +
                    "\" Index=\"" + std::to_string(i) + "\"/>";
    material += "</LookList></LookLists>";

    const std::string arrows =
        Control("Framework.Button", "dec",
                "YSizeAbs=\"12\" XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\"", "L_gray") +
        Control("Framework.Button", "inc",
                "YPlacementAnchor=\"1\" YPositionToControl=\"Client\" YPositionRel=\"1\" YSizeAbs=\"12\" "
                "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\"",
                "L_gray");
    const std::string channel = Control(
        "Framework.ScrollChannel", "channel",
        "YPositionAbs=\"12\" YSizeToControl=\"Client\" YSizeRel=\"1\" YSizeAbs=\"-24\" "
        "XSizeToControl=\"Client\" "
        "XSizeRel=\"1\" XSizeAbs=\"0\"",
        "L_white",
        Control("Framework.Button", "thumb",
                "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"10\"", "L_black"));
    const std::string bar =
        Control("Framework.ScrollBar", "vBar",
                "XIsDocked=\"True\" YIsDocked=\"True\" XPlacementAnchor=\"1\" XPositionToControl=\"Client\" "
                "XPositionRel=\"1\" XSizeAbs=\"12\" YSizeToControl=\"Client\" YSizeRel=\"1\" YSizeAbs=\"0\"",
                "L_gray", arrows + channel);
    const std::string row = Control("Framework.ListBoxItem", "templateItem",
                                    "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"14\" "
                                    "FontName=\"Arial\" FontSize=\"10\"",
                                    "L_fourteen");
    const std::string list = Control("Framework.ListBox", "listBox",
                                     "XSizeToControl=\"Parent\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"0\" "
                                     "YMaxSizeAbs=\"140\" ClipToParent=\"false\" Z_Order=\"100\"",
                                     "L_white", bar + row);
    const std::string size = "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"120\" YSizeAbs=\"20\" "
                             "FontName=\"Arial\" FontSize=\"10\"";
    const std::string combo = Control("Framework.ComboBox", "combo", size, "L_fourteen", list);
    const std::string button = Control("Framework.Button", "button", size, "L_fourteen");
    const std::string root = Control("Bench.Plain", "root", "XSizeAbs=\"400\" YSizeAbs=\"300\"", "L_gray");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\">" +
           material + "<Skins><Skin Name=\"combos\">" + root + combo + button +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

// The combo box's 17 items, as the string table "Bench.Plain|combo".
std::string Strings()
{
    std::u16string body = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Sorvane_StringTable_Definitions>"
                          u"<StringTable ID=\"Bench.Plain|combo\">";
    for (int i = 0; i < 17; ++i)
    {
        std::u16string key = u"ITEM.";
        key += char16_t(u'0' + i / 10);
        key += char16_t(u'0' + i % 10);
        std::u16string text = i == 0 ? u"RAM" : u"Preset ";
        if (i > 0)
            for (const char c : std::to_string(i))
                text += char16_t(c);
        body += u"<String ID=\"" + key + u"\"><Locale LCID=\"9\">" + text + u"</Locale></String>";
    }
    body += u"</StringTable></Sorvane_StringTable_Definitions>";
    std::string bytes("\xFF\xFE", 2);
    for (const char16_t c : body)
    {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    NullWindowServices platformWindow{400, 300};
    RCPtr<LRootWindow> window;
    RCPtr<LControl> root;

    Scene()
    {
        BenchScene::RegisterDocument("BENCH_COMBOBOX_SKINS", Skins());
        BenchScene::RegisterDocument("BENCH_COMBOBOX_STRINGS", Strings());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadStringTables(WideString(u"::BENCH_COMBOBOX_STRINGS"), WideString(u"::BENCH_NONE"), 9);
        factory->LoadSkins(WideString(u"::BENCH_COMBOBOX_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<LControl>);
        factory->RegisterControl(WideString(u"Framework.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Framework.ScrollBar"), &CreateScrollbar);
        factory->RegisterControl(WideString(u"Framework.ScrollChannel"), &CreatePanel);
        factory->RegisterControl(WideString(u"Framework.ListBox"), &CreateListBox);
        factory->RegisterControl(WideString(u"Framework.ListBoxItem"), &CreateListBoxItem);
        factory->RegisterControl(WideString(u"Framework.ComboBox"), &CreateComboBox);
        app = BenchScene::CreateApp(factory, u"root");
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        window = LRootWindow::Create(RCPtr<LRenderer>(), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        root = window->GetRootControl();
    }

    ~Scene()
    {
        root = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }

    RCPtr<LControl> Create(const char16_t* name)
    {
        return factory->CreateControl(factory->FindSkinDescriptor(WideString(name)), root);
    }
};

int64_t ControlsIn(const RCPtr<LControl>& control)
{
    RCPtrArray<LControl> all;
    return control ? int64_t(control->GetDescendants(all)) + 1 : 0;
}

void Report(benchmark::State& state, int64_t controls)
{
    state.counters["controls"] = double(controls);
    state.counters["per_control"] = benchmark::Counter(
        double(controls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CreateComboBox(benchmark::State& state)
{
    Scene scene;
    int64_t controls = 0;
    int32_t items = 0;
    for (auto _ : state)
    {
        RCPtr<LControl> combo = scene.Create(u"combo");
        benchmark::DoNotOptimize(combo.Get());
        state.PauseTiming();
        controls = ControlsIn(combo);
        if (const RCPtr<LComboBox> box = DynamicCastRCPtr<LComboBox>(combo))
            items = box->GetItemCount();
        state.ResumeTiming();
        combo->Detach();
        combo = nullptr;
    }
    Report(state, controls);
    state.counters["items"] = items;
}
BENCHMARK(BM_CreateComboBox)->Unit(benchmark::kMicrosecond);

void BM_CreateButton(benchmark::State& state)
{
    Scene scene;
    int64_t controls = 0;
    for (auto _ : state)
    {
        RCPtr<LControl> button = scene.Create(u"button");
        benchmark::DoNotOptimize(button.Get());
        state.PauseTiming();
        controls = ControlsIn(button);
        state.ResumeTiming();
        button->Detach();
        button = nullptr;
    }
    Report(state, controls);
}
BENCHMARK(BM_CreateButton)->Unit(benchmark::kMicrosecond);

} // namespace
