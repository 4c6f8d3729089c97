// Every kind of control built on a combo box, shown a value that names none
// of its items (a loaded preset or the keyboard can hold any byte): the box
// shows no text rather than the item picked before, and the value stays in
// the engine as it came.
#include "editor/panels/PanelTestSupport.h"

#include <string>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

class ComboValueWithoutItemTest : public PanelFixture
{
};

TEST_F(ComboValueWithoutItemTest, TheBoxShowsNoTextAndTheEngineKeepsTheValue)
{
    const struct
    {
        const char* element;
        const char* bind;
        const char* box;   // the combo box under the element
        const char* pick;  // picks an item first
        const char* shown; // that item's text
        const char* id;    // the parameter the box shows
        const char* value; // a byte that names no item
        int items;
    } cases[] = {
        // One-byte selectors (the global page, the DAW knob's channel and
        // mode).
        {"*/pageHolder/globalPresetEditor", "bind 9010 0", "midiChannel/comboBox", "pick midiChannel 15",
         "Channel 16", "9010", "00", 16},
        {"*/pageHolder/globalPresetEditor", "bind 9010 0", "transpose/comboBox", "pick transpose 3", "-9",
         "9015", "7F", 25},
        {"*/dawPresetEditor/editPanel/knobEditPanel", "bind 7962 0", "midiChannel/comboBox",
         "pick midiChannel 3", "Channel 3", "7962", "7F", 17},
        {"*/dawPresetEditor/editPanel/knobEditPanel", "bind 7962 0", "mode/comboBox", "pick mode 1", "Mackie",
         "7963", "7F", 3},
        // The tempo's clock source and the note repeat's time division.
        {"previewUserPanels", "bind 3773 0 tempoGroup", "tempoGroup/clockSource",
         "pick tempoGroup/clockSource 1", "External", "3773", "05", 2},
        {"previewUserPanels", "bind 3775 0 presetNoteRepeat", "presetNoteRepeat/timeDivisionComboBox",
         "pick presetNoteRepeat/timeDivisionComboBox 3", "1/8T", "3776", "08", 8},
        // The chord's note selectors, both groups.
        {"previewUserKeyboardPages", "bind 3858 0 chord", "chord/userChordNote1/comboBox",
         "pick chord/userChordNote1/comboBox 5", "F (1)", "3867", "7F", 49},
        {"previewUserKeyboardPages", "bind 3858 0 chord", "chord/userChordNote3/comboBox",
         "pick chord/userChordNote3/comboBox 5", "E (1)", "3869", "7F", 50},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::string(c.element) + " " + c.box;
        ASSERT_TRUE(Make(c.element)) << what;
        ASSERT_EQ(bench.Execute(c.bind), "") << what;
        ASSERT_EQ(bench.Execute(c.pick), "") << what;
        const std::string show = std::string("show ") + c.box;
        const std::string prefix = std::string(c.box) + " visible=1 text=\"";
        EXPECT_EQ(bench.Execute(show).rfind(prefix + c.shown + "\"", 0), 0u) << bench.Execute(show);
        ASSERT_EQ(bench.Execute(std::string("set ") + c.id + " " + c.value), "") << what;
        EXPECT_EQ(bench.Execute(show), prefix + "\" tip=\"\" item=-1 items=" + std::to_string(c.items) + "\n")
            << what;
        EXPECT_EQ(bench.Execute(std::string("get ") + c.id), std::string(c.id) + " " + c.value + "\n")
            << what;
    }
}

} // namespace SV_TEST_LOCAL
} // namespace PanelTest
