// LListBox: the framework's list control, a vertically scrolling column of
// items, one item per row.
//
// The items are a model of their own: one ListItemRecord per item, in
// display order, reached only through four virtual operations
// (GetItemCount, GetItemRecord, InsertItemRecord, EraseItemRecord) so that a
// derived list can keep larger records whose leading part is a
// ListItemRecord.  A small set of row controls (LListBoxItem), just enough to
// fill the visible area, shows the items from the top index on; scrolling
// fills the same rows with other items, so a row never belongs to an item.
//
// The mapping every operation keeps: row r shows the item reached from the
// top index by r steps over shown (not hidden) items, indices at or beyond
// the count counting as shown; the vertical scroll offset is the row pitch
// times the number of shown items above the top item; the client extent is
// the widest item width (or 0) across and the shown items times the row
// height down.
//
// Selection: single or multiple, with an anchor index (first index of the
// last range selection) and a current index (where the keyboard moves from,
// the last index of that range).  A value of 0.5 or more selects an item; the
// list writes 1.0 and 0.0 and keeps the selected-item count.
//
// Bulk fills (SetItemCount, LoadItemsFromStringTable) set the bulk change
// flag, so that the extent, the widest width and the popup height are brought
// up to date once at the end.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/ControlRoles.h"
#include "framework/controlbase/ScrollView.h"
#include "framework/controls/ListBoxItem.h"

#include <cstdint>
#include <vector>

namespace SV
{

class LStringTable;

// The parameter of "NID_ITEM_HOVER_CONDITION_CHANGE" and
// "NID_ITEM_LEFT_DRAG_CONDITION_CHANGE": the row's condition change (old
// mask, new mask, pointer position) with the item the row shows, the look the
// row shows and the row's hover flag.  Its text form is that of
// LConditionsParam.
class LItemConditionsParam : public LConditionsParam
{
public:
    LItemConditionsParam() = default;

    static RCPtr<LItemConditionsParam> Create(ControlConditions oldMask, ControlConditions newMask,
                                              const PointT<double>& point, int32_t itemIndex,
                                              int32_t lookIndex, bool hover);

