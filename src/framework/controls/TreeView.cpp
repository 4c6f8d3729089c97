#include "framework/controls/TreeView.h"

#include "framework/controlbase/Button.h"
#include "framework/render/Bitmap.h"

#include <algorithm>
#include <exception>

namespace SV
{

// ---------------------------------------------------------------------------
// The row

LTreeViewItem::LTreeViewItem(const RCPtr<LControl>& parent, const WideString& name)
    : LCheckedListBoxItem(parent, name)
{
}

LTreeViewItem::~LTreeViewItem() = default;

SVRESULT LTreeViewItem::Initialize()
{
    return LCheckedListBoxItem::Initialize();
}

bool LTreeViewItem::SetIndentLevel(uint32_t level)
{
    const RCPtr<LLayoutDescriptor>& rowLayout = GetLayout();
    if (!rowLayout)
        return false;
    const RCPtr<LButton> checkBox = GetCheckBox();
    const double step = checkBox ? checkBox->GetFrameRect().width : 0.0;
    PositionSpec position;
    SizeSpec size;
    rowLayout->GetAxisSpecs(0, position, size);
    const double x = ClampCoordinate(double(level) * step);
    if (position.abs == x)
        return false;
    position.abs = x;
    const RCPtr<LControl> keep(this);
    return SetAxisPlacement(0, position, size);
}

// ---------------------------------------------------------------------------
// The tree: construction and the node store

LTreeView::LTreeView(const RCPtr<LControl>& parent, const WideString& name) : LCheckedListBox(parent, name) {}

LTreeView::~LTreeView()
{
    nodes.clear();
    treeHandler = nullptr;
}

int32_t LTreeView::GetItemCount()
{
    return int32_t(nodes.size());
}

ListItemRecord& LTreeView::GetItemRecord(int32_t index)
{
    return nodes[size_t(index)];
}

CheckedListRow& LTreeView::GetCheckRecord(int32_t index)
{
    return nodes[size_t(index)];
}

TreeNodeRecord& LTreeView::GetNodeRecord(int32_t index)
{
    return nodes[size_t(index)];
}

int32_t LTreeView::CountCheckedItems()
{
    int32_t count = 0;
    for (const TreeNodeRecord& node : nodes)
        count += node.checked ? 1 : 0;
    checkedCount = count;
    return count;
}

SVRESULT LTreeView::InsertItemRecord(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index > count)
        return E_INVALIDARG;
    TreeNodeRecord record;
    bool hide = false;
    if (index < count)
    {
        // A sibling of the node it goes before keeps every subtree in one
        // piece; it is shown exactly when that node is.
        record.parent = nodes[size_t(index)].parent;
        hide = nodes[size_t(index)].hidden;
    }
    nodes.insert(nodes.begin() + index, record);
    for (size_t j = size_t(index) + 1; j < nodes.size(); ++j)
    {
        if (nodes[j].parent >= index)
            ++nodes[j].parent;
    }
    for (int32_t* tracked : {&anchorIndex, &currentIndex, &pressedIndex})
    {
        if (*tracked >= index)
            ++*tracked;
    }
    if (hide)
        SetItemHidden(index, true);
    return S_OK;
}

SVRESULT LTreeView::EraseItemRecord(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const int32_t descendants = GetDescendantCount(index);
    const int32_t end = index + descendants;
    // The nodes below the erased one leave the list box's counts too: the
    // erased node itself is the caller's.
    for (int32_t j = end; j > index; --j)
    {
        if (nodes[size_t(j)].hidden)
            SetItemHidden(j, false);
        if (nodes[size_t(j)].value >= 0.5)
            SetItemValue(j, 0.0);
    }
    for (int32_t j = index; j <= end; ++j)
        checkedCount -= nodes[size_t(j)].checked ? 1 : 0;
    nodes.erase(nodes.begin() + index, nodes.begin() + end + 1);
    const int32_t removed = descendants + 1;
    for (size_t j = size_t(index); j < nodes.size(); ++j)
    {
        int32_t& parent = nodes[j].parent;
        if (parent > end)
            parent -= removed;
        else if (parent >= index)
            parent = -1; // only records written by hand can name an erased node
    }
    return S_OK;
}

void LTreeView::SwapItems(int32_t a, int32_t b)
{
    const int32_t count = GetItemCount();
    if (a < 0 || b < 0 || a >= count || b >= count)
        return;
    std::swap(nodes[size_t(a)], nodes[size_t(b)]);
}

