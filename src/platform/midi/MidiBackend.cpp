/*
 * Gathers what backends share for short messages and send completions, and holds the process-wide
 * choice of backend. A short message travels as a 32-bit value, first byte lowest, and its status
 * byte alone decides how many bytes count. The choice lives in two slots, installed and default,
 * both reached only under one mutex; the installed one wins while it is set.
 */
#include "platform/midi/MidiBackend.h"

#include "platform/midi/AlsaMidiBackend.h"

#include "framework/runtime/Thread.h"

#include <mutex>
#include <string>

namespace SV::Platform
{

std::size_t ShortMessageLength(std::uint8_t status)
{
    if (status >= 0x80 && status <= 0xBF)
        return 3;
    if (status >= 0xC0 && status <= 0xDF)
        return 2;
    if (status >= 0xE0 && status <= 0xEF)
        return 3;
    if (status == 0xF2)
        return 3;
    if (status == 0xF1 || status == 0xF3)
        return 2;
    return 1;
}

std::uint32_t PackShortMessage(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t packed = 0;
    if (bytes == nullptr)
        return 0;
    // Bytes after the third are ignored. Example: 90 3C 40 packs to 0x00403C90.
    for (std::size_t i = 0; i < count && i < 3; ++i)
        packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return packed;
}

void CallMidiSendDone(const MidiSendDone& done, int result, const char* backend)
{
    if (!done)
        return;
    try
    {
        done(result);
    }
    catch (...)
    {
        // Building the report text can itself throw, so it gets its own try; otherwise the
        // exception would escape from this handler into the backend's thread.
        try
        {
            ReportThreadProblem(std::string(backend) + " MIDI: an exception escaped a send completion");
        }
        catch (...)
        {
            // No memory even for the report: it is dropped, the thread goes on.
        }
    }
}

std::size_t UnpackShortMessageToSend(std::uint32_t packed, std::uint8_t (&bytes)[3])
{
    const std::uint8_t status = static_cast<std::uint8_t>(packed & 0xFF);
    if (status < 0x80 || status == 0xF0 || status == 0xF7)
        return 0;
    bytes[0] = status;
    bytes[1] = static_cast<std::uint8_t>((packed >> 8) & 0xFF);
    bytes[2] = static_cast<std::uint8_t>((packed >> 16) & 0xFF);
    // All three bytes are filled whatever the length, so only the returned count says which belong
    // to the message.
    return ShortMessageLength(status);
}

namespace
{

std::mutex& SelectionMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IMidiBackend>& Installed()
{
    static std::shared_ptr<IMidiBackend> backend;
    return backend;
}

std::shared_ptr<IMidiBackend>& DefaultBackend()
{
    static std::shared_ptr<IMidiBackend> backend;
    return backend;
}

} // namespace

std::shared_ptr<IMidiBackend> GetMidiBackend()
{
    std::lock_guard<std::mutex> lock(SelectionMutex());
    if (Installed())
        return Installed();
    if (!DefaultBackend())
        DefaultBackend() = std::make_shared<AlsaMidiBackend>();
    return DefaultBackend();
}

std::shared_ptr<IMidiBackend> SetMidiBackend(std::shared_ptr<IMidiBackend> backend)
{
    std::lock_guard<std::mutex> lock(SelectionMutex());
    // Holding the old backend here means the assignment below cannot destroy it while the mutex is
    // held.
    std::shared_ptr<IMidiBackend> previous = Installed() ? Installed() : DefaultBackend();
    Installed() = std::move(backend);
    return previous;
}

} // namespace SV::Platform
