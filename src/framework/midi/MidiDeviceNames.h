// The names under which MIDI ports are listed and opened.
//
// The system lists its MIDI devices in device order; devices may share a
// name.  The port layer makes the names unique ("Keyboard", "Keyboard (1)",
// "Keyboard (2)" ...), finds a requested name among them (a whole-name match
// without regard to case wins, otherwise the name must occur in exactly one
// listed name), and opens a device by the requested name's base and instance
// suffix.  Case is folded for the ASCII letters only.
#pragma once

#include "framework/containers/StringArray.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

// Copies in to out with equal names told apart: each distinct name, in order
// of first occurrence, appears once when it occurs once, else k times as
// "name (1)" ... "name (k)" (the copies numbered in device order).  Equality
// is case-sensitive.  out is emptied first.
void MakeDeviceNamesUnique(const StringArray& in, StringArray& out);

// Splits a requested name into the base name and the instance index:
// "name (n)" with one digit or "name (nn)" with two gives the name without
// the last 4 or 5 characters and n - 1.  The character before "(" is not
// tested; a group that is not a number gives -1 (which fits no device).  Any
// other name is its own base with index 0.
void SplitDeviceName(const WideString& name, WideString& base, int32_t& index);

// Looks name up in list: 1 with position = the index of the first entry
// equal to name without regard to case; otherwise the number of entries that
// contain name without regard to case, with position = the first of them (-1
// when none does).
int32_t FindDeviceName(const StringArray& list, const WideString& name, int32_t& position);

// True when base, without regard to case, occurs in deviceName and its first
// occurrence ends at the end of deviceName (the open's test of a device).
bool DeviceNameEndsWith(const WideString& deviceName, const WideString& base);

// The length of a MIDI message by its first byte: 3 for note, key pressure,
// control change and pitch bend (0x80-0xBF, 0xE0-0xEF) and song position
// (F2); 2 for program change and channel pressure (0xC0-0xDF) and F1, F3, F4,
// F5; 0 for F0 and F7 (system exclusive, variable); 1 for every other byte.
int32_t GetMidiMessageLength(uint8_t firstByte);

} // namespace SV
