/*
 * Checks that RCPtrMap keys on object identity and holds one reference to each key and value. The
 * tests build small Font keys and FontFile values, run them through Set, Get, Find and Remove, and
 * read the reference counts to see who still holds what. Each count includes the test's own local
 * pointers, so one more RCPtr copy in a test body shifts the expected numbers.
 */
#include "framework/containers/EmptyRCPtr.h"
#include "framework/containers/RCPtrMap.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;

std::u16string Text(const WideString& s)
{
    return std::u16string(s.GetData(), s.GetLength());
}

// Keys with the shape of a font: shared through a virtual base, so the
// LRefCountedObject part does not sit at the object's own address.
class Font : public LTaggableObject
{
public:
    explicit Font(const char* face) : face(face) {}
    WideString ToString() const override { return WideString(face.c_str()); }
    std::string face;
};

class FontFile : public LRefCountedObject
{
public:
    explicit FontFile(int id) : id(id) {}
    int id;
};

using FontMapT = RCPtrMap<Font, FontFile>;

TEST(PointerMapTest, AbsentKeysGiveTheSharedNull)
{
    FontMapT map;
    RCPtr<Font> a(new Font("Arial"));
    RCPtr<Font> b(new Font("Arial"));
    const RCPtr<FontFile>& first = map.Get(a);
    const RCPtr<FontFile>& second = map.Get(b);
    EXPECT_TRUE(first.IsNull());
    // Addresses are compared here, not values: Get returns a reference, and for an absent key it
    // refers to one shared null object.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first, &EmptyRCPtr<FontFile>());
    EXPECT_TRUE(map.Find(a).IsNull());
    EXPECT_FALSE(map.Remove(a));
    EXPECT_EQ(0, map.GetCount());
}

TEST(PointerMapTest, KeysAreObjectsNotContents)
{
    FontMapT map;
    RCPtr<Font> a(new Font("Arial"));
    RCPtr<Font> sameFace(new Font("Arial"));
    RCPtr<FontFile> regular(new FontFile(1));
    RCPtr<FontFile> bold(new FontFile(2));
    EXPECT_TRUE(map.Set(a, regular));
    EXPECT_TRUE(map.Set(sameFace, bold));
    EXPECT_EQ(2, map.GetCount());
    EXPECT_EQ(1, map.Get(a)->id);
    EXPECT_EQ(2, map.Get(sameFace)->id);

    // The key may be given as its shared base.
    const ConstRCPtr<LRefCountedObject> asBase(a);
    ASSERT_FALSE(map.Find(asBase).IsNull());
    EXPECT_EQ(a.Get(), map.Find(asBase)->first.Get());
    // The key is the address of the shared base part.
    const uintptr_t address = reinterpret_cast<uintptr_t>(asBase.Get());
    EXPECT_EQ(a.Get(), map.Find(address, EmptyRCPtr<FontMapT::UserPair>())->first.Get());
}

TEST(PointerMapTest, SettingAgainReplacesThePair)
{
    FontMapT map;
    RCPtr<Font> font(new Font("Verdana"));
    RCPtr<FontFile> first(new FontFile(1));
    RCPtr<FontFile> second(new FontFile(2));

    EXPECT_TRUE(map.Set(font, first));
    EXPECT_EQ(2, font->GetRefCount());  // the pair holds the key
    EXPECT_EQ(2, first->GetRefCount()); // and the value
    EXPECT_FALSE(map.Set(font, second));
    EXPECT_EQ(1, map.GetCount());
    EXPECT_EQ(2, map.Get(font)->id);
    EXPECT_EQ(1, first->GetRefCount()); // the first pair is gone
    // The new pair took its own reference to the key and the old pair gave its reference back, so
    // the count is 2 again and not 3.
    EXPECT_EQ(2, font->GetRefCount());

    // Get points into the stored pair.
    EXPECT_EQ(&map.Find(font)->second, &map.Get(font));
    // The pair takes its text from the key alone; with a null key the text is empty.
    EXPECT_EQ(u"Verdana", Text(map.Find(font)->ToString()));

    EXPECT_TRUE(map.Remove(font));
    EXPECT_FALSE(map.Remove(font));
    EXPECT_EQ(0, map.GetCount());
    EXPECT_EQ(1, font->GetRefCount());
    EXPECT_EQ(1, second->GetRefCount());
}

TEST(PointerMapTest, NullKeyIsAnOrdinaryKey)
{
    FontMapT map;
    RCPtr<FontFile> file(new FontFile(7));
    const RCPtr<Font> none;
    EXPECT_TRUE(map.Set(none, file));
    EXPECT_EQ(7, map.Get(none)->id);
    // A null key counts as address 0 and lands in bucket 0.
    EXPECT_EQ(1, map.GetBucketAt(0).GetCount());
    EXPECT_EQ(u"", Text(map.Find(none)->ToString()));
    EXPECT_TRUE(map.Remove(none));
}

TEST(PointerMapTest, RemoveAllReleasesKeysAndValues)
{
    RCPtr<FontFile> file(new FontFile(3));
    // Declared outside the map's scope, so the keys outlive the map and their counts can still be
    // read after it is gone.
    std::vector<RCPtr<Font>> fonts;
    {
        FontMapT map;
        for (int i = 0; i < 300; ++i)
        {
            fonts.emplace_back(new Font("F"));
            ASSERT_TRUE(map.Set(fonts.back(), file));
        }
        EXPECT_EQ(300, map.GetCount());
        // 300 pairs share the one value, and the local pointer adds one more: 301.
        EXPECT_EQ(301, file->GetRefCount());
        map.RemoveAll();
        EXPECT_EQ(0, map.GetCount());
        EXPECT_EQ(1, file->GetRefCount());
        for (const RCPtr<Font>& font : fonts)
            EXPECT_EQ(1, font->GetRefCount());

        // Destroying the map releases what it still holds.
        map.Set(fonts[0], file);
    }
    EXPECT_EQ(1, file->GetRefCount());
    EXPECT_EQ(1, fonts[0]->GetRefCount());
}

} // namespace
