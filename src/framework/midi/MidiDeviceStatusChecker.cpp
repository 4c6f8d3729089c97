/*
 * Remembers for each watched port whether it could last be opened, and posts a notification when a
 * new attempt gives a different answer. Adding names records the starting state; the checks for
 * both directions then run through Check, which compares, posts and updates the entries in place.
 */
#include "framework/midi/MidiDeviceStatusChecker.h"

#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"

namespace SV
{

WideString LMidiDeviceConnectionStatusChangedNotification::ToString() const
{
    return mDeviceName + (mDisconnected != 0 ? WideString(u" disconnected") : WideString(u" connected"));
}

LMidiDeviceStatusChecker::LMidiDeviceStatusChecker(const RCPtr<LMidiCommInterface>& comm) : mComm(comm) {}

RCPtr<LMidiDeviceStatusChecker> LMidiDeviceStatusChecker::Create(const RCPtr<LMidiCommInterface>& comm)
{
    return RCPtr<LMidiDeviceStatusChecker>(new LMidiDeviceStatusChecker(comm));
}

void LMidiDeviceStatusChecker::AddInputDevices(const StringArray& names)
{
    for (int i = 0; i < names.GetCount(); ++i)
    {
        DeviceInfo info;
        info.name = names.GetItem(static_cast<unsigned>(i));
        // Tested while adding, so the first check has a real state to compare with. A name added
        // twice gets two entries, and each posts its own change.
        info.present = IsInputDevicePresent(info.name);
        mInputs.AddItem(info);
    }
}

void LMidiDeviceStatusChecker::AddOutputDevices(const StringArray& names)
{
    for (int i = 0; i < names.GetCount(); ++i)
    {
        DeviceInfo info;
        info.name = names.GetItem(static_cast<unsigned>(i));
        info.present = IsOutputDevicePresent(info.name);
        mOutputs.AddItem(info);
    }
}

bool LMidiDeviceStatusChecker::IsInputDevicePresent(const WideString& name)
{
    if (!mComm)
        return false;
    RCPtr<LMidiCapturePort> port;
    const SVRESULT result = mComm->OpenCapturePort(name, port);
    // Both conditions count: a success code that comes with a null port still means absent.
    return result >= 0 && port;
}

bool LMidiDeviceStatusChecker::IsOutputDevicePresent(const WideString& name)
{
    if (!mComm)
        return false;
    RCPtr<LMidiRenderPort> port;
    const SVRESULT result = mComm->OpenRenderPort(name, port);
    return result >= 0 && port;
}

bool LMidiDeviceStatusChecker::CheckInputDevices()
{
    return Check(mInputs, true);
}

bool LMidiDeviceStatusChecker::CheckOutputDevices()
{
    return Check(mOutputs, false);
}

bool LMidiDeviceStatusChecker::Check(Array<DeviceInfo>& list, bool inputs)
{
    bool all = true;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        // Must be a reference, because the new state is written back to the list below. With a
        // copy, the same change would be posted at each check.
        DeviceInfo& info = list.GetItem(static_cast<unsigned>(i));
        const bool now = inputs ? IsInputDevicePresent(info.name) : IsOutputDevicePresent(info.name);
        if (now != info.present)
        {
            const RCPtr<LRefCountedObject> parameter(
                new LMidiDeviceConnectionStatusChangedNotification(info.name, now ? 0 : 1));
            const RCPtr<LNotificationCenter> center = GetNotificationCenter();
            if (center)
                center->PostNotification(inputs ? NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED
                                                : NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED,
                                         parameter);
            // Stored even when there is no notification centre, so a change seen then is not
            // posted later.
            info.present = now;
        }
        // The loop does not stop at a missing port, since the entries after it must still be
        // tested and updated.
        all = all && info.present;
    }
    return all;
}

} // namespace SV
