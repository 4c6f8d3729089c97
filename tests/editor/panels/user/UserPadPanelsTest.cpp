// The user preset's pad and back-button panels on the program's own skin
// with the engine at its defaults: every child at its id, the page the mode
// chooses, the header, the views' texts and colour, and the missing
// children.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/user/UserPadTexts.h"
#include "editor/panels/user/UserPresetBackButtonEditPanel.h"
#include "editor/panels/user/UserPresetBackButtonViewPanel.h"
#include "editor/panels/user/UserPresetPadEditPanel.h"
#include "editor/panels/user/UserPresetPadNoteEditPanel.h"
#include "editor/panels/user/UserPresetPadViewPanel.h"
#include "editor/panels/user/UserPresetPadZoneEditPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LUserPresetBackButtonEditPanel;
using SV::LUserPresetBackButtonViewPanel;
using SV::LUserPresetPadEditPanel;
using SV::LUserPresetPadNoteEditPanel;
using SV::LUserPresetPadViewPanel;
using SV::LUserPresetPadZoneEditPanel;
using SV::RCPtr;
using SV::WideString;
using UserPadTexts::kBackButton;
using UserPadTexts::PadFirst;

// The pad and back-button edit panels are built whole from these paths. The note and zone pages
// below also have elements of their own, so they can be built without the pad panel around them; a
// test then binds such a page to the page's own first id (pad + 28 or pad + 34) instead of the
// pad's.
constexpr const char* kPadPanel = "previewUserPadPanels/previewPad";
constexpr const char* kBackPanel = "previewUserPadPanels/previewBackButton";
constexpr const char* kNotePage = "previewUserPadPanels/previewPadNote";
constexpr const char* kZonePage = "previewUserPadPanels/previewPadZone";
constexpr const char* kPadView = "previewUserPadViews/pad5";
constexpr const char* kBackView = "previewUserPadViews/backButton1";

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

// The trailing slash lets callers append a child name directly: Page("cc") + "max" gives
// "tabControl/pageHolder/cc/max", a path from the edit panel down to the control.
std::string Page(const char* name)
{
    return std::string("tabControl/pageHolder/") + name + "/";
}

// How a case's input reaches the child.
enum class Input
{
    Pick,   // an item of its combo box
    Enter,  // a number typed into its number box
    Toggle, // its button set to the value
};

// One row of the edit tables: which child to operate, how, and what must arrive. The parameter is
// named twice, by offset and by owner and name, so a row fails if the device model's layout shifts
// even when the panel shifts with it.
struct EditCase
{
    std::string child;
    Input input;
    // What the user does: an item index for Pick, a number for Enter, a button value for Toggle.
    // It need not equal byte, because a list can store something other than its index: item 2 of
    // the CC cycle's type list is stored as 3.
    int32_t value;
    // Counted from the first id of the pad or back-button block, not from the page's own first id.
    int32_t offset;
    uint8_t byte;
    const char* owner;
    const char* parameter;
};

// The helpers act on the panel built last, so a test calls Make or MakeAs before them, and Bind
// before any check that needs engine values. Their ASSERTs leave just the helper when they fail;
// the test body carries on after the call.
class UserPadPanelsTest : public PanelFixture
{
protected:
    // Sets the engine's bytes (offset -> byte from first) and delivers the
    // changes.
    void SetBlock(int32_t first, const std::map<int32_t, uint8_t>& bytes)
    {
        // Offsets missing from the map keep what earlier calls wrote, and the view tables below
        // build on that. A failed write returns before Pump, so nothing is delivered in that case.
        for (const auto& [offset, byte] : bytes)
            ASSERT_GE(SetEngineBytes(first + offset, {byte}), 0) << offset;
        // Delivery waits until the whole block is written, so a view that rebuilds its text on one
        // change can already read the other bytes.
        Pump();
    }

    static std::string Text(const RCPtr<SV::LControl>& label)
    {
        // A missing label gives a visible marker instead of a null access, and the marker differs
        // from the empty string, which is the expected summary for an unknown mode.
        return label ? Narrow(label->GetLabelText()) : std::string("<none>");
    }

