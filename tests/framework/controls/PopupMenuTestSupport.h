// Helpers of the popup menu tests: the scene "menuScene" of the standard
// controls' test skin (data/Controls.xml, section "Popup menus") with the
// menu classes registered, an owner control that writes down the commands it
// receives and decides item states, and menus built in code.
#pragma once

#include "ListBoxTestSupport.h"

#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/StatusBar.h"
#include "framework/controls/CheckedListBox.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/PopupMenu.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace PopupMenuTest
{

using namespace SV;
using ListBoxTest::W;

// The control that shows the context menus.
class MenuOwner : public LControl
{
public:
    MenuOwner(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        if (notification)
        {
            std::string line = ScrollViewTest::Narrow(GetNotificationIdText(notification->GetId()));
            if (const RCPtr<LMenuActivationParam> param =
                    notification->GetParameterAs<LMenuActivationParam>())
                line += " " + std::to_string(param->itemIndex);
            received.push_back(line);
            if (onReceive)
            {
                // A hook runs once: it may tear down what delivered to it.
                const std::function<void()> hook = std::move(onReceive);
                onReceive = nullptr;
                hook();
            }
        }
        return LControl::ReceiveNotification(sender, notification);
    }

    SVRESULT GetMenuItemState(const RCPtr<LMenuDescriptor>&, const RCPtr<LMenuItemDescriptor>& item,
                              NotificationId, bool& enabled) override
    {
        ++stateQuestions;
        if (item &&
            disabled.count(ScrollViewTest::Narrow(std::u16string_view(item->GetNotificationId().GetData()))))
            enabled = false;
        return 0;
    }

    std::vector<std::string> received;
    std::function<void()> onReceive;
    std::set<std::string> disabled;
    int stateQuestions = 0;

protected:
    ~MenuOwner() override = default;
};

// A menu of command items and separators: "-" is a separator, "X>" opens the
// submenu given in subs under the name X; other texts are labels whose id
// is "NID_" + label.
inline RCPtr<LMenuDescriptor>
Menu(const std::vector<std::string>& texts,
     const std::vector<std::pair<std::string, RCPtr<LMenuDescriptor>>>& subs = {})
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    for (const std::string& text : texts)
    {
        const int32_t at = menu->GetItemCount();
        if (text == "-")
            menu->InsertSeparator(at);
        else if (!text.empty() && text.back() == '>')
        {
            const std::string name = text.substr(0, text.size() - 1);
            const RCPtr<LMenuItemDescriptor> item =
                LMenuItemDescriptor::Create(W(name.c_str()), WideString(), true, false);
            for (const auto& sub : subs)
            {
                if (sub.first != name)
                    continue;
                for (int32_t i = 0; i < sub.second->GetItemCount(); ++i)
                    item->InsertItem(item->GetItemCount(), sub.second->GetItem(i)->Clone());
            }
            menu->InsertItem(at, item);
        }
        else
        {
            // "Label|help" gives the item a help text.
            const size_t bar = text.find('|');
            const std::string label = text.substr(0, bar);
            menu->AddItem(at, W(label.c_str()), W(("NID_" + label).c_str()), true, false);
            if (bar != std::string::npos)
                menu->GetItem(at)->SetHelpText(W(text.substr(bar + 1).c_str()));
        }
    }
    return menu;
}

class MenuScene : public ListBoxTest::SkinScene
{
public:
    explicit MenuScene(const char16_t* sceneName = u"menuScene",
                       std::vector<std::pair<std::u16string, ControlCreateFunction>> classes = {},
                       const std::u16string& strings = {})
        : ListBoxTest::SkinScene(sceneName, WithMenuClasses(std::move(classes)), strings)
    {
    }

    static std::vector<std::pair<std::u16string, ControlCreateFunction>>
    WithMenuClasses(std::vector<std::pair<std::u16string, ControlCreateFunction>> classes)
    {
        classes.push_back({u"Framework.PopupMenu", &CreatePopupMenu});
        classes.push_back({u"Framework.MenuItem", &CreateMenuListBoxItem});
        classes.push_back({u"Framework.StatusBar", &CreateStatusBar});
        classes.push_back({u"Test.MenuOwner", &CreateControlOfClass<MenuOwner>});
        return classes;
    }

