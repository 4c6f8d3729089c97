/*
 * Keeps a list of simulated MIDI devices and two maps of open handles, and routes bytes between
 * them and callbacks. An open picks a device by its position among the plugged ones and stores a
 * record that remembers the device's id and its plug epoch; later calls look that record up and
 * check both. Input comes from a keyboard's Link or from the Inject methods and meets in
 * DeliverFromDevice; sends go to the device's log and then to its keyboard, whose answer returns
 * through CompleteSend by token. One mutex guards all this state, but input and send callbacks run
 * with it released, so a record counts the callbacks running on it, and closing waits for them or
 * leaves the erasing to the last one.
 */
#include "platform/midi/LoopbackMidiBackend.h"

#include "framework/runtime/Thread.h"

#include <chrono>
#include <deque>
#include <exception>

namespace SV::Platform
{

namespace
{

using Clock = std::chrono::steady_clock;

void ReportCallbackException(const char* what)
{
    ReportThreadProblem(std::string("Loopback MIDI: an exception escaped ") + what);
}

void CallSendDone(const MidiSendDone& done, int result)
{
    CallMidiSendDone(done, result, "Loopback");
}

// The open (not closing) record behind a handle, or null.
template <typename Record>
Record* FindOpen(const std::map<MidiHandle, std::unique_ptr<Record>>& records, MidiHandle handle)
{
    // A record marked closing is treated like an unknown handle, so once a callback has closed its
    // own handle, further calls on it get the invalid handle result although the record still
    // exists.
    const auto it = records.find(handle);
    return it == records.end() || it->second->closing ? nullptr : it->second.get();
}

// Closes a record at once, or, closed from inside its own callback, marks it
// so that it is erased when that returns.
template <typename Record>
void EraseOrMarkClosing(std::map<MidiHandle, std::unique_ptr<Record>>& records, MidiHandle handle, Record& record)
{
    // After WaitWhileBusy, busy can still be above zero here only when the caller is itself inside
    // a callback of this record. Erasing then would destroy the record, and the callback object
    // being executed, under its own feet.
    if (record.busy > 0)
        record.closing = true;
    else
        records.erase(handle);
}

// How many of the records belong to the device.
template <typename Record>
int CountOnDevice(const std::map<MidiHandle, std::unique_ptr<Record>>& records, int device)
{
    // Dead handles of an unplugged device are counted too, and so is a closing record until its
    // callback has returned.
    int count = 0;
    for (const auto& [id, record] : records)
        if (record->device == device)
            ++count;
    return count;
}

} // namespace

// The far end a keyboard talks to: it adds the device id that the keyboard itself does not pass
// and forwards to the backend. The backend pointer is not owning, which is why the destructor
// detaches every keyboard from its link before the devices go.
class LoopbackMidiBackend::Link : public IEmulatedKeyboardLink
{
public:
    Link(LoopbackMidiBackend* backend, int device) : backend_(backend), device_(device) {}
    void DeliverToEditor(const MidiInputEvent& event) override { backend_->DeliverFromDevice(device_, event, true); }
    void CompleteSend(std::uint64_t token, int result) override { backend_->CompleteSend(token, result); }

private:
    LoopbackMidiBackend* backend_;
    int device_;
};

// One simulated device, found by its index in devices_. Devices are never removed from that list,
// only marked unplugged, so an id stays good for the life of the backend.
struct LoopbackMidiBackend::Device
{
    bool hasInput = false;
    bool hasOutput = false;
    std::string inputName;
    std::string outputName;
    // Null for a plain port; sends and the destructor branch on this.
    std::shared_ptr<EmulatedKeyboard> keyboard;
    std::unique_ptr<Link> link;
    bool plugged = true;
    int epoch = 0; // moves on with every unplug; handles of an older epoch are dead
    // Counts successful opens of both directions and is not lowered by a close, unlike the counts
    // taken from the handle maps.
    int opens = 0;
    std::deque<std::vector<std::uint8_t>> sent;

