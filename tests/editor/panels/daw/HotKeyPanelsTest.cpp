// The hot-key edit panel (one DAW hot key: colour, the mode and key byte,
// the byte read as controller, note or modifiers, the Mac modifiers) and
// the channel-mode button's panel, on the program's own skin.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/DawChannelModeButtonEditPanel.h"
#include "editor/panels/daw/HotKeyEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LDawChannelModeButtonEditPanel;
using SV::LHotKeyEditPanel;
using SV::LVariantBufferSetterParameterPanel;
using SV::RCPtr;
using SV::WideString;

// The hot key tests all build this one element; the ids and index given to Bind decide which hot
// key it edits, so "hotkey1" says nothing about the block in use.
constexpr const char* kHotKey = "*/dawPresetEditor/editPanel/hotKeyGroupEditPanel/hotkey1";
constexpr const char* kChannelMode = "*/dawPresetEditor/editPanel/channelModeButtonEditPanel";

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

class HotKeyPanelsTest : public PanelFixture
{
protected:
    RCPtr<LHotKeyEditPanel> MakePanel()
    {
        auto panel = MakeAs<LHotKeyEditPanel>(kHotKey);
        // A failed build is passed back as null, so the caller's ASSERT_TRUE reports it instead of
        // this line crashing.
        if (panel)
            panel->SetVisible(true);
        return panel;
    }

    // Needs an item to be selected: the index goes to GetItemText as it is, -1 included.
    std::string ItemText(const RCPtr<LVariantBufferSetterParameterPanel>& selector) const
    {
        const auto& combo = selector->GetComboBox();
        return Narrow(combo->GetItemText(combo->GetSelectedIndex()));
    }
};

TEST_F(HotKeyPanelsTest, EveryChildEditsItsParameter)
{
    ASSERT_TRUE(MakePanel());
    // A hot key takes four ids in a row from 8826 on, so index 5 starts at 8826 + 20 = 8846 and
    // the offsets below reach 8846 to 8849.
    const int32_t first = 8826 + 4 * 5;
    Bind(first, 5);
    const std::vector<SV::DeviceModelTableRow> model = SV::BuildDeviceModelTable();
    // The rows share one binding, so each starts from the byte the row before left in the engine.
    // "mode" and "key" both write the byte at +1; "ccNumber", "note" and "winModifierKey" all
    // write the byte at +2.
    const struct
    {
        const char* child;
        // True picks a combo box item, false types a number.
        bool pick;
        int32_t input;
        int32_t offset;
        // Equals the input except for "key", where it is item + 2, since 0 and 1 at +1 mean CC and
        // note: item 0 sends 2, item 86 sends 88.
        uint8_t byte;
        const char* parameter;
    } cases[] = {
        {"color", true, 10, 0, 10, "color"},
        {"mode", true, 0, 1, 0, "mode"},
        {"mode", true, 1, 1, 1, "mode"},
        {"key", true, 0, 1, 2, "mode"},
        {"key", true, 86, 1, 88, "mode"},
        {"key", true, 1, 1, 3, "mode"},
        {"ccNumber", false, 127, 2, 127, "value"},
        {"ccNumber", false, 0, 2, 0, "value"},
        {"note", false, 60, 2, 60, "value"},
        {"winModifierKey", true, 14, 2, 14, "value"},
        {"macModifierKey", true, 3, 3, 3, "macModifierKey"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.child) + " " + std::to_string(c.input));
        const int32_t id = first + c.offset;
        // The model is indexed by parameter id, so its row tells whose parameter the child is
        // really bound to.
        EXPECT_EQ(model[size_t(id)].ownerClass, "LDawHotKey");
        EXPECT_EQ(model[size_t(id)].paramName, c.parameter);
        const auto child = Child<LVariantBufferSetterParameterPanel>(c.child);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->GetParamDescriptor().paramID, id);
        // Forgets what binding and the rows before logged, so that the count below belongs to this
        // input alone.
        top->edits.clear();
        ASSERT_TRUE(c.pick ? bench.Pick(c.child, c.input) : bench.Enter(c.child, c.input)) << bench.error;
        const std::vector<Edit> sent = SentEdits();
        // Exactly one edit: the other children that show the same byte must not send it a second
        // time.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, id);
        EXPECT_EQ(sent[0].bytes, Bytes{c.byte});
        EXPECT_EQ(EngineBytes(id), Bytes{c.byte});
    }
}

