/*
 * Keeps the number of visible program selectors in step with the cycle's length: a value at offset
 * 0 reaches ValueShown, which turns it into a length for ShowCyclePrograms.
 */
#include "editor/panels/daw/ProgramCycleEditPanel.h"

namespace SV
{

LProgramCycleEditPanel::LProgramCycleEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TSelectorRowPanel<LProgramCycleEditPanel, IProgramCycleMode, 5>(parent, name)
{
}

LProgramCycleEditPanel::~LProgramCycleEditPanel() = default;

void LProgramCycleEditPanel::InitializeOwn()
{
    ShowCyclePrograms(1);
}

void LProgramCycleEditPanel::ShowCyclePrograms(int32_t n)
{
    ShowCycleChildren({GetProgram(0).Get(), GetProgram(1).Get(), GetProgram(2).Get(), GetProgram(3).Get()},
                      n);
}

void LProgramCycleEditPanel::Bound(int32_t /*firstParamID*/)
{
    // A stored type of 1 is displayed as 2, the cycle's real length.
    if (GetType())
        GetType()->SetValueOffset(kTypeValueOffset);
}

void LProgramCycleEditPanel::ValueShown(int64_t offset, const Variant& value)
{
    // Values at offsets 1 to 4 are program numbers and leave visibility alone.
    if (offset == 0)
        ShowCyclePrograms(CycleLengthOf(value));
}

void CreateProgramCycleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LProgramCycleEditPanel>(out, parent, descriptor);
}

} // namespace SV
