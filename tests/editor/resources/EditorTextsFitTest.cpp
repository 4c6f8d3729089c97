// Every text of the editor's own windows fits its control at both sizes:
// each top-level control of each skin is built with the program's classes,
// laid out in a window of its size and measured with the real fonts.
#include "editor/app/EditorControlTypes.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlTestSupport.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"

#include "EditorResourcesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ResourcesTest::Narrow;

std::string PathOf(const LControl* control)
{
    std::string path;
    for (; control; control = control->GetParent().Get())
        path = Narrow(control->GetName()) + (path.empty() ? "" : "/" + path);
    return path;
}

// Every visible control below root whose label does not fit; "where: text".
// titleOnly: the control's label is its window's title, which the desktop
// shows, not the control.
void CollectTruncated(LControl* control, std::vector<std::string>& out, bool titleOnly = false)
{
    if (!control->IsVisible())
        return;
    if (!titleOnly && !control->GetLabelText().IsEmpty() && control->IsLabelTruncated())
        out.push_back(PathOf(control) + ": \"" + Narrow(control->GetLabelText()) + "\"");
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
        if (LControl* child = control->GetChildren().GetItems().GetItem(unsigned(i)).Get())
            CollectTruncated(child, out);
}

int CountLabels(LControl* control)
{
    int n = control->GetLabelText().IsEmpty() ? 0 : 1;
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
        if (LControl* child = control->GetChildren().GetItems().GetItem(unsigned(i)).Get())
            n += CountLabels(child);
    return n;
}

// Where the middle of a control lies in its window.
PointT<int32_t> CentreInWindow(const LControl* control)
{
    double x = control->GetFrameRect().width / 2;
    double y = control->GetFrameRect().height / 2;
    for (const LControl* c = control; c; c = c->GetParent().Get())
    {
        x += c->GetFrameRect().x;
        y += c->GetFrameRect().y;
    }
    return PointT<int32_t>(int32_t(x), int32_t(y));
}

void Click(LRootWindow& window, ControlTest::FakeWindow& fake, LFrameworkApp& app, const PointT<int32_t>& point)
{
    fake.pointer = point;
    window.OnMouseMove(point, 0);
    fake.buttons |= uint32_t(kMouseButtonLeft);
    window.OnMouseButton(0, kMouseButtonLeft, 0, point);
    fake.buttons &= ~uint32_t(kMouseButtonLeft);
    window.OnMouseButton(1, kMouseButtonLeft, 0, point);
    app.ProcessNotifications(true);
}

TEST(EditorTextsFitTest, EveryLabelFitsItsControlInBothSkins)
{
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"PresetEditor"));
    ASSERT_EQ(S_OK, factory->Load(WideString(u"::"), 0x0409));
    RegisterFrameworkControlTypes(*factory);
    RegisterEditorControlTypes(*factory);
    RCPtr<ControlTest::TestApp> app = ControlTest::TestApp::Create(factory);
    // The menus show the program's hot keys beside their items.
    ASSERT_TRUE(app->GetHotKeyManager());
    app->GetHotKeyManager()->GetTable().Load(factory->GetApplicationStringTable().Get(), u"GHK_WIN");

    struct Top
    {
        const char16_t* name;
        int32_t width, height; // "Skin1" pixels
    };
    const Top tops[] = {
        {u"mainControl", 1200, 850},
        {u"dialogSendPreset", 320, 168},
        {u"dialogRetrievePresetFromHardware", 320, 168},
        {u"dialogAbout", 400, 264},
    };
    for (int32_t skin : {0, 1})
    {
        ASSERT_EQ(S_OK, app->SetSkin(skin));
        const int32_t scale = skin == 0 ? 2 : 1;
        for (const Top& top : tops)
        {
            ControlTest::FakeWindow fake;
            fake.client = RectL{0, 0, top.width * scale, top.height * scale};
            RCPtr<LRootWindow> window = LRootWindow::Create(RCPtr<LRenderer>(LGDIRenderer::Create()), &fake);
            app->AddRootWindow(window);
            ASSERT_GE(window->SetRootControlByName(WideString(top.name)), 0) << Narrow(WideString(top.name));
            LControl* root = window->GetRootControl().Get();
            ASSERT_TRUE(root);
            std::vector<std::string> truncated;
            // Each top-level control is a window's: its label is the title.
            CollectTruncated(root, truncated, true);
            // Each menu of the menu bar, opened (its rows are made when it opens).
            RCPtrArray<LControl> bars;
            root->FindDescendantsByName(WideString(u"mainMenu"), bars);
            int menusOpened = 0;
            int hotKeysShown = 0;
            for (int32_t b = 0; b < bars.GetCount(); ++b)
            {
                const LControl* bar = bars.GetItem(unsigned(b)).Get();
                std::vector<const LControl*> titles;
                for (int32_t i = 0; i < bar->GetChildCount(); ++i)
                    if (const LControl* title = bar->GetChildren().GetItems().GetItem(unsigned(i)).Get();
                        title->IsVisible() && !title->GetLabelText().IsEmpty())
                        titles.push_back(title);
                for (const LControl* title : titles)
                {
                    const PointT<int32_t> centre = CentreInWindow(title);
                    Click(*window, fake, *app, centre);
                    RCPtrArray<LControl> popups;
                    root->FindDescendantsByName(WideString(u"popupMenu"), popups);
                    for (int32_t p = 0; p < popups.GetCount(); ++p)
                    {
                        if (!popups.GetItem(unsigned(p))->IsVisible())
                            continue;
                        ++menusOpened;
                        CollectTruncated(popups.GetItem(unsigned(p)).Get(), truncated);
                        RCPtrArray<LControl> keys;
                        popups.GetItem(unsigned(p))->FindDescendantsByName(WideString(u"hotKeyLabel"), keys);
                        for (int32_t k = 0; k < keys.GetCount(); ++k)
                            hotKeysShown += keys.GetItem(unsigned(k))->GetLabelText().IsEmpty() ? 0 : 1;
                    }
                    Click(*window, fake, *app, centre);
                }
            }
            if (std::u16string(top.name) == u"mainControl")
            {
                EXPECT_EQ(2, menusOpened) << "skin " << skin;
                // Send, retrieve, load and save show their keys.
                EXPECT_EQ(4, hotKeysShown) << "skin " << skin;
            }
            EXPECT_TRUE(truncated.empty()) << "skin " << skin << ":\n" << [&] {
                std::string all;
                for (const std::string& t : truncated)
                    all += "  " + t + "\n";
                return all;
            }();
            // The check saw the texts: the menu titles, tabs and buttons.
            EXPECT_GE(CountLabels(root), 3) << Narrow(WideString(top.name));
            window->SetRootControl(nullptr);
            app->RemoveRootWindow(window);
        }
    }
}

} // namespace
