// Helpers of the menu tests: a menu written out as one line of text, entry
// lists and string tables made from (key, text) pairs, and menu classes that
// count their destructions.
#pragma once

#include "ControlTestSupport.h"

#include "framework/controlbase/MenuDescriptor.h"

#include <string>
#include <utility>
#include <vector>

namespace MenuTest
{

using namespace SV;
using ControlTest::U;

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

// A menu as text: items separated by ",", a command item as its notification
// id, a separator as "-", a submenu item as its label followed by its items
// in brackets.  "(null)" for no menu.
inline std::u16string Dump(const LMenuDescriptor* menu)
{
    if (menu == nullptr)
        return u"(null)";
    std::u16string text;
    for (int32_t i = 0; i < menu->GetItemCount(); ++i)
    {
        const RCPtr<LMenuItemDescriptor> item = menu->GetItem(i);
        if (i != 0)
            text += u",";
        if (item->IsSeparator())
            text += u"-";
        else if (item->IsSubmenu())
            text += U(item->GetLabel()) + u"[" + Dump(item.Get()) + u"]";
        else
            text += U(item->GetNotificationId());
    }
    return text;
}

inline StringTableEntries ToEntries(const Entries& pairs)
{
    StringTableEntries entries;
    for (const auto& pair : pairs)
        entries.AddItem(StringTableEntry(WideString(pair.first.c_str()), WideString(pair.second.c_str())));
    return entries;
}

// A string table "id" holding the pairs (no markup in keys or texts).
inline std::u16string StringTable(const std::u16string& id, const Entries& pairs)
{
    std::u16string body = u"<StringTable ID=\"" + id + u"\">";
    for (const auto& pair : pairs)
        body += u"<String ID=\"" + pair.first + u"\"><Locale LCID=\"9\">" + pair.second + u"</Locale></String>";
    return body + u"</StringTable>";
}

// Destructions of CountedMenu and CountedItem objects.
inline int& Destroyed()
{
    static int count = 0;
    return count;
}

class CountedMenu : public LMenuDescriptor
{
public:
    static RCPtr<LMenuDescriptor> Create() { return RCPtr<LMenuDescriptor>(new CountedMenu()); }

protected:
    ~CountedMenu() override { ++Destroyed(); }
};

// The notification ids of the CountedItem objects destroyed, in order.
inline std::u16string& DestroyedIds()
{
    static std::u16string ids;
    return ids;
}

class CountedItem : public LMenuItemDescriptor
{
public:
    static RCPtr<LMenuItemDescriptor> Create(const char16_t* id)
    {
        RCPtr<LMenuItemDescriptor> item(new CountedItem());
        item->SetNotificationId(WideString(id));
        item->SetLabel(WideString(id));
        item->SetEnabled(true);
        return item;
    }

protected:
    ~CountedItem() override
    {
        ++Destroyed();
        DestroyedIds() += U(GetNotificationId());
    }
};

} // namespace MenuTest
