#include "platform/midi/AlsaMidiBackend.h"

#include "platform/midi/SysExStream.h"

#include "framework/runtime/Thread.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace SV::Platform
{

std::string AlsaPortDisplayName(const std::string& clientName, const std::string& portName)
{
    if (clientName.empty())
        return portName;
    return clientName + ":" + portName;
}

namespace
{

using Clock = std::chrono::steady_clock;

constexpr const char* kClientName = "Velunar Pro 49 Editor";
constexpr auto kRetryInterval = std::chrono::seconds(1);
// The longest the kernel may keep us waiting for one event.
constexpr auto kAlsaOutputStallLimit = std::chrono::milliseconds(2000);

struct PortAddress
{
    int client = -1;
    int port = -1;
    std::string name;

    bool operator==(const PortAddress& other) const
    {
        return client == other.client && port == other.port && name == other.name;
    }
};

struct PortLists
{
    std::vector<PortAddress> inputs;
    std::vector<PortAddress> outputs;
};

void ReportException(const char* what)
{
    ReportThreadProblem(std::string("ALSA MIDI: an exception escaped ") + what);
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

// One event for the callback, made on the reader thread.
struct Delivery
{
    MidiInputType type = MidiInputType::Short;
    std::vector<std::uint8_t> bytes;
    bool complete = false;
    std::uint32_t timestamp = 0;
};

} // namespace

struct AlsaMidiBackend::Impl
{
    struct Input
    {
        PortAddress source;
        int localPort = -1;
        MidiInputCallback callback;
        bool started = false;
        bool closing = false;
        Clock::time_point startTime;
        SysExAssembler assembler{kMidiMaxSysExMessageSize};
        snd_midi_event_t* decoder = nullptr;
        int busy = 0;
        std::thread::id thread;
    };

    struct Job
    {
        bool isLong = false;
        std::vector<std::uint8_t> bytes;
        MidiSendDone done;
    };

    struct Output
    {
        PortAddress destination;
        int localPort = -1;
        snd_midi_event_t* encoder = nullptr;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> queue;
        bool sending = false;   // the sender works on a job
        bool directSend = false; // SendShort sends on the caller's thread
        bool stopping = false;
        bool detached = false;  // closed from its own completion: the sender frees it
        std::thread sender;
        SysExSendPacer pacer{kAlsaSysExBytesPerSecond, kAlsaSysExInFlightBudget};
    };

    ~Impl() { Shutdown(); }

    // --- sequencer ---
    bool Ensure();
    void Shutdown();
    PortLists Enumerate();
    bool PortStillThere(const PortAddress& address);
    void ReaderLoop();
    void HandleEvent(snd_seq_event_t* event);
    void InputOverrun();
    void Deliver(MidiHandle handle, Input& input, std::vector<Delivery>& deliveries, std::unique_lock<std::mutex>& lock);
    void WaitWhileBusy(std::unique_lock<std::mutex>& lock, Input& input);
    Input* FindOpenInput(MidiHandle handle);
    void EraseInput(MidiHandle handle, Input& input);
    Output* FindOutput(MidiHandle handle);
    int CheckPort(const PortAddress* address, std::string* name);

    // --- output ---
    int SendEvent(Output& output, snd_seq_event_t& event, bool waitForDelivery);
    int SendShortNow(Output& output, const std::uint8_t* bytes, std::size_t size);
    int SendLongNow(Output& output, const Job& job);
    void SenderLoop(Output* output);

    std::mutex mutex;           // handles, sequencer set-up
    std::mutex outMutex;        // everything written to seqOut
    snd_seq_t* seqIn = nullptr;  // reading (non-blocking), input ports
    snd_seq_t* seqOut = nullptr; // writing (non-blocking, bounded waits), output ports, queries
    int clientIn = -1;
    int clientOut = -1;
    bool everOpened = false;
    Clock::time_point lastAttempt;
    bool attempted = false;

    int wakePipe[2] = {-1, -1};
    std::thread reader;
    std::atomic<bool> stopping{false};

    std::condition_variable callbackDone;
    std::map<MidiHandle, std::unique_ptr<Input>> inputs;
    std::map<MidiHandle, std::unique_ptr<Output>> outputs;
    MidiHandle nextHandle = 1;

    std::uint32_t generation = 1;
    PortLists lastLists;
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
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(QuietAlsaErrors); });

    snd_seq_t* in = nullptr;
    snd_seq_t* out = nullptr;
    if (snd_seq_open(&in, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0)
        return false;
    if (snd_seq_open(&out, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
    {
        snd_seq_close(in);
        return false;
    }
    snd_seq_set_client_name(in, kClientName);
    snd_seq_set_client_name(out, kClientName);
    // Room for a whole paced piece and the events around it.
    snd_seq_set_output_buffer_size(out, 4096);
    snd_seq_set_input_buffer_size(in, 65536);

    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) < 0)
    {
        wakePipe[0] = wakePipe[1] = -1;
        snd_seq_close(in);
        snd_seq_close(out);
        return false;
    }
    seqIn = in;
    seqOut = out;
    clientIn = snd_seq_client_id(in);
    clientOut = snd_seq_client_id(out);
    everOpened = true;
    stopping = false;
    try
    {
        reader = std::thread([this] { ReaderLoop(); });
    }
    catch (...)
    {
        // No reader: inputs stay silent, outputs still work.
        ReportThreadProblem("ALSA MIDI: the input thread could not be started");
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
            std::lock_guard<std::mutex> lock(output->mutex);
            output->stopping = true;
            cancelled.swap(output->queue);
        }
        output->wake.notify_all();
        if (output->sender.joinable())
            output->sender.join();
        for (auto& job : cancelled)
            if (job.isLong)
                CallDone(job.done, kMidiErrCancelled);
        if (output->encoder != nullptr)
            snd_midi_event_free(output->encoder);
    }
    stopping = true;
    if (wakePipe[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = write(wakePipe[1], &byte, 1);
    }
    if (reader.joinable())
        reader.join();
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& [id, input] : inputs)
        if (input->decoder != nullptr)
            snd_midi_event_free(input->decoder);
    inputs.clear();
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

PortLists AlsaMidiBackend::Impl::Enumerate()
{
    // mutex held, sequencer open
    PortLists lists;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    std::lock_guard<std::mutex> outLock(outMutex);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seqOut, client) >= 0)
    {
        const int clientId = snd_seq_client_info_get_client(client);
        if (clientId == SND_SEQ_CLIENT_SYSTEM || clientId == clientIn || clientId == clientOut)
            continue;
        const std::string clientName = snd_seq_client_info_get_name(client);
        snd_seq_port_info_set_client(port, clientId);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seqOut, port) >= 0)
        {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            const unsigned type = snd_seq_port_info_get_type(port);
            if ((caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
                continue;
            if ((type & (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_APPLICATION)) == 0)
                continue;
            PortAddress address;
            address.client = clientId;
            address.port = snd_seq_port_info_get_port(port);
            address.name = AlsaPortDisplayName(clientName, snd_seq_port_info_get_name(port));
            const unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            const unsigned writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            if ((caps & readable) == readable)
                lists.inputs.push_back(address);
            if ((caps & writable) == writable)
                lists.outputs.push_back(address);
        }
    }
    const auto order = [](const PortAddress& a, const PortAddress& b) {
        return a.client != b.client ? a.client < b.client : a.port < b.port;
    };
    std::stable_sort(lists.inputs.begin(), lists.inputs.end(), order);
    std::stable_sort(lists.outputs.begin(), lists.outputs.end(), order);
    if (!(lists.inputs == lastLists.inputs) || !(lists.outputs == lastLists.outputs))
    {
        ++generation;
        lastLists = lists;
    }
    return lists;
}

