// Helpers of the focus, key-routing and condition tests: a control class
// that records its key hook, its direct notifications, its condition hook and
// its drags; a listener that records the notifications of the controls it
// listens to; and a window with a tree built from a skin held in memory.
#pragma once

#include "ControlTestSupport.h"
#include "framework/skin/SkinTestSupport.h"

#include "framework/controlbase/HotKeys.h"
#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FocusTest
{

using namespace SV;
using ControlTest::FakeWindow;
using ControlTest::kConditionIds;
using ControlTest::TestApp;
using ControlTest::U;

inline std::string Narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += char(c);
    return out;
}

inline std::string Narrow(const WideString& text)
{
    return Narrow(std::u16string_view(text.GetData(), text.GetLength()));
}

// The shared record of what happened, one line per event.
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Lines of the record that begin with prefix.
inline std::vector<std::string> EventsStartingWith(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : Events())
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    return out;
}

// The control class "Test.Key":
//   "KeyDown name"            its OnKeyDown ran (answering keyDownResult);
//   "Direct name NID_..."     a notification delivered to it with no sender
//                             (a local hot key, a menu command), except the
//                             "NID_SIBLING_KEY" offers themselves;
//   "BeginDrag name", "EndDrag name";
//   "Conditions name old new" its OnConditionsChanged (with logConditions).
class KeyControl : public LControl
{
public:
    KeyControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override
    {
        Events().push_back("KeyDown " + Narrow(GetName()) + (key && key->origin == 0 ? " origin0" : ""));
        return keyDownResult;
    }
    bool CanLoseFocus() override { return canLoseFocus; }
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        if (!sender && notification)
        {
            const std::string id = Narrow(GetNotificationIdText(notification->GetId()));
            if (id != "NID_SIBLING_KEY")
                Events().push_back("Direct " + Narrow(GetName()) + " " + id);
        }
        return LControl::ReceiveNotification(sender, notification);
    }
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override
    {
        if (logConditions)
        {
            char text[64];
            std::snprintf(text, sizeof text, " %#x %#x", unsigned(param->oldMask), unsigned(param->newMask));
            Events().push_back("Conditions " + Narrow(GetName()) + text);
        }
        if (dragModeOnLeftDown != 0 && (param->newMask & kConditionLeftDown) != 0)
            dragMode = dragModeOnLeftDown;
        return LControl::OnConditionsChanged(param);
    }
    SVRESULT BeginDrag() override
    {
        Events().push_back("BeginDrag " + Narrow(GetName()));
        return S_OK;
    }
    SVRESULT EndDrag() override
    {
        Events().push_back("EndDrag " + Narrow(GetName()));
        return S_OK;
    }

    // The flags the mouse and drag code set, for driving the conditions.
    using LControl::captured;
    using LControl::dragMode;
    using LControl::hasFocus;
    using LControl::hover;
    using LControl::leftDown;
    using LControl::leftDrag;
    using LControl::savedCursor;

    SVRESULT keyDownResult = 1;
    bool canLoseFocus = true;
    bool logConditions = false;
    int32_t dragModeOnLeftDown = 0;

protected:
    ~KeyControl() override = default;
};

inline KeyControl* AsKey(const RCPtr<LControl>& control)
{
    return dynamic_cast<KeyControl*>(control.Get());
}

// Records "tag:NID_..." for every notification it receives.
class Listener : public LNotificationClient
{
public:
    static RCPtr<Listener> Create() { return RCPtr<Listener>(new Listener()); }

    // Listens to the ids on the distributor; tag names it in the record.
    void Listen(const RCPtr<LNotificationDistributor>& distributor, const std::string& tag,
                const std::vector<const char16_t*>& ids)
    {
        for (const char16_t* id : ids)
        {
            RegisterNotification(distributor, id);
            tags.push_back({distributor.Get(), tag});
        }
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        std::string tag = "?";
        for (const auto& entry : tags)
            if (entry.first == sender.Get())
                tag = entry.second;
        Events().push_back(tag + ":" + Narrow(GetNotificationIdText(notification->GetId())));
        return 0;
    }

    std::vector<std::pair<const LNotificationDistributor*, std::string>> tags;

protected:
    ~Listener() override = default;
};

// The condition notifications.
inline const std::vector<const char16_t*>& ConditionIds()
{
    static const std::vector<const char16_t*> ids(std::begin(kConditionIds), std::end(kConditionIds));
    return ids;
}

// The test application with cursors: "UI_CURSOR_ARROW" is kArrowCursor,
// every other name 0.
inline constexpr CursorHandle kArrowCursor = 1001;

class CursorApp : public TestApp
{
public:
    explicit CursorApp(const RCPtr<LControlFactory>& factory) : TestApp(factory) {}

    CursorHandle LoadCursor(const WideString& name) override
    {
        return U(name) == u"UI_CURSOR_ARROW" ? kArrowCursor : 0;
    }

protected:
    ~CursorApp() override = default;
};