    int32_t itemIndex = -1;
    int32_t lookIndex = 0;
    bool hover = false;

protected:
    ~LItemConditionsParam() override = default;
};

// Implemented by the controls that own a drop-down list in popup mode (the
// combo box and the combo menu): a left release outside such a parent closes
// the list, one over it leaves the list open.
class IDropDownListOwner
{
public:
    virtual ~IDropDownListOwner() = default;
};

// One item of a list box.
struct ListItemRecord
{
    // The item; its text form is the item's text (none reads as empty).
    RCPtr<LRefCountedObject> item;
    // 0.5 or more: selected.
    double value = 0.0;
    // The row showing the item uses its marked looks.
    bool marked = false;
    // The row shows no text and its separator look.
    bool separator = false;
    // The item takes no row and no height.
    bool hidden = false;
};

class LListBox : public LScrollView, public IPopupControl
{
public:
    LListBox(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The list box's own virtual operations, in table order.

    virtual int32_t GetItemCount();
    // count when it already is the count or was reached; E_INVALIDARG for a
    // negative count; otherwise the new item count negated (E_FAIL when no
    // item could be made).
    virtual SVRESULT SetItemCount(int32_t count);
    // E_INVALIDARG out of range; else the new item count.
    virtual SVRESULT RemoveItem(int32_t index);
    // 1 when empty; E_FAIL when an erase failed; else 0.
    virtual SVRESULT RemoveAllItems();
    // SortItemRange over all items; whether that did not fail.
    virtual bool SortItems();
    // Measures the empty-text width and the row height on the template.
    virtual SVRESULT MeasureRowHeight(const RCPtr<LControl>& templateRow);
    // Hooks, empty here.
    virtual SVRESULT OnSelectionChanged();
    virtual SVRESULT OnItemActivated(int32_t index);
    // The item a row control shows; -1 for a control that is no row.
    virtual int32_t GetItemIndexOfRow(const RCPtr<LControl>& row);
    // E_INVALIDARG out of range, 1 when the flag already has that value,
    // else 0.
    virtual SVRESULT SetItemHidden(int32_t index, bool hidden);
    // One row control from the template, below the last row.
    virtual SVRESULT CreateRowControl();
    // Fills the row showing the item (row out, -1 when none): 0 when
    // filled, 1 when the item has no row.
    virtual SVRESULT RefreshItemRow(int32_t index, int32_t& row);
    // The row showing the item, -1 when none.
    virtual int32_t GetRowIndex(int32_t index);
    // The item text's width in row 0's font plus the template's empty-text
    // width; 0 out of range or without rows.
    virtual int32_t GetItemWidth(int32_t index);
    // Shown items times the row height.
    virtual int32_t GetItemsHeight();
    // True for every index here.
    virtual bool IsItemSelectable(int32_t index);
    // Exchanges two records whole; both indices must be valid.
    virtual void SwapItems(int32_t a, int32_t b);
    // 1 for a count of 0, E_INVALIDARG beyond the items, else 0.
    virtual SVRESULT SortItemRange(int32_t start, int32_t count);
    // The record itself; the index must be below the count.
    virtual ListItemRecord& GetItemRecord(int32_t index);
    // An empty record at index (at most the count); 0.
    virtual SVRESULT InsertItemRecord(int32_t index);
    // Removes the record; 0.
    virtual SVRESULT EraseItemRecord(int32_t index);

    // =========================================================================
    // Items.

    // The record, or a shared empty one for an index out of range.
    const ListItemRecord& GetItemRecordOrEmpty(int32_t index);
    // Inserts the item at index; the index.
    SVRESULT InsertItem(int32_t index, const RCPtr<LRefCountedObject>& item);
    // Stores the four fields (index below the count); 0.
    SVRESULT SetItem(int32_t index, const RCPtr<LRefCountedObject>& item, double value, bool marked,
                     bool separator);
    SVRESULT SetItemObject(int32_t index, const RCPtr<LRefCountedObject>& item);
    SVRESULT UpdateItem(int32_t index);
    WideString GetItemText(int32_t index);
    double GetItemValue(int32_t index);
    bool IsItemSelected(int32_t index);
    bool SetItemMarked(int32_t index, bool flag);
    bool SetItemSeparator(int32_t index, bool flag);
    bool IsItemMarked(int32_t index);
    bool IsItemHidden(int32_t index);
    // The highest index whose text matches, -1 when none.
    int32_t FindItemByText(const WideString& text, bool caseSensitive);
    // Selects the first match after `after` (wrapping round) alone; the
    // index, -1 when none.
    int32_t SelectItemByText(const WideString& text, int32_t after, bool caseSensitive);
    // Replaces the items by the table's "ITEM.n" texts; E_INVALIDARG
    // without a table, else 0.
    SVRESULT LoadItemsFromStringTable(const RCPtr<LStringTable>& table);

    // =========================================================================
    // Selection and activation.

    SVRESULT SetItemValue(int32_t index, double value);
    // The range selection; E_INVALIDARG when first is out of range; first.
    SVRESULT SelectItems(int32_t first, int32_t last, bool exclusive);
    // The same selection, leaving the rows where they are: for a list that
    // is not shown and scrolls to its selection when it is (a closed
    // drop-down list).
    SVRESULT SelectItemsInPlace(int32_t first, int32_t last, bool exclusive);
    // 1 when out of range or not selected, else 0.
    SVRESULT DeselectItem(int32_t index);
    void ClearSelection();
    // The selected indices, ascending (owned by the list; the next call
    // overwrites them).
    const std::vector<uint32_t>& GetSelectedIndices();
    void NotifySelectionChanged();
    // For a selectable item: in popup mode the item first becomes the
    // current one alone (when it is not yet), so that an owner reading the
    // current index at the activation reads this item; then OnItemActivated,
    // a popup list hides, and "NID_ITEM_ACTIVATED" goes out (with a parent).
    // A list not in popup mode leaves its selection alone.
    void ActivateItem(int32_t index);
    SVRESULT SetPopupMode(bool flag);
    // While the list is hidden (its own flag), its rows wait: they are made
    // when it is shown or when something asks for them (the row readers, a
    // measurement in the rows' font), whichever comes first.  For a list
    // that is mostly closed, such as a drop-down list.
    void SetRowsWaitForShow(bool flag);
    bool AreRowsWaiting() const noexcept { return rowsPending; }

    // =========================================================================
    // Rows, scrolling and sizing.

    SVRESULT FillRowsToView();
    RCPtr<LListBoxItem> GetRowControl(int32_t row);
    SVRESULT RefreshRowsFrom(int32_t index);
    RectD GetItemRect(int32_t index);
    int32_t GetItemIndexAtPoint(const PointT<int32_t>& point);
    // The same for a point of the root window's client area (the pointer's,
    // a wheel's).
    int32_t GetItemIndexAtRootPoint(const PointT<int32_t>& point);
    SVRESULT SetItemForcedHover(int32_t index, bool flag);
    SVRESULT SetItemLook(int32_t index, int32_t lookIndex);
    int32_t GetFullyVisibleRowCount();
    // E_INVALIDARG out of range, 1 without a shown item or rows, else 0.
    SVRESULT ScrollToItem(int32_t index);
    SVRESULT UpdateClientExtent();
    SVRESULT UpdateMaxItemWidth();
    SVRESULT SetMaxItemWidth(int32_t width);
    bool SetWidthForClient(double width);
    SVRESULT SetHeightForClient(double height);
    SVRESULT SnapHeightToRows();

    // =========================================================================
    // LControl and LScrollView operations.

    // The handler table, the automatic extent off, the template (or the
    // skin's "item%d" rows) and vertical scrolling by rows.
    SVRESULT Initialize() override;
    // Maps the new vertical offset to the top index and refreshes the rows
    // when it changed, then the scroll view's step.
    SVRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset) override;
    // Up and Down move the selection over selectable items (Shift extends
    // it in multiple selection), Left/Right go to the horizontal bar,
    // Page Up/Down to the vertical one, Home/End to both (a list without
    // bars: those of the scroll view it lies in), Return activates the
    // current item: 0.  Any other key: 1.
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The scroll view's step, then rows for the new view and the top item
    // scrolled to again.
    SVRESULT EndClientChange() override;
    // The scroll view's step, then rows for the new view.
    SVRESULT InvalidateChildArea(const RCPtr<LControl>& child) override;
    // For a row control: the later rows' positions move down by one and the
    // last row entry goes (rows leave together, last first).  Then the
    // scroll view's step.
    SVRESULT OnChildRemoved(const RCPtr<LControl>& child, int32_t index) override;
    // Rows waiting for the list to show are made before it shows.
    bool SetVisible(bool visible) override;

