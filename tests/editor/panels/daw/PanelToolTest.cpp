// panel-tool end to end: the program run as a process, its commands fed
// through a pipe, its answers read back; the file it saves loaded here.
#include "editor/panels/PanelTestSupport.h"
#include "editor/presets/PresetManager.h"
#include "framework/runtime/ScratchFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#ifndef SV_PANEL_TOOL_PATH
#error "SV_PANEL_TOOL_PATH names the panel-tool program"
#endif

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

// Drives the tool as a separate process and checks both its printed answers and the preset it
// writes. RunTool hands over a whole script, closes the input so the tool sees its end, then
// collects the output until that ends too and returns it as lines with the exit code. The test
// compares those lines in order, then loads the saved file into this process's own engine, so the
// edits can only have come through the file.
struct ToolRun
{
    // Stays -1 when the pipes cannot be made, and is -1 too when a signal ended the child.
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Runs panel-tool with the commands on its standard input.
ToolRun RunTool(const std::string& commands)
{
    ToolRun run;
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return run;
    const pid_t child = ::fork();
    // The child must also drop its copy of the input pipe's write end, or its standard input would
    // never reach end of file.
    if (child == 0)
    {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
        std::string program = SV_PANEL_TOOL_PATH;
        char* argv[] = {program.data(), nullptr};
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    size_t written = 0;
    // One write may take only part of the script, so the loop goes on from the first byte not yet
    // written.
    while (written < commands.size())
    {
        const ssize_t n = ::write(in[1], commands.data() + written, commands.size() - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    ::close(in[1]);
    std::string output;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A program that could not be started shows up here as 127, the code the child leaves with
    // after a failed exec.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    // Only text closed by a newline becomes a line: "a\nb" gives just "a".
    for (size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start))
    {
        run.lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return run;
}

class PanelToolFixture : public PanelFixture
{
protected:
    TestSupport::ScratchFolder scratch;
};

TEST_F(PanelToolFixture, CommandsActAsTheUserAndReport)
{
    const std::string file = (scratch.path / "tool.VelunarPro49DawPreset").string();
    // Commands that succeed without an answer, and the blank line, print nothing, so 19 input
    // lines give ten output lines. Values for "set" are hex: 80 is 128 and is refused, so the box
    // still shows 74 (4A).
    const ToolRun run = RunTool("create previewParameterControls/midiChannel\n"
                                "bind 4062 0\n"
                                "set 4062 05\n"
                                "show .\n"
                                "pick . 3\n"
                                "get 4062\n"
                                "show comboBox\n"
                                "\n"
                                "create */previewParameterControls/cc\n"
                                "bind 4064 0\n"
                                "enter . 74\n"
                                "get 4064\n"
                                "show parameterControl/label\n"
                                "set 4064 80\n"
                                "show .\n"
                                "pick . 1\n"
                                "frobnicate\n"
                                "create noSuchElement\n"
                                "save " + file + "\n");
    // Commands answered with an error do not change the exit code.
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> expected = {
        ". visible=1 text=\"\" tip=\"\" id=4062 item=5 items=22",
        "4062 03",
        "comboBox visible=1 text=\"Channel 3\" tip=\"\" item=3 items=22",
        "4064 4A",
        "parameterControl/label visible=1 text=\"Cutoff Frequency\" tip=\"\"",
        "error the engine refused the value",
        ". visible=1 text=\"\" tip=\"\" id=4064 number=74",
        "error no combo box at .",
        "error unknown command: frobnicate",
        "error no skin element noSuchElement",
    };
    // Stops the test on a different count, since the loop indexes both lists.
    ASSERT_EQ(run.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(run.lines[i], expected[i]) << "line " << i;

    // The saved preset holds the tool's edits: loaded here, the engine of
    // this process has them.
    const SV::RCPtr<SV::LPresetManager> manager = SV::LPresetManager::Create();
    ASSERT_GE(manager->LoadFile(PanelHarness::Wide(file)), 0);
    EXPECT_EQ(EngineBytes(4062), Bytes{0x03});
    EXPECT_EQ(EngineBytes(4064), Bytes{0x4A});
}

} // namespace
} // namespace PanelTest
