// LApplication: the editor's application.
//
// On top of the application base it holds what the editor owns for the
// whole run: the parameter engine and the MIDI manager (made by the start-up,
// EditorStartup.cpp), the two settings files ("AppSettings.ini" for all
// users, read only here, and "UserSettings.ini" for this user), and the
// page the device view shows (PresetKind).
//
// It is the MIDI manager's host (IMidiManagerHost): the value operations go
// to the engine, the page to GetCurrentPresetKind.  The manager holds its
// host, so the shut-down releases the manager before the application goes.
//
// One exists while the program runs (ProgramHost: GetApplication).  User-
// interface thread, except GetCurrentPresetKind and the host's value
// operations, which any thread may call.
#pragma once

#include "editor/app/ApplicationBase.h"
#include "editor/midi/MidiManager.h"
#include "editor/midi/MidiManagerHost.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace SV
{


// What the start-up reads from the system; tests give their own.
struct EditorStartupOptions
{
    // The screen's resolution in dots per inch; empty: the platform's
    // (Platform::GetScreenResolution).
    std::function<double()> screenResolution;
    // The MIDI manager's timings and backend.
    MidiManagerOptions midi;
    // Told each later start's command line that the application takes (the
    // editor itself ignores them); for whoever watches, tests among them.
    std::function<void(const WideString&)> onCommandLine;
};

// The skin for a screen resolution, when the skin set holds exactly the
// program's two skins: "Skin1" (1) below 160 dots per inch, else "HighDPI"
// (0).
inline constexpr double kHighDpiThreshold = 160.0;
inline constexpr int32_t kHighDpiSkinIndex = 0;
inline constexpr int32_t kStandardSkinIndex = 1;
constexpr int32_t SkinIndexForResolution(double dotsPerInch) noexcept
{
    return dotsPerInch < kHighDpiThreshold ? kStandardSkinIndex : kHighDpiSkinIndex;
}

class LApplication : public LApplicationBase, public IMidiManagerHost, public IEditorServices
{
public:
    // A new application over the loaded factory; commandLine is the whole
    // process command line.
    static RCPtr<LApplication> Create(const RCPtr<LControlFactory>& controlFactory,
                                      const RCPtr<LStringTable>& frameworkStrings, const WideString& commandLine,
                                      int32_t languageId = -1);

    // "1_0_0".
    WideString GetSettingsVersion() override;
    // A later start's command line: ignored, after the watcher saw it.
    SVRESULT ProcessCommandLine(const WideString& commandLine) override;
    // "mainControl".
    WideString GetMainControlName() override;
    // The drop cursors from the program's images, no cursor for the six
    // names the editor does not draw, the framework's table otherwise.
    CursorHandle LoadCursor(const WideString& cursorName) override;
    // Ids 5 and 6 are the documents folder (4).
    WideString GetFolder(int32_t folderId) override;
    // The handle of a settings file (opened on first use, again while it is
    // null); 0 for another kind.
    IniFileHandle GetIniFile(int32_t kind) override;
    // Always.
    bool CanExit() override;

    // The framework's start-up, then the editor's: "GHK_WIN" hot keys, the
    // editor's control types, the engine (initialised, Connected), the MIDI
    // manager (this application its host), and the skin by the screen's
    // resolution.  0, or the first failure.
    SVRESULT RunApplicationStartup() override;
    // The framework's shut-down, then the MIDI manager and the engine are
    // released (in that order).
    SVRESULT RunApplicationShutdown() override;

    // A pump pass; afterwards the page shown is read again, so that other
    // threads see the current page.
    bool ProcessNotifications(bool idle) override;

    // --- IEditorServices: null before the start-up and after the shut-down ---
    RCPtr<LMidiManager> GetMidiManager() const override;
    RCPtr<LPresetEditorAppEngine> GetEngine() const override;

    // The page shown (PresetKind): on the user-interface thread read from
    // the main window's tab control ("viewDevice" > "tabControl"), -1 when a
    // link of that chain is missing; on any other thread the value last read
    // on the user-interface thread (the control tree is never walked there).
    int32_t GetCurrentPresetKind() override;

    // --- IMidiManagerHost: the engine's value road ----------------------------
    int32_t GetFirstParamID() override;
    SVRESULT GetParamValues(int32_t first, int32_t count, Array<ParamValue>& values) override;
    SVRESULT SetParamValue(const ParamDescriptor& descriptor, const Variant& value) override;

    // What the start-up reads (tests); before RunApplicationStartup.
    void SetStartupOptions(EditorStartupOptions options);
    const EditorStartupOptions& GetStartupOptions() const noexcept { return startupOptions; }

protected:
    LApplication(const RCPtr<LControlFactory>& controlFactory, const RCPtr<LStringTable>& frameworkStrings,
                 const NarrowString& commandLine, int32_t languageId);
    ~LApplication() override;

private:
    // The editor's part of the start-up (EditorStartup.cpp).
    SVRESULT RunEditorStartup();
    int32_t ReadPresetKind();
    CursorHandle LoadEditorCursor(const WideString& cursorName);

    // Set by the start-up and cleared by the shut-down on the user-interface
    // thread, read by the MIDI threads too: under its lock.
    void SetEngine(const RCPtr<LPresetEditorAppEngine>& newEngine);

    mutable std::mutex engineLock;
    RCPtr<LPresetEditorAppEngine> engine;
    IniFileHandle applicationSettings = nullptr;
    IniFileHandle userSettings = nullptr;
    RCPtr<LMidiManager> midiManager;

    EditorStartupOptions startupOptions;
    const std::thread::id uiThread;
    std::atomic<int32_t> lastPresetKind{PresetKind::kNone};
    // The device view's tab control, found once (user-interface thread).
    RCPtr<LControl> presetTabs;
};

// The program's application: set by the program host for the time between
// its creation and its release; null outside that span.
LApplication* GetApplication() noexcept;
// Makes application the program's application and its services (null:
// none).  The program host calls it; tests that make an application
// themselves may too.
void SetApplication(const RCPtr<LApplication>& application);

} // namespace SV
