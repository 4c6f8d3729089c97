// LTabControl: tabs by button, the selection with its notifications, page
// visibility and the focus on the selected page.
#include "framework/controlbase/TabControl.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/runtime/Notification.h"

namespace SV
{

namespace
{

constexpr char16_t kButtonHolderName[] = u"buttonHolder";
constexpr char16_t kPageHolderName[] = u"pageHolder";

} // namespace

// ---------------------------------------------------------------------------
// LTabBecomingUnselectedParams

RCPtr<LTabBecomingUnselectedParams> LTabBecomingUnselectedParams::Create(int32_t oldTabIndex, int32_t newTabIndex)
{
    // SelectTab and its listeners share this one object: a listener writes newTabIndex and
    // SelectTab reads it back after Send.
    return RCPtr<LTabBecomingUnselectedParams>(new LTabBecomingUnselectedParams(oldTabIndex, newTabIndex));
}

LTabBecomingUnselectedParams::~LTabBecomingUnselectedParams() = default;

// ---------------------------------------------------------------------------
// LTabControl

LTabControl::LTabControl(const RCPtr<LControl>& parent, const WideString& name) : LPanel(parent, name)
{
}

LTabControl::~LTabControl()
{
    selectedTabName = WideString();
    pageHolder = nullptr;
    buttonHolder = nullptr;
    tabHandler = nullptr;
}

SVRESULT LTabControl::Initialize()
{
    if (IsFailedResult(LPanel::Initialize()))
        return E_FAIL;
    buttonHolder = FindChildByName(WideString(kButtonHolderName));
    pageHolder = FindChildByName(WideString(kPageHolderName));

    // SelectTabAt also does the checking: a missing holder, or a first child in tab order that is
    // no button, fails here before any handler is registered.
    const SVRESULT selected = SelectTabAt(0);
    if (IsFailedResult(selected))
        return selected;

    if (!tabHandler)
        tabHandler = LNotificationHandler<LTabControl>::Create(this);
    if (buttonHolder)
    {
        const RCPtrArray<LControl>& buttons = buttonHolder->GetChildren().GetItems();
        for (int32_t i = 0; i < buttons.GetCount(); ++i)
        {
            const RCPtr<LControl>& button = buttons.GetItem(unsigned(i));
            // Other children get no handler, though they still take up an index and count in
            // GetTabCount.
            if (dynamic_cast<LButton*>(button.Get()) != nullptr)
                tabHandler->RegisterHandler(&LTabControl::OnTabButtonClicked,
                                            RCPtr<LNotificationDistributor>(button), NID_LEFT_CLICK);
        }
    }
    return selected;
}

SVRESULT LTabControl::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    // Read before the inherited step. On first creation Initialize finds the holders and selects a
    // tab, so only a later skin change does it here.
    const bool reapplying = IsCreated();
    const SVRESULT result = LPanel::ApplyDescriptor(descriptor);
    if (reapplying)
    {
        const RCPtr<LTabControl> keep(this);
        // The holders of the new skin (the same controls when it names them).
        buttonHolder = FindChildByName(WideString(kButtonHolderName));
        pageHolder = FindChildByName(WideString(kPageHolderName));
        // The new skin's pages come with their own visibility: the selection
        // decides it again.
        const WideString selected(selectedTabName);
        // Old and new index come from the same name and holder, so they are equal and no
        // NID_TAB_BECOMING_UNSELECTED is sent; with both holders found, NID_TAB_SELECTED is sent
        // again. If the skin has no such tab, both are -1 and the pages of all its tabs are
        // hidden. The result is dropped in favour of the panel's.
        SelectTab(selected);
    }
    return result;
}

SVRESULT LTabControl::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    // Acts only on the change from hidden to visible: the bit set in newMask and clear in oldMask.
    // A tab control inside another control has a parent and leaves the focus alone.
    if (param && (param->newMask & kConditionVisible) != 0 && (param->oldMask & kConditionVisible) == 0 && !parent &&
        GetRootWindow())
    {
        const RCPtr<LTabControl> keep(this);
        if (const RCPtr<LControl> page = GetSelectedPage())
            page->SetFocus(true);
    }
    return LPanel::OnConditionsChanged(param);
}

// ---------------------------------------------------------------------------
// Tabs

int32_t LTabControl::GetTabCount()
{
    return buttonHolder ? buttonHolder->GetChildCount() : 0;
}

int32_t LTabControl::FindTab(const WideString& name)
{
    if (!buttonHolder)
        return -1;
    const RCPtrArray<LControl>& buttons = buttonHolder->GetChildren().GetItems();
    // Counting down makes the last of equal names win: for buttons a, b, a the name a gives 2, so
    // the first a cannot be selected by name.
    for (int32_t i = buttons.GetCount() - 1; i >= 0; --i)
    {
        const RCPtr<LControl>& button = buttons.GetItem(unsigned(i));
        if (button && button->GetName() == name)
            return i;
    }
    return -1;
}

int32_t LTabControl::GetSelectedTabIndex()
{
    // Worked out from the name on each call, so it follows a button that moved and turns -1 when
    // the button is gone.
    return FindTab(selectedTabName);
}

RCPtr<LControl> LTabControl::GetSelectedPage()
{
    return GetPageAt(GetSelectedTabIndex());
}

const WideString& LTabControl::GetSelectedTabName()
{
    return selectedTabName;
}

RCPtr<LControl> LTabControl::GetPageByName(const WideString& name)
{
    return GetPageAt(FindTab(name));
}

