/*
 * Exercises arrays of plain values in three set-ups: exact-fit storage, storage that grows in
 * steps and keeps spare room, and storage inside the object that moves to the heap when it gets
 * too long. Case tables and short scenarios pin down result codes, contents and byte capacities,
 * with Items and SetItems carrying contents between an array and a std::vector. Resizing results
 * share one int: the count or S_OK on success, an error code on failure. The last test runs seeded
 * random operations on an array and a std::vector side by side and compares them after each step.
 */
#include "framework/containers/ArrayBuffer.h"
#include "framework/objectbase/Buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

using UIntArray = ArrayBuffer<unsigned int>;
using PoolArray = ArrayBuffer<unsigned int, 4, 1600>;
using MessageBytes = ArrayBufferM<signed char, 4, 1, 0>;

// Copies the items out one by one through GetItem, so it works the same for inline, heap and bool
// storage and lets a test compare the whole contents at once.
template <class A>
std::vector<typename A::ItemType> Items(const A& array)
{
    std::vector<typename A::ItemType> items;
    for (int i = 0; i < array.GetCount(); ++i)
        items.push_back(array.GetItem(static_cast<unsigned>(i)));
    return items;
}

// Sets the count first because GetItem needs the slot to exist, then overwrites each slot. Earlier
// contents do not matter, so one array can be reset between cases.
template <class A>
void SetItems(A& array, const std::vector<typename A::ItemType>& items)
{
    array.SetCount(static_cast<unsigned>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        array.GetItem(static_cast<unsigned>(i)) = items[i];
}

// Views the array as its IBuffer base. For an inline array the two views differ: the array counts
// its inline items while the base reports size 0 and a null block.
const IBuffer& HeapBuffer(const IBuffer& array)
{
    return array;
}

TEST(PlainDataArrayTest, NewArrayIsEmptyWithoutABlock)
{
    UIntArray array;
    EXPECT_EQ(0, array.GetCount());
    EXPECT_EQ(nullptr, array.GetData());
    EXPECT_EQ(0u, array.GetCapacity());
    EXPECT_EQ(0u, array.GetFirstPosition());
    EXPECT_EQ(0u, array.GetREndPosition());
    // Counts are returned as int, which fits a ceiling of INT_MAX.
    EXPECT_EQ(INT_MAX, array.GetMaxCount());
}

TEST(PlainDataArrayTest, SetCountZeroesNewItemsAndSetCountRawDoesNot)
{
    UIntArray array;
    EXPECT_EQ(3, array.SetCount(3));
    EXPECT_EQ((std::vector<unsigned>{0, 0, 0}), Items(array));
    array.GetItem(0) = 11;
    array.GetItem(1) = 12;
    // The raw variant promises nothing about the value of new items, so just the count is checked
    // here, and the array shrinks to the two known items before contents are compared.
    EXPECT_EQ(5, array.SetCountRaw(5));
    EXPECT_EQ(5, array.GetCount());
    EXPECT_EQ(2, array.SetCount(2));
    EXPECT_EQ((std::vector<unsigned>{11, 12}), Items(array));
    // The buffer sees the same storage as bytes.
    EXPECT_EQ(8u, array.GetSize());
    EXPECT_EQ(reinterpret_cast<char*>(array.GetData()), HeapBuffer(array).GetData());
    // Growing again zeroes what was left behind.
    array.SetCountRaw(4);
    // The 99 is dropped by shrinking to 3. Growing to 4 may reuse the same memory, so without
    // zeroing the old 99 would reappear in slot 3.
    array.GetItem(3) = 99;
    array.SetCount(3);
    EXPECT_EQ(4, array.SetCount(4));
    EXPECT_EQ(0u, array.GetItem(3));
}

TEST(PlainDataArrayTest, ResizingOperationsAndTheirResults)
{
    // One operation with its expected result and contents. The large numbers target 32-bit
    // wrap-around: 0x40000000 items of 4 bytes make exactly 2^32 bytes, which wraps to 0, and
    // removing 0xFFFFFFFF items at index 1 has an end that also wraps to 0. A count of zero
    // succeeds before the index is looked at, so InsertItems(9, 0) returns 3.
    struct Case
    {
        const char* what;
        std::function<int(UIntArray&)> op;
        // The new count for resizing calls, S_OK for SwapItems and RemoveAll, or the error code.
        int result;
        // A failing case lists 7, 8, 9 again, since a refused operation must leave the items
        // alone.
        std::vector<unsigned> after;
    };
    // Every case starts from [7, 8, 9].
    const std::vector<Case> cases = {
        {"InsertItems in the middle", [](UIntArray& a) { return a.InsertItems(1, 2); }, 5, {7, 0, 0, 8, 9}},
        {"InsertItems at the count", [](UIntArray& a) { return a.InsertItems(3, 1); }, 4, {7, 8, 9, 0}},
        {"InsertItems past the count", [](UIntArray& a) { return a.InsertItems(4, 1); }, E_INVALIDARG, {7, 8, 9}},
        {"InsertItems of none", [](UIntArray& a) { return a.InsertItems(2, 0); }, 3, {7, 8, 9}},
        {"InsertItems of none past the count", [](UIntArray& a) { return a.InsertItems(9, 0); }, 3, {7, 8, 9}},
        {"InsertItems whose bytes pass 2^32", [](UIntArray& a) { return a.InsertItems(0, 0x40000000u); }, E_FAIL,
         {7, 8, 9}},
        {"InsertItems of a count near 2^32", [](UIntArray& a) { return a.InsertItems(1, 0xFFFFFFFFu); }, E_FAIL,
         {7, 8, 9}},
        {"InsertItems at an index near 2^32", [](UIntArray& a) { return a.InsertItems(0xFFFFFFFFu, 1); },
         E_INVALIDARG, {7, 8, 9}},
        {"RemoveItems in the middle", [](UIntArray& a) { return a.RemoveItems(1, 1); }, 2, {7, 9}},
        {"RemoveItems at the start", [](UIntArray& a) { return a.RemoveItems(0, 2); }, 1, {9}},
        {"RemoveItems past the end", [](UIntArray& a) { return a.RemoveItems(2, 2); }, E_INVALIDARG, {7, 8, 9}},
        {"RemoveItems of none at the count", [](UIntArray& a) { return a.RemoveItems(3, 0); }, 3, {7, 8, 9}},
        {"RemoveItems whose end wraps past 2^32", [](UIntArray& a) { return a.RemoveItems(1, 0xFFFFFFFFu); },
         E_INVALIDARG, {7, 8, 9}},
        {"RemoveItems at an index near 2^32", [](UIntArray& a) { return a.RemoveItems(0xFFFFFFFFu, 2); },
         E_INVALIDARG, {7, 8, 9}},
        {"SetCount whose bytes pass 2^32", [](UIntArray& a) { return a.SetCount(0x40000000u); }, E_FAIL, {7, 8, 9}},
        {"SetCountRaw near 2^32", [](UIntArray& a) { return a.SetCountRaw(0xFFFFFFFFu); }, E_FAIL, {7, 8, 9}},
        {"InsertItem returns the new count", [](UIntArray& a) { return a.InsertItem(0, 5); }, 4, {5, 7, 8, 9}},
        {"AddItem returns the new count", [](UIntArray& a) { return a.AddItem(5); }, 4, {7, 8, 9, 5}},
        {"InsertItem of one of its own items", [](UIntArray& a) { return a.InsertItem(0, a.GetItem(2)); }, 4,
         {9, 7, 8, 9}},
        {"SwapItems", [](UIntArray& a) { return a.SwapItems(2, 0); }, S_OK, {9, 8, 7}},
        {"SwapItems at the count", [](UIntArray& a) { return a.SwapItems(0, 3); }, E_INVALIDARG, {7, 8, 9}},
        {"Append of itself", [](UIntArray& a) { return a.Append(a); }, 6, {7, 8, 9, 7, 8, 9}},
        {"Assign from itself keeps the items", [](UIntArray& a) { return a.Assign(a); }, 3, {7, 8, 9}},
        {"RemoveAll", [](UIntArray& a) { return a.RemoveAll(); }, S_OK, {}},
    };
    for (const Case& c : cases)
    {
        // A fresh array per case keeps one case's changes out of the next.
        UIntArray array;
        SetItems(array, {7, 8, 9});
        EXPECT_EQ(c.result, c.op(array)) << c.what;
        EXPECT_EQ(c.after, Items(array)) << c.what;
    }
}

TEST(PlainDataArrayTest, RemoveItemWithABadIndexChangesNothing)
{
    UIntArray array;
    SetItems(array, {7, 8, 9});
    // A sentinel: a refused removal must not write to the out parameter.
    unsigned out = 42;
    // The first index equals the count, the second turns negative when read as int, and the third
    // is what an unsigned count of 0 minus 1 gives.
    for (unsigned index : {3u, 0x80000000u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(E_INVALIDARG, array.RemoveItem(index, out)) << index;
        EXPECT_EQ(42u, out);
        EXPECT_EQ((std::vector<unsigned>{7, 8, 9}), Items(array));
    }
    EXPECT_EQ(2, array.RemoveItem(1, out));
    EXPECT_EQ(8u, out);

    UIntArray empty;
    // Removing the last item of an empty array is reported as a bad index, and out still holds the
    // 8 from the removal above.
    EXPECT_EQ(E_INVALIDARG, empty.RemoveLastItem(out));
    EXPECT_EQ(8u, out);
}

TEST(PlainDataArrayTest, PoolArraysKeepSpareRoom)
{
    // Growth by 4 items (16 bytes), up to 1600 spare items kept.
    PoolArray pool;
    pool.SetCount(1);
    EXPECT_EQ(16u, pool.GetCapacity());
    pool.SetCount(5);
    // Five items round up to two steps of 4, so 8 slots of 4 bytes give 32.
    EXPECT_EQ(32u, pool.GetCapacity());
    pool.SetCount(1000);
    const unsigned capacity = pool.GetCapacity();
    pool.SetCount(0);
    // Emptying leaves 1000 or so spare items, below the limit of 1600, so the block stays for
    // reuse.
    EXPECT_EQ(capacity, pool.GetCapacity());
    EXPECT_EQ(0, pool.GetCount());

    // The other arrays hold exactly their count.
    ArrayBuffer<double> vertices;
    vertices.SetCount(3);
    EXPECT_EQ(24u, vertices.GetCapacity());
    vertices.SetCount(2);
    // With no spare room allowed, dropping one double gives its 8 bytes back at once.
    EXPECT_EQ(16u, vertices.GetCapacity());

    ArrayBuffer<bool> flags;
    flags.SetCount(3);
    flags.GetItem(1) = true;
    EXPECT_EQ((std::vector<bool>{false, true, false}), Items(flags));
}

TEST(PlainDataArrayTest, CopiesAreIndependent)
{
    UIntArray array;
    SetItems(array, {1, 2, 3});
    UIntArray copy(array);
    // Writing through the copy would show up in the source if both shared a block.
    copy.GetItem(0) = 9;
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3}), Items(array));
    EXPECT_EQ((std::vector<unsigned>{9, 2, 3}), Items(copy));
    copy = array;
    EXPECT_TRUE(copy.IsEqual(array));

    MessageBytes small;
    SetItems(small, {1, 2});
    MessageBytes big;
    SetItems(big, {1, 2, 3, 4, 5, 6});
    MessageBytes smallCopy(small);
    MessageBytes bigCopy(big);
    // Two items are within the inline limit of 4, so the copy needs no block of its own.
    EXPECT_TRUE(smallCopy.IsInline());
    EXPECT_EQ(Items(small), Items(smallCopy));
    EXPECT_EQ(Items(big), Items(bigCopy));
    // Six items live on the heap, and the copy must own a separate block; sharing one would tie
    // the two lifetimes together.
    EXPECT_NE(big.GetData(), bigCopy.GetData());
    // Assigning a short array over a long one must bring the items inline and release the old
    // block, which the capacity of 0 below confirms.
    bigCopy = small;
    EXPECT_EQ(Items(small), Items(bigCopy));
    EXPECT_EQ(0u, HeapBuffer(bigCopy).GetCapacity());
}

