/*
 * Stands in for the ALSA sequencer library by defining the snd_seq and snd_midi_event calls
 * itself, over one in-memory State that tests steer through FakeSequencer. Events sent to our
 * reading client go through Enqueue into a queue and wake a pipe, which is the descriptor that
 * client polls; snd_seq_event_input takes them out again. Events written to other addresses are
 * recorded for Delivered instead. Plugging and unplugging change the client table and announce it
 * through the same queue. Tests call Reset first, since it makes the pipe and the System client,
 * and can use WaitUntilRead to wait for the reader.
 */
#include "FakeSequencer.h"

#include "platform/midi/AlsaMidiBackend.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <unistd.h>
#include <utility>

// The sequencer's opaque types, as this stand-in keeps them.
struct _snd_seq
{
    int client = -1;
};

struct _snd_seq_client_info
{
    int client;
    char name[64];
    snd_seq_client_type_t type;
};

struct _snd_seq_port_info
{
    int client;
    int port;
    char name[64];
    unsigned caps;
    unsigned type;
};

struct _snd_seq_port_subscribe
{
    snd_seq_addr_t sender;
    snd_seq_addr_t dest;
};

struct snd_midi_event
{
    // Either empty or a status byte followed by the data bytes received so far;
    // snd_midi_event_encode_byte relies on the first element being a status.
    SV::Test::Bytes pending;
};

