// LUserPresetPadNoteEditPanel: the note mode of a user-preset pad
// ("PresetEditor.PadNoteEditPanel", the pad edit panel's page "note"), the
// twin of the model's IUserPresetPadNoteMode block of six ids.
//
// Children (one-parameter controls), by offset:
//   +0 "note"          note number 0..127 (the note selector's number box
//                      "note" -> "parameterControl" -> "numericUpDown" is
//                      opened to 0..127);
//   +1 "on"            velocity of the note-on;
//   +2 "off"           velocity of the note-off;
//   +3 "mode"          "Latch Off" (0) or "Latch On" (1);
//   +4 "noteRepeat"    "Off" / "On", hidden by the skin;
//   +5 "timeDivision"  "1/4" to "1/32 Triplets", hidden by the skin.
// The hidden two take and keep their values all the same.  A missing child
// (or a missing number box) is skipped: its offset stays taken and shows
// nothing.
//
// User-interface thread only.
#pragma once

#include "device/generated/UserPresetPadNoteMode.h"
#include "editor/panels/shared/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LUserPresetPadNoteEditPanel : public TModulePanel<LUserPresetPadNoteEditPanel>, public IUserPresetPadNoteMode
{
public:
    static constexpr const char16_t* kNoteName = u"note";
    static constexpr const char16_t* kOnName = u"on";
    static constexpr const char16_t* kOffName = u"off";
    static constexpr const char16_t* kModeName = u"mode";
    static constexpr const char16_t* kNoteRepeatName = u"noteRepeat";
    static constexpr const char16_t* kTimeDivisionName = u"timeDivision";

    LUserPresetPadNoteEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then the six
    // children and the note number box (opened to 0..127), each when there.
    // The base result.
    SVRESULT Initialize() override;

    // Stores the placement; binds the six children to first + 0..5.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetNote() const noexcept { return note; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetOn() const noexcept { return on; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetOff() const noexcept { return off; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetNoteRepeat() const noexcept { return noteRepeat; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetTimeDivision() const noexcept { return timeDivision; }
    const RCPtr<LControl>& GetNoteNumberBox() const noexcept { return noteNumberBox; }

protected:
    ~LUserPresetPadNoteEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> off;
    RCPtr<LVariantBufferSetterParameterPanel> on;
    RCPtr<LVariantBufferSetterParameterPanel> note;
    RCPtr<LVariantBufferSetterParameterPanel> mode;
    RCPtr<LVariantBufferSetterParameterPanel> noteRepeat;
    RCPtr<LVariantBufferSetterParameterPanel> timeDivision;
    RCPtr<LControl> noteNumberBox;
};

void CreateUserPresetPadNoteEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                      const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