// <SubControl Class="Test.Key" Name="name" attributes>children</SubControl>.
inline std::string Key(const std::string& name, const std::string& attributes = std::string(),
                       const std::string& children = std::string())
{
    return ControlTest::Sub(name, children, "XSizeAbs=\"20\" YSizeAbs=\"20\" " + attributes, "Test.Key");
}

// A string table of a control of class Test.Key (the top control's: the
// application name) with the given entries (id, text).
inline std::u16string Table(const std::u16string& id,
                            const std::vector<std::pair<std::u16string, std::u16string>>& entries)
{
    std::u16string text = u"<StringTable ID=\"" + id + u"\">";
    for (const auto& entry : entries)
        text +=
            u"<String ID=\"" + entry.first + u"\"><Locale LCID=\"9\">" + entry.second + u"</Locale></String>";
    return text + u"</StringTable>";
}

// A key as the platform window makes it: a virtual key with the key-message
// bit and the modifier word (KeyCode::kModCtrl, kModShift ...); origin 1.
inline RCPtr<LKeyParam> KeyOf(uint32_t virtualKey, uint32_t modifiers = 0)
{
    return LKeyParam::Create(KeyCode(virtualKey, true, 0, modifiers), 1);
}

// The virtual key of the function key F<number>.
constexpr uint32_t FunctionKey(uint32_t number)
{
    return VirtualKey::kF1 + number - 1;
}

// The application, a skin "main" holding the given controls (a string-table
// document when strings is not empty; looks from lookMaterial, a
// <Colorizers>...<LookLists> block, when given), a fake platform window of
// 400 x 300 and the root window, registered with the application.
class FocusFixture
{
public:
    explicit FocusFixture(const std::string& controls, const std::u16string& strings = std::u16string(),
                          const std::string& lookMaterial = std::string())
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "FT_SKINS",
                  SkinTest::SkinDocument((lookMaterial.empty() ? std::string("<LookLists/>") : lookMaterial) +
                                         "<Skins>" + ControlTest::Skin("main", controls) + "</Skins>")},
                 {"SVXML", "FT_STRINGS", SkinTest::StringTableDocument(strings)}});
            if (!strings.empty())
                factory->LoadStringTables(WideString(u"::FT_STRINGS"), WideString(u"::FT_NONE"), 9);
            loadResult = factory->LoadSkins(WideString(u"::FT_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Key"), &CreateControlOfClass<KeyControl>);
        app = RCPtr<TestApp>(new CursorApp(factory));
        window = LRootWindow::Create(nullptr, &fake);
        app->AddRootWindow(window);
        Events().clear();
    }

    ~FocusFixture()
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

    // Installs the named top-level control (the window has the keyboard
    // focus, so the control is given the focus) and empties the record.
    RCPtr<LControl> Show(const char16_t* name)
    {
        window->SetRootControl(factory->CreateNamedControl(WideString(name), RCPtr<LRootWindow>()));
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
        if (U(root->GetName()) == wide)
            return root;
        RCPtrArray<LControl> found;
        root->FindDescendantsByName(WideString(wide.c_str()), found);
        return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
    }

    KeyControl* K(const char* name) const { return AsKey(Find(name)); }

    // The focus flags of the whole tree, depth first: "name:F" for the
    // focus control, "name:C" for a control that contains it, others left
    // out; then "| window:<focus control>".
    std::string FocusState() const
    {
        std::string out;
        const RCPtr<LControl>& root = window->GetRootControl();
        if (root)
            Collect(root, out);
        const RCPtr<LControl>& focus = window->GetFocusControl();
        out += "| window:" + (focus ? Narrow(focus->GetName()) : std::string("-"));
        return out;
    }

    // Listens to the ids on the control (tagged with its name).
    void Listen(const char* name, const std::vector<const char16_t*>& ids)
    {
        if (!listener)
            listener = Listener::Create();
        const RCPtr<LControl> control = Find(name);
        ASSERT_TRUE(control) << name;
        listener->Listen(RCPtr<LNotificationDistributor>(control), name, ids);
    }

    // Listens on the window's queue and the application's notification
    // centre (the hot keys post there).
    void ListenToHotKeys(const std::vector<const char16_t*>& windowIds,
                         const std::vector<const char16_t*>& appIds)
    {
        if (!listener)
            listener = Listener::Create();
        listener->Listen(RCPtr<LNotificationDistributor>(window), "window", windowIds);
        listener->Listen(RCPtr<LNotificationDistributor>(GetNotificationCenter()), "app", appIds);
    }

    // One pass of the pump without the idle flag (delivers what the hot keys
    // posted).
    void Pump() { app->ProcessNotifications(false); }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    SVRESULT loadResult = E_FAIL;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<Listener> listener;

private:
    static void Collect(const RCPtr<LControl>& control, std::string& out)
    {
        if (control->HasFocus())
            out += Narrow(control->GetName()) + ":F ";
        else if (control->ContainsFocus())
            out += Narrow(control->GetName()) + ":C ";
        for (int32_t i = 0; i < control->GetChildCount(); ++i)
            Collect(control->GetChild(i), out);
    }
};

} // namespace FocusTest
