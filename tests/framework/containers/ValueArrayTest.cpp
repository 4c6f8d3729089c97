/*
 * Checks the framework's value containers (the growing array, the string arrays, the
 * fixed-capacity array and the pairs) by their return values and by the contents they end with.
 * The table-driven tests set up a fresh array for a row, run one operation and compare the
 * returned int and a std::vector copy of the items, so a rejected call must also leave the
 * expected contents. A seeded random run then plays the same operations on a std::vector that
 * serves as the model. Lifetime is watched from outside, through an instance counter, reference
 * counts and buffer addresses.
 */
#include "framework/objectbase/Array.h"
#include "framework/containers/Pair.h"
#include "framework/containers/SimpleFixedArray.h"
#include "framework/containers/StringArray.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

using IntArray = SV::Array<int32_t>;

// Reads through GetCount and GetItem alone, so it serves the growing and the fixed array alike and
// does not see spare storage.
template <class A>
std::vector<typename A::ItemType> Items(const A& array)
{
    std::vector<typename A::ItemType> items;
    for (int i = 0; i < array.GetCount(); ++i)
        items.push_back(array.GetItem(static_cast<unsigned>(i)));
    return items;
}

// The text of the std::out_of_range that f throws ("" when it throws none).
template <class F>
std::string OutOfRangeText(F f)
{
    // A call that returns normally falls through to the empty text, which then fails the
    // comparison with the expected message.
    try
    {
        f();
    }
    catch (const std::out_of_range& e)
    {
        return e.what();
    }
    return "";
}

// Counts live instances, to see that the array constructs and destroys its
// items as values.
struct Counted
{
    // Equals the number of Counted objects in existence, temporaries and locals included.
    // Assignment leaves it alone because it creates no object.
    static inline int live = 0;

    // -1 tells a default-constructed item from zero-filled memory, which would read 0.
    Counted() : value(-1) { ++live; }
    explicit Counted(int v) : value(v) { ++live; }
    // Declaring the copy constructor suppresses the implicit move constructor, so moving an item
    // also comes through here and is counted.
    Counted(const Counted& other) : value(other.value) { ++live; }
    Counted& operator=(const Counted& other) = default;
    ~Counted() { --live; }

    bool operator==(const Counted& other) const { return value == other.value; }

    int value;
};

// ---------------------------------------------------------------------------
// Array

