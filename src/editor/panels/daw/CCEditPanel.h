// LCCEditPanel: the plain CC mode of a button, pad, knob, fader or encoder
// push ("PresetEditor.CCEditPanel"), the twin of the model's ICCMode block.
//
// Children (one-parameter controls, each required), by offset from the
// block's first id:
//   +0 "cc"   controller number 0..127 with its name (the selector's number
//             box "cc" -> "parameterControl" -> "numericUpDown" is opened
//             to 0..127);
//   +1 "min"  first value;
//   +2 "max"  second value.
// A missing child, or a missing label of "min" or "max", throws "Cannot
// find child NAME" (LCCEditPanel::Initialize).
//
// Labels: every SetFirstParamID chooses the texts of the labels
// ("controlNameLabel") of "min" and "max" by the block's first id: pressed
// controls (buttons, clip buttons, pads, the encoder push and the rest of
// the user block) show "PRESS" and "RELEASE", the others (knobs, faders,
// the modulation wheel) "MIN" and "MAX" (see IsPressedControlBlock).
//
// Values from the engine go to the child of their offset; ids outside the
// block are ignored.  Edits go up from the children themselves.
//
// User-interface thread only.
#pragma once

#include "device/generated/CCMode.h"
#include "editor/panels/daw/ModulePanel.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LLabel;
class LVariantBufferSetterParameterPanel;

class LCCEditPanel : public TModulePanel<LCCEditPanel>, public ICCMode
{
public:
    static constexpr const char16_t* kCCName = u"cc";
    static constexpr const char16_t* kMinName = u"min";
    static constexpr const char16_t* kMaxName = u"max";
    // The panel's own label texts.
    static constexpr const char16_t* kMinText = u"MIN";
    static constexpr const char16_t* kMaxText = u"MAX";
    static constexpr const char16_t* kPressText = u"PRESS";
    static constexpr const char16_t* kReleaseText = u"RELEASE";

    LCCEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // Both faces have a GetParent: unqualified calls mean the control's.
    using LControl::GetParent;

    // Whether a CC block starting at that first id belongs to a pressed
    // control (inclusive ranges 157-1176, 1305-3879, 4062-7961, 8122-8825,
    // 8914-8918, 8922-9009).
    static bool IsPressedControlBlock(int32_t firstParamID) noexcept;

    // --- LControl ---------------------------------------------------------------

    // The panel's steps and handler table (E_FAIL without one); then "min",
    // "max", "cc", the CC number box (range 0..127) and the labels of "min"
    // and "max", each required.  The base result.
    SVRESULT Initialize() override;

    // --- Its own -------------------------------------------------------------------

    // "MIN" and "MAX", or "PRESS" and "RELEASE", into the labels.
    virtual void SetMinMaxLabels();
    virtual void SetPressReleaseLabels();

    // --- ICCMode ---------------------------------------------------------------------

    // Stores the placement, binds "cc", "min", "max" to first + 0..2 and
    // chooses the labels.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of offset id - first; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    // --- Readers ---------------------------------------------------------------------

    const RCPtr<LVariantBufferSetterParameterPanel>& GetCC() const noexcept { return cc; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMin() const noexcept { return min; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMax() const noexcept { return max; }
    const RCPtr<LControl>& GetCCNumberBox() const noexcept { return ccNumberBox; }

protected:
    ~LCCEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> min;
    RCPtr<LVariantBufferSetterParameterPanel> max;
    RCPtr<LVariantBufferSetterParameterPanel> cc;
    RCPtr<LControl> ccNumberBox;
    RCPtr<LLabel> minLabel;
    RCPtr<LLabel> maxLabel;
};

void CreateCCEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
