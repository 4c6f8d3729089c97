/*
 * Supplies the answers of a device connection that has no library client: device operations fail,
 * while a few negative parameter IDs are served locally. Parameter reads and writes are sorted by
 * ID, and results reach a single receiver held in an atomic pointer. mDeliveryLock covers
 * deliveries made through DeliverParamValues, so that Enable(false) can wait for one in progress;
 * mMemberLock guards the remembered device. The receiver is not owned and has to outlive any call
 * made to it.
 */
#include "device/DeviceCommunication.h"

#include <cstring>

namespace SV
{

namespace
{

// The answer of every library operation while there is no library client.
constexpr int32_t kNoClient = -1;

// Negative IDs that GetParamValue and SetParamValue handle themselves. Any ID they do not list
// gets E_FAIL.
constexpr int32_t kRefreshParamID = -4;
constexpr int32_t kDeviceEventParamID = -2;
constexpr int32_t kAllValuesParamID = -8;
constexpr int32_t kCompanyTextParamID = -9;
constexpr int32_t kProductTextParamID = -10;

} // namespace

bool GUID::operator==(const GUID& other) const noexcept
{
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3 &&
           std::memcmp(data4, other.data4, sizeof data4) == 0;
}

LDeviceCommunicationBase::~LDeviceCommunicationBase()
{
    mReceiver.store(nullptr, std::memory_order_release);
}

void LDeviceCommunicationBase::SetReceiver(DeviceCommunicationReceiver* receiver)
{
    mReceiver.store(receiver, std::memory_order_release);
}

DeviceCommunicationReceiver* LDeviceCommunicationBase::GetReceiver()
{
    return mReceiver.load(std::memory_order_acquire);
}

SVRESULT LDeviceCommunicationBase::Open()
{
    return E_FAIL;
}

bool LDeviceCommunicationBase::IsAvailable()
{
    return true;
}

// Echoes n back with the availability, so the receiver can match the answer to its request:
// Refresh(7) while available delivers the list {7, true} under kRefreshParamID. The receiver is
// called directly on the caller's thread. False means either no receiver or not available.
bool LDeviceCommunicationBase::Refresh(int64_t n)
{
    DeviceCommunicationReceiver* receiver = GetReceiver();
    if (receiver == nullptr)
        return false;
    const bool available = IsAvailable();
    const Variant items[2] = {Variant(n), Variant(available)};
    Variant echo;
    echo.SetList(items, 2);
    ParamValues values;
    values.SetSingle(ParamDescriptor(kRefreshParamID), echo);
    receiver->OnParamValues(values);
    return available;
}

void LDeviceCommunicationBase::Synchronize()
{
    // Taking the lock and releasing it at once is the whole effect: the call returns only after
    // another thread that holds mMemberLock has let go.
    MutexGuard guard(mMemberLock);
}

void LDeviceCommunicationBase::Enable(bool enable)
{
    // The flag is stored before the lock is taken. DeliverParamValues reads it under that lock, so
    // once Enable(false) returns, no further delivery starts there until it is enabled again.
    mEnabled.store(enable, std::memory_order_release);
    if (!enable)
    {
        // A delivery that began before the flag changed ends first.
        MutexGuard guard(mDeliveryLock);
    }
}

void LDeviceCommunicationBase::Activate()
{
}

int32_t LDeviceCommunicationBase::FindDevices(const Array<GUID>&, Array<Variant>& devices)
{
    // Emptied even though the search fails, so a caller cannot take old entries for results.
    devices.RemoveAll();
    return kNoClient;
}

int32_t LDeviceCommunicationBase::FindRemoteDevices(const Array<GUID>&, Array<Variant>&, uint32_t, int32_t, int32_t,
                                                    int32_t, int32_t, int32_t)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::FindRemoteDevices(const Array<GUID>&, Array<Variant>&)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::ConnectDevice(const Variant&)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::RequestParamRanges(const ParamRanges&)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::RequestParamValues(const ParamDescriptors&)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::RequestParamValues(const ParamDescriptor& descriptor)
{
    // Wraps the single descriptor in a list of one, so both overloads give the same answer.
    ParamDescriptors descriptors;
    descriptors.SetFromArray(&descriptor, 1);
    return RequestParamValues(descriptors);
}

int32_t LDeviceCommunicationBase::GetParamRanges(int32_t, int32_t)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::GetParamValues(int32_t, int32_t)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::GetParamValue(const ParamDescriptor& descriptor, Variant& out)
{
    // Stays E_FAIL for unknown IDs and for an identity index out of range. Successful cases return
    // at once; the others reach the end, where a negative result clears out so that no old value
    // remains.
    int32_t result = E_FAIL;
    switch (descriptor.paramID)
    {
    case kDeviceEventParamID:
        out = Variant(IsAvailable());
        return S_OK;
    case kAllValuesParamID:
        result = GetParamValue(out);
        break;
    case kCompanyTextParamID:
    case kProductTextParamID:
    {
        // The product text directly follows the company text: index 0 reads entry 0 for the
        // company and entry 1 for the product. The range check comes after the increment, so it
        // covers both.
        int32_t index = 0;
        GetIdentityIndex(index);
        if (descriptor.paramID == kProductTextParamID)
            ++index;
        constexpr int32_t textCount = static_cast<int32_t>(sizeof IdentityTexts / sizeof IdentityTexts[0]);
        if (index < 0 || index >= textCount)
            break;
        out.SetString(IdentityTexts[index]);
        return S_OK;
    }
    default:
        break;
    }
    if (result < 0)
        out.Clear();
    return result;
}

int32_t LDeviceCommunicationBase::SetParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    switch (descriptor.paramID)
    {
    case kRefreshParamID:
        // Tested here so that a missing receiver gives E_FAIL, while S_FALSE reports a device that
        // is not available.
        if (GetReceiver() == nullptr)
            return E_FAIL;
        return Refresh(value.ToInt64()) ? S_OK : S_FALSE;
    case kAllValuesParamID:
        return SetParamValue(value);
    default:
        return E_FAIL;
    }
}

