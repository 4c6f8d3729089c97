// Notification queues, centres, the centre manager and the pump passes.

#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationQueue.h"

#include "framework/runtime/NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using NotificationTest::DestructionFlag;
using NotificationTest::RecordingClient;

using Log = std::vector<std::string>;

// Wraps a number in a reference-counted holder so that it can travel as a notification parameter;
// IntOf reads it back.
RCPtr<LRefCountedObject> IntParameter(int value)
{
    return RCPtr<LRefCountedObject>(LHolder<int>::Create(value));
}

// Gives -1 when the notification yields no int holder. The tests post values from 0 up, so -1 in a
// result stands out as a lost parameter.
int IntOf(const RCPtr<LNotification>& notification)
{
    const RCPtr<LHolder<int>> holder = notification->GetParameterAs<LHolder<int>>();
    return holder ? holder->Get() : -1;
}

// A queue delivering through a plain distributor, and one client that logs
// "r:<id>" for the ids it registers.
class QueueFixture : public ::testing::Test
{
protected:
    // The distributor is attached before any test posts, because a queue without one refuses posts
    // with E_FAIL. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override
    {
        distributor = LNotificationDistributor::Create();
        queue = LNotificationQueue::Create();
        ASSERT_EQ(queue->AttachDistributor(distributor), S_OK);
        receiver = RecordingClient::Create("r", &log);
        receiver->logIds = true;
        // These ids are the ones the fixture's tests watch for. A notification with an id that is
        // not registered here would leave no trace in the log.
        for (const char16_t* id : {NID_LEFT_CLICK, NID_MOUSE_UP, NID_VALUE_CHANGE, NID_IDLE})
            receiver->RegisterNotification(distributor, id);
    }

    // Unregisters while the members still exist. The log is declared last and so is destroyed
    // first, and the receiver keeps a pointer to it, so nothing should reach the receiver after
    // this.
    void TearDown() override { receiver->UnregisterAllNotifications(); }

    RCPtr<LNotificationDistributor> distributor;
    RCPtr<LNotificationQueue> queue;
    RCPtr<RecordingClient> receiver;
    Log log;
};

TEST_F(QueueFixture, APassDeliversInPostingOrderThenIdle)
{
    EXPECT_EQ(queue->PostNotification(NID_LEFT_CLICK), S_OK);
    EXPECT_EQ(queue->PostNotification(NID_MOUSE_UP), S_OK);
    EXPECT_EQ(queue->PostNotification(NID_VALUE_CHANGE), S_OK);
    EXPECT_EQ(queue->GetQueuedCount(), 3u);
    EXPECT_TRUE(log.empty()) << "nothing is delivered before the pass";

    // The argument asks for an idle notification after the queued ones; the result tells whether
    // something is still queued when the pass ends.
    EXPECT_FALSE(queue->Process(true));
    EXPECT_EQ(log, (Log{"r:NID_LEFT_CLICK", "r:NID_MOUSE_UP", "r:NID_VALUE_CHANGE", "r:NID_IDLE"}));

    log.clear();
    queue->PostNotification(NID_MOUSE_UP);
    EXPECT_FALSE(queue->Process(false));
    EXPECT_EQ(log, (Log{"r:NID_MOUSE_UP"})) << "no idle notification when idle is false";

    // The same idle notification goes out every time.
    log.clear();
    queue->Process(true);
    const LNotification* idle = receiver->lastNotification;
    queue->Process(true);
    EXPECT_EQ(receiver->lastNotification, idle);
    // Comparing with the queue's own pointer matters: two short-lived notifications could share an
    // address by chance, while this one is held by the queue.
    EXPECT_EQ(idle, queue->GetIdleNotification().Get());
}

