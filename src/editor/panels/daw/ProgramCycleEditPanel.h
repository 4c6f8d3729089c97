// LProgramCycleEditPanel: the program cycle mode of a button, clip button,
// user pad or encoder turn ("PresetEditor.ProgramCycleEditPanel"), the twin
// of the model's IProgramCycleMode block: each press sends the next of up
// to four program numbers.
//
// Children (one-parameter controls, each required), by offset:
//   +0 "type"                        the cycle's length less one: the combo
//                                    box with the display offset 1 ("2
//                                    Values" to "4 Values" are 1 to 3);
//   +1 to +4 "program1" to "program4"  the program numbers.
// A missing child throws "Cannot find child NAME"
// (LProgramCycleEditPanel::Initialize).
//
// Shown programs: after Initialize only "program1"; a type value from the
// engine (byte b, read unsigned) shows the first b + 1 programs when that
// is 1 to 4 and changes nothing otherwise.
//
// User-interface thread only.
#pragma once

#include "device/generated/ProgramCycleMode.h"
#include "editor/panels/daw/ModulePanel.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LProgramCycleEditPanel : public TModulePanel<LProgramCycleEditPanel>, public IProgramCycleMode
{
public:
    static constexpr const char16_t* kTypeName = u"type";
    static constexpr const char16_t* kProgramNames[4] = {u"program1", u"program2", u"program3", u"program4"};
    static constexpr double kTypeValueOffset = 1.0;

    LProgramCycleEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then "type",
    // "program1" to "program4" (each required), only "program1" shown.  The
    // base result.
    SVRESULT Initialize() override;

    // Shows the first n programs for n from 1 to 4; any other n changes
    // nothing.
    virtual void ShowCyclePrograms(int32_t n);

    // Stores the placement; binds "type" +0 (with the display offset 1) and
    // the programs +1 to +4.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; the type also chooses the
    // programs shown.  0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetType() const noexcept { return type; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetProgram(int32_t k) const noexcept { return programs[k]; }

protected:
    ~LProgramCycleEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> type;
    RCPtr<LVariantBufferSetterParameterPanel> programs[4];
};

void CreateProgramCycleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
