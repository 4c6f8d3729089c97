// LScrollbar: the parts, the track and the thumb.
#include "framework/controls/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

double Along(const RectD& r, int32_t axis)
{
    return axis == 0 ? r.x : r.y;
}

double Extent(const RectD& r, int32_t axis)
{
    return axis == 0 ? r.width : r.height;
}

} // namespace

LScrollbar::LScrollbar(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name)
{
    LControl::SetValueRange(0, 100, 0);
}

LScrollbar::~LScrollbar() = default;

SVRESULT LScrollbar::Initialize()
{
    if (IsFailedResult(LControl::Initialize()))
        return E_FAIL;
    thumb = nullptr;
    if (const RCPtr<LControl> channel = FindChildByName(WideString(u"channel")))
        thumb = channel->FindChildByName(WideString(u"thumb"));
    const RCPtr<LControl> dec = FindChildByName(WideString(u"dec"));
    const RCPtr<LControl> inc = FindChildByName(WideString(u"inc"));
    if (dec && inc)
    {
        const RectD& d = dec->GetFrameRect();
        const RectD& i = inc->GetFrameRect();
        orientation = (i.x - d.x <= i.y - d.y) ? 1 : 0;
    }
    EndClientChange();
    return S_OK;
}

SVRESULT LScrollbar::PostInitialize()
{
    if (thumb)
        minThumbLength = Extent(thumb->GetFrameRect(), 1 - ScrollAxis());
    EndClientChange();
    return S_OK;
}

SVRESULT LScrollbar::EndClientChange()
{
    const SVRESULT result = LControl::EndClientChange();
    if (!thumb)
        return result;
    const int32_t axis = ScrollAxis();
    if (const RCPtr<LControl> channel = FindChildByName(WideString(u"channel")))
    {
        const RectD client = channel->GetClientArea(-1);
        trackStart = 0;
        trackEnd = Extent(client, axis);
        channelOffset = Along(channel->GetFrameRect(), axis) + Along(client, axis);
    }
    UpdateThumb();
    return result;
}

void LScrollbar::UpdateThumb()
{
    if (!thumb)
        return;
    const RCPtr<LLayoutDescriptor>& thumbLayout = thumb->GetLayout();
    if (!thumbLayout)
        return;
    const int32_t axis = ScrollAxis();
    thumbLength = std::trunc(std::max(minThumbLength, (trackEnd - trackStart) * thumbProportion) + 0.5);
    SizeSpec size = thumbLayout->GetSize(axis);
    const double length = NearestCoordinate(thumbLength);
    if (size.abs != length)
    {
        size.abs = length;
        thumb->SetAxisPlacement(axis, thumbLayout->GetPosition(axis), size);
    }
    UpdateThumbPosition();
}

void LScrollbar::UpdateThumbPosition()
{
    if (!thumb || !thumb->GetLayout())
        return;
    const int32_t axis = ScrollAxis();
    const double position = NearestCoordinate((trackEnd - trackStart - thumbLength) * GetValue() + trackStart);
    if (position == Along(thumb->GetFrameRect(), axis))
        return;
    PositionSpec place = thumb->GetLayout()->GetPosition(axis);
    place.abs = position;
    thumb->SetAxisPlacement(axis, place, thumb->GetLayout()->GetSize(axis));
}

double LScrollbar::SetValue(double newValue)
{
    if (!std::isfinite(newValue))
        return GetValue();
    const RCPtr<LControl> keep(this);
    const double stored = LControl::SetValue(std::clamp(newValue, 0.0, 1.0));
    UpdateThumbPosition();
    return stored;
}

void CreateScrollbar(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LScrollbar>(out, parent, descriptor);
}

} // namespace SV
