/*
 * Values enter the tree from two sides: SetValue for the engine, OnParamValues for the device.
 * Online, both look up the owning module, which climbs back to SetParamValue here; that stores
 * through the cache, announces a change, and sends a value on to the communication if it did not
 * come from there. Attach must run before values can be stored, because it places the tree and
 * derives from the defaults the lengths that IsAcceptableValue checks. Cache, change record and
 * offline switch are used under mLock once the root is attached.
 */
#include "device/RootModule.h"

#include "device/generated/Device.h"

namespace SV
{

namespace
{

constexpr uint8_t kHighestDataByte = 0x7F;

} // namespace

RCPtr<LRootModule> LRootModule::Create(bool offline)
{
    RCPtr<LRootModule> root(new LRootModule(offline));
    root->CreateChildren();
    return root;
}

LRootModule::LRootModule(bool offline) : IRootModule(offline)
{
    // NotifyChange takes item 0 without a check, so the record must hold one entry from the start.
    mChangeRecord.SetCount(1);
}

LRootModule::~LRootModule()
{
    // The communication is shared and may outlive the root. It is disabled and disconnected first,
    // and its receiver is cleared only if it is still this root, so another receiver set meanwhile
    // stays in place.
    if (mCommunication)
    {
        mCommunication->Enable(false);
        mCommunication->DisconnectDevice();
        if (mCommunication->GetReceiver() == this)
            mCommunication->SetReceiver(nullptr);
    }
}

// ---------------------------------------------------------------------------
// IRootModule

int32_t LRootModule::NotifyChange(const ParamDescriptor& descriptor, const Variant& value, int32_t flag)
{
    MutexGuard guard(mLock);
    // The one record is reused for every announcement. A nested NotifyChange on the same thread
    // passes the re-entrant lock and overwrites it, so the callback must not rely on the record
    // after causing another change.
    ParamValue& record = mChangeRecord.GetItem(0);
    record.paramID = descriptor.paramID;
    record.qualifier = descriptor.qualifier;
    record.value = value;
    return InvokeChangeCallback(mChangeRecord, flag);
}

SVRESULT LRootModule::SetValue(const ParamDescriptor& descriptor, const Variant& value)
{
    MutexGuard guard(mLock);
    const int32_t paramID = descriptor.paramID;
    // Refresh is tested before the offline switch, so it reaches the communication in both modes.
    if (paramID == RefreshParamID)
    {
        if (!mCommunication)
            return E_FAIL;
        return mCommunication->Refresh(value.ToInt64()) ? S_OK : S_FALSE;
    }
    // Offline, a negative id other than -4 gets -1: with first id 0, id -5 has the offset
    // 4294967291, far beyond the 9022 parameters.
    if (IsOffline())
        return SetParamValueCached(descriptor, value);

    RCPtr<LParameterizedModule> module;
    if (paramID >= 0)
        module = FindModule(paramID);
    else if (IsModuleLocalParamID(paramID))
        module = GetLocalModule(descriptor);
    // Negative ids that are neither -4 nor module-local leave the pointer null and end here as
    // well.
    if (!module)
        return E_FAIL;
    return module->SetParamValueLocal(descriptor, value, false);
}

SVRESULT LRootModule::GetValue(const ParamDescriptor& descriptor, Variant& value)
{
    MutexGuard guard(mLock);
    const int32_t paramID = descriptor.paramID;
    // Negative ids have no place in the cache, so they go to the communication even when the root
    // is offline.
    if (paramID < 0)
    {
        if (!mCommunication)
        {
            value.Clear();
            return E_FAIL;
        }
        return mCommunication->GetParamValue(descriptor, value);
    }
    if (IsOffline())
    {
        value = GetParamValueCached(descriptor);
        return S_OK;
    }
    RCPtr<LParameterizedModule> module = GetModuleForParamID(paramID);
    if (!module)
    {
        value.Clear();
        return E_FAIL;
    }
    value = module->GetParamValueLocal(descriptor);
    return S_OK;
}

RCPtr<IDevice> LRootModule::GetDevice()
{
    return RCPtr<IDevice>(mDevice.Get());
}

void LRootModule::SetDeviceCommunicationParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    if (mCommunication)
        mCommunication->SetParamValue(descriptor, value);
}

