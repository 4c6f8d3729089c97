// LLevelMeter ("Framework.LevelMeter"): a signal level shown as a bar, a peak
// marker and a clip light.
//
// The owner reports the level and the peak as fractions from 0 to 1 and a
// clip counter; the meter does no timing of its own, it only lays out its
// parts for the values it is given.  Its skin children:
//   "activeOverlay"  a part whose length follows the level: on a horizontal
//                    meter the lit part from the left (level x width), on a
//                    vertical one (taller than wide) the unlit part above
//                    the level ((1 - level) x height); hidden when shorter
//                    than a pixel;
//   "peakLo", "peakHi"  markers for a peak of 0 and of 1; "peakLo" is the
//                    marker shown, moved towards "peakHi"'s place by the
//                    peak; "peakHi" only marks a place and stays hidden.
//                    Without "peakHi" no peak is shown;
//   "clipButton"     the clip light, a button whose value 1 means lit.
// Levels and peaks beyond 0..1 are held at the meter's ends, so the parts
// never leave it; a level or peak that is not a number changes nothing.  A
// skin without "activeOverlay" or "clipButton" makes Initialize answer
// E_FAIL; the meter then works without them.
//
// The clip light lights when a report brings a new clip count.  Unlatched it
// goes out with the next report of the same count; latched it stays lit
// until the user clicks it, which sends "NID_CLIPLIGHT_UNLATCHED" (no
// parameter) from the meter.
//
// The meter's own value is the level; a value set on it (the "INITIAL_VALUE"
// create parameter, SetValue) draws the bar with no peak.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

namespace SV
{

class LLevelMeter : public LControl
{
public:
    LLevelMeter(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The meter's own operations, in table order.

    // SetLevels with the stored clip count.
    virtual SVRESULT SetLevel(double level, double peak);
    // The clip light (lit for a new clip count; otherwise out unless
    // latched), the count stored, the value set to the level, then the bar
    // and the peak marker laid out.  E_INVALIDARG, nothing changed, for a
    // level or peak that is not a number; otherwise 0.
    virtual SVRESULT SetLevels(double level, double peak, int32_t clipCount);
    // Puts the light out and switches the latch.  E_FAIL without a clip
    // button; otherwise 0.
    virtual SVRESULT SetClipLatched(bool latched);
    // There is a clip button and its value is at least 0.5.
    virtual bool IsClipLit();
    virtual int32_t GetClipCount();
    // Stores the count without redrawing.
    virtual void SetClipCount(int32_t count);

    // =========================================================================
    // LControl operations.

    // Unless the meter is storing its own value: SetLevels with the value as
    // level, peak 0 and the stored clip count.
    SVRESULT OnValueChanged() override;
    // The control's steps, the handler table and the parts.  E_FAIL when
    // the control's steps fail or "activeOverlay" or "clipButton" is
    // missing; otherwise 0.
    SVRESULT Initialize() override;
    // The orientation, the parts hidden and not focusable, the peak's two
    // places remembered, then the current value drawn.  0.
    SVRESULT PostInitialize() override;

    // The meter's table, then the control's.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // The clip button's "NID_LEFT_CLICK" while latched: a lit light goes out
    // and "NID_CLIPLIGHT_UNLATCHED" is sent.  1.
    int OnClipButtonClick(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);

    // =========================================================================
    // Readers.

    bool IsClipLatched() const noexcept { return clipLatched; }
    // 1 when the meter is taller than wide.
    int32_t GetVertical() const noexcept { return vertical; }
    // The parts; null when absent ("peakLo" also when "peakHi" is).
    const RCPtr<LControl>& GetActiveOverlay() const noexcept { return activeOverlay; }
    const RCPtr<LControl>& GetClipButton() const noexcept { return clipButton; }
    const RCPtr<LControl>& GetPeakMarker() const noexcept { return peakLo; }
    const PointT<double>& GetPeakLoPosition() const noexcept { return peakLoPosition; }
    const PointT<double>& GetPeakHiPosition() const noexcept { return peakHiPosition; }

protected:
    ~LLevelMeter() override;

    // The axis the bar grows along: 1 (Y) for a vertical meter, else 0.
    int32_t Axis() const noexcept { return vertical ? 1 : 0; }

    // Members, in declaration order.
    RCPtr<LNotificationHandler<LLevelMeter>> handler;
    int32_t clipCount = 0;
    bool clipLatched = false;
    PointT<double> peakLoPosition;
    PointT<double> peakHiPosition;
    RCPtr<LControl> peakLo;
    RCPtr<LControl> activeOverlay;
    RCPtr<LControl> clipButton;
    bool updating = false;
    int32_t vertical = 0;
};

void CreateLevelMeter(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                      const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
