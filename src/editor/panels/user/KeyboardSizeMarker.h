// The keyboard's size as the panels read it from the product name, and the
// MIDI channel items of the channel selectors.
//
// Size: the compiled-in product name ("Velunar Pro 49 Preset Editor") is
// searched for markers in a fixed order; the first marker the name
// contains decides.  The global-settings panel and the chord-note selector
// test "Mini", "25", "49", "61", "88"; the arpeggiator, chord-mode,
// scale-mode and keyboard-zone panels the same list without "Mini".  This
// program's name holds "49" (and neither "Mini" nor "25").
//
// Channel byte of a control: the item index of the channel selector,
// 0 "Global", 1..16 "Channel 1".."Channel 16", 17..20 "Zone 1".."Zone 4",
// 21 "Omni" (22 items); panels that offer no zones or Omni cut the list to
// its first 17 items.
#pragma once

#include "framework/objectbase/String.h"

#include <cstdint>
#include <optional>
#include <span>

namespace SV
{

// The product name the panels read the keyboard's size from.
inline constexpr const char* kKeyboardProductName = "Velunar Pro 49 Preset Editor";

enum class KeyboardSizeMarker : int32_t
{
    Mini,
    Keys25,
    Keys49,
    Keys61,
    Keys88,
};

// The marker's text ("Mini", "25", "49", "61", "88").
const char16_t* KeyboardSizeMarkerText(KeyboardSizeMarker marker) noexcept;

// The two orders the panels test the markers in.
std::span<const KeyboardSizeMarker> MarkersWithMini() noexcept;
std::span<const KeyboardSizeMarker> MarkersWithoutMini() noexcept;

// The first marker of the order that name contains; none when it holds
// none of them.
std::optional<KeyboardSizeMarker> FindKeyboardSizeMarker(const WideString& name,
                                                         std::span<const KeyboardSizeMarker> order);

// The product name, decoded from UTF-8 (computed once).
const WideString& KeyboardProductName();

// The note number of the keyboard's lowest key: "Mini" and "25" 48, "49"
// and "61" 36, "88" 21.
int32_t KeyboardNoteBase(KeyboardSizeMarker marker) noexcept;

// The global octave's shown range and display offset by size (byte = shown
// + offset).
struct OctaveRange
{
    double lowest;
    double highest;
    double offset;
};
OctaveRange GlobalOctaveRange(KeyboardSizeMarker marker) noexcept;

// The channel items.
inline constexpr int32_t kChannelItemCount = 22;
inline constexpr int32_t kChannelItemCountWithoutZones = 17;
inline constexpr int32_t kGlobalChannel = 0;
inline constexpr int32_t kFirstZoneChannel = 17;
inline constexpr int32_t kOmniChannel = 21;

// The text of channel item n ("Global", "Channel 3", "Zone 1", "Omni");
// empty outside 0..21.
WideString ChannelItemText(int32_t n);

} // namespace SV