// ---------------------------------------------------------------------------
// Ends of the module chains

SVRESULT LRootModule::SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice)
{
    // The cache is written and the change announced before the device is asked. If sending fails,
    // the cache keeps the new value and the caller gets the communication's result.
    SVRESULT stored = S_OK;
    if (IsTransientParam(descriptor.paramID))
    {
        if (fromDevice)
            NotifyChange(descriptor, value, 2);
    }
    else
    {
        stored = SetParamValueCached(descriptor, value);
    }
    // A refused or an ignored (empty) value never reaches the device.
    if (fromDevice || stored == E_INVALIDARG || value.IsEmpty())
        return stored;
    if (!mCommunication)
        return E_FAIL;
    return mCommunication->SetParamValue(descriptor, value);
}

Variant LRootModule::GetParamValue(const ParamDescriptor& descriptor)
{
    // The request's result is not used: the caller gets what the cache holds after the call, and a
    // later answer arrives through OnParamValues.
    if (IsReservedParam(descriptor.paramID) && mCommunication)
        mCommunication->RequestParamValues(descriptor);
    return GetParamValueCached(descriptor);
}

SVRESULT LRootModule::SetParamValueCached(const ParamDescriptor& descriptor, const Variant& value)
{
    // One unsigned comparison covers both ends of the block. With first id 100, id 9121 gives 9021
    // and passes, id 9122 gives 9022 and fails, and id 99 wraps to 4294967295 and fails.
    const uint32_t index = GetParamOffset(descriptor.paramID);
    if (index >= static_cast<uint32_t>(DeviceParamCount) || !mCache)
        return -1;
    // "No value" is ignored, whatever the qualifier: nothing stored, nothing
    // announced.
    if (value.IsEmpty())
        return S_OK;
    if (!descriptor.qualifier.IsEmpty() || !IsAcceptableValue(index, value))
        return E_INVALIDARG;

    const ParamDescriptor cacheDescriptor(static_cast<int32_t>(index));
    // The cache is addressed by index, the announcement by the caller's id. Any cache result other
    // than S_OK stays silent and still returns S_OK.
    if (mCache->SetParamValue(cacheDescriptor, value, true) == S_OK)
        NotifyChange(descriptor, value, 0);
    return S_OK;
}

Variant LRootModule::GetParamValueCached(const ParamDescriptor& descriptor)
{
    Variant value;
    if (mCache)
    {
        const ParamDescriptor cacheDescriptor(static_cast<int32_t>(GetParamOffset(descriptor.paramID)),
                                              descriptor.qualifier);
        mCache->GetParamValue(cacheDescriptor, value);
    }
    return value;
}

// ---------------------------------------------------------------------------
// DeviceCommunicationReceiver

void LRootModule::OnParamValues(const ParamValues& values)
{
    // The lock is held for the whole list, so no SetValue from another thread falls between two
    // entries of one delivery.
    MutexGuard guard(mLock);
    ParamValues::Reader reader(values);
    while (reader.HasNext())
    {
        ParamValue entry;
        // An unreadable entry gets id -1, which matches none of the branches below, so it is
        // announced but not stored.
        if (reader.Next(entry) < 0)
            entry.paramID = -1;
        const int32_t paramID = entry.paramID;

        RCPtr<LParameterizedModule> module;
        if (paramID >= 0)
            module = FindModule(paramID);
        else if (IsModuleLocalParamID(paramID))
            module = GetLocalModule(entry);
        else if (paramID == DeviceEventParamID && entry.value.ToBool())
            BroadcastEvent();

        if (module)
            module->SetParamValueLocal(entry, entry.value, true);
        else
            NotifyChange(entry, entry.value, 0);
    }
}

SVRESULT LRootModule::OnDeviceRequest(int32_t, int32_t, int32_t)
{
    return E_FAIL;
}

// ---------------------------------------------------------------------------
// The root's own operations

