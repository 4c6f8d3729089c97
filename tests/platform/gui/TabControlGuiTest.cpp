// The framework's tab control in a real window: a click on a tab button
// shows that tab's page, as the pixels read back from the window's buffer
// and from the screen show.
#include "WindowTestSupport.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/TabControl.h"

#include <string>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

using TabControlGuiTest = WindowFixture;

TEST_F(TabControlGuiTest, ClickingATabButtonShowsItsPage)
{
    // mainControl's tab control "tabs" lies at (330, 10), 300 x 200: the tab
    // buttons "tabRed", "tabGreen", "tabBlue" (100 x 30 each) along its top,
    // the pages (red, green, blue) below them.
    OSWindow* window = Open(u"mainControl", 40, 30, 640, 410);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(ShowAndFocus(*window));
    const RCPtr<LControl> root = window->GetRootWindow()->GetRootControl();
    ASSERT_TRUE(root);
    const RCPtr<LTabControl> tabs = DynamicCastRCPtr<LTabControl>(root->FindChildByName(WideString(u"tabs")));
    ASSERT_TRUE(tabs) << "the skin's tab control is built as one";
    ASSERT_EQ(3, tabs->GetTabCount());

    // Two points of the page area, one in its middle, one near its corner.
    const PointT<int32_t> probes[] = {{480, 150}, {333, 207}};
    const auto pageShows = [&](uint32_t colour) {
        for (const PointT<int32_t>& p : probes)
        {
            if (window->GetBackBufferPixel(p.x, p.y) != colour)
                return false;
            const PointT<int32_t> screen = OnScreen(*window, p.x, p.y);
            if (ScreenPixel(screen.x, screen.y) != (colour & 0xFFFFFFu))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil([&] { return pageShows(kRed); })) << "the first tab is selected at the start";

    const struct
    {
        const char16_t* button;
        int32_t x;
        uint32_t colour;
    } clicks[] = {
        {u"tabGreen", 480, kGreen},
        {u"tabBlue", 580, kBlue},
        {u"tabRed", 380, kRed},
        {u"tabRed", 380, kRed}, // the selected tab again
        {u"tabBlue", 580, kBlue},
    };
    for (const auto& click : clicks)
    {
        const std::string name = NameOf(tabs->GetTabButtonByName(WideString(click.button)));
        const PointT<int32_t> at = OnScreen(*window, click.x, 25);
        MovePointer(at.x, at.y);
        Click(1);
        EXPECT_TRUE(PumpUntil([&] { return pageShows(click.colour); })) << name << "'s page is not shown";
        EXPECT_EQ(name, NameOf(tabs->GetTabButtonByName(tabs->GetSelectedTabName())));
        for (int32_t i = 0; i < tabs->GetTabCount(); ++i)
        {
            const bool selected = NameOf(tabs->GetTabButtonAt(i)) == name;
            EXPECT_EQ(selected, tabs->GetPageAt(i)->GetLayout()->IsVisible()) << name << ": page " << i;
            // The tab buttons are a radio group: only the clicked one is on.
            EXPECT_EQ(selected ? 1.0 : 0.0, tabs->GetTabButtonAt(i)->GetValue()) << name << ": button " << i;
        }
    }
}

} // namespace
