/*
 * Carries trace text from narrow and wide output streams to a local writer, standard error or a
 * UDP target. A stream collects characters in a basic_debugbuf, whose sync hands each block to a
 * callback. DebugOutput's callbacks look at the UDP port at that moment and choose the local path
 * or the UdpDebugSender, with wide text narrowed on the way. The sender opens its socket on the
 * first send and keeps that target from then on. Exceptions on the sending path are swallowed, so
 * a trace line does not disturb the code that writes it.
 */
#include "framework/runtime/DebugOutput.h"

#include "framework/objectbase/String.h"
#include "framework/objectbase/StringOperations.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <locale>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SV
{

// ---------------------------------------------------------------------------
// basic_debugbuf

template <class C>
basic_debugbuf<C>::basic_debugbuf(Sender sender) : mSender(std::move(sender))
{
    this->setp(mBuffer, mBuffer + kBlockLength);
}

// The length is checked because sync calls the sender even when nothing is buffered.
template <class C>
basic_debugbuf<C>::~basic_debugbuf()
{
    if (GetBufferedLength() != 0)
        sync();
}

// Fills the put area and syncs only when it is full and more text is waiting. Given kBlockLength +
// 5 characters and an empty buffer, the first pass copies a full block, the second sends it and
// copies the last 5, which stay buffered until a later sync.
template <class C>
std::streamsize basic_debugbuf<C>::xsputn(const C* text, std::streamsize count)
{
    std::streamsize done = 0;
    while (done < count)
    {
        size_t buffered = GetBufferedLength();
        if (buffered > kBlockLength - 1)
        {
            sync();
            buffered = 0;
        }
        const size_t piece = std::min(static_cast<size_t>(count - done), kBlockLength - buffered);
        traits_type::copy(this->pptr(), text + done, piece);
        this->pbump(static_cast<int>(piece));
        done += static_cast<std::streamsize>(piece);
    }
    return done;
}

template <class C>
typename basic_debugbuf<C>::int_type basic_debugbuf<C>::overflow(int_type c)
{
    if (GetBufferedLength() >= kBlockLength)
        sync();
    // With end-of-file there is no character to store; not_eof gives back a value that does not
    // read as failure.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *this->pptr() = traits_type::to_char_type(c);
    this->pbump(1);
    return c;
}

template <class C>
int basic_debugbuf<C>::sync()
{
    const size_t length = GetBufferedLength();
    // In a full buffer the terminator lands at index kBlockLength, just past the put area, so
    // mBuffer needs kBlockLength + 1 elements. The length passed on does not count it.
    mBuffer[length] = C(0);
    // Emptied before the sender runs, so a block whose sender throws is dropped rather than sent
    // again. The characters themselves stay in mBuffer for the call below.
    this->setp(mBuffer, mBuffer + kBlockLength);
    if (mSender)
    {
        try
        {
            mSender(mBuffer, length);
        }
        catch (...)
        {
            // The trace channel reports nothing.
        }
    }
    return 0;
}

template <class C>
basic_dostream<C>::basic_dostream(typename basic_debugbuf<C>::Sender sender)
    : std::basic_ostream<C>(nullptr), mBuffer(new basic_debugbuf<C>(std::move(sender)))
{
    // The base is built before mBuffer exists, so it starts with a null buffer and badbit set;
    // rdbuf attaches the real one and clears that state.
    this->rdbuf(mBuffer);
    // Keeps number formatting independent of the global locale, for example free of digit
    // grouping.
    this->imbue(std::locale::classic());
}

template <class C>
basic_dostream<C>::~basic_dostream()
{
    // Detached first so that the base never points at a freed buffer; the delete then sends
    // whatever is still held.
    this->rdbuf(nullptr);
    delete mBuffer;
}

// The member bodies are defined in this source file, so another character type needs its own
// instantiations here.
template class basic_debugbuf<char>;
template class basic_debugbuf<char16_t>;
template class basic_dostream<char>;
template class basic_dostream<char16_t>;

// ---------------------------------------------------------------------------
// UdpDebugSender

namespace
{

constexpr char kLoopback[] = "127.0.0.1";

// A host name made of the characters names may have; anything else is not
// handed to the resolver.
bool IsPlausibleHostName(const char* host)
{
    // 253 is the longest host name DNS allows in dotted text form.
    const size_t length = std::strlen(host);
    if (length == 0 || length > 253)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = host[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    }
    return true;
}

// The host's first IPv4 address (network byte order); false when it has none.
bool ResolveIPv4(const char* host, uint32_t& address)
{
    // A dotted address is taken as it stands, without asking the resolver.
    in_addr numeric{};
    if (inet_pton(AF_INET, host, &numeric) == 1)
    {
        address = numeric.s_addr;
        return true;
    }
    if (!IsPlausibleHostName(host))
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    bool found = false;
    for (const addrinfo* entry = result; entry != nullptr && !found; entry = entry->ai_next)
    {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr)
        {
            address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            found = true;
        }
    }
    freeaddrinfo(result);
    return found;
}

} // namespace

