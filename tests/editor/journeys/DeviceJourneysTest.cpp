// Sending to and retrieving from the emulated keyboard as a user does: the
// items follow the keyboard's presence, the user page's dialogs choose the
// keyboard's preset slot, the DAW and global pages transfer at once, a
// greyed item's hot key does nothing, a failed transfer says so and changes
// nothing, and the dialogs answer Escape, Return and Space under a window
// manager.
#include "JourneySupport.h"

#include "editor/midi/MidiManager.h"
#include "framework/controls/ComboBox.h"
#include "framework/runtime/NotificationId.h"

#include <X11/keysym.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

bool Connected()
{
    return App() != nullptr && App()->GetMidiManager() && App()->GetMidiManager()->IsConnected();
}

// The enabled state of the send and retrieve items in the File menu.
struct TransferItems
{
    int send = -1;
    int retrieve = -1;
};

Steps ReadTransferItems(TransferItems& out)
{
    return InspectMenu(0, [&out](const std::vector<std::string>& ids, const std::vector<bool>& enabled) {
        for (size_t i = 0; i < ids.size(); ++i)
        {
            if (ids[i] == "NID_MENU_FILE_SEND_PRESET_TO_DEVICE")
                out.send = enabled[i] ? 1 : 0;
            if (ids[i] == "NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE")
                out.retrieve = enabled[i] ? 1 : 0;
        }
    });
}

// The transfer dialog is up and painted.
std::function<bool()> DialogShown(const char16_t* name)
{
    return [name] { return WindowReady(name) != nullptr; };
}

// Chooses the slot in the dialog's combo box by keys: a click opens its
// list on the current item, Down moves, Return takes.
Steps ChooseSlot(const char16_t* dialog, int32_t slot)
{
    auto combo = std::make_shared<RCPtr<LComboBox>>();
    return {{DialogShown(dialog),
             [dialog, combo] {
                 Platform::OSWindow* window = WindowShowing(dialog);
                 *combo = DynamicCastRCPtr<LComboBox>(FindNamed(window->GetRootWindow()->GetRootControl(), u"comboBox"));
                 ASSERT_TRUE(*combo);
                 ClickControl(*window, RCPtr<LControl>(*combo));
             }},
            {[combo] { return *combo && (*combo)->IsOpen(); },
             [slot, combo] {
                 for (int32_t i = (*combo)->GetSelectedIndex(); i < slot; ++i)
                     Tap(XK_Down);
                 Tap(XK_Return);
             }},
            {[combo, slot] { return !(*combo)->IsOpen() && (*combo)->GetSelectedIndex() == slot; }, nullptr}};
}

Steps ClickDialogButton(const char16_t* dialog, const char16_t* button)
{
    return {{DialogShown(dialog), [dialog, button] {
                 Platform::OSWindow* window = WindowShowing(dialog);
                 ClickControl(*window, FindNamed(window->GetRootWindow()->GetRootControl(), button));
             }}};
}

// The transfer dialog is up, painted, with the keyboard.
std::function<bool()> DialogWithKeyboard(const char16_t* name)
{
    return [name] {
        return DialogShown(name)() && gtk_window_has_toplevel_focus(GTK_WINDOW(WindowShowing(name)->GetGtkWindow()));
    };
}

// The name of a dialog's focus control ("" without one).
std::string FocusIn(const char16_t* dialog)
{
    Platform::OSWindow* window = WindowShowing(dialog);
    const RCPtr<LControl> focus = window != nullptr ? window->GetRootWindow()->GetFocusControl() : RCPtr<LControl>();
    return focus ? Narrow(focus->GetName()) : std::string();
}

// Tab, as often as it takes, until the focus is on the control of that name.
Steps TabTo(const char16_t* dialog, std::string name)
{
    auto last = std::make_shared<gint64>(0);
    return {{[dialog, name, last] {
                 if (FocusIn(dialog) == name)
                     return true;
                 const gint64 now = g_get_monotonic_time();
                 if (now - *last > 300000)
                 {
                     *last = now;
                     Tap(XK_Tab);
                 }
                 return false;
             },
             nullptr}};
}

