// Helpers of the panel and tab-control tests: a panel class that records the
// keys climbing through it, a listener of the tab control's notifications
// that may change the selection it is told about, and a window over a skin
// held in memory with the panel, tab-control and button types registered.
#pragma once

#include "FocusTestSupport.h"
#include "PaintTestSupport.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/TabControl.h"

#include <functional>
#include <string>
#include <vector>

namespace PanelTest
{

using namespace SV;
using namespace FocusTest;
using ControlTest::Params;

// The panel class "Test.Panel": a plain panel that records
//   "Tab name"       its OnTabKey ran (" ctrl" when the key had Ctrl,
//                    " origin0" for a key passed on by a child container);
//   "Unhandled name" its OnChildKeyUnhandled ran;
//   "KeyDown name"   its OnKeyDown ran (as the focus control).
class LogPanel : public LPanel
{
public:
    LogPanel(const RCPtr<LControl>& parent, const WideString& name) : LPanel(parent, name) {}

    SVRESULT OnTabKey(const RCPtr<LKeyParam>& key) override
    {
        std::string line = "Tab " + Narrow(GetName());
        if (key && key->key.IsCtrl())
            line += " ctrl";
        if (key && key->origin == 0)
            line += " origin0";
        Events().push_back(line);
        return LPanel::OnTabKey(key);
    }
    SVRESULT OnChildKeyUnhandled(const RCPtr<LKeyParam>& key) override
    {
        Events().push_back("Unhandled " + Narrow(GetName()));
        return LPanel::OnChildKeyUnhandled(key);
    }
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override
    {
        Events().push_back("KeyDown " + Narrow(GetName()));
        return LPanel::OnKeyDown(key);
    }
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        if (!sender && notification)
        {
            const std::string id = Narrow(GetNotificationIdText(notification->GetId()));
            if (id != "NID_SIBLING_KEY")
                Events().push_back("Direct " + Narrow(GetName()) + " " + id);
        }
        return LPanel::ReceiveNotification(sender, notification);
    }

protected:
    ~LogPanel() override = default;
};

// <SubControl Class="Test.Panel" Name="name" attributes>children</SubControl>,
// 20 x 20 unless the attributes say otherwise.
inline std::string Panel(const std::string& name, const std::string& attributes = std::string(),
                         const std::string& children = std::string())
{
    return ControlTest::Sub(name, children, "XSizeAbs=\"20\" YSizeAbs=\"20\" " + attributes, "Test.Panel");
}

// A control of any class at (x, y) of size w x h with a plain white look
// (the mouse finds children only through a container's looks).
inline std::string Placed(const std::string& type, const std::string& name, int x, int y, int w, int h,
                          const std::string& children = std::string(), const std::string& attributes = std::string())
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) + "\" YSizeAbs=\"" +
           std::to_string(h) + "\" " + attributes + "><Skin Name=\"s_" + name + "\" LookList=\"L_white\"/>" +
           children + "</SubControl>";
}

