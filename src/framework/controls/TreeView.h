// LTreeView: a tree shown as a list ("Framework.TreeView"), with LTreeViewItem
// rows ("Framework.TreeViewItem").
//
// The tree is a checked list box whose records also carry a parent index.
// The nodes are kept in depth-first order: every node is followed directly by
// its whole subtree, and a node's parent always stands above it (-1 for a
// root).  The list box machinery shows the nodes; on top of it:
//   - each row's check box ("checkBox") is the node's expander: a checked
//     node is expanded, and a node is shown only while all its ancestors are
//     expanded (its own state is kept while an ancestor is collapsed);
//   - a row is indented by its node's depth times the check box's width;
//   - the expander is enabled only on nodes that have descendants;
//   - a click on an expander shows or hides the subtree, selects the node
//     and sends "NID_ITEM_CHECK_CHANGE" (or, when the check boxes do not
//     toggle themselves, "NID_ITEM_CHECKBOX_CLICKED") with an
//     LIndexedDataWithValueParam (the node and the box's value).  Writing a
//     check box while a row is refreshed is no click.
//
// Building a tree: append nodes (they come as collapsed roots) and place each
// with SetParent; appended in depth-first order (each node directly after
// its parent's subtree so far) nothing moves.  SetParent moves a node with
// its whole subtree to the end of its new parent's subtree and expands the
// parent.  A node inserted in the middle becomes a sibling of the node it is
// inserted before.  Removing a node removes its subtree.  Sorting is not
// available (E_NOTIMPL).  Expand and Collapse show or hide the subtree with
// the node's state; SetItemChecked writes the state alone.
//
// Upward walks stop after as many steps as there are nodes, so that even
// parent indexes written into the records by hand never make them loop.
//
// User-interface thread only.
#pragma once

#include "framework/controls/CheckedListBox.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>
#include <vector>

namespace SV
{

// One node: the checked list box's record and the parent index.
struct TreeNodeRecord : CheckedListRow
{
    // -1 for a root.
    int32_t parent = -1;
};

// The row control of a tree view.
class LTreeViewItem : public LCheckedListBoxItem
{
public:
    LTreeViewItem(const RCPtr<LControl>& parent, const WideString& name);

    // The checked list row's initialisation.
    SVRESULT Initialize() override;
    // Places the row level times its check box's width from the left (its
    // layout's absolute X position; all else kept).  Whether the placement
    // changed; false without a layout.
    bool SetIndentLevel(uint32_t level);

protected:
    ~LTreeViewItem() override;
};

class LTreeView : public LCheckedListBox
{
public:
    LTreeView(const RCPtr<LControl>& parent, const WideString& name);

    // The control's own parent operations stay in view next to the node
    // ones.
    using LControl::GetParent;
    using LControl::SetParent;

    // =========================================================================
    // The tree view's own virtual operations, in table order.

    // Makes parent the item's parent: the item moves, with its subtree, to
    // the end of the parent's subtree, and the parent is expanded.  The
    // item's new index.  Nothing happens (the result is item) for an item
    // that is not below the count, for item 0, for parent equal to item or
    // to the item's parent.  E_INVALIDARG, nothing changed, for a parent
    // that is not above the item (a negative one among them).
    virtual int32_t SetParent(int32_t item, int32_t parent);
    // The parent index; -1 for a root or an index out of range.
    virtual int32_t GetParent(int32_t index);
    // The number of ancestors; 0 for a root or an index out of range.
    virtual int32_t GetLevel(int32_t index);
    // The size of the node's subtree (the nodes directly after it that
    // descend from it); 0 out of range.
    virtual int32_t GetDescendantCount(int32_t index);
    // The record; the index must be below the count.
    virtual TreeNodeRecord& GetNodeRecord(int32_t index);
    // Hides every node of the subtree that has a collapsed ancestor and
    // shows the others; 1 out of range, else 0.
    virtual SVRESULT UpdateChildrenVisibility(int32_t index);

    // =========================================================================
    // Expanding and queries.

