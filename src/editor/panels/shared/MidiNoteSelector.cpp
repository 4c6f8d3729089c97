#include "editor/panels/shared/MidiNoteSelector.h"

#include "framework/controls/NumericUpDown.h"

#include <cmath>

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LMidiNoteSelector::Initialize";
constexpr double kHighestNote = 127.0;

} // namespace

LMidiNoteSelector::LMidiNoteSelector(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel(parent, name)
{
}

LMidiNoteSelector::~LMidiNoteSelector() = default;

SVRESULT LMidiNoteSelector::ShowTableEntry(const RCPtr<LStringTable>& table, int32_t index,
                                           const RCPtr<LControl>& label)
{
    WideString text;
    if (!label || !GetSortedEntryText(table, index, text))
        return E_FAIL;
    label->SetText(text);
    return S_OK;
}

double LMidiNoteSelector::SetValue(double value)
{
    const RCPtr<LControl> keep(this);
    double own = value;
    if (numberBox)
        own = numberBox->SetValue(value);
    const double stored = LControl::SetValue(own);
    UpdateNames();
    return stored;
}

SVRESULT LMidiNoteSelector::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result) || !tableMade)
        return result;
    noteLabel = FindChildAs<LControl>(*this, kNoteLabelName);
    octaveLabel = FindChildAs<LControl>(*this, kOctaveLabelName);
    numberBox = FindChildAs<LNumericUpDown>(*this, kNumberBoxName);
    if (numberBox)
        numberBox->SetValueRange(0.0, kHighestNote, 0);
    SetValueRange(0.0, kHighestNote, 0);
    UpdateNames();
    RegisterOrThrow(&LMidiNoteSelector::OnValueChange, RCPtr<LControl>(numberBox), u"NID_VALUE_CHANGE",
                    kInitializeFunction);
    return result;
}

int LMidiNoteSelector::OnValueChange(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    if (!numberBox)
        return 1;
    const double number = numberBox->GetMappedValue(numberBox->GetValue());
    SetValue(GetNormalizedValue(number));
    UpdateNames();
    return 1;
}

void LMidiNoteSelector::UpdateNames()
{
    const double mapped = GetMappedValue(GetValue());
    if (!std::isfinite(mapped) || mapped < 0.0)
        return;
    const int32_t note = int32_t(std::trunc(mapped));
    if (noteLabel)
        ShowTableEntry(noteLabel->GetStringTable(), note % 12, noteLabel);
    if (octaveLabel)
        ShowTableEntry(octaveLabel->GetStringTable(), note / 12, octaveLabel);
}

void CreateMidiNoteSelector(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LMidiNoteSelector>(out, parent, descriptor);
}

} // namespace SV
