/*
 * Exercises arrays whose slots hold counted pointers, checking contents, reference counts, the
 * order of destruction and the errors for bad indexes. Item is the probe: it logs its id when
 * destroyed and can call back into a test at that moment. The mutable array can also be used
 * through its const view, and both work on the same slots. Most tests declare the log before the
 * pointers and arrays, because destructors write to it. The closing test runs random operations
 * against a list of raw pointers and recounts the references after each step.
 */
#include "framework/containers/ConstRCPtrArray.h"
#include "framework/containers/LRCPtrArray.h"
#include "framework/containers/RCPtrArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace PointerArrayTest
{

// Records its destruction; its reference count is the number of counted
// pointers (and array slots) that hold it.
class Item : public virtual LRefCountedObject
{
public:
    // The log is borrowed and optional; when given, it must outlive the item, whose destructor
    // appends to it.
    explicit Item(int id, std::vector<int>* destroyed = nullptr) : id(id), mDestroyed(destroyed) {}
    // The id is logged before the callback runs, so if the callback destroys further items, their
    // ids follow this one in the log.
    ~Item() override
    {
        if (mDestroyed != nullptr)
            mDestroyed->push_back(id);
        if (onDestroy)
            onDestroy();
    }

    // A shareable copy with the id + 1000 (what a counted pointer stores when
    // it takes this object while it is unshareable and held elsewhere).
    ConstRCPtr<LRefCountedObject> CreateCopy() const override
    {
        // The copy reports to the same log but does not take over the onDestroy callback.
        return ConstRCPtr<LRefCountedObject>(new Item(id + 1000, mDestroyed));
    }

    const int id;
    // Empty by default. A test may replace it while the item sits in an array.
    std::function<void()> onDestroy;

private:
    // Not owned; null means that destruction is not logged.
    std::vector<int>* mDestroyed;
};

} // namespace PointerArrayTest

namespace SV_TEST_LOCAL
{

using namespace SV;

using PointerArrayTest::Item;
using Array = RCPtrArray<Item>;
using ConstArray = ConstRCPtrArray<Item>;

// Hands the new object straight to a counted pointer, so the caller receives its sole reference.
RCPtr<Item> Make(int id, std::vector<int>* destroyed = nullptr)
{
    return RCPtr<Item>(new Item(id, destroyed));
}

// The ids of the items, 0 for a null slot.
template <class A>
std::vector<int> Ids(const A& array)
{
    // Test ids start at 1, so a 0 in the result can stand for a null slot without confusion.
    std::vector<int> ids;
    for (int i = 0; i < array.GetCount(); ++i)
        ids.push_back(array.GetItem(static_cast<unsigned>(i)) ? array.GetItem(static_cast<unsigned>(i))->id : 0);
    return ids;
}

// Adds each pointer in order. When the list is a temporary made of Make calls, its references end
// with the statement and the array is left as the one holder.
template <class A>
void Fill(A& array, const std::vector<RCPtr<Item>>& items)
{
    for (const RCPtr<Item>& item : items)
        array.AddItem(item);
}

// The text of the exception that f throws as std::out_of_range.
template <class F>
std::string OutOfRangeText(F f)
{
    try
    {
        f();
    }
    catch (const std::out_of_range& e)
    {
        return e.what();
    }
    // Lacks the expected prefix, so a call that fails to throw shows up as a text mismatch.
    // Exceptions of other types pass through to the test.
    return "nothing thrown";
}

// A text shorter than the prefix compares as different and does not throw, since position 0 is
// valid even in an empty string.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// ---------------------------------------------------------------------------

TEST(PointerArrayTest, NewArraysAndStorageSteps)
{
    // An empty array reports 0 for all its positions, so a loop from first to end does not run.
    ConstArray empty;
    EXPECT_EQ(0, empty.GetCount());
    EXPECT_EQ(nullptr, static_cast<IArray<ConstRCPtr<Item>>&>(empty).GetData());
    EXPECT_EQ(0u, empty.GetFirstPosition());
    EXPECT_EQ(0u, empty.GetEndPosition());
    EXPECT_EQ(0u, empty.GetLastPosition());
    EXPECT_EQ(0u, empty.GetREndPosition());
    EXPECT_EQ(2147483647, empty.GetMaxCount());

    Array nulls(3, 10);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Ids(nulls));
    // The second constructor argument of 10 reserves nothing here: the block holds exactly the
    // three null slots.
    EXPECT_EQ(3 * sizeof(void*), nulls.GetCapacity());

