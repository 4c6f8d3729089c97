// LKnob ("Framework.Knob"): a rotary control drawn as a filmstrip.
//
// The looks of the knob's skin are the frames of its image at evenly spaced
// values: the leading looks up to the first empty entry are the frames
// (frame 0 for value 0 up to the last frame for value 1), and the knob shows
// the frame nearest to its value.  After the empty entry may come a focus
// overlay look and then a disabled overlay look; the bitmap of their client
// part is laid over every frame while the knob has the focus, or while it
// is disabled (the disabled overlay wins over the focus overlay).
//
// The user changes the value by dragging with the left button:
//   - linearly (the default): right and up raise the value, left and down
//     lower it; a move mostly along one axis of a diagonal drag is damped to
//     that axis; "LINEAR_GESTURE_FULL_RANGE" pixels of travel sweep the
//     whole range (by default about 128, a whole number of pixels per
//     frame), and the value is quantised to that many steps.  Holding Ctrl
//     makes the drag finer by "FINE_ADJUST_MULTIPLIER" (0.25 by default);
//   - radially, when the skin gives "RADIAL_GESTURE_START_ANGLE" or
//     "RADIAL_GESTURE_END_ANGLE" (degrees clockwise from straight up; the
//     value runs from the start to the end angle clockwise): the value
//     follows the pointer's angle around the knob's centre, from the press
//     on.  Between the end and the next start lies a dead zone whose nearer
//     end the value takes.
// The arrow keys (no modifiers) and the wheel step the value by one unit of
// the mapped range (0..127).  While the knob is dragged, values set from
// outside wait, and the last one in 0..1 is taken when the drag ends.
//
// Notifications, sent synchronously from the knob:
//   "NID_VALUE_CHANGE"           every value change (LValueParam); once more
//                                at a drag's end with send-value-on-release;
//   "NID_VALUE_CHANGE_CAPTURE"   LHolder<bool>: true when a drag begins,
//                                false when it ends;
//   "NID_VALUE_CHANGE_KEY_DOWN"  the LKeyParam of the first arrow press of a
//                                hold;
//   "NID_VALUE_CHANGE_KEY_UP"    the LKeyParam of an arrow release, or no
//                                parameter when the focus leaves the knob
//                                while an arrow is held.
//
// A knob without frames shows nothing and has no default drag range; a
// linear range of 1 pixel or less makes no linear step; no value, angle or
// step ever becomes a number that is not finite.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/render/Bitmap.h"

#include "framework/controls/ValueKeys.h"

#include <cstdint>

namespace SV
{

class LKnob : public LControl
{
public:
    // The create parameters.
    static constexpr char16_t kLinearFullRangeParam[] = u"LINEAR_GESTURE_FULL_RANGE";
    static constexpr char16_t kStartAngleParam[] = u"RADIAL_GESTURE_START_ANGLE";
    static constexpr char16_t kEndAngleParam[] = u"RADIAL_GESTURE_END_ANGLE";
    static constexpr char16_t kFineAdjustParam[] = u"FINE_ADJUST_MULTIPLIER";
    // The fine-adjust multiplier when none (or none usable) is given.
    static constexpr double kDefaultFineAdjust = 0.25;

