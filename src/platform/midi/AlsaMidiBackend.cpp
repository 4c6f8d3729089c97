#include "platform/midi/AlsaMidiBackend.h"

#include "platform/midi/SysExStream.h"

#include "framework/runtime/Thread.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <new>
#include <poll.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

namespace SV::Platform
{

// ---------------------------------------------------------------------------
// Plain helpers

std::size_t AlsaInputPoolCellsFor(std::size_t size, std::size_t eventSize)
{
    if (eventSize == 0)
        eventSize = size;
    std::size_t cells = 0;
    for (std::size_t offset = 0; offset < size;)
    {
        const std::size_t length = std::min(eventSize, size - offset);
        cells += 1 + (length + kAlsaSeqCellBytes - 1) / kAlsaSeqCellBytes;
        offset += length;
    }
    return cells;
}

namespace
{

// The n-th input or output (from 1) of a kernel client, named as Windows
// names the ports of a USB MIDI device.
std::string KernelPortName(bool input, std::size_t position, const std::string& clientName)
{
    if (position == 1)
        return clientName;
    return std::string(input ? "MIDIIN" : "MIDIOUT") + std::to_string(position) + " (" + clientName + ")";
}

std::string ProgramPortName(const AlsaPortInfo& info)
{
    const std::string client = info.clientName.empty() ? std::to_string(info.client) : info.clientName;
    const std::string port = info.portName.empty() ? std::to_string(info.port) : info.portName;
    return client + ":" + port;
}

bool IsListed(const AlsaPortInfo& info)
{
    if (info.client < 0 || info.client == kAlsaSystemClient || info.port < 0)
        return false;
    if ((info.capabilities & kAlsaPortNoExport) != 0 || (info.capabilities & kAlsaPortMidi) == 0)
        return false;
    return (info.capabilities & (kAlsaPortCanRead | kAlsaPortCanWrite)) != 0;
}

} // namespace

AlsaPortListing ListAlsaPorts(const std::vector<AlsaPortInfo>& ports)
{
    std::vector<const AlsaPortInfo*> listed;
    for (const AlsaPortInfo& info : ports)
        if (IsListed(info))
            listed.push_back(&info);
    std::stable_sort(listed.begin(), listed.end(), [](const AlsaPortInfo* a, const AlsaPortInfo* b) {
        const bool aKernel = a->clientType == AlsaClientType::Kernel;
        const bool bKernel = b->clientType == AlsaClientType::Kernel;
        if (aKernel != bKernel)
            return aKernel;
        if (a->client != b->client)
            return a->client < b->client;
        return a->port < b->port;
    });

    AlsaPortListing listing;
    int client = -1;
    std::size_t inputsOfClient = 0;
    std::size_t outputsOfClient = 0;
    for (const AlsaPortInfo* info : listed)
    {
        if (info->client != client)
        {
            client = info->client;
            inputsOfClient = 0;
            outputsOfClient = 0;
        }
        // A kernel client without a name is named like a program's.
        const bool kernel = info->clientType == AlsaClientType::Kernel && !info->clientName.empty();
        AlsaListedPort entry;
        entry.client = info->client;
        entry.port = info->port;
        entry.clientName = info->clientName;
        entry.portName = info->portName;
        if ((info->capabilities & kAlsaPortCanRead) != 0)
        {
            ++inputsOfClient;
            entry.name = kernel ? KernelPortName(true, inputsOfClient, info->clientName) : ProgramPortName(*info);
            listing.inputs.push_back(entry);
        }
        if ((info->capabilities & kAlsaPortCanWrite) != 0)
        {
            ++outputsOfClient;
            entry.name = kernel ? KernelPortName(false, outputsOfClient, info->clientName) : ProgramPortName(*info);
            listing.outputs.push_back(entry);
        }
    }
    return listing;
}

std::uint32_t AlsaInputRouter::NextSerial()
{
    ++lastSerial_;
    if (lastSerial_ == 0)
        ++lastSerial_; // 0 stands for "no marker yet"
    return lastSerial_;
}

bool AlsaInputRouter::Reached(std::uint32_t serial) const
{
    // Serials wrap around: compare by distance.
    return static_cast<std::int32_t>(confirmed_ - serial) >= 0;
}

void AlsaInputRouter::Add(MidiHandle handle, int localPort, int sourceClient, int sourcePort, std::uint32_t serial)
{
    Remove(handle);
    Entry entry;
    entry.handle = handle;
    entry.localPort = localPort;
    entry.sourceClient = sourceClient;
    entry.sourcePort = sourcePort;
    entry.serial = serial;
    entries_.push_back(entry);
}

void AlsaInputRouter::Remove(MidiHandle handle)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [handle](const Entry& entry) { return entry.handle == handle; }),
                   entries_.end());
}

void AlsaInputRouter::OnMarker(std::uint32_t serial)
{
    // Only a marker that was handed out, and newer than the last one back.
    if (serial == 0 || static_cast<std::int32_t>(lastSerial_ - serial) < 0)
        return;
    if (confirmed_ == 0 || static_cast<std::int32_t>(serial - confirmed_) > 0)
        confirmed_ = serial;
}

bool AlsaInputRouter::Confirmed(std::uint32_t serial) const
{
    return serial == 0 || (confirmed_ != 0 && Reached(serial));
}

bool AlsaInputRouter::Armed(const Entry& entry) const
{
    return Confirmed(entry.serial);
}

bool AlsaInputRouter::AwaitingMarker() const
{
    for (const Entry& entry : entries_)
        if (!Armed(entry))
            return true;
    return false;
}

MidiHandle AlsaInputRouter::Route(int destPort, int sourceClient, int sourcePort) const
{
    for (const Entry& entry : entries_)
    {
        if (entry.localPort == destPort && entry.sourceClient == sourceClient && entry.sourcePort == sourcePort &&
            Armed(entry))
            return entry.handle;
    }
    return kNoMidiHandle;
}

