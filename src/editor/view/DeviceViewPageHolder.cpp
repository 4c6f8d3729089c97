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

bool LDeviceViewPageHolder::GetWindowFit(PageWindowFit& fit)
{
    const PointT<double>& extent = GetClientExtent();
    if (!(extent.x > 0) || !(extent.y > 0) || !GetParent())
        return false;
    // The holder reaches from its place to the window's right and bottom
    // edges, whatever the window's size: what lies above and left of it (the
    // menu bar, the tabs) is all the window adds to the page.
    const PointT<double> at = GetOriginInRoot();
    fit.fullWidth = RoundToInt32(at.x + extent.x);
    fit.fullHeight = RoundToInt32(at.y + extent.y);
    fit.barWidth = RoundToInt32(GetBarThickness().x);
    fit.barHeight = RoundToInt32(GetBarThickness().y);
    return true;
}

void CreateDeviceViewPageHolder(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LDeviceViewPageHolder>(out, parent, descriptor);
}

} // namespace SV
