/*
 * Tests for debug text output: characters written to a stream collect in a buffer and leave in
 * blocks, on a flush or when the stream is destroyed. The first tests watch the buffer through a
 * sender lambda. Those on DebugOutput follow the text to its destination, which is a local writer
 * callback until a UDP target is set and then a loopback socket. Blocks, flushes and the opening
 * announcement are separate datagrams, so the UDP tests must receive them in the order they were
 * sent. Objects that a callback writes to are declared before the output, because its destructor
 * can still deliver text.
 */
#include "framework/runtime/DebugOutput.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <iostream>
#include <locale>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// A UDP listener on 127.0.0.1 at a port the system picks.
class UdpListener
{
public:
    UdpListener()
    {
        mSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, so tests running side by side do not collide;
        // getsockname then tells which one it was.
        address.sin_port = 0;
        ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        // Only a guard against a hanging test: every expected datagram has
        // been sent before it is awaited.
        timeval timeout{10, 0};
        ::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~UdpListener() { ::close(mSocket); }

    int32_t Port() const { return mPort; }

    // The next datagram, or "<none>".
    std::string Receive()
    {
        // One recv takes exactly one datagram, and this buffer is larger than the biggest UDP
        // payload over IPv4 (65507 bytes), so nothing is cut off.
        char buffer[65536];
        const ssize_t n = ::recv(mSocket, buffer, sizeof buffer, 0);
        return n < 0 ? std::string("<none>") : std::string(buffer, static_cast<size_t>(n));
    }

    // The announcement is three datagrams sent ahead of the first text. A test has to consume them
    // first, or its next Receive returns a piece of the announcement instead of its text.
    void ExpectAnnouncement()
    {
        EXPECT_EQ("*** APPLICATION Launched on ", Receive());
        EXPECT_EQ("127.0.0.1", Receive());
        EXPECT_EQ("***\n", Receive());
    }

private:
    int mSocket = -1;
    int32_t mPort = 0;
};

// Collects what the local writer is given, one entry per call, so tests can check block borders as
// well as content. The lambda holds this object's address: it must outlive the DebugOutput and
// must not be moved meanwhile.
struct Captured
{
    std::vector<std::string> texts;
    DebugOutput::LocalWriter Writer()
    {
        return [this](std::string_view text) { texts.emplace_back(text); };
    }
};

TEST(DebugOutputBufferTest, BulkWritesLeaveInBlocksOf1023)
{
    std::vector<std::string> sent;
    bool terminated = true;
    basic_dostream<char> stream([&](const char* text, size_t length) {
        // Reads one character past the given length, which checks that each block is also
        // null-terminated. The flag only ever goes from true to false, so one bad block among
        // several is still noticed at the end.
        terminated = terminated && text[length] == '\0';
        sent.emplace_back(text, length);
    });

    // 3000 = 2 * 1023 + 954: two full blocks leave during the write and 954 characters stay
    // buffered until the flush.
    const std::string text(3000, 'x');
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(1023u, sent[0].size());
    EXPECT_EQ(1023u, sent[1].size());
    EXPECT_EQ(954u, stream.GetDebugBuffer().GetBufferedLength());

    stream << std::flush;
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(954u, sent[2].size());
    // A flush of nothing still calls the sender, with an empty text.
    stream.flush();
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ("", sent[3]);

    // Characters one by one leave in blocks as well.
    for (int i = 0; i < 1030; ++i)
        stream.put('c');
    // 1030 single characters make one block of 1023; the other 7 wait in the buffer and go out
    // when the stream is destroyed.
    ASSERT_EQ(5u, sent.size());
    EXPECT_EQ(std::string(1023, 'c'), sent[4]);
    EXPECT_TRUE(terminated);
}

TEST(DebugOutputBufferTest, WhatIsLeftGoesWhenTheStreamIsDestroyed)
{
    // Declared outside the block because the stream's destructor still appends to it.
    std::u16string sent;
    {
        basic_dostream<char16_t> stream([&](const char16_t* text, size_t length) { sent.append(text, length); });
        stream << u"wide " << u'\u00E9';
        EXPECT_TRUE(sent.empty());
    }
    EXPECT_EQ(u"wide \u00E9", sent);
}

TEST(DebugOutputTest, WithoutUdpTheTextGoesToTheLocalWriter)
{
    // Whatever the process locale, numbers are formatted the classic way.
    const std::locale previous = std::locale();
    // The German locale may not be installed. The constructor then throws, and the test goes on
    // with the locale it already had.
    try
    {
        std::locale::global(std::locale("de_DE.UTF-8"));
    }
    catch (const std::runtime_error&)
    {
    }
    Captured captured;
    {
        // A standard stream takes over the global locale when it is constructed, so the output has
        // to be made while the German one is in force. The old locale is restored straight
        // afterwards to keep other tests unaffected.
        DebugOutput output(captured.Writer());
        std::locale::global(previous);

        EXPECT_EQ(&output.GetNarrowDebugStream(), &output.Narrow());
        EXPECT_EQ(&output.GetWideDebugStream(), &output.Wide());
        // With German formatting this could read 1.234.567 and 2,5. The endl flushes, so the line
        // arrives as a single text.
        output.Narrow() << "value " << 1234567 << " " << 2.5 << std::endl;
        output.Wide() << u"Gr\u00FC\u00DFe\n" << std::flush;
        // Not flushed: this text reaches the writer only when output is destroyed at the end of
        // the block.
        output.Narrow() << "left over";
    }
    ASSERT_EQ(3u, captured.texts.size());
    EXPECT_EQ("value 1234567 2.5\n", captured.texts[0]);
    // The literal is split because a hex escape takes in all hex digits that follow, and the "e"
    // would become part of \x9F.
    EXPECT_EQ("Gr\xC3\xBC\xC3\x9F" "e\n", captured.texts[1]);
    EXPECT_EQ("left over", captured.texts[2]);
}

TEST(DebugOutputTest, UdpTargetIsRangeChecked)
{
    DebugOutput output([](std::string_view) {});
    EXPECT_EQ(-1, output.GetUdpPort());
    // A refused port leaves both settings at their initial values, -1 and the empty host, although
    // a host was passed along.
    for (const int32_t port : {0, -1, 65536, 100000})
    {
        EXPECT_FALSE(output.SetUdpTarget("host", port)) << port;
        EXPECT_EQ(-1, output.GetUdpPort());
        EXPECT_EQ("", output.GetUdpHost());
    }
    EXPECT_TRUE(output.SetUdpTarget("host", 1));
    EXPECT_EQ("host", output.GetUdpHost());
    // A null host keeps the one set before, while an empty string, as below, clears it. Ports 1
    // and 65535 are the two ends of the accepted range.
    EXPECT_TRUE(output.SetUdpTarget(nullptr, 65535));
    EXPECT_EQ("host", output.GetUdpHost());
    EXPECT_EQ(65535, output.GetUdpPort());
    EXPECT_TRUE(output.SetUdpTarget("", 4000));
    EXPECT_EQ("", output.GetUdpHost());

    // The sender refuses such ports as well, and then sets nothing up.
    UdpDebugSender sender;
    sender.Send(nullptr, 70000, "text");
    sender.Send(nullptr, 0, "text");
    EXPECT_FALSE(sender.IsReady());
}

TEST(DebugOutputTest, UdpSendsBlocksToTheLoopbackWhenNoHostIsGiven)
{
    UdpListener listener;
    Captured captured;
    DebugOutput output(captured.Writer());
    ASSERT_TRUE(output.SetUdpTarget(nullptr, listener.Port()));

    const std::string text(3000, 'u');
    // The first full block leaves inside this write, and that first send also triggers the
    // announcement. The remaining 954 characters wait for the flush.
    output.Narrow().write(text.data(), static_cast<std::streamsize>(text.size()));
    listener.ExpectAnnouncement();
    EXPECT_EQ(std::string(1023, 'u'), listener.Receive());
    EXPECT_EQ(std::string(1023, 'u'), listener.Receive());
    EXPECT_EQ("127.0.0.1", output.GetSender().GetTargetAddress());

    output.Narrow().flush();
    EXPECT_EQ(std::string(954, 'u'), listener.Receive());
    // An empty flush sends no datagram: the next one is the next text.
    output.Narrow().flush();
    output.Wide() << u"\u00E9t\u00E9" << std::flush;
    EXPECT_EQ("\xC3\xA9t\xC3\xA9", listener.Receive());
    // While a UDP target is in use, the local writer gets no copy of the text.
    EXPECT_TRUE(captured.texts.empty());
}

TEST(DebugOutputTest, AnUnusableHostFallsBackToTheLoopback)
{
    for (const char* host : {"not a host name!", "127.0.0.1"})
    {
        UdpListener listener;
        DebugOutput output([](std::string_view) {});
        ASSERT_TRUE(output.SetUdpTarget(host, listener.Port()));
        output.Narrow() << "hello" << std::flush;
        listener.ExpectAnnouncement();
        EXPECT_EQ("hello", listener.Receive());
    }
}

TEST(DebugOutputTest, TheSenderIsSetUpOnceAcrossThreads)
{
    UdpListener listener;
    UdpDebugSender sender;
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&sender, &listener, t] {
            // Each thread has its own output and buffer but shares the one sender, so the
            // announcement must appear once and not eight times. The sender outlives the outputs
            // because the threads are joined first.
            DebugOutput output([](std::string_view) {}, &sender);
            output.SetUdpTarget(nullptr, listener.Port());
            output.Narrow() << "thread " << t << std::flush;
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // One announcement, then one datagram per thread.
    listener.ExpectAnnouncement();
    // The datagrams arrive in whatever order the threads ran, so they are ticked off by number.
    // Eight are read for eight slots, so a duplicate would leave another slot false.
    std::vector<bool> seen(kThreads, false);
    for (int i = 0; i < kThreads; ++i)
    {
        const std::string text = listener.Receive();
        // Stops the test before the number is parsed from position 7, the length of "thread ".
        ASSERT_EQ(0u, text.find("thread ")) << text;
        seen[static_cast<size_t>(std::stoi(text.substr(7)))] = true;
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(seen[static_cast<size_t>(t)]) << t;
}

TEST(DebugOutputTest, CommandLineSwitch)
{
    using Action = DebugOutput::SwitchAction;
    struct Case
    {
        const char* commandLine;
        Action action;
        int32_t port;
        const char* host;
    };
    // The port must be a word of at least two characters here: a lone "4" is ignored although
    // SetUdpTarget takes small ports. "80x" gives 80 from its leading digits, "00" is port 0 and
    // out of range, and "myhost" comes back in upper case.
    const Case cases[] = {
        {"editor", Action::None, -1, ""},
        {"editor -DEBUG_CONSOLE:4000", Action::UdpTarget, 4000, ""},
        {"editor -debug_console:4000:myhost -other", Action::UdpTarget, 4000, "MYHOST"},
        {"editor -DEBUG_CONSOLE:4000: -other", Action::UdpTarget, 4000, ""},
        // The port is the switch's own word, not text up to a later colon.
        {"editor -DEBUG_CONSOLE:4 -OTHER:5000", Action::Ignored, -1, ""},
        {"editor -DEBUG_CONSOLE:4000 -OTHER:HOST", Action::UdpTarget, 4000, ""},
        {"editor -DEBUG_CONSOLE:4", Action::Ignored, -1, ""},
        {"editor -DEBUG_CONSOLE:", Action::Ignored, -1, ""},
        {"editor -DEBUG_CONSOLE: 4000", Action::Ignored, -1, ""},
        {"editor -DEBUG_CONSOLE:99999", Action::Ignored, -1, ""},
        {"editor -DEBUG_CONSOLE:00", Action::Ignored, -1, ""},
        {"editor -DEBUG_CONSOLE:80x", Action::UdpTarget, 80, ""},
    };
    for (const Case& c : cases)
    {
        // A new output per case, so an ignored switch must show the initial port -1 and not one
        // left by the case before.
        DebugOutput output([](std::string_view) {});
        EXPECT_EQ(c.action, output.ApplyCommandLineSwitch(c.commandLine)) << c.commandLine;
        EXPECT_EQ(c.port, output.GetUdpPort()) << c.commandLine;
        EXPECT_EQ(c.host, output.GetUdpHost()) << c.commandLine;
        // Only the plain switch changes the outputs.
        EXPECT_EQ(&output.GetNarrowDebugStream(), &output.Narrow()) << c.commandLine;
    }

    // Lower case works too: the command line is read upper-cased.
    Captured captured;
    DebugOutput output(captured.Writer());
    EXPECT_EQ(Action::Console, output.ApplyCommandLineSwitch("editor -debug_console"));
    EXPECT_EQ(-1, output.GetUdpPort());
    // After the console switch narrow text goes straight to std::cerr, while wide text takes a
    // different stream that still ends at the local writer as UTF-8.
    EXPECT_EQ(&std::cerr, &output.Narrow());
    EXPECT_NE(&output.GetWideDebugStream(), &output.Wide());
    output.Wide() << u"to standard error\n" << std::flush;
    ASSERT_EQ(1u, captured.texts.size());
    EXPECT_EQ("to standard error\n", captured.texts[0]);
}

} // namespace