SVRESULT LTreeView::RemoveItem(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const int32_t parent = GetParent(index);
    const int32_t descendants = GetDescendantCount(index);
    if (descendants > 0)
    {
        // The deepest nodes go first, each a leaf when it goes, so that the
        // list box keeps its selection and counts; the extent and widths
        // wait for the last one.
        const bool outerBulk = bulkChange;
        bulkChange = true;
        try
        {
            for (int32_t j = index + descendants; j > index; --j)
            {
                const SVRESULT removed = LListBox::RemoveItem(j);
                if (IsFailedResult(removed))
                {
                    bulkChange = outerBulk;
                    return removed;
                }
            }
        }
        catch (...)
        {
            bulkChange = outerBulk;
            throw;
        }
        bulkChange = outerBulk;
    }
    const SVRESULT result = LListBox::RemoveItem(index);
    // The parent may have lost its last child: its expander follows.
    int32_t row = -1;
    if (!IsFailedResult(result) && parent >= 0)
        RefreshItemRow(parent, row);
    return result;
}

bool LTreeView::SortItems()
{
    return false;
}

SVRESULT LTreeView::SortItemRange(int32_t, int32_t)
{
    return E_NOTIMPL;
}

// ---------------------------------------------------------------------------
// Structure queries

int32_t LTreeView::GetParent(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    return nodes[size_t(index)].parent;
}

int32_t LTreeView::GetLevel(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count)
        return 0;
    int32_t level = 0;
    // At most one step per node: parent indexes written by hand may loop.
    for (int32_t p = nodes[size_t(index)].parent; p >= 0 && p < count && level < count;
         p = nodes[size_t(p)].parent)
        ++level;
    return level;
}

int32_t LTreeView::GetDescendantCount(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count)
        return 0;
    int32_t j = index + 1;
    // The subtree: the nodes that follow and hang below a node of it.
    while (j < count && nodes[size_t(j)].parent >= index && nodes[size_t(j)].parent < j)
        ++j;
    return j - index - 1;
}

bool LTreeView::HasDescendants(int32_t index)
{
    return index >= 0 && index + 1 < GetItemCount() && nodes[size_t(index) + 1].parent == index;
}

bool LTreeView::IsAncestor(int32_t a, int32_t b)
{
    const int32_t count = GetItemCount();
    if (a < 0 || b < 0 || a >= count || b >= count)
        return false;
    int32_t steps = 0;
    for (int32_t p = nodes[size_t(b)].parent; p >= 0 && p < count && steps < count;
         p = nodes[size_t(p)].parent)
    {
        if (p == a)
            return true;
        ++steps;
    }
    return false;
}

bool LTreeView::AncestorsExpanded(int32_t index)
{
    const int32_t count = GetItemCount();
    int32_t steps = 0;
    for (int32_t p = nodes[size_t(index)].parent; p >= 0 && p < count && steps < count;
         p = nodes[size_t(p)].parent)
    {
        if (!nodes[size_t(p)].checked)
            return false;
        ++steps;
    }
    return true;
}

RCPtr<LTreeViewItem> LTreeView::GetTreeRowControl(int32_t row)
{
    return DynamicCastRCPtr<LTreeViewItem>(GetRowControl(row));
}

// ---------------------------------------------------------------------------
// Visibility, expanding and moving

SVRESULT LTreeView::UpdateChildrenVisibility(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // open[n - index]: the children of node n may be shown (n and all its
    // ancestors are expanded).  A node's parent comes before it, so one pass
    // in list order fills it.
    // (A local table: a listener of a change made here may come back.)
    std::vector<uint8_t> open(1, nodes[size_t(index)].checked && AncestorsExpanded(index) ? 1 : 0);
    for (int32_t i = index + 1; i < int32_t(nodes.size()); ++i)
    {
        const int32_t parent = nodes[size_t(i)].parent;
        if (parent < index || parent >= i)
            break;
        const bool shown = open[size_t(parent - index)] != 0;
        open.push_back(shown && nodes[size_t(i)].checked ? 1 : 0);
        if (nodes[size_t(i)].hidden == shown)
            SetItemHidden(i, !shown);
    }
    return S_OK;
}

