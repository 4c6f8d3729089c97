// The editor on a 1024 x 768 screen under a window manager, in both skins:
// the window opens smaller than the page, the page shows its scroll bars
// under the fixed menu bar and tabs, and the controls beyond the window's
// edges are reached with the wheel (Shift: across) or by dragging a bar's
// thumb, then selected with a click; an open drop-down list keeps the
// wheel from the page under it.  These tests run on an X screen of their
// own, of that size.
//
// With SV_JOURNEY_PICTURES naming a folder, the window's pictures are
// written there (to look at them; nothing compares them).
#include "editor/journeys/JourneySupport.h"

#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Scrollbar.h"

#include <X11/keysym.h>

#include <memory>

namespace Journey
{
namespace SV_TEST_LOCAL
{

// A control of a page by name, anywhere under the page.
RCPtr<LControl> OnPage(const char16_t* page, const char16_t* name)
{
    const RCPtr<LTabControl> tabs = DeviceView() ? DeviceView()->GetTabControl() : RCPtr<LTabControl>();
    const RCPtr<LControl> found = tabs ? tabs->GetPageByName(WideString(page)) : RCPtr<LControl>();
    return found ? FindNamed(found, name) : RCPtr<LControl>();
}

// The picture's "button" of a view on a page, under its group.
RCPtr<LControl> ViewButton(const char16_t* page, const char16_t* group, const char16_t* view)
{
    const RCPtr<LControl> parent = OnPage(page, group);
    const RCPtr<LControl> item = parent ? parent->FindChildByName(WideString(view)) : RCPtr<LControl>();
    return item ? item->FindChildByName(WideString(u"button")) : RCPtr<LControl>();
}

// The page holder's visible area (less its bars) in window coordinates.
RectD VisibleArea()
{
    const RCPtr<LDeviceViewPageHolder> holder = PageHolder();
    const PointT<double> origin = holder->GetOriginInRoot();
    const RectD client = holder->GetClientRect();
    return RectD(origin.x + client.x, origin.y + client.y, client.width, client.height);
}

bool InView(const RCPtr<LControl>& control)
{
    if (!control)
        return false;
    const PointT<double> at = control->GetOriginInRoot();
    const RectD area = VisibleArea();
    return at.x >= area.x && at.y >= area.y && at.x + control->GetFrameRect().width <= area.x + area.width &&
           at.y + control->GetFrameRect().height <= area.y + area.height;
}

// Whether the page's bottom edge (its edit-panel host's) shows.
bool BottomInView(const char16_t* page)
{
    const RCPtr<LControl> host = OnPage(page, u"editPanel");
    if (!host)
        return false;
    const RectD area = VisibleArea();
    return host->GetOriginInRoot().y + host->GetFrameRect().height == area.y + area.height;
}

// Whether a panel of a page's edit-panel host shows.
bool PanelShown(const char16_t* page, const char16_t* panel)
{
    const RCPtr<LControl> host = OnPage(page, u"editPanel");
    const RCPtr<LControl> found = host ? host->FindChildByName(WideString(panel)) : RCPtr<LControl>();
    return found && found->IsVisible(true);
}

// Turns the wheel (X button 5 towards the user, 4 away), with Shift held
// when across, over a point of the window, one notch a painted frame, until
// done() holds (at most 200 notches).
Steps WheelUntil(PointT<int32_t> point, unsigned button, bool across, std::function<bool()> done,
                 std::string what)
{
    auto notches = std::make_shared<int>(0);
    return {{[=]
             {
                 if (done())
                     return true;
                 if (!Painted())
                     return false;
                 if (++*notches > 200)
                 {
                     ADD_FAILURE() << "the wheel did not reach " << what;
                     return true;
                 }
                 const PointT<int32_t> at = OnScreen(*MainWindow(), point.x, point.y);
                 MovePointer(at.x, at.y);
                 if (across)
                     Key(XK_Shift_L, true);
                 Click(button);
                 if (across)
                     Key(XK_Shift_L, false);
                 return false;
             },
             nullptr}};
}

// Drags a bar's thumb with the left button by (dx, dy) pixels from its
// middle until done() holds once the button is up.
Steps DragThumb(std::function<RCPtr<LControl>()> thumb, int32_t dx, int32_t dy, std::function<bool()> done,
                std::string what)
{
    return DragUntil(
        [thumb](PointT<int32_t>& from)
        {
            const RCPtr<LControl> t = thumb();
            if (!t)
                return false;
            const PointT<double> at = t->GetOriginInRoot();
            from = OnScreen(*MainWindow(), int32_t(at.x + t->GetFrameRect().width / 2),
                            int32_t(at.y + t->GetFrameRect().height / 2));
            return true;
        },
        dx, dy, std::move(done), std::move(what));
}

RCPtr<LControl> Thumb(int32_t axis)
{
    const RCPtr<LDeviceViewPageHolder> holder = PageHolder();
    const RCPtr<LScrollbar> bar =
        holder ? (axis == 0 ? holder->GetHBar() : holder->GetVBar()) : RCPtr<LScrollbar>();
    return bar ? bar->GetThumb() : RCPtr<LControl>();
}

std::string Header(const char16_t* page, const char16_t* panel)
{
    const RCPtr<LControl> host = OnPage(page, u"editPanel");
    const RCPtr<LControl> found = host ? host->FindChildByName(WideString(panel)) : RCPtr<LControl>();
    const RCPtr<LControl> label = found ? found->FindChildByName(WideString(u"label")) : RCPtr<LControl>();
    return label ? Narrow(label->GetLabelText()) : std::string();
}

struct Seen
{
    RectL client;
    bool vertical = false;
    bool horizontal = false;
    bool faderOutside = false;
    bool soloOutside = false;
    RectD tabs;
    PointT<double> beforeClick;
    PointT<double> afterClick;
    std::string faderHeader;
    std::string soloHeader;
    bool bottomInView = false;
};

// The first look: the window's size, the bars and what lies outside.
Steps ReadStart(Seen& seen)
{
    return {{[] { return Painted() && PageHolder(); },
             [&seen]
             {
                 MainWindow()->GetClientRect(seen.client);
                 seen.vertical = PageHolder()->IsScrollBarShown(1);
                 seen.horizontal = PageHolder()->IsScrollBarShown(0);
                 seen.faderOutside =
                     !InView(ViewButton(LDeviceView::kUserPageName, u"sliderGroup", u"slider9"));
                 const RCPtr<LControl> strip =
                     DeviceView()->GetTabControl()->FindChildByName(WideString(u"buttonHolder"));
                 const PointT<double> at = strip->GetOriginInRoot();
                 seen.tabs = RectD(at.x, at.y, strip->GetFrameRect().width, strip->GetFrameRect().height);
             }}};
}

// A point over the user page's picture where no control takes the wheel.
PointT<int32_t> OverPicture(double scale)
{
    return PointT<int32_t>(int32_t(740 * scale), int32_t(300 * scale));
}

TEST(Journey, OnA1024By768ScreenTheWheelReachesTheFadersAndTracksBeyondTheWindow)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 96.0; };
    Seen seen;
    const auto fader9 = [] { return ViewButton(LDeviceView::kUserPageName, u"sliderGroup", u"slider9"); };
    const auto solo8 = [] { return ViewButton(LDeviceView::kDawPageName, u"soloGroup", u"button8"); };
    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kUserPageName),
        ReadStart(seen),
        WritePicture("skin1-1022x743-start"),
        // Across with Shift and the wheel until the ninth fader shows whole.
        WheelUntil(
            OverPicture(1), 5, true, [&] { return InView(fader9()); }, "the ninth fader"),
        {{Painted, [&] { seen.beforeClick = PageHolder()->GetScrollOffset(); }}},
        ClickUntil(
            fader9, [] { return PanelShown(LDeviceView::kUserPageName, u"slider"); }, "the ninth fader"),
        {{[] { return Painted() && PanelShown(LDeviceView::kUserPageName, u"slider"); },
          [&]
          {
              seen.afterClick = PageHolder()->GetScrollOffset();
              seen.faderHeader = Header(LDeviceView::kUserPageName, u"slider");
          }}},
        // Down to the end: the edit panel's bottom edge shows.
        WheelUntil(
            OverPicture(1), 5, false,
            [] { return PageHolder()->GetScrollOffset().y == PageHolder()->GetScrollRange().height; },
            "the page's bottom"),
        {{Painted, [&] { seen.bottomInView = BottomInView(LDeviceView::kUserPageName); }}},
        WritePicture("skin1-1022x743-scrolled-fader9"),
        // The DAW page, back at the page's start: the eighth track's SOLO
        // button lies beyond the right edge until the wheel brings it.
        ShowPage(LDeviceView::kDawPageName),
        WheelUntil(
            OverPicture(1), 4, false, [] { return PageHolder()->GetScrollOffset().y == 0; },
            "the page's top"),
        WheelUntil(
            OverPicture(1), 4, true, [] { return PageHolder()->GetScrollOffset().x == 0; },
            "the page's left"),
        {{Painted, [&] { seen.soloOutside = !InView(solo8()); }}},
        WheelUntil(
            OverPicture(1), 5, true, [&] { return InView(solo8()); }, "the eighth SOLO button"),
        ClickUntil(
            solo8, [] { return PanelShown(LDeviceView::kDawPageName, u"buttonEditPanel"); },
            "the eighth SOLO button"),
        {{[] { return Painted() && PanelShown(LDeviceView::kDawPageName, u"buttonEditPanel"); },
          [&] { seen.soloHeader = Header(LDeviceView::kDawPageName, u"buttonEditPanel"); }}},
        WritePicture("skin1-1022x743-daw-solo8"),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_LT(seen.client.width, 1200);
    EXPECT_LT(seen.client.height, 850);
    EXPECT_TRUE(seen.vertical);
    EXPECT_TRUE(seen.horizontal);
    EXPECT_TRUE(seen.faderOutside) << "the ninth fader showed whole at the start";
    // The tabs stay at the top, under the menu bar.
    EXPECT_EQ(20.0, seen.tabs.y);
    EXPECT_EQ(seen.beforeClick.x, seen.afterClick.x) << "the click moved the page";
    EXPECT_EQ(seen.beforeClick.y, seen.afterClick.y) << "the click moved the page";
    EXPECT_NE(std::string::npos, seen.faderHeader.find('9')) << seen.faderHeader;
    EXPECT_TRUE(seen.bottomInView);
    EXPECT_TRUE(seen.soloOutside) << "the eighth SOLO button showed whole at the start";
    EXPECT_NE(std::string::npos, seen.soloHeader.find('8')) << seen.soloHeader;
}