// ---------------------------------------------------------------------------
// ArrayBufferM

TEST(PlainDataArrayTest, SmallArraysStayInline)
{
    MessageBytes bytes;
    EXPECT_TRUE(bytes.IsInline());
    EXPECT_NE(nullptr, bytes.GetData()); // the inline storage, even when empty
    const char* object = reinterpret_cast<const char*>(&bytes);
    // Tells whether an address lies within the object's own bytes, which checks the storage
    // location independently of IsInline.
    auto isInside = [&](const void* p) {
        const char* c = static_cast<const char*>(p);
        return c >= object && c < object + sizeof(bytes);
    };

    SetItems(bytes, {1, 2, 3});
    EXPECT_TRUE(isInside(bytes.GetData()));
    EXPECT_EQ(0u, HeapBuffer(bytes).GetSize());
    EXPECT_EQ(nullptr, HeapBuffer(bytes).GetData());

    // Growing past 4 moves the bytes to the heap.
    EXPECT_EQ(5, bytes.InsertItems(3, 2));
    EXPECT_FALSE(bytes.IsInline());
    EXPECT_EQ(5u, HeapBuffer(bytes).GetSize());
    // Once on the heap, the array and its base must agree on the address, apart from the pointer
    // type.
    EXPECT_EQ(reinterpret_cast<signed char*>(HeapBuffer(bytes).GetData()), bytes.GetData());
    EXPECT_FALSE(isInside(bytes.GetData()));
    EXPECT_EQ((std::vector<signed char>{1, 2, 3, 0, 0}), Items(bytes));

    // Shrinking back to 4 brings the first 4 bytes inline and frees the block.
    bytes.GetItem(3) = 4;
    // The limit is inclusive: 5 - 1 = 4 items fit inline again. The 4 written to slot 3 on the
    // heap proves that the bytes were carried back.
    EXPECT_EQ(4, bytes.RemoveItems(4, 1));
    EXPECT_TRUE(isInside(bytes.GetData()));
    EXPECT_EQ(0u, HeapBuffer(bytes).GetCapacity());
    EXPECT_EQ((std::vector<signed char>{1, 2, 3, 4}), Items(bytes));

    // From the heap straight down to nothing.
    bytes.SetCount(9);
    EXPECT_EQ(9, bytes.GetCount());
    // Going from 9 items to none skips the inline sizes, and the block must still be released.
    EXPECT_EQ(0, bytes.SetCount(0));
    EXPECT_EQ(0, bytes.GetCount());
    EXPECT_EQ(0u, HeapBuffer(bytes).GetCapacity());
}

