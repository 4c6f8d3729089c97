// LPopupMenu and its row LMenuListBoxItem.
#include "framework/controls/PopupMenu.h"

#include "framework/controls/MainMenu.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/ComboMenu.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/NotificationQueue.h"
#include "framework/skin/ControlFactory.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace SV
{

namespace
{

// Implements a popup menu as a checked list box whose rows mirror the entries of a menu
// descriptor. Setting a menu clones the descriptor, fills in shortcut texts, then rebuilds and
// measures the rows; becoming visible has the item states updated, and activating an item sends
// its id to the target or owner control and closes the chain. Submenus are child popups working on
// the opener's own descriptor items, opened by key, click or a hover delay counted in idle passes.
// The flags closing and suppressFocusClose keep focus moves within the chain from closing it, and
// methods hold a reference to the popup because callbacks may remove it.
constexpr const char16_t kHotKeyLabelName[] = u"hotKeyLabel";
constexpr const char16_t kPopupCheckBoxName[] = u"checkBox";
constexpr const char16_t kSubmenuName[] = u"submenu";

// Drops the fraction toward zero, so 3.9 gives 3 and -3.9 gives -3. Converting a double outside
// the int32_t range is undefined behaviour, hence the two guards.
int32_t Truncate(double v)
{
    // NaN would pass through std::clamp unchanged, because comparisons with it are false, so it
    // becomes 0 here together with the infinities.
    if (!std::isfinite(v))
        return 0;
    // The bound of 1.0e9 lies inside the int32_t range of about 2.147e9, so the conversion cannot
    // overflow.
    return int32_t(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
}

int32_t RoundHalfAway(double v)
{
    return Truncate(NearestCoordinate(v));
}

} // namespace

// ---------------------------------------------------------------------------
// The row

LMenuListBoxItem::LMenuListBoxItem(const RCPtr<LControl>& parent, const WideString& name)
    : LCheckedListBoxItem(parent, name)
{
}

bool LMenuListBoxItem::SetCheckLook(int32_t lookIndex, bool redraw)
{
    return LCheckedListBoxItem::SetCheckLook(lookIndex, redraw);
}

// ---------------------------------------------------------------------------
// Construction and the menu

LPopupMenu::LPopupMenu(const RCPtr<LControl>& parent, const WideString& name) : LCheckedListBox(parent, name)
{
}

LPopupMenu::~LPopupMenu() = default;

// Null when the direct parent is not a popup, which is how the code recognises the top popup of a
// chain.
LPopupMenu* LPopupMenu::GetParentPopup() const
{
    return dynamic_cast<LPopupMenu*>(GetParent().Get());
}

// Walks up past all enclosing popups to the first control that is not one. For a submenu of a
// submenu this skips both openers and yields the control the top popup belongs to; without such an
// ancestor the result is null.
RCPtr<LControl> LPopupMenu::GetOwnerControl() const
{
    for (LControl* c = GetParent().Get(); c != nullptr; c = c->GetParent().Get())
    {
        if (dynamic_cast<LPopupMenu*>(c) == nullptr)
            return RCPtr<LControl>(c);
    }
    return RCPtr<LControl>();
}

// Looks from this popup down through the open submenus, then up through the openers, so any member
// can answer for the chain. The popup counts as a member of its own chain.
bool LPopupMenu::IsInMenuChain(const LPopupMenu* other) const
{
    if (other == nullptr)
        return false;
    for (const LPopupMenu* p = this; p != nullptr; p = p->openSubmenu.Get())
    {
        if (p == other)
            return true;
    }
    for (const LPopupMenu* p = GetParentPopup(); p != nullptr; p = p->GetParentPopup())
    {
        if (p == other)
            return true;
    }
    return false;
}

// The index is checked against the menu, not against the list's item count. A missing menu or a
// negative index gives null, so callers pass the result of GetCurrentIndex() without testing it
// first.
RCPtr<LMenuItemDescriptor> LPopupMenu::GetMenuItem(int32_t index) const
{
    if (!menu || index < 0 || index >= menu->GetItemCount())
        return RCPtr<LMenuItemDescriptor>();
    return menu->GetItem(index);
}

SVRESULT LPopupMenu::SetMenu(const RCPtr<LMenuDescriptor>& newMenu)
{
    if (!newMenu)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    CloseSubmenu();
    // Checks, enabled states and shortcut texts are later written into the items, so the popup
    // works on a clone rather than on the descriptor it was given.
    menu = newMenu->Clone();
    // Has to come before the rebuild, because MeasureItemWidth adds the shortcut texts to the
    // popup's width.
    FillHotKeyTexts(menu);
    return RebuildRows();
}

// Can succeed only once; a later call returns E_FAIL. The target takes the owner control's place
// as receiver in ActivateMenuItem and decides which hot key tables apply, so shortcut texts still
// empty are looked up again and the rows measured anew.
SVRESULT LPopupMenu::SetTarget(const RCPtr<LNotificationQueue>& queue)
{
    if (!queue)
        return E_INVALIDARG;
    if (target)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    target = RCPtr<LNotificationReceiver>(queue->GetPostingReceiver().Get());
    if (menu)
    {
        FillHotKeyTexts(menu);
        RebuildRows();
    }
    return S_OK;
}

// Gives each command item the key bound to its notification id, for this menu and the submenus
// below it. Items that already have a text, or have no id, are left alone. Fails when there is
// neither a target nor an owner control to tell whose keys apply.
SVRESULT LPopupMenu::FillHotKeyTexts(const RCPtr<LMenuDescriptor>& root)
{
    const RCPtr<LControl> owner = GetOwnerControl();
    if (!root || (!target && !owner))
        return E_FAIL;
    // The tables in the order they are asked.
    std::vector<const HotKeyTable*> tables;
    // The owner's local keys are asked first, but only while the owner is the receiver. With a
    // target set, the commands go there instead.
    if (!target && owner)
        tables.push_back(&owner->GetLocalHotKeys());
    const RCPtr<LRootWindow> window = owner ? owner->GetRootWindow() : GetRootWindow();
    if (window && window->GetHotKeyManager())
    {
        const LNotificationReceiver* windowReceiver =
            static_cast<const LNotificationReceiver*>(window->GetPostingReceiver().Get());
        // Window keys count when no target is set, or when the target is this window's own posting
        // receiver. The comparison is one of pointers to the same base type.
        if (!target || target.Get() == windowReceiver)
            tables.push_back(&window->GetHotKeyManager()->GetTable());
    }
    if (LFrameworkApp* app = GetFrameworkApp())
    {
        if (app->GetHotKeyManager())
            tables.push_back(&app->GetHotKeyManager()->GetTable());
    }
    // Depth first without recursion.
    std::vector<RCPtr<LMenuDescriptor>> pending{root};
    while (!pending.empty())
    {
        // Copied before pop_back destroys the vector's element; the reference keeps the descriptor
        // alive while its items are walked.
        const RCPtr<LMenuDescriptor> current = pending.back();
        pending.pop_back();
        for (int32_t i = 0; i < current->GetItemCount(); ++i)
        {
            const RCPtr<LMenuItemDescriptor> item = current->GetItem(i);
            if (!item)
                continue;
            if (item->IsSubmenu())
            {
                // A submenu item is itself a menu descriptor, so it becomes a menu still to walk
                // and gets no shortcut text of its own.
                pending.push_back(RCPtr<LMenuDescriptor>(item.Get()));
                continue;
            }
            if (!item->GetHotKeyText().IsEmpty() || item->GetNotificationId().IsEmpty())
                continue;
            WideString text;
            for (const HotKeyTable* table : tables)
            {
                const KeyCodeArray codes = table->GetKeyCodes(item->GetNotificationId());
                if (codes.GetCount() > 0)
                {
                    // The first table with a key wins, and of several keys bound to the id only
                    // the first is shown.
                    text = codes.GetItem(0).ToDisplayString();
                    break;
                }
            }
            // When no table knows the id the text stays empty, so a later call will look this item
            // up again.
            item->SetHotKeyText(text);
        }
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Rows

SVRESULT LPopupMenu::RebuildRows()
{
    if (!menu)
        return S_OK;
    const RCPtr<LControl> keep(this);
    // The calls below may run code that replaces the menu. Holding the one being shown lets the
    // loop notice the change and stop, instead of mixing items of two menus.
    const RCPtr<LMenuDescriptor> shown = menu;
    ClearSelection();
    SetItemCount(shown->GetItemCount());
    if (GetRowCount() == 0)
        return 1;
    // The last row serves as the sample from which margins, fonts and the separator height are
    // taken. Without a row there is nothing to measure, and the result is 1.
    const RCPtr<LListBoxItem> last = GetRowControl(GetRowCount() - 1);
    if (!last)
        return 1;
    // A negative margin means not measured yet. It is 20 plus the right edge of the check box plus
    // the gap to the right of the shortcut label: a box ending at 18 and a label ending at 190 in
    // a row 200 wide give 20 + 18 + 10 = 48.
    if (itemWidthMargin < 0)
    {
        int32_t margin = 20;
        if (const RCPtr<LControl> box = last->FindChildByName(WideString(kPopupCheckBoxName)))
            margin += Truncate(box->GetFrameRect().x + box->GetFrameRect().width);
        if (const RCPtr<LControl> hot = last->FindChildByName(WideString(kHotKeyLabelName)))
            margin +=
                Truncate(last->GetFrameRect().width - (hot->GetFrameRect().x + hot->GetFrameRect().width));
        itemWidthMargin = std::max(margin, 0);
    }
    {
        // The sample row becomes a separator just long enough to read its height after layout, and
        // is then made an ordinary row again with its old text.
        const WideString text = last->GetLabelText();
        last->SetSeparator(true);
        last->SetText(WideString());
        last->UpdateLayout();
        separatorHeight = Truncate(last->GetFrameRect().height);
        last->SetSeparator(false);
        last->SetText(text);
    }
    // Counted from zero on each rebuild, since GetItemsHeight uses it to split the items into
    // separators and ordinary rows.
    separatorCount = 0;
    int32_t widest = 0;
    const int32_t count = std::min(shown->GetItemCount(), GetItemCount());
    for (int32_t i = 0; i < count && menu == shown; ++i)
    {
        const RCPtr<LMenuItemDescriptor> item = shown->GetItem(i);
        if (!item)
            continue;
        SetItem(i, RCPtr<LRefCountedObject>(item.Get()), 0.0, item->IsSubmenu(), item->IsSeparator());
        SetItemChecked(i, item->IsChecked());
        SetItemSeparator(i, item->IsSeparator());
        if (item->IsSeparator())
            ++separatorCount;
        widest = std::max(widest, MeasureItemWidth(i));
    }
    // The scroll bar's width is added to the widest item: 180 for the item and 16 for the bar ask
    // for a client width of 196. The height covers the items alone.
    double barWidth = 0;
    double barHeight = 0;
    GetScrollBarSizes(barWidth, barHeight);
    SetWidthForClient(barWidth + double(widest));
    SetHeightForClient(double(GetItemsHeight()));
    RefreshRowsFrom(0);
    return S_OK;
}

// Adds the label's width in the row font, the shortcut's width in its label's font, and the
// margin: 80, 35 and 48 give 163. Without a sample row control or a renderer only the margin is
// returned, and without an item 0.
int32_t LPopupMenu::MeasureItemWidth(int32_t index)
{
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    if (!item || GetRowCount() == 0)
        return 0;
    const RCPtr<LListBoxItem> last = GetRowControl(GetRowCount() - 1);
    LFrameworkApp* app = GetFrameworkApp();
    const RCPtr<LMeasurementRenderer> renderer = app ? app->GetRenderer() : RCPtr<LMeasurementRenderer>();
    if (!last || !renderer)
        return std::max(itemWidthMargin, 0);
    double width = 0;
    const WideString label = item->ToString();
    if (!label.IsEmpty())
        width += renderer->MeasureText(label, last->GetFont()).width;
    if (!item->GetHotKeyText().IsEmpty())
    {
        const RCPtr<LControl> hot = last->FindChildByName(WideString(kHotKeyLabelName));
        width += renderer->MeasureText(item->GetHotKeyText(), hot ? hot->GetFont() : last->GetFont()).width;
    }
    // The margin is -1 while unmeasured, so it is raised to 0 here rather than taking a unit off
    // the width.
    return RoundHalfAway(width) + std::max(itemWidthMargin, 0);
}

// Ten items of which two are separators, with a separator height of 7 and a row height of 20, give
// 2 * 7 + 8 * 20 = 174.
int32_t LPopupMenu::GetItemsHeight()
{
    const int32_t count = GetItemCount();
    // The separator count dates from the last rebuild and the list may have shrunk since; the
    // limit keeps the number of ordinary rows from going negative.
    const int32_t separators = std::min(separatorCount, count);
    return separators * separatorHeight + (count - separators) * GetRowHeight();
}

// The base class fills the row first, then the menu's own data is laid over it: shortcut text,
// separator, enabled state and check mark. This order matters, as the base class knows nothing of
// the descriptor's shortcut texts. A negative row leaves nothing to do.
SVRESULT LPopupMenu::RefreshItemRow(int32_t index, int32_t& row)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LCheckedListBox::RefreshItemRow(index, row);
    if (row < 0)
        return result;
    const RCPtr<LCheckedListBoxItem> control = GetCheckedRow(row);
    if (!control)
        return result;
    const RCPtr<LControl> hot = control->FindChildByName(WideString(kHotKeyLabelName));
    // An index past the end of the list is not looked up even if the menu has such an item; the
    // row is then emptied and disabled below.
    const RCPtr<LMenuItemDescriptor> item =
        index < GetItemCount() ? GetMenuItem(index) : RCPtr<LMenuItemDescriptor>();
    if (item)
    {
        if (hot)
            hot->SetText(item->GetHotKeyText());
        control->SetSeparator(item->IsSeparator());
        control->SetEnabled(item->IsEnabled());
        const bool hovered = (control->GetConditions() & kConditionHoverOrForced) != 0;
        // Only a checked item changes its look with hover, 8 when hovered and 7 otherwise; an
        // unchecked one gets 0 in both cases.
        control->SetCheckBoxLook(item->IsChecked() ? (hovered ? 8 : 7) : 0, true);
    }
    else
    {
        if (hot)
            hot->SetText(WideString());
        control->SetEnabled(false);
        control->SetCheckBoxLook(0, true);
    }
    return result;
}

// Submenu items count as selectable while enabled; separators and disabled items do not.
// EnterSubmenu uses this to find the first item to highlight.
bool LPopupMenu::IsItemSelectable(int32_t index)
{
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    return item && item->IsEnabled() && !item->IsSeparator();
}

// Does nothing, so the rows keep the order of the menu descriptor. Items are looked up in the menu
// by their list index, and a swap in the list alone would make a row act for another item.
void LPopupMenu::SwapItems(int32_t, int32_t) {}

SVRESULT LPopupMenu::CreateRowControl()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LCheckedListBox::CreateRowControl();
    // The handler does not exist until Initialize creates it; rows made earlier are registered
    // there, and those made later are registered here.
    if (popupHandler && GetRowCount() > 0)
    {
        if (const RCPtr<LListBoxItem> row = GetRowControl(GetRowCount() - 1))
            popupHandler->RegisterHandler(&LPopupMenu::OnRowHoverChanged,
                                          RCPtr<LNotificationDistributor>(row.Get()),
                                          NID_HOVER_CONDITION_CHANGE);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Item states and help texts

void LPopupMenu::UpdateItemStates()
{
    const RCPtr<LControl> keep(this);
    // The updater is taken from the owner only while no target is set. Once found it is kept, and
    // OpenSubmenu hands it down to submenus.
    if (!itemUpdater && !target)
    {
        if (const RCPtr<LControl> owner = GetOwnerControl())
            itemUpdater = owner->GetMenuItemUpdater();
    }
    if (!itemUpdater || !menu)
        return;
    const RCPtr<LMenuDescriptor> shown = menu;
    // GetMenuItemState runs the owner's code, which may replace the menu or the updater, so both
    // are held for the length of the walk.
    const RCPtr<LMenuItemUpdater> updater = itemUpdater;
    ClearSelection();
    for (int32_t i = shown->GetItemCount() - 1; i >= 0; --i)
    {
        // An owner that replaced the menu meanwhile ends the walk.
        if (menu != shown || i >= shown->GetItemCount())
            break;
        const RCPtr<LMenuItemDescriptor> item = shown->GetItem(i);
        if (!item || item->IsSubmenu() || item->IsSeparator())
            continue;
        MenuItemState state;
        shown->GetItemInfo(i, state);
        if (const RCPtr<LControl> control = updater->GetControl())
        {
            bool enabled = state.enabled;
            const WideString& id = item->GetNotificationId();
            // The flag goes in with the item's present state, so an owner that leaves it alone
            // changes nothing. An item without an id is still asked about, with an empty id.
            control->GetMenuItemState(
                shown, item, id.IsEmpty() ? NotificationId() : InternNotificationId(id.GetData()), enabled);
            state.enabled = enabled;
        }
        if (menu != shown)
            break;
        ApplyItemState(i, state);
    }
}

// Writes only what applies to the kind of item: enabled to all but separators, checked to neither
// separators nor submenus, the label to any. Returns 1 when the state is already the same, which
// spares unchanged items a refresh.
SVRESULT LPopupMenu::ApplyItemState(int32_t index, const MenuItemState& state)
{
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    if (index < 0 || index >= GetItemCount() || !item)
        return E_INVALIDARG;
    MenuItemState current;
    menu->GetItemInfo(index, current);
    if (current == state)
        return 1;
    const RCPtr<LControl> keep(this);
    if (!item->IsSeparator())
    {
        item->SetEnabled(state.enabled);
        if (!item->IsSubmenu())
        {
            item->SetChecked(state.checked);
            SetItemChecked(index, state.checked);
        }
    }
    // A new label can change the widest item, so the rows are rebuilt and the popup resized.
    // Changes to enabled or checked need just the one row refreshed.
    if (!(item->GetLabel() == state.label))
    {
        item->SetLabel(state.label);
        RebuildRows();
    }
    int32_t row = -1;
    RefreshItemRow(index, row);
    return S_OK;
}

// Shows the item's help text as status text while its row is hovered and restores the status text
// afterwards. It returns 0, so ReceiveNotification still passes the notification to the base
// class.
int LPopupMenu::OnRowHoverChanged(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification)
{
    const LConditionsParam* param =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetParameter().Get()) : nullptr;
    LListBoxItem* row = dynamic_cast<LListBoxItem*>(sender.Get());
    LFrameworkApp* app = GetFrameworkApp();
    if (param == nullptr || row == nullptr || app == nullptr)
        return 0;
    // Only a change counts: a bit present in both masks is neither gained nor lost, so other
    // condition changes on the row leave the status text alone.
    const bool gained = (param->newMask & ~param->oldMask & kConditionHoverOrForced) != 0;
    const bool lost = (param->oldMask & ~param->newMask & kConditionHoverOrForced) != 0;
    if (gained)
    {
        const RCPtr<LMenuItemDescriptor> item = GetMenuItem(GetItemIndexOfRow(RCPtr<LControl>(row)));
        if (item && !item->GetHelpText().IsEmpty())
            app->SetStatusText(item->GetHelpText(), false);
    }
    else if (lost)
        app->RefreshStatusText(false);
    return 0;
}

// ---------------------------------------------------------------------------
// Showing and closing

SVRESULT LPopupMenu::Popup()
{
    const RCPtr<LControl> keep(this);
    const RCPtr<LRootWindow> window = GetRootWindow();
    const RCPtr<LControl> owner = GetParent();
    if (!window || !owner || !GetLayout())
        return E_FAIL;
    const PointT<int32_t> pointer = window->GetCursorPosition();
    const RectL client = window->GetClientRectOnScreen();
    const RectD ownerClient = owner->GetClientArea(-1);
    const PointT<double> ownerOrigin = owner->GetOriginInRoot();
    const RectD& frame = GetFrameRect();
    // On each axis the popup starts at the pointer, is moved back if it would pass the window's
    // end, and goes to 0 if that makes it negative. With the pointer at 700 in a window of 800, a
    // size of 200 gives 600, while a size of 900 gives -100 and then 0. The lower bound comes last
    // so that an oversized popup shows its beginning.
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const double p = axis == 0 ? pointer.x : pointer.y;
        const double s = NearestCoordinate(axis == 0 ? frame.width : frame.height);
        const double w = axis == 0 ? double(client.width) : double(client.height);
        // The start of the owner's client area in root coordinates, allowing for scrolling.
        // Subtracting it from f below turns a root position into one relative to the owner, which
        // is this popup's parent.
        const double o = axis == 0 ? ownerOrigin.x + ownerClient.x - owner->GetScrollOffset().x
                                   : ownerOrigin.y + ownerClient.y - owner->GetScrollOffset().y;
        double f = p;
        if (s + f > w)
            f = w - s;
        if (f < 0)
            f = 0;
        PositionSpec position = GetLayout()->GetPosition(axis);
        position.target = kPlaceToClient;
        position.rel = 0;
        position.abs = f - o;
        SetAxisPlacement(axis, position, GetLayout()->GetSize(axis));
    }
    SetVisible(true);
    // Asking for the focus when the popup already has it can close it, as SetFocus below shows,
    // hence the test.
    if (!HasFocus())
        SetFocus(true);
    return S_OK;
}

SVRESULT LPopupMenu::OpenContextMenu(LControl& owner, const RCPtr<LMenuDescriptor>& contextMenu)
{
    // The owner's adjustment may do anything, closing the popup too.
    const RCPtr<LPopupMenu> keep(this);
    SetMenu(contextMenu);
    owner.PrepareContextMenu(keep);
    // The popup is shown only if it is still a child of the owner and not closing after the
    // adjustment. The result is S_OK either way.
    if (GetParent().Get() == &owner && !IsClosing())
        Popup();
    return S_OK;
}

// Closing any popup closes the whole chain: a submenu marks itself as closing and passes the call
// to its opener, until the top popup closes its submenus and has itself removed by its owner.
SVRESULT LPopupMenu::Close()
{
    const RCPtr<LControl> keep(this);
    // Set first, because the hiding and focus changes that follow lead back into SetFocus and
    // OnConditionsChanged, which would otherwise start another Close.
    closing = true;
    if (LPopupMenu* opener = GetParentPopup())
    {
        const RCPtr<LControl> keepOpener(opener);
        return opener->Close();
    }
    StopHoverTimer();
    CloseSubmenu();
    const RCPtr<LControl> owner = GetParent();
    if (!owner)
        return E_FAIL;
    // Outside every window no idle pass would come: the popup leaves at
    // once (whoever is still running in it holds a reference).
    if (!owner->GetRootWindow())
    {
        SetVisible(false);
        return Detach();
    }
    // The removal is deferred because Close is also called from this popup's own key, focus and
    // activation handling, which is still running at this point.
    return owner->DeferRemoveChild(RCPtr<LControl>(this));
}

// A request for the focus while the popup or a child already has it is taken as a request to
// close. suppressFocusClose prevents that for one call only, since it is cleared here, so callers
// set it right before each focus move that must leave the menu open.
SVRESULT LPopupMenu::SetFocus(bool forward)
{
    const RCPtr<LControl> keep(this);
    if ((HasFocus() || ContainsFocus()) && !suppressFocusClose && closeable && !closing)
    {
        Close();
        return S_OK;
    }
    suppressFocusClose = false;
    return LCheckedListBox::SetFocus(forward);
}

SVRESULT LPopupMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LCheckedListBox::OnConditionsChanged(param);
    if (!param)
        return result;
    const ControlConditions oldMask = param->oldMask;
    const ControlConditions newMask = param->newMask;
    // Runs on each change from hidden to visible, so a popup that is shown again asks the owner
    // for the current item states.
    if ((newMask & ~oldMask & kConditionVisible) != 0)
        UpdateItemStates();
    // Only the top popup watches the focus. Submenus are its children, so focus that moves into
    // one still counts as contained here and the chain stays open.
    if (GetParentPopup() == nullptr)
    {
        const ControlConditions focus = kConditionHasFocus | kConditionContainsFocus;
        // Closes only when both focus bits are gone: passing from having the focus to containing
        // it leaves one bit set. A popup without width or height is not closed this way.
        if (((oldMask ^ newMask) & focus) != 0 && (newMask & focus) == 0 && closeable && !closing &&
            !suppressFocusClose && GetLayout() && GetLayout()->IsVisible() && GetFrameRect().width > 0 &&
            GetFrameRect().height > 0)
            Close();
        if ((oldMask & ~newMask & kConditionVisible) != 0)
            CloseSubmenu();
    }
    return result;
}

// The focus stays where it is on a click. Taking it through SetFocus could close the menu, as a
// repeated request counts as a request to close.
SVRESULT LPopupMenu::FocusFromClick(const RCPtr<LControl>&)
{
    return S_OK;
}

SVRESULT LPopupMenu::ApplyDescriptor(const RCPtr<LControlDescriptor>& newDescriptor)
{
    const RCPtr<LControl> keep(this);
    // An open popup stays open where it is.
    const bool wasVisible = GetLayout() && GetLayout()->IsVisible();
    PositionSpec at[2];
    if (GetLayout())
    {
        at[0] = GetLayout()->GetPosition(0);
        at[1] = GetLayout()->GetPosition(1);
    }
    const SVRESULT result = LCheckedListBox::ApplyDescriptor(newDescriptor);
    if (!IsCreated())
        return result;
    if (GetLayout())
    {
        // Only the positions are put back. The sizes are those of the layout after the change, and
        // RebuildRows below fits them to the items.
        for (int32_t axis = 0; axis < 2; ++axis)
            SetAxisPlacement(axis, at[axis], GetLayout()->GetSize(axis));
        SetVisible(wasVisible);
    }
    // Rows made by the new skin report their hover here too.
    if (popupHandler)
    {
        for (int32_t r = 0; r < GetRowCount(); ++r)
        {
            if (const RCPtr<LListBoxItem> row = GetRowControl(r))
            {
                const RCPtr<LNotificationDistributor> from(row.Get());
                // Removed first so that a row that outlived the change is not registered twice and
                // does not report each hover twice.
                popupHandler->RemoveHandler(from, NID_HOVER_CONDITION_CHANGE);
                popupHandler->RegisterHandler(&LPopupMenu::OnRowHoverChanged, from,
                                              NID_HOVER_CONDITION_CHANGE);
            }
        }
    }
    SetCheckBoxesPassive(true);
    // Comes before the rebuild because it marks the item margin as unmeasured; otherwise the
    // widths would still use the margin of the old rows.
    ApplySizeLimits();
    if (menu)
        RebuildRows();
    return result;
}

// ---------------------------------------------------------------------------
// Activation

SVRESULT LPopupMenu::OnItemActivated(int32_t index)
{
    const RCPtr<LControl> keep(this);
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    if (!item)
        return S_OK;
    if (item->IsSubmenu())
    {
        // The submenu that is already open is not entered again by activating its item.
        if (item != openSubmenuItem)
            EnterSubmenu();
        return S_OK;
    }
    // Hiding this submenu can move the focus in the opener, and the flag keeps the opener from
    // closing the chain on that account before the command is delivered.
    if (LPopupMenu* opener = GetParentPopup())
        opener->suppressFocusClose = true;
    return ActivateMenuItem(item);
}

SVRESULT LPopupMenu::ActivateMenuItem(const RCPtr<LMenuItemDescriptor>& item)
{
    // The receiver may close the menu, rebuild the tree or run a modal loop
    // before it returns: everything touched afterwards is held here, and
    // the chain is asked again after each delivery.
    const RCPtr<LControl> keep(this);
    const RCPtr<LMenuItemDescriptor> keepItem(item);
    const RCPtr<LMenuDescriptor> shown = menu;
    std::vector<RCPtr<LControl>> chain;
    // The openers are collected only to keep them alive; the vector is not read afterwards.
    for (LPopupMenu* p = GetParentPopup(); p != nullptr; p = p->GetParentPopup())
        chain.push_back(RCPtr<LControl>(p));
    const int32_t current = GetCurrentIndex();
    // The index sent with the command is the list's current one, or -1 when that is out of range,
    // so a receiver has to allow for -1.
    const int32_t index = current >= 0 && current < GetItemCount() ? current : -1;
    // A menu of the menu bar gives the focus back to the control that had
    // it before the bar was entered.
    for (RCPtr<LControl> up = GetParent(); up; up = up->GetParent())
    {
        if (const RCPtr<LMainMenu> bar = DynamicCastRCPtr<LMainMenu>(up))
        {
            bar->RestoreSavedFocus();
            break;
        }
    }
    // Hidden before delivery, so the menu is off the screen while the receiver runs, even if that
    // is a modal loop.
    if (closeable && !closing)
        SetVisible(false);
    RCPtr<LNotificationReceiver> receiver = target;
    if (!receiver)
    {
        if (const RCPtr<LControl> owner = GetOwnerControl())
            receiver = RCPtr<LNotificationReceiver>(static_cast<LNotificationReceiver*>(owner.Get()));
    }
    if (receiver)
    {
        // Sent even for an item without an id, whereas the command itself follows only when there
        // is one. Without a receiver neither is sent.
        Send(LNotification::Create(NID_ITEM_ACTIVATED));
        const RCPtr<LNotification> notification =
            item->GetNotificationId().IsEmpty()
                ? RCPtr<LNotification>()
                : LNotification::Create(item->GetNotificationId().GetData(),
                                        RCPtr<LRefCountedObject>(LMenuActivationParam::Create(
                                            RCPtr<LRefCountedObject>(shown.Get()), index)));
        if (notification)
            receiver->ReceiveNotification(RCPtr<LNotificationDistributor>(), notification);
    }
    // A popup taken out of its owner meanwhile is left alone.
    if (closeable && !closing && GetParent())
        Close();
    return S_OK;
}

// ---------------------------------------------------------------------------
// Submenus

void LPopupMenu::StartHoverTimer()
{
    LFrameworkApp* app = GetFrameworkApp();
    // Each call restarts the delay, so moving on to another item begins the wait again. Idle ticks
    // are requested only when the timer was not yet running.
    hoverStartTime = app ? app->GetTickCount() : 0;
    if (!hoverTimerRunning)
    {
        hoverTimerRunning = true;
        RequestIdleTicks();
    }
}

// The flag pairs one release with one request, so callers may stop a timer that is not running.
void LPopupMenu::StopHoverTimer()
{
    if (!hoverTimerRunning)
        return;
    hoverTimerRunning = false;
    ReleaseIdleTicks();
}

SVRESULT LPopupMenu::OnIdle()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LCheckedListBox::OnIdle();
    LFrameworkApp* app = GetFrameworkApp();
    if (!hoverTimerRunning || app == nullptr)
        return result;
    // Unsigned subtraction stays right when the tick counter wraps: a start of 0xFFFFFF00 and a
    // present value of 0x100 give 0x200, or 512 ms.
    if (uint32_t(app->GetTickCount() - hoverStartTime) > kSubmenuDelayMs)
    {
        // This also stops the timer, so one delay leads to at most one switch. If the current item
        // is no submenu, the old submenu just closes.
        CloseSubmenu();
        const int32_t current = GetCurrentIndex();
        const RCPtr<LMenuItemDescriptor> item = GetMenuItem(current);
        if (item && item->IsSubmenu() && !closing)
            OpenSubmenu(current);
    }
    return result;
}

