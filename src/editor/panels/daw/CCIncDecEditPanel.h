// LCCIncDecEditPanel: the CC increment/decrement mode of a button, clip
// button or user pad ("PresetEditor.CCIncDecEditPanel"), the twin of the
// model's ICCIncDecMode block: each press steps one controller's value
// between a lower and an upper value.
//
// Children (one-parameter controls, each required), by offset:
//   +0 "cc"    controller number 0..127 with its name (its number box
//              opened to 0..127);
//   +1 "min"   lower value;
//   +2 "max"   upper value;
//   +3 "type"  "Increment" (0) or "Decrement" (1).
// A missing child throws "Cannot find child NAME"
// (LCCIncDecEditPanel::Initialize).  The labels are the skin's.
//
// User-interface thread only.
#pragma once

#include "device/generated/CCIncDecMode.h"
#include "editor/panels/daw/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LCCIncDecEditPanel : public TModulePanel<LCCIncDecEditPanel>, public ICCIncDecMode
{
public:
    static constexpr const char16_t* kCCName = u"cc";
    static constexpr const char16_t* kMinName = u"min";
    static constexpr const char16_t* kMaxName = u"max";
    static constexpr const char16_t* kTypeName = u"type";

    LCCIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then "min",
    // "max", "cc", "type" and the CC number box (opened to 0..127), each
    // required.  The base result.
    SVRESULT Initialize() override;

    // Stores the placement; binds "cc", "min", "max", "type" to first + 0..3.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetCC() const noexcept { return cc; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMin() const noexcept { return min; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMax() const noexcept { return max; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetType() const noexcept { return type; }
    const RCPtr<LControl>& GetCCNumberBox() const noexcept { return ccNumberBox; }

protected:
    ~LCCIncDecEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> min;
    RCPtr<LVariantBufferSetterParameterPanel> max;
    RCPtr<LVariantBufferSetterParameterPanel> cc;
    RCPtr<LVariantBufferSetterParameterPanel> type;
    RCPtr<LControl> ccNumberBox;
};

void CreateCCIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                             const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