TEST(ValueArrayTest, ResizingOperationsAndTheirResults)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> before;
        std::function<int(IntArray&)> op;
        // One int carries different things by operation: InsertItem and AddItem give the index of
        // the new item, InsertItems, RemoveItems, SetCount, Assign and the appends give the new
        // count, SwapItems and RemoveAll give S_OK, and failures give an error code.
        int result;
        std::vector<int32_t> after;
    };
    // The huge arguments aim at bounds checks that wrap. With three items, RemoveItems(1,
    // 0xFFFFFFFF) has the 32-bit end 1 + 0xFFFFFFFF = 0, and RemoveItems(0xFFFFFFFF, 2) has the
    // end 1, so a plain test of index + n against the count would accept both. The index rules
    // differ too: an insert may name the count itself, while SwapItems needs existing items and
    // RemoveItems needs one even when n is 0.
    const std::vector<Case> cases = {
        {"InsertItem at the count appends and returns the index", {7, 8, 9},
         [](IntArray& a) { return a.InsertItem(3, 5); }, 3, {7, 8, 9, 5}},
        {"InsertItem in the middle returns the index", {7, 8, 9}, [](IntArray& a) { return a.InsertItem(1, 5); }, 1,
         {7, 5, 8, 9}},
        {"InsertItem past the count", {7, 8, 9}, [](IntArray& a) { return a.InsertItem(4, 5); }, E_INVALIDARG,
         {7, 8, 9}},
        {"InsertItem near 2^32", {7, 8, 9}, [](IntArray& a) { return a.InsertItem(0xFFFFFFFFu, 5); }, E_INVALIDARG,
         {7, 8, 9}},
        {"AddItem returns the old count", {7, 8, 9}, [](IntArray& a) { return a.AddItem(5); }, 3, {7, 8, 9, 5}},
        {"InsertItems opens default items", {7, 8, 9}, [](IntArray& a) { return a.InsertItems(1, 2); }, 5,
         {7, 0, 0, 8, 9}},
        {"InsertItems at the count", {7, 8, 9}, [](IntArray& a) { return a.InsertItems(3, 1); }, 4, {7, 8, 9, 0}},
        {"InsertItems past the count", {7, 8, 9}, [](IntArray& a) { return a.InsertItems(4, 1); }, E_INVALIDARG,
         {7, 8, 9}},
        {"InsertItems of none", {7, 8, 9}, [](IntArray& a) { return a.InsertItems(2, 0); }, 3, {7, 8, 9}},
        {"InsertItems beyond the largest count", {7, 8, 9},
         [](IntArray& a) { return a.InsertItems(0, 0xFFFFFFFFu); }, E_FAIL, {7, 8, 9}},
        {"InsertItems at an index near 2^32", {7, 8, 9}, [](IntArray& a) { return a.InsertItems(0xFFFFFFFFu, 1); },
         E_INVALIDARG, {7, 8, 9}},
        {"RemoveItems of a middle range", {7, 8, 9, 10}, [](IntArray& a) { return a.RemoveItems(1, 2); }, 2,
         {7, 10}},
        {"RemoveItems at the count, n 0", {7, 8, 9}, [](IntArray& a) { return a.RemoveItems(3, 0); }, E_INVALIDARG,
         {7, 8, 9}},
        {"RemoveItems of none", {7, 8, 9}, [](IntArray& a) { return a.RemoveItems(0, 0); }, 3, {7, 8, 9}},
        {"RemoveItems past the end", {7, 8, 9}, [](IntArray& a) { return a.RemoveItems(2, 2); }, E_INVALIDARG,
         {7, 8, 9}},
        {"RemoveItems whose end wraps past 2^32", {7, 8, 9},
         [](IntArray& a) { return a.RemoveItems(1, 0xFFFFFFFFu); }, E_INVALIDARG, {7, 8, 9}},
        {"RemoveItems at an index near 2^32", {7, 8, 9}, [](IntArray& a) { return a.RemoveItems(0xFFFFFFFFu, 2); },
         E_INVALIDARG, {7, 8, 9}},
        {"SetCount grows with zeros", {}, [](IntArray& a) { return a.SetCount(5); }, 5, {0, 0, 0, 0, 0}},
        {"SetCount shrinks from the end", {7, 8, 9}, [](IntArray& a) { return a.SetCount(1); }, 1, {7}},
        {"SetCount beyond the largest count", {7, 8, 9}, [](IntArray& a) { return a.SetCount(0x80000000u); },
         E_FAIL, {7, 8, 9}},
        {"SwapItems", {7, 8, 9}, [](IntArray& a) { return a.SwapItems(0, 2); }, S_OK, {9, 8, 7}},
        {"SwapItems of an item with itself", {7, 8, 9}, [](IntArray& a) { return a.SwapItems(1, 1); }, S_OK,
         {7, 8, 9}},
        {"SwapItems at the count", {7, 8, 9}, [](IntArray& a) { return a.SwapItems(0, 3); }, E_INVALIDARG,
         {7, 8, 9}},
        {"SwapItems near 2^32", {7, 8, 9}, [](IntArray& a) { return a.SwapItems(0xFFFFFFFFu, 0); }, E_INVALIDARG,
         {7, 8, 9}},
        {"RemoveAll", {7, 8, 9}, [](IntArray& a) { return a.RemoveAll(); }, S_OK, {}},
        {"Assign from itself keeps the items", {7, 8, 9}, [](IntArray& a) { return a.Assign(a); }, 3, {7, 8, 9}},
        {"Append of itself doubles", {7, 8}, [](IntArray& a) { return a.Append(a); }, 4, {7, 8, 7, 8}},
        {"AppendArray of itself doubles", {7, 8}, [](IntArray& a) { return a.AppendArray(a); }, 4, {7, 8, 7, 8}},
        {"Assign from an empty array empties", {7, 8, 9}, [](IntArray& a) { return a.Assign(IntArray()); }, 0, {}},
    };
    for (const Case& c : cases)
    {
        IntArray array;
        for (int32_t v : c.before)
            array.AddItem(v);
        // This expectation also performs the operation, so it has to stay ahead of the one that
        // reads the items.
        EXPECT_EQ(c.result, c.op(array)) << c.what;
        EXPECT_EQ(c.after, Items(array)) << c.what;
    }
}

