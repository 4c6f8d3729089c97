// The root module: attaching (defaults), the offline and online value roads,
// the values it refuses, the messages (-2, -4, -8, -9, -10) and the values
// the device communication delivers.
#include "device/EngineTestSupport.h"
#include "device/RootModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace EngineTest;

// A root that counts its broadcasts.
class CountingRoot : public SV::LRootModule
{
public:
    // The constructor is protected, so tests come through here. The new object goes under a
    // counted reference before CreateChildren builds the module tree below it.
    static SV::RCPtr<CountingRoot> Create(bool offline)
    {
        SV::RCPtr<CountingRoot> root(new CountingRoot(offline));
        root->CreateChildren();
        return root;
    }

    // Counts first and then forwards to the base, so the real broadcast still reaches the modules
    // and a test can check how often it was started.
    void BroadcastEvent() override
    {
        ++broadcasts;
        LRootModule::BroadcastEvent();
    }

    int broadcasts = 0;

protected:
    explicit CountingRoot(bool offline) : LRootModule(offline) {}
};

// One entry of one callback call. A call that carries three entries becomes three of these, all
// with the same flag.
struct Announcement
{
    int32_t paramID;
    SV::Variant value;
    int32_t flag;
};

// The value callback handed to Attach. It flattens the entries of each call into the fixture's
// vector in the order they arrive, so tests can check order as well as content. The cast from
// void* is unchecked: the userData given to Attach must be the address of a
// std::vector<Announcement>.
int32_t Record(void* userData, const SV::Array<SV::ParamValue>& values, int32_t flag)
{
    auto* announcements = static_cast<std::vector<Announcement>*>(userData);
    for (int i = 0; i < values.GetCount(); ++i)
    {
        const SV::ParamValue& entry = values.GetItem(static_cast<unsigned>(i));
        announcements->push_back({entry.paramID, entry.value, flag});
    }
    return 0;
}

// Builds a string Variant, used both as an expected answer and as a value of the wrong type for a
// parameter.
SV::Variant Text(const char* text)
{
    SV::Variant value;
    value.SetString(text);
    return value;
}

// Packs a plain list into the array type that the device communication delivers, so that a test
// can write its entries inline.
SV::ParamValues Entries(const std::vector<SV::ParamValue>& entries)
{
    SV::ParamValues values;
    values.SetFromArray(entries.data(), static_cast<uint32_t>(entries.size()));
    return values;
}

class RootModuleTest : public ::testing::Test
{
protected:
    // Builds a fresh root, communication and cache and ties them together. With firstParamID 0 an
    // id and its cache index are the same number; another first id separates them. A failing
    // ASSERT_EQ leaves this helper but not the test that called it.
    void Attach(bool offline, int32_t firstParamID = 0)
    {
        root = CountingRoot::Create(offline);
        communication = FakeCommunication::Create();
        cache = LParamCache::Create(LParamCache::DeviceParamCount);
        ASSERT_EQ(root->Attach(&Record, &announcements, cache, communication, firstParamID), 0);
    }

    // Drops the result code on purpose: an id that cannot be read comes back as an empty Variant,
    // as with 9022, and tests that care about the code call GetValue themselves.
    SV::Variant Read(int32_t paramID)
    {
        SV::Variant value;
        root->GetValue(Descriptor(paramID), value);
        return value;
    }

    // Asks the module that owns the id, not the cache, which gives an independent value to compare
    // a read with. The id must belong to a module, because the result of FindModule is used
    // unchecked.
    SV::Variant Default(int32_t paramID)
    {
        return root->FindModule(paramID)->GetParamValueDefault(paramID);
    }

    SV::RCPtr<CountingRoot> root;
    // The fixture keeps its own references to the communication and the cache, so both can still
    // be examined after the root is released.
    SV::RCPtr<FakeCommunication> communication;
    SV::RCPtr<LParamCache> cache;
    // Attach receives the address of this vector as userData. Clearing it between steps is fine,
    // since the vector object itself stays where it is.
    std::vector<Announcement> announcements;
};