// The byte at +1 from the engine chooses the children; in the key form
// "mode" shows "ASCII" whatever the key; nothing goes back to the engine.
TEST_F(HotKeyPanelsTest, ModeByteChoosesTheChildren)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    const int32_t first = 8826;
    Bind(first, 0);
    const struct
    {
        uint8_t byte;
        const char* mode;
        const char* key;  // nullptr: "key" hidden, not checked
        // One of the three is true in each row: cc for byte 0, note for byte 1, modifiers from
        // byte 2 up.
        bool cc, note, modifiers;
    } steps[] = {
        {3, "ASCII", "0", false, false, true},          // the default of hot key 0
        {0, "CC", nullptr, true, false, false},         {1, "Note", nullptr, false, true, false},
        {2, "ASCII", "Off", false, false, true},        {88, "ASCII", "Num 0", false, false, true},
        {0, "CC", nullptr, true, false, false},         {59, "ASCII", ",", false, false, true},
        {38, "ASCII", "z", false, false, true},         {1, "Note", nullptr, false, true, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(int(step.byte));
        ASSERT_GE(SetEngineBytes(first + 1, {step.byte}), 0);
        // The children are read only after Pump, which lets the engine's change reach the panel.
        Pump();
        EXPECT_EQ(ItemText(panel->GetMode()), step.mode);
        EXPECT_EQ(panel->GetKey()->IsVisible(), step.key != nullptr);
        if (step.key)
        {
            // The key item is byte - 2, so 2 gives item 0, "Off", and 3 gives item 1, whose text
            // is "0".
            EXPECT_EQ(ItemText(panel->GetKey()), step.key);
        }
        EXPECT_EQ(panel->GetCCNumber()->IsVisible(), step.cc);
        EXPECT_EQ(panel->GetNote()->IsVisible(), step.note);
        EXPECT_EQ(panel->GetWinModifierKey()->IsVisible(), step.modifiers);
        EXPECT_EQ(panel->GetMacModifierKey()->IsVisible(), step.modifiers);
        EXPECT_TRUE(panel->GetColor()->IsVisible());
    }
    // Checked once after all the steps: selecting items and swapping children on the engine's
    // behalf must not count as edits by the user.
    EXPECT_TRUE(SentEdits().empty());

    // A byte beyond the device's range still means the key form; the key
    // child refuses it and keeps what it showed.
    ASSERT_GE(SetEngineBytes(first + 1, {5}), 0);
    Pump();
    // Handed to the panel directly, not by way of the engine, so this tests the panel's own
    // handling; the refusal by the key child does not turn the answer into a failure.
    EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(first + 1), PanelHarness::BufferOf({255}), true), SV::S_OK);
    EXPECT_EQ(ItemText(panel->GetMode()), "ASCII");
    // Still the text for byte 5: item 5 - 2 = 3 in a list that begins "Off", "0", "1", "2".
    EXPECT_EQ(ItemText(panel->GetKey()), "2");
    EXPECT_TRUE(panel->GetWinModifierKey()->IsVisible());
    EXPECT_TRUE(SentEdits().empty());
}

