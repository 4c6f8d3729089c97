// LArpStepEditPanel: one of the sixteen arpeggiator steps
// ("PresetEditor.ArpStepEditPanel", "arpStep1".."arpStep16" inside the
// arpeggiator page's "userArp"), the twin of the model's IArpStep block:
//   +0 "note"   a slider -12..12 (byte = shown + 12, 0..24)
//   +1 "state"  a three-state button: 0 off, 1 on, 2 tied
// Its "label" shows the step number (the label's "%d" with index + 1).
// A missing child (or one of another class) throws "Cannot find child
// NAME" (LArpStepEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/ArpStep.h"
#include "editor/panels/shared/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LArpStepEditPanel : public TModulePanel<LArpStepEditPanel>, public IArpStep
{
public:
    static constexpr const char16_t* kNoteName = u"note";
    static constexpr const char16_t* kStateName = u"state";
    static constexpr const char16_t* kLabelName = u"label";
    static constexpr double kLowestNote = -12.0;
    static constexpr double kHighestNote = 12.0;
    static constexpr double kNoteOffset = 12.0;
    static constexpr double kHighestState = 2.0;

    LArpStepEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    SVRESULT Initialize() override;

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetNote() const noexcept { return note; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetState() const noexcept { return state; }

protected:
    ~LArpStepEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> state;
    RCPtr<LVariantBufferSetterParameterPanel> note;
};

void CreateArpStepEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
