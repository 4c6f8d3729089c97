// The framework's list box in a real window: a click on a row selects its
// item and the row turns to its selected look; the wheel steps the list one
// row; the open drop-down list of a combo box pages with the keys, its
// thumb following.
#include "WindowTestSupport.h"

#include "framework/controlbase/AppHelpers.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/Scrollbar.h"

#include <X11/keysym.h>

#include <string>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

constexpr uint32_t kNavy = 0xFF000080u;  // a selected row
constexpr uint32_t kRoyal = 0xFF3050C0u; // a selected row under the pointer
constexpr uint32_t kLight = 0xFFE0E0E0u; // a row under the pointer
constexpr uint32_t kWhite = 0xFFFFFFFFu; // a plain row
constexpr uint32_t kBlack = 0xFF000000u; // a scroll bar's thumb
constexpr uint32_t kPale = 0xFFE0E0E0u;  // its channel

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

TEST_F(ListBoxGuiTest, AnOpenDropDownPagesWithTheKeysAndItsThumbFollows)
{
    // menuControl's "longCombo" at (10, 160), 120 x 20: its list shows five
    // of the sixteen items, its vertical bar (channel light, thumb black)
    // at its right edge.
    OSWindow* window = Open(u"menuControl", 40, 30, 400, 300);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(ShowAndFocus(*window));
    const RCPtr<LControl> root = window->GetRootWindow()->GetRootControl();
    ASSERT_TRUE(root);
    const RCPtr<LComboBox> combo = DynamicCastRCPtr<LComboBox>(root->FindChildByName(WideString(u"longCombo")));
    ASSERT_TRUE(combo) << "the skin's combo box is built as one";
    for (int i = 1; i <= 16; ++i)
        ASSERT_GE(combo->AddItem(WideString((u"Channel " + std::u16string(1, char16_t(u'A' + i - 1))).c_str())), 0);
    const RCPtr<LListBox> list = combo->GetListBox();
    const RCPtr<LScrollbar> bar = list->GetVBar();
    ASSERT_TRUE(bar && bar->GetThumb());

    // A press on the combo box opens the list, which takes the keys.
    const PointT<int32_t> at = OnScreen(*window, 10 + 100, 160 + 10);
    MovePointer(at.x, at.y);
    Click(1);
    ASSERT_TRUE(PumpUntil([&] { return combo->IsOpen() && list->HasFocus(); })) << "a click opens the list: open " << combo->IsOpen() << ", list focused " << list->HasFocus() << ", focus on " << (window->GetRootWindow()->GetFocusControl() ? NarrowFromWide(window->GetRootWindow()->GetFocusControl()->GetName()).GetData() : "none");
    // Pointer away from the list: it must not hover-select rows.
    const PointT<int32_t> away = OnScreen(*window, 300, 280);
    MovePointer(away.x, away.y);

    // The middle of the thumb and the places of the channel it leaves, in
    // the window.
    const auto thumbMiddle = [&]
    {
        const RCPtr<LControl>& thumb = bar->GetThumb();
        const PointT<double> origin = thumb->GetOriginInRoot();
        const RectD frame = thumb->GetFrameRect();
        return PointT<int32_t>(int32_t(origin.x + frame.width / 2), int32_t(origin.y + frame.height / 2));
    };
    const auto shows = [&](const PointT<int32_t>& point, uint32_t colour)
    {
        if (window->GetBackBufferPixel(point.x, point.y) != colour)
            return false;
        const PointT<int32_t> screen = OnScreen(*window, point.x, point.y);
        return ScreenPixel(screen.x, screen.y) == (colour & 0xFFFFFFu);
    };
    const PointT<int32_t> top = thumbMiddle();
    EXPECT_TRUE(PumpUntil([&] { return shows(top, kBlack); })) << "the thumb starts at the top of its channel";

    // End: the last page, the thumb at the bottom of its channel.
    Key(XK_End, true);
    Key(XK_End, false);
    ASSERT_TRUE(PumpUntil([&] { return list->GetTopIndex() == 11; })) << "top " << list->GetTopIndex();
    const PointT<int32_t> bottom = thumbMiddle();
    EXPECT_GT(bottom.y, top.y + 20) << "the thumb runs down its channel: orientation " << bar->GetOrientation()
                                    << " value " << bar->GetValue() << " track " << bar->GetTrackStart() << ".."
                                    << bar->GetTrackEnd() << " thumb " << bar->GetThumbLength() << " at "
                                    << bar->GetThumb()->GetFrameRect().x << "," << bar->GetThumb()->GetFrameRect().y
                                    << " bar " << bar->GetFrameRect().width << "x" << bar->GetFrameRect().height;
    EXPECT_TRUE(PumpUntil([&] { return shows(bottom, kBlack) && shows(top, kPale); }))
        << "the thumb is drawn at the bottom of its channel";

    // Page Up: a page back, the thumb half way.
    Key(XK_Page_Up, true);
    Key(XK_Page_Up, false);
    ASSERT_TRUE(PumpUntil([&] { return list->GetTopIndex() == 6; })) << "top " << list->GetTopIndex();
    const PointT<int32_t> middle = thumbMiddle();
    EXPECT_GT(middle.y, top.y);
    EXPECT_LT(middle.y, bottom.y);
    EXPECT_TRUE(PumpUntil([&] { return shows(middle, kBlack) && shows(bottom, kPale); }))
        << "the thumb is drawn where the page is";
    EXPECT_TRUE(combo->IsOpen());
}

} // namespace