    RCPtrArray<Item, 256, 256> ring(256, 256);
    EXPECT_EQ(256, ring.GetCount());
    EXPECT_EQ(256 * sizeof(void*), ring.GetCapacity());

    RCPtrArray<Item, 16, 16> jobs;
    RCPtr<Item> a = Make(1);
    for (int i = 0; i < 17; ++i)
        jobs.AddItem(a);
    // Seventeen items round up to two steps of 16.
    EXPECT_EQ(32 * sizeof(void*), jobs.GetCapacity());
    jobs.SetCount(16);
    // At 16 items the spare room is 32 - 16 = 16, which is still within the limit, so the block
    // stays.
    EXPECT_EQ(32 * sizeof(void*), jobs.GetCapacity());
    jobs.SetCount(15);
    // One item fewer makes 17 spare, over the limit, and the block shrinks to 15 rounded up, which
    // is 16.
    EXPECT_EQ(16 * sizeof(void*), jobs.GetCapacity());
    // Fifteen slots plus the test's own pointer.
    EXPECT_EQ(16, a->GetRefCount());

    // An exact-fit array gives its block back with its last item.
    Array exact;
    exact.AddItem(a);
    RCPtr<Item> out;
    EXPECT_EQ(0, exact.RemoveItem(0, out));
    EXPECT_EQ(nullptr, exact.GetData());
    EXPECT_EQ(0u, exact.GetCapacity());
}

TEST(PointerArrayTest, StoringTakesOneReferencePerSlot)
{
    std::vector<int> destroyed;
    RCPtr<Item> a = Make(1, &destroyed), b = Make(2, &destroyed), p = Make(3, &destroyed);
    {
        Array array;
        // AddItem returns the index of the new slot here, not the new count as the plain data
        // arrays do.
        EXPECT_EQ(0, array.AddItem(a));
        EXPECT_EQ(1, array.AddItem(b));
        EXPECT_EQ(1, array.InsertItem(1, p));
        EXPECT_EQ((std::vector<int>{1, 3, 2}), Ids(array));
        // One reference from the test and one from the slot.
        EXPECT_EQ(2, p->GetRefCount());

        EXPECT_EQ(1, array.InsertItem(1, RCPtr<Item>()));
        EXPECT_EQ((std::vector<int>{1, 0, 3, 2}), Ids(array));

        // With four items, index 4 would append but 5 leaves a gap. The refused call must not keep
        // a reference to p.
        EXPECT_EQ(E_INVALIDARG, array.InsertItem(5, p));
        EXPECT_EQ(4, array.GetCount());
        EXPECT_EQ(2, p->GetRefCount());

        // The same object twice holds two references.
        array.AddItem(a);
        EXPECT_EQ(3, a->GetRefCount());

        // The const view stores the same way.
        ConstArray& constView = array;
        EXPECT_EQ(5, constView.AddItem(ConstRCPtr<Item>(p)));
        // The test's pointer, the slot from InsertItem and the slot added through the const view
        // make 3.
        EXPECT_EQ(3, p->GetRefCount());

        // Replacing an item in place through the mutable view.
        array.GetItem(0) = b;
        // Overwriting the slot gives up one of a's references and takes a new one on b, so a goes
        // from 3 to 2 and b from 2 to 3.
        EXPECT_EQ(2, a->GetRefCount());
        EXPECT_EQ(3, b->GetRefCount());
    }
    // The array has gone out of scope, so just the test's own references remain and nothing was
    // destroyed.
    EXPECT_EQ(1, a->GetRefCount());
    EXPECT_EQ(1, b->GetRefCount());
    EXPECT_EQ(1, p->GetRefCount());
    EXPECT_TRUE(destroyed.empty());
}

TEST(PointerArrayTest, InsertingAnItemOfTheSameArray)
{
    // The item reference points into the block that the insertion moves.
    Array array;
    array.AddItem(Make(1));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i + 1, array.AddItem(array.GetItem(0)));
    // Nine slots hold the object and nobody else does, because the pointer that created it was a
    // temporary.
    EXPECT_EQ(9, array.GetItem(0)->GetRefCount());
    // Inserting at the front shifts the very slot that the argument refers to, so the right object
    // must be taken before the move.
    EXPECT_EQ(0, array.InsertItem(0, array.GetItem(8)));
    EXPECT_EQ(10, array.GetItem(0)->GetRefCount());
}

