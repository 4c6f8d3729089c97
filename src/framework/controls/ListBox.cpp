/*
 * Keeps a store of item records and shows them through a limited set of row controls that are
 * reused while the view scrolls. The scroll offset gives topIndex, the item in the first row;
 * RefreshRowsFrom copies records into the rows from there and passes over hidden items. A change
 * to the store runs in order: the record, the anchor and current index, the rows, the client
 * extent, the widest width, the popup height. bulkChange holds the last three back until a batch
 * ends. Rows are cloned from a template child or are the skin's own numbered children.
 */
#include "framework/controls/ListBox.h"

#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/Scrollbar.h"
#include "framework/objectbase/StringOperations.h"
#include "framework/objectbase/WrapperStringable.h"
#include "framework/render/Look.h"
#include "framework/render/Renderer.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/StringTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>

namespace SV
{

namespace
{

// The child of this name is a pattern: it is measured and detached, and its descriptor is kept for
// cloning rows.
constexpr const char16_t* kTemplateName = u"templateItem";
// Item numbers of string-table keys above this are not items.
constexpr int64_t kMaxTableItem = 65535;

bool IsSelectedValue(double value) noexcept
{
    // The single test for "selected". A value of 0.5 counts and 0.49 does not; selectedCount stays
    // right as long as changes across this limit go through SetItemValue.
    return value >= 0.5;
}

// The number after "ITEM." as the C library's _wtoi reads it (blanks, a
// sign, then digits; none gives 0); saturates instead of overflowing, so
// that any out-of-range number stays out of range.
int64_t ReadItemNumber(const char16_t* text)
{
    while (*text == u' ' || (*text >= u'\t' && *text <= u'\r'))
        ++text;
    bool negative = false;
    // The sign is consumed in both cases; just a minus sets the flag.
    if (*text == u'+' || *text == u'-')
        negative = *text++ == u'-';
    int64_t n = 0;
    // The cap is applied after each digit, so the 64-bit product cannot overflow: "99999999999"
    // stops at 2147483647, which the caller's limit then rejects.
    for (; *text >= u'0' && *text <= u'9'; ++text)
        n = std::min<int64_t>(n * 10 + (*text - u'0'), std::numeric_limits<int32_t>::max());
    return negative ? -n : n;
}

} // namespace

LListBox::LListBox(const RCPtr<LControl>& parent, const WideString& name) : LScrollView(parent, name) {}

LListBox::~LListBox()
{
    selectedScratch.clear();
    rows.clear();
    items.clear();
    templateDescriptor = nullptr;
    listHandler = nullptr;
}

// ---------------------------------------------------------------------------
// The item store

int32_t LListBox::GetItemCount()
{
    return int32_t(items.size());
}

ListItemRecord& LListBox::GetItemRecord(int32_t index)
{
    // No range check here: callers test the index first. The reference points into a vector, so
    // the next insert or erase may leave it dangling; do not hold it across calls that can run
    // listeners.
    return items[size_t(index)];
}

SVRESULT LListBox::InsertItemRecord(int32_t index)
{
    // Adds the bare record. InsertItem, SetItemCount and Initialize do the work that follows from
    // it, such as moving the indices and filling the rows.
    items.insert(items.begin() + index, ListItemRecord());
    return S_OK;
}

SVRESULT LListBox::EraseItemRecord(int32_t index)
{
    items.erase(items.begin() + index);
    return S_OK;
}

void LListBox::SwapItems(int32_t a, int32_t b)
{
    std::swap(GetItemRecord(a), GetItemRecord(b));
}

const ListItemRecord& LListBox::GetItemRecordOrEmpty(int32_t index)
{
    // One static record serves any index outside the list, so the getters need no checks of their
    // own and RefreshItemRow can blank the rows below the last item.
    static const ListItemRecord empty;
    if (index < 0 || index >= GetItemCount())
        return empty;
    return GetItemRecord(index);
}

WideString LListBox::RecordText(const ListItemRecord& record)
{
    return record.item ? record.item->ToString() : WideString();
}

SVRESULT LListBox::InsertItem(int32_t index, const RCPtr<LRefCountedObject>& item)
{
    // An index equal to the count is allowed and appends. On success the index is returned,
    // otherwise a negative code.
    if (index < 0 || index > GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const SVRESULT inserted = InsertItemRecord(index);
    if (inserted < 0)
        return inserted;
    GetItemRecord(index).item = item;
    // The anchor and the current index stay with their items, which moved
    // one place on.
    if (anchorIndex >= index)
        ++anchorIndex;
    // An index of -1 means none and is not moved, since the insertion index is at least 0. With
    // the current index at 3, an insertion at 3 makes it 4, while one at 4 leaves it.
    if (currentIndex >= index)
        ++currentIndex;
    // The rows come before the measuring below: GetItemWidth needs a row's font and answers 0
    // while there is no row.
    FillRowsToView();
    RefreshRowsFrom(index);
    UpdateClientExtent();
    // Nothing laid out by the widest item: measure it only when asked.
    if (!widestStale && !WidestIsUsed())
        widestStale = true;
    // An added item can widen the list but not narrow it, so measuring the new text alone is
    // enough. During a bulk change SetMaxItemWidth stores nothing.
    if (!widestStale)
    {
        const int32_t width = GetItemWidth(index);
        if (width > maxItemWidth)
            SetMaxItemWidth(width);
    }
    if (popupMode)
        SetHeightForClient(GetItemsHeight());
    // Sorting comes last, when the record, the rows and the indices already agree, because it
    // moves all three.
    if (sortOnInsert)
        SortItems();
    return index;
}

SVRESULT LListBox::SetItemCount(int32_t count)
{
    // Answers the count when it is reached. A store that stops early gives the negated number
    // reached, or E_FAIL when the list is empty.
    if (count < 0)
        return E_INVALIDARG;
    if (count == GetItemCount())
        return count;
    const RCPtr<LControl> keep(this);
    const int32_t before = GetItemCount();
    // Tells whether the old items could be measured at all. Without rows their widths read 0, so
    // maxItemWidth would not be a usable starting point below.
    const bool hadRows = !rows.empty() || rowsPending;
    // The outer state is saved so that a call inside a larger batch leaves the closing work to
    // that batch.
    const bool outerBulk = bulkChange;
    bulkChange = true;
    // The widest of the removed items, to know whether the widest width
    // must be looked for again.
    int32_t removedWidest = 0;
    if (before < count && !sortOnInsert)
    {
        // Inserting an empty item at the end, item by item, only adds the
        // record: rows, extent, widths and height wait for the end of the
        // bulk change.  So add the records, then fill and refresh the rows
        // once.
        while (GetItemCount() < count)
        {
            const int32_t reached = GetItemCount();
            // Also stops when the store reports success without growing, which would otherwise
            // loop forever.
            if (InsertItemRecord(reached) < 0 || GetItemCount() == reached)
                break;
        }
        FillRowsToView();
        RefreshRowsFrom(before);
    }
    else
    {
        // Growth of a list that sorts on insert takes this path, because InsertItem sorts after
        // each addition. Shrinking uses the second loop and removes from the end.
        while (GetItemCount() < count)
        {
            if (InsertItem(GetItemCount(), RCPtr<LRefCountedObject>()) < 0)
                break;
        }
        while (GetItemCount() > count)
        {
            // Measured while the record still exists. RemoveItem cannot bring the widest width up
            // to date itself, as bulkChange is set.
            if (!widestStale)
                removedWidest = std::max(removedWidest, GetItemWidth(GetItemCount() - 1));
            if (RemoveItem(GetItemCount() - 1) < 0)
                break;
        }
    }
    // Restored before the steps below, since each of them returns without effect while bulkChange
    // is set.
    bulkChange = outerBulk;
    if (!outerBulk)
    {
        UpdateClientExtent();
        const int32_t now = GetItemCount();
        // Three cases. A stale width goes through UpdateMaxItemWidth. After growth from 5 to 8
        // items with a known widest of 120, measuring item 5 is enough, because the new items
        // share one empty width. Otherwise the whole list is measured, but after a removal just
        // when a removed item was as wide as the widest.
        if (widestStale)
            UpdateMaxItemWidth();
        else if (now > before && (before == 0 || hadRows))
        {
            // The old items' widest is known; the new ones are all empty.
            const int32_t widest = std::max(before == 0 ? 0 : maxItemWidth, GetItemWidth(before));
            if (widest != maxItemWidth)
                SetMaxItemWidth(widest);
        }
        else if (now > before || removedWidest >= maxItemWidth)
            UpdateMaxItemWidth();
        if (popupMode)
            SetHeightForClient(GetItemsHeight());
    }
    // If 10 items were asked for and the store stopped at 7, the answer is -7, which callers can
    // test as a failure and still read the count from.
    const int32_t reached = GetItemCount();
    if (reached == count)
        return count;
    // Short of the wanted count: always a failure, also with no item at all.
    return reached > 0 ? -reached : E_FAIL;
}

SVRESULT LListBox::RemoveItem(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    // Taken before the record goes, to tell later whether the widest item was removed. A stale
    // widest width needs no measuring here.
    const int32_t width = widestStale ? 0 : GetItemWidth(index);
    // Deselecting while the item still exists keeps selectedCount right and lets the neighbours
    // take over the anchor and current index. It also runs listeners, so the record is read again
    // afterwards.
    DeselectItem(index);
    const bool wasHidden = GetItemRecord(index).hidden;
    const SVRESULT erased = EraseItemRecord(index);
    if (erased < 0)
        return erased;
    hiddenCount -= wasHidden ? 1 : 0;
    // With anchor 4 and current 6, removing item 2 gives 3 and 5. Removing item 4 or 5 breaks up
    // the span between them, so both become -1.
    const int32_t low = std::min(anchorIndex, currentIndex);
    const int32_t high = std::max(anchorIndex, currentIndex);
    if (index < low)
    {
        --anchorIndex;
        --currentIndex;
    }
    else if (index < high)
    {
        anchorIndex = -1;
        currentIndex = -1;
    }
    const int32_t count = GetItemCount();
    if (anchorIndex >= count)
        anchorIndex = -1;
    if (currentIndex >= count)
        currentIndex = -1;
    FillRowsToView();
    RefreshRowsFrom(index);
    // The content is one row shorter: the bars follow at once.
    UpdateClientExtent();
    // Just the loss of the widest item can shrink the width; removing a narrower one needs no
    // measuring of the rest.
    if (width > 0 && width >= maxItemWidth)
        UpdateMaxItemWidth();
    if (popupMode)
        SetHeightForClient(GetItemsHeight());
    if (count > 0)
    {
        // If the top index now lies at or past the last item, the last item is scrolled to;
        // otherwise the top is checked again, as the view may reach beyond the shorter content.
        const int32_t last = count - 1;
        ScrollToItem(uint32_t(last) <= uint32_t(topIndex) ? last : topIndex);
    }
    return count;
}

SVRESULT LListBox::RemoveAllItems()
{
    // 1 tells that there was nothing to remove; no listener runs in that case.
    if (GetItemCount() == 0)
        return 1;
    const RCPtr<LControl> keep(this);
    // Scrolling and clearing the selection need the items, so both come first: ScrollToItem
    // rejects any index in an empty list. ClearSelection sends one notification for the whole
    // sweep.
    ScrollToItem(0);
    ClearSelection();
    bool failed = false;
    // Erasing from the end spares the vector from moving the remaining records each time.
    for (int32_t i = GetItemCount() - 1; i >= 0; --i)
    {
        const bool wasHidden = GetItemRecord(i).hidden;
        if (EraseItemRecord(i) < 0)
        {
            // A store that refuses leaves the remaining items in place; the steps below then bring
            // the rows and sizes in line with what is left.
            failed = true;
            break;
        }
        hiddenCount -= wasHidden ? 1 : 0;
    }
    FillRowsToView();
    RefreshRowsFrom(0);
    UpdateClientExtent();
    UpdateMaxItemWidth();
    if (popupMode)
        SetHeightForClient(GetItemsHeight());
    return failed ? E_FAIL : S_OK;
}

SVRESULT LListBox::SetItem(int32_t index, const RCPtr<LRefCountedObject>& item, double value, bool marked,
                           bool separator)
{
    if (index < 0 || index >= GetItemCount() || std::isnan(value))
        return S_OK;
    ListItemRecord& record = GetItemRecord(index);
    record.item = item;
    record.value = value;
    record.marked = marked;
    record.separator = separator;
    UpdateItem(index);
    return S_OK;
}

SVRESULT LListBox::SetItemObject(int32_t index, const RCPtr<LRefCountedObject>& item)
{
    if (index < 0 || index >= GetItemCount())
        return S_OK;
    const RCPtr<LControl> keep(this);
    if (!widestStale && !WidestIsUsed())
        widestStale = true;
    // The old width decides how much must be measured. With a widest of 120, replacing an item of
    // width 80 by one of 150 just raises it to 150; replacing the item of width 120 by a narrower
    // one measures the whole list, since another item may now be the widest.
    const int32_t oldWidth = widestStale ? 0 : GetItemWidth(index);
    GetItemRecord(index).item = item;
    UpdateItem(index);
    if (widestStale)
        UpdateMaxItemWidth();
    else if (oldWidth > 0 && oldWidth >= maxItemWidth)
        UpdateMaxItemWidth();
    else
    {
        const int32_t width = GetItemWidth(index);
        if (width > maxItemWidth)
            SetMaxItemWidth(width);
    }
    return S_OK;
}

SVRESULT LListBox::UpdateItem(int32_t index)
{
    int32_t row = -1;
    // A hidden item, or one outside the rows, has no row to refresh; its record is read when it
    // scrolls into view.
    if (GetRowIndex(index) >= 0)
        RefreshItemRow(index, row);
    if (popupMode)
    {
        UpdateClientExtent();
        SetHeightForClient(GetItemsHeight());
    }
    return S_OK;
}

WideString LListBox::GetItemText(int32_t index)
{
    return RecordText(GetItemRecordOrEmpty(index));
}

double LListBox::GetItemValue(int32_t index)
{
    return GetItemRecordOrEmpty(index).value;
}

bool LListBox::IsItemSelected(int32_t index)
{
    return IsSelectedValue(GetItemRecordOrEmpty(index).value);
}

bool LListBox::IsItemMarked(int32_t index)
{
    return GetItemRecordOrEmpty(index).marked;
}

bool LListBox::IsItemHidden(int32_t index)
{
    return GetItemRecordOrEmpty(index).hidden;
}

bool LListBox::SetItemMarked(int32_t index, bool flag)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    GetItemRecord(index).marked = flag;
    // Receives the row found and is not used here. An item outside the view needs no more than the
    // stored flag, which RefreshItemRow copies when the item gets a row.
    int32_t row = -1;
    RefreshItemRow(index, row);
    return true;
}

bool LListBox::SetItemSeparator(int32_t index, bool flag)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    GetItemRecord(index).separator = flag;
    int32_t row = -1;
    RefreshItemRow(index, row);
    return true;
}

