// The DAW knob and fader panels: the edit panel (every child at its id,
// the CC panel by the mode, the header by controls per bank, the count
// from the skin kept safe, missing children) and the view's texts.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/shared/CCEditPanel.h"
#include "editor/panels/daw/DawControlTexts.h"
#include "editor/panels/daw/DawPresetKnobEditPanel.h"
#include "editor/panels/daw/DawPresetKnobViewPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/StringTable.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LDawPresetKnobEditPanel;
using SV::LDawPresetKnobViewPanel;
using SV::RCPtr;
using SV::WideString;

constexpr const char* kKnobPanel = "*/dawPresetEditor/editPanel/knobEditPanel";
constexpr const char* kSliderPanel = "*/dawPresetEditor/editPanel/sliderEditPanel";

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

class DawKnobPanelsTest : public PanelFixture
{
protected:
    // Returns null when the element cannot be made as this panel, so callers assert the result
    // before they use it.
    RCPtr<LDawPresetKnobEditPanel> MakePanel(const char* path)
    {
        auto panel = MakeAs<LDawPresetKnobEditPanel>(path);
        if (panel)
            panel->SetVisible(true);
        return panel;
    }

    std::string Header() const { return Narrow(Child("label")->GetLabelText()); }
};

// Drives each child by hand and follows the value to the engine: the child must have the id first
// + offset, send one edit of one byte, and leave that byte in the engine.
TEST_F(DawKnobPanelsTest, EveryChildEditsItsParameter)
{
    const std::vector<SV::DeviceModelTableRow> model = SV::BuildDeviceModelTable();
    const struct
    {
        const char* element;
        int32_t first;
        // The 11th knob (ids 8012 to 8016) and the last fader (ids 4056 to 4060), so a wrong step
        // between blocks would show.
        int32_t index;
    } blocks[] = {{kKnobPanel, 7962 + 5 * 10, 10}, {kSliderPanel, 3881 + 5 * 35, 35}};
    const struct
    {
        const char* child;
        bool pick;
        int32_t input;
        int32_t offset;
        const char* owner;
        // The rows run in order on one panel. Mode ends at 0, which shows the CC panel, before the
        // rows that type into its children.
        const char* parameter;
    } cases[] = {
        {"midiChannel", true, 16, 0, "LDawKnob", "midiChannel"}, {"mode", true, 2, 1, "LDawKnob", "mode"},
        {"mode", true, 0, 1, "LDawKnob", "mode"},                {"cc/cc", false, 74, 2, "LCCMode", "cc"},
        {"cc/min", false, 1, 3, "LCCMode", "min"},               {"cc/max", false, 100, 4, "LCCMode", "max"},
    };
    for (const auto& block : blocks)
    {
        ASSERT_TRUE(MakePanel(block.element));
        Bind(block.first, block.index);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(block.first) + " " + c.child + " " + std::to_string(c.input));
            const int32_t id = block.first + c.offset;
            // The model table is indexed by parameter id. This ties the offsets to the parameters
            // they are meant for, so a shifted table fails here and not as a puzzling value later.
            EXPECT_EQ(model[size_t(id)].ownerClass, c.owner);
            EXPECT_EQ(model[size_t(id)].paramName, c.parameter);
            const auto child = Child<SV::LVariantBufferSetterParameterPanel>(c.child);
            ASSERT_TRUE(child);
            EXPECT_EQ(child->GetParamDescriptor().paramID, id);
            top->edits.clear();
            // Pick chooses a list item by its index, Enter types a number; for these children the
            // index or number is also the byte that is sent.
            ASSERT_TRUE(c.pick ? bench.Pick(c.child, c.input) : bench.Enter(c.child, c.input)) << bench.error;
            const std::vector<Edit> sent = SentEdits();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].id, id);
            EXPECT_EQ(sent[0].bytes, Bytes{uint8_t(c.input)});
            EXPECT_EQ(EngineBytes(id), Bytes{uint8_t(c.input)});
        }
        // The knobs' CC panel names its values MIN and MAX.
        EXPECT_EQ(Narrow(Child("cc/min/controlNameLabel")->GetLabelText()), "MIN");
        EXPECT_EQ(Narrow(Child("cc/max/controlNameLabel")->GetLabelText()), "MAX");
    }
}

