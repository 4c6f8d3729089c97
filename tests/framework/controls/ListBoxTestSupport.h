// Helpers of the list box tests, run headless in a fake window of 400 x 300:
// SkinScene shows one scene of the standard controls' test skin
// (data/Controls.xml) with pointer input; Scene builds a skin given as an XML
// string (a list box "list" with a corner, both scroll bars and a row
// template with fourteen looks, or any other controls).
#pragma once

#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/ScrollViewTestSupport.h"
#include "framework/controls/Label.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/ToolTip.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/SkinTestSupport.h"

#include <string>
#include <vector>

namespace ListBoxTest
{

using namespace SV;
using ScrollViewTest::Counter;
using ScrollViewTest::Narrow;

// Fourteen row looks, each the white "label" look.
inline std::string RowLookList()
{
    std::string list = "<LookList Name=\"L_row\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        list += "<Look Name=\"label\" Index=\"" + std::to_string(i) + "\"/>";
    return list + "</LookList>";
}

// A row of the class "Test.ListBoxItem" named name, rowHeight high, as wide
// as its parent's client area.
inline std::string Row(const std::string& name, int rowHeight, const std::string& attributes = "")
{
    return "<SubControl Class=\"Test.ListBoxItem\" Name=\"" + name +
           "\" XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"" +
           std::to_string(rowHeight) + "\" FontName=\"Arial\" FontSize=\"10\" " + attributes +
           "><Skin Name=\"s_" + name + "\" LookList=\"L_row\"/></SubControl>";
}

// The list "list" at (0, 0) of w x h with a corner of 17, both bars and a
// template of rowHeight (none when 0).
inline std::string List(int w, int h, int rowHeight, const std::string& className = "Test.ListBox")
{
    std::string parts = ScrollViewTest::Corner(17) + ScrollViewTest::Bar(true) + ScrollViewTest::Bar(false);
    if (rowHeight > 0)
        parts += Row("templateItem", rowHeight);
    return "<SubControl Class=\"" + className + "\" Name=\"list\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) + "\"><Skin Name=\"s_list\" LookList=\"L_white\"/>" + parts +
           "</SubControl>";
}

// The application over one skin holding "root" with the controls, and the
// window showing it; extra registers further control classes first.
class Scene
{
public:
    explicit Scene(const std::string& controls,
                   const std::vector<std::pair<std::u16string, ControlCreateFunction>>& extra = {})
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        std::string material = PaintTest::Material();
        material.insert(material.rfind("</LookLists>"), RowLookList());
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "LB_SKINS",
                  SkinTest::SkinDocument(material + "<Skins><Skin Name=\"lists\">" +
                                         ScrollViewTest::Root(controls) + "</Skin></Skins>")}});
            factory->LoadSkins(WideString(u"::LB_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Plain"), &CreateControlOfClass<LControl>);
        factory->RegisterControl(WideString(u"Framework.ScrollBar"), &CreateScrollbar);
        factory->RegisterControl(WideString(u"Test.ListBox"), &CreateControlOfClass<LListBox>);
        factory->RegisterControl(WideString(u"Test.ListBoxItem"), &CreateControlOfClass<LListBoxItem>);
        for (const auto& e : extra)
            factory->RegisterControl(WideString(e.first.c_str()), e.second);
        app = ControlTest::TestApp::Create(factory);
        window = LRootWindow::Create(RCPtr<LRenderer>(), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
    }

    ~Scene()
    {
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    RCPtr<LControl> Find(const char16_t* name) const
    {
        const RCPtr<LControl>& root = window->GetRootControl();
        if (!root)
            return RCPtr<LControl>();
        RCPtrArray<LControl> all;
        root->FindDescendantsByName(WideString(name), all);
        return all.GetCount() > 0 ? all.GetItem(0) : RCPtr<LControl>();
    }
    RCPtr<LListBox> List(const char16_t* name = u"list") const
    {
        return DynamicCastRCPtr<LListBox>(Find(name));
    }

    RCPtr<LControlFactory> factory;
    RCPtr<ControlTest::TestApp> app;
    ControlTest::FakeWindow fake;
    RCPtr<LRootWindow> window;
};

// The test application, noting where the pointer was sent (screen
// coordinates).
class ListTestApp : public ControlTest::TestApp
{
public:
    explicit ListTestApp(const RCPtr<LControlFactory>& factory) : ControlTest::TestApp(factory) {}

    SVRESULT SetCursorPos(const PointT<int32_t>& screenPoint) override
    {
        cursorMoves.push_back(screenPoint);
        return S_OK;
    }

    std::vector<PointT<int32_t>> cursorMoves;

protected:
    ~ListTestApp() override = default;
};

