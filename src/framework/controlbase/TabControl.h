// LTabControl: a panel that shows one page at a time, with a row of tab
// buttons to choose it.
//
// Both come from the skin: the child "buttonHolder" holds the tab buttons
// (LButton), the child "pageHolder" the pages.  A tab is its button: its name
// is the button's name, its index the button's position among the button
// holder's children, and its page the page holder's child at the same
// position.  The selection is remembered by name only, so it survives a skin
// change (ApplyDescriptor selects it again).
//
// Selecting another tab first sends "NID_TAB_BECOMING_UNSELECTED" with an
// LTabBecomingUnselectedParams {old, new}.  A listener may change newTabIndex:
// to the old index to keep the old tab, or to another tab to select that one
// instead.  A redirect is followed once: while the redirected tab is selected,
// listeners are told again but their changes are ignored.  A redirect to an
// index outside the tabs keeps the old tab and answers E_INVALIDARG.
//
// Then every other page is hidden, OnTabSelected runs, the new page is shown
// and "NID_TAB_SELECTED" is sent with it.  A click on a tab button sends
// "NID_TAB_BUTTON_CLICKED" with the button, selects its tab and gives the
// selected page the focus.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Panel.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

namespace SV
{

// The framework type name of the tab control.
inline constexpr char16_t kTabControlTypeName[] = u"Framework.TabControl";

// The parameter of "NID_TAB_BECOMING_UNSELECTED": the tab being left and the
// tab about to be selected.  A listener may change newTabIndex.
class LTabBecomingUnselectedParams : public virtual LRefCountedObject
{
public:
    static RCPtr<LTabBecomingUnselectedParams> Create(int32_t oldTabIndex, int32_t newTabIndex);

    int32_t oldTabIndex = -1;
    int32_t newTabIndex = -1;

protected:
    LTabBecomingUnselectedParams(int32_t oldIndex, int32_t newIndex) : oldTabIndex(oldIndex), newTabIndex(newIndex)
    {
    }
    ~LTabBecomingUnselectedParams() override;
};

class LTabControl : public LPanel
{
public:
    LTabControl(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // LControl operations.

    // When the tab control, a top control in a window, becomes visible: the
    // selected page takes the focus.  Then the inherited step.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // The scroll view's step; on a skin change the selected tab is selected
    // again, so that the page visibility follows it.  The first step's
    // result.
    SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // The panel's steps (a failure gives E_FAIL), the two holders, the first
    // tab in tab order selected, then the tab buttons' clicks heard.  The
    // selection's result: E_FAIL without tab buttons or pages (no click is
    // heard then).
    SVRESULT Initialize() override;

    // =========================================================================
    // The tab control's own virtual operations, in table order.

    // The number of the button holder's children (0 without one).
    virtual int32_t GetTabCount();
    // The position of the last button of that name, or -1.
    virtual int32_t FindTab(const WideString& name);
    // FindTab of the selected tab's name.
    virtual int32_t GetSelectedTabIndex();
    // The selected tab's page, or null.
    virtual RCPtr<LControl> GetSelectedPage();
    // The name of the selected tab's button; empty until a tab is selected.
    virtual const WideString& GetSelectedTabName();
    virtual RCPtr<LControl> GetPageByName(const WideString& name);
    // The page holder's child at index, or null (no holder, an index outside
    // the tabs or beyond the pages).
    virtual RCPtr<LControl> GetPageAt(int32_t index);
    virtual RCPtr<LControl> GetTabButtonByName(const WideString& name);
    // The button holder's child at index (child order), or null.
    virtual RCPtr<LControl> GetTabButtonAt(int32_t index);
    // Selects the tab of that name (see the top of this file).  0 done;
    // E_FAIL without a button or page holder; E_INVALIDARG when a listener
    // redirected to an index outside the tabs (the old tab stays); a
    // redirect answers what selecting its tab answered.
    virtual SVRESULT SelectTab(const WideString& name);
    // Selects the tab whose button is at that position of the button
    // holder's tab order.  E_FAIL without a button holder, for a position not
    // below the number of buttons or a child that is not a button;
    // E_INVALIDARG for a negative position.
    virtual SVRESULT SelectTabAt(int32_t position);
    // Called by SelectTab after the other pages are hidden and before the
    // new page is shown; nothing.
    virtual void OnTabSelected(int32_t index);

    // =========================================================================
    // LNotificationReceiver: the tab control's table, then the panel's chain.

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override;

    // The tab buttons' "NID_LEFT_CLICK": "NID_TAB_BUTTON_CLICKED", the tab
    // selected, the selected tab's button shown as chosen when the selection
    // went elsewhere, and the focus to the selected page.  1.
    int OnTabButtonClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    // Readers.
    const RCPtr<LControl>& GetButtonHolder() const noexcept { return buttonHolder; }
    const RCPtr<LControl>& GetPageHolder() const noexcept { return pageHolder; }
    const RCPtr<LNotificationHandler<LTabControl>>& GetTabHandler() const noexcept { return tabHandler; }

protected:
    // Releases selectedTabName, pageHolder, buttonHolder and tabHandler, then
    // the panel.
    ~LTabControl() override;

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LTabControl>> tabHandler;
    RCPtr<LControl> buttonHolder;
    RCPtr<LControl> pageHolder;
    WideString selectedTabName;

private:
    // Set while a tab chosen by a listener's redirect is selected: further
    // redirects are ignored until it is done.
    uint8_t followingRedirect = 0;
};

// The create function of the tab control.
void CreateTabControl(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                      const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
