// Notification ids, notification objects and the notification pool.

#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationId.h"

#include "framework/runtime/NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using NotificationTest::DestructionFlag;

// Leaves pooling off (the process default) whatever a test did.
class NotificationPoolingTest : public ::testing::Test
{
protected:
    // Switching pooling off also empties the pool, so a test starts from a pool count of 0 and may
    // compare counts exactly, whatever ran before it in the same process.
    void SetUp() override { SetNotificationPooling(false); }
    void TearDown() override { SetNotificationPooling(false); }
};

TEST(NotificationIdTest, InterningGivesOnePointerPerText)
{
    // A text in a buffer of its own: the id is a different, stable address.
    std::u16string text(u"NID_TEST_INTERN_ONE");
    const NotificationId id = InternNotificationId(text.c_str());
    ASSERT_NE(id, nullptr);
    EXPECT_NE(id, text.c_str());
    EXPECT_EQ(InternNotificationId(u"NID_TEST_INTERN_ONE"), id);

    // The buffer may change or go; the id keeps its text.
    text.assign(u"something else");
    EXPECT_EQ(GetNotificationIdText(id), u"NID_TEST_INTERN_ONE");

    // An id interns to itself.
    EXPECT_EQ(InternNotificationId(id), id);
    EXPECT_TRUE(IsNotificationId(id));
    EXPECT_FALSE(IsNotificationId(text.c_str()));

    // Case-sensitive.
    const NotificationId lower = InternNotificationId(u"nid_test_intern_one");
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(lower, id);
}

TEST(NotificationIdTest, NullAndEmptyTextsAreNoId)
{
    // Ids interned by earlier tests stay in the table, so the test compares against a starting
    // count instead of expecting a fixed number.
    const std::size_t before = GetNotificationIdCount();
    EXPECT_EQ(InternNotificationId(nullptr), nullptr);
    EXPECT_EQ(InternNotificationId(u""), nullptr);
    EXPECT_EQ(FindNotificationId(u""), nullptr);
    EXPECT_EQ(GetNotificationIdCount(), before);
    EXPECT_TRUE(GetNotificationIdText(nullptr).empty());

    // A pointer that is no id reads as the empty text.
    const char16_t notAnId[] = u"NID_IDLE";
    // Interning the same spelling first makes the check strict. The text is now in the table, yet
    // the local array sits at another address, so the lookup has to go by pointer and not by
    // spelling.
    InternNotificationId(NID_IDLE);
    EXPECT_TRUE(GetNotificationIdText(notAnId).empty());
}

TEST(NotificationIdTest, FindDoesNotIntern)
{
    const std::size_t before = GetNotificationIdCount();
    // This text must not be interned anywhere else in the test program, or the lookup would find
    // it and the result would depend on test order.
    EXPECT_EQ(FindNotificationId(u"NID_TEST_NEVER_INTERNED"), nullptr);
    EXPECT_EQ(GetNotificationIdCount(), before);
    const NotificationId id = InternNotificationId(u"NID_TEST_FOUND_LATER");
    EXPECT_EQ(FindNotificationId(u"NID_TEST_FOUND_LATER"), id);
}

TEST(NotificationIdTest, CatalogueHoldsSeventyDistinctIds)
{
    ASSERT_EQ(kNotificationIdCatalogueSize, 70u);
    // Equal texts intern to one pointer, so two catalogue entries with the same spelling would
    // collapse in this set and leave fewer than 70 members.
    std::set<NotificationId> ids;
    for (const char16_t* text : kNotificationIdCatalogue)
    {
        const std::u16string_view view(text);
        EXPECT_EQ(view.substr(0, 4), u"NID_") << NotificationTest::Narrow(view);
        const NotificationId id = InternNotificationId(text);
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(GetNotificationIdText(id), view);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 70u);
    // The exit handlers compare this text.
    EXPECT_EQ(GetNotificationIdText(InternNotificationId(NID_APP_EXIT_REQ)), u"NID_APP_EXIT_REQ");
    // The text is pinned letter for letter. Ids are matched by exact text, so changing the
    // spelling in the constant would produce a different id.
    EXPECT_EQ(std::u16string_view(NID_VISIBLITY_CONDITION_CHANGE), u"NID_VISIBLITY_CONDITION_CHANGE");
}

