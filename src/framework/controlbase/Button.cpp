// LButton and LMultiStateButton: looks, toggle and radio behaviour,
// auto-repeat and the simulated click.
#include "framework/controlbase/Button.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/RootWindow.h"

#include <climits>
#include <cmath>

namespace SV
{

namespace
{

// The Enter and Space keys as virtual keys, no modifiers, no character.
constexpr uint32_t kEnterCode = KeyCode::PressCode(VirtualKey::kReturn);
constexpr uint32_t kSpaceCode = KeyCode::PressCode(VirtualKey::kSpace);

// Times are differences of clock readings (whole milliseconds turned into
// seconds); a due time within this much counts as reached.
constexpr double kTimeTolerance = 1e-6;

// Boolean button parameters: "true" in any case, not trimmed.
bool IsTrueUntrimmed(const WideString& text)
{
    // Only the whole word counts: "TRUE" gives true, while " true", "1" and an empty text give
    // false.
    return text.ToLower() == u"true";
}

// Knows just these six characters; ParseStateCount stops at any other kind of space and so rejects
// the text.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

} // namespace

// ===========================================================================
// LButton

LButton::LButton(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

LButton::~LButton() = default;

// The row is the state and the column is 2 for on plus 1 for focused. An on, focused, pressed
// button reads row 2, column 3 and gets look 12.
int32_t LButton::LookIndexFor(bool on, bool focused, int32_t state)
{
    static const int32_t table[4][4] = {{0, 3, 7, 10}, {1, 4, 8, 11}, {2, 5, 9, 12}, {6, 6, 13, 13}};
    // An unknown state is shown as normal, which also keeps the row index inside the table.
    if (state < kLookNormal || state > kLookDisabled)
        state = kLookNormal;
    return table[state][(on ? 2 : 0) + (focused ? 1 : 0)];
}

SVRESULT LButton::Initialize()
{
    const SVRESULT result = LControl::Initialize();
    if (IsFailedResult(result))
        return result;
    // A repeated Initialize keeps the table it already has.
    if (!buttonHandler)
        buttonHandler = LNotificationHandler<LButton>::Create(this);
    // Without a table the button still counts as initialized, but its two parameters below are not
    // read.
    if (!buttonHandler)
        return S_OK;
    if (IsFailedResult(
            buttonHandler->RegisterDirectHandler(&LButton::HandleSimulateClick, NID_SIMULATE_CLICK)))
        SV_THROW_FAILED_RESULT(E_FAIL, "SV::LButton::Initialize");
    WideString text;
    if (ReadCreateParam(descriptor, u"AUTO_VALUE_SET", text))
        SetAutoValueSet(IsTrueUntrimmed(text));
    // SetRadio is virtual and its result is dropped here, so a multi-state button refuses IS_RADIO
    // without failing Initialize.
    if (ReadCreateParam(descriptor, u"IS_RADIO", text))
        SetRadio(IsTrueUntrimmed(text));
    return S_OK;
}

SVRESULT LButton::SetAutoValueSet(bool on)
{
    autoValueSet = on ? 1 : 0;
    return S_OK;
}

// Only the flag changes. Other radio buttons that are on stay on until OnValueChanged next runs
// for a radio button that is on.
SVRESULT LButton::SetRadio(bool on)
{
    isRadio = on ? 1 : 0;
    return S_OK;
}

bool LButton::SetChecked(bool checked)
{
    // The answer comes from the value SetValue hands back, not from the one asked for.
    return SetValue(checked ? 1.0 : 0.0) >= 0.5;
}

SVRESULT LButton::OnValueChanged()
{
    // Only a radio button that is on clears the others. A sibling set to 0 fails this test in its
    // own OnValueChanged, so the calls do not bounce back and forth.
    if (isRadio && value >= 0.5 && parent)
    {
        // A sibling's handler may drop the last outside reference to this button, which is still
        // needed for the loop and UpdateLook.
        const RCPtr<LButton> keep(this);
        // From a copy: the siblings' value handlers may change the list.
        const RCPtrArray<LControl> siblings(parent->GetChildren().GetItems());
        for (int32_t i = siblings.GetCount() - 1; i >= 0; --i)
        {
            // The cast gives null for children that are not buttons. Multi-state buttons pass it
            // but are left alone, because their SetRadio never sets isRadio.
            LButton* other = dynamic_cast<LButton*>(siblings.GetItem(unsigned(i)).Get());
            if (other != nullptr && other != this && other->isRadio)
                other->SetValue(0.0);
        }
    }
    return UpdateLook();
}

SVRESULT LButton::UpdateLook()
{
    // While a simulated click runs, its pressed look must not be overwritten by hover or focus
    // changes. Code that ends the click and wants the real look back has to clear
    // simulatedClickActive before calling this.
    if (passive || simulatedClickActive)
        return S_OK;
    const bool on = value >= 0.5;
    int32_t state = kLookNormal;
    // The order decides: disabled wins over held, and held over hover. A captured button whose
    // left button is neither down nor dragging shows normal, even under the pointer.
    if (!IsEnabled(true))
        state = kLookDisabled;
    else if (captured && (leftDown || leftDrag))
        state = hover || stickyPress ? kLookPressed : kLookHover;
    else if (hover && !captured)
        state = kLookHover;
    // For example, an off button with focus, held while the pointer is elsewhere and without
    // stickyPress, is in state 1 and shows look 4.
    SetLookIndex(LookIndexFor(on, hasFocus != 0, state), true);
    return S_OK;
}

SVRESULT LButton::SetEnabled(bool enabled)
{
    // The look is updated after the base call, so the object must survive whatever that call sets
    // off.
    const RCPtr<LButton> keep(this);
    const SVRESULT result = LControl::SetEnabled(enabled);
    UpdateLook();
    return result;
}

SVRESULT LButton::OnLeftClick(const RCPtr<LMouseButtonParam>&)
{
    if (!autoValueSet)
        return S_OK;
    // A value of exactly 0.5 counts as on and toggles to 0. For a radio button the first test is
    // false, so it gets 1 whatever its value was.
    SetValue(!isRadio && value >= 0.5 ? 0.0 : 1.0);
    return S_OK;
}

bool LButton::HitTest(const PointT<int32_t>& point)
{
    return passive ? false : LControl::HitTest(point);
}

SVRESULT LButton::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    // The whole code word is compared, so Enter or Space together with a modifier does not match
    // and is reported as not handled, as is a null key.
    if (!key || (key->key.GetCode() != kEnterCode && key->key.GetCode() != kSpaceCode))
        return 1;
    SimulateClick();
    return S_OK;
}

WideString LButton::GetTooltipText()
{
    if (IsLabelTruncated())
        return labelText;
    return LControl::GetTooltipText();
}

// ---------------------------------------------------------------------------
// Auto-repeat

SVRESULT LButton::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LButton> keep(this);
    if (param)
    {
        // Each mask keeps the bits set on one side only: going from 0011 to 0110, gained is 0100
        // and lost is 0001.
        const ControlConditions gained = param->newMask & ~param->oldMask;
        const ControlConditions lost = param->oldMask & ~param->newMask;
        // One branch at most runs per change, and regaining hover during a press is tested first.
        // Resetting lastRepeatTime leaves the time spent off the button out of the count, which
        // OnIdle does not advance without hover.
        if ((gained & kConditionHoverOrForced) != 0 && autoRepeat && repeatPressed)
        {
            // Back over the held button: the count goes on from here.
            lastRepeatTime = GetAppTime();
        }
        else if ((gained & kConditionLeftDown) != 0)
        {
            if (autoRepeat && !repeatPressed && IsEnabled(true))
            {
                repeatPressed = 1;
                // The flag records a request that succeeded, so EndRepeatPress never gives back
                // ticks that were not granted.
                if (!repeatTicksHeld && !IsFailedResult(RequestIdleTicks()))
                    repeatTicksHeld = 1;
                // The press is fully set up before the first notification goes out, so a listener
                // that ends it at once finds consistent state.
                lastRepeatTime = GetAppTime();
                timeToNextRepeat = firstRepeatDelay;
                SendAutoRepeat();
            }
        }
        else if ((lost & kConditionCapture) != 0 && repeatPressed)
        {
            // The press lasts until the capture is lost; moving off the button only pauses it.
            EndRepeatPress();
        }
    }
    return UpdateLook();
}

