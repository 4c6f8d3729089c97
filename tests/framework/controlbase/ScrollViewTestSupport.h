// Helpers of the scroll-view tests: skins of scroll views with a corner, two
// scroll bars (channel and thumb) and content, held as XML strings, and a
// scene that runs them in a fake window.
#pragma once

#include "PaintTestSupport.h"

#include "framework/controlbase/ScrollView.h"
#include "framework/controls/Scrollbar.h"
#include "framework/runtime/NotificationCenter.h"

#include <string>
#include <vector>

namespace ScrollViewTest
{

using namespace SV;
using ControlTest::FakeWindow;
using ControlTest::TestApp;
using ControlTest::U;

inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

inline std::string Narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += char(c);
    return out;
}

// A scroll view that writes its hooks into the journal: "shown 1", "shown
// 0", "client rect".
class RecordingScrollView : public LScrollView
{
public:
    RecordingScrollView(const RCPtr<LControl>& parent, const WideString& name) : LScrollView(parent, name) {}

    SVRESULT OnScrollBarShown(int32_t axis) override
    {
        Journal().push_back("shown " + std::to_string(axis));
        return LScrollView::OnScrollBarShown(axis);
    }
    SVRESULT OnClientRectChanged() override
    {
        Journal().push_back("client rect");
        return LScrollView::OnClientRectChanged();
    }

protected:
    ~RecordingScrollView() override = default;
};

// Counts the notifications it receives, per id.
class Counter : public LNotificationClient
{
public:
    static RCPtr<Counter> Create() { return RCPtr<Counter>(new Counter()); }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        received.push_back(Narrow(GetNotificationIdText(notification->GetId())));
        return 0;
    }
    int Count(const std::string& id) const
    {
        int n = 0;
        for (const std::string& r : received)
            n += r == id ? 1 : 0;
        return n;
    }

    std::vector<std::string> received;

protected:
    ~Counter() override = default;
};

// --- Skin pieces ------------------------------------------------------------

// A plain control at (x, y) of size w x h ("Self" sizes, positions in the
// parent's client area).
inline std::string Plain(const std::string& name, int x, int y, int w, int h, const std::string& attributes = "",
                         const std::string& children = "")
{
    return "<SubControl Class=\"Test.Plain\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) + "\" YSizeAbs=\"" +
           std::to_string(h) + "\" " + attributes + "><Skin Name=\"s_" + name + "\" LookList=\"L_white\"/>" +
           children + "</SubControl>";
}

// The corner: thickness x thickness at the bottom right of the client area,
// docked on both axes.
inline std::string Corner(int thickness)
{
    const std::string t = std::to_string(thickness);
    return "<SubControl Class=\"Test.Plain\" Name=\"corner\" XIsDocked=\"True\" YIsDocked=\"True\" "
           "XPlacementAnchor=\"1\" XPositionToControl=\"Client\" XPositionRel=\"1\" XSizeAbs=\"" +
           t +
           "\" YPlacementAnchor=\"1\" YPositionToControl=\"Client\" YPositionRel=\"1\" YSizeAbs=\"" + t +
           "\"><Skin Name=\"s_corner\" LookList=\"L_gray\"/></SubControl>";
}

// A scroll bar along the corner: "vBar" from the top down to the corner, as
// wide as the corner; "hBar" from the left to the corner, as high as the
// corner.  Inside: "dec" and "inc" (placed so that the bar's orientation
// comes out right) and the "channel" filling the bar with the "thumb".
inline std::string Bar(bool vertical)
{
    const std::string across = vertical ? "X" : "Y";
    const std::string along = vertical ? "Y" : "X";
    const std::string name = vertical ? "vBar" : "hBar";
    const std::string placement = across + "PositionToControl=\"corner\" " + across + "PositionRel=\"0\" " + across +
                                  "SizeToControl=\"corner\" " + across + "SizeRel=\"1\" " + across + "SizeAbs=\"0\" " + along +
                                  "PositionToControl=\"Client\" " + along + "PositionAbs=\"0\" " + along +
                                  "SizeToControl=\"corner\" " + along + "SizeRel=\"0\" " + along + "SizeAbs=\"0\"";
    // "inc" at the far end of the scroll axis, "dec" at the start.
    const std::string inc = "<SubControl Class=\"Test.Plain\" Name=\"inc\" " + along +
                            "PlacementAnchor=\"1\" " + along + "PositionToControl=\"Client\" " + along +
                            "PositionRel=\"1\" " + along + "SizeAbs=\"0\" " + across +
                            "SizeAbs=\"0\"><Skin Name=\"s_inc\"/></SubControl>";
    const std::string dec = "<SubControl Class=\"Test.Plain\" Name=\"dec\" XSizeAbs=\"0\" YSizeAbs=\"0\">"
                            "<Skin Name=\"s_dec\"/></SubControl>";
    const std::string thumb = "<SubControl Class=\"Test.Plain\" Name=\"thumb\" " + across +
                              "SizeToControl=\"Client\" " + across + "SizeRel=\"1\" " + across + "SizeAbs=\"0\" " +
                              along + "SizeAbs=\"10\"><Skin Name=\"s_thumb\" LookList=\"L_black\"/></SubControl>";
    const std::string channel =
        "<SubControl Class=\"Test.Plain\" Name=\"channel\" XSizeToControl=\"Client\" XSizeRel=\"1\" "
        "XSizeAbs=\"0\" YSizeToControl=\"Client\" YSizeRel=\"1\" YSizeAbs=\"0\"><Skin Name=\"s_channel\" LookList=\"L_yellow\"/>" +
        thumb + "</SubControl>";
    return "<SubControl Class=\"Framework.ScrollBar\" Name=\"" + name +
           "\" XIsDocked=\"True\" YIsDocked=\"True\" " + placement + "><Skin Name=\"s_" + name + "\"/>" + dec +
           inc + channel + "</SubControl>";
}

