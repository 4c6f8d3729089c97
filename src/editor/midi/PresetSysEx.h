// The keyboard's system-exclusive protocol as the editor builds and checks
// it: the connect message, the three preset requests and dumps, the reply
// checks, and the layout of a dump's payload (every parameter's device bytes
// in id order).  The identifiers and sizes come from
// platform/midi/SysExIds.h, which the emulated keyboard shares.
//
// Which message is built or expected depends on the editor kind (the page
// shown: 0 user preset, 1 DAW preset, 2 global settings, -1 none).  Callers
// take the kind on their own thread when a transfer starts and pass it in;
// nothing here asks the user interface.
//
// The builders return the message without its F0 and F7 (the manager's
// system-exclusive send adds both), as signed bytes.
#pragma once

#include "editor/midi/MidiManagerHost.h"
#include "framework/objectbase/Array.h"
#include "framework/containers/SimpleFixedArray.h"
#include "framework/objectbase/ParamRecords.h"

#include <cstdint>

namespace SV
{

// Editor kinds.
enum : int32_t
{
    kPresetKindNone = -1,
    kPresetKindUser = 0,
    kPresetKindDaw = 1,
    kPresetKindGlobal = 2,
};

// Parameter blocks of the device (ids relative to the root's first id 0).
inline constexpr int32_t kUserPresetFirstParamID = 0;
inline constexpr int32_t kDawPresetFirstParamID = 3880;
inline constexpr int32_t kGlobalFirstParamID = 9010;
inline constexpr int32_t kDeviceParamCount = 9022;
// The parameters whose device encoding is longer than one byte.
inline constexpr int32_t kUserPresetNameParamID = 0;     // 7 bytes
inline constexpr int32_t kUserPresetTempoParamID = 3774; // 3 bytes
inline constexpr int32_t kDawPresetNameParamID = 3880;   // 7 bytes

// True for 0, 1 and 2.
constexpr bool IsPresetKind(int32_t kind) noexcept
{
    return kind == kPresetKindUser || kind == kPresetKindDaw || kind == kPresetKindGlobal;
}

// The id block of a kind ({0, 3880}, {3880, 5130}, {9010, 12}); false (range
// untouched) for any other kind.
bool GetPresetParamRange(int32_t kind, ParamRange& range);

// The byte length of a parameter's device encoding: 7 for the two preset
// names, 3 for the user preset's tempo, 1 for every other id of the device;
// 0 for an id outside 0..9021.
uint32_t GetParamByteLength(int32_t paramID);

// F0, manufacturer id, 7F, model id, 6A, 00, 01, 01, F7 without F0 and F7
// (10 bytes).
Array<signed char> BuildConnectMessage();

// The request of kind (slot: the user preset's slot, its low byte): 8 bytes
// for kind 0 (..., 62, slot), 7 for kinds 1 (..., 65) and 2 (..., 68); empty
// for any other kind.
Array<signed char> BuildPresetRequest(int32_t kind, int32_t slot);

// The dump header of kind up to the data: kind 0 ..., 61, 1E, 31, slot (10
// bytes); kind 1 ..., 64, 28, 10 (9); kind 2 ..., 67, 00, 0C (9); empty for
// any other kind.
Array<signed char> BuildPresetDumpHeader(int32_t kind, int32_t slot);

// The standard identity request F0 7E 7F 06 01 F7.
SimpleFixedArray<signed char, 6> BuildIdentityRequest();

// Whole message length of the kind's dump, F0 to F7: 3900, 5147 or 23; 0 for
// any other kind.
uint32_t GetExpectedReplyLength(int32_t kind);

// Offset of the first data byte in the kind's dump: 11 for kind 0, 10 for 1
// and 2, 0 for any other kind.
uint32_t GetDumpHeaderLength(int32_t kind);

// True when the message has at least 7 bytes and begins F0, manufacturer id,
// 7F or 00, model id.
bool HasSysExHeader(const uint8_t* bytes, uint32_t count);

// True only when the bytes are exactly the keyboard's dump of kind: the
// header, the reply command (63, 66, 69), the exact length, the length field,
// for kind 0 the requested slot, only 7-bit bytes between F0 and the closing
// F7.  False for any other kind.
bool IsValidPresetReply(int32_t kind, int32_t slot, const uint8_t* bytes, uint32_t count);

// The whole dump of kind without F0 and F7 (the header, then every value's
// bytes in id order) from values, which must hold exactly the kind's block
// (ids firstParamID + the block's ids, in order).  On failure message is
// left empty: E_INVALIDARG for another kind, a value id out of place, a value
// whose length is not its parameter's or with a byte above 7F; E_NOTIMPL for
// a list value; E_FAIL for another type or another count of values.
SVRESULT BuildPresetDump(int32_t kind, int32_t slot, int32_t firstParamID, const Array<ParamValue>& values,
                         Array<signed char>& message);

// Slices a valid reply of kind (IsValidPresetReply) into the values of the
// kind's block, each as long as its parameter's encoding, and stores them in
// id order through host.SetParamValue (ids offset by firstParamID).  0; the
// last failure of a store (the other values are still stored); E_FAIL when
// the reply's data does not fit the block (nothing stored).
SVRESULT StorePresetDump(IMidiManagerHost& host, int32_t kind, int32_t firstParamID, const uint8_t* bytes,
                         uint32_t count);

} // namespace SV