// The application over the standard controls' test skin (data/Controls.xml,
// skin "controls"), showing one of its top-level scenes in a fake window of
// 400 x 300 (client origin 100, 50 on the screen).  overrides gives some
// class names other create functions (a test's derived class).
class SkinScene
{
public:
    // strings: the string tables' body (StringTable elements), none when
    // empty.
    explicit SkinScene(const char16_t* sceneName,
                       const std::vector<std::pair<std::u16string, ControlCreateFunction>>& overrides = {},
                       const std::u16string& strings = {})
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        if (!strings.empty())
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "SCENE_STRINGS", SkinTest::StringTableDocument(strings)}});
            factory->LoadStringTables(WideString(u"::SCENE_STRINGS"), WideString(u"::SCENE_NONE"), 9);
        }
        loadResult = factory->LoadSkins(WideString(u"::CONTROLS_SKINS"));
        for (const auto& o : overrides)
            factory->RegisterControl(WideString(o.first.c_str()), o.second);
        const std::pair<const char16_t*, ControlCreateFunction> standard[] = {
            {u"Framework.Panel", &CreatePanel},
            {u"Framework.Button", &CreateButton},
            {u"Framework.ScrollChannel", &CreatePanel},
            {u"Framework.ScrollBar", &CreateScrollbar},
            {u"Framework.Label", &CreateLabel},
            {u"Framework.ToolTip", &CreateToolTip},
            {u"Framework.ListBox", &CreateListBox},
            {u"Framework.listboxNoScroll", &CreateListBox},
            {u"Framework.ListBoxItem", &CreateListBoxItem},
            {u"Framework.OverlayButton", &CreateListBoxItem},
        };
        for (const auto& s : standard)
            factory->RegisterControl(WideString(s.first), s.second);
        app = RCPtr<ListTestApp>(new ListTestApp(factory));
        app->ticks = 10000;
        // A real renderer measures the item texts.
        window = LRootWindow::Create(RCPtr<LRenderer>(LGDIRenderer::Create()), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(sceneName));
    }

    ~SkinScene()
    {
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }

    SkinScene(const SkinScene&) = delete;
    SkinScene& operator=(const SkinScene&) = delete;

    RCPtr<LControl> Find(const char16_t* name) const
    {
        const RCPtr<LControl>& root = window->GetRootControl();
        if (!root)
            return RCPtr<LControl>();
        RCPtrArray<LControl> all;
        root->FindDescendantsByName(WideString(name), all);
        return all.GetCount() > 0 ? all.GetItem(0) : RCPtr<LControl>();
    }
    RCPtr<LListBox> List(const char16_t* name = u"list") const
    {
        return DynamicCastRCPtr<LListBox>(Find(name));
    }

    // Pointer input in window client coordinates; modifiers is the mouse
    // modifier word (Ctrl 0x01, Shift 0x08).
    void Move(int32_t x, int32_t y, uint32_t modifiers = 0)
    {
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, modifiers);
    }
    // action 0 press, 2 double click; button 1 left, 4 right.
    void Press(int32_t x, int32_t y, uint32_t modifiers = 0, int32_t button = kMouseButtonLeft,
               int32_t action = 0)
    {
        Move(x, y, modifiers);
        fake.buttons |= uint32_t(button);
        window->OnMouseButton(action, button, modifiers, fake.pointer);
    }
    void Release(uint32_t modifiers = 0, int32_t button = kMouseButtonLeft)
    {
        fake.buttons &= ~uint32_t(button);
        window->OnMouseButton(1, button, modifiers, fake.pointer);
    }
    void Click(int32_t x, int32_t y, uint32_t modifiers = 0, int32_t button = kMouseButtonLeft)
    {
        Press(x, y, modifiers, button);
        Release(modifiers, button);
    }
    // A second click that completes a double click.
    void DoubleClick(int32_t x, int32_t y, int32_t button = kMouseButtonLeft)
    {
        Click(x, y, 0, button);
        Press(x, y, 0, button, 2);
        Release(0, button);
    }
    SVRESULT Wheel(int32_t x, int32_t y, int32_t direction, uint32_t modifiers = 0)
    {
        Move(x, y);
        return window->OnMouseWheel(fake.pointer, modifiers, direction);
    }

    RCPtr<LControlFactory> factory;
    SVRESULT loadResult = S_OK;
    RCPtr<ListTestApp> app;
    ControlTest::FakeWindow fake;
    RCPtr<LRootWindow> window;
};

// The items' texts joined by "|".
inline std::string Texts(LListBox& list)
{
    std::string out;
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        out += (i > 0 ? "|" : "") + Narrow(std::u16string_view(list.GetItemText(i).GetData()));
    return out;
}

// The selected indices joined by ",".
inline std::string Selected(LListBox& list)
{
    std::string out;
    for (uint32_t i : list.GetSelectedIndices())
        out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
}

inline WideString W(const char* text)
{
    std::u16string wide;
    for (const char* c = text; *c != 0; ++c)
        wide += char16_t(static_cast<unsigned char>(*c));
    return WideString(wide.c_str());
}

// Fills the list with one text item per text.
inline void Fill(LListBox& list, const std::vector<const char*>& texts)
{
    for (const char* text : texts)
        list.InsertItem(list.GetItemCount(), MakeTextItem(W(text)));
}

} // namespace ListBoxTest