SVRESULT LListBox::SetItemHidden(int32_t index, bool hidden)
{
    if (index < 0 || index >= GetItemCount())
        return E_INVALIDARG;
    ListItemRecord& record = GetItemRecord(index);
    // An unchanged state must not reach the counter below: hiddenCount has to match the flags,
    // because heights and offsets are worked out from it.
    if (record.hidden == hidden)
        return 1;
    record.hidden = hidden;
    // Apart from the scroll below, the rows and the client extent are left alone, so one
    // RefreshRowsFrom and one UpdateClientExtent can serve a whole batch of calls.
    hiddenCount += hidden ? 1 : -1;
    if (hidden)
    {
        // (A tree hides thousands of items at once: the reference is taken
        // only where a listener or a scroll may run.)
        if (IsSelectedValue(record.value))
        {
            const RCPtr<LControl> keep(this);
            DeselectItem(index);
        }
        // The count is tested again because deselecting may have run a listener that removed
        // items.
        if (index == topIndex && index < GetItemCount())
        {
            const RCPtr<LControl> keep(this);
            // An index past the end makes ScrollToItem's test for "already in view" fail and its
            // new top differ, so the offset is set anew. With the old value it could return
            // without scrolling, and the top would stay on a hidden item.
            topIndex = GetItemCount();
            ScrollToItem(index);
            // When the offset did not move, no scroll set the top index:
            // take it from the offset now rather than leave it past the end.
            if (topIndex == GetItemCount())
                topIndex = TopIndexForOffset(GetScrollOffset().y);
        }
    }
    return S_OK;
}

bool LListBox::IsItemSelectable(int32_t)
{
    // Asked by the arrow keys, the popup's hover, drag and wheel selection, and ActivateItem.
    // SelectItems itself does not ask, so a direct call selects any item in range.
    return true;
}

SVRESULT LListBox::OnSelectionChanged()
{
    // Called by NotifySelectionChanged before the notification goes out, and in popup mode as
    // well, where no notification follows.
    return S_OK;
}

SVRESULT LListBox::OnItemActivated(int32_t)
{
    // Called by ActivateItem while a popup list is still shown and before NID_ITEM_ACTIVATED is
    // sent.
    return S_OK;
}

// ---------------------------------------------------------------------------
// Sorting and searching

bool LListBox::SortItems()
{
    // An empty list answers 1 from SortItemRange and so counts as sorted.
    return SortItemRange(0, GetItemCount()) >= 0;
}

