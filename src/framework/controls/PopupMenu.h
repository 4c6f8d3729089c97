// LPopupMenu: one menu (an LMenuDescriptor tree) shown as a vertical list of
// rows, turning a choice into a notification.  It is a checked list box in
// popup mode; every menu item is one list item, shown by a row of class
// LMenuListBoxItem ("Framework.MenuItem", the skin child "templateItem"
// with the children "hotKeyLabel" and "checkBox").
//
// Three kinds: the context menu (the skin's top-level "contextMenu", made as
// a child of the control that shows it and removed when it closes), the
// drop-down of a menu-bar title (kept and hidden by its title; not
// closeable) and the submenu (made by a popup as its own child "submenu"
// from a copy of its own skin description).  Every one is a control of the
// window's own tree.
//
// Re-entrancy: an activated item reaches a control synchronously, and that
// receiver may close the menu, rebuild the control tree or run a modal loop
// before it returns.  Activation, closing and the submenu code therefore
// hold a counted reference to every popup of the chain they still touch, and
// check after each delivery that a popup is still in its chain before they
// touch it again.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/ControlRoles.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controls/CheckedListBox.h"

#include <cstdint>

namespace SV
{

class LNotificationQueue;
class LNotificationReceiver;

// The row of a popup menu.
class LMenuListBoxItem : public LCheckedListBoxItem
{
public:
    LMenuListBoxItem(const RCPtr<LControl>& parent, const WideString& name);

    // The base's look; true when it did not fail.
    bool SetCheckLook(int32_t lookIndex, bool redraw) override;

protected:
    ~LMenuListBoxItem() override = default;
};

class LPopupMenu : public LCheckedListBox, public IContextMenuPopup
{
public:
    // A submenu opens (or closes) once the pointer has rested longer than
    // this on a row.
    static constexpr uint32_t kSubmenuDelayMs = 250;

    LPopupMenu(const RCPtr<LControl>& parent, const WideString& name);

    // The popup's own virtual operation: the width the item's row needs
    // (label and shortcut text measured, plus the item width margin).
    virtual int32_t MeasureItemWidth(int32_t index);

    // --- The menu ---
    // E_INVALIDARG for null.  Closes an open submenu, stores a deep copy,
    // fills the shortcut texts and rebuilds the rows.
    SVRESULT SetMenu(const RCPtr<LMenuDescriptor>& menu);
    const RCPtr<LMenuDescriptor>& GetMenuDescriptor() const noexcept { return menu; }
    // E_INVALIDARG for null, E_FAIL when a target is already set; else the
    // queue's posting receiver becomes the target (0).
    SVRESULT SetTarget(const RCPtr<LNotificationQueue>& queue);
    const RCPtr<LNotificationReceiver>& GetTarget() const noexcept { return target; }
    void SetItemUpdater(const RCPtr<LMenuItemUpdater>& updater) { itemUpdater = updater; }
    const RCPtr<LMenuItemUpdater>& GetItemUpdater() const noexcept { return itemUpdater; }
    void SetCloseable(bool flag) noexcept { closeable = flag; }
    bool IsCloseable() const noexcept { return closeable; }
    bool IsClosing() const noexcept { return closing; }

    // --- Showing and closing ---
    // Places the popup at the pointer, kept inside the window, shows it and
    // gives it the focus.
    SVRESULT Popup();
    // IContextMenuPopup (a control's ShowContextMenu): SetMenu, then the
    // owner's PrepareContextMenu, then Popup while the popup is still the
    // owner's child and not closing.  0.
    SVRESULT OpenContextMenu(LControl& owner, const RCPtr<LMenuDescriptor>& menu) override;
    // Closes the whole chain this popup belongs to (from its top popup).
    SVRESULT Close();

