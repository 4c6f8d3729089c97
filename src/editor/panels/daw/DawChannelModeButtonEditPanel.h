// LDawChannelModeButtonEditPanel: the edit panel of the DAW preset's
// channel-mode button ("PresetEditor.DawChannelModeButtonEditPanel"), one
// parameter (id 4061, the device model's LDawChannelModeButton) choosing
// what the fader buttons do: 0 "Record", 1 "Select", 2 "Mute", 3 "Solo".
//
// Its one child "mode" (a one-parameter control) is required: a missing one
// throws "Cannot find child mode"
// (LDawChannelModeButtonEditPanel::Initialize).  The header "label" shows
// its own table's text; the panel does not touch it.
//
// Values of the first id go to "mode"; any other id is ignored (0).
//
// User-interface thread only.
#pragma once

#include "device/generated/DawChannelModeButton.h"
#include "editor/panels/shared/ModulePanel.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LDawChannelModeButtonEditPanel : public TModulePanel<LDawChannelModeButtonEditPanel>,
                                       public IDawChannelModeButton
{
public:
    static constexpr const char16_t* kModeName = u"mode";

    LDawChannelModeButtonEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    SVRESULT Initialize() override;

    // Stores the three values and binds "mode" to the first id.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The first id's value to "mode"; 0 for every id.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }

protected:
    ~LDawChannelModeButtonEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> mode;
};

void CreateDawChannelModeButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
