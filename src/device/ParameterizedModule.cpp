#include "device/ParameterizedModule.h"

#include "device/RootModuleInterface.h"

void LParameterizedModule::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    mParent = parent;
    mFirstParamID = firstParamID;
    mIndex = index;
}

SV::RCPtr<LParameterizedModule> LParameterizedModule::GetModuleForParamID(int32_t paramID)
{
    return FindModule(paramID);
}

SV::RCPtr<LParameterizedModule> LParameterizedModule::FindModule(int32_t)
{
    return SV::RCPtr<LParameterizedModule>(this);
}

SV::SVRESULT LParameterizedModule::SetParamValueLocal(const SV::ParamDescriptor& descriptor,
                                                      const SV::Variant& value, bool fromDevice)
{
    if (mOwnParamCount == 0 && !IsModuleLocalParamID(descriptor.paramID))
        SV_THROW_LOGIC_ERROR_NO_REASON("LParameterizedModule::SetParamValueLocal");
    if (mParent == nullptr)
        return -1;
    return mParent->SetParamValue(descriptor, value, fromDevice);
}

SV::Variant LParameterizedModule::GetParamValueLocal(const SV::ParamDescriptor& descriptor)
{
    if (mOwnParamCount == 0 && !IsModuleLocalParamID(descriptor.paramID))
        SV_THROW_LOGIC_ERROR_NO_REASON("LParameterizedModule::GetParamValueLocal");
    if (mParent == nullptr)
        return SV::Variant();
    return mParent->GetParamValue(descriptor);
}

SV::SVRESULT LParameterizedModule::SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value,
                                                 bool fromDevice)
{
    if (mParent == nullptr)
        return -1;
    return mParent->SetParamValue(descriptor, value, fromDevice);
}

SV::Variant LParameterizedModule::GetParamValue(const SV::ParamDescriptor& descriptor)
{
    if (mParent == nullptr)
        return SV::Variant();
    return mParent->GetParamValue(descriptor);
}

SV::Variant LParameterizedModule::GetParamValueDefault(int32_t)
{
    return SV::Variant();
}

void LParameterizedModule::BroadcastEvent()
{
}

void LParameterizedModule::BroadcastEvent2()
{
}

int32_t LParameterizedModule::GetModuleFlag()
{
    return 1;
}

void LParameterizedModule::ForwardRequest(int32_t argument1, int32_t argument2, int32_t argument3,
                                          int32_t argument4)
{
    if (mParent != nullptr)
        mParent->ForwardRequestToParent(argument1, argument2, argument3, argument4);
}

void LParameterizedModule::ForwardRequestToParent(int32_t argument1, int32_t argument2, int32_t argument3,
                                                  int32_t argument4)
{
    if (mParent != nullptr)
        mParent->ForwardRequestToParent(argument1, argument2, argument3, argument4);
}

SV::SVRESULT LParameterizedModule::SetParamValueCached(const SV::ParamDescriptor& descriptor,
                                                       const SV::Variant& value)
{
    if (mParent == nullptr)
        return SV::E_FAIL;
    return mParent->SetParamValueCached(descriptor, value);
}

SV::Variant LParameterizedModule::GetParamValueCached(const SV::ParamDescriptor& descriptor)
{
    if (mParent == nullptr)
        return SV::Variant();
    return mParent->GetParamValueCached(descriptor);
}

SV::RCPtr<LParameterizedModule> LParameterizedModule::GetParent() const
{
    return SV::RCPtr<LParameterizedModule>(mParent);
}

SV::RCPtr<LParameterizedModule> LParameterizedModule::GetRoot()
{
    LParameterizedModule* top = this;
    while (top->mParent != nullptr)
        top = top->mParent;
    return SV::RCPtr<LParameterizedModule>(top);
}

int32_t LParameterizedModule::GetRootRelativeFirstParamID() const noexcept
{
    const LParameterizedModule* top = this;
    while (top->mParent != nullptr)
        top = top->mParent;
    return static_cast<int32_t>(static_cast<uint32_t>(mFirstParamID) - static_cast<uint32_t>(top->mFirstParamID));
}

bool LParameterizedModule::IsInPositionRuns(int32_t position, const PositionRun* runs, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
    {
        const PositionRun& run = runs[i];
        if (position < run.first)
            continue;
        const int64_t distance = static_cast<int64_t>(position) - run.first;
        if (distance % run.stride == 0 && distance / run.stride < run.count)
            return true;
    }
    return false;
}

SV::SVRESULT LParameterizedModule::SetOwnParamValueLocal(const SV::ParamDescriptor& descriptor,
                                                         const SV::Variant& value, bool fromDevice)
{
    const int32_t paramID = descriptor.paramID;
    if (paramID < 0)
    {
        if (!IsModuleLocalParamID(paramID))
            return -1;
        if (fromDevice)
            return 1;
        // The value goes to the device communication of the tree's root; the
        // answer of the communication does not matter here.
        SV::RCPtr<LParameterizedModule> top = GetRoot();
        if (auto* root = dynamic_cast<IRootModule*>(top.Get()))
            root->SetDeviceCommunicationParamValue(descriptor, value);
        return 1;
    }
    if (!IsOwnParamID(paramID))
        return -1;
    const SV::ParamDescriptor descriptorCopy(descriptor);
    const SV::Variant valueCopy(value);
    return LParameterizedModule::SetParamValueLocal(descriptorCopy, valueCopy, fromDevice);
}

SV::SVRESULT LParameterizedModule::SetParamValueHoldingParent(const SV::ParamDescriptor& descriptor,
                                                              const SV::Variant& value, bool fromDevice)
{
    const SV::RCPtr<LParameterizedModule> parent(mParent);
    if (!parent)
        return -1;
    return parent->SetParamValue(descriptor, value, fromDevice);
}

SV::Variant LParameterizedModule::GetParamValueHoldingParent(const SV::ParamDescriptor& descriptor)
{
    const SV::RCPtr<LParameterizedModule> parent(mParent);
    if (!parent)
        return SV::Variant();
    return parent->GetParamValue(descriptor);
}

SV::Variant LParameterizedModule::MakeByteValue(int64_t value)
{
    const auto byte = static_cast<uint8_t>(static_cast<uint64_t>(value) & 0xFFu);
    SV::Variant result;
    result.SetBuffer(&byte, 1);
    return result;
}

SV::Variant LParameterizedModule::MakeBytesValue(const uint8_t* bytes, uint32_t length)
{
    SV::Variant result;
    result.SetBuffer(bytes, length);
    return result;
}
