#include "editor/view/DeviceViewPageHolder.h"

#include "framework/controlbase/InputParams.h"

namespace SV
{

LDeviceViewPageHolder::LDeviceViewPageHolder(const RCPtr<LControl>& parent, const WideString& name)
    : LScrollView(parent, name)
{
}

LDeviceViewPageHolder::~LDeviceViewPageHolder() = default;

SVRESULT LDeviceViewPageHolder::Initialize()
{
    const SVRESULT result = LScrollView::Initialize();
    if (IsFailedResult(result))
        return result;
    SetAutoClientExtent(3, 0, 0);
    return result;
}

SVRESULT LDeviceViewPageHolder::OnMouseWheel(LMouseWheelParam& param)
{
    if ((param.modifiers & kMouseModShift) == 0)
        return LScrollView::OnMouseWheel(param);
    const bool hShown = IsScrollBarShown(0);
    if (!hShown && !IsScrollBarShown(1))
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    StepBar(hShown ? hBar : vBar, param.direction == kWheelTowardsUser, false);
    return S_OK;
}

void CreateDeviceViewPageHolder(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LDeviceViewPageHolder>(out, parent, descriptor);
}

} // namespace SV
