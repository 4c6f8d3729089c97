// LStringTable: a named set of texts, one text per string ID.
//
// Every text the user sees comes from a string table.  The control factory
// reads the string-table documents once and hands out copies of whole tables
// by table id (LControlFactory::GetFrameworkStringTable and friends); every
// table handed out holds its own copy of the texts, so a change to one copy
// reaches no other.  The skin reader also collects a control's create
// parameters in an LStringTable (parameter ID -> text).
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

namespace SV
{

// String ID -> text, in code-unit order of the IDs.
using StringMap = std::map<WideString, WideString>;

// One (ID, text) entry.
using StringEntry = Pair<WideString, WideString>;

class LStringTable : public virtual LRefCountedObject
{
public:
    // A new table holding a copy of the map.
    static RCPtr<LStringTable> Create(const StringMap& strings = StringMap());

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

    // E_INVALIDARG for an empty ID (nothing stored); 0 when the ID was new and
    // is inserted; 1 when the ID was present and its text is replaced.
    SVRESULT SetString(const WideString& id, const WideString& text);

    // The texts.
    const StringMap& GetStrings() const noexcept { return mStrings; }
    int GetCount() const noexcept { return int(mStrings.size()); }

    LStringTable(const LStringTable&) = delete;
    LStringTable& operator=(const LStringTable&) = delete;

protected:
    explicit LStringTable(const StringMap& strings) : mStrings(strings) {}
    ~LStringTable() override = default;

private:
    StringMap mStrings;
};

} // namespace SV