SVRESULT LRootModule::Attach(ChangeCallback callback, void* userData, const RCPtr<LParamCache>& cache,
                             const RCPtr<LDeviceCommunicationBase>& communication, int32_t firstParamID)
{
    mCallback = callback;
    mCallbackUserData = userData;
    mCache = cache;
    mCommunication = communication;

    // Placing comes first: FindModule and GetParamOffset work with the first ids set here.
    SetFirstParamID(nullptr, firstParamID, 0);

    // Every default goes into the cache unannounced; its length is the
    // length the parameter's values must have.
    mParamLengths.assign(static_cast<size_t>(DeviceParamCount), 0);
    for (int32_t index = 0; index < DeviceParamCount; ++index)
    {
        const auto paramID =
            static_cast<int32_t>(static_cast<uint32_t>(firstParamID) + static_cast<uint32_t>(index));
        RCPtr<LParameterizedModule> module = FindModule(paramID);
        if (!module)
            continue;
        const Variant value = module->GetParamValueDefault(paramID);
        // A parameter without a module or with a default that is no buffer keeps length 0, and
        // IsAcceptableValue then refuses every value for it.
        if (value.GetType() == VariantType::Buffer)
            mParamLengths[static_cast<size_t>(index)] = static_cast<uint8_t>(value.GetSize());
        if (mCache)
            mCache->SetParamValue(ParamDescriptor(index), value, false);
    }
    if (mCache)
        mCache->Configure(2);

    if (mCommunication)
    {
        // The receiver is set before the communication is enabled, and both follow the loading of
        // the defaults, so a value delivered at once finds its length known.
        mCommunication->SetReceiver(this);
        mCommunication->Enable(true);
        mCommunication->Activate();
    }
    return S_OK;
}

SVRESULT LRootModule::Connect(const Variant& device)
{
    if (!mCommunication)
        return E_FAIL;
    mCommunication->DisconnectDevice();
    const SVRESULT result = mCommunication->ConnectDevice(device);
    {
        // Only the switch is locked. ConnectDevice runs without this lock, so reads and writes are
        // not held up while it works.
        MutexGuard guard(mLock);
        SetOffline(result < 0);
    }
    if (result >= 0)
    {
        const ParamRange range{GetFirstParamID(), DeviceParamCount};
        ParamRanges ranges;
        ranges.SetFromArray(&range, 1);
        mCommunication->RequestParamRanges(ranges);
        mCommunication->RequestParamValues(ParamDescriptor(AllValuesParamID));
    }
    return result;
}

SVRESULT LRootModule::DisableDeviceCommunication()
{
    if (mCommunication)
        mCommunication->Enable(false);
    return S_OK;
}

RCPtr<LParamCache> LRootModule::GetParamCache() const
{
    return mCache;
}

RCPtr<LDeviceCommunicationBase> LRootModule::GetDeviceCommunication() const
{
    return mCommunication;
}

int32_t LRootModule::InvokeChangeCallback(const Array<ParamValue>& values, int32_t flag)
{
    if (mCallback == nullptr)
        return 0;
    return mCallback(mCallbackUserData, values, flag);
}

bool LRootModule::IsReservedParam(int32_t)
{
    return false;
}

bool LRootModule::IsTransientParam(int32_t)
{
    return false;
}

void LRootModule::CreateChildren()
{
    mDevice = LDevice::Create();
}

// ---------------------------------------------------------------------------

bool LRootModule::IsAcceptableValue(uint32_t index, const Variant& value) const
{
    if (value.GetType() != VariantType::Buffer)
        return false;
    const uint32_t length = GetParamLength(index);
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    // For the tempo with length 3, the bytes 0, 1, 127 pass; two bytes fail on the size, and a
    // byte of 128 fails in the loop.
    if (length == 0 || size != length || data == nullptr)
        return false;
    for (uint32_t i = 0; i < size; ++i)
    {
        if (data[i] > kHighestDataByte)
            return false;
    }
    return true;
}

uint32_t LRootModule::GetParamLength(uint32_t index) const
{
    return index < mParamLengths.size() ? mParamLengths[index] : 0;
}

} // namespace SV