TEST_F(QueueFixture, PostsMadeDuringAPassWaitForTheNextPass)
{
    // The action runs inside a delivery, so the post below reaches the queue while its pass is
    // under way. The id test keeps the delivered NID_MOUSE_UP from posting again.
    receiver->action = [this](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                              const RCPtr<LNotification>& notification) {
        if (notification->GetId() == InternNotificationId(NID_LEFT_CLICK))
            queue->PostNotification(NID_MOUSE_UP);
    };
    queue->PostNotification(NID_LEFT_CLICK);
    // The pass stops at what was queued when it began. Otherwise a receiver that posts on each
    // delivery could keep a single pass running without end.
    EXPECT_TRUE(queue->Process(false)) << "the new post is still queued";
    EXPECT_EQ(log, (Log{"r:NID_LEFT_CLICK"}));
    EXPECT_FALSE(queue->Process(false));
    EXPECT_EQ(log, (Log{"r:NID_LEFT_CLICK", "r:NID_MOUSE_UP"}));
}

TEST_F(QueueFixture, ANotificationIsPostedOnceAtATime)
{
    // Post takes a finished notification, whereas PostNotification builds one from an id. Holding
    // the object lets the test follow its posted flag.
    RCPtr<LNotification> notification = LNotification::Create(NID_VALUE_CHANGE);
    EXPECT_EQ(queue->Post(notification), S_OK);
    EXPECT_TRUE(notification->IsPosted());
    // The flag set by the first post makes the second one fail, and the count stays at 1. Delivery
    // clears the flag, which is what makes the later post succeed.
    EXPECT_EQ(queue->Post(notification), E_INVALIDARG);
    EXPECT_EQ(queue->GetQueuedCount(), 1u);

    queue->Process(false);
    EXPECT_FALSE(notification->IsPosted());
    EXPECT_EQ(queue->Post(notification), S_OK) << "delivered: may be posted again";
    queue->Process(false);
    EXPECT_EQ(log, (Log{"r:NID_VALUE_CHANGE", "r:NID_VALUE_CHANGE"}));
}

TEST_F(QueueFixture, PostFailures)
{
    // A missing notification and an id that gives no notification are reported alike, as an
    // invalid argument and not as a state of the queue.
    EXPECT_EQ(queue->Post(RCPtr<LNotification>()), E_INVALIDARG);
    EXPECT_EQ(queue->PostNotification(nullptr), E_INVALIDARG);
    EXPECT_EQ(queue->PostNotification(u""), E_INVALIDARG);

    RCPtr<LNotificationQueue> detached = LNotificationQueue::Create();
    RCPtr<LNotification> notification = LNotification::Create(NID_VALUE_CHANGE);
    // The refusal must leave the posted flag clear. If it stayed set, the notification would count
    // as posted and no queue would take it afterwards.
    EXPECT_EQ(detached->Post(notification), E_FAIL) << "no distributor";
    EXPECT_FALSE(notification->IsPosted());
    EXPECT_EQ(detached->GetQueuedCount(), 0u);
    EXPECT_FALSE(detached->Process(true)) << "no distributor: nothing delivered, no idle";

    EXPECT_EQ(queue->AttachDistributor(LNotificationDistributor::Create()), E_FAIL) << "attached already";
    // Attaching a null distributor succeeds and simply leaves the queue detached, while a second
    // attach on the fixture's queue fails.
    EXPECT_EQ(detached->AttachDistributor(RCPtr<LNotificationDistributor>()), S_OK);
    EXPECT_FALSE(detached->GetDistributor());
}

TEST_F(QueueFixture, ADawPresetOfPostsArrivesInOrderInOnePass)
{
    constexpr int kPosts = 5130;
    std::vector<int> received;
    // Without a log the receiver writes no text per delivery; the action below collects the
    // numbers instead.
    receiver->log = nullptr;
    receiver->action = [&received](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                                   const RCPtr<LNotification>& notification) {
        received.push_back(IntOf(notification));
    };
    for (int i = 0; i < kPosts; ++i)
        ASSERT_EQ(queue->PostNotification(NID_VALUE_CHANGE, IntParameter(i)), S_OK);
    EXPECT_EQ(queue->GetQueuedCount(), static_cast<uint32_t>(kPosts));

    EXPECT_FALSE(queue->Process(false));
    // The size is asserted first because the loop below indexes received up to kPosts - 1 and
    // would read past the end if deliveries were missing.
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kPosts));
    for (int i = 0; i < kPosts; ++i)
        ASSERT_EQ(received[i], i);
}

