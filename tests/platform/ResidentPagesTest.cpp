#include "platform/ResidentPages.h"

#include "SanitizerBuild.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// Constant data of this program, read from its file: the first bytes set,
// the rest zero.
alignas(65536) const unsigned char kConstantBlock[512 * 1024] = {1, 2, 3, 4, 5};

// The resident kilobytes of the mapping that holds address, from
// /proc/self/smaps; -1 when it is not found.
long ResidentKilobytes(const void* address)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line))
    {
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find(' ') > line.find('-'))
            inside = at >= begin && at < end;
        else if (inside && line.rfind("Rss:", 0) == 0)
        {
            std::istringstream fields(line.substr(4));
            long kilobytes = -1;
            fields >> kilobytes;
            return kilobytes;
        }
    }
    return -1;
}

// Reads every byte, so that every page is resident; the sum of the bytes.
unsigned Sum(const unsigned char* data, size_t size)
{
    const volatile unsigned char* bytes = data;
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    return sum;
}

TEST(ResidentPagesTest, ConstantDataLeavesResidentMemoryAndReadsTheSameAfterwards)
{
    ASSERT_EQ(15u, Sum(kConstantBlock, sizeof kConstantBlock));
    const long before = ResidentKilobytes(kConstantBlock);
    ASSERT_GT(before, long(sizeof kConstantBlock / 1024));

    Platform::ReleaseReadOnlyPages(kConstantBlock, sizeof kConstantBlock);
    const long after = ResidentKilobytes(kConstantBlock);
    EXPECT_LE(after, before - long(sizeof kConstantBlock / 1024) + 16);
    EXPECT_EQ(15u, Sum(kConstantBlock, sizeof kConstantBlock));
}

TEST(ResidentPagesTest, OtherMemoryAndEmptyRangesAreLeftAlone)
{
    // Heap bytes would be lost to zeros if their pages were dropped.
    std::vector<unsigned char> heap(size_t(::sysconf(_SC_PAGESIZE)) * 64);
    std::iota(heap.begin(), heap.end(), 1);
    const std::vector<unsigned char> copy = heap;
    Platform::ReleaseReadOnlyPages(heap.data(), heap.size());
    EXPECT_EQ(copy, heap);

    static unsigned char writable[256 * 1024] = {9};
    writable[sizeof writable - 1] = 7;
    Platform::ReleaseReadOnlyPages(writable, sizeof writable);
    EXPECT_EQ(9, writable[0]);
    EXPECT_EQ(7, writable[sizeof writable - 1]);

    Platform::ReleaseReadOnlyPages(nullptr, 100);
    Platform::ReleaseReadOnlyPages(kConstantBlock, 0);
    ASSERT_EQ(15u, Sum(kConstantBlock, sizeof kConstantBlock));
    const long before = ResidentKilobytes(kConstantBlock);
    // Less than a whole page: nothing goes.
    Platform::ReleaseReadOnlyPages(kConstantBlock + 1, size_t(::sysconf(_SC_PAGESIZE)) - 2);
    EXPECT_GE(ResidentKilobytes(kConstantBlock), before);
}

} // namespace SV_TEST_LOCAL