RCPtr<LControl> LTabControl::GetPageAt(int32_t index)
{
    // A -1 from FindTab ends here as null, so callers can chain the two without a check. With
    // three tabs and two pages, index 2 passes the tab test but not the page test and gives null
    // too.
    if (!pageHolder || index < 0 || index >= GetTabCount() || index >= pageHolder->GetChildCount())
        return RCPtr<LControl>();
    return pageHolder->GetChild(index);
}

RCPtr<LControl> LTabControl::GetTabButtonByName(const WideString& name)
{
    return GetTabButtonAt(FindTab(name));
}

RCPtr<LControl> LTabControl::GetTabButtonAt(int32_t index)
{
    if (!buttonHolder || index < 0 || index >= GetTabCount())
        return RCPtr<LControl>();
    return buttonHolder->GetChild(index);
}

// ---------------------------------------------------------------------------
// Selection

SVRESULT LTabControl::SelectTabAt(int32_t position)
{
    if (!buttonHolder)
        return E_FAIL;
    if (position < 0)
        return E_INVALIDARG;
    if (position >= buttonHolder->GetChildCount())
        return E_FAIL;
    const RCPtr<LControl> button = buttonHolder->GetChildren().GetAt(position, kChildOrderTab);
    if (dynamic_cast<LButton*>(button.Get()) == nullptr)
        return E_FAIL;
    const WideString name(button->GetName());
    return SelectTab(name);
}

SVRESULT LTabControl::SelectTab(const WideString& name)
{
    if (!buttonHolder || !pageHolder)
        return E_FAIL;
    const RCPtr<LTabControl> keep(this);
    // The name may be one a listener changes (the selected tab's own).
    const WideString wanted(name);
    const int32_t oldIndex = GetSelectedTabIndex();
    const int32_t newIndex = FindTab(wanted);

    // Nothing is announced when no tab is selected yet or the selected one is chosen again.
    if (oldIndex >= 0 && oldIndex != newIndex)
    {
        const RCPtr<LTabBecomingUnselectedParams> params = LTabBecomingUnselectedParams::Create(oldIndex, newIndex);
        Send(LNotification::Create(NID_TAB_BECOMING_UNSELECTED, RCPtr<LRefCountedObject>(params)));
        const int32_t redirect = params->newTabIndex;
        if (redirect != newIndex && !followingRedirect)
        {
            // The listener chose another tab (or the old one, to keep it).
            if (redirect < 0 || redirect >= GetTabCount())
                return E_INVALIDARG;
            // SelectTab is entered again through SelectTabAt and does the hiding, showing and
            // sending, so this call returns that result without going on.
            followingRedirect = 1;
            SVRESULT result = E_FAIL;
            try
            {
                result = SelectTabAt(redirect);
            }
            catch (...)
            {
                // Cleared when an exception passes through as well; left set, it would make later
                // selections ignore redirects.
                followingRedirect = 0;
                throw;
            }
            followingRedirect = 0;
            return result;
        }
    }

    // Runs over the tab count, so pages beyond the last tab are not touched: with two tabs and
    // three pages the third keeps its visibility. The page at newIndex is skipped, so choosing the
    // selected tab again does not hide it in between.
    for (int32_t i = GetTabCount() - 1; i >= 0; --i)
    {
        if (i == newIndex)
            continue;
        if (const RCPtr<LControl> page = GetPageAt(i))
            page->SetVisible(false);
    }
    // Stored before the hook and the showing, so an OnTabSelected override that asks for the
    // selected tab gets the new one.
    selectedTabName = wanted;
    OnTabSelected(newIndex);
    if (const RCPtr<LControl> page = GetPageAt(newIndex))
        page->SetVisible(true);
    // Looked up afresh by name: if OnTabSelected or the showing changed the selection, the
    // notification carries the page selected now.
    const RCPtr<LControl> selectedPage = GetSelectedPage();
    Send(LNotification::Create(NID_TAB_SELECTED, RCPtr<LRefCountedObject>(selectedPage)));
    return S_OK;
}

void LTabControl::OnTabSelected(int32_t)
{
}

int LTabControl::OnTabButtonClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> button(dynamic_cast<LControl*>(sender.Get()));
    if (!button)
        return 1;
    const RCPtr<LTabControl> keep(this);
    const WideString name(button->GetName());
    const int32_t clicked = FindTab(name);
    if (clicked >= 0)
        Send(LNotification::Create(NID_TAB_BUTTON_CLICKED, RCPtr<LRefCountedObject>(button)));
    SelectTab(name);
    const int32_t selected = GetSelectedTabIndex();
    if (selected < 0)
        return 1;
    // Both are child positions: if tab 2 was clicked but the selection ends at tab 0, button 0
    // gets the value 1.
    if (selected != clicked)
    {
        // A listener kept or redirected the selection: its button shows as
        // chosen again.
        if (const RCPtr<LControl> selectedButton = GetTabButtonAt(selected))
            selectedButton->SetValue(1.0);
    }
    if (const RCPtr<LControl> page = GetSelectedPage())
        page->SetFocus(true);
    return 1;
}

// ---------------------------------------------------------------------------
// Notifications

int LTabControl::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification)
{
    if (tabHandler && notification)
    {
        const RCPtr<LTabControl> keep(this);
        // An answer of 0 lets the panel's chain see the notification as well; anything else ends
        // it here.
        const int result = tabHandler->Dispatch(sender, notification);
        if (result != 0)
            return result;
    }
    return LPanel::ReceiveNotification(sender, notification);
}

int LTabControl::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText)
{
    // Both tables are asked, since either may hold a registration for this distributor and id.
    if (tabHandler)
        tabHandler->RemoveHandler(distributor, idText);
    return LPanel::UnregisterNotification(distributor, idText);
}

void CreateTabControl(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                      const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LTabControl>(out, parent, descriptor);
}

} // namespace SV