TEST_F(QueueFixture, ANestedProcessDeliversNothing)
{
    bool nestedResult = false;
    // The nested idle delivery comes back into this same action. The id test stops it there, so
    // the nesting goes one level deep.
    receiver->action = [this, &nestedResult](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                                             const RCPtr<LNotification>& notification) {
        if (notification->GetId() == InternNotificationId(NID_LEFT_CLICK))
        {
            EXPECT_TRUE(queue->IsProcessing());
            // Called while the outer pass is delivering NID_LEFT_CLICK. NID_MOUSE_UP is still
            // queued at this moment, so the nested call returns true.
            nestedResult = queue->Process(true);
        }
    };
    queue->PostNotification(NID_LEFT_CLICK);
    queue->PostNotification(NID_MOUSE_UP);
    EXPECT_FALSE(queue->Process(true));
    EXPECT_TRUE(nestedResult) << "the nested call reports what is still queued";
    // The nested call skips the queued notifications but does send the idle one. The first
    // NID_IDLE comes from it, then the outer pass goes on with NID_MOUSE_UP and ends with its own
    // NID_IDLE.
    EXPECT_EQ(log, (Log{"r:NID_LEFT_CLICK", "r:NID_IDLE", "r:NID_MOUSE_UP", "r:NID_IDLE"}));
    EXPECT_FALSE(queue->IsProcessing());
}

TEST_F(QueueFixture, AnExceptionEndsThePassAndKeepsTheRest)
{
    receiver->action = [](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                          const RCPtr<LNotification>& notification) {
        if (notification->GetId() == InternNotificationId(NID_MOUSE_UP))
            throw std::runtime_error("receiver failed");
    };
    // Kept in a pointer so that its posted flag can be read after the failed delivery.
    RCPtr<LNotification> failing = LNotification::Create(NID_MOUSE_UP);
    queue->PostNotification(NID_LEFT_CLICK);
    queue->Post(failing);
    queue->PostNotification(NID_VALUE_CHANGE);

    EXPECT_THROW(queue->Process(true), std::runtime_error);
    // The receiver logs before it runs its action, so the notification that threw is in the log.
    // Neither the one behind it nor the idle notification was sent.
    EXPECT_EQ(log, (Log{"r:NID_LEFT_CLICK", "r:NID_MOUSE_UP"}));
    // The processing state has to be reset on the exception path too. If it stayed on, a later
    // Process would be taken for a nested one and deliver nothing from the queue.
    EXPECT_FALSE(queue->IsProcessing());
    EXPECT_FALSE(failing->IsPosted());
    // Three were posted, one was delivered and one threw. The failing one is not put back, so
    // NID_VALUE_CHANGE alone remains for the next pass.
    EXPECT_EQ(queue->GetQueuedCount(), 1u);

    receiver->action = nullptr;
    EXPECT_FALSE(queue->Process(false));
    EXPECT_EQ(log.back(), "r:NID_VALUE_CHANGE");
}

TEST_F(QueueFixture, APurgeDuringAPassEndsIt)
{
    receiver->action = [this](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                              const RCPtr<LNotification>& notification) {
        if (notification->GetId() == InternNotificationId(NID_LEFT_CLICK))
        {
            EXPECT_FALSE(queue->Purge());
        }
    };
    // Held outside the queue so that the test can see what the purge does to a notification that
    // was waiting.
    RCPtr<LNotification> purged = LNotification::Create(NID_MOUSE_UP);
    queue->PostNotification(NID_LEFT_CLICK);
    queue->Post(purged);
    queue->PostNotification(NID_VALUE_CHANGE);
    // The purge removed both waiting notifications during the first delivery, so the pass finds
    // nothing more to deliver and reports an empty queue.
    EXPECT_FALSE(queue->Process(false));
    EXPECT_EQ(log, (Log{"r:NID_LEFT_CLICK"}));
    // Purging clears the posted flag just as delivery does, so a notification that was dropped
    // does not stay marked as queued.
    EXPECT_FALSE(purged->IsPosted());
}

