// LKnob: the create parameters, the frames and overlays, the linear and the
// radial drag, deferred values, the arrow keys and the wheel.
#include "framework/controls/Knob.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/objectbase/StringOperations.h"
#include "framework/render/Look.h"
#include "framework/render/VisualPart.h"
#include "framework/skin/SkinDescriptors.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace SV
{

namespace
{

// Degrees per radian.
constexpr double kDegreesPerRadian = 57.29577951308232;

// The default pointer travel for the whole range: about 128 pixels, a whole
// number of pixels per frame.
constexpr double kDefaultTravel = 128.0;

// A coordinate truncated toward zero and held within the 32-bit range.
int32_t TruncateToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    return int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

LKnob::LKnob(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

LKnob::~LKnob()
{
    overlayShown = nullptr;
}

// ===========================================================================
// Helpers

double LKnob::NormalizeAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative remainder comes back as 360 itself.
    if (angle >= 360.0)
        angle = 0.0;
    return angle + 0.0;
}

void LKnob::ToPolar(double dx, double dy, double& distance, double& angle)
{
    distance = std::sqrt(dx * dx + dy * dy);
    angle = std::atan2(dy, dx);
}

bool LKnob::IsCtrlDown()
{
    LFrameworkApp* app = GetFrameworkApp();
    if (!app)
        return false;
    bool down = false;
    bool toggled = false;
    app->GetKeyState(VirtualKey::kControl, down, toggled);
    return down;
}

// ===========================================================================
// Creation

SVRESULT LKnob::Initialize()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::Initialize();
    if (IsFailedResult(result))
        return result;

    double start = 0.0;
    double end = 0.0;
    double fine = 0.0;
    linearFullRangeParam = 0;
    if (const RCPtr<LStringTable> params = descriptor ? descriptor->GetCreateParams() : RCPtr<LStringTable>())
    {
        WideString text;
        if (params->GetString(kLinearFullRangeParam, text))
            linearFullRangeParam = ParseLeadingInt32(text.GetData());
        if (params->GetString(kStartAngleParam, text))
            start = ParseLeadingDouble(text.GetData());
        if (params->GetString(kEndAngleParam, text))
            end = ParseLeadingDouble(text.GetData());
        if (params->GetString(kFineAdjustParam, text))
            fine = ParseLeadingDouble(text.GetData());
    }
    // Either angle given (as it reads, before it is brought into a turn)
    // selects the radial gesture.
    radial = start != 0.0 || end != 0.0;
    startAngle = NormalizeAngle(start);
    endAngle = NormalizeAngle(end);
    // Only a finite multiplier above 0 makes a usable fine adjust.
    fineAdjustMultiplier = std::isfinite(fine) && fine > 0.0 ? fine : kDefaultFineAdjust;
    linearFullRange = linearFullRangeParam;
    SetValueRange(0.0, 127.0, 0);
    return result;
}

SVRESULT LKnob::PostInitialize()
{
    const RCPtr<LControl> keep(this);
    LControl::PostInitialize();

    // The frames: the leading looks up to the first empty entry.
    const int32_t count = looks.GetCount();
    int32_t frames = 0;
    while (frames < count && looks.Has(frames))
        ++frames;
    frameCount = uint32_t(frames);

    // After the empty entry: the focus overlay, then the disabled overlay.
    focusLookIndex = -1;
    disabledLookIndex = -1;
    if (int64_t(frames) + 1 < count && looks.Has(frames + 1))
        focusLookIndex = frames + 1;
    if (int64_t(frames) + 2 < count && looks.Has(frames + 2))
        disabledLookIndex = frames + 2;
    // The looks may be new: every frame takes the overlay again.
    overlayShown = nullptr;
    for (int32_t i = frames - 1; i >= 0; --i)
        SetLookPart(RCPtr<LBitmap>(), kResizeStretch, i, false);
    UpdateOverlays();

    // The default linear range: a whole number of pixels per frame (at
    // least one), about 128 pixels in all.  Without frames there is none.
    linearFullRange = linearFullRangeParam;
    if (!radial && linearFullRange == 0 && frames > 0)
    {
        const int32_t perFrame = std::max(1, RoundToInt32(kDefaultTravel / double(frames)));
        linearFullRange = int32_t(std::min<int64_t>(int64_t(frames) * perFrame, INT32_MAX));
    }

    UpdateCentre();
    OnValueChanged();
    return S_OK;
}

void LKnob::UpdateCentre()
{
    RectD area(0, 0, frameRect.width, frameRect.height);
    if (const RCPtr<LLook> look = GetLook(-1))
    {
        const RectL& client = look->GetClientRect();
        area = RectD(double(client.x), double(client.y), double(client.width), double(client.height));
    }
    centre = PointT<int32_t>(TruncateToInt32(area.x + area.width * 0.5),
                             TruncateToInt32(area.y + area.height * 0.5));
}

// ===========================================================================
// Frames and overlays

SVRESULT LKnob::OnValueChanged()
{
    if (frameCount == 0)
        return S_OK;
    const double v = std::clamp(value, 0.0, 1.0);
    const int32_t index = std::clamp(RoundToInt32(double(frameCount - 1) * v), 0, int32_t(frameCount - 1));
    SetLookIndex(index, true);
    return S_OK;
}

RCPtr<LBitmap> LKnob::OverlayBitmap(int32_t index)
{
    if (index < 0 || index >= looks.GetCount())
        return RCPtr<LBitmap>();
    const RCPtr<LLook>& look = looks.GetItem(unsigned(index));
    if (!look || !look->GetClientPart())
        return RCPtr<LBitmap>();
    return look->GetClientPart()->GetBitmap();
}

void LKnob::UpdateOverlays()
{
    RCPtr<LBitmap> bitmap;
    if (disabledLookIndex >= 0 && !IsEnabled(true))
        bitmap = OverlayBitmap(disabledLookIndex);
    else if (focusLookIndex >= 0 && hasFocus)
        bitmap = OverlayBitmap(focusLookIndex);
    if (bitmap.Get() == overlayShown.Get())
        return;
    overlayShown = bitmap;
    const int32_t frames = int32_t(std::min<uint32_t>(frameCount, uint32_t(looks.GetCount())));
    for (int32_t i = frames - 1; i >= 0; --i)
        SetLookPart(bitmap, kResizeStretch, i, false);
}

// ===========================================================================
// The value

double LKnob::SetValue(double newValue)
{
    if (!std::isfinite(newValue))
        return value;
    if (leftDrag)
    {
        deferredValue = newValue;
        return value;
    }
    return LControl::SetValue(newValue);
}

void LKnob::StepMapped(double delta)
{
    const RCPtr<LControl> keep(this);
    const double mapped = GetMappedValue(value) + delta;
    if (std::isfinite(mapped))
        SetValue(GetNormalizedValue(mapped));
}

SVRESULT LKnob::SetValueFromAngle(const PointT<int32_t>& point)
{
    const double dx = double(point.x) - double(centre.x);
    const double dy = double(point.y) - double(centre.y);
    if (dx == 0.0 && dy == 0.0)
        return 1;
    double distance = 0.0;
    double radians = 0.0;
    ToPolar(dx, dy, distance, radians);
    // Degrees clockwise from straight up (y grows downward).
    double a = NormalizeAngle((radians + std::numbers::pi / 2) * kDegreesPerRadian);
    const double s = startAngle;
    double e = endAngle;
    if (e <= s)
        e += 360.0;
    if (a <= s)
        a += 360.0;
    double v;
    if (s <= a && a <= e)
    {
        v = (a - s) / (e - s);
        if (!(v >= 0.0 && v <= 1.0))
            return 1;
    }
    else
    {
        // The dead zone between the end and the next start: the nearer end.
        v = a <= e + (s + 360.0 - e) * 0.5 ? 1.0 : 0.0;
    }
    const RCPtr<LControl> keep(this);
    LControl::SetValue(v);
    return S_OK;
}

// ===========================================================================
// Drags

SVRESULT LKnob::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::OnConditionsChanged(param);
    if (!param)
        return result;
    const ControlConditions gained = param->newMask & ~param->oldMask;
    const ControlConditions lost = param->oldMask & ~param->newMask;

    if ((gained & kConditionLeftDown) != 0)
        clickEndsDrag = false;

    if ((gained & kConditionLeftDrag) != 0)
    {
        // The drag begins where the press was.
        const PointT<int32_t> press =
            PointT<double>::Round(PointT<double>(param->point.x - frameRect.x, param->point.y - frameRect.y));
        lastPoint = press;
        previousPoint = press;
        clickEndsDrag = false;
        if (radial)
        {
            UpdateCentre();
            SetValueFromAngle(press);
        }
        deferredValue = -1.0;
        Send(LNotification::Create(NID_VALUE_CHANGE_CAPTURE, LHolder<bool>::Create(true)));
    }
    else if ((lost & kConditionLeftDrag) != 0)
    {
        // A click may follow the release that ended the drag: it is no
        // reset.
        clickEndsDrag = true;
        const double deferred = deferredValue;
        deferredValue = -1.0;
        if (applyDeferredValue && deferred >= 0.0 && deferred <= 1.0)
            LControl::SetValue(deferred);
        Send(LNotification::Create(NID_VALUE_CHANGE_CAPTURE, LHolder<bool>::Create(false)));
        if (sendValueOnRelease)
            Send(LNotification::Create(NID_VALUE_CHANGE, LValueParam::Create(value, GetMappedValue(value))));
    }

    // The focus leaves while an arrow is held: the hold ends.
    if ((lost & kConditionHasFocus) != 0)
        arrowKeys.Release(*this);

    if (((gained | lost) & (kConditionHasFocus | kConditionEnabled)) != 0)
        UpdateOverlays();
    return result;
}

