// Helpers of the input-dispatch and application tests: a control that writes
// every input operation the root window calls on it into a journal (and
// answers as the test sets), and windows holding a small scene of such
// controls.
#pragma once

#include "PaintTestSupport.h"

#include "framework/controlbase/KeyCode.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace DispatchTest
{

using namespace SV;
using ControlTest::FakeWindow;
using ControlTest::TestApp;
using ControlTest::U;

// One line per call: "<control> <what> ...".
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

inline std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

inline std::string Narrow(const WideString& text)
{
    return Narrow(U(text));
}

// The journal lines whose second word is one of kinds.
inline std::vector<std::string> Only(std::initializer_list<const char*> kinds)
{
    std::vector<std::string> out;
    for (const std::string& line : Journal())
    {
        const std::size_t start = line.find(' ');
        const std::size_t end = line.find(' ', start + 1);
        const std::string kind = line.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        for (const char* k : kinds)
        {
            if (kind == k)
            {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

class InputControl : public LControl
{
public:
    InputControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    using LControl::hasFocus;
    using LControl::OnMouseMove;
    using LControl::OnMouseWheel;
    using LControl::OnMouseWheelHorizontal;

    SVRESULT OnMouseEnter() override { return Note("enter"); }
    SVRESULT OnMouseLeave() override { return Note("leave"); }
    SVRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& p) override
    {
        return Note("move " + Point(p->x, p->y) + " m" + Hex2(p->modifiers) + " i" + std::to_string(p->pointerIndex));
    }
    SVRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& p) override { return Note("down " + Button(*p)); }
    SVRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& p) override { return Note("up " + Button(*p)); }
    SVRESULT OnKey(const RCPtr<LKeyParam>& key) override
    {
        Note("key " + Narrow(key->ToString()));
        return keyAnswer;
    }
    SVRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& p) override
    {
        Note("wheel " + Point(p->x, p->y) + " d" + std::to_string(p->direction) + " m" + Hex2(p->modifiers));
        return wheelAnswer;
    }
    SVRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& p) override
    {
        Note("hwheel " + Point(p->x, p->y) + " d" + std::to_string(p->direction) + " m" + Hex2(p->modifiers));
        return wheelAnswer;
    }
    // Records the request; the focus flags are not these tests' business.
    SVRESULT SetFocus(bool forward) override { return Note(forward ? "focus+" : "focus-"); }
    // The end of the focus route: the window remembers its focus control
    // and clears it, as the control that gives the focus up does.
    SVRESULT KillFocus() override
    {
        Note("kill");
        if (const RCPtr<LRootWindow> window = GetRootWindow())
        {
            if (window->GetFocusControl())
                window->SaveAndClearFocus();
        }
        return S_OK;
    }
    bool CanAcceptDroppedFiles(const RCPtr<LFileNameList>& files) override
    {
        Note("accept? " + std::to_string(files ? files->GetCount() : -1));
        return acceptsFiles;
    }
    SVRESULT DropFiles(const RCPtr<LFileNameList>& files) override
    {
        Note("drop " + (files && files->GetCount() > 0 ? Narrow(files->GetItem(0)) : std::string("-")));
        return dropAnswer;
    }
    SVRESULT ShowTooltip(bool show) override { return Note(show ? "tip+" : "tip-"); }
    WideString GetTooltipText() override { return tooltip; }
    SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override
    {
        if (ApplyHook())
            ApplyHook()(*this);
        return LControl::ApplyDescriptor(descriptor);
    }

    // Runs on every ApplyDescriptor of any input control.
    static std::function<void(InputControl&)>& ApplyHook()
    {
        static std::function<void(InputControl&)> hook;
        return hook;
    }

    SVRESULT Note(const std::string& what)
    {
        Journal().push_back(Narrow(GetName()) + " " + what);
        return S_OK;
    }

    static std::string Point(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string Hex2(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02X", value);
        return text;
    }
    static std::string Button(const LMouseButtonParam& p)
    {
        return Point(p.x, p.y) + " b" + std::to_string(p.button) + " d" + std::to_string(p.doubleClick) + " h" +
               std::to_string(p.buttonsHeld) + " m" + Hex2(p.modifiers);
    }

    SVRESULT wheelAnswer = S_OK;
    SVRESULT keyAnswer = S_OK;
    SVRESULT dropAnswer = S_OK;
    bool acceptsFiles = false;
    WideString tooltip;

protected:
    ~InputControl() override = default;
};

// root (fills the 400 x 300 window) holds, in window coordinates:
//   a   (10, 10)-(110, 90)     b   (200, 10)-(300, 90)
//   box (10, 150)-(160, 250) with c (30, 170)-(70, 200)
inline const std::string& Scene()
{
    static const std::string scene = PaintTest::Ctl(
        "root", 0, 0, 10, 10, "L_white",
        PaintTest::Ctl("a", 10, 10, 100, 80, "L_red") + PaintTest::Ctl("b", 200, 10, 100, 80, "L_blue") +
            PaintTest::Ctl("box", 10, 150, 150, 100, "L_green", PaintTest::Ctl("c", 20, 20, 40, 30, "L_yellow")));
    return scene;
}

// A skin document of skins, each given as its controls.
inline std::string Skins(const std::vector<std::string>& skins)
{
    std::string body = PaintTest::Material() + "<Skins>";
    for (std::size_t i = 0; i < skins.size(); ++i)
        body += "<Skin Name=\"skin" + std::to_string(i) + "\">" + skins[i] + "</Skin>";
    return SkinTest::SkinDocument(body + "</Skins>");
}

// The application and factory over the skins ("Test.Probe" builds input
// controls), and up to three root windows on fake platform windows of
// 400 x 300.
class DispatchFixture
{
public:
    explicit DispatchFixture(const std::vector<std::string>& skins = {Scene()}, const std::u16string& strings = u"")
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        {
            SkinTest::MemoryResources resources({{"SVXML", "DT_SKINS", Skins(skins)},
                                                 {"SVXML", "DT_STRINGS", SkinTest::StringTableDocument(strings)}});
            loadResult = factory->LoadSkins(WideString(u"::DT_SKINS"));
            if (!strings.empty())
                factory->LoadStringTables(WideString(u"::DT_STRINGS"), WideString(u"::DT_NONE"), 9);
        }
        factory->RegisterControl(WideString(u"Test.Probe"), &CreateControlOfClass<InputControl>);
        app = RCPtr<TestApp>(new TestApp(factory, factory->GetFrameworkStringTable()));
        for (FakeWindow& fake : fakes)
            fake.client = RectL(0, 0, 400, 300);
        Journal().clear();
        InputControl::ApplyHook() = nullptr;
    }

    ~DispatchFixture()
    {
        InputControl::ApplyHook() = nullptr;
        for (RCPtr<LRootWindow>& window : windows)
        {
            if (window)
            {
                window->SetRootControl(nullptr);
                app->RemoveRootWindow(window);
            }
            window = nullptr;
        }
        app = nullptr;
        Journal().clear();
    }

    // Opens root window i (0..2) on its fake, added to the application,
    // with the named top-level control (none for an empty name); empties
    // the journal and the fake's calls.
    RCPtr<LRootWindow> Open(int i, const char16_t* control = u"root")
    {
        windows[i] = LRootWindow::Create(nullptr, &fakes[i]);
        app->AddRootWindow(windows[i]);
        if (control != nullptr && *control != 0)
            windows[i]->SetRootControlByName(WideString(control));
        Journal().clear();
        fakes[i].calls.clear();
        return windows[i];
    }

    // The named control of window i's tree, as an input control.
    InputControl* Find(const char16_t* name, int i = 0) const
    {
        const RCPtr<LControl> root = windows[i] ? windows[i]->GetRootControl() : RCPtr<LControl>();
        if (!root)
            return nullptr;
        if (root->GetName() == name)
            return dynamic_cast<InputControl*>(root.Get());
        RCPtrArray<LControl> found;
        root->FindDescendantsByName(WideString(name), found);
        return found.GetCount() > 0 ? dynamic_cast<InputControl*>(found.GetItem(0).Get()) : nullptr;
    }
    RCPtr<LControl> Ref(const char16_t* name, int i = 0) const { return RCPtr<LControl>(Find(name, i)); }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    FakeWindow fakes[3];
    RCPtr<LRootWindow> windows[3];
    SVRESULT loadResult = E_FAIL;
};

inline RCPtr<LFileNameList> Files(std::initializer_list<const char16_t*> names)
{
    RCPtr<LFileNameList> list = LFileNameList::Create();
    for (const char16_t* name : names)
        list->AddItem(WideString(name));
    return list;
}

inline RCPtr<LKeyParam> Key(const char16_t* text)
{
    return LKeyParam::Create(KeyCode::FromString(WideString(text)), 1);
}

} // namespace DispatchTest
