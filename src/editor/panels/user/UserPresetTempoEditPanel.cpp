#include "editor/panels/user/UserPresetTempoEditPanel.h"

#include "framework/controls/ComboBox.h"
#include "framework/controls/NumericUpDown.h"

#include <cmath>

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetTempoEditPanel::Initialize";

// Registers the handler for a control that must be there: a missing one
// fails like a registration for a null sender.
template <class Panel>
void RegisterRequired(Panel& panel, typename Panel::HandlerFunction function, const RCPtr<LControl>& sender,
                      const char16_t* idText,
                      const SV::SourceLocation& where = SV::SourceLocation::current())
{
    if (!sender)
        ThrowIfFailedAt(E_INVALIDARG, kInitializeFunction, where);
    const auto& table = panel.GetHandlerTable();
    ThrowIfFailedAt(table->RegisterHandler(function, RCPtr<LNotificationDistributor>(sender), idText),
                    kInitializeFunction, where);
}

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
    const double x = value + 0.05;
    const double hundreds = std::trunc(x / 100.0);
    const double whole = std::floor(x - 100.0 * hundreds);
    const double tenths = std::floor((x - (100.0 * hundreds + whole)) * 10.0);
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
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    tempo = FindChildAs<LNumericUpDown>(*this, kTempoName);
    RegisterRequired(*this, &LUserPresetTempoEditPanel::OnTempoChange, RCPtr<LControl>(tempo),
                     u"NID_VALUE_CHANGE");
    clockSource = FindChildAs<LComboBox>(*this, kClockSourceName);
    RegisterRequired(*this, &LUserPresetTempoEditPanel::OnClockSourceChange, RCPtr<LControl>(clockSource),
                     u"NID_SELECTION_CHANGE");
    tempo->SetValueRange(kLowestTempo, kHighestTempo, 0);
    tempo->SetDecimalPlaces(1);
    return result;
}

int LUserPresetTempoEditPanel::OnTempoChange(const RCPtr<LNotificationDistributor>&,
                                             const RCPtr<LNotification>&)
{
    if (!tempo)
        return 1;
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
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    if (data == nullptr)
        return 0;
    for (uint32_t i = 0; i < size; ++i)
        if (data[i] > 127)
            return 0;
    const RCPtr<LControl> keep(this);
    if (offset == kClockSourceOffset && size == 1 && clockSource)
        clockSource->ShowItem(int32_t(data[0]));
    else if (offset == kTempoOffset && size == 3 && tempo)
        tempo->SetValue(tempo->GetNormalizedValue(DecodeTempo({data[0], data[1], data[2]})));
    return 0;
}

void CreateUserPresetTempoEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetTempoEditPanel>(out, parent, descriptor);
}

} // namespace SV