bool AlsaMidiBackend::Impl::PortStillThere(const PortAddress& address)
{
    if (seqOut == nullptr)
        return false;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    std::lock_guard<std::mutex> outLock(outMutex);
    if (snd_seq_get_any_client_info(seqOut, address.client, client) < 0)
        return false;
    if (snd_seq_get_any_port_info(seqOut, address.client, address.port, port) < 0)
        return false;
    // A client number may be reused by another device: the name must still fit.
    return AlsaPortDisplayName(snd_seq_client_info_get_name(client), snd_seq_port_info_get_name(port)) == address.name;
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

void AlsaMidiBackend::Impl::EraseInput(MidiHandle handle, Input& input)
{
    // mutex held; no callback of the input in progress.
    if (input.decoder != nullptr)
        snd_midi_event_free(input.decoder);
    inputs.erase(handle);
}

AlsaMidiBackend::Impl::Output* AlsaMidiBackend::Impl::FindOutput(MidiHandle handle)
{
    // mutex held.
    const auto it = outputs.find(handle);
    return it == outputs.end() ? nullptr : it->second.get();
}

int AlsaMidiBackend::Impl::CheckPort(const PortAddress* address, std::string* name)
{
    // mutex held; address is that of a handle's port, null for no handle.
    if (address == nullptr)
        return kMidiErrInvalidHandle;
    if (!PortStillThere(*address))
        return kMidiErrNoDevice;
    if (name != nullptr)
        *name = address->name;
    return kMidiOk;
}

void AlsaMidiBackend::Impl::Deliver(MidiHandle handle, Input& input, std::vector<Delivery>& deliveries,
                                    std::unique_lock<std::mutex>& lock)
{
    // lock held on entry and on return; the callback runs without it.
    if (deliveries.empty())
        return;
    ++input.busy;
    input.thread = std::this_thread::get_id();
    lock.unlock();
    for (const Delivery& d : deliveries)
    {
        MidiInputEvent event;
        event.type = d.type;
        event.data = d.bytes.empty() ? nullptr : d.bytes.data();
        event.size = d.bytes.size();
        event.complete = d.complete;
        event.timestamp = d.timestamp;
        if (d.type == MidiInputType::Short)
            event.packed = PackShortMessage(d.bytes.data(), d.bytes.size());
        try
        {
            input.callback(event);
        }
        catch (...)
        {
            ReportException("an input callback");
        }
    }
    lock.lock();
    --input.busy;
    if (input.busy == 0)
    {
        input.thread = std::thread::id();
        if (input.closing)
            EraseInput(handle, input);
    }
    callbackDone.notify_all();
}

void AlsaMidiBackend::Impl::HandleEvent(snd_seq_event_t* ev)
{
    std::unique_lock<std::mutex> lock(mutex);
    MidiHandle handle = kNoMidiHandle;
    Input* input = nullptr;
    for (auto& [id, record] : inputs)
        if (record->localPort == ev->dest.port)
        {
            handle = id;
            input = record.get();
            break;
        }
    // Deliveries run on this thread only, so no delivery of this input is
    // in progress.
    if (input == nullptr || !input->started || input->closing)
        return;

    std::vector<Delivery> deliveries;
    const std::uint32_t timestamp = MillisecondsSince(input->startTime);
    input->assembler.SetSinks(
        [&deliveries, timestamp](const std::vector<std::uint8_t>& message) {
            Delivery d;
            d.type = MidiInputType::SysEx;
            d.bytes = message;
            d.complete = true;
            d.timestamp = timestamp;
            deliveries.push_back(std::move(d));
        },
        [&deliveries, timestamp] {
            Delivery d;
            d.type = MidiInputType::SysExError;
            d.timestamp = timestamp;
            deliveries.push_back(std::move(d));
        });

    if (ev->type == SND_SEQ_EVENT_SYSEX)
    {
        input->assembler.Feed(static_cast<const std::uint8_t*>(ev->data.ext.ptr), ev->data.ext.len);
    }
    else if (input->decoder != nullptr)
    {
        std::uint8_t buffer[16];
        snd_midi_event_reset_decode(input->decoder);
        const long count = snd_midi_event_decode(input->decoder, buffer, sizeof buffer, ev);
        std::size_t i = 0;
        while (count > 0 && i < static_cast<std::size_t>(count))
        {
            const std::uint8_t status = buffer[i];
            if (status < 0x80)
            {
                ++i; // stray data byte
                continue;
            }
            const std::size_t length = std::min(ShortMessageLength(status), static_cast<std::size_t>(count) - i);
            input->assembler.FeedStatus(status);
            Delivery d;
            d.type = MidiInputType::Short;
            d.bytes.assign(buffer + i, buffer + i + length);
            d.timestamp = timestamp;
            deliveries.push_back(std::move(d));
            i += length;
        }
    }
    input->assembler.SetSinks(nullptr, nullptr);
    Deliver(handle, *input, deliveries, lock);
}

void AlsaMidiBackend::Impl::InputOverrun()
{
    // The sequencer dropped input: every message in progress is broken.
    std::unique_lock<std::mutex> lock(mutex);
    std::vector<MidiHandle> handles;
    for (auto& [id, record] : inputs)
        handles.push_back(id);
    for (MidiHandle id : handles)
    {
        const auto it = inputs.find(id);
        if (it == inputs.end() || !it->second->started || it->second->closing)
            continue;
        Input& input = *it->second;
        const bool broken = input.assembler.InMessage();
        input.assembler.InputError();
        std::vector<Delivery> deliveries(broken ? 1 : 0);
        if (broken)
        {
            deliveries[0].type = MidiInputType::SysExError;
            deliveries[0].timestamp = MillisecondsSince(input.startTime);
        }
        Deliver(id, input, deliveries, lock);
    }
}

void AlsaMidiBackend::Impl::ReaderLoop()
{
    const int count = snd_seq_poll_descriptors_count(seqIn, POLLIN);
    std::vector<pollfd> fds(static_cast<std::size_t>(count > 0 ? count : 0) + 1);
    fds[0].fd = wakePipe[0];
    fds[0].events = POLLIN;
    if (count > 0)
        snd_seq_poll_descriptors(seqIn, fds.data() + 1, static_cast<unsigned>(count), POLLIN);
    while (!stopping)
    {
        for (auto& fd : fds)
            fd.revents = 0;
        const int ready = poll(fds.data(), static_cast<nfds_t>(fds.size()), 500);
        if (stopping)
            break;
        if (ready < 0 && errno != EINTR)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (ready <= 0)
            continue;
        for (;;)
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
                ReportException("the input thread");
            }
        }
    }
}

