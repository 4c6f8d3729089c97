// Opening a menu of the menu bar, headless with the software renderer: a
// window of 400 x 300 with a bar whose title "File" holds a drop-down of
// eight items (two separators, shortcut labels and check boxes in the rows).
//
// Goal: BM_FilePressToFirstPaint, a left press on the closed title up to the
// end of the first paint of the window showing the open drop-down, at most
// 5 ms.  Closing the menu again and its paint are not timed.
// Counter "rows": the drop-down's items after opening (8, or the skin was
// not found).
#include "BenchScene.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/Label.h"
#include "framework/controls/PopupMenu.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace SV;

namespace
{

using BenchScene::Control;

// Builds the skin document from the inside out: each control's markup is passed as the children of
// the next, so the row ends up in the drop-down, the drop-down in the title, the title in the bar
// and the bar in the root. The look lists named by the controls must be among those put into the
// material, and the name "File" is the one Scene looks up.
std::string Skins()
{
    using namespace BenchScene;
    // The check box of a row starts at 2 and is 14 wide, so it ends at 16; text that starts at 22
    // clears it by 6 pixels.
    const TextPlace afterCheckBox{.left = 22};
    const std::string material =
        Material(kFourColours,
                 TextLook("text", "p_white", "p_black", afterCheckBox) +
                     TextLook("textSelected", "p_blue", "p_white", afterCheckBox) +
                     TextLook("textGray", "p_gray", "p_black", afterCheckBox) + PlainLooks(kFourColours),
                 OneLookLists({"white", "gray", "black"}) +
                     FourteenLooks("L_fourteen", "text", "textGray", "textSelected") +
                     LookList("L_title", {"text", "textGray", "textSelected", "textGray"}));

    // The label is anchored by its right edge, 4 pixels inside the row: in a row of 150 pixels its
    // 50 cover 96 to 146. The check box takes 2 to 16 of the 18 pixels of height.
    const std::string row = RowTemplate(
        "Framework.MenuItem", 18, "L_fourteen",
        "<CreateParamList><CreateParam ID=\"NOT_FOCUSABLE\" "
        "Type=\"string\">true</CreateParam></CreateParamList>" +
            Control("Framework.Button", "checkBox",
                    "XPositionAbs=\"2\" YPositionAbs=\"2\" XSizeAbs=\"14\" YSizeAbs=\"14\"", "L_fourteen") +
            Control("Framework.Label", "hotKeyLabel",
                    "XPlacementAnchor=\"1\" XPositionRel=\"1\" XPositionAbs=\"-4\" XSizeAbs=\"50\" "
                    "YSizeToControl=\"Client\" YSizeRel=\"1\" YSizeAbs=\"0\"",
                    "L_fourteen"));
    const std::string dropDown = Control("Framework.PopupMenu", "popupMenu",
                                         "YPositionRel=\"1\" YPositionAbs=\"0\" XSizeAbs=\"150\" "
                                         "YSizeAbs=\"18\" FontName=\"Arial\" FontSize=\"10\"",
                                         "L_white", row);
    // The press in the benchmark aims at the middle of these 60 x 20 pixels, so a change of size
    // here has to be carried over to that point.
    const std::string title =
        Control("Framework.ComboMenu", "File",
                "XSizeAbs=\"60\" YSizeAbs=\"20\" FontName=\"Arial\" FontSize=\"10\"", "L_title", dropDown);
    const std::string bar =
        Control("Framework.Panel", "bar", "XSizeAbs=\"400\" YSizeAbs=\"20\"", "L_gray", title);
    const std::string root =
        Control("Framework.Panel", "root", "XSizeAbs=\"400\" YSizeAbs=\"300\"", "L_gray", bar);
    return Document(material, "menus", root);
}

RCPtr<LMenuDescriptor> FileMenu()
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    // A null caption marks a separator. The order here is the order in the menu, as entries are
    // only appended.
    const char16_t* items[][2] = {{u"Load Preset...", u"NID_LOAD"},
                                  {u"Save Preset...", u"NID_SAVE"},
                                  {nullptr, nullptr},
                                  {u"Send Preset", u"NID_SEND"},
                                  {u"Retrieve Preset", u"NID_RETRIEVE"},
                                  {nullptr, nullptr},
                                  {u"Export Binary Data", u"NID_EXPORT"},
                                  {u"Exit", u"NID_EXIT"}};
    for (const auto& item : items)
    {
        // The current count serves as the insert position and is read anew for each entry, so the
        // first separator goes in at 2, after the two preset commands.
        if (item[0] == nullptr)
            menu->InsertSeparator(menu->GetItemCount());
        else
            menu->AddItem(menu->GetItemCount(), WideString(item[0]), WideString(item[1]), true, false);
    }
    return menu;
}

// The window painted by the software renderer.
struct Scene : BenchScene::Scene<LHeadlessApp, BenchScene::ButtonWindow>
{
    RCPtr<LComboMenu> file;

    Scene()
        : BenchScene::Scene<LHeadlessApp, BenchScene::ButtonWindow>(
              BenchScene::CreateFactory("BENCH_POPUPMENU_SKINS", Skins(),
                                        {{u"Framework.Panel", &CreatePanel},
                                         {u"Framework.Button", &CreateButton},
                                         {u"Framework.Label", &CreateLabel},
                                         {u"Framework.PopupMenu", &CreatePopupMenu},
                                         {u"Framework.MenuItem", &CreateMenuListBoxItem},
                                         {u"Framework.ComboMenu", &CreateComboMenu}}),
              400, 300, BenchScene::Painter::SoftwarePainted)
    {
        // The title can only be looked up once the base class has built the window's tree. It may
        // come back null, which the benchmark checks before its loop.
        file = Find<LComboMenu>(u"File");
        if (const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(file)))
            dropDown->SetMenu(FileMenu());
        // Paints the closed menu once, so that the first timed paint does not also carry the
        // window's initial one.
        Paint();
    }

    // Lets go of the title before the base class's destructor runs.
    ~Scene() { file = nullptr; }
};

void BM_FilePressToFirstPaint(benchmark::State& state)
{
    Scene scene;
    if (!scene.file)
    {
        state.SkipWithError("no File title");
        return;
    }
    const PointT<int32_t> at(30, 10);
    int32_t rows = 0;
    for (auto _ : state)
    {
        // The pointer is moved onto the title before the press, and the platform window reports
        // the button as held before the event arrives, so state and event agree.
        scene.window->OnMouseMove(at, 0);
        scene.platformWindow.buttons = kMouseButtonLeft;
        scene.window->OnMouseButton(0, kMouseButtonLeft, 0, at);
        scene.Paint();
        // The checks and the closing below stay outside the measured time.
        state.PauseTiming();
        rows = GetPopupMenu(RCPtr<LControl>(scene.file))->GetItemCount();
        // Without this check a press that opened nothing would pass as a very fast one.
        if (!scene.file->IsOpen())
        {
            state.SkipWithError("the press did not open File");
            break;
        }
        // Undoes the press in full: button up, menu closed, focus back on the root. The paint then
        // shows the closed state, so the next iteration's timed paint again has the opening to
        // draw.
        scene.platformWindow.buttons = 0;
        scene.window->OnMouseButton(1, kMouseButtonLeft, 0, at);
        scene.file->SetOpen(false);
        scene.window->GetRootControl()->SetFocus(true);
        scene.Paint();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FilePressToFirstPaint)->Unit(benchmark::kMicrosecond);

} // namespace
