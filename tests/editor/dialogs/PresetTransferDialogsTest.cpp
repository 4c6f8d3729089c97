// The send and retrieve dialogs on the program's own skins against an
// emulated keyboard: the location comes from the slot combo box, each click
// is one transfer and one message box, success ends the dialog with 0 and a
// failure leaves it open; the single-location pages transfer with -1 and no
// dialog; every negative result is a failure; a dialog without its slot
// selector sends nothing; an empty text shows no box; Escape and the close
// box cancel, but not while a transfer runs.
#include "DialogsTestSupport.h"

#include "editor/dialogs/PresetTransferDialogs.h"
#include "editor/midi/MidiManager.h"
#include "framework/controls/ComboBox.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/StringTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

namespace DialogsTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using SV::Platform::EmulatedKeyboard;
using SV::Platform::EmulatedKeyboardFaults;

const std::string kSendSuccessCaption = "Send Success";
const std::string kSendSuccessText = "The preset has been successfully sent to the device";
const std::string kSendErrorCaption = "Send Preset Error";
const std::string kSendConnectionText =
    "Error connecting to device. Verify your Dexlo Keyboard is plugged into the USB port and try again.";
const std::string kGetSuccessCaption = "Retrieve Successful";
const std::string kGetSuccessText = "The preset has been successfully retrieved";
const std::string kGetErrorCaption = "Retrieve Preset Error";
const std::string kGetConnectionText = "The Preset has failed to get from the device. Verify the device is "
                                       "connected to your computer via the USB cable.";

// The two dialogs, as the tables below run them.
struct TransferDialog
{
    const char* what;
    const char16_t* skinName;
    const char16_t* button;
    std::string failureCaption;
    std::string failureText;
};

const TransferDialog kSendDialog = {"send", u"dialogSendPreset", u"send", kSendErrorCaption, kSendConnectionText};
const TransferDialog kGetDialog = {"retrieve", u"dialogRetrievePresetFromHardware", u"getButton", kGetErrorCaption,
                                   kGetConnectionText};

using TransferDialogs = DialogFixture;

LComboBox* SlotComboBox(const RCPtr<LControl>& slot)
{
    return slot ? dynamic_cast<LComboBox*>(slot->FindChildByName(WideString(u"comboBox")).Get()) : nullptr;
}

std::string Keys(const PresetTransferMessage& message)
{
    return Narrow(WideString(message.caption)) + " | " + Narrow(WideString(message.text));
}

TEST_F(TransferDialogs, TheSendDialogSendsToTheChosenLocationAndEndsWithZero)
{
    struct Case
    {
        const char16_t* item;
        int slot;
        int untouchedSlot;
    };
    const Case cases[] = {{u"RAM", 0, 16}, {u"Preset 16", 16, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(WideString(c.item)));
        ShowPage(PresetKind::kUser);
        boxes.clear();
        const Bytes untouched = keyboard->GetUserPreset(c.untouchedSlot);
        const int dumpsBefore = keyboard->GetStats().dumpsStored;
        ASSERT_NE(keyboard->GetUserPreset(c.slot), EngineBytes(RangeOf(PresetKind::kUser)));

        ASSERT_TRUE(OpenDialog(u"dialogSendPreset"));
        ASSERT_NE(dynamic_cast<LSendPresetToMidiDeviceDlg*>(dialog.Get()), nullptr);
        LComboBox* combo = SlotComboBox(Child(u"presetSlot"));
        ASSERT_NE(combo, nullptr);
        ASSERT_GE(combo->SetText(WideString(c.item)), 0);
        ASSERT_EQ(combo->GetSelectedIndex(), c.slot);
        ASSERT_EQ(GetSelectedPresetLocation(*dialog), c.slot);
        Click(u"send");

        // The engine's user preset went to that location and nowhere else.
        keyboard->WaitUntilIdle();
        EXPECT_EQ(keyboard->GetUserPreset(c.slot), EngineBytes(RangeOf(PresetKind::kUser)));
        EXPECT_EQ(keyboard->GetUserPreset(c.untouchedSlot), untouched);
        EXPECT_EQ(keyboard->GetStats().dumpsStored, dumpsBefore + 1) << "one transfer per click";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kSendSuccessCaption);
        EXPECT_EQ(boxes[0].text, kSendSuccessText);
        EXPECT_EQ(boxes[0].type, 0u);
        EXPECT_EQ(services.endings, std::vector<int32_t>{0});
    }
}

