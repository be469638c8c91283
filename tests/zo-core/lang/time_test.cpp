#include <lang/System.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(System, MillisAndMicrosReadTheSameClock)
{
    // Read in order, the milliseconds fall between the two readings of
    // microseconds around them (in whole milliseconds), however long each call took.
    const int64_t before = lang::System::currentTimeMicros();
    const int64_t millis = lang::System::currentTimeMillis();
    const int64_t after = lang::System::currentTimeMicros();
    EXPECT_LE(before / 1000, millis);
    EXPECT_LE(millis, after / 1000);
    // 2020-01-01 in milliseconds: any 32-bit truncation would fall far below.
    EXPECT_GT(millis, 1577836800000LL);
}
