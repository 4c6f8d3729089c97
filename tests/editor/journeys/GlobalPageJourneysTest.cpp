// The global-settings page in the real program, edited as a user does: the
// tab clicked, "Channel 16" picked in MIDI CHANNEL, -3 typed into OCTAVE.
// The engine then holds 0x10 at 9010 and 0x00 at 9014, and the page shows
// what it holds.
#include "JourneySupport.h"

#include "editor/panels/user/GlobalPresetEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/TextBox.h"

#include <X11/keysym.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

constexpr int32_t kChannelId = 9010;
constexpr int32_t kOctaveId = 9014;

RCPtr<LGlobalPresetEditPanel> GlobalPanel()
{
    LDeviceView* view = DeviceView();
    if (view == nullptr || !view->GetTabControl())
        return nullptr;
    return DynamicCastRCPtr<LGlobalPresetEditPanel>(
        view->GetTabControl()->GetPageByName(WideString(LDeviceView::kGlobalPageName)));
}

TEST(Journey, GlobalPageEndToEnd)
{
    TempHome home;
    InProcessEditor editor(home);
    RCPtr<LComboBox> channels;
    RCPtr<LListBox> list;
    RCPtr<LTextBox> octaveText;
    Bytes defaultChannel, defaultOctave;
    std::string shownChannel;
    double shownOctave = 0;

    const Steps steps = Join({
        StartSteps(),
        {{nullptr,
          [&] {
              defaultChannel = ValueOf(kChannelId);
              defaultOctave = ValueOf(kOctaveId);
          }}},
        ShowPage(LDeviceView::kGlobalPageName),
        // MIDI CHANNEL: the list opens on a click, "Channel 16" (the last
        // item) is clicked.
        {{[&] { return GlobalPanel() && GlobalPanel()->GetSetting(0) && GlobalPanel()->GetSetting(0)->IsVisible(true); },
          [&] {
              channels = GlobalPanel()->GetSetting(0)->GetComboBox();
              ASSERT_TRUE(channels);
              ClickControl(*MainWindow(), RCPtr<LControl>(channels));
          }},
         {[&] { return channels->IsOpen() && channels->GetListBox(); },
          [&] {
              list = channels->GetListBox();
              if (list->GetRowIndex(15) < 0)
                  Tap(XK_End);
          }},
         {[&] { return list->GetRowIndex(15) >= 0 && !MainWindow()->IsPaintPending(); },
          [&] { ClickControl(*MainWindow(), RCPtr<LControl>(list->GetRowControl(list->GetRowIndex(15)))); }},
         {[&] { return ValueOf(kChannelId) == Bytes{0x10}; }, nullptr}},
        // OCTAVE: its text replaced by "-3" and entered.
        {{nullptr,
          [&] {
              const auto box = DynamicCastRCPtr<LNumericUpDown>(GlobalPanel()->GetSetting(4)->GetParameterControl());
              ASSERT_TRUE(box && box->GetTextBox());
              octaveText = box->GetTextBox();
              ClickControl(*MainWindow(), RCPtr<LControl>(octaveText));
          }},
         {[&] { return octaveText->HasFocus(); },
          [&] {
              Tap(XK_End);
              for (int i = 0; i < 4; ++i)
                  Tap(XK_BackSpace);
              Type("-3");
              Tap(XK_Return);
          }},
         {[&] { return ValueOf(kOctaveId) == Bytes{0x00}; },
          [&] {
              {
                  const RCPtr<LComboBox> combo = GlobalPanel()->GetSetting(0)->GetComboBox();
                  shownChannel = Narrow(combo->GetItemText(combo->GetSelectedIndex()));
              }
              shownOctave = GlobalPanel()->GetSetting(4)->GetShownNumber();
          }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ(Bytes{0x01}, defaultChannel);
    EXPECT_EQ(Bytes{0x03}, defaultOctave);
    EXPECT_EQ("Channel 16", shownChannel);
    EXPECT_EQ(-3.0, shownOctave);
}

} // namespace
} // namespace Journey
