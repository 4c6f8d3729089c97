// LSlider ("Framework.Slider"): a panel whose value is shown by a thumb that
// moves along a straight track, and LCenteredSlider
// ("Framework.CenteredSlider"), a slider whose two range-bound children follow
// the thumb's centre.
//
// The skin gives the slider two markers, "thumbStart" (where the thumb stands
// at value 0) and "thumbEnd" (value 1).  The slider hides both and makes the
// visible thumb, a child "thumb", as a copy of "thumbStart".  The track may be
// vertical, horizontal or diagonal; which one the rounded marker positions
// tell: markers on the same pixel column (or under a pixel apart) make a
// vertical track, on the same row a horizontal one, markers on the same pixel
// no track at all.
//
// The user drags the thumb (the value follows the thumb's place on the
// track), clicks on the track (one page step of 0.1 toward the pointer, or
// straight to the pointer when it lies within a page step), holds the button
// on the track (steps after 0.3 s, then every 0.1 s while the pointer is over
// the slider), turns the wheel or presses the arrow keys (one unit of the
// mapped range, 0..127 unless set otherwise).  While the thumb is dragged,
// values set from outside wait and the last one is taken when the drag ends.
//
// Notifications, sent synchronously from the slider:
//   "NID_VALUE_CHANGE"           every value change (LValueParam), and once
//                                more at a drag's end with sendValueOnRelease;
//   "NID_VALUE_CHANGE_CAPTURE"   LHolder<bool>: true when a thumb drag begins,
//                                false when it ends;
//   "NID_VALUE_CHANGE_KEY_DOWN"  the LKeyParam of the first arrow press of a
//                                hold;
//   "NID_VALUE_CHANGE_KEY_UP"    the LKeyParam of an arrow release, or no
//                                parameter when the focus leaves the slider
//                                while an arrow is held.
//
// Points: the markers and the thumb lie in the slider's content coordinates
// (where its children's frames are); pointer points arrive in the slider's
// own coordinates and are taken into the content coordinates first.
//
// A slider without a marker keeps and takes values but moves nothing; no
// value or position ever becomes a number that is not finite.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Panel.h"
#include "framework/runtime/NotificationHandler.h"

#include "framework/controls/ValueKeys.h"

#include <cstdint>

namespace SV
{

class LSlider : public LPanel
{
public:
    // What the markers make of the track.
    enum class TrackKind : int32_t
    {
        None,       // a marker is missing, or both stand on one pixel
        Vertical,   // one pixel column (or under a pixel apart across)
        Horizontal, // one pixel row
        Diagonal,
    };

    // The looks.
    static constexpr int32_t kLookNormal = 0;
    static constexpr int32_t kLookFocused = 1;
    static constexpr int32_t kLookDisabled = 2;

