// LProgressBar ("Framework.ProgressBar"): the progress of a task as a bar
// that fills from the left, the percentage as text, and, on request, an
// estimate of the time remaining in words of the framework string table
// ("1 Minute 5 Seconds Remaining").
//
// Its value is the control's value, mapped onto 0 .. 100.  The skin gives it
// three children, each used only when it is of the right class:
//   "activeOverlay"          a panel as wide as the progress (hidden at 0);
//   "percentCompleteLabel"   a label showing the percentage, a whole number
//                            without a percent sign;
//   "timeRemainingLabel"     a label, hidden until the first estimate.
// Without one of them Initialize answers E_FAIL and the bar works without
// that part.
//
// The estimate runs from SetEstimating (true) until the value reaches 1 or
// SetEstimating (false).  The rate is the average since the start; it is
// worked out again only when the value rose above the last sample, and the
// sample advances at most once a second.  A time too long for 32-bit
// seconds shows as the longest one.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/Panel.h"
#include "framework/controls/Label.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

namespace SV
{

class LProgressBar : public LControl
{
public:
    LProgressBar(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The bar's own operations, in table order.

    // Shows the remaining-time label with the text for seconds (a negative
    // count reads as 0).
    virtual void SetTimeRemaining(int32_t seconds);
    // Starts or stops the estimate; starting takes the time and the value
    // as the start and the first sample.  Nothing when already so.
    virtual void SetEstimating(bool on);

    // =========================================================================
    // LControl operations.

    // The bar, the percentage, then the estimate.
    SVRESULT OnValueChanged() override;
    // The control's steps, the handler table, the parts (the remaining-time
    // label hidden), the words of the framework string table, the value 0
    // and the range 0 .. 100.  E_FAIL when the control's steps fail or a
    // part is missing; otherwise 0.
    SVRESULT Initialize() override;
    // Not focusable, then the value drawn.  0.
    SVRESULT PostInitialize() override;

    // The bar's (empty) table, then the control's.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // =========================================================================
    // The remaining-time text.

    // The seven words, in the order of the framework string table's ids
    // "HOURS_SINGULAR", "HOURS_PLURAL", "MINUTES_SINGULAR", "MINUTES_PLURAL",
    // "SECONDS_SINGULAR", "SECONDS_PLURAL", "REMAINING".
    struct Words
    {
        WideString hour, hours, minute, minutes, second, seconds, remaining;
    };
    // "[h Hour(s) [0 Minutes ]][m Minute(s) ]c Second(s) Remaining" for a
    // count of seconds; "0 Seconds Remaining" for 0 or less.
    static WideString FormatTimeRemaining(int32_t seconds, const Words& words);
    // The seconds left for a value v rising at rate per second, rounded
    // half away from zero and held within the 32-bit range (0 for a rate
    // that is not above 0 or a time that is not a number).
    static int32_t SecondsRemaining(double v, double rate);

    // =========================================================================
    // Readers.

    bool IsEstimating() const noexcept { return estimating; }
    const Words& GetWords() const noexcept { return words; }
    const RCPtr<LPanel>& GetActiveOverlay() const noexcept { return activeOverlay; }
    const RCPtr<LLabel>& GetTimeRemainingLabel() const noexcept { return timeRemainingLabel; }
    const RCPtr<LLabel>& GetPercentCompleteLabel() const noexcept { return percentCompleteLabel; }
    double GetStartTime() const noexcept { return startTime; }
    double GetStartValue() const noexcept { return startValue; }
    double GetSampleTime() const noexcept { return sampleTime; }
    double GetSampleValue() const noexcept { return sampleValue; }

protected:
    ~LProgressBar() override;

    // The application's time in seconds (0 without an application).
    static double Now();

    // Members, in declaration order.
    RCPtr<LNotificationHandler<LProgressBar>> handler;
    RCPtr<LPanel> activeOverlay;
    RCPtr<LLabel> timeRemainingLabel;
    RCPtr<LLabel> percentCompleteLabel;
    Words words;
    double startTime = 0;
    double startValue = 0;
    double sampleTime = 0;
    double sampleValue = 0;
    bool estimating = false;
};

void CreateProgressBar(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