    // Each case's edit reaches the engine as one byte at the offset the
    // device model gives that parameter.
    void ExpectEdits(int32_t first, const std::vector<EditCase>& cases)
    {
        // The table is indexed by parameter id: row number id describes the parameter with that
        // id.
        const std::vector<SV::DeviceModelTableRow> model = SV::BuildDeviceModelTable();
        for (const EditCase& c : cases)
        {
            SCOPED_TRACE(c.child + " " + std::to_string(c.value));
            const int32_t id = first + c.offset;
            // Must stop here on failure, since the next lines index the table. A negative id is
            // caught too, because the cast to size_t turns it into a huge number.
            ASSERT_LT(size_t(id), model.size());
            EXPECT_EQ(model[size_t(id)].ownerClass, c.owner);
            EXPECT_EQ(model[size_t(id)].paramName, c.parameter);

            const auto child = Child<SV::LVariantBufferSetterParameterPanel>(c.child);
            ASSERT_TRUE(child);
            // The child's own binding is checked before it is operated, which tells a child bound
            // to the wrong id apart from one that sends a wrong value.
            EXPECT_EQ(child->GetParamDescriptor().paramID, id);
            // Drops the edits of earlier cases, so the count of one below covers this case alone.
            top->edits.clear();
            switch (c.input)
            {
            case Input::Pick:
                ASSERT_TRUE(bench.Pick(c.child, c.value)) << bench.error;
                break;
            case Input::Enter:
                ASSERT_TRUE(bench.Enter(c.child, c.value)) << bench.error;
                break;
            case Input::Toggle:
                // The toggle addresses the button nested inside the child, while Pick and Enter
                // are given the child's own path.
                ASSERT_TRUE(bench.SetUserValue(c.child + "/parameterControl", c.value)) << bench.error;
                break;
            }
            const std::vector<Edit> sent = SentEdits();
            // Exactly one edit is allowed: a second one would mean the change was echoed or
            // touched another parameter. The ASSERT also protects the sent[0] accesses below.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].id, id);
            EXPECT_EQ(sent[0].bytes, Bytes{c.byte});
            EXPECT_FALSE(sent[0].duringApply);
            // Reads the byte back, so the value is checked both as it was sent and as the engine
            // holds it.
            EXPECT_EQ(EngineBytes(id), Bytes{c.byte});
        }
    }

    // The exception Initialize throws with the child at path renamed.
    std::string InitializeWithout(const std::string& path)
    {
        // Failures come back as text in angle brackets because gtest's ASSERT macros cannot be
        // used in a function that returns a value. No such marker can pass for the expected
        // exception text, and each differs from "<no exception>".
        const auto child = Child(path);
        if (!child)
            return "<no child " + path + ">";
        // Renaming hides the child from a lookup by name while it stays in the tree. It goes
        // through the direct parent, so nested paths such as "note/parameterControl" work as well.
        if (child->GetParent()->RenameChild(child, WideString(u"renamed")) < 0)
            return "<not renamed>";
        try
        {
            // A panel from MakeAs already answers its child getters, so this is a further run. The
            // rename has an effect because Initialize looks its children up again.
            bench.panel->Initialize();
        }
        catch (const std::exception& thrown)
        {
            return thrown.what();
        }
        return "<no exception>";
    }
};

TEST_F(UserPadPanelsTest, PadChildrenEditTheirParameters)
{
    ASSERT_TRUE(MakeAs<LUserPresetPadEditPanel>(kPadPanel));
    // A pad other than the first, so a child that ignores the pad's first id and uses a bare
    // offset gets caught.
    constexpr int32_t kPad = 17;
    Bind(PadFirst(kPad), kPad);
    // Within a pad's block the four own parameters come first (0 to 3), then the pages start at 4
    // cc, 7 ccCycle, 13 ccIncDec, 17 program, 20 programCycle, 25 programIncDec, 28 note and 34
    // zone. The mode row picks 7, the zone page, and the rows after it still edit the other pages,
    // so a child need not be on the selected page. Both cycle type lists store index + 1: item 2
    // gives 3, item 1 gives 2.
    ExpectEdits(PadFirst(kPad),
                {
                    {"midiChannel", Input::Pick, 21, 0, 21, "LUserPad", "midiChannel"},
                    {"color1", Input::Pick, 10, 1, 10, "LUserPad", "color1"},
                    {"color2", Input::Pick, 13, 2, 13, "LUserPad", "color2"},
                    {"mode", Input::Pick, 7, 3, 7, "LUserPad", "mode"},
                    {Page("cc") + "cc", Input::Enter, 74, 4, 74, "LCCMode", "cc"},
                    {Page("cc") + "max", Input::Enter, 100, 6, 100, "LCCMode", "max"},
                    {Page("ccCycle") + "cc", Input::Enter, 12, 7, 12, "LCCCycleMode", "cc"},
                    {Page("ccCycle") + "type", Input::Pick, 2, 8, 3, "LCCCycleMode", "type"},
                    {Page("ccCycle") + "ccValue1", Input::Enter, 9, 9, 9, "LCCCycleMode", "ccValue1"},
                    {Page("ccIncDec") + "cc", Input::Enter, 3, 13, 3, "LCCIncDecMode", "cc"},
                    {Page("ccIncDec") + "type", Input::Pick, 1, 16, 1, "LCCIncDecMode", "type"},
                    {Page("program") + "program", Input::Enter, 127, 17, 127, "LProgramMode", "program"},
                    {Page("program") + "lsb", Input::Enter, 6, 19, 6, "LProgramMode", "lsb"},
                    {Page("programCycle") + "type", Input::Pick, 1, 20, 2, "LProgramCycleMode", "type"},
                    {Page("programCycle") + "program1", Input::Enter, 44, 21, 44, "LProgramCycleMode",
                     "program1"},
                    {Page("programIncDec") + "min", Input::Enter, 8, 25, 8, "LProgramIncDecMode", "min"},
                    {Page("programIncDec") + "type", Input::Pick, 1, 27, 1, "LProgramIncDecMode", "type"},
                    {Page("note") + "note", Input::Enter, 40, 28, 40, "LUserPresetPadNoteMode", "note"},
                    {Page("note") + "on", Input::Enter, 90, 29, 90, "LUserPresetPadNoteMode", "on"},
                    {Page("note") + "off", Input::Enter, 5, 30, 5, "LUserPresetPadNoteMode", "off"},
                    {Page("note") + "mode", Input::Pick, 1, 31, 1, "LUserPresetPadNoteMode", "mode"},
                    {Page("note") + "noteRepeat", Input::Pick, 1, 32, 1, "LUserPresetPadNoteMode", "noteRepeat"},
                    {Page("note") + "timeDivision", Input::Pick, 7, 33, 7, "LUserPresetPadNoteMode",
                     "timeDivision"},
                    {Page("zone") + "zone1Enabled", Input::Toggle, 1, 34, 1, "LUserPresetPadZoneControl",
                     "zone1Enabled"},
                    {Page("zone") + "zone4Enabled", Input::Toggle, 1, 37, 1, "LUserPresetPadZoneControl",
                     "zone4Enabled"},
                });
}

