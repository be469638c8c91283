/*
 * Checks SequentialAllocator as a bump allocator over a byte array: each Allocate rounds the
 * offset up to its alignment, returns that address and moves past the size, and going past the
 * array asserts. MemoryHeap is checked only for keeping a byte total and a block count.
 */
#include <DataStructures/MemoryHeap.h>
#include <DataStructures/SequentialAllocator.h>

#include <gtest/gtest.h>

TEST(SequentialAllocator, AlignsTheOffsetAndBumps)
{
    lang::Array<unsigned char> buffer(64);
    gw::SequentialAllocator a;
    EXPECT_FALSE(a.HasBuffer());
    EXPECT_EQ(a.GetFreeBytes(1), 0);
    a.SetBuffer(&buffer);
    ASSERT_TRUE(a.HasBuffer());

    unsigned char* data = buffer.data();
    EXPECT_EQ(a.Allocate(3, 1), data);
    // Offset 3 rounds up to 16; the offset then becomes 16 + 10 = 26.
    EXPECT_EQ(a.Allocate(10, 16), data + 16);
    EXPECT_EQ(a.GetOffset(), 26);
    // The free room starts where the next allocation of that alignment would.
    EXPECT_EQ(a.GetFreeBytes(1), 38);
    // 26 rounds up to 28 for alignment 4, leaving 64 - 28 = 36; for alignment 64 it rounds to 64,
    // leaving nothing.
    EXPECT_EQ(a.GetFreeBytes(4), 36);
    EXPECT_EQ(a.GetFreeBytes(64), 0);
    EXPECT_EQ(a.Allocate(4, 4), data + 28);
    // A zero-sized allocation still aligns its start and leaves the offset at 32.
    EXPECT_EQ(a.Allocate(0, 32), data + 32);
    // The rest of the array fits exactly.
    EXPECT_EQ(a.Allocate(32, 8), data + 32);
    EXPECT_EQ(a.GetOffset(), 64);
    EXPECT_EQ(a.GetFreeBytes(1), 0);

    a.Reset();
    EXPECT_EQ(a.Allocate(8, 8), data);

    lang::Array<unsigned char> other(16);
    a.SetBuffer(&other);
    EXPECT_EQ(a.GetOffset(), 0);
    EXPECT_EQ(a.Allocate(16, 16), other.data());
}

TEST(SequentialAllocatorDeathTest, AllocatingPastTheEndAsserts)
{
    lang::Array<unsigned char> buffer(32);
    gw::SequentialAllocator a(&buffer);
    a.Allocate(20, 1);
    // 20 rounds up to 32, which leaves no room for one more byte.
    EXPECT_DEATH(a.Allocate(1, 16), "start \\+ size <= m_buffer->size\\(\\)");
    EXPECT_DEATH(a.Allocate(13, 1), "start \\+ size <= m_buffer->size\\(\\)");
    // The death tests ran in child processes, so the offset here is still 20, and 12 bytes end
    // exactly at 32.
    EXPECT_EQ(a.Allocate(12, 1), buffer.data() + 20);
}

TEST(MemoryHeap, CountsBytesAndBlocks)
{
    gw::MemoryHeap heap;
    heap.Add(100);
    heap.Add(50);
    heap.Remove(100);
    EXPECT_EQ(heap.total, 50);
    EXPECT_EQ(heap.count, 1);
}