TEST_F(DawKnobPanelsTest, ModeShowsOrHidesTheCCPanel)
{
    const auto panel = MakePanel(kKnobPanel);
    ASSERT_TRUE(panel);
    // The global channel and channels 1 to 16.
    EXPECT_EQ(Child<SV::LComboBox>("midiChannel/comboBox")->GetItemCount(), 17);
    Bind(7962, 0);
    EXPECT_FALSE(panel->GetCCPanel()->IsVisible());  // the default: Mackie
    const struct
    {
        uint8_t mode;
        // Modes 0, 1 and 2 decide the matter; 3 and 127 leave the panel as it was. That is why 3
        // appears twice, once after a hidden state and once after a shown one.
        bool visible;
    } steps[] = {{0, true}, {1, false}, {3, false}, {0, true}, {3, true}, {127, true}, {2, false}, {0, true}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(int(step.mode));
        ASSERT_GE(SetEngineBytes(7963, {step.mode}), 0);
        Pump();
        EXPECT_EQ(panel->GetCCPanel()->IsVisible(), step.visible);
        EXPECT_TRUE(panel->GetMode()->IsVisible());
        EXPECT_TRUE(panel->GetMidiChannel()->IsVisible());
    }
    // Following the engine must not send anything back to it.
    EXPECT_TRUE(SentEdits().empty());
    // The panel itself refuses 7964, which lies in its block but belongs to the CC part (offset
    // 2), and 7961, one below the block. Neither call may disturb the CC panel.
    EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(7964), PanelHarness::BufferOf({1}), true), SV::E_FAIL);
    EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(7961), PanelHarness::BufferOf({1}), true), SV::E_FAIL);
    EXPECT_TRUE(panel->GetCCPanel()->IsVisible());
}

TEST_F(DawKnobPanelsTest, HeaderCountsByTheBlockKind)
{
    const struct
    {
        const char* element;
        int32_t first;
        int32_t index;
        const char* header;
        // The count expected after binding. It follows the first id, not the panel: a knob block
        // gives 8 and a fader block 9 on either panel, while the wording "Knob" or "Fader" stays
        // with the panel.
        int32_t perBank;
    } cases[] = {
        {kKnobPanel, 7962, 0, "Bank 1 Knob 1", 8},
        {kKnobPanel, 7962 + 50, 10, "Bank 2 Knob 3", 8},
        {kKnobPanel, 7962 + 155, 31, "Bank 4 Knob 8", 8},
        // A fader block on the knob panel: nine per bank.
        {kKnobPanel, 3881 + 45, 9, "Bank 2 Knob 1", 9},
        // Another id keeps the count it had.
        {kKnobPanel, 100, 9, "Bank 2 Knob 1", 9},
        {kSliderPanel, 3881, 0, "Bank 1 Fader 1", 9},
        {kSliderPanel, 3881 + 175, 35, "Bank 4 Fader 9", 9},
        {kSliderPanel, 7962 + 50, 10, "Bank 2 Fader 3", 8},
        {kSliderPanel, 4062, 10, "Bank 2 Fader 3", 8},
        {kSliderPanel, 4061, 10, "Bank 2 Fader 2", 9},
        {kSliderPanel, 3881 + 180, 8, "Bank 1 Fader 9", 9},
    };
    // Rows with the same element share one panel, so their order matters. Id 100 keeps the 9 of
    // the row before it, and 4062 keeps the 8 set by the knob block, whereas 4061 still counts as
    // a fader id and brings back 9.
    const char* made = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.index));
        if (made != c.element)
        {
            ASSERT_TRUE(MakePanel(c.element));
            made = c.element;
        }
        Bind(c.first, c.index);
        EXPECT_EQ(Header(), c.header);
        EXPECT_EQ(SV::DynamicCastRCPtr<LDawPresetKnobEditPanel>(bench.panel)->GetControlsPerBank(), c.perBank);
    }
}