// Keeps highlights and submenus in step. A change inside a submenu brings the opener's highlight
// back to the row it was opened from, while a change here starts or cancels the delay after which
// OnIdle switches submenus.
SVRESULT LPopupMenu::OnSelectionChanged()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LCheckedListBox::OnSelectionChanged();
    if (LPopupMenu* opener = GetParentPopup())
    {
        const RCPtr<LControl> keepOpener(opener);
        opener->SelectOpenerRow();
    }
    const int32_t current = GetCurrentIndex();
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(current);
    if (item && item->IsSubmenu())
    {
        if (item == openSubmenuItem)
            StopHoverTimer();
        else if (const RCPtr<LRootWindow> window = GetRootWindow())
        {
            // The delay starts only if the new current item lies under the pointer. A submenu item
            // reached by keys with the pointer elsewhere waits until it is entered.
            if (GetItemIndexAtRootPoint(window->GetCursorPosition()) == current)
                StartHoverTimer();
        }
    }
    else if (openSubmenu)
        StartHoverTimer();
    return result;
}

void LPopupMenu::SelectOpenerRow()
{
    if (!openSubmenuItem)
        return;
    const RCPtr<LControl> keep(this);
    if (GetMenuItem(GetCurrentIndex()) != openSubmenuItem && menu)
    {
        for (int32_t i = menu->GetItemCount() - 1; i >= 0; --i)
        {
            if (menu->GetItem(i) == openSubmenuItem)
            {
                SelectItems(i, -1, true);
                break;
            }
        }
    }
    // Cancels a delay started while the pointer crossed other rows on its way to the submenu,
    // which would otherwise close the submenu just reached.
    StopHoverTimer();
}

