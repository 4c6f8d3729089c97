// A stand-in for the application's engine and editor page: 9,022 values of
// each parameter's own length, an editor kind the test sets, and a record of
// what the manager asked and stored.
#pragma once

#include "editor/midi/MidiManagerHost.h"
#include "editor/midi/PresetSysEx.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace MidiManagerTest
{

using Bytes = std::vector<uint8_t>;

class FakeMidiHost : public SV::IMidiManagerHost
{
public:
    FakeMidiHost() : mValues(SV::kDeviceParamCount)
    {
        for (int32_t id = 0; id < SV::kDeviceParamCount; ++id)
        {
            Bytes bytes(SV::GetParamByteLength(id));
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<uint8_t>((id * 5 + i * 3 + 1) & 0x7F);
            mValues[static_cast<size_t>(id)].SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
    }

    int32_t GetFirstParamID() override { return 0; }

    SV::SVRESULT GetParamValues(int32_t first, int32_t count, SV::Array<SV::ParamValue>& values) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        values.SetCount(0);
        const int32_t delivered = count - dropValues;
        for (int32_t i = 0; i < delivered; ++i)
        {
            const int32_t id = first + i;
            if (id < 0 || id >= SV::kDeviceParamCount)
                return SV::E_INVALIDARG;
            values.AddItem(SV::ParamValue(id, SV::Variant(), mValues[static_cast<size_t>(id)]));
        }
        return SV::S_OK;
    }

    SV::SVRESULT SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value) override
    {
        const int delay = firstStoreDelayMs.exchange(0);
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        std::lock_guard<std::mutex> lock(mMutex);
        ++mStores;
        if (descriptor.paramID < 0 || descriptor.paramID >= SV::kDeviceParamCount)
            return SV::E_INVALIDARG;
        mValues[static_cast<size_t>(descriptor.paramID)] = value;
        return SV::S_OK;
    }

    int32_t GetCurrentPresetKind() override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mKindThreads.push_back(std::this_thread::get_id());
        return kind.load();
    }

    // The bytes of the values of ids first .. first + count - 1, joined.
    Bytes Joined(int32_t first, int32_t count)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        Bytes joined;
        for (int32_t id = first; id < first + count; ++id)
        {
            uint32_t size = 0;
            const uint8_t* data = mValues[static_cast<size_t>(id)].GetData(size);
            joined.insert(joined.end(), data, data + size);
        }
        return joined;
    }

    void SetValue(int32_t id, const SV::Variant& value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mValues[static_cast<size_t>(id)] = value;
    }

    int Stores()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStores;
    }

    std::vector<std::thread::id> KindThreads()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mKindThreads;
    }

    std::atomic<int32_t> kind{SV::kPresetKindUser};
    // A slow engine: the first store after this is set waits so long.
    std::atomic<int> firstStoreDelayMs{0};
    // Values left off the end of every GetParamValues answer.
    int32_t dropValues = 0;

private:
    std::mutex mMutex;
    std::vector<SV::Variant> mValues;
    int mStores = 0;
    std::vector<std::thread::id> mKindThreads;
};

} // namespace MidiManagerTest