    RCPtr<MenuOwner> Owner() const { return DynamicCastRCPtr<MenuOwner>(Find(u"owner")); }
    // The owner's context menu, empty when it has none.
    RCPtr<LPopupMenu> Popup() const
    {
        const RCPtr<MenuOwner> owner = Owner();
        return owner ? DynamicCastRCPtr<LPopupMenu>(owner->FindChildByName(WideString(u"contextMenu")))
                     : RCPtr<LPopupMenu>();
    }
    // The pointer moves to (x, y) and the owner shows the menu there.
    RCPtr<LPopupMenu> Show(const RCPtr<LMenuDescriptor>& menu, int32_t x = 10, int32_t y = 10)
    {
        Move(x, y);
        Owner()->ShowContextMenu(menu);
        return Popup();
    }
    // The status bar's text.
    std::string Status() const
    {
        const RCPtr<LStatusBar> bar = DynamicCastRCPtr<LStatusBar>(Find(u"statusBar"));
        return bar && bar->GetLabel()
                   ? ScrollViewTest::Narrow(std::u16string_view(bar->GetLabel()->GetLabelText().GetData()))
                   : std::string("<no status bar>");
    }
    SVRESULT Key(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        return window->DispatchKey(LKeyParam::Create(KeyCode(virtualKey, true, 0, modifiers), 1));
    }
    void IdleAt(uint32_t ms)
    {
        app->ticks = ms;
        app->ProcessNotifications(true);
    }
    // The middle of row r of a popup in window coordinates.
    static PointT<int32_t> RowMiddle(const RCPtr<LPopupMenu>& popup, int32_t item)
    {
        const PointT<double> origin = popup->GetOriginInRoot();
        const RectD r = popup->GetItemRect(item);
        return PointT<int32_t>(int32_t(origin.x + r.x + r.width / 2), int32_t(origin.y + r.y + r.height / 2));
    }
    void MoveToRow(const RCPtr<LPopupMenu>& popup, int32_t item)
    {
        const PointT<int32_t> p = RowMiddle(popup, item);
        Move(p.x, p.y);
    }
};

// The scene "menuBarScene": titles File, Help and Bare (no drop-down) on a
// bar, and a button "other" that can take the focus.  File's drop-down
// shows Open, Save; Help's shows About; both post into the window's queue.
class BarScene : public MenuScene
{
public:
    BarScene() : MenuScene(u"menuBarScene", {{u"Framework.ComboMenu", &CreateComboMenu}})
    {
        for (const auto& [title, items] :
             {std::pair<const char16_t*, std::vector<std::string>>{u"File", {"Open", "Save"}},
              {u"Help", {"About"}}})
        {
            if (const RCPtr<LPopupMenu> dropDown = DropDown(title))
            {
                dropDown->SetMenu(Menu(items));
                dropDown->SetTarget(RCPtr<LNotificationQueue>(window.Get()));
            }
        }
        IdleAt(10000);
    }

    RCPtr<LComboMenu> Title(const char16_t* name) const { return DynamicCastRCPtr<LComboMenu>(Find(name)); }
    RCPtr<LPopupMenu> DropDown(const char16_t* name) const
    {
        return GetPopupMenu(RCPtr<LControl>(Title(name)));
    }
    // The middle of a title in window coordinates.
    PointT<int32_t> TitleMiddle(const char16_t* name) const
    {
        const RCPtr<LControl> title = Find(name);
        const PointT<double> origin = title->GetOriginInRoot();
        return PointT<int32_t>(int32_t(origin.x + title->GetFrameRect().width / 2),
                               int32_t(origin.y + title->GetFrameRect().height / 2));
    }
    void PressTitle(const char16_t* name)
    {
        const PointT<int32_t> p = TitleMiddle(name);
        Press(p.x, p.y);
    }
    void ClickTitle(const char16_t* name)
    {
        PressTitle(name);
        Release();
    }
};

} // namespace PopupMenuTest
