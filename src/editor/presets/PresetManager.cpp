/*
 * Moves the model's parameter values between the application's engine and a preset file. A load
 * goes from the path through ReadWholeFile into mFileBytes, then through a checker set up with the
 * model's lengths and this manager's excluded ids, and reaches the engine only when the whole file
 * has passed. A save runs the other way: EncodeFile packs the engine's values in memory and
 * SaveNativeFile writes them out. The wide-path methods convert the path and forward, so both
 * kinds of path share one implementation. Managers come from Create, which also registers them for
 * the notification that names a file to load.
 */
#include "editor/presets/PresetManager.h"

#include "editor/services/EditorServices.h"
#include "editor/presets/PresetFile.h"
#include "editor/presets/ScratchVariant.h"
#include "framework/objectbase/WrapperStringable.h"
#include "framework/runtime/File.h"
#include "framework/runtime/FileUtilities.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"

#include <algorithm>
#include <exception>

namespace SV
{

namespace
{

// Room for a file of this device's values (225,576 bytes) and some more.
constexpr size_t kSaveBufferReserve = 256 * 1024;

// The byte length of every parameter of the engine's model, by index.
std::vector<uint8_t> ModelLengths(LRootModuleEngine& engine)
{
    // Zero is the checker's mark for an id that is never applied, so a missing root module gives
    // lengths that let no value through.
    std::vector<uint8_t> lengths(LRootModuleEngine::DeviceParamCount, 0);
    const RCPtr<LRootModule> root = engine.GetRootModule();
    if (!root)
        return lengths;
    for (uint32_t index = 0; index < lengths.size(); ++index)
    {
        const uint32_t length = root->GetParamLength(index);
        // Clamped before the cast: a length of 256 becomes 255, where the cast alone would give 0
        // and so drop the parameter from every load.
        lengths[index] = static_cast<uint8_t>(std::min<uint32_t>(length, 0xFF));
    }
    return lengths;
}

// The whole file into bytes: false when it cannot be opened or read, or is
// above the size cap (then nothing is read).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    try
    {
        File file;
        if (path.empty() || file.OpenNative(path, FILE_FLAG_READ) != S_OK)
            return false;
        const uint32_t length = file.GetLength();
        if (length > kPresetFileSizeCap)
            return false;
        bytes.resize(length);
        uint32_t done = 0;
        // A read may deliver less than asked, so done serves as both buffer and file position: 100
        // bytes arriving as 60 and then 40 take two passes.
        while (done < length)
        {
            const uint32_t got = file.Read(bytes.data() + done, length - done, done);
            if (got == 0)
                break;
            done += got;
        }
        // A file that shrank meanwhile is read as far as it goes.
        bytes.resize(done);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// The range is half open: 3880 to 9022 adds 3880-9021, which is 5,142 ids.
void AppendIds(Array<int32_t>& ids, int32_t first, int32_t end)
{
    for (int32_t id = first; id < end; ++id)
        ids.AddItem(id);
}

} // namespace

bool GetPageExcludedIds(int32_t presetKind, Array<int32_t>& ids)
{
    ids.SetCount(0);
    switch (presetKind)
    {
    case PresetKind::kUser:
        AppendIds(ids, 3880, 9022);
        return true;
    case PresetKind::kDaw:
        // The two ranges exclude 3,880 + 12 ids and leave 3880-9009, the 5,130 values this page
        // applies.
        AppendIds(ids, 0, 3880);
        AppendIds(ids, 9010, 9022);
        return true;
    default:
        return false;
    }
}

RCPtr<LPresetFileLoadNotificationData> LPresetFileLoadNotificationData::Create(int32_t result)
{
    return RCPtr<LPresetFileLoadNotificationData>(new LPresetFileLoadNotificationData(result));
}

LPresetManager::LPresetManager()
{
    mHandlers = HandlerTable::Create(this);
}

LPresetManager::~LPresetManager() = default;

RCPtr<LPresetManager> LPresetManager::Create()
{
    RCPtr<LPresetManager> manager(new LPresetManager());
    const SVRESULT registered = manager->mHandlers->RegisterHandler(
        &LPresetManager::OnLoadControlPanelSettings, RCPtr<LNotificationDistributor>(GetNotificationCenter()),
        NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS);
    // A throw here releases the new manager through its RCPtr, with mRegistered still false.
    if (IsFailedResult(registered))
        SV_THROW_FAILED_RESULT(registered, "SV::LPresetManager::Create");
    manager->mRegistered = true;
    return manager;
}

int LPresetManager::SetIdList(const IArray<int32_t>& ids, bool replace)
{
    // Emptied before the append, so ids must not be this manager's own list from GetIdList.
    // Replacing with an empty list lets the next load apply every id of the model.
    if (replace)
        mExcludedIds.SetCount(0);
    return mExcludedIds.AppendArray(ids);
}

int32_t LPresetManager::LoadFile(const WideString& path)
{
    return LoadNativeFile(NativePathFromWide(path));
}

int32_t LPresetManager::ReadFile(const WideString& path)
{
    return ReadNativeFile(NativePathFromWide(path));
}

SVRESULT LPresetManager::SaveFile(const WideString& path)
{
    return SaveNativeFile(NativePathFromWide(path));
}

int32_t LPresetManager::LoadNativeFile(const std::string& path)
{
    Send(LNotification::Create(NID_PRESETFILE_PRE_LOAD));
    const int32_t result = ReadNativeFile(path);
    // Sent after a failed read as well, so a listener that reacted to the pre-load notification
    // also learns of a negative result.
    Send(LNotification::Create(NID_PRESETFILE_POST_LOAD,
                               RCPtr<LRefCountedObject>(LPresetFileLoadNotificationData::Create(result))));
    return result;
}

int32_t LPresetManager::ReadNativeFile(const std::string& path)
{
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    if (!engine || !engine->GetRootModule())
        return PresetFileResult::kCorrupt;
    if (!ReadWholeFile(path, mFileBytes))
        return PresetFileResult::kCorrupt;

    PresetFileChecker checker(engine->GetFirstParamID(), ModelLengths(*engine));
    checker.SetExcluded(mExcludedIds);
    const int32_t result = checker.Check(mFileBytes.data(), mFileBytes.size());
    // Leaving before the first SetParamValue is what makes a bad file change nothing.
    if (result != PresetFileResult::kLoaded)
        return result;

    // Everything checked: each value goes to the engine, which stores and
    // announces the ones that change.
    ScratchVariant value;
    for (const PresetFileChecker::Accepted& record : checker.GetAccepted())
    {
        // Offset and length refer to mFileBytes, which must stay unchanged until the loop ends.
        value.SetBuffer(mFileBytes.data() + record.offset, record.length);
        engine->SetParamValue(ParamDescriptor(record.id), value);
    }
    return PresetFileResult::kLoaded;
}

SVRESULT LPresetManager::EncodeFile(std::vector<uint8_t>& bytes)
{
    bytes.clear();
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    if (!engine)
        return E_FAIL;

    // Every value, read into one reused object, straight into the file's
    // bytes.
    bytes.reserve(kSaveBufferReserve);
    PresetFileWriter writer(bytes);
    ScratchVariant value;
    const int32_t first = engine->GetFirstParamID();
    for (int32_t k = 0; k < LRootModuleEngine::DeviceParamCount; ++k)
    {
        const int32_t id = first + k;
        // One value that fails discards the records already built, so a caller never receives part
        // of a file.
        if (engine->GetParamValue(ParamDescriptor(id), value) < 0 || writer.Add(id, value) != S_OK)
        {
            bytes.clear();
            return E_FAIL;
        }
    }
    return S_OK;
}

SVRESULT LPresetManager::SaveNativeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (EncodeFile(bytes) != S_OK)
        return E_FAIL;
    const SVRESULT written =
        NativePath::WriteWholeFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Other failure codes become E_FAIL, which leaves callers three results to handle.
    return written == S_OK || written == kNameTooLongResult ? written : E_FAIL;
}

int LPresetManager::OnLoadControlPanelSettings(const RCPtr<LNotificationDistributor>&,
                                               const RCPtr<LNotification>& notification)
{
    if (notification)
    {
        if (const RCPtr<LWrapperStringable> path = notification->GetParameterAs<LWrapperStringable>())
            LoadFile(path->GetValue());
    }
    return 1;
}

SVRESULT LPresetManager::CanDestroy()
{
    return LNotificationClient::CanDestroy();
}

WideString LPresetManager::ToString() const
{
    return WideString(u"LPresetManager");
}

} // namespace SV
