// panel-tool scripts on the user page of the real main control, run
// in-process through the bench's interpreter: the clock reaching the page's
// idle work (the deferred note-order check, the idlers) and the counters
// counting the page's own edits.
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

#undef CHORD

} // namespace
} // namespace PanelTest