TEST(PointerArrayTest, RemoveItemMovesTheReferenceIntoOut)
{
    std::vector<int> destroyed;
    Array array;
    Fill(array, {Make(1, &destroyed), Make(2, &destroyed), Make(3, &destroyed)});
    RCPtr<Item> out = Make(9, &destroyed);

    EXPECT_EQ(2, array.RemoveItem(1, out));
    EXPECT_EQ((std::vector<int>{1, 3}), Ids(array));
    EXPECT_EQ(2, out->id);
    // The slot's reference is handed over, not duplicated, so the count is still 1.
    EXPECT_EQ(1, out->GetRefCount());
    // Storing into out releases the object it held before, here item 9.
    EXPECT_EQ((std::vector<int>{9}), destroyed);

    EXPECT_EQ(1, array.RemoveLastItem(out));
    EXPECT_EQ(3, out->id);
    EXPECT_EQ((std::vector<int>{9, 2}), destroyed);

    Array empty;
    // On an empty array this fails without throwing but still clears out, which releases item 3.
    EXPECT_EQ(E_FAIL, empty.RemoveLastItem(out));
    EXPECT_FALSE(out);
    EXPECT_EQ((std::vector<int>{9, 2, 3}), destroyed);
}

TEST(PointerArrayTest, OutOfRangeTextsNameTheView)
{
    const std::string item = "class PointerArrayTest::Item";
    Array array;
    Fill(array, {Make(1), Make(2)});
    RCPtr<Item> out = Make(7);
    // A second holder for item 7, which explains the count of 2 checked after each case.
    ConstRCPtr<Item> constOut = out;
    ConstArray& constView = array;
    // Stays empty, so even index 0 is out of range for it.
    RCPtrArray<Item, 16, 16> jobs;

    struct Case
    {
        const char* what;
        std::function<void()> call;
        // The function name expected in the text. Failures of RemoveItems are reported under the
        // const view and the name RemoveItem, even when the call goes through the mutable array.
        std::string function;
    };
    const Case cases[] = {
        {"mutable RemoveItem", [&] { array.RemoveItem(2, out); }, "SV::RCPtrArray<" + item + ",1,0>::RemoveItem"},
        {"const RemoveItem", [&] { constView.RemoveItem(2, constOut); },
         "SV::ConstRCPtrArray<" + item + ",1,0>::RemoveItem"},
        {"index near 2^32", [&] { array.RemoveItem(0xFFFFFFFFu, out); },
         "SV::RCPtrArray<" + item + ",1,0>::RemoveItem"},
        {"RemoveItems past the end", [&] { array.RemoveItems(1, 2); },
         "SV::ConstRCPtrArray<" + item + ",1,0>::RemoveItem"},
        {"RemoveItems with a wrapping range", [&] { array.RemoveItems(1, 0xFFFFFFFFu); },
         "SV::ConstRCPtrArray<" + item + ",1,0>::RemoveItem"},
        {"RemoveItems at the end", [&] { constView.RemoveItems(2, 1); },
         "SV::ConstRCPtrArray<" + item + ",1,0>::RemoveItem"},
        {"other steps", [&] { jobs.RemoveItem(0, out); }, "SV::RCPtrArray<" + item + ",16,16>::RemoveItem"},
    };
    for (const Case& c : cases)
    {
        // The calls run here, one per case, on shared arrays. That works because each of them must
        // throw before changing anything.
        const std::string text = OutOfRangeText(c.call);
        // Compares the start of the text and leaves the rest of the message open.
        EXPECT_TRUE(StartsWith(text, "Out of Range : " + c.function + " : ")) << c.what << ": " << text;
        // Nothing changed: neither the array nor out.
        EXPECT_EQ((std::vector<int>{1, 2}), Ids(array)) << c.what;
        EXPECT_EQ(7, out->id) << c.what;
        EXPECT_EQ(2, out->GetRefCount()) << c.what;
    }

    // The exception is the framework's and a logic error.
    EXPECT_THROW(array.RemoveItem(5, out), Exception<std::out_of_range>);
    // The same exception can also be caught by the standard base class of std::out_of_range.
    EXPECT_THROW(array.RemoveItem(5, out), std::logic_error);
}

