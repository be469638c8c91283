/*
 * Exercises CubicInterpolator, where Start takes a start value, a target and a duration, and each
 * Update advances the elapsed time and returns the eased value. The expected values fit the curve
 * 3t² − 2t³ of the elapsed fraction t. On the update that reaches the end it returns the target
 * while still active, and it turns idle only on the next update.
 */
#include <Simulation/CubicInterpolator.h>

#include <gtest/gtest.h>

namespace
{

TEST(CubicInterpolator, NewOneIsIdle)
{
    gw::CubicInterpolator interp;
    EXPECT_FALSE(interp.active);
    EXPECT_EQ(interp.duration, 1.0f);
    EXPECT_EQ(interp.Update(0.5f), 0.0f);
    EXPECT_FALSE(interp.active);
}

// From 10 to 20 over one second in steps of 0.25 s: the eased values, then
// the target on the step that reaches the end, and idle one update later.
TEST(CubicInterpolator, EasesToTheTargetAndTurnsIdleOneUpdateLater)
{
    gw::CubicInterpolator interp;
    interp.Start(10.0f, 20.0f, 1.0f);
    EXPECT_TRUE(interp.active);
    EXPECT_EQ(interp.value, 10.0f);

    // At t = 0.25, 3(0.0625) − 2(0.015625) = 0.15625, so 10 + 10 × 0.15625 = 11.5625; t = 0.5
    // gives 15 and t = 0.75 gives 18.4375.
    const float expected[] = {11.5625f, 15.0f, 18.4375f, 20.0f};
    for (float e : expected)
    {
        EXPECT_FLOAT_EQ(interp.Update(0.25f), e);
        EXPECT_TRUE(interp.active);
    }
    EXPECT_EQ(interp.value, 20.0f);
    EXPECT_EQ(interp.Update(0.25f), 20.0f);
    EXPECT_FALSE(interp.active);
    EXPECT_EQ(interp.Update(0.25f), 20.0f);
}

TEST(CubicInterpolator, LastEasedValueIsExactlyTheTarget)
{
    gw::CubicInterpolator interp;
    interp.Start(0.1f, 0.3f, 0.3f);
    float lastEased = 0.0f;
    int updates = 0;
    // Elapsed runs 0.07, 0.14, 0.21, 0.28, 0.35: the fifth update passes 0.3 and returns the
    // target while active, and the sixth turns idle, hence 6 updates.
    while (interp.active && updates < 100)
    {
        const float v = interp.Update(0.07f);
        if (interp.active)
            lastEased = v;
        ++updates;
    }
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(lastEased, 0.3f);
}

TEST(CubicInterpolator, TinyDurationJumpsToTheTarget)
{
    for (float duration : {0.0f, 0.0001f, -1.0f})
    {
        gw::CubicInterpolator interp;
        interp.Start(130.0f, 0.0f, duration);
        EXPECT_FALSE(interp.active) << duration;
        EXPECT_EQ(interp.value, 0.0f);
        EXPECT_EQ(interp.Update(0.1f), 0.0f);
    }
    gw::CubicInterpolator interp;
    interp.Start(130.0f, 0.0f, 0.00011f);
    EXPECT_TRUE(interp.active);
    EXPECT_EQ(interp.value, 130.0f);
}

// A restart eases from wherever it is asked to start.
TEST(CubicInterpolator, RestartFromTheCurrentValue)
{
    gw::CubicInterpolator interp;
    interp.Start(0.0f, 130.0f, 0.6f);
    interp.Update(0.3f);
    const float midway = interp.value;
    // 0.3 s of 0.6 s is t = 0.5, where the curve gives half of 130.
    EXPECT_FLOAT_EQ(midway, 65.0f);
    interp.Start(interp.value, 0.0f, 0.6f);
    EXPECT_EQ(interp.elapsed, 0.0f);
    EXPECT_EQ(interp.value, midway);
    EXPECT_LT(interp.Update(0.1f), midway);
}

} // namespace
