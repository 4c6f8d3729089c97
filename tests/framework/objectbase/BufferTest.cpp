/*
 * Tests the growable byte buffer BufferT and its reference-counted variants. The first template
 * argument is the step to which capacity is rounded up, the second the number of spare bytes
 * tolerated before SetSize moves to a smaller block. SetSize keeps contents, while Allocate keeps
 * them just when the rounded capacity stays the same. Tables of sizes and ranges cover the limits,
 * and a counting allocator that can refuse requests shows when blocks are taken, released or kept.
 */
#include "framework/objectbase/Buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// An allocator that can be told to refuse, for the failure paths.
struct TestAllocator final : IAllocator
{
    // While set, requests return null. Reallocate then leaves the old block alone, as realloc does
    // when it fails.
    bool fail = false;
    int allocations = 0;
    int reallocations = 0;
    // Null is not counted, so the number equals the blocks really released.
    int frees = 0;

    void* Allocate(size_t size) override
    {
        ++allocations;
        return fail ? nullptr : std::malloc(size);
    }
    void* AllocateZeroed(size_t count, size_t size) override { return fail ? nullptr : std::calloc(count, size); }
    void* Reallocate(void* block, size_t size) override
    {
        ++reallocations;
        return fail ? nullptr : std::realloc(block, size);
    }
    void Free(void* block) override
    {
        if (block != nullptr)
            ++frees;
        std::free(block);
    }
};

// A buffer type names its allocator through a function without arguments, so the instance has to
// be global. Tests that use it assign a fresh one first to reset the counters and the fail flag.
TestAllocator gTestAllocator;

IAllocator* GetTestAllocator() noexcept
{
    return &gTestAllocator;
}

using TextBuffer = BufferT<1, 128>;
using ExactBuffer = BufferT<1, 0>;
using RecordBuffer = BufferT<512, 512>;
using QueueBuffer = BufferT<1024, 1024>;
using PointerBuffer = BufferT<4, 0, 8, void**>;
using CountedBuffer = BufferT<16, 0, 8, char*, GetTestAllocator>;

// Takes the length from GetSize, so zero bytes inside the buffer are compared as well.
std::string Bytes(const IBuffer& buffer)
{
    return std::string(buffer.GetData(), buffer.GetSize());
}

TEST(BufferTest, EmptyBufferIgnoresZeroSizes)
{
    TextBuffer buffer;
    EXPECT_EQ(0u, buffer.Allocate(0));
    EXPECT_EQ(0u, buffer.SetSize(0));
    EXPECT_EQ(0u, buffer.GetCapacity());
    EXPECT_EQ(nullptr, buffer.GetData());
    EXPECT_EQ(nullptr, buffer.GetDataAt(0));
}

TEST(BufferTest, SetSizeFollowsGrowthAndSlack)
{
    struct Step
    {
        uint32_t size;
        uint32_t capacity;
    };
    struct Case
    {
        const char* name;
        IBuffer* buffer;
        std::vector<Step> steps;
    };
    TextBuffer text;
    ExactBuffer exact;
    RecordBuffer record;
    QueueBuffer queue;
    PointerBuffer pointers;
    TextBuffer text2;
    // A block is kept while capacity minus size is at most the slack. With 1,128 and capacity 300,
    // size 172 leaves 128 spare and stays, but 171 leaves 129 and shrinks to 171. The spare bytes
    // count from the unrounded size: with 512,512 and capacity 1024, size 511 leaves 513 and drops
    // to 512.
    Case cases[] = {
        {"1,128", &text, {{100, 100}, {0, 100}, {300, 300}, {100, 100}, {40, 100}, {101, 101}}},
        {"1,128 within slack", &text2, {{300, 300}, {200, 300}, {172, 300}, {171, 171}}},
        {"1,0", &exact, {{10, 10}, {9, 9}, {12, 12}, {0, 0}, {3, 3}}},
        {"512,512", &record, {{1, 512}, {513, 1024}, {512, 1024}, {511, 512}}},
        {"1024,1024", &queue, {{1, 1024}, {1025, 2048}, {1100, 2048}, {1, 1024}}},
        {"4,0", &pointers, {{12, 12}, {8, 8}, {9, 12}, {12, 12}}},
    };
    for (auto& c : cases)
    {
        // Steps build on each other, as the capacity expected depends on the one left by the step
        // before.
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(step.size));
            EXPECT_EQ(step.size, c.buffer->SetSize(step.size));
            EXPECT_EQ(step.size, c.buffer->GetSize());
            EXPECT_EQ(step.capacity, c.buffer->GetCapacity());
            // The data pointer is null exactly when the capacity is 0, not when the size is 0.
            EXPECT_EQ(step.capacity == 0, c.buffer->GetData() == nullptr);
        }
    }
}