SVRESULT LListBox::SortItemRange(int32_t start, int32_t count)
{
    if (count == 0)
        return 1;
    // The sum is formed in 64 bits, so a large start and count cannot wrap round and pass the
    // test.
    if (start < 0 || count < 0 || int64_t(start) + count > GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    struct Entry
    {
        int32_t index;
        WideString text;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    // The texts are fetched once up front; the comparisons would otherwise ask the same items for
    // their text again and again.
    for (int32_t i = 0; i < count; ++i)
        entries.push_back(Entry{start + i, RecordText(GetItemRecord(start + i))});
    // The comparison ignores case, and the stable sort keeps items whose texts compare equal, such
    // as "abc" and "ABC", in their present order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b)
                     {
                         // One buffer holds one text: equal data, one buffer.
                         if (a.text.GetData() == b.text.GetData())
                             return false;
                         return CompareNoCase(a.text.GetData(), b.text.GetData()) < 0;
                     });

    // The anchor and the current index follow their items.
    int32_t newAnchor = anchorIndex;
    // The new positions are collected in separate variables. Writing straight to the members would
    // let a later turn of the loop match an index that has already been moved.
    int32_t newCurrent = currentIndex;
    for (int32_t k = 0; k < count; ++k)
    {
        if (entries[size_t(k)].index == anchorIndex)
            newAnchor = start + k;
        if (entries[size_t(k)].index == currentIndex)
            newCurrent = start + k;
    }
    anchorIndex = newAnchor;
    currentIndex = newCurrent;

    // Bring the records into order by swaps, tracking where each original
    // record stands now (relative to start) and which original stands where.
    std::vector<int32_t> where(static_cast<size_t>(count));
    std::vector<int32_t> holder(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
    {
        where[size_t(k)] = k;
        // Both tables start as the identity. For records C, A, B the wanted order is 1, 2, 0: step
        // 0 swaps places 0 and 1 (A, C, B), step 1 swaps places 1 and 2 (A, B, C), and step 2
        // finds its record in place.
        holder[size_t(k)] = k;
    }
    for (int32_t k = 0; k < count; ++k)
    {
        const int32_t original = entries[size_t(k)].index - start;
        const int32_t from = where[size_t(original)];
        if (from == k)
            continue;
        SwapItems(start + k, start + from);
        // The record that stood at k now stands where the wanted one came from. Both tables must
        // record this, or a later step would swap the wrong place.
        const int32_t displaced = holder[size_t(k)];
        where[size_t(displaced)] = from;
        holder[size_t(from)] = displaced;
        where[size_t(original)] = k;
        holder[size_t(k)] = original;
    }

    // The records moved but the scroll offset did not, so the rows are refilled first and the
    // current item is then brought into view at its new place.
    RefreshRowsFrom(topIndex);
    if (currentIndex >= 0)
        ScrollToItem(currentIndex);
    return S_OK;
}

namespace
{

// The text of an item, without the copy ToString makes when the item is
// the standard text item (MakeTextItem's); other items give their text
// form through scratch.
const WideString& ItemText(const LRefCountedObject& item, WideString& scratch)
{
    // The exact type is tested, so a derived class with its own ToString takes the general path.
    // The cast to a void pointer yields the address of the complete object, which the static cast
    // can then use. The reference returned lasts until the item changes or scratch is written
    // again.
    if (typeid(item) == typeid(LWrapperStringable))
        return static_cast<const LWrapperStringable*>(dynamic_cast<const void*>(&item))->GetValue();
    scratch = item.ToString();
    return scratch;
}

} // namespace

bool LListBox::TextsMatch(const WideString& a, const WideString& b, bool caseSensitive)
{
    // One buffer holds one text, so equal data means a shared buffer.
    const char16_t* x = a.GetData();
    const char16_t* y = b.GetData();
    if (x == y)
        return true;
    if (caseSensitive)
        return a == b;
    // CompareNoCase (ASCII folding) finding them equal, without its call
    // per item.
    for (;; ++x, ++y)
    {
        // Texts of different length differ at the shorter one's terminating zero, so the loop ends
        // before either pointer runs past its end.
        if (ToLowerAscii(*x) != ToLowerAscii(*y))
            return false;
        if (*x == 0)
            return true;
    }
}

int32_t LListBox::FindItemByText(const WideString& text, bool caseSensitive)
{
    WideString scratch;
    // Searches from the end: of several items with the same text, the one with the highest index
    // is found. Items without an object are skipped.
    for (int32_t i = GetItemCount() - 1; i >= 0; --i)
    {
        const ListItemRecord& record = GetItemRecord(i);
        if (record.item && TextsMatch(ItemText(*record.item, scratch), text, caseSensitive))
            return i;
    }
    return -1;
}

int32_t LListBox::SelectItemByText(const WideString& text, int32_t after, bool caseSensitive)
{
    const int32_t count = GetItemCount();
    // An index outside the list is treated as "none", so the search starts at the first item.
    if (after >= count || after < -1)
        after = -1;
    // The items after `after`, then those up to it.
    WideString scratch;
    for (const auto& [from, to] : {std::pair(after + 1, count), std::pair(0, after + 1)})
    {
        // With 5 items and after = 2 the order is 3, 4, then 0, 1, 2. The item given is tried
        // last, so passing the last result back in steps through the matches in a circle. With -1
        // the first range covers the whole list.
        for (int32_t i = from; i < to; ++i)
        {
            const ListItemRecord& record = GetItemRecord(i);
            if (record.item && TextsMatch(ItemText(*record.item, scratch), text, caseSensitive))
                return SelectItems(i, -1, true);
        }
    }
    return -1;
}

SVRESULT LListBox::LoadItemsFromStringTable(const RCPtr<LStringTable>& table)
{
    if (!table)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    // The old items go even when the table turns out to hold no item entries; the list is then
    // empty.
    RemoveAllItems();
    Array<StringEntry> entries;
    table->GetSortedEntries(entries);
    static const char16_t kPrefix[] = u"ITEM.";
    // Five characters: the size of the array less its terminating zero.
    constexpr size_t kPrefixLength = sizeof(kPrefix) / sizeof(kPrefix[0]) - 1;
    std::vector<WideString> texts;
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        const StringEntry& entry = entries.GetItem(unsigned(i));
        const char16_t* key = entry.first.GetData();
        size_t matched = 0;
        // The comparison respects case. A key shorter than the prefix differs at its terminating
        // zero, so nothing behind its end is read.
        while (matched < kPrefixLength && key[matched] == kPrefix[matched])
            ++matched;
        if (matched < kPrefixLength)
            continue;
        const int64_t n = ReadItemNumber(key + kPrefixLength);
        // The limit also bounds the vector below, which grows to the highest number found.
        if (n < 0 || n > kMaxTableItem)
            continue;
        // The number is the index from 0, and gaps become items with empty text: ITEM.0 and ITEM.3
        // make four items. If two keys give the same number, such as ITEM.1 and ITEM.01, the later
        // entry wins.
        if (texts.size() <= size_t(n))
            texts.resize(size_t(n) + 1);
        texts[size_t(n)] = entry.second;
    }
    const bool outerBulk = bulkChange;
    bulkChange = true;
    SetItemCount(int32_t(texts.size()));
    // The store may have made fewer items than there are texts; the surplus texts are then left
    // out.
    const int32_t made = std::min(GetItemCount(), int32_t(texts.size()));
    // What SetItemObject would do for each item during the bulk change:
    // store the item and refresh its row (extent and widths wait for the
    // end).  Refresh the shown rows once instead of once per item.
    for (int32_t i = 0; i < made; ++i)
        GetItemRecord(i).item = MakeTextItem(texts[size_t(i)]);
    RefreshRowsFrom(topIndex);
    // Extent and widest width are worked out once for the finished list, or left to an enclosing
    // batch.
    bulkChange = outerBulk;
    if (!outerBulk)
    {
        UpdateClientExtent();
        UpdateMaxItemWidth();
        if (popupMode)
            SetHeightForClient(GetItemsHeight());
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Selection and activation

SVRESULT LListBox::SetItemValue(int32_t index, double value)
{
    if (index < 0 || index >= GetItemCount())
        return S_OK;
    // A value that is not a number has no place on either side of the 0.5 limit, so it is refused
    // and the record stays as it is.
    if (std::isnan(value))
        return E_INVALIDARG;
    ListItemRecord& record = GetItemRecord(index);
    const bool was = IsSelectedValue(record.value);
    const bool now = IsSelectedValue(value);
    // The counter moves just when the value crosses the limit: 0.2 to 0.4 changes nothing, 0.4 to
    // 0.7 adds one. No notification is sent here; the calling selection methods send one for their
    // whole change.
    if (was != now)
        selectedCount += now ? 1 : -1;
    record.value = value;
    int32_t row = -1;
    RefreshItemRow(index, row);
    return S_OK;
}

SVRESULT LListBox::SelectItems(int32_t first, int32_t last, bool exclusive)
{
    const int32_t count = GetItemCount();
    if (first < 0 || first >= count)
        return E_INVALIDARG;
    // A negative last means the single item first, and one past the end is cut to the last item.
    // The answer on success is first, which SelectItemByText hands on as the index found.
    if (last < 0)
        last = first;
    if (last >= count)
        last = count - 1;
    const RCPtr<LControl> keep(this);
    // The wanted state already holds, so there is no notification, and the anchor and current
    // index are not touched. Scrolling still happens, since the item may be out of view.
    if (first == last && IsItemSelected(first) && (!exclusive || selectedCount == 1))
    {
        if (scrollToSelection)
            ScrollToItem(first);
        return first;
    }
    // The anchor is the end that was given first, also when it is the larger index: a range from 5
    // to 2 has its anchor at 5 and its current item at 2.
    anchorIndex = first;
    currentIndex = last;
    bool changed = false;
    if (exclusive)
    {
        const int32_t low = std::min(first, last);
        const int32_t high = std::max(first, last);
        // Just the items whose state differs are changed. For the range 2 to 4 with 1 and 3
        // selected, item 1 goes off, 2 and 4 go on, and 3 is left alone; changed therefore tells
        // whether a notification is due.
        for (int32_t i = count - 1; i >= 0; --i)
        {
            const bool inside = i >= low && i <= high;
            if (inside != IsItemSelected(i))
            {
                SetItemValue(i, inside ? 1.0 : 0.0);
                changed = true;
            }
        }
    }
    else
    {
        // Walks from first towards last in either direction and adds to the selection; items
        // outside the range keep their state.
        const int32_t step = last >= first ? 1 : -1;
        for (int32_t i = first;; i += step)
        {
            currentIndex = i;
            if (!IsItemSelected(i))
            {
                SetItemValue(i, 1.0);
                changed = true;
            }
            if (i == last)
                break;
        }
    }
    // The scroll comes before the notification, so a listener finds the current item in view.
    if (scrollToSelection)
        ScrollToItem(currentIndex);
    if (changed)
        NotifySelectionChanged();
    return first;
}

SVRESULT LListBox::SelectItemsInPlace(int32_t first, int32_t last, bool exclusive)
{
    struct Restore
    {
        bool& flag;
        const bool was;
        // The destructor puts the flag back on every way out, also when a listener called from
        // SelectItems throws.
        ~Restore() { flag = was; }
    } restore{scrollToSelection, scrollToSelection};
    scrollToSelection = false;
    return SelectItems(first, last, exclusive);
}

SVRESULT LListBox::DeselectItem(int32_t index)
{
    const int32_t count = GetItemCount();
    // 1 tells that nothing was selected at that index; no notification follows.
    if (index < 0 || index >= count || !IsItemSelected(index))
        return 1;
    const RCPtr<LControl> keep(this);
    SetItemValue(index, 0.0);
    // With nothing left selected, neither the anchor nor the current index has an item to stand
    // on.
    if (selectedCount == 0)
    {
        anchorIndex = -1;
        currentIndex = -1;
    }
    else if (index == currentIndex)
    {
        // Notes whether both stood on this item, so that they move on together instead of leaving
        // the anchor behind on a deselected item.
        const bool together = anchorIndex == currentIndex;
        // The item after is tried first, then the one before, then the anchor. With 3, 4 and 5
        // selected, anchor 3 and current 5, deselecting 5 makes 4 current. Asking for the index
        // past the end is allowed, since it reads the empty record.
        if (IsItemSelected(index + 1))
        {
            currentIndex = index + 1;
            if (together)
                anchorIndex = currentIndex;
        }
        else if (index > 0 && IsItemSelected(index - 1))
        {
            currentIndex = index - 1;
            if (together)
                anchorIndex = currentIndex;
        }
        else if (anchorIndex >= 0 && anchorIndex < count && anchorIndex != index)
            currentIndex = anchorIndex;
        else
        {
            // The last resort: the highest selected index, as the list is gathered in rising
            // order.
            const std::vector<uint32_t>& selected = GetSelectedIndices();
            if (selected.empty())
            {
                selectedCount = 0;
                anchorIndex = -1;
                currentIndex = -1;
            }
            else
            {
                anchorIndex = int32_t(selected.back());
                currentIndex = anchorIndex;
            }
        }
    }
    else if (index == anchorIndex)
    {
        // Just the anchor stood here, so the current index keeps its place while the anchor moves
        // to a selected neighbour or is dropped.
        if (IsItemSelected(index + 1))
            anchorIndex = index + 1;
        else if (index > 0 && IsItemSelected(index - 1))
            anchorIndex = index - 1;
        else
            anchorIndex = -1;
    }
    NotifySelectionChanged();
    return S_OK;
}

void LListBox::ClearSelection()
{
    const RCPtr<LControl> keep(this);
    bool any = false;
    for (int32_t i = GetItemCount() - 1; i >= 0; --i)
    {
        if (IsItemSelected(i))
        {
            SetItemValue(i, 0.0);
            any = true;
        }
    }
    anchorIndex = -1;
    currentIndex = -1;
    // One notification covers the whole sweep, and none is sent when nothing was selected. The two
    // indices are reset before it, so listeners see the final state.
    if (any)
        NotifySelectionChanged();
}

const std::vector<uint32_t>& LListBox::GetSelectedIndices()
{
    // The vector is a member that is filled anew on each call. A caller that keeps the reference
    // across another call, or across a change of the selection, must copy it first.
    selectedScratch.clear();
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (IsSelectedValue(GetItemRecord(i).value))
            selectedScratch.push_back(uint32_t(i));
    }
    return selectedScratch;
}

void LListBox::NotifySelectionChanged()
{
    const RCPtr<LControl> keep(this);
    OnSelectionChanged();
    // A popup list moves its highlight with the pointer, so it does not announce each step; its
    // choice is announced by ActivateItem.
    if (!popupMode)
        Send(LNotification::Create(NID_SELECTION_CHANGE));
}

void LListBox::ActivateItem(int32_t index)
{
    if (index < 0 || index >= GetItemCount() || !IsItemSelectable(index))
        return;
    const RCPtr<LControl> keep(this);
    // A release activates the item under it, which need not be the current
    // one (the keys or the wheel may have moved the highlight meanwhile).
    if (popupMode && index != currentIndex)
        SelectItems(index, -1, true);
    // The order matters: the hook runs while the popup is still open, then the list closes, and
    // then listeners are told.
    OnItemActivated(index);
    if (popupMode)
        SetVisible(false);
    // Tested here and not earlier, because the hook or the closing may have taken the list out of
    // its parent.
    if (GetParent())
        Send(LNotification::Create(NID_ITEM_ACTIVATED));
}

bool LListBox::IsPopupOpen()
{
    return popupMode && IsVisible(true);
}

SVRESULT LListBox::SetPopupMode(bool flag)
{
    popupMode = flag;
    // Walks the rows that exist through RowAt, which does not make waiting rows. Rows made later
    // get the flag from WireRow.
    for (int32_t r = 0; r < int32_t(rows.size()); ++r)
    {
        if (const RCPtr<LListBoxItem> row = RowAt(r))
            row->SetPopup(flag);
    }
    return S_OK;
}

void LListBox::SetRowsWaitForShow(bool flag)
{
    rowsWaitForShow = flag;
    // Lifting the delay makes rows that were already put off; otherwise nothing would ask for them
    // until the next access.
    if (!flag)
        MakeWaitingRows();
}

int32_t LListBox::GetRowCount()
{
    // Asking for the count makes waiting rows, so it is more than a getter. Code that must not
    // trigger this reads rows.size() instead.
    MakeWaitingRows();
    return int32_t(rows.size());
}

void LListBox::MakeWaitingRows()
{
    // Rows cannot be made while others are being made or while a skin is being applied; the
    // request then stays pending.
    if (!rowsPending || fillingRows || applyingDescriptor)
        return;
    const RCPtr<LControl> keep(this);
    // Cleared before the rows are made, because the methods called below ask for the row count and
    // would come back in here.
    rowsPending = false;
    const int32_t scrollTo = pendingScroll;
    pendingScroll = -1;
    AddRowsForView();
    RefreshRowsFrom(0);
    // An extent worked out before there was a row had no widths to go by, so it is set again now
    // that texts can be measured.
    if (RowsFollowWidest())
        UpdateClientExtent();
    // The scroll put off by ScrollToItem is done now if its item still exists; otherwise the
    // present top is checked.
    ScrollToItem(scrollTo >= 0 && scrollTo < GetItemCount() ? scrollTo : topIndex);
}

// ---------------------------------------------------------------------------
// Rows and items

int32_t LListBox::GetRowPitch() const noexcept
{
    // The scroll distance from one row to the next. ScrollToItem multiplies by it and
    // TopIndexForOffset divides by it, so both must use this one value.
    return IsStepScrolling(1) ? GetStepSizeY() : rowHeight;
}

int32_t LListBox::TopIndexForOffset(double offsetY)
{
    const int32_t count = GetItemCount();
    if (count == 0)
        return 0;
    const int32_t pitch = std::max(GetRowPitch(), 1);
    // The number of shown items scrolled out above the view: at a pitch of 20, an offset of 50
    // gives 2, and the third shown item is the top.
    const double shownAbove = std::trunc(offsetY / pitch);
    // Clamped while still a double, because converting a value beyond the integer's range is
    // undefined. An offset that is not finite counts as 0.
    int64_t n = std::isfinite(shownAbove) ? int64_t(std::clamp(shownAbove, 0.0, double(count))) : 0;
    if (hiddenCount == 0)
        return n < count ? int32_t(n) : count - 1;
    int32_t i = 0;
    // Each hidden item met pushes the result one further. With item 1 hidden and two shown items
    // above, n goes from 2 to 3: items 0 and 2 are above and item 3 is the top.
    for (; i <= n && i < count; ++i)
    {
        if (GetItemRecord(i).hidden)
            ++n;
    }
    // An offset past the content falls back to the last shown item. If every item is hidden the
    // count is returned, an index past the end that reads as no item.
    if (n >= count)
    {
        for (int32_t last = count - 1; last >= 0; --last)
        {
            if (!GetItemRecord(last).hidden)
                return last;
        }
        return count;
    }
    return int32_t(n);
}

RCPtr<LListBoxItem> LListBox::GetRowControl(int32_t row)
{
    // Unlike RowAt, this first makes rows that wait, so the control exists when it is asked for.
    MakeWaitingRows();
    return RowAt(row);
}

RCPtr<LListBoxItem> LListBox::RowAt(int32_t row)
{
    if (row < 0 || row >= int32_t(rows.size()))
        return RCPtr<LListBoxItem>();
    // rows holds positions among the children, not pointers. A position beyond the children, or a
    // child of another type, gives null, which callers test.
    const uint32_t position = rows[size_t(row)];
    if (position >= uint32_t(GetChildCount()))
        return RCPtr<LListBoxItem>();
    return DynamicCastRCPtr<LListBoxItem>(GetChild(int32_t(position)));
}

int32_t LListBox::GetItemIndexOfRow(const RCPtr<LControl>& rowControl)
{
    if (!rowControl)
        return -1;
    const int32_t count = GetItemCount();
    for (int32_t r = int32_t(rows.size()) - 1; r >= 0; --r)
    {
        if (RowAt(r).Get() != rowControl.Get())
            continue;
        int64_t index = topIndex;
        // Counts r shown items on from the top: with top 3 and item 4 hidden, row 1 shows item 5.
        // Places past the end count as shown, so a blank row gets an index at or above the count;
        // callers compare with the count before using it.
        for (int32_t steps = 0; steps < r;)
        {
            ++index;
            if (index >= count || !GetItemRecord(int32_t(index)).hidden)
                ++steps;
        }
        return index > std::numeric_limits<int32_t>::max() ? -1 : int32_t(index);
    }
    return -1;
}

int32_t LListBox::GetRowIndex(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < topIndex || index < 0 || index >= count || GetItemRecord(index).hidden)
        return -1;
    int32_t row = 0;
    for (int32_t i = topIndex; i < index; ++i)
    {
        // The reverse walk: with top 3 and item 4 hidden, item 5 is in row 1. It stops as soon as
        // the rows run out, so an item far below the view costs no more than the rows and the
        // hidden items between them.
        if (!GetItemRecord(i).hidden && ++row >= GetRowCount())
            return -1;
    }
    return row < GetRowCount() ? row : -1;
}

SVRESULT LListBox::RefreshItemRow(int32_t index, int32_t& row)
{
    row = -1;
    const int32_t count = GetItemCount();
    // 1 tells that the item has no row now. An index past the end is let through on purpose, to
    // blank the rows below the last item.
    if (index < 0 || index < topIndex || (index < count && GetItemRecord(index).hidden))
        return 1;
    const int32_t rowCount = int32_t(rows.size());
    // The shown items from the top up to the index; a walk over the rows in
    // order goes on from where the last row was found.
    int32_t r = 0;
    int32_t i = topIndex;
    if (rowWalk.active && rowWalk.top == topIndex && rowWalk.index >= topIndex && rowWalk.index <= index)
    {
        i = rowWalk.index;
        r = rowWalk.row;
    }
    for (; i < index && r < rowCount; ++i)
    {
        if (i >= count || !GetItemRecord(i).hidden)
            ++r;
    }
    // Remembers where this search ended. During RefreshRowsFrom the next item continues from here
    // instead of from the top, so refreshing the rows takes one pass.
    if (rowWalk.active)
    {
        rowWalk.top = topIndex;
        rowWalk.index = index;
        rowWalk.row = r;
    }
    const RCPtr<LListBoxItem> control = RowAt(r);
    if (r >= rowCount || !control)
        return 1;
    row = r;
    const ListItemRecord& record = GetItemRecordOrEmpty(index);
    // The fields are copied before the row is touched. record points into the store, and a
    // reaction to one of the setters below could change the store while the rest is still to be
    // read.
    const WideString text = RecordText(record);
    const double value = record.value;
    const bool marked = record.marked;
    const bool separator = record.separator;
    control->SetText(text);
    control->SetValue(value);
    control->SetMarked(marked);
    // A row below the last item shows the empty record and is disabled, so the hover and drag
    // handlers pass over it.
    control->SetEnabled(index < count);
    control->SetSeparator(separator);
    return S_OK;
}

SVRESULT LListBox::RefreshRowsFrom(int32_t index)
{
    const int32_t rowCount = int32_t(rows.size());
    if (rowCount == 0 && !rowsPending)
        return 1;
    // The scroll offset counts the shown items above the top: after items
    // before the top were inserted, removed, hidden, shown or sorted, the
    // top is the item the offset now gives, and every row shows anew.
    // (An offset past the shown items leaves the top to the scrolling that
    // follows; with no item shown, the rows show nothing.)
    const double offset = GetScrollOffset().y;
    // Clamped so that a count out of step with the store cannot give a negative number of shown
    // items.
    const int32_t shown = GetItemCount() - std::clamp(hiddenCount, 0, GetItemCount());
    if (shown == 0 || std::trunc(offset / std::max(GetRowPitch(), 1)) < double(shown))
    {
        const int32_t top = TopIndexForOffset(offset);
        if (top != topIndex)
        {
            topIndex = top;
            // A new top means each row stands for another item, so the refresh must start at the
            // top and not at the changed item.
            index = std::min(index, top);
        }
    }
    // Rows made later show their items as they are made.
    if (rowCount == 0)
        return 1;
    // This may lie past the last item; the loop below then also blanks the rows that have no item
    // any more.
    const int32_t last = GetItemIndexOfRow(RCPtr<LControl>(RowAt(rowCount - 1)));
    SVRESULT result = 1;
    // Items above the top have no row.  The rows are found in one walk.
    struct WalkScope
    {
        RowWalk& walk;
        const bool outer;
        // The former state is kept and put back, so a refresh started from within another does not
        // switch off the outer walk.
        explicit WalkScope(RowWalk& w) : walk(w), outer(w.active) { walk.active = true; }
        ~WalkScope() { walk.active = outer; }
    } scope(rowWalk);
    // The walk starts at row 0 with the present top. RefreshItemRow compares the stored top with
    // topIndex and starts over when they no longer agree.
    rowWalk.top = topIndex;
    rowWalk.index = topIndex;
    rowWalk.row = 0;
    for (int32_t i = std::max(index, topIndex); i <= last; ++i)
    {
        int32_t row = -1;
        result = RefreshItemRow(i, row);
        if (result < 0)
            break;
    }
    return result;
}

int32_t LListBox::GetItemsHeight()
{
    const int32_t count = GetItemCount();
    // Ten items of which two are hidden, at a row height of 20, give 160. The clamp keeps the
    // result from going negative.
    return (count - std::clamp(hiddenCount, 0, count)) * rowHeight;
}

int32_t LListBox::GetItemWidth(int32_t index)
{
    // Returns 0 when there is nothing to measure with: no row, no application or no renderer. A 0
    // is therefore no proof that the text is empty.
    if (index < 0 || index >= GetItemCount() || GetRowCount() == 0)
        return 0;
    const RCPtr<LListBoxItem> row0 = GetRowControl(0);
    LFrameworkApp* app = GetFrameworkApp();
    if (!row0 || app == nullptr)
        return 0;
    const RCPtr<LMeasurementRenderer> renderer = app->GetRenderer();
    if (!renderer)
        return 0;
    const RectF measured = renderer->MeasureText(RecordText(GetItemRecord(index)), row0->GetFont());
    // emptyTextWidth is what the template takes up without text. A template of 12 and a text of
    // 55.3 give 67.3, stored as 67. The cap keeps later sums inside the integer's range.
    const double width = double(emptyTextWidth) + double(measured.width);
    return std::isfinite(width) ? std::clamp(RoundToInt32(width), 0, 1000000000) : 0;
}

// ---------------------------------------------------------------------------
// Notifications

int LListBox::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification)
{
    // Until creation is complete the list's own handlers are skipped and the notification goes
    // straight to the base class.
    if (listHandler && IsCreated())
    {
        const int handled = listHandler->Dispatch(sender, notification);
        // A nonzero answer ends the handling; the row handlers of this class answer 0, so the base
        // class sees those notifications too.
        if (handled != 0)
            return handled;
    }
    return LScrollView::ReceiveNotification(sender, notification);
}