TEST(PointerArrayTest, ResizingReleasesInIndexOrder)
{
    std::vector<int> destroyed;
    Array array;
    Fill(array, {Make(1, &destroyed), Make(2, &destroyed), Make(3, &destroyed), Make(4, &destroyed)});

    // Growing adds null slots at the end.
    EXPECT_EQ(6, array.SetCount(6));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0, 0}), Ids(array));
    // InsertItems returns the new count, unlike InsertItem, which returns an index.
    EXPECT_EQ(8, array.InsertItems(1, 2));
    EXPECT_EQ((std::vector<int>{1, 0, 0, 2, 3, 4, 0, 0}), Ids(array));
    // Inserting nothing is accepted even at index 9 of 8 items; the next line shows that one item
    // there is refused.
    EXPECT_EQ(8, array.InsertItems(9, 0));
    EXPECT_EQ(E_INVALIDARG, array.InsertItems(9, 1));

    // Takes out slots 2 to 4, a null and items 2 and 3. The null has nothing to release.
    EXPECT_EQ(5, array.RemoveItems(2, 3));
    EXPECT_EQ((std::vector<int>{1, 0, 4, 0, 0}), Ids(array));
    EXPECT_EQ((std::vector<int>{2, 3}), destroyed);
    EXPECT_EQ(5, array.RemoveItems(7, 0));

    EXPECT_EQ(1, array.SetCount(1));
    EXPECT_EQ((std::vector<int>{2, 3, 4}), destroyed);
    EXPECT_EQ(S_OK, array.RemoveAll());
    EXPECT_EQ((std::vector<int>{2, 3, 4, 1}), destroyed);

    Fill(array, {Make(5, &destroyed), Make(6, &destroyed), Make(7, &destroyed)});
    {
        // The copy holds a second reference to each item, so emptying the original destroys
        // nothing. The items go in index order when the copy leaves scope.
        Array doomed(array);
        array.SetCount(0);
    }
    EXPECT_EQ((std::vector<int>{2, 3, 4, 1, 5, 6, 7}), destroyed);
}

TEST(PointerArrayTest, CountsTheStorageCannotHoldAreRefused)
{
    Array array;
    Fill(array, {Make(1), Make(2), Make(3)});
    EXPECT_EQ(E_FAIL, array.SetCount(0xFFFFFFFFu));
    EXPECT_EQ(E_FAIL, array.InsertItems(1, 0xFFFFFFFFu));
    // 3 + 0xFFFFFFFD is exactly 2^32 and wraps to 0, so a check on the 32-bit sum would let this
    // through.
    EXPECT_EQ(E_FAIL, array.InsertItems(3, 0xFFFFFFFDu));
    EXPECT_EQ(E_INVALIDARG, array.InsertItems(0xFFFFFFFFu, 1));
    EXPECT_EQ(E_INVALIDARG, array.SwapItems(0xFFFFFFFFu, 0));
    // Index 3 equals the count and is refused; swapping has no slot behind the last item.
    EXPECT_EQ(E_INVALIDARG, static_cast<ConstArray&>(array).SwapItems(0, 3));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Ids(array));
    EXPECT_EQ(S_OK, static_cast<ConstArray&>(array).SwapItems(0, 2));
    EXPECT_EQ(S_OK, array.SwapItems(1, 1));
    EXPECT_EQ((std::vector<int>{3, 2, 1}), Ids(array));
    // Swapping exchanges the pointers and leaves no extra reference behind.
    EXPECT_EQ(1, array.GetItem(0)->GetRefCount());
}