// ---------------------------------------------------------------------------
// The backend

namespace
{

using Clock = std::chrono::steady_clock;

constexpr const char* kClientName = "Velunar Pro 49 Editor";
constexpr auto kRetryInterval = std::chrono::seconds(1);
// Room for the bytes of one event other than system exclusive: a 14-bit
// controller or a parameter number decodes into several messages.
constexpr std::size_t kDecodeBufferSize = 32;
// Poll descriptors of the reading client that the reader watches.
constexpr std::size_t kMaxPollDescriptors = 8;
// The reader sleeps until input comes or it is woken (a marker to send
// again, the shutdown); while the sequencer refuses a marker it tries again
// this often.
constexpr int kReaderRetryMs = 20;

// Reports without ever throwing (a report may need memory that is not there).
void ReportAlsa(const char* text) noexcept
{
    try
    {
        ReportThreadProblem(text);
    }
    catch (...)
    {
    }
}

void CallDone(const MidiSendDone& done, int result)
{
    CallMidiSendDone(done, result, "ALSA");
}

// alsa-lib writes its own errors to stderr; a machine without a sequencer
// would see one line per retry.  The backend's results say what went wrong.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...)
{
}

std::uint32_t MillisecondsSince(Clock::time_point start)
{
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

SysExSendPacer::Micros PacerNow()
{
    return std::chrono::duration_cast<SysExSendPacer::Micros>(Clock::now().time_since_epoch());
}

unsigned CapabilitiesOf(unsigned caps, unsigned type)
{
    const unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    const unsigned writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    unsigned result = 0;
    if ((caps & readable) == readable)
        result |= kAlsaPortCanRead;
    if ((caps & writable) == writable)
        result |= kAlsaPortCanWrite;
    if ((caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
        result |= kAlsaPortNoExport;
    if ((type & (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_APPLICATION)) != 0)
        result |= kAlsaPortMidi;
    return result;
}

bool IsRetryable(int alsaResult)
{
    // The sequencer, or the device's buffer behind it, cannot take the event
    // now.
    return alsaResult == -EAGAIN || alsaResult == -ENOMEM;
}

} // namespace

struct AlsaMidiBackend::Impl
{
    struct Input
    {
        AlsaListedPort source;
        int localPort = -1;
        MidiInputCallback callback;
        bool started = false;
        bool closing = false;
        Clock::time_point startTime;
        MidiInputDecoder decoder{kMidiMaxSysExMessageSize};
        int busy = 0;
        std::thread::id thread;
        std::uint32_t serial = 0;      // of the marker sent before it was made
        std::atomic<bool> gone{false}; // its device went away: never healthy again
    };

    struct Job
    {
        bool isLong = false;
        std::vector<std::uint8_t> bytes;
        MidiSendDone done;
    };

    struct Output
    {
        AlsaListedPort destination;
        int localPort = -1;
        snd_midi_event_t* encoder = nullptr;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> queue;
        bool sending = false;    // the sender works on a job
        bool directSend = false; // SendShort sends on the caller's thread
        bool stopping = false;
        bool detached = false;   // closed from its own completion: the sender frees it
        std::thread sender;
        SysExSendPacer pacer{kAlsaSysExBytesPerSecond, kAlsaSysExInFlightBudget};
        std::uint32_t serial = 0;      // of the marker sent before it was made
        std::atomic<bool> gone{false}; // its device went away: never healthy again
    };

    ~Impl() { Shutdown(); }

    // --- sequencer ---
    bool Ensure();
    void Shutdown();
    AlsaPortListing Enumerate();
    bool StillLinked(const AlsaListedPort& device, int localPort, bool input);
    bool StillLinked(Input& input);
    bool StillLinked(Output& output);
    template <typename Handle>
    int CheckPort(Handle* handle, std::string* name);
    Input* FindOpenInput(MidiHandle handle);
    void EraseInput(MidiHandle handle);
    Output* FindOutput(MidiHandle handle);
    void WaitWhileBusy(std::unique_lock<std::mutex>& lock, Input& input);

    // --- input ---
    int SendMarker(std::uint32_t serial);
    std::uint32_t MarkNewHandle();
    void ReaderLoop() noexcept;
    // Wakes the reader from its wait (from any thread); the reader empties
    // the pipe again.
    void WakeReader() noexcept;
    void DrainWakePipe() noexcept;
    void ReadPending() noexcept;
    void SendLostMarker(int& pollTimeout) noexcept;
    void HandleEvent(const snd_seq_event_t* event);
    void HandleAnnouncement(const snd_seq_event_t* event);
    void InputOverrun() noexcept;
    void Deliver(MidiHandle handle, Input& input, const MidiInputPiece* pieces, std::size_t count, bool lost,
                 std::uint32_t timestamp, std::unique_lock<std::mutex>& lock);

    // --- output ---
    bool Stopping(Output& output);
    int WriteEvent(Output& output, snd_seq_event_t& event, Clock::time_point deadline, bool stoppable);
    int SendShortNow(Output& output, const std::uint8_t* bytes, std::size_t size, bool stoppable);
    int SendLongNow(Output& output, const Job& job);
    void SenderLoop(Output* output) noexcept;

    std::mutex mutex;            // handles, routing, sequencer set-up
    std::mutex outMutex;         // every call on seqOut (none of them waits)
    snd_seq_t* seqIn = nullptr;  // reading (non-blocking), input ports
    snd_seq_t* seqOut = nullptr; // writing (non-blocking), output ports, queries
    int clientIn = -1;
    int clientOut = -1;
    int markerPort = -1;                   // our reading client's port for markers
    snd_midi_event_t* readerDecoder = nullptr; // the reader thread's
    Clock::time_point lastAttempt;
    bool attempted = false;

    int wakePipe[2] = {-1, -1};
    std::thread reader;
    std::atomic<bool> stopping{false};

    std::condition_variable callbackDone;
    std::map<MidiHandle, std::unique_ptr<Input>> inputs;
    std::map<MidiHandle, std::unique_ptr<Output>> outputs;
    MidiHandle nextHandle = 1;
    AlsaInputRouter router;
    bool markerLost = false; // the last marker has to be sent again

    std::uint32_t generation = 1;
    AlsaPortListing lastListing;
};

bool AlsaMidiBackend::Impl::Ensure()
{
    // mutex held
    if (seqIn != nullptr && seqOut != nullptr)
        return true;
    const Clock::time_point now = Clock::now();
    if (attempted && now - lastAttempt < kRetryInterval)
        return false;
    attempted = true;
    lastAttempt = now;
    if (!AlsaSequencerDeviceExists())
        return false;
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(QuietAlsaErrors); });

    snd_seq_t* in = nullptr;
    snd_seq_t* out = nullptr;
    snd_midi_event_t* decoder = nullptr;
    const auto fail = [&] {
        if (in != nullptr)
            snd_seq_close(in);
        if (out != nullptr)
            snd_seq_close(out);
        if (decoder != nullptr)
            snd_midi_event_free(decoder);
        return false;
    };
    if (snd_seq_open(&in, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0)
    {
        in = nullptr;
        return fail();
    }
    if (snd_seq_open(&out, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
    {
        out = nullptr;
        return fail();
    }
    snd_seq_set_client_name(in, kClientName);
    snd_seq_set_client_name(out, kClientName);
    snd_seq_set_input_buffer_size(in, 65536);
    // The kernel's default input pool does not hold a whole DAW dump
    // (AlsaInputPoolCellsFor); ask for room for several, before any port
    // exists (a resize drops what is queued).  Without it input still works,
    // only less patiently.
    snd_seq_set_client_pool_input(in, kAlsaInputPoolCells);
    const int marker = snd_seq_create_simple_port(in, "Marker", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                  SND_SEQ_PORT_TYPE_APPLICATION);
    if (marker < 0)
        return fail();
    // The sequencer's announcements of clients and ports that go away come to
    // the marker port.  Without them the presence checks still find a device
    // that went away, only later.
    snd_seq_connect_from(in, marker, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    if (snd_midi_event_new(kDecodeBufferSize, &decoder) < 0)
    {
        decoder = nullptr;
        return fail();
    }
    snd_midi_event_no_status(decoder, 1);

    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) < 0)
    {
        wakePipe[0] = wakePipe[1] = -1;
        return fail();
    }
    seqIn = in;
    seqOut = out;
    clientIn = snd_seq_client_id(in);
    clientOut = snd_seq_client_id(out);
    markerPort = marker;
    readerDecoder = decoder;
    router = AlsaInputRouter();
    markerLost = false;
    stopping = false;
    try
    {
        reader = std::thread([this] { ReaderLoop(); });
    }
    catch (...)
    {
        // No reader: inputs stay silent, outputs still work.
        ReportAlsa("ALSA MIDI: the input thread could not be started");
    }
    return true;
}

void AlsaMidiBackend::Impl::Shutdown()
{
    std::vector<std::unique_ptr<Output>> closing;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [id, output] : outputs)
            closing.push_back(std::move(output));
        outputs.clear();
    }
    for (auto& output : closing)
    {
        std::deque<Job> cancelled;
        {
            std::unique_lock<std::mutex> lock(output->mutex);
            output->stopping = true;
            cancelled.swap(output->queue);
            output->wake.notify_all();
            output->wake.wait(lock, [&output] { return !output->directSend; });
        }
        if (output->sender.joinable())
            output->sender.join();
        for (auto& job : cancelled)
            if (job.isLong)
                CallDone(job.done, kMidiErrCancelled);
        if (output->encoder != nullptr)
            snd_midi_event_free(output->encoder);
    }
    {
        // Under the lock: no input callback starts after this.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    WakeReader();
    if (reader.joinable())
        reader.join();
    std::lock_guard<std::mutex> lock(mutex);
    inputs.clear();
    router = AlsaInputRouter();
    if (readerDecoder != nullptr)
        snd_midi_event_free(readerDecoder);
    readerDecoder = nullptr;
    if (seqIn != nullptr)
        snd_seq_close(seqIn);
    if (seqOut != nullptr)
        snd_seq_close(seqOut);
    seqIn = seqOut = nullptr;
    for (int& fd : wakePipe)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

AlsaPortListing AlsaMidiBackend::Impl::Enumerate()
{
    // mutex held, sequencer open
    std::vector<AlsaPortInfo> ports;
    {
        snd_seq_client_info_t* client = nullptr;
        snd_seq_port_info_t* port = nullptr;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        std::lock_guard<std::mutex> outLock(outMutex);
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(seqOut, client) >= 0)
        {
            const int clientId = snd_seq_client_info_get_client(client);
            if (clientId == clientIn || clientId == clientOut)
                continue;
            AlsaPortInfo info;
            info.client = clientId;
            info.clientName = snd_seq_client_info_get_name(client);
            info.clientType = snd_seq_client_info_get_type(client) == SND_SEQ_KERNEL_CLIENT ? AlsaClientType::Kernel
                                                                                              : AlsaClientType::User;
            snd_seq_port_info_set_client(port, clientId);
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(seqOut, port) >= 0)
            {
                info.port = snd_seq_port_info_get_port(port);
                info.portName = snd_seq_port_info_get_name(port);
                info.capabilities =
                    CapabilitiesOf(snd_seq_port_info_get_capability(port), snd_seq_port_info_get_type(port));
                ports.push_back(info);
            }
        }
    }
    AlsaPortListing listing = ListAlsaPorts(ports);
    if (!(listing == lastListing))
    {
        ++generation;
        lastListing = listing;
    }
    return listing;
}

bool AlsaMidiBackend::Impl::StillLinked(const AlsaListedPort& device, int localPort, bool input)
{
    if (seqOut == nullptr || localPort < 0)
        return false;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_port_subscribe_t* subscription = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_port_subscribe_alloca(&subscription);
    std::lock_guard<std::mutex> outLock(outMutex);
    if (snd_seq_get_any_client_info(seqOut, device.client, client) < 0)
        return false;
    if (snd_seq_get_any_port_info(seqOut, device.client, device.port, port) < 0)
        return false;
    // A client number may be reused by another device: the names must still
    // fit.
    if (device.clientName != snd_seq_client_info_get_name(client) ||
        device.portName != snd_seq_port_info_get_name(port))
        return false;
    // A device unplugged and plugged back in (or found again after a USB
    // drop or a resume) comes back at the same number with the same names,
    // but without our subscription: nothing we send reaches it, nothing it
    // sends reaches us.
    snd_seq_addr_t ours{};
    ours.client = static_cast<unsigned char>(input ? clientIn : clientOut);
    ours.port = static_cast<unsigned char>(localPort);
    snd_seq_addr_t theirs{};
    theirs.client = static_cast<unsigned char>(device.client);
    theirs.port = static_cast<unsigned char>(device.port);
    snd_seq_port_subscribe_set_sender(subscription, input ? &theirs : &ours);
    snd_seq_port_subscribe_set_dest(subscription, input ? &ours : &theirs);
    return snd_seq_get_port_subscription(seqOut, subscription) >= 0;
}

bool AlsaMidiBackend::Impl::StillLinked(Input& input)
{
    // mutex held.  Once gone, gone for good: a later open makes a new link.
    if (input.gone || !StillLinked(input.source, input.localPort, true))
        input.gone = true;
    return !input.gone;
}

bool AlsaMidiBackend::Impl::StillLinked(Output& output)
{
    // Any thread; the output's port stays until the output is freed.
    if (output.gone || !StillLinked(output.destination, output.localPort, false))
        output.gone = true;
    return !output.gone;
}

void AlsaMidiBackend::Impl::WaitWhileBusy(std::unique_lock<std::mutex>& lock, Input& input)
{
    while (input.busy > 0 && input.thread != std::this_thread::get_id())
        callbackDone.wait(lock);
}

AlsaMidiBackend::Impl::Input* AlsaMidiBackend::Impl::FindOpenInput(MidiHandle handle)
{
    // mutex held; null for an unknown handle or one that is closing.
    const auto it = inputs.find(handle);
    return it == inputs.end() || it->second->closing ? nullptr : it->second.get();
}

void AlsaMidiBackend::Impl::EraseInput(MidiHandle handle)
{
    // mutex held; no callback of the input in progress.
    router.Remove(handle);
    inputs.erase(handle);
}

AlsaMidiBackend::Impl::Output* AlsaMidiBackend::Impl::FindOutput(MidiHandle handle)
{
    // mutex held.
    const auto it = outputs.find(handle);
    return it == outputs.end() ? nullptr : it->second.get();
}

template <typename Handle>
int AlsaMidiBackend::Impl::CheckPort(Handle* handle, std::string* name)
{
    // mutex held; handle is an open input or output, null for no handle.
    if (handle == nullptr)
        return kMidiErrInvalidHandle;
    if (!StillLinked(*handle))
        return kMidiErrNoDevice;
    if (name != nullptr)
    {
        try
        {
            if constexpr (std::is_same_v<Handle, Input>)
                *name = handle->source.name;
            else
                *name = handle->destination.name;
        }
        catch (const std::bad_alloc&)
        {
            return kMidiErrNoMemory;
        }
    }
    return kMidiOk;
}

// --- input -----------------------------------------------------------------

std::uint32_t AlsaMidiBackend::Impl::MarkNewHandle()
{
    // mutex held.  The serial of a new handle's marker; 0 when none could be
    // sent.
    std::uint32_t serial = router.NextSerial();
    const int marked = SendMarker(serial);
    if (marked < 0 && IsRetryable(marked))
    {
        markerLost = true; // our queue is full: it overruns, and the reader sends it again
        WakeReader();
    }
    else if (marked < 0)
    {
        // Never seen; rather a handle without this guard than none.
        ReportAlsa("ALSA MIDI: no marker could be sent; events of a closed port may reach a new one");
        serial = 0;
    }
    return serial;
}

int AlsaMidiBackend::Impl::SendMarker(std::uint32_t serial)
{
    // A direct event from our writing client to our reading client: the
    // sequencer puts it into our input queue before the write returns, behind
    // every event queued there so far.
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    event.type = SND_SEQ_EVENT_USR0;
    snd_seq_ev_set_fixed(&event);
    event.data.raw32.d[0] = serial;
    snd_seq_ev_set_dest(&event, clientIn, markerPort);
    snd_seq_ev_set_direct(&event);
    std::lock_guard<std::mutex> outLock(outMutex);
    if (seqOut == nullptr || markerPort < 0)
        return -ENODEV;
    return snd_seq_event_output_direct(seqOut, &event);
}

void AlsaMidiBackend::Impl::Deliver(MidiHandle handle, Input& input, const MidiInputPiece* pieces, std::size_t count,
                                    bool lost, std::uint32_t timestamp, std::unique_lock<std::mutex>& lock)
{
    // lock held on entry and on return; the callback runs without it.
    // Allocates nothing.
    if (count == 0 && !lost)
        return;
    ++input.busy;
    input.thread = std::this_thread::get_id();
    lock.unlock();
    const auto call = [&input](const MidiInputEvent& event) {
        try
        {
            input.callback(event);
        }
        catch (...)
        {
            ReportAlsa("ALSA MIDI: an exception escaped an input callback");
        }
    };
    for (std::size_t i = 0; i < count; ++i)
    {
        const MidiInputPiece& piece = pieces[i];
        MidiInputEvent event;
        event.type = piece.type;
        event.data = piece.bytes.empty() ? nullptr : piece.bytes.data();
        event.size = piece.bytes.size();
        event.complete = piece.complete;
        event.timestamp = piece.timestamp;
        if (piece.type == MidiInputType::Short)
            event.packed = PackShortMessage(piece.bytes.data(), piece.bytes.size());
        call(event);
    }
    if (lost)
    {
        MidiInputEvent event;
        event.type = MidiInputType::SysExError;
        event.timestamp = timestamp;
        call(event);
    }
    lock.lock();
    --input.busy;
    if (input.busy == 0)
    {
        input.thread = std::thread::id();
        if (input.closing)
            EraseInput(handle);
    }
    callbackDone.notify_all();
}

void AlsaMidiBackend::Impl::HandleAnnouncement(const snd_seq_event_t* ev)
{
    // Reader thread only.  A handle whose device's client or port went away,
    // or whose subscription was taken away, is gone for good: a device that
    // comes back at the same address is not linked to it.
    int client = -1;
    int port = -1; // -1: every port of the client
    switch (ev->type)
    {
    case SND_SEQ_EVENT_CLIENT_EXIT:
        client = ev->data.addr.client;
        break;
    case SND_SEQ_EVENT_PORT_EXIT:
        client = ev->data.addr.client;
        port = ev->data.addr.port;
        break;
    case SND_SEQ_EVENT_PORT_UNSUBSCRIBED:
        break;
    default:
        return;
    }
    const auto matches = [&](const AlsaListedPort& device, int localPort, int ownClient) {
        if (ev->type != SND_SEQ_EVENT_PORT_UNSUBSCRIBED)
            return device.client == client && (port < 0 || device.port == port);
        const snd_seq_connect_t& link = ev->data.connect;
        const auto is = [](const snd_seq_addr_t& address, int c, int p) {
            return address.client == c && address.port == p;
        };
        return (is(link.sender, device.client, device.port) && is(link.dest, ownClient, localPort)) ||
               (is(link.sender, ownClient, localPort) && is(link.dest, device.client, device.port));
    };
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& [id, input] : inputs)
        if (input->localPort >= 0 && router.Confirmed(input->serial) &&
            matches(input->source, input->localPort, clientIn))
            input->gone = true;
    for (auto& [id, output] : outputs)
        if (output && router.Confirmed(output->serial) && matches(output->destination, output->localPort, clientOut))
            output->gone = true;
}

