// The main window made smaller than the page, on the program's own skins:
// the page holder shows its scroll bars only while the page does not fit
// (in both skins), its range reaches the whole page, the wheel scrolls down
// and (with Shift) across, Tab brings each control it reaches into view and
// a click never moves the page.
#include "DeviceViewTestSupport.h"

#include "editor/view/DeviceViewPageHolder.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"

#include <algorithm>
#include <set>

namespace DeviceViewTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;

class DeviceViewScrolling : public DeviceViewFixture
{
protected:
    RCPtr<LDeviceViewPageHolder> Holder()
    {
        const RCPtr<LTabControl> tabs = view->GetTabControl();
        return tabs
                   ? DynamicCastRCPtr<LDeviceViewPageHolder>(tabs->FindChildByName(WideString(u"pageHolder")))
                   : RCPtr<LDeviceViewPageHolder>();
    }

    // The window's client area made that size, as the window manager does.
    void Resize(int32_t width, int32_t height)
    {
        services.client = RectL(0, 0, width, height);
        window->OnResize(width, height);
        Pump();
    }

    // Starts again on the skin a screen of that resolution chooses.
    void StartAt(double dotsPerInch)
    {
        screenResolution = dotsPerInch;
        Start();
    }

    // The page holder's visible area (its client area less the bars) in
    // window coordinates.
    RectD VisibleArea()
    {
        const RCPtr<LDeviceViewPageHolder> holder = Holder();
        const PointT<double> origin = holder->GetOriginInRoot();
        const RectD client = holder->GetClientRect();
        return RectD(origin.x + client.x, origin.y + client.y, client.width, client.height);
    }

    static bool Inside(const RectD& inner, const RectD& outer)
    {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    }

    SVRESULT Wheel(int32_t x, int32_t y, uint32_t modifiers, int32_t direction)
    {
        const SVRESULT result = window->OnMouseWheel(PointT<int32_t>(x, y), modifiers, direction);
        Pump();
        return result;
    }

    PointT<double> Offset() { return Holder()->GetScrollOffset(); }

    // A view of the user page's picture: the group's child of that name.
    RCPtr<LControl> Picture(const char16_t* group, const char16_t* name)
    {
        const RCPtr<LControl> page = Holder()->FindChildByName(WideString(u"userPresetEditor"));
        const RCPtr<LControl> screen =
            page ? page->FindChildByName(WideString(u"controlNavigation")) : nullptr;
        const RCPtr<LControl> parent = screen ? screen->FindChildByName(WideString(group)) : nullptr;
        return parent ? parent->FindChildByName(WideString(name)) : nullptr;
    }

    // Whether the user page's edit-panel host shows its panel of that name.
    bool EditPanelShown(const char16_t* name)
    {
        const RCPtr<LControl> page = Holder()->FindChildByName(WideString(u"userPresetEditor"));
        const RCPtr<LControl> host = page ? page->FindChildByName(WideString(u"editPanel")) : nullptr;
        const RCPtr<LControl> panel = host ? host->FindChildByName(WideString(name)) : nullptr;
        return panel && panel->IsVisible();
    }

    // A left click at the middle of a control's visible part.
    void Click(const RCPtr<LControl>& control)
    {
        const PointT<double> at = control->GetOriginInRoot();
        const RectD area = VisibleArea();
        const double left = std::max(at.x, area.x);
        const double right = std::min(at.x + control->GetFrameRect().width, area.x + area.width);
        const double top = std::max(at.y, area.y);
        const double bottom = std::min(at.y + control->GetFrameRect().height, area.y + area.height);
        LeftClick(PointT<int32_t>(int32_t((left + right) / 2), int32_t((top + bottom) / 2)));
    }
};

// A point over the keyboard picture's body, where no control takes the
// wheel itself (Skin1 window coordinates).
constexpr int32_t kPictureX = 740;
constexpr int32_t kPictureY = 300;

