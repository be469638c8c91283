#include <Simulation/Items/GoalStar.h>
#include <GameScreen/SparkleEffect.h>
#include <GameScreen/VisualWorldState.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

namespace
{

using gw::GoalStar;
using gw::Handle;
using gw::VisualWorldState;
namespace Visual = gw::VisualWorldStateUtils;

const float kFrameTime = 1.0f / 12.0f;

GoalStar Star(uint32_t index)
{
    GoalStar star;
    star.handle = Handle(index, 1, gw::ItemType::Star);
    return star;
}

TEST(VisualWorldState, ConstructedIdle)
{
    std::unique_ptr<VisualWorldState> visual(new VisualWorldState);
    EXPECT_EQ(visual->markerCount, 0);
    EXPECT_EQ(visual->arrowAlpha, 1.0f);
    EXPECT_EQ(visual->destroyedAlpha, 1.0f);
    EXPECT_EQ(visual->arrowScale, 1.0f);
    for (const gw::GoalMarker& marker : visual->markers)
    {
        EXPECT_FALSE(marker.active);
        EXPECT_EQ(marker.step, -1);
        EXPECT_EQ(marker.kind, 0);
    }
    for (const gw::TutorialProp& prop : visual->props)
    {
        EXPECT_FALSE(prop.active);
        EXPECT_EQ(prop.picture, -1);
        EXPECT_EQ(prop.alpha, 1.0f);
        EXPECT_EQ(prop.scaleX, 1.0f);
        EXPECT_EQ(prop.scaleY, 1.0f);
    }
    EXPECT_EQ(visual->controllerValues[4], 1.0f);
    EXPECT_FALSE(visual->levelCompletedEffect.active);
    EXPECT_EQ(visual->sparkleCount, 0);
    for (const gw::SparkleEffect& sparkle : visual->sparkles)
        EXPECT_FALSE(sparkle.active);
    for (const gw::VisualGoalStarState& star : visual->stars)
        EXPECT_EQ(star.item.value, 0u);
}

TEST(VisualWorldState, NewStarsGetARandomFrameAndTimer)
{
    std::unique_ptr<VisualWorldState> visual(new VisualWorldState);
    const GoalStar stars[] = {Star(3), Star(8)};
    // Each new star draws its frame (a draw modulo 12) and then its timer (a
    // draw scaled to 0 to 1/12 s) from the C library's generator. Seeded with
    // 2026 it gives the first star frame 1 and 0.0726612197 s, the second
    // frame 7 and 0.0013980692 s.
    std::srand(2026);
    Visual::UpdateStars(0.01f, *visual, stars, 2);
    const int frames[] = {1, 7};
    const float timers[] = {0.0726612197f, 0.0013980692f};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(visual->stars[i].item, stars[i].handle);
        EXPECT_EQ(frames[i], visual->stars[i].frame) << i;
        EXPECT_NEAR(timers[i], visual->stars[i].timer, 1e-6f) << i;
        EXPECT_LE(visual->stars[i].timer, kFrameTime);
    }
    EXPECT_EQ(visual->stars[2].item.value, 0u);
    EXPECT_EQ(Visual::GetStarIndexForHandle(visual->stars, stars[1].handle), 1);
    EXPECT_EQ(Visual::GetStarIndexForHandle(visual->stars, Star(9).handle), -1);
}

TEST(VisualWorldState, KnownStarsStepThroughTwelveFrames)
{
    std::unique_ptr<VisualWorldState> visual(new VisualWorldState);
    const GoalStar stars[] = {Star(3), Star(8)};
    Visual::UpdateStars(0.0f, *visual, stars, 2);
    visual->stars[0].frame = 11;
    visual->stars[0].timer = 0.05f;
    visual->stars[1].frame = 4;
    visual->stars[1].timer = 0.05f;

    Visual::UpdateStars(0.02f, *visual, stars, 2);
    EXPECT_EQ(visual->stars[0].frame, 11);
    EXPECT_FLOAT_EQ(visual->stars[0].timer, 0.03f);

    // The timer running out moves to the next frame, wrapping from 11 to 0.
    Visual::UpdateStars(0.04f, *visual, stars, 2);
    EXPECT_EQ(visual->stars[0].frame, 0);
    EXPECT_FLOAT_EQ(visual->stars[0].timer, kFrameTime);
    EXPECT_EQ(visual->stars[1].frame, 5);

    // A star that is gone leaves the list; the others keep their twinkle.
    const GoalStar remaining[] = {Star(8)};
    Visual::UpdateStars(0.0f, *visual, remaining, 1);
    EXPECT_EQ(visual->stars[0].item, remaining[0].handle);
    EXPECT_EQ(visual->stars[0].frame, 5);
    EXPECT_EQ(visual->stars[1].item.value, 0u);
}

