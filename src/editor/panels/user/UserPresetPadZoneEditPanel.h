// LUserPresetPadZoneEditPanel: the keyboard-zone switches of a user-preset
// pad ("PresetEditor.PadUserPresetEditPanel.ZoneEditPanel", the pad edit
// panel's page "zone"), the twin of the model's IUserPresetPadZoneControl
// block of four ids.
//
// Children (one-parameter controls of class
// "PresetEditor.Control.LabeledZoneEnabledSelector"), by offset: +0
// "zone1Enabled" to +3 "zone4Enabled", each 0 (off) or 1 (on).  Each
// switch's "parameterControl" (a button) gets the range 0..1, and each
// "controlNameLabel" the first one's "LABEL" formatted with the switch's
// number (the shipped "ENABLED" has no number in it, so all four read the
// same).  A missing child, button or label is skipped.
//
// User-interface thread only.
#pragma once

#include "device/generated/UserPresetPadZoneControl.h"
#include "editor/panels/shared/ModulePanel.h"

#include <array>

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LUserPresetPadZoneEditPanel : public TModulePanel<LUserPresetPadZoneEditPanel>,
                                    public IUserPresetPadZoneControl
{
public:
    static constexpr const char16_t* kSwitchNames[] = {u"zone1Enabled", u"zone2Enabled", u"zone3Enabled",
                                                       u"zone4Enabled"};
    static constexpr int32_t kSwitchCount = 4;

    LUserPresetPadZoneEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); the four
    // switches when there, their labels and ranges.  The base result.
    SVRESULT Initialize() override;

    // Stores the placement; binds the switches to first + 0..3.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the switch of its offset; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    // Switch n (0 to 3); null when the skin has none.
    const RCPtr<LVariantBufferSetterParameterPanel>& GetSwitch(int32_t n) const noexcept
    {
        return switches[static_cast<size_t>(n)];
    }

protected:
    ~LUserPresetPadZoneEditPanel() override;

private:
    std::array<RCPtr<LVariantBufferSetterParameterPanel>, kSwitchCount> switches;
};

void CreateUserPresetPadZoneEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                      const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
