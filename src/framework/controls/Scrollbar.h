// LScrollbar: the scroll bar control ("Framework.ScrollBar"), whose "hBar"
// and "vBar" children a scroll view drives (through LScrollbarBase, the part
// of the bar the control base knows).
//
// Its parts are skin children found by name: "channel" (the track) with the
// "thumb" inside it, and the arrow buttons "dec" and "inc", whose positions
// tell a vertical bar from a horizontal one (a thumb or arrow that is not a
// button still moves or tells the orientation; only buttons repeat).  The bar moves and sizes the
// thumb through the thumb's layout: its length on the scroll axis is the
// page proportion of the track (never below the minimum length), its
// position follows the value.
//
// The arrows step the value by the line step while held (auto-repeat), a
// press in the channel beside the thumb pages at once, after 0.4 s and then
// every 0.2 s until the thumb reaches the pointer, dragging the thumb sets
// the value, and the parent's sibling keys (arrows along the bar, Page
// Up/Down on a vertical bar, Home, End; no modifiers) step it.  The bar never
// takes the focus.  Values, pending values and bounds that are not finite
// are refused.
#pragma once

#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/ScrollbarBase.h"
#include "framework/runtime/NotificationHandler.h"

#include <cmath>

namespace SV
{

class LScrollbar : public LScrollbarBase
{
public:
    // Also sets the value range to 0 .. 100, linear.
    LScrollbar(const RCPtr<LControl>& parent, const WideString& name);

    double GetLineStep() const noexcept override { return lineStep; }
    double GetPageStep() const noexcept override { return pageStep; }
    double GetPageProportion() const noexcept { return pageProportion; }
    // A step or proportion that is not finite is refused.
    void SetLineStep(double step) noexcept override
    {
        if (std::isfinite(step))
            lineStep = step;
    }
    void SetPageStep(double step) noexcept override
    {
        if (std::isfinite(step))
            pageStep = step;
    }
    void SetPageProportion(double proportion) noexcept override
    {
        if (std::isfinite(proportion))
            pageProportion = proportion;
    }

    // Sizes the "thumb" child along the track from the page proportion,
    // never below the thumb's minimum length, then places it.
    void UpdateThumbSize() override;
    // Places the thumb along the track for the value (not while dragging).
    void UpdateThumbPosition();

    // While the thumb is dragged: keeps the value as the pending value and
    // returns the current one.  Otherwise clamps to 0..1, stores as the
    // control does, and moves the thumb.  A value that is not finite changes
    // nothing.
    double SetValue(double value) override;
    // SetValue without the dragging test.
    double ApplyValue(double value);
    // The value from the thumb's position along the track; unchanged when
    // the thumb fills the track.
    void SetValueFromThumb();
    // Keeps the mapped value where the new range allows.  E_INVALIDARG (the
    // range kept) for a mode other than 0 and 1, a bound that is not finite,
    // or mode 1 with a bound at or below 0.
    SVRESULT SetValueRange(double minimum, double maximum, int32_t mode) override;
    // E_INVALIDARG when bits above the lowest byte are set; the low byte is
    // stored in any case.  Bit by bit: Up, Down, Left, Right, Page Up, Page
    // Down, Home, End.
    SVRESULT SetSiblingKeyMask(int32_t mask);
    int32_t GetSiblingKeyMask() const noexcept { return siblingKeyMask; }
    // 1 when c (along the axis, channel client coordinates) lies from the
    // track start to the thumb's start, 2 from the thumb's end to the track
    // end (bounds inclusive), else 0 (also without thumb).
    int32_t GetPagingZone(const PointT<double>& point) const;
    // The channel is hovered and the pointer's zone is the paging direction.
    bool IsPointerInPagingZone();
    void UpdatePagingHighlight();
    void ClearPagingHighlight();
    // 0 none, 1 backward, 2 forward.
    int32_t GetPagingDirection() const noexcept { return pagingDirection; }
    bool IsDragging() const noexcept { return dragging; }
    double GetPendingValue() const noexcept { return pendingValue; }
    SVRESULT OnIdle() override;
    // Measures the track from the channel's client area, then sizes and
    // places the thumb (without a thumb: nothing more than the control's).
    SVRESULT EndClientChange() override;
    // The control's steps, then finds the parts and measures the track;
    // E_FAIL when the control's steps fail.
    SVRESULT Initialize() override;
    // The thumb's size across the track becomes the minimum thumb length;
    // then the track is measured again.
    SVRESULT PostInitialize() override;

    // 1 vertical, 0 horizontal: from where "inc" lies against "dec", read
    // once the bar is long enough for both (vertical until then, and
    // without both).
    int32_t GetOrientation() const noexcept { return orientation; }
    const RCPtr<LControl>& GetThumb() const noexcept { return thumb; }
    double GetMinThumbLength() const noexcept { return minThumbLength; }
    void SetMinThumbLength(double length) noexcept { minThumbLength = length; }
    double GetThumbLength() const noexcept { return thumbLength; }
    double GetTrackStart() const noexcept { return trackStart; }
    double GetTrackEnd() const noexcept { return trackEnd; }
    double GetChannelOffset() const noexcept { return channelOffset; }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // Handlers (1 handled; OnSiblingKey and OnThumbMouseMove 0).
    int OnArrowRepeat(const RCPtr<LNotificationDistributor>& sender,
                      const RCPtr<LNotification>& notification);
    int OnSiblingKey(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    int OnChannelButtonChange(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    int OnChannelHoverChange(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    int OnThumbDragChange(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);
    int OnThumbMouseMove(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);

protected:
    ~LScrollbar() override;

    // Pages once in the paging direction.
    void PageOnce();
    // The first time the bar is long enough for both arrows, the
    // orientation from where they lie;
    // a thumb sized along the other axis until then takes its skin's
    // placement there again, and the minimum length across the new axis.
    void ReadOrientation();
    double Now() const;

    // The scroll axis: 1 (Y) on a vertical bar, 0 (X) on a horizontal one.
    int32_t ScrollAxis() const noexcept { return orientation == 0 ? 0 : 1; }

    RCPtr<LNotificationHandler<LScrollbar>> handlers;
    int32_t orientation = 1;
    bool orientationKnown = false;
    RCPtr<LControl> thumb;
    double lineStep = 0.02;
    double pageStep = 0.2;
    double pageProportion = 0.1;
    double minThumbLength = 10;
    double thumbLength = 0;
    double trackStart = 0;
    double trackEnd = 0;
    double channelOffset = 0;
    bool dragging = false;
    PointT<int32_t> grabOffset;
    int32_t pagingDirection = 0;
    double pagingRepeatInterval = 0.2;
    double pagingFirstDelay = 0.4;
    double lastPagingTime = 0;
    double pagingCountdown = 0;
    double pendingValue = -1.0;
    bool applyPendingValue = true;
    int32_t siblingKeyMask = 0;
};

void CreateScrollbar(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