SVRESULT LKnob::OnMouseMove(LPointWithModifiersParam& param)
{
    const SVRESULT result = LControl::OnMouseMove(param);
    if (!leftDrag)
        return result;
    const RCPtr<LControl> keep(this);
    const PointT<int32_t> point(param.x, param.y);
    if (radial)
        SetValueFromAngle(point);
    else
        DragLinear(point);
    return result;
}

void LKnob::DragLinear(const PointT<int32_t>& point)
{
    const bool fine = IsCtrlDown();
    double dx = double(int64_t(point.x) - lastPoint.x);
    double dy = double(int64_t(point.y) - lastPoint.y);
    const double ex = double(int64_t(point.x) - previousPoint.x);
    const double ey = double(int64_t(point.y) - previousPoint.y);
    const double e = ex - ey;
    previousPoint = lastPoint;
    lastPoint = point;

    // A diagonal move mostly along one axis counts along that axis only.
    if (dx > 0 && dy > 0)
    {
        if (e > 0 && dy > dx)
            dy = 0;
        else if (e < 0 && dx > dy)
            dx = 0;
    }
    else if (dx < 0 && dy < 0)
    {
        if (e > 0 && dy > dx)
            dx = 0;
        else if (e < 0 && dx > dy)
            dy = 0;
    }

    // A range of one pixel or less has no step.
    if (linearFullRange <= 1)
        return;
    const double travel = double(linearFullRange) - 1.0;
    double step = (dx - dy) / travel;
    if (fine)
        step *= fineAdjustMultiplier;
    const double n = std::clamp(value + step, 0.0, 1.0);
    if (!std::isfinite(n))
        return;
    // The value lies on a grid of 1 / steps (finer with Ctrl); a grid
    // coarser than the whole range holds only the ends.
    double steps = fine ? double(linearFullRange) / fineAdjustMultiplier - 1.0 : travel;
    double next = n;
    if (std::isfinite(steps))
    {
        steps = std::max(steps, 1.0);
        next = NearestCoordinate(steps * n) / steps;
    }
    LControl::SetValue(next);
}