SVRESULT LTreeView::SetExpanded(int32_t index, bool expanded)
{
    if (index < 0 || index >= GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    bool clicked = false;
    const RCPtr<LCheckedListBoxItem> row = GetCheckedRow(GetRowIndex(index));
    if (const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : RCPtr<LButton>())
    {
        // Shown in a row: as a click on the expander would.
        const double before = checkBox->GetValue();
        checkBox->SetValue(expanded ? 1.0 : 0.0);
        clicked = checkBox->GetValue() != before && IsItemChecked(index) == expanded;
    }
    if (!clicked)
    {
        SetItemChecked(index, expanded);
        UpdateChildrenVisibility(index);
        RefreshRowsFrom(index);
        UpdateClientExtent();
    }
    return S_OK;
}

SVRESULT LTreeView::Expand(int32_t index)
{
    return SetExpanded(index, true);
}

SVRESULT LTreeView::Collapse(int32_t index)
{
    return SetExpanded(index, false);
}

void LTreeView::MoveBlock(int32_t from, int32_t length, int32_t to)
{
    if (from == to || length <= 0)
        return;
    const int32_t low = std::min(from, to);
    const int32_t high = std::max(from, to) + length - 1;
    const auto moved = [=](int32_t x)
    {
        if (x < low || x > high)
            return x;
        if (x >= from && x < from + length)
            return x - from + to;
        return to < from ? x + length : x - length;
    };
    if (to < from)
        std::rotate(nodes.begin() + to, nodes.begin() + from, nodes.begin() + from + length);
    else
        std::rotate(nodes.begin() + from, nodes.begin() + from + length, nodes.begin() + to + length);
    for (size_t j = size_t(low); j < nodes.size(); ++j)
        nodes[j].parent = moved(nodes[j].parent);
    for (int32_t* tracked : {&anchorIndex, &currentIndex, &pressedIndex})
        *tracked = moved(*tracked);
}

int32_t LTreeView::SetParent(int32_t item, int32_t parent)
{
    const int32_t count = GetItemCount();
    if (uint32_t(item) >= uint32_t(count) || item == 0 || item == parent ||
        nodes[size_t(item)].parent == parent)
        return item;
    // Only a node above the item can take it: any other (below it, inside
    // its subtree, out of range or none) could make parents name each other.
    if (parent < 0 || parent >= item)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const int32_t length = GetDescendantCount(item) + 1;
    const int32_t parentEnd = parent + GetDescendantCount(parent);
    // The item's subtree goes after the parent's subtree: up to right after
    // it, or, when the item lies inside it already, down to its end.
    const int32_t to = item > parentEnd ? parentEnd + 1 : parentEnd - length + 1;
    // The former parent stands above the item; it moves down when the item
    // passes it.
    int32_t formerParent = nodes[size_t(item)].parent;
    if (formerParent >= to && to < item)
        formerParent += length;
    MoveBlock(item, length, to);
    nodes[size_t(to)].parent = parent;
    Expand(parent);
    UpdateChildrenVisibility(parent);
    RefreshRowsFrom(std::max(0, std::min(item, to) - 1));
    // The former parent may have lost its last child: its expander follows.
    int32_t row = -1;
    if (formerParent >= 0)
        RefreshItemRow(formerParent, row);
    UpdateClientExtent();
    return to;
}

// ---------------------------------------------------------------------------
// Rows and expanders

void LTreeView::WireExpander(const RCPtr<LButton>& checkBox)
{
    // Rows made while the list box initialises come before Initialize.
    if (!treeHandler)
        treeHandler = LNotificationHandler<LTreeView>::Create(this);
    const RCPtr<LNotificationDistributor> sender(checkBox.Get());
    if (autoCheck)
        treeHandler->RegisterHandler(&LTreeView::OnCheckBoxValueChange, sender, NID_VALUE_CHANGE);
    else
        treeHandler->RegisterHandler(&LTreeView::OnCheckBoxClick, sender, NID_LEFT_CLICK);
}

SVRESULT LTreeView::CreateRowControl()
{
    const RCPtr<LControl> keep(this);
    const int32_t before = GetRowCount();
    const SVRESULT result = LListBox::CreateRowControl();
    if (IsFailedResult(result) || GetRowCount() <= before)
        return result;
    const RCPtr<LCheckedListBoxItem> row = GetCheckedRow(GetRowCount() - 1);
    if (!row)
        return result;
    row->SetCheckBoxFollowsLook(checkBoxFollowsLook);
    if (const RCPtr<LButton> checkBox = row->GetCheckBox())
    {
        checkBox->passive = checkBoxesPassive ? 1 : 0;
        checkBox->SetAutoValueSet(autoCheck);
        WireExpander(checkBox);
    }
    return result;
}

void LTreeView::SetAutoCheck(bool flag)
{
    if (autoCheck == flag)
        return;
    const RCPtr<LControl> keep(this);
    autoCheck = flag;
    for (int32_t r = 0; r < GetRowCount(); ++r)
    {
        const RCPtr<LCheckedListBoxItem> row = GetCheckedRow(r);
        const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : RCPtr<LButton>();
        if (!checkBox)
            continue;
        checkBox->SetAutoValueSet(flag);
        UnregisterNotification(RCPtr<LNotificationDistributor>(checkBox.Get()),
                               flag ? NID_LEFT_CLICK : NID_VALUE_CHANGE);
        WireExpander(checkBox);
    }
}

SVRESULT LTreeView::RefreshItemRow(int32_t index, int32_t& row)
{
    // A hidden node has no row (the list box's answer, without its work:
    // refreshing rows below a collapsed node passes over its subtree).
    if (index >= 0 && index < GetItemCount() && nodes[size_t(index)].hidden)
    {
        row = -1;
        return S_FALSE;
    }
    const RCPtr<LControl> keep(this);
    const bool outer = updatingRow;
    updatingRow = true;
    SVRESULT result = S_OK;
    try
    {
        result = LCheckedListBox::RefreshItemRow(index, row);
        if (!IsFailedResult(result) && row >= 0 && index >= 0 && index < GetItemCount())
        {
            const RCPtr<LCheckedListBoxItem> control = GetCheckedRow(row);
            if (const RCPtr<LButton> checkBox = control ? control->GetCheckBox() : RCPtr<LButton>())
                checkBox->SetEnabled(HasDescendants(index));
            if (auto* treeRow = dynamic_cast<LTreeViewItem*>(control.Get()))
                treeRow->SetIndentLevel(uint32_t(GetLevel(index)));
        }
    }
    catch (...)
    {
        updatingRow = outer;
        throw;
    }
    updatingRow = outer;
    return result;
}

void LTreeView::HandleExpander(const RCPtr<LNotificationDistributor>& sender, const char16_t* notificationId)
{
    if (updatingRow)
        return;
    const auto* checkBox = dynamic_cast<const LControl*>(sender.Get());
    if (checkBox == nullptr)
        return;
    const RCPtr<LControl> keep(this);
    const int32_t item = GetItemIndexOfRow(checkBox->GetParent());
    // A row that shows no node has nothing to expand.
    if (item < 0 || item >= GetItemCount())
        return;
    const double value = checkBox->GetValue();
    const RCPtr<LIndexedDataWithValueParam> param =
        LIndexedDataWithValueParam::Create(RCPtr<LRefCountedObject>(), item, value);
    StoreChecked(item, value >= 0.5);
    UpdateChildrenVisibility(item);
    RefreshRowsFrom(item);
    UpdateClientExtent();
    SelectItems(item, item, !multipleSelection);
    Send(LNotification::Create(notificationId, RCPtr<LRefCountedObject>(param)));
}

int LTreeView::OnCheckBoxValueChange(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>&)
{
    HandleExpander(sender, NID_ITEM_CHECK_CHANGE);
    return 1;
}

int LTreeView::OnCheckBoxClick(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    HandleExpander(sender, NID_ITEM_CHECKBOX_CLICKED);
    return 1;
}

// ---------------------------------------------------------------------------
// Creation, idle and notifications

SVRESULT LTreeView::Initialize()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LCheckedListBox::Initialize();
    // Rows made during the list box's initialisation may have made the table
    // already; it keeps their handlers.
    if (!treeHandler)
        treeHandler = LNotificationHandler<LTreeView>::Create(this);
    return result;
}

SVRESULT LTreeView::OnIdle()
{
    return LCheckedListBox::OnIdle();
}

int LTreeView::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification)
{
    if (treeHandler && IsCreated())
    {
        const int handled = treeHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LCheckedListBox::ReceiveNotification(sender, notification);
}

int LTreeView::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                      const char16_t* idText)
{
    if (treeHandler)
        treeHandler->RemoveHandler(distributor, idText);
    return LCheckedListBox::UnregisterNotification(distributor, idText);
}

// ---------------------------------------------------------------------------

void CreateTreeView(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LTreeView>(out, parent, descriptor);
}

void CreateTreeViewItem(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                        const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LTreeViewItem>(out, parent, descriptor);
}

} // namespace SV