TEST(ValueArrayTest, BadIndexThrowsTheStandardOutOfRangeBeforeAnythingChanges)
{
    IntArray array{7, 8, 9};
    const IntArray& constArray = array;
    // 42 is none of the items, so a copy made before the index check would show in out.
    int32_t out = 42;
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    // These rows share one array by reference, which works because a throwing call must leave it
    // as it was; the loop checks that after each one. 0x80000000 becomes negative when converted
    // to a 32-bit int, so a signed comparison with the count would let it through.
    const std::vector<Case> cases = {
        {"GetItem at the count", [&] { array.GetItem(3); }},
        {"const GetItem near 2^32", [&] { constArray.GetItem(0xFFFFFFFFu); }},
        {"RemoveItem at the count", [&] { array.RemoveItem(3, out); }},
        {"RemoveItem at 2^31", [&] { array.RemoveItem(0x80000000u, out); }},
        {"RemoveItem near 2^32", [&] { array.RemoveItem(0xFFFFFFFFu, out); }},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ("invalid vector<T> subscript", OutOfRangeText(c.call)) << c.what;
        EXPECT_EQ((std::vector<int32_t>{7, 8, 9}), Items(array)) << c.what;
        EXPECT_EQ(42, out) << c.what;
    }

    IntArray empty;
    EXPECT_EQ("invalid vector<T> subscript", OutOfRangeText([&] { empty.RemoveLastItem(out); }));
    EXPECT_EQ(42, out);

    // The good paths copy the item out.
    EXPECT_EQ(2, array.RemoveItem(1, out));
    EXPECT_EQ(8, out);
    EXPECT_EQ(1, array.RemoveLastItem(out));
    EXPECT_EQ(9, out);
    EXPECT_EQ((std::vector<int32_t>{7}), Items(array));
}

TEST(ValueArrayTest, EmptyArrayHasNoDataAndZeroPositions)
{
    IntArray array;
    EXPECT_EQ(nullptr, array.GetData());
    EXPECT_EQ(0u, array.GetFirstPosition());
    EXPECT_EQ(0u, array.GetLastPosition());
    EXPECT_EQ(0u, array.GetEndPosition());
    EXPECT_EQ(0u, array.GetREndPosition());
    EXPECT_TRUE(array.Begin() == array.End());

    // Emptied again, it answers the same.
    array.SetCount(4);
    // Non-null data here shows that the null below comes from emptying the array.
    EXPECT_NE(nullptr, array.GetData());
    array.SetCount(0);
    EXPECT_EQ(nullptr, array.GetData());
    EXPECT_EQ(0u, array.GetEndPosition());
}

