/*
 * Routes parameter reads, writes and broadcasts from the top of a parameter tree towards its
 * device. The offline flag picks the path for values: offline they go through the cached calls
 * with no module lookup, online the owning module is found first and does the work. Placement and
 * broadcasts do nothing further when GetDevice returns null.
 */
#include "device/RootModuleInterface.h"

#include "device/generated/Device.h"

void IRootModule::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    LParameterizedModule::SetFirstParamID(parent, firstParamID, index);
    if (auto device = GetDevice())
        device->SetFirstParamID(this, firstParamID, 0);
}

SV::RCPtr<LParameterizedModule> IRootModule::FindModule(int32_t paramID)
{
    // The comparison is unsigned, so a negative offset wraps to a huge value and is rejected too:
    // 9021 passes, 9022 and -1 do not.
    if (GetParamOffset(paramID) >= static_cast<uint32_t>(DeviceParamCount))
        return SV::RCPtr<LParameterizedModule>();
    return RouteTo(GetDevice(), paramID);
}

void IRootModule::BroadcastEvent()
{
    if (auto device = GetDevice())
        device->BroadcastEvent();
}

void IRootModule::BroadcastEvent2()
{
    if (auto device = GetDevice())
        device->BroadcastEvent2();
}

SV::ConstRCPtr<LParameterizedModule> IRootModule::GetLocalModule(const SV::ParamDescriptor& descriptor) const
{
    // The cast selects the non-const overload; without it this function would call itself forever.
    return const_cast<IRootModule*>(this)->GetLocalModule(descriptor);
}

SV::RCPtr<LParameterizedModule> IRootModule::GetLocalModule(const SV::ParamDescriptor&)
{
    return SV::RCPtr<LParameterizedModule>();
}

SV::SVRESULT IRootModule::SetValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value)
{
    // Tested before the id's sign, so offline even a negative id reaches the cached write, whereas
    // GetValue rejects it first.
    if (mOffline)
        return SetParamValueCached(descriptor, value);
    const int32_t paramID = descriptor.paramID;
    SV::RCPtr<LParameterizedModule> module;
    if (paramID >= 0)
        module = FindModule(paramID);
    else if (IsModuleLocalParamID(paramID))
        module = GetLocalModule(descriptor);
    if (!module)
        return SV::E_FAIL;
    return module->SetParamValueLocal(descriptor, value, false);
}

SV::SVRESULT IRootModule::GetValue(const SV::ParamDescriptor& descriptor, SV::Variant& value)
{
    const int32_t paramID = descriptor.paramID;
    if (paramID < 0)
    {
        // Emptied on failure so the caller cannot mistake an old value for a result.
        value.Clear();
        return SV::E_FAIL;
    }
    if (mOffline)
    {
        value = GetParamValueCached(descriptor);
        return SV::S_OK;
    }
    SV::RCPtr<LParameterizedModule> module = GetModuleForParamID(paramID);
    if (!module)
    {
        value.Clear();
        return SV::E_FAIL;
    }
    value = module->GetParamValueLocal(descriptor);
    return SV::S_OK;
}

SV::ConstRCPtr<IDevice> IRootModule::GetDevice() const
{
    return const_cast<IRootModule*>(this)->GetDevice();
}

void IRootModule::SetDeviceCommunicationParamValue(const SV::ParamDescriptor&, const SV::Variant&)
{
}