// A level file can hold more stars than the list: only the first four
// twinkle, and nothing after the list is touched.
TEST(VisualWorldState, OnlyTheFirstFourStarsTwinkle)
{
    std::unique_ptr<VisualWorldState> visual(new VisualWorldState);
    visual->sparkleCount = 3;
    const GoalStar stars[] = {Star(1), Star(2), Star(3), Star(4), Star(5)};
    for (int i = 0; i < 3; ++i)
        Visual::UpdateStars(0.05f, *visual, stars, 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(visual->stars[i].item, stars[i].handle);
    EXPECT_EQ(Visual::GetStarIndexForHandle(visual->stars, stars[4].handle), -1);
    EXPECT_EQ(visual->sparkleCount, 3);
    EXPECT_FALSE(visual->sparkles[0].active);
}

// Sparkles start one after another; a fifth finds no free effect and
// leaves the four started ones and the count alone.
TEST(VisualWorldState, SparklesStartInTurnAndStopAtFour)
{
    std::unique_ptr<VisualWorldState> visual(new VisualWorldState);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Visual::StartSparkle(*visual, gw::Vec2{static_cast<float>(i), 1.0f}));
        EXPECT_EQ(visual->sparkleCount, i + 1);
        EXPECT_TRUE(visual->sparkles[i].active);
        EXPECT_NEAR(visual->sparkles[i].particles[0].x, static_cast<float>(i), 0.011f);
    }
    const float x = visual->sparkles[3].particles[0].x;
    EXPECT_FALSE(Visual::StartSparkle(*visual, gw::Vec2{9.0f, 9.0f}));
    EXPECT_EQ(visual->sparkleCount, 4);
    EXPECT_EQ(visual->sparkles[3].particles[0].x, x);
    EXPECT_EQ(visual->sparkleQuadCount, 0);  // the field after the effects is untouched
}

TEST(SparkleEffect, StartSpawnsThirtyTwoParticlesInTheirRanges)
{
    namespace Sparkle = gw::SparkleEffectUtils;
    const float pi = 3.14159265f;
    gw::SparkleEffect effect;
    const gw::Vec2 at = {1.5f, 0.75f};
    Sparkle::Start(effect, at);

    EXPECT_TRUE(effect.active);
    std::set<float> radii;
    for (const gw::SparkleParticle& p : effect.particles)
    {
        EXPECT_LE(std::fabs(p.x - at.x), 0.01f + 1e-6f);
        EXPECT_LE(std::fabs(p.y - at.y), 0.01f + 1e-6f);
        EXPECT_LE(std::fabs(p.vx), 0.5f);
        EXPECT_LE(std::fabs(p.vy), 0.5f);
        EXPECT_GE(p.angle, 0.0f);
        EXPECT_LE(p.angle, pi + 1e-6f);
        EXPECT_GE(p.radius, 0.01f);
        EXPECT_LE(p.radius, 0.03f);
        EXPECT_EQ(p.alpha, 1.0f);
        EXPECT_LE(std::fabs(p.spin), 5.0f * pi + 1e-4f);
        EXPECT_GE(p.timeToLive, 0.4f);
        EXPECT_LE(p.timeToLive, 0.8f);
        EXPECT_EQ(p.age, 0.0f);
        radii.insert(p.radius);
    }
    // Particles differ from one another.
    EXPECT_GT(radii.size(), 8u);
}

} // namespace