// The mode that comes back from the engine chooses the page; 8 and above
// (also 0x80 and 0xFF, read unsigned) and values that are no one byte leave
// it.
TEST_F(UserPadPanelsTest, PadModeChoosesPage)
{
    const auto panel = MakeAs<LUserPresetPadEditPanel>(kPadPanel);
    ASSERT_TRUE(panel);
    Bind(PadFirst(0), 0);
    const auto& tabs = panel->GetTabControl();
    ASSERT_TRUE(tabs);
    // The default mode of every pad is 6.
    EXPECT_EQ(Narrow(tabs->GetSelectedTabName()), "note");
    // The order matters: each value to be ignored follows one that selected some page, and the
    // page must stay. So 8 keeps "cc", and 0xFF, which would be -1 if read signed, keeps
    // "ccCycle". {7, 0} begins with a valid mode but has two bytes, so "note" stays instead of
    // changing to "zone".
    const struct
    {
        Bytes mode;
        const char* page;
    } steps[] = {
        {{7}, "zone"},    {{0}, "cc"},          {{8}, "cc"},      {{1}, "ccCycle"}, {{0xFF}, "ccCycle"},
        {{2}, "ccIncDec"}, {{0x80}, "ccIncDec"}, {{3}, "program"}, {{4}, "programCycle"},
        {{5}, "programIncDec"}, {{127}, "programIncDec"}, {{6}, "note"}, {{7, 0}, "note"}, {{}, "note"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(PanelHarness::Hex(step.mode));
        // Ignored values are answered with S_OK as well, because the id is the panel's own; E_FAIL
        // is kept for ids it does not own.
        EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(PadFirst(0) + 3), PanelHarness::BufferOf(step.mode),
                                            true),
                  SV::S_OK);
        EXPECT_EQ(Narrow(tabs->GetSelectedTabName()), step.page);
        EXPECT_TRUE(tabs->IsVisible());
    }

    // The user's pick goes to the engine; the page follows when the change
    // comes back, and nothing else is sent meanwhile.
    top->edits.clear();
    // The table above ends on "note", so "zone" afterwards can only come from this pick.
    ASSERT_TRUE(bench.Pick("mode", 7));
    EXPECT_EQ(Narrow(tabs->GetSelectedTabName()), "zone");
    const std::vector<Edit> sent = SentEdits();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, PadFirst(0) + 3);
    EXPECT_EQ(sent[0].bytes, Bytes{7});
}