int AlsaMidiBackend::Impl::SendEvent(Output& output, snd_seq_event_t& event, bool waitForDelivery)
{
    snd_seq_ev_set_source(&event, static_cast<unsigned char>(output.localPort));
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    const auto stopped = [&output] {
        std::lock_guard<std::mutex> lock(output.mutex);
        return output.stopping;
    };
    std::lock_guard<std::mutex> outLock(outMutex);
    if (seqOut == nullptr)
        return kMidiErrNoDriver;
    int result = snd_seq_event_output_buffer(seqOut, &event);
    if (result < 0)
    {
        snd_seq_drop_output_buffer(seqOut);
        return kMidiErrError;
    }
    // Hand the event to the kernel, and (for a piece of a long message) wait
    // until the kernel has passed it on, so that it no longer needs our pool.
    // Both waits are bounded: a receiver that does not read makes the send
    // fail instead of hanging.
    const Clock::time_point deadline = Clock::now() + kAlsaOutputStallLimit;
    for (;;)
    {
        result = snd_seq_drain_output(seqOut);
        if (result == 0)
            break;
        if (result < 0 && result != -EAGAIN)
        {
            snd_seq_drop_output(seqOut);
            return result == -ENOMEM ? kMidiErrNoMemory : kMidiErrError;
        }
        if (Clock::now() >= deadline || stopped())
        {
            snd_seq_drop_output(seqOut);
            return Clock::now() >= deadline ? kMidiErrNotReady : kMidiErrCancelled;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!waitForDelivery)
        return kMidiOk;
    snd_seq_client_pool_t* pool = nullptr;
    snd_seq_client_pool_alloca(&pool);
    for (;;)
    {
        if (snd_seq_get_client_pool(seqOut, pool) < 0)
            return kMidiOk; // cannot tell; the pacing still holds
        if (snd_seq_client_pool_get_output_free(pool) >= snd_seq_client_pool_get_output_pool(pool))
            return kMidiOk;
        if (Clock::now() >= deadline)
            return kMidiErrNotReady;
        if (stopped())
            return kMidiErrCancelled;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int AlsaMidiBackend::Impl::SendShortNow(Output& output, const std::uint8_t* bytes, std::size_t size)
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
    return SendEvent(output, event, false);
}

int AlsaMidiBackend::Impl::SendLongNow(Output& output, const Job& job)
{
    const auto origin = Clock::time_point();
    for (const auto& [offset, length] : SplitIntoPieces(job.bytes.size(), kAlsaSysExEventSize))
    {
        // Wait until the piece fits behind what is still on its way.
        for (;;)
        {
            const auto now = std::chrono::duration_cast<SysExSendPacer::Micros>(Clock::now() - origin);
            const auto delay = output.pacer.DelayBefore(length, now);
            if (delay.count() <= 0)
                break;
            std::unique_lock<std::mutex> lock(output.mutex);
            if (output.stopping)
                return kMidiErrCancelled;
            output.wake.wait_for(lock, delay);
            if (output.stopping)
                return kMidiErrCancelled;
        }
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_sysex(&event, static_cast<unsigned>(length), const_cast<std::uint8_t*>(job.bytes.data() + offset));
        const int result = SendEvent(output, event, true);
        if (result != kMidiOk)
            return result;
        output.pacer.OnSent(length, std::chrono::duration_cast<SysExSendPacer::Micros>(Clock::now() - origin));
    }
    return kMidiOk;
}

void AlsaMidiBackend::Impl::SenderLoop(Output* output)
{
    std::unique_lock<std::mutex> lock(output->mutex);
    for (;;)
    {
        output->wake.wait(lock, [output] {
            return output->stopping || (!output->queue.empty() && !output->directSend);
        });
        if (output->stopping)
        {
            const bool detached = output->detached;
            lock.unlock();
            if (detached)
                delete output;
            return;
        }
        Job job = std::move(output->queue.front());
        output->queue.pop_front();
        output->sending = true;
        lock.unlock();
        int result = kMidiOk;
        if (job.isLong)
        {
            result = SendLongNow(*output, job);
            if (result == kMidiOk && !PortStillThere(output->destination))
                result = kMidiErrNoDevice;
        }
        else
        {
            SendShortNow(*output, job.bytes.data(), job.bytes.size());
        }
        if (job.isLong)
            CallDone(job.done, result);
        lock.lock();
        output->sending = false;
    }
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
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->Ensure())
        return kMidiErrNoDriver;
    for (const PortAddress& address : impl_->Enumerate().inputs)
        names.push_back(address.name);
    return kMidiOk;
}

int AlsaMidiBackend::ListOutputs(std::vector<std::string>& names)
{
    names.clear();
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->Ensure())
        return kMidiErrNoDriver;
    for (const PortAddress& address : impl_->Enumerate().outputs)
        names.push_back(address.name);
    return kMidiOk;
}