// The byte at +2 reaches all three of its children; a controller number 7
// left from the CC form reads "Shift + Alt" in the key form.
TEST_F(HotKeyPanelsTest, SharedByteReachesAllThree)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    Bind(8830, 1);
    // Byte 0 puts the panel in the CC form, so the note and modifier children are hidden when the
    // 7 arrives.
    ASSERT_GE(SetEngineBytes(8831, {0}), 0);
    ASSERT_GE(SetEngineBytes(8832, {7}), 0);
    Pump();
    EXPECT_EQ(std::lround(panel->GetCCNumber()->GetShownNumber()), 7);
    EXPECT_EQ(std::lround(panel->GetNote()->GetShownNumber()), 7);
    // Read while the child is still hidden. Hidden children must keep up with the byte, because
    // the later change of form does not send +2 again.
    EXPECT_EQ(ItemText(panel->GetWinModifierKey()), "Shift + Alt");
    // 4 switches to the key form with item 4 - 2 = 2, the "1" expected further down.
    ASSERT_GE(SetEngineBytes(8831, {4}), 0);
    ASSERT_GE(SetEngineBytes(8833, {6}), 0);
    Pump();
    EXPECT_TRUE(panel->GetWinModifierKey()->IsVisible());
    EXPECT_EQ(ItemText(panel->GetWinModifierKey()), "Shift + Alt");
    EXPECT_EQ(ItemText(panel->GetMacModifierKey()), "Shift + Command");
    // Ids outside the block change nothing and answer 0.
    EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(8834), PanelHarness::BufferOf({0}), true), SV::S_OK);
    // The block is 8830 to 8833. 8829 is the last id of hot key 0 and 8834 the first of hot key 2,
    // so a bound off by one would let a neighbour's value in.
    EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(8829), PanelHarness::BufferOf({0}), true), SV::S_OK);
    EXPECT_EQ(ItemText(panel->GetMacModifierKey()), "Shift + Command");
    EXPECT_EQ(ItemText(panel->GetKey()), "1");
    EXPECT_TRUE(SentEdits().empty());
}

TEST_F(HotKeyPanelsTest, HeaderAndColorFollowTheKey)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    const struct
    {
        // Always 8826 + 4 * index, for example 8826 + 4 * 16 = 8890 for the metronome.
        int32_t first;
        int32_t index;
        // Follows the index, not the id: 0 to 15 give pad index + 1, and 16 is the metronome,
        // which also has no colour child showing.
        const char* header;
        bool color;
    } cases[] = {
        {8826, 0, "Pad 1 Hot Key", true},
        {8886, 15, "Pad 16 Hot Key", true},
        {8890, 16, "Metronome Hot Key", false},
        {8830, 1, "Pad 2 Hot Key", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        // One panel is bound again and again. The last row goes back from the metronome to a pad,
        // so the colour child has to reappear and not just start out visible.
        Bind(c.first, c.index);
        EXPECT_EQ(Narrow(Child("label")->GetLabelText()), c.header);
        EXPECT_EQ(panel->GetColor()->IsVisible(), c.color);
        EXPECT_EQ(panel->GetKey()->GetParamDescriptor().paramID, c.first + 1);
        EXPECT_EQ(panel->GetMacModifierKey()->GetParamDescriptor().paramID, c.first + 3);
    }
}

// A key selection cleared (nothing chosen) sends nothing: never the note
// mode that item -1 plus the offset would make.
TEST_F(HotKeyPanelsTest, ClearedKeySendsNothing)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    Bind(8826, 0);
    // 2 is the lowest key byte, item 0. Clearing to -1 would give -1 + 2 = 1, the note mode.
    ASSERT_GE(SetEngineBytes(8827, {2}), 0);
    Pump();
    ASSERT_EQ(panel->GetKey()->GetSelectedItem(), 0);
    top->edits.clear();
    panel->GetKey()->GetComboBox()->SetSelectedIndex(-1);
    Pump();
    // Looks at the whole log, not SentEdits, so not even an echo may have reached the root.
    EXPECT_TRUE(top->edits.empty());
    EXPECT_EQ(EngineBytes(8827), Bytes{2});
}

