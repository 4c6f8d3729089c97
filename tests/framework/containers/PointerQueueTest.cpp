/*
 * Tests RCPtrQueue, a ring of reference-counted pointers that doubles its slot array when it runs
 * full. One slot stays free, so a ring of n slots holds at most n - 1 items, and the tests watch
 * the slot count next to the item count to see when growth happens. Other tests cover the
 * exception from an empty Dequeue, the movement of references, a random comparison with
 * std::deque, and several producers feeding one consumer through a shared Mutex.
 */
#include "framework/containers/RCPtrQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace SV;

namespace QueueTest
{

// An item that can report its own destruction through a shared counter. The counter is atomic
// because the last reference may be dropped on any thread that handled the item.
class Item : public virtual LRefCountedObject
{
public:
    explicit Item(int id, std::atomic<int>* destroyed = nullptr) : id(id), mDestroyed(destroyed) {}
    ~Item() override
    {
        if (mDestroyed != nullptr)
            ++*mDestroyed;
    }
    const int id;

private:
    // Not owned; the counter must outlive every item that points to it. Null turns the counting
    // off.
    std::atomic<int>* mDestroyed;
};

// A lock that counts how deep it is held.
class CountingLock
{
public:
    void Lock() { ++depth; }
    void Unlock() { --depth; }
    // Back at 0 when each Lock had its Unlock. A plain int, so this lock suits a test on a single
    // thread only.
    int depth = 0;
};

} // namespace QueueTest

