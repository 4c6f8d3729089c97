// Menus from string tables: LMenuDescriptor::ParseMenuEntries of 2,000
// entries with submenus (goal: at most 2 ms), the same entries as one
// "CONTEXT_MENU" group through ParseMenuGroups (the grouping a control's
// LoadContextMenu does), and a copy of the parsed tree (a popup copies the
// menu it is given).
//
// The table: 20 submenu lists of 99 or 100 entries (commands with help texts
// "label | help", a separator every tenth entry); the top level opens every
// other list, and each of those opens the next list as its first item, so
// every entry makes one item (2,000 items, two submenu levels), in
// string-table order.
#include "framework/controlbase/MenuDescriptor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace SV;

constexpr int kLists = 20;
// Entries of list k: 99 + k % 2.
constexpr int kEntriesPerList = 99;

std::u16string Ascii(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The entries (10 + 10 * 99 + 10 * 100 = 2,000 of them), sorted by key as a string table hands them
// out; prefix goes before every key.
StringTableEntries MakeEntries(const char* prefix)
{
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    char key[96];
    char text[96];
    for (int list = 0; list < kLists; ++list)
    {
        if (list % 2 == 0)
        {
            std::snprintf(key, sizeof key, "%s%02d.Sub%d.", prefix, list / 2, list);
            std::snprintf(text, sizeof text, "Submenu %d|Opens the commands of group %d", list, list);
            pairs.emplace_back(Ascii(key), Ascii(text));
        }
        for (int n = 0; n < kEntriesPerList + list % 2; ++n)
        {
            if (n == 0 && list % 2 == 0)
                std::snprintf(key, sizeof key, "%sSub%d.%02d.Sub%d.", prefix, list, n, list + 1);
            else if (n % 10 == 9)
                std::snprintf(key, sizeof key, "%sSub%d.%02d.-", prefix, list, n);
            else
                std::snprintf(key, sizeof key, "%sSub%d.%02d.NID_MENU_COMMAND_%d_%d", prefix, list, n, list,
                              n);
            std::snprintf(text, sizeof text, "Command %d.%d | Runs command %d of group %d", list, n, n, list);
            pairs.emplace_back(Ascii(key), Ascii(text));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    StringTableEntries entries;
    for (const auto& pair : pairs)
        entries.AddItem(StringTableEntry(WideString(pair.first.c_str()), WideString(pair.second.c_str())));
    return entries;
}

int32_t CountItems(const LMenuDescriptor& menu)
{
    int32_t count = menu.GetItemCount();
    for (int32_t i = 0; i < menu.GetItemCount(); ++i)
        count += CountItems(*menu.GetItem(i));
    return count;
}

void BM_ParseMenuEntries_2000WithSubmenus(benchmark::State& state)
{
    const StringTableEntries entries = MakeEntries("");
    int32_t items = 0;
    for (auto _ : state)
    {
        RCPtr<LMenuDescriptor> menu = LMenuDescriptor::ParseMenuEntries(entries);
        benchmark::DoNotOptimize(menu.Get());
        items = menu->GetItemCount();
    }
    state.counters["entries"] = double(entries.GetCount());
    state.counters["topItems"] = double(items);
    state.counters["treeItems"] = double(CountItems(*LMenuDescriptor::ParseMenuEntries(entries)));
}
BENCHMARK(BM_ParseMenuEntries_2000WithSubmenus)->Unit(benchmark::kMicrosecond);

void BM_ParseMenuGroups_2000WithSubmenus(benchmark::State& state)
{
    const StringTableEntries entries = MakeEntries("CONTEXT_MENU0.");
    for (auto _ : state)
    {
        RCPtrArray<LMenuDescriptor> menus;
        LMenuDescriptor::ParseMenuGroups(entries, menus);
        benchmark::DoNotOptimize(menus.GetCount());
    }
}
BENCHMARK(BM_ParseMenuGroups_2000WithSubmenus)->Unit(benchmark::kMicrosecond);

void BM_CloneMenu_2000WithSubmenus(benchmark::State& state)
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::ParseMenuEntries(MakeEntries(""));
    for (auto _ : state)
    {
        RCPtr<LMenuDescriptor> copy = menu->Clone();
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(BM_CloneMenu_2000WithSubmenus)->Unit(benchmark::kMicrosecond);

} // namespace
