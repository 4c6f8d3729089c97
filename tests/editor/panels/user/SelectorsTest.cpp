// The note and CC selectors and the item lists of the labelled combo boxes,
// on the program's own skins and string tables.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/shared/MidiNoteSelector.h"
#include "editor/panels/shared/NumberBoxTextSelector.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/NumericUpDown.h"

#include <string>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using PanelHarness::Narrow;
using SV::LVariantBufferSetterParameterPanel;

// Adds nothing to PanelFixture. It gives these tests a suite name of their own, and GoogleTest
// builds a fresh fixture for each of them, so no control or recorded edit carries over.
class SelectorsFixture : public PanelFixture
{
};

TEST_F(SelectorsFixture, NoteNamesAndOctaves)
{
    const auto control = MakeAs<LVariantBufferSetterParameterPanel>("previewParameterControls/note");
    ASSERT_TRUE(control);
    // The selector sits inside the setter panel. The casts are asserted because every later line
    // dereferences the result.
    const auto selector = SV::DynamicCastRCPtr<SV::LMidiNoteSelector>(control->GetParameterControl());
    ASSERT_TRUE(selector);
    // Selector and inner number box each report a range; both must end at 127, the last note tried
    // below.
    EXPECT_EQ(selector->GetRangeMax(), 127.0);
    EXPECT_EQ(selector->GetNumberBox()->GetRangeMax(), 127.0);
    // The rows follow name = note % 12 and octave = note / 12 - 2. Note 61 gives 1 and 3, so "Db"
    // "(3)"; 127 gives 7 and 8, so "G" "(8)". 11 and 12 sit on either side of an octave change.
    const struct
    {
        uint8_t note;
        const char* name;
        const char* octave;
    } cases[] = {{0, "C", "(-2)"}, {11, "B", "(-2)"}, {12, "C", "(-1)"}, {60, "C", "(3)"},
                 {61, "Db", "(3)"}, {127, "G", "(8)"}};
    for (const auto& c : cases)
    {
        // The byte goes in through the panel, not the selector, so the panel's hand-over of the
        // value is tested too.
        control->SetBufferValue(PanelHarness::BufferOf({c.note}));
        EXPECT_EQ(Narrow(selector->GetNoteLabel()->GetLabelText()), c.name) << int(c.note);
        EXPECT_EQ(Narrow(selector->GetOctaveLabel()->GetLabelText()), c.octave) << int(c.note);
        // The number box shows the plain note number, with no octave offset. std::to_string
        // promotes the uint8_t to int and so yields digits, not a character.
        EXPECT_EQ(Narrow(selector->GetNumberBox()->GetValueText()), std::to_string(c.note));
    }
}

TEST_F(SelectorsFixture, ControllerNamesByPlaceInTheTable)
{
    const auto control = MakeAs<LVariantBufferSetterParameterPanel>("previewParameterControls/cc");
    ASSERT_TRUE(control);
    const auto selector = SV::DynamicCastRCPtr<SV::LNumberBoxTextSelector>(control->GetParameterControl());
    ASSERT_TRUE(selector);
    // A controller's number is its place in the name list, so 3 needs an entry even with a generic
    // name. One entry too few would shift the names after it, which 66, 67 and 127 would reveal.
    const struct
    {
        uint8_t cc;
        const char* name;
    } cases[] = {{0, "Bank Select"}, {3, "Controller 3"}, {66, "Sostenuto"}, {67, "Soft Pedal"},
                 {74, "Cutoff Frequency"}, {127, "Poly Mode On"}};
    for (const auto& c : cases)
    {
        control->SetBufferValue(PanelHarness::BufferOf({c.cc}));
        EXPECT_EQ(Narrow(selector->GetNameLabel()->GetLabelText()), c.name) << int(c.cc);
    }
}

TEST_F(SelectorsFixture, TypedNumberNamesItAndGoesUpOnce)
{
    ASSERT_TRUE(Make("previewParameterControls/cc"));
    Bind(4064);
    // Drops whatever binding recorded, so the counts below cover typed numbers only.
    top->edits.clear();
    ASSERT_TRUE(bench.Enter(".", 66));
    const auto label = Child("parameterControl/label");
    ASSERT_TRUE(label);
    EXPECT_EQ(Narrow(label->GetLabelText()), "Sostenuto");
    ASSERT_EQ(SentEdits().size(), 1u);
    EXPECT_EQ(EngineBytes(4064), Bytes{66});
    // The same number again: no change, so no notification and no edit.
    ASSERT_TRUE(bench.Enter(".", 66));
    // The list was not cleared after the first entry, so 1 is the total for both.
    EXPECT_EQ(SentEdits().size(), 1u);
}

TEST_F(SelectorsFixture, ComboItemListsFromTheClassTables)
{
    // Index 16 is "Channel 16" because "Global" takes item 0. Indices 21, 8 and 1 are the last
    // items of their lists, at count - 1.
    const struct
    {
        const char* name;
        int32_t count;
        int32_t index;
        const char* text;
    } cases[] = {
        {"midiChannel", 22, 0, "Global"},       {"midiChannel", 22, 16, "Channel 16"},
        {"midiChannel", 22, 17, "Zone 1"},      {"midiChannel", 22, 21, "Omni"},
        {"mode", 9, 2, "CC Inc/Dec"},           {"mode", 9, 8, "Mackie/HUI"},
        {"cycleType", 3, 0, "2 Values"},        {"incDecType", 2, 1, "Decrement"},
    };
    for (const auto& c : cases)
    {
        const auto control = MakeAs<LVariantBufferSetterParameterPanel>(std::string("previewParameterControls/") + c.name);
        // The panel is tested before its combo box is asked for, so a failed build stops here with
        // the row's name.
        ASSERT_TRUE(control && control->GetComboBox()) << c.name;
        EXPECT_EQ(control->GetComboBox()->GetItemCount(), c.count) << c.name;
        EXPECT_EQ(Narrow(control->GetComboBox()->GetItemText(c.index)), c.text) << c.name;
    }
}

} // namespace
} // namespace PanelTest