UdpDebugSender::~UdpDebugSender()
{
    if (mSocket >= 0)
        ::close(mSocket);
}

// Created on first use and not deleted, so it can still be used while static objects are being
// destroyed.
UdpDebugSender& UdpDebugSender::GetProcessSender()
{
    static UdpDebugSender* sender = new UdpDebugSender();
    return *sender;
}

bool UdpDebugSender::IsReady() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSocket >= 0;
}

std::string UdpDebugSender::GetTargetAddress() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mAddressText;
}

// Host and port count only until a socket is open: later calls send to the first target, though a
// port outside 1 to 65535 still drops the text. Empty text also opens the channel and sends the
// launch lines.
void UdpDebugSender::Send(const char* host, int32_t port, std::string_view text) noexcept
{
    try
    {
        if (port < 1 || port > 65535)
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        if (mSocket < 0)
        {
            // A missing, empty or unresolvable host falls back to the loopback address.
            uint32_t address = 0;
            if (host == nullptr || host[0] == '\0' || !ResolveIPv4(host, address))
                inet_pton(AF_INET, kLoopback, &address);
            char dotted[INET_ADDRSTRLEN] = {};
            in_addr in{};
            in.s_addr = address;
            if (inet_ntop(AF_INET, &in, dotted, sizeof dotted) == nullptr)
                return;
            mSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
            if (mSocket < 0)
                return; // tried again on the next send
            mAddress = address;
            mPort = htons(static_cast<uint16_t>(port));
            mAddressText = dotted;
            // The target fields must be set by now, since SendLocked reads them. Each call is its
            // own datagram, so the launch line arrives in three pieces.
            SendLocked("*** APPLICATION Launched on ");
            SendLocked(mAddressText);
            SendLocked("***\n");
        }
        SendLocked(text);
    }
    catch (...)
    {
        // Nothing of the trace channel leaves it.
    }
}