int LListBox::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                     const char16_t* idText)
{
    // Registrations may sit in the list's table or in the base class, so both are cleared.
    if (listHandler)
        listHandler->RemoveHandler(distributor, idText);
    return LScrollView::UnregisterNotification(distributor, idText);
}

} // namespace SV

namespace SV
{

// ---------------------------------------------------------------------------
// Rows, scrolling and sizing

namespace
{

// Whether the template's text widens its row ("Expand" on X).
bool TemplateExpands(const RCPtr<LControlDescriptor>& descriptor)
{
    // Without a template, or without a layout in it, the answer is no.
    return descriptor && descriptor->GetLayoutDescriptor() &&
           descriptor->GetLayoutDescriptor()->GetTextOverflowX() == kTextOverflowExpand;
}

} // namespace

SVRESULT LListBox::CreateRowControl()
{
    if (!templateDescriptor || !templateDescriptor->GetLayoutDescriptor())
        return E_FAIL;
    LControlFactory* factory = GetAppControlFactory();
    if (factory == nullptr)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // Each row gets its own copy of the layout; changing the template's would carry over to the
    // rows made later.
    const RCPtr<LLayoutDescriptor> layout = templateDescriptor->GetLayoutDescriptor()->Clone();
    PositionSpec y = layout->GetPosition(1);
    y.docked = true;
    y.anchor = 0;
    y.abs = 0;
    const int32_t rowCount = int32_t(rows.size());
    // For the first row the position asked for is -1, which gives null and selects the client area
    // as the thing to dock to.
    const RCPtr<LListBoxItem> lastRow = RowAt(rowCount - 1);
    if (!lastRow)
    {
        y.target = kPlaceToClient;
        y.controlName = WideString();
        y.rel = 0;
    }
    else
    {
        y.target = kPositionToSibling;
        y.controlName = lastRow->GetName();
        // A relative place of 1 is the lower edge of the row before, where 0 above is the top of
        // the client area. The rows form a chain by name, so each needs a name of its own.
        y.rel = 1;
    }
    layout->SetPosition(1, y);
    // A long text must not widen its own row; UpdateClientExtent gives the rows one common width
    // instead.
    layout->SetTextOverflowX(kTextOverflowClip);
    std::u16string nameText = u"ItemControl";
    // The names run ItemControl1, ItemControl2 and so on. The decimal digits are plain characters
    // and are widened one by one.
    for (const char digit : std::to_string(rowCount + 1))
        nameText += char16_t(digit);
    const WideString name(nameText.c_str());
    const RCPtr<LControlDescriptor> descriptor = factory->CloneDescriptor(templateDescriptor, layout, name);
    const RCPtr<LListBoxItem> row = DynamicCastRCPtr<LListBoxItem>(factory->CreateControl(descriptor, this));
    if (!row)
        return E_FAIL;
    // Wired before the row is entered in rows, so it has the popup flag and drag threshold from
    // the start.
    WireRow(row);
    row->SetUseParentTooltip(true);
    const int32_t position = IndexOfChild(RCPtr<LControl>(row), kChildOrderInsertion);
    if (position < 0)
        return E_FAIL;
    rows.push_back(uint32_t(position));
    // This must follow the entry in rows: both the search for the row's item and RefreshItemRow
    // look the control up there.
    int32_t shownRow = -1;
    // The item the new row shows (hidden items in view are passed over).
    RefreshItemRow(GetItemIndexOfRow(RCPtr<LControl>(row)), shownRow);
    return S_OK;
}

SVRESULT LListBox::FillRowsToView()
{
    // Making a row changes the layout, and InvalidateChildArea and EndClientChange call this
    // method again; the flag stops that from nesting. While a skin is applied, ApplyDescriptor
    // calls it at the end.
    if (fillingRows || applyingDescriptor)
        return S_OK;
    // 1 means rows cannot be made: the height is not known yet, or the list uses the skin's own
    // rows, whose number is fixed.
    if (!rowHeightMeasured || !templateDescriptor)
        return 1;
    if (rowsWaitForShow && GetLayout() && !GetLayout()->IsVisible())
    {
        // A list that is hidden by its own layout puts the work off; SetVisible or the first
        // access to a row does it.
        rowsPending = true;
        return S_OK;
    }
    rowsPending = false;
    AddRowsForView();
    return S_OK;
}

void LListBox::AddRowsForView()
{
    const RCPtr<LControl> keep(this);
    fillingRows = true;
    // Rows are added until they cover the client height: at a height of 100 and rows of 30 the
    // fourth row ends the loop at 120. Rows are not taken away here when the view shrinks.
    const double height = GetClientArea(-1).height;
    double reached = RowsHeight(int32_t(rows.size()));
    while (reached < height)
    {
        // Rows of no height never fill the view, now or on a later call.
        const RCPtr<LListBoxItem> last = RowAt(int32_t(rows.size()) - 1);
        if (last && !(last->GetFrameRect().height > 0))
            break;
        const int32_t before = int32_t(rows.size());
        // The size is tested as well as the result, so a call that adds nothing cannot keep the
        // loop going.
        if (CreateRowControl() < 0 || int32_t(rows.size()) == before)
            break;
        const double next = RowsHeight(int32_t(rows.size()));
        // A row that adds no height would never fill the view.
        if (!(next > reached))
            break;
        reached = next;
    }
    fillingRows = false;
}

double LListBox::RowsHeight(int32_t count)
{
    // The rows are docked below one another from the client area's top
    // without gaps, so the height they cover is the sum of their heights;
    // unlike their positions, it does not depend on whether they have been
    // laid out for the latest scroll offset yet.
    double height = 0.0;
    for (int32_t r = 0; r < std::min(count, int32_t(rows.size())); ++r)
    {
        if (const RCPtr<LListBoxItem> row = RowAt(r))
            height += row->GetFrameRect().height;
    }
    return height;
}

int32_t LListBox::GetFullyVisibleRowCount()
{
    const double height = GetClientArea(-1).height;
    double covered = 0.0;
    int32_t n = 0;
    // At a client height of 100 and rows of 30 the answer is 3; the row that is cut off is not
    // counted.
    for (; n < GetRowCount(); ++n)
    {
        const RCPtr<LListBoxItem> row = GetRowControl(n);
        if (!row || covered + row->GetFrameRect().height > height)
            break;
        covered += row->GetFrameRect().height;
    }
    return n;
}

SVRESULT LListBox::ScrollToItem(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count)
        return E_INVALIDARG;
    if (GetItemRecord(index).hidden)
    {
        // A hidden item stands for the nearest shown item before it, or, if there is none, the
        // nearest after it. With no item shown, 1 is returned and nothing scrolls.
        int32_t shown = -1;
        for (int32_t i = index - 1; i >= 0 && shown < 0; --i)
            shown = GetItemRecord(i).hidden ? -1 : i;
        for (int32_t i = index + 1; i < count && shown < 0; ++i)
            shown = GetItemRecord(i).hidden ? -1 : i;
        if (shown < 0)
            return 1;
        index = shown;
    }
    if (rowsPending && rows.empty())
    {
        // Done when the rows are made.
        pendingScroll = index;
        return S_OK;
    }
    if (GetRowCount() == 0)
        return 1;
    // At least one row is assumed, so a view lower than one row can still be scrolled.
    const int32_t n = std::max(GetFullyVisibleRowCount(), 1);
    // The highest sensible top, with the last shown item in the last full row: ten shown items and
    // three full rows give item 7. It stays -1 when fewer items than rows are shown.
    int32_t maxTop = -1;
    for (int32_t i = count - 1, shownAfter = 0; i >= 0; --i)
    {
        if (GetItemRecord(i).hidden)
            continue;
        if (shownAfter == n - 1)
        {
            maxTop = i;
            break;
        }
        ++shownAfter;
    }
    const int32_t bottom = GetItemIndexOfRow(RCPtr<LControl>(GetRowControl(std::min(n, GetRowCount()) - 1)));
    // Nothing to do when the item is in a full row, unless the top lies beyond the highest
    // sensible one; then the view is pulled back so that no space is left under the last item.
    if (uint32_t(index) >= uint32_t(topIndex) && uint32_t(index) <= uint32_t(bottom) &&
        (maxTop < 0 || uint32_t(maxTop) >= uint32_t(topIndex)))
        return S_OK;
    int32_t newTop = index;
    if (maxTop >= 0 && index > maxTop)
        newTop = maxTop;
    else if (uint32_t(index) < uint32_t(topIndex))
        newTop = index;
    else
    {
        // The item lies below the view, so the top is moved back by n - 1 shown items and the item
        // lands in the last full row: with three full rows, item 5 gives top 3.
        for (int32_t steps = 0, i = index - 1; i >= 0 && steps < n - 1; --i)
        {
            if (!GetItemRecord(i).hidden)
            {
                newTop = i;
                ++steps;
            }
        }
    }
    if (newTop != topIndex)
    {
        // The offset counts shown items, not indices. With items 1 and 2 hidden, a top of 5 has
        // three shown items before it, which at a pitch of 20 is an offset of 60.
        int64_t shownBefore = 0;
        for (int32_t i = 0; i < newTop; ++i)
            shownBefore += GetItemRecord(i).hidden ? 0 : 1;
        const RCPtr<LControl> keep(this);
        const bool wasPopup = popupMode;
        // Switched off during the scroll, so that code which acts in popup mode, such as the
        // selection by hovering in OnRowHoverChanged, does not react to rows changing under the
        // pointer.
        popupMode = false;
        SetScrollOffset(PointT<double>(GetScrollOffset().x, double(GetRowPitch()) * double(shownBefore)));
        popupMode = wasPopup;
    }
    return S_OK;
}