// Only the pad's own four ids reach the panel; the pages take the rest
// through the getters, the hidden note-page children included.
TEST_F(UserPadPanelsTest, PadPagesTakeTheirOwnIds)
{
    const auto panel = MakeAs<LUserPresetPadEditPanel>(kPadPanel);
    ASSERT_TRUE(panel);
    // Pad 63 is the last one (bank 4, pad 16), so the ids just past its block are tried as well.
    constexpr int32_t kPad = 63;
    const int32_t first = PadFirst(kPad);
    Bind(first, kPad);
    // Tries both sides of the panel's range 0 to 3: -1 is the id just before the block, 4 to 37
    // belong to the pages, and 38 follows the last zone switch.
    for (const int32_t offset : {-1, 4, 8, 20, 28, 34, 37, 38})
        EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(first + offset), PanelHarness::BufferOf({1}), true),
                  SV::E_FAIL)
            << offset;

    // The mode is left out and so keeps its default 6, the note page. The ccCycle and zone bytes
    // therefore have to reach pages that are not selected.
    SetBlock(first, {{8, 3}, {32, 1}, {33, 6}, {36, 1}, {0, 18}, {1, 11}, {2, 12}});
    const auto number = [&](const std::string& path)
    { return Child<SV::LVariantBufferSetterParameterPanel>(path)->GetSelectedItem(); };
    // The reverse of the edit table's mapping: the stored byte 3 must come back as item 2, not
    // item 3.
    EXPECT_EQ(number(Page("ccCycle") + "type"), 2); // "4 Values"
    const auto note = Child<LUserPresetPadNoteEditPanel>("tabControl/pageHolder/note");
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->GetNoteRepeat()->IsVisible());
    EXPECT_FALSE(note->GetTimeDivision()->IsVisible());
    // Both controls are invisible, yet they hold the engine's values 1 and 6.
    EXPECT_EQ(note->GetNoteRepeat()->GetSelectedItem(), 1);
    EXPECT_EQ(note->GetTimeDivision()->GetSelectedItem(), 6);
    EXPECT_EQ(Child<SV::LControl>(Page("zone") + "zone3Enabled/parameterControl")->GetValue(), 1.0);
    EXPECT_EQ(panel->GetMidiChannel()->GetSelectedItem(), 18);
    EXPECT_EQ(panel->GetColor1()->GetSelectedItem(), 11);
    EXPECT_EQ(panel->GetColor2()->GetSelectedItem(), 12);
    // The id is the pad's channel, outside the note page's parameters, yet the page answers 0
    // (S_OK). The pad panel differs here and answers E_FAIL for ids that are not its own.
    EXPECT_EQ(note->SetParamValueLocal(SV::ParamDescriptor(first), PanelHarness::BufferOf({5}), true), 0);
}

TEST_F(UserPadPanelsTest, PadHeaderAndLists)
{
    const auto panel = MakeAs<LUserPresetPadEditPanel>(kPadPanel);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetPadsPerBank(), 16);
    // The expected numbers follow bank = index / 16 + 1 and pad = index % 16 + 1, so 17 gives bank
    // 2, pad 2. The indexes 15, 16 and 63 sit at bank edges, where an off-by-one shows.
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
        // The same panel is bound again for each index, so the header must be rewritten on every
        // binding and not just on the first.
        Bind(PadFirst(c.index), c.index);
        EXPECT_EQ(Text(Child("label")), c.header) << c.index;
    }
    // The 22 items match the channel bytes 0 to 21: Global, channels 1 to 16, zones 1 to 4 and
    // Omni. The 14 colours match the swatch looks 0 to 13, and the 8 modes match the pad's 8
    // pages.
    EXPECT_EQ(panel->GetMidiChannel()->GetComboBox()->GetItemCount(), 22);
    EXPECT_EQ(panel->GetColor1()->GetComboBox()->GetItemCount(), 14);
    EXPECT_EQ(panel->GetColor2()->GetComboBox()->GetItemCount(), 14);
    EXPECT_EQ(panel->GetMode()->GetComboBox()->GetItemCount(), 8);
    EXPECT_EQ(Narrow(panel->GetMode()->GetComboBox()->GetItemText(7)), "Zone");
    EXPECT_EQ(Narrow(panel->GetColor1()->GetComboBox()->GetItemText(10)), "Red");
}

// The pages' own limits: the note box takes 0 to 127, the zone switches 0
// or 1, and every zone label reads "ENABLED".
TEST_F(UserPadPanelsTest, NoteAndZonePageRanges)
{
    const auto note = MakeAs<LUserPresetPadNoteEditPanel>(kNotePage);
    ASSERT_TRUE(note);
    ASSERT_TRUE(note->GetNoteNumberBox());
    // Nothing is bound in this test, so the limits have to be in place once the page is built,
    // before any engine value arrives.
    EXPECT_EQ(note->GetNoteNumberBox()->GetRangeMin(), 0.0);
    EXPECT_EQ(note->GetNoteNumberBox()->GetRangeMax(), 127.0);

    const auto zone = MakeAs<LUserPresetPadZoneEditPanel>(kZonePage);
    ASSERT_TRUE(zone);
    for (int32_t n = 0; n < 4; ++n)
    {
        ASSERT_TRUE(zone->GetSwitch(n));
        // The switch names are wide strings and are narrowed to form the child path. The text is
        // read from the label inside each switch.
        EXPECT_EQ(Text(Child(Narrow(WideString(LUserPresetPadZoneEditPanel::kSwitchNames[n])) + "/controlNameLabel")),
                  "ENABLED");
        const auto button = zone->GetSwitch(n)->GetParameterControl();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->GetRangeMin(), 0.0);
        EXPECT_EQ(button->GetRangeMax(), 1.0);
    }
}