TEST(PointerArrayTest, AssignAppendAndSelf)
{
    std::vector<int> destroyed;
    RCPtr<Item> x = Make(1, &destroyed), y = Make(2, &destroyed);
    Array source;
    Fill(source, {x, y});
    Array array;
    array.AddItem(Make(9, &destroyed));

    // Item 9 was held by the array alone, so replacing the contents destroys it.
    EXPECT_EQ(2, array.Assign(source));
    EXPECT_EQ((std::vector<int>{9}), destroyed);
    EXPECT_EQ((std::vector<int>{1, 2}), Ids(array));
    EXPECT_EQ(3, x->GetRefCount());

    // Releasing the old items before copying would lose them when source and target are the same
    // array. Both views are tried, and the counts must not move.
    EXPECT_EQ(2, array.Assign(array));
    EXPECT_EQ(2, static_cast<ConstArray&>(array).Assign(static_cast<ConstArray&>(array)));
    EXPECT_EQ((std::vector<int>{1, 2}), Ids(array));
    EXPECT_EQ(3, x->GetRefCount());

    // The source grows while it is being read: two items become four, then eight.
    EXPECT_EQ(4, array.Append(array));
    EXPECT_EQ(8, array.AppendArray(array));
    EXPECT_EQ((std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}), Ids(array));
    // One reference from the test, one from source and four from the repeated slots.
    EXPECT_EQ(1 + 1 + 4, x->GetRefCount());

    // A const-view walk and a reverse walk.
    std::vector<int> forward, backward;
    for (const ConstRCPtr<Item>& item : static_cast<const ConstArray&>(array))
        forward.push_back(item->id);
    for (auto it = array.RBegin(); it != array.REnd(); ++it)
        backward.push_back((*it)->id);
    EXPECT_EQ(Ids(array), forward);
    EXPECT_EQ((std::vector<int>{2, 1, 2, 1, 2, 1, 2, 1}), backward);
    // x sits in slots 0, 2, 4 and 6; the first one is reported.
    EXPECT_EQ(0, array.IndexOf(x));
}

TEST(PointerArrayTest, UnshareableObjectIsStoredAsACopy)
{
    std::vector<int> destroyed;
    RCPtr<Item> locked = Make(1, &destroyed);
    // The test still holds the object, so storing it takes the copy path and yields id 1 + 1000.
    locked->SetUnshareable(true);
    Array array;
    array.AddItem(locked);
    EXPECT_EQ(1001, array.GetItem(0)->id);
    // The slot refers to the copy, so the original keeps just the test's reference.
    EXPECT_EQ(1, locked->GetRefCount());
    // An ordinary object is stored itself, as its unchanged id shows.
    static_cast<ConstArray&>(array).AddItem(ConstRCPtr<Item>(RCPtr<Item>(Make(2, &destroyed))));
    EXPECT_EQ(2, array.GetItem(1)->id);
}

// An object whose destruction comes back to the array that released it sees
// a sound array: the items still in it are alive and counted.
TEST(PointerArrayTest, ReleasedObjectMayReenterTheArray)
{
    std::vector<int> destroyed;
    Array array;
    std::vector<std::vector<int>> seen;
    // Installs a callback that records what the array contains at the moment of destruction. It
    // refers to the array and the log, not to the item itself, so the item does not keep itself
    // alive.
    auto watch = [&](RCPtr<Item> item) {
        item->onDestroy = [&] {
            seen.push_back(Ids(array));
            for (int i = 0; i < array.GetCount(); ++i)
            {
                if (array.GetItem(static_cast<unsigned>(i)))
                {
                    EXPECT_GT(array.GetItem(static_cast<unsigned>(i))->GetRefCount(), 0);
                }
            }
        };
        return item;
    };
    Fill(array, {watch(Make(1, &destroyed)), watch(Make(2, &destroyed)), watch(Make(3, &destroyed)),
                 watch(Make(4, &destroyed))});

    array.RemoveItems(1, 2);
    // Both records already lack items 2 and 3: the array closes the gap before it releases the
    // first of them.
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 4}, {1, 4}}), seen);

    // out's previous object goes once the array is consistent.
    RCPtr<Item> out = watch(Make(5, &destroyed));
    array.RemoveItem(0, out);
    EXPECT_EQ((std::vector<int>{4}), seen.back());

    // A destructor that removes further items from the same array.
    array.AddItem(watch(Make(6, &destroyed)));
    array.AddItem(watch(Make(7, &destroyed)));
    // Replaces the recording callback of item 4 with one that empties the array, moving one item
    // after another into taken.
    array.GetItem(0)->onDestroy = [&] {
        RCPtr<Item> taken;
        while (array.GetCount() > 0)
            array.RemoveLastItem(taken);
    };
    // The result is the count after the removal itself, 3 - 1 = 2, although the callback has
    // emptied the array by the time the call returns.
    EXPECT_EQ(2, array.RemoveItems(0, 1));
    EXPECT_EQ(0, array.GetCount());
    EXPECT_EQ((std::vector<int>{}), seen.back());
    // Item 1 has been in out since the earlier RemoveItem, so it is destroyed last.
    out = nullptr;
    // Item 4 is logged before its callback runs. There, taking 6 pushes 7 out of taken, and 6
    // follows when taken leaves scope.
    EXPECT_EQ((std::vector<int>{2, 3, 5, 4, 7, 6, 1}), destroyed);
}

