// LScrollbar: the scroll bar control ("Framework.ScrollBar"), whose "hBar"
// and "vBar" children a scroll view drives.
//
// Its parts are skin children found by name: "channel" (the track) with the
// "thumb" inside it, and the arrow buttons "dec" and "inc", whose positions
// tell a vertical bar from a horizontal one.  The bar moves and sizes the
// thumb through the thumb's layout: its length on the scroll axis is the
// thumb proportion of the track (never below the minimum length), its
// position follows the value.
//
// What exists so far is what a scroll view needs of it: the line and page
// steps (fractions of the value range) and the thumb proportion the view
// writes, UpdateThumb, and the thumb following the value.  Its value, range
// and mapped values are the control's.
#pragma once

#include "framework/controlbase/Control.h"

namespace SV
{

class LScrollbar : public LControl
{
public:
    // Also sets the value range to 0 .. 100, linear.
    LScrollbar(const RCPtr<LControl>& parent, const WideString& name);

    double GetLineStep() const noexcept { return lineStep; }
    double GetPageStep() const noexcept { return pageStep; }
    double GetThumbProportion() const noexcept { return thumbProportion; }
    void SetLineStep(double step) noexcept { lineStep = step; }
    void SetPageStep(double step) noexcept { pageStep = step; }
    void SetThumbProportion(double proportion) noexcept { thumbProportion = proportion; }

    // Sizes the "thumb" child along the track from the thumb proportion,
    // never below the thumb's minimum length, then places it.
    virtual void UpdateThumb();
    // Places the thumb along the track for the value.
    void UpdateThumbPosition();

    // Clamps to 0..1, stores as the control does, and moves the thumb.
    double SetValue(double value) override;
    // Measures the track from the channel's client area, then sizes and
    // places the thumb (without a thumb: nothing more than the control's).
    SVRESULT EndClientChange() override;
    // The control's steps, then finds the parts and measures the track;
    // E_FAIL when the control's steps fail.
    SVRESULT Initialize() override;
    // The thumb's size across the track becomes the minimum thumb length;
    // then the track is measured again.
    SVRESULT PostInitialize() override;

    // 1 vertical, 0 horizontal.
    int32_t GetOrientation() const noexcept { return orientation; }
    const RCPtr<LControl>& GetThumb() const noexcept { return thumb; }
    double GetMinThumbLength() const noexcept { return minThumbLength; }
    void SetMinThumbLength(double length) noexcept { minThumbLength = length; }
    double GetThumbLength() const noexcept { return thumbLength; }
    double GetTrackStart() const noexcept { return trackStart; }
    double GetTrackEnd() const noexcept { return trackEnd; }
    double GetChannelOffset() const noexcept { return channelOffset; }

protected:
    ~LScrollbar() override;

    // The scroll axis: 1 (Y) on a vertical bar, 0 (X) on a horizontal one.
    int32_t ScrollAxis() const noexcept { return orientation == 0 ? 0 : 1; }

    int32_t orientation = 1;
    RCPtr<LControl> thumb;
    double lineStep = 0.02;
    double pageStep = 0.2;
    double thumbProportion = 0.1;
    double minThumbLength = 10;
    double thumbLength = 0;
    double trackStart = 0;
    double trackEnd = 0;
    double channelOffset = 0;
};

void CreateScrollbar(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
