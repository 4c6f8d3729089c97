/*
 * Checks the container instances in two ways. The explicit instantiations make the compiler build
 * the members of each listed class, so an error in a body that no test calls still breaks the
 * build. The tests then use the containers at run time: the text thrown for a bad index, zero
 * filling on growth, positions as addresses, shared null pointers and the figures of an object
 * pool. Each test makes its own containers, but the pool belongs to its class, so live objects are
 * compared with a reading taken first.
 */
#include "framework/containers/ContainerInstances.h"
#include "framework/containers/EmptyRCPtr.h"
#include "framework/containers/ObjectPools.h"
#include "framework/objectbase/Locks.h"
#include "framework/runtime/Geometry.h"
#include "framework/runtime/NotificationDistributor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace SV;

// Every member of the instances over classes that exist so far compiles.
template class SV::ConstRCPtrArray<LEvent, 1, 0>;
template class SV::RCPtrArray<LEvent, 1, 0>;
template class SV::ConstRCPtrArray<LNotificationDistributor, 1, 0>;
template class SV::RCPtrArray<LNotificationDistributor, 1, 0>;
template class SV::ConstRCPtrArray<LNotificationDistributor::LNotificationRegisteredClientInfo, 1, 0>;
template class SV::RCPtrArray<LNotificationDistributor::LNotificationRegisteredClientInfo, 1, 0>;
template class SV::ConstRCPtrArray<LTaggableObject, 1, 0>;
template class SV::RCPtrArray<LTaggableObject, 1, 0>;
template class SV::ArrayBuffer<float, 1, 0>;
template class SV::ArrayBuffer<bool, 1, 0>;
template class SV::ArrayBuffer<signed char, 1, 0>;
template class SV::ArrayBufferM<signed char, 4>;
template class SV::SimpleFixedArray<signed char, 8>;
template class SV::ArrayBuffer<uint32_t, 1, 0, 1, 8>;
template class SV::ArrayBuffer<double, 1, 0, 1, 8>;
template class SV::Array<RectT<int32_t>>;
template class SV::Array<RectT<float>>;
template class SV::Array<StringTableEntry>;

namespace SV_TEST_LOCAL
{

// The message of RemoveItem past the end, through the const view and through
// the list itself.
template <class T>
std::vector<std::string> OutOfRangeTexts()
{
    // The list is empty, so index 0 already equals the count and both calls must throw. A call
    // that returns adds no text, and the caller's size check then stops before it indexes the
    // vector.
    ObjectList<T> list;
    std::vector<std::string> texts;
    try
    {
        ConstRCPtr<T> out;
        // The cast picks the RemoveItem of the const view, which hands out a ConstRCPtr and names
        // ConstRCPtrArray in its message; the second call goes to the list's own one.
        static_cast<ConstObjectList<T>&>(list).RemoveItem(0, out);
    }
    catch (const std::out_of_range& e)
    {
        texts.push_back(e.what());
    }
    try
    {
        RCPtr<T> out;
        list.RemoveItem(0, out);
    }
    catch (const std::out_of_range& e)
    {
        texts.push_back(e.what());
    }
    return texts;
}

std::string Expected(const char* array, const char* item)
{
    return std::string("Out of Range : SV::") + array + "<class SV::" + item + ",1,0>::RemoveItem : ";
}

TEST(ContainerInstancesTest, OutOfRangeTextsNameTheInstance)
{
    struct Case
    {
        const char* item;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"LEvent", OutOfRangeTexts<LEvent>()},
        {"LNotificationDistributor", OutOfRangeTexts<LNotificationDistributor>()},
        {"LNotificationDistributor::LNotificationRegisteredClientInfo",
         OutOfRangeTexts<LNotificationDistributor::LNotificationRegisteredClientInfo>()},
        {"LTaggableObject", OutOfRangeTexts<LTaggableObject>()},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(2u, c.texts.size()) << c.item;
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // text begins with the expected prefix.
        EXPECT_EQ(0u, c.texts[0].rfind(Expected("ConstRCPtrArray", c.item), 0)) << c.texts[0];
        EXPECT_EQ(0u, c.texts[1].rfind(Expected("RCPtrArray", c.item), 0)) << c.texts[1];
        EXPECT_NE(std::string::npos, c.texts[1].find(" : Line ")) << c.texts[1];
    }
}

