// What the keyboard pages of the user preset share (the arpeggiator,
// chord-mode, scale-mode and keyboard-zone pages):
//   - the first-note and last-note controls ("startNote", "endNote", the
//     keyboard-key selector) relabelled "FIRST" and "LAST" from their
//     label's own table ("LABEL_START_NOTE", "LABEL_END_NOTE");
//   - their display offset, the note of the keyboard's lowest key found by
//     the size markers "25", "49", "61", "88" (none found: unchanged);
//   - the channel selector cut to "Global" and the sixteen channels;
//   - a number child's range;
//   - the split switch showing or hiding the first and last note.
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>
#include <optional>

namespace SV
{

class LControl;
class LVariantBufferSetterParameterPanel;

inline constexpr const char16_t* kStartNoteLabelID = u"LABEL_START_NOTE";
inline constexpr const char16_t* kEndNoteLabelID = u"LABEL_END_NOTE";
inline constexpr const char16_t* kNoteLabelName = u"controlNameLabel";

// The lowest key's note for the keyboard pages; none without a marker.
std::optional<int32_t> KeyboardPageNoteBase();

// Sets the text of control's "controlNameLabel" to its table's text of id.
// False when there is no such label.
bool RelabelFromTable(LControl& control, const char16_t* id);

// Gives both key selectors the lowest key's note as their display offset
// (nothing without a marker).
void SetKeySelectorOffsets(LVariantBufferSetterParameterPanel* startNote,
                           LVariantBufferSetterParameterPanel* endNote);

// Cuts the channel selector's combo box to its first 17 items.
void CutChannelItems(LVariantBufferSetterParameterPanel& channel);

// The range of the control's "parameterControl" (linear), when it has one.
void SetParameterRange(LVariantBufferSetterParameterPanel& control, double lowest, double highest);

// The one byte of a value 0..127; none for any other value.
std::optional<uint8_t> DeviceByte(const Variant& value);

// Shows the split value and the first and last note by it: visible while
// the byte is not 0.  A value split refuses changes nothing further.
void ShowSplit(LVariantBufferSetterParameterPanel* split, LVariantBufferSetterParameterPanel* startNote,
               LVariantBufferSetterParameterPanel* endNote, const Variant& value);

} // namespace SV
