#include "platform/Shell.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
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
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The absolute, resolved path of an existing file or folder; "" when there
// is none.
std::string ResolveLocalPath(const std::string& path)
{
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
    slot.spawn.swap(spawn);
    return spawn;
}

namespace
{

struct HiddenVariables
{
    std::mutex mutex;
    std::vector<std::string> names;
};

HiddenVariables& GetHiddenVariables()
{
    static HiddenVariables hidden;
    return hidden;
}

// The environment less the hidden variables; empty when nothing is hidden.
std::vector<char*> EnvironmentForStartedPrograms()
{
    HiddenVariables& hidden = GetHiddenVariables();
    std::lock_guard<std::mutex> lock(hidden.mutex);
    std::vector<char*> kept;
    if (hidden.names.empty())
        return kept;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string_view text(*entry);
        const size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        if (std::find(hidden.names.begin(), hidden.names.end(), name) == hidden.names.end())
            kept.push_back(*entry);
    }
    kept.push_back(nullptr);
    return kept;
}

} // namespace

void HideFromStartedPrograms(const char* name)
{
    if (name == nullptr || *name == '\0')
        return;
    HiddenVariables& hidden = GetHiddenVariables();
    std::lock_guard<std::mutex> lock(hidden.mutex);
    if (std::find(hidden.names.begin(), hidden.names.end(), name) == hidden.names.end())
        hidden.names.emplace_back(name);
}

int SpawnProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty())
        return EINVAL;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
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
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // Saves ignore SIGXFSZ so that a full quota fails the write instead of
    // ending the editor; the opener starts with the usual disposition.
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    std::vector<char*> environment = EnvironmentForStartedPrograms();
    const int result =
        posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environment.empty() ? environ : environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        return result;

    // The opener usually ends at once; reap it without making anyone wait.
    try
    {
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
    const NarrowString narrow = NarrowFromWide(pathOrAddress);
    return Platform::ShellOpenNative(std::string(narrow.GetData(), narrow.GetLength()));
}

} // namespace SV
