// The DAW preset's eleven simple buttons: the edit panel (every child at
// its id, the page chosen by the mode, the header and mode list of each
// button, rebinding without edits, missing children) and the view's texts.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/DawButtonEditPanel.h"
#include "editor/panels/daw/DawButtonViewPanel.h"
#include "editor/panels/daw/DawControlTexts.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LDawButtonEditPanel;
using SV::LDawButtonViewPanel;
using SV::RCPtr;
using SV::WideString;

// Runs the edit panel and the view of the DAW buttons against the fixture's engine in both
// directions: bytes put into the engine must show up on screen, and input must come back as an
// edit. Each button owns a block of eight ids, from 8922 for the first to 9002 for the last, with
// the channel at offset 0, the mode at 1, the CC values from 2 and the program values from 5. The
// tests set bytes, pump and bind to a block; the edits recorded in top show whether anything was
// sent unasked.
constexpr const char* kEditPanel = "*/dawPresetEditor/editPanel/dawButtonEditPanel";
// First id of the stop button's block, bound with index 3; its mode is at 8987 and its CC number
// at 8988.
constexpr int32_t kStopButton = 8986;

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

class DawButtonPanelsTest : public PanelFixture
{
protected:
    // The result may be null, so the callers assert it before they use it.
    RCPtr<LDawButtonEditPanel> MakePanel()
    {
        auto panel = MakeAs<LDawButtonEditPanel>(kEditPanel);
        if (panel)
            panel->SetVisible(true);
        return panel;
    }

    // A missing label gets a text of its own because an empty header is a valid result: index 2 at
    // 8938 expects one.
    std::string Header() const
    {
        const auto label = Child("label");
        return label ? Narrow(label->GetLabelText()) : std::string("<no label>");
    }

    // A missing combo box gives -1, so it cannot pass for an empty list.
    int32_t ComboItems(const char* selector) const
    {
        const auto combo = Child<SV::LComboBox>(std::string(selector) + "/comboBox");
        return combo ? combo->GetItemCount() : -1;
    }

    // Compares only the start of the message, so whatever follows the given text does not matter.
    // A run that throws nothing fails as well; an exception not derived from std::exception is not
    // caught here.
    static void ExpectThrowStartingWith(const std::function<void()>& run, const std::string& start)
    {
        try
        {
            run();
            ADD_FAILURE() << "no exception, expected " << start;
        }
        catch (const std::exception& thrown)
        {
            EXPECT_THAT(thrown.what(), ::testing::StartsWith(start));
        }
    }
};

// One bound panel serves all rows, so earlier inputs stay in the engine for later ones. The id is
// checked from three sides: the model table names its owner and parameter, the child's descriptor
// holds it, and the input arrives under it in the engine.
TEST_F(DawButtonPanelsTest, EveryChildEditsItsParameter)
{
    ASSERT_TRUE(MakePanel());
    Bind(kStopButton, 3);
    const std::vector<SV::DeviceModelTableRow> model = SV::BuildDeviceModelTable();
    const struct
    {
        std::string child;
        // True picks the list item numbered input, false enters input as a value; either way input
        // is also the byte expected.
        bool pick;
        int32_t input;
        int32_t offset;
        const char* owner;
        const char* parameter;
    } cases[] = {
        {"midiChannel", true, 16, 0, "LDawButton", "midiChannel"},
        {"mode", true, 1, 1, "LDawButton", "mode"},
        {"mode", true, 0, 1, "LDawButton", "mode"},
        {"tabControl/pageHolder/cc/cc", false, 74, 2, "LCCMode", "cc"},
        {"tabControl/pageHolder/cc/min", false, 3, 3, "LCCMode", "min"},
        {"tabControl/pageHolder/cc/max", false, 127, 4, "LCCMode", "max"},
        {"tabControl/pageHolder/program/program", false, 10, 5, "LProgramMode", "program"},
        {"tabControl/pageHolder/program/msb", false, 1, 6, "LProgramMode", "msb"},
        {"tabControl/pageHolder/program/lsb", false, 2, 7, "LProgramMode", "lsb"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.child + " " + std::to_string(c.input));
        const int32_t id = kStopButton + c.offset;
        // The table is indexed by id, so the test must stop here before it reads past the end.
        ASSERT_LT(size_t(id), model.size());
        EXPECT_EQ(model[size_t(id)].ownerClass, c.owner);
        EXPECT_EQ(model[size_t(id)].paramName, c.parameter);
        const auto child = Child<SV::LVariantBufferSetterParameterPanel>(c.child);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->GetParamDescriptor().paramID, id);
        // Drops the edits of earlier rows, so the count of one below belongs to this input alone
        // and also rules out a repeated edit.
        top->edits.clear();
        ASSERT_TRUE(c.pick ? bench.Pick(c.child, c.input) : bench.Enter(c.child, c.input)) << bench.error;
        const std::vector<Edit> sent = SentEdits();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, id);
        EXPECT_EQ(sent[0].bytes, Bytes{uint8_t(c.input)});
        EXPECT_EQ(EngineBytes(id), Bytes{uint8_t(c.input)});
    }
}