// The caller must hold mMutex; taking it here would deadlock, as Send already has it.
void UdpDebugSender::SendLocked(std::string_view text) noexcept
{
    if (mSocket < 0 || text.empty())
        return;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = mAddress;
    target.sin_port = mPort;
    // A failed send is dropped; the channel never blocks its writer.
    (void)::sendto(mSocket, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

// ---------------------------------------------------------------------------
// DebugOutput

DebugOutput::DebugOutput(LocalWriter writer, UdpDebugSender* sender)
    : mWriter(std::move(writer)),
      mOwnSender(sender == nullptr ? std::make_unique<UdpDebugSender>() : nullptr),
      mSender(sender == nullptr ? mOwnSender.get() : sender),
      mNarrow([this](const char* text, size_t length) { SendNarrow(text, length); }),
      mWide([this](const char16_t* text, size_t length) { SendWide(text, length); }),
      mWideStandardError([this](const char16_t* text, size_t length) { WriteLocalWide(text, length); }),
      mCurrentNarrow(&mNarrow), mCurrentWide(&mWide)
{
}

// The streams send what they hold when they are destroyed, which happens
// before the members they send through go.
DebugOutput::~DebugOutput() = default;

// Not deleted either, so its streams' destructors do not run at exit: text still buffered then
// needs a Flush first. The null writer sends local text to standard error.
DebugOutput& DebugOutput::Get()
{
    static DebugOutput* output = new DebugOutput(nullptr, &UdpDebugSender::GetProcessSender());
    return *output;
}

// A null host keeps the one set before, while an empty one leads to loopback. True means only that
// the port is in range; nothing is opened or tried here.
bool DebugOutput::SetUdpTarget(const char* host, int32_t port)
{
    if (port < 1 || port > 65535)
        return false;
    {
        std::lock_guard<std::mutex> lock(mHostMutex);
        if (host != nullptr)
            mHost = host;
    }
    // Stored after the host because a positive port is what turns UDP on: SendNarrow reads the
    // port first, then the host.
    mPort.store(port, std::memory_order_release);
    return true;
}

std::string DebugOutput::GetUdpHost() const
{
    std::lock_guard<std::mutex> lock(mHostMutex);
    return mHost;
}

// Only the current stream pointers change. Wide text still passes through WriteLocalWide, and so
// reaches mWriter when one is set.
void DebugOutput::UseStandardError()
{
    mCurrentNarrow.store(&std::cerr, std::memory_order_release);
    mCurrentWide.store(&mWideStandardError, std::memory_order_release);
}

// mNarrow and mWide are flushed by name because they may still hold text from before
// UseStandardError switched away from them.
void DebugOutput::Flush()
{
    mNarrow.flush();
    mWide.flush();
    Narrow().flush();
    Wide().flush();
}

// Matches in any letter case, anywhere in the line. "-debug_console" alone selects standard error;
// "-debug_console:9000:myhost" gives port text "9000" and host "MYHOST", upper-cased like the
// rest, which host names tolerate. The form with a colon wins when both appear.
DebugOutput::SwitchAction DebugOutput::ApplyCommandLineSwitch(std::string_view commandLine)
{
    std::string upper(commandLine);
    for (char& c : upper)
        c = ToUpperAscii(c);
    if (upper.find("-DEBUG_CONSOLE") == std::string::npos)
        return SwitchAction::None;
    static constexpr std::string_view kUdpSwitch = "-DEBUG_CONSOLE:";
    const size_t at = upper.find(kUdpSwitch);
    if (at == std::string::npos)
    {
        UseStandardError();
        return SwitchAction::Console;
    }
    const size_t start = at + kUdpSwitch.size();
    const size_t end = std::min(upper.find_first_of(": \t", start), upper.size());
    // Port text shorter than two characters is ignored, so ":9" sets no target.
    if (end - start < 2)
        return SwitchAction::Ignored;
    const int32_t port = ParseLeadingInt32(upper.substr(start, end - start).c_str());
    std::string host;
    if (end < upper.size() && upper[end] == ':')
    {
        const size_t hostEnd = std::min(upper.find_first_of(" \t", end + 1), upper.size());
        host = upper.substr(end + 1, hostEnd - end - 1);
    }
    return SetUdpTarget(host.empty() ? nullptr : host.c_str(), port) ? SwitchAction::UdpTarget
                                                                     : SwitchAction::Ignored;
}

void DebugOutput::WriteLocal(std::string_view text) noexcept
{
    if (text.empty())
        return;
    if (mWriter)
    {
        try
        {
            mWriter(text);
        }
        catch (...)
        {
        }
        return;
    }
    // A write may take only part of the text, so the loop goes on from where it stopped; on an
    // error other than EINTR the rest is dropped.
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void DebugOutput::WriteLocalWide(const char16_t* text, size_t length) noexcept
{
    try
    {
        const NarrowString narrow = NarrowFromWide(WideString(text, static_cast<uint32_t>(length)));
        WriteLocal(std::string_view(narrow.GetData(), narrow.GetLength()));
    }
    catch (...)
    {
    }
}

void DebugOutput::SendNarrow(const char* text, size_t length) noexcept
{
    const int32_t port = GetUdpPort();
    if (port <= 0)
    {
        WriteLocal(std::string_view(text, length));
        return;
    }
    try
    {
        // A copy taken under mHostMutex, so that lock is not held during the send.
        const std::string host = GetUdpHost();
        mSender->Send(host.empty() ? nullptr : host.c_str(), port, std::string_view(text, length));
    }
    catch (...)
    {
    }
}

void DebugOutput::SendWide(const char16_t* text, size_t length) noexcept
{
    if (GetUdpPort() <= 0)
    {
        WriteLocalWide(text, length);
        return;
    }
    try
    {
        const NarrowString narrow = NarrowFromWide(WideString(text, static_cast<uint32_t>(length)));
        SendNarrow(narrow.GetData(), narrow.GetLength());
    }
    catch (...)
    {
    }
}

// ---------------------------------------------------------------------------

void OpenDebugConsole()
{
    DebugOutput::Get().UseStandardError();
}

// Bypasses DebugOutput's own host and port but shares its process-wide sender, so whichever sends
// first fixes the target for both. Null text is treated as empty.
void SendDebugText(const char* host, int32_t port, const char* text)
{
    UdpDebugSender::GetProcessSender().Send(host, port, text != nullptr ? std::string_view(text) : std::string_view());
}

DebugOutput::SwitchAction ApplyDebugConsoleSwitch(std::string_view commandLine)
{
    return DebugOutput::Get().ApplyCommandLineSwitch(commandLine);
}

} // namespace SV