namespace SV_TEST_LOCAL
{

using QueueTest::Item;
using Queue = RCPtrQueue<Item, 256, Mutex>;

RCPtr<Item> Make(int id, std::atomic<int>* destroyed = nullptr)
{
    return RCPtr<Item>(new Item(id, destroyed));
}

template <class Q>
int SlotCount(Q& queue)
{
    // The size of the ring, free slots included, not the number of queued items.
    return queue.GetSlots().GetCount();
}

TEST(PointerQueueTest, FullRingDoublesAndKeepsTheOrder)
{
    // readFirst: how many items are taken out before the ring is filled, so
    // that the read index is not at 0 when it grows.
    for (int readFirst : {0, 1, 100, 254})
    {
        SCOPED_TRACE("readFirst " + std::to_string(readFirst));
        Mutex mutex;
        Queue queue(&mutex);
        int next = 0, expected = 0;
        for (int i = 0; i < readFirst; ++i)
            queue.Enqueue(Make(next++));
        for (int i = 0; i < readFirst; ++i)
            EXPECT_EQ(expected++, queue.Dequeue()->id);

        // 255 items are the most that 256 slots hold. After 254 reads they start at slot 254 and
        // wrap round to slot 252, so the growth below has to join two pieces in the right order.
        for (int i = 0; i < 255; ++i)
            queue.Enqueue(Make(next++));
        EXPECT_EQ(256, SlotCount(queue));
        EXPECT_EQ(255u, queue.GetCount());

        queue.Enqueue(Make(next++));
        EXPECT_EQ(512, SlotCount(queue));
        // The queue holds 256 items before this loop and 556 after it. That is more than the 511
        // that fit in 512 slots, so the ring doubles once more.
        for (int i = 0; i < 300; ++i)
            queue.Enqueue(Make(next++));
        EXPECT_EQ(1024, SlotCount(queue));
        EXPECT_EQ(static_cast<uint32_t>(next - expected), queue.GetCount());

        while (queue.GetCount() > 0)
            EXPECT_EQ(expected++, queue.Dequeue()->id);
        EXPECT_EQ(next, expected);
        // Draining the queue does not shrink the ring.
        EXPECT_EQ(1024, SlotCount(queue));
    }
}

TEST(PointerQueueTest, QueueWithoutSlotsStartsWithTwo)
{
    RCPtrQueue<Item, 256, Mutex> queue(nullptr, 0);
    EXPECT_EQ(0u, queue.GetCount());
    queue.Enqueue(Make(1));
    EXPECT_EQ(2, SlotCount(queue));
    // Two slots hold just one item, so the second item already forces the growth to four.
    queue.Enqueue(Make(2));
    EXPECT_EQ(4, SlotCount(queue));
    EXPECT_EQ(1, queue.Dequeue()->id);
    EXPECT_EQ(2, queue.Dequeue()->id);

    // A slot array emptied by its owner starts again the same way.
    queue.Enqueue(Make(3));
    // This drops item 3 behind the queue's back. The count must then read 0 and the next Enqueue
    // must start afresh, whatever positions were in use before.
    queue.GetSlots().SetCount(0);
    EXPECT_EQ(0u, queue.GetCount());
    queue.Enqueue(Make(4));
    EXPECT_EQ(2, SlotCount(queue));
    EXPECT_EQ(4, queue.Dequeue()->id);
}

TEST(PointerQueueTest, EmptyDequeueThrowsAndUnlocks)
{
    QueueTest::CountingLock lock;
    RCPtrQueue<Item, 256, QueueTest::CountingLock> queue(&lock);
    queue.Enqueue(Make(1));
    // One item passes through first, so the failing Dequeue below runs on a queue that has been
    // used.
    EXPECT_EQ(1, queue.Dequeue()->id);

    std::string text;
    try
    {
        queue.Dequeue();
    }
    catch (const std::runtime_error& e)
    {
        text = e.what();
    }
    // The message names the function with its template arguments spelled out. Renaming Item, its
    // namespace or the lock class changes this text.
    const std::string function =
        "SV::RCPtrQueue<class QueueTest::Item,256,class QueueTest::CountingLock>::Dequeue";
    EXPECT_EQ(0u, text.find("Runtime Error : " + function + " : ")) << text;
    // The exception left Dequeue while the lock had been taken, so a depth of 0 shows that it was
    // released on the way out.
    EXPECT_EQ(0, lock.depth);
    EXPECT_EQ(0u, queue.GetCount());
    EXPECT_EQ(256, SlotCount(queue));

    Queue mutexQueue(nullptr);
    try
    {
        mutexQueue.Dequeue();
        // Without this line the test would pass when Dequeue returns normally, since the checks
        // sit in the handler.
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const Exception<std::runtime_error>& e)
    {
        EXPECT_EQ(0u, std::string(e.what()).find("Runtime Error : SV::RCPtrQueue<class QueueTest::Item,256,class "
                                                  "SV::Mutex>::Dequeue : "))
            << e.what();
    }
}

TEST(PointerQueueTest, ReferencesMoveThroughTheQueue)
{
    std::atomic<int> destroyed{0};
    RCPtr<Item> kept = Make(1, &destroyed);
    {
        Queue queue(nullptr);
        queue.Enqueue(kept);
        // A null pointer is an ordinary item: it takes a slot and is counted. An empty result from
        // Dequeue therefore does not mean that the queue was empty.
        queue.Enqueue(RCPtr<Item>());
        queue.Enqueue(kept);
        EXPECT_EQ(3, kept->GetRefCount());
        EXPECT_EQ(3u, queue.GetCount());

        RCPtr<Item> first = queue.Dequeue();
        EXPECT_EQ(3, kept->GetRefCount()); // the queue's reference moved out
        first = nullptr;
        EXPECT_FALSE(queue.Dequeue());
        EXPECT_EQ(1u, queue.GetCount());

        // Only the queue holds items 2 and 3, so they die with it and the counter reaches 2. Item
        // 1 survives through kept.
        queue.Enqueue(Make(2, &destroyed));
        queue.Enqueue(Make(3, &destroyed));
    }
    // The queue released every item it still held, once.
    EXPECT_EQ(2, destroyed.load());
    EXPECT_EQ(1, kept->GetRefCount());
}

// Random Enqueue and Dequeue against std::deque, from several ring sizes.
TEST(PointerQueueTest, RandomOperationsMatchADeque)
{
    for (unsigned slots : {0u, 1u, 2u, 3u, 7u, 256u})
    {
        SCOPED_TRACE("slots " + std::to_string(slots));
        // A fixed seed for each ring size makes every run repeat the same steps.
        std::mt19937 random(slots + 1);
        std::vector<RCPtr<Item>> objects;
        for (int i = 1; i <= 5; ++i)
            objects.push_back(Make(i));
        // Raw pointers, so the model adds nothing to the reference counts; the objects vector
        // keeps the items alive.
        std::deque<Item*> model;
        RCPtrQueue<Item, 4, Mutex> queue(nullptr, slots);
        int lastSlots = SlotCount(queue);

        for (int step = 0; step < 4000; ++step)
        {
            // Phases of filling and draining so that the ring wraps and grows
            // from every read position.
            const bool fill = (step / 300) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
            // Steps 0 to 299 enqueue about three times in four, steps 300 to 599 about once in
            // four, and so on in turn.
            if (fill)
            {
                Item* object = random() % 6 == 0 ? nullptr : objects[random() % 5].Get();
                EXPECT_EQ(S_OK, queue.Enqueue(RCPtr<Item>(object)));
                model.push_back(object);
            }
            else if (model.empty())
            {
                EXPECT_THROW(queue.Dequeue(), std::runtime_error);
            }
            else
            {
                EXPECT_EQ(model.front(), queue.Dequeue().Get());
                model.pop_front();
            }

            ASSERT_EQ(model.size(), queue.GetCount());
            const int now = SlotCount(queue);
            if (now != lastSlots)
            {
                // Growth doubles (a ring of no slots gets 2).
                EXPECT_EQ(lastSlots == 0 ? 2 : 2 * lastSlots, now);
                lastSlots = now;
            }
            // Strictly less, because one slot must stay free.
            ASSERT_LT(model.size(), static_cast<size_t>(now));
            // One reference belongs to the objects vector, and each queued occurrence adds one.
            for (const RCPtr<Item>& o : objects)
                ASSERT_EQ(1 + std::count(model.begin(), model.end(), o.Get()), o->GetRefCount());
        }
    }
}

// Producers on several threads, one consumer, the owner's Mutex.
TEST(PointerQueueTest, CrossThreadProducersAndOneConsumer)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 3000;
    std::atomic<int> destroyed{0};
    // Declared before the queue, which keeps a pointer to it, so that it is destroyed after the
    // queue.
    Mutex mutex;
    Queue queue(&mutex);

