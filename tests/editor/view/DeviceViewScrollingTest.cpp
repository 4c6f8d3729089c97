// The main window made smaller than the page, on the program's own skins:
// the page holder shows its scroll bars only while the page does not fit
// (in both skins), its range reaches the whole page, the wheel scrolls down
// and (with Shift) across, Tab brings each control it reaches into view and
// a click never moves the page.
#include "DeviceViewTestSupport.h"

#include "editor/app/RootWindowLayout.h"
#include "editor/view/DeviceViewPageHolder.h"
#include "editor/view/MainControl.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ComboMenu.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlDescriptor.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <utility>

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
        {96, 1200, 850, false, false},
        {96, 1022, 743, true, true},
        {96, 1200, 743, true, true},
        {96, 1022, 850, true, true},
        {96, 260, 100, true, true},
        {192, 2400, 1700, false, false},
        {192, 2560, 1600, true, false},
        {192, 2044, 1486, true, true},
        {192, 2600, 1800, false, false},
        // Cut in one direction only, with the room of that one bar: the
        // other does not show.
        {96, 1212, 743, true, false},
        {96, 1188, 862, false, true},
        {192, 2424, 1575, true, false},
        {192, 2376, 1724, false, true},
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

// What the main window needs to show the page whole, in both skins: the
// page under the menu bar and the tabs, and the bars' thickness; the same
// at any window size.
TEST_F(DeviceViewScrolling, ThePageTellsTheWindowItsFullSizeAndItsBars)
{
    for (double dotsPerInch : {96.0, 192.0})
    {
        StartAt(dotsPerInch);
        const int32_t scale = dotsPerInch > 96 ? 2 : 1;
        for (const auto& [width, height] : {std::pair{1200, 850}, {1022, 743}, {260, 100}, {1212, 743}})
        {
            Resize(width * scale, height * scale);
            PageWindowFit fit;
            ASSERT_TRUE(DynamicCastRCPtr<LMainControl>(mainControl)->GetPageWindowFit(fit));
            EXPECT_EQ(1200 * scale, fit.fullWidth) << width << "x" << height << " at " << dotsPerInch;
            EXPECT_EQ(850 * scale, fit.fullHeight) << width << "x" << height << " at " << dotsPerInch;
            EXPECT_EQ(12 * scale, fit.barWidth) << dotsPerInch;
            EXPECT_EQ(12 * scale, fit.barHeight) << dotsPerInch;
        }
    }
}