// The edit panels' required children stop Initialize with their names; the
// note and zone pages go on without theirs.
TEST_F(UserPadPanelsTest, MissingChildren)
{
    // The named column continues the message up to the separator after the method. The comparison
    // is by prefix, so whatever the exception adds behind it is left open.
    const struct
    {
        const char* element;
        const char* path;
        const char* named;
    } required[] = {
        {kPadPanel, "midiChannel", "midiChannel : LUserPresetPadEditPanel::Initialize : "},
        {kPadPanel, "mode", "mode : LUserPresetPadEditPanel::Initialize : "},
        {kPadPanel, "color1", "color1 : LUserPresetPadEditPanel::Initialize : "},
        {kPadPanel, "color2", "color2 : LUserPresetPadEditPanel::Initialize : "},
        {kPadPanel, "tabControl", "tabControl : LUserPresetPadEditPanel::Initialize : "},
        {kBackPanel, "tabControl", "tabControl : LUserPresetBackButtonEditPanel::Initialize : "},
        {kBackPanel, "midiChannel", "midiChannel : LUserPresetBackButtonEditPanel::Initialize : "},
        {kBackPanel, "mode", "mode : LUserPresetBackButtonEditPanel::Initialize : "},
    };
    for (const auto& r : required)
    {
        SCOPED_TRACE(std::string(r.element) + " " + r.path);
        // A new panel for each row, because the rename from the previous row would otherwise still
        // be in force and a different child could be reported.
        ASSERT_TRUE(Make(r.element));
        EXPECT_THAT(InitializeWithout(r.path),
                    ::testing::StartsWith(std::string("Runtime Error : Null Pointer : Cannot find child ") + r.named));
    }

    const auto pad = MakeAs<LUserPresetPadEditPanel>(kPadPanel);
    ASSERT_TRUE(pad);
    // The header label is missing from the table above because it fails at another time: it is
    // looked up when the header is written, during SetFirstParamID, and the message names
    // SetHeaderLabelText instead of Initialize.
    ASSERT_GE(pad->RenameChild(Child("label"), WideString(u"renamed")), 0);
    try
    {
        // Called directly so that the exception can be caught and read here. The call must not
        // return normally; the line after it records a failure if it does.
        pad->SetFirstParamID(top.Get(), PadFirst(0), 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& thrown)
    {
        EXPECT_THAT(thrown.what(), ::testing::StartsWith("Runtime Error : Null Pointer : Couldn't find child label : "
                                                         "LUserPresetPadEditPanel::SetHeaderLabelText : "));
    }

    // The pages: a missing child, number box, label or button is skipped;
    // the rest still shows its values.
    for (const char* path : {"note", "note/parameterControl", "note/parameterControl/numericUpDown", "off"})
    {
        SCOPED_TRACE(path);
        const auto note = MakeAs<LUserPresetPadNoteEditPanel>(kNotePage);
        ASSERT_TRUE(note);
        EXPECT_EQ(InitializeWithout(path), "<no exception>");
        // The page stands alone, so it is bound to its own first id, the pad's plus 28. The "on"
        // value shown afterwards is the engine's default, 127.
        Bind(PadFirst(2) + 28, 0);
        EXPECT_EQ(note->GetOn()->GetShownNumber(), 127.0);
    }
    for (const char* path : {"zone1Enabled", "zone1Enabled/controlNameLabel", "zone2Enabled/parameterControl"})
    {
        SCOPED_TRACE(path);
        ASSERT_TRUE(MakeAs<LUserPresetPadZoneEditPanel>(kZonePage));
        EXPECT_EQ(InitializeWithout(path), "<no exception>");
        // The zone page's parameters start at offset 34 of the pad. Zone 4 is checked because none
        // of the three paths damages it.
        Bind(PadFirst(2) + 34, 0);
        EXPECT_EQ(Text(Child("zone4Enabled/controlNameLabel")), "ENABLED");
    }
}

// The pad view's summary and tool tip for each mode (and one unknown), the
// channel label and the colour.
TEST_F(UserPadPanelsTest, PadViewTextsByMode)
{
    const auto view = MakeAs<LUserPresetPadViewPanel>(kPadView);
    ASSERT_TRUE(view);
    constexpr int32_t kIndex = 20;
    const int32_t first = PadFirst(kIndex);
    Bind(first, kIndex);
    // The rows build on each other, as SetBlock writes just the bytes listed. {3, 3} sets no
    // channel and still shows Omni from the row before. Cycle type 2 lists three programs, 5 6 7;
    // the next row changes the type alone to 127 and lists all four. Mode 8 leaves the summary
    // empty and ends the tool tip after the channel.
    const struct
    {
        std::map<int32_t, uint8_t> bytes;
        const char* channel;
        const char* summary;
        const char* hint;
    } cases[] = {
        {{{0, 0}, {3, 6}, {28, 40}}, "CH: G", "NT: 40", "Pad: 21\nChannel: Global\nNote: 40"},
        {{{0, 5}, {3, 0}, {4, 36}}, "CH: 5", "CC: 36", "Pad: 21\nChannel: 5\nCC: 36"},
        {{{0, 19}, {3, 1}, {7, 12}}, "CH: Z3", "CC: 12", "Pad: 21\nChannel: Zone 3\nCC Cycle: 12"},
        {{{0, 21}, {3, 2}, {13, 99}}, "CH: O", "CC: 99", "Pad: 21\nChannel: Omni\nCC Inc/Dec: 99"},
        {{{3, 3}, {17, 10}, {18, 1}, {19, 2}}, "CH: O", "PG: 10", "Pad: 21\nChannel: Omni\nProgram: 10 MSB: 1 LSB: 2"},
        {{{0, 16}, {3, 4}, {20, 2}, {21, 5}, {22, 6}, {23, 7}, {24, 8}},
         "CH: 16",
         "PG: C",
         "Pad: 21\nChannel: 16\nProgram Cycle:  5 6 7"},
        // A type above 3 lists four programs, never the next block's ids.
        {{{20, 127}}, "CH: 16", "PG: C", "Pad: 21\nChannel: 16\nProgram Cycle:  5 6 7 8"},
        {{{3, 5}, {25, 3}, {26, 90}}, "CH: 16", "PG: ID", "Pad: 21\nChannel: 16\nProgram Inc/Dec Min: 3 Max: 90"},
        {{{0, 17}, {3, 7}}, "CH: Z1", "ZONE", "Pad: 21\nChannel: Zone 1\nZone"},
        {{{3, 8}}, "CH: Z1", "", "Pad: 21\nChannel: Zone 1"},
    };
    // The literals pin the exact wording. The comparisons with PadSummary and PadHint, which get
    // the same engine bytes through this reader, show that the view and the shared text functions
    // agree.
    const auto read = UserPadTexts::EngineReader();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hint);
        SetBlock(first, c.bytes);
        EXPECT_EQ(Text(view->GetChannelLabel()), c.channel);
        EXPECT_EQ(Text(view->GetMessageLabel()), c.summary);
        EXPECT_EQ(Narrow(view->GetTooltipText()), c.hint);
        EXPECT_EQ(Text(view->GetMessageLabel()), UserPadTexts::PadSummary(first, read));
        EXPECT_EQ(Narrow(view->GetTooltipText()), UserPadTexts::PadHint(first, kIndex, read));
    }
    // Ids beyond the pad's own four answer E_FAIL, yet rebuild the texts.
    ASSERT_GE(SetEngineBytes(first + 3, {0}), 0);
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(first + 38), PanelHarness::BufferOf({1}), true),
              SV::E_FAIL);
    EXPECT_EQ(Text(view->GetMessageLabel()), UserPadTexts::PadSummary(first, read));

    // The channel byte is read unsigned: 0x80 is no negative channel.
    const struct
    {
        Bytes value;
        const char* label;
    } channels[] = {{{0x80}, "CH: Z112"}, {{0xFF}, "CH: Z239"}, {{1}, "CH: 1"}, {{2, 2}, "CH: 1"}, {{}, "CH: 1"}};
    // Above Omni (21) the label goes back to counting zones as byte - 16: 0x80 is 128 and gives
    // Z112, 0xFF is 255 and gives Z239. Buffers of two bytes or none leave the label at "CH: 1"
    // from the step before, though the answer is still S_OK.
    for (const auto& c : channels)
    {
        EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(first), PanelHarness::BufferOf(c.value), true),
                  SV::S_OK);
        EXPECT_EQ(Text(view->GetChannelLabel()), c.label) << PanelHarness::Hex(c.value);
    }
}

