// The global-settings page in the real program, edited as a user does: the
// tab clicked, "Channel 16" picked in MIDI CHANNEL, -3 typed into OCTAVE.
// The engine then holds 0x10 at 9010 and 0x00 at 9014, and the page shows
// what it holds.  Its File items load and save are greyed, yet Ctrl+O and
// Ctrl+S load and save there as on the user page.
#include "JourneySupport.h"

#include "framework/runtime/NotificationId.h"

#include "editor/panels/user/GlobalPresetEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/TextBox.h"

#include <algorithm>
#include <utility>

#include <X11/keysym.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

// The ids that the steps read through ValueOf. Both values are a single byte here, but not coded
// alike: "Channel 16" is stored as its own number, 0x10, while octave -3 is stored as 0x00.
constexpr int32_t kChannelId = 9010;
constexpr int32_t kOctaveId = 9014;

// Looked up afresh on each call, so a step can use it as a condition: it is null until the device
// view and its tab control exist, and also when the page of that name is of another type.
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
    // These outlive the steps because the lambdas capture them by reference: a control found in
    // one step is clicked or asked about in a later one, and the checks after Run read the rest.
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
              // Read before anything is edited, so the checks at the end can tell the values the
              // engine started with from the ones the page wrote.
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
              // The list shows a part of its items at a time. Item 15 is the sixteenth, and a
              // negative row index means it has no row to click yet, so End scrolls the list to
              // it; the next step waits for that row.
              list = channels->GetListBox();
              if (list->GetRowIndex(15) < 0)
                  Tap(XK_End);
          }},
         {[&] { return list->GetRowIndex(15) >= 0 && Painted(); },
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
              // End puts the caret after the text, and four BackSpaces then remove up to four
              // characters, so nothing of the old number is left in front of "-3". Return is what
              // enters the typed number.
              Tap(XK_End);
              for (int i = 0; i < 4; ++i)
                  Tap(XK_BackSpace);
              Type("-3");
              Tap(XK_Return);
          }},
         {[&] { return ValueOf(kOctaveId) == Bytes{0x00}; },
          [&] {
              {
                  // Read back from the controls after the engine has the values, which checks the
                  // opposite way from the edit: byte 0x10 must appear as "Channel 16" and byte
                  // 0x00 as -3.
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

namespace fs = std::filesystem;

// The values of a preset file's records by id (empty where it has none).
std::vector<Bytes> DecodeValues(const Bytes& file)
{
    // One slot for each id from 0 to 9021, the same layout as Snapshot, so the two vectors can be
    // compared directly. A record with a larger id is dropped, and of two records with one id the
    // later wins.
    std::vector<Bytes> values(9022);
    for (FileRecord& record : ReadRecords(file))
        if (record.id < values.size())
            values[record.id] = std::move(record.value);
    return values;
}

// What a file chooser looked like, copied out while it was up: the widget is gone by the time the
// checks run. The action starts at -1, which is no GTK action, so an unread entry cannot pass for
// an Open chooser.
struct ChooserSeen
{
    int action = -1;
    std::string title;
    std::string filter;
};

ChooserSeen See(GtkWidget* chooser)
{
    ChooserSeen seen;
    seen.action = int(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)));
    seen.title = gtk_window_get_title(GTK_WINDOW(chooser));
    // The filter and its name may each be null; both cases give an empty string, which then fails
    // the comparison with the expected filter text.
    GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
    const gchar* name = filter != nullptr ? gtk_file_filter_get_name(filter) : nullptr;
    seen.filter = name != nullptr ? name : "";
    return seen;
}

TEST(Journey, OnTheGlobalPageCtrlOAndCtrlSLoadAndSaveAsOnTheUserPage)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    // Typed in lower case (the extension matches in either case).
    const fs::path file = home.documents / "shifted.velunarpro49userpreset";
    const fs::path saved = home.documents / (std::string("g") + kUserExtension);

    std::vector<Bytes> defaults;
    std::vector<Bytes> shifted;
    std::vector<std::string> menuIds;
    std::vector<bool> menuEnabled;
    std::vector<ChooserSeen> choosers;
    // The counts start at -1 so that a step that never ran fails the check for 0 instead of
    // passing it.
    int userMismatches = -1;
    int othersChanged = -1;
    std::vector<Bytes> atSave;
    Bytes written;

    const Steps steps = Join({
        StartSteps(),
        {{nullptr,
          [&] {
              defaults = Snapshot();
              // The file holds shifted values for all ids, the DAW and global ones too, so a load
              // that took too much would show. Value 0 serves as the sign that the load arrived:
              // with salt 5 its first byte becomes (b + 5) & 0x7F, which never equals b.
              shifted = Shifted(defaults, 5);
              WriteFile(file, EncodePresetFile(shifted));
          }}},
        ShowPage(LDeviceView::kGlobalPageName),
        InspectMenu(0,
                    [&](const std::vector<std::string>& ids, const std::vector<bool>& enabled) {
                        menuIds = ids;
                        menuEnabled = enabled;
                    }),
        // Ctrl+O at once: the chooser opens (and is cancelled).
        RefocusMain(),
        {{nullptr, [] { Chord({XK_Control_L}, XK_o); }}},
        {{[] { return Chooser() != nullptr; }, [&] { choosers.push_back(See(Chooser())); }}},
        CancelChooser(),
        // After a click into the page, Ctrl+O loads the file: only the
        // user-preset values change.
        RefocusMain(),
        {{nullptr,
          [] {
              ClickControl(*MainWindow(), GlobalPanel());
              Chord({XK_Control_L}, XK_o);
          }}},
        AnswerChooser(file.filename().string(), [&](GtkWidget* chooser) { choosers.push_back(See(chooser)); }),
        {{[&] { return Chooser() == nullptr && ValueOf(0) == shifted[0]; },
          [&] {
              // The ranges exclude their end: ids 0 to 3879 must now match the file, and ids 3880
              // to 9021 must still match the defaults.
              userMismatches = Mismatches(shifted, 0, 3880);
              othersChanged = Mismatches(defaults, 3880, 9022);
          }}},
        // Ctrl+S saves every value under the user-preset extension.
        RefocusMain(),
        {{nullptr,
          [&] {
              // Taken just before the save, so the written file is compared with what the engine
              // held at that moment, a mix of loaded user values and default others.
              atSave = Snapshot();
              Chord({XK_Control_L}, XK_s);
          }}},
        AnswerChooser("g", [&](GtkWidget* chooser) { choosers.push_back(See(chooser)); }),
        {{[&] { return Chooser() == nullptr && fs::exists(saved); }, [&] { written = ReadFile(saved); }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    // The menu greys load and save on this page.
    for (const char* id : {"NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "NID_MENU_FILE_SAVE_PRESET_TO_FILE"})
    {
        // The ids and the enabled flags come from the menu in the same order, so the position
        // found in one is the index into the other.
        const auto at = std::find(menuIds.begin(), menuIds.end(), id);
        ASSERT_NE(menuIds.end(), at) << id;
        EXPECT_FALSE(menuEnabled[size_t(at - menuIds.begin())]) << id;
    }

    const std::string filter = std::string("Control Panel Settings (*") + kUserExtension + ")";
    ASSERT_EQ(3u, choosers.size());
    // The choosers were noted in the order they opened: the cancelled Ctrl+O, the Ctrl+O that
    // loaded, then Ctrl+S at index 2.
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(int(GTK_FILE_CHOOSER_ACTION_OPEN), choosers[i].action);
        EXPECT_EQ("Load Preset", choosers[i].title);
        EXPECT_EQ(filter, choosers[i].filter);
    }
    EXPECT_EQ(int(GTK_FILE_CHOOSER_ACTION_SAVE), choosers[2].action);
    EXPECT_EQ("Save Preset", choosers[2].title);
    EXPECT_EQ(filter, choosers[2].filter);

    EXPECT_EQ(0, userMismatches) << "the load takes every user-preset value";
    EXPECT_EQ(0, othersChanged) << "and no DAW or global value";

    // The size follows from the format: a 12-byte header, 9,022 record headers of 24 bytes
    // (216,528) and 9,036 bytes of values make 225,576.
    ASSERT_EQ(225576u, written.size());
    EXPECT_EQ(atSave, DecodeValues(written)) << "the save writes all 9,022 values";
}

} // namespace
} // namespace Journey