int32_t LDeviceCommunicationBase::SetParamValues(int32_t)
{
    return kNoClient;
}

bool LDeviceCommunicationBase::IsDeviceConnected(int32_t, int32_t)
{
    return false;
}

int32_t LDeviceCommunicationBase::IsConnected(Variant&)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::DisconnectDevice()
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::GetDeviceInfo(const Variant&, uint8_t*)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::GetParamValue(Variant&)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::SetParamValue(const Variant&)
{
    return kNoClient;
}

int32_t LDeviceCommunicationBase::GetIdentityIndex(int32_t& out)
{
    out = 0;
    return S_OK;
}

bool LDeviceCommunicationBase::DeliverParamValues(const ParamValues& values)
{
    // Held during the receiver's call, which is what Enable(false) waits for. The flag and the
    // receiver are read under it, and false means nothing was delivered.
    MutexGuard guard(mDeliveryLock);
    DeviceCommunicationReceiver* receiver = GetReceiver();
    if (!IsEnabled() || receiver == nullptr)
        return false;
    receiver->OnParamValues(values);
    return true;
}

Variant LDeviceCommunicationBase::GetRememberedDevice()
{
    MutexGuard guard(mMemberLock);
    // The returned copy is made before the guard releases the lock, so another thread cannot
    // change the value halfway through.
    return mRememberedDevice;
}

void LDeviceCommunicationBase::SetRememberedDevice(const Variant& device)
{
    MutexGuard guard(mMemberLock);
    mRememberedDevice = device;
}

// ---------------------------------------------------------------------------

RCPtr<LDeviceCommunicationInterfaceT<1>> LDeviceCommunicationInterfaceT<1>::Create()
{
    return RCPtr<LDeviceCommunicationInterfaceT>(new LDeviceCommunicationInterfaceT());
}

int32_t LDeviceCommunicationInterfaceT<1>::GetInterfaceType()
{
    return 1;
}

SVRESULT LDeviceCommunicationInterfaceT<1>::Open()
{
    return E_FAIL;
}

int32_t LDeviceCommunicationInterfaceT<1>::ConnectDevice(const Variant&)
{
    return kNoClient;
}

int32_t LDeviceCommunicationInterfaceT<1>::ExtendedOperation(int32_t)
{
    return E_FAIL;
}

} // namespace SV
