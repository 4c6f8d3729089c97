/*
 * Tests the container interfaces through two small containers built on std::vector. One is an
 * array whose positions are item addresses; the other numbers its positions and overrides only the
 * basic operations, so calls such as AddItem, SwapItems, Append and Assign run the interfaces' own
 * bodies. Those bodies reach the items through the overridden calls: positions and Advance for
 * walking, SetCount, InsertItems and RemoveItems for changing the size. Append, AddItem and
 * RemoveItem return the new count or an error code, and the tests check the vector behind the
 * container as well.
 */
#include "framework/objectbase/Iterable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// An array over a vector, with an optional capacity limit (like a
// fixed-capacity array: SetCount clamps).
template <typename T>
class VectorArray : public IArray<T>
{
public:
    VectorArray() = default;
    VectorArray(std::initializer_list<T> items, int limit = IIterable<T>::kMaxCount) : mItems(items), mLimit(limit) {}

    using IArray<T>::GetData;
    using IArray<T>::GetItem;
    using IArray<T>::GetAt;

    int GetCount() const override { return static_cast<int>(mItems.size()); }
    int GetMaxCount() const override { return mLimit; }
    // data() of an empty vector need not be null, while an empty array must report position 0, so
    // the empty case is answered here.
    T* GetData() override { return mItems.empty() ? nullptr : mItems.data(); }

    int SetCount(unsigned n) override
    {
        ++setCountCalls;
        // Clamps rather than fails: with a limit of 3, a request for 4 leaves 3 items and returns
        // 3. Callers must compare the result with what they asked for.
        mItems.resize(n > static_cast<unsigned>(mLimit) ? static_cast<unsigned>(mLimit) : n);
        return GetCount();
    }
    int InsertItems(unsigned index, unsigned n) override
    {
        if (index > mItems.size())
            return E_INVALIDARG;
        mItems.insert(mItems.begin() + index, n, T());
        return GetCount();
    }
    int RemoveItems(unsigned index, unsigned n) override
    {
        // Testing index first keeps size - index from wrapping below zero, and comparing n with
        // that difference avoids an overflow in index + n. An empty removal at the count passes.
        if (index > mItems.size() || n > mItems.size() - index)
            return E_INVALIDARG;
        mItems.erase(mItems.begin() + index, mItems.begin() + index + n);
        return GetCount();
    }

    std::vector<T> mItems;
    int mLimit = IIterable<T>::kMaxCount;
    int setCountCalls = 0;
};

// A container that is not an array: positions are index + 2 (0 when empty,
// reverse end 1), so only the interfaces' own default bodies are used.
class IndexList : public IIterableModifiable<std::string>
{
public:
    explicit IndexList(std::vector<std::string> items = {}) : mItems(std::move(items)) {}

    using IIterableModifiable<std::string>::GetAt;

    int GetCount() const override { return static_cast<int>(mItems.size()); }
    // at() throws for a position that is no item: the end gives size(), and 1 or 0 wrap to a huge
    // index.
    std::string& GetAt(Position position) override { return mItems.at(position - 2); }
    Position Advance(Position position, int step) const override
    {
        if (mItems.empty())
            return 0;
        // Computed in a wide signed type so that a step below the start goes negative instead of
        // wrapping. With three items the bounds are 1 and 5: from 2 a step of -3 gives -1 and
        // stops at 1, from 4 a step of 2 gives 6 and stops at 5.
        long long p = static_cast<long long>(position) + step;
        long long lo = 1, hi = static_cast<long long>(mItems.size()) + 2;
        return static_cast<Position>(p <= lo ? lo : p >= hi ? hi : p);
    }
    Position GetFirstPosition() const override { return mItems.empty() ? 0 : 2; }
    Position GetEndPosition() const override { return mItems.empty() ? 0 : mItems.size() + 2; }
    Position GetLastPosition() const override { return mItems.empty() ? 0 : mItems.size() + 1; }
    Position GetREndPosition() const override { return mItems.empty() ? 0 : 1; }

    int SetCount(unsigned n) override
    {
        mItems.resize(n);
        return GetCount();
    }
    int InsertItems(unsigned index, unsigned n) override
    {
        if (index > mItems.size())
            return E_INVALIDARG;
        mItems.insert(mItems.begin() + index, n, std::string());
        return GetCount();
    }
    int RemoveItems(unsigned index, unsigned n) override
    {
        if (index > mItems.size() || n > mItems.size() - index)
            return E_INVALIDARG;
        mItems.erase(mItems.begin() + index, mItems.begin() + index + n);
        return GetCount();
    }

    std::vector<std::string> mItems;
};

template <typename T>
std::vector<T> Walk(const IIterable<T>& c, bool reverse = false)
{
    std::vector<T> items;
    auto it = reverse ? c.RBegin() : c.Begin();
    // Steps exactly GetCount times and only then compares with the end, so an iterator that misses
    // the end fails the test instead of looping for ever. In a reverse walk ++ moves backward,
    // because RBegin carries a step of -1.
    for (int i = 0; i < c.GetCount(); ++i, ++it)
        items.push_back(*it);
    EXPECT_TRUE(it == (reverse ? c.REnd() : c.End()));
    return items;
}