void AlsaMidiBackend::Impl::HandleEvent(const snd_seq_event_t* ev)
{
    // Reader thread only.
    if (ev->source.client == SND_SEQ_CLIENT_SYSTEM && ev->source.port == SND_SEQ_PORT_SYSTEM_ANNOUNCE &&
        ev->dest.port == markerPort)
    {
        HandleAnnouncement(ev);
        return;
    }
    if (ev->type == SND_SEQ_EVENT_USR0)
    {
        if (ev->dest.port == markerPort && ev->source.client == clientOut)
        {
            std::lock_guard<std::mutex> lock(mutex);
            router.OnMarker(ev->data.raw32.d[0]);
        }
        return;
    }

    // The event's bytes, before the lock: decoding needs nothing shared.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    bool sysex = false;
    std::uint8_t buffer[kDecodeBufferSize];
    if (ev->type == SND_SEQ_EVENT_SYSEX)
    {
        data = static_cast<const std::uint8_t*>(ev->data.ext.ptr);
        size = ev->data.ext.len;
        sysex = true;
    }
    else
    {
        if (readerDecoder == nullptr)
            return;
        snd_midi_event_reset_decode(readerDecoder);
        const long count = snd_midi_event_decode(readerDecoder, buffer, sizeof buffer, ev);
        if (count <= 0)
            return; // no MIDI (a notice of the sequencer)
        data = buffer;
        size = static_cast<std::size_t>(count);
    }

    std::unique_lock<std::mutex> lock(mutex);
    const MidiHandle handle = router.Route(ev->dest.port, ev->source.client, ev->source.port);
    Input* input = FindOpenInput(handle);
    // Deliveries run on this thread only, so no delivery of this input is in
    // progress.  Once the backend shuts down, nothing more is delivered.
    if (input == nullptr || !input->started || stopping)
        return;
    const std::uint32_t timestamp = MillisecondsSince(input->startTime);
    std::vector<MidiInputPiece> pieces;
    bool lost = false;
    try
    {
        if (sysex)
            input->decoder.FeedSysEx(data, size, timestamp, pieces);
        else
            input->decoder.FeedMessages(data, size, timestamp, pieces);
    }
    catch (const std::bad_alloc&)
    {
        // Bytes are lost: the message in progress cannot be whole.  What was
        // decoded before still goes out, then a SysExError.
        input->decoder.InputError();
        lost = true;
    }
    Deliver(handle, *input, pieces.data(), pieces.size(), lost, timestamp, lock);
    if (lost)
    {
        lock.unlock();
        ReportAlsa("ALSA MIDI: no memory for MIDI input; the message in progress was dropped");
    }
}

