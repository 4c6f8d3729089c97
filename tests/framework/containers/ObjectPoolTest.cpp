#include "framework/containers/ReuseAllocator.h"
#include "framework/objectbase/RefCountedObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// 20 bytes with byte alignment: a block header of 4 bytes would leave the
// object misaligned.
struct Record
{
    char bytes[20];
};

// Needs the platform's full alignment.
struct alignas(std::max_align_t) Wide
{
    long double value;
    char tail[3];
};

using RecordPool = ReuseAllocator<Record, 4>;

uint32_t HeaderIndex(const void* object)
{
    const auto* block = reinterpret_cast<const RecordPool::Buf*>(static_cast<const unsigned char*>(object) -
                                                                   offsetof(RecordPool::Buf, object));
    return block->index;
}

TEST(ObjectPoolTest, FreedBlocksComeBackLastInFirstOut)
{
    RecordPool pool(false);
    EXPECT_FALSE(pool.IsThreadSafe());
    EXPECT_EQ(0u, pool.GetBlockCount());

    void* a = pool.Allocate(sizeof(Record));
    EXPECT_EQ(1u, pool.GetBlockCount());
    EXPECT_EQ(0u, HeaderIndex(a));
    pool.Free(a);
    EXPECT_EQ(1u, pool.GetFreeCount());
    EXPECT_EQ(a, pool.Allocate(sizeof(Record)));
    EXPECT_EQ(1u, pool.GetBlockCount());

    void* b = pool.Allocate(sizeof(Record));
    void* c = pool.Allocate(sizeof(Record));
    EXPECT_EQ(3u, pool.GetBlockCount());
    EXPECT_EQ(2u, HeaderIndex(c));
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(b, pool.Allocate(sizeof(Record)));
    EXPECT_EQ(a, pool.Allocate(sizeof(Record)));
    EXPECT_EQ(3u, pool.GetBlockCount());

    // A block freed twice stands on the free stack once.
    pool.Free(c);
    pool.Free(c);
    EXPECT_EQ(1u, pool.GetFreeCount());
    EXPECT_EQ(c, pool.Allocate(sizeof(Record)));
    EXPECT_NE(c, pool.Allocate(sizeof(Record)));
    EXPECT_EQ(4u, pool.GetBlockCount());
    // Blocks still in use go with the pool.
}

// Every control holds pooled objects, so a start makes tens of thousands of
// blocks: the tables must grow in steps that grow with them, not four items
// at a time (each step copies the whole table).
TEST(ObjectPoolTest, TablesGrowInFewStepsForManyBlocks)
{
    constexpr int kBlocks = 20000;
    RecordPool pool(false);
    std::vector<void*> objects;
    for (int i = 0; i < kBlocks; ++i)
        objects.push_back(pool.Allocate(sizeof(Record)));
    EXPECT_EQ(uint32_t(kBlocks), pool.GetBlockCount());
    const uint32_t afterMaking = pool.GetTableGrowCount();
    EXPECT_LT(afterMaking, 80u);
    for (void* object : objects)
        pool.Free(object);
    EXPECT_EQ(uint32_t(kBlocks), pool.GetFreeCount());
    EXPECT_LT(pool.GetTableGrowCount() - afterMaking, 40u);
    // Every block comes back, each once.
    std::set<void*> again;
    for (int i = 0; i < kBlocks; ++i)
        again.insert(pool.Allocate(sizeof(Record)));
    EXPECT_EQ(std::set<void*>(objects.begin(), objects.end()), again);
    EXPECT_EQ(uint32_t(kBlocks), pool.GetBlockCount());
    for (void* object : again)
        pool.Free(object);
}

TEST(ObjectPoolTest, ObjectsKeepThePlatformAlignment)
{
    RecordPool records(false);
    ReuseAllocator<Wide, 1> wides(true);
    for (int i = 0; i < 40; ++i)
    {
        void* r = records.Allocate(sizeof(Record));
        void* w = wides.Allocate(sizeof(Wide));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(r) % alignof(std::max_align_t));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(w) % alignof(std::max_align_t));
        std::memset(r, 0xAB, sizeof(Record));
        new (w) Wide{1.5L, {1, 2, 3}};
    }
}

