#include <Core/Random.h>

#include <gtest/gtest.h>

#include <cstdint>

using gw::Random;

TEST(Random, FirstDrawFromStateOne)
{
    Random r;
    EXPECT_EQ(r.GetInt(0, 9), 8); // r = 16838
    EXPECT_EQ(static_cast<uint32_t>(r.GetSeed()), 1103527590u);

    Random f;
    EXPECT_EQ(f.GetFloat(0.f, 1.f), 16838.f / 32767.f);
    Random g;
    EXPECT_EQ(g.GetFloat(gw::Range{2.f, 4.f}), 2.f + 2.f * (16838.f / 32767.f));
}

TEST(Random, SequenceWrapsInThirtyTwoBits)
{
    // A negative seed and many draws go through every wrap of the product.
    Random r;
    r.SetSeed(-123456789);
    uint64_t state = static_cast<uint32_t>(-123456789);
    for (int i = 0; i < 200; ++i)
    {
        state = (state * 1103515245u + 12345u) & 0xFFFFFFFFu;
        const int expected = static_cast<int>((state >> 16) & 0x7FFF);
        ASSERT_EQ(r.GetInt(0, 32767), expected) << "draw " << i;
    }
    EXPECT_EQ(static_cast<uint32_t>(r.GetSeed()), static_cast<uint32_t>(state));
}

TEST(Random, IntegerRanges)
{
    Random r;
    r.SetSeed(99);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(r.GetInt(3, 3), 3);
    for (int i = 0; i < 200; ++i)
    {
        const int v = r.GetInt(-5, 5);
        EXPECT_GE(v, -5);
        EXPECT_LE(v, 5);
    }
    // An empty range gives its lower bound but still draws.
    Random a, b;
    EXPECT_EQ(a.GetInt(4, 2), 4);
    b.GetInt(0, 1);
    EXPECT_EQ(a.GetSeed(), b.GetSeed());
}

TEST(Random, PresetsComeOutLastInFirstOut)
{
    Random r;
    r.PushPreset(0.25f);
    r.PushPreset(0.5f);
    r.PushPreset(1.0f);
    EXPECT_EQ(r.GetPresetCount(), 3);
    EXPECT_EQ(r.GetFloat(0.f, 10.f), 10.f);
    EXPECT_EQ(r.GetInt(0, 9), 5);  // 0 + trunc(0.5 * 10)
    EXPECT_EQ(r.GetInt(10, 13), 11); // 10 + trunc(0.25 * 4)
    EXPECT_EQ(r.GetPresetCount(), 0);
    // Presets did not advance the state: this is the first real draw.
    EXPECT_EQ(r.GetInt(0, 9), 8);

    Random top;
    top.PushPreset(1.0f);
    EXPECT_EQ(top.GetInt(2, 6), 6); // a + (b + 1 - a) is clamped to b

    Random odd;
    odd.PushPreset(-3.f);
    odd.PushPreset(7.f);
    EXPECT_EQ(odd.GetInt(2, 6), 6);
    EXPECT_EQ(odd.GetInt(2, 6), 2);
}

TEST(RandomDeathTest, TooManyPresetsAssert)
{
    Random r;
    for (int i = 0; i < Random::MAX_PRESETS; ++i)
        r.PushPreset(0.f);
    EXPECT_DEATH(r.PushPreset(0.f), "m_presetCount < MAX_PRESETS");
}
