// A folder of a test's own under the temporary folder, removed with
// everything in it when the test ends.  path is empty when none could be
// made.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace TestSupport
{

class ScratchFolder
{
public:
    explicit ScratchFolder(const char* prefix = "sv-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        const char* made = ::mkdtemp(pattern.data());
        path = made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path;
};

} // namespace TestSupport
