// The string-table reader on arbitrary bytes: the same document as the
// application and the framework strings, in three user locales, and the
// tables read back.
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <cstdint>

using namespace SV;

namespace
{

// Both ends stay null until an input arrives. gTable refers to this array, so one registration
// serves every run and only the two pointers change.
ProgramResource gResources[1] = {{"SVXML", "FUZZ_STRINGS", nullptr, nullptr}};
const ProgramResourceTable gTable = {gResources, 1};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterProgramResources(gTable);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes are not copied here, so the resource covers them only for the duration of this
    // call.
    gResources[0].begin = data;
    gResources[0].end = data + size;

    for (int32_t lcid : {0x0409, 0x0407, 0x0C04})
    {
        // Each locale gets its own factory, so tables loaded for one lcid cannot show up in the
        // counts of the next.
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Fuzz"));
        factory->LoadStringTables(WideString(u"::FUZZ_STRINGS"), WideString(u"::FUZZ_STRINGS"), lcid);
        Array<StringEntry> entries;
        for (const auto& table : factory->GetStringTables())
        {
            RCPtr<LStringTable> copy = factory->GetStringTable(table.first);
            if (!copy || copy->GetCount() != int(table.second.size()))
                __builtin_trap();
            copy->GetSortedEntries(entries);
            // entries is reused from table to table, so this also traps if GetSortedEntries
            // appends to old contents instead of replacing them.
            if (entries.GetCount() != copy->GetCount())
                __builtin_trap();
            copy->GetEntriesWithPrefix(WideString(u"ITEM."), entries);
            WideString text;
            copy->GetString(u"LABEL", text);
        }
        factory->GetFrameworkStringTable();
        factory->GetApplicationStringTable();
    }
    return 0;
}