TEST(NotificationIdTest, ConcurrentInterningAgrees)
{
    constexpr int kThreads = 4;
    constexpr int kTexts = 200;
    // The slots are sized before the threads start, and a thread writes to its own inner vector,
    // so the results need no lock and no vector reallocates during the run.
    std::vector<std::vector<NotificationId>> results(kThreads, std::vector<NotificationId>(kTexts));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The index is captured by value because the loop changes it while the thread runs; the
        // results are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([t, &results] {
            for (int i = 0; i < kTexts; ++i)
            {
                // 7 shares no factor with 200, so i runs through all 200 texts once in a scattered
                // order, and t * 13 shifts the start. Thread 0 begins at k = 0 and thread 1 at k =
                // 13, then 20, so the threads race to intern texts the others have not reached
                // yet.
                const int k = (i * 7 + t * 13) % kTexts;
                // Two letters make the text unique for a given k: 27 gives "Bb" (27 % 26 = 1, 27 /
                // 26 = 1) and the last one, 199, gives "Rh".
                const std::u16string text = u"NID_TEST_CONCURRENT_" + std::u16string(1, static_cast<char16_t>(u'A' + k % 26)) +
                                            std::u16string(1, static_cast<char16_t>(u'a' + k / 26));
                results[t][k] = InternNotificationId(text.c_str());
            }
        });
    }
    // The joins must come before the results are read. A thread object destroyed while still
    // joinable would also end the process.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(results[t], results[0]);
    // Agreement alone would also hold if all the calls had returned the same pointer; 200 distinct
    // values rule that out.
    std::set<NotificationId> distinct(results[0].begin(), results[0].end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kTexts));
}

TEST_F(NotificationPoolingTest, CreateCarriesIdAndParameter)
{
    // The flag is declared before the pointers, so it outlives the object that writes to it on
    // destruction.
    bool destroyed = false;
    RCPtr<LRefCountedObject> parameter(new DestructionFlag(&destroyed));
    RCPtr<LNotification> notification = LNotification::Create(NID_VALUE_CHANGE, parameter);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->GetId(), InternNotificationId(NID_VALUE_CHANGE));
    EXPECT_EQ(notification->GetParameter().Get(), parameter.Get());
    EXPECT_FALSE(notification->IsPosted());
    EXPECT_EQ(notification->GetRefCount(), 1);

    // An id may be given instead of a text.
    RCPtr<LNotification> again = LNotification::Create(notification->GetId());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetId(), notification->GetId());
    EXPECT_FALSE(again->GetParameter());

    // Pooling off: the last release destroys the notification and its
    // parameter.
    parameter = nullptr;
    // The notification still holds its own reference to the parameter, so dropping the caller's
    // pointer does not destroy it.
    EXPECT_FALSE(destroyed);
    notification = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST_F(NotificationPoolingTest, CreateRefusesNullAndEmptyIdsWithPoolingOnOrOff)
{
    for (bool pooling : {false, true})
    {
        SetNotificationPooling(pooling);
        // With pooling on, give the pool something to hand out.
        LNotification::Create(NID_IDLE);
        // The returned pointer is a temporary that dies at the end of the statement above. With
        // pooling on the notification lands in the pool (1), with pooling off it is destroyed (0).
        EXPECT_EQ(GetNotificationPoolCount(), pooling ? 1u : 0u);
        EXPECT_FALSE(LNotification::Create(nullptr));
        EXPECT_FALSE(LNotification::Create(u""));
        // The unchanged count shows that a refused id does not use up a pooled object.
        EXPECT_EQ(GetNotificationPoolCount(), pooling ? 1u : 0u);
    }
}

