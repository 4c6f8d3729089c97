// The ALSA backend's port names meet the port layer's lookup: the names the
// editor opens find the keyboard's fourth port.  The ports are listed by
// ListAlsaPorts from sequencer enumerations and served by a loopback backend
// under those names, so no sequencer is needed.
#include "framework/midi/MidiComm.h"
#include "platform/midi/AlsaMidiBackend.h"
#include "platform/midi/LoopbackMidiBackend.h"
#include "platform/midi/SysExIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

using Platform::AlsaClientType;
using Platform::AlsaListedPort;
using Platform::AlsaPortInfo;
using Platform::AlsaPortListing;
using Platform::LoopbackMidiBackend;

// A port with these flags shows up among both the inputs and the outputs, so one made-up
// enumeration serves the capture and the render half of a case.
constexpr unsigned kDuplex = Platform::kAlsaPortCanRead | Platform::kAlsaPortCanWrite | Platform::kAlsaPortMidi;

// Builds the enumeration of one keyboard as a kernel client. Port numbers count from 0 while the
// names count from 1 or from A, so the fourth port is port 3, named "MIDI 4" or "Jack D", and
// shows up in the expectations as "24:3" for client 24.
std::vector<AlsaPortInfo> UsbKeyboard(int client, int ports, bool jackNames = false)
{
    std::vector<AlsaPortInfo> list;
    for (int i = 0; i < ports; ++i)
    {
        AlsaPortInfo info;
        info.client = client;
        info.clientName = "Velunar Pro 49";
        info.clientType = AlsaClientType::Kernel;
        info.port = i;
        // The letter is 'A' plus the port index, so i = 3 gives 'D'. The one-character string
        // constructor is needed because std::to_string would turn the character into its number.
        // This naming holds for at most 26 ports.
        info.portName = jackNames ? "Velunar Pro 49 Jack " + std::string(1, static_cast<char>('A' + i))
                                  : "Velunar Pro 49 MIDI " + std::to_string(i + 1);
        info.capabilities = kDuplex;
        list.push_back(info);
    }
    return list;
}

// Builds a user client with the single port 0. If a lookup wrongly took it, Opened would report
// "129:0" or the like instead of the keyboard's "24:3".
AlsaPortInfo Program(int client, const std::string& clientName, const std::string& portName)
{
    AlsaPortInfo info;
    info.client = client;
    info.clientName = clientName;
    info.clientType = AlsaClientType::User;
    info.port = 0;
    info.portName = portName;
    info.capabilities = kDuplex;
    return info;
}

