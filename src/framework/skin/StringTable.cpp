#include "framework/skin/StringTable.h"

#include <algorithm>

namespace SV
{

namespace
{

bool EntryLess(const StringEntry& a, const StringEntry& b)
{
    if (a.first < b.first)
        return true;
    if (b.first < a.first)
        return false;
    return a.second < b.second;
}

bool StartsWith(const WideString& text, const WideString& prefix)
{
    const uint32_t length = prefix.GetLength();
    if (text.GetLength() < length)
        return false;
    return std::equal(prefix.GetData(), prefix.GetData() + length, text.GetData());
}

} // namespace

RCPtr<LStringTable> LStringTable::Create(const StringMap& strings)
{
    return RCPtr<LStringTable>(new LStringTable(strings));
}

bool LStringTable::GetString(const char16_t* id, WideString& text) const
{
    return GetString(WideString(id), text);
}

bool LStringTable::GetString(const WideString& id, WideString& text) const
{
    auto found = mStrings.find(id);
    if (found == mStrings.end())
        return false;
    text = found->second;
    return true;
}

SVRESULT LStringTable::GetSortedEntries(Array<StringEntry>& entries) const
{
    return GetEntriesWithPrefix(WideString(), entries);
}

SVRESULT LStringTable::GetEntriesWithPrefix(const WideString& prefix, Array<StringEntry>& entries) const
{
    entries.SetCount(0);
    // The map keeps its IDs in code-unit order, so the entries of a prefix
    // form one run starting at the prefix itself.
    for (auto entry = mStrings.lower_bound(prefix);
         entry != mStrings.end() && StartsWith(entry->first, prefix); ++entry)
        entries.AddItem(StringEntry(entry->first, entry->second));
    if (entries.GetCount() > 1)
        std::stable_sort(entries.GetData(), entries.GetData() + entries.GetCount(), EntryLess);
    return S_OK;
}

SVRESULT LStringTable::SetString(const WideString& id, const WideString& text)
{
    if (id.IsEmpty())
        return E_INVALIDARG;
    auto [position, inserted] = mStrings.emplace(id, text);
    if (inserted)
        return S_OK;
    position->second = text;
    return S_FALSE;
}

} // namespace SV
