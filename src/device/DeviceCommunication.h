// The device communication: the road from the device model to the
// driver-side device library ("DeviceControlClient") of the keyboard's makers.
//
// LDeviceCommunicationBase is the interface that the root module and the
// engine use: device searches, connection, value requests and pushes, and
// the delivery of values from the device to a receiver (the root module).
// LDeviceCommunicationInterfaceT<1> is the communication the engine creates.
//
// The device library does not exist on this platform and is never loaded:
// the communication never holds a library client, so it answers every
// library operation as a communication without a library does (-1, E_FAIL
// or false).  A few operations answer by themselves:
//     Refresh (n)              the -4 echo: one entry of id -4 with the value
//                              [Int64 n, Bool IsAvailable] delivered to the
//                              receiver on the calling thread
//     GetParamValue -2         the device event: Bool true
//     GetParamValue -9, -10    the company and the product text
//     SetParamValue -4         Refresh
// It runs no thread and touches no file.  Subclasses (tests, a future real
// back-end) override the virtual operations and hand values from the device
// to the receiver with DeliverParamValues.
//
// Thread safety: every operation may be called from any thread.  A delivery
// holds the delivery lock; Enable(false) takes that lock, so a delivery in
// progress has ended when it returns.  No lock of the communication is held
// while Refresh calls the receiver.
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/Variant.h"

#include <atomic>
#include <cstdint>

// What the communication delivers values to: the root module.
class DeviceCommunicationReceiver
{
public:
    // A list of [value, id, qualifier] entries from the device.
    virtual void OnParamValues(const SV::ParamValues& values) = 0;
    // A request of the device; no caller in this program.
    virtual SV::SVRESULT OnDeviceRequest(int32_t argument1, int32_t argument2, int32_t argument3) = 0;

protected:
    virtual ~DeviceCommunicationReceiver() = default;
};

namespace SV
{

// A device-interface class id, as the library's search filters take them.
struct GUID
{
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    bool operator==(const GUID& other) const noexcept;
};

class LDeviceCommunicationBase : public virtual LRefCountedObject
{
public:
    // The size of the record GetDeviceInfo fills, and the offset of its
    // automatic-connection flag.
    static constexpr uint32_t DeviceInfoSize = 256;
    static constexpr uint32_t DeviceInfoAutoConnectOffset = 252;
    // The identity table: company and product texts, two per device kind.
    static constexpr const char* IdentityTexts[] = {"Sorvane", "Velunar Pro 49 Preset Editor"};

    // --- The table, in order ---------------------------------------------------

    virtual int32_t GetInterfaceType() = 0;
    // Stores the receiver (not owned; null removes it).
    virtual void SetReceiver(DeviceCommunicationReceiver* receiver);
    virtual DeviceCommunicationReceiver* GetReceiver();
    // Makes the library client.  No library exists here: E_FAIL.
    virtual SVRESULT Open();
    // True.
    virtual bool IsAvailable();
    // Without a receiver false.  Otherwise hands one entry of id -4 whose
    // value is [Int64 n, Bool IsAvailable()] to the receiver's OnParamValues
    // on this thread and answers IsAvailable().
    virtual bool Refresh(int64_t n);
    // Takes and releases the member lock.
    virtual void Synchronize();
    // Deliveries happen only while enabled.  Disabling waits for a delivery
    // in progress to end.
    virtual void Enable(bool enable);
    // Does nothing (the root calls it last when it attaches).
    virtual void Activate();
    // out is emptied; no library: -1.
    virtual int32_t FindDevices(const Array<GUID>& filter, Array<Variant>& devices);
    // The polling search: 0 when the found list differs from the one given,
    // 1 when it did not change within the time limit, negative on failure.
    // No library: -1, devices unchanged.
    virtual int32_t FindRemoteDevices(const Array<GUID>& filter, Array<Variant>& devices, uint32_t timeLimit,
                                      int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    // One search; the library's result.  No library: -1, devices unchanged.
    virtual int32_t FindRemoteDevices(const Array<GUID>& filter, Array<Variant>& devices);
    // No library: -1.
    virtual int32_t ConnectDevice(const Variant& device);
    virtual int32_t RequestParamRanges(const ParamRanges& ranges);
    virtual int32_t RequestParamValues(const ParamDescriptors& descriptors);
    // The same with a list of one descriptor.
    virtual int32_t RequestParamValues(const ParamDescriptor& descriptor);
    virtual int32_t GetParamRanges(int32_t argument1, int32_t argument2);
    virtual int32_t GetParamValues(int32_t argument1, int32_t argument2);
    // -2: Bool true, 0.  -8: the all-values read (-1).  -9 and -10: the
    // company and product texts of the identity table as narrow text, 0.
    // Any other id: E_FAIL.  out is emptied on a failure.
    virtual int32_t GetParamValue(const ParamDescriptor& descriptor, Variant& out);
    // -4: with a receiver 0 when Refresh (the value as a 64-bit integer)
    // answers true, 1 when it answers false; without one E_FAIL.  -8: the
    // all-values write (-1).  Any other id: E_FAIL.
    virtual int32_t SetParamValue(const ParamDescriptor& descriptor, const Variant& value);
    virtual int32_t SetParamValues(int32_t argument);
    // No library: false.
    virtual bool IsDeviceConnected(int32_t argument1, int32_t argument2);
    // No library: -1, out unchanged.  Otherwise out = the remembered device
    // and 0 when connected, -3 when not.
    virtual int32_t IsConnected(Variant& out);
    virtual int32_t DisconnectDevice();
    // Fills a DeviceInfoSize-byte record about the device.  No library: -1.
    virtual int32_t GetDeviceInfo(const Variant& device, uint8_t* record);
    // All values at once (id -8).  No library: -1.
    virtual int32_t GetParamValue(Variant& out);
    virtual int32_t SetParamValue(const Variant& value);
    // out = 0: the index of this device's texts in the identity table.
    virtual int32_t GetIdentityIndex(int32_t& out);

    // --- For subclasses and tests --------------------------------------------

    // Hands values from the device to the receiver, under the delivery lock,
    // when enabled and a receiver is set: true when delivered.
    bool DeliverParamValues(const ParamValues& values);

    bool IsEnabled() const noexcept { return mEnabled.load(std::memory_order_acquire); }
    // A copy of the device of the last ConnectDevice, taken under the lock.
    Variant GetRememberedDevice();

protected:
    LDeviceCommunicationBase() = default;
    ~LDeviceCommunicationBase() override;

    void SetRememberedDevice(const Variant& device);

    Mutex& GetMemberLock() noexcept { return mMemberLock; }

private:
    Mutex mMemberLock;
    Mutex mDeliveryLock;
    Variant mRememberedDevice; // guarded by mMemberLock
    std::atomic<bool> mEnabled{false};
    std::atomic<DeviceCommunicationReceiver*> mReceiver{nullptr};
};

template <int N>
class LDeviceCommunicationInterfaceT;

// The communication the engine creates.
template <>
class LDeviceCommunicationInterfaceT<1> : public LDeviceCommunicationBase
{
public:
    static RCPtr<LDeviceCommunicationInterfaceT> Create();

    // 1.
    int32_t GetInterfaceType() override;
    // E_FAIL: no device library exists here.
    SVRESULT Open() override;
    // No library: -1.
    int32_t ConnectDevice(const Variant& device) override;
    // E_FAIL.
    virtual int32_t ExtendedOperation(int32_t argument);

protected:
    LDeviceCommunicationInterfaceT() = default;
    ~LDeviceCommunicationInterfaceT() override = default;
};

} // namespace SV
