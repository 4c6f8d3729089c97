/*
 * Builds a captured MIDI message: Create makes it empty, AppendBytes grows the byte buffer one
 * chunk at a time, and the readers work from that buffer's count.
 */
#include "framework/midi/MidiCaptureData.h"

#include <cstring>

namespace SV
{

LMidiCaptureNotificationData::LMidiCaptureNotificationData(const WideString& portName, LMidiCapturePort* port)
    : mPort(port), mPortName(portName)
{
}

RCPtr<LMidiCaptureNotificationData> LMidiCaptureNotificationData::Create(const WideString& portName,
                                                                         uint32_t /*sizeHint*/,
                                                                         LMidiCapturePort* port)
{
    return RCPtr<LMidiCaptureNotificationData>(new LMidiCaptureNotificationData(portName, port));
}

SVRESULT LMidiCaptureNotificationData::AppendBytes(const uint8_t* data, uint32_t count)
{
    // Tested before the pointer, so a null pointer with a zero count succeeds.
    if (count == 0)
        return S_OK;
    if (data == nullptr)
        return E_FAIL;
    const uint32_t old = GetCount();
    // Subtracting keeps the test itself from wrapping: with 3 bytes held, a count above 2147483644
    // fails.
    if (count > static_cast<uint32_t>(INT32_MAX) - old)
        return E_FAIL;
    if (mBytes.SetCountRaw(old + count) < 0)
        return E_FAIL;
    // The old count, read before the resize, is the offset where the new bytes start.
    std::memcpy(mBytes.GetData() + old, data, count);
    return S_OK;
}

const uint8_t* LMidiCaptureNotificationData::GetBytes() const
{
    return GetCount() == 0 ? nullptr : reinterpret_cast<const uint8_t*>(mBytes.GetData());
}

WideString LMidiCaptureNotificationData::ToString() const
{
    return WideString::Format(u"LMidiCaptureNotificationData %u", GetCount());
}

} // namespace SV
