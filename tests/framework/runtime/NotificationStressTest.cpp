// The bus under concurrency: three threads post while another thread changes
// registrations, a fifth sends the same id directly through the same centre,
// and the pump runs on this thread.  Every notification must arrive exactly once, in
// per-producer order.  Meant to run under ThreadSanitizer as well.

#include "framework/runtime/NotificationCenter.h"

#include "framework/runtime/NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using NotificationTest::TrackedCenter;

constexpr int kProducers = 3;
constexpr int kPostsPerProducer = 4000;
constexpr int kDirectSends = 3000;
constexpr int kSequenceBase = 1000000;

RCPtr<LRefCountedObject> Value(int value)
{
    return RCPtr<LRefCountedObject>(LHolder<int>::Create(value));
}

int ValueOf(const RCPtr<LNotification>& notification)
{
    const RCPtr<LHolder<int>> holder = notification->GetParameterAs<LHolder<int>>();
    return holder ? holder->Get() : -1;
}

// Checks what it receives: posted values in per-producer order, direct
// sends in order, each exactly once.  The pump and the sender thread walk the
// same pool at the same time.
class CheckingClient : public LNotificationClient
{
public:
    static RCPtr<CheckingClient> Create() { return RCPtr<CheckingClient>(new CheckingClient()); }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        const NotificationId id = notification->GetId();
        const int value = ValueOf(notification);
        if (id == InternNotificationId(NID_VALUE_CHANGE))
        {
            const int producer = value / kSequenceBase;
            const int sequence = value % kSequenceBase;
            if (producer == kProducers)
            {
                // Sent directly by the sender thread, on that thread.
                if (sequence != nextDirect.load())
                    ++errors;
                nextDirect.store(sequence + 1);
            }
            else if (producer < 0 || producer > kProducers)
            {
                ++errors;
            }
            else
            {
                // Posted, delivered by the pump.  (A latest-only client sees
                // gaps; only the steady client's order is checked.)
                if (nextSequence[producer].load() != sequence)
                    ++errors;
                nextSequence[producer].store(sequence + 1);
                lastPosted.store(value);
                ++posted;
            }
        }
        else if (id == InternNotificationId(NID_IDLE))
        {
            ++idles;
        }
        return 0;
    }

    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override
    {
        ++unregisterRequests;
        return LNotificationClient::UnregisterNotification(distributor, idText);
    }

    std::atomic<int> nextSequence[kProducers] = {};
    std::atomic<int> nextDirect{0};
    std::atomic<int> posted{0};
    std::atomic<int> idles{0};
    std::atomic<int> lastPosted{-1};
    std::atomic<int> errors{0};
    std::atomic<int> unregisterRequests{0};

protected:
    ~CheckingClient() override = default;

private:
    CheckingClient() = default;
};

// Registered and dropped over and over by the churn thread.
class ChurnClient : public LNotificationClient
{
public:
    explicit ChurnClient(std::atomic<int>* deliveries) : mDeliveries(deliveries) {}

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override
    {
        ++*mDeliveries;
        return 0;
    }

protected:
    ~ChurnClient() override = default;

private:
    std::atomic<int>* mDeliveries;
};