// The mode from the engine: 0 and 1 choose the page, 2 to 4 hide the pages,
// anything else leaves them; nothing goes back to the engine.
TEST_F(DawButtonPanelsTest, ModeChoosesPageOrHidesTabs)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    Bind(8954, 1);
    const auto& tabs = panel->GetTabControl();
    EXPECT_FALSE(tabs->IsVisible());  // the default: Mackie
    // The steps build on each other: mode 7 after 1 leaves the program page showing, while 127
    // after 3 leaves it hidden. Hiding does not change the selected page, so mode 2 still reports
    // "program". A mode past the list's five items selects -1.
    const struct
    {
        uint8_t mode;
        bool visible;
        const char* page;
        int32_t item;
    } steps[] = {
        {1, true, "program", 1}, {2, false, "program", 2}, {0, true, "cc", 0},   {4, false, "cc", 4},
        {1, true, "program", 1}, {7, true, "program", -1}, {3, false, "program", 3}, {127, false, "program", -1},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(int(step.mode));
        ASSERT_GE(SetEngineBytes(8955, {step.mode}), 0);
        Pump();
        EXPECT_EQ(tabs->IsVisible(), step.visible);
        EXPECT_EQ(Narrow(tabs->GetSelectedTabName()), step.page);
        EXPECT_EQ(panel->GetMode()->GetSelectedItem(), step.item);
    }
    EXPECT_TRUE(SentEdits().empty());
    // Only its own two ids reach the panel.
    for (const int32_t id : {8953, 8956, 8962})
        EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(id), PanelHarness::BufferOf({0}), true), SV::E_FAIL);
    // The tabs are still hidden from mode 127. Had one of the three calls been taken for the mode,
    // its byte 0 would have opened the cc page.
    EXPECT_FALSE(tabs->IsVisible());
}

