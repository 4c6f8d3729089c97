// The multi-column list box: its columns and headers found by number, sorting
// by a header (ASCII folding, each column's own direction, marks and
// selection following their rows, no notification of its own), selections
// mirrored with one notification, hover linked along a row, scrolling in
// step, item events relayed, a header without a column, and a failed
// unlinking during a sort.
#include "ListBoxTestSupport.h"

#include "framework/controls/MultiColumnListBox.h"
#include "framework/controls/Scrollbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using ListBoxTest::Selected;
using ListBoxTest::SkinScene;
using ListBoxTest::Texts;
using ListBoxTest::W;

// A table that keeps the result of its initialisation.
class RecordingTable : public LMultiColumnListBox
{
public:
    using LMultiColumnListBox::LMultiColumnListBox;

    SVRESULT Initialize() override
    {
        initializeResult = LMultiColumnListBox::Initialize();
        return initializeResult;
    }

    SVRESULT initializeResult = 1234;

protected:
    ~RecordingTable() override = default;
};

// Writes down the table's notifications: the id, and "+" when it carries a
// parameter.
class TableRecorder : public LNotificationClient
{
public:
    void Listen(const RCPtr<LControl>& table)
    {
        for (const char16_t* id :
             {NID_SELECTION_CHANGE, NID_ITEM_ACTIVATED, NID_ITEM_DOUBLE_CLICKED, NID_ITEM_RIGHT_CLICK})
            RegisterNotification(RCPtr<LNotificationDistributor>(table.Get()), id);
    }
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        lines.push_back(ScrollViewTest::Narrow(GetNotificationIdText(notification->GetId())) +
                        (notification->GetParameter() ? "+" : ""));
        return 0;
    }
    // The lines so far joined by ", ", forgotten.
    std::string Take()
    {
        std::string out;
        for (const std::string& line : lines)
            out += (out.empty() ? "" : ", ") + line;
        lines.clear();
        return out;
    }

    std::vector<std::string> lines;

protected:
    ~TableRecorder() override = default;
};

// One scene of the test skin with the table class registered, and a
// recorder on its "table".
class TableScene : public SkinScene
{
public:
    explicit TableScene(const char16_t* sceneName, ControlCreateFunction create = &CreateMultiColumnListBox)
        : SkinScene(sceneName, {{u"Framework.listbox2ColumnSortable", create}}), recorder(new TableRecorder())
    {
        if (const RCPtr<LControl> control = Find(u"table"))
            recorder->Listen(control);
    }
    ~TableScene() { recorder->UnregisterAllNotifications(); }

    RCPtr<LMultiColumnListBox> Table() const { return DynamicCastRCPtr<LMultiColumnListBox>(Find(u"table")); }
    LListBox& Column(int32_t c) const { return *Table()->GetColumn(c); }

    // Fills the columns row by row: each string holds one row's cells
    // separated by blanks.
    void Rows(const std::vector<std::string>& rows)
    {
        for (const std::string& row : rows)
        {
            size_t start = 0;
            for (int32_t c = 0; c < Table()->GetColumnCount(); ++c)
            {
                const size_t end = row.find(' ', start);
                const std::string cell = row.substr(start, end == std::string::npos ? end : end - start);
                Column(c).InsertItem(Column(c).GetItemCount(), MakeTextItem(W(cell.c_str())));
                start = end == std::string::npos ? row.size() : end + 1;
            }
        }
    }

    // The rows as the columns show them: cells joined by blanks, rows by "|".
    std::string Cells() const
    {
        std::string out;
        const RCPtr<LMultiColumnListBox> table = Table();
        for (int32_t r = 0; r < Column(0).GetItemCount(); ++r)
        {
            out += r > 0 ? "|" : "";
            for (int32_t c = 0; c < table->GetColumnCount(); ++c)
                out += (c > 0 ? " " : "") + ScrollViewTest::Narrow(table->GetCellText(c, r).GetData());
        }
        return out;
    }

    // The selection of every column, "/" between the columns.
    std::string Selections() const
    {
        std::string out;
        for (int32_t c = 0; c < Table()->GetColumnCount(); ++c)
            out += (c > 0 ? "/" : "") + Selected(Column(c));
        return out;
    }