// While the items are inline the base has no block to fill, so a Fill called through IBuffer has
// to reach the array's own bytes.
TEST(PlainDataArrayTest, FillReachesTheInlineBytes)
{
    MessageBytes bytes;
    SetItems(bytes, {1, 2});
    IBuffer& buffer = bytes;
    struct Case
    {
        const char* what;
        std::function<SVRESULT()> fill;
        SVRESULT result;
        std::vector<signed char> after;
    };
    // The arguments are value, start and length, with -1 meaning up to the end. Starting at 1 for
    // 2 bytes ends at 3, past the 2 available, and is refused whole. Start 2 with length 0 is
    // accepted, but start 3 is not, even with -1. The 16-bit value 0x0706 lands low byte first, as
    // 6 then 7.
    const std::vector<Case> cases = {
        {"Fill to the end", [&] { return buffer.Fill(5, 0, -1); }, S_OK, {5, 5}},
        {"Fill past the end", [&] { return buffer.Fill(5, 1, 2); }, E_INVALIDARG, {1, 2}},
        {"Fill from past the end", [&] { return buffer.Fill(5, 3, -1); }, E_INVALIDARG, {1, 2}},
        {"Fill of nothing at the end", [&] { return buffer.Fill(5, 2, 0); }, S_OK, {1, 2}},
        {"Fill16 of whole units", [&] { return buffer.Fill16(0x0706, 0, -1); }, S_OK, {6, 7}},
        {"Fill16 past the end", [&] { return buffer.Fill16(0x0706, 1, 1); }, E_INVALIDARG, {1, 2}},
    };
    for (const Case& c : cases)
    {
        // Restores the two bytes, since a successful fill in the previous case has changed them.
        SetItems(bytes, {1, 2});
        EXPECT_EQ(c.result, c.fill()) << c.what;
        EXPECT_EQ(c.after, Items(bytes)) << c.what;
    }

    // On the heap the buffer's own Fill applies.
    SetItems(bytes, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(S_OK, buffer.Fill(0, 4, -1));
    EXPECT_EQ((std::vector<signed char>{1, 2, 3, 4, 0, 0}), Items(bytes));
    // Start 4 plus length 3 ends at 7, one past the six bytes.
    EXPECT_EQ(E_INVALIDARG, buffer.Fill(0, 4, 3));
}

// ---------------------------------------------------------------------------
// Random operations must agree with std::vector.

template <class A>
void RunAgainstVector(A& array, uint32_t seed, uint32_t maxItems)
{
    using T = typename A::ItemType;
    // A fixed seed makes mt19937 repeat the same sequence, so a failing step can be reproduced.
    std::mt19937 random(seed);
    std::vector<T> model;
    // Draws an index or a length, mostly from 0 to count + 2, so that the end and the places just
    // behind it come up often. The large values are each beyond what the array can hold, so no
    // step asks for a huge block that would be granted.
    auto pick = [&](size_t count) -> unsigned {
        switch (random() % 8)
        {
        case 0:
            return 0xFFFFFFFFu;
        case 1:
            return 0x80000000u;
        case 2: // just past the largest count
            return static_cast<unsigned>(maxItems - count + 1 + random() % 3);
        default:
            return static_cast<unsigned>(random() % (count + 3));
        }
    };
    for (int step = 0; step < 5000; ++step)
    {
        const size_t count = model.size();
        const unsigned index = pick(count);
        // Mostly 0 to 4, which keeps growth slow; one draw in six uses the edge values.
        const unsigned n = random() % 6 == 0 ? pick(count) : random() % 5;
        const T value = static_cast<T>(random());
        int expected = 0;
        int actual = 0;
        switch (random() % 8)
        {
        case 0:
            actual = array.InsertItem(index, value);
            expected = E_INVALIDARG;
            if (index <= count)
            {
                model.insert(model.begin() + index, value);
                expected = static_cast<int>(model.size());
            }
            break;
        case 1:
            actual = array.InsertItems(index, n);
            // The order of the tests matters: zero items succeed at any index, and a bad index is
            // reported ahead of a count that is too large.
            if (n == 0)
                expected = static_cast<int>(count);
            else if (index > count)
                expected = E_INVALIDARG;
            else if (n > maxItems - count)
                expected = E_FAIL;
            else
            {
                model.insert(model.begin() + index, n, T(0));
                expected = static_cast<int>(model.size());
            }
            break;
        case 2:
            actual = array.RemoveItems(index, n);
            // The index is tested first, because count - index would wrap around for an index past
            // the count and make a bad range look valid.
            if (n == 0)
                expected = static_cast<int>(count);
            else if (index > count || n > count - index)
                expected = E_INVALIDARG;
            else
            {
                model.erase(model.begin() + index, model.begin() + index + n);
                expected = static_cast<int>(model.size());
            }
            break;
        case 3:
        {
            // The 42 must survive a refused removal.
            T out = T(42);
            actual = array.RemoveItem(index, out);
            expected = E_INVALIDARG;
            if (index < count)
            {
                EXPECT_EQ(model[index], out);
                model.erase(model.begin() + index);
                expected = static_cast<int>(model.size());
            }
            else
            {
                EXPECT_EQ(T(42), out);
            }
            break;
        }
        case 4:
        {
            // One draw in ten exceeds the limit by 1 to 5 and must fail with the contents
            // unchanged.
            const unsigned size = random() % 10 == 0 ? maxItems + 1 + random() % 5 : random() % 12;
            actual = array.SetCount(size);
            expected = E_FAIL;
            if (size <= maxItems)
            {
                model.resize(size, T(0));
                expected = static_cast<int>(size);
            }
            break;
        }
        case 5:
            // Here n serves as the second index.
            actual = array.SwapItems(index, n);
            expected = E_INVALIDARG;
            if (index < count && n < count)
            {
                std::swap(model[index], model[n]);
                expected = S_OK;
            }
            break;
        case 6:
            // Appending an array to itself doubles it, so this stops at 64 items and
            // self-assignment takes over, which must leave the contents as they are.
            if (count < 64)
            {
                actual = random() % 2 == 0 ? array.AppendArray(array) : array.Append(array);
                model.insert(model.end(), model.begin(), model.begin() + static_cast<std::ptrdiff_t>(count));
            }
            else
            {
                actual = array.Assign(array);
            }
            expected = static_cast<int>(model.size());
            break;
        default:
            // Cuts long arrays back to 3 items, which takes an inline-capable array from the heap
            // straight inside its limit. At 40 items or fewer nothing runs, and both results stay
            // 0.
            if (count > 40)
            {
                actual = array.SetCount(3);
                model.resize(3);
                expected = 3;
            }
            break;
        }
        // An assertion that ends the run, because after one mismatch the later comparisons would
        // mean nothing.
        ASSERT_EQ(expected, actual) << "step " << step;
        ASSERT_EQ(model, Items(array)) << "step " << step;
    }
}

TEST(PlainDataArrayTest, AgreesWithStdVectorUnderRandomOperations)
{
    UIntArray numbers;
    // 0x3FFFFFFF items take 0xFFFFFFFC bytes; one more would reach 2^32.
    RunAgainstVector(numbers, 7, 0x3FFFFFFFu); // 4-byte items: the bytes must fit 32 bits
    PoolArray pool;
    RunAgainstVector(pool, 8, 0x3FFFFFFFu);
    MessageBytes bytes; // crosses the inline limit back and forth
    // One-byte items would fit far more by size, so here the int count sets the limit.
    RunAgainstVector(bytes, 9, static_cast<uint32_t>(INT_MAX));
}

} // namespace