namespace SV::Test
{
namespace
{

struct PortRecord
{
    std::string name;
    unsigned caps = 0;
    unsigned type = 0;
};

struct ClientRecord
{
    std::string name;
    bool kernel = false;
    // Ordered by port number, which snd_seq_query_next_port needs to step from one port to the
    // next.
    std::map<int, PortRecord> ports;
};

// The event owns its variable-length bytes in data. Its ext pointer means nothing while queued and
// is set only when snd_seq_event_input hands the event out.
struct Queued
{
    snd_seq_event_t event{};
    Bytes data;
};

using Subscription = std::pair<FakeAddress, FakeAddress>; // sender, dest

// The mutex guards every other field. It is not recursive, so the helpers that take a State&
// expect it held and must not call the public methods, which lock it themselves.
struct State
{
    mutable std::mutex mutex;
    // Notified when either serial below moves, so that WaitUntilRead checks them again.
    std::condition_variable changed;
    bool openFails = false;
    bool deviceMissing = false;
    std::size_t openCalls = 0;
    // Holds the System client, plugged clients and our own open handles alike, keyed by client
    // number.
    std::map<int, ClientRecord> clients;
    std::set<Subscription> subscriptions;
    // Client numbers of the latest input handle and the latest other handle; -1 when there is
    // none.
    int reader = -1;
    int writer = -1;
    int nextOwnClient = 128;
    std::deque<Queued> input;
    bool overrun = false;
    Queued current; // the event the last read handed out
    // Counts overruns as well as queued events, so an overrun also has to be read before
    // WaitUntilRead returns true.
    std::size_t queuedSerial = 0;
    std::size_t readSerial = 0; // queuedSerial when a read last found nothing
    std::size_t reads = 0;
    // Read end and write end of a pipe. It only signals that there is something to read; the
    // events themselves are in input.
    int wake[2] = {-1, -1};
    // Keyed by destination address. Events for our reading client go to input and do not appear
    // here.
    std::map<FakeAddress, std::vector<FakeDelivered>> delivered;
    FakeSequencer::WriteHook hook;
    std::size_t writes = 0;
};

State& S()
{
    static State state;
    return state;
}

constexpr int kShortLengthByte = 11; // where a short event keeps its length

// Gives the full length of a short message, status byte included, from its status: 0x90 gives 3,
// 0xC5 gives 2, 0xF1 gives 2, 0xF8 gives 1.
std::size_t ShortLength(std::uint8_t status)
{
    if (status >= 0xF8)
        return 1;
    switch (status & 0xF0)
    {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        return status == 0xF2 ? 3 : (status == 0xF1 || status == 0xF3) ? 2 : 1;
    default:
        return 3;
    }
}

bool IsNotice(int type)
{
    // Depends on the library numbering the client and port notices in one unbroken run between
    // these two.
    return type >= SND_SEQ_EVENT_CLIENT_START && type <= SND_SEQ_EVENT_PORT_UNSUBSCRIBED;
}

void Enqueue(State& s, Queued queued);

using EventData = decltype(snd_seq_event_t::data);

// Tells our reading client, when it follows the announcements, that
// something happened to a client or a port (lock held).
void Announce(State& s, int type, const EventData& data)
{
    const FakeAddress announcer{SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE};
    for (const auto& sub : s.subscriptions)
    {
        // Only subscriptions from the announce port to the current reader count. With two such
        // subscriptions the reader gets the notice twice, once for each of its ports.
        if (!(sub.first == announcer) || sub.second.client != s.reader)
            continue;
        Queued queued;
        queued.event.type = static_cast<snd_seq_event_type_t>(type);
        queued.event.source.client = SND_SEQ_CLIENT_SYSTEM;
        queued.event.source.port = SND_SEQ_PORT_SYSTEM_ANNOUNCE;
        queued.event.dest.client = static_cast<unsigned char>(sub.second.client);
        queued.event.dest.port = static_cast<unsigned char>(sub.second.port);
        queued.event.data = data;
        Enqueue(s, std::move(queued));
    }
}

void AnnounceClient(State& s, int type, int client, int port)
{
    EventData data{};
    data.addr.client = static_cast<unsigned char>(client);
    data.addr.port = static_cast<unsigned char>(port);
    Announce(s, type, data);
}

// A client goes with its ports: the sequencer tells of every subscription
// it ends, every port and the client (lock held).
void RemoveClient(State& s, int client)
{
    const auto it = s.clients.find(client);
    // An unknown client is left alone without a notice, which lets Plug call this for a number
    // that is not in use yet.
    if (it == s.clients.end())
        return;
    for (auto sub = s.subscriptions.begin(); sub != s.subscriptions.end();)
    {
        if (sub->first.client != client && sub->second.client != client)
        {
            ++sub;
            continue;
        }
        // The addresses are copied out before the erase, because sub no longer refers to this
        // entry afterwards.
        EventData data{};
        data.connect.sender.client = static_cast<unsigned char>(sub->first.client);
        data.connect.sender.port = static_cast<unsigned char>(sub->first.port);
        data.connect.dest.client = static_cast<unsigned char>(sub->second.client);
        data.connect.dest.port = static_cast<unsigned char>(sub->second.port);
        // Erased before the notice goes out, so a subscription that itself carried announcements
        // to the reader no longer receives the news of its own end. Announce only reads the set,
        // so the iterator returned here stays valid.
        sub = s.subscriptions.erase(sub);
        Announce(s, SND_SEQ_EVENT_PORT_UNSUBSCRIBED, data);
    }
    // The port notices come before the client is erased, because the port list goes with the
    // record.
    for (const auto& [port, record] : it->second.ports)
        AnnounceClient(s, SND_SEQ_EVENT_PORT_EXIT, client, port);
    s.clients.erase(it);
    AnnounceClient(s, SND_SEQ_EVENT_CLIENT_EXIT, client, 0);
}

void AddClient(State& s, int client, ClientRecord record)
{
    // Replaces any record under this number. The reference stays good through the notices, as
    // announcing does not touch the client map.
    const auto& added = s.clients[client] = std::move(record);
    AnnounceClient(s, SND_SEQ_EVENT_CLIENT_START, client, 0);
    for (const auto& [port, portRecord] : added.ports)
        AnnounceClient(s, SND_SEQ_EVENT_PORT_START, client, port);
}

// A negative port matches all ports of the client. Subscriptions are dropped whichever end the
// address is on, and without any notice, unlike in RemoveClient.
void EraseSubscriptionsOf(State& s, int client, int port)
{
    for (auto it = s.subscriptions.begin(); it != s.subscriptions.end();)
    {
        const auto touches = [&](const FakeAddress& a)
        { return a.client == client && (port < 0 || a.port == port); };
        if (touches(it->first) || touches(it->second))
            it = s.subscriptions.erase(it);
        else
            ++it;
    }
}

// Queues an event for our reading client (lock held).
void Enqueue(State& s, Queued queued)
{
    s.input.push_back(std::move(queued));
    ++s.queuedSerial;
    const char byte = 1;
    // The pipe does not block, so a full one makes this write fail. That does no harm: a full pipe
    // is already readable and the reader is woken anyway.
    [[maybe_unused]] const ssize_t written = write(s.wake[1], &byte, 1);
    s.changed.notify_all();
}

// Copies the event but overwrites both addresses, so a template or an event addressed to all
// subscribers ends up naming its real sender and one receiver.
Queued EventFrom(FakeAddress from, FakeAddress to, const snd_seq_event_t& event, const Bytes& data)
{
    Queued queued;
    queued.event = event;
    queued.event.source.client = static_cast<unsigned char>(from.client);
    queued.event.source.port = static_cast<unsigned char>(from.port);
    queued.event.dest.client = static_cast<unsigned char>(to.client);
    queued.event.dest.port = static_cast<unsigned char>(to.port);
    queued.data = data;
    return queued;
}

snd_seq_event_t SysExEvent()
{
    snd_seq_event_t event{};
    event.type = SND_SEQ_EVENT_SYSEX;
    // This flag makes snd_seq_event_input point the event at its separate bytes; without it the
    // reader would not be given them.
    event.flags = SND_SEQ_EVENT_LENGTH_VARIABLE;
    return event;
}

} // namespace

FakeSequencer& FakeSequencer::Get()
{
    static FakeSequencer sequencer;
    return sequencer;
}

// Puts everything back to an empty sequencer with only the System client. Handles should be closed
// beforehand, because numbering restarts at 128 and a new handle could get the number of one still
// open.
void FakeSequencer::Reset()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The pipe is made once and kept across resets, so its descriptor number does not change. If
    // it cannot be made, both ends stay -1 and the next Reset tries again.
    if (s.wake[0] < 0 && pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) < 0)
        s.wake[0] = s.wake[1] = -1;
    char drain[64];
    // Empties wake-ups left from earlier use. The loop ends because a read from the empty
    // non-blocking pipe fails instead of waiting.
    while (s.wake[0] >= 0 && read(s.wake[0], drain, sizeof drain) > 0)
    {
    }
    s.openFails = false;
    s.deviceMissing = false;
    s.openCalls = 0;
    s.clients.clear();
    s.subscriptions.clear();
    s.reader = s.writer = -1;
    s.nextOwnClient = 128;
    s.input.clear();
    s.overrun = false;
    s.queuedSerial = s.readSerial = 0;
    s.reads = 0;
    s.delivered.clear();
    s.hook = nullptr;
    s.writes = 0;
    // snd_seq_connect_from refuses a source port that does not exist, so the announce port has to
    // be here before a reader can follow announcements.
    ClientRecord system;
    system.name = "System";
    system.kernel = true;
    system.ports[SND_SEQ_PORT_SYSTEM_TIMER] =
        PortRecord{"Timer", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ, 0};
    system.ports[SND_SEQ_PORT_SYSTEM_ANNOUNCE] =
        PortRecord{"Announce", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ, 0};
    s.clients[SND_SEQ_CLIENT_SYSTEM] = std::move(system);
}

