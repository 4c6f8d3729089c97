// Helpers of the splitter, level meter, progress bar and drag carrier tests:
// one scene of the standard controls' test skin (data/Controls.xml, sections
// "Splitters", "Level meters", "Progress bars" and "Drag carriers") in a fake
// window of 400 x 300, with those classes registered, the cursors known by
// name, the framework strings of a locale when asked, pointer input, idle
// passes on the fake clock, a drop target that writes down what it is told
// and controls that keep the result of their Initialize.
#pragma once

#include "ListBoxTestSupport.h"

#include "framework/controls/DragCarrier.h"
#include "framework/controls/LevelMeter.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/Splitter.h"
#include "framework/skin/SkinTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace MetersTest
{

using namespace SV;

// The cursors the scene's application knows.
inline constexpr CursorHandle kCursorArrow = 1;
inline constexpr CursorHandle kCursorSizeNS = 11;
inline constexpr CursorHandle kCursorSizeWE = 12;
inline constexpr CursorHandle kCursorNoDrop = 13;
inline constexpr CursorHandle kCursorDropMove = 14;

// A control that accepts every carried control (while accepts is set) and
// writes down the drag calls it gets: "enter x", "leave x", and at the drop
// "drop x in <parent>, clipped" or "..., unclipped" (the carrier's parent and
// clipping at that moment).
class DropTarget : public LControl
{
public:
    DropTarget(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    bool AcceptsRequest(const RCPtr<LControl>&) override { return accepts; }
    SVRESULT OnDragEnter(const RCPtr<LControl>& control) override
    {
        log.push_back("enter " + NameOf(control));
        return S_OK;
    }
    SVRESULT OnDragLeave(const RCPtr<LControl>& control) override
    {
        log.push_back("leave " + NameOf(control));
        return S_OK;
    }
    SVRESULT OnDrop(const RCPtr<LControl>& control) override
    {
        std::string line = "drop " + NameOf(control);
        if (control)
        {
            line += " in " + (control->GetParent() ? NameOf(control->GetParent()) : std::string("nothing"));
            line +=
                control->GetLayout() && control->GetLayout()->GetClipToParent() ? ", clipped" : ", unclipped";
        }
        log.push_back(line);
        return dropResult;
    }

    static std::string NameOf(const RCPtr<LControl>& control)
    {
        return control ? ScrollViewTest::Narrow(std::u16string_view(control->GetName().GetData())) : "null";
    }

    // The lines so far, joined by "; ", and forgotten.
    std::string Take()
    {
        std::string out;
        for (const std::string& line : log)
            out += (out.empty() ? "" : "; ") + line;
        log.clear();
        return out;
    }

    bool accepts = true;
    SVRESULT dropResult = S_OK;
    std::vector<std::string> log;

protected:
    ~DropTarget() override = default;
};

// A control of class Base that keeps what its Initialize returned.
template <class Base> class Recording : public Base
{
public:
    Recording(const RCPtr<LControl>& parent, const WideString& name) : Base(parent, name) {}

    SVRESULT Initialize() override
    {
        initializeResult = Base::Initialize();
        return initializeResult;
    }

    SVRESULT initializeResult = 12345;

protected:
    ~Recording() override = default;
};

// Counts what a control sends, per id ("NID_" left off).
class Listener : public LNotificationClient
{
public:
    static RCPtr<Listener> Create() { return RCPtr<Listener>(new Listener()); }

    void Listen(const RCPtr<LControl>& control, const char16_t* id)
    {
        RegisterNotification(RCPtr<LNotificationDistributor>(control.Get()), id);
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        std::string line = ScrollViewTest::Narrow(GetNotificationIdText(notification->GetId())).substr(4);
        if (!notification->GetParameter())
            line += " none";
        lines.push_back(line);
        return 0;
    }

    // The lines so far, joined by ", ", and forgotten.
    std::string Take()
    {
        std::string out;
        for (const std::string& line : lines)
            out += (out.empty() ? "" : ", ") + line;
        lines.clear();
        return out;
    }

    std::vector<std::string> lines;

protected:
    ~Listener() override = default;
};

// One scene of the test skin.  locale, when not 0, loads the framework
// strings of that LCID ("::FRAMEWORK_STRINGS") for the application.
class Scene
{
public:
    explicit Scene(const char16_t* sceneName, int32_t locale = 0,
                   const std::vector<std::pair<std::u16string, ControlCreateFunction>>& overrides = {})
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        RCPtr<LStringTable> frameworkStrings;
        if (locale != 0)
        {
            // The framework texts follow the locale the application texts
            // were taken in: a one-string application table in that locale.
            SkinTest::MemoryResources resources(
                {{"SVXML", "METERS_APP_STRINGS",
                  SkinTest::StringTableDocument(
                      u"<StringTable ID=\"|TestApp\"><String ID=\"X\"><Locale LCID=\"" +
                      ControlTest::U(WideString::FromInt(locale)) +
                      u"\">x</Locale></String></StringTable>")}});
            stringsResult = factory->LoadStringTables(WideString(u"::METERS_APP_STRINGS"),
                                                      WideString(u"::FRAMEWORK_STRINGS"), locale);
            frameworkStrings = factory->GetFrameworkStringTable();
        }
        loadResult = factory->LoadSkins(WideString(u"::CONTROLS_SKINS"));
        const std::pair<const char16_t*, ControlCreateFunction> standard[] = {
            {u"Framework.Panel", &CreatePanel},
            {u"Framework.Button", &CreateButton},
            {u"Framework.Label", &CreateLabel},
            {u"Framework.SplitterH", &CreateControlOfClass<Recording<LSplitterH>>},
            {u"Framework.SplitterV", &CreateControlOfClass<Recording<LSplitterV>>},
            {u"Framework.LevelMeter", &CreateControlOfClass<Recording<LLevelMeter>>},
            {u"Framework.ProgressBar", &CreateControlOfClass<Recording<LProgressBar>>},
            {u"Framework.FileDropper", &CreateFileDropper},
            {u"Framework.Dropper", &CreateDropper},
            {u"Test.DropTarget", &CreateControlOfClass<DropTarget>},
        };
        for (const auto& s : standard)
            factory->RegisterControl(WideString(s.first), s.second);
        for (const auto& o : overrides)
            factory->RegisterControl(WideString(o.first.c_str()), o.second);
        app = RCPtr<ControlTest::TestApp>(new ControlTest::TestApp(factory, frameworkStrings));
        app->ticks = 10000;
        app->cursors = {{u"UI_CURSOR_ARROW", kCursorArrow},
                        {u"UI_CURSOR_SIZE_NS", kCursorSizeNS},
                        {u"UI_CURSOR_SIZE_WE", kCursorSizeWE},
                        {u"UI_CURSOR_NO_DROP", kCursorNoDrop},
                        {u"UI_CURSOR_DROP_MOVE", kCursorDropMove}};
        window = LRootWindow::Create(RCPtr<LRenderer>(LGDIRenderer::Create()), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(sceneName));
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

    RCPtr<LControl> Root() const { return window->GetRootControl(); }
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
    template <class T> RCPtr<T> Get(const char16_t* name) const { return DynamicCastRCPtr<T>(Find(name)); }
    // What Initialize of the named control returned (12345 when it is not
    // one that keeps it).
    template <class T> SVRESULT InitializeResult(const char16_t* name) const
    {
        const auto* control = dynamic_cast<const Recording<T>*>(Find(name).Get());
        return control ? control->initializeResult : 12345;
    }

    // Pointer input in window client coordinates.
    void Move(int32_t x, int32_t y)
    {
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, 0);
    }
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
    // One idle pass with the clock at ms.
    void IdleAt(uint32_t ms)
    {
        app->ticks = ms;
        app->ProcessNotifications(true);
    }
    // Moves the clock without an idle pass.
    void ClockAt(uint32_t ms) { app->ticks = ms; }

    // A control's frame on an axis: its start and its extent.
    static double At(const RCPtr<LControl>& control, int32_t axis)
    {
        return axis == 0 ? control->GetFrameRect().x : control->GetFrameRect().y;
    }
    static double Extent(const RCPtr<LControl>& control, int32_t axis)
    {
        return axis == 0 ? control->GetFrameRect().width : control->GetFrameRect().height;
    }

    RCPtr<LControlFactory> factory;
    SVRESULT loadResult = S_OK;
    SVRESULT stringsResult = S_OK;
    RCPtr<ControlTest::TestApp> app;
    ControlTest::FakeWindow fake;
    RCPtr<LRootWindow> window;
};

inline std::string Narrow(const WideString& text)
{
    return ScrollViewTest::Narrow(std::u16string_view(text.GetData(), text.GetLength()));
}

} // namespace MetersTest