    void Log(const std::uint8_t* data, std::size_t size)
    {
        // The limit counts messages, not bytes: with 4096 entries held, the next send drops the
        // oldest one first, so the log stays at 4096.
        if (sent.size() >= kLoopbackSentLogLimit)
            sent.pop_front();
        sent.emplace_back(data, data + size);
    }
};

// What input and output handles share. The fields are read and changed with the backend's mutex
// held; busy above zero keeps the record in its map while a callback runs without the mutex.
struct LoopbackMidiBackend::HandleRecord
{
    int device = 0;
    int epoch = 0;
    bool closing = false; // closed from inside its own callback: erased when that returns
    // Callbacks now running on this handle. It can exceed one when a callback injects input into
    // its own device and so is entered again on the same thread.
    int busy = 0;
    // The thread inside the callback, meaningful only while busy is above zero. WaitWhileBusy
    // compares it with the caller to avoid waiting for itself.
    std::thread::id thread;

    // Around a callback on this handle, run without the lock.
    void EnterCallback()
    {
        ++busy;
        thread = std::this_thread::get_id();
    }
    // True when the last callback has left a record that is closing.
    bool LeaveCallback()
    {
        // With a nested delivery busy goes 1, 2, 1, 0: the inner leave returns false, and only the
        // outer one, reaching 0, may tell the caller to erase the record.
        --busy;
        if (busy != 0)
            return false;
        thread = std::thread::id();
        return closing;
    }
};

struct LoopbackMidiBackend::InputHandle : HandleRecord
{
    MidiInputCallback callback;
    bool started = false;
    // Zero point for the timestamps of keyboard input, set by StartInput.
    Clock::time_point startTime;
};

struct LoopbackMidiBackend::OutputHandle : HandleRecord
{
};

LoopbackMidiBackend::LoopbackMidiBackend() = default;

LoopbackMidiBackend::~LoopbackMidiBackend()
{
    // The shared pointers keep the keyboards alive while they are detached without the mutex. The
    // links remain owned by the devices, which are destroyed only after this body ends.
    std::vector<std::shared_ptr<EmulatedKeyboard>> keyboards;
    std::vector<IEmulatedKeyboardLink*> links;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& device : devices_)
            if (device->keyboard)
            {
                keyboards.push_back(device->keyboard);
                links.push_back(device->link.get());
            }
    }
    // Without our lock: a keyboard may be inside a delivery that waits for it.
    for (std::size_t i = 0; i < keyboards.size(); ++i)
        keyboards[i]->Detach(links[i]);
    // Sends still unanswered after the detach are reported as cancelled, so their senders are not
    // left without a result. The callbacks are moved out first and called without the mutex.
    std::vector<MidiSendDone> cancelled;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [token, send] : sends_)
            cancelled.push_back(std::move(send.done));
        sends_.clear();
    }
    for (auto& done : cancelled)
        CallSendDone(done, kMidiErrCancelled);
}

int LoopbackMidiBackend::AddDevice(bool hasInput, bool hasOutput, const std::string& inputName,
                                   const std::string& outputName, std::shared_ptr<EmulatedKeyboard> keyboard)
{
    auto device = std::make_unique<Device>();
    device->hasInput = hasInput;
    device->hasOutput = hasOutput;
    device->inputName = inputName;
    device->outputName = outputName;
    device->keyboard = keyboard;
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = static_cast<int>(devices_.size());
        // The link needs the id, and the id is the index the push below gives the device, so both
        // are settled under the same lock.
        if (keyboard)
            device->link = std::make_unique<Link>(this, id);
        devices_.push_back(std::move(device));
        // Adding a device changes the port lists just as a plug change does, so the generation
        // moves here as well.
        ++generation_;
    }
    if (keyboard)
        keyboard->Attach(devices_[static_cast<std::size_t>(id)]->link.get());
    return id;
}

