// LUserPresetAftertouchEditPanel: the keybed aftertouch of the user preset
// ("PresetEditor.KeybedAftertouchEditPanel", the keyboard edit panel's page
// "aftertouch"), the twin of the model's IUserAftertouch block (ids
// 3777..3779).  One-parameter controls, by offset from the first id:
//   +0 "channel"  the 22 channel items (the byte is the item)
//   +1 "min"      0..127
//   +2 "max"      0..127 (the minimum may lie above the maximum)
// A missing child is left out: the panel shows and sends through the
// children it has.
//
// User-interface thread only.
#pragma once

#include "device/generated/UserAftertouch.h"
#include "editor/panels/shared/ModulePanel.h"
#include "framework/controlbase/ScrollView.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LUserPresetAftertouchEditPanel : public TModulePanel<LUserPresetAftertouchEditPanel, LScrollView>,
                                       public IUserAftertouch
{
public:
    static constexpr const char16_t* kChannelName = u"channel";
    static constexpr const char16_t* kMinName = u"min";
    static constexpr const char16_t* kMaxName = u"max";

    LUserPresetAftertouchEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    SVRESULT Initialize() override;

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetChannel() const noexcept { return channel; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMin() const noexcept { return min; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMax() const noexcept { return max; }

protected:
    ~LUserPresetAftertouchEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> min;
    RCPtr<LVariantBufferSetterParameterPanel> max;
    RCPtr<LVariantBufferSetterParameterPanel> channel;
};

void CreateUserPresetAftertouchEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