SVRESULT LListBox::OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset)
{
    const RCPtr<LControl> keep(this);
    if (oldOffset.y != newOffset.y)
    {
        // Small movements within one row leave the top as it is, and the rows then need no
        // refresh.
        const int32_t n = TopIndexForOffset(newOffset.y);
        if (n != topIndex)
        {
            topIndex = n;
            RefreshRowsFrom(n);
            // A focused row now shows another item: move the focus away.
            if (const RCPtr<LRootWindow> window = GetRootWindow())
            {
                const RCPtr<LControl> focused = window->GetFocusControl();
                if (focused && focused->GetParent().Get() == this &&
                    dynamic_cast<LListBoxItem*>(focused.Get()) != nullptr)
                {
                    focused->SetVisible(false);
                    focused->SetVisible(true);
                }
            }
        }
    }
    return LScrollView::OnScrollOffsetChanged(oldOffset, newOffset);
}

SVRESULT LListBox::UpdateClientExtent()
{
    // During a batch this returns 1 and does nothing; whoever ends the batch calls it again.
    if (bulkChange)
        return 1;
    const RCPtr<LControl> keep(this);
    // The rows follow the widest item when they are sized absolutely on X:
    // the template's skin says so, or, without a template, the skin's first
    // row (rows sized to the client keep their width).
    const bool followWidest = RowsFollowWidest();
    // A width of 0 is given when the rows do not follow the widest item, so the content asks for
    // no width of its own.
    const SVRESULT result = SetClientExtent(followWidest ? GetMaxItemWidth() : 0, GetItemsHeight());
    if (followWidest)
    {
        for (int32_t r = 0; r < int32_t(rows.size()); ++r)
        {
            const RCPtr<LListBoxItem> row = RowAt(r);
            if (!row || !row->GetLayout())
                continue;
            // Anchor and relative place of one half centre the row in the client area.
            // maxItemWidth is current here, because GetMaxItemWidth above has measured it if it
            // was stale.
            PositionSpec x = row->GetLayout()->GetPosition(0);
            x.anchor = 0.5f;
            x.target = kPlaceToClient;
            x.controlName = WideString();
            x.rel = 0.5f;
            x.abs = 0;
            SizeSpec width;
            width.target = kSizeToSelf;
            width.abs = maxItemWidth;
            row->SetAxisPlacement(0, x, width);
        }
    }
    return result;
}

bool LListBox::RowsFollowWidest()
{
    RCPtr<LLayoutDescriptor> rowLayout;
    if (templateDescriptor)
        rowLayout = templateDescriptor->GetLayoutDescriptor();
    else if (const RCPtr<LListBoxItem> first = GetRowControl(0))
        rowLayout = first->GetDescriptor() ? first->GetDescriptor()->GetLayoutDescriptor()
                                           : RCPtr<LLayoutDescriptor>();
    // A row without a known layout is treated as sized absolutely, and so follows the widest item.
    return !rowLayout || rowLayout->GetSize(0).target == kSizeToSelf;
}

bool LListBox::WidestIsUsed()
{
    // Decides whether texts are measured at once or on request: the width matters when it sizes
    // the rows or the list itself.
    return RowsFollowWidest() || TemplateExpands(templateDescriptor);
}

int32_t LListBox::MeasureWidest()
{
    int32_t widest = 0;
    // Goes through every item and measures each text, so callers avoid it where one item or a flag
    // will do.
    if (GetRowCount() > 0)
    {
        for (int32_t i = 0; i < GetItemCount(); ++i)
            widest = std::max(widest, GetItemWidth(i));
    }
    return widest;
}

int32_t LListBox::GetMaxItemWidth()
{
    // Inside a batch the last known width is returned, even if it is stale, because the items may
    // still change.
    if (widestStale && !bulkChange)
    {
        // Nothing is laid out by it: store it without the layout work.
        maxItemWidth = MeasureWidest();
        // Without rows nothing can be measured yet.
        widestStale = GetRowCount() == 0;
    }
    return maxItemWidth;
}

SVRESULT LListBox::UpdateMaxItemWidth()
{
    if (bulkChange)
        return 1;
    if (!WidestIsUsed())
    {
        // Measuring every text costs a text layout per item; wait until
        // somebody asks.
        widestStale = true;
        return 1;
    }
    // Cleared before measuring and before SetMaxItemWidth, whose layout steps ask for the width
    // again and would otherwise measure once more.
    widestStale = false;
    const int32_t widest = MeasureWidest();
    if (widest == maxItemWidth)
        return 1;
    return SetMaxItemWidth(widest);
}

SVRESULT LListBox::SetMaxItemWidth(int32_t width)
{
    if (bulkChange)
        return 1;
    widestStale = false;
    if (width == maxItemWidth)
        return 1;
    const RCPtr<LControl> keep(this);
    // Stored before the layout steps, since UpdateClientExtent reads it for the width of each row.
    maxItemWidth = width;
    UpdateClientExtent();
    if (TemplateExpands(templateDescriptor))
    {
        // The scroll bar's width is added so that the bar stands beside the widest text and does
        // not take room from it.
        double barWidth = 0;
        double barHeight = 0;
        GetScrollBarSizes(barWidth, barHeight);
        SetWidthForClient(double(width) + barWidth);
    }
    return S_OK;
}

bool LListBox::SetWidthForClient(double width)
{
    if (!GetLayout() || !std::isfinite(width))
        return false;
    const RectD client = GetClientArea(-1);
    SizeSpec size;
    size.target = kSizeToSelf;
    // Frame less client width is what borders and bars take. A frame of 210 around a client of
    // 200, asked for a client of 300, becomes 310.
    size.abs = NearestCoordinate(GetFrameRect().width - client.width + width);
    return SetAxisPlacement(0, GetLayout()->GetPosition(0), size);
}

SVRESULT LListBox::SetHeightForClient(double height)
{
    // Held back during a batch: each item added to a popup list would otherwise change its height.
    if (bulkChange)
        return 1;
    if (!GetLayout() || !std::isfinite(height))
        return 1;
    const RectD client = GetClientArea(-1);
    SizeSpec size;
    size.target = kSizeToSelf;
    // The same sum as for the width: the part of the frame outside the client area is kept and the
    // wanted client height added.
    size.abs = NearestCoordinate(GetFrameRect().height - client.height + height);
    return SetAxisPlacement(1, GetLayout()->GetPosition(1), size) ? 1 : 0;
}

