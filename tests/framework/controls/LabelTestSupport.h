// Helpers of the label and tool-tip tests: an application over one skin
// "root" (a plain 400 x 300 control holding the given controls) with a
// top-level "toolTip" of the tool-tip class, the fake window of 400 x 300
// showing it, and the clock in the test's hands (it starts at 10 s).
#pragma once

#include "framework/controlbase/ButtonTestSupport.h"
#include "framework/controlbase/MenuTestSupport.h"

#include "framework/controls/Label.h"
#include "framework/controls/ToolTip.h"

#include <string>

namespace LabelTest
{

using namespace SV;
using ButtonTest::Box;
using ControlTest::U;

// A label "name" at (x, y) of w x h, marked as a tab stop, showing its text
// over the whole control.
inline std::string Label(const std::string& name, int x, int y, int w, int h)
{
    return "<SubControl Class=\"Framework.Label\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) +
           "\" TabStop=\"1\" FontName=\"Arial\" FontSize=\"10\"><Skin Name=\"s_" + name +
           "\" LookList=\"L_label\"/></SubControl>";
}

// The top-level tool tip: w x h, growing with its text on both axes, not
// clipped to its parent.
inline std::string ToolTipSkin(int w = 100, int h = 20)
{
    return "<SubControl Class=\"Framework.ToolTip\" Name=\"toolTip\" XSizeAbs=\"" + std::to_string(w) +
           "\" YSizeAbs=\"" + std::to_string(h) +
           "\" ClipToParent=\"false\" TextOverflowXType=\"Expand\" TextOverflowYType=\"Expand\" "
           "FontName=\"Arial\" FontSize=\"8.25\"><Skin Name=\"s_toolTip\" "
           "LookList=\"L_label\"/></SubControl>";
}

class Scene
{
public:
    explicit Scene(const std::string& controls, const std::u16string& strings = std::u16string(),
                   const std::string& topLevel = ToolTipSkin())
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        const std::string skin =
            "<Skin Name=\"labels\">" + Box("root", 0, 0, 400, 300, controls) + topLevel + "</Skin>";
        std::string material = PaintTest::Material();
        material.insert(material.rfind("</LookLists>"), ButtonTest::ButtonLookList());
        {
            SkinTest::MemoryResources resources(
                {{"SVXML", "LT_SKINS", SkinTest::SkinDocument(material + "<Skins>" + skin + "</Skins>")},
                 {"SVXML", "LT_STRINGS", SkinTest::StringTableDocument(strings)}});
            if (!strings.empty())
                factory->LoadStringTables(WideString(u"::LT_STRINGS"), WideString(u"::LT_NONE"), 9);
            factory->LoadSkins(WideString(u"::LT_SKINS"));
        }
        factory->RegisterControl(WideString(u"Framework.Label"), &CreateLabel);
        factory->RegisterControl(WideString(u"Framework.ToolTip"), &CreateToolTip);
        factory->RegisterControl(WideString(u"Test.Button"), &CreateButton);
        factory->RegisterControl(WideString(u"Test.Plain"),
                                 &CreateControlOfClass<ControlTest::Fixture::LControlAccess>);
        app = ButtonTest::TestApp::Create(factory);
        app->ticks = kStart;
        LToolTip::SetLastHideTime(0);
        window = LRootWindow::Create(RCPtr<LRenderer>(), &fake);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        Move(399, 299);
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
        RCPtrArray<LControl> all;
        if (const RCPtr<LControl>& root = window->GetRootControl())
            root->FindDescendantsByName(WideString(name), all);
        return all.GetCount() > 0 ? all.GetItem(0) : RCPtr<LControl>();
    }
    // The tool tip that the named control holds, or null.
    RCPtr<LToolTip> Tip(const char16_t* owner) const
    {
        const RCPtr<LControl> control = Find(owner);
        return control ? DynamicCastRCPtr<LToolTip>(control->FindChildByName(WideString(u"toolTip")))
                       : RCPtr<LToolTip>();
    }

    // The clock in milliseconds since the scene started.
    void At(uint32_t ms) { app->ticks = kStart + ms; }
    // One idle pass of the application at ms.
    void IdleAt(uint32_t ms)
    {
        At(ms);
        app->ProcessNotifications(true);
    }
    // The pointer moves to (x, y) in client coordinates at ms.
    void MoveAt(uint32_t ms, int32_t x, int32_t y)
    {
        At(ms);
        Move(x, y);
    }
    void Move(int32_t x, int32_t y)
    {
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, 0);
    }
    void Click(int32_t x, int32_t y)
    {
        Move(x, y);
        fake.buttons |= uint32_t(kMouseButtonLeft);
        window->OnMouseButton(0, kMouseButtonLeft, 0, fake.pointer);
        fake.buttons &= ~uint32_t(kMouseButtonLeft);
        window->OnMouseButton(1, kMouseButtonLeft, 0, fake.pointer);
    }

    // No control of the tree holds an idle-tick request.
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
        return true;
    }

    static constexpr uint32_t kStart = 10000;
    RCPtr<LControlFactory> factory;
    RCPtr<ButtonTest::TestApp> app;
    ControlTest::FakeWindow fake;
    RCPtr<LRootWindow> window;
};

} // namespace LabelTest
