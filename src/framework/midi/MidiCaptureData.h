// What a capture port hands to the subscribers of "NID_MIDI_DATA_CAPTURED":
// one whole MIDI message (a short message of 1 to 3 bytes, or a
// system-exclusive message from F0 to F7), and the filter a subscriber may
// give the comm to choose the messages it receives.
#pragma once

#include "framework/containers/ArrayBuffer.h"
#include "framework/containers/ReuseAllocator.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

class LMidiCapturePort;

// The parameter of "NID_MIDI_DATA_CAPTURED".  Objects come from one
// process-wide, thread-safe pool (the input thread makes them, the comm's
// pool thread releases them); up to 4 bytes are kept inside the object.
class LMidiCaptureNotificationData : public virtual LRefCountedObject,
                                     public PoolAllocated<LMidiCaptureNotificationData, 4, true>
{
public:
    // A new, empty message received on port (no reference is taken: the port
    // may be gone by the time the message is read).  sizeHint is not used.
    static RCPtr<LMidiCaptureNotificationData> Create(const WideString& portName, uint32_t sizeHint,
                                                      LMidiCapturePort* port);

    // Appends count bytes; 0, or E_FAIL when the bytes cannot be held.
    SVRESULT AppendBytes(const uint8_t* data, uint32_t count);

    // The message's bytes (null when empty) and their count.
    const uint8_t* GetBytes() const;
    uint32_t GetCount() const { return static_cast<uint32_t>(mBytes.GetCount()); }

    // The port that received the bytes; a plain pointer for identification
    // only (it holds no reference and may dangle).
    LMidiCapturePort* GetPort() const noexcept { return mPort; }
    const WideString& GetPortName() const noexcept { return mPortName; }

    // The input's time stamp in milliseconds for a short message; 0 for a
    // system-exclusive message.
    uint32_t GetTimestamp() const noexcept { return mTimestamp; }
    void SetTimestamp(uint32_t timestamp) noexcept { mTimestamp = timestamp; }

    // "LMidiCaptureNotificationData" followed by the byte count.
    WideString ToString() const override;

protected:
    ~LMidiCaptureNotificationData() override = default;

private:
    LMidiCaptureNotificationData(const WideString& portName, LMidiCapturePort* port);

    LMidiCapturePort* mPort;
    ArrayBufferM<signed char, 4> mBytes;
    WideString mPortName;
    uint32_t mTimestamp = 0;
};

// A subscriber's filter: answers whether the subscriber receives a message.
// The comm keeps copies (CreateCopy), so an implementation must copy itself.
class LIMidiFilter : public virtual LRefCountedObject
{
public:
    virtual bool Accepts(const uint8_t* bytes, uint32_t count) const = 0;

protected:
    ~LIMidiFilter() override = default;
};

} // namespace SV
