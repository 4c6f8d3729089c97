// LNoteEditPanel: the note mode of a button, clip button or DAW pad
// ("PresetEditor.NoteEditPanel"), the twin of the model's INoteMode block.
//
// Children (one-parameter controls, each required), by offset:
//   +0 "note"         note number 0..127 with its name and octave (the note
//                     selector's number box "note" -> "parameterControl" ->
//                     "numericUpDown" is opened to 0..127);
//   +1 "onVelocity"   velocity of the note-on;
//   +2 "offVelocity"  velocity of the note-off;
//   +3 "mode"         "Latch Off" (0) or "Latch On" (1).
// A missing child throws "Cannot find child NAME"
// (LNoteEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/NoteMode.h"
#include "editor/panels/shared/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LNoteEditPanel : public TModulePanel<LNoteEditPanel>, public INoteMode
{
public:
    static constexpr const char16_t* kNoteName = u"note";
    static constexpr const char16_t* kOnVelocityName = u"onVelocity";
    static constexpr const char16_t* kOffVelocityName = u"offVelocity";
    static constexpr const char16_t* kModeName = u"mode";

    LNoteEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then
    // "offVelocity", "onVelocity", "note", "mode" and the note number box
    // (opened to 0..127), each required.  The base result.
    SVRESULT Initialize() override;

    // Stores the placement; binds "note", "onVelocity", "offVelocity",
    // "mode" to first + 0..3.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetNote() const noexcept { return note; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetOnVelocity() const noexcept { return onVelocity; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetOffVelocity() const noexcept { return offVelocity; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }
    const RCPtr<LControl>& GetNoteNumberBox() const noexcept { return noteNumberBox; }

protected:
    ~LNoteEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> offVelocity;
    RCPtr<LVariantBufferSetterParameterPanel> onVelocity;
    RCPtr<LVariantBufferSetterParameterPanel> note;
    RCPtr<LVariantBufferSetterParameterPanel> mode;
    RCPtr<LControl> noteNumberBox;
};

void CreateNoteEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