SVRESULT LListBox::MeasureRowHeight(const RCPtr<LControl>& templateRow)
{
    if (!templateRow)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    // The template is measured while the list is as narrow as its frame
    // allows: the X minimum is lifted (the maximum kept).
    const double listWidth = std::trunc(GetFrameRect().width);
    SizeLimitSpec minimumX;
    SizeLimitSpec maximumX;
    if (GetLayout())
    {
        GetLayout()->GetAxisSizeLimits(0, minimumX, maximumX);
        SizeLimitSpec lifted;
        SetAxisSizeLimits(0, lifted, maximumX);
        SetWidthForClient(listWidth - GetClientRect().width);
    }

    // The template's own text is put aside, because its frame is measured twice with other texts,
    // and given back afterwards.
    const WideString label = templateRow->GetLabelText();
    templateRow->SetText(WideString());
    const double emptyWidth = NearestCoordinate(templateRow->GetFrameRect().width);
    // Clamped before the conversion, since a double beyond the integer's range has no defined
    // result. GetItemWidth adds this number to the width of the text.
    emptyTextWidth = std::isfinite(emptyWidth) ? int32_t(std::clamp(emptyWidth, -1.0e9, 1.0e9)) : 0;
    // A sample text fills the template, so that the height read next is that of a row with text in
    // it.
    templateRow->SetText(WideString(u"{WXyg|}"));
    const double height = NearestCoordinate(templateRow->GetFrameRect().height);
    rowHeight = std::isfinite(height) ? int32_t(std::clamp(height, -1.0e9, 1.0e9)) : 0;
    // A row height below 1 would make the offset arithmetic useless, so a fixed height takes its
    // place.
    if (rowHeight < 1)
        rowHeight = 14;
    templateRow->SetText(label);

    if (GetLayout())
    {
        // A template that grows with its text keeps the list at least as
        // wide as it was.
        const RCPtr<LLayoutDescriptor>& templateLayout = templateRow->GetLayout();
        if (templateLayout && templateLayout->GetTextOverflowX() == kTextOverflowExpand &&
            !minimumX.relative && minimumX.abs == 0)
            minimumX.abs = listWidth;
        // The limits changed for the measuring are put back before the width, so the skin's size
        // is applied under the final limits.
        SetAxisSizeLimits(0, minimumX, maximumX);
        // Back to the skin's X size, at the X position the list has.
        const RCPtr<LLayoutDescriptor> skinLayout =
            GetDescriptor() ? GetDescriptor()->GetLayoutDescriptor() : RCPtr<LLayoutDescriptor>();
        if (skinLayout)
            SetAxisPlacement(0, GetLayout()->GetPosition(0), skinLayout->GetSize(0));
    }
    // An empty popup list still gets the height of one row.
    if (popupMode)
        SetHeightForClient(double(rowHeight) * std::max(GetItemCount(), 1));
    // From here on FillRowsToView may make rows.
    rowHeightMeasured = true;
    return S_OK;
}

// ---------------------------------------------------------------------------
// Creation

SVRESULT LListBox::Initialize()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LScrollView::Initialize();
    // The table must exist before the first row is made, because WireRow registers the row
    // handlers just when it is there.
    listHandler = LNotificationHandler<LListBox>::Create(this);
    if (result < 0)
        return result;
    SetAutoClientExtent(0, 0, 0);
    if (const RCPtr<LControl> templateRow = FindChildByName(WideString(kTemplateName)))
    {
        // The descriptor is all that is kept of the template; the control is measured and then
        // detached, so it does not appear as a row.
        templateDescriptor = templateRow->GetDescriptor();
        MeasureRowHeight(templateRow);
        templateRow->Detach();
        // Scrolling goes in steps of one row, which keeps the first row flush with the top. It
        // needs the height measured just before.
        SetStepScroll(1, true, rowHeight);
        LayoutScrollBars();
        // The items come last, when the pattern, the row height and the scroll step that filling
        // the rows depends on are set.
        LoadItemsFromStringTable(GetStringTable());
        return result;
    }
    // Without a template the rows are the skin's own "item1", "item2", ...
    // children, one item each, showing the row's text.
    for (int32_t n = 1;; ++n)
    {
        std::u16string nameText = u"item";
        for (const char digit : std::to_string(n))
            nameText += char16_t(digit);
        const RCPtr<LListBoxItem> row =
            DynamicCastRCPtr<LListBoxItem>(FindChildByName(WideString(nameText.c_str())));
        // The numbering must have no gap: with item1, item2 and item4 the list has two rows.
        if (!row)
            break;
        // The first row stands in for the template; its height counts for the whole list.
        if (n == 1)
            MeasureRowHeight(RCPtr<LControl>(row));
        const int32_t position = IndexOfChild(RCPtr<LControl>(row), kChildOrderInsertion);
        if (position < 0)
            break;
        const int32_t index = GetItemCount();
        // The bare record is added, as the row is already there and InsertItem's layout work would
        // be repeated for each child.
        if (InsertItemRecord(index) < 0)
            break;
        rows.push_back(uint32_t(position));
        GetItemRecord(index).item = MakeTextItem(row->GetLabelText());
        WireRow(row);
    }
    if (GetRowCount() > 0)
    {
        RefreshRowsFrom(0);
        if (popupMode)
            SetHeightForClient(GetItemsHeight());
        // The rows follow the widest item: measure it now, or they would be
        // 0 wide until the first item changes.
        UpdateMaxItemWidth();
        UpdateClientExtent();
        if (sortOnInsert)
            SortItems();
    }
    return result;
}

// ---------------------------------------------------------------------------
// Keyboard

SVRESULT LListBox::OnKeyDown(const RCPtr<LKeyParam>& keyParam)
{
    if (!keyParam)
        return 1;
    const RCPtr<LControl> keep(this);
    const KeyCode& key = keyParam->key;
    const uint32_t code = key.GetCode();
    // Up and Down are recognised with no modifier and with Shift alone; other combinations fall
    // through and are reported as not handled.
    const bool up = code == KeyCode::PressCode(VirtualKey::kUp) ||
                    code == KeyCode::PressCode(VirtualKey::kUp, KeyCode::kShift);
    const bool down = code == KeyCode::PressCode(VirtualKey::kDown) ||
                      code == KeyCode::PressCode(VirtualKey::kDown, KeyCode::kShift);
    if (up || down)
    {
        const int32_t count = GetItemCount();
        int32_t found = -1;
        if (up)
        {
            // The minimum copes with a current index beyond the list. With none current the loop
            // does not start, so Up does nothing, while Down begins at item 0.
            for (int32_t i = std::min(currentIndex, count) - 1; i >= 0 && found < 0; --i)
                found = IsItemSelectable(i) ? i : -1;
        }
        else
        {
            for (int32_t i = currentIndex < 0 ? 0 : currentIndex + 1; i < count && found < 0; ++i)
                found = IsItemSelectable(i) ? i : -1;
        }
        // At either end of the list nothing is found; the key still counts as handled.
        if (found >= 0)
        {
            // With Shift the range from the anchor to the item found is added, and the anchor
            // stays where it is, so repeated presses extend the same range.
            if (key.IsShift() && multipleSelection)
                SelectItems(anchorIndex, found, false);
            else
                SelectItems(found, -1, true);
        }
        return S_OK;
    }
    // A list without bars of its own (a column of a multi-column list)
    // scrolls the view it lies in.
    const LScrollView* const outer = hBar || vBar ? nullptr : dynamic_cast<const LScrollView*>(GetParent().Get());
    // Either pair may hold null, when there is no outer view or it has no such bar; each use below
    // tests for that.
    const RCPtr<LScrollbarBase> horizontal = outer ? outer->GetHBar<LScrollbarBase>() : hBar;
    const RCPtr<LScrollbarBase> vertical = outer ? outer->GetVBar<LScrollbarBase>() : vBar;
    if (code == KeyCode::PressCode(VirtualKey::kLeft) || code == KeyCode::PressCode(VirtualKey::kRight))
    {
        if (horizontal)
            horizontal->OnKey(keyParam);
        return S_OK;
    }
    if (code == KeyCode::PressCode(VirtualKey::kPrior) || code == KeyCode::PressCode(VirtualKey::kNext))
    {
        if (vertical)
            vertical->OnKey(keyParam);
        return S_OK;
    }
    if (code == KeyCode::PressCode(VirtualKey::kHome) || code == KeyCode::PressCode(VirtualKey::kEnd))
    {
        // Home and End go to both bars, so the view moves to its corner in both directions.
        if (horizontal)
            horizontal->OnKey(keyParam);
        if (vertical)
            vertical->OnKey(keyParam);
        return S_OK;
    }
    if (code == KeyCode::PressCode(VirtualKey::kReturn))
    {
        if (currentIndex >= 0)
            ActivateItem(currentIndex);
        return S_OK;
    }
    // 1 passes the key on as not handled.
    return 1;
}

// ---------------------------------------------------------------------------
// Layout changes and children

SVRESULT LListBox::EndClientChange()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LScrollView::EndClientChange();
    // The base class has settled the new client size, which may need more rows. Scrolling to the
    // present top then pulls the view back if a taller area would leave space under the last item.
    FillRowsToView();
    // Rows that wait keep the top when they are made.
    if (!rowsPending)
        ScrollToItem(topIndex);
    return result;
}

bool LListBox::SetVisible(bool visible)
{
    const RCPtr<LControl> keep(this);
    // Rows that waited are made before the list appears, so that it is shown filled.
    if (visible)
        MakeWaitingRows();
    return LScrollView::SetVisible(visible);
}

SVRESULT LListBox::InvalidateChildArea(const RCPtr<LControl>& child)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LScrollView::InvalidateChildArea(child);
    // A child that changed its size can leave part of the view uncovered; further rows are added
    // for that.
    FillRowsToView();
    return result;
}

SVRESULT LListBox::OnChildRemoved(const RCPtr<LControl>& child, int32_t index)
{
    if (dynamic_cast<LListBoxItem*>(child.Get()) != nullptr && !rows.empty())
    {
        for (uint32_t& position : rows)
        {
            if (index >= 0 && position > uint32_t(index))
                --position;
        }
        rows.pop_back();
    }
    return LScrollView::OnChildRemoved(child, index);
}

// ---------------------------------------------------------------------------
// Items on the screen

RectD LListBox::GetItemRect(int32_t index)
{
    // An item without a row gives row -1, then null, and so an empty rectangle. The frame is in
    // content coordinates, which include the scroll offset.
    const RCPtr<LListBoxItem> row = GetRowControl(GetRowIndex(index));
    return row ? row->GetFrameRect() : RectD();
}

int32_t LListBox::GetItemIndexAtRootPoint(const PointT<int32_t>& point)
{
    const PointT<double> origin = GetOriginInRoot();
    // Rounded down and not towards zero: a point at 9 with the origin at 9.5 lies outside and
    // gives -1, while cutting off the fraction would give 0, a point inside.
    return GetItemIndexAtPoint(PointT<int32_t>(RoundToInt32(std::floor(double(point.x) - origin.x)),
                                               RoundToInt32(std::floor(double(point.y) - origin.y))));
}

int32_t LListBox::GetItemIndexAtPoint(const PointT<int32_t>& point)
{
    const RectD client = GetClientArea(-1);
    const double x = point.x;
    const double y = point.y;
    // The left and top edges belong to the area, the right and bottom ones do not. Written as a
    // negation, the test also rejects a client area whose numbers cannot be compared.
    if (!(x >= client.x && x < client.x + client.width && y >= client.y && y < client.y + client.height))
        return -1;
    // Into the content coordinates the rows' frames use.
    const double cx = x - client.x + GetScrollOffset().x;
    const double cy = y - client.y + GetScrollOffset().y;
    for (int32_t r = GetRowCount() - 1; r >= 0; --r)
    {
        const RCPtr<LListBoxItem> row = GetRowControl(r);
        if (!row)
            continue;
        const RectD& f = row->GetFrameRect();
        if (cx >= f.x && cx < f.x + f.width && cy >= f.y && cy < f.y + f.height)
        {
            const int32_t index = GetItemIndexOfRow(RCPtr<LControl>(row));
            // A blank row under the last item is hit like any other but stands for no item.
            return index < GetItemCount() ? index : -1;
        }
    }
    return -1;
}

