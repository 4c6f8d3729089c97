// The application's pump under concurrency: four threads post to the default
// notification centre and to a root window's own queue, and invalidate parts
// of the window, for two seconds while this thread pumps (as the program's
// user-interface thread does) and takes the update region (as painting does).
// Every post must arrive exactly once, in order per thread and destination.
// Meant to run under ThreadSanitizer as well.
#include "ControlTestSupport.h"

#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

constexpr int kThreads = 4;
// One int carries both the thread and its sequence number: thread 2's post 17 is 200000017, and
// division and remainder by this base give back 2 and 17. The largest value with four threads is
// 399999999, well inside an int.
constexpr int kSequenceBase = 100000000;
constexpr char16_t kStress[] = u"NID_TEST_STRESS";
// A thread waits while this many of its posts are undelivered, so a slow
// pump (under a sanitizer) does not pile up memory.
constexpr int kMaxInFlight = 4096;

// Receives on the pumping thread only; checks the order per thread.
class OrderClient : public LNotificationClient
{
public:
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        const RCPtr<LHolder<int>> holder = notification->GetParameterAs<LHolder<int>>();
        if (!holder)
        {
            ++errors;
            return 0;
        }
        const int thread = holder->Get() / kSequenceBase;
        const int sequence = holder->Get() % kSequenceBase;
        // On a mismatch the expected number stays put: if 5 is due and 6 arrives, that is an
        // error, and 6 counts as an error again unless 5 comes first. A repeated 5 is an error
        // too, since 6 is due by then.
        if (thread < 0 || thread >= kThreads || sequence != next[thread])
            ++errors;
        else
            next[thread] = sequence + 1;
        // Counted even when out of order, so that a wrong order shows up as errors and does not
        // keep the pump loop waiting. The release pairs with the acquire in the posting thread's
        // backlog check.
        if (thread >= 0 && thread < kThreads)
            delivered[thread]->fetch_add(1, std::memory_order_release);
        return 0;
    }

    int next[kThreads] = {};
    int errors = 0;
    // Borrowed pointers to the test's counters. They must be set before the first notification
    // arrives, because they are used without a null check.
    std::atomic<int>* delivered[kThreads] = {};

protected:
    ~OrderClient() override = default;
};

TEST(WindowingStressTest, PostsAndInvalidationsFromFourThreadsWhileThePumpRuns)
{
    // The inner block makes the fixture, window and clients go away before pooling is switched off
    // again.
    SetNotificationPooling(true);
    {
        Fixture fixture(Skin("main", ""));
        NullWindowServices platformWindow(640, 480);
        RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &platformWindow);
        fixture.app->AddRootWindow(window);
        RCPtr<LNotificationCenter> center = GetNotificationCenter();

        // Destination 0 is the centre, 1 the window.
        std::atomic<int> posted[2][kThreads] = {};
        std::atomic<int> delivered[2][kThreads] = {};
        std::atomic<int> postFailures{0};
        // Starts at the full count, so the pump loop cannot see zero before the threads have
        // begun.
        std::atomic<int> running{kThreads};
        RCPtr<OrderClient> clients[2] = {RCPtr<OrderClient>(new OrderClient()), RCPtr<OrderClient>(new OrderClient())};
        for (int d = 0; d < 2; ++d)
        {
            for (int t = 0; t < kThreads; ++t)
                clients[d]->delivered[t] = &delivered[d][t];
        }
        clients[0]->RegisterNotification(center, kStress);
        clients[1]->RegisterNotification(window, kStress);

        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            // The thread index is captured by value because the loop changes it. Everything else
            // is by reference, so the threads must be joined before these locals go.
            threads.emplace_back([&, t] {
                uint32_t seed = 12345u + uint32_t(t);
                while (std::chrono::steady_clock::now() < end)
                {
                    const int d = int((seed >> 7) & 1u);
                    // Going round without advancing the seed retries the same destination until
                    // the pump catches up or time runs out.
                    if (posted[d][t].load() - delivered[d][t].load(std::memory_order_acquire) >= kMaxInFlight)
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    // The sequence is the count of successful posts, so a failed post leaves no
                    // gap: its number is used again.
                    const int value = t * kSequenceBase + posted[d][t].load();
                    const RCPtr<LRefCountedObject> parameter(LHolder<int>::Create(value));
                    const SVRESULT result = d == 0 ? center->PostNotification(kStress, parameter)
                                                   : window->PostNotification(kStress, parameter);
                    if (result == S_OK)
                        posted[d][t].fetch_add(1);
                    else
                        ++postFailures;
                    seed = seed * 1103515245u + 12345u;
                    // x runs from -30 to 669 and y from -20 to 499, so some rectangles start
                    // outside the 640 by 480 window. The pump loop checks that the update region
                    // stays inside it.
                    const int32_t x = int32_t(seed % 700u) - 30;
                    const int32_t y = int32_t((seed >> 10) % 520u) - 20;
                    window->Invalidate(RectL(x, y, 1 + int32_t(seed % 90u), 1 + int32_t((seed >> 3) % 60u)));
                }
                --running;
            });
        }

        // The user-interface thread.
        int passes = 0;
        int64_t paintedRects = 0;
        bool idle = true;
        const auto undelivered = [&] {
            for (int d = 0; d < 2; ++d)
            {
                for (int t = 0; t < kThreads; ++t)
                {
                    // Tested for inequality because a post can be delivered before its thread has
                    // counted it.
                    if (delivered[d][t].load() != posted[d][t].load())
                        return true;
                }
            }
            return false;
        };
        // The running count is read first: once it is zero the posted counts are final, so the
        // comparison after it misses no late post.
        while (running.load() > 0 || undelivered())
        {
            fixture.app->ProcessNotifications(idle);
            idle = !idle;
            RectRegion region;
            window->TakeUpdateRegion(region);
            for (const RectRegion::Node* n = region.GetHead(); n != nullptr; n = n->next)
            {
                ++paintedRects;
                EXPECT_TRUE(n->left >= 0 && n->top >= 0 && n->right <= 640 && n->bottom <= 480);
            }
            if (++passes % 64 == 0)
                std::this_thread::yield();
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_FALSE(fixture.app->ProcessNotifications(true));

        EXPECT_EQ(0, postFailures.load());
        int total = 0;
        for (int d = 0; d < 2; ++d)
        {
            EXPECT_EQ(0, clients[d]->errors) << "destination " << d;
            for (int t = 0; t < kThreads; ++t)
            {
                // Sequences 0 to n - 1 received in order leave n as the next one expected.
                EXPECT_EQ(posted[d][t].load(), clients[d]->next[t]) << "destination " << d << ", thread " << t;
                total += posted[d][t].load();
            }
        }
        // Guards against a run that passes because hardly anything was posted.
        EXPECT_LT(1000, total);
        EXPECT_LT(0, paintedRects);

        for (RCPtr<OrderClient>& client : clients)
            client->UnregisterAllNotifications();
        fixture.app->RemoveRootWindow(window);
    }
    SetNotificationPooling(false);
}

} // namespace