    // The middle of the row showing item `item` of column c, in window
    // coordinates.
    PointT<int32_t> Cell(int32_t c, int32_t item) const
    {
        const RCPtr<LListBoxItem> row = Column(c).GetRowControl(Column(c).GetRowIndex(item));
        const PointT<double> origin = row->GetOriginInRoot();
        return PointT<int32_t>(int32_t(origin.x + row->GetFrameRect().width / 2),
                               int32_t(origin.y + row->GetFrameRect().height / 2));
    }
    void HeaderClick(int32_t h)
    {
        const RCPtr<LButton> header = Table()->GetHeader(h);
        const PointT<double> origin = header->GetOriginInRoot();
        Click(int32_t(origin.x) + 50, int32_t(origin.y) + 10);
    }

    RCPtr<TableRecorder> recorder;
};

// The look the row of `item` shows in column c (-1 without a row).
int32_t RowLook(LListBox& column, int32_t item)
{
    const RCPtr<LListBoxItem> row = column.GetRowControl(column.GetRowIndex(item));
    return row ? row->GetCurrentLookIndex() : -1;
}

TEST(MultiColumnListBoxTest, ColumnsAndHeadersAreFoundByNumber)
{
    struct Case
    {
        const char16_t* scene;
        int32_t columns;
        int32_t headers;
        SVRESULT initialized;
    };
    // Lists 1, 2 and 4 give two columns (the search stops at 3); three
    // headers for two columns is reported, and the table works with them.
    for (const Case& c : {Case{u"multiColumnScene", 3, 3, S_OK}, Case{u"multiColumnGap", 2, 3, E_FAIL}})
    {
        TableScene s(c.scene, &CreateControlOfClass<RecordingTable>);
        const std::string name = ScrollViewTest::Narrow(c.scene);
        const RCPtr<RecordingTable> table = DynamicCastRCPtr<RecordingTable>(s.Find(u"table"));
        ASSERT_TRUE(table) << name;
        EXPECT_EQ(c.initialized, table->initializeResult) << name;
        ASSERT_EQ(c.columns, table->GetColumnCount()) << name;
        EXPECT_EQ(c.headers, table->GetHeaderCount()) << name;
        EXPECT_EQ(WideString(u"listboxNoScroll2"), table->GetColumn(1)->GetName()) << name;
        EXPECT_FALSE(table->GetColumn(c.columns)) << name;
        EXPECT_FALSE(table->GetHeader(c.headers)) << name;
        for (int32_t col = 0; col < c.columns; ++col)
        {
            LListBox& list = *table->GetColumn(col);
            EXPECT_TRUE(table->IsNextSortAscending(col)) << name;
            // Only the first column takes the focus; every column stays in
            // place on Y when the table scrolls.
            EXPECT_EQ(col > 0, list.IsNotFocusable()) << name << " " << col;
            EXPECT_TRUE(list.GetLayout()->IsYDocked()) << name << " " << col;
            // No maximum width, one row as the minimum height.
            EXPECT_EQ(0.0, list.GetLayout()->GetMaxSize(0).abs) << name;
            EXPECT_EQ(20.0, list.GetLayout()->GetMinSize(1).abs) << name;
        }
        EXPECT_TRUE(table->GetHeader(0)->GetLayout()->IsYDocked()) << name;
        // The view pages by the columns: from the first column, the width
        // (nothing to scroll: no bar), the columns' height.
        const RectD view = table->GetClientRect();
        EXPECT_EQ(0.0, view.x) << name;
        EXPECT_EQ(20.0, view.y) << name;
        EXPECT_EQ(317.0, view.width) << name;
        EXPECT_EQ(100.0, view.height) << name;
        EXPECT_FALSE(table->IsScrollBarShown(1)) << name;
        EXPECT_EQ(100.0 * c.columns, table->GetClientExtent().x) << name;
    }
}

TEST(MultiColumnListBoxTest, AHeaderClickSortsEveryColumnByItsTexts)
{
    TableScene s(u"multiColumnScene");
    ASSERT_TRUE(s.Table());
    s.Rows({"1 b x", "2 A y", "3 c z"});
    s.HeaderClick(1);
    EXPECT_EQ("2 A y|1 b x|3 c z", s.Cells()) << "ascending, case folded";
    EXPECT_FALSE(s.Table()->IsNextSortAscending(1));
    s.HeaderClick(1);
    EXPECT_EQ("3 c z|1 b x|2 A y", s.Cells()) << "then descending";
    s.HeaderClick(1);
    s.HeaderClick(1);
    // Each column keeps its own direction: the first sorts ascending.
    s.HeaderClick(0);
    EXPECT_EQ("1 b x|2 A y|3 c z", s.Cells());
    EXPECT_TRUE(s.Table()->IsNextSortAscending(1));
    EXPECT_FALSE(s.Table()->IsNextSortAscending(0));
    EXPECT_EQ("", s.recorder->Take()) << "a sort sends nothing from the table";

    // ASCII letters fold to lower case ('_' sorts before letters), nothing
    // else folds, and equal texts keep their order both ways.
    TableScene t(u"multiColumnScene");
    t.Rows({"1 Zeta p", "2 _under q", "3 alpha r", "4 b s", "5 \xC9t t", "6 B u", "7 \xE9t v"});
    EXPECT_EQ(S_OK, t.Table()->PerformSort(1));
    EXPECT_EQ("2 _under q|3 alpha r|4 b s|6 B u|1 Zeta p|5 \xC9t t|7 \xE9t v", t.Cells());
    EXPECT_EQ(S_OK, t.Table()->PerformSort(1));
    EXPECT_EQ("7 \xE9t v|5 \xC9t t|1 Zeta p|4 b s|6 B u|3 alpha r|2 _under q", t.Cells());
}

