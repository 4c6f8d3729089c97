// panel-tool scripts on the user page of the real main control, run
// in-process through the bench's interpreter: the clock reaching the page's
// idle work (the deferred note-order check, the idlers), the counters
// counting the page's own edits, the chord-note selector picked and shown
// like any selector, the pads' colour swatches showing their look.
#include "editor/panels/PanelTestSupport.h"

#include <string>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

struct Line
{
    const char* command;
    const char* output;
};

class PanelToolUserPageScriptsTest : public PanelFixture
{
protected:
    template <size_t N>
    void RunScript(const Line (&script)[N])
    {
        for (const Line& line : script)
            EXPECT_EQ(bench.Execute(line.command), line.output) << line.command;
    }
};

#define CHORD "editPanel/keyboard/tabControl/pageHolder/chord/"

// A first note above the last: the page's own check, armed by the picks,
// makes it the last once more than 100 ms have passed; it holds its idle
// ticks meanwhile and gives them back (the start-up values armed the checks
// of the keyboard pages too).  The picks and the check's edit are counted.
TEST_F(PanelToolUserPageScriptsTest, WaitRunsThePagesIdleWorkAndCountsCountItsEdits)
{
    const Line script[] = {
        {"page user", ""},
        {"counts", "changes 0 refused 0\n"},
        {"wait 101", ""},
        {"idlers", "idlers 0\n"},
        {"pick " CHORD "endNote 10", ""},
        {"pick " CHORD "startNote 20", ""},
        {"get 3860", "3860 38\n"},
        {"counts", "changes 2 refused 0\n"},
        {"idlers", "idlers 1\n"},
        {"wait 100", ""},
        {"get 3860", "3860 38\n"},
        {"wait 1", ""},
        {"get 3860", "3860 2E\n"},
        {"show " CHORD "startNote", CHORD "startNote visible=0 text=\"\" tip=\"\" id=3860 item=10 items=49\n"},
        {"counts", "changes 3 refused 0\n"},
        // The returning change armed one more check, which finds them in order.
        {"idlers", "idlers 1\n"},
        {"wait 101", ""},
        {"idlers", "idlers 0\n"},
        {"counts", "changes 3 refused 0\n"},
        {"set 3861 30", ""},
        {"counts", "changes 4 refused 0\n"},
    };
    RunScript(script);
}

// The chord-note selector answers "show" and "pick" as the other selectors
// do: its id, its item among its keys, and the byte of the key picked.
TEST_F(PanelToolUserPageScriptsTest, ChordNoteSelectorPicksAndShowsItsItems)
{
    const Line script[] = {
        {"page user", ""},
        {"set 3867 2A", ""},
        {"show " CHORD "userChordNote1",
         CHORD "userChordNote1 visible=0 text=\"\" tip=\"\" id=3867 item=6 items=49\n"},
        {"pick " CHORD "userChordNote1 3", ""},
        {"get 3867", "3867 27\n"},
        {"show " CHORD "userChordNote3",
         CHORD "userChordNote3 visible=0 text=\"\" tip=\"\" id=3869 item=0 items=50\n"},
        {"pick " CHORD "userChordNote3 2", ""},
        {"get 3869", "3869 25\n"},
        // The "set" and both picks.
        {"counts", "changes 3 refused 0\n"},
        {"pick " CHORD "chordGroup 1", "error no combo box at " CHORD "chordGroup\n"},
    };
    RunScript(script);
}

// A pad's colour swatch shows the pad's first colour as its look, on the
// screen and after an edit of the pad's colour.
TEST_F(PanelToolUserPageScriptsTest, PadColourSwatchShowsItsLook)
{
    const Line script[] = {
        {"page user", ""},
        {"click controlNavigation/padGroup/pad16", ""},
        {"show controlNavigation/padGroup/pad16/colorLabel",
         "controlNavigation/padGroup/pad16/colorLabel visible=1 text=\"\" tip=\"\" look=2\n"},
        {"pick editPanel/pad/color1 5", ""},
        {"show controlNavigation/padGroup/pad16/colorLabel",
         "controlNavigation/padGroup/pad16/colorLabel visible=1 text=\"\" tip=\"\" look=5\n"},
        {"show controlNavigation/padGroup/pad15/colorLabel",
         "controlNavigation/padGroup/pad15/colorLabel visible=1 text=\"\" tip=\"\" look=2\n"},
        {"counts", "changes 1 refused 0\n"},
    };
    RunScript(script);
}

#undef CHORD

} // namespace
} // namespace PanelTest