// Opens the current item's submenu if it is not open yet, highlights its first selectable item and
// passes on the focus if this popup had it. A submenu with no selectable item is entered without a
// highlight.
void LPopupMenu::EnterSubmenu()
{
    const RCPtr<LControl> keep(this);
    const int32_t current = GetCurrentIndex();
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(current);
    if (!item || !item->IsSubmenu())
        return;
    if (item != openSubmenuItem && OpenSubmenu(current) < 0)
        return;
    const RCPtr<LPopupMenu> sub = openSubmenu;
    if (!sub)
        return;
    for (int32_t i = 0; i < sub->GetItemCount(); ++i)
    {
        if (sub->IsItemSelectable(i))
        {
            sub->SelectItems(i, -1, true);
            break;
        }
    }
    // Keys go on in the submenu.
    if (openSubmenu == sub && (HasFocus() || ContainsFocus()))
    {
        // Both popups see the focus move, and either could take it as a reason to close. SetFocus
        // clears the submenu's flag; this popup's flag is cleared by hand.
        suppressFocusClose = true;
        sub->suppressFocusClose = true;
        sub->SetFocus(true);
        suppressFocusClose = false;
    }
}

SVRESULT LPopupMenu::SetMenuFromParentItem(int32_t index)
{
    LPopupMenu* opener = GetParentPopup();
    if (opener == nullptr || index < 0 || index >= opener->GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LMenuItemDescriptor> item = opener->GetMenuItem(index);
    if (!item || !item->IsSubmenu())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    CloseSubmenu();
    // Unlike SetMenu, this uses the opener's item itself and not a clone, so states and shortcut
    // texts written here are still there when the submenu is opened again.
    menu = RCPtr<LMenuDescriptor>(item.Get());
    FillHotKeyTexts(menu);
    return RebuildRows();
}

// Builds a child popup from a copy of this popup's own descriptor, so it starts from the same
// skin, and then gives it target, menu, place and updater before showing it.
SVRESULT LPopupMenu::OpenSubmenu(int32_t index)
{
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    if (!item || !item->IsSubmenu())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    CloseSubmenu();
    // The submenu just closed may still be a child awaiting its deferred removal. It is taken out
    // now, before another one is created under the same name.
    ProcessDeferredRemovals();
    LControlFactory* factory = GetAppControlFactory();
    const RCPtr<LControlDescriptor> own = GetDescriptor();
    if (factory == nullptr || !own || !own->GetLayoutDescriptor())
        return E_FAIL;
    const RCPtr<LControlDescriptor> copy =
        factory->CloneDescriptor(own, own->GetLayoutDescriptor()->Clone(), WideString(kSubmenuName));
    suppressFocusClose = true;
    const RCPtr<LControl> created =
        copy ? factory->CreateControl(copy, RCPtr<LControl>(this)) : RCPtr<LControl>();
    const RCPtr<LPopupMenu> sub = DynamicCastRCPtr<LPopupMenu>(created);
    // The factory may return nothing, a control of another class, or one placed under another
    // parent. A control left under this popup is detached again.
    if (!sub || sub->GetParent().Get() != this)
    {
        if (created && created->GetParent().Get() == this)
            created->Detach();
        return E_FAIL;
    }
    // Set before the submenu receives its menu, because selection changes while its rows are built
    // can call SelectOpenerRow here, which needs the opening item.
    openSubmenu = sub;
    openSubmenuItem = item;
    // Copied before the menu is set, since FillHotKeyTexts chooses its tables by the target; it
    // also sends commands from every level to the same receiver.
    sub->target = target;
    sub->closeable = closeable;
    sub->SetMenuFromParentItem(index);
    // Placement: right of the row, or left of the popup when the window
    // ends first (back to the right when the left has no room either);
    // moved up to stay inside the window.
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (window && sub->GetLayout())
    {
        const RectD r = GetItemRect(index);
        const PointT<double> at = GetRootRect();
        const RectL client = window->GetClientRectOnScreen();
        const double w = NearestCoordinate(sub->GetFrameRect().width);
        const double h = NearestCoordinate(sub->GetFrameRect().height);
        double x = double(Truncate(r.x + r.width));
        // For example, a row ending at 200 in a popup at 500, with a submenu 150 wide in a window
        // of 800, gives 200 + 150 + 500 = 850. That is too far, so x becomes -150 and the submenu
        // starts at 350 in the window.
        if (x + w + at.x > double(client.width))
            x = -w;
        if (at.x + x < 0)
            x = double(Truncate(r.x + r.width));
        double y = double(Truncate(r.y));
        // y is relative to this popup, so the popup's own position is taken off as well: a window
        // height of 600, a popup at 300 and a submenu 400 high give -100, which is 200 in the
        // window.
        if (y + h + at.y > double(client.height))
            y = double(client.height) - at.y - h;
        if (at.y + y < 0)
            y = 0;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            PositionSpec position = sub->GetLayout()->GetPosition(axis);
            position.rel = 0;
            position.abs = axis == 0 ? x : y;
            sub->SetAxisPlacement(axis, position, sub->GetLayout()->GetSize(axis));
        }
    }
    // Handed over before the submenu is shown, because becoming visible runs UpdateItemStates,
    // which uses it.
    sub->itemUpdater = itemUpdater;
    // The steps above can lead to the submenu being closed again, so it is shown only if it is
    // still the open one.
    if (openSubmenu == sub)
        sub->SetVisible(true);
    suppressFocusClose = false;
    return S_OK;
}

