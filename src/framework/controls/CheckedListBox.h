// LCheckedListBox: a list box whose rows carry a small button, the row's
// child "checkBox", that shows a check state per item and, when the list has
// item bitmaps, the item's bitmap.  Its rows are LCheckedListBoxItem
// controls.  "Framework.CheckedListBox" and "Framework.ListBoxWithIcons"
// build the list, "Framework.CheckedListBoxItem" the row.
//
// The items are CheckedListRow records (a ListItemRecord followed by the
// checked flag and a bitmap), kept by this class behind the list box's four
// item-store operations, so the list box's own array stays empty.
//
// Two modes of the check boxes:
//   - auto check (the default): a check box toggles its own value when
//     clicked; the list follows the value change, stores the checked flag,
//     selects the item and sends "NID_ITEM_CHECK_CHANGE";
//   - without: the check boxes are plain buttons; the list follows their
//     clicks, stores the box's value as the checked flag, selects the item
//     and sends "NID_ITEM_CHECKBOX_CLICKED".
// Both carry an LIndexedDataWithValueParam (no data, item index, the box's
// value).  Refreshing a row (scrolling, SetItemChecked) sets the box's value
// with the list's handler silenced, so it is never taken for a click.
//
// The checked count is the number of checked records at every moment: every
// change of a flag, and every record that goes, keeps it.
//
// Item bitmaps: a plain checked list box (not a derived class such as a
// popup menu or a tree view) takes the bitmaps of the parts of its look 3 as
// item bitmaps; item i shows bitmap i modulo their number, and its check
// boxes become passive (they show the icon and ignore the pointer).
//
// User-interface thread only.
#pragma once

#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"

#include <cstdint>
#include <vector>

namespace SV
{

class LBitmap;
class LButton;

// A reference to any object and an index: the parameter of item
// notifications.
class LIndexedDataParam : public virtual LRefCountedObject
{
public:
    LIndexedDataParam(const RCPtr<LRefCountedObject>& dataValue, int32_t indexValue)
        : data(dataValue), index(indexValue)
    {
    }

    static RCPtr<LIndexedDataParam> Create(const RCPtr<LRefCountedObject>& data, int32_t index);

    // "LIndexedDataParam: Index = <index>, Data = " and the data's text.
    WideString ToString() const override;

    RCPtr<LRefCountedObject> data;
    int32_t index = 0;

protected:
    ~LIndexedDataParam() override = default;
};

// LIndexedDataParam with a value: the parameter of "NID_ITEM_CHECK_CHANGE"
// and "NID_ITEM_CHECKBOX_CLICKED".
class LIndexedDataWithValueParam : public LIndexedDataParam
{
public:
    LIndexedDataWithValueParam(const RCPtr<LRefCountedObject>& dataValue, int32_t indexValue,
                               double valueValue)
        : LIndexedDataParam(dataValue, indexValue), value(valueValue)
    {
    }

    static RCPtr<LIndexedDataWithValueParam> Create(const RCPtr<LRefCountedObject>& data, int32_t index,
                                                    double value);

    // The indexed text, then " Value = " and the value with six decimals.
    WideString ToString() const override;

    double value = 0.0;

protected:
    ~LIndexedDataWithValueParam() override = default;
};

// One item of a checked list box.
struct CheckedListRow : ListItemRecord
{
    bool checked = false;
    // The item's own bitmap; the list's item bitmaps, when it has any, are
    // shown instead.
    RCPtr<LBitmap> bitmap;
};

// The row control of a checked list box.
class LCheckedListBoxItem : public LListBoxItem
{
public:
    LCheckedListBoxItem(const RCPtr<LControl>& parent, const WideString& name);

    // The row's own virtual operation: makes that look the row's only one
    // and, once the row is created and follows its looks with its check
    // box, gives the check box that look too.  Whether the last step done
    // succeeded.
    virtual bool SetCheckLook(int32_t lookIndex, bool redraw);

    // The direct child "checkBox" as a button; empty when there is none.
    RCPtr<LButton> GetCheckBox() const;
    // Once the row is created: SetLookIndex on the check box and its
    // result; 1 before, or without a check box.
    SVRESULT SetCheckBoxLook(int32_t lookIndex, bool redraw);
    // The check box's value becomes 1 or 0.
    void SetCheckBoxValue(bool checked);
    void SetCheckBoxVisible(bool visible);
    // Every look of the check box, last to first, shows the bitmap over its
    // client part; an empty reference takes the bitmaps away.
    void SetCheckBoxBitmap(const RCPtr<LBitmap>& bitmap);

    void SetCheckBoxFollowsLook(bool flag) noexcept { checkBoxFollowsLook = flag; }
    bool GetCheckBoxFollowsLook() const noexcept { return checkBoxFollowsLook; }
    const RCPtr<LNotificationHandler<LCheckedListBoxItem>>& GetRowHandler() const noexcept
    {
        return rowHandler;
    }

