// preset-tool end to end: the program run as a process on an engine at the
// defaults, its files compared with what the classes give in this process.
#include "editor/presets/PresetManager.h"
#include "PresetTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#ifndef SV_PRESET_TOOL_PATH
#error "SV_PRESET_TOOL_PATH names the preset-tool program"
#endif

namespace PresetTest
{
namespace SV_TEST_LOCAL
{

// The exit code stays -1 when the pipe or the fork fails or the child is ended by a signal, so a
// check against 0 or 2 then fails instead of passing by chance.
struct ToolRun
{
    int exitCode = -1;
    std::string output;
};

// Runs preset-tool with arguments and environment (nothing else of this
// process's), collecting its standard output.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    ToolRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> argv;
        // The argument pointers point into program and args, so both strings and copies must stay
        // alive and unchanged until execve. The copies are made first because execve takes
        // pointers to non-const characters.
        std::string program = SV_PRESET_TOOL_PATH;
        argv.push_back(program.data());
        std::vector<std::string> args = arguments;
        for (std::string& argument : args)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        // The list replaces the whole environment, so the user's own HOME or locale can't reach
        // the program. Should execve return, it has failed: _exit(127) then ends the child without
        // running the exit handlers or flushing the buffers it shares with the test process, and
        // 127 becomes the exit code.
        envp.push_back(nullptr);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got = 0;
    // The pipe is drained before waitpid, since a child with more output than the pipe holds would
    // block and never exit. The loop ends only once every write end is closed, which is why the
    // parent has closed its own.
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, size_t(got));
    ::close(pipeEnds[0]);
    int status = 0;
    // A failed fork gives -1, and waitpid with -1 would wait for whatever child there is; hence
    // the test for a positive id.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

class PresetTool : public PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        home = scratch.path / "home";
        std::filesystem::create_directories(home / "Docs");
        std::filesystem::create_directories(scratch.path / "tool-config");
        // $HOME is written literally, for the program to resolve from its own environment. The
        // stream closes when SetUp returns, so the line is on disk before a test runs the program.
        std::ofstream dirs(scratch.path / "tool-config" / "user-dirs.dirs");
        dirs << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
    }

    ToolRun Tool(const std::vector<std::string>& arguments)
    {
        // The environment is built at each call from home as it then is, so a test may point home
        // elsewhere after SetUp.
        return RunTool(arguments, {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (scratch.path / "tool-config").string(),
                                   "LC_ALL=C"});
    }

    // What this process's classes write for the model as it is.
    Bytes SavedHere()
    {
        // Each call writes the same here.bin again and hands back its bytes. The check is an
        // EXPECT because an ASSERT can't be used in a function that returns a value.
        const std::filesystem::path path = File("here.bin");
        EXPECT_EQ(LPresetManager::Create()->SaveFile(PathText(path)), S_OK);
        return ReadBytes(path);
    }

    std::filesystem::path home;
};

TEST_F(PresetTool, SavesTheDefaults)
{
    const std::filesystem::path path = File("tool-defaults.bin");
    const ToolRun run = Tool({"save", path.string()});
    EXPECT_EQ(run.exitCode, 0);
    const Bytes file = ReadBytes(path);
    // The fixed size catches a change that alters the program and this process's classes alike,
    // which the comparison below would not notice.
    EXPECT_EQ(file.size(), 225576u);
    EXPECT_EQ(file, SavedHere());
}

TEST_F(PresetTool, LoadsAPageAndSavesEveryValue)
{
    // With salt 30, a default byte of 10 at the start of parameter 7 becomes (10 + 30 + 7 % 5 + 0)
    // & 0x7F = 42. The file therefore carries changed values for both pages, and a load that takes
    // too much shows.
    const std::vector<Bytes> pattern = PatternValues(defaults, 30);
    SetAll(pattern);
    const std::filesystem::path input = File("pattern.bin");
    ASSERT_EQ(LPresetManager::Create()->SaveFile(PathText(input)), S_OK);
    const std::filesystem::path newer = File("newer.bin");
    WriteBytes(newer, Header(3));

    struct Case
    {
        const char* page;
        std::filesystem::path input;
        const char* printed;
        int32_t first;
        int32_t end;
    };
    // The ranges exclude their end: "daw" covers 3880 to 9009, and the ids from 9010 on must keep
    // their defaults. The header-only file of version 3 is refused with -2 and has an empty range,
    // yet the program still exits with 0 and saves the defaults. Both "daw" cases write
    // out-daw.bin, but they expect different values, so a leftover file can't pass.
    const Case cases[] = {
        {"user", input, "result 0\n", 0, kUserEnd},
        {"daw", input, "result 0\n", kUserEnd, kDawEnd},
        {"daw", newer, "result -2\n", 0, 0},
    };
    for (const Case& c : cases)
    {
        const std::filesystem::path out = File(std::string("out-") + c.page + ".bin");
        const ToolRun run = Tool({"load", c.input.string(), c.page, out.string()});
        EXPECT_EQ(run.exitCode, 0) << c.page;
        EXPECT_EQ(run.output, c.printed) << c.page;

        // The page's values from the file, the defaults elsewhere.
        std::vector<Bytes> expected = defaults;
        for (int32_t id = c.first; id < c.end; ++id)
            expected[size_t(id)] = pattern[size_t(id)];
        // The program starts on an engine of its own; this only brings the test's engine to the
        // expected state, so that SavedHere gives the bytes to compare.
        SetAll(expected);
        EXPECT_EQ(ReadBytes(out), SavedHere()) << c.page;
    }
}

