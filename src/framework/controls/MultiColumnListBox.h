// LMultiColumnListBox: a table of several list boxes side by side, one per
// column, that the user sorts by clicking a column header
// ("Framework.listbox2ColumnSortable").
//
// The box is a panel whose skin children are the columns, list boxes named
// "listboxNoScroll1", "listboxNoScroll2", ... (the search stops at the first
// number that is missing or is no list box), and optionally one header
// button per column, "buttonColumnHeader1", "buttonColumnHeader2", ...  Row
// n of every column is one row of the table; the application fills each
// column item by item, and the box counts rows in the first column.
//
// What the box keeps in step:
//   - vertical scrolling: the box scrolls by whole rows with its own bars;
//     the columns and headers are docked on Y and every column takes the
//     box's vertical offset; when the first column scrolls by itself (the
//     keyboard keeping its current item in view) the box follows;
//   - hover and looks: a row hovered in one column is hovered (by force) in
//     every other column, and a look a row shows on a press or release is
//     shown on that row in the others;
//   - selection: a selection change in any column is copied row by row to
//     the others, and the box then sends one "NID_SELECTION_CHANGE" of its
//     own (no parameter);
//   - item events: "NID_ITEM_ACTIVATED", "NID_ITEM_DOUBLE_CLICKED" and
//     "NID_ITEM_RIGHT_CLICK" of any column are sent again from the box,
//     without a parameter.
//
// Sorting: a click on header k sorts every column by the texts of column k
// (ASCII letters compared without case), ascending the first time and then
// alternating, each column keeping its own direction.  The item objects and
// marked flags move with their rows, the selection of column k follows its
// rows into every column; separator and hidden flags stay with the
// positions.  Rows with equal texts keep their order.  While it sorts, the
// box does not listen to the columns' selection changes and sends none of
// its own.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Button.h"
#include "framework/controlbase/Panel.h"
#include "framework/controls/ListBox.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>
#include <vector>

namespace SV
{

class LMultiColumnListBox : public LPanel
{
public:
    LMultiColumnListBox(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The table.

    // The text of a cell; empty when the column is not one of the columns or
    // the row is not below the first column's item count.
    WideString GetCellText(int32_t column, int32_t row);
    // Sorts every column by the texts of one column (see above) and flips
    // that column's direction; 0.  E_INVALIDARG, nothing done, for a column
    // that is not one of the columns.  Throws the "Failed Result" exception
    // (SV::LMultiColumnListBox::PerformSort) when the box cannot stop or
    // start again listening to a column's selection changes; every column is
    // listened to again before the exception leaves.
    SVRESULT PerformSort(int32_t column);
    // For each column whose skin sets no maximum width, the column's maximum
    // width is lifted; a column whose skin sets no minimum height gets one
    // row height as its minimum, and one without a maximum height has that
    // maximum lifted.
    void ApplyColumnSizeLimits();
    // Sets the client extent from the columns: the last column's right edge
    // across, the first column's content height down (nothing without
    // columns).
    SVRESULT UpdateClientExtentFromColumns();

    int32_t GetColumnCount() const noexcept { return int32_t(columns.size()); }
    int32_t GetHeaderCount() const noexcept { return int32_t(headers.size()); }
    // The column or header at an index; empty out of range.
    RCPtr<LListBox> GetColumn(int32_t index) const;
    RCPtr<LButton> GetHeader(int32_t index) const;
    // Whether the next sort by the column runs ascending (false out of
    // range).
    bool IsNextSortAscending(int32_t column) const noexcept;
    // 1: hover, looks and selection are linked along the rows.
    int32_t GetRowLinking() const noexcept { return rowLinking; }
    const RCPtr<LNotificationHandler<LMultiColumnListBox>>& GetBoxHandler() const noexcept
    {
        return boxHandler;
    }

    // =========================================================================
    // LControl and LScrollView operations.

    // The panel's steps, then the columns and headers found and wired (the
    // result becomes E_FAIL when there are headers but not one per column;
    // the box works with what it found), all directions ascending, no
    // automatic extent and the vertical axis scrolling by rows.  A failed
    // registration throws the "Failed Result" exception.
    SVRESULT Initialize() override;
    // Only the first column takes the focus; the vertical step becomes the
    // first column's row height; the bars, the size limits and the extent.
    SVRESULT PostInitialize() override;
    // The view the box pages by: from the first column's origin, the box's
    // client width less its vertical bar, the first column's client height.
    // Empty without columns.
    RectD GetClientRect() override;
    // Every column takes the new vertical offset (keeping its own horizontal
    // one), then the bars follow.
    SVRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset) override;
    // The last column changed: the client extent follows.  Nothing else.
    SVRESULT InvalidateChildArea(const RCPtr<LControl>& child) override;

    // The box's table first, then the panel's handling.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

protected:
    ~LMultiColumnListBox() override;

    // The handlers of the columns' and headers' notifications.
    int OnItemHoverChange(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);
    int OnColumnSelectionChange(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification);
    int OnItemActivated(const RCPtr<LNotificationDistributor>& sender,
                        const RCPtr<LNotification>& notification);
    int OnItemDoubleClicked(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    int OnItemRightClick(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);
    int OnFirstListScrollOffsetChange(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification);
    int OnFirstListClientExtentChange(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification);
    int OnHeaderClick(const RCPtr<LNotificationDistributor>& sender,
                      const RCPtr<LNotification>& notification);

    // The column that sent a notification, -1 when none.
    int32_t ColumnOfSender(const RCPtr<LNotificationDistributor>& sender) const;
    // Registers a handler of the box's table; a failure throws naming
    // Initialize.
    void Listen(LNotificationHandler<LMultiColumnListBox>::HandlerMemberFunction function,
                const RCPtr<LControl>& sender, const char16_t* idText);
    // Registers the selection handler on every column again, last to
    // first; the first failure, else 0.
    SVRESULT RelinkSelections();

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LMultiColumnListBox>> boxHandler;
    std::vector<RCPtr<LListBox>> columns;
    std::vector<RCPtr<LButton>> headers;
    // Per column: the next sort by it runs ascending.
    std::vector<bool> ascending;
    int32_t rowLinking = 1;
};

// The create function of "Framework.listbox2ColumnSortable".
void CreateMultiColumnListBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
