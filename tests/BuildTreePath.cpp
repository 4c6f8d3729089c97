#include "BuildTreePath.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

const char* SvBuildTreePath(const char* relativeToProgramFolder)
{
    static std::mutex lock;
    static std::map<std::string, std::string> paths; // nodes never move: the texts stay put
    const std::lock_guard<std::mutex> hold(lock);
    auto [entry, added] = paths.try_emplace(relativeToProgramFolder);
    if (added) {
        std::error_code error;
        std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
        if (error || folder.empty())
            folder = std::filesystem::current_path(error);
        entry->second = (folder / relativeToProgramFolder).lexically_normal().string();
        // A folder keeps no trailing separator, as the build wrote it.
        while (entry->second.size() > 1 && entry->second.back() == '/')
            entry->second.pop_back();
    }
    return entry->second.c_str();
}