using Strings = std::vector<std::string>;

TEST(IterableTest, EmptyArrayPositionsAreZero)
{
    VectorArray<int> empty;
    EXPECT_EQ(0u, empty.GetFirstPosition());
    EXPECT_EQ(0u, empty.GetEndPosition());
    EXPECT_EQ(0u, empty.GetLastPosition());
    EXPECT_EQ(0u, empty.GetREndPosition());
    EXPECT_TRUE(empty.Begin() == empty.End());
    EXPECT_EQ(+1, empty.Begin().GetStep());
    EXPECT_EQ(-1, empty.RBegin().GetStep());
    for (int step : {-5, -1, 0, 1, 7})
        EXPECT_EQ(0u, empty.Advance(0, step));
    EXPECT_EQ(2147483647, IndexList().GetMaxCount());
}

TEST(IterableTest, ArrayAdvanceClampsToTheEnds)
{
    VectorArray<int> a{10, 20, 30};
    const uintptr_t first = reinterpret_cast<uintptr_t>(a.GetData());
    EXPECT_EQ(first, a.GetFirstPosition());
    EXPECT_EQ(first + 2 * sizeof(int), a.GetLastPosition());
    EXPECT_EQ(first + 3 * sizeof(int), a.GetEndPosition());
    EXPECT_EQ(first - sizeof(int), a.GetREndPosition());

    // Overshooting stops at the matching end, and both ends can be stepped back from. In the
    // INT32_MAX and INT32_MIN rows the step times the item size does not fit in 32 bits.
    struct Case
    {
        uintptr_t from;
        int step;
        uintptr_t to;
    } cases[] = {
        {a.GetLastPosition(), 1, a.GetEndPosition()},
        {a.GetLastPosition(), 2, a.GetEndPosition()},
        {a.GetFirstPosition(), -1, a.GetREndPosition()},
        {a.GetFirstPosition(), -3, a.GetREndPosition()},
        {a.GetFirstPosition(), 2, a.GetLastPosition()},
        {a.GetEndPosition(), -1, a.GetLastPosition()},
        {a.GetREndPosition(), 1, a.GetFirstPosition()},
        {a.GetFirstPosition(), INT32_MAX, a.GetEndPosition()},
        {a.GetLastPosition(), INT32_MIN, a.GetREndPosition()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.to, a.Advance(c.from, c.step)) << c.step;

    EXPECT_EQ(20, a.GetAt(a.Advance(a.GetFirstPosition(), 1)));
    EXPECT_EQ(30, a.GetItem(2));
}

TEST(IterableTest, WalksForwardAndBackward)
{
    VectorArray<int> a{1, 2, 3, 4};
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Walk<int>(a));
    EXPECT_EQ((std::vector<int>{4, 3, 2, 1}), Walk<int>(a, true));
    std::vector<int> ranged;
    for (int v : a)
        ranged.push_back(v);
    EXPECT_EQ(a.mItems, ranged);

    IndexList l({"a", "b", "c"});
    EXPECT_EQ((Strings{"a", "b", "c"}), Walk<std::string>(l));
    EXPECT_EQ((Strings{"c", "b", "a"}), Walk<std::string>(l, true));
    auto it = l.End();
    --it;
    EXPECT_EQ("c", *it);
}

TEST(IterableTest, DefaultGetItemWalksFromBegin)
{
    IndexList l({"a", "b", "c"});
    EXPECT_EQ("a", l.GetItem(0));
    EXPECT_EQ("c", l.GetItem(2));
    // The default GetItem returns a reference into the container, so assigning through it changes
    // the stored item.
    l.GetItem(1) = "B";
    const IndexList& constList = l;
    EXPECT_EQ("B", constList.GetItem(1));
}

TEST(IterableTest, SwapItems)
{
    IndexList l({"a", "b", "c"});
    EXPECT_EQ(S_OK, l.SwapItems(0, 2));
    EXPECT_EQ((Strings{"c", "b", "a"}), l.mItems);
    EXPECT_EQ(S_OK, l.SwapItems(1, 1));
    EXPECT_EQ((Strings{"c", "b", "a"}), l.mItems);
    EXPECT_EQ(E_INVALIDARG, l.SwapItems(0, 3));
    EXPECT_EQ(E_INVALIDARG, l.SwapItems(3, 0));
    // As a signed int this index is -1, which a signed comparison with the count would let
    // through.
    EXPECT_EQ(E_INVALIDARG, l.SwapItems(UINT32_MAX, 0));
    EXPECT_EQ((Strings{"c", "b", "a"}), l.mItems);
}

