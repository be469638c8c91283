/*
 * Checks the small core helpers against fixed results: CRC-32 of known strings, StringCopy with
 * and without a length, its asserts on null arguments, and MemoryMove, MemorySet, MemoryZero and
 * MemoryCopy applied in turn to one buffer.
 */
#include <Core/Crc32.h>
#include <Core/MemoryUtils.h>
#include <Core/StringUtils.h>

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc32, KnownValues)
{
    struct Case
    {
        const char* text;
        unsigned int expected;
    };
    const Case cases[] = {
        {"", 0u},
        {"abc", 0xCA6598D0u},
        {"123456789", 0x2DFD2D88u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gw::crc32(reinterpret_cast<const unsigned char*>(c.text),
                            static_cast<unsigned int>(std::strlen(c.text))),
                  c.expected);
    }
    // A null pointer with zero length reads nothing and gives the same result as the empty string.
    EXPECT_EQ(gw::crc32(nullptr, 0), 0u);
}

TEST(StringUtils, CopiesLikeTheCLibrary)
{
    char a[8];
    std::memset(a, 'x', sizeof a);
    gw::StringUtils::StringCopy(a, "hello");
    EXPECT_STREQ(a, "hello");
    // Only hello and its terminator, six bytes, are written; the next byte keeps its fill.
    EXPECT_EQ(a[6], 'x');

    // A source of n bytes or more: n bytes copied, no terminator added.
    char b[8];
    std::memset(b, 'x', sizeof b);
    gw::StringUtils::StringCopy(b, "abcdef", 3);
    EXPECT_EQ(std::memcmp(b, "abcxxxxx", 8), 0);

    // A shorter source: the rest of the n bytes is zero-filled.
    char c[8];
    std::memset(c, 'x', sizeof c);
    gw::StringUtils::StringCopy(c, "ab", 5);
    EXPECT_EQ(std::memcmp(c, "ab\0\0\0xxx", 8), 0);
}

TEST(StringUtilsDeathTest, NullArgumentsAssert)
{
    char buf[4];
    // Each death test runs in a child process and matches the assertion text the helper prints.
    EXPECT_DEATH(gw::StringUtils::StringCopy(nullptr, "a"), "destination != NULL");
    EXPECT_DEATH(gw::StringUtils::StringCopy(buf, nullptr), "source != NULL");
    EXPECT_DEATH(gw::StringUtils::StringCopy(nullptr, "a", 2), "destination != NULL");
    EXPECT_DEATH(gw::StringUtils::StringCopy(buf, nullptr, 2), "source != NULL");
}

TEST(MemoryUtils, MoveZeroSetCopy)
{
    unsigned char buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Like memmove, the source is read before it is overwritten, so buf[2..6] gets the original 1,
    // 2, 3, 4, 5 rather than a repeating 1, 2.
    gw::MemoryUtils::MemoryMove(buf + 2, buf, 5); // overlapping
    const unsigned char moved[8] = {1, 2, 1, 2, 3, 4, 5, 8};
    EXPECT_EQ(std::memcmp(buf, moved, 8), 0);

    gw::MemoryUtils::MemorySet(buf, 0xAB, 3);
    gw::MemoryUtils::MemoryZero(buf + 6, 2);
    const unsigned char set[8] = {0xAB, 0xAB, 0xAB, 2, 3, 4, 0, 0};
    EXPECT_EQ(std::memcmp(buf, set, 8), 0);

    unsigned char copy[8] = {};
    gw::MemoryUtils::MemoryCopy(copy, buf, 8);
    EXPECT_EQ(std::memcmp(copy, set, 8), 0);
}
