#include "platform/midi/AlsaMidiBackend.h"
#include "platform/midi/SysExIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV::Platform
{
namespace
{

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(AlsaMidiBackendTest, PortNamesEndWithThePortsOwnName)
{
    struct Case
    {
        std::string client, port, expected;
    };
    const std::vector<Case> cases = {
        {"Velunar Pro 49", "MIDIOUT4 (Velunar Pro 49)", "Velunar Pro 49:MIDIOUT4 (Velunar Pro 49)"},
        {"Midi Through", "Midi Through Port-0", "Midi Through:Midi Through Port-0"},
        {"", "Lonely", "Lonely"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlsaPortDisplayName(c.client, c.port), c.expected);
    EXPECT_TRUE(EndsWith(AlsaPortDisplayName("Velunar Pro 49", kKeyboardOutputPortName), kKeyboardOutputPortName));
    EXPECT_TRUE(EndsWith(AlsaPortDisplayName("Velunar Pro 49", kKeyboardInputPortName), kKeyboardInputPortName));
}

TEST(AlsaMidiBackendTest, WithoutASequencerThereAreNoPortsAndNoCrash)
{
    AlsaMidiBackend backend;
    if (backend.IsAvailable())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(backend.ListInputs(names), kMidiErrNoDriver);
    EXPECT_TRUE(names.empty());
    names = {"stale"};
    EXPECT_EQ(backend.ListOutputs(names), kMidiErrNoDriver);
    EXPECT_TRUE(names.empty());
    const std::uint32_t generation = backend.GetDevicesGeneration();
    EXPECT_EQ(backend.GetDevicesGeneration(), generation);
    MidiHandle handle = 99;
    EXPECT_EQ(backend.OpenInput(0, [](const MidiInputEvent&) {}, handle), kMidiErrNoDriver);
    EXPECT_EQ(handle, kNoMidiHandle);
    EXPECT_EQ(backend.OpenOutput(0, handle), kMidiErrNoDriver);
    EXPECT_EQ(handle, kNoMidiHandle);
    const std::uint8_t bytes[3] = {0xF0, 0x01, 0xF7};
    bool called = false;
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
    for (const std::string& name : outputs)
        EXPECT_EQ(name.find("Velunar Pro 49 Editor:"), std::string::npos); // never our own ports
    if (outputs.empty())
        return;
    MidiHandle handle = kNoMidiHandle;
    ASSERT_EQ(backend.OpenOutput(0, handle), kMidiOk);
    std::string name;
    EXPECT_EQ(backend.CheckOutput(handle, &name), kMidiOk);
    EXPECT_EQ(name, outputs[0]);
    EXPECT_EQ(backend.CloseOutput(handle), kMidiOk);
}

} // namespace
} // namespace SV::Platform
