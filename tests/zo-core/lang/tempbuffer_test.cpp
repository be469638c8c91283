/*
 * Tests lang::ByteTempBuffer, which takes memory from a per-thread stack kept in
 * lang::lang_Globals. Each size is rounded up to a multiple of 16 and placed at the current top,
 * and the used total and buffer count rise on construction and fall on release. A buffer released
 * out of order keeps its memory until the buffers above it are gone. Going past MAX_TEMP_BUFFERS
 * or the total size, or calling init while memory is in use, stops the program.
 */
#include <lang/ByteTempBuffer.h>
#include <lang/lang_Globals.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

namespace
{

int64_t used()
{
    return lang::lang_Globals::get().tempBufferMemUsed;
}

TEST(ByteTempBuffer, SizesRoundUpToSixteen)
{
    const struct
    {
        int request;
        int taken;
    } cases[] = {{0, 0}, {1, 16}, {16, 16}, {17, 32}, {1000, 1008}};
    for (const auto& c : cases)
    {
        int64_t before = used();
        {
            lang::ByteTempBuffer b(c.request);
            EXPECT_EQ(b.size(), c.taken) << c.request;
            EXPECT_EQ(used() - before, c.taken) << c.request;
            // A new buffer starts at the current top offset of the stack.
            EXPECT_EQ(b.data(), lang::lang_Globals::get().tempBufferMem + before);
        }
        EXPECT_EQ(used(), before) << c.request;
    }
}

TEST(ByteTempBuffer, OutOfOrderReleaseKeepsMemoryUntilTheTopGoes)
{
    lang::lang_Globals& glob = lang::lang_Globals::get();
    int64_t before = glob.tempBufferMemUsed;
    int countBefore = glob.tempBufferCount;

    auto a = std::make_unique<lang::ByteTempBuffer>(100);
    auto b = std::make_unique<lang::ByteTempBuffer>(20);
    // a's 100 bytes round up to 112, so b starts 112 bytes further on.
    EXPECT_EQ(b->data(), a->data() + 112);
    a.reset();
    EXPECT_EQ(glob.tempBufferMemUsed, before + 112 + 32);
    EXPECT_EQ(glob.tempBufferCount, countBefore + 2);

    // A new buffer stacks above the released one.
    {
        lang::ByteTempBuffer c(1);
        // b's 20 bytes round up to 32, and a's freed space below b is not reused.
        EXPECT_EQ(c.data(), b->data() + 32);
    }
    b.reset();
    EXPECT_EQ(glob.tempBufferMemUsed, before);
    EXPECT_EQ(glob.tempBufferCount, countBefore);
}

TEST(ByteTempBuffer, DefaultBufferHoldsNothing)
{
    int64_t before = used();
    {
        lang::ByteTempBuffer b;
        EXPECT_EQ(b.data(), nullptr);
        EXPECT_EQ(b.size(), 0);
    }
    EXPECT_EQ(used(), before);
}

TEST(ByteTempBuffer, EachThreadHasItsOwnStack)
{
    lang::ByteTempBuffer mine(60 * 1024);
    std::memset(mine.data(), 0xAA, mine.size());
    lang::lang_Globals* mainStack = lang::lang_Globals::current();

    bool ok = false;
    std::thread other([&] {
        // The other thread's stack is fresh: init() must not see our buffer,
        // and 60 KB more fit.
        lang::lang_Globals::init();
        lang::ByteTempBuffer theirs(60 * 1024);
        std::memset(theirs.data(), 0x55, theirs.size());
        // Two 60 KB buffers (61440 bytes each) would not fit into the 65536-byte total together,
        // so the second one succeeding shows a separate stack.
        ok = lang::lang_Globals::current() != mainStack && theirs.size() == 60 * 1024;
    });
    other.join();

    EXPECT_TRUE(ok);
    for (int i = 0; i < mine.size(); ++i)
        ASSERT_EQ(mine.data()[i], 0xAA) << i;
}

TEST(ByteTempBufferDeathTest, LimitsStopTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            std::unique_ptr<lang::ByteTempBuffer> held[lang::ByteTempBuffer::MAX_TEMP_BUFFERS + 1];
            for (auto& b : held)
                b.reset(new lang::ByteTempBuffer(1));
        },
        "glob.tempBufferCount < ByteTempBuffer::MAX_TEMP_BUFFERS");
    EXPECT_DEATH(
        {
            lang::ByteTempBuffer a(65536 - 16);
            lang::ByteTempBuffer b(17);
        },
        "glob.tempBufferMemUsed <= glob.tempBufferMemTotal");
    EXPECT_DEATH(
        {
            lang::ByteTempBuffer a(1);
            lang::lang_Globals::init();
        },
        "tempBufferMemUsed == 0");
}

TEST(ByteTempBuffer, ThirtyTwoBuffersFillTheWholeStack)
{
    // init resets this thread's stack, so 32 buffers of 2048 bytes reach both the count limit and
    // the full 65536 bytes exactly.
    lang::lang_Globals::init();
    std::unique_ptr<lang::ByteTempBuffer> held[lang::ByteTempBuffer::MAX_TEMP_BUFFERS];
    for (auto& b : held)
        b.reset(new lang::ByteTempBuffer(2048));
    EXPECT_EQ(used(), 65536);
    for (auto& b : held)
        b.reset();
    EXPECT_EQ(used(), 0);
}

} // namespace