    LKnob(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // Helpers.

    // The angle in degrees brought into [0, 360); an angle that is not
    // finite reads 0.
    static double NormalizeAngle(double degrees);
    // The distance sqrt(dx^2 + dy^2) and the angle atan2(dy, dx) in radians.
    static void ToPolar(double dx, double dy, double& distance, double& angle);

    // The radial gesture: the value for the angle of point (the knob's own
    // coordinates) around the centre.  1, nothing changed, for the centre
    // itself or a fraction outside 0..1; otherwise the value is set and 0.
    SVRESULT SetValueFromAngle(const PointT<int32_t>& point);

    // =========================================================================
    // LControl operations.

    // While the knob is left-dragged: kept as the deferred value (applied at
    // the drag's end), the value unchanged.  Otherwise the control's
    // SetValue.  A value that is not finite changes nothing.  The value.
    double SetValue(double value) override;
    // Shows the frame for the value (none without frames).
    SVRESULT OnValueChanged() override;
    // The drag's begin and end, a held arrow ended by the focus leaving,
    // and the overlays following the focus and the enabled state.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // While left-dragged: the linear or the radial gesture.
    SVRESULT OnMouseMove(LPointWithModifiersParam& param) override;
    // One unit of the mapped range up (wheel away from the user; right) or
    // down; 0.  A disabled knob passes the wheel on (1).
    SVRESULT OnMouseWheel(LMouseWheelParam& param) override;
    SVRESULT OnMouseWheelHorizontal(LMouseWheelParam& param) override;
    // With the double-click reset on: a double click, or a click with Ctrl
    // that does not end a drag, sets the reset value.
    SVRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    // The arrows (no modifiers) step the value by one mapped unit; arrow
    // releases end the hold.  Any other key: 1 (not handled).
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The control's steps (a failure is returned at once), the create
    // parameters and the range 0..127.
    SVRESULT Initialize() override;
    // Counts the frames, finds the overlay looks and lays them as the state
    // asks, defaults the linear range, finds the centre and shows the frame
    // for the value.  0.  Also run when a new skin is applied.
    SVRESULT PostInitialize() override;

    // =========================================================================
    // Readers.

    bool IsRadial() const noexcept { return radial; }
    // Pixels of pointer travel for the whole range (0 or 1: no linear step).
    int32_t GetLinearFullRange() const noexcept { return linearFullRange; }
    double GetStartAngle() const noexcept { return startAngle; }
    double GetEndAngle() const noexcept { return endAngle; }
    double GetFineAdjustMultiplier() const noexcept { return fineAdjustMultiplier; }
    uint32_t GetFrameCount() const noexcept { return frameCount; }
    const PointT<int32_t>& GetLastPoint() const noexcept { return lastPoint; }
    const PointT<int32_t>& GetPreviousPoint() const noexcept { return previousPoint; }
    const PointT<int32_t>& GetCentre() const noexcept { return centre; }
    double GetDeferredValue() const noexcept { return deferredValue; }
    int32_t GetFocusLookIndex() const noexcept { return focusLookIndex; }
    int32_t GetDisabledLookIndex() const noexcept { return disabledLookIndex; }
    bool IsArrowKeyHeld() const noexcept { return arrowKeys.IsHeld(); }
    bool IsResetOnDoubleClick() const noexcept { return resetOnDoubleClick; }
    double GetResetValue() const noexcept { return resetValue; }
    bool IsApplyingDeferredValue() const noexcept { return applyDeferredValue; }
    bool IsSendingValueOnRelease() const noexcept { return sendValueOnRelease; }

protected:
    ~LKnob() override;

    // The linear gesture for a move to point.
    void DragLinear(const PointT<int32_t>& point);
    // The centre of the current look's client rectangle (of the frame
    // without a look).
    void UpdateCentre();
    // The overlay the state asks for (the disabled one while disabled, else
    // the focus one while focused, else none) laid over every frame.
    void UpdateOverlays();
    // The bitmap of the client part of look index, or null.
    RCPtr<LBitmap> OverlayBitmap(int32_t index);
    // The arrow keys: true when key was one (and is used).
    bool HandleArrowKey(const RCPtr<LKeyParam>& key);
    // The step of a key or the wheel: the mapped value plus delta, through
    // the virtual SetValue.
    void StepMapped(double delta);
    // Whether Ctrl is down by the application's key state.
    static bool IsCtrlDown();

    // Fields.
    bool radial = false;
    int32_t linearFullRange = 0;
    double startAngle = 0;
    double endAngle = 0;
    double fineAdjustMultiplier = 0;
    uint32_t frameCount = 0;
    PointT<int32_t> lastPoint;
    PointT<int32_t> previousPoint;
    PointT<int32_t> centre;
    double resetValue = 0;
    bool resetOnDoubleClick = false;
    double deferredValue = -1.0;
    bool applyDeferredValue = true;
    bool sendValueOnRelease = false;
    int32_t focusLookIndex = -1;
    int32_t disabledLookIndex = -1;
    ValueStepKeys arrowKeys;

    // The linear range as the create parameter gave it (0: the default,
    // worked out from the frames whenever they are counted).
    int32_t linearFullRangeParam = 0;
    // The bitmap now laid over the frames (null: none).
    RCPtr<LBitmap> overlayShown;
    // The last drag ended with the left release that may follow as a click.
    bool clickEndsDrag = false;
};

// The create function of "Framework.Knob".
void CreateKnob(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