TEST_F(PresetTool, ExportsIntoTheDocumentsFolderAndPrintsThePath)
{
    const ToolRun run = Tool({"export", "user", "7"});
    EXPECT_EQ(run.exitCode, 0);
    const std::filesystem::path expected =
        home / "Docs" / "Sorvane" / "Velunar Pro 49 Preset Editor" / "binaryExport" / "exportUserPreset.bin";
    EXPECT_EQ(run.output, expected.string() + "\n");
    const Bytes file = ReadBytes(expected);
    // An ASSERT, because the lines below index into the file.
    ASSERT_EQ(file.size(), 8192u);
    EXPECT_EQ(file[0], 7);
    // After the first byte, which holds the 7 given on the command line, come the values of ids 0
    // to 3879, end to end in id order without lengths or ids.
    Bytes data;
    for (int32_t id = 0; id < kUserEnd; ++id)
        data.insert(data.end(), defaults[size_t(id)].begin(), defaults[size_t(id)].end());
    EXPECT_EQ(Bytes(file.begin() + 1, file.begin() + 1 + long(data.size())), data);

    const ToolRun daw = Tool({"export", "daw"});
    EXPECT_EQ(daw.exitCode, 0);
    EXPECT_EQ(ReadBytes(expected.parent_path() / "exportDawPreset.bin").size(), 8192u);
}

// A file name is the command line's bytes, valid UTF-8 or not: saved and
// loaded under exactly that name, never under a look-alike.
TEST_F(PresetTool, NamesThatAreNoUtf8KeepTheirBytes)
{
    const std::string saved = (scratch.path / "bad\xff.bin").string();
    // 0xFE never occurs in UTF-8, and 0xC3 opens a two-byte sequence that the dot doesn't
    // complete, so the name has two separate faulty bytes.
    const std::string loaded = (scratch.path / "out\xfe\xc3.bin").string();
    ASSERT_EQ(Tool({"save", saved}).exitCode, 0);
    EXPECT_EQ(ReadBytes(saved), SavedHere());

    const ToolRun run = Tool({"load", saved, "user", loaded});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "result 0\n");
    // The saved file holds the defaults, so loading its user page into a fresh engine changes
    // nothing and both files must be equal.
    EXPECT_EQ(ReadBytes(loaded), ReadBytes(saved));

    // Nothing under the name with the replacement character.
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "bad\xef\xbf\xbd.bin"));
    // EF BF BD is U+FFFD in UTF-8. It stands twice here, once for each faulty byte of the name,
    // and once in the name above.
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "out\xef\xbf\xbd\xef\xbf\xbd.bin"));
}

// A documents folder whose name is no valid UTF-8 takes the export under
// its own name, and the path printed is that one, never a look-alike's.
TEST_F(PresetTool, ExportsIntoADocumentsFolderWhoseNameIsNoUtf8)
{
    // SetUp made Docs only under the first home, so the new one needs its own. The user-dirs file
    // still fits, as it names the folder through $HOME.
    home = scratch.path / "h\xe9me";
    std::filesystem::create_directories(home / "Docs");
    const ToolRun run = Tool({"export", "user"});
    EXPECT_EQ(run.exitCode, 0);
    const std::filesystem::path expected =
        home / "Docs" / "Sorvane" / "Velunar Pro 49 Preset Editor" / "binaryExport" / "exportUserPreset.bin";
    EXPECT_EQ(run.output, expected.string() + "\n");
    EXPECT_EQ(ReadBytes(expected).size(), 8192u);
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "h\xef\xbf\xbdme"));
}

TEST_F(PresetTool, RefusesAWrongCommandLineWithoutWriting)
{
    const std::filesystem::path out = File("never.bin");
    // The first list spells out its type, and the braced lists after it take theirs from it. In
    // order: no command, an unknown page, a missing path, a number with trailing text, an unknown
    // command.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"load", out.string(), "global", out.string()}, {"save"},
          {"export", "user", "7x"}, {"remove", out.string()}})
    {
        const ToolRun run = Tool(arguments);
        // The argument counts 0, 4, 1, 3 and 2 all differ, so the count printed on failure tells
        // which case it was.
        EXPECT_EQ(run.exitCode, 2) << arguments.size();
        EXPECT_EQ(run.output, "");
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace PresetTest
