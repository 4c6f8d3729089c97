// LMidiNoteSelector: a MIDI note number (0 to 127) with its note name and
// octave ("PresetEditor.Control.NoteSelector", also registered as
// "PresetEditor.Control.ZoneNoteSelector").  It stands as the
// "parameterControl" of a one-parameter control: to its owner it is one
// valued control (range 0..127) whose "NID_VALUE_CHANGE" reports the
// user's edits in its number box.
//
// Children: "numericUpDown" (the number box), "noteNameLabel" and
// "octaveNameLabel".  The names come from the labels' own tables, entry
// n mod 12 ("C" ... "B") and n div 12 ("(-2)" ... "(8)") in sorted order:
// note 60 reads "C" "(3)".  A missing child is skipped: without the number
// box the selector still keeps its own value and names.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/NumberBoxSelectorBase.h"

namespace SV
{

class LControlDescriptor;

class LMidiNoteSelector : public TNumberBoxSelector<LMidiNoteSelector>
{
public:
    static constexpr const char16_t* kNoteLabelName = u"noteNameLabel";
    static constexpr const char16_t* kOctaveLabelName = u"octaveNameLabel";

    LMidiNoteSelector(const RCPtr<LControl>& parent, const WideString& name);

    // Entry index (sorted order) of the table shown in label; 0, or E_FAIL
    // (the label keeps its text) when the table has no such entry.
    virtual SVRESULT ShowTableEntry(const RCPtr<LStringTable>& table, int32_t index, const RCPtr<LControl>& label);

    // The panel's steps, the handler table (the base result without one),
    // the children, the ranges 0..127, the names, the number box's handler
    // ("Failed Result" LMidiNoteSelector::Initialize when it fails).
    SVRESULT Initialize() override;

    const RCPtr<LControl>& GetNoteLabel() const noexcept { return noteLabel; }
    const RCPtr<LControl>& GetOctaveLabel() const noexcept { return octaveLabel; }

protected:
    friend class TNumberBoxSelector<LMidiNoteSelector>;

    ~LMidiNoteSelector() override;

    // The note and octave names of the selector's own value.
    void UpdateNames();

    RCPtr<LControl> noteLabel;
    RCPtr<LControl> octaveLabel;
};

void CreateMidiNoteSelector(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
