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
    for (const auto& [name, back, text] :
         {std::tuple{"text", "p_white", "p_black"}, std::tuple{"textSelected", "p_blue", "p_white"},
          std::tuple{"textGray", "p_gray", "p_black"}})
        material +=
            std::string("<Look Name=\"") + name + "\"><ClientPart Name=\"" + back +
            "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/><TextProperties "
            "TextLeftRel=\"0\" TextLeftAbs=\"22\" TextRightRel=\"1\" TextRightAbs=\"0\" TextHAlign=\"0\" "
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
    material += "<LookList Name=\"L_fourteen\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        material += std::string("<Look Name=\"") +
                    (i >= 7   ? "textSelected"
                     : i == 6 ? "textGray"
                              : "text") +
                    "\" Index=\"" + std::to_string(i) + "\"/>";
    material += "</LookList><LookList Name=\"L_title\" NumLooks=\"4\"><Look Name=\"text\" Index=\"0\"/><Look "
                "Name=\"textGray\" Index=\"1\"/><Look Name=\"textSelected\" Index=\"2\"/><Look "
                "Name=\"textGray\" Index=\"3\"/></LookList></LookLists>";

    const std::string row = Control(
        "Framework.MenuItem", "templateItem",
        "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"18\" FontName=\"Arial\" "
        "FontSize=\"10\"",
        "L_fourteen",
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
    const std::string title =
        Control("Framework.ComboMenu", "File",
                "XSizeAbs=\"60\" YSizeAbs=\"20\" FontName=\"Arial\" FontSize=\"10\"", "L_title", dropDown);
    const std::string bar =
        Control("Framework.Panel", "bar", "XSizeAbs=\"400\" YSizeAbs=\"20\"", "L_gray", title);
    const std::string root =
        Control("Framework.Panel", "root", "XSizeAbs=\"400\" YSizeAbs=\"300\"", "L_gray", bar);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\">" +
           material + "<Skins><Skin Name=\"menus\">" + root +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

RCPtr<LMenuDescriptor> FileMenu()
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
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
        if (item[0] == nullptr)
            menu->InsertSeparator(menu->GetItemCount());
        else
            menu->AddItem(menu->GetItemCount(), WideString(item[0]), WideString(item[1]), true, false);
    }
    return menu;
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

struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    ButtonWindow platformWindow{400, 300};
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
    RCPtr<LRootWindow> window;
    RCPtr<LComboMenu> file;

    Scene()
    {
        BenchScene::RegisterDocument("BENCH_POPUPMENU_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_POPUPMENU_SKINS"));
        factory->RegisterControl(WideString(u"Framework.Panel"), &CreatePanel);
        factory->RegisterControl(WideString(u"Framework.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Framework.Label"), &CreateLabel);
        factory->RegisterControl(WideString(u"Framework.PopupMenu"), &CreatePopupMenu);
        factory->RegisterControl(WideString(u"Framework.MenuItem"), &CreateMenuListBoxItem);
        factory->RegisterControl(WideString(u"Framework.ComboMenu"), &CreateComboMenu);
        app = BenchScene::CreateApp(factory, u"root");
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        renderer = LGDIRenderer::Create();
        renderer->InitRenderContextInfo(RectL(0, 0, 400, 300), nullptr, false, context);
        window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        RCPtrArray<LControl> found;
        window->GetRootControl()->FindDescendantsByName(WideString(u"File"), found);
        if (found.GetCount() > 0)
            file = DynamicCastRCPtr<LComboMenu>(found.GetItem(0));
        if (const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(file)))
            dropDown->SetMenu(FileMenu());
        Paint();
    }

    ~Scene()
    {
        file = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        context = nullptr;
        renderer = nullptr;
        app = nullptr;
    }

    void Paint()
    {
        RectRegion region;
        window->TakeUpdateRegion(region);
        context->updateRegion = region;
        renderer->RenderStart(context);
        window->PaintRegion(region);
        renderer->RenderFinish(context);
    }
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
        scene.window->OnMouseMove(at, 0);
        scene.platformWindow.buttons = kMouseButtonLeft;
        scene.window->OnMouseButton(0, kMouseButtonLeft, 0, at);
        scene.Paint();
        state.PauseTiming();
        rows = GetPopupMenu(RCPtr<LControl>(scene.file))->GetItemCount();
        if (!scene.file->IsOpen())
        {
            state.SkipWithError("the press did not open File");
            break;
        }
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