void FakeSequencer::SetOpenFails(bool fails)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().openFails = fails;
}

// Affects only the answer of AlsaSequencerDeviceExists; snd_seq_open is governed separately by
// SetOpenFails.
void FakeSequencer::SetDeviceMissing(bool missing)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().deviceMissing = missing;
}

std::size_t FakeSequencer::OpenCalls() const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().openCalls;
}

// Ports are numbered from 0 in the order of portNames, and all can be read, written and subscribed
// to.
void FakeSequencer::Plug(int client, const std::string& name, bool kernel,
                         const std::vector<std::string>& portNames)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ClientRecord record;
    record.name = name;
    record.kernel = kernel;
    for (std::size_t i = 0; i < portNames.size(); ++i)
    {
        PortRecord port;
        port.name = portNames[i];
        port.caps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE |
                    SND_SEQ_PORT_CAP_SUBS_WRITE;
        port.type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE;
        record.ports[static_cast<int>(i)] = port;
    }
    // A client already under this number leaves first, with its exit notices and the loss of its
    // subscriptions, before the new one is announced.
    RemoveClient(s, client);
    AddClient(s, client, std::move(record));
}

void FakeSequencer::Unplug(int client)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    RemoveClient(s, client);
}

void FakeSequencer::Replug(int client)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto it = s.clients.find(client);
    if (it == s.clients.end())
        return;
    // Copied, because RemoveClient destroys the stored record. The client returns with the same
    // ports but without its subscriptions, so these have to be made again.
    ClientRecord record = it->second;
    RemoveClient(s, client);
    AddClient(s, client, std::move(record));
}

