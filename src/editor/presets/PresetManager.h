// LPresetManager: saves every parameter value of the model to a preset file
// and loads one back through the engine (PresetFile.h has the format).
//
// Saving reads all 9,022 values from the application's engine, builds the
// whole file in memory (EncodeFile) and replaces the target through WriteWholeFile: a
// temporary file in the same folder, synced and renamed over it.  Any
// failure (no folder, a full disk, a crash before the rename) leaves the old
// file as it was, and gives E_FAIL (kNameTooLongResult for a name too long
// for the file system).
//
// Loading reads the whole file (at most 16 MiB; larger files are refused
// unread), checks all of it, and only then applies the values of the ids
// that are not excluded, through the engine, so that the panels follow its
// change notifications.  A file that fails any check applies nothing.  Each
// manager has its own exclusion list: the device view keeps one manager for
// the user-preset page and one for the DAW-preset page, so that a load on a
// page changes only that page's values although every file holds all of
// them.
//
// Around each load the manager sends, through itself as distributor,
// "NID_PRESETFILE_PRE_LOAD" (no parameter) and "NID_PRESETFILE_POST_LOAD"
// (an LPresetFileLoadNotificationData with the result).  It listens on the
// default notification centre for "NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS",
// whose text parameter names a file to load.
//
// User-interface thread only.
#pragma once

#include "editor/midi/TableNotificationClient.h"
#include "framework/objectbase/Array.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SV
{

// The parameter of "NID_PRESETFILE_POST_LOAD": the load's result.
class LPresetFileLoadNotificationData : public LRefCountedObject
{
public:
    static RCPtr<LPresetFileLoadNotificationData> Create(int32_t result);

    int32_t GetResult() const noexcept { return mResult; }

protected:
    explicit LPresetFileLoadNotificationData(int32_t result) : mResult(result) {}
    ~LPresetFileLoadNotificationData() override = default;

private:
    int32_t mResult;
};

// The ids a page's manager must not apply: on the user-preset page (a
// PresetKind, Application.h) the DAW preset and the global settings
// (3880-9021); on the DAW-preset page the user preset and the global
// settings (0-3879, 9010-9021).  ids is replaced; false (ids empty) for
// another page.
bool GetPageExcludedIds(int32_t presetKind, Array<int32_t>& ids);

class LPresetManager : public TTableNotificationClient<LPresetManager>
{
public:
    // A new manager with an empty exclusion list, registered for
    // "NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS" on the default notification
    // centre.  Throws the "Failed Result" exception when the registration
    // fails.
    static RCPtr<LPresetManager> Create();

    // Replaces (replace) or extends the ids not to apply; the list's count
    // afterwards.
    int SetIdList(const IArray<int32_t>& ids, bool replace);
    const Array<int32_t>& GetIdList() const noexcept { return mExcludedIds; }

    // The pre-load notification, ReadFile, the post-load notification; the
    // result (PresetFileResult).
    int32_t LoadFile(const WideString& path);
    // Reads, checks and applies (see above): 0, or a negative
    // PresetFileResult with nothing applied.  Without an engine: -3.
    int32_t ReadFile(const WideString& path);
    // Every value of the engine into path: S_OK, or with the old file
    // untouched kNameTooLongResult (FileUtilities.h) for a name longer than
    // the file system takes, E_FAIL for anything else (no engine, a value
    // that cannot be read, or the file could not be written).
    SVRESULT SaveFile(const WideString& path);
    // The same for a native byte path (as the file chooser and the command
    // line give it), kept byte for byte: a name that is no valid UTF-8 is
    // read and written under exactly that name.
    int32_t LoadNativeFile(const std::string& path);
    int32_t ReadNativeFile(const std::string& path);
    SVRESULT SaveNativeFile(const std::string& path);
    // The bytes SaveFile writes: S_OK, or E_FAIL with bytes emptied.
    static SVRESULT EncodeFile(std::vector<uint8_t>& bytes);

    // "NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS": a text parameter is a path
    // to LoadFile (its result ignored); any other parameter is ignored.  1.
    int OnLoadControlPanelSettings(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification);

    // The handler table answers once registered.
    bool AcceptsNotifications() const noexcept { return mRegistered; }
    // The client's: drops every registration first.
    SVRESULT CanDestroy() override;
    WideString ToString() const override;

    bool IsRegistered() const noexcept { return mRegistered; }

protected:
    LPresetManager();
    ~LPresetManager() override;

private:
    bool mRegistered = false;
    Array<int32_t> mExcludedIds;
    // Reused from load to load.
    std::vector<uint8_t> mFileBytes;
};

} // namespace SV
