// Preset files and the binary export on the editor's engine (the program's
// own resources, a loopback MIDI port without a keyboard), each beside the
// floor it is measured against:
//   - checking the file of all 9,022 values (225,576 bytes) in memory, and
//     reading those bytes from the page cache;
//   - a user-page load that changes every one of its 3,880 values, with the
//     pump pass that delivers the changes;
//   - a save, and WriteWholeFile of 225,576 bytes (both flush and rename);
//     encoding alone (reading the values and building the bytes);
//   - an export, and WriteWholeFile of 8,192 bytes, also into a folder of
//     1,000 and 10,000 other files.
// Files go to a fresh folder under the system's temporary folder.
#include "EditorBenchSupport.h"
#include "editor/app/Application.h"
#include "editor/presets/BinaryDataExporter.h"
#include "editor/presets/PresetFile.h"
#include "editor/presets/PresetManager.h"
#include "framework/runtime/FileUtilities.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace SV;

namespace
{

// The editor, started once for the whole run.
struct Bench
{
    RCPtr<LControlFactory> factory;
    RCPtr<LApplication> app;
    std::filesystem::path folder;
    // The file of the defaults, and one whose user-page values all differ.
    std::vector<uint8_t> defaults;
    std::filesystem::path defaultsPath;
    std::filesystem::path changedPath;
};
Bench* gBench = nullptr;

WideString Wide(const std::filesystem::path& path)
{
    return WideString(path.string().c_str());
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using EditorBench::ShiftUserPage;

bool StartBench()
{
    gBench = new Bench();
    gBench->factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Preset Editor"));
    if (IsFailedResult(gBench->factory->Load(WideString(LControlFactory::kResourceFolder), 0x0409)))
        return false;
    gBench->app = LApplication::Create(gBench->factory, gBench->factory->GetFrameworkStringTable(),
                                       WideString(u"bench_preset_files"), 0x0409);
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-preset-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    gBench->folder = pattern;
    ApplicationFolders folders;
    folders.userConfigBase = (gBench->folder / "config").string();
    folders.documents = (gBench->folder / "documents").string();
    gBench->app->SetFolders(folders);
    EditorStartupOptions options;
    options.screenResolution = [] { return 96.0; };
    options.midi.comm.backend = std::make_shared<Platform::LoopbackMidiBackend>();
    gBench->app->SetStartupOptions(options);
    SetApplication(gBench->app);
    if (gBench->app->RunApplicationStartup() < 0 || !GetAppEngine())
        return false;

    gBench->defaultsPath = gBench->folder / "defaults.bin";
    gBench->changedPath = gBench->folder / "changed.bin";
    if (LPresetManager::Create()->SaveFile(Wide(gBench->defaultsPath)) != S_OK)
        return false;
    ShiftUserPage(1);
    if (LPresetManager::Create()->SaveFile(Wide(gBench->changedPath)) != S_OK)
        return false;
    ShiftUserPage(127);
    GetNotificationCenter()->Purge();
    gBench->defaults = ReadAll(gBench->defaultsPath);
    return gBench->defaults.size() == 225576;
}

void StopBench()
{
    if (gBench == nullptr)
        return;
    if (gBench->app)
        gBench->app->RunApplicationShutdown();
    SetApplication(nullptr);
    std::error_code ignored;
    if (!gBench->folder.empty())
        std::filesystem::remove_all(gBench->folder, ignored);
    delete gBench;
    gBench = nullptr;
}

PresetFileChecker UserPageChecker()
{
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    std::vector<uint8_t> lengths(LRootModuleEngine::DeviceParamCount);
    for (uint32_t index = 0; index < lengths.size(); ++index)
        lengths[index] = uint8_t(engine->GetRootModule()->GetParamLength(index));
    PresetFileChecker checker(0, lengths);
    Array<int32_t> excluded;
    GetPageExcludedIds(PresetKind::kUser, excluded);
    checker.SetExcluded(excluded);
    return checker;
}

// --- Reading and checking ------------------------------------------------------

void BM_PresetFile_ReadFromPageCache(benchmark::State& state)
{
    const std::string path = gBench->defaultsPath.string();
    std::vector<uint8_t> buffer(gBench->defaults.size());
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        size_t done = 0;
        ssize_t got = 0;
        while (done < buffer.size() && (got = ::read(fd, buffer.data() + done, buffer.size() - done)) > 0)
            done += size_t(got);
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
        if (done != buffer.size())
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_PresetFile_ReadFromPageCache)->Unit(benchmark::kMicrosecond);

void BM_PresetFile_ParseAndCheck(benchmark::State& state)
{
    PresetFileChecker checker = UserPageChecker();
    const std::vector<uint8_t>& file = gBench->defaults;
    for (auto _ : state)
    {
        const int32_t result = checker.Check(file.data(), file.size());
        benchmark::DoNotOptimize(result);
        if (result != 0)
            state.SkipWithError("refused");
    }
    state.counters["applied"] = double(checker.GetAccepted().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_PresetFile_ParseAndCheck)->Unit(benchmark::kMicrosecond);

// --- Loading ---------------------------------------------------------------------

// Each iteration loads the other of the two files, so that all 3,880
// user-page values change every time, and delivers the changes.
void BM_PresetFile_UserPageLoadAndDeliver(benchmark::State& state)
{
    const RCPtr<LPresetManager> manager = LPresetManager::Create();
    Array<int32_t> excluded;
    GetPageExcludedIds(PresetKind::kUser, excluded);
    manager->SetIdList(excluded, true);
    const WideString files[2] = {Wide(gBench->changedPath), Wide(gBench->defaultsPath)};
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();
    int next = 0;
    for (auto _ : state)
    {
        if (manager->LoadFile(files[next]) != 0)
            state.SkipWithError("load failed");
        center->Process(false);
        next ^= 1;
    }
    if (center->GetQueuedCount() != 0)
        state.SkipWithError("changes left undelivered");
    // Back at the defaults.
    if (next == 1)
        manager->LoadFile(files[1]);
    center->Purge();
}
BENCHMARK(BM_PresetFile_UserPageLoadAndDeliver)->Unit(benchmark::kMillisecond);

// --- Saving ----------------------------------------------------------------------

void BM_PresetFile_Save(benchmark::State& state)
{
    const RCPtr<LPresetManager> manager = LPresetManager::Create();
    const WideString path = Wide(gBench->folder / "save.bin");
    for (auto _ : state)
    {
        if (manager->SaveFile(path) != S_OK)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_PresetFile_Save)->Unit(benchmark::kMillisecond);

void BM_PresetFile_WriteWholeFile225576(benchmark::State& state)
{
    const WideString path = Wide(gBench->folder / "whole.bin");
    for (auto _ : state)
    {
        if (WriteWholeFile(path, gBench->defaults.data(), uint32_t(gBench->defaults.size())) != S_OK)
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_PresetFile_WriteWholeFile225576)->Unit(benchmark::kMillisecond);

// What a save does before writing: the engine's values read, the bytes built.
void BM_PresetFile_Encode(benchmark::State& state)
{
    std::vector<uint8_t> bytes;
    for (auto _ : state)
    {
        if (LPresetManager::EncodeFile(bytes) != S_OK || bytes.size() != 225576)
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_PresetFile_Encode)->Unit(benchmark::kMicrosecond);

// --- Export ----------------------------------------------------------------------

void BM_BinaryExport_UserPreset(benchmark::State& state)
{
    const RCPtr<LBinaryDataExpoter> exporter = LBinaryDataExpoter::Create();
    for (auto _ : state)
    {
        if (exporter->ExportUserPreset(0) != S_OK)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_BinaryExport_UserPreset)->Unit(benchmark::kMillisecond);

void BM_BinaryExport_WriteWholeFile8192(benchmark::State& state)
{
    const WideString path = Wide(gBench->folder / "whole8192.bin");
    const std::vector<uint8_t> bytes(kBinaryExportSize, 0x11);
    for (auto _ : state)
    {
        if (WriteWholeFile(path, bytes.data(), uint32_t(bytes.size())) != S_OK)
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BinaryExport_WriteWholeFile8192)->Unit(benchmark::kMillisecond);

// The same write into a folder that already holds many files, as a documents
// folder does: each save looks through the folder for temporary files that
// killed saves left.
void BM_BinaryExport_WriteWholeFile8192InAFolderOf(benchmark::State& state)
{
    const std::filesystem::path folder = gBench->folder / ("full-" + std::to_string(state.range(0)));
    std::filesystem::create_directories(folder);
    for (int64_t i = 0; i < state.range(0); ++i)
        std::ofstream(folder / ("preset " + std::to_string(i) + ".VelunarPro49UserPreset")) << "x";
    const WideString path = Wide(folder / "whole8192.bin");
    const std::vector<uint8_t> bytes(kBinaryExportSize, 0x11);
    for (auto _ : state)
    {
        if (WriteWholeFile(path, bytes.data(), uint32_t(bytes.size())) != S_OK)
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BinaryExport_WriteWholeFile8192InAFolderOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int exitCode = 0;
    if (StartBench())
        benchmark::RunSpecifiedBenchmarks();
    else
        exitCode = 1;
    StopBench();
    benchmark::Shutdown();
    GetNotificationCenter()->Purge();
    return exitCode;
}