TEST(ValueArrayTest, ItemsAreValuesThatTheArrayConstructsAndDestroys)
{
    // The counter is static and outlives a test run, so it is reset before use. The inner block
    // ends the life of array, copy and out before the last check.
    Counted::live = 0;
    {
        SV::Array<Counted> array;
        // New items hold the type's default value.
        EXPECT_EQ(2, array.InsertItems(0, 2));
        EXPECT_EQ(-1, array.GetItem(0).value);
        EXPECT_EQ(-1, array.GetItem(1).value);
        array.AddItem(Counted(5));
        EXPECT_EQ(3, Counted::live);

        Counted out(0);
        EXPECT_EQ(2, array.RemoveItem(2, out));
        EXPECT_EQ(5, out.value);
        EXPECT_EQ(3, Counted::live); // two items and out

        // Shrinking must destroy the dropped item at once, not merely lower the count; one item
        // and out remain, so 2 are alive.
        array.SetCount(1);
        EXPECT_EQ(2, Counted::live);

        // Copies are independent.
        SV::Array<Counted> copy(array);
        copy.GetItem(0).value = 9;
        EXPECT_EQ(-1, array.GetItem(0).value);
        EXPECT_TRUE(copy.IsEqual(copy));
        EXPECT_FALSE(copy.IsEqual(array));
    }
    EXPECT_EQ(0, Counted::live);
}

TEST(ValueArrayTest, InsertingAnItemOfTheSameArray)
{
    SV::Array<std::string> array{"a long string that lives on the heap", "b", "c"};
    // The argument is a reference to the last item inside the array that is being shifted or
    // reallocated, so InsertItem has to keep its value intact until the new slot is filled.
    for (int i = 0; i < 20; ++i) // forces the storage to move now and then
        EXPECT_EQ(0, array.InsertItem(0, array.GetItem(static_cast<unsigned>(array.GetCount() - 1))));
    // Twenty inserts on three items give 23. Indexes 0 to 19 hold the copies of "c", and the
    // original three now start at 20.
    EXPECT_EQ(23, array.GetCount());
    EXPECT_EQ("c", array.GetItem(0));
    EXPECT_EQ("c", array.GetItem(19));
    EXPECT_EQ("a long string that lives on the heap", array.GetItem(20));
}

TEST(ValueArrayTest, CountedPointerItemsTakeAndDropReferences)
{
    RCPtr<LHolder<int>> holder = LHolder<int>::Create(3);
    {
        SV::Array<RCPtr<LHolder<int>>> array;
        array.AddItem(holder);
        array.AddItem(holder);
        // One reference comes from holder and one from each of the two items. Removing an item
        // takes this to 2, and the end of the array takes it to 1.
        EXPECT_EQ(3, holder->GetRefCount());
        EXPECT_EQ(0, array.IndexOf(holder));
        array.RemoveItems(0, 1);
        EXPECT_EQ(2, holder->GetRefCount());
    }
    EXPECT_EQ(1, holder->GetRefCount());
}

