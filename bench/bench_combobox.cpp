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

using BenchScene::Control;

std::string Skins()
{
    using namespace BenchScene;
    // A text on a colour: the combo box, the button and the rows.  Fourteen
    // looks: the combo box, the button and the rows share them.
    const std::string material =
        Material(kFourColours,
                 TextLook("text", "p_white", "p_black") + TextLook("textSelected", "p_blue", "p_white") +
                     TextLook("textGray", "p_gray", "p_black") + PlainLooks(kFourColours),
                 OneLookLists({"white", "gray", "black"}) +
                     FourteenLooks("L_fourteen", "text", "textGray", "textSelected"));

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
    const std::string row = RowTemplate("Framework.ListBoxItem", 14, "L_fourteen");
    const std::string list = Control("Framework.ListBox", "listBox",
                                     "XSizeToControl=\"Parent\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"0\" "
                                     "YMaxSizeAbs=\"140\" ClipToParent=\"false\" Z_Order=\"100\"",
                                     "L_white", bar + row);
    const std::string size = "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"120\" YSizeAbs=\"20\" "
                             "FontName=\"Arial\" FontSize=\"10\"";
    const std::string combo = Control("Framework.ComboBox", "combo", size, "L_fourteen", list);
    const std::string button = Control("Framework.Button", "button", size, "L_fourteen");
    const std::string root = Control("Bench.Plain", "root", "XSizeAbs=\"400\" YSizeAbs=\"300\"", "L_gray");
    return Document(material, "combos", root + combo + button);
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

struct Scene : BenchScene::Scene<>
{
    Scene() : BenchScene::Scene<>(Factory(), 400, 300) {}

    static RCPtr<LControlFactory> Factory()
    {
        BenchScene::RegisterDocument("BENCH_COMBOBOX_STRINGS", Strings());
        return BenchScene::CreateFactory("BENCH_COMBOBOX_SKINS", Skins(),
                                         {{u"Bench.Plain", &CreateControlOfClass<LControl>},
                                          {u"Framework.Button", &CreateButton},
                                          {u"Framework.ScrollBar", &CreateScrollbar},
                                          {u"Framework.ScrollChannel", &CreatePanel},
                                          {u"Framework.ListBox", &CreateListBox},
                                          {u"Framework.ListBoxItem", &CreateListBoxItem},
                                          {u"Framework.ComboBox", &CreateComboBox}},
                                         u"::BENCH_COMBOBOX_STRINGS");
    }
};

void BM_CreateComboBox(benchmark::State& state)
{
    Scene scene;
    int32_t items = 0;
    BenchScene::TimeCreation(state, scene, u"combo",
                             [&items](const RCPtr<LControl>& combo)
                             {
                                 if (const RCPtr<LComboBox> box = DynamicCastRCPtr<LComboBox>(combo))
                                     items = box->GetItemCount();
                             });
    state.counters["items"] = items;
}
BENCHMARK(BM_CreateComboBox)->Unit(benchmark::kMicrosecond);

void BM_CreateButton(benchmark::State& state)
{
    Scene scene;
    BenchScene::TimeCreation(state, scene, u"button");
}
BENCHMARK(BM_CreateButton)->Unit(benchmark::kMicrosecond);

} // namespace