TEST_F(HotKeyPanelsTest, MissingChildrenAreNamed)
{
    const struct
    {
        // Slashes lead the test to the child to rename, while the message joins names with "->".
        // Renaming either inner part of "ccNumber" gives the same message, since the panel names
        // the whole chain it looked for.
        const char* path;
        const char* named;
    } cases[] = {
        {"color", "color"},
        {"ccNumber", "ccNumber"},
        {"note", "note"},
        {"mode", "mode"},
        {"ccNumber/parameterControl", "ccNumber->parameterControl->numericUpDown"},
        {"ccNumber/parameterControl/numericUpDown", "ccNumber->parameterControl->numericUpDown"},
        {"key", "key"},
        {"winModifierKey", "winModifierKey"},
        {"macModifierKey", "macModifierKey"},
        {"label", "label"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // A new panel for each row, because the renamed child stays renamed and would hide the
        // next missing one.
        const auto panel = MakePanel();
        ASSERT_TRUE(panel);
        const auto child = Child(c.path);
        ASSERT_TRUE(child && child->GetParent());
        // The child is renamed, not removed: the panel finds its children by name, so this is
        // enough to make one missing.
        ASSERT_GE(child->GetParent()->RenameChild(child, WideString(u"renamed")), 0);
        try
        {
            // Called again on a panel that is already built, so that the lookup runs with the
            // child missing.
            panel->Initialize();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& thrown)
        {
            // Only the start is compared, as the message goes on after the function's name.
            EXPECT_THAT(thrown.what(), ::testing::StartsWith(std::string("Runtime Error : Null Pointer : "
                                                                         "Cannot find child ") +
                                                             c.named + " : LHotKeyEditPanel::Initialize : "));
        }
    }
}

// ---------------------------------------------------------------------------
// The channel-mode button.

TEST_F(HotKeyPanelsTest, ChannelModeButtonEditsItsOneByte)
{
    const auto panel = MakeAs<LDawChannelModeButtonEditPanel>(kChannelMode);
    ASSERT_TRUE(panel);
    Bind(4061, 0);
    const std::vector<SV::DeviceModelTableRow> model = SV::BuildDeviceModelTable();
    EXPECT_EQ(model[4061].ownerClass, "LDawChannelModeButton");
    EXPECT_EQ(model[4061].paramName, "mode");
    EXPECT_EQ(Narrow(Child("label")->GetLabelText()), "MODE BUTTON");

    const char* const names[] = {"Record", "Select", "Mute", "Solo"};
    // Each pick differs from the one before, so each is a real change. The byte is the item itself
    // here, without the offset of the hot key's "key" child.
    for (int32_t item : {3, 1, 2, 0})
    {
        top->edits.clear();
        ASSERT_TRUE(bench.Pick("mode", item)) << bench.error;
        ASSERT_EQ(SentEdits().size(), 1u);
        EXPECT_EQ(SentEdits()[0].id, 4061);
        EXPECT_EQ(EngineBytes(4061), Bytes{uint8_t(item)});
        EXPECT_EQ(Narrow(panel->GetMode()->GetComboBox()->GetItemText(item)), names[item]);
    }
    top->edits.clear();
    // The loop ended on item 0, so 3 from the engine is a change that can be seen.
    ASSERT_GE(SetEngineBytes(4061, {3}), 0);
    Pump();
    EXPECT_EQ(panel->GetMode()->GetSelectedItem(), 3);
    // The button has a single id, so 4062 is already outside. Had it been taken, the selection
    // would have moved from 3 to 1.
    EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(4062), PanelHarness::BufferOf({1}), true), SV::S_OK);
    EXPECT_EQ(panel->GetMode()->GetSelectedItem(), 3);
    EXPECT_TRUE(SentEdits().empty());

    // Comes last, since the panel can no longer find its child after this.
    ASSERT_GE(panel->RenameChild(Child("mode"), WideString(u"renamed")), 0);
    try
    {
        panel->Initialize();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& thrown)
    {
        EXPECT_THAT(thrown.what(), ::testing::StartsWith("Runtime Error : Null Pointer : Cannot find child mode : "
                                                         "LDawChannelModeButtonEditPanel::Initialize : "));
    }
}

} // namespace
} // namespace PanelTest