    // LControl's initialisation, then the row's table with the check box's
    // hover handler; the check box takes no focus and shows the row's tool
    // tip.
    SVRESULT Initialize() override;

    // The row's table first, then the list row's.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

protected:
    ~LCheckedListBoxItem() override;

    // The check box's "NID_HOVER_CONDITION_CHANGE": the row is hovered (by
    // force) while the pointer is over its check box.
    int OnCheckBoxHoverChanged(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);

    RCPtr<LNotificationHandler<LCheckedListBoxItem>> rowHandler;
    bool checkBoxFollowsLook = false;
};

class LCheckedListBox : public LListBox
{
public:
    LCheckedListBox(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The checked list box's own virtual operations, in table order.

    // When the flag changes: stores it and switches every row's check box
    // (automatic toggling, and the list's handler on it).
    virtual void SetAutoCheck(bool flag);
    // Recounts the checked records; the count.
    virtual int32_t CountCheckedItems();
    // The record itself; the index must be below the count.
    virtual CheckedListRow& GetCheckRecord(int32_t index);

    // =========================================================================
    // Checks, bitmaps and check boxes.

    // The checked flag, false out of range.
    bool IsItemChecked(int32_t index);
    // Below the count, when the flag changes: stores it, keeps the checked
    // count and refreshes the item's row.  Nothing out of range.
    void SetItemChecked(int32_t index, bool checked);
    // Out of range a shared empty reference; otherwise the item bitmap at
    // the index modulo their number, or the record's own bitmap without any.
    const RCPtr<LBitmap>& GetItemBitmap(int32_t index);
    // Stores the flag and sets the passive flag of every row's check box.
    void SetCheckBoxesPassive(bool flag);
    // The row control of a row as a checked row; empty beyond the rows.
    RCPtr<LCheckedListBoxItem> GetCheckedRow(int32_t row);

    int32_t GetCheckedCount() const noexcept { return checkedCount; }
    bool IsAutoCheck() const noexcept { return autoCheck; }
    bool AreCheckBoxesPassive() const noexcept { return checkBoxesPassive; }
    bool GetCheckBoxFollowsLook() const noexcept { return checkBoxFollowsLook; }
    const std::vector<RCPtr<LBitmap>>& GetItemBitmaps() const noexcept { return itemBitmaps; }
    const RCPtr<LNotificationHandler<LCheckedListBox>>& GetCheckedHandler() const noexcept
    {
        return checkedHandler;
    }

    // =========================================================================
    // LListBox and LControl operations.

    int32_t GetItemCount() override;
    ListItemRecord& GetItemRecord(int32_t index) override;
    SVRESULT InsertItemRecord(int32_t index) override;
    // A checked record that goes lowers the checked count.
    SVRESULT EraseItemRecord(int32_t index) override;
    // The list box's, then the checked count recounted.
    SVRESULT SetItemCount(int32_t count) override;
    // The list box's row, then its check box wired to the list.
    SVRESULT CreateRowControl() override;
    // The list box's refresh, then the check box's value, bitmap and
    // visibility (the value set with the list's handler silenced).
    SVRESULT RefreshItemRow(int32_t index, int32_t& row) override;
    // Exchanges two records whole.
    void SwapItems(int32_t a, int32_t b) override;
    // The list box's initialisation, the checked table and, for a plain
    // checked list box, the item bitmaps of look 3.
    SVRESULT Initialize() override;

    // The checked table first, then the list box's.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

protected:
    ~LCheckedListBox() override;

    // The check box handlers (sender: the check box); both 1.
    int OnCheckBoxValueChange(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    int OnCheckBoxClick(const RCPtr<LNotificationDistributor>& sender,
                        const RCPtr<LNotification>& notification);
    // What both handlers do: the item of the box's row takes the box's
    // value as its checked flag, is selected, and the notification is sent.
    void HandleCheckBox(const RCPtr<LNotificationDistributor>& sender, const char16_t* notificationId);
    // Stores a checked flag and keeps the count; whether it changed.
    bool StoreChecked(int32_t index, bool checked);
    // Registers the handler of the current mode on a row's check box.
    void WireCheckBox(const RCPtr<LButton>& checkBox);

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LCheckedListBox>> checkedHandler;
    std::vector<CheckedListRow> checkRows;
    bool checkBoxFollowsLook = false;
    bool checkBoxesPassive = false;
    bool autoCheck = true;
    int32_t checkedCount = 0;
    std::vector<RCPtr<LBitmap>> itemBitmaps;
};

// The create functions.
void CreateCheckedListBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                          const RCPtr<LControlDescriptor>& descriptor);
void CreateCheckedListBoxItem(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
