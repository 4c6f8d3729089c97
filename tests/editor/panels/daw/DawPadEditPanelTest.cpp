// The DAW pad's edit panel on the program's own skin with the engine at its
// defaults: every child at its id, the mode rule, the header, the channel
// list, the pads-per-bank parameter and the missing children.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/DawPresetPadEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/StringTable.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LDawPresetPadEditPanel;
using SV::RCPtr;
using SV::WideString;

// Exercises a pad edit panel from both of its sides: edits made through the bench must reach the
// engine as bytes, and values handed in must change what the panel shows. Each fixture test makes
// its own panel and, in the tests that use ids, binds it to one pad's block before anything else,
// because the ids follow from that binding. Values go in either directly at the panel, where the
// result code can be checked, or through the engine followed by a pump. The last test renames
// children to see which lookup fails, and when.
constexpr const char* kPadPanel = "*/dawPresetEditor/editPanel/padEditPanel";
// First id of pad 0. Pad n, counted from zero over the banks, starts at 8122 + 11 * n, so pad 17
// starts at 8309.
constexpr int32_t kFirstPad = 8122;
// Ids per pad: offsets 0 to 3 belong to the panel's own selectors, 4 to 6 to the "cc" page and 7
// to 10 to the "note" page.
constexpr int32_t kPadSize = 11;

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

// Builds the path prefix of a control on a tab page, closing slash included: Page("cc") + "min"
// gives "tabControl/pageHolder/cc/min".
std::string Page(const char* name)
{
    return std::string("tabControl/pageHolder/") + name + "/";
}

class DawPadEditPanelTest : public PanelFixture
{
protected:
    // Returns null when the panel can't be made, so that the caller's own ASSERT_TRUE reports it;
    // every caller checks the result before use.
    RCPtr<LDawPresetPadEditPanel> MakePanel()
    {
        auto panel = MakeAs<LDawPresetPadEditPanel>(kPadPanel);
        if (panel)
            panel->SetVisible(true);
        return panel;
    }

    // Looks the label up anew on each call. A missing label gives a marker text, so a comparison
    // fails readably instead of going through a null pointer.
    std::string Header() const
    {
        const auto label = Child("label");
        return label ? Narrow(label->GetLabelText()) : std::string("<no label>");
    }

    // Hands the bytes to the panel itself at its first id + 3, the mode's id, and returns the
    // panel's answer. The id is taken from the current binding, so the panel must be bound first.
    // The bytes may have any length, which lets a test send an empty or a two-byte mode.
    static SV::SVRESULT ShowMode(LDawPresetPadEditPanel& panel, const Bytes& bytes)
    {
        return panel.SetParamValueLocal(SV::ParamDescriptor(panel.GetFirstParamID() + 3),
                                        PanelHarness::BufferOf(bytes), true);
    }
};

// Each child edits its own id: the user's edit reaches the engine as one
// byte at the offset the device model gives that parameter.
TEST_F(DawPadEditPanelTest, EveryChildEditsItsParameter)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    // A pad other than the first, so that an id worked out without the pad's own start would miss:
    // the block starts at 8122 + 11 * 17 = 8309.
    constexpr int32_t kPad = 17;
    const int32_t first = kFirstPad + kPadSize * kPad;
    Bind(first, kPad);
    // The table is indexed by parameter id, so it checks each offset independently of the panel.
    const std::vector<SV::DeviceModelTableRow> model = SV::BuildDeviceModelTable();

    const struct
    {
        std::string child;
        bool pick; // pick an item, else enter a number
        // Item index for a pick, the typed number for an entry. The channel list has 17 items
        // counted from 0, so 16 is its last.
        int32_t input;
        // Distance from the pad's first id: the mode at 3 is id 8312 here.
        int32_t offset;
        uint8_t byte;
        // Compared as well as the parameter name, because "mode" occurs twice in a pad: at offset
        // 3 under LDawPad and at offset 10 under LNoteMode.
        const char* owner;
        const char* parameter;
    } cases[] = {
        // The mode first: the default ("Same as Preset") hides the rest.
        {"mode", true, 1, 3, 1, "LDawPad", "mode"},
        {"mode", true, 0, 3, 0, "LDawPad", "mode"},
        {"midiChannel", true, 16, 0, 16, "LDawPad", "midiChannel"},
        {"color1", true, 13, 1, 13, "LDawPad", "color1"},
        {"color2", true, 7, 2, 7, "LDawPad", "color2"},
        {Page("cc") + "cc", false, 74, 4, 74, "LCCMode", "cc"},
        {Page("cc") + "min", false, 3, 5, 3, "LCCMode", "min"},
        {Page("cc") + "max", false, 100, 6, 100, "LCCMode", "max"},
        {Page("note") + "note", false, 61, 7, 61, "LNoteMode", "note"},
        {Page("note") + "onVelocity", false, 90, 8, 90, "LNoteMode", "onVelocity"},
        {Page("note") + "offVelocity", false, 5, 9, 5, "LNoteMode", "offVelocity"},
        {Page("note") + "mode", true, 1, 10, 1, "LNoteMode", "mode"},
    };
    // The rows run in order on one panel, so each starts from the values the rows before it left;
    // the second row leaves mode 0 for the rest.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.child + " " + std::to_string(c.input));
        const int32_t id = first + c.offset;
        // Must stop the test here, since the id is used as an index into the table right after.
        ASSERT_LT(size_t(id), model.size());
        EXPECT_EQ(model[size_t(id)].ownerClass, c.owner);
        EXPECT_EQ(model[size_t(id)].paramName, c.parameter);

        const auto child = Child<SV::LVariantBufferSetterParameterPanel>(c.child);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->GetParamDescriptor().paramID, id);
        // Forgets what earlier rows sent, so the count of exactly one edit below speaks for this
        // row alone.
        top->edits.clear();
        ASSERT_TRUE(c.pick ? bench.Pick(c.child, c.input) : bench.Enter(c.child, c.input)) << bench.error;
        const std::vector<Edit> sent = SentEdits();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, id);
        EXPECT_EQ(sent[0].bytes, Bytes{c.byte});
        EXPECT_FALSE(sent[0].duringApply);
        // The sent edit is a record of what left the panel; this reads the value back from the
        // engine to see that it was stored too.
        EXPECT_EQ(EngineBytes(id), Bytes{c.byte});
    }
}