TEST_F(DeviceViewScrolling, TheBarsShowOnlyWhileThePageDoesNotFitAndTheRangeReachesItsEdges)
{
    struct Case
    {
        double dotsPerInch;
        int32_t width, height;
        bool vertical, horizontal;
    };
    // The page is 1200 x 806 under the menu bar and the tabs (44 pixels) in
    // "Skin1", twice that in "HighDPI"; a bar takes 12 (24) pixels, so a
    // page as wide as the window but too high needs both bars.
    const Case cases[] = {
        {96, 1200, 850, false, false},  {96, 1022, 743, true, true},   {96, 1200, 743, true, true},
        {96, 1022, 850, true, true},    {96, 260, 100, true, true},    {192, 2400, 1700, false, false},
        {192, 2560, 1600, true, false}, {192, 2044, 1486, true, true}, {192, 2600, 1800, false, false},
    };
    for (const Case& c : cases)
    {
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                               std::to_string(int(c.dotsPerInch)) + " dpi";
        if (screenResolution != c.dotsPerInch || !view)
            StartAt(c.dotsPerInch);
        const double scale = c.dotsPerInch > 96 ? 2.0 : 1.0;
        Resize(c.width, c.height);
        const RCPtr<LDeviceViewPageHolder> holder = Holder();
        ASSERT_TRUE(holder) << at;
        EXPECT_EQ(c.vertical, holder->IsScrollBarShown(1)) << at;
        EXPECT_EQ(c.horizontal, holder->IsScrollBarShown(0)) << at;
        EXPECT_EQ(1200 * scale, holder->GetClientExtent().x) << at;
        EXPECT_EQ(806 * scale, holder->GetClientExtent().y) << at;
        // The bars sit at the window's right and bottom edges.
        const RectD area = VisibleArea();
        EXPECT_EQ(44 * scale, area.y) << at;
        EXPECT_EQ(c.width - (c.vertical ? 12 * scale : 0), area.x + area.width) << at;
        EXPECT_EQ(c.height - (c.horizontal ? 12 * scale : 0), area.y + area.height) << at;
        // Scrolled to the end, the page's far corner is the visible area's.
        const RectD range = holder->GetScrollRange();
        EXPECT_EQ(std::max(0.0, 1200 * scale - area.width), range.width) << at;
        EXPECT_EQ(std::max(0.0, 806 * scale - area.height), range.height) << at;
    }

    // Back at full size after a scroll: no bar, and the page where it was.
    StartAt(96);
    Resize(1022, 743);
    Holder()->SetScrollOffset(PointT<double>(100, 50));
    Resize(1200, 850);
    EXPECT_FALSE(Holder()->IsScrollBarShown(0));
    EXPECT_FALSE(Holder()->IsScrollBarShown(1));
    EXPECT_EQ(0.0, Offset().x);
    EXPECT_EQ(0.0, Offset().y);
}

TEST_F(DeviceViewScrolling, TheWheelScrollsDownAndWithShiftAcrossToTheEndsOfThePage)
{
    // At full size the wheel is not the page holder's.
    EXPECT_EQ(1, Wheel(kPictureX, kPictureY, 0, kWheelTowardsUser));
    EXPECT_EQ(0.0, Offset().y);

    Resize(1022, 743);
    const RectD range = Holder()->GetScrollRange();
    ASSERT_GT(range.width, 0.0);
    ASSERT_GT(range.height, 0.0);

    EXPECT_EQ(0, Wheel(kPictureX, kPictureY, 0, kWheelTowardsUser));
    const double step = Offset().y;
    EXPECT_GT(step, 0.0);
    EXPECT_EQ(0.0, Offset().x);
    EXPECT_EQ(0, Wheel(kPictureX, kPictureY, 0, kWheelAwayFromUser));
    EXPECT_EQ(0.0, Offset().y);

    // Shift: across, by the same kind of step, the height left alone.
    EXPECT_EQ(0, Wheel(kPictureX, kPictureY, kMouseModShift, kWheelTowardsUser));
    EXPECT_GT(Offset().x, 0.0);
    EXPECT_EQ(0.0, Offset().y);
    EXPECT_EQ(0, Wheel(kPictureX, kPictureY, kMouseModShift, kWheelAwayFromUser));
    EXPECT_EQ(0.0, Offset().x);

    // Turned on, the wheel reaches each end and stops there; the point
    // stays over the picture (or the edit-panel host) all the way.
    for (int i = 0; i < 40; ++i)
    {
        Wheel(kPictureX, kPictureY, 0, kWheelTowardsUser);
        Wheel(kPictureX, kPictureY, kMouseModShift, kWheelTowardsUser);
    }
    EXPECT_EQ(range.width, Offset().x);
    EXPECT_EQ(range.height, Offset().y);
    for (int i = 0; i < 40; ++i)
    {
        Wheel(kPictureX, kPictureY, 0, kWheelAwayFromUser);
        Wheel(kPictureX, kPictureY, kMouseModShift, kWheelAwayFromUser);
    }
    EXPECT_EQ(0.0, Offset().x);
    EXPECT_EQ(0.0, Offset().y);
}

