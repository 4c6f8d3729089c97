// LoopbackMidiBackend: in-process MIDI ports for tests.  Each "device" is a
// pair of ports (an input, an output, or both) in device order; a device may
// have an EmulatedKeyboard as its far end, whose replies arrive on the
// device's input ports and which receives what is sent on its output ports.
// Devices without a keyboard are plain ports: their outputs accept and
// complete every send at once, their inputs deliver only what a test injects.
//
// Typical use:
//     auto keyboard = std::make_shared<EmulatedKeyboard>();
//     auto backend = std::make_shared<LoopbackMidiBackend>();
//     int id = backend->AddKeyboard(keyboard);  // "MIDIIN4 (Velunar Pro 49)" / "MIDIOUT4 (Velunar Pro 49)"
//     SetMidiBackend(backend);
//     ...
//     backend->Unplug(id); backend->Replug(id);
//     SetMidiBackend(nullptr);
//
// Device order: the order in which devices were added; an unplugged device is
// left out of the lists (so the indices behind it move up) and comes back at
// its old place when replugged.  Two devices may carry the same names.
//
// Unplugging closes nothing: handles on the device stay valid but dead
// (CheckInput/CheckOutput answer kMidiErrNoDevice, sends fail with it, no
// input arrives, sends in flight complete with kMidiErrNoDevice).  A replug
// does not revive old handles; the device has to be opened again.  Every
// plug change moves GetDevicesGeneration on.
//
// Input callbacks and send completions of a keyboard run on the keyboard's
// thread; those of plain ports on the thread that injects or sends (so a send
// on a plain port completes before SendLong returns).  Timestamps of a
// keyboard's input count from StartInput; injected events keep theirs.
#pragma once

#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/MidiBackend.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SV::Platform
{

inline constexpr std::size_t kLoopbackSentLogLimit = 4096;

class LoopbackMidiBackend : public IMidiBackend
{
public:
    LoopbackMidiBackend();
    ~LoopbackMidiBackend() override;

    LoopbackMidiBackend(const LoopbackMidiBackend&) = delete;
    LoopbackMidiBackend& operator=(const LoopbackMidiBackend&) = delete;

    // Devices; each returns the new device's id (0, 1, 2...).
    int AddKeyboard(std::shared_ptr<EmulatedKeyboard> keyboard,
                    const std::string& inputName = kKeyboardInputPortName,
                    const std::string& outputName = kKeyboardOutputPortName);
    int AddInputPort(const std::string& name);
    int AddOutputPort(const std::string& name);
    int AddPortPair(const std::string& inputName, const std::string& outputName);

    bool Unplug(int device);
    bool Replug(int device);
    bool IsPlugged(int device) const;

    // Delivers an event to the started input handles of the device, on the
    // calling thread (a keyboard's device too).  false when the device has no
    // input or is unplugged.
    bool InjectInput(int device, const MidiInputEvent& event);
    // Convenience: a short message (1..3 bytes), or a SysEx piece.
    bool InjectShort(int device, std::uint32_t packed, std::uint32_t timestamp = 0);
    bool InjectSysEx(int device, const std::vector<std::uint8_t>& bytes, bool complete);

    // Open handles on the device (input and output), and opens ever made.
    int GetOpenInputCount(int device) const;
    int GetOpenOutputCount(int device) const;
    int GetOpenCount(int device) const;
    // What was sent on the device's outputs (short messages as 1..3 bytes),
    // in order, the latest kLoopbackSentLogLimit; plain ports and keyboards
    // alike.
    std::vector<std::vector<std::uint8_t>> GetSent(int device) const;

    // Makes the next n opens (of any port) fail with result.
    void FailNextOpens(int n, int result = kMidiErrError);

    // IMidiBackend.
    const char* GetName() const override;
    int ListInputs(std::vector<std::string>& names) override;
    int ListOutputs(std::vector<std::string>& names) override;
    std::uint32_t GetDevicesGeneration() override;
    int OpenInput(std::size_t index, MidiInputCallback callback, MidiHandle& handle) override;
    int StartInput(MidiHandle handle) override;
    int StopInput(MidiHandle handle) override;
    int CloseInput(MidiHandle handle) override;
    int CheckInput(MidiHandle handle, std::string* name) override;
    int OpenOutput(std::size_t index, MidiHandle& handle) override;
    int SendShort(MidiHandle handle, std::uint32_t packed) override;
    int SendLong(MidiHandle handle, const std::uint8_t* data, std::size_t size, MidiSendDone done) override;
    int CloseOutput(MidiHandle handle) override;
    int CheckOutput(MidiHandle handle, std::string* name) override;

private:
    class Link;
    struct Device;
    struct HandleRecord;
    struct InputHandle;
    struct OutputHandle;
    struct Send
    {
        MidiHandle handle = kNoMidiHandle;
        MidiSendDone done;
    };

    void DeliverFromDevice(int device, const MidiInputEvent& event, bool stampTime);
    void CompleteSend(std::uint64_t token, int result);
    int AddDevice(bool hasInput, bool hasOutput, const std::string& inputName, const std::string& outputName,
                  std::shared_ptr<EmulatedKeyboard> keyboard);
    Device* FindPluggedDevice(bool input, std::size_t index);
    template <typename Record>
    int OpenLocked(bool input, std::size_t index, std::map<MidiHandle, std::unique_ptr<Record>>& records,
                   MidiHandle& handle, Record*& opened);
    bool IsDead(const HandleRecord& handle) const;
    int CheckLocked(const HandleRecord* handle) const;
    void WaitWhileBusy(std::unique_lock<std::mutex>& lock, const HandleRecord& handle);
    InputHandle* StopInputLocked(std::unique_lock<std::mutex>& lock, MidiHandle handle);
    std::vector<MidiSendDone> TakeSendsLocked(int device, MidiHandle handle);

    mutable std::mutex mutex_;
    std::condition_variable callbackDone_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::map<MidiHandle, std::unique_ptr<InputHandle>> inputs_;
    std::map<MidiHandle, std::unique_ptr<OutputHandle>> outputs_;
    std::map<std::uint64_t, Send> sends_;
    MidiHandle nextHandle_ = 1;
    std::uint64_t nextToken_ = 1;
    std::uint32_t generation_ = 1;
    int failOpens_ = 0;
    int failOpenResult_ = kMidiErrError;
};

} // namespace SV::Platform