// The mode that comes back from the engine: 0 and 1 show the four children
// with their page, 2 hides them, anything else changes nothing.
TEST_F(DawPadEditPanelTest, ModeShowsPageOrHidesTheRest)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    Bind(kFirstPad, 0);
    const auto& tabs = panel->GetTabControl();
    ASSERT_TRUE(tabs);
    // Reads the four visibilities at the time of the call, in the fixed order color1, color2,
    // midiChannel, tab control, to compare with the lists below.
    const auto shown = [&]
    {
        return std::vector<bool>{panel->GetColor1()->IsVisible(), panel->GetColor2()->IsVisible(),
                                 panel->GetMidiChannel()->IsVisible(), tabs->IsVisible()};
    };
    const std::vector<bool> all(4, true);
    const std::vector<bool> none(4, false);
    // The default mode is "Same as Preset": only header and mode are left.
    EXPECT_EQ(shown(), none);
    EXPECT_TRUE(panel->GetMode()->IsVisible());
    EXPECT_TRUE(Child("label")->IsVisible());

    // Each step starts from the state the step before it left, so the order matters. {3} appears
    // twice for that reason: after {1} everything stays shown, after {2} everything stays hidden.
    const struct
    {
        // The two-byte {1, 0} must be ignored as a whole: if its first byte were taken as a mode,
        // the page would turn to "note", but "cc" stays.
        Bytes mode;
        std::vector<bool> visible;
        // Name of the selected tab, which outlives hiding: {2} after {0} hides the tab control and
        // still leaves "cc" selected.
        const char* page;
    } steps[] = {
        {{0}, all, "cc"},    {{2}, none, "cc"},   {{1}, all, "note"},     {{3}, all, "note"},
        {{2}, none, "note"}, {{3}, none, "note"}, {{0x80}, none, "note"}, {{0}, all, "cc"},
        {{0xFF}, all, "cc"}, {{1, 0}, all, "cc"}, {{}, all, "cc"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(PanelHarness::Hex(step.mode));
        // An ignored value is also answered with S_OK; only the unchanged picture tells it from an
        // applied one.
        EXPECT_EQ(ShowMode(*panel, step.mode), SV::S_OK);
        EXPECT_EQ(shown(), step.visible);
        EXPECT_TRUE(panel->GetMode()->IsVisible());
        EXPECT_EQ(Narrow(tabs->GetSelectedTabName()), step.page);
    }

    // Through the engine, as the user sees it: nothing goes back.
    top->edits.clear();
    // The last step left everything shown on "cc", so reaching "note" proves that the engine's
    // value arrived.
    ASSERT_GE(SetEngineBytes(kFirstPad + 3, {1}), 0);
    Pump();
    EXPECT_EQ(shown(), all);
    EXPECT_EQ(Narrow(tabs->GetSelectedTabName()), "note");
    EXPECT_EQ(panel->GetMode()->GetSelectedItem(), 1);
    EXPECT_TRUE(SentEdits().empty());
}

