// Helpers of the button tests: an application over one skin of buttons, a
// fake platform window of 400 x 300, the clock in the test's hands, input
// through the root window's entry points, and a listener that writes the
// buttons' notifications into one ordered list.
#pragma once

#include "PaintTestSupport.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/runtime/NotificationCenter.h"

#include <string>
#include <vector>

namespace ButtonTest
{

using namespace SV;
using ControlTest::FakeWindow;
using ControlTest::TestApp;
using ControlTest::U;
using Lines = std::vector<std::string>;

inline std::string Narrow(const WideString& text)
{
    std::string out;
    for (char16_t c : U(text))
        out += char(c);
    return out;
}

// A look list of 21 looks (three states of a multi-state button), each the
// white "label" look with the label over the whole control.
inline std::string ButtonLookList()
{
    std::string list = "<LookList Name=\"L_button\" NumLooks=\"21\">";
    for (int i = 0; i < 21; ++i)
        list += "<Look Name=\"label\" Index=\"" + std::to_string(i) + "\"/>";
    return list + "</LookList>";
}

inline std::string CreateParams(const std::vector<std::pair<std::string, std::string>>& params)
{
    if (params.empty())
        return std::string();
    std::string text = "<CreateParamList>";
    for (const auto& param : params)
        text += "<CreateParam ID=\"" + param.first + "\" Type=\"string\">" + param.second + "</CreateParam>";
    return text + "</CreateParamList>";
}

// <SubControl Class="type" Name="name"> at (x, y) of size w x h, focusable
// (TabStop), with the 21 button looks and the create parameters.
inline std::string Btn(const std::string& name, int x, int y, int w, int h,
                       const std::vector<std::pair<std::string, std::string>>& params = {},
                       const std::string& type = "Test.Button", const std::string& attributes = std::string())
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) + "\" TabStop=\"1\" FontName=\"Arial\" FontSize=\"10\" " +
           attributes + "><Skin Name=\"s_" + name + "\" LookList=\"L_button\"/>" + CreateParams(params) +
           "</SubControl>";
}

// A plain container of the class "Test.Plain".
inline std::string Box(const std::string& name, int x, int y, int w, int h, const std::string& children)
{
    return "<SubControl Class=\"Test.Plain\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) + "\"><Skin Name=\"s_" + name + "\" LookList=\"L_white\"/>" +
           children + "</SubControl>";
}

// Writes the notifications of the controls it listens to: "b click 1" (the
// value at the time), "b value 0", "b repeat@300" (the clock, milliseconds
// since the scene's start).
class Recorder : public LNotificationClient
{
public:
    explicit Recorder(const uint32_t* clock) : ticks(clock) {}

    Lines lines;
    uint32_t start = 0;

    void Listen(const RCPtr<LControl>& control)
    {
        const RCPtr<LNotificationDistributor> distributor(control.Get());
        RegisterNotification(distributor, NID_LEFT_CLICK);
        RegisterNotification(distributor, NID_VALUE_CHANGE);
        RegisterNotification(distributor, NID_BUTTON_AUTOREPEAT);
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        const LControl* control = dynamic_cast<const LControl*>(sender.Get());
        if (control == nullptr || !notification)
            return 0;
        std::string id;
        for (char16_t c : GetNotificationIdText(notification->GetId()))
            id += char(c);
        const std::string name = Narrow(control->GetName());
        const std::string value = control->GetValue() >= 0.5 ? "1" : "0";
        if (id == "NID_LEFT_CLICK")
            lines.push_back(name + " click " + value + "@" + std::to_string(*ticks - start));
        else if (id == "NID_VALUE_CHANGE")
            lines.push_back(name + " value " + value);
        else if (id == "NID_BUTTON_AUTOREPEAT")
            lines.push_back(name + " repeat@" + std::to_string(*ticks - start));
        if (onNotification)
            onNotification(*control, id);
        return 0;
    }

    // Runs after each notification is written.
    std::function<void(const LControl&, const std::string&)> onNotification;

    // The lines written since the last call.
    Lines Take()
    {
        Lines taken;
        taken.swap(lines);
        return taken;
    }

protected:
    ~Recorder() override = default;

private:
    const uint32_t* ticks;
};