void AlsaMidiBackend::Impl::InputOverrun() noexcept
{
    // The sequencer dropped every event queued for us: every message in
    // progress is broken, and a marker an input waits for is gone too.
    try
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (router.AwaitingMarker() || !router.Confirmed(router.LastSerial()))
            markerLost = true;
        MidiHandle last = kNoMidiHandle;
        while (!stopping)
        {
            const auto it = inputs.upper_bound(last);
            if (it == inputs.end())
                break;
            last = it->first;
            Input& input = *it->second;
            if (!input.started || input.closing)
                continue;
            // Also between messages: what was lost may have begun one.
            input.decoder.InputError();
            Deliver(last, input, nullptr, 0, true, MillisecondsSince(input.startTime), lock);
        }
    }
    catch (...)
    {
        ReportAlsa("ALSA MIDI: an exception escaped the input thread");
    }
}

void AlsaMidiBackend::Impl::SendLostMarker(int& pollTimeout) noexcept
{
    pollTimeout = -1;
    try
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!markerLost)
            return;
        if (SendMarker(router.LastSerial()) >= 0)
            markerLost = false;
        else
            pollTimeout = kReaderRetryMs;
    }
    catch (...)
    {
        pollTimeout = kReaderRetryMs;
    }
}

void AlsaMidiBackend::Impl::WakeReader() noexcept
{
    // A full pipe already wakes the reader.
    if (wakePipe[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = write(wakePipe[1], &byte, 1);
    }
}

void AlsaMidiBackend::Impl::DrainWakePipe() noexcept
{
    char bytes[64];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0)
    {
    }
}