// From now on the emulated keyboard answers no request.
void AnswerNoRequest(InProcessEditor& editor)
{
    Platform::EmulatedKeyboardFaults faults;
    faults.noReply = true;
    editor.keyboard->SetFaults(faults);
}

// Once the dialog has the keyboard, Tab to its button and press it by key.
Steps PressByKey(const char16_t* dialog, const std::string& button, unsigned long keysym)
{
    return Join({{{DialogWithKeyboard(dialog), nullptr}},
                 TabTo(dialog, button),
                 {{nullptr, [keysym] { Tap(keysym); }}}});
}

// Lets the program run for a moment (a close it was wrongly asked for
// would take effect meanwhile).
Steps Pause(int ms)
{
    auto since = std::make_shared<gint64>(0);
    return {{nullptr, [since] { *since = g_get_monotonic_time(); }},
            {[since, ms] { return g_get_monotonic_time() - *since >= gint64(ms) * 1000; }, nullptr}};
}

Steps Gone(const char16_t* dialog)
{
    return {{[dialog] { return WindowShowing(dialog) == nullptr; }, nullptr}};
}

// The send and retrieve dialogs have the keyboard (the window manager gives
// it them): Escape closes them as Cancel does (an open slot list closes
// first), Return and Space press the focused button.  While the box of a
// failed retrieve is up, Escape closes the box only: the dialog stays for
// another try.  A dialog closed so sends nothing.
TEST(Journey, J4_TheTransferDialogsAnswerEscapeReturnAndSpace)
{
    SV_REQUIRE_DISPLAY();
    const char16_t* const send = LDeviceView::kSendDialogName;
    const char16_t* const retrieve = LDeviceView::kRetrieveDialogName;
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    auto combo = std::make_shared<RCPtr<LComboBox>>();
    bool listClosedAlone = false;
    bool stayedAfterBox = false;
    BoxText retrieved;
    BoxText failed;
    const auto sendDialog = [] { Chord({XK_Control_L, XK_Shift_L}, XK_s); };
    const auto retrieveDialog = [] { Chord({XK_Control_L, XK_Shift_L}, XK_r); };
    const Steps steps = Join({
        StartSteps(),
        // Escape, at once.
        {{Connected, sendDialog}},
        {{DialogWithKeyboard(send), [] { Tap(XK_Escape); }}},
        Gone(send),
        // Escape with the slot list open: the list closes, then the dialog.
        RefocusMain(),
        {{nullptr, sendDialog}},
        {{DialogWithKeyboard(send),
          [combo, send] {
              Platform::OSWindow* window = WindowShowing(send);
              *combo = DynamicCastRCPtr<LComboBox>(FindNamed(window->GetRootWindow()->GetRootControl(), u"comboBox"));
              ASSERT_TRUE(*combo);
              ClickControl(*window, RCPtr<LControl>(*combo));
          }}},
        {{[combo] { return (*combo)->IsOpen(); }, [] { Tap(XK_Escape); }}},
        {{[combo] { return !(*combo)->IsOpen(); }, nullptr}},
        Pause(500),
        {{nullptr,
          [&] {
              listClosedAlone = WindowShowing(send) != nullptr;
              Tap(XK_Escape);
          }}},
        Gone(send),
        // Space on Cancel.
        RefocusMain(),
        {{nullptr, sendDialog}},
        PressByKey(send, "buttonCancel", XK_space),
        Gone(send),
        // Return on GET retrieves.
        RefocusMain(),
        {{nullptr, retrieveDialog}},
        PressByKey(retrieve, "getButton", XK_Return),
        CloseMessageBoxByKey(retrieved, XK_Return),
        Gone(retrieve),
        // Space on GET with a keyboard that does not answer: Escape closes
        // the failure's box, the dialog stays; Escape again closes it.
        RefocusMain(),
        {{nullptr,
          [&] {
              AnswerNoRequest(editor);
              retrieveDialog();
          }}},
        PressByKey(retrieve, "getButton", XK_space),
        CloseMessageBoxByKey(failed, XK_Escape),
        Pause(500),
        {{DialogWithKeyboard(retrieve),
          [&] {
              stayedAfterBox = true;
              Tap(XK_Escape);
          }}},
        Gone(retrieve),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_TRUE(listClosedAlone) << "the first Escape closed the dialog with the list";
    EXPECT_EQ("Retrieve Successful", retrieved.title);
    EXPECT_EQ("Retrieve Preset Error", failed.title);
    EXPECT_TRUE(stayedAfterBox);
    EXPECT_EQ(0, editor.keyboard->GetStats().dumpsStored) << "a dialog closed by a key sent nothing";
}

TEST(Journey, J4_SendPutsThePresetIntoTheChosenSlotAndFailsWithoutTheKeyboard)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    const Bytes slot16Before = editor.keyboard->GetUserPreset(16);
    TransferItems plugged;
    TransferItems unplugged;
    BoxText userSent;
    BoxText dawSent;
    bool greyedShowed = true;
    Bytes userValues;
    Bytes dawValues;
    bool dialogGone = false;
    const Steps steps = Join({
        StartSteps(),
        {{Connected, [] { EXPECT_TRUE(SetValue(1218, {0x4A})); }}},
        ReadTransferItems(plugged),
        // The user page: the dialog, "Preset 16", SEND.
        {{nullptr, [] { Chord({XK_Control_L, XK_Shift_L}, XK_s); }}},
        ChooseSlot(LDeviceView::kSendDialogName, 16),
        ClickDialogButton(LDeviceView::kSendDialogName, u"send"),
        CloseMessageBox(userSent),
        {{[] { return WindowShowing(LDeviceView::kSendDialogName) == nullptr; },
          [&] {
              dialogGone = true;
              userValues = JoinedValues(0, 3880);
          }}},
        {{[&] { return editor.keyboard->GetUserPreset(16) == userValues; }, nullptr}},
        // The DAW page sends at once.
        RefocusMain(),
        ShowPage(LDeviceView::kDawPageName),
        {{nullptr,
          [&] {
              EXPECT_TRUE(SetValue(4000, {0x33}));
              dawValues = JoinedValues(3880, 9010);
              Chord({XK_Control_L, XK_Shift_L}, XK_s);
          }}},
        CloseMessageBox(dawSent),
        {{[&] { return editor.keyboard->GetDawPreset() == dawValues; }, nullptr}},
        // Unplugged: the items go grey, and their hot keys do what the items
        // do: nothing.  Ctrl+O after them shows what they left on screen.
        RefocusMain(),
        {{nullptr, [&] { editor.backend->Unplug(editor.keyboardId); }}},
        {{[] { return !Connected(); }, nullptr}},
        ReadTransferItems(unplugged),
        RefocusMain(),
        ShowPage(LDeviceView::kUserPageName),
        {{nullptr,
          [] {
              Chord({XK_Control_L, XK_Shift_L}, XK_s);
              Chord({XK_Control_L, XK_Shift_L}, XK_r);
              Chord({XK_Control_L}, XK_o);
          }}},
        {{[] {
              return Chooser() != nullptr || MessageBox() != nullptr ||
                     WindowShowing(LDeviceView::kSendDialogName) != nullptr ||
                     WindowShowing(LDeviceView::kRetrieveDialogName) != nullptr;
          },
          [&] {
              greyedShowed = WindowShowing(LDeviceView::kSendDialogName) != nullptr ||
                             WindowShowing(LDeviceView::kRetrieveDialogName) != nullptr || MessageBox() != nullptr;
          }}},
        CancelChooser(),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ(1, plugged.send);
    EXPECT_EQ(1, plugged.retrieve);
    EXPECT_EQ("Send Success", userSent.title);
    EXPECT_TRUE(dialogGone);
    ASSERT_EQ(3888u, userValues.size());
    EXPECT_EQ(userValues, editor.keyboard->GetUserPreset(16));
    EXPECT_NE(slot16Before, editor.keyboard->GetUserPreset(16));
    EXPECT_EQ("Send Success", dawSent.title);
    EXPECT_EQ(dawValues, editor.keyboard->GetDawPreset());
    EXPECT_EQ(0, unplugged.send);
    EXPECT_EQ(0, unplugged.retrieve);
    EXPECT_FALSE(greyedShowed) << "a greyed item's hot key opened something";
}

TEST(Journey, J5_RetrieveTakesTheSlotsBytesIntoTheEngineAndANoReplyChangesNothing)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    const Bytes slot5 = Platform::EmulatedKeyboard::MakePattern(3888, 41);
    const Bytes daw = Platform::EmulatedKeyboard::MakePattern(5136, 42);
    const Bytes global = Platform::EmulatedKeyboard::MakePattern(12, 43);
    ASSERT_TRUE(editor.keyboard->SetUserPreset(5, slot5));
    ASSERT_TRUE(editor.keyboard->SetDawPreset(daw));
    ASSERT_TRUE(editor.keyboard->SetGlobalSettings(global));

    BoxText retrieved;
    BoxText noReply;
    BoxText dawBox;
    BoxText globalBox;
    Bytes saved;
    bool dialogStayed = false;
    bool unchangedAfterNoReply = false;
    std::vector<Bytes> before;
    Bytes userAfterDaw;
    Bytes dawAfterGlobal;
    const std::filesystem::path savedFile = home.documents / (std::string("r") + kUserExtension);
    const Steps steps = Join({
        StartSteps(),
        {{Connected, [] { Chord({XK_Control_L, XK_Shift_L}, XK_r); }}},
        ChooseSlot(LDeviceView::kRetrieveDialogName, 5),
        ClickDialogButton(LDeviceView::kRetrieveDialogName, u"getButton"),
        CloseMessageBox(retrieved),
        {{[&] { return WindowShowing(LDeviceView::kRetrieveDialogName) == nullptr && JoinedValues(0, 3880) == slot5; },
          nullptr}},
        // The retrieved values are what the next save writes.
        RefocusMain(),
        {{nullptr, [] { Chord({XK_Control_L}, XK_s); }}},
        AnswerChooser("r"),
        {{[&] { return Chooser() == nullptr && std::filesystem::exists(savedFile); },
          [&] {
              saved = JoinedRecordValues(ReadFile(savedFile), 0, 3880);
          }}},
        // No reply: the error box, the dialog stays, nothing changes.
        RefocusMain(),
        {{nullptr,
          [&] {
              AnswerNoRequest(editor);
              before = Snapshot();
              Chord({XK_Control_L, XK_Shift_L}, XK_r);
          }}},
        ChooseSlot(LDeviceView::kRetrieveDialogName, 3),
        ClickDialogButton(LDeviceView::kRetrieveDialogName, u"getButton"),
        CloseMessageBox(noReply),
        {{DialogShown(LDeviceView::kRetrieveDialogName),
          [&] {
              dialogStayed = true;
              unchangedAfterNoReply = Snapshot() == before;
              editor.keyboard->SetFaults(Platform::EmulatedKeyboardFaults());
          }}},
        ClickDialogButton(LDeviceView::kRetrieveDialogName, u"buttonCancel"),
        {{[] { return WindowShowing(LDeviceView::kRetrieveDialogName) == nullptr; }, nullptr}},
        // The DAW page retrieves at once, only its own values.
        RefocusMain(),
        ShowPage(LDeviceView::kDawPageName),
        {{nullptr, [] { Chord({XK_Control_L, XK_Shift_L}, XK_r); }}},
        CloseMessageBox(dawBox),
        {{[&] { return JoinedValues(3880, 9010) == daw; }, [&] { userAfterDaw = JoinedValues(0, 3880); }}},
        // And the global page.
        RefocusMain(),
        ShowPage(LDeviceView::kGlobalPageName),
        {{nullptr, [] { Chord({XK_Control_L, XK_Shift_L}, XK_r); }}},
        CloseMessageBox(globalBox),
        {{[&] { return JoinedValues(9010, 9022) == global; }, [&] { dawAfterGlobal = JoinedValues(3880, 9010); }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ("Retrieve Successful", retrieved.title);
    EXPECT_EQ(slot5, saved);
    EXPECT_EQ("Retrieve Preset Error", noReply.title);
    EXPECT_TRUE(dialogStayed);
    EXPECT_TRUE(unchangedAfterNoReply);
    EXPECT_EQ("Retrieve Successful", dawBox.title);
    EXPECT_EQ(slot5, userAfterDaw);
    EXPECT_EQ("Retrieve Successful", globalBox.title);
    EXPECT_EQ(daw, dawAfterGlobal);
}

} // namespace
} // namespace Journey