// Create parameters.
inline std::string Params(const std::vector<std::pair<std::string, std::string>>& params)
{
    std::string text = "<CreateParamList>";
    for (const auto& param : params)
        text += "<CreateParam ID=\"" + param.first + "\" Type=\"string\">" + param.second + "</CreateParam>";
    return text + "</CreateParamList>";
}

// The scroll view "view" (class "Test.ScrollView") at (0, 0) of w x h: the
// corner (thickness 0: none), both bars (unless withBars is false), then the
// content.
inline std::string View(int w, int h, int thickness, const std::string& content = "", const std::string& extra = "",
                        bool withBars = true, const std::string& name = "view")
{
    std::string parts;
    if (thickness > 0)
        parts += Corner(thickness);
    if (withBars)
        parts += Bar(true) + Bar(false);
    return "<SubControl Class=\"Test.ScrollView\" Name=\"" + name + "\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) + "\"><Skin Name=\"s_" + name + "\" LookList=\"L_white\"/>" + extra +
           parts + content + "</SubControl>";
}

// The root holding the controls.
inline std::string Root(const std::string& controls)
{
    return Plain("root", 0, 0, 400, 300, "", controls);
}

// --- The scene --------------------------------------------------------------

// The application over one skin per entry of skins (each holding "root"), a
// fake window of 400 x 300 and the root window showing "root".
class Scene
{
public:
    explicit Scene(const std::vector<std::string>& skins)
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        std::string body;
        for (size_t i = 0; i < skins.size(); ++i)
            body += "<Skin Name=\"skin" + std::to_string(i) + "\">" + skins[i] + "</Skin>";
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "SV_SKINS",
                  SkinTest::SkinDocument(PaintTest::Material() + "<Skins>" + body + "</Skins>")}});
            factory->LoadSkins(WideString(u"::SV_SKINS"));
        }
        factory->RegisterControl(WideString(u"Test.Plain"), &CreateControlOfClass<LControl>);
        factory->RegisterControl(WideString(u"Test.ScrollView"), &CreateControlOfClass<RecordingScrollView>);
        factory->RegisterControl(WideString(u"Framework.ScrollBar"), &CreateScrollbar);
        app = TestApp::Create(factory);
        window = LRootWindow::Create(RCPtr<LRenderer>(), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        Journal().clear();
    }

    ~Scene()
    {
        held.RemoveAll();
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
        Journal().clear();
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The first control of that name in the tree (held by the scene).
    RCPtr<LControl> Find(const char16_t* name)
    {
        const RCPtr<LControl>& root = window->GetRootControl();
        if (!root)
            return nullptr;
        if (root->GetName() == name)
            return root;
        RCPtrArray<LControl> all;
        root->FindDescendantsByName(WideString(name), all);
        if (all.GetCount() == 0)
            return nullptr;
        held.AddItem(all.GetItem(0));
        return all.GetItem(0);
    }
    LScrollView* View(const char16_t* name = u"view") { return dynamic_cast<LScrollView*>(Find(name).Get()); }

    // A wheel step at (x, y) of the window.
    SVRESULT Wheel(int32_t x, int32_t y, uint32_t modifiers, int32_t direction)
    {
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, 0);
        return window->OnMouseWheel(fake.pointer, modifiers, direction);
    }

    RCPtr<LControlFactory> factory;
    RCPtr<TestApp> app;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtrArray<LControl> held;
};

// "v", "h", "vh" or "-": the bars the view shows.
inline std::string Bars(const LScrollView& view)
{
    std::string bars = std::string(view.IsScrollBarShown(1) ? "v" : "") + (view.IsScrollBarShown(0) ? "h" : "");
    return bars.empty() ? "-" : bars;
}

} // namespace ScrollViewTest
