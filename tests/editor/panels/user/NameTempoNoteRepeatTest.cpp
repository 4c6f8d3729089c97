// The preset-name, tempo and note-repeat panels: their encodings as
// tables, both ways, through the engine at their real blocks.
#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/user/PresetNameEditPanel.h"
#include "editor/panels/user/UserPresetNoteRepeatEditPanel.h"
#include "editor/panels/user/UserPresetTempoEditPanel.h"
#include "framework/controlbase/Button.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"

#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using PanelHarness::Narrow;

// Checks three panels in both directions: an edit in a control must reach the engine as the
// expected bytes, and bytes stored in the engine must show in the control without being sent back.
// Each fixture test creates one panel, binds it to the first parameter id of its block and walks
// tables of cases through the bench's commands. Results are read from the control, from
// EngineBytes and from the recorded edits, which are cleared before a check that nothing was sent.
// The tempo conversion has a test of its own that needs neither panel nor engine.
constexpr const char* kName = "previewUserPanels/presetName";
constexpr const char* kTempo = "previewUserPanels/tempoGroup";
constexpr const char* kNoteRepeat = "previewUserPanels/presetNoteRepeat";

const std::vector<SV::DeviceModelTableRow>& Model()
{
    // Built on the first call and kept, so the returned reference stays valid. Rows are indexed by
    // parameter id.
    static const std::vector<SV::DeviceModelTableRow> rows = SV::BuildDeviceModelTable();
    return rows;
}

class NameTempoTest : public PanelFixture
{
protected:
    SV::WideString Text(const std::string& path) const
    {
        // A path without a text box gives an empty string instead of a null dereference.
        const auto box = Child<SV::LTextBox>(path);
        return box ? box->GetText() : SV::WideString();
    }
};

// The name block of both presets; typing and pasting replace the text.
TEST_F(NameTempoTest, NameEditsSendSevenPrintableBytes)
{
    // Both ids start a name block. The edits below go through block 0, the stored names of the
    // next test through block 3880.
    for (const int32_t first : {0, 3880})
    {
        EXPECT_EQ(Model()[size_t(first)].ownerClass, "LPresetName");
        EXPECT_EQ(Model()[size_t(first)].paramName, "name");
    }
    const struct
    {
        const char* how; // "type" or "paste"
        const char* input;
        Bytes sent;        // empty: nothing sent
        const char* shown; // the field afterwards, escaped as panel-tool shows it
    } cases[] = {
        {"type", "Hi", {0x48, 0x69, 0, 0, 0, 0, 0}, "Hi"},
        {"type", "", {0, 0, 0, 0, 0, 0, 0}, ""},
        {"type", "ABCDEFGH", {'A', 'B', 'C', 'D', 'E', 'F', 'G'}, "ABCDEFG"},
        {"type", "a\\tb\\xE9c", {'a', 'b', 'c', 0, 0, 0, 0}, "abc"},
        {"type", "~ }", {'~', ' ', '}', 0, 0, 0, 0}, "~ }"},
        // A paste goes around the filter; what the name cannot hold leaves
        // the field too.
        {"paste", "\\xE9t\\xE9", {'t', 0, 0, 0, 0, 0, 0}, "t"},
        {"paste", "A\\u010AB", {'A', 'B', 0, 0, 0, 0, 0}, "AB"},
        {"paste", "x\\uD83D\\uDE00y", {'x', 'y', 0, 0, 0, 0, 0}, "xy"},
        {"paste", "a\\tb", {'a', ' ', 'b', 0, 0, 0, 0}, "a b"},
        {"paste", "\\u00FF", {0, 0, 0, 0, 0, 0, 0}, ""},
    };
    ASSERT_TRUE(MakeAs<SV::LPresetNameEditPanel>(kName));
    Bind(0);
    EXPECT_EQ(Narrow(Text("textBox")), "PRESET");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.how) + " " + c.input);
        // Every case starts from the field holding "Q", so the empty input also has something to
        // remove and must send seven zeros. The edits of the "Q" itself are then cleared so they
        // are not counted.
        ASSERT_TRUE(bench.Execute("type textBox Q").empty());
        top->edits.clear();
        EXPECT_EQ(bench.Execute(std::string(c.how) + " textBox " + c.input), "");
        const std::vector<Edit> sent = SentEdits();
        ASSERT_FALSE(sent.empty());
        // One command may send several edits. Each must already be a whole seven-byte block,
        // padded with zeros, but only the last has to hold the final name: "Hi" ends as 48 69 and
        // five zeros.
        for (const Edit& edit : sent)
        {
            EXPECT_EQ(edit.id, 0);
            EXPECT_EQ(edit.bytes.size(), 7u);
        }
        EXPECT_EQ(sent.back().bytes, c.sent);
        EXPECT_EQ(EngineBytes(0), c.sent);
        EXPECT_EQ(PanelHarness::EscapeText(Text("textBox")), c.shown);
    }
}

