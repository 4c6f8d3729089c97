#include "platform/ResidentPages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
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