void AlsaMidiBackend::Impl::ReadPending() noexcept
{
    while (!stopping)
    {
        snd_seq_event_t* event = nullptr;
        const int result = snd_seq_event_input(seqIn, &event);
        if (result == -ENOSPC)
        {
            InputOverrun();
            continue;
        }
        if (result < 0 || event == nullptr)
            break;
        try
        {
            HandleEvent(event);
        }
        catch (...)
        {
            ReportAlsa("ALSA MIDI: an exception escaped the input thread");
        }
    }
}

void AlsaMidiBackend::Impl::ReaderLoop() noexcept
{
    std::array<pollfd, kMaxPollDescriptors + 1> fds{};
    fds[0].fd = wakePipe[0];
    fds[0].events = POLLIN;
    int count = snd_seq_poll_descriptors_count(seqIn, POLLIN);
    count = std::clamp(count, 0, static_cast<int>(kMaxPollDescriptors));
    if (count > 0)
        count = snd_seq_poll_descriptors(seqIn, fds.data() + 1, static_cast<unsigned>(count), POLLIN);
    const nfds_t used = static_cast<nfds_t>(1 + std::max(count, 0));
    while (!stopping)
    {
        int timeout = -1;
        SendLostMarker(timeout);
        for (auto& fd : fds)
            fd.revents = 0;
        const int ready = poll(fds.data(), used, timeout);
        if (stopping)
            break;
        if (ready < 0 && errno != EINTR)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (ready <= 0)
            continue;
        if ((fds[0].revents & POLLIN) != 0)
            DrainWakePipe();
        ReadPending();
    }
}

