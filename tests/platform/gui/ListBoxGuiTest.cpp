// The framework's list box in a real window: a click on a row selects its
// item and the row turns to its selected look; the wheel steps the list one
// row.
#include "WindowTestSupport.h"

#include "framework/controlbase/AppHelpers.h"
#include "framework/controls/ListBox.h"

#include <string>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

constexpr uint32_t kNavy = 0xFF000080u;  // a selected row
constexpr uint32_t kRoyal = 0xFF3050C0u; // a selected row under the pointer
constexpr uint32_t kLight = 0xFFE0E0E0u; // a row under the pointer
constexpr uint32_t kWhite = 0xFFFFFFFFu; // a plain row

using ListBoxGuiTest = WindowFixture;

TEST_F(ListBoxGuiTest, AClickedRowShowsItsItemSelectedAndTheWheelScrollsByARow)
{
    // mainControl's list "lbox" lies at (330, 256), 300 x 144, rows 18 high
    // from its top, its vertical bar 14 wide on the right.
    OSWindow* window = Open(u"mainControl", 40, 30, 640, 410);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(ShowAndFocus(*window));
    const RCPtr<LControl> root = window->GetRootWindow()->GetRootControl();
    ASSERT_TRUE(root);
    const RCPtr<LListBox> list = DynamicCastRCPtr<LListBox>(root->FindChildByName(WideString(u"lbox")));
    ASSERT_TRUE(list) << "the skin's list box is built as one";
    ASSERT_EQ(30, list->SetItemCount(30));
    for (int32_t i = 0; i < 30; ++i)
        list->SetItemObject(
            i, MakeTextItem(WideString(
                   std::u16string(u"Item " + std::u16string(1, char16_t(u'A' + i % 26))).c_str())));
    ASSERT_EQ(18, list->GetRowHeight());

    // A point at the right of row 2, clear of its text.
    const auto rowShows = [&](int32_t row, uint32_t colour)
    {
        const int32_t x = 600;
        const int32_t y = 256 + 18 * row + 9;
        if (window->GetBackBufferPixel(x, y) != colour)
            return false;
        const PointT<int32_t> screen = OnScreen(*window, x, y);
        return ScreenPixel(screen.x, screen.y) == (colour & 0xFFFFFFu);
    };
    EXPECT_TRUE(PumpUntil([&] { return rowShows(2, kWhite); }));

    const PointT<int32_t> at = OnScreen(*window, 600, 256 + 18 * 2 + 9);
    MovePointer(at.x, at.y);
    Click(1);
    EXPECT_TRUE(PumpUntil([&] { return list->IsItemSelected(2) && rowShows(2, kRoyal); }))
        << "the clicked row shows its item selected (and hovered): look "
        << list->GetRowControl(2)->GetCurrentLookIndex();
    EXPECT_EQ(1, list->GetSelectedCount());
    EXPECT_EQ(2, list->GetCurrentIndex());

    // The wheel towards the user (button 5): one row down; the selected item
    // now shows in row 1, and the row under the pointer shows the next one.
    Click(5);
    EXPECT_TRUE(
        PumpUntil([&] { return list->GetTopIndex() == 1 && rowShows(1, kNavy) && rowShows(2, kLight); }))
        << "top index " << list->GetTopIndex();
    EXPECT_EQ(18.0, list->GetScrollOffset().y);
}

} // namespace
