/*
 * Tests the two sorts of ArrayUtils: Sort orders a range of an array in place, and SortIndecies
 * fills a second array with the indexes of a range in sorted order and leaves the source alone.
 * Tables of ranges check the bounds, including sums that wrap past 2^32, and that a refused call
 * changes nothing. The other tests cover the order of equal keys, several array types and the
 * reference counts of sorted pointers.
 */
#include "framework/objectbase/Array.h"
#include "framework/containers/ArrayBuffer.h"
#include "framework/containers/ArrayUtils.h"
#include "framework/containers/RCPtrArray.h"
#include "framework/containers/SimpleFixedArray.h"
#include "framework/objectbase/RefCountedObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

using IntArray = SV::Array<int32_t>;
using IndexArray = ArrayBuffer<unsigned int>;

// Copies the items into a vector, so that different array types can be compared with one expected
// list.
template <class A>
std::vector<typename A::ItemType> Items(const A& array)
{
    std::vector<typename A::ItemType> items;
    for (int i = 0; i < array.GetCount(); ++i)
        items.push_back(array.GetItem(static_cast<unsigned>(i)));
    return items;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare clamps the length to the text, so a text shorter than the prefix, even an empty one,
    // gives false and does not throw.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The text of the framework's out-of-range exception that f throws ("" when
// it throws none).
std::string FrameworkOutOfRangeText(const std::function<void()>& f)
{
    // Only the framework's own exception type is caught. A plain std::out_of_range passes through
    // and fails the calling test.
    try
    {
        f();
    }
    catch (const Exception<std::out_of_range>& e)
    {
        // The standard base and the framework base must report the same text.
        EXPECT_STREQ(e.what(), static_cast<const ExceptionBase&>(e).What());
        return e.what();
    }
    return "";
}

const auto kAscending = [](int32_t a, int32_t b) { return a < b; };

TEST(SortTest, SortChecksTheRangeWithoutWrapAround)
{
    struct Case
    {
        const char* what;
        uint32_t start;
        uint32_t count;
        bool throws;
        std::vector<int32_t> after;
    };
    // With fewer than two items there is nothing to sort, and Sort accepts any start, even
    // 0xFFFFFFFF. From two items on the range must fit. In 32 bits 1 + 0xFFFFFFFF wraps to 0 and
    // 0xFFFFFFFF + 2 wraps to 1, so a plain test of start + count against 4 would let both
    // through.
    const Case cases[] = {
        {"no items, start beyond the end", 9, 0, false, {5, 3, 4, 1}},
        {"one item, start far beyond the end", 0xFFFFFFFFu, 1, false, {5, 3, 4, 1}},
        {"the whole array", 0, 4, false, {1, 3, 4, 5}},
        {"a range ending at the count", 1, 3, false, {5, 1, 3, 4}},
        {"a range inside", 1, 2, false, {5, 3, 4, 1}},
        {"one past the count", 1, 4, true, {5, 3, 4, 1}},
        {"a count that wraps the sum past 2^32", 1, 0xFFFFFFFFu, true, {5, 3, 4, 1}},
        {"a start near 2^32", 0xFFFFFFFFu, 2, true, {5, 3, 4, 1}},
        {"a start of 2^31", 0x80000000u, 0x80000000u, true, {5, 3, 4, 1}},
    };
    for (const Case& c : cases)
    {
        // A fresh array for each case; when the call throws, the items must still be in this
        // order.
        IntArray array{5, 3, 4, 1};
        const std::string text =
            FrameworkOutOfRangeText([&] { ArrayUtils::Sort(array, c.start, c.count, kAscending); });
        if (c.throws)
            EXPECT_TRUE(StartsWith(text, "Out of Range : SV::ArrayUtils::Sort : ")) << c.what << ": " << text;
        else
            EXPECT_EQ("", text) << c.what;
        EXPECT_EQ(c.after, Items(array)) << c.what;
    }
    IntArray array{2, 1};
    // The range would end at 3 in an array of 2. The exception can also be caught as
    // std::logic_error, the standard base of std::out_of_range.
    EXPECT_THROW(ArrayUtils::Sort(array, 1, 2, kAscending), std::logic_error);
}

TEST(SortTest, SortIsStableForEqualKeys)
{
    struct Child
    {
        int layoutOrder;
        int id;
    };
    // Enough items that an unstable sort would mix equal keys.
    SV::Array<Child> children;
    // The keys run 0, 2, 4, 1, 3 and repeat, so each key occurs 40 times. Ids rise with the
    // position, which lets the check below recognise the original order among equal keys.
    for (int i = 0; i < 200; ++i)
        children.AddItem(Child{(i * 7) % 5, i});
    ArrayUtils::Sort(children, 0, 200, [](const Child& a, const Child& b) { return a.layoutOrder < b.layoutOrder; });
    for (unsigned i = 1; i < 200; ++i)
    {
        const Child& before = children.GetItem(i - 1);
        const Child& after = children.GetItem(i);
        ASSERT_TRUE(before.layoutOrder < after.layoutOrder ||
                    (before.layoutOrder == after.layoutOrder && before.id < after.id))
            << i;
    }
}

TEST(SortTest, SortWorksOnEveryArrayAndKeepsReferenceCounts)
{
    ArrayBuffer<double> numbers;
    for (double v : {2.5, -1.0, 9.0, 0.0})
        numbers.AddItem(v);
    ArrayUtils::Sort(numbers, 0, 4, [](double a, double b) { return a > b; });
    EXPECT_EQ((std::vector<double>{9.0, 2.5, 0.0, -1.0}), Items(numbers));

    SimpleFixedArray<signed char, 8> bytes(5);
    const signed char values[] = {4, -2, 7, 0, 1};
    for (unsigned i = 0; i < 5; ++i)
        bytes.GetData()[i] = values[i];
    // Only positions 1 to 3 are sorted: -2, 7, 0 become -2, 0, 7, while the 4 in front and the 1
    // at the end stay.
    ArrayUtils::Sort(bytes, 1, 3, [](signed char a, signed char b) { return a < b; });
    EXPECT_EQ((std::vector<signed char>{4, -2, 0, 7, 1}), Items(bytes));

    using Holder = LHolder<int>;
    SV::Array<RCPtr<Holder>> holders;
    for (int v : {3, 1, 2})
        holders.AddItem(Holder::Create(v));
    ArrayUtils::Sort(holders, 0, 3, [](const RCPtr<Holder>& a, const RCPtr<Holder>& b) { return a->Get() < b->Get(); });
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i + 1, holders.GetItem(static_cast<unsigned>(i))->Get());
        // Still 1 after the sort: whatever copies it made while moving the pointers are gone
        // again.
        EXPECT_EQ(1, holders.GetItem(static_cast<unsigned>(i))->GetRefCount());
    }

    // A list of shared objects has two array views; the item type picks one.
    RCPtrArray<Holder> list;
    std::vector<RCPtr<Holder>> kept;
    for (int v : {5, 2, 8, 1, 9, 3, 7, 4, 6, 0, 12, 11, 10, 15, 14, 13, 16})
    {
        kept.push_back(Holder::Create(v));
        list.AddItem(kept.back());
    }
    // The item type is given explicitly because it cannot be deduced from a list with two array
    // views.
    ArrayUtils::Sort<RCPtr<Holder>>(list, 0, 17,
                                    [](const RCPtr<Holder>& a, const RCPtr<Holder>& b) { return a->Get() < b->Get(); });
    for (int i = 0; i < 17; ++i)
    {
        // The values are 0 to 16, each once, so after sorting every value equals its position.
        EXPECT_EQ(i, list.GetItem(static_cast<unsigned>(i))->Get());
        // One reference from the list and one from kept.
        EXPECT_EQ(2, list.GetItem(static_cast<unsigned>(i))->GetRefCount());
    }
}