bool FakeSequencer::Subscribed(FakeAddress sender, FakeAddress dest) const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().subscriptions.count({sender, dest}) != 0;
}

std::vector<FakeAddress> FakeSequencer::SubscribersOf(FakeAddress sender) const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::vector<FakeAddress> found;
    for (const Subscription& sub : S().subscriptions)
        if (sub.first == sender)
            found.push_back(sub.second);
    return found;
}

std::vector<FakeAddress> FakeSequencer::SendersTo(FakeAddress dest) const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::vector<FakeAddress> found;
    for (const Subscription& sub : S().subscriptions)
        if (sub.second == dest)
            found.push_back(sub.first);
    return found;
}

// Adds the pair directly, without checking that the ports exist and without a notice, unlike the
// snd_seq_connect calls.
void FakeSequencer::Subscribe(FakeAddress sender, FakeAddress dest)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().subscriptions.insert({sender, dest});
}

int FakeSequencer::ReaderClient() const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().reader;
}

int FakeSequencer::WriterClient() const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().writer;
}

// Queues one copy for each subscription from this port to our reading client, and nothing when
// there is none.
void FakeSequencer::SendSysEx(FakeAddress from, const Bytes& data)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const Subscription& sub : s.subscriptions)
        if (sub.first == from && sub.second.client == s.reader)
            Enqueue(s, EventFrom(from, sub.second, SysExEvent(), data));
}

void FakeSequencer::SendShort(FakeAddress from, const Bytes& message)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const Subscription& sub : s.subscriptions)
        if (sub.first == from && sub.second.client == s.reader)
            Enqueue(s, EventFrom(from, sub.second, FakeShortEvent(message), {}));
}

// Addresses the reader's port directly, so the event arrives without any subscription.
void FakeSequencer::SendShortTo(FakeAddress from, int ourPort, const Bytes& message)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    Enqueue(s, EventFrom(from, {s.reader, ourPort}, FakeShortEvent(message), {}));
}

// Drops what was queued and makes the next read fail once with -ENOSPC. The serial and the pipe
// are moved as in Enqueue, so a polling reader wakes up although no event is waiting.
void FakeSequencer::Overrun()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.input.clear();
    s.overrun = true;
    ++s.queuedSerial;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(s.wake[1], &byte, 1);
    s.changed.notify_all();
}

// True once a read has found the queue empty since the last event or overrun, and at once if
// nothing was queued; false after ten seconds. Taking the last event is not enough, the reader
// must read again. A reader that handles each event before the next read has then handled them
// all.
bool FakeSequencer::WaitUntilRead()
{
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.changed.wait_for(lock, std::chrono::seconds(10),
                              [&s] { return s.readSerial == s.queuedSerial; });
}

// An empty hook lets writes through. Each write runs its own copy, so a write already under way
// may still call the previous hook.
void FakeSequencer::SetWriteHook(WriteHook hook)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().hook = std::move(hook);
}

std::size_t FakeSequencer::Writes() const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().writes;
}

std::vector<FakeDelivered> FakeSequencer::Delivered(FakeAddress port) const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    const auto it = S().delivered.find(port);
    return it == S().delivered.end() ? std::vector<FakeDelivered>() : it->second;
}

// Counts events handed out; reads that end in -EAGAIN or -ENOSPC are not included.
std::size_t FakeSequencer::ReadCalls() const
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().reads;
}

