/*
 * Turns a text into a URI and starts the desktop's opener on it without a shell in between.
 * ShellOpen converts to narrow text, ShellOpenNative has ShellOpenUri accept or refuse it, and the
 * resulting argument vector goes to the replaceable spawn function or, when none is set, to
 * SpawnProgram. A second part remembers the values of variables this process changes for itself,
 * so that SpawnProgram can build the child's environment from the earlier ones. The spawn function
 * and the remembered variables are shared state, each behind its own mutex.
 */
#include "platform/Shell.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace SV::Platform
{

namespace
{

struct SpawnSlot
{
    std::mutex mutex;
    SpawnFunction spawn;
};

SpawnSlot& GetSpawnSlot()
{
    // Allocated once and never deleted, so the mutex and the function stay usable even while
    // static objects are destroyed at exit.
    static SpawnSlot* slot = new SpawnSlot();
    return *slot;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool HasControlCharacter(const std::string& text)
{
    for (const char c : text)
    {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as control characters, so UTF-8 text would be refused.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return true;
    }
    return false;
}

// The scheme of a URI-like text in lower case ("" when it has none).
std::string SchemeOf(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return std::string();
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
    {
        char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return std::string();
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        scheme.push_back(c);
    }
    return scheme;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        // Only the text is lowered, so the prefix must be given in lower case.
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The absolute, resolved path of an existing file or folder; "" when there
// is none.
std::string ResolveLocalPath(const std::string& path)
{
    // With a null buffer realpath allocates the result with malloc, hence the free below. A
    // relative path is resolved against the current folder.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::string();
    std::string result(resolved);
    std::free(resolved);
    return result;
}

} // namespace

SpawnFunction SetShellSpawnFunction(SpawnFunction spawn)
{
    SpawnSlot& slot = GetSpawnSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    // After the swap the parameter holds the previous function, which is returned; both happen
    // under the lock.
    slot.spawn.swap(spawn);
    return spawn;
}

namespace
{

// A variable the process set for itself, and how it was given it.
struct OwnVariable
{
    std::string name;
    std::optional<std::string> given;
};

struct OwnVariables
{
    std::mutex mutex;
    std::vector<OwnVariable> variables;
};

OwnVariables& GetOwnVariables()
{
    static OwnVariables own;
    return own;
}

// The process's own variable of that name, or null (the lock held).
const OwnVariable* FindOwnVariable(const OwnVariables& own, std::string_view name)
{
    const auto it = std::find_if(own.variables.begin(), own.variables.end(),
                                 [name](const OwnVariable& variable) { return variable.name == name; });
    return it != own.variables.end() ? &*it : nullptr;
}

// The environment for a started program: the entries and the texts the
// pointers of the entries point into.
struct StartedEnvironment
{
    // The entries point into these strings, so the strings must neither change nor be moved
    // individually once the entries are built. Moving the whole structure keeps them in place.
    std::vector<std::string> given;
    std::vector<char*> entries;
};

// The process's environment with each of its own variables as it was given
// them; no entries when the process set none.
StartedEnvironment EnvironmentForStartedPrograms()
{
    OwnVariables& own = GetOwnVariables();
    std::lock_guard<std::mutex> lock(own.mutex);
    StartedEnvironment result;
    if (own.variables.empty())
        return result;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string_view text(*entry);
        // Own variables are left out here and added below with their earlier value. An entry
        // without "=" is compared as a whole, because substr then takes the full text.
        if (FindOwnVariable(own, text.substr(0, text.find('='))) == nullptr)
            result.entries.push_back(*entry);
    }
    result.given.reserve(own.variables.size());
    for (const OwnVariable& variable : own.variables)
    {
        if (variable.given)
            result.given.push_back(variable.name + "=" + *variable.given);
    }
    // Pointers are taken only when the list is complete: growing it could move the strings, and a
    // short text is stored inside its string object.
    for (std::string& entry : result.given)
        result.entries.push_back(entry.data());
    // posix_spawnp finds the end of the environment by this null.
    result.entries.push_back(nullptr);
    return result;
}

} // namespace

void SetForThisProcessOnly(const char* name, const char* value)
{
    if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr)
        return;
    OwnVariables& own = GetOwnVariables();
    std::lock_guard<std::mutex> lock(own.mutex);
    // Only the first change records a value. If A was given as 1 and is set to 2 and then 3, the
    // record stays 1.
    if (FindOwnVariable(own, name) == nullptr)
    {
        const char* given = std::getenv(name);
        // An empty optional means the variable was not set, which differs from a variable set to
        // the empty string.
        own.variables.push_back({name, given != nullptr ? std::optional<std::string>(given) : std::nullopt});
    }
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

std::optional<std::string> GivenVariable(const char* name)
{
    if (name == nullptr)
        return std::nullopt;
    {
        OwnVariables& own = GetOwnVariables();
        std::lock_guard<std::mutex> lock(own.mutex);
        if (const OwnVariable* variable = FindOwnVariable(own, name))
            return variable->given;
    }
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

int SpawnProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty())
        return EINVAL;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers refer to the caller's strings, which outlive the spawn call. The cast only
    // satisfies the parameter type, as posix_spawnp does not write to the arguments.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return ENOMEM;
    if (posix_spawnattr_init(&attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    sigset_t none;
    // A started program inherits the calling thread's signal mask, so an empty one is given
    // explicitly.
    sigemptyset(&none);
    sigset_t defaults;
    // Ignored signals stay ignored across exec, unlike handled ones, so those listed here are
    // reset to their default action.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // Saves ignore SIGXFSZ so that a full quota fails the write instead of
    // ending the editor; the opener starts with the usual disposition.
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the default set take effect only with these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // Kept in a local variable because its entries must stay valid until posix_spawnp returns.
    StartedEnvironment environment = EnvironmentForStartedPrograms();
    // posix_spawnp returns the error number itself rather than setting errno, so the result can be
    // passed on as it is.
    const int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(),
                                    environment.entries.empty() ? environ : environment.entries.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        return result;

    // The opener usually ends at once; reap it without making anyone wait.
    try
    {
        // The thread captures only the pid, by value, so it can outlive this call. It waits for
        // that one child and leaves the exit status of others alone.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        }).detach();
    }
    catch (...)
    {
        // No thread: the child stays a zombie until the process ends.
    }
    return 0;
}

std::string FileUri(const std::string& absolutePath)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri("file://");
    // Room for the worst case, in which each byte becomes three characters.
    uri.reserve(uri.size() + absolutePath.size() * 3);
    for (const char c : absolutePath)
    {
        const auto u = static_cast<unsigned char>(c);
        if (IsUnreserved(u) || u == '/')
        {
            uri.push_back(c);
        }
        else
        {
            // The high half of the byte comes first: a space (0x20) becomes "%20", and the UTF-8
            // bytes C3 A9 become "%C3%A9".
            uri.push_back('%');
            uri.push_back(kHex[u >> 4]);
            uri.push_back(kHex[u & 0x0F]);
        }
    }
    return uri;
}

std::string ShellOpenUri(const std::string& pathOrAddress)
{
    if (pathOrAddress.empty() || HasControlCharacter(pathOrAddress))
        return std::string();
    const std::string scheme = SchemeOf(pathOrAddress);
    if (scheme == "http" || scheme == "https")
    {
        const size_t rest = scheme.size() + 1;
        if (pathOrAddress.compare(rest, 2, "//") == 0 && pathOrAddress.size() > rest + 2)
            return pathOrAddress;
        return std::string();
    }
    if (scheme == "mailto")
        return pathOrAddress.size() > scheme.size() + 1 ? pathOrAddress : std::string();

    const std::string local = ResolveLocalPath(pathOrAddress);
    if (!local.empty())
        return FileUri(local);
    if (StartsWithNoCase(pathOrAddress, "www.") && pathOrAddress.size() > 4 &&
        pathOrAddress.find_first_of(" \\") == std::string::npos)
        return "http://" + pathOrAddress;
    return std::string();
}

std::vector<std::string> ShellOpenArguments(const std::string& uri)
{
    return {"xdg-open", uri};
}

SVRESULT ShellOpenNative(const std::string& pathOrAddress)
{
    const std::string uri = ShellOpenUri(pathOrAddress);
    if (uri.empty())
        return E_FAIL;
    SpawnFunction spawn;
    {
        // The function is copied under the lock and called after it is released, so a spawn
        // function may itself call SetShellSpawnFunction without a deadlock.
        SpawnSlot& slot = GetSpawnSlot();
        std::lock_guard<std::mutex> lock(slot.mutex);
        spawn = slot.spawn;
    }
    const std::vector<std::string> arguments = ShellOpenArguments(uri);
    int result;
    try
    {
        result = spawn ? spawn(arguments) : SpawnProgram(arguments);
    }
    catch (...)
    {
        return E_FAIL;
    }
    return result == 0 ? S_OK : E_FAIL;
}

} // namespace SV::Platform

namespace SV
{

SVRESULT ShellOpen(const WideString& pathOrAddress)
{
    // The explicit length keeps a NUL inside the text, which ShellOpenUri then refuses as a
    // control character, instead of cutting the text there.
    const NarrowString narrow = NarrowFromWide(pathOrAddress);
    return Platform::ShellOpenNative(std::string(narrow.GetData(), narrow.GetLength()));
}

} // namespace SV
