// The font-file scan of the OpenGL renderer's text, on this machine's font
// folders, against the least any scan can cost: listing the folders as the
// scan does, opening every file listed and reading its first 4 KiB.
//
// The target: BM_FontScan at most twice BM_FontScan_Floor.
// BM_FontScan_OpenAndRead is the floor without the listing (the files listed
// once, outside the timing), for reference.
#include "framework/render/FontFileInfo.h"
#include "platform/graphics/FontFolders.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

void BM_FontScan(benchmark::State& state)
{
    if (SV::Platform::GetFontFolders().empty())
    {
        state.SkipWithError("fontconfig names no font folder");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(SV::LFontFileInfo::Scan());
        benchmark::DoNotOptimize(SV::LFontFileInfo::GetFamilies().size());
    }
    state.counters["families"] = double(SV::LFontFileInfo::GetFamilies().size());
    SV::LFontFileInfo::ClearTables();
}
BENCHMARK(BM_FontScan)->Unit(benchmark::kMicrosecond);

// Opens every file and reads its first 4 KiB.
void OpenAndRead(const std::vector<std::string>& files, std::vector<char>& buffer)
{
    for (const std::string& path : files)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        benchmark::ClobberMemory();
        ::close(fd);
    }
}

void BM_FontScan_Floor(benchmark::State& state)
{
    const std::vector<std::string> folders = SV::Platform::GetFontFolders();
    if (SV::LFontFileInfo::ListFontFiles(folders).empty())
    {
        state.SkipWithError("no font files");
        return;
    }
    std::vector<char> buffer(4096);
    for (auto _ : state)
        OpenAndRead(SV::LFontFileInfo::ListFontFiles(folders), buffer);
}
BENCHMARK(BM_FontScan_Floor)->Unit(benchmark::kMicrosecond);

void BM_FontScan_OpenAndRead(benchmark::State& state)
{
    const std::vector<std::string> files = SV::LFontFileInfo::ListFontFiles(SV::Platform::GetFontFolders());
    if (files.empty())
    {
        state.SkipWithError("no font files");
        return;
    }
    std::vector<char> buffer(4096);
    for (auto _ : state)
        OpenAndRead(files, buffer);
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_FontScan_OpenAndRead)->Unit(benchmark::kMicrosecond);

} // namespace
