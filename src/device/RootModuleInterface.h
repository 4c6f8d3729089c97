// IRootModule: the interface of the top of a parameter tree.
//
// Implemented by the model's root module (which owns the device, the value
// cache and the device communication) and by the editor's main control (the
// top of the panel tree).  A root places its device at its own first id and
// routes the device's 9,022 ids to it.
#pragma once

#include "device/ParameterizedModule.h"

#include <cstdint>

class IDevice;

class IRootModule : public LParameterizedModule
{
public:
    // Number of parameter ids below a root: the device's block.
    static constexpr int32_t DeviceParamCount = 9022;

    explicit IRootModule(bool offline) noexcept : LParameterizedModule(0), mOffline(offline) {}

    // Stores the three fields, then places the device at (this, first, 0).
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The device's FindModule for the root's 9,022 ids; null for any other id.
    SV::RCPtr<LParameterizedModule> FindModule(int32_t paramID) override;
    // The device's.
    void BroadcastEvent() override;
    void BroadcastEvent2() override;

    // --- Operations behind the frame's, in order ------------------------------

    // Announces a change (flag 0 stored, 2 transient from the device).
    virtual int32_t NotifyChange(const SV::ParamDescriptor& descriptor, const SV::Variant& value, int32_t flag) = 0;
    // The module that serves a module-local id; none here.
    virtual SV::ConstRCPtr<LParameterizedModule> GetLocalModule(const SV::ParamDescriptor& descriptor) const;
    virtual SV::RCPtr<LParameterizedModule> GetLocalModule(const SV::ParamDescriptor& descriptor);
    // Offline: the cached write.  Online: the owning module's
    // SetParamValueLocal (not from the device); E_FAIL when no module owns the
    // id.
    virtual SV::SVRESULT SetValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value);
    // Offline: the cached value, 0.  Online: the owning module's
    // GetParamValueLocal, 0; E_FAIL and an emptied value when no module owns
    // the id.  Negative ids: E_FAIL and an emptied value (a root with a device
    // communication answers them there).
    virtual SV::SVRESULT GetValue(const SV::ParamDescriptor& descriptor, SV::Variant& value);
    virtual SV::ConstRCPtr<IDevice> GetDevice() const;
    virtual SV::RCPtr<IDevice> GetDevice() = 0;

    // The module-local road of the modules' SetParamValueLocal: hands the value
    // to the root's device communication.  A root without one (the panel
    // tree) sends nothing.
    virtual void SetDeviceCommunicationParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value);

    bool IsOffline() const noexcept { return mOffline; }

protected:
    ~IRootModule() override = default;

    void SetOffline(bool offline) noexcept { mOffline = offline; }

private:
    bool mOffline;
};