TEST_F(TransferDialogs, TheRetrieveDialogReadsTheChosenLocationIntoTheModelAndEndsWithZero)
{
    struct Case
    {
        const char16_t* item;
        int slot;
    };
    const Case cases[] = {{u"RAM", 0}, {u"Preset 16", 16}};
    // Every location holds its own bytes, none of them the engine's.
    ASSERT_NE(keyboard->GetUserPreset(0), keyboard->GetUserPreset(16));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(WideString(c.item)));
        ShowPage(PresetKind::kUser);
        boxes.clear();
        ASSERT_NE(EngineBytes(RangeOf(PresetKind::kUser)), keyboard->GetUserPreset(c.slot));

        ASSERT_TRUE(OpenDialog(u"dialogRetrievePresetFromHardware"));
        ASSERT_NE(dynamic_cast<LGetPresetFromMidiDeviceDlg*>(dialog.Get()), nullptr);
        LComboBox* combo = SlotComboBox(Child(u"presetSlot"));
        ASSERT_NE(combo, nullptr);
        ASSERT_GE(combo->SetText(WideString(c.item)), 0);
        ASSERT_EQ(combo->GetSelectedIndex(), c.slot);
        Click(u"getButton");

        EXPECT_EQ(EngineBytes(RangeOf(PresetKind::kUser)), keyboard->GetUserPreset(c.slot));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kGetSuccessCaption);
        EXPECT_EQ(boxes[0].text, kGetSuccessText);
        EXPECT_EQ(boxes[0].type, 0u);
        EXPECT_EQ(services.endings, std::vector<int32_t>{0});
    }
}

// The DAW preset and the global settings have one location each: the device
// view transfers them at once with -1, and the same boxes are shown.
TEST_F(TransferDialogs, TheSingleLocationPagesTransferWithMinusOneAndNoDialog)
{
    struct Case
    {
        const char* what;
        int32_t kind;
        size_t size;
        Bytes (EmulatedKeyboard::*read)() const;
        bool (EmulatedKeyboard::*write)(const Bytes&);
    };
    const Case cases[] = {
        {"DAW preset", PresetKind::kDaw, 5136, &EmulatedKeyboard::GetDawPreset, &EmulatedKeyboard::SetDawPreset},
        {"global settings", PresetKind::kGlobal, 12, &EmulatedKeyboard::GetGlobalSettings,
         &EmulatedKeyboard::SetGlobalSettings},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShowPage(c.kind);
        boxes.clear();

        // Retrieve: the keyboard's bytes land in the model.
        const Bytes fromKeyboard = EmulatedKeyboard::MakePattern(c.size, 11);
        ASSERT_TRUE(((*keyboard).*c.write)(fromKeyboard));
        ASSERT_NE(EngineBytes(RangeOf(c.kind)), fromKeyboard);
        EXPECT_EQ(LGetPresetFromMidiDeviceDlg::RetrievePreset(-1), S_OK);
        EXPECT_EQ(EngineBytes(RangeOf(c.kind)), fromKeyboard);

        // Send: the model's bytes replace other bytes on the keyboard.
        ASSERT_TRUE(((*keyboard).*c.write)(EmulatedKeyboard::MakePattern(c.size, 12)));
        EXPECT_GE(LSendPresetToMidiDeviceDlg::SendPreset(-1), 0);
        keyboard->WaitUntilIdle();
        EXPECT_EQ(((*keyboard).*c.read)(), fromKeyboard);

        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].caption + " | " + boxes[0].text, kGetSuccessCaption + " | " + kGetSuccessText);
        EXPECT_EQ(boxes[1].caption + " | " + boxes[1].text, kSendSuccessCaption + " | " + kSendSuccessText);
    }
}