TEST_F(RootModuleTest, AttachLoadsEveryDefaultWithoutAnnouncing)
{
    Attach(true);
    // Walks ids 0 to 9021, the full range of a device placed at 0. ASSERT stops at the first bad
    // id instead of reporting thousands.
    for (int32_t id = 0; id < 9022; ++id)
    {
        const SV::Variant expected = Default(id);
        // The type check comes before the comparison, because an empty default would otherwise
        // equal an empty read and pass unnoticed.
        ASSERT_EQ(expected.GetType(), SV::VariantType::Buffer) << id;
        ASSERT_EQ(Read(id), expected) << id;
        ASSERT_EQ(root->GetParamLength(static_cast<uint32_t>(id)), expected.GetSize()) << id;
    }
    // Six letters and a closing zero make seven bytes, the length that a new name must also have.
    EXPECT_EQ(BytesOf(Read(0)), (std::vector<uint8_t>{'P', 'R', 'E', 'S', 'E', 'T', 0}));
    EXPECT_EQ(root->GetParamLength(3774), 3u) << "the tempo";
    EXPECT_TRUE(announcements.empty());

    // The cast selects the receiver base of the root, whose address may differ from that of the
    // whole object.
    EXPECT_EQ(communication->GetReceiver(), static_cast<DeviceCommunicationReceiver*>(root.Get()));
    EXPECT_TRUE(communication->IsEnabled());
    EXPECT_EQ(root->GetParamCache().Get(), cache.Get());
    EXPECT_EQ(root->GetDeviceCommunication().Get(), communication.Get());
}

TEST_F(RootModuleTest, AttachAtAnotherFirstIdIndexesTheCacheByOffset)
{
    Attach(true, 100);
    EXPECT_EQ(root->GetDevice()->GetFirstParamID(), 100);
    // The cache is read directly here, by index, while the root below is read by id: index 0 and
    // id 100 must give the same bytes.
    SV::Variant atZero;
    cache->GetParamValue(Descriptor(0), atZero);
    EXPECT_EQ(BytesOf(atZero), (std::vector<uint8_t>{'P', 'R', 'E', 'S', 'E', 'T', 0}));
    EXPECT_EQ(Read(100), atZero);

    // Id 105 minus first id 100 gives index 5, which is where the byte has to turn up in the
    // cache.
    EXPECT_EQ(root->SetValue(Descriptor(105), Bytes({9})), 0);
    SV::Variant stored;
    cache->GetParamValue(Descriptor(5), stored);
    EXPECT_EQ(BytesOf(stored), (std::vector<uint8_t>{9}));
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(announcements[0].paramID, 105) << "announced by id, not by index";
    // The neighbours on both sides of the block: the ids run from 100 to 9121, so 99 and 9122 are
    // the first ones outside.
    EXPECT_EQ(root->SetValue(Descriptor(99), Bytes({9})), -1);
    EXPECT_EQ(root->SetValue(Descriptor(100 + 9022), Bytes({9})), -1);
}