// Colour 1 picks look n of the swatch for 0 to 13 and the transparent look
// 0 for any other byte; colour 2 changes no look but rebuilds the texts.
TEST_F(UserPadPanelsTest, PadViewSwatch)
{
    const auto view = MakeAs<LUserPresetPadViewPanel>(kPadView);
    ASSERT_TRUE(view);
    Bind(PadFirst(0), 0);
    const auto& swatch = view->GetColorLabel();
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->GetCurrentLookIndex(), 2); // bank 1's default colour
    // Each out-of-range byte follows a look other than 0, so the fall back to 0 is a visible
    // change: 14 comes after 13, 127 after 7, 0x80 after 1. A buffer that is not one byte long is
    // different: {9, 9} and the empty one keep look 3 instead of resetting it.
    const struct
    {
        Bytes value;
        int32_t look;
    } cases[] = {
        {{10}, 10}, {{0}, 0},  {{13}, 13}, {{14}, 0},    {{7}, 7},     {{127}, 0},
        {{1}, 1},   {{0x80}, 0}, {{12}, 12}, {{0xFF}, 0}, {{3}, 3}, {{9, 9}, 3}, {{}, 3},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(PadFirst(0) + 1), PanelHarness::BufferOf(c.value),
                                           true),
                  SV::S_OK);
        EXPECT_EQ(swatch->GetCurrentLookIndex(), c.look) << PanelHarness::Hex(c.value);
    }
    // The same path, now through the engine instead of a direct call, moving the look from 3 to
    // 10.
    SetBlock(PadFirst(0), {{1, 10}});
    EXPECT_EQ(swatch->GetCurrentLookIndex(), 10);
    // Colour 2 behind the view's back of the mode: the texts follow, the
    // swatch does not.
    ASSERT_GE(SetEngineBytes(PadFirst(0) + 3, {7}), 0);
    SetBlock(PadFirst(0), {{2, 3}});
    EXPECT_EQ(swatch->GetCurrentLookIndex(), 10);
    EXPECT_EQ(Text(view->GetMessageLabel()), "ZONE");
}