TEST_F(TransferDialogs, ARetrieveWithoutAnswerShowsTheFailureOncePerClickAndStaysOpen)
{
    ShowPage(PresetKind::kUser);
    const Bytes before = EngineBytes(RangeOf(PresetKind::kUser));
    EmulatedKeyboardFaults silent;
    silent.noReply = true;
    keyboard->SetFaults(silent);
    ASSERT_TRUE(OpenDialog(u"dialogRetrievePresetFromHardware"));

    Click(u"getButton");
    Click(u"getButton");
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxCall& box : boxes)
    {
        EXPECT_EQ(box.caption, kGetErrorCaption);
        EXPECT_EQ(box.text, kGetConnectionText);
    }
    EXPECT_TRUE(services.endings.empty()) << "a failed retrieve keeps the dialog open";
    EXPECT_EQ(EngineBytes(RangeOf(PresetKind::kUser)), before);

    // The dialog is still usable: once the keyboard answers, the next click
    // succeeds and ends it.
    keyboard->SetFaults(EmulatedKeyboardFaults());
    Click(u"getButton");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].caption, kGetSuccessCaption);
    EXPECT_EQ(services.endings, std::vector<int32_t>{0});
    EXPECT_EQ(EngineBytes(RangeOf(PresetKind::kUser)), keyboard->GetUserPreset(0));
}

TEST_F(TransferDialogs, ASendThatNeverCompletesShowsTheConnectionErrorAndStaysOpen)
{
    ShowPage(PresetKind::kUser);
    const Bytes before = keyboard->GetUserPreset(0);
    EmulatedKeyboardFaults stuck;
    stuck.neverCompleteSends = true;
    keyboard->SetFaults(stuck);
    ASSERT_TRUE(OpenDialog(u"dialogSendPreset"));

    Click(u"send");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kSendErrorCaption);
    EXPECT_EQ(boxes[0].text, kSendConnectionText);
    EXPECT_TRUE(services.endings.empty()) << "a failed send keeps the dialog open";
    EXPECT_EQ(keyboard->GetUserPreset(0), before);
}

// Results the manager refuses with before anything goes out (E_INVALIDARG for
// a range that is not the page's, or for no page at all): a failure like any
// other negative result, shown with the failure box, the dialog open.
TEST_F(TransferDialogs, EveryFailedTransferShowsTheFailureBox)
{
    struct Case
    {
        const char* what;
        int32_t page;
        int32_t rangeOf;
    };
    const Case cases[] = {
        {"a range that is not the page's", PresetKind::kUser, PresetKind::kGlobal},
        {"no page shown", PresetKind::kNone, PresetKind::kUser},
    };
    for (const Case& c : cases)
    {
        for (const TransferDialog* d : {&kSendDialog, &kGetDialog})
        {
            SCOPED_TRACE(std::string(c.what) + ", " + d->what);
            app->page = c.page;
            app->GetMidiManager()->SetParameterRange(RangeOf(c.rangeOf));
            boxes.clear();
            keyboard->ClearReceivedMessages();
            ASSERT_TRUE(OpenDialog(d->skinName));
            Click(d->button);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, d->failureCaption);
            EXPECT_EQ(boxes[0].text, d->failureText);
            EXPECT_TRUE(services.endings.empty());
            keyboard->WaitUntilIdle();
            EXPECT_TRUE(keyboard->GetReceivedMessages().empty());
        }
    }
}

TEST_F(TransferDialogs, ResultsOfZeroOrMoreAreSuccessesAndEveryNegativeOneAFailure)
{
    const std::string sendSuccess =
        "LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION | LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT";
    const std::string sendConnection =
        "LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION | LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT";
    const std::string sendFirmware =
        "LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION | LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT";
    const std::string getSuccess = "LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION | LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT";
    const std::string getConnection =
        "LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION | LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT";
    const std::string getFirmware =
        "LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION | LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT";
    struct Case
    {
        SVRESULT result;
        const std::string& send;
        const std::string& get;
    };
    const Case cases[] = {
        {0, sendSuccess, getSuccess},
        {1, sendSuccess, getSuccess},
        {3900, sendSuccess, getSuccess},
        {INT32_MAX, sendSuccess, getSuccess},
        {kMidiResultFirmware, sendFirmware, getFirmware},
        {kMidiResultNoPort, sendConnection, getConnection},
        {kMidiResultNoReply, sendConnection, getConnection},
        {-4, sendConnection, getConnection},
        {E_FAIL, sendConnection, getConnection},
        {E_INVALIDARG, sendConnection, getConnection},
        {E_NOTIMPL, sendConnection, getConnection},
        {INT32_MIN, sendConnection, getConnection},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Keys(LSendPresetToMidiDeviceDlg::GetResultMessage(c.result)), c.send) << c.result;
        EXPECT_EQ(Keys(LGetPresetFromMidiDeviceDlg::GetResultMessage(c.result)), c.get) << c.result;
    }
}

