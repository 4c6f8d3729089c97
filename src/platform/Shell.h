// Handing a file or a web address to the desktop's "open" action.
//
// The text never passes through a shell: the opener ("xdg-open") is started
// directly with the URI as its one argument.  A web address (http, https,
// mailto, or a text starting with "www.", which becomes an http address) is
// handed on as it is; anything else is a local path, which must exist and is
// handed on as a "file://" URI of its absolute, resolved path with every byte
// outside the unreserved characters and "/" percent-encoded.  Texts with
// control characters are refused.
//
// The spawn function is replaceable, so tests can see the argument vector
// without starting a program.
#pragma once

#include "framework/objectbase/Exception.h"
#include "framework/objectbase/String.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace SV::Platform
{

// Starts the program arguments[0] (searched on PATH) with the arguments;
// returns 0 when it started, else an errno value.
using SpawnFunction = std::function<int(const std::vector<std::string>& arguments)>;

// The spawn function ShellOpen uses; null restores the real one.  Returns the
// previous function.
SpawnFunction SetShellSpawnFunction(SpawnFunction spawn);

// The real spawn: posix_spawnp with standard input from /dev/null, no blocked
// signals, the environment as the process was given it (below), and the
// child reaped by a detached thread.
int SpawnProgram(const std::vector<std::string>& arguments);

// Sets the variable (overwriting it) for this process alone: the programs
// SpawnProgram starts get it as the process was given it, with its earlier
// value or not at all.  The first call for a name keeps that earlier value;
// a null value unsets the variable here.  Before threads start: the
// environment is not guarded.
void SetForThisProcessOnly(const char* name, const char* value);

// The variable as the process was given it (before SetForThisProcessOnly
// changed it); nothing when it was not set.
std::optional<std::string> GivenVariable(const char* name);

// "file://" followed by the absolute path, percent-encoded (upper-case hex).
std::string FileUri(const std::string& absolutePath);

// The URI that ShellOpen hands on for the text (see the top of this file), or
// "" when the text is refused (empty, a control character, a local path that
// does not exist).
std::string ShellOpenUri(const std::string& pathOrAddress);

// The argument vector of the opener for a URI: {"xdg-open", uri}.
std::vector<std::string> ShellOpenArguments(const std::string& uri);

// Opens a native path or an address: S_OK when the opener was started, else
// E_FAIL.
SVRESULT ShellOpenNative(const std::string& pathOrAddress);

} // namespace SV::Platform

namespace SV
{

// ShellOpenNative of the text in UTF-8.
SVRESULT ShellOpen(const WideString& pathOrAddress);

} // namespace SV