// Closes deeper levels first, then hides the submenu, takes back the focus if it was inside, and
// removes the control. With no submenu open it still stops the timer and forgets the opening item.
SVRESULT LPopupMenu::CloseSubmenu()
{

    StopHoverTimer();
    if (openSubmenu)
    {
        const RCPtr<LControl> keep(this);
        const RCPtr<LPopupMenu> sub = openSubmenu;
        // Cleared before anything is hidden, so a call that comes back here during the closing
        // finds no open submenu and does not close it twice.
        openSubmenu = nullptr;
        suppressFocusClose = true;
        const bool hadFocus = sub->HasFocus() || sub->ContainsFocus();
        sub->CloseSubmenu();
        sub->SetVisible(false);
        // The focus comes back here (the hidden submenu no longer takes it
        // in this popup's place).
        if (hadFocus)
        {
            // Set once more because the calls above may have used the flag up; without it SetFocus
            // could answer the returning focus by closing this popup.
            suppressFocusClose = true;
            SetFocus(true);
        }
        if (sub->GetParent().Get() == this)
        {
            // Inside a window the removal is deferred, because the call can come from the
            // submenu's own OnKeyDown, as it does for the left arrow.
            if (GetRootWindow())
                DeferRemoveChild(RCPtr<LControl>(sub.Get()));
            else
                sub->Detach();
        }
        suppressFocusClose = false;
    }
    openSubmenuItem = nullptr;
    return S_OK;
}

