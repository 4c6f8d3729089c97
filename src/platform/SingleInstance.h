// One running editor per user: a second start hands its command line to the
// running one and ends.
//
// The running instance holds an flock on "<name>.lock" and listens on the
// Unix-domain stream socket "<name>.socket" beside it, in $XDG_RUNTIME_DIR,
// else in the private folder /tmp/<name>-<uid> (made with mode 0700; used
// only while it is a real folder of ours that nobody else may enter).  The
// name is the window class name, with every byte other than a letter, a
// digit, ".", "-" and "_" as "_", at most 40 bytes.
//
// A second start finds the lock taken, connects, writes one hand-off message
// and shuts its side down; the running instance reads to the end, answers
// one byte once it has handled the message, and closes.  Only that answer
// makes the hand-off; a connection closed without it counts as not reached.
// The running instance reads at most 8 peers at a time; further ones wait in
// the listening queue until a peer is done or, stalled, dropped at its
// deadline (readTimeLimitMs).  The message is the
// command line's length as 4 bytes little-endian, then the command line as
// UTF-8; where the second start was given a launcher's startup id
// (DESKTOP_STARTUP_ID), the id's length as 4 bytes little-endian and the id
// follow: at most 64 KiB in all.  The running instance presents its window
// with the id's time and completes the launcher's startup notification; a
// request with no time of the user's is one that window managers preventing
// focus stealing answer by only marking the window.
//
// The lock goes with the process (the kernel releases it, even after
// SIGKILL); the lock file stays.  The socket file is removed on a clean end;
// one left by a killed instance is removed and bound again by the next
// instance that holds the lock.
//
// Start runs before the program's resources load, so a start during another
// instance's start-up is queued by the kernel and handed over as soon as the
// running instance watches its socket (Watch, on the user-interface thread's
// GLib main context; no thread of its own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SV::Platform
{

// The largest hand-off message, length fields included.
inline constexpr std::size_t kHandoffMaxMessageBytes = 64 * 1024;
// The longest command line a message carries (one without a startup id).
inline constexpr std::size_t kHandoffMaxTextBytes = kHandoffMaxMessageBytes - 4;
// The longest startup id a message carries.
inline constexpr std::size_t kHandoffMaxStartupIdBytes = 1024;

// What a second start hands over.
struct Handoff
{
    // Its whole command line, program path included (may be empty).
    std::string commandLine;
    // The launcher's startup id ("": none).
    std::string startupId;

    bool operator==(const Handoff&) const = default;
};

// Whether a launcher's startup id can be handed over: 1 to
// kHandoffMaxStartupIdBytes bytes of well-formed UTF-8 without control
// characters (it travels in the startup notification's messages).
bool IsUsableStartupId(std::string_view startupId);

// The launcher's time in a startup id of the form "<anything>_TIME<time>":
// the decimal number after its last "_TIME", which must end the id; 0 when
// there is none, it is 0, or it does not fit the 32 bits of an X time.
uint32_t StartupIdTime(std::string_view startupId);

// The message carrying commandLine and startupId (an empty one: none);
// nothing when the id is not usable or the two do not fit into
// kHandoffMaxMessageBytes.
std::optional<std::vector<uint8_t>> EncodeHandoffMessage(std::string_view commandLine,
                                                         std::string_view startupId = {});

// What a whole hand-off message carries: exactly the command line's 4-byte
// length and that many bytes, no zero byte among them, then either nothing
// or exactly the startup id's 4-byte length and that many bytes of a usable
// id; at most kHandoffMaxMessageBytes in all; nothing otherwise.  Every
// ill-formed UTF-8 sequence of the command line (a maximal invalid part: a
// stray byte, a cut-off sequence, an overlong form, a surrogate, a value
// above U+10FFFF) is replaced by U+FFFD, so the result is always
// well-formed UTF-8.  Reads nothing outside message.
std::optional<Handoff> ReadHandoffMessage(std::span<const uint8_t> message);

// The launcher's startup id this process was started with
// (DESKTOP_STARTUP_ID; "" when there is none).
std::string GivenStartupId();
// Takes DESKTOP_STARTUP_ID out of this process's environment, so that
// nothing it starts takes the launcher's start for its own.  Before threads
// start: the environment is not guarded.
void DropGivenStartupId();

// The folder of the lock file and the socket of the program name (empty when
// there is none we may use); made when it is the private folder.
std::string SingleInstanceFolder(std::string_view name);

// What a start found.
enum class InstanceStart
{
    // This process holds the lock and listens: it is the running instance.
    kFirst,
    // The running instance has answered that it took the command line:
    // end this process with 0.
    kHandedOff,
    // Neither: no usable folder, or the running instance could not be
    // reached in time (none listened, or each connection was closed
    // unanswered).  Start as a further instance.
    kAlone,
    // The running instance has the message but did not answer within
    // replyWaitMs (busy, or still starting): it may yet take it, so a
    // further instance would make two.  Say so and end with an error.
    kNoAnswer,
};

struct SingleInstanceOptions
{
    // The folder of the lock file and the socket; empty: SingleInstanceFolder.
    std::string folder;
    // How long a second start keeps trying to reach a running instance that
    // holds the lock but does not listen (yet).
    int connectWaitMs = 2000;
    // How long a second start waits for the running instance to answer that
    // it took its command line.  One that is still starting answers only
    // once its loop runs, which on a busy machine can take many seconds.
    int replyWaitMs = 30000;
    // How long the running instance waits for the whole message of a peer
    // before it drops the peer.
    int readTimeLimitMs = 2000;
};

class SingleInstance
{
public:
    // The running instance was asked to show itself: present the main
    // window (its last active dialog on top) with the startup id's time and
    // complete the launcher's notification, then take the command line.
    using HandoffHandler = std::function<void(const Handoff& handoff)>;
    // An exception the handler threw (it never crosses the main loop).
    using ExceptionHandler = std::function<void(std::exception_ptr error)>;

    // name: the window class name.
    explicit SingleInstance(std::string_view name, SingleInstanceOptions options = {});
    // Stops watching, closes the socket and removes its file (when this is
    // the running instance), then releases the lock.
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock and listens, or hands commandLine (UTF-8; too long to
    // fit: handed over empty) and the launcher's startupId (not usable:
    // none) to the running instance.  Once only.
    InstanceStart Start(std::string_view commandLine, std::string_view startupId = {});

    // The running instance: handles each hand-off on the default GLib main
    // context with handler.  A peer of another user is dropped unread; a peer
    // whose message is malformed, longer than 64 KiB, or not complete within
    // readTimeLimitMs is dropped without a call.  Peers are read as their
    // bytes arrive, so none holds up the main loop.  Watching again replaces
    // the handlers.  The handler must not destroy this object.
    void Watch(HandoffHandler handler, ExceptionHandler onException = nullptr);
    // Stops handling hand-offs: new ones queue until Watch again; peers being
    // read are dropped.
    void StopWatching();

    bool IsFirst() const noexcept { return listenSocket >= 0; }
    const std::string& GetLockPath() const noexcept { return lockPath; }
    const std::string& GetSocketPath() const noexcept { return socketPath; }
    // The listening socket (-1 unless this is the running instance).
    int GetListenSocket() const noexcept { return listenSocket; }

private:
    struct Peer;
    friend struct SingleInstanceCallbacks;

    // Binds and listens (the lock is held); false on failure.
    bool Listen();
    enum class HandOffResult
    {
        kTaken,      // answered
        kNotReached, // no connection, or closed without the answer
        kNoAnswer,   // sent, but no answer in time
    };
    HandOffResult HandOff(const std::vector<uint8_t>& message);
    // Watches the listening socket while watching with a free peer slot.
    void UpdateListenWatch();
    void AcceptPeers();
    // Reads what the peer sent; false once the peer is done with.
    bool ServePeer(Peer& peer);
    // Forgets the peer: its watch ends and its socket closes.
    void DropPeer(Peer* peer);
    // The handler's call for a whole message, then the answer.
    void Deliver(int fd, const Handoff& handoff);

    std::string name;
    SingleInstanceOptions options;
    std::string lockPath;
    std::string socketPath;
    int lockFile = -1;
    int listenSocket = -1;
    bool started = false;
    unsigned listenSource = 0;
    bool watching = false;
    HandoffHandler handler;
    ExceptionHandler onException;
    std::vector<Peer*> peers;
};

} // namespace SV::Platform