// Random operations on Array and on std::vector must agree.
TEST(ValueArrayTest, AgreesWithStdVectorUnderRandomOperations)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failing step number can be
    // replayed. Adding or removing a draw anywhere in the loop changes the steps after it.
    std::mt19937 random(20240611);
    IntArray array;
    std::vector<int32_t> model;
    // Chooses an argument for a container with count items. Three draws in eight give values from
    // 2^31 up, the others give 0 to count + 2: with five items that is 0 to 7, so valid indexes,
    // the count itself and the two values past it turn up.
    auto pick = [&](int count) -> unsigned {
        switch (random() % 8)
        {
        case 0:
            return 0xFFFFFFFFu;
        case 1:
            return 0x80000000u;
        case 2:
            return 0xFFFFFFFFu - random() % 3;
        default:
            return static_cast<unsigned>(random() % static_cast<unsigned>(count + 3));
        }
    };
    for (int step = 0; step < 5000; ++step)
    {
        const int count = static_cast<int>(model.size());
        const unsigned index = pick(count);
        const unsigned n = random() % 6 == 0 ? pick(count) : random() % 4;
        const int32_t value = static_cast<int32_t>(random());
        int expected = 0;
        int actual = 0;
        switch (random() % 9)
        {
        case 0:
            actual = array.InsertItem(index, value);
            expected = E_INVALIDARG;
            if (index <= model.size())
            {
                model.insert(model.begin() + index, value);
                expected = static_cast<int>(index);
            }
            break;
        case 1:
            actual = array.InsertItems(index, n);
            // The order of these tests decides which error is expected when both arguments are
            // bad: the index comes first.
            if (index > model.size())
                expected = E_INVALIDARG;
            else if (n > static_cast<unsigned>(INT_MAX) - model.size())
                expected = E_FAIL;
            else
            {
                // The large values that pick yields exceed INT_MAX, so an n that gets here is
                // small and the model does not try a huge allocation.
                model.insert(model.begin() + index, n, 0);
                expected = static_cast<int>(model.size());
            }
            break;
        case 2:
            actual = array.RemoveItems(index, n);
            expected = E_INVALIDARG;
            // The subtraction cannot wrap because index < size is tested first; with size 5 and
            // index 3, n may be at most 2.
            if (index < model.size() && n <= model.size() - index)
            {
                model.erase(model.begin() + index, model.begin() + index + n);
                expected = static_cast<int>(model.size());
            }
            break;
        case 3:
        {
            int32_t out = 0;
            if (index < model.size())
            {
                actual = array.RemoveItem(index, out);
                EXPECT_EQ(model[index], out);
                model.erase(model.begin() + index);
                expected = static_cast<int>(model.size());
            }
            else
            {
                // The throw leaves nothing to return, so actual and expected both stay 0 for the
                // common check after the switch.
                EXPECT_THROW(array.RemoveItem(index, out), std::out_of_range);
            }
            break;
        }
        case 4:
        {
            // One draw in ten asks for 2^31 to 2^31 + 4, just past INT_MAX, and must fail; the
            // rest ask for 0 to 11, which also keeps the arrays short.
            const unsigned size = random() % 10 == 0 ? 0x80000000u + random() % 5 : random() % 12;
            actual = array.SetCount(size);
            expected = E_FAIL;
            if (size <= static_cast<unsigned>(INT_MAX))
            {
                model.resize(size);
                expected = static_cast<int>(size);
            }
            break;
        }
        case 5:
            actual = array.SwapItems(index, n);
            expected = E_INVALIDARG;
            if (index < model.size() && n < model.size())
            {
                std::swap(model[index], model[n]);
                expected = S_OK;
            }
            break;
        case 6:
        {
            IntArray other{value, value + 1};
            // Appending to itself doubles the array, so it is limited to fewer than 64 items.
            const bool self = random() % 2 == 0 && model.size() < 64;
            actual = self ? array.AppendArray(array) : array.Append(other);
            // The model's tail is copied first because inserting a vector's own range into itself
            // is undefined behaviour.
            const std::vector<int32_t> tail = self ? model : std::vector<int32_t>{value, value + 1};
            model.insert(model.end(), tail.begin(), tail.end());
            expected = static_cast<int>(model.size());
            break;
        }
        case 7:
            actual = array.Assign(array);
            expected = static_cast<int>(model.size());
            break;
        default:
            // At 40 items or fewer the step does nothing and both results stay 0.
            if (model.size() > 40) // keep the arrays small
            {
                actual = array.SetCount(5);
                model.resize(5);
                expected = 5;
            }
            break;
        }
        // Asserting stops the run at the first difference, since later steps would start from
        // arrays that already disagree.
        ASSERT_EQ(expected, actual) << "step " << step;
        ASSERT_EQ(model, Items(array)) << "step " << step;
    }
}

// ---------------------------------------------------------------------------
// StringArrayT

StringArray MakeStrings(std::initializer_list<const char16_t*> texts)
{
    StringArray array;
    for (const char16_t* text : texts)
        array.AddItem(WideString(text));
    return array;
}