int LoopbackMidiBackend::AddKeyboard(std::shared_ptr<EmulatedKeyboard> keyboard, const std::string& inputName,
                                     const std::string& outputName)
{
    if (!keyboard)
        return -1;
    return AddDevice(true, true, inputName, outputName, std::move(keyboard));
}

int LoopbackMidiBackend::AddInputPort(const std::string& name)
{
    return AddDevice(true, false, name, std::string(), nullptr);
}

int LoopbackMidiBackend::AddOutputPort(const std::string& name)
{
    return AddDevice(false, true, std::string(), name, nullptr);
}

int LoopbackMidiBackend::AddPortPair(const std::string& inputName, const std::string& outputName)
{
    return AddDevice(true, true, inputName, outputName, nullptr);
}

// Removes matching sends from sends_ and hands their callbacks to the caller, to be called once
// the mutex is released. With a real handle only that handle's sends match and device is ignored;
// with kNoMidiHandle all sends on the device's output handles match. Since the entries are gone, a
// later CompleteSend for the same token finds nothing, and a callback is not run twice.
std::vector<MidiSendDone> LoopbackMidiBackend::TakeSendsLocked(int device, MidiHandle handle)
{
    std::vector<MidiSendDone> taken;
    for (auto it = sends_.begin(); it != sends_.end();)
    {
        bool match = false;
        if (handle != kNoMidiHandle)
        {
            match = it->second.handle == handle;
        }
        else
        {
            const auto out = outputs_.find(it->second.handle);
            match = out != outputs_.end() && out->second->device == device;
        }
        if (match)
        {
            taken.push_back(std::move(it->second.done));
            // erase returns the next element, so the loop advances here without the increment used
            // for entries that stay.
            it = sends_.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return taken;
}

bool LoopbackMidiBackend::Unplug(int device)
{
    std::vector<MidiSendDone> failed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (device < 0 || device >= static_cast<int>(devices_.size()))
            return false;
        Device& d = *devices_[static_cast<std::size_t>(device)];
        // Unplugging twice returns false and must not move the epoch or the generation again.
        if (!d.plugged)
            return false;
        d.plugged = false;
        // The epoch is what keeps old handles dead after a replug. A handle opened at epoch 0 sees
        // 1 from here on; Replug sets plugged but leaves the epoch at 1, so the handle still
        // mismatches, while a new open records 1 and works.
        ++d.epoch;
        ++generation_;
        failed = TakeSendsLocked(device, kNoMidiHandle);
        if (d.keyboard)
            d.keyboard->OnUnplugged();
    }
    // Called without the mutex, because a completion may call back into the backend and the mutex
    // is not recursive.
    for (auto& done : failed)
        CallSendDone(done, kMidiErrNoDevice);
    return true;
}

bool LoopbackMidiBackend::Replug(int device)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device < 0 || device >= static_cast<int>(devices_.size()))
        return false;
    Device& d = *devices_[static_cast<std::size_t>(device)];
    if (d.plugged)
        return false;
    d.plugged = true;
    ++generation_;
    return true;
}

bool LoopbackMidiBackend::IsPlugged(int device) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device < 0 || device >= static_cast<int>(devices_.size()))
        return false;
    return devices_[static_cast<std::size_t>(device)]->plugged;
}

bool LoopbackMidiBackend::IsDead(const HandleRecord& handle) const
{
    // The stored device index needs no range check, as OpenLocked took it from devices_ and the
    // list never shrinks.
    const Device& d = *devices_[static_cast<std::size_t>(handle.device)];
    return !d.plugged || d.epoch != handle.epoch;
}

int LoopbackMidiBackend::CheckLocked(const HandleRecord* handle) const
{
    // Null is what FindOpen gives for an unknown or closing handle, so that case is answered
    // before the record is read for the unplugged test.
    if (handle == nullptr)
        return kMidiErrInvalidHandle;
    if (IsDead(*handle))
        return kMidiErrNoDevice;
    return kMidiOk;
}