// Keeps the raw MIDI bytes in the event's data in place of the library's note and control fields,
// so only snd_midi_event_decode here can turn it back. The bytes 0x90 0x3C 0x40 become a note-on
// with those three in raw8 and a length of 3.
snd_seq_event_t FakeShortEvent(const Bytes& message)
{
    snd_seq_event_t event{};
    const std::uint8_t status = message.empty() ? 0 : message[0];
    switch (status & 0xF0)
    {
    case 0x80:
        event.type = SND_SEQ_EVENT_NOTEOFF;
        break;
    case 0x90:
        event.type = SND_SEQ_EVENT_NOTEON;
        break;
    case 0xA0:
        event.type = SND_SEQ_EVENT_KEYPRESS;
        break;
    case 0xB0:
        event.type = SND_SEQ_EVENT_CONTROLLER;
        break;
    case 0xC0:
        event.type = SND_SEQ_EVENT_PGMCHANGE;
        break;
    case 0xD0:
        event.type = SND_SEQ_EVENT_CHANPRESS;
        break;
    case 0xE0:
        event.type = SND_SEQ_EVENT_PITCHBEND;
        break;
    default:
        // Other system statuses share the sensing type, but their bytes are kept, so decoding
        // still returns the original message.
        event.type = status == 0xF8 ? SND_SEQ_EVENT_CLOCK : SND_SEQ_EVENT_SENSING;
        break;
    }
    // At most three bytes are kept, which leaves the length byte at the end of raw8 clear of the
    // message.
    const std::size_t length = std::min<std::size_t>(message.size(), 3);
    std::memcpy(event.data.raw8.d, message.data(), length);
    event.data.raw8.d[kShortLengthByte] = static_cast<unsigned char>(length);
    return event;
}

} // namespace SV::Test

using SV::Test::Bytes;
using SV::Test::FakeAddress;
using SV::Test::S;
using SV::Test::State;

// --- The calls -------------------------------------------------------------

// The backend's check for the sequencer's device.
bool SV::Platform::AlsaSequencerDeviceExists()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return !S().deviceMissing;
}

int snd_lib_error_set_handler(snd_lib_error_handler_t)
{
    return 0;
}

// Numbers go up from 128 and are not reused until Reset. Failed calls count in openCalls too, and
// leave the handle untouched. Any mode other than input-only makes the client the writer.
int snd_seq_open(snd_seq_t** handle, const char*, int streams, int)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.openCalls;
    if (s.openFails)
        return -ENOENT;
    auto* seq = new _snd_seq;
    seq->client = s.nextOwnClient++;
    s.clients[seq->client] = SV::Test::ClientRecord{"Client-" + std::to_string(seq->client), false, {}};
    if (streams == SND_SEQ_OPEN_INPUT)
        s.reader = seq->client;
    else
        s.writer = seq->client;
    *handle = seq;
    return 0;
}

// Removes the client and its subscriptions without notices and frees the handle, which must not be
// used afterwards.
int snd_seq_close(snd_seq_t* seq)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clients.erase(seq->client);
    SV::Test::EraseSubscriptionsOf(s, seq->client, -1);
    if (s.reader == seq->client)
        s.reader = -1;
    if (s.writer == seq->client)
        s.writer = -1;
    delete seq;
    return 0;
}

int snd_seq_client_id(snd_seq_t* seq)
{
    return seq->client;
}

int snd_seq_set_client_name(snd_seq_t* seq, const char* name)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().clients[seq->client].name = name;
    return 0;
}

int snd_seq_set_input_buffer_size(snd_seq_t*, size_t)
{
    return 0;
}

int snd_seq_set_client_pool_input(snd_seq_t*, size_t)
{
    return 0;
}

// Takes the lowest free number: with ports 0 and 2 present, the new one is 1.
int snd_seq_create_simple_port(snd_seq_t* seq, const char* name, unsigned int caps, unsigned int type)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    auto& ports = S().clients[seq->client].ports;
    int port = 0;
    while (ports.count(port) != 0)
        ++port;
    ports[port] = SV::Test::PortRecord{name, caps, type};
    return port;
}

int snd_seq_delete_simple_port(snd_seq_t* seq, int port)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.clients[seq->client].ports.erase(port) == 0)
        return -ENOENT;
    // Port numbers are reused, so a subscription left behind would pass to the next port created
    // under this number.
    SV::Test::EraseSubscriptionsOf(s, seq->client, port);
    return 0;
}