std::uint32_t AlsaMidiBackend::GetDevicesGeneration()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->Ensure())
        impl_->Enumerate();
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
    const PortLists lists = impl_->Enumerate();
    if (index >= lists.inputs.size())
        return kMidiErrBadDeviceId;
    auto input = std::make_unique<Impl::Input>();
    input->source = lists.inputs[index];
    input->callback = std::move(callback);
    if (snd_midi_event_new(16, &input->decoder) < 0)
        return kMidiErrNoMemory;
    snd_midi_event_no_status(input->decoder, 1);
    const int port = snd_seq_create_simple_port(impl_->seqIn, "Input",
                                                SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0)
    {
        snd_midi_event_free(input->decoder);
        return kMidiErrError;
    }
    if (snd_seq_connect_from(impl_->seqIn, port, input->source.client, input->source.port) < 0)
    {
        snd_seq_delete_simple_port(impl_->seqIn, port);
        snd_midi_event_free(input->decoder);
        return kMidiErrError;
    }
    input->localPort = port;
    handle = impl_->nextHandle++;
    impl_->inputs.emplace(handle, std::move(input));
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
        input->assembler.Reset();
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
    input->assembler.Reset();
    return kMidiOk;
}

int AlsaMidiBackend::CloseInput(MidiHandle handle)
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    Impl::Input* input = impl_->FindOpenInput(handle);
    if (input == nullptr)
        return kMidiErrInvalidHandle;
    input->started = false;
    if (impl_->seqIn != nullptr && input->localPort >= 0)
        snd_seq_delete_simple_port(impl_->seqIn, input->localPort);
    input->localPort = -1;
    impl_->WaitWhileBusy(lock, *input);
    if (input->busy > 0)
    {
        input->closing = true; // closed from its own callback: freed when it returns
        return kMidiOk;
    }
    impl_->EraseInput(handle, *input);
    return kMidiOk;
}