TEST(BufferTest, SetSizeKeepsContents)
{
    ExactBuffer buffer;
    buffer.SetSize(4);
    std::memcpy(buffer.GetData(), "abcd", 4);
    // Growing far past the first block must carry the four bytes over; what the added bytes hold
    // is not defined here.
    buffer.SetSize(1000);
    EXPECT_EQ(0, std::memcmp(buffer.GetData(), "abcd", 4));
    buffer.SetSize(2);
    EXPECT_EQ("ab", Bytes(buffer));

    TextBuffer text;
    text.SetSize(100);
    char* block = text.GetData();
    text.SetSize(0); // within the slack: the block stays
    EXPECT_EQ(block, text.GetData());
    // GetDataAt checks against the size, so it returns null even though the block is still there.
    EXPECT_EQ(nullptr, text.GetDataAt(0));
}

TEST(BufferTest, AllocateKeepsBlockOnlyForSameRoundedCapacity)
{
    // Resets the counters. The inner scope makes the buffer's destructor run before the last count
    // is checked.
    gTestAllocator = TestAllocator();
    {
        CountedBuffer buffer;
        // Returns the size asked for, not the capacity, which 10 rounds up to 16.
        EXPECT_EQ(10u, buffer.Allocate(10));
        EXPECT_EQ(16u, buffer.GetCapacity());
        std::memcpy(buffer.GetData(), "0123456789", 10);
        char* block = buffer.GetData();

        EXPECT_EQ(12u, buffer.Allocate(12)); // R(12) = 16: same block, bytes untouched
        EXPECT_EQ(block, buffer.GetData());
        EXPECT_EQ(0, std::memcmp(buffer.GetData(), "0123456789", 10));
        EXPECT_EQ(1, gTestAllocator.allocations);

        EXPECT_EQ(17u, buffer.Allocate(17)); // new block of 32
        EXPECT_EQ(32u, buffer.GetCapacity());
        EXPECT_EQ(2, gTestAllocator.allocations);
        EXPECT_EQ(1, gTestAllocator.frees);

        // Allocate(0) releases the block whatever the slack, unlike SetSize(0).
        EXPECT_EQ(0u, buffer.Allocate(0));
        EXPECT_EQ(0u, buffer.GetCapacity());
        EXPECT_EQ(nullptr, buffer.GetData());
        EXPECT_EQ(2, gTestAllocator.frees);
    }
    EXPECT_EQ(2, gTestAllocator.frees); // nothing left to free
}

TEST(BufferTest, ConstructorReservesThenAppliesShrinkRule)
{
    // The arguments are the size and the capacity to reserve, and the slack decides whether the
    // reserve survives.
    TextBuffer kept(10, 100); // 90 spare bytes <= 128
    EXPECT_EQ(10u, kept.GetSize());
    EXPECT_EQ(100u, kept.GetCapacity());

    // With no slack the 90 spare bytes are given up again, so the reserve has no lasting effect.
    ExactBuffer shrunk(10, 100);
    EXPECT_EQ(10u, shrunk.GetCapacity());

    RecordBuffer none(0, 1000); // 1000 spare bytes > 512: released
    EXPECT_EQ(0u, none.GetCapacity());

    // The third argument asks for zeroed contents.
    TextBuffer zeroed(16, 0, true);
    EXPECT_EQ(std::string(16, '\0'), Bytes(zeroed));
}

TEST(BufferTest, FillChecksTheRange)
{
    struct Case
    {
        uint32_t offset;
        int count;
        SVRESULT result;
        // In rejected cases the dots remain: the range is checked before anything is written, so
        // no partial fill happens.
        const char* after;
    } cases[] = {
        {0, -1, S_OK, "xxxxxxxxxx"},
        {3, 2, S_OK, "...xx....."},
        {8, -1, S_OK, "........xx"},
        {10, -1, S_OK, ".........."},
        {10, 0, S_OK, ".........."},
        {11, -1, E_INVALIDARG, ".........."},
        {11, 0, E_INVALIDARG, ".........."},
        {5, 6, E_INVALIDARG, ".........."},
        {5, INT_MAX, E_INVALIDARG, ".........."},
        {UINT32_MAX, 2, E_INVALIDARG, ".........."},
        {UINT32_MAX, -1, E_INVALIDARG, ".........."},
    };
    // A count of -1 means up to the end. Offset 10, the size itself, is a valid empty range, but
    // 11 is refused even with count 0. Offset UINT32_MAX with count 2 would wrap to 1 in 32 bits,
    // so a plain test of the sum would let it through.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offset) + "," + std::to_string(c.count));
        ExactBuffer buffer(10);
        std::memset(buffer.GetData(), '.', 10);
        EXPECT_EQ(c.result, buffer.Fill('x', c.offset, c.count));
        EXPECT_EQ(c.after, Bytes(buffer));
    }
}

