// LProgressBar: the parts, the bar and the percentage, the estimate and the
// remaining-time text.
#include "framework/controls/ProgressBar.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/skin/StringTable.h"

#include <climits>
#include <cmath>

namespace SV
{

namespace
{

// Turns the control's value, a fraction where 1 means finished, into a panel width, a percentage
// text and, while an estimate runs, a text of the time left. Initialize finds the parts and loads
// the words. After that OnValueChanged does the work: it redraws bar and percentage, then compares
// the value with the stored start and last sample to get a rate. That rate passes through
// SecondsRemaining and SetTimeRemaining to FormatTimeRemaining. SetEstimating must have recorded a
// start before any time is worked out, and a missing part is skipped at each step.
constexpr char16_t kProgressActiveOverlayName[] = u"activeOverlay";
constexpr char16_t kTimeRemainingName[] = u"timeRemainingLabel";
constexpr char16_t kPercentCompleteName[] = u"percentCompleteLabel";

// The sample of the estimate advances at most this often (seconds).
constexpr double kSampleInterval = 1.0;

// n, a blank, the word and a blank.
void AppendCount(WideString& text, int32_t n, const WideString& word)
{
    // The closing blank separates this count from whatever follows, so callers append the next
    // count or the last word directly.
    text += WideString::FromInt(n);
    text += u' ';
    text += word;
    text += u' ';
}

} // namespace

LProgressBar::LProgressBar(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

LProgressBar::~LProgressBar()
{
    activeOverlay = nullptr;
    timeRemainingLabel = nullptr;
    percentCompleteLabel = nullptr;
    handler = nullptr;
}

double LProgressBar::Now()
{
    return GetAppTime();
}

// ---------------------------------------------------------------------------
// Creation

SVRESULT LProgressBar::Initialize()
{
    // Holds a reference so that the control outlives the calls below, whatever they release.
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::Initialize();
    // A table that already exists is kept, so handlers registered in it survive a second call.
    if (!handler)
        handler = LNotificationHandler<LProgressBar>::Create(this);

    // Each part only when it is of its class.
    activeOverlay = DynamicCastRCPtr<LPanel>(FindChildByName(WideString(kProgressActiveOverlayName)));
    timeRemainingLabel = DynamicCastRCPtr<LLabel>(FindChildByName(WideString(kTimeRemainingName)));
    percentCompleteLabel = DynamicCastRCPtr<LLabel>(FindChildByName(WideString(kPercentCompleteName)));
    if (timeRemainingLabel)
        timeRemainingLabel->SetVisible(false);

    // The words of the remaining time.
    LFrameworkApp* app = GetFrameworkApp();
    // Without an application or string table the words keep what they held, at first nothing, and
    // the time text then shows bare numbers and blanks.
    if (const RCPtr<LStringTable> strings =
            app != nullptr ? app->GetFrameworkStrings() : RCPtr<LStringTable>())
    {
        strings->GetString(u"HOURS_SINGULAR", words.hour);
        strings->GetString(u"HOURS_PLURAL", words.hours);
        strings->GetString(u"MINUTES_SINGULAR", words.minute);
        strings->GetString(u"MINUTES_PLURAL", words.minutes);
        strings->GetString(u"SECONDS_SINGULAR", words.second);
        strings->GetString(u"SECONDS_PLURAL", words.seconds);
        strings->GetString(u"REMAINING", words.remaining);
    }

    SetValue(0.0);
    SetValueRange(0.0, 100.0, 0);
    // A failure of the base step is reported only here, after the parts, words and value have been
    // set up.
    if (IsFailedResult(result))
        return result;
    return activeOverlay && timeRemainingLabel && percentCompleteLabel ? S_OK : E_FAIL;
}

SVRESULT LProgressBar::PostInitialize()
{
    SetNotFocusable(true);
    // Called directly so that the parts match the value at once, without waiting for a change.
    OnValueChanged();
    return S_OK;
}

// ---------------------------------------------------------------------------
// The value

SVRESULT LProgressBar::OnValueChanged()
{
    const RCPtr<LControl> keep(this);

    // 1.
    const double percent = value * 100.0;

    // 2. The bar.
    if (const RCPtr<LPanel> bar = activeOverlay)
    {
        // A frame 200 wide at value 0.25 gives percent 25 and a width of 50. A width that rounds
        // to 0 takes the hiding branch below, even if the value is slightly above 0.
        const double width = NearestCoordinate(frameRect.width * percent / 100.0);
        if (width > 0)
        {
            if (const RCPtr<LLayoutDescriptor> barLayout = bar->GetLayout())
            {
                PositionSpec position;
                SizeSpec size;
                // Reads the present placement first: the position goes back unchanged and only the
                // size is replaced.
                barLayout->GetAxisSpecs(0, position, size);
                size.target = kSizeToSelf;
                size.controlName = WideString();
                size.abs = width;
                bar->SetVisible(true);
                bar->SetAxisPlacement(0, position, size);
            }
        }
        else
        {
            bar->SetVisible(false);
        }
    }

    // 3. The percentage, a whole number.
    if (const RCPtr<LLabel> label = percentCompleteLabel)
        label->SetText(WideString::Format(u"%.0f", percent));

    // 4. The estimate.
    if (estimating)
    {
        const double now = Now();
        const double v = value;
        // The value must have risen and time must have passed since the sample. As the sample is
        // never older than the start, this also keeps the division below from dividing by zero. A
        // value that falls back leaves the old text until it passes the sample again.
        if (v - sampleValue > 0 && now - sampleTime > 0)
        {
            // Until the sample moves on, further rises are compared with the same sample, so the
            // text may change more than once a second.
            if (now - sampleTime > kSampleInterval)
            {
                sampleValue = v;
                sampleTime = now;
            }
            // Measured from the start, not from the sample, which smooths out bursts. A start at 0
            // and a value of 0.25 after 30 seconds leave 0.75 / (0.25 / 30) = 90 seconds.
            const double rate = (v - startValue) / (now - startTime);
            SetTimeRemaining(SecondsRemaining(v, rate));
        }
        // Tested after the text is set, so the final rise to 1 still shows zero seconds. The label
        // stays visible afterwards.
        if (v >= 1.0)
            estimating = false;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// The estimate

void LProgressBar::SetEstimating(bool on)
{
    // A repeated true must not reset the start, or the average rate would lose its history. To
    // restart a running estimate, switch it off first.
    if (on == estimating)
        return;
    estimating = on;
    if (!on)
        return;
    // Start and sample begin equal, so the first text appears only after a later rise of the
    // value.
    startTime = sampleTime = Now();
    startValue = sampleValue = value;
}

int32_t LProgressBar::SecondsRemaining(double v, double rate)
{
    // Written as a negated comparison so that a rate that is not a number also returns 0.
    if (!(rate > 0))
        return 0;
    // A tiny rate makes a time far beyond 32-bit seconds: RoundToInt32
    // holds it at the largest count instead of converting out of range.
    return RoundToInt32((1.0 - v) / rate);
}

void LProgressBar::SetTimeRemaining(int32_t seconds)
{
    const RCPtr<LLabel> label = timeRemainingLabel;
    if (!label)
        return;
    const RCPtr<LControl> keep(this);
    label->SetVisible(true);
    label->SetText(FormatTimeRemaining(seconds, words));
}

WideString LProgressBar::FormatTimeRemaining(int32_t s, const Words& words)
{
    // 1.
    WideString text;
    // Also catches negative counts, which arise when the value is beyond 1.
    if (s <= 0)
    {
        AppendCount(text, 0, words.seconds);
        text += words.remaining;
        return text;
    }
    // 2.
    const int32_t h = s >= 3600 ? s / 3600 : 0;
    const int32_t m = s >= 60 ? (s % 3600) / 60 : 0;
    const int32_t c = (s % 3600) % 60;
    // 3.
    if (h > 0)
    {
        // Zero minutes are written out only after hours: 3605 gives 1 hour, 0 minutes, 5 seconds,
        // while 45 gives seconds alone.
        AppendCount(text, h, h == 1 ? words.hour : words.hours);
        if (m == 0)
            AppendCount(text, 0, words.minutes);
    }
    // 4.
    if (m >= 1)
        AppendCount(text, m, m == 1 ? words.minute : words.minutes);
    // 5.
    AppendCount(text, c, c == 1 ? words.second : words.seconds);
    text += words.remaining;
    return text;
}

// ---------------------------------------------------------------------------
// Notifications

int LProgressBar::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification)
{
    if (handler && notification)
    {
        const RCPtr<LControl> keep(this);
        // A second reference keeps the table alive during Dispatch, even if a handler makes the
        // control drop it.
        const RCPtr<LNotificationHandler<LProgressBar>> table(handler);
        const int result = table->Dispatch(sender, notification);
        // A nonzero answer ends the delivery here; zero passes the notification on to the base
        // class.
        if (result != 0)
            return result;
    }
    return LControl::ReceiveNotification(sender, notification);
}

int LProgressBar::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                         const char16_t* idText)
{
    // The entry is removed from both tables, since ReceiveNotification consults both; the answer
    // is the base's alone.
    if (handler)
        handler->RemoveHandler(distributor, idText);
    return LControl::UnregisterNotification(distributor, idText);
}

// ---------------------------------------------------------------------------

void CreateProgressBar(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LProgressBar>(out, parent, descriptor);
}

} // namespace SV