TEST(Journey, OnA1024By768ScreenTheLargeSkinsBarsAreDraggedToTheNinthFader)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 192.0; };
    Seen seen;
    int32_t skin = -1;
    const auto fader9 = [] { return ViewButton(LDeviceView::kUserPageName, u"sliderGroup", u"slider9"); };
    const auto atEnd = [](int32_t axis)
    {
        return [axis]
        {
            const RCPtr<LDeviceViewPageHolder> holder = PageHolder();
            const RectD range = holder->GetScrollRange();
            return axis == 0 ? holder->GetScrollOffset().x == range.width
                             : holder->GetScrollOffset().y == range.height;
        };
    };
    const Steps steps = Join({
        StartSteps(),
        {{nullptr, [&] { skin = App()->GetControlFactory()->GetCurrentSkinIndex(); }}},
        MadeAsSmallAsTheNormalSkinsWindow(),
        ShowPage(LDeviceView::kUserPageName),
        ReadStart(seen),
        WritePicture("highdpi-1022x743-start"),
        // Each thumb dragged past its bar's end.
        DragThumb([] { return Thumb(0); }, 1000, 0, atEnd(0), "across"),
        ClickUntil(
            fader9, [] { return PanelShown(LDeviceView::kUserPageName, u"slider"); }, "the ninth fader"),
        {{[] { return Painted() && PanelShown(LDeviceView::kUserPageName, u"slider"); },
          [&] { seen.faderHeader = Header(LDeviceView::kUserPageName, u"slider"); }}},
        WritePicture("highdpi-1022x743-fader9"),
        DragThumb([] { return Thumb(1); }, 0, 1000, atEnd(1), "down"),
        {{Painted, [&] { seen.bottomInView = BottomInView(LDeviceView::kUserPageName); }}},
        WritePicture("highdpi-1022x743-scrolled-fader9"),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ(0, skin) << "\"HighDPI\"";
    EXPECT_LT(seen.client.width, 2400);
    EXPECT_TRUE(seen.vertical);
    EXPECT_TRUE(seen.horizontal);
    EXPECT_TRUE(seen.faderOutside);
    EXPECT_EQ(40.0, seen.tabs.y);
    EXPECT_NE(std::string::npos, seen.faderHeader.find('9')) << seen.faderHeader;
    EXPECT_TRUE(seen.bottomInView);
}

// The pad panel's first COLOR drop-down on the user page.
RCPtr<LComboBox> PadColor()
{
    const RCPtr<LControl> host = OnPage(LDeviceView::kUserPageName, u"editPanel");
    const RCPtr<LControl> pad = host ? host->FindChildByName(WideString(u"pad")) : RCPtr<LControl>();
    const RCPtr<LControl> color = pad ? FindNamed(pad, u"color1") : RCPtr<LControl>();
    return DynamicCastRCPtr<LComboBox>(color ? color->FindChildByName(WideString(u"comboBox"))
                                             : RCPtr<LControl>());
}

bool PadColorOpen()
{
    const RCPtr<LComboBox> color = PadColor();
    return color && color->IsOpen();
}

// The item of a list under a window point (-1: none).
int32_t ItemAt(const RCPtr<LListBox>& list, PointT<int32_t> point)
{
    const PointT<double> at = list->GetOriginInRoot();
    return list->GetItemIndexAtPoint(PointT<int32_t>(point.x - int32_t(at.x), point.y - int32_t(at.y)));
}

// Turns the wheel count notches over a window point (X button 4 away from
// the user, 5 towards), then waits until the program has handled them and
// painted what came of them.
Steps Notches(std::function<PointT<int32_t>()> point, unsigned button, int count)
{
    Steps steps;
    for (int i = 0; i < count; ++i)
    {
        steps.push_back({Painted, [point, button]
                         {
                             const PointT<int32_t> p = point();
                             const PointT<int32_t> at = OnScreen(*MainWindow(), p.x, p.y);
                             MovePointer(at.x, at.y);
                             Click(button);
                         }});
    }
    steps.push_back({[] { return InputHandled() && Painted(); }, nullptr});
    return steps;
}

struct ListSeen
{
    bool scrolledToBottom = false;
    PointT<double> pageAtOpen;
    PointT<int32_t> overList;
    PointT<int32_t> beside;
    double listY = 0;
    int32_t aimed = -1;
    // After three notches up over the list.
    PointT<double> pageAfterList;
    double listYAfter = 0;
    int32_t aimedAfter = -1;
    bool openAfterList = false;
    // After notches up and down beside it.
    PointT<double> pageAfterBeside;
    bool openAfterBeside = false;
    // Once it is closed.
    PointT<double> pageAfterClose;
};

// Pad NT:36 selected, the page scrolled to its bottom, the pad's first
// COLOR drop-down opened; the wheel turned over the open list, then beside
// it, then once more after Escape closed the list.
Steps TurnTheWheelOverAnOpenList(double scale, const std::string& pictures, ListSeen& seen)
{
    const auto pad1 = [] { return ViewButton(LDeviceView::kUserPageName, u"padGroup", u"pad1"); };
    return Join({
        ShowPage(LDeviceView::kUserPageName),
        ClickUntil(
            pad1, [] { return PanelShown(LDeviceView::kUserPageName, u"pad"); }, "pad NT:36"),
        DragThumb([] { return Thumb(1); }, 0, int32_t(1000 * scale),
                  [] { return PageHolder()->GetScrollOffset().y == PageHolder()->GetScrollRange().height; },
                  "down to the page's bottom"),
        {{Painted, [&seen] { seen.scrolledToBottom = PageHolder()->GetScrollRange().height > 0; }}},
        ClickUntil([] { return RCPtr<LControl>(PadColor()); }, PadColorOpen, "the COLOR drop-down"),
        {{[] { return Painted() && PadColorOpen(); },
          [&seen, scale]
          {
              const RCPtr<LListBox> list = PadColor()->GetListBox();
              const PointT<double> at = list->GetOriginInRoot();
              const RectD& frame = list->GetFrameRect();
              seen.pageAtOpen = PageHolder()->GetScrollOffset();
              seen.listY = at.y;
              seen.overList =
                  PointT<int32_t>(int32_t(at.x + frame.width / 2), int32_t(at.y + frame.height / 2));
              // Beside the list, over the page: the pad panel's empty part
              // left of the list's bottom, below the panel's fields, which
              // leaves the wheel to the page.
              const RCPtr<LControl> host = OnPage(LDeviceView::kUserPageName, u"editPanel");
              const RCPtr<LControl> title =
                  host->FindChildByName(WideString(u"pad"))->FindChildByName(WideString(u"label"));
              seen.beside = PointT<int32_t>(int32_t(title->GetOriginInRoot().x + 20 * scale),
                                            int32_t(at.y + frame.height - 10 * scale));
          }}},
        // The pointer over the list's middle; the item there is the one the
        // user aims at.
        {{Painted,
          [&seen]
          {
              const PointT<int32_t> at = OnScreen(*MainWindow(), seen.overList.x, seen.overList.y);
              MovePointer(at.x, at.y);
          }},
         {[] { return InputHandled() && Painted(); },
          [&seen] { seen.aimed = ItemAt(PadColor()->GetListBox(), seen.overList); }}},
        WritePicture(pictures + "-list-open"),
        Notches([&seen] { return seen.overList; }, 4, 3),
        {{nullptr,
          [&seen]
          {
              seen.pageAfterList = PageHolder()->GetScrollOffset();
              seen.openAfterList = PadColorOpen();
              if (seen.openAfterList)
              {
                  seen.listYAfter = PadColor()->GetListBox()->GetOriginInRoot().y;
                  seen.aimedAfter = ItemAt(PadColor()->GetListBox(), seen.overList);
              }
          }}},
        WritePicture(pictures + "-list-after-wheel"),
        Notches([&seen] { return seen.beside; }, 4, 2),
        Notches([&seen] { return seen.beside; }, 5, 2),
        {{nullptr,
          [&seen]
          {
              seen.pageAfterBeside = PageHolder()->GetScrollOffset();
              seen.openAfterBeside = PadColorOpen();
          }}},
        {{Painted, [] { Tap(XK_Escape); }}},
        {{[] { return Painted() && !PadColorOpen(); }, nullptr}},
        Notches([&seen] { return seen.beside; }, 4, 1),
        {{nullptr, [&seen] { seen.pageAfterClose = PageHolder()->GetScrollOffset(); }}},
    });
}

void ExpectTheListKeptTheWheel(const ListSeen& seen)
{
    EXPECT_TRUE(seen.scrolledToBottom);
    EXPECT_GE(seen.aimed, 0) << "no item under the pointer";
    EXPECT_TRUE(seen.openAfterList) << "the wheel closed the list";
    EXPECT_EQ(seen.pageAtOpen.y, seen.pageAfterList.y) << "the wheel over the list scrolled the page";
    EXPECT_EQ(seen.pageAtOpen.x, seen.pageAfterList.x);
    EXPECT_EQ(seen.listY, seen.listYAfter) << "the list moved";
    EXPECT_EQ(seen.aimed, seen.aimedAfter) << "the item under the pointer changed";
    EXPECT_EQ(seen.pageAtOpen.y, seen.pageAfterBeside.y) << "the wheel beside the list scrolled the page";
    EXPECT_TRUE(seen.openAfterBeside);
    EXPECT_LT(seen.pageAfterClose.y, seen.pageAtOpen.y) << "with the list closed the wheel no longer scrolls";
}

TEST(Journey, OnA1024By768ScreenAnOpenDropDownListKeepsTheWheelFromThePage)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 96.0; };
    ListSeen seen;
    EXPECT_EQ(0, editor.Run(Join(
                     {StartSteps(), TurnTheWheelOverAnOpenList(1, "skin1-1022x743", seen), ExitSteps()})));
    ExpectTheListKeptTheWheel(seen);
}

