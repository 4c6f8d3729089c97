// Menus from arbitrary string-table entries: the parser
// (LMenuDescriptor::ParseMenuEntries), BuildMenu on lists made straight from
// the entries, and the grouping of a control's "CONTEXT_MENU" entries into
// menus (LMenuDescriptor::ParseMenuGroups, as LControl::LoadContextMenu
// does it).
//
// Input: one entry per line, the key before the first '=' and the text
// after it (no '=': the whole line is the key, the text empty).  Every other
// byte is one UTF-16 code unit; the byte 0xFF takes the next two bytes as
// one code unit (high byte first), so keys and texts reach every code unit,
// lone surrogates included.  A key or text ends at its first NUL.
//
// Checks what every tree must hold whatever the entries: at most
// kMaxBuildDepth levels and kMaxBuildItems items, every item's parent is its
// menu, separators and submenu items carry no notification id, no label
// holds a '|'; a copy reads the same and belongs to itself; the grouping
// does not depend on the order of the entries, and the single
// "CONTEXT_MENU." menu is the parser's menu of the same keys; the menu
// bar's title texts ("MENU_LABEL.nn") hold one text per entry at least, the
// last text of each number, and nothing else.
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controls/MainMenu.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace SV;

namespace
{

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

using Entry = std::pair<std::u16string, std::u16string>;

std::vector<Entry> ReadEntries(const uint8_t* data, size_t size)
{
    std::vector<Entry> entries(1);
    bool inText = false;
    for (size_t i = 0; i < size; ++i)
    {
        char16_t unit = data[i];
        if (data[i] == 0xFF)
        {
            if (i + 2 >= size)
                break;
            unit = char16_t((data[i + 1] << 8) | data[i + 2]);
            i += 2;
        }
        else if (data[i] == '\n')
        {
            entries.emplace_back();
            inText = false;
            continue;
        }
        else if (data[i] == '=' && !inText)
        {
            inText = true;
            continue;
        }
        (inText ? entries.back().second : entries.back().first).push_back(unit);
    }
    // A text ends at its first NUL, as a string takes it.
    for (Entry& entry : entries)
    {
        entry.first.resize(std::min(entry.first.size(), entry.first.find(u'\0')));
        entry.second.resize(std::min(entry.second.size(), entry.second.find(u'\0')));
    }
    return entries;
}

StringTableEntries ToEntries(const std::vector<Entry>& pairs, const std::u16string& prefix)
{
    StringTableEntries entries;
    for (const Entry& pair : pairs)
    {
        const std::u16string key = prefix + pair.first;
        entries.AddItem(StringTableEntry(WideString(key.data(), uint32_t(key.size())),
                                         WideString(pair.second.data(), uint32_t(pair.second.size()))));
    }
    return entries;
}

std::u16string Text(const WideString& text)
{
    return std::u16string(text.GetData(), text.GetLength());
}

// The menu as text (ids, labels, help texts, flags, nesting), checking the
// tree on the way; items counts the items, level is the menu's level.
void Walk(const LMenuDescriptor& menu, int level, int& items, std::u16string& out)
{
    Check(menu.GetItemCount() == 0 || level <= LMenuDescriptor::kMaxBuildDepth);
    out += u'[';
    for (int32_t i = 0; i < menu.GetItemCount(); ++i)
    {
        const RCPtr<LMenuItemDescriptor> item = menu.GetItem(i);
        Check(item && item->GetParent().Get() == &menu);
        ++items;
        Check(std::find(item->GetLabel().GetData(), item->GetLabel().GetData() + item->GetLabel().GetLength(),
                        u'|') == item->GetLabel().GetData() + item->GetLabel().GetLength());
        Check(item->IsEnabled() && !item->IsChecked() && item->GetHotKeyText().IsEmpty());
        if (item->IsSeparator())
            Check(item->GetItemCount() == 0 && item->GetLabel().IsEmpty() &&
                  item->GetNotificationId().IsEmpty());
        if (item->IsSubmenu())
            Check(item->GetNotificationId().IsEmpty());
        out += Text(item->GetNotificationId()) + u'\x1' + Text(item->GetLabel()) + u'\x1' +
               Text(item->GetHelpText()) + (item->IsSeparator() ? u"\x2" : u"");
        Walk(*item, level + 1, items, out);
    }
    out += u']';
}

std::u16string CheckTree(const RCPtr<LMenuDescriptor>& menu)
{
    Check(bool(menu));
    Check(!menu->GetParent());
    int items = 0;
    std::u16string text;
    Walk(*menu, 1, items, text);
    Check(items <= LMenuDescriptor::kMaxBuildItems);

    const RCPtr<LMenuDescriptor> copy = menu->Clone();
    Check(!copy->GetParent());
    int copiedItems = 0;
    std::u16string copied;
    Walk(*copy, 1, copiedItems, copied);
    Check(copied == text && copiedItems == items);
    return text;
}

std::u16string Groups(const StringTableEntries& entries)
{
    RCPtrArray<LMenuDescriptor> menus;
    menus.AddItem(LMenuDescriptor::Create()); // appended after what is there
    const int32_t made = LMenuDescriptor::ParseMenuGroups(entries, menus);
    Check(made >= 0 && menus.GetCount() == made + 1);
    std::u16string text;
    for (int32_t i = 1; i < menus.GetCount(); ++i)
        text += CheckTree(menus.GetItem(unsigned(i))) + u'|';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    std::vector<Entry> pairs = ReadEntries(data, size);

    // The parser in the order given and in string-table order.
    CheckTree(LMenuDescriptor::ParseMenuEntries(ToEntries(pairs, u"")));
    std::vector<Entry> sorted = pairs;
    std::stable_sort(sorted.begin(), sorted.end());
    const std::u16string parsed = CheckTree(LMenuDescriptor::ParseMenuEntries(ToEntries(sorted, u"")));

    // BuildMenu on lists made straight from the entries: a key "NAME.REST"
    // puts (REST, text) into NAME's list, any other key goes to the top.
    StringTableEntries top;
    MenuEntryLists lists;
    for (const Entry& pair : pairs)
    {
        const size_t dot = pair.first.find(u'.');
        const std::u16string rest = dot == std::u16string::npos ? pair.first : pair.first.substr(dot + 1);
        StringTableEntries& list =
            dot == std::u16string::npos ? top : lists[WideString(pair.first.data(), uint32_t(dot))];
        list.AddItem(StringTableEntry(WideString(rest.data(), uint32_t(rest.size())),
                                      WideString(pair.second.data(), uint32_t(pair.second.size()))));
    }
    RCPtr<LMenuDescriptor> built = LMenuDescriptor::Create();
    Check(LMenuDescriptor::BuildMenu(top, lists, built) == S_OK);
    CheckTree(built);

    // The grouping: the keys as they stand (any order), reversed, and all
    // under the single-menu prefix, which gives the parser's menu.
    const std::u16string groups = Groups(ToEntries(pairs, u""));
    std::vector<Entry> reversed(pairs.rbegin(), pairs.rend());
    Check(Groups(ToEntries(reversed, u"")) == groups);
    if (!pairs.empty())
        Check(Groups(ToEntries(pairs, u"CONTEXT_MENU.")) == parsed + u'|');

    // The menu bar's titles from the same entries under "MENU_LABEL.": at
    // least one text per entry, never more than the largest title number
    // allows, each text one of the entries' and the last entry of its number.
    const StringTableEntries titleEntries = ToEntries(pairs, u"MENU_LABEL.");
    const std::vector<WideString> titles = LMainMenu::ReadTitleTexts(titleEntries);
    Check(titles.size() >= pairs.size());
    Check(titles.size() <= std::max<size_t>(pairs.size(), size_t(LMainMenu::kMaxTitleNumber) + 1));
    std::vector<bool> seen(titles.size(), false);
    for (size_t i = pairs.size(); i-- > 0;)
    {
        size_t digits = 0;
        uint64_t n = 0;
        while (digits < pairs[i].first.size() && pairs[i].first[digits] >= u'0' &&
               pairs[i].first[digits] <= u'9' && n <= uint64_t(LMainMenu::kMaxTitleNumber))
            n = n * 10 + uint64_t(pairs[i].first[digits++] - u'0');
        if (n > uint64_t(LMainMenu::kMaxTitleNumber) || seen[size_t(n)])
            continue;
        seen[size_t(n)] = true;
        Check(Text(titles[size_t(n)]) == pairs[i].second);
    }
    for (size_t n = 0; n < titles.size(); ++n)
        Check(seen[n] || titles[n].IsEmpty());
    // Keys of another prefix give no titles.
    Check(LMainMenu::ReadTitleTexts(ToEntries(pairs, u"MENU_LABELS.")).empty());
    return 0;
}