// The application over one skin "root" (a Test.Plain control of 400 x 300
// holding the given controls), the window showing it, and a recorder that
// listens to every button in it.  The clock starts at 10 s.
class Scene
{
public:
    explicit Scene(const std::string& controls, const std::u16string& strings = std::u16string(),
                   const std::string& topLevel = std::string())
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        const std::string skin =
            "<Skin Name=\"buttons\">" + Box("root", 0, 0, 400, 300, controls) + topLevel + "</Skin>";
        std::string material = PaintTest::Material();
        // One document: the shared material with the button looks added.
        material.insert(material.rfind("</LookLists>"), ButtonLookList());
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "BT_SKINS", SkinTest::SkinDocument(material + "<Skins>" + skin + "</Skins>")},
                 {"SVXML", "BT_STRINGS", SkinTest::StringTableDocument(strings)}});
            if (!strings.empty())
                factory->LoadStringTables(WideString(u"::BT_STRINGS"), WideString(u"::BT_NONE"), 9);
            factory->LoadSkins(WideString(u"::BT_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Test.MultiState"), &CreateMultiStateButton);
        factory->RegisterControl(WideString(u"Test.Plain"),
                                 &CreateControlOfClass<ControlTest::Fixture::LControlAccess>);
        app = TestApp::Create(factory);
        app->ticks = 10000;
        window = LRootWindow::Create(RCPtr<LRenderer>(), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        recorder = RCPtr<Recorder>(new Recorder(&app->ticks));
        recorder->start = app->ticks;
        RCPtrArray<LControl> all;
        if (const RCPtr<LControl>& root = window->GetRootControl())
            root->GetDescendants(all);
        for (int32_t i = 0; i < all.GetCount(); ++i)
        {
            if (dynamic_cast<LButton*>(all.GetItem(unsigned(i)).Get()) != nullptr)
                recorder->Listen(all.GetItem(unsigned(i)));
        }
        Park();
    }

    ~Scene()
    {
        recorder->UnregisterAllNotifications();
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
        if (root->GetName() == name)
            return root;
        RCPtrArray<LControl> all;
        root->FindDescendantsByName(WideString(name), all);
        return all.GetCount() > 0 ? all.GetItem(0) : RCPtr<LControl>();
    }
    RCPtr<LButton> B(const char16_t* name) const { return DynamicCastRCPtr<LButton>(Find(name)); }
    RCPtr<LMultiStateButton> M(const char16_t* name) const
    {
        return DynamicCastRCPtr<LMultiStateButton>(Find(name));
    }

    // The clock, in milliseconds since the scene started.
    void At(uint32_t ms) { app->ticks = recorder->start + ms; }
    uint32_t Now() const { return app->ticks - recorder->start; }

    // One idle pass of the application at the current time.
    void Idle() { app->ProcessNotifications(true); }
    // One idle pass at ms.
    void IdleAt(uint32_t ms)
    {
        At(ms);
        Idle();
    }

    // The pointer moves to (x, y) in client coordinates.
    void Move(int32_t x, int32_t y)
    {
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, 0);
    }
    // Away from every button (the root's bottom right corner).
    void Park() { Move(395, 295); }
    void Press(int32_t x, int32_t y)
    {
        Move(x, y);
        fake.buttons |= uint32_t(kMouseButtonLeft);
        window->OnMouseButton(0, kMouseButtonLeft, 0, fake.pointer);
    }
    void Release()
    {
        fake.buttons &= ~uint32_t(kMouseButtonLeft);
        window->OnMouseButton(1, kMouseButtonLeft, 0, fake.pointer);
    }
    void Click(int32_t x, int32_t y)
    {
        Press(x, y);
        Release();
    }
    // A key from the platform window (virtual key, KeyCode modifier bits).
    void Key(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        window->DispatchKey(LKeyParam::Create(KeyCode(virtualKey, true, 0, modifiers), 1));
    }
    void Enter() { Key(VirtualKey::kReturn); }

    // Delivers "NID_SIMULATE_CLICK" directly to the control.
    static void SimulateClickNotification(const RCPtr<LControl>& control)
    {
        control->ReceiveNotification(RCPtr<LNotificationDistributor>(),
                                     LNotification::Create(NID_SIMULATE_CLICK));
    }

    // Controls registered with the window for idle ticks.
    int32_t IdleClients() const
    {
        const NotificationId id = FindNotificationId(NID_IDLE);
        const RCPtr<LNotificationDistributor::LNotificationClientPool> clients =
            id != nullptr ? window->FindClientPool(id) : nullptr;
        return clients ? clients->GetCount() : 0;
    }

    // Every control in the tree is at rest: no idle-tick request, no idle
    // registration.
    bool AtRest() const
    {
        RCPtrArray<LControl> all;
        if (const RCPtr<LControl>& root = window->GetRootControl())
        {
            root->GetDescendants(all);
            all.AddItem(root);
        }
        for (int32_t i = 0; i < all.GetCount(); ++i)
        {
            if (all.GetItem(unsigned(i))->GetIdleTickRequests() != 0)
                return false;
        }
        return IdleClients() == 0;
    }

    Lines Take() { return recorder->Take(); }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<Recorder> recorder;
};

} // namespace ButtonTest