// The skin's count is taken only as a whole number 1..64: never a divisor
// of zero.
TEST_F(DawKnobPanelsTest, ControlsPerBankFromTheSkinIsChecked)
{
    const struct
    {
        const char16_t* text;
        // 0 stands for a refused text. Blanks around the number are accepted, a sign or a trailing
        // letter is not. 4294967304 is 2^32 + 8 and would pass as 8 if it were cut to 32 bits.
        int32_t parsed;
    } texts[] = {{u"8", 8},   {u"9", 9},    {u" 12 ", 12}, {u"64", 64}, {u"1", 1},  {u"0", 0},   {u"-3", 0},
                 {u"", 0},    {u"x", 0},    {u"65", 0},    {u"8x", 0},  {u"+8", 0}, {u"4294967304", 0}};
    for (const auto& t : texts)
        EXPECT_EQ(LDawPresetKnobEditPanel::ParseControlsPerBank(WideString(t.text)), t.parsed)
            << Narrow(WideString(t.text));

    const struct
    {
        const char16_t* text;
        // A refused text leaves the count at 8. With "4", index 5 gives 5 / 4 + 1 = 2 and 5 % 4 +
        // 1 = 2, hence "Bank 2 Knob 2".
        int32_t perBank;
        const char* header;  // for index 5 at an id of neither kind
    } skins[] = {{u"0", 8, "Bank 1 Knob 6"}, {u"-1", 8, "Bank 1 Knob 6"}, {u"none", 8, "Bank 1 Knob 6"},
                 {u"4", 4, "Bank 2 Knob 2"}, {u"1000", 8, "Bank 1 Knob 6"}};
    for (const auto& s : skins)
    {
        SCOPED_TRACE(Narrow(WideString(s.text)));
        SV::RCPtr<SV::LControlDescriptor> parent;
        const auto element = bench.FindElement(kKnobPanel, parent);
        ASSERT_TRUE(element && element->GetCreateParams());
        // Written into the skin element before the panel is made from it. The element is shared by
        // the rows, so each row overwrites the text of the one before.
        element->GetCreateParams()->SetString(WideString(u"CONTROLS_PER_BANK"), WideString(s.text));
        const auto panel = MakePanel(kKnobPanel);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->GetControlsPerBank(), s.perBank);
        // Id 100 is neither a knob nor a fader block, so binding does not replace the count under
        // test.
        Bind(100, 5);
        EXPECT_EQ(Header(), s.header);
    }
}

