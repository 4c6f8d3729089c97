// The list box with many items, headless: a window of 400 x 500 painted by
// the Cairo-backed renderer into its back buffer, the application's clock
// standing still.  The list is 300 x 417 with a corner of 17, both scroll
// bars and a row template 20 pixels high (Arial 10, fourteen looks that draw
// the row's text), so 400 pixels of rows: 20 visible rows.
//
// Goals (each goal benchmark and its reference run in the same program):
//   BM_WheelStep/100000          one wheel step over the list (scroll one
//       row, refresh the rows) at most 200 us and within 1.5x
//       BM_WheelStep/100; counter "rows" = the list's row controls;
//   BM_PaintAfterScroll/100000   painting the window after a one-row scroll
//       within 1.3x BM_PaintAfterScroll/100;
//   BM_SetItemCount              SetItemCount (100,000) on an empty list at
//       most 30 ms and within 10x BM_FillPlainVector (100,000 records
//       appended to a plain vector);
//   BM_LoadItemsFromStringTable  10,000 "ITEM.nnnnn" keys at most 20 ms;
//   BM_SortItems                 100,000 random texts within 3x
//       BM_StableSortTexts (std::stable_sort of the same texts with
//       CompareNoCase);
//   BM_SelectItemByTextMissing   a text no item has, in 100,000 items, at
//       most 2 ms and within 3x BM_PlainSearchMissing (a plain loop with the
//       same comparison over the same texts).
#include "BenchScene.h"
#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/Scrollbar.h"
#include "framework/objectbase/StringOperations.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/StringTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace SV;

namespace
{

constexpr int kRowHeight = 20;
constexpr int kVisibleRows = 20;
constexpr int kCorner = 17;
constexpr int kListWidth = 300;
constexpr int kListHeight = kVisibleRows * kRowHeight + kCorner;

WideString Wide(const std::string& text)
{
    std::u16string wide;
    for (char c : text)
        wide += char16_t(static_cast<unsigned char>(c));
    return WideString(wide.c_str());
}

using BenchScene::Control;

std::string Skins()
{
    using namespace BenchScene;
    // Rows: the text on white, or white on blue when selected.
    const std::string material =
        Material(kFourColours,
                 PlainLooks(kFourColours) + TextLook("row", "p_white", "p_black") +
                     TextLook("rowSelected", "p_blue", "p_white"),
                 OneLookLists({"white", "gray"}) + FourteenLooks("L_row", "row", "row", "rowSelected"));

    const std::string row = RowTemplate("Bench.ListBoxItem", kRowHeight, "L_row");
    const std::string list = Control(
        "Bench.ListBox", "list",
        "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"" + std::to_string(kListWidth) +
            "\" YSizeAbs=\"" + std::to_string(kListHeight) + "\"",
        "L_white", Corner(kCorner) + CornerScrollBar(true, true) + CornerScrollBar(false, true) + row);
    const std::string root =
        Control("Bench.Plain", "root", "XSizeAbs=\"400\" YSizeAbs=\"500\"", "L_gray", list);
    return Document(material, "lists", root);
}

// The application, the window of 400 x 500 with its renderer and the list.
struct Scene : BenchScene::Scene<>
{
    RCPtr<LListBox> list;

    Scene()
        : BenchScene::Scene<>(
              BenchScene::CreateFactory("BENCH_LISTBOX_SKINS", Skins(),
                                        {{u"Bench.Plain", &CreateControlOfClass<LControl>},
                                         {u"Bench.ListBox", &CreateControlOfClass<LListBox>},
                                         {u"Bench.ListBoxItem", &CreateControlOfClass<LListBoxItem>},
                                         {u"Framework.ScrollBar", &CreateScrollbar}}),
              400, 500, BenchScene::Painter::SoftwarePainted)
    {
        list = Find<LListBox>(u"list");
    }

    ~Scene() { list = nullptr; }

    // count items with the texts "Item n" (set on the records directly).
    void Fill(int32_t count)
    {
        list->SetItemCount(count);
        for (int32_t i = 0; i < count; ++i)
            list->GetItemRecord(i).item = MakeTextItem(Wide("Item " + std::to_string(i)));
        list->RefreshRowsFrom(0);
    }

    // The point in the window where a wheel over the list lands.
    static PointT<int32_t> OverTheList() { return PointT<int32_t>(100, 200); }
};

// Random texts of 4 to 12 letters of both cases.
std::vector<WideString> RandomTexts(size_t count)
{
    std::mt19937 random(20);
    std::uniform_int_distribution<int> length(4, 12);
    std::uniform_int_distribution<int> letter(0, 51);
    std::vector<WideString> texts;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        std::u16string text;
        for (int n = length(random); n > 0; --n)
        {
            const int l = letter(random);
            text += char16_t(l < 26 ? u'a' + l : u'A' + (l - 26));
        }
        texts.emplace_back(text.c_str());
    }
    return texts;
}

