/*
 * Shows a number box's value as a note name and an octave, each text taken from the string table
 * of the label that displays it. Initialize finds the labels and the number box, sets the range,
 * fills in the names once and only then listens for changes. UpdateNames can run with either label
 * missing.
 */
#include "editor/panels/shared/MidiNoteSelector.h"

#include <cmath>

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LMidiNoteSelector::Initialize";

} // namespace

LMidiNoteSelector::LMidiNoteSelector(const RCPtr<LControl>& parent, const WideString& name)
    : TNumberBoxSelector(parent, name)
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

SVRESULT LMidiNoteSelector::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    // Without a handler table the base result is returned unchanged and no child is looked up.
    if (IsFailedResult(result) || !tableMade)
        return result;
    noteLabel = FindChildAs<LControl>(*this, kNoteLabelName);
    octaveLabel = FindChildAs<LControl>(*this, kOctaveLabelName);
    FindNumberBox();
    SetValueRange(0.0, kHighestNumber, 0);
    UpdateNames();
    ListenToNumberBox(kInitializeFunction);
    return result;
}

void LMidiNoteSelector::UpdateNames()
{
    const double mapped = GetMappedValue(GetValue());
    // A NaN or infinity has no valid integer conversion, and a negative note would give a negative
    // table index.
    if (!std::isfinite(mapped) || mapped < 0.0)
        return;
    // The fraction is dropped: 61.9 becomes 61, giving note entry 1 and octave entry 5.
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