TEST(MultiColumnListBoxTest, MarksAndTheSelectionFollowTheirRows)
{
    TableScene s(u"multiColumnScene");
    ASSERT_TRUE(s.Table());
    s.Rows({"1 d p", "2 c q", "3 b r", "4 a s"});
    // Row "3" selected (in any column: the others follow) and row "2"
    // marked; a separator stays with its position.
    s.Column(2).SelectItems(2, -1, true);
    EXPECT_EQ("2/2/2", s.Selections());
    s.Column(0).SetItemMarked(1, true);
    s.Column(1).SetItemSeparator(3, true);
    s.recorder->Take();

    EXPECT_EQ(S_OK, s.Table()->PerformSort(1));
    EXPECT_EQ("4 a s|3 b r|2 c q|1 d p", s.Cells());
    EXPECT_EQ("1/1/1", s.Selections());
    for (int32_t c = 0; c < 3; ++c)
    {
        for (int32_t r = 0; r < 4; ++r)
            EXPECT_EQ(r == 2, s.Column(c).IsItemMarked(r)) << c << " " << r;
        // The rows show it: marked, selected, plain.
        EXPECT_EQ(3, RowLook(s.Column(c), 2)) << c;
        EXPECT_EQ(7, RowLook(s.Column(c), 1)) << c;
        EXPECT_EQ(0, RowLook(s.Column(c), 0)) << c;
    }
    EXPECT_TRUE(s.Column(1).GetItemRecord(3).separator);
    EXPECT_EQ("", s.recorder->Take());

    // The columns are linked again: a selection is mirrored once more.
    s.Click(s.Cell(2, 3).x, s.Cell(2, 3).y);
    EXPECT_EQ("3/3/3", s.Selections());
    EXPECT_EQ("NID_SELECTION_CHANGE", s.recorder->Take());
}

TEST(MultiColumnListBoxTest, ASelectionInAnyColumnIsMirroredWithOneNotification)
{
    TableScene s(u"multiColumnScene");
    ASSERT_TRUE(s.Table());
    s.Rows({"a a a", "b b b", "c c c", "d d d", "e e e", "f f f"});
    struct Step
    {
        const char* what;
        int32_t column;
        int32_t item; // -1: deselect the selected item
        const char* selections;
    };
    const Step steps[] = {
        {"select 4 in the second column", 1, 4, "4/4/4"},
        {"select 0 in the third column", 2, 0, "0/0/0"},
        {"select 3 in the first column", 0, 3, "3/3/3"},
        {"deselect in the second column", 1, -1, "//"},
    };
    for (const Step& step : steps)
    {
        LListBox& column = s.Column(step.column);
        if (step.item >= 0)
            column.SelectItems(step.item, -1, true);
        else
            column.DeselectItem(int32_t(column.GetSelectedIndices().front()));
        EXPECT_EQ(step.selections, s.Selections()) << step.what;
        EXPECT_EQ("NID_SELECTION_CHANGE", s.recorder->Take()) << step.what;
    }
    // With the pointer.
    s.Click(s.Cell(1, 2).x, s.Cell(1, 2).y);
    EXPECT_EQ("2/2/2", s.Selections());
    EXPECT_EQ("NID_SELECTION_CHANGE", s.recorder->Take());
}