// ---------------------------------------------------------------------------
// Input

SVRESULT LPopupMenu::OnKeyDown(const RCPtr<LKeyParam>& keyParam)
{
    if (!keyParam)
        return 1;
    const RCPtr<LControl> keep(this);
    const uint32_t code = keyParam->key.GetCode();
    // Closes just this level and leaves the opener open. In the top popup the key is consumed
    // without effect.
    if (code == KeyCode::PressCode(VirtualKey::kLeft))
    {
        if (LPopupMenu* opener = GetParentPopup())
        {
            const RCPtr<LControl> keepOpener(opener);
            opener->CloseSubmenu();
        }
        return S_OK;
    }
    if (code == KeyCode::PressCode(VirtualKey::kRight))
    {
        EnterSubmenu();
        return S_OK;
    }
    // Unlike the left arrow, Escape closes the whole chain, since Close passes the call up to the
    // top popup.
    if (code == KeyCode::PressCode(VirtualKey::kEscape))
    {
        if (closeable && !closing)
            Close();
        return S_OK;
    }
    if (code == KeyCode::PressCode(VirtualKey::kReturn))
    {
        const RCPtr<LMenuItemDescriptor> item = GetMenuItem(GetCurrentIndex());
        if (item && item->IsSubmenu())
        {
            EnterSubmenu();
            return S_OK;
        }
    }
    return LCheckedListBox::OnKeyDown(keyParam);
}

