/*
 * Converts between a tempo shown in a number box and its three-byte device form, and passes a
 * clock source through as a single item byte. Edits go up from the two notification handlers
 * through EncodeTempo or the selected index; device values come down through SetParamValueLocal
 * and DecodeTempo. Initialize must have found both children before either direction has an effect,
 * since a null child makes the handlers and the setter do nothing.
 */
#include "editor/panels/user/UserPresetTempoEditPanel.h"

#include "editor/panels/user/UserPageSupport.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/NumericUpDown.h"

#include <cmath>

namespace SV
{

namespace
{

constexpr const char* kTempoEditInitialize = "LUserPresetTempoEditPanel::Initialize";

} // namespace

LUserPresetTempoEditPanel::LUserPresetTempoEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetTempoEditPanel>(parent, name)
{
}

LUserPresetTempoEditPanel::~LUserPresetTempoEditPanel() = default;

std::optional<LUserPresetTempoEditPanel::TempoBytes> LUserPresetTempoEditPanel::EncodeTempo(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Adding half a tenth first turns the cuts below into rounding, and the carry then runs
    // through all three parts: 99.96 becomes 100.01 and gives 1, 0, 0 instead of a tenths byte of
    // 10. For 120.0, x is 120.05, which gives 1, 20 and 0.
    const double x = value + 0.05;
    const double hundreds = std::trunc(x / 100.0);
    const double whole = std::floor(x - 100.0 * hundreds);
    const double tenths = std::floor((x - (100.0 * hundreds + whole)) * 10.0);
    // Checked while still double, because converting a value that uint8_t cannot hold is
    // undefined. 12800.0 gives 128 hundreds and is refused; -1.0 gives a whole part of -1 and is
    // refused too.
    for (const double b : {hundreds, whole, tenths})
        if (!(b >= 0.0 && b <= 127.0))
            return std::nullopt;
    return TempoBytes{uint8_t(hundreds), uint8_t(whole), uint8_t(tenths)};
}

double LUserPresetTempoEditPanel::DecodeTempo(const TempoBytes& bytes)
{
    return double(bytes[0]) * 100.0 + double(bytes[1]) + double(bytes[2]) * 0.1;
}

SVRESULT LUserPresetTempoEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        RequireHandledChild(*this, tempo, kTempoName, &LUserPresetTempoEditPanel::OnTempoChange,
                            NID_VALUE_CHANGE, kTempoEditInitialize);
        RequireHandledChild(*this, clockSource, kClockSourceName, &LUserPresetTempoEditPanel::OnClockSourceChange,
                            NID_SELECTION_CHANGE, kTempoEditInitialize);
        tempo->SetValueRange(kLowestTempo, kHighestTempo, 0);
        tempo->SetDecimalPlaces(1);
    });
}

int LUserPresetTempoEditPanel::OnTempoChange(const RCPtr<LNotificationDistributor>&,
                                             const RCPtr<LNotification>&)
{
    if (!tempo)
        return 1;
    // The box keeps a normalized value, so it is mapped to the tempo scale before encoding;
    // SetParamValueLocal does the reverse.
    const std::optional<TempoBytes> bytes = EncodeTempo(tempo->GetMappedValue(tempo->GetValue()));
    if (!bytes)
        return 1;
    Variant value;
    value.SetBuffer(bytes->data(), uint32_t(bytes->size()));
    SendEditUp(*this, ParamDescriptor(GetFirstParamID() + kTempoOffset), value);
    return 1;
}

int LUserPresetTempoEditPanel::OnClockSourceChange(const RCPtr<LNotificationDistributor>&,
                                                   const RCPtr<LNotification>&)
{
    if (!clockSource || clockSource->GetSelectedIndex() < 0)
        return 1;
    SendByteEdit(*this, ParamDescriptor(GetFirstParamID() + kClockSourceOffset),
                 clockSource->GetSelectedIndex());
    return 1;
}

SVRESULT LUserPresetTempoEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                       const Variant& value, bool)
{
    // Subtracted in 64 bits, so ids far apart cannot overflow and look like offset 0 or 1.
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    const std::optional<std::span<const uint8_t>> bytes = DeviceBytes(value);
    if (!bytes)
        return 0;
    // Holds a reference to the panel until the end of the call, as showing a value can set off
    // notifications that run other code.
    const RCPtr<LControl> keep(this);
    if (offset == kClockSourceOffset && bytes->size() == 1 && clockSource)
        clockSource->ShowItem(int32_t((*bytes)[0]));
    else if (offset == kTempoOffset && bytes->size() == 3 && tempo)
        tempo->SetValue(tempo->GetNormalizedValue(DecodeTempo({(*bytes)[0], (*bytes)[1], (*bytes)[2]})));
    return 0;
}

void CreateUserPresetTempoEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetTempoEditPanel>(out, parent, descriptor);
}

} // namespace SV