// Waits, with the mutex released during each wait, until no other thread is in a callback of this
// handle. On return busy may still be above zero if the caller is that callback's own thread;
// waiting there would never end. Other calls may have changed the maps meanwhile.
void LoopbackMidiBackend::WaitWhileBusy(std::unique_lock<std::mutex>& lock, const HandleRecord& handle)
{
    // A callback that calls back into us on its own thread is not waited for.
    while (handle.busy > 0 && handle.thread != std::this_thread::get_id())
        callbackDone_.wait(lock);
}

// Runs the callback of each started input handle on the device, one after the other, on the
// calling thread. stampTime is true for keyboard input, which gets a time counted from StartInput,
// and false for injected events, which keep their own.
void LoopbackMidiBackend::DeliverFromDevice(int device, const MidiInputEvent& event, bool stampTime)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (device < 0 || device >= static_cast<int>(devices_.size()) ||
        !devices_[static_cast<std::size_t>(device)]->plugged)
        return;
    // Ids are collected first because the mutex is released around each callback, and a callback
    // may open or close handles and so change inputs_. A handle opened during the delivery does
    // not get this event.
    std::vector<MidiHandle> targets;
    for (auto& [id, handle] : inputs_)
        if (handle->device == device)
            targets.push_back(id);
    for (MidiHandle id : targets)
    {
        auto it = inputs_.find(id);
        if (it == inputs_.end())
            continue;
        InputHandle* handle = it->second.get();
        // One delivery at a time per handle.
        WaitWhileBusy(lock, *handle);
        // The wait may have let another thread close the handle, so it is looked up again by id.
        it = inputs_.find(id);
        if (it == inputs_.end() || it->second.get() != handle)
            continue;
        // Tested after the wait, not before: a stop, a close or an unplug may have come in while
        // this delivery was waiting for its turn.
        if (!handle->started || handle->closing || IsDead(*handle))
            continue;
        MidiInputEvent copy = event;
        // Each handle has its own start time, so one event can carry different stamps: 250 ms
        // after one handle's start and 40 ms after another's give 250 and 40. The 32-bit value
        // wraps after about 49.7 days.
        if (stampTime)
            copy.timestamp = static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - handle->startTime).count());
        // From here until LeaveCallback the raised busy count keeps the record in the map, which
        // lets the callback be used by reference while the mutex is released.
        handle->EnterCallback();
        MidiInputCallback& callback = handle->callback;
        lock.unlock();
        // An exception must not skip LeaveCallback: busy would stay above zero, and a stop or
        // close from another thread would wait forever.
        try
        {
            callback(copy);
        }
        catch (...)
        {
            ReportCallbackException("an input callback");
        }
        lock.lock();
        // True when the callback closed its own handle; CloseInput only marked it, and the erasing
        // is done here.
        if (handle->LeaveCallback())
            inputs_.erase(id);
        // One condition variable serves all handles, so every waiter is woken and checks its own
        // record again.
        callbackDone_.notify_all();
    }
}

// Takes the entry out of sends_ before the callback runs, so a token completes at most once. The
// callback counts as busy on the output handle, which makes a CloseOutput on another thread wait
// for it.
void LoopbackMidiBackend::CompleteSend(std::uint64_t token, int result)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto it = sends_.find(token);
    if (it == sends_.end())
        return; // cancelled by a close or an unplug
    Send send = std::move(it->second);
    sends_.erase(it);
    const auto out = outputs_.find(send.handle);
    if (out == outputs_.end())
        return;
    OutputHandle* handle = out->second.get();
    handle->EnterCallback();
    lock.unlock();
    CallSendDone(send.done, result);
    lock.lock();
    // The completion may have closed its own output, which CloseOutput then only marked as
    // closing.
    if (handle->LeaveCallback())
        outputs_.erase(send.handle);
    callbackDone_.notify_all();
}