void LButton::EndRepeatPress()
{
    repeatPressed = 0;
    // The flag is cleared before the release, so a nested call during ReleaseIdleTicks cannot
    // release the same request twice.
    if (repeatTicksHeld)
    {
        repeatTicksHeld = 0;
        ReleaseIdleTicks();
    }
}

void LButton::SendAutoRepeat()
{
    Send(LNotification::Create(NID_BUTTON_AUTOREPEAT));
}

SVRESULT LButton::OnIdle()
{
    // Ending the click drops the button's reference to itself, and listeners may drop others; this
    // one carries the object through both steps.
    const RCPtr<LButton> keep(this);

    // 1. A simulated click that is due.
    if (simulatedClickActive && GetAppTime() - simulatedClickStart >= simulatedClickDuration - kTimeTolerance)
    {
        // The click is ended before it is performed: UpdateLook does nothing while it is active,
        // and a click handler must be able to start a new one.
        EndSimulatedClick();
        UpdateLook();
        // The button is looked at again: one disabled, hidden or taken out
        // of its window meanwhile is not clicked.
        if (CanPerformSimulatedClick())
        {
            // Owners that listen only for repeats, not clicks, thus react to a simulated click as
            // well.
            if (autoRepeat)
                SendAutoRepeat();
            PerformSimulatedClick();
        }
    }

    // 2. The auto-repeat count, while the pointer is over the button.
    if (repeatPressed && hover && IsEnabled(true))
    {
        const double now = GetAppTime();
        // Only the time since the last counted pass is taken off: with 0.3 left and 0.12 gone by,
        // 0.18 remains.
        timeToNextRepeat -= now - lastRepeatTime;
        lastRepeatTime = now;
        if (timeToNextRepeat <= kTimeTolerance)
        {
            // The full period starts again and missed repeats are not made up. With a period of
            // 0.1, a pass that comes 0.35 late still sends one notification.
            timeToNextRepeat = repeatPeriod;
            SendAutoRepeat();
        }
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// The simulated click

bool LButton::CanPerformSimulatedClick() const
{
    return GetRootWindow() && IsVisible(true) && IsEnabled(true);
}

void LButton::PerformSimulatedClick()
{
    // A click handler may remove the button, so it is held until LeftClick returns.
    const RCPtr<LButton> keep(this);
    const RCPtr<LRootWindow> window = GetRootWindow();
    const uint32_t held = window ? window->GetMouseButtons() : 0u;
    LeftClick(LMouseButtonParam::Create(kMouseButtonLeft, PointT<int32_t>(0, 0), 0, false, held, 0));
}

bool LButton::EndSimulatedClick()
{
    // Every part below has its own guard, so teardown methods can call this one after another:
    // later calls release nothing and return false.
    const bool wasActive = simulatedClickActive != 0;
    simulatedClickActive = 0;
    simulatedClickStart = 0;
    if (clickTicksHeld)
    {
        clickTicksHeld = 0;
        ReleaseIdleTicks();
    }
    if (clickKeepAlive)
    {
        // The caller's reference (or the one that is running CanDestroy)
        // outlives this one.
        AdjustSelfRefCount(-1);
        clickKeepAlive = nullptr;
    }
    return wasActive;
}

// Used by SimulateClick only. What the old click holds is kept on purpose; if no new click can
// start, SimulateClick gives it back through EndSimulatedClick.
void LButton::FinishRunningSimulatedClick()
{
    // The running click ends now; its idle ticks and self-reference pass on
    // to the click that starts next.
    simulatedClickActive = 0;
    // A button that can no longer be clicked loses the pending click here, as it would in OnIdle.
    if (CanPerformSimulatedClick())
    {
        if (autoRepeat)
            SendAutoRepeat();
        PerformSimulatedClick();
    }
}

void LButton::StartSimulatedClick()
{
    // Set before the focus moves, so that look updates caused by the focus change are skipped and
    // UnregisterNotification can recognise a running click.
    simulatedClickActive = 1;
    // After FinishRunningSimulatedClick the reference is still held and is reused, so the count is
    // raised once for each reference taken.
    if (!clickKeepAlive)
    {
        clickKeepAlive = RCPtr<LButton>(this);
        AdjustSelfRefCount(+1);
    }
    // The ticks first: a focus handler that takes the button out of its
    // window then ends this click as it leaves.
    if (!clickTicksHeld && !IsFailedResult(RequestIdleTicks()))
        clickTicksHeld = 1;
    simulatedClickStart = GetAppTime();
    SetFocus(true);
}

void LButton::ShowSimulatedPressedLook()
{
    // Set directly because UpdateLook returns early during the click. The numbers 9 and 2 are the
    // pressed entries of LookIndexFor for on and off without focus.
    SetLookIndex(value >= 0.5 ? 9 : 2, true);
    InvalidateFrame();
}

// A second call 0.05 into a running click performs the first click at once, then starts another
// with its own full duration.
void LButton::SimulateClick()
{
    const RCPtr<LButton> keep(this);
    if (simulatedClickActive)
    {
        FinishRunningSimulatedClick();
        // A click handler started a simulated click of its own, or took the
        // button away: that stands.
        if (simulatedClickActive)
            return;
    }
    // Reached also after the finished click, whose handler may have disabled or hidden the button;
    // the ticks and reference kept for the next click go back here.
    if (!CanPerformSimulatedClick())
    {
        EndSimulatedClick();
        UpdateLook();
        return;
    }
    StartSimulatedClick();
    // The focus change may have ended the click already, and then the pressed look must not be
    // shown, as nothing would take it down.
    if (!simulatedClickActive)
        return;
    ShowSimulatedPressedLook();
}

int LButton::HandleSimulateClick(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    if (IsEnabled(true))
        SimulateClick();
    return 1;
}

// ---------------------------------------------------------------------------
// Notifications and teardown

int LButton::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification)
{
    // A notification found in the button's own table is handled there alone and does not go on to
    // the control's.
    if (buttonHandler && notification && buttonHandler->HasHandler(sender.Get(), notification->GetId()))
        return buttonHandler->Dispatch(sender, notification);
    return LControl::ReceiveNotification(sender, notification);
}

int LButton::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                    const char16_t* idText)
{
    // The idle registration dropped while ticks are still requested: the
    // button is leaving its window (with an ancestor).  A running simulated
    // click ends there without clicking.
    if (simulatedClickActive && idleTickRequests > 0 && idText != nullptr &&
        FindNotificationId(idText) == FindNotificationId(NID_IDLE) &&
        dynamic_cast<LRootWindow*>(distributor.Get()) != nullptr)
    {
        const RCPtr<LButton> keep(this);
        EndSimulatedClick();
    }
    if (buttonHandler)
        buttonHandler->RemoveHandler(distributor, idText);
    return LControl::UnregisterNotification(distributor, idText);
}

