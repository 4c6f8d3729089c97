// Helpers of the device-model tests: a plain top module that records what
// reaches it, a root that owns a device, modules made without children, and
// the exception checks.
#pragma once

#include "device/RootModuleInterface.h"
#include "device/generated/DeviceModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace DeviceTest
{

inline SV::ParamDescriptor Descriptor(int32_t paramID)
{
    return SV::ParamDescriptor(paramID);
}

inline SV::Variant Bytes(std::vector<uint8_t> bytes)
{
    SV::Variant value;
    value.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return value;
}

// A variant that refers to bytes it does not own (type 12, or 13 when
// constant).
class ExternalBytes : public SV::Variant
{
public:
    ExternalBytes(uint8_t* data, uint32_t size, bool constant = false)
    {
        SetStorageFields(constant ? SV::VariantType::ConstExternalBuffer : SV::VariantType::ExternalBuffer, data,
                         size);
    }
};

inline std::vector<uint8_t> BytesOf(const SV::Variant& value)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

// The top of a test tree (first id as given, no own parameters): records the
// writes, reads and requests that climb to it.
class TopModule : public LParameterizedModule
{
public:
    static SV::RCPtr<TopModule> Create(int32_t firstParamID = 0)
    {
        SV::RCPtr<TopModule> top(new TopModule());
        top->SetFirstParamID(nullptr, firstParamID, 0);
        return top;
    }

    SV::SVRESULT SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value,
                               bool fromDevice) override
    {
        writes.push_back({descriptor.paramID, BytesOf(value), fromDevice});
        return writeResult;
    }

    SV::Variant GetParamValue(const SV::ParamDescriptor& descriptor) override
    {
        reads.push_back(descriptor.paramID);
        return Bytes({42});
    }

    void ForwardRequestToParent(int32_t a, int32_t b, int32_t c, int32_t d) override
    {
        requests.push_back({a, b, c, d});
    }

    struct Write
    {
        int32_t paramID;
        std::vector<uint8_t> bytes;
        bool fromDevice;
    };
    std::vector<Write> writes;
    std::vector<int32_t> reads;
    std::vector<std::vector<int32_t>> requests;
    SV::SVRESULT writeResult = 0;

protected:
    TopModule() : LParameterizedModule(0) {}
};

// A module of model class L whose children were never created.
template <class L>
class Bare : public L
{
public:
    static SV::RCPtr<Bare> Create() { return SV::RCPtr<Bare>(new Bare()); }
};

// A root over a full device; records the cached road, the device
// communication and the announcements.
class TestRoot : public IRootModule
{
public:
    static SV::RCPtr<TestRoot> Create(bool offline, int32_t firstParamID = 0)
    {
        SV::RCPtr<TestRoot> root(new TestRoot(offline));
        root->mDevice = SV::LDevice::Create();
        root->SetFirstParamID(nullptr, firstParamID, 0);
        return root;
    }

    using IRootModule::GetDevice;
    SV::RCPtr<IDevice> GetDevice() override { return mDevice; }

    int32_t NotifyChange(const SV::ParamDescriptor&, const SV::Variant&, int32_t) override { return 0; }

    SV::SVRESULT SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value,
                               bool fromDevice) override
    {
        writes.push_back({descriptor.paramID, BytesOf(value), fromDevice});
        return 0;
    }

    SV::Variant GetParamValue(const SV::ParamDescriptor& descriptor) override
    {
        reads.push_back(descriptor.paramID);
        return Bytes({42});
    }

    SV::SVRESULT SetParamValueCached(const SV::ParamDescriptor& descriptor, const SV::Variant&) override
    {
        cachedWrites.push_back(descriptor.paramID);
        return 0;
    }

    SV::Variant GetParamValueCached(const SV::ParamDescriptor& descriptor) override
    {
        cachedReads.push_back(descriptor.paramID);
        return Bytes({7});
    }

    void SetDeviceCommunicationParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant&) override
    {
        communicationWrites.push_back(descriptor.paramID);
    }

    struct Write
    {
        int32_t paramID;
        std::vector<uint8_t> bytes;
        bool fromDevice;
    };
    std::vector<Write> writes;
    std::vector<int32_t> reads;
    std::vector<int32_t> cachedWrites;
    std::vector<int32_t> cachedReads;
    std::vector<int32_t> communicationWrites;

protected:
    explicit TestRoot(bool offline) : IRootModule(offline) {}

private:
    SV::RCPtr<SV::LDevice> mDevice;
};

// The message of the "Logic Error" that `call` throws; an empty text (and a
// test failure) when it throws nothing or something else.
template <class F>
std::string LogicErrorMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const SV::Exception<std::logic_error>& error)
    {
        return error.what();
    }
    catch (const std::exception& error)
    {
        ADD_FAILURE() << "unexpected exception: " << error.what();
        return std::string();
    }
    ADD_FAILURE() << "no exception";
    return std::string();
}

// "Logic Error : reason : function : " or, without a reason,
// "Logic Error : function : " (the file and line that follow are not pinned).
inline std::string LogicErrorPrefix(const std::string& reason, const std::string& function)
{
    return "Logic Error : " + (reason.empty() ? std::string() : reason + " : ") + function + " : ";
}

inline bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace DeviceTest
