// The container instances that the framework's classes hold, by kind.
//
// Each is a plain instance of its template: what it does is documented with
// the template.  The names here fix the template arguments so that every
// holder of one kind of list gets the same instance (and, for the pointer
// lists, the same "Out of Range" text).
//
// Lists of shared objects (grow step one slot, no shrink slack, so capacity
// equals count):
//   looks and visual parts of controls, menu items and menus, the
//   registrations of a notification id and the list of registered
//   distributors, the events of an event pool, the font list, the header
//   buttons and column list boxes of a multi-column list box, the rows' item
//   objects while a list box sorts, the bitmaps of a checked list box, and the
//   font-file list of the font renderer.
//
//     ObjectList<LLook> looks;           // RCPtrArray<LLook, 1, 0>
//     ConstObjectList<LVisualPart> parts; // ConstRCPtrArray<LVisualPart, 1, 0>
//
// RemoveItem past the end throws "Out of Range" naming the instance, e.g.
// "SV::ConstRCPtrArray<class SV::LLook,1,0>::RemoveItem" or, through the
// mutable view, "SV::RCPtrArray<class SV::LNotificationDistributor::
// LNotificationRegisteredClientInfo,1,0>::RemoveItem".
//
// Arrays of plain values (grow step one item, no slack): the weights of a
// control's looks, the sort flags of a list box, MIDI bytes; the offsets of a
// font collection and the polygon vertex buffer (three doubles per vertex).
//
// Arrays of records on a vector: the rectangles of a look's visual parts and
// of a text's lines, and the (ID, text) entries of a string table.
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/containers/ArrayBuffer.h"
#include "framework/containers/ConstRCPtrArray.h"
#include "framework/containers/Pair.h"
#include "framework/containers/RCPtrArray.h"
#include "framework/containers/RCPtrMap.h"
#include "framework/containers/SimpleFixedArray.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

template <typename T>
struct RectT;

// Lists of shared objects.
template <class T>
using ObjectList = RCPtrArray<T, 1, 0>;
template <class T>
using ConstObjectList = ConstRCPtrArray<T, 1, 0>;

// One weight per look of a control (new looks weigh 0).
using LookWeightArray = ArrayBuffer<float, 1, 0>;
// One flag per column (or row) of a list box.
using BoolArray = ArrayBuffer<bool, 1, 0>;
// Bytes of MIDI messages and of the editor's values.
using SignedByteArray = ArrayBuffer<signed char, 1, 0>;
using SignedByteArrayM4 = ArrayBufferM<signed char, 4>;
using SignedByteRecord8 = SimpleFixedArray<signed char, 8>;

// The rectangles of a look's visual parts and of a text's lines.
using RectLArray = Array<RectT<int32_t>>;
using RectFArray = Array<RectT<float>>;

// The (ID, text) entries of a string table, as LStringTable::GetSortedEntries
// gives them and LMenuDescriptor::ParseMenuEntries reads them.
using StringTableEntry = Pair<WideString, WideString>;
using StringTableEntries = Array<StringTableEntry>;

// The font code: the offsets listed after a collection file's "ttcf" header,
// the polygon tessellation's vertex buffer (x, y, 0 per vertex), the
// font-file list and the font map from a font to its font-file family.
using FontOffsetArray = ArrayBuffer<uint32_t, 1, 0, 1, 8>;
using VertexBuffer = ArrayBuffer<double, 1, 0, 1, 8>;
template <class FontFileInfo>
using FontFileList = RCPtrArray<FontFileInfo, 1, 0>;
template <class Font, class FontFileInfo>
using FontMap = RCPtrMap<Font, FontFileInfo, 8>;

} // namespace SV
