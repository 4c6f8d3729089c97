/*
 * Reads keys and values through LRegistryKey and compares the statuses and converted results with
 * what a registry store holds. The fixture fills a MemoryRegistryStore with one driver key and two
 * sub-keys, then hands that store to the keys it creates. A key keeps only root, path and store
 * until it is used, so creating one succeeds even where nothing can be read. Several tests end by
 * expecting an open count of zero, because a read must leave nothing open. Two tests use the
 * process-wide store instead, and the one that replaces it puts the previous store back.
 */
#include "framework/runtime/RegistryKey.h"

#include "framework/containers/StringArray.h"
#include "framework/objectbase/Variant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

const WideString kDriverKey(u"Software\\Tressig\\Audio\\Drivers");

// The string is built from pointer and length, so a zero inside the text would stay in it and fail
// a comparison instead of ending the text early.
std::string TextOf(const VariantEx& value)
{
    const NarrowString text = NarrowFromWide(value.ToString());
    return std::string(text.GetData(), text.GetLength());
}

// Encodes into a 64-byte buffer and cuts it to the size written, so the stored value has no
// trailing bytes. That is ample for the Int32 passed here; a longer entry would need a larger
// buffer.
std::vector<uint8_t> PackedEntry(const Variant& value)
{
    std::vector<uint8_t> bytes(64);
    const uint32_t written = Variant::EncodeEntry(value, bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.resize(written);
    return bytes;
}

class RegistryKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new store for each test keeps values and open counts from leaking between tests.
        store = std::make_shared<MemoryRegistryStore>();
        // U+00C9 is one UTF-16 unit but two bytes in UTF-8, C3 89, so a wrong narrow encoding
        // shows up in the comparison.
        store->SetString(REGISTRY_ROOT_LOCAL_MACHINE, kDriverKey, u"SoftwarePath", u"/opt/Tressig \u00C9");
        store->SetString(REGISTRY_ROOT_LOCAL_MACHINE, kDriverKey, u"DeviceInterfaceLib", u"Client.so");
        // The order of these two calls matters: the enumeration test expects Velunar at index 0
        // and Other at index 1.
        store->AddKey(REGISTRY_ROOT_LOCAL_MACHINE, kDriverKey + WideString(u"\\Velunar"));
        store->AddKey(REGISTRY_ROOT_LOCAL_MACHINE, kDriverKey + WideString(u"\\Other"));
        store->SetString(REGISTRY_ROOT_LOCAL_MACHINE, kDriverKey + WideString(u"\\Velunar"), u"Name", u"child");
    }

    RCPtr<LRegistryKey> Key(const WideString& path, int32_t root = REGISTRY_ROOT_LOCAL_MACHINE)
    {
        return LRegistryKey::Create(root, path, 0, store);
    }

    std::shared_ptr<MemoryRegistryStore> store;
};

TEST(RegistryKeyProcessStoreTest, FindsNoDeviceLibraryValues)
{
    // No store is passed, so the key takes the process-wide one, where this path does not exist.
    // Create still gives a key, and the failure appears at the first read.
    const RCPtr<LRegistryKey> key = LRegistryKey::Create(REGISTRY_ROOT_LOCAL_MACHINE, kDriverKey, 0);
    ASSERT_FALSE(key.IsNull());
    VariantEx value;
    EXPECT_EQ(E_FAIL, key->GetValue(u"SoftwarePath", value));
    EXPECT_EQ(VariantType::Empty, value.GetType());
    StringArray names;
    EXPECT_EQ(E_FAIL, key->GetSubKeyNames(names));
    EXPECT_TRUE(key->OpenSubKey(WideString()).IsNull());
    EXPECT_FALSE(key->IsOpen());
}

TEST_F(RegistryKeyTest, StringValuesAreReadAsUtf8Text)
{
    const RCPtr<LRegistryKey> key = Key(kDriverKey);
    VariantEx value;
    EXPECT_EQ(S_OK, key->GetValue(u"SoftwarePath", value));
    EXPECT_EQ(VariantType::String, value.GetType());
    EXPECT_EQ("/opt/Tressig \xC3\x89", TextOf(value));
    // Value names are found without regard to case, as the registry does.
    EXPECT_EQ(S_OK, key->GetValue(u"deviceinterfacelib", value));
    EXPECT_EQ("Client.so", TextOf(value));

    EXPECT_EQ(E_FAIL, key->GetValue(u"Missing", value));
    // The reads opened the key and closed it again, including the one that failed.
    EXPECT_EQ(0, store->GetOpenCount());
    EXPECT_FALSE(key->IsOpen());
}