// Among the buttons only the blocks at 8946 and 8954 offer five modes; the others go without
// "Off". All rows share one panel, so moving between the two kinds cuts the last item and gives it
// back.
TEST_F(DawButtonPanelsTest, HeaderAndModeListFollowTheButton)
{
    ASSERT_TRUE(MakePanel());
    EXPECT_EQ(ComboItems("midiChannel"), 17);
    // The last rows depend on their order. 9010 is the id after the last block and keeps the empty
    // header and four modes of the row before it; 8923 lies inside the back button's block, starts
    // none, and keeps what 8946 set.
    const struct
    {
        int32_t first;
        int32_t index;
        const char* header;
        int32_t modes;
    } cases[] = {
        {8994, 4, "Play Button", 4},         {8954, 1, "User Preset Button", 5}, {8922, 0, "Back Button", 4},
        {8930, 0, "Left Bank Button", 4},    {8938, 1, "Right Bank Button", 4},  {8946, 0, "Daw Preset Button", 5},
        {8954, 1, "User Preset Button", 5},  {8962, 0, "Rewind Button", 4},      {8970, 1, "Fast Forward Button", 4},
        {8978, 2, "Loop Button", 4},         {8986, 3, "Stop Button", 4},        {9002, 5, "Record Button", 4},
        // An index the kind has no text for: an empty header.
        {8938, 2, "", 4},
        // No DAW button: header and list stay as they were.
        {9010, 0, "", 4},                    {8946, 0, "Daw Preset Button", 5},  {8923, 0, "Daw Preset Button", 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.index));
        Bind(c.first, c.index);
        EXPECT_EQ(Header(), c.header);
        EXPECT_EQ(ComboItems("mode"), c.modes);
        // The channel list is the same for each button, so rebinding must neither cut nor repeat
        // its items.
        EXPECT_EQ(ComboItems("midiChannel"), 17);
    }
    const auto modes = Child<SV::LComboBox>("mode/comboBox");
    ASSERT_TRUE(modes);
    // The last row left the five-item list in place, so item 4 exists here and must have come back
    // with its text.
    EXPECT_EQ(Narrow(modes->GetItemText(4)), "Off");
}

// Cutting "Off" from the list and giving it back never passes for the
// user's choice: rebinding sends nothing, whatever the mode buttons showed.
TEST_F(DawButtonPanelsTest, RebindingFromOffSendsNothing)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    // Stores "Off" for the button at 8946, so that the item cut on leaving it is the selected one.
    ASSERT_GE(SetEngineBytes(8947, {4}), 0);
    ASSERT_GE(SetEngineBytes(8963, {7}), 0);  // the rewind button: a mode the list does not hold
    Pump();
    Bind(8946, 0);
    ASSERT_EQ(panel->GetMode()->GetSelectedItem(), 4);
    top->edits.clear();
    // Item 2 is the mode of the buttons left at their default, 4 is "Off", and -1 stands for the
    // rewind button's mode 7. The order covers leaving "Off" for a shorter list, reaching it from
    // a shorter list, and passing between "Off" and no selection.
    const struct
    {
        int32_t first;
        int32_t index;
        int32_t item;
    } steps[] = {{8994, 4, 2}, {8954, 1, 2}, {8946, 0, 4}, {8922, 0, 2}, {8946, 0, 4},
                 {8962, 0, -1}, {8954, 1, 2}, {8946, 0, 4}, {8962, 0, -1}, {8946, 0, 4}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.first);
        Bind(step.first, step.index);
        EXPECT_EQ(panel->GetMode()->GetSelectedItem(), step.item);
    }
    EXPECT_TRUE(SentEdits().empty());
    // The engine is read as well: each button keeps its own mode, so neither the cut "Off" nor the
    // 7 shown as -1 was overwritten by an item selected for another button.
    EXPECT_EQ(EngineBytes(8947), Bytes{4});
    EXPECT_EQ(EngineBytes(8955), Bytes{2});
    EXPECT_EQ(EngineBytes(8995), Bytes{2});
    EXPECT_EQ(EngineBytes(8963), Bytes{7});
}

