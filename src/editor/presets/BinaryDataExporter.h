// LBinaryDataExpoter: writes the raw device bytes of a preset (the bytes a
// send to the keyboard carries after its message header) into a fixed file
// of 8,192 bytes, for people who check the keyboard's firmware.
//
//   "exportUserPreset.bin"  the location byte, then the data bytes of ids
//                           0-3879 (3,888 bytes), then zeros
//   "exportDawPreset.bin"   the data bytes of ids 3880-9009 (5,136 bytes),
//                           then zeros
//
// The data bytes are each byte-buffer value's bytes in id order, nothing in
// between; a value of another type gives none.  Zeros follow up to 8,192
// bytes; longer data would be written whole.  The file goes to
// <documents>/<company>/<product>/binaryExport, each of the three names made
// a valid file name, the folders made on the way.  The whole file is built in
// memory and replaces the old one through WriteWholeFile, so a failed export
// leaves the previous file as it was.
//
// The device view makes one per export command.  User-interface thread.
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>
#include <vector>

namespace SV
{

inline constexpr uint32_t kBinaryExportSize = 8192;

class LBinaryDataExpoter : public LRefCountedObject
{
public:
    static RCPtr<LBinaryDataExpoter> Create();

    // The user preset's file, location's low 8 bits first: S_OK, or E_FAIL
    // when there is no engine or the file cannot be written.
    SVRESULT ExportUserPreset(int32_t location);
    // The DAW preset's file: S_OK or E_FAIL.
    SVRESULT ExportDawPreset();

    // The export folder, made where missing; an empty text when the
    // application gives no documents folder.
    WideString GetExportFolder();
    // The full path of an export file name ("exportUserPreset.bin").
    WideString GetExportPath(const WideString& fileName);

    // Appends each byte-buffer value's bytes to out, then zeros until out
    // holds 8,192 bytes (nothing when it holds that many already).  0.
    static SVRESULT WriteValues(std::vector<uint8_t>& out, const IArray<ParamValue>& values);

    WideString ToString() const override;

protected:
    LBinaryDataExpoter() = default;
    ~LBinaryDataExpoter() override = default;

private:
    SVRESULT Export(const ParamRange& range, const WideString& fileName, bool withLocation, int32_t location);
};

} // namespace SV
