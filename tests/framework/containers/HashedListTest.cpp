/*
 * Tests HashedList, a table that reads the key out of each stored value through one function and
 * picks the bucket with another, both given as template arguments. Set returns true for a new pair
 * and false when it replaced the value of an equal key; Find returns a reference, either to the
 * stored value or to the caller's fallback. The value types cover counted pointers, plain records,
 * keys that hold a reference and values whose copy can throw. Reference counts and bucket order
 * show what the table really holds.
 */
#include "framework/containers/HashedList.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

std::u16string Text(const WideString& s)
{
    return std::u16string(s.GetData(), s.GetLength());
}

// A counted value that carries its own integer key.
class Item : public LRefCountedObject
{
public:
    explicit Item(int32_t key, std::function<void()> onDestroy = nullptr) : key(key), mOnDestroy(std::move(onDestroy))
    {
    }
    ~Item() override
    {
        if (mOnDestroy)
            mOnDestroy();
    }
    int32_t key;

private:
    std::function<void()> mOnDestroy;
};

// The table reads the key through the pointer, so an item handed to Set must not be null.
int32_t ItemKey(const RCPtr<Item>& item)
{
    return item->key;
}

using ItemTable = HashedList<RCPtr<Item>, int32_t, &ItemKey, 8, &GetBits<8, 4, int32_t>>;

// A record stored by value, keyed by its first member (the glyph table).
struct Glyph
{
    long id;
    int advance;
};

long GlyphId(const Glyph& glyph)
{
    return glyph.id;
}

using GlyphTable = HashedList<Glyph, long, &GlyphId, 8, &GetBits<8, 0, long>>;

// A key that holds a reference (the GDI bitmap descriptor): equal when the
// object, width and height are all equal; bucket from the object's address.
class Bitmap : public LRefCountedObject
{
};

struct Descriptor
{
    ConstRCPtr<Bitmap> bitmap;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const Descriptor& other) const
    {
        return bitmap == other.bitmap && width == other.width && height == other.height;
    }
};

struct DescribedEntry
{
    Descriptor key;
    int payload;
};

Descriptor DescriptorOf(const DescribedEntry& entry)
{
    return entry.key;
}

// Uses bits 4 to 11 of the bitmap's address and leaves out the size, so descriptors of one bitmap
// always share a bucket and operator== has to tell them apart. Equal descriptors still get equal
// buckets, as a lookup needs.
unsigned DescriptorBits(const Descriptor& key)
{
    return GetBits<8, 4, uintptr_t>(reinterpret_cast<uintptr_t>(key.bitmap.Get()));
}

using DescriptorTable = HashedList<DescribedEntry, Descriptor, &DescriptorOf, 8, &DescriptorBits>;

template <class Table>
std::vector<typename Table::KeyType> KeysInBucket(const Table& table, unsigned bucket)
{
    std::vector<typename Table::KeyType> keys;
    const auto& items = table.GetBucketAt(bucket);
    for (int i = 0; i < items.GetCount(); ++i)
        keys.push_back(items.GetItem(static_cast<unsigned>(i))->first);
    return keys;
}