SVRESULT LPopupMenu::OnLeftMouseUp(LMouseButtonParam& param)
{
    const RCPtr<LControl> keep(this);
    const int32_t index = GetItemIndexAtPoint(PointT<int32_t>(param.x, param.y));
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    if (item && item->IsSubmenu())
    {
        // A release on a submenu item opens it; the popup stays.  The item
        // becomes the current one, as an activated item does, whatever the
        // keys highlighted before.
        const SVRESULT result = LScrollView::OnLeftMouseUp(param);
        if (IsItemSelectable(index))
        {
            if (index != GetCurrentIndex())
                SelectItems(index, -1, true);
            // Opened without being entered: unlike EnterSubmenu, this highlights nothing in the
            // submenu and does not move the focus there.
            if (item != openSubmenuItem)
                OpenSubmenu(index);
        }
        return result;
    }
    return LCheckedListBox::OnLeftMouseUp(param);
}

// A drag with the left button held may leave this popup and go on in another popup of the chain or
// in a menu bar title. The capture is handed to the one under the pointer, which then follows the
// drag itself.
SVRESULT LPopupMenu::OnMouseMove(LPointWithModifiersParam& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LCheckedListBox::OnMouseMove(param);
    if (!IsCaptured() || (GetConditions() & kConditionLeftDrag) == 0)
        return result;
    const RectD& frame = GetFrameRect();
    // The coordinates are relative to this popup and the far edges are exclusive: in a popup 200
    // wide, x = 199 is inside and x = 200 is outside.
    if (param.x >= 0 && param.y >= 0 && param.x < frame.width && param.y < frame.height)
        return result;
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!window)
        return result;
    const PointT<double> origin = GetOriginInRoot();
    const PointT<int32_t> at(Truncate(origin.x + param.x), Truncate(origin.y + param.y));
    PointT<int32_t> local;
    const RCPtr<LControl> hit = window->GetControlAtPoint(at, local, false);
    // A title of the menu bar takes the drag over: it opens as a press
    // would.
    if (LComboMenu* title = dynamic_cast<LComboMenu*>(hit.Get()))
    {
        const RCPtr<LControl> keepTitle(title);
        title->BeginMouseCapture(kMouseButtonLeft, local.x, local.y);
        return result;
    }
    for (LControl* c = hit.Get(); c != nullptr; c = c->GetParent().Get())
    {
        LPopupMenu* other = dynamic_cast<LPopupMenu*>(c);
        if (other == nullptr)
            continue;
        // The nearest popup at or above the hit control decides. It takes the capture only if it
        // is another member of this chain, and the search ends there in either case.
        if (other != this && IsInMenuChain(other))
        {
            const RCPtr<LControl> keepOther(other);
            const PointT<double> otherOrigin = other->GetOriginInRoot();
            other->BeginMouseCapture(kMouseButtonLeft, Truncate(at.x - otherOrigin.x),
                                     Truncate(at.y - otherOrigin.y));
        }
        break;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Creation

void LPopupMenu::ApplySizeLimits()
{
    const RCPtr<LControlDescriptor> own = GetDescriptor();
    const RCPtr<LLayoutDescriptor> skin = own ? own->GetLayoutDescriptor() : RCPtr<LLayoutDescriptor>();
    if (skin && GetLayout())
    {
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            const SizeLimitSpec& skinMin = skin->GetMinSize(axis);
            const SizeLimitSpec& skinMax = skin->GetMaxSize(axis);
            // A limit of 0 in the skin counts as not given. An axis with both limits given is left
            // as it is.
            if (skinMin.abs != 0 && skinMax.abs != 0)
                continue;
            SizeLimitSpec minimum = GetLayout()->GetMinSize(axis);
            const SizeLimitSpec maximum = GetLayout()->GetMaxSize(axis);
            if (skinMin.abs == 0)
            {
                // Without a minimum from the skin, the present width becomes the least width, so a
                // menu of short items does not shrink below it. The least height is a single row.
                if (axis == 0)
                    minimum.abs = double(Truncate(GetFrameRect().width));
                else
                {
                    minimum.abs = double(GetRowHeight());
                    minimum.rel = 0;
                }
            }
            SetAxisSizeLimits(axis, minimum, maximum);
        }
    }
    // Marks the margin as unmeasured, so the next RebuildRows takes it from the rows present then.
    itemWidthMargin = -1;
}