// A window larger than the standard skin's page and bars, as a tiling window
// manager or another program makes it: the main control covers it, the menu
// bar and the tab strip run along its whole width, the page stays at the top
// left at its size without bars, and the room right of it and below it is
// painted in the window's background; the largest size the window asks for
// is the one it asks for at the page's size.
TEST_F(DeviceViewScrolling, AWindowLargerThanThePageIsCoveredAndThePageStaysAtItsTopLeft)
{
    constexpr uint32_t kBackground = 0xFF1E2126;
    constexpr uint32_t kMenuBar = 0xFF272B31;
    constexpr uint32_t kRule = 0xFF464D57;
    renderer = LGDIRenderer::Create();
    StartAt(96);
    const RCPtr<LControlDescriptor>& descriptor = factory->FindSkinDescriptor(WideString(u"mainControl"));
    ASSERT_TRUE(descriptor && descriptor->GetLayoutDescriptor());
    const ClientSizeLimits layoutLimits = GetClientSizeLimits(*descriptor->GetLayoutDescriptor());
    ASSERT_EQ((ClientSizeLimits{260, 100, 1212, 862}), layoutLimits) << "the standard skin's";
    const RCPtr<LControl> menu = mainControl->FindChildByName(WideString(u"mainMenu"));
    const RCPtr<LControl> strip = view->GetTabControl()->FindChildByName(WideString(u"buttonHolder"));
    const RCPtr<LControl> page = Holder()->FindChildByName(WideString(u"userPresetEditor"));
    ASSERT_TRUE(menu && strip && page);

    for (const auto& [width, height] : {std::pair{1916, 1040}, {1600, 1000}, {1213, 863}})
    {
        const std::string at = std::to_string(width) + "x" + std::to_string(height);
        Resize(width, height);
        EXPECT_EQ(width, mainControl->GetFrameRect().width) << at;
        EXPECT_EQ(height, mainControl->GetFrameRect().height) << at;
        EXPECT_EQ(width, menu->GetFrameRect().width) << at;
        EXPECT_EQ(20, menu->GetFrameRect().height) << at;
        EXPECT_EQ(0, strip->GetOriginInRoot().x) << at;
        EXPECT_EQ(width, strip->GetFrameRect().width) << at;
        EXPECT_EQ(PointT<double>(0, 44), page->GetOriginInRoot()) << at;
        EXPECT_EQ(1200, page->GetFrameRect().width) << at;
        EXPECT_EQ(806, page->GetFrameRect().height) << at;
        EXPECT_FALSE(Holder()->IsScrollBarShown(0)) << at;
        EXPECT_FALSE(Holder()->IsScrollBarShown(1)) << at;

        // The whole window painted.
        RCPtr<LRenderContextInfo> context;
        ASSERT_GE(renderer->InitRenderContextInfo(RectL(0, 0, width, height), nullptr, false, context), 0);
        ASSERT_TRUE(context);
        RectRegion region;
        window->Invalidate(RectL(0, 0, width, height));
        window->TakeUpdateRegion(region);
        context->updateRegion = region;
        renderer->RenderStart(context);
        window->PaintRegion(region);
        renderer->RenderFinish(context);
        const Platform::Canvas& canvas = dynamic_cast<LGDIRenderContextInfo&>(*context).front->GetCanvas();
        EXPECT_EQ(kBackground, canvas.GetPixel(width - 2, 500)) << "right of the page, " << at;
        EXPECT_EQ(kBackground, canvas.GetPixel(600, height - 2)) << "below the page, " << at;
        EXPECT_EQ(kBackground, canvas.GetPixel(width - 1, height - 1)) << "at the far corner, " << at;
        EXPECT_EQ(kMenuBar, canvas.GetPixel(width - 2, 10)) << "the menu bar at the right edge, " << at;
        EXPECT_EQ(kRule, canvas.GetPixel(width - 2, 19)) << "the menu bar's rule at the right edge, " << at;
        EXPECT_EQ(kRule, canvas.GetPixel(width - 2, 43)) << "the tab strip's rule at the right edge, " << at;

        PageWindowFit fit;
        ASSERT_TRUE(DynamicCastRCPtr<LMainControl>(mainControl)->GetPageWindowFit(fit)) << at;
        EXPECT_EQ((ClientSizeLimits{260, 100, 1200, 850}), GetMainWindowLimits(layoutLimits, &fit, width, height))
            << at;
    }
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

// The first control of that name in a subtree, depth first.
RCPtr<LControl> Named(const RCPtr<LControl>& control, const char16_t* name)
{
    if (!control || control->GetName() == WideString(name))
        return control;
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
    {
        if (const RCPtr<LControl> found = Named(control->GetChild(i), name))
            return found;
    }
    return nullptr;
}

// The first control of a class in a subtree, depth first.
template <class T>
RCPtr<T> FirstOf(const RCPtr<LControl>& control, const std::function<bool(T&)>& also = nullptr)
{
    if (!control)
        return nullptr;
    if (const RCPtr<T> found = DynamicCastRCPtr<T>(control); found && (!also || also(*found)))
        return found;
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
    {
        if (const RCPtr<T> found = FirstOf<T>(control->GetChild(i), also))
            return found;
    }
    return nullptr;
}

// While a drop-down's list or a menu is open over the scrolled page, the
// wheel never moves the page: over a list that shows all its items it does
// nothing, so the item under the pointer stays the one aimed at; over a
// list with more items than rows it scrolls the list; beside it, it does
// nothing; once the list is closed the wheel scrolls the page again.  In
// both skins.
TEST_F(DeviceViewScrolling, AnOpenListOrMenuKeepsTheWheelFromThePage)
{
    for (double dotsPerInch : {96.0, 192.0})
    {
        SCOPED_TRACE(dotsPerInch);
        StartAt(dotsPerInch);
        const double scale = dotsPerInch > 96 ? 2.0 : 1.0;
        Resize(int32_t(1022 * scale), int32_t(743 * scale));
        const RCPtr<LControl> pad = Picture(u"padGroup", u"pad1");
        ASSERT_TRUE(pad);
        Click(pad);
        ASSERT_TRUE(EditPanelShown(u"pad"));
        // Down to the page's bottom, where the pad's selectors are.
        const RectD range = Holder()->GetScrollRange();
        Holder()->SetScrollOffset(PointT<double>(0, range.height));
        Pump();
        const RCPtr<LControl> page = Holder()->FindChildByName(WideString(u"userPresetEditor"));
        const RCPtr<LControl> host = page->FindChildByName(WideString(u"editPanel"));
        const RCPtr<LComboBox> color =
            FirstOf<LComboBox>(Named(host->FindChildByName(WideString(u"pad")), u"color1"));
        ASSERT_TRUE(color);
        Click(color);
        ASSERT_TRUE(color->IsOpen()) << "the COLOR list did not open";
        const RCPtr<LListBox> list = color->GetListBox();
        ASSERT_FALSE(list->IsScrollBarShown(1)) << "the COLOR list shows all its items";
        const PointT<double> before = Offset();
        const PointT<double> listAt = list->GetOriginInRoot();
        const PointT<int32_t> overList(int32_t(listAt.x + list->GetFrameRect().width / 2),
                                       int32_t(listAt.y + list->GetFrameRect().height / 2));
        const int32_t aimed = list->GetItemIndexAtPoint(PointT<int32_t>(
            int32_t(list->GetFrameRect().width / 2), int32_t(list->GetFrameRect().height / 2)));
        ASSERT_GE(aimed, 0);
        // Over the list, up and down; beside it (over the picture), both
        // ways and across.
        const PointT<int32_t> beside(int32_t(kPictureX * scale), int32_t(VisibleArea().y + 10 * scale));
        for (const auto& [point, modifiers, direction] :
             {std::tuple{overList, 0u, kWheelAwayFromUser},
              {overList, 0u, kWheelTowardsUser},
              {overList, uint32_t(kMouseModShift), kWheelTowardsUser},
              {beside, 0u, kWheelAwayFromUser},
              {beside, 0u, kWheelTowardsUser},
              {beside, uint32_t(kMouseModShift), kWheelAwayFromUser}})
        {
            for (int notch = 0; notch < 3; ++notch)
                Wheel(point.x, point.y, modifiers, direction);
            EXPECT_EQ(before.x, Offset().x) << point.x << "," << point.y << " direction " << direction;
            EXPECT_EQ(before.y, Offset().y) << point.x << "," << point.y << " direction " << direction;
            EXPECT_TRUE(color->IsOpen());
            EXPECT_EQ(listAt.y, list->GetOriginInRoot().y) << "the list moved";
            EXPECT_EQ(aimed,
                      list->GetItemIndexAtPoint(PointT<int32_t>(int32_t(list->GetFrameRect().width / 2),
                                                                int32_t(list->GetFrameRect().height / 2))))
                << "the item under the pointer changed";
        }
        // Closed, the wheel is the page's again.
        Key(VK::kEscape, 0);
        ASSERT_FALSE(color->IsOpen());
        Wheel(beside.x, beside.y, 0, kWheelAwayFromUser);
        EXPECT_LT(Offset().y, before.y) << "the page no longer scrolls";

        // A list with more items than it shows scrolls them under the wheel,
        // the page staying.
        const RCPtr<LComboBox> longer =
            FirstOf<LComboBox>(host, [](LComboBox& c) { return c.IsVisible(true) && c.GetItemCount() > 20; });
        ASSERT_TRUE(longer) << "no visible list of more than 20 items";
        LScrollView::BringIntoView(RCPtr<LControl>(longer));
        Pump();
        Click(longer);
        ASSERT_TRUE(longer->IsOpen());
        const RCPtr<LListBox> scrolling = longer->GetListBox();
        ASSERT_TRUE(scrolling->IsScrollBarShown(1));
        const PointT<double> page0 = Offset();
        const PointT<double> at = scrolling->GetOriginInRoot();
        const double top = scrolling->GetScrollOffset().y;
        Wheel(int32_t(at.x + 10 * scale), int32_t(at.y + 10 * scale), 0, kWheelTowardsUser);
        EXPECT_GT(scrolling->GetScrollOffset().y, top) << "the long list did not scroll";
        EXPECT_EQ(page0.y, Offset().y);
        EXPECT_EQ(page0.x, Offset().x);
        Key(VK::kEscape, 0);
        ASSERT_FALSE(longer->IsOpen());

        // The File menu open over the page: the wheel leaves the page.
        const RCPtr<LComboMenu> file =
            FirstOf<LComboMenu>(mainControl->FindChildByName(WideString(u"mainMenu")),
                                [](LComboMenu& m) { return m.IsVisible(true); });
        ASSERT_TRUE(file);
        const PointT<double> title = file->GetOriginInRoot();
        LeftClick(PointT<int32_t>(int32_t(title.x + 4 * scale), int32_t(title.y + 4 * scale)));
        ASSERT_TRUE(file->IsOpen()) << "the File menu did not open";
        const PointT<double> page1 = Offset();
        Wheel(beside.x, beside.y, 0, kWheelAwayFromUser);
        Wheel(beside.x, beside.y, 0, kWheelTowardsUser);
        Wheel(beside.x, beside.y, 0, kWheelTowardsUser);
        EXPECT_EQ(page1.y, Offset().y);
        EXPECT_TRUE(file->IsOpen());
        Key(VK::kEscape, 0);
    }
}

} // namespace SV_TEST_LOCAL
} // namespace DeviceViewTest