TEST_F(RegistryKeyTest, StringValuesEndAtTheFirstZeroOrTheirSize)
{
    // Stored strings are UTF-16 with the low byte first, so 'a', 0 is one character. In the first
    // row the third unit is zero and the 'c' after it is ignored.
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    const Case cases[] = {
        {{'a', 0, 'b', 0, 0, 0, 'c', 0}, "ab"},
        {{'a', 0, 'b', 0}, "ab"},     // no terminating zero
        {{'a', 0, 'b', 0, 'c'}, "ab"}, // an odd byte is no character
        {{}, ""},
    };
    // The key is created before its value exists. Each GetValue reads the store again, so this one
    // object sees every row in turn.
    const RCPtr<LRegistryKey> key = Key(u"Strings");
    for (const Case& c : cases)
    {
        store->SetValue(REGISTRY_ROOT_LOCAL_MACHINE, u"Strings", u"v", REG_SZ, c.bytes);
        VariantEx value;
        EXPECT_EQ(S_OK, key->GetValue(u"v", value));
        EXPECT_EQ(VariantType::String, value.GetType());
        EXPECT_EQ(c.text, TextOf(value));
    }
}

TEST_F(RegistryKeyTest, OtherValuesAreOnePackedEntry)
{
    const Variant number(static_cast<int32_t>(-1234));
    store->SetValue(REGISTRY_ROOT_LOCAL_MACHINE, u"Packed", u"number", REG_BINARY, PackedEntry(number));
    store->SetValue(REGISTRY_ROOT_LOCAL_MACHINE, u"Packed", u"damaged", REG_BINARY, {1, 2, 3});

    const RCPtr<LRegistryKey> key = Key(u"Packed");
    VariantEx value;
    EXPECT_EQ(S_OK, key->GetValue(u"number", value));
    EXPECT_EQ(VariantType::Int32, value.GetType());
    EXPECT_EQ(-1234, value.ToInt32());

    // The value exists: a decoding failure is no failure of the read.
    VariantEx damaged;
    // Only the status is checked for the three stray bytes; what the variant holds afterwards is
    // left open.
    EXPECT_EQ(S_OK, key->GetValue(u"damaged", damaged));
    EXPECT_EQ(0, store->GetOpenCount());
}

TEST_F(RegistryKeyTest, SubKeyNamesAndCaseSensitiveOpen)
{
    const RCPtr<LRegistryKey> key = Key(kDriverKey);
    StringArray names;
    // Three old entries are more than the two real names, so a list that is overwritten but not
    // shortened would fail the count.
    names.AddItem(u"stale");
    names.AddItem(u"stale");
    names.AddItem(u"stale");
    EXPECT_EQ(S_OK, key->GetSubKeyNames(names));
    ASSERT_EQ(2, names.GetCount());
    EXPECT_EQ(std::u16string(u"Velunar"), names.GetItem(0).GetData());
    EXPECT_EQ(std::u16string(u"Other"), names.GetItem(1).GetData());

    // Unlike value names, sub-key names must match in case.
    EXPECT_TRUE(key->OpenSubKey(u"velunar").IsNull());
    EXPECT_TRUE(key->OpenSubKey(u"Missing").IsNull());
    EXPECT_TRUE(key->OpenSubKey(WideString()).IsNull());

    const RCPtr<LRegistryKey> child = key->OpenSubKey(u"Velunar");
    ASSERT_FALSE(child.IsNull());
    EXPECT_EQ(std::u16string(u"Software\\Tressig\\Audio\\Drivers\\Velunar"), child->GetPath().GetData());
    EXPECT_EQ(REGISTRY_ROOT_LOCAL_MACHINE, child->GetRoot());
    // Not opened until used.
    EXPECT_FALSE(child->IsOpen());
    EXPECT_EQ(0, store->GetOpenCount());
    VariantEx value;
    EXPECT_EQ(S_OK, child->GetValue(u"Name", value));
    EXPECT_EQ("child", TextOf(value));

    // A key of the root itself: the sub-key's path is the name alone.
    const RCPtr<LRegistryKey> software = Key(WideString())->OpenSubKey(u"Software");
    ASSERT_FALSE(software.IsNull());
    EXPECT_EQ(std::u16string(u"Software"), software->GetPath().GetData());
    StringArray below;
    EXPECT_EQ(S_OK, software->GetSubKeyNames(below));
    // Only deeper paths were added in SetUp, so the store created Software and the levels between
    // by itself. Software therefore has the single child Tressig.
    EXPECT_EQ(1, below.GetCount());
}

