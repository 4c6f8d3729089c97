// SV::LRootModule: the top of the model's parameter tree.
//
// The root owns the device module, holds the value cache and the device
// communication (both shared with the engine), and is the one place where a
// parameter value is stored, read and announced.  Every read and write of the
// engine enters here, every value the device communication delivers arrives
// here (the root is its receiver), and every change leaves through the change
// callback, which the engine turns into notifications.
//
// Offline (as the engine creates it) writes and reads work on the value cache
// directly; online they go through the module that owns the id and climb
// back to the root's SetParamValue / GetParamValue.  The cache is indexed by
// id - FirstParamID (0 to 9021).
//
// Values.  Every value the root stores is a byte buffer (Variant type 14) of
// the parameter's own length (the length of its default: 7 for the preset
// name, 3 for the tempo, 1 otherwise) with every byte in 0..127, under an
// empty qualifier.  An empty value is ignored with result 0: nothing is
// stored, announced or handed to the device communication (callers such as
// the preset files rely on writing "no value" harmlessly).  Anything else is
// refused with E_INVALIDARG, with the same effect.
//
// Negative ids handled by the root:
//     -256 to -129  module-local; routed through GetLocalModule (none here)
//     -2            device event: a true value from the device starts
//                   BroadcastEvent, then it is announced; a read asks the
//                   communication
//     -4            refresh: a write goes to the communication's Refresh,
//                   which delivers a -4 entry back, and that is announced
//     -8            all values: requested after a connect; announced when
//                   delivered; a read asks the communication
//     -9, -10       identity texts answered by the communication
//
// Thread safety: SetValue, GetValue, OnParamValues, NotifyChange and the
// offline switch of Connect run under the root's re-entrant lock, which is
// held while the change callback runs; the cache's spin lock is taken inside
// it.  The callback must only post.  Attach runs before other threads use the
// root.
#pragma once

#include "device/DeviceCommunication.h"
#include "device/ParamCache.h"
#include "device/RootModuleInterface.h"

#include "framework/objectbase/Array.h"
#include "framework/objectbase/Locks.h"

#include <cstdint>
#include <vector>

namespace SV
{

class LDevice;

class LRootModule : public IRootModule, public DeviceCommunicationReceiver
{
public:
    // Receives every announcement: the root's change record (one value) and
    // the flag (0 a stored change, 2 a transient value from the device).
    using ChangeCallback = int32_t (*)(void* userData, const Array<ParamValue>& values, int32_t flag);

    static constexpr int32_t RefreshParamID = -4;
    static constexpr int32_t DeviceEventParamID = -2;
    static constexpr int32_t AllValuesParamID = -8;

    // A new root with its whole device tree (not yet attached).
    static RCPtr<LRootModule> Create(bool offline);

    // --- IRootModule -------------------------------------------------------------

    // Writes id, qualifier and a copy of the value into the change record and
    // returns InvokeChangeCallback (record, flag).
    int32_t NotifyChange(const ParamDescriptor& descriptor, const Variant& value, int32_t flag) override;
    // -4: the communication's Refresh (value as a 64-bit integer): 0 when it
    // answers true, 1 when false.  Offline: SetParamValueCached.  Online: the
    // owning module's SetParamValueLocal (not from the device); E_FAIL when
    // no module owns the id.
    SVRESULT SetValue(const ParamDescriptor& descriptor, const Variant& value) override;
    // Negative ids: the communication's GetParamValue.  Offline: the cached
    // value, 0.  Online: the owning module's GetParamValueLocal, 0; E_FAIL
    // and an emptied value when no module owns the id.
    SVRESULT GetValue(const ParamDescriptor& descriptor, Variant& value) override;
    using IRootModule::GetDevice;
    RCPtr<IDevice> GetDevice() override;
    // The communication's SetParamValue.
    void SetDeviceCommunicationParamValue(const ParamDescriptor& descriptor, const Variant& value) override;

    // --- Ends of the module chains --------------------------------------------

    // Transient ids: announced with flag 2 when from the device, not stored.
    // Otherwise SetParamValueCached; a value not from the device then goes to
    // the communication's SetParamValue, whose result is returned (unless the
    // root refused the value, E_INVALIDARG, or ignored an empty one, 0).
    SVRESULT SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;
    // Reserved ids are first requested from the communication; then the
    // cached value.
    Variant GetParamValue(const ParamDescriptor& descriptor) override;
    // -1 for an id outside the root's 9,022; 0 for an empty value, which is
    // ignored; E_INVALIDARG for a value the root refuses (see above);
    // otherwise stores a changed value in the cache and announces it (flag
    // 0).  0 also when nothing changed.
    SVRESULT SetParamValueCached(const ParamDescriptor& descriptor, const Variant& value) override;
    // The cached value; empty when the cache refuses the index.
    Variant GetParamValueCached(const ParamDescriptor& descriptor) override;

    // --- DeviceCommunicationReceiver ---------------------------------------------

    // Every entry in order: ids >= 0 to their module's SetParamValueLocal
    // from the device (stored and announced, not sent back); module-local ids
    // to GetLocalModule's; ids without a module are announced unstored (a
    // true -2 first broadcasts).
    void OnParamValues(const ParamValues& values) override;
    // E_FAIL.
    SVRESULT OnDeviceRequest(int32_t argument1, int32_t argument2, int32_t argument3) override;

    // --- The root's own operations, in order ------------------------------------

    // Stores callback and user data, takes the cache and the communication,
    // places the tree at first, loads every default into the cache (nothing
    // announced), Configure (2) on the cache, then registers as the
    // communication's receiver, enables and activates it.  0.
    virtual SVRESULT Attach(ChangeCallback callback, void* userData, const RCPtr<LParamCache>& cache,
                            const RCPtr<LDeviceCommunicationBase>& communication, int32_t firstParamID);
    // Disconnects, then connects the communication to the device: on success
    // the root goes online and requests the ranges and all values (-8), on
    // failure it goes offline.  The communication's result.
    virtual SVRESULT Connect(const Variant& device);
    // The communication's Enable (false); 0.
    virtual SVRESULT DisableDeviceCommunication();
    RCPtr<LParamCache> GetParamCache() const;
    RCPtr<LDeviceCommunicationBase> GetDeviceCommunication() const;
    // The callback's result with the stored user data; 0 without a callback.
    virtual int32_t InvokeChangeCallback(const Array<ParamValue>& values, int32_t flag);
    // False for every id.
    virtual bool IsReservedParam(int32_t paramID);
    virtual bool IsTransientParam(int32_t paramID);
    // The device member becomes LDevice::Create ().
    virtual void CreateChildren();

    // --- Queries -------------------------------------------------------------------

    // True when value is what the root stores for the parameter at index
    // (id - FirstParamID): a byte buffer of the parameter's length with every
    // byte in 0..127.  False before Attach.
    bool IsAcceptableValue(uint32_t index, const Variant& value) const;
    // The byte length of the parameter at index (0 before Attach or outside).
    uint32_t GetParamLength(uint32_t index) const;

    Mutex& GetLock() noexcept { return mLock; }

protected:
    explicit LRootModule(bool offline);
    ~LRootModule() override;

private:
    RCPtr<LDevice> mDevice;
    ChangeCallback mCallback = nullptr;
    void* mCallbackUserData = nullptr;
    RCPtr<LDeviceCommunicationBase> mCommunication;
    RCPtr<LParamCache> mCache;
    Mutex mLock;
    Array<ParamValue> mChangeRecord; // one entry, guarded by mLock
    std::vector<uint8_t> mParamLengths; // by index, from the defaults
};

} // namespace SV
