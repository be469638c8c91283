/*
 * Pins gw::ServerUtils::CRC16 to the CCITT-FALSE check values, returned as a signed int, and
 * checks that zero bytes still change the sum.
 */
#include <Sharing/ServerUtils.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

TEST(Crc16Test, CcittFalseCheckValues)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"123456789", 10673}, // 0x29B1
        {"", -1},             // 0xFFFF
        {"abc", 20810},       // 0x514A
        {"A", -18155},        // 0xB915: a result from 0x8000 up is negative
    };
    for (const Case& c : cases)
    {
        const int length = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(c.expected, gw::ServerUtils::CRC16(reinterpret_cast<const unsigned char*>(c.text), length))
            << c.text;
    }
}

TEST(Crc16Test, EveryByteCounts)
{
    const unsigned char zeros[4] = {0, 0, 0, 0};
    // The empty input gives 0xFFFF, so the register starts nonzero and a fourth zero byte must
    // still move it.
    EXPECT_NE(gw::ServerUtils::CRC16(zeros, 3), gw::ServerUtils::CRC16(zeros, 4));
}

} // namespace