SVRESULT LButton::OnDetachFromRoot()
{
    const RCPtr<LButton> keep(this);
    // Done ahead of the base call, so the idle ticks are returned before the control leaves its
    // window.
    EndSimulatedClick();
    return LControl::OnDetachFromRoot();
}

SVRESULT LButton::Detach()
{
    const RCPtr<LButton> keep(this);
    EndSimulatedClick();
    if (repeatPressed)
        EndRepeatPress();
    return LControl::Detach();
}

SVRESULT LButton::CanDestroy()
{
    // No local reference is taken here, unlike in Detach; the object relies on the one held by
    // whoever is running the destruction.
    EndSimulatedClick();
    if (repeatPressed)
        EndRepeatPress();
    return LControl::CanDestroy();
}

// ===========================================================================
// LMultiStateButton

LMultiStateButton::LMultiStateButton(const RCPtr<LControl>& parent, const WideString& name)
    : LButton(parent, name)
{
}

LMultiStateButton::~LMultiStateButton() = default;

// Accepts blanks, one optional plus sign, digits, then blanks: " +12 " gives 12 and "007" gives 7.
// "-3", "1 2", "0" and "65537" are refused. The count is written only on success.
bool LMultiStateButton::ParseStateCount(const WideString& text, int32_t& count)
{
    const char16_t* p = text.GetData();
    const char16_t* end = p + text.GetLength();
    while (p != end && IsBlank(*p))
        ++p;
    if (p != end && *p == u'+')
        ++p;
    int64_t n = 0;
    const char16_t* digits = p;
    while (p != end && *p >= u'0' && *p <= u'9')
    {
        n = n * 10 + (*p - u'0');
        // Testing after each digit keeps n at 655,369 or less, so even a very long run of digits
        // cannot overflow.
        if (n > kMaxStateCount)
            return false;
        ++p;
    }
    // Catches an empty text, blanks alone and a lone plus sign.
    if (p == digits)
        return false;
    while (p != end && IsBlank(*p))
        ++p;
    if (p != end || n < 1)
        return false;
    count = int32_t(n);
    return true;
}

