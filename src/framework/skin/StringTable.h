// LStringTable: a named set of texts, one text per string ID.
//
// Every text the user sees comes from a string table.  The control factory
// reads the string-table documents once and hands out tables by table id
// (LControlFactory::GetFrameworkStringTable and friends).  The tables handed
// out for one id share their texts until one of them is changed: SetString
// on a shared table first takes a copy of its own, so a change to one table
// reaches no other.  The skin reader also collects a control's create
// parameters in an LStringTable (parameter ID -> text).
//
// The sorted entries of a prefix are worked out once per set of texts and
// kept with them, for every table sharing the texts; a change of the texts
// drops them.
//
// IDs are compared by UTF-16 code units, case-sensitively; each ID is held
// once.
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/containers/Pair.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <map>
#include <memory>
#include <vector>

namespace SV
{

// String ID -> text, in code-unit order of the IDs.
using StringMap = std::map<WideString, WideString>;

// One (ID, text) entry.
using StringEntry = Pair<WideString, WideString>;

// The entries of one prefix, sorted as GetEntriesWithPrefix sorts them.
using SortedStringEntries = std::vector<StringEntry>;

class LStringTable : public virtual LRefCountedObject
{
public:
    // A new table holding a copy of the map.
    static RCPtr<LStringTable> Create(const StringMap& strings = StringMap());
    // A new table sharing the texts of other (and the entries worked out for
    // them) until either is changed; an empty table for a null other.
    static RCPtr<LStringTable> CreateShared(const RCPtr<LStringTable>& other);

    // True and the text when the ID is present; false, leaving text
    // untouched, otherwise.
    bool GetString(const char16_t* id, WideString& text) const;
    bool GetString(const WideString& id, WideString& text) const;

    // Empties entries and fills it with every (ID, text) pair, sorted by ID
    // and then by text (code-unit order, a prefix first).  Returns 0.
    SVRESULT GetSortedEntries(Array<StringEntry>& entries) const;

    // The same for the entries whose ID begins with prefix (every entry for
    // an empty prefix).  Returns 0.
    SVRESULT GetEntriesWithPrefix(const WideString& prefix, Array<StringEntry>& entries) const;

    // The same entries without a copy: worked out on the first request for
    // the prefix and kept for every table sharing these texts.  The list
    // stays valid while the caller holds it, whatever happens to the table.
    std::shared_ptr<const SortedStringEntries> GetSharedEntriesWithPrefix(const WideString& prefix) const;

    // E_INVALIDARG for an empty ID (nothing stored); 0 when the ID was new and
    // is inserted; 1 when the ID was present and its text is replaced.
    SVRESULT SetString(const WideString& id, const WideString& text);

    // The texts.
    const StringMap& GetStrings() const noexcept;
    int GetCount() const noexcept { return int(GetStrings().size()); }

    // True when both tables read the same texts (not a copy of them).
    bool SharesTextsWith(const LStringTable& other) const noexcept { return mTexts == other.mTexts; }

    LStringTable(const LStringTable&) = delete;
    LStringTable& operator=(const LStringTable&) = delete;

    struct Texts;

protected:
    explicit LStringTable(const StringMap& strings);
    explicit LStringTable(std::shared_ptr<Texts> texts);
    ~LStringTable() override;

private:
    std::shared_ptr<Texts> mTexts;
};

} // namespace SV