TEST(MultiColumnListBoxTest, HoverAndLooksAreLinkedAlongARow)
{
    TableScene s(u"multiColumnScene");
    ASSERT_TRUE(s.Table());
    s.Rows({"a a a", "b b b", "c c c"});
    s.Move(s.Cell(1, 1).x, s.Cell(1, 1).y);
    for (int32_t c = 0; c < 3; ++c)
    {
        EXPECT_EQ(1, RowLook(s.Column(c), 1)) << "hover look in column " << c;
        EXPECT_EQ(0, RowLook(s.Column(c), 0)) << c;
    }
    // To the next row, then off the table: the hover follows, then goes.
    s.Move(s.Cell(2, 2).x, s.Cell(2, 2).y);
    for (int32_t c = 0; c < 3; ++c)
    {
        EXPECT_EQ(0, RowLook(s.Column(c), 1)) << c;
        EXPECT_EQ(1, RowLook(s.Column(c), 2)) << c;
    }
    s.Move(390, 290);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(0, RowLook(s.Column(c), 2)) << c;

    // A click selects the row in every column; with the pointer on it, the
    // selected hover look shows along the row.
    s.Click(s.Cell(0, 0).x, s.Cell(0, 0).y);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(8, RowLook(s.Column(c), 0)) << c;
    // A press dragged on a row shows the pressed look along the row; the
    // release brings the hover look back.
    const PointT<int32_t> cell = s.Cell(1, 1);
    s.Press(cell.x, cell.y);
    s.Move(cell.x + 3, cell.y);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(9, RowLook(s.Column(c), 1)) << c;
    s.Release();
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(8, RowLook(s.Column(c), 1)) << c;
}

TEST(MultiColumnListBoxTest, ScrollingKeepsTheColumnsInStep)
{
    TableScene s(u"multiColumnScene");
    const RCPtr<LMultiColumnListBox> table = s.Table();
    ASSERT_TRUE(table);
    std::vector<std::string> rows;
    for (int i = 0; i < 12; ++i)
    {
        const std::string cell(1, char('a' + i));
        rows.push_back(cell + " " + cell + " " + cell);
    }
    s.Rows(rows);
    EXPECT_EQ(240.0, table->GetClientExtent().y);
    EXPECT_EQ(20, table->GetStepSizeY());
    ASSERT_TRUE(table->IsScrollBarShown(1));
    EXPECT_EQ(300.0, table->GetClientRect().width) << "the view less the bar";

    auto expectTops = [&](int32_t top, const char* what)
    {
        EXPECT_EQ(20.0 * top, table->GetScrollOffset().y) << what;
        for (int32_t c = 0; c < 3; ++c)
        {
            EXPECT_EQ(top, s.Column(c).GetTopIndex()) << what << " column " << c;
            EXPECT_EQ(20.0 * top, s.Column(c).GetScrollOffset().y) << what << " column " << c;
        }
    };
    // The wheel over any column scrolls the table by a row.
    s.Wheel(s.Cell(2, 1).x, s.Cell(2, 1).y, kWheelTowardsUser);
    expectTops(1, "wheel");
    table->SetScrollOffset(PointT<double>(0, 60));
    expectTops(3, "the table's offset");
    // The keyboard in the first column keeps the current item in view: the
    // table and the other columns follow.
    table->SetScrollOffset(PointT<double>(0, 0));
    s.Column(0).SelectItems(0, -1, true);
    for (int i = 0; i < 6; ++i)
        s.Column(0).OnKeyDown(LKeyParam::Create(KeyCode(VK::kDown, true, 0, 0), 1));
    EXPECT_EQ("6/6/6", s.Selections());
    expectTops(2, "keyboard");
    // The bar moves the table.
    table->GetVBar()->SetValue(1.0);
    expectTops(7, "bar");

    // Fewer rows: the extent follows the first column.
    for (int32_t c = 0; c < 3; ++c)
        s.Column(c).SetItemCount(4);
    EXPECT_EQ(80.0, table->GetClientExtent().y);
    EXPECT_FALSE(table->IsScrollBarShown(1));
    expectTops(0, "everything in view");
}

