// The multi-column list box with many rows, headless: a window of 400 x 500
// with the Cairo-backed renderer, the application's clock standing still.
// The table is 317 x 420: three header buttons of 100 x 20, three columns
// ("Framework.listboxNoScroll", 100 x 400, rows 20 pixels high: 20 visible
// rows) and a vertical bar of 17.  Each column holds 10,000 rows; the second
// column's texts are random letters of both cases.
//
// Goals (each goal benchmark and its reference run in the same program):
//   BM_HeaderSort         a click on the second header (sorting the 3 x 10,000
//       rows by the second column, the directions alternating) at most 40 ms
//       and within 4x BM_StableSortEntries;
//   BM_StableSortEntries  std::stable_sort of the same 10,000 entries (former
//       index and text, compared with CompareNoCase), alternating directions;
//   BM_MirrorAfterClick   a click on a row of the second column (alternating
//       between two rows), its selection mirrored into the other columns and
//       the table's one notification, at most 2 ms; counter "notifications"
//       the table's "NID_SELECTION_CHANGE" per click (1).
#include "BenchScene.h"
#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/MultiColumnListBox.h"
#include "framework/controls/Scrollbar.h"
#include "framework/objectbase/StringOperations.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace SV;

namespace
{

constexpr int kRowHeight = 20;
constexpr int32_t kRows = 10000;

using BenchScene::Control;

std::string Skins()
{
    using namespace BenchScene;
    const std::string material = Material(kFourColours,
                                          PlainLooks(kFourColours) + TextLook("row", "p_white", "p_black") +
                                              TextLook("rowSelected", "p_blue", "p_white"),
                                          OneLookLists({"white", "gray", "black"}) +
                                              FourteenLooks("L_row", "row", "row", "rowSelected"));

    const std::string thumb =
        Control("Bench.Plain", "thumb",
                "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"16\"", "L_black");
    const std::string channel = Control("Bench.Plain", "channel",
                                        "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" "
                                        "YSizeToControl=\"Client\" YSizeRel=\"1\" YSizeAbs=\"0\"",
                                        "L_white", thumb);
    std::string children = Control("Framework.ScrollBar", "vBar",
                                   "XIsDocked=\"True\" YIsDocked=\"True\" XPlacementAnchor=\"1\" "
                                   "XPositionToControl=\"Client\" XPositionRel=\"1\" XSizeAbs=\"17\" "
                                   "YPositionAbs=\"20\" YSizeAbs=\"400\"",
                                   "L_gray", channel);
    const std::string row = RowTemplate("Bench.ListBoxItem", kRowHeight, "L_row");
    for (int n = 1; n <= 3; ++n)
    {
        const std::string x = std::to_string((n - 1) * 100);
        children += Control("Framework.Button", "buttonColumnHeader" + std::to_string(n),
                            "XPositionAbs=\"" + x + "\" XSizeAbs=\"100\" YSizeAbs=\"20\"", "L_gray");
        children +=
            Control("Framework.listboxNoScroll", "listboxNoScroll" + std::to_string(n),
                    "XPositionAbs=\"" + x + "\" YPositionAbs=\"20\" XSizeAbs=\"100\" YSizeAbs=\"400\"",
                    "L_white", row);
    }
    const std::string table = Control(
        "Framework.listbox2ColumnSortable", "table",
        "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"317\" YSizeAbs=\"420\"", "L_white", children);
    const std::string root =
        Control("Bench.Plain", "root", "XSizeAbs=\"400\" YSizeAbs=\"500\"", "L_gray", table);
    return Document(material, "tables", root);
}

WideString Wide(const std::string& text)
{
    std::u16string wide;
    for (char c : text)
        wide += char16_t(static_cast<unsigned char>(c));
    return WideString(wide.c_str());
}

// Random texts of 4 to 12 letters of both cases.
std::vector<WideString> RandomTexts(size_t count)
{
    std::mt19937 random(23);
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

// The platform window reports the pointer and the buttons as the platform
// layer does.
struct Scene : BenchScene::Scene<LHeadlessApp, BenchScene::ButtonWindow>
{
    RCPtr<LMultiColumnListBox> table;
    RCPtr<BenchScene::CountingListener> listener;

    Scene()
        : BenchScene::Scene<LHeadlessApp, BenchScene::ButtonWindow>(
              BenchScene::CreateFactory("BENCH_MULTICOLUMN_SKINS", Skins(),
                                        {{u"Bench.Plain", &CreateControlOfClass<LControl>},
                                         {u"Bench.ListBoxItem", &CreateListBoxItem},
                                         {u"Framework.Button", &CreateButton},
                                         {u"Framework.ScrollBar", &CreateScrollbar},
                                         {u"Framework.listboxNoScroll", &CreateListBox},
                                         {u"Framework.listbox2ColumnSortable", &CreateMultiColumnListBox}}),
              400, 500, BenchScene::Painter::Software)
    {
        table = Find<LMultiColumnListBox>(u"table");
        listener = RCPtr<BenchScene::CountingListener>(new BenchScene::CountingListener());
        if (table)
            listener->RegisterNotification(RCPtr<LNotificationDistributor>(table.Get()),
                                           NID_SELECTION_CHANGE);
    }

    ~Scene()
    {
        listener->UnregisterAllNotifications();
        table = nullptr;
    }

    // kRows rows: "r<n>", a random text, "s<n>" (set on the records
    // directly).
    bool Fill(const std::vector<WideString>& texts)
    {
        if (!table || table->GetColumnCount() != 3 || table->GetHeaderCount() != 3)
            return false;
        for (int32_t c = 0; c < 3; ++c)
        {
            LListBox& column = *table->GetColumn(c);
            column.SetItemCount(kRows);
            for (int32_t i = 0; i < kRows; ++i)
                column.GetItemRecord(i).item =
                    c == 1 ? MakeTextItem(texts[size_t(i)])
                           : MakeTextItem(Wide((c == 0 ? "r" : "s") + std::to_string(i)));
            column.RefreshRowsFrom(0);
        }
        return table->GetColumn(0)->GetRowHeight() == kRowHeight &&
               table->GetColumn(0)->GetItemCount() == kRows;
    }

    void Click(const PointT<int32_t>& point)
    {
        platformWindow.pointer = point;
        window->OnMouseMove(point, 0);
        platformWindow.buttons = 1;
        window->OnMouseButton(0, 1, 0, point);
        platformWindow.buttons = 0;
        window->OnMouseButton(1, 1, 0, point);
    }
};

// Whether the rows are in order by the second column, and whole: the first
// and third cells of each row still name the same row.
bool SortedByTheSecondColumn(LMultiColumnListBox& table, bool ascending)
{
    for (int32_t i = 0; i < kRows; ++i)
    {
        const WideString first = table.GetCellText(0, i);
        const WideString third = table.GetCellText(2, i);
        if (WideString(first.GetData() + 1) != WideString(third.GetData() + 1))
            return false;
        if (i > 0)
        {
            const int order =
                CompareNoCase(table.GetCellText(1, i - 1).GetData(), table.GetCellText(1, i).GetData());
            if (ascending ? order > 0 : order < 0)
                return false;
        }
    }
    return true;
}

void BM_HeaderSort(benchmark::State& state)
{
    Scene scene;
    if (!scene.Fill(RandomTexts(size_t(kRows))))
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    // The middle of the second header.
    const PointT<int32_t> header(10 + 150, 10 + 10);
    int64_t sorts = 0;
    for (auto _ : state)
    {
        scene.Click(header);
        ++sorts;
    }
    // An odd number of sorts leaves the rows ascending.
    if (!SortedByTheSecondColumn(*scene.table, sorts % 2 == 1))
        state.SkipWithError("the rows are not in order");
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_HeaderSort)->Unit(benchmark::kMillisecond);

void BM_StableSortEntries(benchmark::State& state)
{
    struct Entry
    {
        int32_t former;
        WideString text;
    };
    const std::vector<WideString> texts = RandomTexts(size_t(kRows));
    std::vector<Entry> entries;
    for (int32_t i = 0; i < kRows; ++i)
        entries.push_back(Entry{i, texts[size_t(i)]});
    bool ascending = true;
    for (auto _ : state)
    {
        if (ascending)
            std::stable_sort(entries.begin(), entries.end(),
                             [](const Entry& a, const Entry& b)
                             { return CompareNoCase(a.text.GetData(), b.text.GetData()) < 0; });
        else
            std::stable_sort(entries.begin(), entries.end(),
                             [](const Entry& a, const Entry& b)
                             { return CompareNoCase(b.text.GetData(), a.text.GetData()) < 0; });
        ascending = !ascending;
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_StableSortEntries)->Unit(benchmark::kMillisecond);

void BM_MirrorAfterClick(benchmark::State& state)
{
    Scene scene;
    if (!scene.Fill(RandomTexts(size_t(kRows))))
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    // Rows 3 and 4 of the second column.
    const PointT<int32_t> rows[] = {{10 + 150, 10 + 20 + 3 * kRowHeight + 10},
                                    {10 + 150, 10 + 20 + 4 * kRowHeight + 10}};
    int64_t clicks = 0;
    const int64_t before = scene.listener->received;
    for (auto _ : state)
        scene.Click(rows[clicks++ % 2]);
    for (int32_t c = 0; c < 3; ++c)
    {
        if (!scene.table->GetColumn(c)->IsItemSelected(clicks % 2 == 1 ? 3 : 4) ||
            scene.table->GetColumn(c)->GetSelectedCount() != 1)
        {
            state.SkipWithError("the selection was not mirrored");
            break;
        }
    }
    state.counters["notifications"] =
        clicks > 0 ? double(scene.listener->received - before) / double(clicks) : 0;
}
BENCHMARK(BM_MirrorAfterClick)->Unit(benchmark::kMicrosecond);

} // namespace