namespace
{
bool PortExists(const State& s, int client, int port)
{
    const auto it = s.clients.find(client);
    return it != s.clients.end() && it->second.ports.count(port) != 0;
}
} // namespace

// Both ports must exist, but their capabilities are not checked. Connecting the same pair twice
// succeeds and keeps one entry.
int snd_seq_connect_from(snd_seq_t* seq, int myPort, int srcClient, int srcPort)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!PortExists(s, srcClient, srcPort) || !PortExists(s, seq->client, myPort))
        return -ENOENT;
    s.subscriptions.insert({{srcClient, srcPort}, {seq->client, myPort}});
    return 0;
}

int snd_seq_connect_to(snd_seq_t* seq, int myPort, int destClient, int destPort)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!PortExists(s, destClient, destPort) || !PortExists(s, seq->client, myPort))
        return -ENOENT;
    s.subscriptions.insert({{seq->client, myPort}, {destClient, destPort}});
    return 0;
}

// Delivers at once, without an output buffer. A negative result from the hook is returned to the
// caller as the write's error and nothing is delivered.
int snd_seq_event_output_direct(snd_seq_t* seq, snd_seq_event_t* ev)
{
    State& s = S();
    SV::Test::FakeSequencer::WriteHook hook;
    std::size_t index = 0;
    {
        // The hook is copied and then called with the lock released, so it can call FakeSequencer
        // methods without deadlock. The index starts at 0 and also counts writes the hook refuses.
        std::lock_guard<std::mutex> lock(s.mutex);
        hook = s.hook;
        index = s.writes++;
    }
    if (hook)
    {
        const int refused = hook(*ev, index);
        if (refused < 0)
            return refused;
    }
    // Receivers are worked out only after the hook has run, so an unplug or a new subscription
    // made in the hook applies to this very write.
    std::lock_guard<std::mutex> lock(s.mutex);
    Bytes data;
    const bool variable = (ev->flags & SND_SEQ_EVENT_LENGTH_MASK) == SND_SEQ_EVENT_LENGTH_VARIABLE;
    if (variable)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(ev->data.ext.ptr);
        // Copied now, because the bytes belong to the caller and a queued event can outlive this
        // call.
        data.assign(bytes, bytes + ev->data.ext.len);
    }
    const FakeAddress from{seq->client, ev->source.port};
    std::vector<FakeAddress> targets;
    if (ev->dest.client == SND_SEQ_ADDRESS_SUBSCRIBERS)
    {
        for (const auto& sub : s.subscriptions)
            if (sub.first == from)
                targets.push_back(sub.second);
    }
    else
    {
        targets.push_back({ev->dest.client, ev->dest.port});
    }
    for (const FakeAddress& to : targets)
    {
        // Our own reader receives the event through its queue, as it would from any other client.
        if (to.client == s.reader)
        {
            SV::Test::Enqueue(s, SV::Test::EventFrom(from, to, *ev, data));
            continue;
        }
        SV::Test::FakeDelivered delivered;
        delivered.sysex = ev->type == SND_SEQ_EVENT_SYSEX;
        if (delivered.sysex)
            delivered.bytes = data;
        else
            delivered.bytes.assign(ev->data.raw8.d,
                                   ev->data.raw8.d + ev->data.raw8.d[SV::Test::kShortLengthByte]);
        s.delivered[to].push_back(std::move(delivered));
    }
    return static_cast<int>(sizeof(snd_seq_event_t) + data.size());
}

// Never waits: it returns an event, -ENOSPC once after an overrun, or -EAGAIN when nothing is
// queued. The event belongs to State and holds only until the next successful read. The pipe is
// emptied only on -EAGAIN, so a caller that stops reading earlier finds the descriptor still
// ready.
int snd_seq_event_input(snd_seq_t*, snd_seq_event_t** ev)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.overrun)
    {
        s.overrun = false;
        return -ENOSPC;
    }
    if (s.input.empty())
    {
        char drain[64];
        // Done under the same lock that Enqueue is called with, so no wake-up can be swallowed for
        // an event that arrives in between.
        while (read(s.wake[0], drain, sizeof drain) > 0)
        {
        }
        // Marks everything queued so far as read, which is what WaitUntilRead waits for.
        s.readSerial = s.queuedSerial;
        s.changed.notify_all();
        return -EAGAIN;
    }
    s.current = std::move(s.input.front());
    s.input.pop_front();
    if ((s.current.event.flags & SND_SEQ_EVENT_LENGTH_MASK) == SND_SEQ_EVENT_LENGTH_VARIABLE)
    {
        // Set after the move, so that it points into the bytes now held by current.
        s.current.event.data.ext.ptr = s.current.data.data();
        s.current.event.data.ext.len = static_cast<unsigned>(s.current.data.size());
    }
    ++s.reads;
    *ev = &s.current.event;
    // Counts this event and those still queued: three waiting events give 3, 2 and 1, and then
    // -EAGAIN.
    return static_cast<int>(s.input.size()) + 1;
}

