// Steps of the drop-down pick journeys, on the user page of the real
// program (X events only): pad NT:36's edit panel, its CHAN drop-down
// opened, the pointer rested on an entry, the wheel turned or keys pressed
// in the open list, and a click where the pointer rests; what the click set
// is read from the device model.
#pragma once

#include "UserPageSteps.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Scrollbar.h"
#include "framework/runtime/NotificationCenter.h"

#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>

namespace Journey
{
namespace DropDownPick
{

// Every notification posted so far has been delivered: the engine's value
// changes (and their echo to the panels) have reached the panels, so no
// late one shows a value in a list while it is open.
inline bool NothingPosted()
{
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();
    return center && center->GetQueuedCount() == 0 && !center->IsProcessing();
}

inline RCPtr<LComboBox> Chan()
{
    return DynamicCastRCPtr<LComboBox>(OnPage("editPanel/pad/midiChannel/comboBox"));
}

inline bool ChanOpen()
{
    const RCPtr<LComboBox> chan = Chan();
    return chan && chan->IsOpen();
}

// The parameter the CHAN drop-down edits (-1 while it has none).
inline int32_t ChanId()
{
    const auto* panel =
        dynamic_cast<LVariantBufferSetterParameterPanel*>(OnPage("editPanel/pad/midiChannel").Get());
    return panel != nullptr ? panel->GetParamDescriptor().paramID : -1;
}

// The item of the open list under a window point (-1: none).
inline int32_t ItemAt(const PointT<int32_t>& point)
{
    return Chan()->GetListBox()->GetItemIndexAtRootPoint(point);
}

// The middle of the open list's row showing an item, in window coordinates
// (-1, -1 when no row shows it).
inline PointT<int32_t> RowMiddle(int32_t item)
{
    const RCPtr<LListBox> list = Chan()->GetListBox();
    const RCPtr<LListBoxItem> row = list->GetRowControl(list->GetRowIndex(item));
    if (!row)
        return PointT<int32_t>(-1, -1);
    const PointT<double> at = row->GetOriginInRoot();
    const RectD& frame = row->GetFrameRect();
    return PointT<int32_t>(int32_t(at.x + frame.width / 2), int32_t(at.y + frame.height / 2));
}

inline void PointerTo(const PointT<int32_t>& point)
{
    const PointT<int32_t> at = OnScreen(*MainWindow(), point.x, point.y);
    MovePointer(at.x, at.y);
}

// One notch of the wheel towards the user (X button 5) over a window point.
inline Steps Notch(const PointT<int32_t>& point)
{
    return {{Painted, [&point]
             {
                 PointerTo(point);
                 Click(5);
             }}};
}

// What the journey saw.
struct Seen
{
    std::string padSummary;
    int32_t id = -1;
    Bytes before;
    // The wheel: the pointer rested on Channel 3, three notches down, a click.
    PointT<int32_t> rest{-1, -1};
    int32_t highlightedAtRest = -1;
    int32_t topAfterWheel = -1;
    int32_t underPointerAfterWheel = -1;
    int32_t highlightedAfterWheel = -1;
    Bytes afterWheelClick;
    int32_t chosenAfterWheel = -1;
    std::string textAfterWheel;
    // The keys: the pointer rested on Channel 8, Down twice, a click.
    PointT<int32_t> keyRest{-1, -1};
    int32_t highlightedAfterKeys = -1;
    int32_t underPointerAtKeyClick = -1;
    Bytes afterKeyClick;
    int32_t chosenAfterKeys = -1;
};

// Waits for the click that closed the list to reach the model: the list is
// shut, the window painted, the channel no longer the one before, and its
// change delivered back to the panel.
inline Steps ReadPick(Bytes& value, int32_t& chosen, std::string* text, const Bytes& before, Seen& seen)
{
    return {{[&seen, &before] {
                 return !ChanOpen() && Painted() && InputHandled() && ValueOf(seen.id) != before &&
                        NothingPosted();
             },
             [&value, &chosen, text, &seen]
             {
                 value = ValueOf(seen.id);
                 chosen = Chan()->GetSelectedIndex();
                 if (text != nullptr)
                     *text = Narrow(Chan()->GetLabelText());
             }}};
}

// Whether the CHAN drop-down shows whole in the page holder's visible area.
inline bool ChanInView()
{
    const RCPtr<LDeviceViewPageHolder> holder = PageHolder();
    const RCPtr<LComboBox> chan = Chan();
    if (!holder || !chan || !chan->IsVisible(true))
        return false;
    const PointT<double> area = holder->GetOriginInRoot();
    const RectD client = holder->GetClientRect();
    const PointT<double> at = chan->GetOriginInRoot();
    const RectD& frame = chan->GetFrameRect();
    return at.x >= area.x + client.x && at.y >= area.y + client.y &&
           at.x + frame.width <= area.x + client.x + client.width &&
           at.y + frame.height <= area.y + client.y + client.height;
}

// The wheel turned down over the page's vertical bar until the page has
// moved and the CHAN drop-down shows whole.
inline Steps ScrollTheChanIntoView()
{
    auto notches = std::make_shared<int>(0);
    return {{[=]
             {
                 const RCPtr<LDeviceViewPageHolder> holder = PageHolder();
                 if (!holder || !Painted() || !InputHandled())
                     return false;
                 if (holder->GetScrollOffset().y > 0 && ChanInView())
                     return true;
                 const RCPtr<LScrollbar> bar = holder->GetVBar();
                 if (++*notches > 200 || !bar || !holder->IsScrollBarShown(1))
                 {
                     ADD_FAILURE() << "the wheel did not bring CHAN into view";
                     return true;
                 }
                 const PointT<double> at = bar->GetOriginInRoot();
                 PointerTo(PointT<int32_t>(int32_t(at.x + bar->GetFrameRect().width / 2),
                                           int32_t(at.y + bar->GetFrameRect().height / 2)));
                 Click(5);
                 return false;
             },
             nullptr}};
}

// The window has seen the pointer at a point of the open list: the row
// there is its hover control.
inline bool PointerSeenOnRowAt(const PointT<int32_t>& point)
{
    const RCPtr<LListBox> list = ChanOpen() ? Chan()->GetListBox() : RCPtr<LListBox>();
    const int32_t item = list ? ItemAt(point) : -1;
    const RCPtr<LListBoxItem> row =
        item >= 0 ? list->GetRowControl(list->GetRowIndex(item)) : RCPtr<LListBoxItem>();
    return row && MainWindow()->GetRootWindow()->GetHoverControl().Get() == row.Get();
}

// Pad NT:36 chosen on the user page (the page scrolled down until CHAN
// shows when scrollPage); its CHAN drop-down opened, the pointer rested on
// Channel 3 and the wheel turned three notches down, then a click; opened
// again, the pointer rested on Channel 8, Down pressed twice, then a click.
// The window's picture after the wheel is written as pictures +
// "-chan-wheel".
inline Steps PickFromTheChannelList(bool scrollPage, const std::string& pictures, Seen& seen)
{
    const auto openChan = [] { return ClickUntil([] { return RCPtr<LControl>(Chan()); }, ChanOpen, "CHAN"); };
    return Join({
        ShowPage(LDeviceView::kUserPageName),
        ClickOnPageUntil("controlNavigation/padGroup/pad1/button",
                         [] { return OnPage("editPanel/pad") && OnPage("editPanel/pad")->IsVisible(true); }),
        scrollPage ? ScrollTheChanIntoView() : Steps{},
        // The panel shows the stored channel once the engine's values have
        // reached it.
        {{[]
          {
              return Painted() && NothingPosted() && ChanId() >= 0 &&
                     ListShowsStoredValue(RCPtr<LControl>(Chan()), ChanId());
          },
          [&seen]
          {
              seen.padSummary = TextOf("controlNavigation/padGroup/pad1/messageLabel");
              seen.id = ChanId();
              seen.before = ValueOf(seen.id);
          }}},
        // The wheel.
        openChan(),
        {{[] { return Painted() && ChanOpen(); },
          [&seen]
          {
              seen.rest = RowMiddle(3);
              PointerTo(seen.rest);
          }},
         {[&seen] { return Painted() && PointerSeenOnRowAt(seen.rest); },
          [&seen] { seen.highlightedAtRest = Chan()->GetListBox()->GetCurrentIndex(); }}},
        Notch(seen.rest),
        Notch(seen.rest),
        Notch(seen.rest),
        // (Three rows down, whatever the fault.)
        {{[] { return InputHandled() && Painted() && Chan()->GetListBox()->GetTopIndex() >= 3; },
          [&seen]
          {
              const RCPtr<LListBox> list = Chan()->GetListBox();
              seen.topAfterWheel = list->GetTopIndex();
              seen.underPointerAfterWheel = ItemAt(seen.rest);
              seen.highlightedAfterWheel = list->GetCurrentIndex();
          }}},
        WritePicture(pictures + "-chan-wheel"),
        {{Painted, [] { Click(1); }}},
        ReadPick(seen.afterWheelClick, seen.chosenAfterWheel, &seen.textAfterWheel, seen.before, seen),
        // The keys.
        openChan(),
        {{[] { return Painted() && ChanOpen(); },
          [&seen]
          {
              seen.keyRest = RowMiddle(8);
              PointerTo(seen.keyRest);
          }},
         {[&seen] { return Painted() && PointerSeenOnRowAt(seen.keyRest); },
          []
          {
              Tap(XK_Down);
              Tap(XK_Down);
          }},
         // (The highlight two entries on, whatever the fault.)
         {[] { return InputHandled() && Painted() && Chan()->GetListBox()->GetCurrentIndex() >= 10; },
          [&seen]
          {
              seen.highlightedAfterKeys = Chan()->GetListBox()->GetCurrentIndex();
              seen.underPointerAtKeyClick = ItemAt(seen.keyRest);
              Click(1);
          }}},
        ReadPick(seen.afterKeyClick, seen.chosenAfterKeys, nullptr, seen.afterWheelClick, seen),
    });
}

inline void ExpectTheClicksSetTheChannelsUnderThePointer(const Seen& seen)
{
    EXPECT_EQ("NT: 36", seen.padSummary);
    ASSERT_GE(seen.id, 0);
    EXPECT_EQ(Bytes{0}, seen.before) << "Global";
    ASSERT_NE(-1, seen.rest.x) << "no row showed Channel 3";
    EXPECT_EQ(3, seen.highlightedAtRest) << "the pointer resting on Channel 3 did not highlight it";
    EXPECT_EQ(3, seen.topAfterWheel) << "three notches scroll three rows";
    EXPECT_EQ(6, seen.underPointerAfterWheel);
    EXPECT_EQ(6, seen.highlightedAfterWheel) << "the highlight did not follow the entry under the pointer";
    EXPECT_EQ(Bytes{6}, seen.afterWheelClick) << "the click did not set the channel under the pointer";
    EXPECT_EQ(6, seen.chosenAfterWheel);
    EXPECT_EQ("Channel 6", seen.textAfterWheel);
    ASSERT_NE(-1, seen.keyRest.x) << "no row showed Channel 8";
    EXPECT_EQ(10, seen.highlightedAfterKeys);
    EXPECT_EQ(8, seen.underPointerAtKeyClick) << "the keys scrolled the list";
    EXPECT_EQ(Bytes{8}, seen.afterKeyClick) << "the click did not set the channel under the pointer";
    EXPECT_EQ(8, seen.chosenAfterKeys);
}

} // namespace DropDownPick
} // namespace Journey