// Names from the engine: shown up to the first zero byte, "Invalid" for a
// control character anywhere in the seven bytes; nothing sent back; the panel goes on hearing the field
// after showing (many times over).  A value the panel refuses shows nothing.
TEST_F(NameTempoTest, StoredNamesShowAndAreNotSentBack)
{
    // The check for control characters covers all seven bytes although the display stops at the
    // first zero: 'O','K',0,'X','Y' shows "OK", while 'O','K',0,1 shows "Invalid". The zero itself
    // does not count as a control character.
    const struct
    {
        Bytes stored;
        const char* shown;
    } cases[] = {
        {{'P', 'R', 'E', 'S', 'E', 'T', 0}, "PRESET"},
        {{'A', 'B', 'C', 'D', 'E', 'F', 'G'}, "ABCDEFG"},
        {{'A', 0, 'B', 0, 0, 0, 0}, "A"},
        {{0, 0, 0, 0, 0, 0, 0}, ""},
        {{'A', 'B', 0x0A, 'C', 0, 0, 0}, "Invalid"},
        {{0x7F, 0, 0, 0, 0, 0, 0}, "Invalid"},
        {{'O', 'K', 0, 0x01, 0, 0, 0}, "Invalid"},
        {{'O', 'K', 0, 0, 0, 0, 0x1F}, "Invalid"},
        {{0, 0, 0, 0, 0, 0, 0x7F}, "Invalid"},
        {{'O', 'K', 0, 'X', 'Y', 0, 0}, "OK"},
    };
    const auto panel = MakeAs<SV::LPresetNameEditPanel>(kName);
    ASSERT_TRUE(panel);
    Bind(3880);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        // Drops the edits of the "Z" typed in the previous round, so the check below sees only
        // what the store caused.
        top->edits.clear();
        ASSERT_GE(SetEngineBytes(3880, c.stored), 0);
        Pump();
        EXPECT_EQ(Narrow(Text("textBox")), c.shown);
        EXPECT_TRUE(top->edits.empty()) << "a shown name is not even offered to the root";
        EXPECT_EQ(EngineBytes(3880), c.stored);
        // "Z" replaces the whole text, so the rest of the stored name must become zeros. It also
        // leaves a different name for the next case to change.
        ASSERT_EQ(bench.Execute("type textBox Z"), "");
        EXPECT_EQ(EngineBytes(3880), (Bytes{'Z', 0, 0, 0, 0, 0, 0}));
    }
    // Refused: a byte above 127, the wrong length, another id.
    ASSERT_EQ(bench.Execute("type textBox KEEP"), "");
    top->edits.clear();
    // These values go straight to the panel, not through the engine, and a return of 0 means
    // refused. Bytes(8, 'A') is eight letters, one more than the block holds.
    for (const Bytes& refused : {Bytes{'A', 0xE9, 0, 0, 0, 0, 0}, Bytes{'A', 'B'}, Bytes(8, 'A')})
        EXPECT_EQ(panel->SetParamValueLocal(SV::ParamDescriptor(3880), PanelHarness::BufferOf(refused), true),
                  0);
    // Seven printable bytes are a valid name, so only the id can be the reason for this refusal.
    EXPECT_EQ(
        panel->SetParamValueLocal(SV::ParamDescriptor(3881), PanelHarness::BufferOf(Bytes(7, 'X')), true), 0);
    EXPECT_EQ(Narrow(Text("textBox")), "KEEP");
    EXPECT_TRUE(top->edits.empty());
    // 95 is the number of printable ASCII characters, from space (0x20) to tilde (0x7E).
    EXPECT_EQ(Narrow(panel->GetAllowedCharacters()).size(), 95u);
    EXPECT_EQ(panel->GetTextBox()->GetMaxLength(), 7);
}

