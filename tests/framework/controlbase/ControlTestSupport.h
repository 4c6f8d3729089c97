// Helpers of the control-base tests: a fake platform window, a test
// application (the headless one with an injectable clock), a test
// control class that records its creation steps, and skins held in memory.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/WindowOSServices.h"
#include "framework/controls/FrameworkControlTypes.h"
#include "framework/objectbase/String.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/SkinTestSupport.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ControlTest
{

using namespace SV;

inline std::u16string U(const WideString& text)
{
    return std::u16string(text.GetData(), text.GetLength());
}

// The condition notifications, in the order a control sends them.
inline constexpr const char16_t* kConditionIds[] = {NID_CONDITION_CHANGE,
                                                    NID_HAS_FOCUS_CONDITION_CHANGE,
                                                    NID_CONTAINS_FOCUS_CONDITION_CHANGE,
                                                    NID_HOVER_CONDITION_CHANGE,
                                                    NID_CAPTURE_CONDITION_CHANGE,
                                                    NID_LEFT_DRAG_CONDITION_CHANGE,
                                                    NID_MIDDLE_DRAG_CONDITION_CHANGE,
                                                    NID_RIGHT_DRAG_CONDITION_CHANGE,
                                                    NID_ENABLED_CONDITION_CHANGE,
                                                    NID_VISIBLITY_CONDITION_CHANGE};

// ---------------------------------------------------------------------------
// A platform window that records what it is told and answers active, focus,
// buttons and pointer as set.

class FakeWindow : public IWindowOSServices
{
public:
    // What the window was told, one line per call ("InvalidateRect 1 2 3 4").
    std::vector<std::string> calls;

    bool active = true;
    bool focused = true;
    bool modal = false;
    uint32_t buttons = 0;
    PointT<int32_t> pointer{0, 0};        // client coordinates
    PointT<int32_t> clientOrigin{100, 50}; // client origin on the screen
    RectL client{0, 0, 400, 300};
    WideString title;
    CursorHandle cursor = 0;
    int32_t endModalResult = -12345;

    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& call : calls)
            n += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }

    SVRESULT SetTitle(const WideString& text) override
    {
        title = text;
        calls.push_back("SetTitle");
        return S_OK;
    }
    SVRESULT InvalidateAll() override
    {
        calls.push_back("InvalidateAll");
        return S_OK;
    }
    SVRESULT InvalidateRect(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        calls.push_back("InvalidateRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                        " " + std::to_string(h));
        return S_OK;
    }
    SVRESULT GetClientRect(RectL& rect) override
    {
        rect = RectL(0, 0, client.width, client.height);
        return S_OK;
    }
    PointT<int32_t> ScreenToClient(const PointT<int32_t>& p) override
    {
        return PointT<int32_t>(p.x - clientOrigin.x, p.y - clientOrigin.y);
    }
    PointT<int32_t> ClientToScreen(const PointT<int32_t>& p) override
    {
        return PointT<int32_t>(p.x + clientOrigin.x, p.y + clientOrigin.y);
    }
    SVRESULT SetClientRect(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        calls.push_back("SetClientRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                        " " + std::to_string(h));
        clientOrigin = PointT<int32_t>(x, y);
        client = RectL(0, 0, w, h);
        return S_OK;
    }
    bool Show(int32_t) override
    {
        calls.push_back("Show");
        return true;
    }
    SVRESULT UpdateNow() override
    {
        calls.push_back("UpdateNow");
        return S_OK;
    }
    SVRESULT BringToTop() override
    {
        calls.push_back("BringToTop");
        return S_OK;
    }
    SVRESULT SetTopMost(bool) override
    {
        calls.push_back("SetTopMost");
        return S_OK;
    }
    SVRESULT EndModal(int32_t result) override
    {
        calls.push_back("EndModal " + std::to_string(result));
        endModalResult = result;
        return S_OK;
    }
    int32_t RunModalLoop() override { return endModalResult; }
    bool IsModal() override { return modal; }
    bool IsActive() override { return active; }
    bool HasFocus() override { return focused; }
    SVRESULT SetFocus() override
    {
        calls.push_back("SetFocus");
        return S_OK;
    }
    CursorHandle SetCursor(CursorHandle c) override
    {
        const CursorHandle previous = cursor;
        cursor = c;
        return previous;
    }
    PointT<int32_t> GetCursorPos() override { return pointer; }
    uint32_t GetMouseButtons() override { return buttons; }
    void* GetHWND() override { return this; }
    SVRESULT SetTextInputActive(bool on, LControl*) override
    {
        calls.push_back(on ? "SetTextInputActive 1" : "SetTextInputActive 0");
        return S_OK;
    }
};

// ---------------------------------------------------------------------------
// The test application: the headless application with a clock the test
// sets, key states the test sets, a system font the test sets, and message
// boxes and message loops it counts.

class TestApp : public LHeadlessApp
{
public:
    TestApp(const RCPtr<LControlFactory>& factory, const RCPtr<LStringTable>& frameworkStrings = nullptr)
        : LHeadlessApp(factory,
                       {.commandLine = NarrowString("test"),
                        .companyName = u"Sorvane",
                        .productName = u"Test",
                        .applicationName = u"TestApp",
                        .mainControlName = u"mainControl",
                        .versionString = u"1.0"},
                       frameworkStrings)
    {
        // As the program's application: start-up registers the framework's
        // control types first.
        SetStartupControlTypes(GetFrameworkControlTypes());
    }

    static RCPtr<TestApp> Create(const RCPtr<LControlFactory>& factory)
    {
        return RCPtr<TestApp>(new TestApp(factory));
    }

    // The clock: milliseconds.
    uint32_t ticks = 0;
    std::function<uint32_t()> clock;
    // Virtual key -> down.
    std::map<int32_t, bool> keysDown;
    std::vector<std::u16string> messageBoxes;
    WideString systemFace = WideString(u"Arial");
    float systemSize = 9.0f;
    int32_t systemStyle = 0;
    SVRESULT systemFontResult = S_OK;
    bool throwInMessageLoop = false;
    int messageLoops = 0;
    // The type of each message box shown.
    std::vector<uint32_t> messageBoxTypes;
    // Cursor name -> handle (LoadCursor); 0 for a name not listed.
    std::map<std::u16string, CursorHandle> cursors;
    // The user settings file (GetIniFile (1)) and its manager; none unless
    // set.
    IIniFileManager* settingsManager = nullptr;
    IniFileHandle userSettings = nullptr;

    CursorHandle LoadCursor(const WideString& name) override
    {
        auto found = cursors.find(U(name));
        return found != cursors.end() ? found->second : 0;
    }
    using LFrameworkApp::GetIniFileManager;
    IIniFileManager* GetIniFileManager() const override { return settingsManager; }
    IniFileHandle GetIniFile(int32_t kind) override { return kind == 1 ? userSettings : nullptr; }

    SVRESULT GetSystemFont(WideString& face, float& size, int32_t& style) override
    {
        face = systemFace;
        size = systemSize;
        style = systemStyle;
        return systemFontResult;
    }
    double GetTime() override { return GetTickCount() / 1000.0; }
    uint32_t GetTickCount() override { return clock ? clock() : ticks; }
    void GetKeyState(int32_t virtualKey, bool& down, bool& toggled) override
    {
        auto found = keysDown.find(virtualKey);
        down = found != keysDown.end() && found->second;
        toggled = false;
    }
    int32_t MessageBox(const WideString& text, const WideString& caption, uint32_t type) override
    {
        messageBoxes.push_back(U(caption) + u": " + U(text));
        messageBoxTypes.push_back(type);
        return 1;
    }
    SVRESULT RunMessageLoop() override
    {
        ++messageLoops;
        if (throwInMessageLoop)
            throw std::runtime_error("loop");
        return S_OK;
    }

protected:
    ~TestApp() override = default;
};

// ---------------------------------------------------------------------------
// A control that records its creation steps in a shared journal.

class TestControl : public LControl
{
public:
    TestControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    // "Initialize name", "PostInitialize name", "Removed parent:child@index",
    // "Idle name" ...
    static std::vector<std::u16string>& Journal()
    {
        static std::vector<std::u16string> journal;
        return journal;
    }
    // Initialize throws for a control of this name.
    static std::u16string& ThrowInInitialize()
    {
        static std::u16string name;
        return name;
    }

    SVRESULT Initialize() override
    {
        LControl::Initialize();
        Journal().push_back(u"Initialize " + U(GetName()) + (IsCreated() ? u" created" : u""));
        if (!ThrowInInitialize().empty() && U(GetName()) == ThrowInInitialize())
            SV_THROW_NULL_POINTER("Cannot find child missing", "SV::TestControl::Initialize");
        return S_OK;
    }
    SVRESULT PostInitialize() override
    {
        Journal().push_back(u"PostInitialize " + U(GetName()));
        return LControl::PostInitialize();
    }
    SVRESULT OnChildRemoved(const RCPtr<LControl>& child, int32_t index) override
    {
        Journal().push_back(u"Removed " + U(GetName()) + u":" + U(child->GetName()) + u"@" +
                            std::u16string(1, char16_t(u'0' + index % 10)));
        return S_OK;
    }
    SVRESULT OnIdle() override
    {
        Journal().push_back(u"Idle " + U(GetName()));
        return S_OK;
    }

    using LControl::children;
    using LControl::hasFocus;
    using LControl::captured;

protected:
    ~TestControl() override = default;
};

// ---------------------------------------------------------------------------
// A skin document: the body goes inside <Skins>.

inline std::string SkinBody(const std::string& skins)
{
    return SkinTest::SkinDocument("<LookLists/><Skins>" + skins + "</Skins>");
}

// A factory with the test types registered, a string-table document and a
// skin document held in memory, and the application around it.
class Fixture
{
public:
    // stringTables: body of the string-table document (UTF-16 text, may be
    // empty); skins: what goes inside <Skins>.
    Fixture(const std::string& skins, const std::u16string& stringTables = std::u16string())
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        SkinTest::MemoryResources resources(
            {{"SVXML", "CB_SKINS", SkinBody(skins)},
             {"SVXML", "CB_STRINGS", SkinTest::StringTableDocument(stringTables)}});
        if (!stringTables.empty())
            factory->LoadStringTables(WideString(u"::CB_STRINGS"), WideString(u"::CB_NONE"), 9);
        loadResult = factory->LoadSkins(WideString(u"::CB_SKINS"));
        factory->RegisterControl(WideString(u"Test.Control"), &CreateControlOfClass<TestControl>);
        factory->RegisterControl(WideString(u"Test.Plain"), &CreateControlOfClass<LControlAccess>);
        app = TestApp::Create(factory);
        TestControl::Journal().clear();
        TestControl::ThrowInInitialize().clear();
    }

    ~Fixture()
    {
        TestControl::ThrowInInitialize().clear();
        app = nullptr;
    }

    // A plain LControl (its constructor and destructor are protected).
    class LControlAccess : public LControl
    {
    public:
        LControlAccess(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    protected:
        ~LControlAccess() override = default;
    };

    RCPtr<LControl> Create(const char16_t* name, const RCPtr<LRootWindow>& window = nullptr)
    {
        return factory->CreateNamedControl(WideString(name), window);
    }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    SVRESULT loadResult = E_FAIL;
};

// <SubControl Class="..." Name="..." attributes>children</SubControl> with a
// skin of its own.
inline std::string Sub(const std::string& name, const std::string& children = std::string(),
                       const std::string& attributes = std::string(), const std::string& type = "Test.Control")
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"s\"/>" +
           children + "</SubControl>";
}

inline std::string Params(const std::vector<std::pair<std::string, std::string>>& params)
{
    std::string text = "<CreateParamList>";
    for (const auto& param : params)
        text += "<CreateParam ID=\"" + param.first + "\" Type=\"string\">" + param.second + "</CreateParam>";
    return text + "</CreateParamList>";
}

inline std::string Skin(const std::string& name, const std::string& controls)
{
    return "<Skin Name=\"" + name + "\">" + controls + "</Skin>";
}

// Names of the children in an order.
inline std::u16string ChildNames(const LControl& control, int32_t order = kChildOrderInsertion)
{
    std::u16string names;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        names += (i != 0 ? u"," : u"") + U(control.GetChildren().GetAt(i, order)->GetName());
    return names;
}

} // namespace ControlTest