    // Expands the node: through its row's expander when the node is shown
    // (as a click would: the node is selected and the notification sent),
    // else directly; the subtree is shown as far as its own nodes are
    // expanded.  E_INVALIDARG out of range, else 0.
    SVRESULT Expand(int32_t index);
    // The same, collapsing: the subtree is hidden.
    SVRESULT Collapse(int32_t index);
    // Whether a is an ancestor of b; false when either is out of range.
    bool IsAncestor(int32_t a, int32_t b);
    // Whether the node has a descendant.
    bool HasDescendants(int32_t index);
    // The row control of a row, empty beyond the rows.
    RCPtr<LTreeViewItem> GetTreeRowControl(int32_t row);
    // True while the tree writes a row itself.
    bool IsUpdatingRow() const noexcept { return updatingRow; }
    const RCPtr<LNotificationHandler<LTreeView>>& GetTreeHandler() const noexcept { return treeHandler; }

    // =========================================================================
    // LListBox and LCheckedListBox operations.

    int32_t GetItemCount() override;
    // Removes the node and its subtree (the deepest nodes first); the new
    // count, or E_INVALIDARG out of range.
    SVRESULT RemoveItem(int32_t index) override;
    // A tree is not sorted: false, nothing moves.
    bool SortItems() override;
    // E_NOTIMPL, nothing moves.
    SVRESULT SortItemRange(int32_t start, int32_t count) override;
    // The list box's row with the checked list box's row settings, its
    // expander wired to the tree.
    SVRESULT CreateRowControl() override;
    // The checked list box's refresh, then the expander enabled when the
    // node has descendants and the row indented by the node's level.
    SVRESULT RefreshItemRow(int32_t index, int32_t& row) override;
    // Exchanges two records whole, parent indexes included; nothing for an
    // index out of range.
    void SwapItems(int32_t a, int32_t b) override;
    ListItemRecord& GetItemRecord(int32_t index) override;
    CheckedListRow& GetCheckRecord(int32_t index) override;
    // A new node at index: at the end a root, in the middle a sibling of the
    // node it is inserted before (hidden when that node is).  Later parent
    // indexes follow.  E_INVALIDARG for an index beyond the count.
    SVRESULT InsertItemRecord(int32_t index) override;
    // Erases the node and its subtree; later parent indexes follow.
    // E_INVALIDARG out of range, else 0.
    SVRESULT EraseItemRecord(int32_t index) override;
    int32_t CountCheckedItems() override;
    // The expanders follow: they toggle themselves and report value changes
    // with the flag, clicks without it.
    void SetAutoCheck(bool flag) override;

    // The checked list box's initialisation, then the tree's table.
    SVRESULT Initialize() override;
    // The tree asks for no idle ticks and so releases none; the base
    // handling runs.
    SVRESULT OnIdle() override;

    // The tree's table first, then the checked list box's handling.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

protected:
    ~LTreeView() override;

    // The expander handlers (sender: the check box); both 1.
    int OnCheckBoxValueChange(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    int OnCheckBoxClick(const RCPtr<LNotificationDistributor>& sender,
                        const RCPtr<LNotification>& notification);
    void HandleExpander(const RCPtr<LNotificationDistributor>& sender, const char16_t* notificationId);
    // Registers the handler of the current mode on a row's check box.
    void WireExpander(const RCPtr<LButton>& checkBox);
    // Expands or collapses a node (see Expand).
    SVRESULT SetExpanded(int32_t index, bool expanded);
    // Whether every ancestor of the node is expanded.
    bool AncestorsExpanded(int32_t index);
    // Moves the records [from, from + length) to start at `to` (the other
    // records in between make room) and renumbers every parent index and
    // the anchor and current indexes.
    void MoveBlock(int32_t from, int32_t length, int32_t to);

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LTreeView>> treeHandler;
    std::vector<TreeNodeRecord> nodes;
    bool updatingRow = false;
};

// The create functions of "Framework.TreeView" and "Framework.TreeViewItem".
void CreateTreeView(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                    const RCPtr<LControlDescriptor>& descriptor);
void CreateTreeViewItem(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                        const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