// The application over one skin per entry of skins ("main", then "skin1",
// "skin2" ...; each holds the top control named in Show) with "Test.Key",
// "Test.Panel", "Framework.Panel", "Framework.TabControl" and
// "Framework.Button" registered, a fake platform window of 400 x 300 and the
// root window, registered with the application.
class PanelFixture
{
public:
    explicit PanelFixture(const std::vector<std::string>& skins, const std::u16string& strings = std::u16string())
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        std::string body;
        for (size_t i = 0; i < skins.size(); ++i)
            body += ControlTest::Skin(i == 0 ? "main" : "skin" + std::to_string(i), skins[i]);
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "PT_SKINS", SkinTest::SkinDocument(PaintTest::Material() + "<Skins>" + body + "</Skins>")},
                 {"SVXML", "PT_STRINGS", SkinTest::StringTableDocument(strings)}});
            if (!strings.empty())
                factory->LoadStringTables(WideString(u"::PT_STRINGS"), WideString(u"::PT_NONE"), 9);
            loadResult = factory->LoadSkins(WideString(u"::PT_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Key"), &CreateControlOfClass<KeyControl>);
        factory->RegisterControl(WideString(u"Test.Panel"), &CreateControlOfClass<LogPanel>);
        factory->RegisterControl(WideString(kPanelTypeName), &CreatePanel);
        factory->RegisterControl(WideString(kTabControlTypeName), &CreateTabControl);
        factory->RegisterControl(WideString(kButtonTypeName), &CreateButton);
        app = TestApp::Create(factory);
        window = LRootWindow::Create(nullptr, &fake);
        app->AddRootWindow(window);
        Events().clear();
    }
    explicit PanelFixture(const std::string& controls, const std::u16string& strings = std::u16string())
        : PanelFixture(std::vector<std::string>{controls}, strings)
    {
    }

    ~PanelFixture()
    {
        if (listener)
            listener->UnregisterAllNotifications();
        listener = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
        Events().clear();
    }

    PanelFixture(const PanelFixture&) = delete;
    PanelFixture& operator=(const PanelFixture&) = delete;

    // Installs the named top control (the window has the keyboard focus, so
    // the control is given the focus) and empties the record.
    RCPtr<LControl> Show(const char16_t* name)
    {
        window->SetRootControlByName(WideString(name));
        Events().clear();
        return window->GetRootControl();
    }

    RCPtr<LControl> Find(const char* name) const
    {
        const RCPtr<LControl>& root = window->GetRootControl();
        if (!root)
            return RCPtr<LControl>();
        std::u16string wide;
        for (const char* c = name; *c != 0; ++c)
            wide += char16_t(*c);
        if (ControlTest::U(root->GetName()) == wide)
            return root;
        RCPtrArray<LControl> found;
        root->FindDescendantsByName(WideString(wide.c_str()), found);
        return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
    }

    LPanel* P(const char* name) const { return dynamic_cast<LPanel*>(Find(name).Get()); }
    LTabControl* Tabs(const char* name = "tabs") const { return dynamic_cast<LTabControl*>(Find(name).Get()); }

    // The name of the window's focus control ("-" for none).
    std::string FocusName() const
    {
        const RCPtr<LControl>& focus = window->GetFocusControl();
        return focus ? Narrow(focus->GetName()) : std::string("-");
    }

    // Listens on the window's queue and the application's notification
    // centre (the hot keys post there).
    void ListenToHotKeys(const std::vector<const char16_t*>& windowIds, const std::vector<const char16_t*>& appIds)
    {
        if (!listener)
            listener = Listener::Create();
        listener->Listen(RCPtr<LNotificationDistributor>(window), "window", windowIds);
        listener->Listen(RCPtr<LNotificationDistributor>(GetNotificationCenter()), "app", appIds);
    }

    // One pass of the pump without the idle flag (delivers what the hot keys
    // posted).
    void Pump() { app->ProcessNotifications(false); }

    // A key through the window to its focus control, then one pump pass.
    SVRESULT Press(const RCPtr<LKeyParam>& key)
    {
        const SVRESULT result = window->DispatchKey(key);
        Pump();
        return result;
    }
    SVRESULT Press(uint32_t virtualKey, uint32_t modifiers = 0) { return Press(KeyOf(virtualKey, modifiers)); }

    // A left click at (x, y) in window coordinates: move, press, release.
    void Click(int32_t x, int32_t y)
    {
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, 0);
        fake.buttons |= uint32_t(kMouseButtonLeft);
        window->OnMouseButton(0, kMouseButtonLeft, 0, fake.pointer);
        fake.buttons &= ~uint32_t(kMouseButtonLeft);
        window->OnMouseButton(1, kMouseButtonLeft, 0, fake.pointer);
    }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    SVRESULT loadResult = E_FAIL;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<Listener> listener;
};

// Records the tab control's notifications into Events():
//   "clicked tB"              "NID_TAB_BUTTON_CLICKED" with the button tB;
//   "unselect 0->1"           "NID_TAB_BECOMING_UNSELECTED" {old 0, new 1};
//   "selected pB" / "selected -"  "NID_TAB_SELECTED" with the page (or none).
// onUnselect, when set, may change the parameter after it is recorded.
class TabListener : public LNotificationClient
{
public:
    static RCPtr<TabListener> Create() { return RCPtr<TabListener>(new TabListener()); }

    void Listen(const RCPtr<LControl>& tabs)
    {
        for (const char16_t* id : {NID_TAB_BUTTON_CLICKED, NID_TAB_BECOMING_UNSELECTED, NID_TAB_SELECTED})
            RegisterNotification(RCPtr<LNotificationDistributor>(tabs), id);
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        const std::string id = Narrow(GetNotificationIdText(notification->GetId()));
        if (id == "NID_TAB_BECOMING_UNSELECTED")
        {
            const RCPtr<LTabBecomingUnselectedParams> params =
                notification->GetParameterAs<LTabBecomingUnselectedParams>();
            if (!params)
            {
                Events().push_back("unselect ?");
                return 0;
            }
            ++unselectCalls;
            Events().push_back("unselect " + std::to_string(params->oldTabIndex) + "->" +
                               std::to_string(params->newTabIndex));
            if (onUnselect)
                onUnselect(*params);
        }
        else
        {
            const RCPtr<LControl> control = notification->GetParameterAs<LControl>();
            Events().push_back((id == "NID_TAB_SELECTED" ? "selected " : "clicked ") +
                               (control ? Narrow(control->GetName()) : std::string("-")));
        }
        return 0;
    }

    std::function<void(LTabBecomingUnselectedParams&)> onUnselect;
    int unselectCalls = 0;

protected:
    ~TabListener() override = default;
};

} // namespace PanelTest