TEST(BufferTest, Fill16ChecksTheRangeAndAllowsOddOffsets)
{
    struct Case
    {
        uint32_t offset;
        int count;
        SVRESULT result;
        const char* after;
    } cases[] = {
        {1, -1, S_OK, ".abababab."},
        {0, -1, S_OK, "ababababab"},
        {4, 3, S_OK, "....ababab"},
        {4, 4, E_INVALIDARG, ".........."},
        {9, -1, S_OK, ".........."},
        {10, 0, S_OK, ".........."},
        {11, -1, E_INVALIDARG, ".........."},
        {0, INT_MAX, E_INVALIDARG, ".........."},
        {UINT32_MAX - 1, 1, E_INVALIDARG, ".........."},
    };
    // The offset is in bytes but the count is in 16-bit units: offset 4 with count 3 fills bytes 4
    // to 9, and count 4 would need 8 bytes where 6 are left. With -1 an odd last byte stays
    // untouched: from offset 1 there are 9 bytes, so 4 units are written.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offset) + "," + std::to_string(c.count));
        ExactBuffer buffer(10);
        std::memset(buffer.GetData(), '.', 10);
        // The low byte holds 'a' and is expected first in memory.
        EXPECT_EQ(c.result, buffer.Fill16(uint16_t('a' | ('b' << 8)), c.offset, c.count));
        EXPECT_EQ(c.after, Bytes(buffer));
    }
}

TEST(BufferTest, FillHonoursOverriddenSize)
{
    // A buffer that reports less than it holds: Fill goes through GetSize.
    struct ShortBuffer : ExactBuffer
    {
        using ExactBuffer::ExactBuffer;
        uint32_t GetSize() const override { return ExactBuffer::GetSize() / 2; }
    };
    ShortBuffer buffer(10);
    std::memset(buffer.GetData(), '.', 10);
    // The reported size is 5, so -1 fills five bytes and a count of 6 is out of range although the
    // block holds 10.
    EXPECT_EQ(S_OK, buffer.Fill('x', 0, -1));
    EXPECT_EQ(E_INVALIDARG, buffer.Fill('x', 0, 6));
    EXPECT_EQ("xxxxx.....", std::string(buffer.GetData(), 10));
}

TEST(BufferTest, GetDataAt)
{
    ExactBuffer buffer(5);
    EXPECT_EQ(buffer.GetData() + 4, buffer.GetDataAt(4));
    // Valid offsets for size 5 are 0 to 4; the position just past the end already gives null.
    EXPECT_EQ(nullptr, buffer.GetDataAt(5));
    EXPECT_EQ(nullptr, buffer.GetDataAt(UINT32_MAX));
}

TEST(BufferTest, RoundingNeverOverflows)
{
    EXPECT_EQ(1024u, QueueBuffer::RoundUp(1));
    EXPECT_EQ(2048u, QueueBuffer::RoundUp(1025));
    EXPECT_EQ(0u, QueueBuffer::RoundUp(0));
    // This is the largest multiple of 1024 in 32 bits and is returned as it is. Anything above it
    // has no multiple to round up to.
    EXPECT_EQ(UINT32_MAX - 1023, QueueBuffer::RoundUp(UINT32_MAX - 1023));
    EXPECT_EQ(UINT32_MAX - 5, QueueBuffer::RoundUp(UINT32_MAX - 5)); // cannot round: exact
    EXPECT_EQ(UINT32_MAX, TextBuffer::RoundUp(UINT32_MAX));
}