TEST(ContainerInstancesTest, VertexBufferGrowsWithZerosAndKeepsItsItems)
{
    VertexBuffer vertices;
    ASSERT_EQ(12, vertices.SetCount(12));
    for (unsigned i = 0; i < 12; ++i)
        vertices.GetItem(i) = 1.5 * (i + 1);
    ASSERT_EQ(30, vertices.SetCount(30));
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(1.5 * (i + 1), vertices.GetItem(i));
    for (unsigned i = 12; i < 30; ++i)
        EXPECT_EQ(0.0, vertices.GetItem(i)) << i;
    // Marks items 12 to 29 so that stale storage shows: after shrinking to 12 and growing to 13,
    // item 12 would read -1 if growth did not clear it.
    for (unsigned i = 12; i < 30; ++i)
        vertices.GetItem(i) = -1.0;
    ASSERT_EQ(12, vertices.SetCount(12));
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(1.5 * (i + 1), vertices.GetItem(i));
    // Growing again opens zeros, not the old values.
    ASSERT_EQ(13, vertices.SetCount(13));
    EXPECT_EQ(0.0, vertices.GetItem(12));
}

TEST(ContainerInstancesTest, RecordArraysAndByteArraysAnswerTheirOwnWay)
{
    static_assert(sizeof(RectT<float>) == 16 && sizeof(RectT<int32_t>) == 16);
    RectFArray rects;
    ASSERT_EQ(3, rects.InsertItems(0, 3));
    // Positions are compared as integers, as the reverse end lies one 16-byte record before the
    // storage. With three records the last is at 2 * 16 = 32 and the end at 3 * 16 = 48.
    const uintptr_t data = reinterpret_cast<uintptr_t>(rects.GetData());
    EXPECT_EQ(data - 16, rects.GetREndPosition());
    EXPECT_EQ(data + 48, rects.GetEndPosition());
    EXPECT_EQ(data + 32, rects.GetLastPosition());
    // A vector-based array refuses an empty removal at the count.
    EXPECT_EQ(E_INVALIDARG, rects.RemoveItems(3, 0));

    SignedByteArray bytes;
    ASSERT_EQ(3, bytes.SetCount(3));
    // The same call that the record array refuses succeeds here and returns the unchanged count,
    // 3.
    EXPECT_EQ(3, bytes.RemoveItems(3, 0));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.GetData()) - 1, bytes.GetREndPosition());
    EXPECT_EQ(E_INVALIDARG, bytes.InsertItems(4, 1));
}

TEST(ContainerInstancesTest, EmptyPointersAreSharedAndNull)
{
    const RCPtr<LEvent>& a = EmptyRCPtr<LEvent>();
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(&a, &EmptyRCPtr<LEvent>());
    EXPECT_NE(static_cast<const void*>(&a), static_cast<const void*>(&EmptyRCPtr<LTaggableObject>()));
    // Usable as the out value of an empty list.
    ObjectList<LEvent> events;
    // A copy, so a list that wrote to its out value could not change the shared empty pointer.
    RCPtr<LEvent> out = EmptyRCPtr<LEvent>();
    EXPECT_EQ(E_FAIL, events.RemoveLastItem(out));
    EXPECT_TRUE(EmptyRCPtr<LEvent>().IsNull());
}

class PooledParam : public virtual LRefCountedObject, public ControlParamPooled<PooledParam>
{
public:
    int value = 0;
};

TEST(ContainerInstancesTest, PoolFiguresCountLiveObjects)
{
    const PoolFigures before = GetPoolFigures<PooledParam>();
    {
        RCPtr<PooledParam> a(new PooledParam());
        RCPtr<PooledParam> b(new PooledParam());
        const PoolFigures during = GetPoolFigures<PooledParam>();
        EXPECT_EQ(before.live + 2, during.live);
        EXPECT_EQ(during.blocks - during.free, during.live);
    }
    const PoolFigures after = GetPoolFigures<PooledParam>();
    EXPECT_EQ(before.live, after.live);
    // Releasing the objects lowers the live count but not the number of blocks: both stay in the
    // pool for later allocations.
    EXPECT_GE(after.blocks, 2u);
    EXPECT_FALSE(PooledParam::GetPool().IsThreadSafe());
}

} // namespace