// Tab walks the whole user page (the picture's controls and the edit
// panel's) on a 1022 x 743 window: every control it reaches is in view once
// it has the focus, and the walk had to scroll the page to show them.
TEST_F(DeviceViewScrolling, EachControlTabReachesIsBroughtIntoView)
{
    for (double dotsPerInch : {96.0, 192.0})
    {
        StartAt(dotsPerInch);
        const double scale = dotsPerInch > 96 ? 2.0 : 1.0;
        Resize(int32_t(1022 * scale), int32_t(743 * scale));
        // The keys' panel, the highest: its ARP page's step buttons lie
        // below the window's bottom edge.
        const RCPtr<LControl> keys = Picture(u"keyboardGroup", u"keyboard1");
        ASSERT_TRUE(keys);
        Click(keys);
        ASSERT_TRUE(EditPanelShown(u"keyboard"));
        ASSERT_EQ(0.0, Offset().y);
        std::set<LControl*> reached;
        std::set<std::pair<double, double>> offsets;
        for (int i = 0; i < 150; ++i)
        {
            Key(VK::kTab, 0);
            const RCPtr<LControl> focus = window->GetFocusControl();
            ASSERT_TRUE(focus) << "after " << i + 1 << " Tabs";
            reached.insert(focus.Get());
            offsets.insert({Offset().x, Offset().y});
            const PointT<double> at = focus->GetOriginInRoot();
            const RectD frame(at.x, at.y, focus->GetFrameRect().width, focus->GetFrameRect().height);
            const RectD area = VisibleArea();
            if (frame.width <= area.width && frame.height <= area.height)
            {
                EXPECT_TRUE(Inside(frame, area))
                    << Narrow(focus->GetName()) << " at " << frame.x << "," << frame.y << " " << frame.width
                    << "x" << frame.height << " after " << i + 1 << " Tabs at " << dotsPerInch << " dpi";
            }
        }
        EXPECT_GT(reached.size(), 20u) << dotsPerInch << " dpi";
        EXPECT_GT(std::count_if(offsets.begin(), offsets.end(), [](const auto& o) { return o.first > 0; }), 0)
            << "the walk never scrolled across, at " << dotsPerInch << " dpi";
        EXPECT_GT(std::count_if(offsets.begin(), offsets.end(), [](const auto& o) { return o.second > 0; }),
                  0)
            << "the walk never scrolled down, at " << dotsPerInch << " dpi";
    }
}

// A press gives the focus where the pointer is: the page does not move
// under it, also when the pressed control shows only in part.  The window
// is made to end at the middle of the sixth fader's picture; a click on its
// visible half selects the fader (its edit panel opens) where it stands.
TEST_F(DeviceViewScrolling, AClickOnAControlShownInPartSelectsItWhereItStands)
{
    const RCPtr<LControl> view6 = Picture(u"sliderGroup", u"slider6");
    const RCPtr<LControl> fader = view6 ? view6->FindChildByName(WideString(u"button")) : nullptr;
    ASSERT_TRUE(fader);
    const PointT<double> at = fader->GetOriginInRoot();
    Resize(int32_t(at.x + fader->GetFrameRect().width / 2) + 12, 743);
    ASSERT_TRUE(Holder()->IsScrollBarShown(1));
    const RectD area = VisibleArea();
    ASSERT_LT(at.x + 4, area.x + area.width);
    ASSERT_GT(at.x + fader->GetFrameRect().width, area.x + area.width) << "the fader shows whole";
    Click(fader);
    EXPECT_TRUE(EditPanelShown(u"slider"));
    EXPECT_EQ(0.0, Offset().x);
    EXPECT_EQ(0.0, Offset().y);
}

} // namespace SV_TEST_LOCAL
} // namespace DeviceViewTest
