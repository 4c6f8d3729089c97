// LUserPresetTempoEditPanel: the user preset's clock source and tempo
// ("PresetEditor.UserPresetTempoGroup", "tempoGroup" on the user-preset
// screen), the twin of the model's IUserTempo block (2 parameters).  It
// holds plain controls and sends their edits itself:
//   +0 "clockSource"  an LComboBox, 1 byte: the item ("Internal",
//                     "External"); nothing selected sends nothing
//   +1 "tempo"        an LNumericUpDown, 20.0..240.0 with one decimal,
//                     3 bytes: hundreds, the rest below 100, tenths
//                     (120.0 is 01 14 00), rounded to the nearest tenth
//                     with halves upwards
// A missing child (or one of another class) throws "Failed Result" with
// E_INVALIDARG (LUserPresetTempoEditPanel::Initialize).
//
// Down: a clock source of exactly 1 byte and a tempo of exactly 3 bytes,
// every byte 0..127, are shown (the tempo clamped into the box's range);
// other values are ignored.  The echo of a shown value is dropped by the
// root, so a tempo outside the range stays in the model as stored.
//
// User-interface thread only.
#pragma once

#include "device/generated/UserTempo.h"
#include "editor/panels/shared/ModulePanel.h"

#include <array>
#include <cstdint>
#include <optional>

namespace SV
{

class LComboBox;
class LControlDescriptor;
class LNumericUpDown;

class LUserPresetTempoEditPanel : public TModulePanel<LUserPresetTempoEditPanel>, public IUserTempo
{
public:
    static constexpr const char16_t* kTempoName = u"tempo";
    static constexpr const char16_t* kClockSourceName = u"clockSource";
    static constexpr double kLowestTempo = 20.0;
    static constexpr double kHighestTempo = 240.0;
    static constexpr int32_t kClockSourceOffset = 0;
    static constexpr int32_t kTempoOffset = 1;

    using TempoBytes = std::array<uint8_t, 3>;

    LUserPresetTempoEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The three bytes of a tempo; none when a byte would fall outside
    // 0..127 (a tempo below 0 or at 12,800 and above).
    static std::optional<TempoBytes> EncodeTempo(double tempo);
    // byte 0 x 100 + byte 1 + byte 2 / 10.
    static double DecodeTempo(const TempoBytes& bytes);

    SVRESULT Initialize() override;

    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    // "NID_VALUE_CHANGE" of the tempo box.  1.
    int OnTempoChange(const RCPtr<LNotificationDistributor>& sender,
                      const RCPtr<LNotification>& notification);
    // "NID_SELECTION_CHANGE" of the clock source.  1.
    int OnClockSourceChange(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);

    const RCPtr<LNumericUpDown>& GetTempoBox() const noexcept { return tempo; }
    const RCPtr<LComboBox>& GetClockSource() const noexcept { return clockSource; }

protected:
    ~LUserPresetTempoEditPanel() override;

private:
    RCPtr<LNumericUpDown> tempo;
    RCPtr<LComboBox> clockSource;
};

void CreateUserPresetTempoEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