TEST_F(QueueFixture, ThePostingReceiverPostsACopy)
{
    RCPtr<LNotificationQueue::LPostingReceiver> posting = queue->GetPostingReceiver();
    ASSERT_TRUE(posting);
    EXPECT_EQ(posting->GetQueue().Get(), queue.Get());
    EXPECT_EQ(posting->UnregisterNotification(distributor, NID_IDLE), E_FAIL);

    RCPtr<LRefCountedObject> parameter = IntParameter(7);
    RCPtr<LNotification> original = LNotification::Create(NID_VALUE_CHANGE, parameter);
    // The posting receiver turns a delivery into a post on its queue, and it accepts a null
    // sender. The original keeps its posted flag clear because a copy takes the place in the
    // queue.
    posting->ReceiveNotification(RCPtr<LNotificationDistributor>(), original);
    EXPECT_FALSE(original->IsPosted());
    EXPECT_EQ(queue->GetQueuedCount(), 1u);

    queue->Process(false);
    ASSERT_EQ(receiver->received, 1);
    // The original is still alive here, so a different address proves that another object was
    // delivered.
    EXPECT_NE(receiver->lastNotification, original.Get());
    EXPECT_EQ(log, (Log{"r:NID_VALUE_CHANGE"}));
    // The two references are the local pointer and the original notification. A third would mean
    // that the copy still held the parameter after delivery.
    EXPECT_EQ(parameter->GetRefCount(), 2) << "the copy carried the same parameter and let it go";
}

TEST_F(QueueFixture, AShutDownQueueRefusesEverything)
{
    RCPtr<LNotificationQueue::LPostingReceiver> posting = queue->GetPostingReceiver();
    bool parameterDestroyed = false;
    queue->PostNotification(NID_VALUE_CHANGE, RCPtr<LRefCountedObject>(new DestructionFlag(&parameterDestroyed)));
    // The reference that the posting receiver holds on the queue is counted as a self reference.
    // The test checks the difference, so it does not depend on the total.
    const int selfBefore = queue->GetSelfRefCount();

    queue->Shutdown();
    EXPECT_TRUE(parameterDestroyed) << "purged";
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    EXPECT_TRUE(queue->IsShutDown());
    EXPECT_EQ(queue->GetSelfRefCount(), selfBefore - 1);
    EXPECT_EQ(queue->GetRefCount(), 1) << "the posting receiver let go of the queue";
    EXPECT_FALSE(queue->GetPostingReceiver());
    EXPECT_FALSE(queue->GetDistributor());
    // The test still holds the posting receiver, so the link has to be cleared from the queue's
    // side.
    EXPECT_FALSE(posting->GetQueue());

    EXPECT_EQ(queue->PostNotification(NID_VALUE_CHANGE), E_FAIL);
    EXPECT_EQ(queue->AttachDistributor(distributor), E_FAIL);
    // With no queue behind it, the posting receiver drops the notification, and callers that still
    // hold it need not know about the shutdown.
    posting->ReceiveNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(NID_VALUE_CHANGE));
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    EXPECT_FALSE(queue->Process(true));
    // The notification queued before the shutdown was purged and not delivered, and Process(true)
    // sent no idle notification either.
    EXPECT_TRUE(log.empty());
    queue->Shutdown();
    EXPECT_EQ(queue->GetSelfRefCount(), selfBefore - 1) << "a second shutdown changes nothing";
}