TEST(SortTest, SortIndeciesChecksTheRangeFirst)
{
    const IntArray keys{5, 3, 4};
    // The comparison receives indexes into keys, not items, and looks the items up itself.
    auto byKey = [&](unsigned a, unsigned b) { return keys.GetItem(a) < keys.GetItem(b); };
    struct Case
    {
        const char* what;
        uint32_t start;
        uint32_t count;
        bool throws;
        std::vector<unsigned> after;
    };
    // Unlike Sort, the start is checked even when the count is 0: start 3 is accepted and empties
    // the index array, start 4 throws. The results are positions in the whole source array, so
    // start 1 with count 2 gives 1 and 2, not 0 and 1.
    const Case cases[] = {
        {"no entries at the count", 3, 0, false, {}},
        {"no entries one past the count", 4, 0, true, {9, 9}},
        {"one entry", 2, 1, false, {2}},
        {"the whole array", 0, 3, false, {1, 2, 0}},
        {"a range", 1, 2, false, {1, 2}},
        {"one past the count", 2, 2, true, {9, 9}},
        {"a count that wraps the sum past 2^32", 2, 0xFFFFFFFFu, true, {9, 9}},
        {"a start near 2^32", 0xFFFFFFFFu, 1, true, {9, 9}},
    };
    for (const Case& c : cases)
    {
        IndexArray indexes;
        // The two 9s are old content. A successful call replaces them and sets the new length; a
        // refused one must leave both.
        indexes.AddItem(9);
        indexes.AddItem(9);
        const std::string text =
            FrameworkOutOfRangeText([&] { ArrayUtils::SortIndecies(indexes, keys, c.start, c.count, byKey); });
        if (c.throws)
            EXPECT_TRUE(StartsWith(text, "Out of Range : SV::ArrayUtils::SortIndecies : ")) << c.what << ": " << text;
        else
            EXPECT_EQ("", text) << c.what;
        EXPECT_EQ(c.after, Items(indexes)) << c.what;
    }

    // An index array that cannot hold the count is refused before it changes.
    SimpleFixedArray<unsigned int, 2> small(1);
    small.GetData()[0] = 7;
    // The range 0 to 3 is valid for keys, so the refusal comes from the index array alone: it has
    // room for 2 entries and would need 3.
    EXPECT_TRUE(StartsWith(FrameworkOutOfRangeText([&] { ArrayUtils::SortIndecies(small, keys, 0, 3, byKey); }),
                           "Out of Range : SV::ArrayUtils::SortIndecies : "));
    EXPECT_EQ((std::vector<unsigned>{7}), Items(small));
}

