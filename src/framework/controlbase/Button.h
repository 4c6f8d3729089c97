// LButton: the framework's push button ("Framework.Button"), and
// LMultiStateButton, a button that cycles through a number of states.
//
// A button's value (0 or 1) is its on or off state: off below 0.5, on from
// 0.5.  It shows one of fourteen looks chosen by state, value and focus:
//
//              off  off+focus  on  on+focus
//   normal      0       3       7     10
//   hover       1       4       8     11
//   pressed     2       5       9     12
//   disabled    6       6      13     13
//
// A multi-state button with n states maps its value onto 0 .. n - 1 and
// shows look 7 * s + k in state s (k: 0 normal, 1 hover, 2 pressed,
// 3 normal focused, 4 hover focused, 5 pressed focused, 6 disabled).
//
// Behaviours:
//   - autoValueSet: a click sets the value itself (toggle; a radio button
//     only turns on; a multi-state button advances one state and wraps);
//   - isRadio: turning on turns off every other radio button under the same
//     parent;
//   - autoRepeat: while the left button holds it down, the button sends
//     "NID_BUTTON_AUTOREPEAT" at the press, firstRepeatDelay later, then
//     every repeatPeriod measured from the idle pass that sent the last one;
//     paused while the pointer is off the button, ended by the capture's end;
//   - a simulated click (Enter or Space while the button has the focus,
//     "NID_SIMULATE_CLICK", SimulateClick) shows the pressed look for
//     simulatedClickDuration, then clicks - unless the button was disabled,
//     hidden or detached meanwhile;
//   - passive: never hit, never changes its own look;
//   - stickyPress: while held, the pressed look stays off the button.
//
// Idle ticks: an auto-repeat press and a simulated click each hold one
// idle-tick request while they run and release exactly that one; a button at
// rest holds none.  A running simulated click holds a self-reference.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

namespace SV
{

// The type name a plain button is registered under.
inline constexpr char16_t kButtonTypeName[] = u"Framework.Button";

class LButton : public LControl
{
public:
    LButton(const RCPtr<LControl>& parent, const WideString& name);

    // The look indexes of the fourteen looks.
    static int32_t LookIndexFor(bool on, bool focused, int32_t state);
    // Look states used by LookIndexFor and the multi-state look offsets.
    static constexpr int32_t kLookNormal = 0;
    static constexpr int32_t kLookHover = 1;
    static constexpr int32_t kLookPressed = 2;
    static constexpr int32_t kLookDisabled = 3;

    // =========================================================================
    // LControl operations.

    // Radio exclusion (LButton only), then UpdateLook.
    SVRESULT OnValueChanged() override;
    // Auto-repeat starts, pauses, resumes and ends here; then UpdateLook.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // LControl::SetEnabled, then UpdateLook.
    SVRESULT SetEnabled(bool enabled) override;
    // With autoValueSet: toggles (a radio button only turns on).
    SVRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    // false while passive.
    bool HitTest(const PointT<int32_t>& point) override;
    // Enter or Space without modifiers (code words 0x200D0000, 0x20200000)
    // runs SimulateClick and returns 0; any other key 1.
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // Ends a due simulated click, then the auto-repeat count.
    SVRESULT OnIdle() override;
    // LControl::Initialize, then the button's table with the direct
    // "NID_SIMULATE_CLICK" handler, then AUTO_VALUE_SET and IS_RADIO.
    SVRESULT Initialize() override;
    // The full label when it is truncated, else the control's tool tip.
    WideString GetTooltipText() override;

    // =========================================================================
    // The button's own virtual operations, in table order.

    // Stores autoValueSet; 0.
    virtual SVRESULT SetAutoValueSet(bool on);
    // Stores isRadio; 0.
    virtual SVRESULT SetRadio(bool on);
    // SetValue (1 or 0); whether the value is now at least 0.5.
    virtual bool SetChecked(bool checked);
    // Chooses the look from state, value and focus; 0.
    virtual SVRESULT UpdateLook();
    // A click as if pressed by the user: the pressed look now, the click
    // simulatedClickDuration later (a running one is finished first).
    virtual void SimulateClick();

    // =========================================================================
    // Notifications and teardown.

    // The button's table, then the control's.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;
    // Ends a running simulated click and auto-repeat press (their idle-tick
    // requests and the self-reference), then as a control.
    SVRESULT CanDestroy() override;
    // The subtree leaves its window: a running simulated click is dropped
    // (it will not click).
    SVRESULT OnDetachFromRoot() override;
    // Drops a running simulated click and auto-repeat press (what they hold
    // goes back first), then as a control.
    SVRESULT Detach() override;

    // The "NID_SIMULATE_CLICK" handler: SimulateClick when enabled with all
    // ancestors; 1.
    int HandleSimulateClick(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);