// The three bytes are hundreds, the two digits below them, and tenths. Rounding comes before
// splitting so that it can carry: 99.96 becomes 100.0 and gives {1, 0, 0}, not a tenths byte of
// 10.
TEST(TempoEncodingTest, TenthsRoundHalfUpAndSplit)
{
    using Panel = SV::LUserPresetTempoEditPanel;
    const struct
    {
        double tempo;
        Panel::TempoBytes bytes;
    } cases[] = {
        {120.0, {1, 20, 0}}, {20.0, {0, 20, 0}},   {240.0, {2, 40, 0}},  {99.9, {0, 99, 9}},
        {100.0, {1, 0, 0}},  {120.04, {1, 20, 0}}, {120.06, {1, 20, 1}}, {95.5, {0, 95, 5}},
        {99.96, {1, 0, 0}},  {199.95, {2, 0, 0}},  {20.1, {0, 20, 1}},   {127.3, {1, 27, 3}},
    };
    for (const auto& c : cases)
    {
        const auto bytes = Panel::EncodeTempo(c.tempo);
        ASSERT_TRUE(bytes) << c.tempo;
        EXPECT_EQ(*bytes, c.bytes) << c.tempo;
    }
    // Every tempo of 20.0 to 240.0 with one decimal comes back as itself.
    for (int tenths = 200; tenths <= 2400; ++tenths)
    {
        // For 1273 tenths this gives 1273 / 1000 = 1, 127 % 100 = 27 and 1273 % 10 = 3, which is
        // 127.3.
        const Panel::TempoBytes bytes{uint8_t(tenths / 1000), uint8_t(tenths / 10 % 100),
                                      uint8_t(tenths % 10)};
        // Most tenths have no exact double, so the encoder must round the decoded value back to
        // the same tenth rather than cut it off.
        const auto again = Panel::EncodeTempo(Panel::DecodeTempo(bytes));
        ASSERT_TRUE(again);
        ASSERT_EQ(*again, bytes) << tenths;
    }
    EXPECT_FALSE(Panel::EncodeTempo(-1.0));
    // 12800 would need a hundreds byte of 128, one above the largest allowed byte, 127.
    EXPECT_FALSE(Panel::EncodeTempo(12800.0));
}

// The tempo block (3773) through the engine: entries sent as three bytes,
// stored tempos shown clamped and never sent back, wrong lengths and bytes
// above 127 ignored.
TEST_F(NameTempoTest, TempoGroupEditsAndShows)
{
    EXPECT_EQ(Model()[3773].ownerClass, "LUserTempo");
    EXPECT_EQ(Model()[3773].paramName, "clockSource");
    EXPECT_EQ(Model()[3774].paramName, "tempo");
    const auto panel = MakeAs<SV::LUserPresetTempoEditPanel>(kTempo);
    ASSERT_TRUE(panel);
    Bind(3773);
    EXPECT_EQ(panel->GetTempoBox()->GetMappedValue(panel->GetTempoBox()->GetValue()), 120.0);

    // Entries outside 20 to 240 are clamped before they are sent: 300 goes out as {2, 40, 0} and 5
    // as {0, 20, 0}.
    const struct
    {
        double entered;
        Bytes sent;
    } entries[] = {{99.9, {0, 99, 9}}, {100, {1, 0, 0}}, {240, {2, 40, 0}},  {20, {0, 20, 0}},
                   {300, {2, 40, 0}},  {5, {0, 20, 0}},  {120.5, {1, 20, 5}}};
    for (const auto& e : entries)
    {
        SCOPED_TRACE(e.entered);
        ASSERT_EQ(bench.Execute("enter tempo " + PanelHarness::FormatNumber(e.entered)), "");
        EXPECT_EQ(EngineBytes(3774), e.sent);
    }

    // A comma is the tempo's decimal mark, typed or pasted; the field then
    // shows the point.
    for (const char* how : {"type", "paste"})
    {
        SCOPED_TRACE(how);
        ASSERT_EQ(bench.Execute(std::string(how) + " tempo 125,5"), "");
        panel->GetTempoBox()->GetTextBox()->Validate();
        Pump();
        EXPECT_EQ(EngineBytes(3774), (Bytes{1, 25, 5}));
        EXPECT_EQ(Narrow(panel->GetTempoBox()->GetTextBox()->GetText()), "125.5");
        // Back to 120, so the paste round cannot pass on the bytes the typing round left behind.
        ASSERT_EQ(bench.Execute("enter tempo 120"), "");
    }

    // Clamping affects only the display here: {3, 0, 0} means 300 and shows as 240, yet the engine
    // must keep the stored bytes.
    const struct
    {
        Bytes stored;
        double shown;
    } stored[] = {{{1, 20, 0}, 120.0}, {{3, 0, 0}, 240.0}, {{0, 5, 0}, 20.0}, {{0, 95, 5}, 95.5}};
    for (const auto& s : stored)
    {
        SCOPED_TRACE(s.shown);
        top->edits.clear();
        ASSERT_GE(SetEngineBytes(3774, s.stored), 0);
        Pump();
        EXPECT_DOUBLE_EQ(panel->GetTempoBox()->GetMappedValue(panel->GetTempoBox()->GetValue()), s.shown);
        EXPECT_TRUE(SentEdits().empty());
        EXPECT_EQ(EngineBytes(3774), s.stored);
    }
    // Ignored: wrong lengths, a byte above 127, another offset.
    for (const Bytes& value : {Bytes{1, 0}, Bytes{1, 0, 0, 0}, Bytes{1, 0x80, 0}})
        panel->SetParamValueLocal(SV::ParamDescriptor(3774), PanelHarness::BufferOf(value), true);
    // The length and bytes would suit a tempo, but the id belongs to the note-repeat block.
    panel->SetParamValueLocal(SV::ParamDescriptor(3775), PanelHarness::BufferOf({1, 0, 0}), true);
    panel->SetParamValueLocal(SV::ParamDescriptor(3773), PanelHarness::BufferOf({1, 0}), true);
    // 95.5 is left from the last stored row. Had one of the {1, 0, 0} values been taken, the box
    // would show 100.
    EXPECT_DOUBLE_EQ(panel->GetTempoBox()->GetMappedValue(panel->GetTempoBox()->GetValue()), 95.5);
    EXPECT_EQ(panel->GetClockSource()->GetSelectedIndex(), 0);

    // The clock source is a single byte holding the item's index, so 1 selects the second item.
    ASSERT_GE(SetEngineBytes(3773, {1}), 0);
    Pump();
    EXPECT_EQ(bench.Execute("show clockSource"),
              "clockSource visible=1 text=\"External\" tip=\"\" item=1 items=2\n");
    ASSERT_EQ(bench.Execute("pick clockSource 0"), "");
    EXPECT_EQ(EngineBytes(3773), Bytes{0});
    top->edits.clear();
    // An index of -1 means no selection and has no byte to stand for it, so nothing may be offered
    // to the root.
    panel->GetClockSource()->SetSelectedIndex(-1);
    Pump();
    EXPECT_TRUE(top->edits.empty());
}