bool LoopbackMidiBackend::InjectInput(int device, const MidiInputEvent& event)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (device < 0 || device >= static_cast<int>(devices_.size()))
            return false;
        const Device& d = *devices_[static_cast<std::size_t>(device)];
        if (!d.hasInput || !d.plugged)
            return false;
    }
    // DeliverFromDevice takes the mutex again and repeats the plugged test, as the device may be
    // unplugged in between. The result is true even when no started handle was there to receive
    // the event.
    DeliverFromDevice(device, event, false);
    return true;
}

bool LoopbackMidiBackend::InjectShort(int device, std::uint32_t packed, std::uint32_t timestamp)
{
    // The lowest byte comes first: packed 0x7F3C90 gives 0x90, 0x3C, 0x7F, with the status byte in
    // bytes[0].
    std::uint8_t bytes[3] = {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                             static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
    MidiInputEvent event;
    event.type = MidiInputType::Short;
    // Points into the local array, which is enough because delivery ends before this method
    // returns. A callback that wants the bytes later has to copy them.
    event.data = bytes;
    // The length follows from the status byte, and packed is then rebuilt from that many bytes
    // instead of being passed through as given.
    event.size = ShortMessageLength(bytes[0]);
    event.packed = PackShortMessage(bytes, event.size);
    event.timestamp = timestamp;
    return InjectInput(device, event);
}

bool LoopbackMidiBackend::InjectSysEx(int device, const std::vector<std::uint8_t>& bytes, bool complete)
{
    MidiInputEvent event;
    event.type = MidiInputType::SysEx;
    // An empty piece is delivered too, as a null pointer with size 0, so a callback must look at
    // the size first.
    event.data = bytes.empty() ? nullptr : bytes.data();
    event.size = bytes.size();
    event.complete = complete;
    return InjectInput(device, event);
}

int LoopbackMidiBackend::GetOpenInputCount(int device) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return CountOnDevice(inputs_, device);
}

int LoopbackMidiBackend::GetOpenOutputCount(int device) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return CountOnDevice(outputs_, device);
}

int LoopbackMidiBackend::GetOpenCount(int device) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device < 0 || device >= static_cast<int>(devices_.size()))
        return 0;
    return devices_[static_cast<std::size_t>(device)]->opens;
}

std::vector<std::vector<std::uint8_t>> LoopbackMidiBackend::GetSent(int device) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device < 0 || device >= static_cast<int>(devices_.size()))
        return {};
    const auto& sent = devices_[static_cast<std::size_t>(device)]->sent;
    // A copy, so the caller can read it while further sends change the log.
    return std::vector<std::vector<std::uint8_t>>(sent.begin(), sent.end());
}

void LoopbackMidiBackend::FailNextOpens(int n, int result)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces whatever was left of an earlier call instead of adding to it; n of 0 turns the
    // failures off.
    failOpens_ = n;
    failOpenResult_ = result;
}

const char* LoopbackMidiBackend::GetName() const
{
    return "Loopback";
}

int LoopbackMidiBackend::ListInputs(std::vector<std::string>& names)
{
    std::lock_guard<std::mutex> lock(mutex_);
    names.clear();
    // Must filter and order as FindPluggedDevice does, because a position in this list is the
    // index a caller passes to OpenInput. The same holds for ListOutputs and OpenOutput.
    for (const auto& d : devices_)
        if (d->hasInput && d->plugged)
            names.push_back(d->inputName);
    return kMidiOk;
}

int LoopbackMidiBackend::ListOutputs(std::vector<std::string>& names)
{
    std::lock_guard<std::mutex> lock(mutex_);
    names.clear();
    for (const auto& d : devices_)
        if (d->hasOutput && d->plugged)
            names.push_back(d->outputName);
    return kMidiOk;
}

std::uint32_t LoopbackMidiBackend::GetDevicesGeneration()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