    // =========================================================================
    // Readers.

    bool IsOn() const noexcept { return value >= 0.5; }
    bool GetAutoValueSet() const noexcept { return autoValueSet != 0; }
    bool IsRadio() const noexcept { return isRadio != 0; }
    bool IsRepeatPressed() const noexcept { return repeatPressed != 0; }
    bool IsSimulatedClickActive() const noexcept { return simulatedClickActive != 0; }
    double GetRepeatPeriod() const noexcept { return repeatPeriod; }
    double GetFirstRepeatDelay() const noexcept { return firstRepeatDelay; }
    double GetSimulatedClickDuration() const noexcept { return simulatedClickDuration; }
    double GetSimulatedClickStart() const noexcept { return simulatedClickStart; }
    double GetTimeToNextRepeat() const noexcept { return timeToNextRepeat; }
    const RCPtr<LNotificationHandler<LButton>>& GetButtonHandler() const noexcept { return buttonHandler; }

protected:
    ~LButton() override;

    // Sends "NID_BUTTON_AUTOREPEAT" (no parameter) through the button's own
    // distributor.
    void SendAutoRepeat();
    // Performs the click of a simulated click: a left click at 0, 0 with the
    // mouse buttons the root window reports as held.
    void PerformSimulatedClick();
    // Ends the running simulated click: clears its state and releases what
    // it took (idle ticks, self-reference).  Returns whether one was running.
    bool EndSimulatedClick();
    // Ends the running auto-repeat press and releases its idle ticks.
    void EndRepeatPress();
    // The button can still be clicked by a finishing simulated click: part of
    // a window, visible and enabled with all its ancestors.
    bool CanPerformSimulatedClick() const;
    // Shows the pressed look of a starting simulated click.
    virtual void ShowSimulatedPressedLook();
    // Finishes a running simulated click at once (step 1 of SimulateClick).
    void FinishRunningSimulatedClick();
    // Starts a simulated click (step 2 of SimulateClick).
    void StartSimulatedClick();

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LButton>> buttonHandler;
    uint8_t autoValueSet = 0;
    uint8_t isRadio = 0;

public:
    // Set directly by the controls that own such buttons: repeat while held
    // (scroll-bar and up-down arrows); neither hit nor changing its own look
    // (check buttons of list items); the pressed look held off the button
    // while captured (thumbs).
    uint8_t autoRepeat = 0;
    uint8_t passive = 0;

protected:
    uint8_t repeatPressed = 0;

public:
    uint8_t stickyPress = 0;

protected:
    double repeatPeriod = 0.1;
    double firstRepeatDelay = 0.3;
    double lastRepeatTime = 0;
    double timeToNextRepeat = 0;
    double simulatedClickDuration = 0.15;
    double simulatedClickStart = 0;
    uint8_t simulatedClickActive = 0;

private:
    // What the running activities hold: the idle-tick request of the
    // auto-repeat press and of the simulated click, each released exactly
    // once, and the self-reference of the simulated click.
    uint8_t repeatTicksHeld = 0;
    uint8_t clickTicksHeld = 0;
    RCPtr<LButton> clickKeepAlive;
};

class LMultiStateButton : public LButton
{
public:
    LMultiStateButton(const RCPtr<LControl>& parent, const WideString& name);

    // Just UpdateLook.
    SVRESULT OnValueChanged() override;
    // With autoValueSet: the next state, the last wrapping to state 0.
    SVRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    // LButton::Initialize, then the multi-state table and NUMBER_OF_STATES.
    SVRESULT Initialize() override;
    // Stores nothing: 0 for false, E_FAIL for true.
    SVRESULT SetRadio(bool on) override;
    // Look 7 * state + the state look.
    SVRESULT UpdateLook() override;
    // As a button's, showing the pressed look of the current state.
    void SimulateClick() override;

    // The multi-state table, then the button's, then the control's.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // The current state: the mapped value rounded, halves away from zero.
    int32_t GetState() const;
    // The number of states (the value range's maximum + 1).
    int32_t GetStateCount() const;
    // Reads a number of states: decimal, leading white space skipped, 1 to
    // 65,536; false (count untouched) for anything else.
    static bool ParseStateCount(const WideString& text, int32_t& count);
    static constexpr int32_t kMaxStateCount = 65536;

    const RCPtr<LNotificationHandler<LMultiStateButton>>& GetMultiStateHandler() const noexcept
    {
        return multiStateHandler;
    }

protected:
    ~LMultiStateButton() override;

    void ShowSimulatedPressedLook() override;

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LMultiStateButton>> multiStateHandler;
    uint8_t forcePressedLook = 0;
};

// The create functions.
void CreateButton(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                  const RCPtr<LControlDescriptor>& descriptor);
void CreateMultiStateButton(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
