/*
 * Looks up texts by ID and hands out sorted lists of them by prefix. Tables made with CreateShared
 * point at one Texts object, so they also share the lists already built. SetString breaks that
 * sharing by copying the map before it writes, which leaves the other tables as they were.
 */
#include "framework/skin/StringTable.h"

#include <algorithm>
#include <mutex>

namespace SV
{

// The texts of one or more tables, with the sorted entries worked out for
// them so far.  The map never changes while the texts are shared.
struct LStringTable::Texts
{
    explicit Texts(const StringMap& given) : strings(given) {}

    StringMap strings;
    // Guards sorted only; lookups read strings without it.
    std::mutex sortedMutex;
    std::map<WideString, std::shared_ptr<const SortedStringEntries>> sorted;
};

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

// An empty prefix matches every text, which is how GetSortedEntries gets the whole table.
bool StartsWith(const WideString& text, const WideString& prefix)
{
    const uint32_t length = prefix.GetLength();
    if (text.GetLength() < length)
        return false;
    return std::equal(prefix.GetData(), prefix.GetData() + length, text.GetData());
}

} // namespace

LStringTable::LStringTable(const StringMap& strings) : mTexts(std::make_shared<Texts>(strings)) {}

LStringTable::LStringTable(std::shared_ptr<Texts> texts) : mTexts(std::move(texts)) {}

LStringTable::~LStringTable() = default;

RCPtr<LStringTable> LStringTable::Create(const StringMap& strings)
{
    return RCPtr<LStringTable>(new LStringTable(strings));
}

RCPtr<LStringTable> LStringTable::CreateShared(const RCPtr<LStringTable>& other)
{
    if (!other)
        return Create();
    return RCPtr<LStringTable>(new LStringTable(other->mTexts));
}

// The reference belongs to the current Texts. After SetString on a shared table it still shows the
// old map, which lives only as long as another table holds it.
const StringMap& LStringTable::GetStrings() const noexcept
{
    return mTexts->strings;
}

bool LStringTable::GetString(const char16_t* id, WideString& text) const
{
    return GetString(WideString(id), text);
}

// The text is left untouched when the ID is unknown.
bool LStringTable::GetString(const WideString& id, WideString& text) const
{
    const StringMap& strings = mTexts->strings;
    auto found = strings.find(id);
    if (found == strings.end())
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
    const std::shared_ptr<const SortedStringEntries> sorted = GetSharedEntriesWithPrefix(prefix);
    for (const StringEntry& entry : *sorted)
        entries.AddItem(entry);
    return S_OK;
}

// The lock is held while a list is built, so threads asking for the same prefix build it once.
// With the IDs "a", "b1", "b2" and "c", the prefix "b" starts at "b1" and stops at "c".
std::shared_ptr<const SortedStringEntries> LStringTable::GetSharedEntriesWithPrefix(const WideString& prefix) const
{
    Texts& texts = *mTexts;
    std::lock_guard<std::mutex> guard(texts.sortedMutex);
    auto known = texts.sorted.find(prefix);
    if (known != texts.sorted.end())
        return known->second;
    auto entries = std::make_shared<SortedStringEntries>();
    // The map keeps its IDs in code-unit order, so the entries of a prefix
    // form one run starting at the prefix itself.
    for (auto entry = texts.strings.lower_bound(prefix);
         entry != texts.strings.end() && StartsWith(entry->first, prefix); ++entry)
        entries->emplace_back(entry->first, entry->second);
    if (entries->size() > 1)
        std::stable_sort(entries->begin(), entries->end(), EntryLess);
    // Callers may keep this list after SetString clears the cache: it is const, and their pointer
    // keeps it alive.
    std::shared_ptr<const SortedStringEntries> shared = std::move(entries);
    texts.sorted.emplace(prefix, shared);
    return shared;
}

SVRESULT LStringTable::SetString(const WideString& id, const WideString& text)
{
    if (id.IsEmpty())
        return E_INVALIDARG;
    // The fresh Texts starts without sorted lists, so only the unshared branch has to clear them;
    // a list kept there could miss the new text.
    if (mTexts.use_count() > 1)
    {
        // Shared: this table takes a copy of its own first.
        mTexts = std::make_shared<Texts>(mTexts->strings);
    }
    else
    {
        std::lock_guard<std::mutex> guard(mTexts->sortedMutex);
        mTexts->sorted.clear();
    }
    // When the ID exists, emplace leaves its old text in place, so the text is assigned below and
    // S_FALSE reports the replacement.
    auto [position, inserted] = mTexts->strings.emplace(id, text);
    if (inserted)
        return S_OK;
    position->second = text;
    return S_FALSE;
}

} // namespace SV