// Children are found by name, so renaming one makes it missing without taking it out of the tree.
// Each row starts from a new panel and calls Initialize again, which must throw and name the path
// it could not find.
TEST_F(DawKnobPanelsTest, MissingChildrenAreNamed)
{
    const struct
    {
        const char* path;
        const char* named;
    } cases[] = {
        {"cc", "cc"},
        {"midiChannel", "midiChannel"},
        {"midiChannel/comboBox", "midiChannel->comboBox"},
        {"mode", "mode"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const auto panel = MakePanel(kSliderPanel);
        ASSERT_TRUE(panel);
        const auto child = Child(c.path);
        ASSERT_TRUE(child && child->GetParent());
        ASSERT_GE(child->GetParent()->RenameChild(child, WideString(u"renamed")), 0);
        try
        {
            panel->Initialize();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& thrown)
        {
            // Only the start of the message is compared; what follows the method name is left
            // open.
            EXPECT_THAT(thrown.what(), ::testing::StartsWith(std::string("Runtime Error : Null Pointer : "
                                                                         "Cannot find child ") +
                                                             c.named + " : LDawPresetKnobEditPanel::Initialize : "));
        }
    }
    const auto panel = MakePanel(kKnobPanel);
    ASSERT_TRUE(panel);
    // The header label is a separate case: its absence is reported on binding, when
    // SetFirstParamID has the header written, and the message names SetEncoderLabelText.
    ASSERT_GE(panel->RenameChild(Child("label"), WideString(u"renamed")), 0);
    try
    {
        panel->SetFirstParamID(top.Get(), 7962, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& thrown)
    {
        EXPECT_THAT(thrown.what(), ::testing::StartsWith("Runtime Error : Null Pointer : Couldn't find child label : "
                                                         "LDawPresetKnobEditPanel::SetEncoderLabelText : "));
    }
}

// ---------------------------------------------------------------------------
// The view.

TEST_F(DawKnobPanelsTest, ViewShowsWhatTheControlSends)
{
    const struct
    {
        const char* view;
        int32_t first;
        int32_t index;
        // Pairs of offset in the block and byte: 0 is the channel, 1 the mode, 2 the CC number.
        std::vector<std::pair<int32_t, uint8_t>> values;
        // Written out by hand. The rows test the view and also DawKnobTexts, on which the random
        // test relies, so a mistake made in both would still be caught.
        ViewTexts texts;
    } cases[] = {
        {"knob1", 7962, 0, {{0, 0}, {1, 0}, {2, 74}}, {"CC: 74", "CH: G", "Knob: 1\nChannel: Global\nCC: 74"}},
        {"knob3", 7962 + 50, 10, {{0, 5}, {1, 1}}, {"M", "CH: 5", "Knob: 11\nChannel: 5\nMackie"}},
        {"slider9", 3881 + 175, 35, {{0, 18}, {1, 2}}, {"HUI", "CH: 18", "Slider: 36\nChannel: Zone 2\nMackie/HUI"}},
        {"slider1", 3881, 0, {{0, 21}, {1, 3}}, {"", "CH: 21", "Slider: 1\nChannel: Omni"}},
        {"knob2", 7967, 1, {{0, 16}, {1, 0}, {2, 0}}, {"CC: 0", "CH: 16", "Knob: 2\nChannel: 16\nCC: 0"}},
        {"slider2", 3886, 1, {{0, 127}, {1, 127}}, {"", "CH: 127", "Slider: 2\nChannel: Zone 111"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.view);
        // The bytes are set before the view exists, so it has to read them when it is bound and
        // cannot count on a later change.
        for (const auto& [offset, byte] : c.values)
            ASSERT_GE(SetEngineBytes(c.first + offset, {byte}), 0);
        Pump();
        const auto view = MakeAs<LDawPresetKnobViewPanel>(std::string("previewDawControlViews/") + c.view);
        ASSERT_TRUE(view);
        Bind(c.first, c.index);
        EXPECT_EQ(Narrow(view->GetMessageLabel()->GetLabelText()), c.texts.summary);
        EXPECT_EQ(Narrow(view->GetChannelLabel()->GetLabelText()), c.texts.channel);
        EXPECT_EQ(Narrow(view->GetTooltipText()), c.texts.hint);
        const ViewTexts expected = DawKnobTexts(c.first, c.index);
        EXPECT_EQ(expected.summary, c.texts.summary);
        EXPECT_EQ(expected.channel, c.texts.channel);
        EXPECT_EQ(expected.hint, c.texts.hint);
        // The button inside the view passes on the view's hint, so the same text appears over it.
        EXPECT_TRUE(Child("button")->GetUseParentTooltip());
        // The whole log is empty, echoes included: a view sends nothing.
        EXPECT_TRUE(top->edits.empty());
    }
}

TEST_F(DawKnobPanelsTest, ViewFollowsEveryValueAndSkipsMissingLabels)
{
    const auto view = MakeAs<LDawPresetKnobViewPanel>("previewDawControlViews/knob1");
    ASSERT_TRUE(view);
    Bind(7962, 0);
    // Mode 0 comes first, since the summary shows the CC number in that mode only.
    ASSERT_GE(SetEngineBytes(7963, {0}), 0);
    ASSERT_GE(SetEngineBytes(7964, {20}), 0);  // through the CC leaf
    Pump();
    EXPECT_EQ(Narrow(view->GetMessageLabel()->GetLabelText()), "CC: 20");

    ASSERT_GE(SetEngineBytes(7964, {21}), 0);
    // 7965 is the block's minimum value, which the view does not show; it refuses the id, and the
    // summary still has to read the new CC number. The channel id 7962 is accepted.
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(7965), PanelHarness::BufferOf({0}), true), SV::E_FAIL);
    EXPECT_EQ(Narrow(view->GetMessageLabel()->GetLabelText()), "CC: 21");
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(7962), PanelHarness::BufferOf({9}), true), SV::S_OK);
    Pump();

    ASSERT_GE(view->RenameChild(view->GetMessageLabel(), WideString(u"gone1")), 0);
    ASSERT_GE(view->RenameChild(view->GetChannelLabel(), WideString(u"gone2")), 0);
    // Looks the children up again after the renaming, so both label pointers become null. The view
    // must then go on without them, and the change of channel below must still reach the tooltip.
    view->Initialize();
    ASSERT_FALSE(view->GetMessageLabel());
    ASSERT_FALSE(view->GetChannelLabel());
    ASSERT_GE(SetEngineBytes(7962, {2}), 0);
    Pump();
    EXPECT_EQ(Narrow(view->GetTooltipText()), "Knob: 1\nChannel: 2\nCC: 21");
}

} // namespace
} // namespace PanelTest
