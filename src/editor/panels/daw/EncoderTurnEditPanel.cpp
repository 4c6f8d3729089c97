/*
 * Builds the turn page and gives typed access to its five mode pages. Each getter asks PageAs for
 * the page under one entry of kPageNames, cast to the interface of that mode's block.
 */
#include "editor/panels/daw/EncoderTurnEditPanel.h"

namespace SV
{

LEncoderTurnEditPanel::LEncoderTurnEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModePagePanel<LEncoderTurnEditPanel, IEncoderTurn>(parent, name)
{
}

LEncoderTurnEditPanel::~LEncoderTurnEditPanel() = default;

// The index into kPageNames equals the mode byte, here 0 for "ccRelative". Reordering that table
// would make this getter and its four siblings look up the wrong page.
RCPtr<IEncoderRelativeMessageMode> LEncoderTurnEditPanel::GetRelativeMessageMode()
{
    return PageAs<IEncoderRelativeMessageMode>(kPageNames[0]);
}

RCPtr<ICCCycleMode> LEncoderTurnEditPanel::GetCCCycleMode()
{
    return PageAs<ICCCycleMode>(kPageNames[1]);
}

RCPtr<IEncoderCCIncDecMode> LEncoderTurnEditPanel::GetCCIncDecMode()
{
    return PageAs<IEncoderCCIncDecMode>(kPageNames[2]);
}

RCPtr<IProgramCycleMode> LEncoderTurnEditPanel::GetProgramCycleMode()
{
    return PageAs<IProgramCycleMode>(kPageNames[3]);
}

RCPtr<IEncoderProgramIncDecMode> LEncoderTurnEditPanel::GetProgramIncDecMode()
{
    return PageAs<IEncoderProgramIncDecMode>(kPageNames[4]);
}

void CreateEncoderTurnEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderTurnEditPanel>(out, parent, descriptor);
}

} // namespace SV