TEST_F(RootModuleTest, AChangedValueIsStoredAndAnnouncedOnce)
{
    Attach(true);
    const SV::Variant before = Read(5);
    // The test depends on this: if the default were already 77, the first write would count as
    // unchanged and announce nothing.
    ASSERT_NE(before, Bytes({77}));
    EXPECT_EQ(root->SetValue(Descriptor(5), Bytes({77})), 0);
    EXPECT_EQ(root->SetValue(Descriptor(5), Bytes({77})), 0) << "unchanged: still 0";
    EXPECT_EQ(Read(5), Bytes({77}));
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(announcements[0].paramID, 5);
    EXPECT_EQ(announcements[0].value, Bytes({77}));
    EXPECT_EQ(announcements[0].flag, 0);

    // The preset name and the tempo take their own lengths.
    EXPECT_EQ(root->SetValue(Descriptor(0), Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G'})), 0);
    EXPECT_EQ(root->SetValue(Descriptor(3774), Bytes({1, 2, 3})), 0);
    EXPECT_EQ(root->SetValue(Descriptor(9021), Bytes({0x7F})), 0) << "127 is the highest data byte";
    // One announcement from parameter 5, whose second write was unchanged, plus one each for the
    // name, the tempo and the last id.
    EXPECT_EQ(announcements.size(), 4u);
    EXPECT_TRUE(communication->sentValues.empty()) << "offline: nothing goes to the device";
}

// Anything but a byte buffer of the parameter's own length with bytes in
// 0..127 is refused: nothing stored, nothing announced.
TEST_F(RootModuleTest, ValuesThatWouldCorruptASysExMessageAreRefused)
{
    Attach(true);
    // The id is kept beside the descriptor because the value is read back without a qualifier,
    // even in the case whose descriptor carries one.
    struct Case
    {
        const char* name;
        int32_t paramID;
        SV::ParamDescriptor descriptor;
        SV::Variant value;
    };
    SV::Variant qualifier(static_cast<int32_t>(1));
    // Bytes that would be accepted as a buffer, but are only referred to.
    uint8_t one[1] = {3};
    // Right length and legal bytes for the name, so the external reference is the one thing left
    // to refuse.
    uint8_t seven[7] = {'A', 'B', 'C', 'D', 'E', 'F', 'G'};
    // Each case is meant to fail for one reason. Parameter 5 takes one byte, so {1, 2} fails on
    // length, while 0x80 is 128, the first value above 127, and fails on range. The qualified case
    // carries a byte that would be fine without the qualifier.
    const std::vector<Case> cases = {
        {"int32", 5, Descriptor(5), SV::Variant(static_cast<int32_t>(3))},
        {"uint8", 5, Descriptor(5), SV::Variant(static_cast<uint8_t>(3))},
        {"text", 5, Descriptor(5), Text("x")},
        {"list", 5, Descriptor(5), Entries({SV::ParamValue(5, SV::Variant(), Bytes({1}))})},
        {"too long", 5, Descriptor(5), Bytes({1, 2})},
        {"no bytes", 5, Descriptor(5), Bytes({})},
        {"end of SysEx", 5, Descriptor(5), Bytes({0xF7})},
        {"high bit", 5, Descriptor(5), Bytes({0x80})},
        {"name too short", 0, Descriptor(0), Bytes({'A', 'B', 'C', 'D', 'E', 'F'})},
        {"name with F7", 0, Descriptor(0), Bytes({'A', 'B', 'C', 0xF7, 'E', 'F', 'G'})},
        {"tempo of one byte", 3774, Descriptor(3774), Bytes({1})},
        {"tempo with F0", 3774, Descriptor(3774), Bytes({1, 0xF0, 3})},
        {"qualified", 5, SV::ParamDescriptor(5, qualifier), Bytes({1})},
        {"external buffer", 5, Descriptor(5), DeviceTest::ExternalBytes(one, 1)},
        {"constant external buffer", 5, Descriptor(5), DeviceTest::ExternalBytes(one, 1, true)},
        {"external name", 0, Descriptor(0), DeviceTest::ExternalBytes(seven, 7)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Read again for each case, so a value that slipped through is reported under its own name
        // and does not fail the cases after it.
        const SV::Variant before = Read(c.paramID);
        EXPECT_EQ(root->SetValue(c.descriptor, c.value), SV::E_INVALIDARG);
        EXPECT_EQ(Read(c.paramID), before);
    }
    EXPECT_TRUE(announcements.empty());
}

// An empty value means "no value": it is ignored with result 0, offline and
// online, from a writer and from the device; nothing is stored, announced or
// sent.  An id outside the device is still refused.
TEST_F(RootModuleTest, AnEmptyValueIsIgnored)
{
    Attach(true);
    const SV::Variant five = Read(5);
    const SV::Variant name = Read(0);
    EXPECT_EQ(root->SetValue(Descriptor(5), SV::Variant()), 0);
    EXPECT_EQ(root->SetValue(Descriptor(0), SV::Variant()), 0);
    // The qualifier would be refused with a real value, but emptiness is decided first and the
    // answer is 0.
    EXPECT_EQ(root->SetValue(SV::ParamDescriptor(5, SV::Variant(static_cast<int32_t>(1))), SV::Variant()), 0);
    // The range check, in turn, comes before the emptiness check.
    EXPECT_EQ(root->SetValue(Descriptor(9022), SV::Variant()), -1);
    EXPECT_EQ(Read(5), five);
    EXPECT_EQ(Read(0), name);

    // The same rule on the device's road: the entry goes straight into the receiver method,
    // without passing the communication.
    root->OnParamValues(Entries({SV::ParamValue(5, SV::Variant(), SV::Variant())}));
    EXPECT_EQ(Read(5), five);
    EXPECT_TRUE(announcements.empty());

    communication->connectResult = 0;
    // A send would answer 5, so the 0 expected from the online write below also shows that the
    // send was not reached.
    communication->sendResult = 5;
    ASSERT_EQ(root->Connect(SV::Variant(static_cast<int32_t>(1))), 0);
    EXPECT_EQ(root->SetValue(Descriptor(5), SV::Variant()), 0);
    EXPECT_EQ(Read(5), five);
    EXPECT_TRUE(announcements.empty());
    EXPECT_TRUE(communication->sentValues.empty()) << "nothing goes to the device";
}

TEST_F(RootModuleTest, OfflineIdsOutsideTheDeviceAreRefused)
{
    Attach(true);
    // The ids just outside both ends, message ids that cannot be written offline, a module-local
    // id and the two limits of int32_t.
    for (int32_t id : {9022, -1, -3, -8, -200, INT32_MIN, INT32_MAX})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(root->SetValue(Descriptor(id), Bytes({1})), -1);
    }
    // Starts filled, so finding it empty afterwards proves that GetValue cleared it. Offline the
    // result is still 0; online the same read gives E_FAIL.
    SV::Variant value = Bytes({1});
    EXPECT_EQ(root->GetValue(Descriptor(9022), value), 0);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_TRUE(announcements.empty());
}

TEST_F(RootModuleTest, NegativeReadsAreAnsweredByTheCommunication)
{
    Attach(true);
    SV::Variant value;
    EXPECT_EQ(root->GetValue(Descriptor(-2), value), 0);
    EXPECT_EQ(value, SV::Variant(true));
    EXPECT_EQ(root->GetValue(Descriptor(-9), value), 0);
    EXPECT_EQ(value, Text("Sorvane"));
    EXPECT_EQ(root->GetValue(Descriptor(-10), value), 0);
    EXPECT_EQ(value, Text("Velunar Pro 49 Preset Editor"));
    // Messages without a readable answer fail in two ways: -8 gives -1 and -3 gives E_FAIL. The
    // variable held text from the previous read, so it must have been emptied on the way.
    EXPECT_EQ(root->GetValue(Descriptor(-8), value), -1);
    EXPECT_EQ(root->GetValue(Descriptor(-3), value), SV::E_FAIL);
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(RootModuleTest, RefreshEchoesThroughTheReceiver)
{
    Attach(true);
    // The write travels from the root to the communication, which calls the root back as its
    // receiver; that call produces the announcement. The echo is a list of the written number and
    // true.
    EXPECT_EQ(root->SetValue(Descriptor(-4), SV::Variant(static_cast<int64_t>(7))), 0);
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(announcements[0].paramID, -4);
    const SV::Variant items[2] = {SV::Variant(static_cast<int64_t>(7)), SV::Variant(true)};
    SV::Variant echo;
    echo.SetList(items, 2);
    EXPECT_EQ(announcements[0].value, echo);

    // With no receiver the echo has nowhere to go: the result changes from 0 to 1 and the count
    // stays at one.
    communication->SetReceiver(nullptr);
    EXPECT_EQ(root->SetValue(Descriptor(-4), SV::Variant(static_cast<int64_t>(7))), 1);
    EXPECT_EQ(announcements.size(), 1u);
}

TEST_F(RootModuleTest, DeliveredValuesAreStoredAndAnnouncedButNotSentBack)
{
    Attach(true);
    const SV::ParamValues values = Entries({
        SV::ParamValue(5, SV::Variant(), Bytes({12})),
        SV::ParamValue(6, SV::Variant(), Bytes({0xF7})), // refused
        SV::ParamValue(9022, SV::Variant(), Bytes({1})), // no parameter: announced only
        SV::ParamValue(-200, SV::Variant(), Bytes({2})), // module-local: announced only
        SV::ParamValue(-2, SV::Variant(), SV::Variant(false)),
        SV::ParamValue(-8, SV::Variant(), Bytes({3})),
    });
    // Taken before the delivery, as the entry for 6 must leave this value untouched.
    const SV::Variant six = Read(6);
    ASSERT_TRUE(communication->DeliverParamValues(values));

    EXPECT_EQ(Read(5), Bytes({12}));
    EXPECT_EQ(Read(6), six);
    EXPECT_EQ(Read(9022), SV::Variant());
    std::vector<int32_t> ids;
    for (const Announcement& a : announcements)
        ids.push_back(a.paramID);
    // Comparing whole vectors checks the order too. Id 6 is missing because its byte 0xF7 was
    // refused, and that did not stop the entries behind it.
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 9022, -200, -2, -8}));
    EXPECT_EQ(root->broadcasts, 0) << "a false device event does not broadcast";
    EXPECT_TRUE(communication->sentValues.empty());

    announcements.clear();
    // The counterpart to the false event above: -2 with true is announced as well, but also starts
    // one broadcast.
    root->OnParamValues(Entries({SV::ParamValue(-2, SV::Variant(), SV::Variant(true))}));
    EXPECT_EQ(root->broadcasts, 1);
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(announcements[0].paramID, -2);

    // A disabled communication delivers nothing.
    communication->Enable(false);
    EXPECT_FALSE(communication->DeliverParamValues(Entries({SV::ParamValue(5, SV::Variant(), Bytes({13}))})));
    EXPECT_EQ(Read(5), Bytes({12}));
}

