// LUserPresetPitchBendEditPanel: the pitch-bend wheel of the user preset
// ("PresetEditor.PitchBendUserPresetEditPanel"), the twin of the model's
// IUserPitchbend block (ids 1..3).  One-parameter controls, each required,
// by offset from the first id:
//   +0 "midiChannel"  the 22 channel items (the byte is the item)
//   +1 "min"          0..63
//   +2 "max"          65..127 (65, not 64)
// A stored value outside a number's range shows clamped and is not sent
// back.  A missing child throws "Cannot find child NAME"
// (LUserPresetPitchBendEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserPitchbend.h"
#include "editor/panels/shared/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LUserPresetPitchBendEditPanel : public TModulePanel<LUserPresetPitchBendEditPanel>,
                                      public IUserPitchbend
{
public:
    static constexpr const char16_t* kChannelName = u"midiChannel";
    static constexpr const char16_t* kMinName = u"min";
    static constexpr const char16_t* kMaxName = u"max";
    static constexpr double kMinLowest = 0.0;
    static constexpr double kMinHighest = 63.0;
    static constexpr double kMaxLowest = 65.0;
    static constexpr double kMaxHighest = 127.0;

    LUserPresetPitchBendEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    SVRESULT Initialize() override;

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetChannel() const noexcept { return midiChannel; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMin() const noexcept { return min; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMax() const noexcept { return max; }

protected:
    ~LUserPresetPitchBendEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> midiChannel;
    RCPtr<LVariantBufferSetterParameterPanel> min;
    RCPtr<LVariantBufferSetterParameterPanel> max;
};

void CreateUserPresetPitchBendEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                        const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