TEST(IterableTest, InsertAddAndRemoveItems)
{
    IndexList l({"a", "c"});
    EXPECT_EQ(3, l.InsertItem(1, "b")); // the interface's body returns the new count
    EXPECT_EQ(4, l.AddItem("d"));
    EXPECT_EQ((Strings{"a", "b", "c", "d"}), l.mItems);
    EXPECT_EQ(E_INVALIDARG, l.InsertItem(9, "x"));
    EXPECT_EQ(4, l.GetCount());

    // An item of the container itself may be inserted.
    EXPECT_EQ(5, l.InsertItem(0, l.GetItem(3)));
    EXPECT_EQ((Strings{"d", "a", "b", "c", "d"}), l.mItems);

    std::string out = "untouched";
    EXPECT_EQ(4, l.RemoveItem(0, out));
    EXPECT_EQ("d", out);
    EXPECT_EQ(3, l.RemoveLastItem(out));
    EXPECT_EQ("d", out);
    out = "untouched";
    EXPECT_EQ(E_INVALIDARG, l.RemoveItem(3, out));
    EXPECT_EQ("untouched", out);
    EXPECT_EQ((Strings{"a", "b", "c"}), l.mItems);

    IndexList empty;
    EXPECT_EQ(E_INVALIDARG, empty.RemoveLastItem(out));
    EXPECT_EQ("untouched", out);
    EXPECT_EQ(S_OK, l.RemoveAll());
    EXPECT_EQ(0, l.GetCount());
}

TEST(IterableTest, AppendAndAssign)
{
    IndexList l({"a"});
    IndexList other({"b", "c"});
    EXPECT_EQ(3, l.Append(other));
    EXPECT_EQ((Strings{"a", "b", "c"}), l.mItems);
    // The source grows along with the target here, so the number of items to copy must be fixed
    // before resizing: 3 + 3 = 6.
    EXPECT_EQ(6, l.Append(l));
    EXPECT_EQ((Strings{"a", "b", "c", "a", "b", "c"}), l.mItems);

    EXPECT_EQ(2, l.Assign(other));
    EXPECT_EQ((Strings{"b", "c"}), l.mItems);
    EXPECT_EQ(2, l.Assign(l)); // assigning a container to itself keeps it
    EXPECT_EQ((Strings{"b", "c"}), l.mItems);
    EXPECT_EQ(0, l.Assign(IndexList()));
    EXPECT_EQ(0, l.GetCount());

    // Appending an empty container does not resize.
    VectorArray<int> a{1, 2};
    EXPECT_EQ(2, a.Append(VectorArray<int>()));
    EXPECT_EQ(0, a.setCountCalls);

    // Between different kinds of container.
    VectorArray<std::string> strings{"x"};
    EXPECT_EQ(4, strings.Append(IndexList({"y", "z", "w"})));
    EXPECT_EQ((Strings{"x", "y", "z", "w"}), strings.mItems);
}

TEST(IterableTest, AppendArrayCopiesStraightIntoStorage)
{
    VectorArray<int> a{1};
    VectorArray<int> b{2, 3, 4};
    EXPECT_EQ(4, a.AppendArray(b));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), a.mItems);
    // Growing to 8 may reallocate the vector, so a source address read before the resize would
    // dangle when source and target are the same.
    EXPECT_EQ(8, a.AppendArray(a));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}), a.mItems);
    EXPECT_EQ(8, a.AppendArray(VectorArray<int>()));
}

TEST(IterableTest, AppendPastACapacityLimitFails)
{
    VectorArray<int> full({1, 2}, 3);
    VectorArray<int> two{7, 8};
    // 2 + 2 = 4 exceeds the limit of 3, so SetCount returns 3 and the short count is reported as
    // E_FAIL.
    EXPECT_EQ(E_FAIL, full.Append(two));
    EXPECT_EQ(3, full.GetCount()); // the count SetCount reached stays
    VectorArray<int> full2({1, 2}, 3);
    EXPECT_EQ(E_FAIL, full2.AppendArray(two));
}

TEST(IterableTest, IsEqualAndIndexOf)
{
    VectorArray<int> a{5, 6, 5};
    EXPECT_TRUE(a.IsEqual(VectorArray<int>{5, 6, 5}));
    EXPECT_FALSE(a.IsEqual(VectorArray<int>{5, 6, 7}));
    EXPECT_FALSE(a.IsEqual(VectorArray<int>{5, 6}));
    EXPECT_TRUE(VectorArray<int>().IsEqual(VectorArray<int>()));

    EXPECT_EQ(0, a.IndexOf(5));
    EXPECT_EQ(1, a.IndexOf(6));
    EXPECT_EQ(-1, a.IndexOf(9));
    EXPECT_EQ(-1, VectorArray<int>().IndexOf(5));

    // Pointers compare by identity.
    int x = 1, y = 1;
    // x and y hold equal values, so comparing what the pointers lead to would already match &y at
    // 0. By address the first match is at 1.
    VectorArray<int*> pointers{&y, &x, &x};
    EXPECT_EQ(1, pointers.IndexOf(&x));
}

} // namespace
