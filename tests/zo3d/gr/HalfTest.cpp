#include <gr/Half.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

TEST(Half, NarrowingRoundsAndSaturates)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},                         // largest finite half
        {65520.0f, 0x7C00},                         // rounds up past it: infinity
        {-1.0e6f, 0xFC00},
        {inf, 0x7C00},
        {-inf, 0xFC00},
        {1.0f + 1.0f / 2048.0f, 0x3C01},            // exactly half an ulp: rounds up
        {1.0f + 1.0f / 4096.0f, 0x3C00},            // less than half: down
        {2.0f - 1.0f / 4096.0f, 0x4000},            // carry out of the mantissa raises the exponent
        {std::ldexp(1.0f, -14), 0x0400},            // smallest normal
        {std::ldexp(1.0f, -24), 0x0001},            // smallest subnormal
        {std::ldexp(1.0f, -25), 0x0001},            // half of it rounds up
        {-std::ldexp(1.0f, -25), 0x8001},
        {std::ldexp(0.99f, -25), 0x0000},           // below 2^-25: zero
        {std::ldexp(1.0f, -14) - std::ldexp(1.0f, -25), 0x0400}, // subnormal rounding into the normals
        {1.0e-8f, 0x0000},
        {-1.0e-8f, 0x0000},                         // +0 whatever the sign
        {-0.0f, 0x0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.half, gr::floatToHalf(c.value)) << "value " << c.value;
}

TEST(Half, NaNStaysNaN)
{
    const uint16_t quiet = gr::floatToHalf(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0x7C00, quiet & 0x7C00);
    EXPECT_NE(0, quiet & 0x3FF);

    // A NaN whose payload lives only in the dropped low bits still has a bit set.
    uint32_t lowPayload = 0x7F800001u;
    float f;
    std::memcpy(&f, &lowPayload, 4);
    const uint16_t h = gr::floatToHalf(f);
    EXPECT_EQ(0x7C00, h & 0x7C00);
    EXPECT_NE(0, h & 0x3FF);

    EXPECT_TRUE(std::isnan(gr::halfToFloat(0x7E00)));
    EXPECT_TRUE(std::isnan(gr::halfToFloat(0xFC01)));
}

TEST(Half, WideningIsExact)
{
    EXPECT_EQ(1.0f, gr::halfToFloat(0x3C00));
    EXPECT_EQ(65504.0f, gr::halfToFloat(0x7BFF));
    EXPECT_EQ(0.333251953125f, gr::halfToFloat(0x3555));
    EXPECT_EQ(std::ldexp(1.0f, -24), gr::halfToFloat(0x0001));
    EXPECT_EQ(std::ldexp(1023.0f, -24), gr::halfToFloat(0x03FF));
    EXPECT_EQ(-std::ldexp(3.0f, -24), gr::halfToFloat(0x8003));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), gr::halfToFloat(0x7C00));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), gr::halfToFloat(0xFC00));
    EXPECT_EQ(0x80000000u, bitsOf(gr::halfToFloat(0x8000))); // negative zero kept
}

TEST(Half, EveryHalfSurvivesARoundTrip)
{
    for (uint32_t h = 0; h <= 0xFFFF; ++h)
    {
        if (h == 0x8000)
            continue; // negative zero narrows to +0 by design
        ASSERT_EQ(h, gr::floatToHalf(gr::halfToFloat(static_cast<uint16_t>(h)))) << std::hex << h;
    }
    EXPECT_EQ(0, gr::floatToHalf(gr::halfToFloat(0x8000)));
}

} // namespace