SVRESULT LListBox::SetItemForcedHover(int32_t index, bool flag)
{
    const RCPtr<LListBoxItem> row = GetRowControl(GetRowIndex(index));
    if (!row)
        return 1;
    // The flag sits on the row control and not in the record, so it applies to the item the row
    // shows at this moment.
    row->SetForcedHover(flag);
    return S_OK;
}

SVRESULT LListBox::SetItemLook(int32_t index, int32_t lookIndex)
{
    // A look that the row does not have is refused with 1. Like the forced hover, the look belongs
    // to the row and is not stored with the item.
    const RCPtr<LListBoxItem> row = GetRowControl(GetRowIndex(index));
    if (!row || lookIndex < 0 || size_t(lookIndex) >= row->GetLookWeights().size() ||
        !row->GetLook(lookIndex))
        return 1;
    return row->SetLookIndex(lookIndex, true);
}

SVRESULT LListBox::SnapHeightToRows()
{
    if (!GetLayout() || rowHeight < 1)
        return 1;
    const RCPtr<LControl> keep(this);
    const double f = GetFrameRect().height - GetClientArea(-1).height;
    const double h = rowHeight;
    // Rounds a frame height down to whole rows, with one row as the least: with f = 4 and rows of
    // 20, a height of 75 becomes 4 + 3 x 20 = 64, and one of 10 becomes 24.
    auto snap = [f, h](double a) { return std::max(f + h, f + h * std::floor((a - f) / h)); };
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    GetLayout()->GetAxisSizeLimits(1, minimum, maximum);
    bool any = false;
    for (SizeLimitSpec* limit : {&minimum, &maximum})
    {
        // Relative limits and those no larger than the borders are left alone; the latter have no
        // room for a row to round to.
        if (!limit->relative && limit->abs > f)
            limit->abs = snap(limit->abs);
        any = any || (!limit->relative && limit->abs > 0);
    }
    if (any)
        SetAxisSizeLimits(1, minimum, maximum);
    SizeSpec size = GetLayout()->GetSize(1);
    // The height itself is snapped just when it is absolute. One derived from another control
    // follows that control, within the limits set above.
    if (size.target == kSizeToSelf && size.abs > 0)
    {
        size.abs = snap(size.abs);
        SetAxisPlacement(1, GetLayout()->GetPosition(1), size);
    }
    return S_OK;
}

} // namespace SV

namespace SV
{

// ---------------------------------------------------------------------------
// Item condition parameter

RCPtr<LItemConditionsParam> LItemConditionsParam::Create(ControlConditions oldMask, ControlConditions newMask,
                                                         const PointT<double>& point, int32_t itemIndex,
                                                         int32_t lookIndex, bool hover)
{
    RCPtr<LItemConditionsParam> param(new LItemConditionsParam());
    // The base part takes the condition masks and the point; the item's index, look and hover
    // state are added after it.
    param->Set(oldMask, newMask, point);
    param->itemIndex = itemIndex;
    param->lookIndex = lookIndex;
    param->hover = hover;
    return param;
}

// ---------------------------------------------------------------------------
// Rows: wiring and mouse

namespace
{

// The mouse modifier word's Ctrl and Shift.
constexpr uint32_t kMouseCtrl = 0x1;
constexpr uint32_t kMouseShift = 0x8;

} // namespace

void LListBox::WireRow(const RCPtr<LListBoxItem>& row)
{
    if (!row)
        return;
    // Without a handler table the row still gets its settings below, but its input does not reach
    // the list.
    if (listHandler)
    {
        const RCPtr<LNotificationDistributor> distributor(row.Get());
        listHandler->RegisterHandler(&LListBox::OnRowMouseDown, distributor, NID_MOUSE_DOWN);
        listHandler->RegisterHandler(&LListBox::OnRowMouseUp, distributor, NID_MOUSE_UP);
        listHandler->RegisterHandler(&LListBox::OnRowLeftDragChanged, distributor,
                                     NID_LEFT_DRAG_CONDITION_CHANGE);
        listHandler->RegisterHandler(&LListBox::OnRowHoverChanged, distributor, NID_HOVER_CONDITION_CHANGE);
    }
    // Rows made after SetPopupMode pick the mode up here.
    row->SetPopup(popupMode);
    row->SetDragThreshold(rowDragThreshold);
}

RCPtr<LListBoxItem> LListBox::RowOfSender(const RCPtr<LNotificationDistributor>& sender)
{
    LListBoxItem* row = dynamic_cast<LListBoxItem*>(sender.Get());
    // A row control that lies deeper, for instance in a nested list, is not this list's own. The
    // search below also leaves out a row that is not entered in rows, such as a template being
    // measured.
    if (row == nullptr || row->GetParent().Get() != this)
        return RCPtr<LListBoxItem>();
    for (int32_t r = GetRowCount() - 1; r >= 0; --r)
    {
        RCPtr<LListBoxItem> control = GetRowControl(r);
        if (control.Get() == row)
            return control;
    }
    return RCPtr<LListBoxItem>();
}

RCPtr<LMouseButtonParam> LListBox::ToListParam(const RCPtr<LListBoxItem>& row, const LMouseButtonParam& param)
{
    // The row reports points relative to itself; the press handlers expect them relative to the
    // list and map them back. The coordinates are clamped before rounding so that they fit the
    // integer type.
    const PointT<double> origin = row->GetPositionInParent();
    const PointT<int32_t> point = PointT<double>::Round(PointT<double>(
        ClampCoordinate(double(param.x) + origin.x), ClampCoordinate(double(param.y) + origin.y)));
    return LMouseButtonParam::Create(param.button, point, param.modifiers, param.doubleClick != 0,
                                     param.buttonsHeld, param.pointerIndex);
}

int LListBox::OnRowMouseDown(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification)
{
    // A popup list acts on the release, in OnLeftMouseUp, and leaves presses alone. The answer is
    // 0 here and below, so the base class handles the notification as well.
    if (popupMode || !notification)
        return 0;
    const RCPtr<LListBoxItem> row = RowOfSender(sender);
    const LMouseButtonParam* param =
        dynamic_cast<const LMouseButtonParam*>(notification->GetParameter().Get());
    if (!row || param == nullptr)
        return 0;
    const RCPtr<LControl> keep(this);
    if (param->button == kMouseButtonLeft)
    {
        const RCPtr<LMouseButtonParam> listParam = ToListParam(row, *param);
        if (!multipleSelection)
            HandleRowLeftPress(row, listParam);
        else
        {
            // A press on a selected item waits for the release, so that
            // pressing on a selection does not collapse it.
            const int32_t item = GetItemIndexOfRow(RCPtr<LControl>(row));
            if (item >= 0 && item < GetItemCount() && !IsItemSelected(item))
            {
                HandleRowLeftPress(row, listParam);
                // Remembers that this press has already been acted on, so that the release on the
                // same item does nothing further.
                pressedIndex = item;
            }
        }
    }
    else if (param->button == kMouseButtonRight)
        HandleRowRightPress(row, ToListParam(row, *param));
    return 0;
}

int LListBox::OnRowMouseUp(const RCPtr<LNotificationDistributor>& sender,
                           const RCPtr<LNotification>& notification)
{
    if (popupMode || !multipleSelection || !notification)
        return 0;
    const RCPtr<LListBoxItem> row = RowOfSender(sender);
    const LMouseButtonParam* param =
        dynamic_cast<const LMouseButtonParam*>(notification->GetParameter().Get());
    if (!row || param == nullptr || param->button != kMouseButtonLeft)
        return 0;
    const RCPtr<LControl> keep(this);
    const int32_t item = GetItemIndexOfRow(RCPtr<LControl>(row));
    // Acts on the press that was put off because the item was already selected. After Ctrl and a
    // press on an unselected item, pressedIndex equals the item; without that test the release
    // would toggle it off again.
    if (item >= 0 && item < GetItemCount() && IsItemSelected(item) && item != pressedIndex)
        HandleRowLeftPress(row, ToListParam(row, *param));
    // Reset on each left release that reaches this point, so that the next press starts afresh.
    pressedIndex = -1;
    return 0;
}

void LListBox::FollowItem(const RCPtr<LListBoxItem>& row, int32_t item, int32_t button,
                          const PointT<double>& rowPoint)
{
    // Nothing to follow when the item has no row, or is still in the row that was pressed.
    const RCPtr<LListBoxItem> now = GetRowControl(GetRowIndex(item));
    if (!now || now.Get() == row.Get())
        return;
    const PointT<int32_t> local = PointT<double>::Round(rowPoint);
    // The capture moves to the row that now shows the item, at the same point within it, so that
    // moves and the release reach that row.
    now->BeginMouseCapture(button, local.x, local.y);
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!window)
        return;
    const RCPtr<LControl> top = GetTopLevelControl();
    if (top)
    {
        // The point goes from the row to the top-level control, then by that control's frame to
        // the window's client area, and then to the screen, where the cursor is put.
        const PointT<int32_t> inTop =
            PointT<double>::Round(top->MapPointFromControl(RCPtr<LControl>(now), rowPoint));
        const PointT<double> topOrigin(top->GetFrameRect().x, top->GetFrameRect().y);
        const PointT<int32_t> client = PointT<double>::Round(
            PointT<double>(double(inTop.x) + topOrigin.x, double(inTop.y) + topOrigin.y));
        LFrameworkApp* app = GetFrameworkApp();
        if (app != nullptr && window->GetOSServices() != nullptr)
            app->SetCursorPos(window->GetOSServices()->ClientToScreen(client));
    }
    // Set by hand, so that the hover state goes with the item to its new row.
    window->SetHoverControl(RCPtr<LControl>(now));
}

void LListBox::HandleRowLeftPress(const RCPtr<LListBoxItem>& row, const RCPtr<LMouseButtonParam>& param)
{
    if (!row || !param)
        return;
    const RCPtr<LControl> keep(this);
    // 1. The row's point and item.
    const PointT<double> rowPoint =
        row->MapPointFromControl(RCPtr<LControl>(this), PointT<double>(double(param->x), double(param->y)));
    // Taken before the selection changes, since selecting may scroll and the row would then show
    // another item. Presses on blank rows end here.
    const int32_t item = GetItemIndexOfRow(RCPtr<LControl>(row));
    if (item < 0 || item >= GetItemCount())
        return;
    const bool ctrl = (param->modifiers & kMouseCtrl) != 0;
    const bool shift = (param->modifiers & kMouseShift) != 0;
    // With single selection the modifiers play no part. With click style 1, a plain click selects
    // the item alone, and Shift selects the range from the anchor: with anchor 2, a click on 5
    // gives exactly 2 to 5. The anchor stays at 2, so a further Shift click starts from it again.
    if (!multipleSelection)
    {
        // 2. The item alone; the press follows the item when the list
        //    scrolled it to another row.
        SelectItems(item, item, true);
        FollowItem(row, item, kMouseButtonLeft, rowPoint);
    }
    else if (clickStyle == 1 && !ctrl)
    {
        // 3. Shift: exactly the range from the anchor; plain: alone.
        if (!shift)
            SelectItems(item, item, true);
        else if (anchorIndex >= 0)
            SelectItems(anchorIndex, item, true);
    }
    else if (clickStyle == 1 && shift)
    {
        // Ctrl with Shift: the item becomes the anchor and current and is
        // added.
        anchorIndex = item;
        currentIndex = item;
        // The two indices are set before this call because SelectItems returns early, without
        // setting them, when the item is already selected.
        SelectItems(item, item, false);
    }
    else
    {
        // Ctrl (or any click of another style) toggles the item.
        if (row->GetValue() >= 0.5)
            DeselectItem(item);
        else
            SelectItems(item, item, false);
    }
    // 5.
    if (param->doubleClick != 0)
        Send(LNotification::Create(NID_ITEM_DOUBLE_CLICKED));
}

