// LUserPresetScaleEditPanel: the scale page of the user preset's keyboard
// edit panel ("PresetEditor.ScaleModeUserPresetEditPanel", page "scale"),
// the twin of the model's IUserScale block (ids 3873..3879, the last of
// the preset).  One-parameter controls by offset from the first id:
//   +0 "midiChannel"  the 22 channel items
//   +1 "scaleOnOff"   toggle 0..1
//   +2 "startNote"    "FIRST", a key (byte = item + the lowest key's note)
//   +3 "endNote"      "LAST", the same
//   +4 "split"        "Off", "On": FIRST and LAST show only while on
//   +5 "rootNote"     "C".."B"
//   +6 "scale"        "Chromatic".."Whole Tone" (16)
// A first-note or last-note value arms the deferred note-order check
// (NoteOrderCheck).  A missing child (or one of another class) throws
// "Cannot find child NAME" (LUserPresetScaleEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserScale.h"
#include "editor/panels/daw/ModulePanel.h"
#include "editor/panels/user/NoteOrderCheck.h"
#include "framework/controlbase/ScrollView.h"

#include <array>
#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LUserPresetScaleEditPanel : public TModulePanel<LUserPresetScaleEditPanel, LScrollView>,
                                  public IUserScale
{
public:
    static constexpr int32_t kStartNoteOffset = 2;
    static constexpr int32_t kEndNoteOffset = 3;
    static constexpr int32_t kSplitOffset = 4;

    LUserPresetScaleEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    SVRESULT Initialize() override;
    SVRESULT OnIdle() override;
    SVRESULT Detach() override;

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    LVariantBufferSetterParameterPanel* GetSetting(int32_t offset) const noexcept;
    const NoteOrderCheck& GetNoteOrderCheck() const noexcept { return noteOrderCheck; }

protected:
    ~LUserPresetScaleEditPanel() override;

private:
    std::array<RCPtr<LVariantBufferSetterParameterPanel>, IUserScale::OwnParamCount> settings;
    NoteOrderCheck noteOrderCheck;
};

void CreateUserPresetScaleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