// The selectors' row keeps no hole: whatever the mode hides lies after
// what it leaves, so the shown selectors start at the row's left.
TEST_F(DawPadEditPanelTest, TheModeHidesOnlySelectorsAfterTheShownOnes)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    Bind(kFirstPad, 0);
    // Mode 2 is the one that tests the rule, with "mode" shown and three selectors hidden; 0 and 1
    // show the whole row.
    for (const uint8_t mode : {uint8_t(2), uint8_t(0), uint8_t(1)})
    {
        SCOPED_TRACE(int(mode));
        EXPECT_EQ(ShowMode(*panel, {mode}), SV::S_OK);
        // The map sorts by left edge, so the loop below walks the row from left to right, whatever
        // order the names are visited in.
        std::map<double, bool> row; // left edge -> shown
        for (const char* name : {"mode", "midiChannel", "color1", "color2"})
        {
            const auto child = Child(name);
            ASSERT_TRUE(child) << name;
            row[child->GetFrameRect().x] = child->IsVisible();
        }
        EXPECT_EQ(row.begin()->first, Child("label")->GetFrameRect().x) << "the row starts under the header";
        // Stays true from the first hidden selector on. Shown, hidden, hidden, hidden passes;
        // hidden followed by shown fails at the second.
        bool hidden = false;
        for (const auto& [x, shown] : row)
        {
            EXPECT_FALSE(shown && hidden) << "shown at " << x << " after a hidden selector";
            hidden |= !shown;
        }
    }
}

// Bound to pad 1, the block is 8133 to 8143. The refused offsets are the neighbours' ids at -1 and
// 11, and 4, 7 and 10, which belong to controls on the tab pages.
TEST_F(DawPadEditPanelTest, OnlyItsOwnFourIdsReachThePanel)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    Bind(kFirstPad + kPadSize, 1);
    const SV::Variant value = PanelHarness::BufferOf({5});
    for (const int32_t offset : {-1, 4, 7, 10, 11})
        EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(kFirstPad + kPadSize + offset), value, true),
                  SV::E_FAIL)
            << offset;
    // The refused values must leave no trace: the default mode still hides the tab control.
    EXPECT_FALSE(panel->GetTabControl()->IsVisible());
    // The four bytes differ, so a value that lands in the wrong selector shows. The mode comes
    // last, and its value 1 is what makes the tab control visible for the final check.
    const struct
    {
        int32_t offset;
        uint8_t byte;
        const SV::RCPtr<SV::LVariantBufferSetterParameterPanel>& child;
    } owners[] = {{0, 9, panel->GetMidiChannel()},
                  {1, 11, panel->GetColor1()},
                  {2, 12, panel->GetColor2()},
                  {3, 1, panel->GetMode()}};
    for (const auto& owner : owners)
    {
        EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(kFirstPad + kPadSize + owner.offset),
                                            PanelHarness::BufferOf({owner.byte}), true),
                  SV::S_OK);
        EXPECT_EQ(owner.child->GetSelectedItem(), owner.byte) << owner.offset;
    }
    EXPECT_TRUE(panel->GetTabControl()->IsVisible());
}

// The header counts from 1: with 16 per bank, index 17 gives bank 17 / 16 + 1 = 2 and pad 17 % 16
// + 1 = 2. The cases sit on both sides of the bank edges.
TEST_F(DawPadEditPanelTest, HeaderAndListsFollowThePad)
{
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetPadsPerBank(), 16);
    const struct
    {
        int32_t index;
        const char* header;
    } cases[] = {{0, "Bank 1, Pad 1"},
                 {15, "Bank 1, Pad 16"},
                 {16, "Bank 2, Pad 1"},
                 {17, "Bank 2, Pad 2"},
                 {63, "Bank 4, Pad 16"}};
    for (const auto& c : cases)
    {
        Bind(kFirstPad + kPadSize * c.index, c.index);
        EXPECT_EQ(Header(), c.header) << c.index;
        // Counted after every bind of the same panel, so a list that grew when it was bound again
        // would fail.
        EXPECT_EQ(panel->GetMidiChannel()->GetComboBox()->GetItemCount(), 17);
        EXPECT_EQ(panel->GetColor1()->GetComboBox()->GetItemCount(), 14);
        EXPECT_EQ(panel->GetColor2()->GetComboBox()->GetItemCount(), 14);
        EXPECT_EQ(panel->GetMode()->GetComboBox()->GetItemCount(), 3);
    }
}

