// The preset tests' bench: the application tests' fixture started on their
// small skins (so that GetAppEngine holds an engine at the defaults), the
// model's values read and written as bytes, values that differ from the
// defaults, a recorder of the engine's change announcements, and small
// builders of preset-file bytes.
#pragma once

#include "editor/app/AppTestSupport.h"
#include "device/ParamChangeNotification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationId.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace PresetTest
{

using namespace SV;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kParamCount = 9022;
constexpr int32_t kUserEnd = 3880;
constexpr int32_t kDawEnd = 9010;

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline WideString PathText(const std::filesystem::path& path)
{
    return WideString(path.string().c_str());
}

inline Bytes ValueOf(int32_t id)
{
    Variant value;
    if (GetAppEngine()->GetParamValue(ParamDescriptor(id), value) < 0)
        return {};
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr ? Bytes(data, data + size) : Bytes();
}

// Every value of the model, by id.
inline std::vector<Bytes> Snapshot()
{
    std::vector<Bytes> values;
    values.reserve(kParamCount);
    for (int32_t id = 0; id < kParamCount; ++id)
        values.push_back(ValueOf(id));
    return values;
}

inline SVRESULT SetValue(int32_t id, const Bytes& bytes)
{
    Variant value;
    value.SetBuffer(bytes.data(), uint32_t(bytes.size()));
    return GetAppEngine()->SetParamValue(ParamDescriptor(id), value);
}

// A value of the parameter's length that differs from its default in every
// byte, and from the value of every other salt (1 to 100).
inline Bytes Pattern(const Bytes& defaultValue, int32_t id, int salt)
{
    Bytes value = defaultValue;
    for (size_t k = 0; k < value.size(); ++k)
        value[k] = uint8_t((value[k] + salt + id % 5 + int(k)) & 0x7F);
    return value;
}

// The defaults with every value replaced by its pattern of salt.
inline std::vector<Bytes> PatternValues(const std::vector<Bytes>& defaults, int salt)
{
    std::vector<Bytes> values;
    values.reserve(defaults.size());
    for (size_t id = 0; id < defaults.size(); ++id)
        values.push_back(Pattern(defaults[id], int32_t(id), salt));
    return values;
}

inline void SetAll(const std::vector<Bytes>& values)
{
    for (size_t id = 0; id < values.size(); ++id)
        ASSERT_EQ(SetValue(int32_t(id), values[id]), S_OK) << id;
}

// Delivers what the default centre holds.
inline void Pump()
{
    for (int pass = 0; pass < 100 && GetNotificationCenter()->Process(false); ++pass)
    {
    }
}

// The ids of the values the engine announced as changed, as delivered.
class ChangeRecorder : public LNotificationClient
{
public:
    static RCPtr<ChangeRecorder> Create()
    {
        RCPtr<ChangeRecorder> made(new ChangeRecorder());
        made->RegisterNotification(RCPtr<LNotificationDistributor>(GetNotificationCenter()),
                                   NID_PARAM_MODULE_STATE_CHANGE);
        return made;
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        if (const RCPtr<LParamValuePair> pair = notification->GetParameterAs<LParamValuePair>())
        {
            ids.push_back(pair->first.paramID);
        }
        else if (const RCPtr<LParamValuesWrapper> list = notification->GetParameterAs<LParamValuesWrapper>())
        {
            ParamValues::Reader reader(list->GetValue());
            ParamValue entry;
            while (reader.HasNext())
            {
                if (reader.Next(entry) == 0)
                    ids.push_back(entry.paramID);
            }
        }
        return 1;
    }

    std::vector<int32_t> ids;

protected:
    ChangeRecorder() = default;
    ~ChangeRecorder() override = default;
};

// --- Preset-file bytes ------------------------------------------------------------

inline void Put32(Bytes& out, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(uint8_t(value >> (8 * k)));
}

inline uint32_t Get32(const Bytes& bytes, size_t offset)
{
    return uint32_t(bytes.at(offset)) | uint32_t(bytes.at(offset + 1)) << 8 | uint32_t(bytes.at(offset + 2)) << 16 |
           uint32_t(bytes.at(offset + 3)) << 24;
}

inline Bytes Header(uint32_t version = 2, uint32_t device1 = 0, uint32_t device2 = 0)
{
    Bytes out;
    Put32(out, version);
    Put32(out, device1);
    Put32(out, device2);
    return out;
}

// A packed entry: its length word (12 + data unless given), version, type,
// data.
inline Bytes Entry(const Bytes& data, uint32_t type = 14, uint32_t version = 1, int64_t length = -1)
{
    Bytes out;
    Put32(out, length >= 0 ? uint32_t(length) : uint32_t(12 + data.size()));
    Put32(out, version);
    Put32(out, type);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A record: RecordLength (12 + entry + padding unless given), Reserved, id,
// the entry, padding zero bytes.
inline Bytes Record(int32_t id, const Bytes& entry, uint32_t reserved = 0, int64_t length = -1, size_t padding = 0)
{
    Bytes out;
    Put32(out, length >= 0 ? uint32_t(length) : uint32_t(12 + entry.size() + padding));
    Put32(out, reserved);
    Put32(out, uint32_t(id));
    out.insert(out.end(), entry.begin(), entry.end());
    out.insert(out.end(), padding, 0);
    return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The started editor, an engine at the defaults, nothing queued.
class PresetFixture : public AppTest::AppFixture
{
protected:
    void SetUp() override
    {
        AppTest::AppFixture::SetUp();
        ASSERT_EQ(Start(96), S_OK);
        ASSERT_TRUE(GetAppEngine());
        GetNotificationCenter()->Purge();
        defaults = Snapshot();
    }

    void TearDown() override
    {
        if (recorder)
            recorder->UnregisterAllNotifications();
        recorder = nullptr;
        AppTest::AppFixture::TearDown();
    }

    // Starts recording the announced changes (after a purge).
    ChangeRecorder& WatchChanges()
    {
        GetNotificationCenter()->Purge();
        if (recorder)
            recorder->UnregisterAllNotifications();
        recorder = ChangeRecorder::Create();
        return *recorder;
    }

    std::filesystem::path File(const std::string& name) const { return scratch.path / name; }

    std::vector<Bytes> defaults;
    RCPtr<ChangeRecorder> recorder;
};

} // namespace PresetTest
