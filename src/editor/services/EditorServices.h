// The application services the editor's presets, panels, dialogs and views
// use: the parameter engine and the MIDI manager, with the numbers that name
// the settings files, the folders and the pages.  The application of the
// start-up (app/Application.h) provides them and makes itself the program's
// services for its life; everything below the start-up reaches the running
// application only through GetEditorServices and, for windows, dialogs,
// settings and folders, the framework's GetFrameworkApp.
#pragma once

#include "editor/midi/MidiManager.h"
#include "editor/services/PresetEditorAppEngine.h"

#include <cstdint>

namespace SV
{

// The folders GetFolder knows.
namespace FolderId
{
enum : int32_t
{
    // The folder of the executable.
    kProgram = 0,
    // "::": the program's embedded resources.
    kResources = 1,
    // The all-users settings folder of the company and product (read only).
    kAllUsersData = 2,
    // The per-user settings folder of the company and product (made when
    // missing).
    kUserData = 3,
    // The user's documents folder.
    kDocuments = 4,
    // The application's two aliases of the documents folder.
    kDocumentsAlias1 = 5,
    kDocumentsAlias2 = 6,
};
} // namespace FolderId

// The editor page the device view shows: the preset kinds the MIDI manager
// transfers, so that the page the host reports names the kind sent.
namespace PresetKind
{
enum : int32_t
{
    kNone = kPresetKindNone,
    kUser = kPresetKindUser,
    kDaw = kPresetKindDaw,
    kGlobal = kPresetKindGlobal,
};
} // namespace PresetKind

// The settings files GetIniFile knows.
namespace SettingsFileKind
{
enum : int32_t
{
    kApplication = 0, // "AppSettings.ini", all users
    kUser = 1,        // "UserSettings.ini", this user
};
} // namespace SettingsFileKind

class IEditorServices
{
public:
    // The parameter engine; null before the start-up and after the
    // shut-down.  Any thread.
    virtual RCPtr<LPresetEditorAppEngine> GetEngine() const = 0;
    // The MIDI manager; null before the start-up and after the shut-down.
    virtual RCPtr<LMidiManager> GetMidiManager() const = 0;

protected:
    ~IEditorServices() = default;
};

// The program's services: null outside the application's life.  Any thread.
IEditorServices* GetEditorServices() noexcept;
// Set by the application's owner (null: none); the object outlives its term.
void SetEditorServices(IEditorServices* services) noexcept;

// The services' parameter engine; null without services (or before the
// start-up).
RCPtr<LPresetEditorAppEngine> GetAppEngine();
// The services' MIDI manager; null without services (or before the
// start-up).
RCPtr<LMidiManager> GetAppMidiManager();

} // namespace SV