// ===========================================================================
// Clicks, keys and the wheel

SVRESULT LKnob::OnLeftClick(const RCPtr<LMouseButtonParam>& param)
{
    const SVRESULT result = LControl::OnLeftClick(param);
    const bool endsDrag = clickEndsDrag;
    clickEndsDrag = false;
    if (!param || !resetOnDoubleClick || endsDrag)
        return result;
    if (param->doubleClick == 1 || (param->modifiers & kMouseModCtrl) != 0)
    {
        const RCPtr<LControl> keep(this);
        LControl::SetValue(resetValue);
    }
    return result;
}

bool LKnob::HandleArrowKey(const RCPtr<LKeyParam>& key)
{
    const RCPtr<LControl> keep(this);
    return arrowKeys.HandleArrowKey(*this, key, [this](double step) { StepMapped(step); });
}

SVRESULT LKnob::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (HandleArrowKey(key))
        return S_OK;
    return LControl::OnKeyDown(key);
}

SVRESULT LKnob::OnMouseWheel(LMouseWheelParam& param)
{
    if (!IsEnabled(true))
        return 1;
    StepMapped(ValueStepKeys::WheelStep(param, false));
    return S_OK;
}

SVRESULT LKnob::OnMouseWheelHorizontal(LMouseWheelParam& param)
{
    if (!IsEnabled(true))
        return 1;
    StepMapped(ValueStepKeys::WheelStep(param, true));
    return S_OK;
}

// ===========================================================================
// Create function

void CreateKnob(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LKnob>(out, parent, descriptor);
}

} // namespace SV