TEST(HashedListTest, BucketsComeFromTheChosenKeyBits)
{
    // Glyph ids use the low 8 bits, integer and address keys bits 4 to 11.
    EXPECT_EQ(1u, (GetBits<8, 0, long>(0x101)));
    EXPECT_EQ(1u, (GetBits<8, 0, long>(0x201)));
    struct Case
    {
        int32_t key;
        unsigned bucket;
    };
    // The low four bits are dropped and the next eight kept. 16 + 4096 is 0x1010, which shifts to
    // 0x101 and leaves 1, the bucket of 16; -16 is 0xFFFFFFF0 and gives 0xFF, so a negative key
    // still yields a valid index.
    const Case cases[] = {{16, 1}, {32, 2}, {15, 0}, {16 + 4096, 1}, {-16, 0xFF}, {0x7FFFFFF0, 0xFF}, {INT32_MIN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.bucket, (GetBits<8, 4, int32_t>(c.key))) << c.key;
    EXPECT_EQ(0x67u, (GetBits<8, 4, uintptr_t>(uintptr_t{0x12345678})));
    EXPECT_EQ(0x67u, (GetBits<8, 4, uintptr_t>(~uintptr_t{0xFFF} | uintptr_t{0x678})));
}

TEST(HashedListTest, SetFindAndReplace)
{
    ItemTable table;
    const RCPtr<Item> fallback;
    // An empty table answers with the very fallback passed.
    EXPECT_EQ(&fallback, &table.Find(5, fallback));

    RCPtr<Item> first(new Item(5));
    EXPECT_TRUE(table.Set(first));
    EXPECT_EQ(1, table.GetCount());
    EXPECT_EQ(2, first->GetRefCount()); // ours and the pair's
    EXPECT_EQ(first.Get(), table.Find(5, fallback).Get());
    EXPECT_EQ(&fallback, &table.Find(6, fallback));
    EXPECT_EQ(&fallback, &table.Find(5 + 4096, fallback)); // same bucket, other key

    // The same key again: the pair keeps its place and takes the new value.
    RCPtr<Item> second(new Item(5));
    EXPECT_FALSE(table.Set(second));
    EXPECT_EQ(1, table.GetCount());
    EXPECT_EQ(second.Get(), table.Find(5, fallback).Get());
    EXPECT_EQ(1, first->GetRefCount());
    EXPECT_EQ(2, second->GetRefCount());

    // Setting the stored value again changes nothing.
    EXPECT_FALSE(table.Set(table.Find(5, fallback)));
    EXPECT_EQ(2, second->GetRefCount());
}

TEST(HashedListTest, RemoveKeepsTheOrderOfTheBucket)
{
    ItemTable table;
    // Multiples of 4096 touch only bits from 12 up, so all three keys land in bucket 1 and their
    // order can be seen.
    const int32_t keys[] = {16, 16 + 4096, 16 + 8192};
    std::vector<RCPtr<Item>> items;
    for (int32_t key : keys)
    {
        items.emplace_back(new Item(key));
        EXPECT_TRUE(table.Set(items.back()));
    }
    EXPECT_EQ((std::vector<int32_t>{16, 16 + 4096, 16 + 8192}), KeysInBucket(table, 1));

    // Two kinds of miss: 48 belongs to bucket 3, which is empty, while the other key falls into
    // bucket 1 among pairs with different keys.
    EXPECT_FALSE(table.Remove(48));
    EXPECT_FALSE(table.Remove(16 + 3 * 4096));
    EXPECT_EQ(3, table.GetCount());

    EXPECT_TRUE(table.Remove(16 + 4096));
    EXPECT_EQ(2, table.GetCount());
    EXPECT_EQ(1, items[1]->GetRefCount()); // the pair is gone
    EXPECT_EQ((std::vector<int32_t>{16, 16 + 8192}), KeysInBucket(table, 1));
    EXPECT_FALSE(table.Remove(16 + 4096));

    // A new pair goes to the end of its bucket.
    EXPECT_TRUE(table.Set(items[1]));
    EXPECT_EQ((std::vector<int32_t>{16, 16 + 8192, 16 + 4096}), KeysInBucket(table, 1));
}

TEST(HashedListTest, RemoveLeavesTheTableConsistentWhileTheValueGoes)
{
    ItemTable table;
    // Both variables start with values the checks reject, so the test also fails if the callback
    // never runs.
    int countSeen = -1;
    bool foundWhileGoing = true;
    // The temporary pointer is gone after this statement, leaving the table with the only
    // reference. Remove therefore destroys the item, and its callback looks at the table in the
    // middle of that call.
    table.Set(RCPtr<Item>(new Item(7, [&] {
        countSeen = table.GetCount();
        // The temporary fallback lives only until the end of this statement, so Get must be called
        // on the returned reference at once.
        foundWhileGoing = table.Find(7, RCPtr<Item>()).Get() != nullptr;
    })));
    EXPECT_TRUE(table.Remove(7));
    EXPECT_EQ(0, countSeen);
    EXPECT_FALSE(foundWhileGoing);
}

TEST(HashedListTest, GlyphIdsSharingABucketStayTwoPairs)
{
    GlyphTable glyphs;
    EXPECT_TRUE(glyphs.Set(Glyph{0x101, 10}));
    EXPECT_TRUE(glyphs.Set(Glyph{0x201, 20}));
    EXPECT_EQ(2, glyphs.GetCount());
    EXPECT_EQ((std::vector<long>{0x101, 0x201}), KeysInBucket(glyphs, 1));
    const Glyph none{0, -1};
    EXPECT_EQ(10, glyphs.Find(0x101, none).advance);
    EXPECT_EQ(20, glyphs.Find(0x201, none).advance);

    // The pair's text is the key type's name, whatever the key.
    EXPECT_EQ(u"long", Text(glyphs.GetBucketAt(1).GetItem(0)->ToString()));
    ItemTable items;
    items.Set(RCPtr<Item>(new Item(-123456)));
    EXPECT_EQ(u"int", Text(items.GetBucketAt(GetBits<8, 4, int32_t>(-123456)).GetItem(0)->ToString()));
}

TEST(HashedListTest, RemoveAllReleasesEveryPair)
{
    ItemTable table;
    std::vector<RCPtr<Item>> items;
    // Makes 400 keys from -600 to 597, spread over 76 buckets with up to six pairs in one, so
    // RemoveAll meets both filled and empty buckets.
    for (int32_t key = -600; key < 600; key += 3)
    {
        items.emplace_back(new Item(key));
        ASSERT_TRUE(table.Set(items.back()));
    }
    EXPECT_EQ(static_cast<int32_t>(items.size()), table.GetCount());
    table.RemoveAll();
    EXPECT_EQ(0, table.GetCount());
    for (const RCPtr<Item>& item : items)
        EXPECT_EQ(1, item->GetRefCount());
    for (unsigned b = 0; b < ItemTable::kBucketCount; ++b)
        EXPECT_EQ(0, table.GetBucketAt(b).GetCount());

    EXPECT_TRUE(table.Set(items[0]));
    EXPECT_EQ(1, table.GetCount());
}

TEST(HashedListTest, DescriptorKeysCompareEveryField)
{
    RCPtr<Bitmap> bitmap(new Bitmap());
    {
        DescriptorTable table;
        const DescribedEntry tall{{bitmap, 10, 40}, 1};
        const DescribedEntry flat{{bitmap, 10, 20}, 2};
        EXPECT_TRUE(table.Set(tall));
        EXPECT_TRUE(table.Set(flat));
        EXPECT_EQ(2, table.GetCount());
        const unsigned bucket = DescriptorTable::GetBucketIndex(tall.key);
        EXPECT_EQ(2, table.GetBucketAt(bucket).GetCount());
        // Each pair holds two references to the bitmap: its key and the
        // key inside its value.
        EXPECT_EQ(7, bitmap->GetRefCount());

        const DescribedEntry none{{}, 0};
        EXPECT_EQ(2, table.Find(Descriptor{bitmap, 10, 20}, none).payload);
        EXPECT_EQ(0, table.Find(Descriptor{bitmap, 20, 10}, none).payload);
        EXPECT_TRUE(table.Remove(Descriptor{bitmap, 10, 40}));
        EXPECT_EQ(5, bitmap->GetRefCount());
    }
    EXPECT_EQ(1, bitmap->GetRefCount());
}

// A value whose copy can be made to fail.
struct Fragile
{
    static bool failCopies;
    int32_t key = 0;
    Fragile(int32_t k) : key(k) {}
    // Declaring this constructor leaves the class without a move constructor, so storing a
    // temporary also copies and can throw. Assignment does not look at the flag.
    Fragile(const Fragile& other) : key(other.key)
    {
        if (failCopies)
            throw std::runtime_error("no copy");
    }
    Fragile& operator=(const Fragile&) = default;
};
bool Fragile::failCopies = false;

int32_t FragileKey(const Fragile& value)
{
    return value.key;
}

TEST(HashedListTest, AFailedInsertionChangesNothing)
{
    HashedList<Fragile, int32_t, &FragileKey, 8, &GetBits<8, 4, int32_t>> table;
    ASSERT_TRUE(table.Set(Fragile(1)));
    Fragile::failCopies = true;
    // Keys 1 and 2 both fall into bucket 0, so the copy fails while the bucket already holds a
    // pair.
    EXPECT_THROW(table.Set(Fragile(2)), std::runtime_error);
    // EXPECT_THROW does not end the test, so the flag is cleared even when the check fails; the
    // insertion below needs working copies.
    Fragile::failCopies = false;
    EXPECT_EQ(1, table.GetCount());
    const Fragile none(-1);
    EXPECT_EQ(-1, table.Find(2, none).key);
    EXPECT_TRUE(table.Set(Fragile(2)));
    EXPECT_EQ(2, table.GetCount());
}

} // namespace
