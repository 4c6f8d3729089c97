// The keyboard's system-exclusive protocol: identifiers, commands and sizes,
// shared by the editor's MIDI manager and the emulated keyboard so that both
// always speak the same protocol.
//
// Frame: F0, manufacturer id (3 bytes), device byte (7F from the editor; a
// reply may carry 7F or 00), model id (2 bytes), command, [length: two 7-bit
// bytes, high first, counting the bytes after them up to but not including
// F7, only in the connect message and the dumps], body, F7.
//
//   connect        6A  00 01 01                          12 bytes
//   user request   62  slot                              10 bytes
//   DAW request    65                                     9 bytes
//   global request 68                                     9 bytes
//   user dump      61 (to keyboard) / 63 (from keyboard)  1E 31 slot + 3,888 data   3,900 bytes
//   DAW dump       64 / 66                                28 10 + 5,136 data        5,147 bytes
//   global dump    67 / 69                                00 0C + 12 data              23 bytes
//
// Identity request F0 7E 7F 06 01 F7 (the MIDI standard's).
#pragma once

#include <cstddef>
#include <cstdint>

namespace SV::Platform
{

// Identifiers.  Every byte is a 7-bit value.
inline constexpr std::uint8_t kSysExManufacturerId[3] = {0x00, 0x21, 0x7A};
inline constexpr std::uint8_t kSysExModelId[2] = {0x01, 0x31};
inline constexpr std::uint8_t kSysExDeviceByte = 0x7F;      // in every message the editor sends
inline constexpr std::uint8_t kSysExReplyDeviceByteAlt = 0x00; // also accepted in replies

inline constexpr std::uint8_t kSysExStart = 0xF0;
inline constexpr std::uint8_t kSysExEnd = 0xF7;

// Offsets in a message (F0 at offset 0).
inline constexpr std::size_t kSysExManufacturerOffset = 1;
inline constexpr std::size_t kSysExDeviceOffset = 4;
inline constexpr std::size_t kSysExModelOffset = 5;
inline constexpr std::size_t kSysExCommandOffset = 7;
inline constexpr std::size_t kSysExLengthOffset = 8;       // connect and dumps only
inline constexpr std::size_t kSysExHeaderSize = 7;         // F0 + ids + device byte

// Commands.
inline constexpr std::uint8_t kSysExCmdConnect = 0x6A;
inline constexpr std::uint8_t kSysExCmdUserPresetRequest = 0x62;
inline constexpr std::uint8_t kSysExCmdDawPresetRequest = 0x65;
inline constexpr std::uint8_t kSysExCmdGlobalRequest = 0x68;
inline constexpr std::uint8_t kSysExCmdUserPresetDump = 0x61;       // editor -> keyboard
inline constexpr std::uint8_t kSysExCmdDawPresetDump = 0x64;
inline constexpr std::uint8_t kSysExCmdGlobalDump = 0x67;
inline constexpr std::uint8_t kSysExCmdUserPresetReply = 0x63;      // keyboard -> editor
inline constexpr std::uint8_t kSysExCmdDawPresetReply = 0x66;
inline constexpr std::uint8_t kSysExCmdGlobalReply = 0x69;

// The connect message's length and data byte.
inline constexpr std::uint8_t kSysExConnectLength[2] = {0x00, 0x01};
inline constexpr std::uint8_t kSysExConnectData = 0x01;

// Payload sizes (data bytes) and value counts of the three kinds.
inline constexpr std::size_t kUserPresetDataSize = 3888;
inline constexpr std::size_t kDawPresetDataSize = 5136;
inline constexpr std::size_t kGlobalDataSize = 12;
inline constexpr std::size_t kUserPresetValueCount = 3880;
inline constexpr std::size_t kDawPresetValueCount = 5130;
inline constexpr std::size_t kGlobalValueCount = 12;

// The dumps' length fields (count after the length, up to F7) as 7-bit pairs.
inline constexpr std::uint8_t kUserPresetDumpLength[2] = {0x1E, 0x31}; // 3,889: slot + data
inline constexpr std::uint8_t kDawPresetDumpLength[2] = {0x28, 0x10};  // 5,136
inline constexpr std::uint8_t kGlobalDumpLength[2] = {0x00, 0x0C};     // 12

// Where the data starts in a dump (user: after the slot byte).
inline constexpr std::size_t kUserPresetDumpHeaderSize = 11;
inline constexpr std::size_t kDawPresetDumpHeaderSize = 10;
inline constexpr std::size_t kGlobalDumpHeaderSize = 10;
inline constexpr std::size_t kUserPresetSlotOffset = 10;

// Whole message sizes, F0 to F7.
inline constexpr std::size_t kConnectMessageSize = 12;
inline constexpr std::size_t kUserPresetRequestSize = 10;
inline constexpr std::size_t kDawPresetRequestSize = 9;
inline constexpr std::size_t kGlobalRequestSize = 9;
inline constexpr std::size_t kUserPresetDumpSize = 3900;
inline constexpr std::size_t kDawPresetDumpSize = 5147;
inline constexpr std::size_t kGlobalDumpSize = 23;

// The keyboard's user-preset slots: 0 to 16.
inline constexpr int kUserPresetSlotCount = 17;

// The MIDI standard's identity request.
inline constexpr std::uint8_t kIdentityRequest[6] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

// The keyboard's port names.
inline constexpr const char* kKeyboardInputPortName = "MIDIIN4 (Velunar Pro 49)";
inline constexpr const char* kKeyboardOutputPortName = "MIDIOUT4 (Velunar Pro 49)";

} // namespace SV::Platform
