// LMenuDescriptor and LMenuItemDescriptor: a menu held in memory as a tree.
//
// A menu is a list of items; an item is itself a menu of sub-items (an item
// with sub-items opens them and is never activated itself).  Descriptors
// carry no presentation: the popup menu shows one, the main menu keeps one per
// title, and an activated item travels to its receiver with the menu it
// belongs to.
//
// Ownership: a menu owns its items through `items`; an item refers back to its
// menu through `parent`, and while it does, the menu's self-reference count
// is one higher (a menu kept alive only by its items' back references reaches
// CanDestroy, which clears it, so the whole tree goes with the last outside
// reference).
//
// Menus come from string tables in the menu key format (ParseMenuEntries) or
// are built in code (Create, AddItem, InsertSeparator).  Parser keys:
//     nn.ITEMKEY          an entry of the menu itself
//     NAME.nn.ITEMKEY     an entry of the submenu list NAME (NAME does not
//                         begin with a decimal digit)
// nn is a decimal item number (its leading digits, read saturating: a number
// too long for 32 bits reads as the largest one, never wraps round); the
// numbers of one list must run 0, 1, 2 ... in the order given (a gap, a
// repeat, a missing number or an over-long one drops the entry).  ITEMKEY is
// a notification id, "-" for a separator, or a submenu name followed by "."
// for an item that opens that submenu list.  The text is "label" or
// "label|help text", cut at the first '|', nothing trimmed.
//
// A tree built from entries is bounded whatever the table holds: a submenu
// list already open on the way down (a list that opens itself, directly or
// through others) is skipped like a missing list, a tree has at most
// kMaxBuildDepth levels and kMaxBuildItems items.
//
// A control's string table holds its menus in groups ("CONTEXT_MENU.",
// "CONTEXT_MENU0.", "CONTEXT_MENU1." ...); ParseMenuGroups makes one menu
// per group.
//
// User-interface thread only (the counts are interlocked as everywhere).
#pragma once

