/*
 * Flattens the buffer values of a range of parameters into one padded byte image and writes it to
 * a fixed file name below the documents folder. ExportUserPreset and ExportDawPreset choose the
 * range and name, and Export checks the engine and the path before it collects, pads and writes.
 * WriteValues makes the same kind of image from a list of values, without touching an engine or a
 * file.
 */
#include "editor/presets/BinaryDataExporter.h"

#include "editor/services/EditorServices.h"
#include "editor/presets/ScratchVariant.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/runtime/FileUtilities.h"

namespace SV
{

namespace
{

const char16_t kUserFileName[] = u"exportUserPreset.bin";
const char16_t kDawFileName[] = u"exportDawPreset.bin";
const char16_t kExportFolderName[] = u"binaryExport";

constexpr ParamRange UserRange()
{
    ParamRange range;
    range.first = 0;
    range.count = 3880;
    return range;
}

constexpr ParamRange DawRange()
{
    ParamRange range;
    // Starts where UserRange ends: ids 0 to 3879 belong there, 3880 to 9009 here. Moving the
    // border means changing both.
    range.first = 3880;
    range.count = 5130;
    return range;
}

// folder + "/" + the name made valid, created when missing (a failure shows
// when the file is written).
WideString AppendFolder(const WideString& folder, const WideString& name)
{
    WideString path = folder;
    path += WideString(u"/");
    path += MakeValidFileName(name);
    CreateFolder(path);
    return path;
}

// A byte buffer's bytes; nothing for a value of another type.
void AppendValue(std::vector<uint8_t>& out, const Variant& value)
{
    // A skipped value leaves no gap, so the bytes of later ids move forward.
    if (value.GetType() != VariantType::Buffer)
        return;
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    if (data != nullptr)
        out.insert(out.end(), data, data + size);
}

void PadToExportSize(std::vector<uint8_t>& out)
{
    // Only ever grows the image; a plain resize would cut off data beyond the fixed size.
    if (out.size() < kBinaryExportSize)
        out.resize(kBinaryExportSize, 0);
}

} // namespace

RCPtr<LBinaryDataExpoter> LBinaryDataExpoter::Create()
{
    return RCPtr<LBinaryDataExpoter>(new LBinaryDataExpoter());
}

SVRESULT LBinaryDataExpoter::ExportUserPreset(int32_t location)
{
    return Export(UserRange(), WideString(kUserFileName), true, location);
}

SVRESULT LBinaryDataExpoter::ExportDawPreset()
{
    return Export(DawRange(), WideString(kDawFileName), false, 0);
}

WideString LBinaryDataExpoter::GetExportFolder()
{
    LFrameworkApp* app = GetFrameworkApp();
    if (app == nullptr)
        return WideString();
    const WideString documents = app->GetFolder(FolderId::kDocuments);
    // Never a folder tree from the file system's root.
    if (documents.GetLength() == 0)
        return WideString();
    // Each call creates its folder before the next one adds a level, so the parent comes first.
    WideString path = AppendFolder(documents, app->GetCompanyName());
    path = AppendFolder(path, app->GetProductName());
    return AppendFolder(path, WideString(kExportFolderName));
}

WideString LBinaryDataExpoter::GetExportPath(const WideString& fileName)
{
    // An empty folder text is passed on as an empty path, which Export turns into E_FAIL. The file
    // name is appended as given, without being made valid.
    const WideString folder = GetExportFolder();
    if (folder.GetLength() == 0)
        return WideString();
    WideString path = folder;
    path += WideString(u"/");
    path += fileName;
    return path;
}

SVRESULT LBinaryDataExpoter::WriteValues(std::vector<uint8_t>& out, const IArray<ParamValue>& values)
{
    const ParamValue* items = values.GetData();
    // Bytes already in out are kept and count towards the padded size, so a caller can put a
    // prefix such as a location byte in front. A second call on the same vector would append after
    // the zeros.
    for (int k = 0; k < values.GetCount(); ++k)
        AppendValue(out, items[k].value);
    PadToExportSize(out);
    return S_OK;
}

SVRESULT LBinaryDataExpoter::Export(const ParamRange& range, const WideString& fileName, bool withLocation,
                                   int32_t location)
{
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    if (!engine)
        return E_FAIL;
    const WideString path = GetExportPath(fileName);
    if (path.GetLength() == 0)
        return E_FAIL;

    std::vector<uint8_t> bytes;
    bytes.reserve(kBinaryExportSize);
    // The location takes the first byte and pushes the data back by one. A location of 300 is
    // written as 44, its low 8 bits.
    if (withLocation)
        bytes.push_back(static_cast<uint8_t>(location & 0xFF));
    // Each value read into one reused object, its bytes appended.
    ScratchVariant value;
    for (int32_t k = 0; k < range.count; ++k)
    {
        // A parameter that cannot be read adds no bytes and does not stop the export.
        if (engine->GetParamValue(ParamDescriptor(range.first + k), value) >= 0)
            AppendValue(bytes, value);
    }
    PadToExportSize(bytes);
    // Every result other than S_OK is reported as E_FAIL, so the caller sees one kind of failure.
    return WriteWholeFile(path, bytes.data(), static_cast<uint32_t>(bytes.size())) == S_OK ? S_OK : E_FAIL;
}

WideString LBinaryDataExpoter::ToString() const
{
    return WideString(u"LBinaryDataExpoter");
}

} // namespace SV
