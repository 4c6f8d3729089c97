/*
 * Checks ALSA MIDI input and output from the pure logic up to the real backend. Hand-built port
 * records go through ListAlsaPorts, whose lists are compared by name, order and address. A router
 * is then fed serials, markers and events by hand, so the races around closed and reused port
 * numbers can be replayed without a sequencer. Pool sizes are checked as plain arithmetic. The
 * last two tests drive the backend itself and complement each other: one skips where a sequencer
 * exists, the other where none does.
 */
#include "platform/midi/AlsaMidiBackend.h"
#include "platform/midi/SysExIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace SV::Platform
{
namespace SV_TEST_LOCAL
{

using Names = std::vector<std::string>;

// Directions are seen from the sequencer: a port that can be read is an input for us, one that can
// be written is an output. A duplex port therefore shows up in both lists.
constexpr unsigned kDuplex = kAlsaPortCanRead | kAlsaPortCanWrite | kAlsaPortMidi;
constexpr unsigned kInputOnly = kAlsaPortCanRead | kAlsaPortMidi;
constexpr unsigned kOutputOnly = kAlsaPortCanWrite | kAlsaPortMidi;

// Capabilities default to duplex, so a case spells them out only when direction or visibility is
// its point.
AlsaPortInfo Port(int client, const std::string& clientName, AlsaClientType type, int port, const std::string& portName,
                  unsigned capabilities = kDuplex)
{
    AlsaPortInfo info;
    info.client = client;
    info.clientName = clientName;
    info.clientType = type;
    info.port = port;
    info.portName = portName;
    info.capabilities = capabilities;
    return info;
}

// A USB keyboard as the kernel's USB MIDI driver shows it: one kernel client
// named after the product, ports 0..count-1 named by portName(i).
template <typename PortName>
std::vector<AlsaPortInfo> UsbDevice(int client, const std::string& product, int count, PortName portName)
{
    // Port numbers start at 0 while the driver's names start at 1, so the port named "MIDI 4" has
    // address 3. The routing and address checks below rely on that difference.
    std::vector<AlsaPortInfo> ports;
    for (int i = 0; i < count; ++i)
        ports.push_back(Port(client, product, AlsaClientType::Kernel, i, portName(i)));
    return ports;
}

std::vector<AlsaPortInfo> Keyboard(int client, int count = 4)
{
    return UsbDevice(client, "Velunar Pro 49", count,
                     [](int i) { return "Velunar Pro 49 MIDI " + std::to_string(i + 1); });
}

// Keeps the order of its parts, so a case can hand over clients out of order and show that the
// listing sorts them itself.
std::vector<AlsaPortInfo> Join(std::vector<std::vector<AlsaPortInfo>> parts)
{
    std::vector<AlsaPortInfo> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The first port bears the bare product name and the numbering starts at 2 with the second port.
// There is no "MIDIIN1".
const Names kKeyboardInputs = {"Velunar Pro 49", "MIDIIN2 (Velunar Pro 49)", "MIDIIN3 (Velunar Pro 49)",
                               "MIDIIN4 (Velunar Pro 49)"};
const Names kKeyboardOutputs = {"Velunar Pro 49", "MIDIOUT2 (Velunar Pro 49)", "MIDIOUT3 (Velunar Pro 49)",
                                "MIDIOUT4 (Velunar Pro 49)"};

Names Concat(const Names& a, const Names& b)
{
    Names all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// Reduces a listing to its names but keeps order and duplicates, so comparing the result also
// checks the sorting and the number of ports.
Names NamesOf(const std::vector<AlsaListedPort>& ports)
{
    Names names;
    for (const AlsaListedPort& port : ports)
        names.push_back(port.name);
    return names;
}

TEST(AlsaPortNamesTest, KernelPortsAreNamedAsWindowsNamesThemProgramsAsClientColonPort)
{
    struct Case
    {
        const char* name;
        std::vector<AlsaPortInfo> ports;
        // Each direction has its own counter. In the "counted apart" case port 0 is output only,
        // so port 1 is the first input, "Interface", but already the second output, "MIDIOUT2
        // (Interface)". Port 3 then comes third in both lists.
        Names inputs, outputs;
    };
    // Kernel port names do not affect the result, which is why the default names and the jack
    // strings give the same lists. A missing client name is replaced by the client number and a
    // missing port name by the port number, giving "131:..." and "Tool:5". A kernel client without
    // a name falls back to the client:port form too, as in "40:Port A".
    const std::vector<Case> cases = {
        {"the USB MIDI driver's default port names", Keyboard(24), kKeyboardInputs, kKeyboardOutputs},
        {"ports named after the device's jack strings",
         UsbDevice(24, "Velunar Pro 49", 4,
                   [](int i) {
                       static const char* const jacks[] = {"Keys", "Pads", "DAW", "Edit"};
                       return std::string("Velunar Pro 49 ") + jacks[i];
                   }),
         kKeyboardInputs, kKeyboardOutputs},
        {"two identical keyboards list the same names, in client order", Join({Keyboard(28), Keyboard(24)}),
         Concat(kKeyboardInputs, kKeyboardInputs), Concat(kKeyboardOutputs, kKeyboardOutputs)},
        {"a keyboard with fewer than four ports", Keyboard(24, 2),
         {"Velunar Pro 49", "MIDIIN2 (Velunar Pro 49)"},
         {"Velunar Pro 49", "MIDIOUT2 (Velunar Pro 49)"}},
        {"programs, also named after the product, come after the cards and never take the cards' names",
         Join({{Port(129, "Velunar Pro 49 Virtual", AlsaClientType::User, 0, "Velunar Pro 49 MIDI 4"),
                Port(130, "Bridge", AlsaClientType::User, 0, "MIDIIN4 (Velunar Pro 49)", kInputOnly)},
               Keyboard(24)}),
         Concat(kKeyboardInputs, {"Velunar Pro 49 Virtual:Velunar Pro 49 MIDI 4", "Bridge:MIDIIN4 (Velunar Pro 49)"}),
         Concat(kKeyboardOutputs, {"Velunar Pro 49 Virtual:Velunar Pro 49 MIDI 4"})},
        {"inputs and outputs are counted apart",
         {Port(20, "Interface", AlsaClientType::Kernel, 0, "out only", kOutputOnly),
          Port(20, "Interface", AlsaClientType::Kernel, 1, "both"),
          Port(20, "Interface", AlsaClientType::Kernel, 2, "in only", kInputOnly),
          Port(20, "Interface", AlsaClientType::Kernel, 3, "both again")},
         {"Interface", "MIDIIN2 (Interface)", "MIDIIN3 (Interface)"},
         {"Interface", "MIDIOUT2 (Interface)", "MIDIOUT3 (Interface)"}},
        {"the system client, hidden ports, non-MIDI ports and ports nobody may subscribe to are left out",
         {Port(0, "System", AlsaClientType::Kernel, 0, "Timer", kDuplex),
          Port(14, "Midi Through", AlsaClientType::Kernel, 0, "Midi Through Port-0"),
          Port(24, "Velunar Pro 49", AlsaClientType::Kernel, 0, "hidden", kDuplex | kAlsaPortNoExport),
          Port(24, "Velunar Pro 49", AlsaClientType::Kernel, 1, "no MIDI", kAlsaPortCanRead | kAlsaPortCanWrite),
          Port(24, "Velunar Pro 49", AlsaClientType::Kernel, 2, "closed", kAlsaPortMidi),
          Port(24, "Velunar Pro 49", AlsaClientType::Kernel, 3, "Velunar Pro 49 MIDI 1")},
         {"Midi Through", "Velunar Pro 49"},
         {"Midi Through", "Velunar Pro 49"}},
        {"empty names",
         {Port(131, "", AlsaClientType::User, 2, "MIDIIN4 (Velunar Pro 49)", kInputOnly),
          Port(132, "Tool", AlsaClientType::User, 5, "", kOutputOnly),
          Port(40, "", AlsaClientType::Kernel, 0, "Port A")},
         {"40:Port A", "131:MIDIIN4 (Velunar Pro 49)"},
         {"40:Port A", "Tool:5"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Ports are filtered before they are numbered. In the case with hidden and closed ports,
        // ports 0 to 2 of client 24 drop out, so port 3 becomes the first one and gets the bare
        // product name instead of a fourth-port name.
        const AlsaPortListing listing = ListAlsaPorts(c.ports);
        EXPECT_EQ(NamesOf(listing.inputs), c.inputs);
        EXPECT_EQ(NamesOf(listing.outputs), c.outputs);
    }
}

TEST(AlsaPortNamesTest, TheEditorsPortNamesAreTheKeyboardsFourthPort)
{
    // Ports given in any order; the listed entries keep address and the
    // sequencer's own names.
    std::vector<AlsaPortInfo> ports = Join({Keyboard(28), Keyboard(24)});
    // Reversing puts port 3 of each keyboard ahead of its port 0. Numbering by arrival would then
    // give the fourth-port name to port 0, so this holds only if the listing orders by client and
    // port first.
    std::reverse(ports.begin(), ports.end());
    const AlsaPortListing listing = ListAlsaPorts(ports);
    std::vector<AlsaListedPort> found;
    for (const AlsaListedPort& port : listing.inputs)
        if (port.name == kKeyboardInputPortName)
            found.push_back(port);
    // Two identical keyboards share one name, so a name alone does not identify a device and both
    // entries must be present. This is an ASSERT because the next lines index the vector.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (AlsaListedPort{24, 3, kKeyboardInputPortName, "Velunar Pro 49", "Velunar Pro 49 MIDI 4"}));
    EXPECT_EQ(found[1], (AlsaListedPort{28, 3, kKeyboardInputPortName, "Velunar Pro 49", "Velunar Pro 49 MIDI 4"}));
    // The first match is taken, which has to be the lower client number, 24, although client 28
    // offers an output of the same name.
    const auto output = std::find_if(listing.outputs.begin(), listing.outputs.end(),
                                     [](const AlsaListedPort& port) { return port.name == kKeyboardOutputPortName; });
    ASSERT_NE(output, listing.outputs.end());
    EXPECT_EQ(output->client, 24);
    EXPECT_EQ(output->port, 3);
    EXPECT_EQ(output->portName, "Velunar Pro 49 MIDI 4");
}

// --- Input routing ----------------------------------------------------------

struct RoutedEvent
{
    // destPort is our own port; the source pair is the client and port that sent the event.
    // kNoMidiHandle as the expected handle means the event is dropped.
    int destPort, sourceClient, sourcePort;
    MidiHandle expected;
};

void ExpectRoutes(const AlsaInputRouter& router, const std::vector<RoutedEvent>& events)
{
    for (const RoutedEvent& e : events)
        EXPECT_EQ(router.Route(e.destPort, e.sourceClient, e.sourcePort), e.expected)
            << "event to " << e.destPort << " from " << e.sourceClient << ":" << e.sourcePort;
}

TEST(AlsaInputRouterTest, AnInputTakesEventsOnlyFromTheSourceItSubscribedTo)
{
    AlsaInputRouter router;
    const std::uint32_t first = router.NextSerial();
    // The arguments are the input's handle, our port, the source client and port, and the serial
    // whose marker opens the input.
    router.Add(1, 5, 24, 3, first);
    const std::uint32_t second = router.NextSerial();
    router.Add(2, 6, 28, 3, second);
    // Only the newer marker is delivered, yet both inputs must open: a marker settles its own
    // serial and the older ones before it.
    router.OnMarker(second);
    ExpectRoutes(router, {
                             {5, 24, 3, 1},            // the keyboard's fourth port to its input
                             {6, 28, 3, 2},            // the second keyboard to the second input
                             {5, 24, 2, kNoMidiHandle}, // another port of the same keyboard
                             {5, 130, 0, kNoMidiHandle}, // another program connected to our port
                             {5, 28, 3, kNoMidiHandle}, // the other input's source
                             {7, 24, 3, kNoMidiHandle}, // a port of ours with no input
                         });
    // Removing one input must not disturb the other, which keeps routing without a new marker.
    router.Remove(1);
    ExpectRoutes(router, {{5, 24, 3, kNoMidiHandle}, {6, 28, 3, 2}});
}

TEST(AlsaInputRouterTest, EventsQueuedForAClosedPortNeverReachANewInputWithItsNumber)
{
    // Input 1 on our port 5 is closed; the sequencer gives the next input,
    // on the same source, port number 5 again.  Events for the old port that
    // were queued before its marker came back belong to input 1 and are
    // dropped; after the marker they are input 2's.
    AlsaInputRouter router;
    const std::uint32_t first = router.NextSerial();
    router.Add(1, 5, 24, 3, first);
    EXPECT_TRUE(router.AwaitingMarker());
    EXPECT_EQ(router.Route(5, 24, 3), kNoMidiHandle); // before its own marker: an older port's event
    router.OnMarker(first);
    EXPECT_FALSE(router.AwaitingMarker());
    EXPECT_EQ(router.Route(5, 24, 3), 1u);

    router.Remove(1);
    const std::uint32_t second = router.NextSerial();
    // A reused port number gives the same address triple as before, so the serial is the one thing
    // that tells the new input from the old one.
    EXPECT_NE(second, first);
    router.Add(2, 5, 24, 3, second);
    EXPECT_TRUE(router.AwaitingMarker());
    EXPECT_EQ(router.Route(5, 24, 3), kNoMidiHandle); // still queued for input 1
    router.OnMarker(first);                           // a late copy of an old marker changes nothing
    EXPECT_EQ(router.Route(5, 24, 3), kNoMidiHandle);
    router.OnMarker(second + 1); // never handed out: ignored
    EXPECT_EQ(router.Route(5, 24, 3), kNoMidiHandle);
    router.OnMarker(second);
    EXPECT_EQ(router.Route(5, 24, 3), 2u);
    EXPECT_EQ(router.LastSerial(), second);
}

TEST(AlsaInputRouterTest, MarkersKeepTheirOrderAcrossTheWrap)
{
    // The argument is the serial taken as last handed out, so the next one is 0xFFFFFFFF and the
    // one after that has to wrap.
    AlsaInputRouter router(0xFFFFFFFEu);
    const std::uint32_t last = router.NextSerial();
    EXPECT_EQ(last, 0xFFFFFFFFu);
    router.Add(1, 5, 24, 3, last);
    router.OnMarker(last);
    EXPECT_EQ(router.Route(5, 24, 3), 1u);
    router.Remove(1);

    const std::uint32_t wrapped = router.NextSerial();
    EXPECT_EQ(wrapped, 1u); // 0 stands for no marker
    router.Add(2, 5, 24, 3, wrapped);
    EXPECT_EQ(router.Route(5, 24, 3), kNoMidiHandle); // 0xFFFFFFFF is older than 1
    // Compared as plain unsigned numbers, 0xFFFFFFFF would count as newer than 1 and open input 2
    // too early. Taken as a signed 32-bit difference, 0xFFFFFFFF - 1 is -2, which is older.
    router.OnMarker(last);
    EXPECT_EQ(router.Route(5, 24, 3), kNoMidiHandle);
    router.OnMarker(wrapped);
    EXPECT_EQ(router.Route(5, 24, 3), 2u);
}

TEST(AlsaInputRouterTest, AnInputWithoutAMarkerTakesEventsAtOnce)
{
    AlsaInputRouter router;
    // Serial 0 means there is no marker to wait for, so the input is open as soon as it is added.
    // The source check still applies.
    router.Add(1, 5, 24, 3, 0);
    EXPECT_FALSE(router.AwaitingMarker());
    EXPECT_EQ(router.Route(5, 24, 3), 1u);
    EXPECT_EQ(router.Route(5, 24, 2), kNoMidiHandle);
}

// --- Input pool --------------------------------------------------------------

TEST(AlsaInputPoolTest, OurPoolHoldsWholeDumpsThatTheDefaultPoolDoesNot)
{
    struct Case
    {
        // size is the length of the whole message and eventSize the most bytes one event carries,
        // with 0 meaning a single event for everything. An event costs one cell plus one for each
        // 28 bytes begun: 29 bytes take 1 + 2 = 3, and 256 bytes take 1 + 10 = 11.
        std::size_t size, eventSize, cells;
    };
    const std::vector<Case> cases = {
        {0, 256, 0},
        {1, 256, 2},
        {28, 256, 2},
        {29, 256, 3},
        {256, 256, 11},
        {3900, 256, 15 * 11 + (1 + 3)}, // a user preset: 15 full events and 60 bytes
        {5147, 256, 20 * 11 + (1 + 1)}, // a DAW preset: 20 full events and 27 bytes
        {5147, 0, 1 + 184},
        {32, 16, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlsaInputPoolCellsFor(c.size, c.eventSize), c.cells) << c.size << "/" << c.eventSize;

    // A DAW dump does not fit the kernel's default pool, so a reader held up
    // for the time of one dump loses it; ours holds several, also when the
    // device's bytes come in small events.
    const std::size_t dump = AlsaInputPoolCellsFor(5147, kAlsaSysExEventSize);
    EXPECT_GT(dump, kAlsaDefaultInputPoolCells);
    EXPECT_GE(kAlsaInputPoolCells, 4 * dump);
    // In events of 32 bytes the same dump needs far more cells: 160 full events at 3 cells and a
    // rest of 27 bytes at 2 make 482, so the pool must hold at least 964.
    EXPECT_GE(kAlsaInputPoolCells, 2 * AlsaInputPoolCellsFor(5147, 32));
    // Upper limit for the pool: raising it for larger dumps must stay within this bound.
    EXPECT_LE(kAlsaInputPoolCells, kAlsaMaxInputPoolCells);
}

TEST(AlsaMidiBackendTest, WithoutASequencerThereAreNoPortsAndNoCrash)
{
    AlsaMidiBackend backend;
    if (backend.IsAvailable())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    // The list starts with an entry to show that a failed call empties it instead of leaving old
    // names behind.
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(backend.ListInputs(names), kMidiErrNoDriver);
    EXPECT_TRUE(names.empty());
    names = {"stale"};
    EXPECT_EQ(backend.ListOutputs(names), kMidiErrNoDriver);
    EXPECT_TRUE(names.empty());
    // Reading the generation must not advance it, or a caller polling for device changes would see
    // one on every poll.
    const std::uint32_t generation = backend.GetDevicesGeneration();
    EXPECT_EQ(backend.GetDevicesGeneration(), generation);
    // Starts with a value that is not kNoMidiHandle, so the check shows that a failed open resets
    // the caller's handle.
    MidiHandle handle = 99;
    EXPECT_EQ(backend.OpenInput(0, [](const MidiInputEvent&) {}, handle), kMidiErrNoDriver);
    EXPECT_EQ(handle, kNoMidiHandle);
    EXPECT_EQ(backend.OpenOutput(0, handle), kMidiErrNoDriver);
    EXPECT_EQ(handle, kNoMidiHandle);
    const std::uint8_t bytes[3] = {0xF0, 0x01, 0xF7};
    // A send refused at once reports through its return value only. Running the completion
    // callback as well would tell the caller twice about one message.
    bool called = false;
    // Calls that take a handle report an invalid handle and not a missing driver, since no open
    // has succeeded and handle 1 was never given out.
    EXPECT_EQ(backend.SendLong(1, bytes, 3, [&](int) { called = true; }), kMidiErrInvalidHandle);
    EXPECT_FALSE(called);
    EXPECT_EQ(backend.SendShort(1, 0x90), kMidiErrInvalidHandle);
    EXPECT_EQ(backend.StartInput(1), kMidiErrInvalidHandle);
    EXPECT_EQ(backend.CloseInput(1), kMidiErrInvalidHandle);
    EXPECT_EQ(backend.CloseOutput(1), kMidiErrInvalidHandle);
    EXPECT_EQ(backend.CheckOutput(1, nullptr), kMidiErrInvalidHandle);
    EXPECT_STREQ(backend.GetName(), "ALSA");
}

TEST(AlsaMidiBackendTest, WithASequencerPortsCanBeListedOpenedAndClosed)
{
    AlsaMidiBackend backend;
    if (!backend.IsAvailable())
        GTEST_SKIP() << "no ALSA sequencer on this machine";
    std::vector<std::string> inputs, outputs;
    EXPECT_EQ(backend.ListInputs(inputs), kMidiOk);
    EXPECT_EQ(backend.ListOutputs(outputs), kMidiOk);
    for (const std::vector<std::string>* list : {&inputs, &outputs})
        for (const std::string& name : *list)
            EXPECT_EQ(name.find("Velunar Pro 49 Editor"), std::string::npos) << name; // never our own ports
    if (!inputs.empty())
    {
        // Opened, started, stopped and closed twice: the second input may get
        // the first one's port number.
        for (int round = 0; round < 2; ++round)
        {
            MidiHandle handle = kNoMidiHandle;
            // The index refers to the list fetched above, so CheckInput must report the name of
            // that entry. A device unplugged in between would make this fail.
            ASSERT_EQ(backend.OpenInput(0, [](const MidiInputEvent&) {}, handle), kMidiOk);
            std::string name;
            EXPECT_EQ(backend.CheckInput(handle, &name), kMidiOk);
            EXPECT_EQ(name, inputs[0]);
            EXPECT_EQ(backend.StartInput(handle), kMidiOk);
            EXPECT_EQ(backend.StopInput(handle), kMidiOk);
            EXPECT_EQ(backend.CloseInput(handle), kMidiOk);
            // A closed handle must stay unknown even though the port number behind it may be given
            // out again in the next round.
            EXPECT_EQ(backend.CheckInput(handle, nullptr), kMidiErrInvalidHandle);
        }
    }
    // A plain return and not a skip, because the input half has already been checked by now.
    if (outputs.empty())
        return;
    MidiHandle handle = kNoMidiHandle;
    ASSERT_EQ(backend.OpenOutput(0, handle), kMidiOk);
    std::string name;
    EXPECT_EQ(backend.CheckOutput(handle, &name), kMidiOk);
    EXPECT_EQ(name, outputs[0]);
    EXPECT_EQ(backend.CloseOutput(handle), kMidiOk);
    EXPECT_EQ(backend.CheckOutput(handle, nullptr), kMidiErrInvalidHandle);
}

} // namespace
} // namespace SV::Platform