TEST(PointerArrayTest, SharedListReleasesItemsThenTag)
{
    std::vector<int> destroyed;
    // The list is itself a counted object and starts with two null slots.
    RCPtr<LRCPtrArray<Item>> list = LRCPtrArray<Item>::Create(2, 0);
    EXPECT_EQ(1, list->GetRefCount());
    EXPECT_EQ((std::vector<int>{0, 0}), Ids(*list));
    list->GetItem(0) = Make(1, &destroyed);
    list->AddItem(Make(2, &destroyed));
    list->SetTag(RCPtr<LRefCountedObject>(new Item(3, &destroyed)));
    // Without a name the text is empty; after SetName it is that name.
    EXPECT_TRUE(list->ToString().IsEmpty());
    list->SetName(WideString(u"looks"));
    EXPECT_EQ(std::u16string(u"looks"), std::u16string(list->ToString().GetData()));

    RCPtr<LRCPtrArray<Item>> second = list;
    // Dropping one of two holders must leave the list and its contents alive.
    list = nullptr;
    EXPECT_TRUE(destroyed.empty());
    second = nullptr;
    // The last holder releases the items in index order and the tag after them.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), destroyed);
}

// ---------------------------------------------------------------------------
// Random operations against a model: the array's items and every object's
// reference count (one held by the test plus one per slot).