    LSlider(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The slider's own virtual operations, in table order.

    // Stores the value as the control does (clamped to 0..1, "NID_VALUE_CHANGE"
    // when it changed), places the thumb and returns the value.  Never
    // deferred: the drag and the track steps change the value through here.
    virtual double SetSliderValue(double value);
    // The value for the thumb's place on the track; nothing without a thumb
    // or without a track.
    virtual void SetValueFromThumb();
    // Places the thumb for the value: S + (E - S) x value (its square root
    // under the square law), each product rounded half away from zero, S and
    // E the markers' rounded positions.  Nothing while dragging or without
    // the thumb or a marker.
    virtual void UpdateThumbPosition();
    // The thumb position on the track nearest to the pointer point (x, y)
    // less the grab point: the pointer's y on a vertical track, its x on a
    // horizontal one, its projection onto the line on a diagonal one, held
    // within the rectangle of the markers' rounded positions.  Without a
    // track, the thumb's own position.
    virtual PointT<int32_t> ConstrainThumbPoint(int32_t x, int32_t y);
    // The distance of (x, y) from thumbStart's position over the track's
    // length (both unrounded); under the square law the ratio of the squared
    // distances.  Not clamped; 0 without a track.
    virtual double GetTrackFraction(int32_t x, int32_t y);
    // The stored normalised value.
    virtual double GetSliderValue();

    // =========================================================================
    // LControl operations.

    // While dragging: kept as the deferred value (applied at the drag's end),
    // the value unchanged.  Otherwise SetSliderValue.  A value that is not
    // finite changes nothing.  The current value.
    double SetValue(double value) override;
    // The scroll view's step; then the thumb is placed (without a thumb, a
    // child "thumb" is taken as the thumb).
    SVRESULT EndClientChange() override;
    // Holding the left button on the track starts and ends the auto-repeat
    // (the slider's own left drag); otherwise the look follows the focus and
    // the enabled state, and losing the focus ends a held arrow.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // One unit of the mapped range up (away from the user; right) or down;
    // 0.  A disabled slider passes the wheel on (1).
    SVRESULT OnMouseWheel(LMouseWheelParam& param) override;
    SVRESULT OnMouseWheelHorizontal(LMouseWheelParam& param) override;
    // A click on the track: one step toward the pointer; then the reset when
    // it is enabled and the click ends a double click or Ctrl is held.
    SVRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    // The arrows (no modifiers) step the value by one mapped unit; arrow
    // releases end the hold.  Any other key goes on as in a panel.
    SVRESULT OnChildKeyUnhandled(const RCPtr<LKeyParam>& key) override;
    // The same arrows when the slider holds the focus itself (it has no
    // thumb); any other key as in a panel.
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The auto-repeat's steps, while the pointer is over the enabled slider.
    SVRESULT OnIdle() override;
    // The panel's steps (E_FAIL when they fail), the markers, the thumb, the
    // range 0..127 and a drag threshold of 0.  E_FAIL when a marker is
    // missing (the slider then moves nothing).
    SVRESULT Initialize() override;
    // A child without descriptor is taken only when it is the thumb, which
    // gets a descriptor made from "thumbStart" again (E_FAIL otherwise);
    // anything else as a control.
    SVRESULT AddChild(const RCPtr<LControl>& child,
                      const RCPtr<LControlDescriptor>& childDescriptor) override;
    // Hides the markers, measures the thumb offset and places the thumb.
    SVRESULT PostInitialize() override;
    // A new skin for a living slider: the thumb, which the skin does not
    // name, comes back with a descriptor from the new "thumbStart".
    SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // =========================================================================
    // Handlers of the thumb's notifications.

    // "NID_MOUSE_MOVE" while dragging: the thumb goes to the constrained
    // pointer and the value follows.  0.
    int OnThumbMouseMove(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);
    // "NID_LEFT_CLICK": the reset (when enabled) on a double click or with
    // Ctrl.  0.
    int OnThumbLeftClick(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);
    // "NID_LEFT_DRAG_CONDITION_CHANGE": the drag begins or ends.  0.
    int OnThumbDragConditionChange(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification);

    // =========================================================================
    // Readers and settings.

    TrackKind GetTrackKind() const;
    const RCPtr<LControl>& GetThumb() const noexcept { return thumb; }
    const RCPtr<LControl>& GetThumbStart() const noexcept { return thumbStart; }
    const RCPtr<LControl>& GetThumbEnd() const noexcept { return thumbEnd; }
    bool IsDragging() const noexcept { return dragging; }
    const PointT<int32_t>& GetGrabPoint() const noexcept { return grabPoint; }
    double GetPageStep() const noexcept { return pageStep; }
    bool IsAutoRepeatActive() const noexcept { return autoRepeatActive; }
    double GetDeferredValue() const noexcept { return deferredValue; }
    bool IsArrowKeyHeld() const noexcept { return arrowKeys.IsHeld(); }
    const PointT<int32_t>& GetThumbOffset() const noexcept { return thumbOffset; }
    bool IsSquareLaw() const noexcept { return squareLaw; }
    bool IsResetOnDoubleClick() const noexcept { return resetOnDoubleClick; }
    double GetResetValue() const noexcept { return resetValue; }
    // The track follows the square root of the value.
    void SetSquareLaw(bool on);
    // A double click (or a click with Ctrl) sets value; a value that is not
    // finite is refused (nothing changes).
    void SetDoubleClickReset(bool on, double value);

    // The drag's end also sends "NID_VALUE_CHANGE" (the combo slider's
    // slider).
    bool sendValueOnRelease = false;

protected:
    // Releases the handler table, the thumb and the markers, then the panel.
    ~LSlider() override;

    // The markers' rounded positions; false without both markers.
    bool GetMarkerPoints(PointT<int32_t>& start, PointT<int32_t>& end) const;
    // A point of the slider's own coordinates in its content coordinates.
    PointT<int32_t> ToContent(const PointT<int32_t>& point);
    // One track step toward p (content coordinates); nothing without a track.
    void StepTowardPoint(const PointT<int32_t>& p);
    // Moves the thumb's top left to point through its layout.
    void MoveThumbTo(const PointT<int32_t>& point);
    // The thumb's descriptor: thumbStart's with a copy of its layout that
    // takes the focus in tab order, is undocked and stands by its absolute
    // position in the content area.
    RCPtr<LControlDescriptor> MakeThumbDescriptor() const;
    // Creates the thumb from thumbStart and wires it.
    void CreateThumb();
    // Registers the thumb handlers and makes the thumb hold its pressed look.
    void WireThumb();
    // Drops the thumb handlers' registrations.
    void UnwireThumb();
    // The arrow keys: true when key was one (and is used).
    bool HandleArrowKey(const RCPtr<LKeyParam>& key);
    // Ends a held arrow without a key (focus loss, skin change).
    void ReleaseArrowKey();
    // Shows look, when the slider has it (else look 0).
    void ShowLook(int32_t look);
    // The step of a key or the wheel: the mapped value plus delta.
    void StepMapped(double delta);
    double Now() const;

    RCPtr<LNotificationHandler<LSlider>> sliderHandler;
    RCPtr<LControl> thumb;
    RCPtr<LControl> thumbStart;
    RCPtr<LControl> thumbEnd;
    bool dragging = false;
    PointT<int32_t> grabPoint;
    double pageStep = 0.1;
    bool autoRepeatActive = false;
    double lastRepeatTime = 0;
    double timeToNextStep = 0;
    double resetValue = 0;
    bool resetOnDoubleClick = false;
    double deferredValue = -1.0;
    bool applyDeferredValue = true;
    ValueStepKeys arrowKeys;
    bool squareLaw = false;
    PointT<int32_t> thumbOffset;
    // Set while a new skin is applied: the base's PostInitialize waits.
    bool reapplying = false;
};

class LCenteredSlider : public LSlider
{
public:
    LCenteredSlider(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The centered slider's own virtual operation.

    // Along a horizontal track, the X position of each range-bound child
    // becomes the thumb's centre; along a vertical track its Y position.  A
    // diagonal track (or none) moves neither.  Throws "Runtime Error" ("Null
    // Pointer", "Thumb Child was not created.") without a thumb.
    virtual void SetBoundsPosFromThumbPos();

    // =========================================================================
    // Operations.

    // The slider's steps (E_FAIL when they fail), the bounds "lowRangeBounds"
    // and "highRangeBounds" (and their "fill") out of hit testing, and the
    // bounds placed.
    SVRESULT Initialize() override;
    // The slider's, then the bounds (when there is a thumb).
    double SetSliderValue(double value) override;
    void UpdateThumbPosition() override;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // The thumb's "NID_MOUSE_MOVE": the bounds follow.  0, so that the
    // slider's own handler runs too.
    int OnThumbMoved(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    const RCPtr<LControl>& GetLowRangeBounds() const noexcept { return lowRangeBounds; }
    const RCPtr<LControl>& GetHighRangeBounds() const noexcept { return highRangeBounds; }

protected:
    ~LCenteredSlider() override;

    RCPtr<LNotificationHandler<LCenteredSlider>> centeredHandler;
    RCPtr<LControl> lowRangeBounds;
    RCPtr<LControl> highRangeBounds;
};

// The create functions.
void CreateSlider(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                  const RCPtr<LControlDescriptor>& descriptor);
void CreateCenteredSlider(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                          const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