// --- output ----------------------------------------------------------------

bool AlsaMidiBackend::Impl::Stopping(Output& output)
{
    std::lock_guard<std::mutex> lock(output.mutex);
    return output.stopping;
}

int AlsaMidiBackend::Impl::WriteEvent(Output& output, snd_seq_event_t& event, Clock::time_point deadline,
                                      bool stoppable)
{
    snd_seq_ev_set_source(&event, static_cast<unsigned char>(output.localPort));
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    // Each event is written on its own, straight to the sequencer, which
    // hands it to the device before the write returns; nothing of ours
    // waits in a shared buffer.  outMutex is held for one write at a time,
    // never while waiting.
    for (;;)
    {
        int result = 0;
        {
            std::lock_guard<std::mutex> outLock(outMutex);
            if (seqOut == nullptr)
                return kMidiErrNoDriver;
            result = snd_seq_event_output_direct(seqOut, &event);
        }
        if (result >= 0)
            return kMidiOk;
        if (!IsRetryable(result))
            return kMidiErrError;
        if (stoppable && Stopping(output))
            return kMidiErrCancelled;
        if (Clock::now() >= deadline)
            return result == -ENOMEM ? kMidiErrNoMemory : kMidiErrNotReady;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int AlsaMidiBackend::Impl::SendShortNow(Output& output, const std::uint8_t* bytes, std::size_t size, bool stoppable)
{
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_midi_event_reset_encode(output.encoder);
    long used = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        used = snd_midi_event_encode_byte(output.encoder, bytes[i], &event);
        if (used < 0)
            return kMidiErrInvalidParam;
    }
    if (used != 1 || event.type == SND_SEQ_EVENT_NONE)
        return kMidiErrInvalidParam;
    return WriteEvent(output, event, Clock::now() + kAlsaOutputStallLimit, stoppable);
}

int AlsaMidiBackend::Impl::SendLongNow(Output& output, const Job& job)
{
    const auto sendPiece = [this, &output](const std::uint8_t* data, std::size_t size, SysExPiece kind) -> int {
        const bool part = kind == SysExPiece::Part;
        if (part && output.gone)
            return kMidiErrNoDevice; // nobody would receive the rest
        if (part)
        {
            // Wait until the piece fits behind what is still on its way.
            for (;;)
            {
                const auto delay = output.pacer.DelayBefore(size, PacerNow());
                if (delay.count() <= 0)
                    break;
                std::unique_lock<std::mutex> lock(output.mutex);
                if (output.stopping)
                    return kMidiErrCancelled;
                output.wake.wait_for(lock, delay);
                if (output.stopping)
                    return kMidiErrCancelled;
            }
        }
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_sysex(&event, static_cast<unsigned>(size), const_cast<std::uint8_t*>(data));
        // The F7 that ends a message cut short goes out also while the
        // handle closes, within a short limit of its own.
        const auto limit = part ? kAlsaOutputStallLimit : kAlsaTerminatorStallLimit;
        const int result = WriteEvent(output, event, Clock::now() + limit, part);
        if (result == kMidiOk)
            output.pacer.OnSent(size, PacerNow());
        return result;
    };
    return SendSysExInPieces(job.bytes.data(), job.bytes.size(), kAlsaSysExEventSize, sendPiece);
}

void AlsaMidiBackend::Impl::SenderLoop(Output* output) noexcept
{
    std::unique_lock<std::mutex> lock(output->mutex);
    for (;;)
    {
        output->wake.wait(lock, [output] {
            return output->stopping || (!output->queue.empty() && !output->directSend);
        });
        if (output->stopping)
            break;
        Job job = std::move(output->queue.front());
        output->queue.pop_front();
        output->sending = true;
        lock.unlock();
        int result = kMidiOk;
        try
        {
            if (job.isLong)
            {
                result = SendLongNow(*output, job);
                // A device that has gone may still take events (nobody
                // receives them) or refuse them: either way it has gone.
                if (result != kMidiErrCancelled && !StillLinked(*output))
                    result = kMidiErrNoDevice;
            }
            else
            {
                SendShortNow(*output, job.bytes.data(), job.bytes.size(), true);
            }
        }
        catch (const std::bad_alloc&)
        {
            result = kMidiErrNoMemory;
            ReportAlsa("ALSA MIDI: no memory for a send; it was dropped");
        }
        catch (...)
        {
            result = kMidiErrError;
            ReportAlsa("ALSA MIDI: an exception escaped the output thread");
        }
        if (job.isLong)
            CallDone(job.done, result);
        job = Job();
        lock.lock();
        output->sending = false;
    }
    const bool detached = output->detached;
    lock.unlock();
    if (detached)
        delete output;
}

// ---------------------------------------------------------------------------

AlsaMidiBackend::AlsaMidiBackend() : impl_(std::make_unique<Impl>())
{
}

AlsaMidiBackend::~AlsaMidiBackend() = default;

bool AlsaMidiBackend::IsAvailable()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->Ensure();
}