TEST(BufferTest, AllocationFailureThrowsAndLeavesBufferConsistent)
{
    gTestAllocator = TestAllocator();
    CountedBuffer buffer(4, 0, true);
    std::memcpy(buffer.GetData(), "abcd", 4);

    gTestAllocator.fail = true;
    // A failed SetSize has no effect, so a caller that catches the exception can go on using the
    // buffer.
    EXPECT_THROW(buffer.SetSize(100), Exception<std::bad_alloc>);
    EXPECT_EQ("abcd", Bytes(buffer)); // old block, size and bytes kept
    EXPECT_EQ(16u, buffer.GetCapacity());

    // A failed Allocate, by contrast, leaves the buffer empty: the old contents are gone, but
    // size, capacity and pointer agree.
    EXPECT_THROW(buffer.Allocate(100), std::bad_alloc);
    EXPECT_EQ(0u, buffer.GetSize());
    EXPECT_EQ(0u, buffer.GetCapacity());
    EXPECT_EQ(nullptr, buffer.GetData());

    // The constructor's reservation goes through the same allocator and throws too.
    EXPECT_THROW(CountedBuffer(0, 64), std::bad_alloc);
    // The allocator is global, so the refusal must not stay on for later users.
    gTestAllocator.fail = false;
}

TEST(BufferTest, CopiesAreDeep)
{
    TextBuffer a(3);
    std::memcpy(a.GetData(), "xyz", 3);
    TextBuffer b(a);
    // Changing the copy must not show in the original, which proves that they have separate
    // blocks.
    b.GetData()[0] = 'Q';
    EXPECT_EQ("xyz", Bytes(a));
    EXPECT_EQ("Qyz", Bytes(b));

    TextBuffer c(std::move(b));
    EXPECT_EQ("Qyz", Bytes(c));
    // Reading the source after the move is intended: it has to be left as an empty buffer.
    EXPECT_EQ(0u, b.GetSize());
    EXPECT_EQ(nullptr, b.GetData());

    a = c;
    EXPECT_EQ("Qyz", Bytes(a));
}

TEST(LBufferTest, CreateCopyOfLockedBufferIsShareable)
{
    RCPtr<LIBuffer> buffer = LTextBuffer::Create(5, 0, true);
    std::memcpy(buffer->GetData(), "hello", 5);
    // Marks the source as not shareable. The copy does not inherit the mark and starts with a
    // single reference of its own.
    buffer->SetUnshareable(true);

    ConstRCPtr<LRefCountedObject> copy = buffer->CreateCopy();
    EXPECT_EQ(1, copy->GetRefCount());
    EXPECT_TRUE(copy->IsShareable());
    // CreateCopy returns the general counted base type, so the buffer interface has to be
    // recovered by a cast.
    const LIBuffer* bytes = dynamic_cast<const LIBuffer*>(copy.Get());
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ("hello", Bytes(*bytes));
    EXPECT_NE(buffer->GetData(), bytes->GetData());
}

TEST(LBufferTest, CopyRange)
{
    RCPtr<LIBuffer> buffer = LRawBuffer::Create(5, 0, true);
    std::memcpy(buffer->GetData(), "abcde", 5);
    struct Case
    {
        uint32_t size;
        uint32_t offset;
        std::string bytes;
    } cases[] = {
        {8, 2, std::string("cde\0\0\0\0\0", 8)},
        {3, 0, "abc"},
        {2, 5, std::string("\0\0", 2)},
        {2, UINT32_MAX, std::string("\0\0", 2)},
        {0, 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + "," + std::to_string(c.offset));
        // An offset at or beyond the end is no error; the result still has the requested size.
        RCPtr<LIBuffer> range = buffer->CopyRange(c.size, c.offset);
        ASSERT_TRUE(range);
        EXPECT_EQ(1, range->GetRefCount());
        EXPECT_EQ(c.bytes, Bytes(*range));
    }
    EXPECT_EQ("abcde", Bytes(*buffer));
}

TEST(LBufferTest, CountedPointerGetsCopyOfUnshareableBuffer)
{
    RCPtr<LIBuffer> owner = LTextBuffer::Create(3, 0, true);
    std::memcpy(owner->GetData(), "abc", 3);
    owner->SetUnshareable(true);

    // Copying the counted pointer clones a buffer marked unshareable, so a change through one
    // pointer does not reach the other. Both buffers end up with one reference.
    RCPtr<LIBuffer> second = owner;
    EXPECT_NE(owner.Get(), second.Get());
    EXPECT_EQ(1, owner->GetRefCount());
    EXPECT_EQ(1, second->GetRefCount());
    EXPECT_TRUE(second->IsShareable());
    EXPECT_EQ("abc", Bytes(*second));

    // A shareable buffer is shared, never copied.
    RCPtr<LIBuffer> third = second;
    // The clone is shareable, so this time the pointer copy just raises its count to 2.
    EXPECT_EQ(second.Get(), third.Get());
    EXPECT_EQ(2, second->GetRefCount());
}

} // namespace
