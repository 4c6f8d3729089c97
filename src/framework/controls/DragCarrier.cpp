// The drag carriers: arming the drag on a press, noting the movement, and
// leaving the parent at the end of a drag.
#include "framework/controls/DragCarrier.h"

namespace SV
{

LDragCarrier::LDragCarrier(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

SVRESULT LDragCarrier::PostInitialize()
{
    SetNotFocusable(true);
    SetVisible(true);
    return S_OK;
}

SVRESULT LDragCarrier::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    if ((param->newMask & kConditionLeftDown) != 0 && (param->oldMask & kConditionLeftDown) == 0)
    {
        moved = false;
        SetDragMode(1, 0x3u);
        SetDragThreshold(0);
    }
    return S_OK;
}

SVRESULT LDragCarrier::DragMove(const RCPtr<LPointWithModifiersParam>& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::DragMove(param);
    // A carried control follows the pointer without limits: any offset is
    // the pointer's movement.
    if (dragMode == 1 && leftDrag && (dragOffset.x != 0 || dragOffset.y != 0))
        moved = true;
    return result;
}

SVRESULT LDragCarrier::EndDrag()
{
    const RCPtr<LControl> keep(this);
    const bool carried = moved;
    moved = false;

    // A press released where it was is no drag: nothing is dropped.
    if (!carried && dragMode == 1)
    {
        if (const RCPtr<LControl> target = dropTarget)
        {
            dropTarget = nullptr;
            target->StopFlickScroll(0);
            target->StopFlickScroll(1);
            target->OnDragLeave(keep);
        }
    }

    // Put back and handed to the accepting control.
    const SVRESULT result = LControl::EndDrag();

    // Then it leaves its parent (hidden now, detached on the next idle
    // pass), whatever the target made of it.  At the top of a window there
    // is nothing to leave.
    if (carried)
    {
        if (const RCPtr<LControl> owner = parent)
            owner->DeferRemoveChild(keep);
    }
    return result;
}

LDropper::~LDropper()
{
    payload = nullptr;
}

void CreateFileDropper(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LFileDropper>(out, parent, descriptor);
}

void CreateDropper(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LDropper>(out, parent, descriptor);
}

} // namespace SV