const char* AlsaMidiBackend::GetName() const
{
    return "ALSA";
}

int AlsaMidiBackend::ListInputs(std::vector<std::string>& names)
{
    names.clear();
    try
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (!impl_->Ensure())
            return kMidiErrNoDriver;
        for (const AlsaListedPort& address : impl_->Enumerate().inputs)
            names.push_back(address.name);
        return kMidiOk;
    }
    catch (const std::bad_alloc&)
    {
        names.clear();
        return kMidiErrNoMemory;
    }
}

int AlsaMidiBackend::ListOutputs(std::vector<std::string>& names)
{
    names.clear();
    try
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (!impl_->Ensure())
            return kMidiErrNoDriver;
        for (const AlsaListedPort& address : impl_->Enumerate().outputs)
            names.push_back(address.name);
        return kMidiOk;
    }
    catch (const std::bad_alloc&)
    {
        names.clear();
        return kMidiErrNoMemory;
    }
}

std::uint32_t AlsaMidiBackend::GetDevicesGeneration()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    try
    {
        if (impl_->Ensure())
            impl_->Enumerate();
    }
    catch (const std::bad_alloc&)
    {
        // Say "changed": the caller reads the lists again.
        ++impl_->generation;
    }
    return impl_->generation;
}

int AlsaMidiBackend::OpenInput(std::size_t index, MidiInputCallback callback, MidiHandle& handle)
{
    handle = kNoMidiHandle;
    if (!callback)
        return kMidiErrInvalidParam;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->Ensure())
        return kMidiErrNoDriver;
    int port = -1;
    MidiHandle made = kNoMidiHandle;
    try
    {
        const AlsaPortListing listing = impl_->Enumerate();
        if (index >= listing.inputs.size())
            return kMidiErrBadDeviceId;
        auto input = std::make_unique<Impl::Input>();
        input->source = listing.inputs[index];
        input->callback = std::move(callback);

        // The marker goes before the port exists: whatever is read before it
        // came back was queued for an older port, perhaps of the same number.
        const std::uint32_t serial = impl_->MarkNewHandle();
        input->serial = serial;

        port = snd_seq_create_simple_port(impl_->seqIn, "Input", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port < 0)
            return kMidiErrError;
        if (snd_seq_connect_from(impl_->seqIn, port, input->source.client, input->source.port) < 0)
        {
            snd_seq_delete_simple_port(impl_->seqIn, port);
            return kMidiErrError;
        }
        input->localPort = port;
        made = impl_->nextHandle++;
        impl_->router.Add(made, port, input->source.client, input->source.port, serial);
        impl_->inputs.emplace(made, std::move(input));
    }
    catch (const std::bad_alloc&)
    {
        if (made != kNoMidiHandle)
            impl_->router.Remove(made);
        if (port >= 0)
            snd_seq_delete_simple_port(impl_->seqIn, port);
        return kMidiErrNoMemory;
    }
    handle = made;
    return kMidiOk;
}

int AlsaMidiBackend::StartInput(MidiHandle handle)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl::Input* input = impl_->FindOpenInput(handle);
    if (input == nullptr)
        return kMidiErrInvalidHandle;
    if (!input->started)
    {
        input->decoder.Reset();
        input->startTime = Clock::now();
        input->started = true;
    }
    return kMidiOk;
}

int AlsaMidiBackend::StopInput(MidiHandle handle)
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    Impl::Input* input = impl_->FindOpenInput(handle);
    if (input == nullptr)
        return kMidiErrInvalidHandle;
    input->started = false;
    impl_->WaitWhileBusy(lock, *input);
    input->decoder.Reset();
    return kMidiOk;
}

int AlsaMidiBackend::CloseInput(MidiHandle handle)
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    Impl::Input* input = impl_->FindOpenInput(handle);
    if (input == nullptr)
        return kMidiErrInvalidHandle;
    input->started = false;
    // Nothing more is routed to it; events still queued for its port are
    // dropped when they are read.
    impl_->router.Remove(handle);
    if (impl_->seqIn != nullptr && input->localPort >= 0)
        snd_seq_delete_simple_port(impl_->seqIn, input->localPort);
    input->localPort = -1;
    impl_->WaitWhileBusy(lock, *input);
    if (input->busy > 0)
    {
        input->closing = true; // closed from its own callback: freed when it returns
        return kMidiOk;
    }
    impl_->EraseInput(handle);
    return kMidiOk;
}

int AlsaMidiBackend::CheckInput(MidiHandle handle, std::string* name)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->CheckPort(impl_->FindOpenInput(handle), name);
}