TEST_F(RootModuleTest, OnlineWritesTakeTheModuleRoadToTheDevice)
{
    Attach(true);
    communication->connectResult = 0;
    // An unusual number, so that it can be recognised when SetValue hands it back.
    communication->sendResult = 5;
    const SV::Variant device(static_cast<int32_t>(42));
    EXPECT_EQ(root->Connect(device), 0);
    EXPECT_FALSE(root->IsOffline());
    EXPECT_EQ(communication->disconnects.load(), 1) << "a connect disconnects first";
    EXPECT_EQ(communication->GetRememberedDevice(), device);
    // A successful connect asks the device for its state: one range of 9022 values from id 0,
    // which covers 0 to 9021, and one separate request holding the single id -8.
    ASSERT_EQ(communication->requestedRanges.size(), 1u);
    SV::ParamRange range;
    ASSERT_EQ(communication->requestedRanges[0].GetAt(0, range), 0);
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.count, 9022);
    EXPECT_EQ(communication->requestedValues, (std::vector<std::vector<int32_t>>{{-8}}));

    EXPECT_EQ(root->SetValue(Descriptor(5), Bytes({33})), 5) << "the communication's answer";
    EXPECT_EQ(Read(5), Bytes({33}));
    ASSERT_EQ(announcements.size(), 1u);
    ASSERT_EQ(communication->sentValues.size(), 1u);
    EXPECT_EQ(communication->sentValues[0].paramID, 5);
    EXPECT_EQ(communication->sentValues[0].bytes, (std::vector<uint8_t>{33}));

    EXPECT_EQ(root->SetValue(Descriptor(5), Bytes({0xF7})), SV::E_INVALIDARG);
    EXPECT_EQ(communication->sentValues.size(), 1u) << "a refused value is not sent";
    // Online, ids that have no parameter give E_FAIL, where the offline road answers -1.
    EXPECT_EQ(root->SetValue(Descriptor(9022), Bytes({1})), SV::E_FAIL);
    EXPECT_EQ(root->SetValue(Descriptor(-3), Bytes({1})), SV::E_FAIL);
    EXPECT_EQ(root->SetValue(Descriptor(-200), Bytes({1})), SV::E_FAIL);

    SV::Variant value = Bytes({1});
    EXPECT_EQ(root->GetValue(Descriptor(9022), value), SV::E_FAIL);
    EXPECT_TRUE(value.IsEmpty());

    // A failed connect also ends the connection that was open before it: the root is offline
    // afterwards.
    communication->connectResult = -1;
    EXPECT_EQ(root->Connect(device), -1);
    EXPECT_TRUE(root->IsOffline());
}

TEST_F(RootModuleTest, ReleasingTheRootDisconnectsTheCommunication)
{
    Attach(true);
    // This drops the test's reference and destroys the root. No Connect has run, so the single
    // disconnect comes from the release. The communication lives on in the fixture, so its
    // receiver pointer must be cleared or it would point at a dead object.
    root = nullptr;
    EXPECT_FALSE(communication->IsEnabled());
    EXPECT_EQ(communication->disconnects.load(), 1);
    EXPECT_EQ(communication->GetReceiver(), nullptr);
}

} // namespace
