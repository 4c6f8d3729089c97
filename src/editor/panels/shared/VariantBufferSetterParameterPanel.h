// LVariantBufferSetterParameterPanel: the labelled control through which
// every edit panel edits one device parameter (the skin classes
// "PresetEditor.Control.Labeled..." and friends, see
// kVariantBufferSetterSkinClasses).
//
// It holds one editing child, found by name (either may be missing; the
// control works with what it finds):
//   "comboBox"          an LComboBox, for parameters whose values have names;
//                       its items come from its own string table, named
//                       after this control's skin class ("...|comboBox");
//   "parameterControl"  any valued control (a number box, toggle, slider,
//                       multi-state button, or a note or CC selector).
// A label child ("controlNameLabel") shows its own table's text; the owner
// may set it; this control does not touch it.
//
// Encoding, one byte (the only mode the device uses):
//   combo box    device byte = item index + display offset;
//   number form  device byte = shown value + display offset, truncated
//                toward zero (a slider at 2.7 sends 2).
// Two-byte mode carries a 14-bit number as value / 128, value % 128 (the
// offset not used).
//
// Edits go up through SendByteEdit (ModulePanel.h) with the kept
// descriptor: a selection of -1 (nothing selected) is never encoded, a byte
// outside 0..127 is never sent (no wrap into the low eight bits), an edit
// before the owner bound the control (id -1) or without a root module
// above it is dropped.
//
// Values down (SetBufferValue): the bytes are read unsigned; a buffer of
// the wrong size, or holding a byte above 127, is refused with E_FAIL and
// shows nothing.  Otherwise the number child shows byte - offset (clamped
// into its range) and the combo box selects item byte - offset (none when
// that is outside its list).  Showing a value fires the child's own change
// notification at once; the edit it builds is the echo that the root drops.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ComboParameterPanelBase.h"
#include "framework/controlbase/Panel.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/Variant.h"

#include <array>
#include <cstdint>
#include <span>

namespace SV
{

class LControlDescriptor;

class LVariantBufferSetterParameterPanel
    : public TComboParameterPanel<LVariantBufferSetterParameterPanel>
{
public:
    // The children it looks up besides the combo box (and its label).
    static constexpr const char16_t* kParameterControlName = u"parameterControl";
    static constexpr const char16_t* kTextBoxName = u"textBox";
    // The number form's range and the most characters its text box takes.
    static constexpr double kNumberMaximum = 127.0;
    static constexpr int32_t kNumberTextLength = 3;

    LVariantBufferSetterParameterPanel(const RCPtr<LControl>& parent, const WideString& name);

    // --- The parameter child's operations --------------------------------------

    void SetParamDescriptor(const ParamDescriptor& descriptor) override;
    // See the top of the file.  0, or E_FAIL (nothing shown).
    SVRESULT SetBufferValue(const Variant& value) override;

    // --- Its own ---------------------------------------------------------------

    // The display offset (byte = shown value + offset).  Owners call it in
    // their Initialize or SetFirstParamID.
    virtual void SetValueOffset(double offset);
    // The 14-bit two-byte mode (no owner of this program switches it on).
    virtual void SetTwoByteMode(bool twoByte);
    // value / 128 and value % 128, truncating toward zero; a negative
    // remainder is stored as its byte (-1 gives 0 and 255).
    virtual void SplitFourteenBitValue(uint8_t bytes[2], int16_t value);
    // first * 128 + second, each byte read as a signed number.
    virtual int32_t JoinFourteenBitValue(uint8_t first, uint8_t second);

    static std::array<uint8_t, 2> SplitFourteenBit(int16_t value) noexcept;
    static int32_t JoinFourteenBit(uint8_t first, uint8_t second) noexcept;

    // --- LControl ----------------------------------------------------------------

    // The panel's steps and the handler table (E_FAIL without one); then,
    // for a combo box: its own range [offset, offset + item count] and the
    // selection handler; for a number child: the value handler, its range
    // 0..127, its text box limited to 3 characters, its own range
    // [offset, offset + 127].  A failed registration throws "Failed Result"
    // (LVariantBufferSetterParameterPanel::Initialize).  The base result.
    SVRESULT Initialize() override;

    // --- Handlers --------------------------------------------------------------

    // "NID_SELECTION_CHANGE" of the combo box: the user picked an item.  1.
    int OnSelectionChange(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    // "NID_VALUE_CHANGE" of the number child: the user changed the value.  1.
    int OnValueChange(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    // --- Readers -----------------------------------------------------------------

    const RCPtr<LControl>& GetParameterControl() const noexcept { return parameterControl; }
    double GetValueOffset() const noexcept { return valueOffset; }
    bool IsTwoByteMode() const noexcept { return twoByteMode; }
    // The number the number child shows (its mapped value); 0 without one.
    double GetShownNumber() const;
    // The combo box's selected index; -1 without a combo box or selection.
    int32_t GetSelectedItem() const;

protected:
    ~LVariantBufferSetterParameterPanel() override;

    RCPtr<LControl> parameterControl;
    double valueOffset = 0.0;
    bool twoByteMode = false;
};

// Every skin class name the control is registered under.
std::span<const char16_t* const> GetVariantBufferSetterSkinClasses() noexcept;

void CreateVariantBufferSetterParameterPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                             const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