TEST_F(NotificationPoolingTest, LastReleaseRecyclesIntoThePool)
{
    SetNotificationPooling(true);
    bool destroyed = false;
    RCPtr<LNotification> notification =
        LNotification::Create(NID_MOUSE_MOVE, RCPtr<LRefCountedObject>(new DestructionFlag(&destroyed)));
    // Kept for comparing addresses; it holds no reference, so it does not delay the recycling.
    LNotification* const object = notification.Get();

    notification = nullptr;
    EXPECT_EQ(GetNotificationPoolCount(), 1u);
    EXPECT_TRUE(destroyed) << "the pooled notification keeps no parameter";

    // The next Create reuses the same object, last in first out.
    bool secondDestroyed = false;
    RCPtr<LRefCountedObject> parameter(new DestructionFlag(&secondDestroyed));
    RCPtr<LNotification> reused = LNotification::Create(NID_VALUE_CHANGE, parameter);
    EXPECT_EQ(reused.Get(), object);
    EXPECT_EQ(GetNotificationPoolCount(), 0u);
    // A reused object has to look freshly made. Its previous life carried NID_MOUSE_MOVE and
    // another parameter, and neither may show through.
    EXPECT_EQ(reused->GetId(), InternNotificationId(NID_VALUE_CHANGE));
    EXPECT_EQ(reused->GetParameter().Get(), parameter.Get());
    EXPECT_EQ(reused->GetRefCount(), 1);
    EXPECT_FALSE(reused->IsPosted());
}

TEST_F(NotificationPoolingTest, ReleaseOfASharedNotificationDoesNotRecycle)
{
    SetNotificationPooling(true);
    bool destroyed = false;
    RCPtr<LNotification> first =
        LNotification::Create(NID_VALUE_CHANGE, RCPtr<LRefCountedObject>(new DestructionFlag(&destroyed)));
    RCPtr<LNotification> second = first;
    ASSERT_EQ(first->GetRefCount(), 2);

    // The count goes from 2 to 1. Recycling here would clear the id and parameter under the
    // remaining holder.
    second = nullptr;
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(GetNotificationPoolCount(), 0u);
    EXPECT_TRUE(first->GetParameter());
}

TEST_F(NotificationPoolingTest, SwitchingPoolingOffEmptiesThePool)
{
    SetNotificationPooling(true);
    {
        // The vector keeps the five alive together, which forces five separate objects. Created
        // and dropped one after another, they would reuse a single pooled object and the count
        // would be 1.
        std::vector<RCPtr<LNotification>> notifications;
        for (int i = 0; i < 5; ++i)
            notifications.push_back(LNotification::Create(NID_IDLE));
    }
    EXPECT_EQ(GetNotificationPoolCount(), 5u);
    SetNotificationPooling(false);
    EXPECT_FALSE(IsNotificationPoolingOn());
    EXPECT_EQ(GetNotificationPoolCount(), 0u);

    // Off: new notifications are not pooled.
    LNotification::Create(NID_IDLE);
    EXPECT_EQ(GetNotificationPoolCount(), 0u);
}

TEST_F(NotificationPoolingTest, ReleasesOnManyThreadsKeepThePoolSound)
{
    SetNotificationPooling(true);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([] {
            for (int i = 0; i < kRounds; ++i)
            {
                // Two notifications with different ids are held at the same time, so a pool that
                // handed one object to two holders would show up as equal pointers or as an id
                // overwritten by another thread.
                RCPtr<LNotification> a = LNotification::Create(NID_VALUE_CHANGE);
                RCPtr<LNotification> b = LNotification::Create(NID_MOUSE_MOVE);
                // A failed ASSERT returns from the lambda alone: this thread stops its rounds
                // while the others go on and are still joined.
                ASSERT_NE(a.Get(), b.Get());
                ASSERT_EQ(a->GetId(), InternNotificationId(NID_VALUE_CHANGE));
                ASSERT_EQ(b->GetId(), InternNotificationId(NID_MOUSE_MOVE));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // At most two notifications per thread were ever alive at once.
    EXPECT_LE(GetNotificationPoolCount(), static_cast<std::size_t>(2 * kThreads));
    // A round needs two objects at once, so at least two were made, and after the joins nobody
    // holds them. The upper bound is 2 * 4 = 8.
    EXPECT_GE(GetNotificationPoolCount(), 2u);
}

} // namespace