TEST(NotificationStressTest, EveryPostArrivesOnceInOrderWhileRegistrationsChange)
{
    SetNotificationPooling(true);
    bool centerDestroyed = false;
    RCPtr<LNotificationCenter> center = TrackedCenter::Create(u"stress centre", &centerDestroyed);

    RCPtr<CheckingClient> steady = CheckingClient::Create();
    steady->RegisterNotification(center, NID_VALUE_CHANGE);
    steady->RegisterNotification(center, NID_IDLE);
    RCPtr<CheckingClient> latest = CheckingClient::Create();
    latest->RegisterNotification(center, NID_VALUE_CHANGE, LNotificationDistributor::kLatestOnly);

    std::atomic<int> producersRunning{kProducers};
    std::atomic<bool> stopChurn{false};
    std::atomic<int> churnDeliveries{0};
    std::atomic<int> churnRounds{0};
    std::atomic<int> postFailures{0};

    // Posting and sending start once registrations are changing.
    const auto WaitForChurn = [&churnRounds] {
        while (churnRounds.load() == 0)
            std::this_thread::yield();
    };

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        threads.emplace_back([&, p] {
            const RCPtr<LNotificationQueue::LPostingReceiver> posting = center->GetPostingReceiver();
            WaitForChurn();
            for (int i = 0; i < kPostsPerProducer; ++i)
            {
                const int value = p * kSequenceBase + i;
                if (p == 2)
                {
                    // Through the posting receiver: a copy is posted.
                    posting->ReceiveNotification(RCPtr<LNotificationDistributor>(),
                                                 LNotification::Create(NID_VALUE_CHANGE, Value(value)));
                }
                else if (center->PostNotification(NID_VALUE_CHANGE, Value(value)) != S_OK)
                {
                    ++postFailures;
                }
                if (i % 256 == 0)
                    std::this_thread::yield();
            }
            --producersRunning;
        });
    }

    threads.emplace_back([&] {
        std::vector<RCPtr<ChurnClient>> clients;
        while (!stopChurn.load())
        {
            const int round = churnRounds++;
            RCPtr<ChurnClient> client(new ChurnClient(&churnDeliveries));
            client->RegisterNotification(center, NID_VALUE_CHANGE, round % 3 == 0 ? LNotificationDistributor::kLatestOnly : 0);
            client->RegisterNotification(center, NID_IDLE);
            clients.push_back(client);
            if (clients.size() > 4)
            {
                // Alternately an explicit unregistration and a plain release.
                if (round % 2 == 0)
                    clients.front()->UnregisterNotification(center, NID_VALUE_CHANGE);
                clients.erase(clients.begin());
            }
            std::this_thread::yield();
        }
    });

    std::thread sender([&] {
        WaitForChurn();
        for (int i = 0; i < kDirectSends; ++i)
            center->Send(LNotification::Create(NID_VALUE_CHANGE, Value(kProducers * kSequenceBase + i)));
    });

    // The pump.
    int passes = 0;
    bool idle = true;
    while (producersRunning.load() > 0 || center->GetQueuedCount() > 0)
    {
        center->Process(idle);
        idle = !idle;
        ++passes;
        if (passes % 64 == 0)
            std::this_thread::yield();
    }
    sender.join();
    stopChurn.store(true);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(center->Process(true));

    EXPECT_EQ(postFailures.load(), 0);
    EXPECT_EQ(steady->errors.load(), 0);
    EXPECT_EQ(steady->posted.load(), kProducers * kPostsPerProducer);
    for (int p = 0; p < kProducers; ++p)
        EXPECT_EQ(steady->nextSequence[p].load(), kPostsPerProducer);
    EXPECT_EQ(steady->nextDirect.load(), kDirectSends);
    EXPECT_GT(steady->idles.load(), 0);
    EXPECT_GT(churnRounds.load(), 0);

    // The latest-only registration got at most one per pass, and the very
    // last posted notification.
    EXPECT_GE(latest->posted.load(), 1);
    EXPECT_LE(latest->posted.load(), passes + 1);
    EXPECT_EQ(latest->lastPosted.load(), steady->lastPosted.load());

    // The centre's final release asks every receiver to unregister.
    center = nullptr;
    EXPECT_TRUE(centerDestroyed);
    EXPECT_EQ(steady->unregisterRequests.load(), 2);
    EXPECT_EQ(steady->GetRegistrationCount(), 0);
    EXPECT_EQ(steady->GetSelfRefCount(), 0);
    EXPECT_EQ(latest->GetRegistrationCount(), 0);
    EXPECT_EQ(steady->GetRefCount(), 1);
    SetNotificationPooling(false);
}

} // namespace