TEST(ValueArrayTest, StringArrayFind)
{
    const StringArray array = MakeStrings({u"alpha", u"Beta", u"gamma", u"beta", u"\u00e9t\u00e9"});
    struct Case
    {
        const char16_t* text;
        bool caseSensitive;
        int start;
        int expected;
    };
    // Find compares whole items and returns the first match at or after start: "beta" without case
    // gives 1 from start 0 and 3 from start 2. A start of -1 or of 5, the count, gives -1, even
    // though "alpha" is item 0.
    const Case cases[] = {
        {u"beta", true, 0, 3},           {u"BETA", false, 0, 1},         {u"BETA", true, 0, -1},
        {u"Beta", true, 2, -1},          {u"beta", false, 2, 3},         {u"alpha", true, 5, -1},
        {u"alpha", true, -1, -1},        {u"alph", false, 0, -1},        {u"\u00e9t\u00e9", false, 0, 4},
        {u"\u00c9T\u00c9", false, 0, -1}, // only ASCII letters fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, array.Find(WideString(c.text), c.caseSensitive, c.start))
            << std::string(WideString(c.text).ToNarrow().GetData()) << " " << c.caseSensitive << " " << c.start;

    // An item holding the very same buffer matches.
    const WideString shared = array.GetItem(2);
    EXPECT_EQ(2, array.Find(shared, true, 0));
    EXPECT_EQ(-1, StringArray().Find(shared, true, 0));
}

TEST(ValueArrayTest, StringArrayFindSubstring)
{
    const StringArray array = MakeStrings({u"one", u"a network", u"TEAMWORK DAY", u"networks"});
    struct Case
    {
        const char16_t* text;
        bool caseSensitive;
        int start;
        int expected;
    };
    // Ignoring case, "WORK" stops at "a network"; with case it goes on to "TEAMWORK DAY". An empty
    // text matches the item at start itself. A start of -3 gives -1 and is not raised to 0, which
    // would have found "net" in item 1.
    const Case cases[] = {
        {u"WORK", false, 0, 1}, {u"WORK", true, 0, 2}, {u"work", true, 2, 3}, {u"WORK", false, 2, 2},
        {u"WORK", false, 4, -1}, {u"", true, 1, 1},     {u"net", true, -3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, array.FindSubstring(WideString(c.text), c.caseSensitive, c.start))
            << std::string(WideString(c.text).ToNarrow().GetData()) << " " << c.caseSensitive << " " << c.start;
}

TEST(ValueArrayTest, StringArrayFindDataComparesAddressesFromTheLast)
{
    StringArray array = MakeStrings({u"id.one", u"id.two"});
    const WideString first = array.GetItem(0);
    array.AddItem(first); // shares the buffer of item 0
    // Items 0 and 2 share one buffer, so the answer 2 rather than 0 shows the search running from
    // the end.
    EXPECT_EQ(2, array.FindData(first.GetData()));
    EXPECT_EQ(1, array.FindData(array.GetItem(1).GetData()));

    // An equal text in a buffer of its own is not found.
    const WideString copy(array.GetItem(1).GetData());
    // Confirms that building from a raw pointer made a separate buffer; without that the next
    // check would prove nothing.
    ASSERT_NE(copy.GetData(), array.GetItem(1).GetData());
    EXPECT_EQ(-1, array.FindData(copy.GetData()));
    EXPECT_EQ(-1, StringArray().FindData(copy.GetData()));
}

TEST(ValueArrayTest, NarrowAndSharedStringArrays)
{
    NarrowStringArray narrow;
    narrow.AddItem(NarrowString("Port A"));
    EXPECT_EQ(0, narrow.Find(NarrowString("PORT a"), false, 0));
    EXPECT_EQ(0, narrow.FindSubstring(NarrowString("rt"), true, 0));

    RCPtr<LWrapper<StringArray>> files = LWrapper<StringArray>::Create();
    EXPECT_EQ(0, files->AddItem(WideString(u"a.prs")));
    EXPECT_EQ(1, files->AddItem(WideString(u"b.prs")));
    EXPECT_EQ(1, files->Find(WideString(u"B.PRS"), false, 0));
}

// ---------------------------------------------------------------------------
// SimpleFixedArray

using FixedBytes = SimpleFixedArray<signed char, 8>;

// The cast brings values above 127 into the range of signed char by subtracting 256, so 0xF0 (240)
// is stored as -16.
std::vector<signed char> Bytes(std::initializer_list<int> values)
{
    std::vector<signed char> bytes;
    for (int v : values)
        bytes.push_back(static_cast<signed char>(v));
    return bytes;
}

TEST(ValueArrayTest, FixedArrayOperationsAndTheirResults)
{
    struct Case
    {
        const char* what;
        // Items visible at the start; the storage behind them still holds the numbers up to 8.
        unsigned count;
        std::function<int(FixedBytes&)> op;
        // Here InsertItem returns the new count, where the growing array returns the index, and
        // RemoveItems accepts the count as index when n is 0, which the growing array refuses.
        int result;
        // Bytes already in the storage show through. InsertItems(1, 2) on 1 2 3 4 moves 2 3 4 to
        // index 3 and leaves 2 3 in the gap, giving 1 2 3 2 3 4. The failing Append raises the
        // count from 6 to 8, but the expected last items are the old 7 and 8, not the appended 9s.
        std::vector<signed char> after;
    };
    // The array starts with the items 1 .. count.
    const std::vector<Case> cases = {
        {"SetCount clamps to N", 2, [](FixedBytes& a) { return a.SetCount(9); }, 8, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"InsertItems past N", 6, [](FixedBytes& a) { return a.InsertItems(0, 3); }, E_INVALIDARG,
         Bytes({1, 2, 3, 4, 5, 6})},
        {"InsertItems to exactly N", 6, [](FixedBytes& a) { return a.InsertItems(6, 2); }, 8,
         Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"InsertItems moves the tail and keeps the opened bytes", 4,
         [](FixedBytes& a) { return a.InsertItems(1, 2); }, 6, Bytes({1, 2, 3, 2, 3, 4})},
        {"InsertItems past the count", 4, [](FixedBytes& a) { return a.InsertItems(5, 1); }, E_INVALIDARG,
         Bytes({1, 2, 3, 4})},
        {"InsertItems whose count wraps past 2^32", 4, [](FixedBytes& a) { return a.InsertItems(0, 0xFFFFFFFFu); },
         E_INVALIDARG, Bytes({1, 2, 3, 4})},
        {"InsertItem returns the new count", 4, [](FixedBytes& a) { return a.InsertItem(0, 9); }, 5,
         Bytes({9, 1, 2, 3, 4})},
        {"InsertItem of one of its own items", 4, [](FixedBytes& a) { return a.InsertItem(1, a.GetItem(2)); }, 5,
         Bytes({1, 3, 2, 3, 4})},
        {"RemoveItems of none at the count", 6, [](FixedBytes& a) { return a.RemoveItems(6, 0); }, 6,
         Bytes({1, 2, 3, 4, 5, 6})},
        {"RemoveItems past the end", 8, [](FixedBytes& a) { return a.RemoveItems(7, 2); }, E_INVALIDARG,
         Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"RemoveItems whose end wraps past 2^32", 8, [](FixedBytes& a) { return a.RemoveItems(1, 0xFFFFFFFFu); },
         E_INVALIDARG, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"RemoveItems at an index near 2^32", 8, [](FixedBytes& a) { return a.RemoveItems(0xFFFFFFFFu, 2); },
         E_INVALIDARG, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"RemoveItems moves the tail down", 5, [](FixedBytes& a) { return a.RemoveItems(1, 2); }, 3,
         Bytes({1, 4, 5})},
        {"Append past N fills to N and fails", 6,
         [](FixedBytes& a) { return a.Append(SV::Array<signed char>{9, 9, 9}); }, E_FAIL,
         Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"Assign from itself keeps the items", 3, [](FixedBytes& a) { return a.Assign(a); }, 3, Bytes({1, 2, 3})},
        {"SwapItems past the count", 3, [](FixedBytes& a) { return a.SwapItems(3, 0); }, E_INVALIDARG,
         Bytes({1, 2, 3})},
    };
    for (const Case& c : cases)
    {
        FixedBytes array(8);
        for (unsigned i = 0; i < 8; ++i)
            array.GetData()[i] = static_cast<signed char>(i + 1);
        // Lowering the count hides the later bytes without clearing them. The first row depends on
        // that: it goes from 2 back up to 8 and expects 3 to 8 to reappear.
        array.SetCount(c.count);
        EXPECT_EQ(c.result, c.op(array)) << c.what;
        EXPECT_EQ(c.after, Items(array)) << c.what;
    }
}

TEST(ValueArrayTest, FixedArrayHoldsAShortMessageInline)
{
    FixedBytes request(6);
    const signed char identity[] = {-16, 0x7E, 0x7F, 0x06, 0x01, -9}; // F0 7E 7F 06 01 F7
    for (unsigned i = 0; i < 6; ++i)
        request.GetData()[i] = identity[i];
    EXPECT_EQ(6, request.GetCount());
    EXPECT_EQ(8, request.GetMaxCount());
    EXPECT_EQ(Bytes({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}), Items(request));
    // The data lies inside the object.
    const char* object = reinterpret_cast<const char*>(&request);
    const char* data = reinterpret_cast<const char*>(request.GetData());
    EXPECT_TRUE(data >= object && data < object + sizeof(request));

    FixedBytes empty(0);
    // Unlike the growing array, an empty one still has a data pointer, because its storage is a
    // part of the object.
    EXPECT_NE(nullptr, empty.GetData());
    EXPECT_EQ(0u, empty.GetFirstPosition());
    EXPECT_EQ(0u, empty.GetEndPosition());
    EXPECT_EQ(8, FixedBytes(12).GetCount());
}

// ---------------------------------------------------------------------------
// Pair and LPair

WideString NumberText(const int32_t& id)
{
    // Going through uint32_t prints a negative id as its unsigned 32-bit value: -1 becomes 2^32 -
    // 1 = 4294967295.
    return WideString(std::to_string(static_cast<uint32_t>(id)).c_str());
}

using NumberPair = LPair<int32_t, RCPtr<LHolder<int>>, &NumberText>;

TEST(ValueArrayTest, PairsHoldCopiesOfTheirValues)
{
    const Pair<WideString, WideString> empty;
    EXPECT_TRUE(empty.first.IsEmpty());
    SV::Array<Pair<WideString, WideString>> table;
    table.AddItem(Pair<WideString, WideString>(WideString(u"ID_OK"), WideString(u"OK")));
    EXPECT_EQ(std::u16string(u"OK"), std::u16string(table.GetItem(0).second.GetData()));

    RCPtr<LHolder<int>> value = LHolder<int>::Create(5);
    {
        RCPtr<NumberPair> pair = NumberPair::Create(-1, value);
        EXPECT_EQ(1, pair->GetRefCount());
        EXPECT_EQ(2, value->GetRefCount());
        EXPECT_EQ(std::u16string(u"4294967295"), std::u16string(pair->ToString().GetData()));
        // This second pair is a temporary and gives its reference to value back at the end of the
        // statement.
        EXPECT_EQ(std::u16string(u"42"), std::u16string(NumberPair::Create(42, value)->ToString().GetData()));
        EXPECT_TRUE(pair->GetTag().IsNull());
        EXPECT_EQ(-1, pair->first);
        EXPECT_EQ(value, pair->second);

        // A pair cannot be copied, so a counted pointer cannot unshare it.
        pair->SetUnshareable(true);
        EXPECT_THROW(RCPtr<NumberPair> second(pair), std::logic_error);
        pair->SetUnshareable(false);
        EXPECT_EQ(1, pair->GetRefCount());
    }
    // Destroying the pair released what it held.
    EXPECT_EQ(1, value->GetRefCount());
}

} // namespace