    // --- Submenus ---
    // E_INVALIDARG unless the item has sub-items.
    SVRESULT OpenSubmenu(int32_t index);
    SVRESULT CloseSubmenu();
    // The parent popup's item at index becomes this popup's menu (itself,
    // not a copy); E_INVALIDARG without parent popup or for an item without
    // sub-items.
    SVRESULT SetMenuFromParentItem(int32_t index);
    const RCPtr<LPopupMenu>& GetOpenSubmenu() const noexcept { return openSubmenu; }
    const RCPtr<LMenuItemDescriptor>& GetOpenSubmenuItem() const noexcept { return openSubmenuItem; }
    // The parent control as a popup menu (a submenu's opener), or null.
    LPopupMenu* GetParentPopup() const;
    // This popup, one of its open submenus downwards, or one of its popup
    // ancestors.
    bool IsInMenuChain(const LPopupMenu* other) const;
    bool IsHoverTimerRunning() const noexcept { return hoverTimerRunning; }

    // --- Items ---
    // E_INVALIDARG for an index beyond the items; 1 when the record equals
    // the item's state; else the item takes it (0).
    SVRESULT ApplyItemState(int32_t index, const MenuItemState& state);
    // Asks the updater's control for every command item's state.
    void UpdateItemStates();
    // E_FAIL without menu or receiver; else 0.
    SVRESULT FillHotKeyTexts(const RCPtr<LMenuDescriptor>& menu);
    SVRESULT RebuildRows();
    int32_t GetSeparatorHeight() const noexcept { return separatorHeight; }
    int32_t GetSeparatorCount() const noexcept { return separatorCount; }
    // The item of the menu at index, null out of range.
    RCPtr<LMenuItemDescriptor> GetMenuItem(int32_t index) const;
    // The control that decides the menu: the nearest ancestor that is not a
    // popup menu.
    RCPtr<LControl> GetOwnerControl() const;

    // --- LListBox and LControl operations ---
    SVRESULT Initialize() override;
    SVRESULT PostInitialize() override;
    SVRESULT SetFocus(bool forward) override;
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    SVRESULT FocusFromClick(const RCPtr<LControl>& child) override;
    // The list box's step (new rows from the new skin), then the size
    // limits, the shortcut texts and the rows measured and filled again.
    SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    using LListBox::OnMouseMove;
    SVRESULT OnMouseMove(LPointWithModifiersParam& param) override;
    SVRESULT OnLeftMouseUp(LMouseButtonParam& param) override;
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    SVRESULT OnIdle() override;
    SVRESULT OnSelectionChanged() override;
    SVRESULT OnItemActivated(int32_t index) override;
    SVRESULT CreateRowControl() override;
    SVRESULT RefreshItemRow(int32_t index, int32_t& row) override;
    int32_t GetItemsHeight() override;
    bool IsItemSelectable(int32_t index) override;
    // Menu rows are never reordered: nothing happens.
    void SwapItems(int32_t a, int32_t b) override;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

protected:
    ~LPopupMenu() override;

    // The row's "NID_HOVER_CONDITION_CHANGE": help text to the status bar.
    int OnRowHoverChanged(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);
    // Delivers the item's notification (focus back to the bar, hide,
    // "NID_ITEM_ACTIVATED", the item's own notification, close).
    SVRESULT ActivateMenuItem(const RCPtr<LMenuItemDescriptor>& item);
    SVRESULT LoadMenuFromStringTable();
    void ApplySizeLimits();
    void StartHoverTimer();
    void StopHoverTimer();
    // A submenu's opener keeps the row that opened it highlighted.
    void SelectOpenerRow();
    // Opens the current item's submenu and selects its first row alone.
    void EnterSubmenu();

    RCPtr<LNotificationHandler<LPopupMenu>> popupHandler;
    RCPtr<LMenuDescriptor> menu;
    RCPtr<LPopupMenu> openSubmenu;
    RCPtr<LMenuItemDescriptor> openSubmenuItem;
    RCPtr<LNotificationReceiver> target;
    RCPtr<LMenuItemUpdater> itemUpdater;
    bool hoverTimerRunning = false;
    uint32_t hoverStartTime = 0;
    bool suppressFocusClose = false;
    bool closeable = true;
    bool closing = false;
    int32_t separatorHeight = 0;
    int32_t separatorCount = 0;
    // The item width margin (-1: to be measured).
    int32_t itemWidthMargin = -1;
};

// The create functions of "Framework.PopupMenu" and "Framework.MenuItem".
void CreatePopupMenu(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                     const RCPtr<LControlDescriptor>& descriptor);
void CreateMenuListBoxItem(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                           const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