TEST(Journey, OnA1024By768ScreenTheLargeSkinsOpenDropDownListKeepsTheWheelFromThePage)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 192.0; };
    ListSeen seen;
    const Steps steps = Join({
        StartSteps(),
        MadeAsSmallAsTheNormalSkinsWindow(),
        TurnTheWheelOverAnOpenList(2, "highdpi-1022x743", seen),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    ExpectTheListKeptTheWheel(seen);
}

// A window cut in height only: on a 1366 x 768 screen, one of the
// commonest laptop screens, the window opens as wide as the page and its
// vertical bar, so no bar runs across; it cannot be made wider than that,
// and the wheel still scrolls the page down.
TEST(Journey, OnA1366By768ScreenTheWindowCutInHeightShowsOnlyTheVerticalBar)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 96.0; };
    Seen seen;
    RectL narrower;
    RectL widened;
    bool horizontalAfter = true;
    const auto clientWidth = []
    {
        RectL client;
        MainWindow()->GetClientRect(client);
        return client.width;
    };
    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kUserPageName),
        {{MainWindowSettled, nullptr}},
        ReadStart(seen),
        WritePicture("skin1-1366x768-start"),
        WheelUntil(
            OverPicture(1), 5, false, [] { return PageHolder()->GetScrollOffset().y > 0; }, "a step down"),
        // Made narrower, then asked for more than the page and its bar.
        {{Painted, [] { gtk_window_resize(GTK_WINDOW(MainWindow()->GetGtkWindow()), 1100, 700); }},
         {[&] { return Painted() && clientWidth() == 1100; },
          [&]
          {
              MainWindow()->GetClientRect(narrower);
              gtk_window_resize(GTK_WINDOW(MainWindow()->GetGtkWindow()), 1300, 700);
          }},
         {[&] { return Painted() && clientWidth() != 1100; },
          [&]
          {
              MainWindow()->GetClientRect(widened);
              horizontalAfter = PageHolder()->IsScrollBarShown(0);
          }}},
        WritePicture("skin1-1366x768-widened"),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ(1212, seen.client.width) << "the page (1200) and the vertical bar (12)";
    EXPECT_LT(seen.client.height, 850);
    EXPECT_TRUE(seen.vertical);
    EXPECT_FALSE(seen.horizontal) << "a bar runs across";
    EXPECT_FALSE(seen.faderOutside) << "the ninth fader is cut at the start";
    EXPECT_EQ(1100, narrower.width);
    EXPECT_EQ(1212, widened.width) << "the window grew beyond the page and its bar";
    EXPECT_FALSE(horizontalAfter);
}

} // namespace SV_TEST_LOCAL
} // namespace Journey