int snd_seq_poll_descriptors_count(snd_seq_t*, short)
{
    return 1;
}

int snd_seq_poll_descriptors(snd_seq_t*, struct pollfd* pfds, unsigned int space, short events)
{
    if (space < 1)
        return 0;
    std::lock_guard<std::mutex> lock(S().mutex);
    // Every handle gets the same pipe, whichever client asks.
    pfds[0].fd = S().wake[0];
    pfds[0].events = events;
    pfds[0].revents = 0;
    return 1;
}

// --- Client and port information --------------------------------------------

size_t snd_seq_client_info_sizeof(void)
{
    // Callers know the type only by name and need this size to reserve room for it.
    return sizeof(_snd_seq_client_info);
}

void snd_seq_client_info_set_client(snd_seq_client_info_t* info, int client)
{
    info->client = client;
}

int snd_seq_client_info_get_client(const snd_seq_client_info_t* info)
{
    return info->client;
}

const char* snd_seq_client_info_get_name(snd_seq_client_info_t* info)
{
    return info->name;
}

snd_seq_client_type_t snd_seq_client_info_get_type(const snd_seq_client_info_t* info)
{
    return info->type;
}

size_t snd_seq_port_info_sizeof(void)
{
    return sizeof(_snd_seq_port_info);
}

void snd_seq_port_info_set_client(snd_seq_port_info_t* info, int client)
{
    info->client = client;
}

void snd_seq_port_info_set_port(snd_seq_port_info_t* info, int port)
{
    info->port = port;
}

int snd_seq_port_info_get_port(const snd_seq_port_info_t* info)
{
    return info->port;
}

const char* snd_seq_port_info_get_name(const snd_seq_port_info_t* info)
{
    return info->name;
}

unsigned int snd_seq_port_info_get_capability(const snd_seq_port_info_t* info)
{
    return info->caps;
}

unsigned int snd_seq_port_info_get_type(const snd_seq_port_info_t* info)
{
    return info->type;
}

namespace
{
void FillClient(snd_seq_client_info_t* info, int client, const SV::Test::ClientRecord& record)
{
    info->client = client;
    // Names longer than 63 characters are cut, and the result is always terminated.
    std::snprintf(info->name, sizeof info->name, "%s", record.name.c_str());
    info->type = record.kernel ? SND_SEQ_KERNEL_CLIENT : SND_SEQ_USER_CLIENT;
}

void FillPort(snd_seq_port_info_t* info, int client, int port, const SV::Test::PortRecord& record)
{
    info->client = client;
    info->port = port;
    std::snprintf(info->name, sizeof info->name, "%s", record.name.c_str());
    info->caps = record.caps;
    info->type = record.type;
}
} // namespace

int snd_seq_get_any_client_info(snd_seq_t*, int client, snd_seq_client_info_t* info)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    const auto it = S().clients.find(client);
    if (it == S().clients.end())
        return -ENOENT;
    FillClient(info, client, it->second);
    return 0;
}

int snd_seq_get_any_port_info(snd_seq_t*, int client, int port, snd_seq_port_info_t* info)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    const auto it = S().clients.find(client);
    if (it == S().clients.end())
        return -ENOENT;
    const auto found = it->second.ports.find(port);
    if (found == it->second.ports.end())
        return -ENOENT;
    FillPort(info, client, port, found->second);
    return 0;
}