template <class A, class P>
void RunAgainstModel(unsigned seed)
{
    std::mt19937 random(seed);
    // Gives 0 to n - 1. n must not be 0, which is why index handles an empty array separately.
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    // Mostly sensible indexes, some just past the end, some near 2^32.
    auto index = [&](uint32_t count) -> uint32_t {
        switch (pick(8))
        {
        case 0:
            return count + pick(3);
        case 1:
            return 0xFFFFFFFFu - pick(3);
        default:
            return count == 0 ? 0 : pick(count);
        }
    };

    // Holds one reference per object for the whole run, so removals from the array never destroy
    // one and the raw pointers in model stay valid.
    std::vector<RCPtr<Item>> objects;
    for (int i = 1; i <= 6; ++i)
        objects.push_back(Make(i));
    std::vector<Item*> model;
    A array;

    for (int step = 0; step < 3000; ++step)
    {
        const uint32_t count = static_cast<uint32_t>(model.size());
        Item* object = pick(5) == 0 ? nullptr : objects[pick(6)].Get();
        const uint32_t i = index(count);
        // Either 0 to 3 or one of the three largest 32-bit values, so small edits mix with ranges
        // that wrap.
        const uint32_t n = pick(6) == 0 ? 0xFFFFFFFFu - pick(3) : pick(4);
        SCOPED_TRACE("step " + std::to_string(step));

        switch (pick(9))
        {
        // Two of the nine draws insert a single item, so the array keeps being refilled.
        case 0:
        case 1:
        {
            const int rc = array.InsertItem(i, P(object));
            if (i > count)
                EXPECT_EQ(E_INVALIDARG, rc);
            else
            {
                EXPECT_EQ(static_cast<int>(i), rc);
                model.insert(model.begin() + i, object);
            }
            break;
        }
        case 2:
        {
            // Starts out holding an object, so a removal has to release it. A reference lost on
            // the way, or on the throwing path, shows up in the recount below.
            P out(objects[0].Get());
            if (i >= count)
                EXPECT_THROW(array.RemoveItem(i, out), std::out_of_range);
            else
            {
                EXPECT_EQ(static_cast<int>(count - 1), array.RemoveItem(i, out));
                EXPECT_EQ(model[i], out.Get());
                model.erase(model.begin() + i);
            }
            break;
        }
        case 3:
        {
            // Removing nothing succeeds at any index. Otherwise the end is computed in 64 bits, so
            // that index 1 with 0xFFFFFFFF items counts as past the end and does not wrap to 0.
            if (n == 0)
                EXPECT_EQ(static_cast<int>(count), array.RemoveItems(i, n));
            else if (static_cast<uint64_t>(i) + n > count)
                EXPECT_THROW(array.RemoveItems(i, n), std::out_of_range);
            else
            {
                EXPECT_EQ(static_cast<int>(count - n), array.RemoveItems(i, n));
                model.erase(model.begin() + i, model.begin() + i + n);
            }
            break;
        }
        case 4:
        {
            // Past the zero and index checks, n is either at most 3 or close to 2^32, so the bound
            // of 1000 cleanly separates growth from refusal.
            const int rc = array.InsertItems(i, n);
            if (n == 0)
                EXPECT_EQ(static_cast<int>(count), rc);
            else if (i > count)
                EXPECT_EQ(E_INVALIDARG, rc);
            else if (n > 1000)
                EXPECT_EQ(E_FAIL, rc);
            else
            {
                EXPECT_EQ(static_cast<int>(count + n), rc);
                model.insert(model.begin() + i, n, nullptr);
            }
            break;
        }
        case 5:
        {
            // One draw in four stays or grows by up to 2; the others pick a size from 0 to count,
            // which offsets the insertions.
            const uint32_t target = pick(4) == 0 ? count + pick(3) : pick(count + 1);
            EXPECT_EQ(static_cast<int>(target), array.SetCount(target));
            model.resize(target, nullptr);
            break;
        }
        case 6:
        {
            const uint32_t j = index(count);
            const SVRESULT rc = array.SwapItems(i, j);
            if (i >= count || j >= count)
                EXPECT_EQ(E_INVALIDARG, rc);
            else
            {
                EXPECT_EQ(S_OK, rc);
                std::swap(model[i], model[j]);
            }
            break;
        }
        case 7:
            // A slot is overwritten just when the index is valid, as this step has no error result
            // to compare.
            if (count > 0 && i < count)
            {
                array.GetItem(i) = P(object);
                model[i] = object;
            }
            break;
        case 8:
            if (pick(4) == 0)
            {
                // The copy carries the items while the original is emptied, then Assign brings
                // them back. When the copy is gone, the counts must be as before.
                A copy(array);
                array.SetCount(0);
                EXPECT_EQ(static_cast<int>(count), array.Assign(copy));
            }
            else
            {
                P out;
                const int rc = array.RemoveLastItem(out);
                if (count == 0)
                    EXPECT_EQ(E_FAIL, rc);
                else
                {
                    // The model's last entry is compared before it is removed.
                    EXPECT_EQ(model.back(), out.Get());
                    model.pop_back();
                }
            }
            break;
        }

        ASSERT_EQ(model.size(), static_cast<size_t>(array.GetCount()));
        for (size_t k = 0; k < model.size(); ++k)
            ASSERT_EQ(model[k], array.GetItem(static_cast<unsigned>(k)).Get()) << "item " << k;
        for (const RCPtr<Item>& o : objects)
        {
            // Counts how often the object occurs in the model. Each occurrence must account for
            // one reference, on top of the one in objects; the temporaries of the step are gone by
            // now.
            const auto held = std::count(model.begin(), model.end(), o.Get());
            ASSERT_EQ(1 + held, o->GetRefCount()) << "object " << o->id;
        }
    }
}

TEST(PointerArrayTest, RandomOperationsMatchAModel)
{
    // The offsets give each array type its own seeds, 1 to 3, 11 to 13 and so on. Both views run
    // with exact-fit storage and with storage that grows in steps.
    for (unsigned seed = 1; seed <= 3; ++seed)
    {
        RunAgainstModel<RCPtrArray<Item>, RCPtr<Item>>(seed);
        RunAgainstModel<RCPtrArray<Item, 16, 16>, RCPtr<Item>>(seed + 10);
        RunAgainstModel<ConstRCPtrArray<Item>, ConstRCPtr<Item>>(seed + 20);
        RunAgainstModel<ConstRCPtrArray<Item, 256, 256>, ConstRCPtr<Item>>(seed + 30);
    }
}

} // namespace
