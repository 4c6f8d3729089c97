// LGlobalPresetEditPanel: the device view's global-settings page
// ("PresetEditor.GlobalPresetEditor"), the twin of the model's
// IGlobalPreset block (ids 9010..9021, one byte each).  Every setting is a
// one-parameter control, each required, by offset from the first id:
//   +0 "midiChannel"   "Channel 1".."Channel 16", display offset 1 (a
//                      stored 0 selects nothing)
//   +1 "program"  +2 "programMSB"  +3 "programLSB"   numbers 0..127
//   +4 "octave"        the keyboard size's range (this program: -3..4,
//                      offset 3, bytes 0..7)
//   +5 "transpose"     "-12".."12" (the byte is the item)
//   +6 "keyboardSensitivity"  +7 "padSensitivity"  +8 "chordMode"
//   +9 "encoderAcceleration" (hidden by the skin)  +10 "midiDinOut"
//   +11 "operatingSystem"                          item lists
// A missing child throws "Cannot find child NAME"
// (LGlobalPresetEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/GlobalPreset.h"
#include "editor/panels/shared/ModulePanel.h"
#include "framework/controlbase/ScrollView.h"

#include <array>
#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LGlobalPresetEditPanel : public TModulePanel<LGlobalPresetEditPanel, LScrollView>, public IGlobalPreset
{
public:
    static constexpr int32_t kSettingCount = 12;
    // The children's names by offset from the first id.
    static constexpr const char16_t* kChildNames[kSettingCount] = {
        u"midiChannel",         u"program",        u"programMSB",
        u"programLSB",          u"octave",         u"transpose",
        u"keyboardSensitivity", u"padSensitivity", u"chordMode",
        u"encoderAcceleration", u"midiDinOut",     u"operatingSystem",
    };
    static constexpr int32_t kOctaveOffset = 4;
    static constexpr double kChannelDisplayOffset = 1.0;

    LGlobalPresetEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    SVRESULT Initialize() override;

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of offset id - first; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    // The child of that offset (0..11); null outside.
    LVariantBufferSetterParameterPanel* GetSetting(int64_t offset) const noexcept;

protected:
    ~LGlobalPresetEditPanel() override;

private:
    std::array<RCPtr<LVariantBufferSetterParameterPanel>, kSettingCount> settings;
};

void CreateGlobalPresetEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
