// Menu descriptors: building, copying and parsing menus.
#include "framework/controlbase/MenuDescriptor.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace SV
{

namespace
{

// One '.'-separated part of a key: [begin, end) in the key's characters.
struct KeyPart
{
    uint32_t begin;
    uint32_t end;
    bool IsEmpty() const noexcept { return begin == end; }
};

// Splits at every '.': consecutive dots give empty parts, a trailing dot
// gives no empty last part, a key without a dot is one part.
void SplitKey(const char16_t* key, uint32_t length, std::vector<KeyPart>& parts)
{
    parts.clear();
    uint32_t start = 0;
    for (uint32_t i = 0; i < length; ++i)
    {
        if (key[i] == u'.')
        {
            parts.push_back({start, i});
            start = i + 1;
        }
    }
    if (start < length || length == 0)
        parts.push_back({start, length});
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The decimal number at the start of the part (leading digits only), read
// saturating: INT32_MAX when the digits do not fit into 32 bits, so a long
// number never wraps round to a small one.  -1 without a digit.
int32_t ReadItemNumber(const char16_t* key, const KeyPart& part)
{
    if (part.IsEmpty() || !IsDigit(key[part.begin]))
        return -1;
    int32_t value = 0;
    for (uint32_t i = part.begin; i < part.end && IsDigit(key[i]); ++i)
    {
        const int32_t digit = key[i] - u'0';
        value = value > (INT32_MAX - digit) / 10 ? INT32_MAX : value * 10 + digit;
    }
    return value;
}

// The text cut at its first '|': the label before it, the help text after.
void SplitLabel(const WideString& text, WideString& label, WideString& help)
{
    const char16_t* chars = text.GetData();
    const uint32_t length = text.GetLength();
    for (uint32_t i = 0; i < length; ++i)
    {
        if (chars[i] == u'|')
        {
            label = WideString(chars, i);
            help = WideString(chars + i + 1, length - i - 1);
            return;
        }
    }
    label = text;
    help = WideString();
}

} // namespace

// ---------------------------------------------------------------------------
// MenuItemState

bool MenuItemState::operator==(const MenuItemState& other) const
{
    return enabled == other.enabled && checked == other.checked && label == other.label;
}

// ---------------------------------------------------------------------------
// LMenuDescriptor

RCPtr<LMenuDescriptor> LMenuDescriptor::Create()
{
    return RCPtr<LMenuDescriptor>(new LMenuDescriptor());
}

LMenuDescriptor::~LMenuDescriptor() = default;

int32_t LMenuDescriptor::InsertItem(int32_t index, const RCPtr<LMenuItemDescriptor>& item)
{
    if (!item || index < 0 || index > items.GetCount())
        return E_INVALIDARG;
    // An item that holds this menu, at any depth, would make the tree a
    // cycle.  (A new item without sub-items, the common case, needs no walk.)
    if (item.Get() == this)
        return E_INVALIDARG;
    std::vector<const LMenuDescriptor*> pending;
    if (item->items.GetCount() > 0)
        pending.push_back(item.Get());
    while (!pending.empty())
    {
        const LMenuDescriptor* menu = pending.back();
        pending.pop_back();
        if (menu == this)
            return E_INVALIDARG;
        for (int32_t i = 0; i < menu->items.GetCount(); ++i)
        {
            if (const LMenuItemDescriptor* sub = menu->items.GetItem(unsigned(i)).Get())
                pending.push_back(sub);
        }
    }
    const int32_t result = items.InsertItem(unsigned(index), item);
    if (result >= 0)
        item->LinkParent(this);
    return result;
}

int32_t LMenuDescriptor::AddItem(int32_t index, const WideString& label, const WideString& notificationId,
                                 bool enabled, bool checked)
{
    return InsertItem(index, LMenuItemDescriptor::Create(label, notificationId, enabled, checked));
}

int32_t LMenuDescriptor::InsertSeparator(int32_t index)
{
    return InsertItem(index, LMenuItemDescriptor::CreateSeparator());
}

SVRESULT LMenuDescriptor::GetItemInfo(int32_t index, MenuItemState& state) const
{
    state.enabled = false;
    state.checked = false;
    state.label = WideString();
    if (index < 0 || index >= items.GetCount())
        return E_INVALIDARG;
    const RCPtr<LMenuItemDescriptor>& item = items.GetItem(unsigned(index));
    if (!item)
        return E_INVALIDARG;
    state.enabled = item->IsEnabled();
    state.checked = item->IsChecked();
    state.label = item->GetLabel();
    return S_OK;
}

void LMenuDescriptor::SetParent(const RCPtr<LMenuDescriptor>& menu)
{
    LinkParent(menu.Get());
}

void LMenuDescriptor::LinkParent(LMenuDescriptor* menu)
{
    if (menu == parent.Get())
        return;
    // The old parent's self-reference goes before the reference it stands
    // for, and the old parent is held until both are gone: only then may it
    // find that nobody else holds it.
    RCPtr<LMenuDescriptor> old;
    old.Swap(parent);
    if (menu)
        menu->AdjustSelfRefCount(1);
    parent = menu;
    if (old)
        old->AdjustSelfRefCount(-1);
}

SVRESULT LMenuDescriptor::Clear()
{
    while (items.GetCount() > 0)
    {
        // The items leave the array at once (its block goes in one step,
        // not one shrink per item); then, from the last to the first, each
        // item leaves this menu and is released.
        std::vector<RCPtr<LMenuItemDescriptor>> taken(items.GetData(), items.GetData() + items.GetCount());
        items.RemoveAll();
        for (size_t i = taken.size(); i-- > 0;)
        {
            if (taken[i] && taken[i]->parent.Get() == this)
                taken[i]->LinkParent(nullptr);
            taken[i] = nullptr;
        }
    }
    LinkParent(nullptr);
    return S_OK;
}

SVRESULT LMenuDescriptor::CanDestroy()
{
    Clear();
    return S_OK;
}

RCPtr<LMenuItemDescriptor> LMenuDescriptor::GetItem(int32_t index) const
{
    if (index < 0 || index >= items.GetCount())
        return RCPtr<LMenuItemDescriptor>();
    return items.GetItem(unsigned(index));
}

// Appends items to a menu without growing its array one slot at a time:
// room slots are opened at the end at once and filled in order; the ones
// left over are closed again when the appender goes (an exception too).
class LMenuDescriptor::ItemAppender
{
public:
    ItemAppender(LMenuDescriptor& menuToFill, int32_t room) : menu(menuToFill)
    {
        next = end = menu.items.GetCount();
        if (room > 0 && menu.items.InsertItems(unsigned(next), unsigned(room)) >= 0)
            end = next + room;
    }

    ~ItemAppender()
    {
        if (next < end)
        {
            try
            {
                menu.items.RemoveItems(unsigned(next), unsigned(end - next));
            }
            catch (...)
            {
                // Null slots are valid items of the array; they stay.
            }
        }
    }

    ItemAppender(const ItemAppender&) = delete;
    ItemAppender& operator=(const ItemAppender&) = delete;

    // The item joins the menu (which becomes its parent); false when it
    // could not be inserted.  The item is new and holds nothing, so it
    // cannot hold the menu.
    bool Append(const RCPtr<LMenuItemDescriptor>& item)
    {
        if (next >= end)
            return menu.InsertItem(menu.GetItemCount(), item) >= 0;
        menu.items.GetItem(unsigned(next++)) = item;
        item->LinkParent(&menu);
        return true;
    }

private:
    LMenuDescriptor& menu;
    int32_t next = 0;
    int32_t end = 0;
};

void LMenuDescriptor::CloneItemsFrom(const LMenuDescriptor& other)
{
    ItemAppender appender(*this, other.items.GetCount());
    for (int32_t i = 0; i < other.items.GetCount(); ++i)
    {
        if (const RCPtr<LMenuItemDescriptor>& item = other.items.GetItem(unsigned(i)))
            appender.Append(item->Clone());
    }
}

RCPtr<LMenuDescriptor> LMenuDescriptor::Clone() const
{
    RCPtr<LMenuDescriptor> copy = Create();
    copy->CloneItemsFrom(*this);
    return copy;
}

// ---------------------------------------------------------------------------
// Parsing

RCPtr<LMenuDescriptor> LMenuDescriptor::ParseMenuEntries(const StringTableEntries& entries)
{
    std::vector<const StringTableEntry*> pointers(size_t(entries.GetCount()));
    for (int32_t e = 0; e < entries.GetCount(); ++e)
        pointers[size_t(e)] = &entries.GetItem(unsigned(e));
    return ParseEntries(pointers.data(), pointers.size(), 0);
}

RCPtr<LMenuDescriptor> LMenuDescriptor::ParseEntries(const StringTableEntry* const* entries, size_t count,
                                                     uint32_t skip)
{
    StringTableEntries top;
    MenuEntryLists submenus;
    std::vector<KeyPart> parts;
    WideString lastName;
    StringTableEntries* lastList = nullptr;
    for (size_t e = 0; e < count; ++e)
    {
        const StringTableEntry& entry = *entries[e];
        // The key without its first skip characters (none left: an empty
        // key, which has one part).
        const uint32_t fullLength = entry.first.GetLength();
        const char16_t* key = fullLength > skip ? entry.first.GetData() + skip : u"";
        const uint32_t length = fullLength > skip ? fullLength - skip : 0;
        SplitKey(key, length, parts);
        if (parts.size() < 2)
            continue;

        // An empty first part has neither name nor number.
        if (parts[0].IsEmpty())
            continue;
        StringTableEntries* list = &top;
        int32_t number = -1;
        size_t itemPart = 1;
        if (IsDigit(key[parts[0].begin]))
        {
            number = ReadItemNumber(key, parts[0]);
        }
        else
        {
            // The entries of one submenu list mostly come one after another
            // (they are sorted by key): the last list found is tried first.
            const char16_t* const name = key + parts[0].begin;
            const uint32_t nameLength = parts[0].end - parts[0].begin;
            if (lastList == nullptr || lastName.GetLength() != nameLength ||
                !std::equal(name, name + nameLength, lastName.GetData()))
            {
                // The list is made, empty, the first time its name is seen.
                lastName = WideString(name, nameLength);
                lastList = &submenus[lastName];
            }
            list = lastList;
            number = ReadItemNumber(key, parts[1]);
            itemPart = 2;
        }
        if (number != list->GetCount())
            continue;

        // The part after the number; when the whole key ends with '.', a '.'
        // follows it (the character after any part of such a key is a '.').
        WideString itemKey;
        if (itemPart < parts.size())
        {
            const KeyPart& part = parts[itemPart];
            const uint32_t dot = key[length - 1] == u'.' ? 1 : 0;
            itemKey = WideString(key + part.begin, part.end - part.begin + dot);
        }
        list->AddItem(StringTableEntry(itemKey, entry.second));
    }

    RCPtr<LMenuDescriptor> menu = Create();
    if (IsFailedResult(BuildMenu(top, submenus, menu)))
        return RCPtr<LMenuDescriptor>();
    return menu;
}

// The bounds of one tree while it is built from entries.
struct LMenuDescriptor::BuildState
{
    // The submenu lists open on the way from the top list down to the menu
    // being filled; its size + 1 is that menu's level.
    std::vector<WideString> path;
    // The items the tree may still take.
    int32_t itemsLeft = kMaxBuildItems;
};

SVRESULT LMenuDescriptor::BuildMenu(const StringTableEntries& entries, const MenuEntryLists& submenus,
                                    RCPtr<LMenuDescriptor>& menu)
{
    if (menu)
        menu->Clear();
    else
        menu = Create();
    BuildState state;
    return menu->AppendEntries(entries, submenus, state);
}

SVRESULT LMenuDescriptor::AppendEntries(const StringTableEntries& entries, const MenuEntryLists& submenus,
                                        BuildState& state)
{
    WideString label;
    WideString help;
    ItemAppender appender(*this, std::min(entries.GetCount(), state.itemsLeft));
    for (int32_t e = 0; e < entries.GetCount() && state.itemsLeft > 0; ++e)
    {
        const StringTableEntry& entry = entries.GetItem(unsigned(e));
        const WideString& itemKey = entry.first;
        const uint32_t length = itemKey.GetLength();
        const char16_t* const keyChars = itemKey.GetData();
        if (length > 0 && keyChars[length - 1] == u'.')
        {
            uint32_t nameLength = length;
            while (nameLength > 0 && keyChars[nameLength - 1] == u'.')
                --nameLength;
            const WideString name(keyChars, nameLength);
            const auto list = submenus.find(name);
            if (list == submenus.end())
                continue;
            // A list already open on the way down would open itself again
            // and never end: it is skipped like a missing one.  So is a
            // level beyond the deepest a tree may have (this menu is level
            // path + 1, the submenu would be one more).
            if (state.path.size() + 2 > size_t(kMaxBuildDepth) ||
                std::find(state.path.begin(), state.path.end(), name) != state.path.end())
                continue;
            SplitLabel(entry.second, label, help);
            RCPtr<LMenuItemDescriptor> item = LMenuItemDescriptor::Create(label, WideString(), true, false);
            if (!help.IsEmpty())
                item->SetHelpText(help);
            if (!appender.Append(item))
                continue;
            --state.itemsLeft;
            // The new item is empty: it is filled, not cleared, so it keeps
            // its place and its parent.
            state.path.push_back(name);
            const SVRESULT result = item->AppendEntries(list->second, submenus, state);
            state.path.pop_back();
            if (IsFailedResult(result))
                return result;
        }
        else if (itemKey == u"-")
        {
            if (appender.Append(LMenuItemDescriptor::CreateSeparator()))
                --state.itemsLeft;
        }
        else
        {
            SplitLabel(entry.second, label, help);
            RCPtr<LMenuItemDescriptor> item = LMenuItemDescriptor::Create(label, itemKey, true, false);
            item->SetHelpText(help);
            if (appender.Append(item))
                --state.itemsLeft;
        }
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Menu groups

namespace
{

constexpr std::u16string_view kGroupPrefix = u"CONTEXT_MENU";

// By key, then by text, both in code-unit order.
bool EntryLess(const StringTableEntry* a, const StringTableEntry* b)
{
    const int order = View(a->first).compare(View(b->first));
    if (order != 0)
        return order < 0;
    return View(a->second) < View(b->second);
}

} // namespace

int32_t LMenuDescriptor::ParseMenuGroups(const StringTableEntries& entries,
                                         RCPtrArray<LMenuDescriptor>& menus)
{
    // Only the keys of the prefix, sorted by key, then by text (a string
    // table hands them out sorted already; anything else is sorted here).
    std::vector<const StringTableEntry*> sorted;
    sorted.reserve(size_t(entries.GetCount()));
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        const StringTableEntry& entry = entries.GetItem(unsigned(i));
        if (View(entry.first).starts_with(kGroupPrefix))
            sorted.push_back(&entry);
    }
    if (!std::is_sorted(sorted.begin(), sorted.end(), EntryLess))
        std::stable_sort(sorted.begin(), sorted.end(), EntryLess);

    int32_t made = 0;
    const auto parse = [&](const StringTableEntry* const* first, size_t count, uint32_t skip)
    {
        if (const RCPtr<LMenuDescriptor> menu = ParseEntries(first, count, skip))
        {
            menus.AddItem(menu);
            ++made;
        }
    };

    // "CONTEXT_MENU.": the entries hold a single menu.
    const uint32_t prefixLength = uint32_t(kGroupPrefix.size());
    std::vector<const StringTableEntry*> single;
    for (const StringTableEntry* entry : sorted)
    {
        if (entry->first.GetLength() > prefixLength && entry->first.GetData()[prefixLength] == u'.')
            single.push_back(entry);
    }
    if (!single.empty())
    {
        parse(single.data(), single.size(), prefixLength + 1);
        return made;
    }

    // Otherwise one menu per group "CONTEXT_MENU<x>" (the key up to its
    // first '.'), the groups in code-unit order.  The names are views of the
    // keys; the keys of one group mostly come one after another.
    std::vector<std::u16string_view> groups;
    for (const StringTableEntry* entry : sorted)
    {
        const std::u16string_view key = View(entry->first);
        const size_t dot = key.find(u'.');
        if (dot == std::u16string_view::npos)
            continue;
        const std::u16string_view group = key.substr(0, dot);
        if (groups.empty() || groups.back() != group)
            groups.push_back(group);
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());

    for (const std::u16string_view group : groups)
    {
        // In key order the keys that begin with the group name are one run,
        // starting at the name itself.
        const auto first = std::lower_bound(sorted.begin(), sorted.end(), group,
                                            [](const StringTableEntry* e, std::u16string_view name)
                                            { return View(e->first) < name; });
        auto last = first;
        while (last != sorted.end() && View((*last)->first).starts_with(group))
            ++last;
        parse(&*first, size_t(last - first), uint32_t(group.size()) + 1);
    }
    return made;
}

// ---------------------------------------------------------------------------
// LMenuItemDescriptor

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::Create(const WideString& label, const WideString& notificationId,
                                                       bool enabled, bool checked)
{
    RCPtr<LMenuItemDescriptor> item(new LMenuItemDescriptor());
    item->label = label;
    item->notificationId = notificationId;
    item->enabled = enabled;
    item->checked = checked;
    return item;
}

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::CreateSeparator()
{
    RCPtr<LMenuItemDescriptor> item(new LMenuItemDescriptor());
    item->enabled = true;
    item->separator = true;
    return item;
}

LMenuItemDescriptor::~LMenuItemDescriptor() = default;

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::Clone() const
{
    RCPtr<LMenuItemDescriptor> copy(new LMenuItemDescriptor());
    copy->CloneItemsFrom(*this);
    copy->label = label;
    copy->notificationId = notificationId;
    copy->helpText = helpText;
    copy->hotKeyText = hotKeyText;
    copy->enabled = enabled;
    copy->checked = checked;
    copy->separator = separator;
    return copy;
}

WideString LMenuItemDescriptor::ToString() const
{
    return label;
}

} // namespace SV