TEST(ObjectPoolTest, OtherSizesAndForeignPointersGoToTheHeap)
{
    RecordPool pool(true);
    void* block = pool.Allocate(sizeof(Record));
    pool.Free(block);

    // A larger derived object: malloc, then free; the pool is unchanged.
    void* larger = pool.Allocate(sizeof(Record) + 8);
    ASSERT_NE(nullptr, larger);
    std::memset(larger, 1, sizeof(Record) + 8);
    EXPECT_EQ(1u, pool.GetBlockCount());
    pool.Free(larger);
    EXPECT_EQ(1u, pool.GetFreeCount());

    // Memory that never came from the pool (nothing in front of it may be
    // read), of the pool's own size and smaller.
    void* foreign = std::malloc(sizeof(Record));
    pool.Free(foreign);
    void* beside = std::malloc(1);
    pool.Free(beside);
    EXPECT_EQ(1u, pool.GetFreeCount());
    EXPECT_EQ(1u, pool.GetBlockCount());
    EXPECT_EQ(block, pool.Allocate(sizeof(Record)));

    pool.Free(nullptr);
    EXPECT_EQ(0u, pool.GetFreeCount());
}

TEST(ObjectPoolTest, ThreadSafePoolHandsEachBlockToOneUser)
{
    RecordPool pool(true);
    std::atomic<bool> clash{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<Record*> mine;
            for (int round = 0; round < 2000; ++round)
            {
                auto* r = static_cast<Record*>(pool.Allocate(sizeof(Record)));
                std::memset(r->bytes, t + 1, sizeof(r->bytes));
                mine.push_back(r);
                if (mine.size() == 8 || round % 7 == 0)
                {
                    for (Record* m : mine)
                    {
                        for (char byte : m->bytes)
                            if (byte != t + 1)
                                clash = true;
                        pool.Free(m);
                    }
                    mine.clear();
                }
            }
            for (Record* m : mine)
                pool.Free(m);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_FALSE(clash.load());
    EXPECT_EQ(pool.GetBlockCount(), pool.GetFreeCount());
    EXPECT_LE(pool.GetBlockCount(), 4u * 8u);
}

// ---------------------------------------------------------------------------

class Pooled : public virtual LRefCountedObject, public PoolAllocated<Pooled, 4, true>
{
public:
    explicit Pooled(int value) : value(value) {}
    int value;
};

class LargerPooled : public Pooled
{
public:
    LargerPooled() : Pooled(7) {}
    char extra[64] = {};
};

TEST(ObjectPoolTest, PooledClassesReuseTheirBlocks)
{
    ReuseAllocator<Pooled, 4>& pool = Pooled::GetPool();
    EXPECT_TRUE(pool.IsThreadSafe());
    const uint32_t blocksBefore = pool.GetBlockCount();

    const void* first;
    {
        RCPtr<Pooled> a(new Pooled(1));
        first = a.Get();
    }
    RCPtr<Pooled> b(new Pooled(2));
    EXPECT_EQ(first, b.Get());
    EXPECT_EQ(blocksBefore + (blocksBefore == 0 ? 1u : 0u), pool.GetBlockCount());

    // The larger derived class takes the heap path both ways.
    const uint32_t freeBefore = pool.GetFreeCount();
    {
        RCPtr<Pooled> larger(new LargerPooled());
        EXPECT_EQ(7, larger->value);
    }
    EXPECT_EQ(freeBefore, pool.GetFreeCount());
}

// A pooled object released during static destruction, after everything that
// was built later than this holder (the pool included) would be gone, still
// finds its pool.
struct ReleasedAtExit
{
    ~ReleasedAtExit() { object = nullptr; }
    RCPtr<LRefCountedObject> object;
};
ReleasedAtExit gReleasedAtExit;

class LatePooled : public virtual LRefCountedObject, public PoolAllocated<LatePooled, 1, false>
{
};

TEST(ObjectPoolTest, PoolOutlivesObjectsReleasedAtExit)
{
    gReleasedAtExit.object = RCPtr<LRefCountedObject>(new LatePooled());
    EXPECT_EQ(1u, LatePooled::GetPool().GetBlockCount());
}

} // namespace
