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
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LProgramCycleEditPanel : public TSelectorRowPanel<LProgramCycleEditPanel, IProgramCycleMode, 5>
{
public:
    static constexpr const char16_t* kTypeName = u"type";
    static constexpr const char16_t* kProgramNames[4] = {u"program1", u"program2", u"program3", u"program4"};
    static constexpr double kTypeValueOffset = 1.0;

    // Looked up "type", "program1" to "program4"; after them only
    // "program1" is shown.
    static constexpr SelectorSlot kSelectorSlots[] = {{kTypeName, 0},
                                                      {kProgramNames[0], 1},
                                                      {kProgramNames[1], 2},
                                                      {kProgramNames[2], 3},
                                                      {kProgramNames[3], 4}};
    static constexpr int32_t kNumberBoxOffset = -1;
    static constexpr const char* kInitializeFunction = "LProgramCycleEditPanel::Initialize";

    LProgramCycleEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // Shows the first n programs for n from 1 to 4; any other n changes
    // nothing.
    virtual void ShowCyclePrograms(int32_t n);

    const RCPtr<LVariantBufferSetterParameterPanel>& GetType() const noexcept { return Selector(0); }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetProgram(int32_t k) const noexcept
    {
        return Selector(k + 1);
    }

protected:
    ~LProgramCycleEditPanel() override;

    // Only "program1" shown.
    void InitializeOwn() override;
    // The type shows its value with the display offset 1.
    void Bound(int32_t firstParamID) override;
    // The type (+0) chooses the programs shown.
    void ValueShown(int64_t offset, const Variant& value) override;
};

void CreateProgramCycleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