    std::vector<std::thread> producers;
    // p is captured by value because the loop changes it while the threads run. Each producer has
    // its own range of ids: producer 2 makes 6000 to 8999.
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
                queue.Enqueue(Make(p * kPerProducer + i, &destroyed));
        });

    std::vector<int> nextOf(kProducers, 0);
    int received = 0;
    bool ordered = true;
    while (received < kProducers * kPerProducer)
    {
        // The check and the Dequeue are two separate steps. That works because this thread is the
        // only consumer: producers can only add items in between.
        if (queue.GetCount() == 0)
        {
            std::this_thread::yield();
            continue;
        }
        RCPtr<Item> item = queue.Dequeue();
        const int producer = item->id / kPerProducer;
        // Id 7500 is item 1500 of producer 2. Order is checked within each producer only, as the
        // threads may interleave freely.
        ordered = ordered && item->id % kPerProducer == nextOf[producer];
        ++nextOf[producer];
        ++received;
    }
    // The producers must be finished before destroyed is read, so that no thread still holds a
    // temporary reference to an item.
    for (std::thread& t : producers)
        t.join();

    EXPECT_TRUE(ordered);
    EXPECT_EQ(0u, queue.GetCount());
    EXPECT_EQ(kProducers * kPerProducer, destroyed.load());
}

} // namespace