namespace SV_TEST_LOCAL
{

// The minor page faults the calling thread has taken so far.
long ThreadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Allocates and writes 4 MB in small blocks; the page faults that took.
long FaultsOfSmallAllocations(std::vector<void*>& blocks)
{
    const long before = ThreadMinorFaults();
    for (int i = 0; i < 4096; ++i)
    {
        void* block = std::malloc(1000);
        std::memset(block, 1, 1000);
        blocks.push_back(block);
    }
    return ThreadMinorFaults() - before;
}

// The same under a reserve of bytes made first, ended and freed after.
long FaultsOfSmallAllocationsUnderAReserve(size_t bytes)
{
    std::vector<void*> blocks;
    blocks.reserve(8192);
    Platform::ReserveHeap(bytes);
    const long faults = FaultsOfSmallAllocations(blocks);
    Platform::EndHeapReserve();
    for (void* block : blocks)
        std::free(block);
    return faults;
}

// After a reserve, the thread's allocations land on memory that is already
// resident; once the reserve ends, what was left of it goes back.
TEST(ResidentPagesTest, AllocationsAfterAHeapReserveTakeNoPageFaults)
{
#if defined(SV_TEST_UNDER_ASAN) || defined(SV_TEST_UNDER_TSAN)
    GTEST_SKIP() << "the sanitizer's own allocator keeps freed memory aside";
#endif
    long fresh = 0, reserved = 0;
    // A thread of its own: a heap of its own, not yet grown.
    std::thread([&] {
        std::vector<void*> blocks;
        blocks.reserve(8192);
        // Without a reserve: fresh pages, a fault each.
        fresh = FaultsOfSmallAllocations(blocks);
        for (void* block : blocks)
            std::free(block);
        // What was freed went back at the heap's top: the same again would
        // fault again.  With a reserve made first, it does not.
        reserved = FaultsOfSmallAllocationsUnderAReserve(size_t(6) << 20);
    }).join();
    ASSERT_GT(fresh, 500) << "4 MB of new heap should take about 1000 faults";
    EXPECT_LT(reserved, fresh / 10);
}

// A reserve held by one thread leaves another free to make its own.
TEST(ResidentPagesTest, EachThreadMakesAReserveOfItsOwn)
{
#if defined(SV_TEST_UNDER_ASAN) || defined(SV_TEST_UNDER_TSAN)
    GTEST_SKIP() << "the sanitizer's own allocator keeps freed memory aside";
#endif
    Platform::ReserveHeap(size_t(1) << 20);
    long faults = -1;
    std::thread([&] { faults = FaultsOfSmallAllocationsUnderAReserve(size_t(6) << 20); }).join();
    Platform::EndHeapReserve();
    EXPECT_LT(faults, 100) << "4 MB of new heap without a reserve takes about 1000 faults";
}

// Free memory between blocks still in use stays resident until the heap is
// asked to let it go: then its whole pages leave, and the blocks around it
// keep their bytes.
TEST(ResidentPagesTest, FreeMemoryInsideTheHeapLeavesResidentMemoryWhenReleased)
{
#if defined(SV_TEST_UNDER_ASAN) || defined(SV_TEST_UNDER_TSAN)
    GTEST_SKIP() << "the sanitizer's own allocator keeps freed memory aside";
#endif
    constexpr size_t kBlock = 64 * 1024;
    constexpr int kCount = 64;
    long before = -1, after = -1;
    bool kept = false;
    // A thread of its own: a heap of its own, with nothing else in it.
    std::thread([&] {
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < kCount; ++i)
        {
            auto* block = static_cast<unsigned char*>(std::malloc(kBlock));
            std::memset(block, 7, kBlock);
            blocks.push_back(block);
        }
        // All but the highest block go: the heap cannot shrink at its top.
        unsigned char* highest = *std::max_element(blocks.begin(), blocks.end());
        for (unsigned char* block : blocks)
        {
            if (block != highest)
                std::free(block);
        }
        before = ResidentKilobytes(highest);
        Platform::ReleaseFreeHeap();
        after = ResidentKilobytes(highest);
        kept = Sum(highest, kBlock) == 7u * kBlock;
        std::free(highest);
    }).join();
    ASSERT_GT(before, 3 * 1024) << "the freed 4 MB should still be resident";
    EXPECT_LT(after, before - 3 * 1024);
    EXPECT_TRUE(kept);
}

// Memory made resident before it is written takes no page fault when it is,
// and what it held already stays.
TEST(ResidentPagesTest, MemoryMadeResidentIsWrittenWithoutPageFaults)
{
#if defined(SV_TEST_UNDER_ASAN) || defined(SV_TEST_UNDER_TSAN)
    GTEST_SKIP() << "the sanitizer's shadow memory takes page faults of its own";
#endif
    constexpr size_t kSize = size_t(4) << 20;
    void* mapped = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapped);
    bytes[1] = 11;
    bytes[kSize - 1] = 22;
    Platform::MakeResident(bytes + 1, kSize - 1);
    const long before = ThreadMinorFaults();
    for (size_t i = 4096; i < kSize - 4096; i += 4096)
        bytes[i] = 1;
    const long faults = ThreadMinorFaults() - before;
    EXPECT_EQ(bytes[1], 11);
    EXPECT_EQ(bytes[kSize - 1], 22);
    munmap(mapped, kSize);
    EXPECT_LT(faults, 50) << "4 MB of new pages written one by one take about 1000 faults";
}

} // namespace SV_TEST_LOCAL
