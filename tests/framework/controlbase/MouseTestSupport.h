// Helpers of the mouse-input and drag tests: a probe control whose hooks and
// drag answers the test sets and records, a listener that writes the
// notifications it gets into the same journal, and a window driven like the
// platform window drives it (pointer position and buttons kept in the fake
// platform window, the application's clock set by the test).
#pragma once

#include "PaintTestSupport.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace MouseTest
{

using namespace SV;
using ControlTest::FakeWindow;
using ControlTest::kConditionIds;
using ControlTest::TestApp;
using ControlTest::U;

// What the probes and the listeners saw, in order: "b NID_MOUSE_DOWN",
// "b OnLeftMouseDown", "t OnDrop carried" ...
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

inline std::string Narrow(const WideString& text)
{
    std::string out;
    for (char16_t c : U(text))
        out += char(c);
    return out;
}

// The journal entries that begin with one of the prefixes, in order.
inline std::vector<std::string> Entries(std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> out;
    for (const std::string& entry : Journal())
    {
        for (const char* prefix : prefixes)
        {
            if (entry.rfind(prefix, 0) == 0)
            {
                out.push_back(entry);
                break;
            }
        }
    }
    return out;
}

class MouseProbe : public LControl
{
public:
    MouseProbe(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    // --- What the test sets ---
    // Record the mouse hooks in the journal.
    bool recordHooks = false;
    // The drag mode and flags set when the left drag begins.
    int32_t modeOnDrag = 0;
    uint32_t flagsOnDrag = 0;
    // The answer of the wheel hooks (1: not handled).
    SVRESULT wheelAnswer = 1;
    // Drop-target answers.
    bool accepts = false;
    uint32_t edges = 0;
    std::optional<RectD> scrollRange;
    std::optional<RectD> dragLimits;

    // --- Hooks ---
    SVRESULT OnLeftMouseDown(LMouseButtonParam& p) override { return Hook("OnLeftMouseDown", p); }
    SVRESULT OnLeftMouseUp(LMouseButtonParam& p) override { return Hook("OnLeftMouseUp", p); }
    SVRESULT OnMiddleMouseDown(LMouseButtonParam& p) override { return Hook("OnMiddleMouseDown", p); }
    SVRESULT OnMiddleMouseUp(LMouseButtonParam& p) override { return Hook("OnMiddleMouseUp", p); }
    SVRESULT OnRightMouseDown(LMouseButtonParam& p) override { return Hook("OnRightMouseDown", p); }
    SVRESULT OnRightMouseUp(LMouseButtonParam& p) override { return Hook("OnRightMouseUp", p); }
    SVRESULT OnMouseMove(LPointWithModifiersParam& p) override
    {
        if (recordHooks)
            Log("OnMouseMove " + std::to_string(p.x) + "," + std::to_string(p.y));
        return S_OK;
    }
    using LControl::OnMouseMove;
    SVRESULT OnMouseWheel(LMouseWheelParam&) override
    {
        Log("OnMouseWheel");
        return wheelAnswer;
    }
    using LControl::OnMouseWheel;
    SVRESULT OnMouseWheelHorizontal(LMouseWheelParam&) override
    {
        Log("OnMouseWheelHorizontal");
        return wheelAnswer;
    }
    using LControl::OnMouseWheelHorizontal;
    SVRESULT OnLeftClick(const RCPtr<LMouseButtonParam>&) override
    {
        if (recordHooks)
            Log("OnLeftClick");
        return S_OK;
    }
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override
    {
        const bool dragStarts =
            (param->newMask & kConditionLeftDrag) != 0 && (param->oldMask & kConditionLeftDrag) == 0;
        if (dragStarts && modeOnDrag != 0)
            SetDragMode(modeOnDrag, flagsOnDrag);
        return LControl::OnConditionsChanged(param);
    }

    // Focus requests, recorded ("SetFocus") and then made.
    SVRESULT SetFocus(bool forward) override
    {
        Log("SetFocus");
        return LControl::SetFocus(forward);
    }

    // --- Drags ---
    SVRESULT BeginDrag() override
    {
        Log("BeginDrag");
        return LControl::BeginDrag();
    }
    SVRESULT EndDrag() override
    {
        Log("EndDrag");
        return LControl::EndDrag();
    }
    // Dropped files: answered here when set, else passed up as the base does.
    std::optional<bool> acceptsFiles;
    SVRESULT dropAnswer = 1;
    bool CanAcceptDroppedFiles(const RCPtr<LFileNameList>& files) override
    {
        return acceptsFiles ? *acceptsFiles : LControl::CanAcceptDroppedFiles(files);
    }
    SVRESULT DropFiles(const RCPtr<LFileNameList>& files) override
    {
        if (!acceptsFiles)
            return LControl::DropFiles(files);
        Log("DropFiles " + std::to_string(files ? files->GetValue().GetCount() : 0));
        return dropAnswer;
    }

    bool AcceptsRequest(const RCPtr<LControl>&) override { return accepts; }
    uint32_t GetAutoScrollEdges(const RCPtr<LControl>&) override { return edges; }
    RectD GetScrollRange() override { return scrollRange ? *scrollRange : LControl::GetScrollRange(); }
    SVRESULT GetDragLimits(RectD& limits) override
    {
        if (dragLimits)
            limits = *dragLimits;
        return S_OK;
    }
    SVRESULT OnDragEnter(const RCPtr<LControl>& c) override
    {
        Log("OnDragEnter " + Narrow(c->GetName()));
        return S_OK;
    }
    SVRESULT OnDragOver(const RCPtr<LControl>& c, const PointT<int32_t>& p) override
    {
        Log("OnDragOver " + Narrow(c->GetName()) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
        return S_OK;
    }
    SVRESULT OnDragLeave(const RCPtr<LControl>& c) override
    {
        Log("OnDragLeave " + Narrow(c->GetName()));
        return S_OK;
    }
    SVRESULT OnDrop(const RCPtr<LControl>& c) override
    {
        Log("OnDrop " + Narrow(c->GetName()));
        return S_OK;
    }

    // --- Inspection ---
    using LControl::captured;
    using LControl::dragStartPlacement;
    using LControl::dropTarget;
    using LControl::flickDecelerating;
    using LControl::focusBoundary;
    using LControl::hover;
    using LControl::leftDown;
    using LControl::leftDrag;
    using LControl::middleDown;
    using LControl::middleDrag;
    using LControl::pressParam;
    using LControl::pressPoint;
    using LControl::rightDown;
    using LControl::rightDrag;

    std::string Name() const { return Narrow(GetName()); }
    void Log(const std::string& what) { Journal().push_back(Name() + " " + what); }

protected:
    ~MouseProbe() override = default;

private:
    SVRESULT Hook(const char* name, LMouseButtonParam& p)
    {
        if (recordHooks)
            Log(std::string(name) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
        return S_OK;
    }
};

// Writes "<control> <id>" into the journal for every notification it gets;
// with masks set, condition changes also carry "old->new" in hexadecimal.
class Listener : public LNotificationReceiver
{
public:
    explicit Listener(std::string who, bool masks = false) : name(std::move(who)), withMasks(masks) {}

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& n) override
    {
        std::string line = name + " ";
        for (char16_t c : GetNotificationIdText(n->GetId()))
            line += char(c);
        if (withMasks)
        {
            if (const RCPtr<LConditionsParam> c = n->GetParameterAs<LConditionsParam>())
            {
                char text[40];
                std::snprintf(text, sizeof text, " %X->%X", c->oldMask, c->newMask);
                line += text;
            }
        }
        Journal().push_back(line);
        return 0;
    }
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& d, const char16_t* id) override
    {
        return d ? d->RemoveClient(this, id) : 1;
    }

    std::string name;
    bool withMasks;

protected:
    ~Listener() override = default;
};

inline constexpr const char16_t* kMouseIds[] = {NID_MOUSE_DOWN, NID_MOUSE_MOVE,   NID_MOUSE_UP,
                                                NID_LEFT_CLICK, NID_MIDDLE_CLICK, NID_RIGHT_CLICK};

// Registers a listener with the control for the mouse notifications, and
// with conditions also for the condition notifications.
inline RCPtr<Listener> Listen(const RCPtr<LControl>& control, bool conditions = false, bool masks = false)
{
    RCPtr<Listener> listener(new Listener(Narrow(control->GetName()), masks));
    for (const char16_t* id : kMouseIds)
        control->AddClient(RCPtr<LNotificationReceiver>(listener), id);
    if (conditions)
    {
        for (const char16_t* id : kConditionIds)
            control->AddClient(RCPtr<LNotificationReceiver>(listener), id);
    }
    return listener;
}

// A probe control at (x, y) of size w x h in its parent's client area, with
// a flat look ("" for none) so that it can be hit.
inline std::string Box(const std::string& name, int x, int y, int w, int h,
                       const std::string& lookList = "L_white", const std::string& children = std::string(),
                       const std::string& attributes = std::string())
{
    return "<SubControl Class=\"Test.Input\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) + "\" " + attributes + "><Skin Name=\"s_" + name + "\"" +
           (lookList.empty() ? std::string() : " LookList=\"" + lookList + "\"") + "/>" + children +
           "</SubControl>";
}

// The application, a skin "input" with the given top-level controls, a fake
// platform window and a root window without renderer.  The first control
// given to Show becomes the root control.
class MouseFixture
{
public:
    explicit MouseFixture(const std::string& controls, int32_t width = 400, int32_t height = 300)
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "IN_SKINS",
                  SkinTest::SkinDocument(PaintTest::Material() + "<Skins><Skin Name=\"input\">" + controls +
                                         "</Skin></Skins>")}});
            loadResult = factory->LoadSkins(WideString(u"::IN_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Input"), &CreateControlOfClass<MouseProbe>);
        app = TestApp::Create(factory);
        fake.client = RectL(0, 0, width, height);
        window = LRootWindow::Create(RCPtr<LRenderer>(), &fake);
        app->AddRootWindow(window);
        Journal().clear();
    }

    ~MouseFixture()
    {
        if (window)
        {
            window->SetRootControl(nullptr);
            app->RemoveRootWindow(window);
        }
        window = nullptr;
        app = nullptr;
        Journal().clear();
    }

    MouseFixture(const MouseFixture&) = delete;
    MouseFixture& operator=(const MouseFixture&) = delete;

    MouseProbe* Show(const char16_t* name)
    {
        window->SetRootControlByName(WideString(name));
        Journal().clear();
        return Probe(window->GetRootControl());
    }

    // The probe of that name in the window's tree (null when none).
    MouseProbe* Find(const char16_t* name) const
    {
        const RCPtr<LControl>& root = window->GetRootControl();
        if (!root)
            return nullptr;
        if (root->GetName() == name)
            return Probe(root);
        RCPtrArray<LControl> found;
        root->FindDescendantsByName(WideString(name), found);
        return found.GetCount() > 0 ? Probe(found.GetItem(0)) : nullptr;
    }

    static MouseProbe* Probe(const RCPtr<LControl>& control)
    {
        return dynamic_cast<MouseProbe*>(control.Get());
    }

    // The platform window's events, with the pointer and the buttons kept
    // as a real window keeps them: a press or release elsewhere moves the
    // pointer first; the button's bit is set before a press is delivered
    // and cleared before a release.
    SVRESULT Move(int32_t x, int32_t y, uint32_t modifiers = 0)
    {
        fake.pointer = PointT<int32_t>(x, y);
        return window->OnMouseMove(PointT<int32_t>(x, y), modifiers);
    }
    SVRESULT Press(int32_t button, int32_t x, int32_t y, uint32_t modifiers = 0)
    {
        if (!(fake.pointer == PointT<int32_t>(x, y)))
            Move(x, y, modifiers);
        fake.buttons |= uint32_t(button);
        return window->OnMouseButton(0, button, modifiers, PointT<int32_t>(x, y));
    }
    SVRESULT Release(int32_t button, int32_t x, int32_t y, uint32_t modifiers = 0)
    {
        if (!(fake.pointer == PointT<int32_t>(x, y)))
            Move(x, y, modifiers);
        fake.buttons &= ~uint32_t(button);
        return window->OnMouseButton(1, button, modifiers, PointT<int32_t>(x, y));
    }
    // One idle pass of the pump (every queue, then "NID_IDLE").
    void Idle() { app->ProcessNotifications(true); }
    // Advances the clock by ms milliseconds and runs one idle pass.
    void Tick(uint32_t ms)
    {
        app->ticks += ms;
        Idle();
    }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    SVRESULT loadResult = E_FAIL;
};

} // namespace MouseTest