// Turns a list position into a device by counting only plugged devices that have the wanted
// direction. With three input devices and the middle one unplugged, index 1 skips it and gives the
// third. Null when index is past the end. The caller holds mutex_.
LoopbackMidiBackend::Device* LoopbackMidiBackend::FindPluggedDevice(bool input, std::size_t index)
{
    std::size_t i = 0;
    for (auto& d : devices_)
    {
        if (!d->plugged || !(input ? d->hasInput : d->hasOutput))
            continue;
        if (i == index)
            return d.get();
        ++i;
    }
    return nullptr;
}

// The common part of opening an input or an output. On success it sets handle and opened; on
// failure both are left as they were.
template <typename Record>
int LoopbackMidiBackend::OpenLocked(bool input, std::size_t index,
                                    std::map<MidiHandle, std::unique_ptr<Record>>& records, MidiHandle& handle,
                                    Record*& opened)
{
    // mutex_ held.
    Device* device = FindPluggedDevice(input, index);
    // The index is checked before the forced failure, so an open with a bad index does not use up
    // one of the failures set by FailNextOpens.
    if (device == nullptr)
        return kMidiErrBadDeviceId;
    if (failOpens_ > 0)
    {
        --failOpens_;
        return failOpenResult_;
    }
    auto record = std::make_unique<Record>();
    // The record stores the device's place in devices_, not the index passed in, since that index
    // shifts when another device is unplugged or replugged.
    for (std::size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].get() == device)
            record->device = static_cast<int>(i);
    record->epoch = device->epoch;
    opened = record.get();
    ++device->opens;
    // Inputs and outputs draw from the same counter, so a number is not shared between the two
    // maps.
    handle = nextHandle_++;
    records.emplace(handle, std::move(record));
    return kMidiOk;
}

int LoopbackMidiBackend::OpenInput(std::size_t index, MidiInputCallback callback, MidiHandle& handle)
{
    // Set before any check, so the caller holds no stale handle after a failed open.
    handle = kNoMidiHandle;
    if (!callback)
        return kMidiErrInvalidParam;
    std::lock_guard<std::mutex> lock(mutex_);
    InputHandle* record = nullptr;
    const int result = OpenLocked(true, index, inputs_, handle, record);
    // The record is already in the map, but the mutex is still held and started is false, so no
    // delivery can meet it without its callback.
    if (result == kMidiOk)
        record->callback = std::move(callback);
    return result;
}

int LoopbackMidiBackend::StartInput(MidiHandle handle)
{
    std::lock_guard<std::mutex> lock(mutex_);
    InputHandle* record = FindOpen(inputs_, handle);
    const int result = CheckLocked(record);
    if (result != kMidiOk)
        return result;
    // Starting a running input succeeds and leaves its zero point alone. After a StopInput, a new
    // start counts timestamps from zero again.
    if (!record->started)
    {
        record->started = true;
        record->startTime = Clock::now();
    }
    return kMidiOk;
}

LoopbackMidiBackend::InputHandle* LoopbackMidiBackend::StopInputLocked(std::unique_lock<std::mutex>& lock,
                                                                       MidiHandle handle)
{
    // Stops delivery and waits for a callback in progress; null for a handle
    // that is not open.
    InputHandle* record = FindOpen(inputs_, handle);
    if (record == nullptr)
        return nullptr;
    // Cleared before the wait, which releases the mutex: a delivery that gets in then sees the
    // input stopped and skips it.
    record->started = false;
    WaitWhileBusy(lock, *record);
    return record;
}

int LoopbackMidiBackend::StopInput(MidiHandle handle)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Uses no plugged test, so a dead handle can still be stopped, and likewise closed, with
    // kMidiOk.
    return StopInputLocked(lock, handle) != nullptr ? kMidiOk : kMidiErrInvalidHandle;
}

int LoopbackMidiBackend::CloseInput(MidiHandle handle)
{
    std::unique_lock<std::mutex> lock(mutex_);
    InputHandle* record = StopInputLocked(lock, handle);
    if (record == nullptr)
        return kMidiErrInvalidHandle;
    EraseOrMarkClosing(inputs_, handle, *record);
    return kMidiOk;
}