void LListBox::HandleRowRightPress(const RCPtr<LListBoxItem>& row, const RCPtr<LMouseButtonParam>& param)
{
    if (!row || !param)
        return;
    const RCPtr<LControl> keep(this);
    const PointT<double> rowPoint =
        row->MapPointFromControl(RCPtr<LControl>(this), PointT<double>(double(param->x), double(param->y)));
    const int32_t item = GetItemIndexOfRow(RCPtr<LControl>(row));
    if (item < 0 || item >= GetItemCount())
        return;
    // A right press leaves the selection to the listener, which gets the item's index. The second
    // press of a double click is not reported again.
    if (param->doubleClick == 0)
        Send(LNotification::Create(NID_ITEM_RIGHT_CLICK,
                                   RCPtr<LRefCountedObject>(LHolder<int>::Create(item))));
    // The listener may have scrolled the list, so the pointer follows the item here too.
    FollowItem(row, item, kMouseButtonRight, rowPoint);
}

int LListBox::OnRowHoverChanged(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification)
{
    const RCPtr<LListBoxItem> row = RowOfSender(sender);
    const LConditionsParam* param =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetParameter().Get()) : nullptr;
    if (!row || param == nullptr || !row->IsEnabled(true))
        return 0;
    const RCPtr<LControl> keep(this);
    // The values are copied before the selection changes and listeners run, so the notification
    // below reports the change that came in.
    const ControlConditions oldMask = param->oldMask;
    const ControlConditions newMask = param->newMask;
    const PointT<double> point = param->point;
    // True just when the hover begins: a bit that is new in the mask. Leaving a row keeps the
    // highlight where it is.
    if (popupMode && (newMask & ~oldMask & kConditionHoverOrForced) != 0)
    {
        const int32_t item = GetItemIndexOfRow(RCPtr<LControl>(row));
        if (item >= 0 && item < GetItemCount() && IsItemSelectable(item))
            SelectItems(item, -1, true);
    }
    // Sent in popup mode and otherwise. The row's item is looked up again, because the selection
    // above may have scrolled the list.
    Send(LNotification::Create(
        NID_ITEM_HOVER_CONDITION_CHANGE,
        RCPtr<LRefCountedObject>(LItemConditionsParam::Create(
            oldMask, newMask, point, GetItemIndexOfRow(RCPtr<LControl>(row)), row->GetCurrentLookIndex(),
            (row->GetConditions() & kConditionHover) != 0))));
    return 0;
}

int LListBox::OnRowLeftDragChanged(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification)
{
    const RCPtr<LListBoxItem> row = RowOfSender(sender);
    const LConditionsParam* param =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetParameter().Get()) : nullptr;
    if (!row || param == nullptr || !row->IsEnabled(true))
        return 0;
    const RCPtr<LControl> keep(this);
    // The list does not act on the drag itself; it passes the change on together with the item,
    // look and hover state of the row.
    Send(LNotification::Create(
        NID_ITEM_LEFT_DRAG_CONDITION_CHANGE,
        RCPtr<LRefCountedObject>(LItemConditionsParam::Create(
            param->oldMask, param->newMask, param->point, GetItemIndexOfRow(RCPtr<LControl>(row)),
            row->GetCurrentLookIndex(), (row->GetConditions() & kConditionHover) != 0))));
    return 0;
}

// ---------------------------------------------------------------------------
// The list's own input and looks

SVRESULT LListBox::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LScrollView::OnConditionsChanged(param);
    // The exclusive or leaves the bits that changed, so the look is chosen anew just for the
    // enabled state and the focus.
    if (param && ((param->oldMask ^ param->newMask) & (kConditionEnabled | kConditionHasFocus)) != 0)
    {
        // Look 0 is the normal one, 1 the disabled and 2 the focused one; being disabled wins over
        // the focus. If the skin lacks the look, 0 is used.
        int32_t look = !IsEnabled(true) ? 1 : (HasFocus() ? 2 : 0);
        if (size_t(look) >= GetLookWeights().size() || !GetLook(look))
            look = 0;
        SetLookIndex(look, true);
    }
    return result;
}

SVRESULT LListBox::OnMouseMove(LPointWithModifiersParam& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LScrollView::OnMouseMove(param);
    // While the left button is held on an open popup the list has the capture, so the rows do not
    // track the pointer; the highlight is set from the point instead and vanishes where there is
    // no item.
    if (popupMode && IsCaptured() && (GetConditions() & kConditionLeftDrag) != 0)
    {
        const int32_t item = GetItemIndexAtPoint(PointT<int32_t>(param.x, param.y));
        if (item < 0)
            ClearSelection();
        else if (IsItemSelectable(item))
            SelectItems(item, -1, true);
    }
    return result;
}

SVRESULT LListBox::OnMouseWheel(LMouseWheelParam& param)
{
    const RCPtr<LControl> keep(this);
    const int32_t top = topIndex;
    const SVRESULT result = LScrollView::OnMouseWheel(param);
    // The top index is compared because the wheel may have had no effect at the end of the
    // content; the highlight then stays.
    if (!popupMode || topIndex == top)
        return result;
    // The wheel's point is in the window's coordinates.
    const int32_t item = GetItemIndexAtRootPoint(PointT<int32_t>(param.x, param.y));
    // The item that came to lie under the resting pointer is highlighted. The variant that does
    // not scroll is needed, since another scroll would move a different item there.
    if (item >= 0 && IsItemSelectable(item))
        SelectItemsInPlace(item, -1, true);
    return result;
}

SVRESULT LListBox::OnLeftMouseUp(LMouseButtonParam& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LScrollView::OnLeftMouseUp(param);
    if (!popupMode)
        return result;
    const int32_t item = GetItemIndexAtPoint(PointT<int32_t>(param.x, param.y));
    const RCPtr<LControl> owner = GetParent();
    // A release on an item activates it, which also closes the popup.
    if (item >= 0 && owner)
    {
        ActivateItem(item);
        return result;
    }
    if (owner && dynamic_cast<IDropDownListOwner*>(owner.Get()) != nullptr)
    {
        const PointT<double> p = owner->MapPointFromControl(RCPtr<LControl>(this),
                                                            PointT<double>(double(param.x), double(param.y)));
        const RectD& frame = owner->GetFrameRect();
        // The point is in the owner's own coordinates, so it is compared with 0 and the size. A
        // release over the owner leaves the list open, one outside it closes the list.
        if (!(p.x >= 0 && p.x < frame.width && p.y >= 0 && p.y < frame.height))
            SetVisible(false);
    }
    return result;
}

SVRESULT LListBox::OnScrollBarShown(int32_t axis)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LScrollView::OnScrollBarShown(axis);
    // The vertical bar takes its width from the client area; a list that grows with its text is
    // widened by that much, so the widest item still fits.
    if (axis == 1 && TemplateExpands(templateDescriptor))
    {
        double barWidth = 0;
        double barHeight = 0;
        GetScrollBarSizes(barWidth, barHeight);
        SetWidthForClient(double(GetMaxItemWidth()) + barWidth);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Skin re-application

SVRESULT LListBox::TakeTemplate(const RCPtr<LControlDescriptor>& descriptor)
{
    LControlFactory* factory = GetAppControlFactory();
    if (!descriptor || factory == nullptr)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // Stored even before the trial control is made, because rows are cloned from this descriptor.
    // The control serves the measuring and is detached again.
    templateDescriptor = descriptor;
    const RCPtr<LControl> templateRow = factory->CreateControl(descriptor, this);
    if (!templateRow)
        return E_FAIL;
    MeasureRowHeight(templateRow);
    templateRow->Detach();
    return S_OK;
}

SVRESULT LListBox::ApplyDescriptor(const RCPtr<LControlDescriptor>& newDescriptor)
{
    const RCPtr<LControl> keep(this);
    const bool wasApplying = applyingDescriptor;
    // While set, no rows are made and AddChild notes the skin's rows in reappliedRows instead of
    // rows, so the old positions are not mixed with the new.
    applyingDescriptor = true;
    const bool hadTemplate = bool(templateDescriptor);
    // Cleared so that afterwards it shows whether the new skin has a template; hadTemplate
    // remembers the old state.
    templateDescriptor = nullptr;
    // The skin's own rows come out and go back: AddChild notes where.
    reappliedRows.assign(hadTemplate ? 0 : rows.size(), std::numeric_limits<uint32_t>::max());
    SVRESULT result = S_OK;
    try
    {
        result = LScrollView::ApplyDescriptor(newDescriptor);
        if (IsCreated() && newDescriptor)
        {
            // The control base offers no descriptor without a child: the new
            // skin's template is taken here.
            const ControlDescriptorArray& childDescriptors = newDescriptor->GetChildren();
            // Each child descriptor without a control of that name is offered to AddChild with a
            // null child. That takes up the template and answers E_FAIL for the others, which is
            // ignored here.
            for (int32_t d = 0; d < childDescriptors.GetCount(); ++d)
            {
                const RCPtr<LControlDescriptor>& childDescriptor = childDescriptors.GetItem(unsigned(d));
                if (childDescriptor && !FindChildByName(childDescriptor->GetName()))
                    AddChild(RCPtr<LControl>(), childDescriptor);
            }
        }
    }
    catch (...)
    {
        // The flag must be put back on failure too, or the list would not make rows again.
        applyingDescriptor = wasApplying;
        reappliedRows.clear();
        throw;
    }
    applyingDescriptor = wasApplying;
    if (IsCreated() && !hadTemplate)
    {
        // The rows are the skin's rows found again, up to the first missing.
        rows.clear();
        for (const uint32_t position : reappliedRows)
        {
            // A slot that was not filled still holds the largest number and ends the list: 4,
            // unfilled, 6 leaves one row, because the rows must be numbered without a gap.
            if (position >= uint32_t(GetChildCount()))
                break;
            rows.push_back(position);
        }
    }
    reappliedRows.clear();
    if (IsCreated())
    {
        // The new template may have another height, so the scroll step is set again. If the new
        // skin dropped the template, the height counts as not measured and no rows are made.
        if (templateDescriptor)
            SetStepScroll(1, true, rowHeight);
        else if (hadTemplate)
            rowHeightMeasured = false;
        // Rows first, then their contents, the extent, the widths and the scroll bars: each step
        // uses the result of those before it.
        FillRowsToView();
        RefreshRowsFrom(topIndex);
        UpdateClientExtent();
        UpdateMaxItemWidth();
        LayoutScrollBars();
    }
    return result;
}

SVRESULT LListBox::AddChild(const RCPtr<LControl>& child, const RCPtr<LControlDescriptor>& childDescriptor)
{
    if (!child)
    {
        // A template descriptor arrives without a control, from ApplyDescriptor. It is measured
        // and kept, and does not become a child.
        if (childDescriptor && childDescriptor->GetName() == WideString(kTemplateName))
        {
            TakeTemplate(childDescriptor);
            return S_OK;
        }
        return E_FAIL;
    }
    if (!childDescriptor)
        return S_OK;
    const SVRESULT result = LScrollView::AddChild(child, childDescriptor);
    if (LListBoxItem* row = dynamic_cast<LListBoxItem*>(child.Get()))
    {
        // "item%d": the row takes its place among the rows.
        const WideString& rowName = row->GetName();
        // The number after the first four characters gives the place: "item12" goes to slot 11. A
        // row made from the template, such as "ItemControl3", has a letter there, reads as 0 and
        // is not placed.
        const int64_t n = rowName.GetLength() > 4 ? ReadItemNumber(rowName.GetData() + 4) : 0;
        const int32_t position = IndexOfChild(child, kChildOrderInsertion);
        // During a change of skin the places are gathered apart; otherwise the row's position is
        // brought up to date directly. Numbers beyond the present rows are ignored, so this adds
        // no rows.
        std::vector<uint32_t>& target = applyingDescriptor ? reappliedRows : rows;
        if (n >= 1 && n <= int64_t(target.size()) && position >= 0)
            target[size_t(n - 1)] = uint32_t(position);
    }
    return result;
}

void CreateListBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LListBox>(out, parent, descriptor);
}

} // namespace SV