TEST(NotificationQueueTest, AQueueHeldByOnePointerIsDestroyedWithItsNotifications)
{
    bool queueDestroyed = false;
    bool parameterDestroyed = false;
    // Reports its destruction through a flag that the test owns and that is declared earlier, so
    // the flag is still there when the destructor writes to it.
    struct TrackedQueue : LNotificationQueue
    {
        explicit TrackedQueue(bool* flag) : destroyed(flag) {}
        ~TrackedQueue() override { *destroyed = true; }
        bool* destroyed;
    };
    RCPtr<LNotificationDistributor> distributor = LNotificationDistributor::Create();
    RCPtr<LNotificationQueue> queue(new TrackedQueue(&queueDestroyed));
    queue->AttachDistributor(distributor);
    RCPtr<LNotificationQueue::LPostingReceiver> posting = queue->GetPostingReceiver();
    queue->PostNotification(NID_VALUE_CHANGE, RCPtr<LRefCountedObject>(new DestructionFlag(&parameterDestroyed)));

    // The posting receiver also references the queue, so the total count does not reach 0 here.
    // Destruction starts because no reference is left beyond the queue's self references.
    queue = nullptr;
    EXPECT_TRUE(queueDestroyed) << "its posting receiver's reference does not keep it alive";
    EXPECT_TRUE(parameterDestroyed);
    // The posting receiver outlives the queue and must answer with a null pointer, not with the
    // address of a destroyed object.
    EXPECT_FALSE(posting->GetQueue());
    // The one reference left is the test's own, so the destroyed queue let go of its distributor.
    EXPECT_EQ(distributor->GetRefCount(), 1);
}

// ---------------------------------------------------------------------------
// Centres

using NotificationTest::TrackedCenter;

TEST(NotificationCenterTest, ACentreDeliversItsOwnQueue)
{
    RCPtr<LNotificationCenter> center = LNotificationCenter::Create(u"test centre");
    EXPECT_EQ(std::u16string_view(center->GetName().GetData()), u"test centre");
    // A centre is its own distributor. The cast brings both sides to the same base type, so that
    // the addresses can be compared.
    EXPECT_EQ(center->GetDistributor().Get(), static_cast<LNotificationDistributor*>(center.Get()));
    Log log;
    RCPtr<RecordingClient> client = RecordingClient::Create("c", &log);
    client->RegisterNotification(center, NID_APP_EXIT_REQ);
    EXPECT_EQ(center->PostNotification(NID_APP_EXIT_REQ), S_OK);
    EXPECT_FALSE(center->Process(false));
    EXPECT_EQ(log, (Log{"c"}));
    EXPECT_EQ(client->lastSender, static_cast<LNotificationDistributor*>(center.Get()));
}

TEST(NotificationCenterTest, TheFinalReleaseUnregistersEveryoneAndShutsDown)
{
    bool destroyed = false;
    RCPtr<LNotificationCenter> center = TrackedCenter::Create(u"closing centre", &destroyed);
    Log log;
    RCPtr<RecordingClient> a = RecordingClient::Create("A", &log);
    RCPtr<RecordingClient> b = RecordingClient::Create("B", &log);
    a->logUnregisterRequests = true;
    b->logUnregisterRequests = true;
    a->RegisterNotification(center, NID_IDLE);
    b->RegisterNotification(center, NID_IDLE);
    b->RegisterNotification(center, NID_APP_EXIT_REQ);
    bool parameterDestroyed = false;
    center->PostNotification(NID_APP_EXIT_REQ, RCPtr<LRefCountedObject>(new DestructionFlag(&parameterDestroyed)));
    RCPtr<LNotificationQueue::LPostingReceiver> posting = center->GetPostingReceiver();

    // This drops the last reference from outside. The ones that remain are the centre's self
    // references, so the centre shuts down and is destroyed.
    center = nullptr;
    EXPECT_TRUE(destroyed);
    // The requests go out newest registration first: A and then B registered for NID_IDLE, B added
    // NID_APP_EXIT_REQ last, and the log shows the reverse.
    EXPECT_EQ(log, (Log{"unregister B NID_APP_EXIT_REQ", "unregister B NID_IDLE", "unregister A NID_IDLE"}));
    EXPECT_TRUE(parameterDestroyed) << "the queued notification was purged, not delivered";
    EXPECT_EQ(a->GetRegistrationCount(), 0);
    EXPECT_EQ(b->GetSelfRefCount(), 0);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_FALSE(posting->GetQueue()) << "the posting receiver no longer reaches it";
    // Called after the centre is gone: the posting receiver has no queue left and must get through
    // this without touching the destroyed object.
    posting->ReceiveNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(NID_IDLE));
}