#include "framework/containers/ContainerInstances.h"
#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace SV
{

class LMenuItemDescriptor;

// One item's changeable state, as it is read from a menu and offered to the
// menu's owner.
struct MenuItemState
{
    bool enabled = false;
    bool checked = false;
    WideString label;

    // Both flags equal and the labels the same buffer or equal text (exact).
    bool operator==(const MenuItemState& other) const;
    bool operator!=(const MenuItemState& other) const { return !(*this == other); }
};

// Submenu name -> its (item key, text) list, while a menu is parsed.
using MenuEntryLists = std::map<WideString, StringTableEntries>;

class LMenuDescriptor : public LTaggableObject
{
public:
    // A tree built from entries has at most this many menu levels, the top
    // menu being the first: a submenu item that would open a deeper level is
    // skipped, so no string table can exhaust the stack.
    static constexpr int32_t kMaxBuildDepth = 16;
    // A tree built from entries holds at most this many items (separators
    // and submenu items included, at every level): lists that open one
    // another many times over cannot blow a small table up into millions of
    // items.  The entries after the last item that fits are dropped.
    static constexpr int32_t kMaxBuildItems = 10000;

    // An empty menu.
    static RCPtr<LMenuDescriptor> Create();

    // Inserts the item before index (index == count appends) and makes this
    // menu its parent.  The item's index; E_INVALIDARG for an index above the
    // count, for a null item, and for an item that holds this menu at any
    // depth (nothing inserted, no parent set).
    int32_t InsertItem(int32_t index, const RCPtr<LMenuItemDescriptor>& item);
    // A new command item (LMenuItemDescriptor::Create), inserted; the result
    // of InsertItem.  The help text is set separately.
    int32_t AddItem(int32_t index, const WideString& label, const WideString& notificationId, bool enabled,
                    bool checked);
    // A new separator, inserted; the result of InsertItem.
    int32_t InsertSeparator(int32_t index);
    // Resets state to false, false, "", then copies the item's enabled,
    // checked and label; E_INVALIDARG for an index not below the count.
    SVRESULT GetItemInfo(int32_t index, MenuItemState& state) const;
    // Drops one self-reference of the old parent, stores the new one (null:
    // none) and adds one self-reference to it.
    void SetParent(const RCPtr<LMenuDescriptor>& menu);
    // From the last item to the first: the item leaves this menu (its parent
    // is cleared when it is this menu) and is removed; then this menu's own
    // parent is cleared.  0.
    SVRESULT Clear();
    // A deep copy without parent: every item copied (LMenuItemDescriptor::
    // Clone) in order, each with the copy as parent.
    RCPtr<LMenuDescriptor> Clone() const;

    // Builds a menu from string-table entries in the order given; an empty
    // menu when no entry is accepted, null only when building fails.
    static RCPtr<LMenuDescriptor> ParseMenuEntries(const StringTableEntries& entries);
    // The second half of ParseMenuEntries: clears menu (or, when null, makes
    // a new one and stores it there), then appends one item per (item key,
    // text) pair of entries: an item key ending in '.' names a submenu list
    // (its trailing dots removed) whose items fill a new submenu item (the
    // pair is skipped when submenus has no such list), "-" a separator, any
    // other key a command item with that notification id.  A submenu list
    // already open on the way down from menu (it opens itself, directly or
    // through others) is skipped like a missing list, and so is a submenu
    // item that would open level kMaxBuildDepth + 1 (menu is level 1); the
    // pairs left when menu's tree holds kMaxBuildItems items are dropped.  0.
    static SVRESULT BuildMenu(const StringTableEntries& entries, const MenuEntryLists& submenus,
                              RCPtr<LMenuDescriptor>& menu);
    // The menus of a control's string-table entries, appended to menus in
    // order.  Only keys that begin with "CONTEXT_MENU" count.  When one of
    // them continues with '.', they make a single menu of the entries with
    // that prefix, each key cut after its first 13 characters.  Otherwise
    // every such key with a '.' names a group, the text before its first '.';
    // the distinct groups in code-unit order give one menu each, of the
    // entries whose key begins with the group name, each key cut after the
    // name and one more character (an entry of a longer group that begins
    // with a shorter name reaches the shorter group with an empty first part
    // and is ignored there).  Each menu is parsed (ParseMenuEntries) from its
    // entries sorted by key, then by text.  The number of menus appended.
    static int32_t ParseMenuGroups(const StringTableEntries& entries, RCPtrArray<LMenuDescriptor>& menus);

    const RCPtrArray<LMenuItemDescriptor, 1, 0>& GetItems() const noexcept { return items; }
    int32_t GetItemCount() const noexcept { return items.GetCount(); }
    // The item at index, or null for an index out of range.
    RCPtr<LMenuItemDescriptor> GetItem(int32_t index) const;
    const RCPtr<LMenuDescriptor>& GetParent() const noexcept { return parent; }

    // Clears the menu (its items are released through it); 0.
    SVRESULT CanDestroy() override;

protected:
    LMenuDescriptor() = default;
    ~LMenuDescriptor() override;

    LMenuDescriptor(const LMenuDescriptor&) = delete;
    LMenuDescriptor& operator=(const LMenuDescriptor&) = delete;

    // Appends copies of other's items (recursively), each with this menu as
    // parent.
    void CloneItemsFrom(const LMenuDescriptor& other);

private:
    // ParseMenuEntries of count entries, each key without its first skip
    // characters.
    static RCPtr<LMenuDescriptor> ParseEntries(const StringTableEntry* const* entries, size_t count,
                                               uint32_t skip);
    // SetParent on a plain pointer.
    void LinkParent(LMenuDescriptor* menu);

    class ItemAppender;
    struct BuildState;
    // Appends the items of entries to this menu, within the bounds state
    // keeps (the submenu lists open on the way down to this menu, the items
    // the tree may still take).
    SVRESULT AppendEntries(const StringTableEntries& entries, const MenuEntryLists& submenus,
                           BuildState& state);

    RCPtrArray<LMenuItemDescriptor, 1, 0> items;
    RCPtr<LMenuDescriptor> parent;
};

class LMenuItemDescriptor : public LMenuDescriptor
{
public:
    // A command item: separator false, empty hot-key and help texts.
    static RCPtr<LMenuItemDescriptor> Create(const WideString& label, const WideString& notificationId,
                                             bool enabled, bool checked);
    // Label and notification id empty, enabled, not checked, separator.
    static RCPtr<LMenuItemDescriptor> CreateSeparator();

    // A deep copy without parent: sub-items, the four texts and the three
    // flags.
    RCPtr<LMenuItemDescriptor> Clone() const;

    // A copy of the label (the popup's rows show their items this way).
    WideString ToString() const override;

    // An item with sub-items opens them.
    bool IsSubmenu() const noexcept { return GetItemCount() > 0; }

    const WideString& GetLabel() const noexcept { return label; }
    const WideString& GetHotKeyText() const noexcept { return hotKeyText; }
    const WideString& GetHelpText() const noexcept { return helpText; }
    const WideString& GetNotificationId() const noexcept { return notificationId; }
    bool IsEnabled() const noexcept { return enabled; }
    bool IsChecked() const noexcept { return checked; }
    bool IsSeparator() const noexcept { return separator; }

    void SetLabel(const WideString& text) { label = text; }
    void SetHotKeyText(const WideString& text) { hotKeyText = text; }
    void SetHelpText(const WideString& text) { helpText = text; }
    void SetNotificationId(const WideString& id) { notificationId = id; }
    void SetEnabled(bool value) noexcept { enabled = value; }
    void SetChecked(bool value) noexcept { checked = value; }
    void SetSeparator(bool value) noexcept { separator = value; }

protected:
    LMenuItemDescriptor() = default;
    ~LMenuItemDescriptor() override;

private:
    WideString label;
    WideString hotKeyText;
    WideString helpText;
    WideString notificationId;
    bool enabled = false;
    bool checked = false;
    bool separator = false;
};

} // namespace SV