// Steps to the next higher client number after the one in info, so a walk starts from -1. With
// clients 0, 20 and 128 it gives those three in turn and then -ENOENT.
int snd_seq_query_next_client(snd_seq_t*, snd_seq_client_info_t* info)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    const auto it = S().clients.upper_bound(info->client);
    if (it == S().clients.end())
        return -ENOENT;
    FillClient(info, it->first, it->second);
    return 0;
}

// The client in info must be set first and stays the same; the port starts at -1 to get port 0 as
// well.
int snd_seq_query_next_port(snd_seq_t*, snd_seq_port_info_t* info)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    const auto it = S().clients.find(info->client);
    if (it == S().clients.end())
        return -ENOENT;
    const auto found = it->second.ports.upper_bound(info->port);
    if (found == it->second.ports.end())
        return -ENOENT;
    FillPort(info, info->client, found->first, found->second);
    return 0;
}

// --- Subscriptions -----------------------------------------------------------

size_t snd_seq_port_subscribe_sizeof(void)
{
    return sizeof(_snd_seq_port_subscribe);
}

void snd_seq_port_subscribe_set_sender(snd_seq_port_subscribe_t* info, const snd_seq_addr_t* addr)
{
    info->sender = *addr;
}

void snd_seq_port_subscribe_set_dest(snd_seq_port_subscribe_t* info, const snd_seq_addr_t* addr)
{
    info->dest = *addr;
}

// Only tells whether the exact pair is subscribed, by 0 or -ENOENT; nothing is written back to
// sub.
int snd_seq_get_port_subscription(snd_seq_t*, snd_seq_port_subscribe_t* sub)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    const FakeAddress sender{sub->sender.client, sub->sender.port};
    const FakeAddress dest{sub->dest.client, sub->dest.port};
    return S().subscriptions.count({sender, dest}) != 0 ? 0 : -ENOENT;
}

// --- MIDI bytes and events ---------------------------------------------------

int snd_midi_event_new(size_t, snd_midi_event_t** dev)
{
    *dev = new snd_midi_event;
    return 0;
}

void snd_midi_event_free(snd_midi_event_t* dev)
{
    delete dev;
}

// Nothing to switch, since decoding here returns each message with its status byte in any case.
void snd_midi_event_no_status(snd_midi_event_t*, int) {}

void snd_midi_event_reset_encode(snd_midi_event_t* dev)
{
    dev->pending.clear();
}

void snd_midi_event_reset_decode(snd_midi_event_t* dev)
{
    dev->pending.clear();
}

// Returns 1 when the byte completes a message and 0 while more are needed. For 0xC0 0x05 the first
// call gives 0 and the second 1.
int snd_midi_event_encode_byte(snd_midi_event_t* dev, int c, snd_seq_event_t* ev)
{
    const auto byte = static_cast<std::uint8_t>(c);
    // A status byte starts afresh and drops an unfinished message. A data byte with nothing
    // pending is ignored, so each message needs its own status byte.
    if (byte >= 0x80)
        dev->pending.assign(1, byte);
    else if (dev->pending.empty())
        return 0;
    else
        dev->pending.push_back(byte);
    if (dev->pending.size() < SV::Test::ShortLength(dev->pending[0]))
        return 0;
    const snd_seq_event_t made = SV::Test::FakeShortEvent(dev->pending);
    // Only type and data are written; addresses and flags in ev stay as the caller set them.
    ev->type = made.type;
    ev->data = made.data;
    dev->pending.clear();
    return 1;
}

long snd_midi_event_decode(snd_midi_event_t*, unsigned char* buf, long count, const snd_seq_event_t* ev)
{
    // These events do not carry a short message in the raw layout, so they are turned away before
    // the length byte is looked at.
    if (ev->type == SND_SEQ_EVENT_NONE || ev->type == SND_SEQ_EVENT_SYSEX || ev->type == SND_SEQ_EVENT_USR0 ||
        SV::Test::IsNotice(ev->type))
        return -ENOENT;
    const long length = ev->data.raw8.d[SV::Test::kShortLengthByte];
    // The message is written whole or not at all; an event with no length recorded is refused in
    // the same way.
    if (length <= 0 || length > count)
        return -ENOMEM;
    std::memcpy(buf, ev->data.raw8.d, static_cast<std::size_t>(length));
    return length;
}