int AlsaMidiBackend::CheckInput(MidiHandle handle, std::string* name)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl::Input* input = impl_->FindOpenInput(handle);
    return impl_->CheckPort(input != nullptr ? &input->source : nullptr, name);
}

int AlsaMidiBackend::OpenOutput(std::size_t index, MidiHandle& handle)
{
    handle = kNoMidiHandle;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->Ensure())
        return kMidiErrNoDriver;
    const PortLists lists = impl_->Enumerate();
    if (index >= lists.outputs.size())
        return kMidiErrBadDeviceId;
    auto output = std::make_unique<Impl::Output>();
    output->destination = lists.outputs[index];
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
    try
    {
        output->sender = std::thread([impl, raw] { impl->SenderLoop(raw); });
    }
    catch (...)
    {
        std::lock_guard<std::mutex> outLock(impl_->outMutex);
        snd_seq_delete_simple_port(impl_->seqOut, port);
        snd_midi_event_free(output->encoder);
        return kMidiErrNoMemory;
    }
    handle = impl_->nextHandle++;
    impl_->outputs.emplace(handle, std::move(output));
    return kMidiOk;
}

int AlsaMidiBackend::SendShort(MidiHandle handle, std::uint32_t packed)
{
    std::uint8_t bytes[3] = {};
    const std::size_t length = UnpackShortMessageToSend(packed, bytes);
    if (length == 0)
        return kMidiErrInvalidParam;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl::Output* found = impl_->FindOutput(handle);
    const int checked = impl_->CheckPort(found != nullptr ? &found->destination : nullptr, nullptr);
    if (checked != kMidiOk)
        return checked;
    Impl::Output& output = *found;
    std::unique_lock<std::mutex> outputLock(output.mutex);
    if (output.sending || output.directSend || !output.queue.empty())
    {
        // Never inside a system-exclusive message on its way: after it.
        Impl::Job job;
        job.bytes.assign(bytes, bytes + length);
        output.queue.push_back(std::move(job));
        outputLock.unlock();
        output.wake.notify_all();
        return kMidiOk;
    }
    // Nothing on its way: send at once; the sender holds back meanwhile.
    output.directSend = true;
    outputLock.unlock();
    const int result = impl_->SendShortNow(output, bytes, length);
    outputLock.lock();
    output.directSend = false;
    outputLock.unlock();
    output.wake.notify_all();
    return result;
}

int AlsaMidiBackend::SendLong(MidiHandle handle, const std::uint8_t* data, std::size_t size, MidiSendDone done)
{
    if (data == nullptr || size == 0)
        return kMidiErrInvalidParam;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl::Output* found = impl_->FindOutput(handle);
    const int checked = impl_->CheckPort(found != nullptr ? &found->destination : nullptr, nullptr);
    if (checked != kMidiOk)
        return checked;
    Impl::Output& output = *found;
    Impl::Job job;
    job.isLong = true;
    job.done = std::move(done);
    try
    {
        job.bytes.assign(data, data + size);
    }
    catch (const std::bad_alloc&)
    {
        return kMidiErrNoMemory;
    }
    {
        std::lock_guard<std::mutex> outputLock(output.mutex);
        output.queue.push_back(std::move(job));
    }
    output.wake.notify_all();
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
        std::lock_guard<std::mutex> outputLock(output->mutex);
        output->stopping = true;
        cancelled.swap(output->queue);
    }
    output->wake.notify_all();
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
    const Impl::Output* output = impl_->FindOutput(handle);
    return impl_->CheckPort(output != nullptr ? &output->destination : nullptr, name);
}

} // namespace SV::Platform