TEST_F(RegistryKeyTest, ATooLongSubKeyNameStopsTheEnumeration)
{
    const std::u16string fits(LRegistryKey::kMaxSubKeyNameLength, u'f');
    const std::u16string tooLong(LRegistryKey::kMaxSubKeyNameLength + 1, u'x');
    // The unreadable name is added between two good ones, to show what happens to the names before
    // and after it.
    store->AddKey(REGISTRY_ROOT_CURRENT_USER, u"Long\\first");
    store->AddKey(REGISTRY_ROOT_CURRENT_USER, WideString(u"Long\\") + WideString(tooLong.c_str()));
    store->AddKey(REGISTRY_ROOT_CURRENT_USER, WideString(u"Long\\") + WideString(fits.c_str()));

    const RCPtr<LRegistryKey> key = Key(u"Long", REGISTRY_ROOT_CURRENT_USER);
    StringArray names;
    EXPECT_EQ(E_FAIL, key->GetSubKeyNames(names));
    // The list already has room for all three names when the second one fails. The first is filled
    // in, and the third stays empty although its length is exactly the permitted maximum.
    ASSERT_EQ(3, names.GetCount());
    EXPECT_EQ(std::u16string(u"first"), names.GetItem(0).GetData());
    EXPECT_TRUE(names.GetItem(1).IsEmpty());
    EXPECT_TRUE(names.GetItem(2).IsEmpty());
    // Opening a sub-key depends on a complete enumeration, so even the name that was read before
    // the failure cannot be opened.
    EXPECT_TRUE(key->OpenSubKey(u"first").IsNull());
    EXPECT_EQ(0, store->GetOpenCount());
}

TEST_F(RegistryKeyTest, InvalidRootsAndMissingKeysFail)
{
    for (const int32_t root : {-1, 4, 99})
    {
        // A root outside the known range is not refused at creation; it makes each later operation
        // fail.
        const RCPtr<LRegistryKey> key = Key(kDriverKey, root);
        ASSERT_FALSE(key.IsNull());
        VariantEx value;
        EXPECT_EQ(E_FAIL, key->GetValue(u"SoftwarePath", value));
        StringArray names;
        EXPECT_EQ(E_FAIL, key->GetSubKeyNames(names));
        EXPECT_TRUE(key->OpenSubKey(u"Velunar").IsNull());
    }
    VariantEx value;
    EXPECT_EQ(E_FAIL, Key(kDriverKey, REGISTRY_ROOT_CURRENT_USER)->GetValue(u"SoftwarePath", value));
    EXPECT_EQ(E_FAIL, Key(u"Software\\Nobody")->GetValue(u"SoftwarePath", value));
}

TEST_F(RegistryKeyTest, SetRegistryStoreServesNewKeys)
{
    // The previous store is kept so that it can be put back, otherwise later tests would see this
    // fixture's values.
    const std::shared_ptr<IRegistryStore> previous = SetRegistryStore(store);
    const RCPtr<LRegistryKey> key = LRegistryKey::Create(REGISTRY_ROOT_LOCAL_MACHINE, kDriverKey, 1);
    SetRegistryStore(previous);
    const RCPtr<LRegistryKey> later = LRegistryKey::Create(REGISTRY_ROOT_LOCAL_MACHINE, kDriverKey, 1);

    VariantEx value;
    // A key holds on to the store that was current when it was created, so this one still reads
    // the fixture's values after the switch back.
    EXPECT_EQ(S_OK, key->GetValue(u"DeviceInterfaceLib", value));
    EXPECT_EQ(E_FAIL, later->GetValue(u"DeviceInterfaceLib", value));
    // The sub-key inherits the view, the third argument of Create, from its parent.
    EXPECT_EQ(1u, key->OpenSubKey(u"Velunar")->GetView64());
}

TEST_F(RegistryKeyTest, OneKeyServesSeveralThreads)
{
    const RCPtr<LRegistryKey> key = Key(kDriverKey);
    // The threads only count failures, 800 rounds in all, and the test thread checks the sum after
    // joining them.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
            {
                VariantEx value;
                if (key->GetValue(u"SoftwarePath", value) != S_OK || key->OpenSubKey(u"Other").IsNull())
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    // Opens and closes must balance even when four threads use the key at once.
    EXPECT_EQ(0, store->GetOpenCount());
}

} // namespace