TEST(SortTest, SortIndeciesLeavesTheArrayAndOrdersLikeAStableSort)
{
    // All keys equal: the indexes stay in order.
    const IntArray same{4, 4, 4, 4, 4};
    IndexArray indexes;
    // This comparison has no tie-break of its own, so the rising order of the indexes must come
    // from SortIndecies.
    ArrayUtils::SortIndecies(indexes, same, 0, 5, [&](unsigned a, unsigned b) {
        return same.GetItem(a) < same.GetItem(b);
    });
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2, 3, 4}), Items(indexes));

    // Flagged children first, then the smaller key, then the smaller index.
    struct Child
    {
        bool flagged;
        int key;
    };
    SV::Array<Child> children;
    for (const Child& c : {Child{false, 2}, Child{true, 5}, Child{false, 1}, Child{true, 5}, Child{false, 2}})
        children.AddItem(c);
    // Seven old entries for a result of five: the array must shrink to the count, not just have
    // its front overwritten.
    SV::Array<unsigned int> order{42, 42, 42, 42, 42, 42, 42};
    ArrayUtils::SortIndecies(order, children, 0, 5, [&](unsigned a, unsigned b) {
        const Child& x = children.GetItem(a);
        const Child& y = children.GetItem(b);
        if (x.flagged != y.flagged)
            return x.flagged;
        if (x.key != y.key)
            return x.key < y.key;
        return a < b;
    });
    // Children 1 and 3 are flagged and tie on key 5, so the smaller index leads. Then come child 2
    // with key 1 and children 0 and 4, which tie on key 2.
    EXPECT_EQ((std::vector<unsigned>{1, 3, 2, 0, 4}), Items(order));
    EXPECT_EQ(5, children.GetCount());
    // Child 0 still has key 2, so the source array was not reordered.
    EXPECT_EQ(2, children.GetItem(0).key);
}

} // namespace