// The count of pads per bank from the create parameter: only 1 to 64 is
// taken, anything else (no number, 0, negative, too big) keeps 16.
TEST_F(DawPadEditPanelTest, PadsPerBankTakesOnlyOneToSixtyFour)
{
    // Blanks around a number are accepted, other characters after it are not: " 12 " gives 12,
    // "8x" falls back to 16. 99999999999 doesn't fit into 32 bits and must fall back too, not
    // wrap.
    const struct
    {
        const char16_t* text;
        int32_t count;
    } cases[] = {
        {u"8", 8},   {u"1", 1}, {u"64", 64},  {u" 12 ", 12}, {u"0", 16},           {u"-4", 16},
        {u"65", 16}, {u"", 16}, {u"abc", 16}, {u"8x", 16},   {u"99999999999", 16}, {u"+", 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LDawPresetPadEditPanel::ParseControlsPerBank(WideString(c.text), 16, 64), c.count)
            << Narrow(WideString(c.text));

    // Read from the skin element on Initialize: 4 per bank numbers pad 17
    // as bank 5, pad 2.
    const auto panel = MakePanel();
    ASSERT_TRUE(panel);
    const RCPtr<SV::LControlDescriptor> descriptor = panel->GetDescriptor();
    ASSERT_TRUE(descriptor);
    // Kept to be put back at the end, because the loop runs the panel on a table of its own.
    const RCPtr<SV::LStringTable> saved = descriptor->GetCreateParams();
    const RCPtr<SV::LStringTable> parameters = SV::LStringTable::Create();
    descriptor->SetCreateParams(parameters);
    // The valid 4 comes first, so the two bad texts must bring back 16 and not keep the 4 of the
    // pass before.
    for (const auto& [text, count, header] :
         {std::tuple{u"4", 4, "Bank 5, Pad 2"}, std::tuple{u"0", 16, "Bank 2, Pad 2"},
          std::tuple{u"-3", 16, "Bank 2, Pad 2"}})
    {
        parameters->SetString(WideString(LDawPresetPadEditPanel::kControlsPerBankParameter),
                              WideString(text));
        // The parameter is read here, so this must come before the bind, which writes the header
        // with the new count.
        panel->Initialize();
        EXPECT_EQ(panel->GetPadsPerBank(), count);
        Bind(kFirstPad + kPadSize * 17, 17);
        EXPECT_EQ(Header(), header);
    }
    descriptor->SetCreateParams(saved);
}

// Each required child, missing or of another class, stops Initialize with
// its name; the header's label is looked up when it is written.
TEST_F(DawPadEditPanelTest, MissingChildrenAreNamed)
{
    const struct
    {
        const char* path;
        // The child as the error spells it, which differs from the path for a nested one:
        // "midiChannel->comboBox".
        const char* named;
    } required[] = {{"midiChannel", "midiChannel"},
                    {"midiChannel/comboBox", "midiChannel->comboBox"},
                    {"mode", "mode"},
                    {"color1", "color1"},
                    {"color2", "color2"},
                    {"tabControl", "tabControl"}};
    for (const auto& r : required)
    {
        SCOPED_TRACE(r.path);
        // A new panel for each row, since the one before has lost a child's name.
        const auto panel = MakePanel();
        ASSERT_TRUE(panel);
        const auto child = Child(r.path);
        ASSERT_TRUE(child);
        // Renaming makes the lookup by name fail and leaves the control in place. It goes through
        // the child's own parent because "midiChannel/comboBox" isn't a direct child of the panel.
        ASSERT_GE(child->GetParent()->RenameChild(child, WideString(u"renamed")), 0);
        // Caught by hand instead of with EXPECT_THROW, because the message is compared too.
        try
        {
            panel->Initialize();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& thrown)
        {
            EXPECT_THAT(thrown.what(),
                        ::testing::StartsWith("Runtime Error : Null Pointer : Cannot find child " +
                                              std::string(r.named) +
                                              " : LDawPresetPadEditPanel::Initialize : "));
        }
    }

    // Of another class: the header label named "color2".
    auto panel = MakePanel();
    ASSERT_TRUE(panel);
    // "color2" has to give up its name first, so that the label can take it; the lookup then finds
    // a control, but of the wrong class.
    ASSERT_GE(panel->RenameChild(Child("color2"), WideString(u"renamed")), 0);
    ASSERT_GE(panel->RenameChild(Child("label"), WideString(u"color2")), 0);
    EXPECT_THROW(panel->Initialize(), std::exception);

    panel = MakePanel();
    ASSERT_TRUE(panel);
    ASSERT_GE(panel->RenameChild(Child("label"), WideString(u"renamed")), 0);
    try
    {
        // Binding writes the header, so this is where the missing label shows.
        panel->SetFirstParamID(top.Get(), kFirstPad, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& thrown)
    {
        EXPECT_THAT(thrown.what(),
                    ::testing::StartsWith("Runtime Error : Null Pointer : Couldn't find child label : "
                                          "LDawPresetPadEditPanel::SetHeaderLabelText : "));
    }
}

} // namespace
} // namespace PanelTest
