// The trace channel for developers: a narrow (UTF-8) and a wide (UTF-16)
// output stream whose text leaves each time the stream is flushed, and in
// blocks of at most 1023 characters, either to standard error or, once a UDP
// target is set, as one UDP datagram per block.
//
//     SV::DebugOutput::Get().Narrow() << "value " << 42 << std::endl;
//     SV::DebugOutput::Get().Wide() << u"text\n" << std::flush;
//
// The wide stream takes text (operator<< of char16_t strings and characters,
// write, flush).  The standard library has no character classification for
// char16_t, so std::endl and number formatting do not work on it: end lines
// with u'\n' and flush with std::flush.  The narrow stream formats in the
// classic locale whatever the process locale is.
//
// UDP: the target is the host given to SetUdpTarget, or 127.0.0.1 when none
// is given or it does not resolve; never another machine by default.  The
// sender is set up on its first send, once: it resolves the host, opens the
// socket and announces the process with the three datagrams
// "*** APPLICATION Launched on ", the dotted address and "***\n".  A failed
// socket is tried again on the next send; a failed send is dropped.  Nothing
// of the channel throws or reports a failure.
//
// Threads: each stream is written by one thread at a time; the UDP sender and
// the target settings are guarded and may be used from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace SV
{

// A stream buffer that collects text and hands it to its sender in blocks of
// at most kBlockLength characters: on each flush (sync), when a bulk write or
// a single character finds the block full, and, for text left over, when the
// buffer is destroyed.  A flush of an empty buffer sends an empty text.
template <class C>
class basic_debugbuf : public std::basic_streambuf<C>
{
public:
    using Base = std::basic_streambuf<C>;
    using int_type = typename Base::int_type;
    using traits_type = typename Base::traits_type;
    // Receives the text (length characters, followed by a zero).
    using Sender = std::function<void(const C* text, size_t length)>;

    static constexpr size_t kBlockLength = 1023;

    explicit basic_debugbuf(Sender sender);
    ~basic_debugbuf() override;

    basic_debugbuf(const basic_debugbuf&) = delete;
    basic_debugbuf& operator=(const basic_debugbuf&) = delete;

    // Characters collected and not yet sent.
    size_t GetBufferedLength() const { return static_cast<size_t>(this->pptr() - this->pbase()); }

protected:
    std::streamsize xsputn(const C* text, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    Sender mSender;
    C mBuffer[kBlockLength + 1]; // the text and its terminating zero
};

// An output stream over a basic_debugbuf that it creates and deletes.
template <class C>
class basic_dostream : public std::basic_ostream<C>
{
public:
    explicit basic_dostream(typename basic_debugbuf<C>::Sender sender);
    ~basic_dostream() override;

    basic_dostream(const basic_dostream&) = delete;
    basic_dostream& operator=(const basic_dostream&) = delete;

    basic_debugbuf<C>& GetDebugBuffer() { return *mBuffer; }

private:
    basic_debugbuf<C>* mBuffer;
};

extern template class basic_debugbuf<char>;
extern template class basic_debugbuf<char16_t>;
extern template class basic_dostream<char>;
extern template class basic_dostream<char16_t>;

// The UDP side of the channel (see the top of this file).
class UdpDebugSender
{
public:
    UdpDebugSender() = default;
    // Closes the socket.
    ~UdpDebugSender();

    UdpDebugSender(const UdpDebugSender&) = delete;
    UdpDebugSender& operator=(const UdpDebugSender&) = delete;

    // Sends text as one datagram to host (null or empty: 127.0.0.1) at port.
    // The first send that opens the socket fixes the target and announces
    // the process; later calls keep that target.  An empty text sends
    // nothing (but the first call still sets up and announces); a port
    // outside 1..65535 sends nothing at all.
    void Send(const char* host, int32_t port, std::string_view text) noexcept;

    // True once the socket is open.
    bool IsReady() const;
    // The target's dotted address ("" until set up).
    std::string GetTargetAddress() const;

    // The sender of the process; never destroyed.
    static UdpDebugSender& GetProcessSender();

private:
    void SendLocked(std::string_view text) noexcept;

    mutable std::mutex mMutex;
    int mSocket = -1;
    uint32_t mAddress = 0; // network byte order
    uint16_t mPort = 0;    // network byte order
    std::string mAddressText;
};

class DebugOutput
{
public:
    using WideStream = std::basic_ostream<char16_t>;
    // Where the streams' text goes while no UDP target is set (UTF-8).
    using LocalWriter = std::function<void(std::string_view text)>;

    // writer null: standard error.  sender null: a sender of its own.
    explicit DebugOutput(LocalWriter writer = nullptr, UdpDebugSender* sender = nullptr);
    // Sends what the streams still hold.
    ~DebugOutput();

    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

    // The process's debug output (standard error, the process's UDP sender);
    // built on first use and never destroyed, so that it may be written until
    // the process ends.  Text still buffered at exit is lost: Flush at
    // shut-down.
    static DebugOutput& Get();

    // The debug streams themselves.
    std::ostream& GetNarrowDebugStream() { return mNarrow; }
    WideStream& GetWideDebugStream() { return mWide; }
    // The current outputs: the debug streams, or the standard error streams
    // after UseStandardError.
    std::ostream& Narrow() const { return *mCurrentNarrow.load(std::memory_order_acquire); }
    WideStream& Wide() const { return *mCurrentWide.load(std::memory_order_acquire); }

    // Sets the UDP target: host null keeps the stored host, an empty one
    // empties it; the port must be 1..65535.  false, changing nothing, for
    // another port.  From then on each block goes out by UDP.
    bool SetUdpTarget(const char* host, int32_t port);
    std::string GetUdpHost() const;
    // -1 until a target is set.
    int32_t GetUdpPort() const { return mPort.load(std::memory_order_acquire); }

    // What opening a debug console does here: the current outputs become the
    // standard error streams (std::cerr and a wide stream that writes UTF-8
    // to the local writer, standard error by default).  The process's own
    // standard error is the console; nothing is opened.
    void UseStandardError();

    // Flushes both debug streams and both current outputs.
    void Flush();

    // What the "-DEBUG_CONSOLE" switch of a command line asked for.
    enum class SwitchAction
    {
        None,      // no switch
        Console,   // "-DEBUG_CONSOLE" alone: UseStandardError
        UdpTarget, // "-DEBUG_CONSOLE:port[:host]": SetUdpTarget done
        Ignored,   // a port text shorter than two characters, or a bad port
    };
    // Reads the switch from the command line with its ASCII letters made
    // upper case (so the host is upper case too, which name resolution does
    // not mind).  The port text runs from after "-DEBUG_CONSOLE:" to the next
    // ":" or blank; with at least two characters it is read as a decimal
    // number, and the text after that ":" up to the next blank is the host
    // (none when empty).
    SwitchAction ApplyCommandLineSwitch(std::string_view commandLine);

    UdpDebugSender& GetSender() { return *mSender; }

private:
    void SendNarrow(const char* text, size_t length) noexcept;
    void SendWide(const char16_t* text, size_t length) noexcept;
    void WriteLocal(std::string_view text) noexcept;
    void WriteLocalWide(const char16_t* text, size_t length) noexcept;

    LocalWriter mWriter;
    std::unique_ptr<UdpDebugSender> mOwnSender;
    UdpDebugSender* mSender;
    mutable std::mutex mHostMutex;
    std::string mHost;
    std::atomic<int32_t> mPort{-1};

    basic_dostream<char> mNarrow;
    basic_dostream<char16_t> mWide;
    basic_dostream<char16_t> mWideStandardError;
    std::atomic<std::ostream*> mCurrentNarrow;
    std::atomic<WideStream*> mCurrentWide;
};

// OpenDebugConsole: UseStandardError on the process's debug output.
void OpenDebugConsole();
// SendDebugText: one datagram through the process's UDP sender.
void SendDebugText(const char* host, int32_t port, const char* text);
// The command-line switch on the process's debug output.
DebugOutput::SwitchAction ApplyDebugConsoleSwitch(std::string_view commandLine);

} // namespace SV
