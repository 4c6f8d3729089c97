// LHotKeyEditPanel: the edit panel of one DAW hot key
// ("PresetEditor.HotKeyEditPanel"; four of them, "hotkey1" to "hotkey4",
// stand in the group "hotKeyGroupEditPanel").  A hot key is the device
// model's LDawHotKey block of 4 ids; the 17 blocks start at 8826 + 4k, k
// being also the index the screen passes (0 to 15 the pads' hot keys, 16
// the metronome's).
//
// Children (one-parameter controls, by offset from the first id):
//   +0 "color"           the pad's colour (hidden for the metronome key);
//   +1 "mode"            "CC", "Note", "ASCII";
//   +1 "key"             the computer key, byte = item + 2 (display
//                        offset 2: 2 "Off", 3 "0" ... 88 "Num 0");
//   +2 "ccNumber"        the controller number (its number box
//                        "parameterControl" -> "numericUpDown" opened to
//                        0..127), "note" the note, "winModifierKey" the
//                        Windows modifiers: one byte, read by the mode;
//   +3 "macModifierKey"  the Mac modifiers.
// Every child, the number box and the header "label" are required: a
// missing one throws "Cannot find child NAME" (LHotKeyEditPanel::
// Initialize; the number box is named
// "ccNumber->parameterControl->numericUpDown").
//
// The byte at +1 (read unsigned) chooses what shows: 0 the controller
// number, 1 the note, 2 and above the key with the two modifier children;
// "mode" is then handed a byte 2 ("ASCII") whatever the key.  A value of
// +2 reaches all three of its children, shown or not.  Another value
// size at +1 changes nothing but what "mode" makes of it.
//
// Header: "LABEL" with index + 1 ("Pad %d Hot Key") below index 16,
// "LABEL_METRONOME" from 16 on.
//
// User-interface thread only.
#pragma once

#include "device/generated/DawHotKey.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LLabel;
class LVariantBufferSetterParameterPanel;

class LHotKeyEditPanel : public TEditPanel<LHotKeyEditPanel, IDawHotKey>, public EditPanelSkinNames
{
public:
    // Skin names (with EditPanelSkinNames).
    static constexpr const char16_t* kColorName = u"color";
    static constexpr const char16_t* kCCNumberName = u"ccNumber";
    static constexpr const char16_t* kNoteName = u"note";
    static constexpr const char16_t* kKeyName = u"key";
    static constexpr const char16_t* kWinModifierKeyName = u"winModifierKey";
    static constexpr const char16_t* kMacModifierKeyName = u"macModifierKey";
    static constexpr int32_t kKeyValueOffset = 2;
    static constexpr int32_t kMetronomeIndex = 16;

    using TEditPanel::TEditPanel;

    // 0: "LABEL" with index + 1; 1: "LABEL_METRONOME"; another value
    // changes nothing.
    virtual void SetHeaderLabelText(int32_t choice);

    // Stores the three values, binds the children (see the top), writes the
    // header and shows "color" for a pad's hot key, hides it for the
    // metronome's.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // See the top; 0 for every id.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetColor() const noexcept { return color; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetCCNumber() const noexcept { return ccNumber; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetNote() const noexcept { return note; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetKey() const noexcept { return key; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetWinModifierKey() const noexcept
    {
        return winModifierKey;
    }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMacModifierKey() const noexcept
    {
        return macModifierKey;
    }

protected:
    ~LHotKeyEditPanel() override;

    // The children (see the top), each required, the controller number box
    // opened to 0..127.
    void FindChildren() override;

private:
    void ShowModeValue(const Variant& value);

    RCPtr<LLabel> label;
    RCPtr<LVariantBufferSetterParameterPanel> color;
    RCPtr<LVariantBufferSetterParameterPanel> ccNumber;
    RCPtr<LVariantBufferSetterParameterPanel> note;
    RCPtr<LVariantBufferSetterParameterPanel> mode;
    RCPtr<LVariantBufferSetterParameterPanel> key;
    RCPtr<LVariantBufferSetterParameterPanel> winModifierKey;
    RCPtr<LVariantBufferSetterParameterPanel> macModifierKey;
};

void CreateHotKeyEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                           const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