// Both parameters are single bytes. The latch shows as on for the nonzero values tried and off for
// 0; the division byte is the index of the selected item.
TEST_F(NameTempoTest, NoteRepeatLatchAndDivision)
{
    EXPECT_EQ(Model()[3775].ownerClass, "LUserNoteRepeat");
    EXPECT_EQ(Model()[3775].paramName, "latch");
    EXPECT_EQ(Model()[3776].paramName, "timeDivision");
    const auto panel = MakeAs<SV::LUserPresetNoteRepeatEditPanel>(kNoteRepeat);
    ASSERT_TRUE(panel);
    Bind(3775);
    const struct
    {
        uint8_t stored;
        double shown;
    } latches[] = {{1, 1.0}, {0, 0.0}, {2, 1.0}, {127, 1.0}};
    for (const auto& l : latches)
    {
        top->edits.clear();
        ASSERT_GE(SetEngineBytes(3775, {l.stored}), 0);
        Pump();
        EXPECT_EQ(panel->GetLatchButton()->GetValue(), l.shown) << int(l.stored);
        EXPECT_TRUE(SentEdits().empty());
        // Showing 2 or 127 as 1.0 must not rewrite the engine's byte to 1.
        EXPECT_EQ(EngineBytes(3775), Bytes{l.stored});
    }
    // The last row left the latch on with 127 stored, so setting 0 and then 1 are both real
    // changes.
    ASSERT_EQ(bench.Execute("value latchButton 0"), "");
    EXPECT_EQ(EngineBytes(3775), Bytes{0});
    ASSERT_EQ(bench.Execute("value latchButton 1"), "");
    EXPECT_EQ(EngineBytes(3775), Bytes{1});

    ASSERT_GE(SetEngineBytes(3776, {7}), 0);
    Pump();
    EXPECT_EQ(bench.Execute("show timeDivisionComboBox"),
              "timeDivisionComboBox visible=1 text=\"1/32T\" tip=\"\" item=7 items=8\n");
    ASSERT_EQ(bench.Execute("pick timeDivisionComboBox 3"), "");
    EXPECT_EQ(EngineBytes(3776), Bytes{3});
    top->edits.clear();
    // With nothing selected, a wrongly accepted value would be visible: {1, 2} is too long and
    // 0x81 is above 127, so the index must still be -1 at the end.
    panel->GetTimeDivision()->SetSelectedIndex(-1);
    panel->SetParamValueLocal(SV::ParamDescriptor(3776), PanelHarness::BufferOf({1, 2}), true);
    panel->SetParamValueLocal(SV::ParamDescriptor(3776), PanelHarness::BufferOf({0x81}), true);
    Pump();
    EXPECT_TRUE(top->edits.empty());
    EXPECT_EQ(panel->GetTimeDivision()->GetSelectedIndex(), -1);
}

} // namespace
} // namespace PanelTest
