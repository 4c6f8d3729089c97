// The editor's entry: the program host does the work (ProgramHost.h).
#include "editor/app/ProgramHost.h"
#include "framework/runtime/DebugOutput.h"

#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    SV::ProgramHostSetup setup;
    setup.arguments.assign(argv, argv + argc);
    setup.handleTerminationSignals = true;
    int exitCode = SV::kExitOk;
    {
        SV::ProgramHost host(std::move(setup));
        exitCode = host.Main();
    }
    SV::DebugOutput::Get().Flush();
    return exitCode;
}