// Initialize looks the children up by name, so renaming one and running Initialize again acts like
// a skin that lacks it.
TEST_F(DawButtonPanelsTest, MissingChildrenAreNamed)
{
    const struct
    {
        const char* path;  // the child renamed, below the panel
        // The name in the message: a nested child is written with "->" where the path has a slash.
        const char* named;
    } cases[] = {
        {"midiChannel", "midiChannel"},
        {"midiChannel/comboBox", "midiChannel->comboBox"},
        {"mode", "mode"},
        {"mode/comboBox", "mode->comboBox"},
        {"tabControl", "tabControl"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Each row needs a new panel, since the rename leaves the earlier one without its child.
        const auto panel = MakePanel();
        ASSERT_TRUE(panel);
        const auto child = Child(c.path);
        ASSERT_TRUE(child && child->GetParent());
        ASSERT_GE(child->GetParent()->RenameChild(child, WideString(u"renamed")), 0);
        ExpectThrowStartingWith([&] { panel->Initialize(); },
                                std::string("Runtime Error : Null Pointer : Cannot find child ") + c.named +
                                    " : LDawButtonEditPanel::Initialize : ");
    }
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    // The header label is looked up when the header is set during binding, so here the exception
    // comes out of SetFirstParamID, called for a button that has a header.
    ASSERT_GE(panel->RenameChild(Child("label"), WideString(u"renamed")), 0);
    ExpectThrowStartingWith([&] { panel->SetFirstParamID(top.Get(), 8922, 0); },
                            "Runtime Error : Null Pointer : Couldn't find child label : "
                            "LDawButtonEditPanel::SetHeaderLabel : ");
}

// ---------------------------------------------------------------------------
// The view.

TEST_F(DawButtonPanelsTest, ViewShowsWhatTheButtonSends)
{
    // Rows list only the bytes they set; the others keep their defaults, channel 0 and mode 2, as
    // the forward button's empty list shows. The engine's bytes last from row to row: the final
    // row sets nothing and still shows zone 1, because the earlier right bank row stored 17.
    const struct
    {
        const char* view;
        int32_t first;
        int32_t index;
        std::vector<std::pair<int32_t, uint8_t>> values;  // offset, byte
        // A zone is the channel byte less 16, so 20 gives Z4 and 127 gives Z111, but 21 is Omni.
        // Modes 5 and 7 sum up to "OFF" and leave the tool tip without a mode line.
        ViewTexts texts;
    } cases[] = {
        {"backButton1", 8922, 0, {{0, 0}, {1, 0}, {2, 36}}, {"CC: 36", "CH: G", "Back Button\nChannel: Global\nCC: 36"}},
        {"leftBankButton", 8930, 0, {{0, 16}, {1, 1}, {5, 10}, {6, 0}, {7, 0}},
         {"PG: 10", "CH: 16", "Previous Bank Button:\nChannel: 16\nProgram: 10 MSB: 0 LSB: 0"}},
        {"rightBankButton", 8938, 1, {{0, 17}, {1, 2}}, {"M", "CH: Z1", "Next Bank Button: \nChannel: Zone 1\nMackie"}},
        {"dawModeButton", 8946, 0, {{0, 21}, {1, 3}},
         {"HUI", "CH: O", "DAW Preset Button:\nChannel: Omni\nMackie/HUI"}},
        {"userPresetModeButton", 8954, 1, {{0, 1}, {1, 4}}, {"OFF", "CH: 1", "User Preset Button:\nChannel: 1\nOff"}},
        {"rewindButton", 8962, 0, {{0, 20}, {1, 0}, {2, 127}},
         {"CC: 127", "CH: Z4", "Rewind Button:\nChannel: Zone 4\nCC: 127"}},
        {"forwardButton", 8970, 1, {}, {"M", "CH: G", "Fast Forward Button:\nChannel: Global\nMackie"}},
        {"loopButton", 8978, 2, {{0, 127}}, {"M", "CH: Z111", "Loop Button:\nChannel: Zone 111\nMackie"}},
        {"stopButton", 8986, 3, {{1, 1}, {5, 10}, {6, 3}, {7, 4}},
         {"PG: 10", "CH: G", "Stop Button:\nChannel: Global\nProgram: 10 MSB: 3 LSB: 4"}},
        {"playButton", 8994, 4, {{1, 7}}, {"OFF", "CH: G", "Play Button:\nChannel: Global"}},
        {"recordButton", 9002, 5, {{1, 5}}, {"OFF", "CH: G", "Record Button:\nChannel: Global"}},
        // A bank button bound with an index it has no title for.
        {"rightBankButton", 8938, 2, {}, {"M", "CH: Z1", "\nChannel: Zone 1\nMackie"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.view) + " " + std::to_string(c.index));
        // The bytes are in the engine before the view exists, so making and binding it must be
        // enough to bring them in.
        for (const auto& [offset, byte] : c.values)
            ASSERT_GE(SetEngineBytes(c.first + offset, {byte}), 0);
        Pump();
        const auto view = MakeAs<LDawButtonViewPanel>(std::string("previewDawControlViews/") + c.view);
        ASSERT_TRUE(view);
        Bind(c.first, c.index);
        EXPECT_EQ(Narrow(view->GetMessageLabel()->GetLabelText()), c.texts.summary);
        EXPECT_EQ(Narrow(view->GetChannelLabel()->GetLabelText()), c.texts.channel);
        EXPECT_EQ(Narrow(view->GetTooltipText()), c.texts.hint);
        // The test's own formatter agrees.
        const ViewTexts expected = DawButtonTexts(c.first, c.index);
        // DawButtonTexts gets only the id and the index, so comparing it with the literal texts
        // checks the formatter too.
        EXPECT_EQ(expected.summary, c.texts.summary);
        EXPECT_EQ(expected.hint, c.texts.hint);
        const auto button = Child("button");
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->GetUseParentTooltip());
        EXPECT_TRUE(top->edits.empty());
    }
}

