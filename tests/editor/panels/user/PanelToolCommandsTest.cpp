// panel-tool's commands for the user panels, run in-process through the
// bench's interpreter: binding a module panel inside the created element,
// typing and pasting with escapes, fractions, plain combo and number
// boxes, buttons' values and looks, escaped texts, the counters, the clock
// and the tree.
#include "editor/panels/PanelTestSupport.h"

#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

class PanelToolCommandsTest : public PanelFixture
{
};

TEST_F(PanelToolCommandsTest, CommandsReportAsDocumented)
{
    const struct
    {
        const char* command;
        const char* output;
    } script[] = {
        {"create previewUserPanels", ""},
        {"bind 0 0 presetName", ""},
        {"show presetName/textBox", "presetName/textBox visible=1 text=\"PRESET\" tip=\"\"\n"},
        {"type presetName/textBox H\\xE9i\\t!", ""},
        {"get 0", "0 48692100000000\n"},
        {"paste presetName/textBox a\\u010Ab", ""},
        {"get 0", "0 61620000000000\n"},
        {"bind 3773 0 tempoGroup", ""},
        {"enter tempoGroup/tempo 99.94", ""},
        {"get 3774", "3774 006309\n"},
        {"show tempoGroup/clockSource",
         "tempoGroup/clockSource visible=1 text=\"Internal\" tip=\"\" item=0 items=2\n"},
        {"pick tempoGroup/clockSource 1", ""},
        {"get 3773", "3773 01\n"},
        {"paste tempoGroup/tempo/textBox \\xE9\\uD83D\\uDE00", ""},
        {"show tempoGroup/tempo/textBox",
         "tempoGroup/tempo/textBox visible=1 text=\"\\xE9\\uD83D\\uDE00\" tip=\"\"\n"},
        {"bind 3775 0 presetNoteRepeat", ""},
        {"value presetNoteRepeat/latchButton 1", ""},
        {"get 3775", "3775 01\n"},
        {"show presetNoteRepeat/latchButton",
         "presetNoteRepeat/latchButton visible=1 text=\"LATCH\" tip=\"\" value=1 look=7\n"},
        {"set 3775 7F", ""},
        {"get 3775", "3775 7F\n"},
        {"counts", "changes 9 refused 0\n"},
        {"set 3775 0000", "error the engine refused the value\n"},
        {"wait 100", ""},
        {"idlers", "idlers 0\n"},
        {"bind 0 0 noSuchPanel", "error no module panel at noSuchPanel\n"},
        {"paste presetName/textBox \\x4", "error bad escape in \\x4\n"},
        {"value presetName 1", "error no button or slider at presetName\n"},
    };
    for (const auto& line : script)
        EXPECT_EQ(bench.Execute(line.command), line.output) << line.command;

    // The tree: one "PATH CLASS" line per descendant, depth first.
    const std::string tree = bench.Execute("tree");
    EXPECT_EQ(
        tree.rfind("presetName PresetEditor.PresetNamePanel\npresetName/label Framework.Label\n"
                   "presetName/textBox Framework.TextBox\ntempoGroup PresetEditor.UserPresetTempoGroup\n",
                   0),
        0u)
        << tree;
    EXPECT_NE(tree.find("\naftertouch/channel PresetEditor.Control.LabeledAftertouchChannel\n"),
              std::string::npos);
}

} // namespace
} // namespace PanelTest