    // After the scroll view's handling: when the enabled or the focus
    // condition changed, look 1 when disabled (counting the parents), 2 with
    // the focus, else 0 (0 for a look the list does not have).
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // Popup mode: activates the item under the release (with a parent);
    // over no item, a list whose parent owns it as a drop-down hides when
    // the release lies outside that parent.
    SVRESULT OnLeftMouseUp(LMouseButtonParam& param) override;
    // Popup mode, while the list holds the capture with a left drag: the
    // selectable item under the pointer is selected alone; over no item the
    // selection is cleared.
    using LScrollView::OnMouseMove;
    SVRESULT OnMouseMove(LPointWithModifiersParam& param) override;
    // The scroll view's step.  Popup mode, when it brought other items into
    // the rows: the row under the pointer stays the hovered one but shows
    // another item, so that item is selected alone, as the hover would
    // select it (a selectable item only; the rows stay where the wheel put
    // them).
    using LScrollView::OnMouseWheel;
    SVRESULT OnMouseWheel(LMouseWheelParam& param) override;
    // Re-applying a skin: the template is taken from the new skin, the rows
    // are made again for the view and refreshed, and the widest width is
    // measured again.
    SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // Without a child: a "templateItem" descriptor becomes the template (0),
    // any other name E_FAIL.  An "item%d" row takes its place among the rows
    // (rows outside 1 .. row count are ignored); then the control's step.
    SVRESULT AddChild(const RCPtr<LControl>& child,
                      const RCPtr<LControlDescriptor>& childDescriptor) override;
    // The vertical bar came or went: a list whose template expands takes the
    // width of its widest item plus the bar.
    SVRESULT OnScrollBarShown(int32_t axis) override;

