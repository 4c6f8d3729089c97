// LUserPresetSustainEditPanel: the edit panel of the sustain pedal, the
// device model's LUserSustain block of 5 ids (8 to 12 in the user preset).
// Skin class "PresetEditor.SustainUserPresetEditPanel", the user host's
// "sustain"; the screen binds it once, at 8.
//
// Children, one-parameter controls found by name in this order (a missing
// one, or one of another class, throws "Cannot find child NAME" from
// LUserPresetSustainEditPanel::Initialize):
//   +0 "midiChannel"  the 22 channel items;
//   +1 "cc"           the controller (a CC selector), 0..127;
//   +2 "pressed", +3 "released"  number boxes;
//   +4 "latch"        a check box, 0..1.
// The header "label" ("Sustain") is the skin's alone.
//
// User-interface thread only.
#pragma once

#include "device/generated/UserSustain.h"
#include "editor/panels/shared/ModulePanel.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LUserPresetSustainEditPanel : public TModulePanel<LUserPresetSustainEditPanel>, public IUserSustain
{
public:
    static constexpr const char16_t* kChildNames[5] = {u"midiChannel", u"cc", u"pressed", u"released", u"latch"};

    LUserPresetSustainEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    SVRESULT Initialize() override;

    // Child k gets first + k.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // first..first + 4 to the child of that offset; other ids ignored; 0.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    // Child k of the table above.
    const RCPtr<LVariantBufferSetterParameterPanel>& GetChild(int k) const noexcept { return children[k]; }

protected:
    ~LUserPresetSustainEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> children[5];
};

void CreateUserPresetSustainEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                      const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
