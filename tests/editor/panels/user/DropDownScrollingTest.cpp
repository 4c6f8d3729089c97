// The editor's own drop-down lists, built from the program's skins: once
// open, a list longer than its rows has a vertical bar whose thumb runs
// down its channel as the list scrolls to its last item.
#include "editor/panels/PanelTestSupport.h"

#include "framework/controls/ComboBox.h"
#include "framework/controls/Scrollbar.h"

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

class DropDownScrollingTest : public PanelFixture
{
};

TEST_F(DropDownScrollingTest, AnOpenListsThumbRunsDownItsChannel)
{
    for (const char* path : {"*/pageHolder/globalPresetEditor", "*/dawPresetEditor/editPanel/knobEditPanel"})
    {
        ASSERT_TRUE(Make(path));
        const SV::RCPtr<SV::LComboBox> combo = Child<SV::LComboBox>("midiChannel/comboBox");
        ASSERT_TRUE(combo) << path;
        ASSERT_EQ(SV::S_OK, combo->SetOpen(true)) << path;
        const SV::RCPtr<SV::LListBox> list = combo->GetListBox();
        ASSERT_TRUE(list && list->IsScrollBarShown(1)) << path;
        const SV::RCPtr<SV::LScrollbar> bar = list->GetVBar();
        ASSERT_TRUE(bar && bar->GetThumb()) << path;
        EXPECT_EQ(1, bar->GetOrientation()) << path;
        const SV::RCPtr<SV::LControl>& thumb = bar->GetThumb();
        const double across = thumb->GetFrameRect().x;
        const double width = thumb->GetFrameRect().width;
        EXPECT_EQ(0.0, thumb->GetFrameRect().y) << path;
        // The last item scrolled into view: the thumb at the channel's end,
        // its place and width across the bar unchanged.
        ASSERT_EQ(SV::S_OK, list->ScrollToItem(list->GetItemCount() - 1)) << path;
        EXPECT_GT(list->GetTopIndex(), 0) << path;
        EXPECT_EQ(bar->GetTrackEnd() - bar->GetThumbLength(), thumb->GetFrameRect().y) << path;
        EXPECT_GT(thumb->GetFrameRect().y, 0.0) << path;
        EXPECT_EQ(across, thumb->GetFrameRect().x) << path;
        EXPECT_EQ(width, thumb->GetFrameRect().width) << path;
        ASSERT_EQ(SV::S_OK, list->ScrollToItem(0)) << path;
        EXPECT_EQ(0.0, thumb->GetFrameRect().y) << path;
    }
}

} // namespace
} // namespace PanelTest