TEST(MultiColumnListBoxTest, ThePageKeysInAColumnPageTheTableAndItsThumbFollows)
{
    // The columns have no bars of their own: Page Up/Down, Home and End in
    // the focused first column move the table's bar, and with it the table
    // and every column.  Five of twelve rows show; the thumb is 20 long on
    // a track of 49.
    TableScene s(u"multiColumnScene");
    const RCPtr<LMultiColumnListBox> table = s.Table();
    ASSERT_TRUE(table);
    std::vector<std::string> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(std::string(3, char('a' + i)));
    s.Rows(rows);
    const RCPtr<LScrollbar> bar = table->GetVBar();
    ASSERT_TRUE(bar && bar->GetThumb());
    s.Column(0).SetNotFocusable(false);
    s.Column(0).SetFocus(true);
    ASSERT_TRUE(s.Column(0).HasFocus());
    s.Column(0).SelectItems(0, -1, true);
    struct Step
    {
        uint32_t key;
        int32_t top;
        double thumb;
    };
    const Step steps[] = {
        {VK::kNext, 5, 21}, {VK::kNext, 7, 29}, {VK::kPrior, 2, 8}, {VK::kEnd, 7, 29}, {VK::kHome, 0, 0},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(S_OK, s.window->DispatchKey(LKeyParam::Create(KeyCode(step.key, true, 0, 0), 1)));
        EXPECT_EQ(step.top, s.Column(0).GetTopIndex()) << "key " << step.key << " to " << step.top;
        EXPECT_EQ(step.top, s.Column(2).GetTopIndex()) << "key " << step.key << " to " << step.top;
        EXPECT_EQ(20.0 * step.top, table->GetScrollOffset().y) << "key " << step.key << " to " << step.top;
        EXPECT_EQ(step.thumb, bar->GetThumb()->GetFrameRect().y) << "key " << step.key << " to " << step.top;
    }
    // The keys scroll; the selection stays.
    EXPECT_EQ("0/0/0", s.Selections());
}

TEST(MultiColumnListBoxTest, ItemEventsAreSentAgainWithoutParameter)
{
    TableScene s(u"multiColumnScene");
    ASSERT_TRUE(s.Table());
    s.Rows({"a a a", "b b b"});
    const PointT<int32_t> cell = s.Cell(2, 1);
    s.DoubleClick(cell.x, cell.y);
    EXPECT_EQ("NID_SELECTION_CHANGE, NID_ITEM_DOUBLE_CLICKED", s.recorder->Take());
    s.Click(s.Cell(1, 0).x, s.Cell(1, 0).y, 0, kMouseButtonRight);
    EXPECT_EQ("NID_ITEM_RIGHT_CLICK", s.recorder->Take());
    s.Column(0).OnKeyDown(LKeyParam::Create(KeyCode(VK::kReturn, true, 0, 0), 1));
    EXPECT_EQ("NID_ITEM_ACTIVATED", s.recorder->Take());
}

TEST(MultiColumnListBoxTest, AColumnBeyondTheColumnsSortsNothing)
{
    TableScene s(u"multiColumnGap");
    const RCPtr<LMultiColumnListBox> table = s.Table();
    ASSERT_TRUE(table);
    s.Rows({"2 b", "1 a"});
    for (int32_t column : {2, 3, -1, 1000})
        EXPECT_EQ(E_INVALIDARG, table->PerformSort(column)) << column;
    // The third header has no column.
    s.HeaderClick(2);
    EXPECT_EQ("2 b|1 a", s.Cells());
    EXPECT_TRUE(table->IsNextSortAscending(0));
    s.HeaderClick(1);
    EXPECT_EQ("1 a|2 b", s.Cells());
    // Cells out of range read as empty.
    for (const auto& [column, row] : {std::pair(2, 0), std::pair(-1, 0), std::pair(0, 2), std::pair(0, -1)})
        EXPECT_EQ(WideString(), table->GetCellText(column, row)) << column << " " << row;
}

TEST(MultiColumnListBoxTest, AFailedUnlinkingLinksEveryColumnAgainBeforeTheExceptionLeaves)
{
    TableScene s(u"multiColumnScene");
    const RCPtr<LMultiColumnListBox> table = s.Table();
    ASSERT_TRUE(table);
    s.Rows({"2 b y", "1 a x"});
    // Somebody took the table's selection handler of the second column.
    table->UnregisterNotification(RCPtr<LNotificationDistributor>(&s.Column(1)), NID_SELECTION_CHANGE);
    try
    {
        table->PerformSort(0);
        FAIL() << "no exception";
    }
    catch (const FailedResultException& e)
    {
        EXPECT_NE(std::string::npos,
                  std::string(e.what()).find(
                      "Failed Result : SVRESULT = 80004005 : SV::LMultiColumnListBox::PerformSort : "))
            << e.what();
    }
    EXPECT_EQ("2 b y|1 a x", s.Cells()) << "nothing sorted";
    EXPECT_TRUE(table->IsNextSortAscending(0));
    // Every column is linked, the second one too.
    for (int32_t c : {2, 1, 0})
    {
        s.Column(c).SelectItems(c % 2, -1, true);
        const std::string expected = std::to_string(c % 2);
        EXPECT_EQ(expected + "/" + expected + "/" + expected, s.Selections()) << c;
        EXPECT_EQ("NID_SELECTION_CHANGE", s.recorder->Take()) << c;
    }
    EXPECT_EQ(S_OK, table->PerformSort(0));
    EXPECT_EQ("1 a x|2 b y", s.Cells());
}

} // namespace
