/*
 * Works out folder paths from the environment, the user-dirs file and /proc, and on request
 * creates a program's own folder below a given base. The four lookups fall back to a default, so
 * they never return an empty string; ApplicationFolder does, to report failure. Nothing is cached:
 * each call reads its sources again.
 */
#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SV::Platform
{

namespace
{

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string Home()
{
    std::string home = Env("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string SafeName(const std::string& name)
{
    std::string out;
    // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from counting as
    // control characters; "a/b" becomes "a_b".
    for (char c : name)
        out += (c == '/' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
    if (out.empty() || out == "." || out == "..")
        return std::string();
    return out;
}

bool MakeFolder(const std::string& path)
{
    // EEXIST also comes back for a plain file, so stat decides; it follows links, so a link to a
    // folder passes.
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

} // namespace

std::string UserConfigFolder()
{
    std::string folder = Env("XDG_CONFIG_HOME");
    // The XDG rules ignore relative paths.
    return IsAbsolute(folder) ? folder : Home() + "/.config";
}

std::string AllUsersConfigFolder()
{
    std::string dirs = Env("XDG_CONFIG_DIRS");
    std::string first = dirs.substr(0, dirs.find(':'));
    return IsAbsolute(first) ? first : std::string("/etc/xdg");
}

std::string DocumentsFolder()
{
    // user-dirs.dirs holds lines such as XDG_DOCUMENTS_DIR="$HOME/Documents".
    std::ifstream in(UserConfigFolder() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line))
    {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        // The size test stops the opening quote from doubling as the closing one, which would make
        // the length below wrap around.
        if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            value = Home() + value.substr(5);
        if (IsAbsolute(value))
        {
            struct stat st;
            if (stat(value.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                return value;
        }
    }
    return Home();
}

std::string ProgramFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating NUL; n alone bounds the path.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return ".";
    std::string path(buffer, size_t(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string ApplicationFolder(const std::string& base, const std::string& company, const std::string& product,
                              bool create)
{
    std::string safeCompany = SafeName(company);
    std::string safeProduct = SafeName(product);
    if (base.empty() || safeCompany.empty() || safeProduct.empty())
        return std::string();
    std::string companyFolder = base + "/" + safeCompany;
    std::string folder = companyFolder + "/" + safeProduct;
    // Parents come first because mkdir makes one level only; the first failure stops the chain,
    // leaving folders already made in place.
    if (create && !(MakeFolder(base) && MakeFolder(companyFolder) && MakeFolder(folder)))
        return std::string();
    return folder;
}

} // namespace SV::Platform