// Without the slot selector (or its combo box, or a selection) the location
// is -1, which the manager refuses on the user page before anything goes
// out: the failure box, nothing sent, the dialog stays open.
TEST_F(TransferDialogs, WithoutASelectedSlotNothingIsSentAndTheFailureIsShown)
{
    struct Case
    {
        const char* what;
        void (*breakSelector)(LControl& dialog);
    };
    const Case cases[] = {
        {"no presetSlot",
         [](LControl& d) {
             d.RenameChild(d.FindChildByName(WideString(u"presetSlot")), WideString(u"somethingElse"));
         }},
        {"no comboBox",
         [](LControl& d) {
             const RCPtr<LControl> slot = d.FindChildByName(WideString(u"presetSlot"));
             slot->RenameChild(slot->FindChildByName(WideString(u"comboBox")), WideString(u"somethingElse"));
         }},
        {"nothing selected",
         [](LControl& d) { SlotComboBox(d.FindChildByName(WideString(u"presetSlot")))->SetSelectedIndex(-1); }},
    };
    for (const Case& c : cases)
    {
        for (const TransferDialog* d : {&kSendDialog, &kGetDialog})
        {
            SCOPED_TRACE(std::string(c.what) + ", " + d->what);
            ShowPage(PresetKind::kUser);
            boxes.clear();
            ASSERT_TRUE(OpenDialog(d->skinName));
            ASSERT_EQ(GetSelectedPresetLocation(*dialog), 0) << "the skin selects RAM";
            c.breakSelector(*dialog);
            ASSERT_EQ(GetSelectedPresetLocation(*dialog), -1);
            keyboard->ClearReceivedMessages();

            Click(d->button);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, d->failureCaption);
            EXPECT_EQ(boxes[0].text, d->failureText);
            EXPECT_TRUE(services.endings.empty());
            keyboard->WaitUntilIdle();
            EXPECT_TRUE(keyboard->GetReceivedMessages().empty()) << "not even the connect message";
        }
    }
}

TEST_F(TransferDialogs, AnEmptyTextShowsNoBoxButTheResultStillDecides)
{
    ShowPage(PresetKind::kUser);
    const RCPtr<LStringTable>& strings = app->GetApplicationStrings();
    ASSERT_TRUE(strings);
    ASSERT_GE(strings->SetString(WideString(u"LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT"), WideString()), 0);
    ASSERT_GE(strings->SetString(WideString(u"LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT"), WideString()), 0);

    // A successful send: no box, and the dialog still ends with 0.
    ASSERT_TRUE(OpenDialog(u"dialogSendPreset"));
    Click(u"send");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(services.endings, std::vector<int32_t>{0});
    keyboard->WaitUntilIdle();
    EXPECT_EQ(keyboard->GetUserPreset(0), EngineBytes(RangeOf(PresetKind::kUser)));

    // A failed retrieve: no box, and the dialog stays open.
    EmulatedKeyboardFaults silent;
    silent.noReply = true;
    keyboard->SetFaults(silent);
    ASSERT_TRUE(OpenDialog(u"dialogRetrievePresetFromHardware"));
    Click(u"getButton");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(services.endings.empty());
}