// Results of 1 for a missing table or entries that give no menu are not failures, so Initialize
// also succeeds for a popup that gets its menu later through SetMenu.
SVRESULT LPopupMenu::LoadMenuFromStringTable()
{
    const RCPtr<LStringTable> table = GetStringTable();
    if (!table)
        return 1;
    StringTableEntries entries;
    table->GetSortedEntries(entries);
    const RCPtr<LMenuDescriptor> parsed = LMenuDescriptor::ParseMenuEntries(entries);
    if (!parsed)
        return 1;
    return SetMenu(parsed);
}

SVRESULT LPopupMenu::Initialize()
{
    const RCPtr<LControl> keep(this);
    if (LCheckedListBox::Initialize() < 0)
        return E_FAIL;
    popupHandler = LNotificationHandler<LPopupMenu>::Create(this);
    // Rows made during the base class's Initialize came before the handler existed, so
    // CreateRowControl could not register them.
    for (int32_t r = 0; r < GetRowCount(); ++r)
    {
        if (const RCPtr<LListBoxItem> row = GetRowControl(r))
            popupHandler->RegisterHandler(&LPopupMenu::OnRowHoverChanged,
                                          RCPtr<LNotificationDistributor>(row.Get()),
                                          NID_HOVER_CONDITION_CHANGE);
    }
    ApplySizeLimits();
    focusBoundary = 1;
    SetPopupMode(true);
    SetCheckBoxesPassive(true);
    // Comes last because it builds and measures the rows, which needs the handler, the size limits
    // and the popup mode in place.
    return LoadMenuFromStringTable();
}