// Without its labels and swatch the view shows what it can: the tool tip.
TEST_F(UserPadPanelsTest, PadViewWithoutItsChildren)
{
    const auto view = MakeAs<LUserPresetPadViewPanel>(kPadView);
    ASSERT_TRUE(view);
    for (const char* name : {"messageLabel", "channelLabel", "colorLabel"})
        ASSERT_GE(view->RenameChild(Child(name), PanelHarness::Wide(std::string("gone.") + name)), 0) << name;
    // Must not throw, unlike the edit panels' Initialize. The getters below have to come back
    // empty, so references from the earlier run may not survive.
    view->Initialize();
    EXPECT_FALSE(view->GetMessageLabel());
    EXPECT_FALSE(view->GetChannelLabel());
    EXPECT_FALSE(view->GetColorLabel());
    Bind(PadFirst(3), 3);
    // The channel and colour bytes are set although their label and swatch are gone, so the code
    // that would update them runs with nothing to update. The tool tip belongs to the view itself
    // and still shows everything.
    SetBlock(PadFirst(3), {{0, 4}, {1, 10}, {3, 6}, {28, 50}});
    EXPECT_EQ(Narrow(view->GetTooltipText()), "Pad: 4\nChannel: 4\nNote: 50");

    const auto back = MakeAs<LUserPresetBackButtonViewPanel>(kBackView);
    ASSERT_TRUE(back);
    for (const char* name : {"messageLabel", "channelLabel"})
        ASSERT_GE(back->RenameChild(Child(name), PanelHarness::Wide(std::string("gone.") + name)), 0) << name;
    back->Initialize();
    Bind(kBackButton, 0);
    // Mode 2 has no value of its own, so the tool tip closes with the fixed text "Same As Daw".
    SetBlock(kBackButton, {{0, 1}, {1, 2}});
    EXPECT_EQ(Narrow(back->GetTooltipText()), "Back Button\nChannel: 1\nSame As Daw");
}

TEST_F(UserPadPanelsTest, BackButtonChildrenEditTheirParameters)
{
    ASSERT_TRUE(MakeAs<LUserPresetBackButtonEditPanel>(kBackPanel));
    Bind(kBackButton, 0);
    // This block is shorter than a pad's: with no colours, the mode sits at offset 1, the CC page
    // at 2 to 4 and the program page at 5 to 7. The mode row picks 1, the program page, so the CC
    // rows after it edit a page that is not selected.
    ExpectEdits(kBackButton, {
                                 {"midiChannel", Input::Pick, 21, 0, 21, "LUserBackButton", "midiChannel"},
                                 {"mode", Input::Pick, 1, 1, 1, "LUserBackButton", "mode"},
                                 {Page("cc") + "cc", Input::Enter, 74, 2, 74, "LCCMode", "cc"},
                                 {Page("cc") + "min", Input::Enter, 3, 3, 3, "LCCMode", "min"},
                                 {Page("cc") + "max", Input::Enter, 100, 4, 100, "LCCMode", "max"},
                                 {Page("program") + "program", Input::Enter, 10, 5, 10, "LProgramMode", "program"},
                                 {Page("program") + "msb", Input::Enter, 1, 6, 1, "LProgramMode", "msb"},
                                 {Page("program") + "lsb", Input::Enter, 2, 7, 2, "LProgramMode", "lsb"},
                             });
}