TEST_F(TransferDialogs, CancelEndsWithTwoAndTransfersNothing)
{
    ShowPage(PresetKind::kUser);
    for (const TransferDialog* d : {&kSendDialog, &kGetDialog})
    {
        SCOPED_TRACE(d->what);
        keyboard->ClearReceivedMessages();
        ASSERT_TRUE(OpenDialog(d->skinName));
        Click(u"buttonCancel");
        EXPECT_EQ(services.endings, std::vector<int32_t>{LDialog::kResultCancel});
        EXPECT_TRUE(boxes.empty());
        keyboard->WaitUntilIdle();
        EXPECT_TRUE(keyboard->GetReceivedMessages().empty());
    }
}

// Escape and the window's close box end a transfer dialog as Cancel does
// (2), but not while its transfer runs: pressed while the result of a failed
// transfer is still shown, they leave the dialog open for another try.
TEST_F(TransferDialogs, EscapeAndTheCloseBoxCancelButNotWhileTheTransferRuns)
{
    // A range that is not the page's: every transfer fails at once.
    app->page = PresetKind::kUser;
    app->GetMidiManager()->SetParameterRange(RangeOf(PresetKind::kGlobal));
    // Escape, or the close box, pressed while the result is shown.
    auto closeBox = std::make_shared<bool>(false);
    const auto cancel = [this, closeBox] {
        if (*closeBox)
            window->OnSystemClose();
        else
            window->DispatchKey(LKeyParam::Create(KeyCode(VK::kEscape, true, 0, 0), 1));
    };
    app->SetMessageBoxHook([this, cancel](const WideString& text, const WideString& caption, uint32_t type) {
        boxes.push_back({Narrow(caption), Narrow(text), type});
        cancel();
        return 1;
    });
    for (const TransferDialog* d : {&kSendDialog, &kGetDialog})
    {
        for (const bool box : {false, true})
        {
            *closeBox = box;
            SCOPED_TRACE(std::string(d->what) + (box ? ", the close box" : ", Escape"));
            boxes.clear();
            ASSERT_TRUE(OpenDialog(d->skinName));
            Click(d->button);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, d->failureCaption);
            EXPECT_TRUE(services.endings.empty()) << "the dialog stays open";
            cancel();
            window->ProcessQueuedInput(false);
            EXPECT_EQ(services.endings, std::vector<int32_t>{LDialog::kResultCancel});
        }
    }
}

TEST_F(TransferDialogs, ADialogWithoutItsActionButtonCannotBeCreated)
{
    struct Case
    {
        const char16_t* skinName;
        const char16_t* button;
        ControlCreateFunction create;
        std::string message;
    };
    const Case cases[] = {
        {u"dialogSendPreset", u"send", &CreateSendPresetToMidiDeviceDlg,
         "Runtime Error : Null Pointer : Cannot find child send : LSendPresetToMidiDeviceDlg::Initialize : "},
        {u"dialogRetrievePresetFromHardware", u"getButton", &CreateGetPresetFromMidiDeviceDlg,
         "Runtime Error : Null Pointer : Cannot find child getButton : LGetPresetFromMidiDeviceDlg::Initialize : "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(WideString(c.skinName)));
        const RCPtr<LControlDescriptor>& skin = factory->FindSkinDescriptor(WideString(c.skinName));
        ASSERT_TRUE(skin);
        // The same dialog without the button (the skin itself stays whole).
        const RCPtr<LControlDescriptor> broken = skin->Clone(WideString());
        ControlDescriptorArray& children = broken->GetChildren();
        int removed = 0;
        for (int i = children.GetCount() - 1; i >= 0; --i)
        {
            if (children.GetItem(unsigned(i))->GetName() == WideString(c.button))
            {
                children.RemoveItems(unsigned(i), 1);
                ++removed;
            }
        }
        ASSERT_EQ(removed, 1);

        RCPtr<LControl> made;
        std::string message;
        try
        {
            c.create(made, RCPtr<LControl>(), broken);
        }
        catch (const std::runtime_error& error)
        {
            message = error.what();
        }
        EXPECT_EQ(message.substr(0, c.message.size()), c.message);
        EXPECT_FALSE(made);

        // The whole skin still builds the dialog.
        RCPtr<LControl> whole;
        c.create(whole, RCPtr<LControl>(), skin);
        EXPECT_TRUE(whole);
    }
}

} // namespace
} // namespace DialogsTest