TEST(NotificationCenterTest, AnUnusedCentreIsDestroyedByItsRelease)
{
    bool destroyed = false;
    RCPtr<LNotificationCenter> center = TrackedCenter::Create(u"idle centre", &destroyed);
    EXPECT_EQ(center->GetRefCount(), 3) << "outside, posting receiver, own queue";
    // Of the 3 references 2 are self references, which leaves 1 outside. Releasing that one is
    // enough to destroy the centre, although the total is still above 0.
    EXPECT_EQ(center->GetSelfRefCount(), 2);
    center = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST(NotificationCenterTest, LatestOnlyRegistrationGetsOnlyTheLastPost)
{
    RCPtr<LNotificationCenter> center = LNotificationCenter::Create(u"status centre");
    std::vector<int> latest;
    std::vector<int> every;
    // Both clients run without a log; their actions collect the posted numbers in separate
    // vectors.
    RCPtr<RecordingClient> status = RecordingClient::Create("status", nullptr);
    RCPtr<RecordingClient> all = RecordingClient::Create("all", nullptr);
    status->action = [&latest](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                               const RCPtr<LNotification>& n) { latest.push_back(IntOf(n)); };
    all->action = [&every](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                           const RCPtr<LNotification>& n) { every.push_back(IntOf(n)); };

    // Posted before the latest-only registration exists: never reaches it.
    center->PostNotification(NID_SET_STATUS_TEXT, IntParameter(0));
    // The latest-only registration counts posts made from here on, so the 0 already queued is not
    // for it, while the ordinary registration below still receives that 0 when the pass runs.
    status->RegisterNotification(center, NID_SET_STATUS_TEXT, LNotificationDistributor::kLatestOnly);
    all->RegisterNotification(center, NID_SET_STATUS_TEXT);

    for (int i = 1; i <= 3; ++i)
        center->PostNotification(NID_SET_STATUS_TEXT, IntParameter(i));
    center->Process(false);
    // 1, 2 and 3 were posted after the registration, and each newer post took over from the one
    // before, so the pass hands over 3 alone.
    EXPECT_EQ(latest, (std::vector<int>{3}));
    EXPECT_EQ(every, (std::vector<int>{0, 1, 2, 3})) << "an ordinary registration gets every queued one";

    // Each pass again delivers the last one; a direct send never reaches it.
    center->PostNotification(NID_SET_STATUS_TEXT, IntParameter(4));
    center->Process(false);
    // Send delivers at once and bypasses the queue, so the ordinary client gets 5 right here.
    center->Send(LNotification::Create(NID_SET_STATUS_TEXT, IntParameter(5)));
    // The extra pass shows that the sent 5 does not reach the latest-only client late either, and
    // that the 4 is not delivered a second time.
    center->Process(false);
    EXPECT_EQ(latest, (std::vector<int>{3, 4}));
    EXPECT_EQ(every, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(NotificationCenterTest, TheDefaultCentreIsNamedApplication)
{
    RCPtr<LNotificationCenter> center = GetNotificationCenter();
    ASSERT_TRUE(center);
    EXPECT_EQ(GetNotificationCenter().Get(), center.Get());
    EXPECT_EQ(std::u16string_view(center->GetName().GetData()), u"application");
    EXPECT_EQ(std::u16string_view(GetDefaultNotificationCenterName().GetData()), u"application");

    RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
    EXPECT_EQ(LNotificationCenterManager::GetInstance().Get(), manager.Get());
    // An empty name is refused with a null centre, even by the call that otherwise creates what it
    // does not find.
    EXPECT_FALSE(manager->FindOrCreateCenter(WideString()));
    // The name lives in a buffer of its own, so a lookup that compared addresses instead of
    // characters would miss the centre.
    const std::u16string name(u"application");
    EXPECT_EQ(manager->FindCenter(WideString(name.c_str())).Get(), center.Get()) << "found by text";
    EXPECT_FALSE(manager->FindCenter(WideString(u"Application"))) << "case-sensitive";
}

TEST(NotificationCenterTest, ThePumpRunsEveryCentreAndTheManagerReleasesThem)
{
    // A manager of this test's own.
    LNotificationCenterManager::ReleaseInstance();
    // GetInstance builds a new manager after the release. The exact count of 2 below relies on
    // that, as centres made by earlier tests would otherwise be included.
    RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
    Log log;
    RCPtr<RecordingClient> client = RecordingClient::Create("c", &log);
    client->logIds = true;
    client->logUnregisterRequests = true;
    RCPtr<LNotificationCenter> first = manager->FindOrCreateCenter(WideString(u"first"));
    RCPtr<LNotificationCenter> second = manager->FindOrCreateCenter(WideString(u"second"));
    EXPECT_EQ(manager->GetCenterCount(), 2);
    client->RegisterNotification(first, NID_LEFT_CLICK);
    client->RegisterNotification(second, NID_RIGHT_CLICK);

    first->PostNotification(NID_LEFT_CLICK);
    second->PostNotification(NID_RIGHT_CLICK);
    EXPECT_FALSE(manager->ProcessAll(true));
    // Both ids were posted in creation order, but the pump visits the centres in reverse, so the
    // second centre's click comes first. Nothing is registered for the idle notification, so it
    // leaves no entry.
    EXPECT_EQ(log, (Log{"c:NID_RIGHT_CLICK", "c:NID_LEFT_CLICK"})) << "the last created centre first";

    // A pass that leaves something queued reports it.
    log.clear();
    // Each delivery posts one more click to the first centre. That post waits for the next pass,
    // so ProcessAll reports true.
    client->action = [&first](RecordingClient&, const RCPtr<LNotificationDistributor>&,
                              const RCPtr<LNotification>&) { first->PostNotification(NID_LEFT_CLICK); };
    first->PostNotification(NID_LEFT_CLICK);
    EXPECT_TRUE(manager->ProcessAll(false));
    // Without the action nothing is posted again, so the next pass drains the waiting click and
    // reports false. The action also refers to the local pointer that is cleared below.
    client->action = nullptr;
    EXPECT_FALSE(manager->ProcessAll(false));

    // Releasing the manager releases the centres: their receivers are asked
    // to unregister.
    log.clear();
    // The local pointers go first. If one stayed, it would keep its centre or the manager alive,
    // and releasing the instance would not bring about the final release that triggers the
    // requests.
    first = nullptr;
    second = nullptr;
    manager = nullptr;
    LNotificationCenterManager::ReleaseInstance();
    // On release the first centre's request comes before the second's, the opposite of the order
    // in which the pump visits them.
    EXPECT_EQ(log, (Log{"unregister c NID_LEFT_CLICK", "unregister c NID_RIGHT_CLICK"}));
    EXPECT_EQ(client->GetRegistrationCount(), 0);
    EXPECT_EQ(client->GetSelfRefCount(), 0);
    // GetInstance makes a manager again on demand. It must not be the released one, which held two
    // centres.
    EXPECT_NE(LNotificationCenterManager::GetInstance()->GetCenterCount(), 2) << "a new manager";
}

} // namespace