SVRESULT LMultiStateButton::Initialize()
{
    const SVRESULT result = LButton::Initialize();
    if (IsFailedResult(result))
        return result;
    if (!multiStateHandler)
        multiStateHandler = LNotificationHandler<LMultiStateButton>::Create(this);
    WideString text;
    int32_t count = 0;
    if (multiStateHandler && ReadCreateParam(descriptor, u"NUMBER_OF_STATES", text) &&
        ParseStateCount(text, count))
    {
        // "4" gives the range 0 to 3, from which GetStateCount gets back 4. The look depends on
        // the mapped value, so it is chosen again.
        SetValueRange(0.0, double(count - 1), 0);
        UpdateLook();
    }
    return S_OK;
}

int32_t LMultiStateButton::GetState() const
{
    const double mapped = std::round(GetMappedValue(value));
    // Both limits are tested before the cast, as converting a double outside the int32_t range is
    // undefined. The negated form also sends NaN to INT32_MIN.
    if (!(mapped > double(INT32_MIN)))
        return INT32_MIN;
    if (!(mapped < double(INT32_MAX)))
        return INT32_MAX;
    return int32_t(mapped);
}

int32_t LMultiStateButton::GetStateCount() const
{
    return int32_t(std::round(rangeMax)) + 1;
}