// 0 and 1 show the tab control with their page, 2 hides it, anything else
// leaves both; only the first two ids are the panel's own.
TEST_F(UserPadPanelsTest, BackButtonModeShowsOrHidesPages)
{
    const auto panel = MakeAs<LUserPresetBackButtonEditPanel>(kBackPanel);
    ASSERT_TRUE(panel);
    Bind(kBackButton, 0);
    const auto& tabs = panel->GetTabControl();
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->IsVisible());
    EXPECT_EQ(Narrow(tabs->GetSelectedTabName()), "cc");
    // Ignored values are tried in both states: 3 must not show the hidden pages, while 0xFF, 0x82
    // and {2, 0} must not hide the visible ones. 0x82 would act as 2 if its top bit were dropped.
    // Hiding leaves the selection alone, so the second {2} still reports "program".
    const struct
    {
        Bytes mode;
        bool visible;
        const char* page;
    } steps[] = {
        {{2}, false, "cc"},     {{3}, false, "cc"},        {{1}, true, "program"}, {{0xFF}, true, "program"},
        {{0x82}, true, "program"}, {{2}, false, "program"}, {{0}, true, "cc"},      {{2, 0}, true, "cc"},
        {{}, true, "cc"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(PanelHarness::Hex(step.mode));
        EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(kBackButton + 1), PanelHarness::BufferOf(step.mode),
                                            true),
                  SV::S_OK);
        EXPECT_EQ(tabs->IsVisible(), step.visible);
        EXPECT_EQ(Narrow(tabs->GetSelectedTabName()), step.page);
    }
    // The panel's own ids are offsets 0 and 1. The list tries the id before the block, several
    // that belong to the pages, and 8, just past the last program parameter.
    for (const int32_t offset : {-1, 2, 5, 7, 8})
        EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(kBackButton + offset), PanelHarness::BufferOf({1}),
                                            true),
                  SV::E_FAIL)
            << offset;
    // Through the engine: "Same As Daw" hides the pages.
    top->edits.clear();
    ASSERT_TRUE(bench.Pick("mode", 2));
    EXPECT_FALSE(tabs->IsVisible());
    // Hiding the tab control must not send anything itself; the pick's own edit is the only one.
    ASSERT_EQ(SentEdits().size(), 1u);
}

TEST_F(UserPadPanelsTest, BackButtonViewTextsByMode)
{
    const auto view = MakeAs<LUserPresetBackButtonViewPanel>(kBackView);
    ASSERT_TRUE(view);
    Bind(kBackButton, 0);
    // Mode 5 is unknown: the summary is empty and the tool tip stops after the channel, as with
    // the pad's mode 8. An MSB of 0 is still written out, so zero does not count as absent.
    const struct
    {
        std::map<int32_t, uint8_t> bytes;
        const char* channel;
        const char* summary;
        const char* hint;
    } cases[] = {
        {{{0, 21}, {1, 1}, {5, 10}, {6, 0}, {7, 2}},
         "CH: O",
         "PG: 10",
         "Back Button\nChannel: Omni\nProgram: 10 MSB: 0 LSB: 2"},
        {{{0, 7}, {1, 0}, {2, 64}}, "CH: 7", "CC: 64", "Back Button\nChannel: 7\nCC: 64"},
        {{{0, 17}, {1, 2}}, "CH: Z1", "DAW", "Back Button\nChannel: Zone 1\nSame As Daw"},
        {{{0, 0}, {1, 5}}, "CH: G", "", "Back Button\nChannel: Global"},
    };
    const auto read = UserPadTexts::EngineReader();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hint);
        SetBlock(kBackButton, c.bytes);
        EXPECT_EQ(Text(view->GetChannelLabel()), c.channel);
        EXPECT_EQ(Text(view->GetMessageLabel()), c.summary);
        EXPECT_EQ(Narrow(view->GetTooltipText()), c.hint);
        EXPECT_EQ(Text(view->GetMessageLabel()), UserPadTexts::BackSummary(read));
        EXPECT_EQ(Narrow(view->GetTooltipText()), UserPadTexts::BackHint(read));
    }
    // The CC mode's second value: no label value changes, both texts are
    // rebuilt; the mode id answers E_FAIL but refreshes too.
    SetBlock(kBackButton, {{1, 0}, {2, 5}});
    // Changed in the engine without Pump. "CC: 6" instead of "CC: 5" below then shows that the
    // refresh reads the engine again and does not reuse an earlier value.
    ASSERT_GE(SetEngineBytes(kBackButton + 2, {6}), 0);
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(kBackButton + 1), PanelHarness::BufferOf({0}), true),
              SV::E_FAIL);
    EXPECT_EQ(Text(view->GetMessageLabel()), "CC: 6");
    // The channel is the view's own id, hence S_OK here. The byte is read unsigned as in the pad
    // view: 0x90 is 144, and 144 - 16 gives Z128.
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(kBackButton), PanelHarness::BufferOf({0x90}), true),
              SV::S_OK);
    EXPECT_EQ(Text(view->GetChannelLabel()), "CH: Z128");
}

} // namespace
} // namespace PanelTest