// Whether the scene is the one the goals speak of: rows of 20 pixels and,
// once there are items, 20 visible rows.
bool SceneAsExpected(benchmark::State& state, Scene& scene)
{
    if (!scene.list || scene.list->GetRowHeight() != kRowHeight ||
        (scene.list->GetItemCount() > 0 && scene.list->GetFullyVisibleRowCount() != kVisibleRows))
    {
        state.SkipWithError("scene not as expected");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Scrolling and painting

void BM_WheelStep(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    Scene scene;
    if (!SceneAsExpected(state, scene))
        return;
    scene.Fill(count);
    if (!SceneAsExpected(state, scene))
        return;
    scene.list->ScrollToItem(count / 2);
    scene.Paint();
    const int32_t top = scene.list->GetTopIndex();
    int32_t direction = kWheelTowardsUser;
    int32_t moved = 0;
    for (auto _ : state)
    {
        scene.window->OnMouseWheel(Scene::OverTheList(), 0, direction);
        if (direction == kWheelTowardsUser)
            moved = scene.list->GetTopIndex() - top;
        direction = direction == kWheelTowardsUser ? kWheelAwayFromUser : kWheelTowardsUser;
    }
    if (moved != 1)
        state.SkipWithError(("a wheel step moved the top by " + std::to_string(moved) + " rows").c_str());
    state.counters["rows"] = scene.list->GetRowCount();
    state.counters["items"] = scene.list->GetItemCount();
}
BENCHMARK(BM_WheelStep)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_PaintAfterScroll(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    Scene scene;
    if (!SceneAsExpected(state, scene))
        return;
    scene.Fill(count);
    if (!SceneAsExpected(state, scene))
        return;
    scene.list->ScrollToItem(count / 2);
    scene.list->SelectItems(count / 2, -1, true);
    scene.Paint();
    int32_t direction = kWheelTowardsUser;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.window->OnMouseWheel(Scene::OverTheList(), 0, direction);
        direction = direction == kWheelTowardsUser ? kWheelAwayFromUser : kWheelTowardsUser;
        state.ResumeTiming();
        scene.Paint();
    }
    state.counters["rows"] = scene.list->GetRowCount();
}
BENCHMARK(BM_PaintAfterScroll)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Filling

void BM_SetItemCount(benchmark::State& state)
{
    Scene scene;
    if (!SceneAsExpected(state, scene))
        return;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.list->RemoveAllItems();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.list->SetItemCount(100000));
    }
    if (scene.list->GetItemCount() != 100000)
        state.SkipWithError("the count was not reached");
    state.counters["rows"] = scene.list->GetRowCount();
}
BENCHMARK(BM_SetItemCount)->Unit(benchmark::kMillisecond);

void BM_FillPlainVector(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<ListItemRecord> records;
        for (int32_t i = 0; i < 100000; ++i)
            records.emplace_back();
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_FillPlainVector)->Unit(benchmark::kMillisecond);

void BM_LoadItemsFromStringTable(benchmark::State& state)
{
    Scene scene;
    if (!SceneAsExpected(state, scene))
        return;
    const RCPtr<LStringTable> table = LStringTable::Create();
    for (int i = 0; i < 10000; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof key, "ITEM.%05d", i);
        table->SetString(Wide(key), Wide("Choice number " + std::to_string(i)));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.list->LoadItemsFromStringTable(table));
    if (scene.list->GetItemCount() != 10000 || scene.list->GetItemText(9999) != Wide("Choice number 9999"))
        state.SkipWithError("the items were not loaded");
    state.counters["widest"] = scene.list->GetMaxItemWidth();
}
BENCHMARK(BM_LoadItemsFromStringTable)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Sorting

void BM_SortItems(benchmark::State& state)
{
    Scene scene;
    if (!SceneAsExpected(state, scene))
        return;
    const std::vector<WideString> texts = RandomTexts(100000);
    std::vector<RCPtr<LRefCountedObject>> items;
    for (const WideString& text : texts)
        items.push_back(MakeTextItem(text));
    scene.list->SetItemCount(int32_t(items.size()));
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < items.size(); ++i)
            scene.list->GetItemRecord(int32_t(i)).item = items[i];
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.list->SortItems());
    }
    for (int32_t i = 1; i < scene.list->GetItemCount(); ++i)
    {
        if (CompareNoCase(scene.list->GetItemText(i - 1).GetData(), scene.list->GetItemText(i).GetData()) > 0)
        {
            state.SkipWithError("the items are not in order");
            break;
        }
    }
}
BENCHMARK(BM_SortItems)->Unit(benchmark::kMillisecond);

void BM_StableSortTexts(benchmark::State& state)
{
    const std::vector<WideString> texts = RandomTexts(100000);
    std::vector<WideString> work;
    for (auto _ : state)
    {
        state.PauseTiming();
        work = texts;
        state.ResumeTiming();
        std::stable_sort(work.begin(), work.end(),
                         [](const WideString& a, const WideString& b)
                         { return CompareNoCase(a.GetData(), b.GetData()) < 0; });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StableSortTexts)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Searching

void BM_SelectItemByTextMissing(benchmark::State& state)
{
    Scene scene;
    if (!SceneAsExpected(state, scene))
        return;
    scene.Fill(100000);
    const WideString missing(u"item 100000");
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.list->SelectItemByText(missing, 500, false));
    if (scene.list->SelectItemByText(missing, 500, false) != -1 ||
        scene.list->SelectItemByText(Wide("ITEM 99999"), 500, false) != 99999)
        state.SkipWithError("the search does not find what it should");
}
BENCHMARK(BM_SelectItemByTextMissing)->Unit(benchmark::kMicrosecond);

void BM_PlainSearchMissing(benchmark::State& state)
{
    std::vector<WideString> texts;
    for (int i = 0; i < 100000; ++i)
        texts.push_back(Wide("Item " + std::to_string(i)));
    const WideString missing(u"item 100000");
    for (auto _ : state)
    {
        int32_t found = -1;
        for (size_t i = 0; i < texts.size() && found < 0; ++i)
        {
            if (texts[i].GetBuffer() == missing.GetBuffer() ||
                CompareNoCase(texts[i].GetData(), missing.GetData()) == 0)
                found = int32_t(i);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainSearchMissing)->Unit(benchmark::kMicrosecond);

} // namespace
