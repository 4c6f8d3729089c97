// LChordModeNoteVariantBufferSetterParameterPanel: one note of the user
// chord ("PresetEditor.Control.LabeledChordNoteSelector"), picked by key
// name from a combo box ("comboBox"; its label "controlNameLabel").
//
// The six notes form two groups.  Group A, the first two notes (ids 3867
// and 3868 with an empty qualifier), always holds a key; group B, every
// other id, may be "Off".  With base the note of the keyboard's lowest key
// (KeyboardNoteBase by the markers "Mini", "25", "49", "61", "88"; 36 for
// this program):
//
//   group  items                    item k -> byte          byte b -> item
//   A      the 49 keys "C (1)"..    base + k                b - base; below
//          "C (5)"                                          base: item 0
//   B      "Off" and the 49 keys    0 -> 0, k -> base+k-1   0 or below base:
//                                                           "Off"; else
//                                                           b - base + 1
//
// A byte beyond the last key selects nothing.  Bytes are read unsigned; a
// value that is not one byte of 0..127 is refused (E_FAIL) and shows
// nothing.
//
// SetParamDescriptor rebuilds the item list from the combo box's table on
// every call (group A without "Off"), so binding the same selector again
// gives the same list.  Only the user's picks are sent, as one-byte edits
// up the road every parameter child uses (SendByteEdit: the top control's
// NotifyChange); showing a value, or rebuilding the list, never sends.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ComboParameterPanelBase.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LChordModeNoteVariantBufferSetterParameterPanel
    : public TComboParameterPanel<LChordModeNoteVariantBufferSetterParameterPanel>
{
public:
    // The ids of group A.
    static constexpr int32_t kFirstNoteID = 3867;
    static constexpr int32_t kSecondNoteID = 3868;
    // The keys of the keyboard ("C (1)" to "C (5)").
    static constexpr int32_t kKeyCount = 49;

    LChordModeNoteVariantBufferSetterParameterPanel(const RCPtr<LControl>& parent, const WideString& name);

    void SetParamDescriptor(const ParamDescriptor& descriptor) override;
    SVRESULT SetBufferValue(const Variant& value) override;
    // The label's text, when there is a label.
    virtual void SetLabelText(const WideString& text);

    // The panel's steps and the handler table (E_FAIL without one), then
    // the selection handler of the combo box when there is one.
    SVRESULT Initialize() override;

    // "NID_SELECTION_CHANGE" of the combo box.  1.
    int OnSelectionChange(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);

    // Whether the descriptor is one of group A.
    static bool IsGroupA(const ParamDescriptor& descriptor);
    // The note of the lowest key (0 when the product name has no marker).
    static int32_t NoteBase();
    // The byte of item k of the group's list; none for k outside it.
    static int32_t ItemToByte(bool groupA, int32_t k);
    // The item a byte shows (-1: none).
    static int32_t ByteToItem(bool groupA, uint8_t byte);

protected:
    ~LChordModeNoteVariantBufferSetterParameterPanel() override;

private:
    void RebuildItems(bool groupA);

    // Set while the selector changes its own selection (a value shown, the
    // list rebuilt): nothing is sent meanwhile.
    bool showing = false;
};

void CreateChordModeNoteVariantBufferSetterParameterPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                                          const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