    // Offers a notification to the list's table first.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // =========================================================================
    // Readers.

    int32_t GetAnchorIndex() const noexcept { return anchorIndex; }
    int32_t GetCurrentIndex() const noexcept { return currentIndex; }
    int32_t GetSelectedCount() const noexcept { return selectedCount; }
    int32_t GetTopIndex() const noexcept { return topIndex; }
    int32_t GetRowHeight() const noexcept { return rowHeight; }
    // The widest item's width.  While nothing lays itself out by it (rows
    // sized to the client, a template that does not expand), it is worked
    // out here, on demand, instead of at every bulk change.
    int32_t GetMaxItemWidth();
    int32_t GetEmptyTextWidth() const noexcept { return emptyTextWidth; }
    // Rows that wait for the list to show are made first.
    int32_t GetRowCount();
    int32_t GetPressedIndex() const noexcept { return pressedIndex; }
    int32_t GetClickStyle() const noexcept { return clickStyle; }
    int32_t GetRowDragThreshold() const noexcept { return rowDragThreshold; }
    bool IsMultipleSelection() const noexcept { return multipleSelection; }
    bool IsPopupMode() const noexcept { return popupMode; }
    // IPopupControl: a list in popup mode that shows.
    bool IsPopupOpen() override;
    bool IsSortOnInsert() const noexcept { return sortOnInsert; }
    bool IsBulkChange() const noexcept { return bulkChange; }
    bool IsRowHeightMeasured() const noexcept { return rowHeightMeasured; }
    const RCPtr<LControlDescriptor>& GetTemplateDescriptor() const noexcept { return templateDescriptor; }
    const RCPtr<LNotificationHandler<LListBox>>& GetListHandler() const noexcept { return listHandler; }

protected:
    // Releases the scratch array, the rows, the records, the template
    // descriptor and the handler table, then the scroll view.
    ~LListBox() override;

