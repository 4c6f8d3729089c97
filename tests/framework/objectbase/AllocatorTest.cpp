/*
 * Pins down the contract of the system allocator: one shared instance, contents kept across
 * resizing, zeroed blocks, and exceptions instead of null when memory runs out. Blocks pass from
 * Allocate or AllocateZeroed through Reallocate to Free, and the caller has to continue with the
 * pointer Reallocate returns. Code using the allocator relies on a failed resize leaving the old
 * block valid.
 */
#include "framework/objectbase/Allocator.h"

#include "framework/objectbase/Exception.h"

#include "SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

using namespace SV;


TEST(AllocatorTest, OneProcessWideSystemAllocator)
{
    IAllocator* allocator = GetSystemAllocator();
    ASSERT_NE(allocator, nullptr);
    EXPECT_EQ(allocator, GetSystemAllocator());
    EXPECT_NE(dynamic_cast<SystemAllocator*>(allocator), nullptr);
}

TEST(AllocatorTest, BlocksKeepTheirContentsWhenResized)
{
    IAllocator* allocator = GetSystemAllocator();
    auto* block = static_cast<unsigned char*>(allocator->Allocate(16));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<unsigned char>(i + 1);

    // Growing from 16 to 100000 bytes may move the block, so the old pointer is replaced by the
    // result.
    block = static_cast<unsigned char*>(allocator->Reallocate(block, 100000));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(block[i], i + 1);

    // Shrinking keeps the bytes that still fit, here the first 4.
    block = static_cast<unsigned char*>(allocator->Reallocate(block, 4));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block[i], i + 1);
    allocator->Free(block);

    // A null block is a fresh allocation.
    void* fresh = allocator->Reallocate(nullptr, 8);
    EXPECT_NE(fresh, nullptr);
    allocator->Free(fresh);
}

TEST(AllocatorTest, ZeroedBlocksAreZero)
{
    IAllocator* allocator = GetSystemAllocator();
    auto* block = static_cast<unsigned char*>(allocator->AllocateZeroed(7, 13));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 7 * 13; ++i)
        EXPECT_EQ(block[i], 0);
    allocator->Free(block);
}

TEST(AllocatorTest, ReallocatingToZeroFreesAndReturnsNull)
{
    IAllocator* allocator = GetSystemAllocator();
    void* block = allocator->Allocate(64);
    ASSERT_NE(block, nullptr);
    // Size 0 frees the block, so the null result is not a failure and the block must not be freed
    // again.
    EXPECT_EQ(allocator->Reallocate(block, 0), nullptr);   // a leak here shows in the sanitizer run
    EXPECT_EQ(allocator->Reallocate(nullptr, 0), nullptr);
    allocator->Free(nullptr);
}

TEST(AllocatorTest, ExhaustionThrowsAndKeepsTheOldBlock)
{
#ifdef SV_TEST_UNDER_ASAN
    GTEST_SKIP() << "the address sanitizer aborts on impossible requests";
#else
    IAllocator* allocator = GetSystemAllocator();
    // Half the range of size_t is more than can be allocated, yet times 4 it no longer fits in
    // size_t, which the second case below needs.
    const size_t impossible = std::numeric_limits<size_t>::max() / 2;

    EXPECT_THROW(allocator->Allocate(impossible), std::bad_alloc);
    EXPECT_THROW(allocator->AllocateZeroed(impossible, 4), std::bad_alloc);   // the product overflows
    // Failures can be caught as ExceptionBase as well as std::bad_alloc.
    EXPECT_THROW(allocator->AllocateZeroed(std::numeric_limits<size_t>::max(), 2), ExceptionBase);

    auto* block = static_cast<char*>(allocator->Allocate(32));
    ASSERT_NE(block, nullptr);
    // The text has 33 characters, so 32 bytes leave out its last letter and the terminator. That
    // is why it is compared with memcmp, not as a string.
    std::memcpy(block, "kept across a failed reallocation", 32);
    // Written out instead of EXPECT_THROW so that the message can be checked too.
    try
    {
        (void)allocator->Reallocate(block, impossible);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::bad_alloc& e)
    {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    EXPECT_EQ(std::memcmp(block, "kept across a failed reallocation", 32), 0);
    // The failed call did not release the block, so it still belongs to the caller.
    allocator->Free(block);
#endif
}
