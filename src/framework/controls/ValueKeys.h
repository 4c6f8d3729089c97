// The arrow keys and the wheel of the value controls that step by one
// mapped unit (the slider and the knob).
//
// An arrow without modifiers steps: right and up raise the value, left and
// down lower it.  The first press of a hold sends
// "NID_VALUE_CHANGE_KEY_DOWN" with the key, the release (whatever the
// modifiers) "NID_VALUE_CHANGE_KEY_UP" with the key; a hold that ends
// without a release (the focus left) sends "NID_VALUE_CHANGE_KEY_UP" without
// a parameter.  An arrow with a modifier is left to the parent.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/runtime/NotificationDistributor.h"

#include <cstdint>

namespace SV
{

class ValueStepKeys
{
public:
    // True when the key was an arrow this control takes; step(+1 or -1) is
    // called for a press.  The caller keeps sender alive for the call.
    template <class Step>
    bool HandleArrowKey(LNotificationDistributor& sender, const RCPtr<LKeyParam>& key, Step&& step)
    {
        if (!key)
            return false;
        const uint32_t code = key->key.GetCode();
        const uint32_t virtualKey = key->key.GetVirtualKey();
        if (virtualKey < VirtualKey::kLeft || virtualKey > VirtualKey::kDown ||
            (code & KeyCode::kNoKeyPart) != 0)
            return false;
        if ((code & KeyCode::kKeyMessage) == 0)
        {
            // A release ends the hold, whatever the modifiers.
            held = false;
            sender.Send(LNotification::Create(NID_VALUE_CHANGE_KEY_UP, key));
            return true;
        }
        if ((code & kModifierBits) != 0)
            return false;
        if (!held)
        {
            held = true;
            sender.Send(LNotification::Create(NID_VALUE_CHANGE_KEY_DOWN, key));
        }
        step(virtualKey == VirtualKey::kRight || virtualKey == VirtualKey::kUp ? 1.0 : -1.0);
        return true;
    }

    // A hold that ends without its release.
    void Release(LNotificationDistributor& sender)
    {
        if (!held)
            return;
        held = false;
        sender.Send(LNotification::Create(NID_VALUE_CHANGE_KEY_UP));
    }

    bool IsHeld() const noexcept { return held; }

    // +1 or -1 for a wheel turn: away from the user or to the right raises.
    static double WheelStep(const LMouseWheelParam& param, bool horizontal) noexcept
    {
        return param.direction == (horizontal ? kWheelRight : kWheelAwayFromUser) ? 1.0 : -1.0;
    }

private:
    static constexpr uint32_t kModifierBits =
        KeyCode::kCtrl | KeyCode::kShift | KeyCode::kAlt | KeyCode::kWin | KeyCode::kFurtherModifier;

    bool held = false;
};

} // namespace SV
