// preset-tool: the editor's preset files and binary export on an engine
// holding the defaults, without a window, for tests and for people checking
// files by hand.  It runs the program's own classes (the application with
// its embedded resources, the engine, LPresetManager, LBinaryDataExpoter).
//
//   preset-tool save FILE
//       writes every value to FILE
//   preset-tool load FILE user|daw OUT
//       loads FILE as the page's manager does, prints "result N", then
//       writes every value to OUT
//   preset-tool export user|daw [LOCATION]
//       exports the page's bytes (the user preset with LOCATION, 0 unless
//       given) into the documents folder the XDG variables give and prints
//       the file's path
//
// Exit status: 0 when the file was written, 1 when not, 2 for a wrong
// command line or when the editor could not be started.
#include "editor/app/Application.h"
#include "editor/presets/BinaryDataExporter.h"
#include "editor/presets/PresetManager.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/FileUtilities.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace
{

using namespace SV;

constexpr int kExitWritten = 0;
constexpr int kExitNotWritten = 1;
constexpr int kExitUsage = 2;

int Usage()
{
    std::fputs("usage: preset-tool save FILE\n"
               "       preset-tool load FILE user|daw OUT\n"
               "       preset-tool export user|daw [LOCATION]\n",
               stderr);
    return kExitUsage;
}

// The page named on the command line: PresetKind, or -1.
int32_t PageOf(std::string_view name)
{
    if (name == "user")
        return PresetKind::kUser;
    if (name == "daw")
        return PresetKind::kDaw;
    return PresetKind::kNone;
}

// A decimal number, nothing else (locale-free).
bool ParseInt(std::string_view text, int32_t& value)
{
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

// The editor's application with its embedded resources, started, its MIDI
// manager on a loopback port without a keyboard; released on leaving.
class Editor
{
public:
    bool Start()
    {
        factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Preset Editor"));
        if (IsFailedResult(factory->Load(WideString(LControlFactory::kResourceFolder), 0x0409)))
            return false;
        app = LApplication::Create(factory, factory->GetFrameworkStringTable(), WideString(u"preset-tool"), 0x0409);
        EditorStartupOptions options;
        options.screenResolution = [] { return 96.0; };
        options.midi.comm.backend = std::make_shared<Platform::LoopbackMidiBackend>();
        app->SetStartupOptions(options);
        SetApplication(app);
        return app->RunApplicationStartup() >= 0 && GetAppEngine();
    }

    ~Editor()
    {
        if (app)
            app->RunApplicationShutdown();
        SetApplication(nullptr);
        app = nullptr;
        factory = nullptr;
        GetNotificationCenter()->Purge();
    }

private:
    RCPtr<LControlFactory> factory;
    RCPtr<LApplication> app;
};

// File names are the command line's bytes, kept as they are: a name that is
// no valid UTF-8 is read and written under exactly that name.
int Save(const std::string& file)
{
    const RCPtr<LPresetManager> manager = LPresetManager::Create();
    return manager->SaveNativeFile(file) == S_OK ? kExitWritten : kExitNotWritten;
}

int Load(const std::string& file, int32_t page, const std::string& out)
{
    const RCPtr<LPresetManager> manager = LPresetManager::Create();
    Array<int32_t> excluded;
    GetPageExcludedIds(page, excluded);
    manager->SetIdList(excluded, true);
    const int32_t result = manager->LoadNativeFile(file);
    std::printf("result %d\n", static_cast<int>(result));
    std::fflush(stdout);
    return manager->SaveNativeFile(out) == S_OK ? kExitWritten : kExitNotWritten;
}

int Export(int32_t page, int32_t location)
{
    const RCPtr<LBinaryDataExpoter> exporter = LBinaryDataExpoter::Create();
    const WideString name(page == PresetKind::kUser ? u"exportUserPreset.bin" : u"exportDawPreset.bin");
    const SVRESULT result = page == PresetKind::kUser ? exporter->ExportUserPreset(location) : exporter->ExportDawPreset();
    if (result != S_OK)
        return kExitNotWritten;
    std::printf("%s\n", NativePathFromWide(exporter->GetExportPath(name)).c_str());
    return kExitWritten;
}

int Run(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string_view command = argv[1];
    int32_t page = PresetKind::kNone;
    int32_t location = 0;
    if (command == "save")
    {
        if (argc != 3)
            return Usage();
    }
    else if (command == "load")
    {
        if (argc != 5 || (page = PageOf(argv[3])) == PresetKind::kNone)
            return Usage();
    }
    else if (command == "export")
    {
        if (argc < 3 || argc > 4 || (page = PageOf(argv[2])) == PresetKind::kNone)
            return Usage();
        if (argc == 4 && !ParseInt(argv[3], location))
            return Usage();
    }
    else
    {
        return Usage();
    }

    Editor editor;
    if (!editor.Start())
    {
        std::fputs("preset-tool: the editor could not be started\n", stderr);
        return kExitUsage;
    }
    if (command == "save")
        return Save(argv[2]);
    if (command == "load")
        return Load(argv[2], page, argv[4]);
    return Export(page, location);
}

} // namespace

int main(int argc, char** argv)
{
    return Run(argc, argv);
}