int LoopbackMidiBackend::CheckInput(MidiHandle handle, std::string* name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const InputHandle* record = FindOpen(inputs_, handle);
    const int result = CheckLocked(record);
    // name is written only when the handle is alive; on an error the caller's string is untouched.
    if (result == kMidiOk && name != nullptr)
        *name = devices_[static_cast<std::size_t>(record->device)]->inputName;
    return result;
}

int LoopbackMidiBackend::OpenOutput(std::size_t index, MidiHandle& handle)
{
    handle = kNoMidiHandle;
    std::lock_guard<std::mutex> lock(mutex_);
    OutputHandle* record = nullptr;
    return OpenLocked(false, index, outputs_, handle, record);
}

int LoopbackMidiBackend::SendShort(MidiHandle handle, std::uint32_t packed)
{
    std::uint8_t bytes[3] = {};
    // A length of 0 means there is nothing that can be sent, and is refused before the handle is
    // looked at.
    const std::size_t length = UnpackShortMessageToSend(packed, bytes);
    if (length == 0)
        return kMidiErrInvalidParam;
    std::lock_guard<std::mutex> lock(mutex_);
    const OutputHandle* record = FindOpen(outputs_, handle);
    const int result = CheckLocked(record);
    if (result != kMidiOk)
        return result;
    Device& device = *devices_[static_cast<std::size_t>(record->device)];
    device.Log(bytes, length);
    // Short messages have no completion, so they go out with token 0. nextToken_ starts at 1, so 0
    // does not belong to an entry in sends_.
    if (device.keyboard)
        device.keyboard->Receive(bytes, length, 0);
    return kMidiOk;
}

// done runs only if kMidiOk is returned; every error is reported by the return value alone.
int LoopbackMidiBackend::SendLong(MidiHandle handle, const std::uint8_t* data, std::size_t size, MidiSendDone done)
{
    if (data == nullptr || size == 0)
        return kMidiErrInvalidParam;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const OutputHandle* record = FindOpen(outputs_, handle);
        const int result = CheckLocked(record);
        if (result != kMidiOk)
            return result;
        Device& device = *devices_[static_cast<std::size_t>(record->device)];
        device.Log(data, size);
        if (device.keyboard)
        {
            const std::uint64_t token = nextToken_++;
            // Registered while the mutex is held and before the keyboard gets the bytes. An answer
            // from the keyboard's thread has to wait for the mutex in CompleteSend and then finds
            // its entry.
            sends_.emplace(token, Send{handle, std::move(done)});
            // The keyboard copies the bytes and answers on its own thread.
            device.keyboard->Receive(data, size, token);
            return kMidiOk;
        }
    }
    // A plain port has taken the bytes at once.
    CallSendDone(done, kMidiOk);
    return kMidiOk;
}

int LoopbackMidiBackend::CloseOutput(MidiHandle handle)
{
    std::vector<MidiSendDone> cancelled;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        OutputHandle* record = FindOpen(outputs_, handle);
        if (record == nullptr)
            return kMidiErrInvalidHandle;
        // Taken before the wait, so sends still unanswered at this point are cancelled; a
        // completion already running has left sends_ and is waited for instead.
        cancelled = TakeSendsLocked(record->device, handle);
        WaitWhileBusy(lock, *record);
        EraseOrMarkClosing(outputs_, handle, *record);
    }
    // The cancelled callbacks run on the closing thread before CloseOutput returns, with the mutex
    // released so that they may call the backend.
    for (auto& done : cancelled)
        CallSendDone(done, kMidiErrCancelled);
    return kMidiOk;
}

int LoopbackMidiBackend::CheckOutput(MidiHandle handle, std::string* name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const OutputHandle* record = FindOpen(outputs_, handle);
    const int result = CheckLocked(record);
    if (result == kMidiOk && name != nullptr)
        *name = devices_[static_cast<std::size_t>(record->device)]->outputName;
    return result;
}

} // namespace SV::Platform