SVRESULT LMultiStateButton::SetRadio(bool on)
{
    return on ? E_FAIL : S_OK;
}

SVRESULT LMultiStateButton::OnValueChanged()
{
    return UpdateLook();
}

SVRESULT LMultiStateButton::OnLeftClick(const RCPtr<LMouseButtonParam>&)
{
    if (!autoValueSet)
        return S_OK;
    const int32_t state = GetState();
    const double lastMapped = std::round(GetMappedValue(1.0));
    const int32_t last = lastMapped >= double(INT32_MAX) ? INT32_MAX : int32_t(lastMapped);
    // With four states, last is 3: state 2 moves on to 3, and state 3 goes back to 0. The unsigned
    // comparison turns a negative state into a huge number, so it wraps to 0 too.
    if (uint32_t(state) < uint32_t(last))
        SetValue(GetNormalizedValue(double(state) + 1.0));
    else
        SetValue(0.0);
    return S_OK;
}

SVRESULT LMultiStateButton::UpdateLook()
{
    if (passive || (simulatedClickActive && !forcePressedLook))
        return S_OK;
    // In 64 bits, as seven times a large state would not fit in 32.
    const int64_t base = int64_t(GetState()) * 7;
    int64_t index = 0;
    if (!IsEnabled(true))
    {
        index = base + 6;
    }
    else
    {
        const bool held = (captured && leftDrag) || forcePressedLook;
        int32_t look = 0;
        if (held)
            look = hover || stickyPress || forcePressedLook ? 2 : 1;
        else if (hover && !captured)
            look = 1;
        // State 2 with hover and focus gives 14 + 1 + 3 = 18.
        index = base + look + (hasFocus ? 3 : 0);
    }
    // An index that cannot name a look, such as one from a negative state, leaves the present look
    // in place.
    if (index < 0 || index > INT32_MAX)
        return S_OK;
    SetLookIndex(int32_t(index), true);
    return S_OK;
}

void LMultiStateButton::ShowSimulatedPressedLook()
{
    // Raised for this one call only: it lets UpdateLook past its simulated-click test and forces
    // the pressed look without hover or capture. A focused state 1 then shows 7 + 2 + 3 = 12.
    forcePressedLook = 1;
    UpdateLook();
    forcePressedLook = 0;
    InvalidateFrame();
}

void LMultiStateButton::SimulateClick()
{
    LButton::SimulateClick();
}

int LMultiStateButton::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>& notification)
{
    // The most derived table is asked first, and the first one with a matching handler takes the
    // notification alone.
    if (multiStateHandler && notification &&
        multiStateHandler->HasHandler(sender.Get(), notification->GetId()))
        return multiStateHandler->Dispatch(sender, notification);
    return LButton::ReceiveNotification(sender, notification);
}

int LMultiStateButton::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                              const char16_t* idText)
{
    if (multiStateHandler)
        multiStateHandler->RemoveHandler(distributor, idText);
    return LButton::UnregisterNotification(distributor, idText);
}

// ===========================================================================
// Create functions

void CreateButton(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LButton>(out, parent, descriptor);
}

void CreateMultiStateButton(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LMultiStateButton>(out, parent, descriptor);
}

} // namespace SV