    // The row handlers, registered on every row through the list's table.
    int OnRowMouseDown(const RCPtr<LNotificationDistributor>& sender,
                       const RCPtr<LNotification>& notification);
    int OnRowMouseUp(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnRowLeftDragChanged(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    int OnRowHoverChanged(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);
    void HandleRowLeftPress(const RCPtr<LListBoxItem>& row, const RCPtr<LMouseButtonParam>& param);
    void HandleRowRightPress(const RCPtr<LListBoxItem>& row, const RCPtr<LMouseButtonParam>& param);
    // Registers the four row handlers on a row and gives it the list's popup
    // flag and row drag threshold.
    void WireRow(const RCPtr<LListBoxItem>& row);
    // The sender as one of the list's rows, or null.
    RCPtr<LListBoxItem> RowOfSender(const RCPtr<LNotificationDistributor>& sender);
    // A copy of a row's mouse parameter with the point moved into the list's
    // coordinates.
    RCPtr<LMouseButtonParam> ToListParam(const RCPtr<LListBoxItem>& row, const LMouseButtonParam& param);
    // After a press on row changed the view: when another row now shows the
    // item, that row takes the capture of the button at the row point, the
    // pointer moves onto it and it becomes the hover control.
    void FollowItem(const RCPtr<LListBoxItem>& row, int32_t item, int32_t button,
                    const PointT<double>& rowPoint);
    // Measures the row height on a template made from the descriptor, which
    // becomes the template descriptor.
    SVRESULT TakeTemplate(const RCPtr<LControlDescriptor>& descriptor);

    // The text of a record (empty without an item).
    static WideString RecordText(const ListItemRecord& record);
    // Whether two texts match for the searches.
    static bool TextsMatch(const WideString& a, const WideString& b, bool caseSensitive);
    // The top index for a vertical scroll offset: the shown items above it
    // are the offset divided by the row pitch; hidden items are passed over;
    // beyond the items, the last shown one (the count when none is shown).
    int32_t TopIndexForOffset(double offsetY);
    // The scroll view's row unit: the vertical step size when the axis
    // scrolls by steps, else the row height.
    int32_t GetRowPitch() const noexcept;
    // The height rows 0 .. count - 1 cover, from the top of row 0.
    double RowsHeight(int32_t count);
    // The rows are sized to themselves on X and follow the widest item.
    bool RowsFollowWidest();
    // Something lays itself out by the widest item: the rows or an
    // expanding list.
    bool WidestIsUsed();
    // The widest width of all items, measured now.
    int32_t MeasureWidest();
    // Makes the rows that wait for the list to show, refreshes them and
    // scrolls to the item asked for meanwhile.
    void MakeWaitingRows();
    // The rows for the client area's height, below the ones there are.
    void AddRowsForView();
    // A made row; null out of range (waiting rows are not made).
    RCPtr<LListBoxItem> RowAt(int32_t row);

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LListBox>> listHandler;
    int32_t emptyTextWidth = 0;
    int32_t maxItemWidth = 0;
    // maxItemWidth waits to be measured (GetMaxItemWidth).
    bool widestStale = false;
    std::vector<ListItemRecord> items;
    std::vector<uint32_t> rows;
    RCPtr<LControlDescriptor> templateDescriptor;
    int32_t anchorIndex = -1;
    int32_t currentIndex = -1;
    bool multipleSelection = false;
    int32_t clickStyle = 1;
    int32_t pressedIndex = -1;
    bool popupMode = false;
    bool sortOnInsert = false;
    int32_t rowHeight = 14;
    std::vector<uint32_t> selectedScratch;
    int32_t selectedCount = 0;
    int32_t rowDragThreshold = 1;
    int32_t topIndex = 0;
    // Off while SelectItemsInPlace runs.
    bool scrollToSelection = true;
    bool fillingRows = false;
    bool applyingDescriptor = false;
    bool rowHeightMeasured = false;
    bool bulkChange = false;
    // SetRowsWaitForShow; rowsPending: rows are owed to the view;
    // pendingScroll: the item the last ScrollToItem asked for meanwhile
    // (-1 when none).
    bool rowsWaitForShow = false;
    bool rowsPending = false;
    int32_t pendingScroll = -1;
    // While a skin is re-applied to a list without a template: the
    // child-list positions of the skin's "item%d" rows as AddChild finds
    // them (one entry per row the list had; UINT32_MAX until found).
    std::vector<uint32_t> reappliedRows;

private:
    // Caches for speed with many items.
    // The number of hidden items: records are made shown, a flag changes
    // only through SetItemHidden, and removing a hidden record lowers it.
    // GetItemsHeight and the top index for an offset read it instead of
    // walking the items.
    int32_t hiddenCount = 0;
    // While RefreshRowsFrom walks the rows in order: the last item found
    // (index), the shown items from the top (top) up to it (row).
    struct RowWalk
    {
        bool active = false;
        int32_t top = 0;
        int32_t index = 0;
        int32_t row = 0;
    };
    RowWalk rowWalk;
};

// The create function of "Framework.ListBox" and "Framework.listboxNoScroll".
void CreateListBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                   const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