int AlsaMidiBackend::OpenOutput(std::size_t index, MidiHandle& handle)
{
    handle = kNoMidiHandle;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->Ensure())
        return kMidiErrNoDriver;
    std::unique_ptr<Impl::Output> output;
    try
    {
        const AlsaPortListing listing = impl_->Enumerate();
        if (index >= listing.outputs.size())
            return kMidiErrBadDeviceId;
        output = std::make_unique<Impl::Output>();
        output->destination = listing.outputs[index];
        // Announcements read before this marker came back are older than
        // the output.
        output->serial = impl_->MarkNewHandle();
    }
    catch (const std::bad_alloc&)
    {
        return kMidiErrNoMemory;
    }
    if (snd_midi_event_new(16, &output->encoder) < 0)
        return kMidiErrNoMemory;
    int port = -1;
    {
        std::lock_guard<std::mutex> outLock(impl_->outMutex);
        port = snd_seq_create_simple_port(impl_->seqOut, "Output", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port >= 0 &&
            snd_seq_connect_to(impl_->seqOut, port, output->destination.client, output->destination.port) < 0)
        {
            snd_seq_delete_simple_port(impl_->seqOut, port);
            port = -2;
        }
    }
    if (port < 0)
    {
        snd_midi_event_free(output->encoder);
        return kMidiErrError;
    }
    output->localPort = port;
    Impl::Output* raw = output.get();
    Impl* impl = impl_.get();
    const MidiHandle made = impl_->nextHandle++;
    try
    {
        // The map's node first: once the sender runs, nothing may fail.
        auto [it, inserted] = impl_->outputs.emplace(made, nullptr);
        (void)inserted;
        try
        {
            output->sender = std::thread([impl, raw] { impl->SenderLoop(raw); });
        }
        catch (...)
        {
            impl_->outputs.erase(it);
            throw;
        }
        it->second = std::move(output);
    }
    catch (...)
    {
        std::lock_guard<std::mutex> outLock(impl_->outMutex);
        snd_seq_delete_simple_port(impl_->seqOut, port);
        snd_midi_event_free(raw->encoder);
        return kMidiErrNoMemory;
    }
    handle = made;
    return kMidiOk;
}

int AlsaMidiBackend::SendShort(MidiHandle handle, std::uint32_t packed)
{
    std::uint8_t bytes[3] = {};
    const std::size_t length = UnpackShortMessageToSend(packed, bytes);
    if (length == 0)
        return kMidiErrInvalidParam;
    std::unique_lock<std::mutex> lock(impl_->mutex);
    Impl::Output* found = impl_->FindOutput(handle);
    const int checked = impl_->CheckPort(found, nullptr);
    if (checked != kMidiOk)
        return checked;
    Impl::Output& output = *found;
    std::unique_lock<std::mutex> outputLock(output.mutex);
    if (output.sending || output.directSend || !output.queue.empty())
    {
        // Never inside a system-exclusive message on its way: after it.
        try
        {
            Impl::Job job;
            job.bytes.assign(bytes, bytes + length);
            output.queue.push_back(std::move(job));
        }
        catch (const std::bad_alloc&)
        {
            return kMidiErrNoMemory;
        }
        output.wake.notify_all();
        return kMidiOk;
    }
    // Nothing on its way: send at once; the sender holds back meanwhile, and
    // CloseOutput waits for the send before it frees the output.  No lock is
    // held while the event goes out.
    output.directSend = true;
    outputLock.unlock();
    lock.unlock();
    const int result = impl_->SendShortNow(output, bytes, length, true);
    outputLock.lock();
    output.directSend = false;
    output.wake.notify_all();
    outputLock.unlock();
    // Cut short by a close of the handle.
    return result == kMidiErrCancelled ? kMidiErrInvalidHandle : result;
}

int AlsaMidiBackend::SendLong(MidiHandle handle, const std::uint8_t* data, std::size_t size, MidiSendDone done)
{
    if (data == nullptr || size == 0)
        return kMidiErrInvalidParam;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl::Output* found = impl_->FindOutput(handle);
    const int checked = impl_->CheckPort(found, nullptr);
    if (checked != kMidiOk)
        return checked;
    Impl::Output& output = *found;
    try
    {
        Impl::Job job;
        job.isLong = true;
        job.bytes.assign(data, data + size);
        job.done = std::move(done);
        std::lock_guard<std::mutex> outputLock(output.mutex);
        output.queue.push_back(std::move(job));
        output.wake.notify_all();
    }
    catch (const std::bad_alloc&)
    {
        return kMidiErrNoMemory;
    }
    return kMidiOk;
}

int AlsaMidiBackend::CloseOutput(MidiHandle handle)
{
    std::unique_ptr<Impl::Output> output;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        const auto it = impl_->outputs.find(handle);
        if (it == impl_->outputs.end())
            return kMidiErrInvalidHandle;
        output = std::move(it->second);
        impl_->outputs.erase(it);
    }
    std::deque<Impl::Job> cancelled;
    {
        std::unique_lock<std::mutex> outputLock(output->mutex);
        output->stopping = true;
        cancelled.swap(output->queue);
        output->wake.notify_all();
        // A short message on its way on another thread ends (or gives up)
        // first.
        output->wake.wait(outputLock, [&output] { return !output->directSend; });
    }
    if (output->sender.joinable())
    {
        if (output->sender.get_id() == std::this_thread::get_id())
        {
            output->sender.detach(); // closed from its own completion (misuse)
            output->detached = true;
        }
        else
        {
            output->sender.join();
        }
    }
    for (auto& job : cancelled)
        if (job.isLong)
            CallDone(job.done, kMidiErrCancelled);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        std::lock_guard<std::mutex> outLock(impl_->outMutex);
        if (impl_->seqOut != nullptr && output->localPort >= 0)
            snd_seq_delete_simple_port(impl_->seqOut, output->localPort);
    }
    if (output->encoder != nullptr)
        snd_midi_event_free(output->encoder);
    output->encoder = nullptr;
    if (output->detached)
        output.release(); // the sender, still on its way out, deletes it
    return kMidiOk;
}

int AlsaMidiBackend::CheckOutput(MidiHandle handle, std::string* name)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->CheckPort(impl_->FindOutput(handle), name);
}

} // namespace SV::Platform
