#include <lang/System.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(System, MillisAndMicrosReadTheSameClock)
{
    int64_t micros = lang::System::currentTimeMicros();
    int64_t millis = lang::System::currentTimeMillis();
    EXPECT_LE(std::llabs(millis - micros / 1000), 5);
    // 2020-01-01 in milliseconds: any 32-bit truncation would fall far below.
    EXPECT_GT(millis, 1577836800000LL);
}