// Keeps the order of the parts, so a test decides which client is enumerated first by where it
// puts it in the list.
std::vector<AlsaPortInfo> Join(std::vector<std::vector<AlsaPortInfo>> parts)
{
    std::vector<AlsaPortInfo> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A loopback backend whose devices are the listed ports, in list order.
struct ListedBackend
{
    // Each listed port is added to the loopback backend under its listed name, and the device
    // number returned is stored beside the port's ALSA address. Opened needs that pair to get from
    // an open handle back to client and port. A port listed in both directions becomes two
    // separate devices, so their numbers must not be mixed.
    explicit ListedBackend(const std::vector<AlsaPortInfo>& ports)
        : backend(std::make_shared<LoopbackMidiBackend>()), listing(Platform::ListAlsaPorts(ports))
    {
        for (const AlsaListedPort& port : listing.inputs)
            inputDevices.emplace_back(backend->AddInputPort(port.name), port);
        for (const AlsaListedPort& port : listing.outputs)
            outputDevices.emplace_back(backend->AddOutputPort(port.name), port);
    }

    // "client:port" of the one listed port with an open handle, "" for none.
    std::string Opened(bool input) const
    {
        std::string opened;
        for (const auto& [device, port] : input ? inputDevices : outputDevices)
        {
            const int count = input ? backend->GetOpenInputCount(device) : backend->GetOpenOutputCount(device);
            // Several open ports are joined with commas, as in "24:3,28:3", so opening one device
            // too many fails the comparison just as opening the wrong one does.
            if (count > 0)
                opened += (opened.empty() ? "" : ",") + std::to_string(port.client) + ":" + std::to_string(port.port);
        }
        return opened;
    }

    // Shared with the MidiCommOptions of a test, so the comm and the counting in Opened look at
    // the same devices.
    std::shared_ptr<LoopbackMidiBackend> backend;
    AlsaPortListing listing;
    std::vector<std::pair<int, AlsaListedPort>> inputDevices;
    std::vector<std::pair<int, AlsaListedPort>> outputDevices;
};

TEST(AlsaPortLookupTest, TheEditorsNamesOpenTheKeyboardsFourthPort)
{
    const std::string in = Platform::kKeyboardInputPortName;
    const std::string out = Platform::kKeyboardOutputPortName;
    struct Case
    {
        const char* name;
        std::vector<AlsaPortInfo> ports;
        std::string inputName, outputName;
        // The result expected from the capture open and the render open alike.
        SVRESULT expected;
        std::string opened; // "client:port" of the port opened, both directions
    };
    // The cases with two keyboards depend on the list order: client 24 comes first and gets "
    // (1)", client 28 gets " (2)". A bare name that fits both is E_INVALIDARG, while a name that
    // fits no port is E_FAIL. The programs in the third case stand ahead of the keyboard, so their
    // place in the enumeration alone would favour them.
    const std::vector<Case> cases = {
        {"the driver's default port names", UsbKeyboard(24, 4), in, out, S_OK, "24:3"},
        {"ports named after the jack strings", UsbKeyboard(24, 4, true), in, out, S_OK, "24:3"},
        {"programs named like the keyboard do not take its place",
         Join({{Program(129, "Velunar Pro 49 Virtual", "Velunar Pro 49 MIDI 4"),
                Program(130, "Bridge", "MIDIIN4 (Velunar Pro 49)"), Program(131, "Bridge", "MIDIOUT4 (Velunar Pro 49)")},
               UsbKeyboard(24, 4)}),
         in, out, S_OK, "24:3"},
        {"two identical keyboards: the bare name is ambiguous", Join({UsbKeyboard(24, 4), UsbKeyboard(28, 4)}), in, out,
         E_INVALIDARG, ""},
        {"two identical keyboards: the first", Join({UsbKeyboard(24, 4), UsbKeyboard(28, 4)}), in + " (1)", out + " (1)",
         S_OK, "24:3"},
        {"two identical keyboards: the second", Join({UsbKeyboard(24, 4), UsbKeyboard(28, 4)}), in + " (2)",
         out + " (2)", S_OK, "28:3"},
        {"a keyboard with fewer than four ports", UsbKeyboard(24, 3), in, out, E_FAIL, ""},
        {"no keyboard at all", {Program(129, "Velunar Pro 49 Virtual", "Velunar Pro 49 MIDI 4")}, in, out, E_FAIL, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new backend for each case, so no handle left by one case is counted in the next.
        ListedBackend listed(c.ports);
        MidiCommOptions options;
        options.backend = listed.backend;
        RCPtr<LMidiComm> comm = DynamicCastRCPtr<LMidiComm>(LMidiComm::Create(options));
        ASSERT_TRUE(comm);
        // These references keep the ports open. They must still be held when Opened counts the
        // handles below, since a port closes with its last holder.
        RCPtr<LMidiCapturePort> capture;
        RCPtr<LMidiRenderPort> render;
        const WideString inputName(c.inputName.c_str(), static_cast<uint32_t>(c.inputName.size()));
        const WideString outputName(c.outputName.c_str(), static_cast<uint32_t>(c.outputName.size()));
        EXPECT_EQ(comm->OpenCapturePort(inputName, capture), c.expected);
        EXPECT_EQ(comm->OpenRenderPort(outputName, render), c.expected);
        // With an expected failure the string is empty, which also shows that the refused open
        // left no handle behind.
        EXPECT_EQ(listed.Opened(true), c.opened);
        EXPECT_EQ(listed.Opened(false), c.opened);
    }
}

TEST(AlsaPortLookupTest, AProgramNamedLikeTheKeyboardIsTakenOnlyWhenNoKeyboardIsThere)
{
    // A program that deliberately offers a port under the keyboard's name
    // (a bridge to a keyboard elsewhere) is found by the name's end, as any
    // device would be; a keyboard that is there comes first.
    const std::vector<AlsaPortInfo> bridge = {Program(130, "Bridge", "MIDIIN4 (Velunar Pro 49)")};
    for (const bool withKeyboard : {false, true})
    {
        SCOPED_TRACE(withKeyboard);
        // The bridge is enumerated before the keyboard and carries the very name asked for, so
        // "24:3" can't come from enumeration order. Alone, it is opened at its only port, "130:0".
        ListedBackend listed(withKeyboard ? Join({bridge, UsbKeyboard(24, 4)}) : bridge);
        MidiCommOptions options;
        options.backend = listed.backend;
        RCPtr<LMidiComm> comm = DynamicCastRCPtr<LMidiComm>(LMidiComm::Create(options));
        ASSERT_TRUE(comm);
        RCPtr<LMidiCapturePort> capture;
        EXPECT_EQ(comm->OpenCapturePort(WideString(u"MIDIIN4 (Velunar Pro 49)"), capture), S_OK);
        EXPECT_EQ(listed.Opened(true), withKeyboard ? "24:3" : "130:0");
    }
}

} // namespace
} // namespace SV
