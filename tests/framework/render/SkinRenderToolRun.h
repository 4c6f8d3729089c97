// Runs the skin-render tool as a program, for the tests that check its
// options, exit codes and output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace SV::Testing
{

struct ToolRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// The text in single quotes for /bin/sh.
inline std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the program with the arguments; standard error goes through a file in
// scratchDir.  status is the exit code, -1 when it did not exit normally.
inline ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& scratchDir)
{
    std::string command = ShellQuote(program);
    for (const std::string& a : arguments)
        command += " " + ShellQuote(a);
    const std::filesystem::path errFile = scratchDir / "stderr.txt";
    command += " 2>" + ShellQuote(errFile.string());
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream errStream(errFile);
    std::stringstream text;
    text << errStream.rdbuf();
    run.err = text.str();
    return run;
}

} // namespace SV::Testing
