/*
 * Joins several single-column list boxes into one table with optional header buttons, keeping
 * scrolling, hover, selection and row order in step. Initialize finds the child controls by
 * numbered names and registers handlers for their notifications; ReceiveNotification then
 * dispatches to those handlers once the box is created. The first column stands for the table: its
 * item count, row height, extent and scroll offset are used for the whole. Changes made to the
 * other columns from a handler are silenced where they would come back as new events. A header
 * click sorts by moving whole rows in every column, with selection handling unlinked meanwhile.
 */
#include "framework/controls/MultiColumnListBox.h"

#include "framework/controlbase/InputParams.h"
#include "framework/objectbase/StringOperations.h"

#include <algorithm>
#include <optional>

namespace SV
{

namespace
{

// The names count from 1 and the vectors from 0, so "listboxNoScroll1" is columns[0] and
// "buttonColumnHeader1" is headers[0].
constexpr const char16_t* kColumnFormat = u"listboxNoScroll%d";
constexpr const char16_t* kHeaderFormat = u"buttonColumnHeader%d";
constexpr const char* kInitializeName = "SV::LMultiColumnListBox::Initialize";
constexpr const char* kPerformSortName = "SV::LMultiColumnListBox::PerformSort";

// One row while the table is sorted: where it stood and its text in the
// sort column.
struct SortEntry
{
    int32_t former = 0;
    WideString text;
};

bool TextsBefore(const WideString& a, const WideString& b)
{
    // One buffer holds one text: a shared buffer is an equal text.
    if (a.GetData() == b.GetData())
        return false;
    // Case is ignored, so "Abc" and "abc" count as equal and neither comes before the other; the
    // stable sort then keeps their present order.
    return CompareNoCase(a.GetData(), b.GetData()) < 0;
}

// The control keeps its place on Y when its parent scrolls.
void DockOnY(LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    if (!layout)
        return;
    // The present specs are read first so that only the docked flag changes. If they can't be
    // read, the placement is left as it was.
    PositionSpec position;
    SizeSpec size;
    if (layout->GetAxisSpecs(1, position, size) < 0)
        return;
    position.docked = true;
    control.SetAxisPlacement(1, position, size);
}

// A limit with its relative and absolute parts cleared: no limit.
SizeLimitSpec Lifted(SizeLimitSpec limit)
{
    limit.rel = 0;
    limit.abs = 0;
    return limit;
}

} // namespace

LMultiColumnListBox::LMultiColumnListBox(const RCPtr<LControl>& parent, const WideString& name)
    : LPanel(parent, name)
{
}

LMultiColumnListBox::~LMultiColumnListBox()
{
    ascending.clear();
    headers.clear();
    columns.clear();
    boxHandler = nullptr;
}

// ---------------------------------------------------------------------------
// Readers

RCPtr<LListBox> LMultiColumnListBox::GetColumn(int32_t index) const
{
    if (index < 0 || index >= GetColumnCount())
        return RCPtr<LListBox>();
    return columns[size_t(index)];
}

RCPtr<LButton> LMultiColumnListBox::GetHeader(int32_t index) const
{
    if (index < 0 || index >= GetHeaderCount())
        return RCPtr<LButton>();
    return headers[size_t(index)];
}

// The flag tells the direction of the coming sort, not of the last one: it starts true and
// PerformSort flips it. An index without a column gives false.
bool LMultiColumnListBox::IsNextSortAscending(int32_t column) const noexcept
{
    return column >= 0 && size_t(column) < ascending.size() && ascending[size_t(column)];
}

WideString LMultiColumnListBox::GetCellText(int32_t column, int32_t row)
{
    // The first column's item count is the table's row count. The column test stands before
    // front() is reached, so a box without columns returns an empty text here.
    if (column < 0 || column >= GetColumnCount() || row < 0 || row >= columns.front()->GetItemCount())
        return WideString();
    return columns[size_t(column)]->GetItemText(row);
}

int32_t LMultiColumnListBox::ColumnOfSender(const RCPtr<LNotificationDistributor>& sender) const
{
    const auto* list = dynamic_cast<const LListBox*>(sender.Get());
    if (list == nullptr)
        return -1;
    // Found by identity, not by name. -1 means the sender is no list box or none of the columns,
    // and the handlers then do nothing.
    for (int32_t c = GetColumnCount() - 1; c >= 0; --c)
    {
        if (columns[size_t(c)].Get() == list)
            return c;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Creation

void LMultiColumnListBox::Listen(LNotificationHandler<LMultiColumnListBox>::HandlerMemberFunction function,
                                 const RCPtr<LControl>& sender, const char16_t* idText)
{
    const SVRESULT result =
        boxHandler->RegisterHandler(function, RCPtr<LNotificationDistributor>(sender.Get()), idText);
    if (IsFailedResult(result))
        SV_THROW_FAILED_RESULT(result, kInitializeName);
}

SVRESULT LMultiColumnListBox::Initialize()
{
    const RCPtr<LControl> keep(this);
    SVRESULT result = LPanel::Initialize();
    boxHandler = LNotificationHandler<LMultiColumnListBox>::Create(this);
    columns.clear();
    headers.clear();

    // The numbering must have no gap, because the search ends at the first missing name or at a
    // child of another class: with lists 1, 2 and 4, the table has two columns.
    for (int32_t n = 1;; ++n)
    {
        const RCPtr<LListBox> list =
            DynamicCastRCPtr<LListBox>(FindChildByName(WideString::Format(kColumnFormat, n)));
        if (!list)
            break;
        columns.push_back(list);
        const RCPtr<LControl> sender(list.Get());
        Listen(&LMultiColumnListBox::OnItemHoverChange, sender, NID_ITEM_HOVER_CONDITION_CHANGE);
        // A press or release changes a row's look without a hover change.
        Listen(&LMultiColumnListBox::OnItemHoverChange, sender, NID_ITEM_LEFT_DRAG_CONDITION_CHANGE);
        Listen(&LMultiColumnListBox::OnColumnSelectionChange, sender, NID_SELECTION_CHANGE);
        Listen(&LMultiColumnListBox::OnItemActivated, sender, NID_ITEM_ACTIVATED);
        Listen(&LMultiColumnListBox::OnItemDoubleClicked, sender, NID_ITEM_DOUBLE_CLICKED);
        Listen(&LMultiColumnListBox::OnItemRightClick, sender, NID_ITEM_RIGHT_CLICK);
        // Scroll offset and extent are followed on the first list alone; the others get their
        // offset from the box in OnScrollOffsetChanged.
        if (n == 1)
        {
            Listen(&LMultiColumnListBox::OnFirstListScrollOffsetChange, sender, NID_SCROLL_OFFSET_CHANGE);
            Listen(&LMultiColumnListBox::OnFirstListClientExtentChange, sender, NID_CLIENT_EXTENT_CHANGE);
        }
        DockOnY(*list);
    }

    for (int32_t n = 1;; ++n)
    {
        const RCPtr<LButton> header =
            DynamicCastRCPtr<LButton>(FindChildByName(WideString::Format(kHeaderFormat, n)));
        if (!header)
            break;
        headers.push_back(header);
        Listen(&LMultiColumnListBox::OnHeaderClick, RCPtr<LControl>(header.Get()), NID_LEFT_CLICK);
        DockOnY(*header);
    }

    // Having no headers at all is accepted. Three columns with two headers return E_FAIL, though
    // the rest of the set-up still runs.
    if (!headers.empty() && headers.size() != columns.size())
        result = E_FAIL;
    ascending.assign(columns.size(), true);
    // The box's extent comes from UpdateClientExtentFromColumns, which combines the width up to
    // the last column with the height of the first column's content.
    SetAutoClientExtent(0, 0, 0);
    SetStepScrollY(1);
    return result;
}

SVRESULT LMultiColumnListBox::PostInitialize()
{
    const RCPtr<LControl> keep(this);
    LPanel::PostInitialize();
    if (columns.empty())
        return S_OK;
    // The first column alone stays focusable, so the table takes the focus at one place.
    for (size_t c = 1; c < columns.size(); ++c)
        columns[c]->SetNotFocusable(true);
    SetStepSizeY(columns.front()->GetRowHeight());
    LayoutScrollBars();
    ApplyColumnSizeLimits();
    // This goes last, because it reads the last column's frame, and the limits applied just before
    // can change the column sizes.
    UpdateClientExtentFromColumns();
    return S_OK;
}

// Compares each column's present layout with its skin descriptor. Where the skin's absolute limit
// is 0, the present maximum is lifted, and the minimum height becomes one row: with a row height
// of 18 the minimum is 18. Limits the skin does set are kept.
void LMultiColumnListBox::ApplyColumnSizeLimits()
{
    const RCPtr<LControl> keep(this);
    for (int32_t c = GetColumnCount() - 1; c >= 0; --c)
    {
        const RCPtr<LListBox> list = columns[size_t(c)];
        const RCPtr<LLayoutDescriptor>& current = list->GetLayout();
        const RCPtr<LControlDescriptor>& descriptor = list->GetDescriptor();
        const RCPtr<LLayoutDescriptor> skin =
            descriptor ? descriptor->GetLayoutDescriptor() : RCPtr<LLayoutDescriptor>();
        // Without both layouts there is nothing to compare, and the column keeps the limits it
        // has.
        if (!current || !skin)
            continue;
        if (skin->GetMaxSize(0).abs == 0)
            list->SetAxisSizeLimits(0, current->GetMinSize(0), Lifted(current->GetMaxSize(0)));
        const bool noMinimum = skin->GetMinSize(1).abs == 0;
        const bool noMaximum = skin->GetMaxSize(1).abs == 0;
        if (noMinimum || noMaximum)
        {
            SizeLimitSpec minimum = current->GetMinSize(1);
            SizeLimitSpec maximum = current->GetMaxSize(1);
            if (noMinimum)
            {
                minimum.rel = 0;
                minimum.abs = list->GetRowHeight();
            }
            if (noMaximum)
                maximum = Lifted(maximum);
            list->SetAxisSizeLimits(1, minimum, maximum);
        }
    }
}

// ---------------------------------------------------------------------------
// Extent, view and scrolling

SVRESULT LMultiColumnListBox::UpdateClientExtentFromColumns()
{
    if (columns.empty())
        return S_FALSE;
    // The width reaches to the right edge of the last column: a frame at x = 200 with width 80
    // gives 280. The height is the first column's whole content, not just its visible part.
    const RectD& last = columns.back()->GetFrameRect();
    return SetClientExtent(last.x + last.width, columns.front()->GetClientExtent().y);
}

// The visible part of the table: it starts at the first column's corner, is as wide as the box
// less the vertical scroll bar, and as high as the first column's own client area. The width is
// held at 0 when the bar is wider than the box.
RectD LMultiColumnListBox::GetClientRect()
{
    if (columns.empty())
        return RectD();
    const RCPtr<LListBox>& first = columns.front();
    double barWidth = 0;
    double barHeight = 0;
    GetScrollBarSizes(barWidth, barHeight);
    const RectD& frame = first->GetFrameRect();
    return RectD(frame.x, frame.y, std::max(0.0, GetClientArea(-1).width - barWidth),
                 first->GetClientRect().height);
}

SVRESULT LMultiColumnListBox::InvalidateChildArea(const RCPtr<LControl>& child)
{
    // The column count is also the number in the last column's name, as names start at 1. Only
    // that column's right edge sets the table width, so a change in another column doesn't
    // recompute it here.
    if (child && !columns.empty() && child->GetName() == WideString::Format(kColumnFormat, GetColumnCount()))
        UpdateClientExtentFromColumns();
    return LControl::InvalidateChildArea(child);
}

SVRESULT LMultiColumnListBox::OnScrollOffsetChanged(const PointT<double>& oldOffset,
                                                    const PointT<double>& newOffset)
{
    const RCPtr<LControl> keep(this);
    if (!columns.empty())
    {
        // The columns follow the box: the first one must not lead the box
        // back.
        const RCPtr<LNotificationDistributor> first(columns.front().Get());
        // The disabler lives until the end of this block, covering every column update. It is made
        // only when the handler is registered, hence the optional.
        std::optional<CAutoNotificationDisabler<LMultiColumnListBox>> silence;
        if (boxHandler && boxHandler->HasHandler(first, NID_SCROLL_OFFSET_CHANGE))
            silence.emplace(boxHandler, first, NID_SCROLL_OFFSET_CHANGE);
        // Each column keeps its own horizontal offset and takes just the vertical one. The loop
        // runs over a copy, as scrolling a column can run code that changes the member vector.
        for (const RCPtr<LListBox>& column : std::vector<RCPtr<LListBox>>(columns))
            column->SetScrollOffset(PointT<double>(column->GetScrollOffset().x, newOffset.y));
    }
    return LPanel::OnScrollOffsetChanged(oldOffset, newOffset);
}

int LMultiColumnListBox::OnFirstListScrollOffsetChange(const RCPtr<LNotificationDistributor>&,
                                                       const RCPtr<LNotification>&)
{
    if (columns.empty())
        return 1;
    const RCPtr<LControl> keep(this);
    // This is the way back from the list to the box, for example after the list scrolled itself.
    // The box's change then reaches the other columns through OnScrollOffsetChanged.
    SetScrollOffset(PointT<double>(GetScrollOffset().x, columns.front()->GetScrollOffset().y));
    return 1;
}

int LMultiColumnListBox::OnFirstListClientExtentChange(const RCPtr<LNotificationDistributor>&,
                                                       const RCPtr<LNotification>&)
{
    if (columns.empty())
        return 1;
    const RCPtr<LControl> keep(this);
    // The first list's content changed, so step, bars and extent are taken from it again, in the
    // same order as in PostInitialize.
    SetStepSizeY(columns.front()->GetRowHeight());
    LayoutScrollBars();
    UpdateClientExtentFromColumns();
    return 1;
}

// ---------------------------------------------------------------------------
// Rows linked across the columns

int LMultiColumnListBox::OnItemHoverChange(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>& notification)
{
    // Hover is linked for rowLinking 1 alone, whereas the selection is linked for any value but 0.
    if (columns.empty() || rowLinking != 1)
        return 1;
    const RCPtr<LItemConditionsParam> param =
        notification ? notification->GetParameterAs<LItemConditionsParam>() : RCPtr<LItemConditionsParam>();
    const int32_t source = ColumnOfSender(sender);
    if (!param || source < 0)
        return 1;
    const RCPtr<LControl> keep(this);
    const bool was = (param->oldMask & kConditionHoverOrForced) != 0;
    const bool is = (param->newMask & kConditionHoverOrForced) != 0;
    const std::vector<RCPtr<LListBox>> all(columns);
    for (int32_t e = int32_t(all.size()) - 1; e >= 0; --e)
    {
        if (e == source)
            continue;
        LListBox& other = *all[size_t(e)];
        // The row is forced into hover in the other columns when the sender's row enters hover and
        // the parameter's hover flag is set, and released when it leaves. In the remaining cases,
        // such as a press on a row already hovered, just the look index is copied.
        if (is && !was && param->hover)
            other.SetItemForcedHover(param->itemIndex, true);
        else if (was && !is)
            other.SetItemForcedHover(param->itemIndex, false);
        else
            other.SetItemLook(param->itemIndex, param->lookIndex);
    }
    return 1;
}

// Takes the sending column as the model and brings the others into line with it. The box then
// sends a single selection change of its own, however many columns had to be altered.
int LMultiColumnListBox::OnColumnSelectionChange(const RCPtr<LNotificationDistributor>& sender,
                                                 const RCPtr<LNotification>&)
{
    const int32_t source = ColumnOfSender(sender);
    if (source < 0)
        return 1;
    const RCPtr<LControl> keep(this);
    const std::vector<RCPtr<LListBox>> all(columns);
    const int32_t count = int32_t(all.size());
    // Makes one change in a column while its selection notification is off. Otherwise that column
    // would arrive here as the new source and start the same round again.
    auto quietly = [this](LListBox& column, auto&& change)
    {
        const RCPtr<LNotificationDistributor> distributor(&column);
        std::optional<CAutoNotificationDisabler<LMultiColumnListBox>> silence;
        if (boxHandler && boxHandler->HasHandler(distributor, NID_SELECTION_CHANGE))
            silence.emplace(boxHandler, distributor, NID_SELECTION_CHANGE);
        change(column);
    };
    if (rowLinking != 0)
    {
        LListBox& from = *all[size_t(source)];
        const bool exclusive = !all.front()->IsMultipleSelection();
        // An item value of 0.5 or more means selected, and rows that already agree are left alone.
        // In a multiple-selection table where the source moved from row 1 to row 3, the others
        // first select row 3 and then deselect row 1.
        for (int32_t n = all.front()->GetItemCount() - 1; n >= 0; --n)
        {
            const bool selected = from.GetItemValue(n) >= 0.5;
            for (int32_t e = count - 1; e >= 0; --e)
            {
                LListBox& other = *all[size_t(e)];
                if (e == source || (other.GetItemValue(n) >= 0.5) == selected)
                    continue;
                quietly(other,
                        [n, selected, exclusive](LListBox& column)
                        {
                            if (selected)
                                column.SelectItems(n, -1, exclusive);
                            else
                                column.DeselectItem(n);
                        });
            }
        }
    }
    else
    {
        // With unlinked rows, one column at a time holds a selection: choosing in one clears all
        // the others.
        for (int32_t e = count - 1; e >= 0; --e)
        {
            if (e != source)
                quietly(*all[size_t(e)], [](LListBox& column) { column.ClearSelection(); });
        }
    }
    Send(LNotification::Create(NID_SELECTION_CHANGE));
    return 1;
}

// ---------------------------------------------------------------------------
// Item events and headers

int LMultiColumnListBox::OnItemActivated(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    Send(LNotification::Create(NID_ITEM_ACTIVATED));
    return 1;
}

int LMultiColumnListBox::OnItemDoubleClicked(const RCPtr<LNotificationDistributor>&,
                                             const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    Send(LNotification::Create(NID_ITEM_DOUBLE_CLICKED));
    return 1;
}

int LMultiColumnListBox::OnItemRightClick(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    Send(LNotification::Create(NID_ITEM_RIGHT_CLICK));
    return 1;
}

int LMultiColumnListBox::OnHeaderClick(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>&)
{
    const auto* header = dynamic_cast<const LButton*>(sender.Get());
    for (int32_t h = GetHeaderCount() - 1; h >= 0 && header != nullptr; --h)
    {
        if (headers[size_t(h)].Get() == header)
        {
            const RCPtr<LControl> keep(this);
            // A header without a column of its own sorts nothing.
            PerformSort(h);
            break;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Sorting

SVRESULT LMultiColumnListBox::RelinkSelections()
{
    SVRESULT first = S_OK;
    for (int32_t d = GetColumnCount() - 1; d >= 0; --d)
    {
        const SVRESULT result =
            boxHandler
                ? boxHandler->RegisterHandler(&LMultiColumnListBox::OnColumnSelectionChange,
                                              RCPtr<LNotificationDistributor>(columns[size_t(d)].Get()),
                                              NID_SELECTION_CHANGE)
                : E_FAIL;
        if (IsFailedResult(result) && !IsFailedResult(first))
            first = result;
    }
    return first;
}

// Sorts by one column and moves the rows of all columns alike. The order of steps matters: texts,
// marks and selection are read by old index first, then the selection is cleared, the items are
// moved and the selection is set again at the new positions.
SVRESULT LMultiColumnListBox::PerformSort(int32_t column)
{
    if (column < 0 || column >= GetColumnCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const std::vector<RCPtr<LListBox>> all(columns);
    const int32_t count = int32_t(all.size());
    LListBox& first = *all.front();
    const int32_t rows = first.GetItemCount();

    // 1, 2.  The rows with their texts, the marked flags and the selection of
    // the sort column, by former index.
    std::vector<SortEntry> entries(static_cast<size_t>(rows));
    std::vector<uint8_t> marked(static_cast<size_t>(rows));
    std::vector<uint8_t> selected(static_cast<size_t>(rows));
    for (int32_t i = 0; i < rows; ++i)
    {
        entries[size_t(i)].former = i;
        entries[size_t(i)].text = GetCellText(column, i);
        // Marks come from the first column and are later written to all of them. The selection is
        // that of the sort column.
        marked[size_t(i)] = first.IsItemMarked(i) ? 1 : 0;
    }
    for (const uint32_t index : all[size_t(column)]->GetSelectedIndices())
    {
        if (index < uint32_t(rows))
            selected[index] = 1;
    }

    try
    {
        // 3.  The box stops listening to the columns' selection changes.
        for (int32_t d = count - 1; d >= 0; --d)
        {
            const RCPtr<LNotificationDistributor> distributor(all[size_t(d)].Get());
            // The base class method is named outright, because the override in this class would
            // already remove the handler, and RemoveHandler below would then find none and turn
            // the step into E_FAIL.
            const int unregistered =
                LNotificationClient::UnregisterNotification(distributor, NID_SELECTION_CHANGE);
            const SVRESULT result = boxHandler && boxHandler->RemoveHandler(distributor, NID_SELECTION_CHANGE)
                                        ? unregistered
                                        : E_FAIL;
            if (IsFailedResult(result))
                SV_THROW_FAILED_RESULT(result, kPerformSortName);
        }

        // 4.
        for (int32_t d = count - 1; d >= 0; --d)
            all[size_t(d)]->ClearSelection();

        // 5.
        if (ascending[size_t(column)])
            std::stable_sort(entries.begin(), entries.end(),
                             [](const SortEntry& a, const SortEntry& b)
                             { return TextsBefore(a.text, b.text); });
        else
            std::stable_sort(entries.begin(), entries.end(),
                             [](const SortEntry& a, const SortEntry& b)
                             { return TextsBefore(b.text, a.text); });
        // Flipped once the order is settled, so the next click on the same header sorts the other
        // way.
        ascending[size_t(column)] = !ascending[size_t(column)];

        // 6, 7.  Whole table rows move: each column's item objects and the
        // first column's marked flags go to the rows' new positions; the
        // other flags stay with the positions.
        std::vector<RCPtr<LRefCountedObject>> objects;
        for (int32_t d = count - 1; d >= 0; --d)
        {
            LListBox& list = *all[size_t(d)];
            // A column may hold fewer items than the first one. Only the rows it has are
            // rewritten, and a row whose former place it lacked gets no item object.
            const int32_t reach = std::min(rows, list.GetItemCount());
            objects.assign(static_cast<size_t>(reach), RCPtr<LRefCountedObject>());
            // All item objects are copied out first, since the loop below overwrites records that
            // later rows still have to read from. With former indexes 1, 2, 0, row 0 takes object
            // 1, row 1 object 2 and row 2 object 0.
            for (int32_t n = 0; n < reach; ++n)
                objects[size_t(n)] = list.GetItemRecord(n).item;
            for (int32_t n = reach - 1; n >= 0; --n)
            {
                const int32_t former = entries[size_t(n)].former;
                ListItemRecord& record = list.GetItemRecord(n);
                record.item = former < reach ? objects[size_t(former)] : RCPtr<LRefCountedObject>();
                record.marked = marked[size_t(former)] != 0;
            }
            list.RefreshRowsFrom(list.GetTopIndex());
        }
        objects.clear();
        // A row is selected again where it now stands: with former indexes 1, 2, 0 and old row 2
        // selected, new row 1 is chosen. The false argument adds to the selection, so several rows
        // can be restored one after another.
        for (int32_t n = rows - 1; n >= 0; --n)
        {
            if (selected[size_t(entries[size_t(n)].former)] == 0)
                continue;
            for (int32_t d = count - 1; d >= 0; --d)
            {
                if (IsFailedResult(all[size_t(d)]->SelectItems(n, -1, false)))
                    break;
            }
        }
    }
    catch (...)
    {
        // Every column is linked again before the failure goes on.
        RelinkSelections();
        throw;
    }

    // 8.
    const SVRESULT relinked = RelinkSelections();
    if (IsFailedResult(relinked))
        SV_THROW_FAILED_RESULT(relinked, kPerformSortName);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Notifications

int LMultiColumnListBox::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                             const RCPtr<LNotification>& notification)
{
    // Handlers run only once the box is created. A result of 0 means that none took the
    // notification, and it goes on to the panel.
    if (boxHandler && IsCreated())
    {
        const int handled = boxHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LPanel::ReceiveNotification(sender, notification);
}

int LMultiColumnListBox::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                                const char16_t* idText)
{
    // The handler entry goes along with the registration, so none is left behind for a distributor
    // the box no longer listens to.
    if (boxHandler)
        boxHandler->RemoveHandler(distributor, idText);
    return LPanel::UnregisterNotification(distributor, idText);
}

void CreateMultiColumnListBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LMultiColumnListBox>(out, parent, descriptor);
}

} // namespace SV
