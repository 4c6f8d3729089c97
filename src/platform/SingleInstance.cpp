/*
 * Lets one process per user and name run as the first instance, while later starts pass it their
 * command line and startup id. Start tries a file lock: the holder binds a Unix socket, and a
 * start that finds the lock taken connects to that socket, sends one length-prefixed message and
 * waits for a reply byte. In the first instance Watch attaches the socket to the GLib main loop,
 * where peers are accepted, read without blocking up to a deadline and delivered to the handler
 * before the reply goes out. The lock decides who may replace the socket file, so it is held for
 * as long as the socket exists.
 */
#include "platform/SingleInstance.h"

#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace SV::Platform
{

namespace
{

// Keeps the fallback path within a socket address: "/tmp/" (5), name (40), "-" (1), a user id of
// up to 10 digits, "/" (1), name (40) and ".socket" (7) make 104 bytes, and Linux has room for 108
// with the final NUL.
constexpr std::size_t kMaxNameBytes = 40;
// Peers read at the same time; more wait in the listening queue until a
// slot is free.
constexpr std::size_t kMaxPeers = 8;
// Peers accepted in one turn of the main loop.
constexpr int kAcceptsPerTurn = 16;
constexpr int kBacklog = 64;
constexpr int kRetryPauseMs = 10;
constexpr char kReplyByte = 1;
constexpr const char kReplacement[] = "\xEF\xBF\xBD";

// The text with each maximal ill-formed part replaced by U+FFFD.
void AppendWellFormed(std::string& out, const uint8_t* text, std::size_t size)
{
    std::size_t i = 0;
    while (i < size)
    {
        const uint8_t lead = text[i];
        if (lead < 0x80)
        {
            out += char(lead);
            ++i;
            continue;
        }
        // The lead byte fixes the number of trail bytes and narrows the range of the first one.
        // This excludes overlong forms: E0 80 fails because 80 is below A0, and the leads C0 and
        // C1 match no case.
        std::size_t trail = 0;
        uint8_t low = 0x80;  // range of the first trail byte
        uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            trail = 1;
        else if (lead == 0xE0)
            trail = 2, low = 0xA0;
        else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
            trail = 2;
        else if (lead == 0xED)
            trail = 2, high = 0x9F; // no surrogates
        else if (lead == 0xF0)
            trail = 3, low = 0x90;
        else if (lead >= 0xF1 && lead <= 0xF3)
            trail = 3;
        else if (lead == 0xF4)
            trail = 3, high = 0x8F; // nothing above U+10FFFF
        else
        {
            out += kReplacement;
            ++i;
            continue;
        }
        // Counts the bytes that fit so far, the lead included. A bad trail byte or the end of the
        // text stops the loop with j at most trail.
        std::size_t j = 1;
        for (; j <= trail && i + j < size; ++j)
        {
            const uint8_t byte = text[i + j];
            if (byte < (j == 1 ? low : 0x80) || byte > (j == 1 ? high : 0xBF))
                break;
        }
        if (j > trail)
        {
            out.append(reinterpret_cast<const char*>(text + i), trail + 1);
            i += trail + 1;
        }
        else
        {
            out += kReplacement;
            // Only the fitting bytes are skipped, so the offending one is read again as a lead: E2
            // 82 41 gives one U+FFFD followed by "A".
            i += j;
        }
    }
}

std::string SafeInstanceName(std::string_view name)
{
    std::string out;
    // The name becomes part of file names, so "My App/1" turns into "My_App_1". Names that differ
    // only in replaced characters, or after the first 40 bytes, share one instance.
    for (const char c : name.substr(0, kMaxNameBytes))
    {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_';
        out += keep ? c : '_';
    }
    // "." and ".." pass the character test but name folders, so they are replaced like an empty
    // name.
    if (out.empty() || out == "." || out == "..")
        out = "instance";
    return out;
}

// A folder of ours that nobody else may enter (a symbolic link only when
// followLink).
bool IsPrivateFolder(const std::string& path, bool followLink)
{
    struct stat info = {};
    const int result = followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
    // No permission bit for group or others may be set: mode 0700 passes, 0750 does not. With
    // lstat a symbolic link is not a directory and fails here.
    return result == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool FitsSocketAddress(const std::string& path)
{
    // Strictly less, because the path is copied with its final NUL.
    return path.size() < sizeof(sockaddr_un::sun_path);
}

std::string SocketPathIn(const std::string& folder, const std::string& safeName)
{
    return folder + "/" + safeName + ".socket";
}

bool FillAddress(sockaddr_un& address, const std::string& path)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (!FitsSocketAddress(path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void SetTimeLimit(int fd, int option, int milliseconds)
{
    timeval limit = {};
    // Splits the limit into seconds and microseconds: 1500 ms gives 1 s and 500000 us. A limit of
    // 0 means that the socket waits without end.
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit);
}

bool PeerIsUs(int fd)
{
    ucred credentials = {};
    socklen_t length = sizeof credentials;
    // The kernel supplies these credentials, so they do not depend on anything the peer sends.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials &&
           credentials.uid == geteuid();
}

bool SendAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        // A call may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that could end the process; an expired send
        // limit also ends in false.
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

void Report(const char* what)
{
    std::fprintf(stderr, "Single instance: %s\n", what);
}

} // namespace

bool IsUsableStartupId(std::string_view startupId)
{
    if (startupId.empty() || startupId.size() > kHandoffMaxStartupIdBytes)
        return false;
    for (const char c : startupId)
    {
        if (uint8_t(c) < 0x20 || c == 0x7F)
            return false;
    }
    // An id is well-formed exactly when the repair leaves it unchanged.
    std::string wellFormed;
    AppendWellFormed(wellFormed, reinterpret_cast<const uint8_t*>(startupId.data()), startupId.size());
    return wellFormed == startupId;
}

uint32_t StartupIdTime(std::string_view startupId)
{
    constexpr std::string_view kMark = "_TIME";
    // The last mark counts, and only digits may follow it: "host_TIME123" gives 123,
    // "host_TIME12x" gives 0.
    const std::size_t mark = startupId.rfind(kMark);
    if (mark == std::string_view::npos)
        return 0;
    const std::string_view digits = startupId.substr(mark + kMark.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    uint32_t time = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    // A number too large for 32 bits, such as 4294967296, is an error and gives 0, the same result
    // as for an id without a time.
    return error == std::errc() && end == digits.data() + digits.size() ? time : 0;
}

namespace
{

void AppendField(std::vector<uint8_t>& message, std::string_view text)
{
    const auto length = uint32_t(text.size());
    // Lowest byte first, whatever the machine's own order: a length of 300 is sent as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        message.push_back(uint8_t(length >> (8 * i)));
    message.insert(message.end(), text.begin(), text.end());
}

// The length field at offset, when 4 bytes are there.
std::optional<uint32_t> ReadLength(std::span<const uint8_t> message, std::size_t offset)
{
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (message.size() < offset || message.size() - offset < 4)
        return std::nullopt;
    uint32_t length = 0;
    for (std::size_t i = 0; i < 4; ++i)
        length |= uint32_t(message[offset + i]) << (8 * i);
    return length;
}

} // namespace

std::optional<std::vector<uint8_t>> EncodeHandoffMessage(std::string_view commandLine, std::string_view startupId)
{
    if (!startupId.empty() && !IsUsableStartupId(startupId))
        return std::nullopt;
    // Each field costs 4 bytes for its length: a command line of 5 bytes with an id of 10 makes 4
    // + 5 + 4 + 10 = 23.
    const std::size_t size = 4 + commandLine.size() + (startupId.empty() ? 0 : 4 + startupId.size());
    if (commandLine.size() > kHandoffMaxTextBytes || size > kHandoffMaxMessageBytes)
        return std::nullopt;
    std::vector<uint8_t> message;
    message.reserve(size);
    AppendField(message, commandLine);
    // Without an id the message is the command line's alone.
    if (!startupId.empty())
        AppendField(message, startupId);
    return message;
}

std::optional<Handoff> ReadHandoffMessage(std::span<const uint8_t> message)
{
    if (message.size() > kHandoffMaxMessageBytes)
        return std::nullopt;
    const std::optional<uint32_t> length = ReadLength(message, 0);
    // ReadLength succeeded, so the message has at least 4 bytes and the subtraction cannot wrap.
    if (!length || *length > message.size() - 4)
        return std::nullopt;
    const std::span<const uint8_t> text = message.subspan(4, *length);
    if (std::find(text.begin(), text.end(), uint8_t(0)) != text.end())
        return std::nullopt;
    Handoff handoff;
    // A message that ends here carries no id. Otherwise a second field must fill the rest exactly,
    // so stray bytes at the end refuse the whole message.
    const std::size_t idField = 4 + std::size_t(*length);
    if (idField != message.size())
    {
        const std::optional<uint32_t> idLength = ReadLength(message, idField);
        if (!idLength || *idLength != message.size() - idField - 4)
            return std::nullopt;
        const std::span<const uint8_t> id = message.subspan(idField + 4);
        handoff.startupId.assign(id.begin(), id.end());
        // The id is refused when ill-formed, whereas the command line below is repaired. An empty
        // id field is refused too, matching the encoder, which leaves the field out.
        if (!IsUsableStartupId(handoff.startupId))
            return std::nullopt;
    }
    handoff.commandLine.reserve(text.size());
    AppendWellFormed(handoff.commandLine, text.data(), text.size());
    return handoff;
}

std::string GivenStartupId()
{
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    return id != nullptr ? std::string(id) : std::string();
}

void DropGivenStartupId()
{
    ::unsetenv("DESKTOP_STARTUP_ID");
}

std::string SingleInstanceFolder(std::string_view name)
{
    const std::string safeName = SafeInstanceName(name);
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
    {
        // Both starts must arrive at the same folder to meet at one lock, so the choice depends
        // only on the environment, the user and the name. A runtime folder that is not private or
        // makes the socket path too long is passed over.
        const std::string folder(runtime);
        if (IsPrivateFolder(folder, true) && FitsSocketAddress(SocketPathIn(folder, safeName)))
            return folder;
    }
    const std::string folder = "/tmp/" + safeName + "-" + std::to_string(geteuid());
    // An existing folder is no error, since an earlier start may have made it. Because others can
    // create entries in /tmp too, the check below decides whether it is used, and there a link
    // does not count.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    return IsPrivateFolder(folder, false) ? folder : std::string();
}

// ---------------------------------------------------------------------------
// SingleInstance

struct SingleInstance::Peer
{
    SingleInstance* owner = nullptr;
    // Set to -1 once ServePeer has taken the descriptor over, so that DropPeer does not close it.
    int fd = -1;
    GSource* source = nullptr;
    // In microseconds on the clock of g_get_monotonic_time, fixed when the peer is accepted;
    // arriving data does not extend it.
    gint64 deadline = 0;
    std::vector<uint8_t> bytes;
};

// The GLib callbacks: no exception leaves them.
struct SingleInstanceCallbacks
{
    static gboolean OnListenReady(gint, GIOCondition, gpointer data)
    {
        auto* self = static_cast<SingleInstance*>(data);
        try
        {
            self->AcceptPeers();
        }
        catch (...)
        {
            Report("a waiting start could not be taken");
        }
        return G_SOURCE_CONTINUE;
    }

    static gboolean OnPeerReady(gint, GIOCondition, gpointer data)
    {
        auto* peer = static_cast<SingleInstance::Peer*>(data);
        SingleInstance* self = peer->owner;
        try
        {
            // A false result means ServePeer has already deleted the peer and destroyed its
            // source, so neither is touched afterwards.
            if (self->ServePeer(*peer))
                return G_SOURCE_CONTINUE;
        }
        catch (...)
        {
            self->DropPeer(peer);
        }
        return G_SOURCE_REMOVE;
    }
};

SingleInstance::SingleInstance(std::string_view name, SingleInstanceOptions options)
    : name(name), options(std::move(options))
{
}

SingleInstance::~SingleInstance()
{
    // First, because the sources hold pointers to this object and to its peers.
    StopWatching();
    if (listenSocket >= 0)
    {
        close(listenSocket);
        // Still under the lock, so the file is the one this instance bound.
        unlink(socketPath.c_str());
        listenSocket = -1;
    }
    // Closing the descriptor releases the lock. The file stays: were it removed, one start could
    // lock the old file and another a new one of the same name, and both would be first.
    if (lockFile >= 0)
        close(lockFile);
}

InstanceStart SingleInstance::Start(std::string_view commandLine, std::string_view startupId)
{
    // A repeated call neither locks nor hands over again.
    if (started)
        return IsFirst() ? InstanceStart::kFirst : InstanceStart::kAlone;
    started = true;

    const std::string safeName = SafeInstanceName(name);
    std::string folder = options.folder;
    if (folder.empty())
        folder = SingleInstanceFolder(name);
    else if (!IsPrivateFolder(folder, true))
        folder.clear();
    if (folder.empty() || !FitsSocketAddress(SocketPathIn(folder, safeName)))
    {
        Report("no private folder for the lock; starting on its own");
        return InstanceStart::kAlone;
    }
    lockPath = folder + "/" + safeName + ".lock";
    socketPath = SocketPathIn(folder, safeName);

    // The lock belongs to the open file, so without O_CLOEXEC a program started from here could
    // inherit it and keep it after this process has ended.
    lockFile = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFile < 0)
    {
        Report("the lock file cannot be opened; starting on its own");
        return InstanceStart::kAlone;
    }

    if (!startupId.empty() && !IsUsableStartupId(startupId))
    {
        // A bad id costs only the id; the command line is still handed over.
        Report("the launcher's startup id is not usable; the window is shown without it");
        startupId = std::string_view();
    }
    std::optional<std::vector<uint8_t>> message = EncodeHandoffMessage(commandLine, startupId);
    if (!message)
    {
        Report("the command line is too long to hand over; only the window is shown");
        message = EncodeHandoffMessage(std::string_view(), startupId);
    }

    // The steady clock keeps the limit right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.connectWaitMs);
    for (;;)
    {
        // Each turn tries the lock before the socket. If the running instance ends between two
        // tries, its lock is free and this start becomes the first.
        if (flock(lockFile, LOCK_EX | LOCK_NB) == 0)
        {
            if (Listen())
                return InstanceStart::kFirst;
            Report("the socket cannot be bound; starting on its own");
            break;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        const HandOffResult handOff = HandOff(*message);
        // An unanswered message is not sent again, as the running instance may still act on it and
        // would then do so twice. Only a hand-off that did not reach it is retried.
        if (handOff != HandOffResult::kNotReached)
        {
            close(lockFile);
            lockFile = -1;
            if (handOff == HandOffResult::kTaken)
                return InstanceStart::kHandedOff;
            Report("the running instance did not answer in time; it may still take the command line");
            return InstanceStart::kNoAnswer;
        }
        // The running instance has not bound its socket yet, has dropped the
        // connection, or has just ended (then the lock is free at the next
        // try).
        if (std::chrono::steady_clock::now() >= deadline)
        {
            Report("the running instance does not answer; starting on its own");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    }
    // Reached when this start goes on alone. Closing also gives up a lock already taken when
    // Listen failed, so a later start can try to become the first.
    close(lockFile);
    lockFile = -1;
    return InstanceStart::kAlone;
}

bool SingleInstance::Listen()
{
    sockaddr_un address;
    if (!FillAddress(address, socketPath))
        return false;
    // Whoever bound this path before has ended: the lock is ours.
    unlink(socketPath.c_str());
    // Non-blocking, so that AcceptPeers gets an error when no start is waiting instead of stalling
    // the main loop.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, kBacklog) != 0)
    {
        close(fd);
        return false;
    }
    listenSocket = fd;
    return true;
}

SingleInstance::HandOffResult SingleInstance::HandOff(const std::vector<uint8_t>& message)
{
    sockaddr_un address;
    if (!FillAddress(address, socketPath))
        return HandOffResult::kNotReached;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return HandOffResult::kNotReached;
    // Set before connect, because on Linux the send limit also bounds the wait for a place in a
    // full listening queue.
    SetTimeLimit(fd, SO_SNDTIMEO, options.replyWaitMs);
    SetTimeLimit(fd, SO_RCVTIMEO, options.replyWaitMs);
    int result = -1;
    do
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    // The socket must be one of ours (the folder is private already).
    if (result != 0 || !PeerIsUs(fd) || !SendAll(fd, message.data(), message.size()))
    {
        close(fd);
        return HandOffResult::kNotReached;
    }
    // Closing the sending side marks the end of the message: recv in ServePeer then returns 0,
    // while this side can still receive the reply.
    shutdown(fd, SHUT_WR);
    // Wait (within the limit) until the running instance has handled it:
    // only its answer says so.
    char reply = 0;
    ssize_t got = -1;
    do
        got = recv(fd, &reply, 1, 0);
    while (got < 0 && errno == EINTR);
    // Saved because close may overwrite errno, which the test for an expired limit needs.
    const int error = errno;
    close(fd);
    if (got == 1 && reply == kReplyByte)
        return HandOffResult::kTaken;
    if (got < 0 && (error == EAGAIN || error == EWOULDBLOCK))
        return HandOffResult::kNoAnswer;
    // Closed unanswered: dropped, or the running instance is ending.
    return HandOffResult::kNotReached;
}

// Has an effect only in an instance that listens; elsewhere UpdateListenWatch adds no source. A
// later call replaces both handlers.
void SingleInstance::Watch(HandoffHandler newHandler, ExceptionHandler newOnException)
{
    handler = std::move(newHandler);
    onException = std::move(newOnException);
    watching = true;
    UpdateListenWatch();
}

void SingleInstance::StopWatching()
{
    // Cleared before the peers go: each DropPeer calls UpdateListenWatch, which would otherwise
    // start listening again as soon as a slot is free.
    watching = false;
    UpdateListenWatch();
    while (!peers.empty())
        DropPeer(peers.back());
}

void SingleInstance::UpdateListenWatch()
{
    // Brings the source in line with the current state, so it can be called after any change and
    // does nothing when they already agree. With all slots taken the source is removed, since a
    // waiting connection would otherwise wake the loop again and again.
    const bool wanted = watching && listenSocket >= 0 && peers.size() < kMaxPeers;
    if (wanted && listenSource == 0)
        listenSource = g_unix_fd_add_full(G_PRIORITY_DEFAULT, listenSocket, G_IO_IN,
                                          &SingleInstanceCallbacks::OnListenReady, this, nullptr);
    else if (!wanted && listenSource != 0)
    {
        g_source_remove(listenSource);
        listenSource = 0;
    }
}

void SingleInstance::AcceptPeers()
{
    // The limit per turn lets other sources of the main loop run between batches. Failed and
    // rejected connections count towards it as well.
    for (int i = 0; i < kAcceptsPerTurn && peers.size() < kMaxPeers; ++i)
    {
        const int fd = accept4(listenSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break; // none waiting (or the socket failed: try again next turn)
        }
        if (!PeerIsUs(fd))
        {
            close(fd);
            continue;
        }
        auto* peer = new Peer;
        peer->owner = this;
        peer->fd = fd;
        // The option is in milliseconds and the clock in microseconds: 2000 becomes 2000000.
        peer->deadline = g_get_monotonic_time() + gint64(options.readTimeLimitMs) * 1000;
        peer->source = g_unix_fd_source_new(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR));
        // Woken at the deadline too, to drop a peer that stalls.
        g_source_set_ready_time(peer->source, peer->deadline);
        g_source_set_callback(peer->source, G_SOURCE_FUNC(&SingleInstanceCallbacks::OnPeerReady), peer, nullptr);
        // Attaching to the default main context adds a reference of its own; the one from creation
        // stays with the peer until DropPeer gives it up.
        g_source_attach(peer->source, nullptr);
        peers.push_back(peer);
    }
    // Every slot taken: later starts wait in the listening queue until a
    // peer is done or dropped at its deadline.
    UpdateListenWatch();
}

bool SingleInstance::ServePeer(Peer& peer)
{
    uint8_t chunk[4096];
    for (;;)
    {
        const ssize_t got = recv(peer.fd, chunk, sizeof chunk, 0);
        if (got > 0)
        {
            // Tested before appending, so a peer cannot make the buffer grow beyond the longest
            // message.
            if (peer.bytes.size() + std::size_t(got) > kHandoffMaxMessageBytes)
                break; // longer than any message
            peer.bytes.insert(peer.bytes.end(), chunk, chunk + got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // Nothing more to read for now. The source also wakes at the deadline without data,
            // and then this test fails and the peer is dropped.
            if (g_get_monotonic_time() < peer.deadline)
                return true; // more to come
            break;           // stalled
        }
        if (got < 0)
            break;

        // The peer has said all: take the socket over from the peer's watch.
        const int fd = peer.fd;
        peer.fd = -1;
        // Decoded before DropPeer, which deletes the peer and its bytes.
        const std::optional<Handoff> handoff = ReadHandoffMessage(peer.bytes);
        // Dropped before the handler runs, so a handler that calls StopWatching or runs the main
        // loop meets no half-served peer.
        DropPeer(&peer);
        if (handoff)
            Deliver(fd, *handoff);
        // A message that cannot be read gets no reply. Its sender sees the connection close and
        // tries again until its own deadline.
        close(fd);
        return false;
    }
    DropPeer(&peer);
    return false;
}

void SingleInstance::Deliver(int fd, const Handoff& handoff)
{
    if (handler)
    {
        try
        {
            handler(handoff);
        }
        catch (...)
        {
            // The exception handler may throw as well; that is caught here so that the reply below
            // is still sent.
            try
            {
                if (onException)
                    onException(std::current_exception());
                else
                    Report("an exception escaped the hand-off handler");
            }
            catch (...)
            {
                Report("an exception escaped the hand-off handler");
            }
        }
    }
    // Sent even when the handler threw or none is set: the message has been consumed, and without
    // a reply the sender would hand it over again. MSG_DONTWAIT keeps a peer that does not read
    // from blocking the main loop.
    send(fd, &kReplyByte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void SingleInstance::DropPeer(Peer* peer)
{
    peers.erase(std::remove(peers.begin(), peers.end(), peer), peers.end());
    if (peer->source != nullptr)
    {
        // Destroying detaches the source from the main loop and unref gives up the peer's own
        // reference. This also works from within the source's callback, as GLib holds a reference
        // during the call.
        g_source_destroy(peer->source);
        g_source_unref(peer->source);
    }
    if (peer->fd >= 0)
        close(peer->fd);
    delete peer;
    // A slot is free: take the next waiting start.
    UpdateListenWatch();
}

} // namespace SV::Platform
