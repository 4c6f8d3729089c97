// Helpers of the cursor, status-bar and clipboard tests: an application that
// hands out a cursor per name, an edit-target control, a recorder of
// notifications, a fake system clipboard, and a fixture with platform windows
// and the status-bar type registered.
#pragma once

#include "ControlTestSupport.h"

#include "framework/controlbase/BusyCursor.h"
#include "framework/controlbase/ClipboardSystem.h"
#include "framework/controlbase/StatusBar.h"
#include "framework/runtime/NotificationCenter.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ServicesTest
{

using namespace SV;
using namespace ControlTest;

// The handle LoadCursor gives a cursor name: 100 plus its index in
// kCursorNames; 0 for a name it does not know.
inline CursorHandle CursorOf(const char16_t* name)
{
    for (std::size_t i = 0; i < kCursorNameCount; ++i)
    {
        if (std::u16string(kCursorNames[i]) == name)
            return CursorHandle(100 + i);
    }
    return 0;
}

class ServicesApp : public TestApp
{
public:
    explicit ServicesApp(const RCPtr<LControlFactory>& factory) : TestApp(factory) {}

    // The names LoadCursor was asked for, in order.
    std::vector<std::u16string> cursorsLoaded;

    CursorHandle LoadCursor(const WideString& cursorName) override
    {
        cursorsLoaded.push_back(U(cursorName));
        return CursorOf(cursorName.GetData());
    }

protected:
    ~ServicesApp() override = default;
};

// A control that is an edit target for the codes in its mask (bit 1 << code)
// and records the edits it performs.
class EditControl : public LControl
{
public:
    EditControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    uint32_t editMask = 0xF;
    std::vector<EditCode> edits;

    bool IsEditTarget() override { return true; }
    bool CanPerformEdit(EditCode code) override { return code >= 0 && code < 32 && ((editMask >> code) & 1u) != 0; }
    SVRESULT PerformEdit(EditCode code) override
    {
        edits.push_back(code);
        return 7;
    }

protected:
    ~EditControl() override = default;
};

// A control that logs every text it is given (a stand-in for a label).
class LabelControl : public LControl
{
public:
    LabelControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    std::vector<std::u16string> texts;

    SVRESULT SetText(const WideString& text) override
    {
        texts.push_back(U(text));
        return LControl::SetText(text);
    }

protected:
    ~LabelControl() override = default;
};

// Records the ids of what it receives, from whichever distributor.
class Recorder : public LNotificationClient
{
public:
    static RCPtr<Recorder> Create() { return RCPtr<Recorder>(new Recorder()); }

    std::vector<std::u16string> seen;
    // Throws from ReceiveNotification for this id.
    std::u16string throwOn;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        const std::u16string id = notification ? std::u16string(notification->GetId()) : std::u16string();
        seen.push_back(id);
        if (!throwOn.empty() && id == throwOn)
            throw std::runtime_error("receiver failed");
        return 0;
    }

    int Count(const char16_t* id) const
    {
        int n = 0;
        for (const std::u16string& s : seen)
            n += s == id ? 1 : 0;
        return n;
    }

protected:
    ~Recorder() override = default;
};

// The platform windows outlive the application (a base constructed before
// the fixture's application and destroyed after it).
struct FakeWindows
{
    FakeWindow fakes[3];
};

// Fixture with the status-bar and edit types registered, the application
// replaced by a ServicesApp, and windows opened on the fake platform windows.
class ServicesFixture : public FakeWindows, public Fixture
{
public:
    explicit ServicesFixture(const std::string& skins, const std::u16string& stringTables = std::u16string())
        : Fixture(skins, stringTables)
    {
        factory->RegisterControl(WideString(kStatusBarTypeName), &CreateStatusBar);
        factory->RegisterControl(WideString(u"Test.Edit"), &CreateControlOfClass<EditControl>);
        factory->RegisterControl(WideString(u"Test.Label"), &CreateControlOfClass<LabelControl>);
        // One application at a time: the fixture's goes before ours comes.
        app = nullptr;
        services = new ServicesApp(factory);
        app = RCPtr<TestApp>(services);
    }

    // A root window on fakes[index], in the application's list, with the
    // named top control (none for an empty name).
    RCPtr<LRootWindow> OpenWindow(int index, const char16_t* rootName = u"")
    {
        RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fakes[index]);
        app->AddRootWindow(window);
        if (rootName[0] != u'\0')
            window->SetRootControlByName(WideString(rootName));
        return window;
    }

    // A descendant of the window's root control by name.
    static RCPtr<LControl> Find(const RCPtr<LRootWindow>& window, const char16_t* name)
    {
        RCPtrArray<LControl> found;
        if (!window->GetRootControl())
            return RCPtr<LControl>();
        if (U(window->GetRootControl()->GetName()) == name)
            return window->GetRootControl();
        window->GetRootControl()->FindDescendantsByName(WideString(name), found);
        return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
    }

    ServicesApp* services = nullptr;
};

// A system clipboard with another program at its side.  The program's own
// writes keep the sequence number; the other program's changes raise it.
class FakeClipboardSystem : public IClipboardSystem
{
public:
    enum class Holds
    {
        Nothing,
        Text,
        Marker
    };

    uint32_t sequence = 1;
    Holds holds = Holds::Nothing;
    std::u16string text;
    int reads = 0;
    int writes = 0;
    bool refuseWrites = false;
    bool throwOnWrite = false;
    bool textUnavailable = false;
    // Runs at the start of each write (the platform tells the previous
    // owner that it lost the clipboard).
    std::function<void()> onWrite;

    void OtherProgramPuts(const std::u16string& newText)
    {
        holds = Holds::Text;
        text = newText;
        ++sequence;
    }
    void OtherProgramEmpties()
    {
        holds = Holds::Nothing;
        text.clear();
        ++sequence;
    }

    uint32_t GetSequenceNumber() override { return sequence; }
    bool HasPrivateMarker() override { return holds == Holds::Marker; }
    bool HasText() override { return holds == Holds::Text; }
    bool GetText(WideString& out) override
    {
        ++reads;
        if (textUnavailable || holds != Holds::Text)
            return false;
        out = WideString(text.c_str(), uint32_t(text.size()));
        return true;
    }
    SVRESULT SetText(const WideString& newText) override
    {
        if (!Write())
            return E_FAIL;
        holds = Holds::Text;
        text = U(newText);
        return S_OK;
    }
    SVRESULT SetPrivateMarker() override
    {
        if (!Write())
            return E_FAIL;
        holds = Holds::Marker;
        text.clear();
        return S_OK;
    }

private:
    bool Write()
    {
        if (onWrite)
            onWrite();
        if (throwOnWrite)
            throw std::runtime_error("clipboard write failed");
        if (refuseWrites)
            return false;
        ++writes;
        return true;
    }
};

} // namespace ServicesTest