// Every value of the block rebuilds the texts; ids beyond the own two
// answer E_FAIL but rebuild all the same; missing labels are skipped.
TEST_F(DawButtonPanelsTest, ViewFollowsEveryValueAndSkipsMissingLabels)
{
    auto view = MakeAs<LDawButtonViewPanel>("previewDawControlViews/stopButton");
    ASSERT_TRUE(view);
    Bind(kStopButton, 3);
    ASSERT_GE(SetEngineBytes(kStopButton + 2, {7}), 0);
    // The CC value went in first; mode 0 makes it the one shown, where the default Mackie mode
    // shows no number.
    ASSERT_GE(SetEngineBytes(kStopButton + 1, {0}), 0);
    Pump();
    EXPECT_EQ(Narrow(view->GetMessageLabel()->GetLabelText()), "CC: 7");
    ASSERT_GE(SetEngineBytes(kStopButton + 2, {99}), 0);  // reaches the view through its CC leaf
    Pump();
    EXPECT_EQ(Narrow(view->GetMessageLabel()->GetLabelText()), "CC: 99");

    ASSERT_GE(SetEngineBytes(kStopButton + 2, {5}), 0);  // not delivered: the next call must rebuild
    // The engine holds 5 but Pump has not run, so "CC: 5" can only come from a rebuild inside this
    // call, in spite of its E_FAIL.
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(kStopButton + 2), PanelHarness::BufferOf({5}), true),
              SV::E_FAIL);
    EXPECT_EQ(Narrow(view->GetMessageLabel()->GetLabelText()), "CC: 5");
    // Delivers the pending change while the labels are still there.
    Pump();

    // The renames must come before Initialize, which looks the labels up again and then finds
    // neither.
    ASSERT_GE(view->RenameChild(view->GetMessageLabel(), WideString(u"gone1")), 0);
    ASSERT_GE(view->RenameChild(view->GetChannelLabel(), WideString(u"gone2")), 0);
    view->Initialize();
    ASSERT_FALSE(view->GetMessageLabel());
    ASSERT_FALSE(view->GetChannelLabel());
    // With both labels gone, a new channel must still reach the tool tip, which also keeps the CC
    // value 5 from before.
    ASSERT_GE(SetEngineBytes(kStopButton, {3}), 0);
    Pump();
    EXPECT_EQ(Narrow(view->GetTooltipText()), "Stop Button:\nChannel: 3\nCC: 5");
}

} // namespace
} // namespace PanelTest
