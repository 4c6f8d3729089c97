// LMidiDeviceStatusChecker: watches named MIDI inputs and outputs and reports
// each appearance and disappearance.
//
// A port counts as present when the comm can open it by name (shared with its
// other holders, or opened and closed again at once).  Each check compares
// the answer with the state at the previous check and posts one notification
// per change to the default notification centre:
// "NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED" for inputs,
// "NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED" for outputs, each with
// an LMidiDeviceConnectionStatusChangedNotification.  The first state of a
// name is taken when it is added, so a port that is missing then posts
// nothing until it appears.
//
// The checker has no lock of its own: the lists are filled before checks
// start; each list is checked by one thread at a time (the owner's polling
// thread; the output list also by a raw send, which the owner serialises).
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/containers/StringArray.h"
#include "framework/midi/MidiComm.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

// The parameter of the two connection-status notifications.
class LMidiDeviceConnectionStatusChangedNotification : public virtual LRefCountedObject
{
public:
    LMidiDeviceConnectionStatusChangedNotification(const WideString& deviceName, int32_t disconnected)
        : mDeviceName(deviceName), mDisconnected(disconnected)
    {
    }

    // The watched name.
    const WideString& GetDeviceName() const noexcept { return mDeviceName; }
    // 1 when the port has just been found missing, 0 when just found present.
    int32_t GetDisconnected() const noexcept { return mDisconnected; }

    WideString ToString() const override;

protected:
    ~LMidiDeviceConnectionStatusChangedNotification() override = default;

private:
    WideString mDeviceName;
    int32_t mDisconnected;
};

class LMidiDeviceStatusChecker : public virtual LRefCountedObject
{
public:
    struct DeviceInfo
    {
        WideString name;
        bool present = false;
    };

    // A checker with empty lists testing through comm (which it keeps).
    static RCPtr<LMidiDeviceStatusChecker> Create(const RCPtr<LMidiCommInterface>& comm);

    // Appends one entry per name, in order, with its present state now.  No
    // duplicate test.
    void AddInputDevices(const StringArray& names);
    void AddOutputDevices(const StringArray& names);

    // Tests every watched port, posting one notification per change; true
    // when every watched port is present afterwards (true for an empty list).
    bool CheckInputDevices();
    bool CheckOutputDevices();

    // The presence tests: the comm opens the name into a local reference,
    // which is released before the answer returns.  False without a comm.
    bool IsInputDevicePresent(const WideString& name);
    bool IsOutputDevicePresent(const WideString& name);

    const Array<DeviceInfo>& GetInputs() const noexcept { return mInputs; }
    const Array<DeviceInfo>& GetOutputs() const noexcept { return mOutputs; }

protected:
    ~LMidiDeviceStatusChecker() override = default;

private:
    explicit LMidiDeviceStatusChecker(const RCPtr<LMidiCommInterface>& comm);

    bool Check(Array<DeviceInfo>& list, bool inputs);

    RCPtr<LMidiCommInterface> mComm;
    Array<DeviceInfo> mInputs;
    Array<DeviceInfo> mOutputs;
};

} // namespace SV
