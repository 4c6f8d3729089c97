// Menu descriptors: building, copying and parsing menus.
#include "framework/controlbase/MenuDescriptor.h"

#include <algorithm>
#include <climits>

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

// The decimal number at the start of the part (leading digits only): -1
// without a digit, -2 when the digits do not fit into 32 bits.
int64_t ReadItemNumber(const char16_t* key, const KeyPart& part)
{
    if (part.IsEmpty() || !IsDigit(key[part.begin]))
        return -1;
    int64_t value = 0;
    for (uint32_t i = part.begin; i < part.end && IsDigit(key[i]); ++i)
    {
        value = value * 10 + (key[i] - u'0');
        if (value > INT32_MAX)
            return -2;
    }
    return value;
}

WideString PartText(const char16_t* key, const KeyPart& part)
{
    return WideString(key + part.begin, part.end - part.begin);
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
    // cycle.
    std::vector<const LMenuDescriptor*> pending{item.Get()};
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
        item->SetParent(RCPtr<LMenuDescriptor>(this));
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
    if (menu.Get() == parent.Get())
        return;
    // The old parent's self-reference goes before the reference it stands
    // for, and the old parent is held until both are gone: only then may it
    // find that nobody else holds it.
    const RCPtr<LMenuDescriptor> old = parent;
    if (menu)
        menu->AdjustSelfRefCount(1);
    if (old)
        old->AdjustSelfRefCount(-1);
    parent = menu;
}

SVRESULT LMenuDescriptor::Clear()
{
    while (items.GetCount() > 0)
    {
        RCPtr<LMenuItemDescriptor> item;
        items.RemoveLastItem(item);
        if (item && item->parent.Get() == this)
            item->SetParent(RCPtr<LMenuDescriptor>());
    }
    SetParent(RCPtr<LMenuDescriptor>());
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

void LMenuDescriptor::CloneItemsFrom(const LMenuDescriptor& other)
{
    for (int32_t i = 0; i < other.items.GetCount(); ++i)
    {
        if (const RCPtr<LMenuItemDescriptor>& item = other.items.GetItem(unsigned(i)))
            InsertItem(items.GetCount(), item->Clone());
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
    StringTableEntries top;
    MenuEntryLists submenus;
    std::vector<KeyPart> parts;
    for (int32_t e = 0; e < entries.GetCount(); ++e)
    {
        const StringTableEntry& entry = entries.GetItem(unsigned(e));
        const char16_t* key = entry.first.GetData();
        const uint32_t length = entry.first.GetLength();
        SplitKey(key, length, parts);
        if (parts.size() < 2)
            continue;

        bool named = false;
        WideString name;
        int64_t number = -1;
        size_t itemPart = 0;
        if (!parts[0].IsEmpty())
        {
            if (IsDigit(key[parts[0].begin]))
            {
                number = ReadItemNumber(key, parts[0]);
                itemPart = 1;
            }
            else
            {
                named = true;
                name = PartText(key, parts[0]);
                number = ReadItemNumber(key, parts[1]);
                itemPart = 2;
            }
        }
        WideString itemKey;
        if (itemPart != 0 && itemPart < parts.size())
        {
            itemKey = PartText(key, parts[itemPart]);
            if (key[length - 1] == u'.')
                itemKey += u'.';
        }

        StringTableEntries& list = named ? submenus[name] : top;
        if (number == list.GetCount())
            list.AddItem(StringTableEntry(itemKey, entry.second));
    }

    RCPtr<LMenuDescriptor> menu = Create();
    if (IsFailedResult(BuildMenu(top, submenus, menu)))
        return RCPtr<LMenuDescriptor>();
    return menu;
}

SVRESULT LMenuDescriptor::BuildMenu(const StringTableEntries& entries, const MenuEntryLists& submenus,
                                    RCPtr<LMenuDescriptor>& menu)
{
    if (menu)
        menu->Clear();
    else
        menu = Create();
    std::vector<WideString> building;
    return menu->AppendEntries(entries, submenus, building);
}

SVRESULT LMenuDescriptor::AppendEntries(const StringTableEntries& entries, const MenuEntryLists& submenus,
                                        std::vector<WideString>& building)
{
    LMenuDescriptor* const menu = this;
    WideString label;
    WideString help;
    for (int32_t e = 0; e < entries.GetCount(); ++e)
    {
        const StringTableEntry& entry = entries.GetItem(unsigned(e));
        const WideString& itemKey = entry.first;
        SplitLabel(entry.second, label, help);

        const uint32_t length = itemKey.GetLength();
        if (length > 0 && itemKey.GetData()[length - 1] == u'.')
        {
            uint32_t nameLength = length;
            while (nameLength > 0 && itemKey.GetData()[nameLength - 1] == u'.')
                --nameLength;
            const WideString name(itemKey.GetData(), nameLength);
            const auto list = submenus.find(name);
            if (list == submenus.end())
                continue;
            // A list that opens itself, directly or through others, would
            // never end; and nesting stops at a depth no menu needs.
            if (std::find(building.begin(), building.end(), name) != building.end() ||
                building.size() >= size_t(kMaxBuildDepth))
                continue;
            RCPtr<LMenuItemDescriptor> item = LMenuItemDescriptor::Create(label, WideString(), true, false);
            if (!help.IsEmpty())
                item->SetHelpText(help);
            if (menu->InsertItem(menu->GetItemCount(), item) < 0)
                continue;
            // The new item is empty: it is filled, not cleared, so it keeps
            // its place and its parent.
            building.push_back(name);
            const SVRESULT result = item->AppendEntries(list->second, submenus, building);
            building.pop_back();
            if (IsFailedResult(result))
                return result;
        }
        else if (itemKey == u"-")
        {
            menu->InsertSeparator(menu->GetItemCount());
        }
        else
        {
            RCPtr<LMenuItemDescriptor> item = LMenuItemDescriptor::Create(label, itemKey, true, false);
            item->SetHelpText(help);
            menu->InsertItem(menu->GetItemCount(), item);
        }
    }
    return S_OK;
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