SVRESULT LPopupMenu::PostInitialize()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LCheckedListBox::PostInitialize();
    // Lets the menu extend beyond its parent's area. It then stays hidden until Popup or
    // OpenSubmenu shows it.
    SetClipToParent(false);
    SetVisible(false);
    // Repeated because the least width is taken from the frame, which may have changed since
    // Initialize.
    ApplySizeLimits();
    return result;
}

// The popup's own handler is asked first, once the control is created; a non-zero result ends the
// delivery, and anything else goes on to the base class.
int LPopupMenu::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification)
{
    if (popupHandler && IsCreated())
    {
        const int handled = popupHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LCheckedListBox::ReceiveNotification(sender, notification);
}

// The registration is dropped from this popup's handler as well as from the base class, since each
// keeps its own and would otherwise go on reacting to the distributor.
int LPopupMenu::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                       const char16_t* idText)
{
    if (popupHandler)
        popupHandler->RemoveHandler(distributor, idText);
    return LCheckedListBox::UnregisterNotification(distributor, idText);
}

// ---------------------------------------------------------------------------

void CreatePopupMenu(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                     const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LPopupMenu>(out, parent, descriptor);
}

void CreateMenuListBoxItem(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                           const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LMenuListBoxItem>(out, parent, descriptor);
}

} // namespace SV
