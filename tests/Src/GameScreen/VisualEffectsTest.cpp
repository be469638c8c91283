/*
 * Tests what VisualWorldState draws for goals and rewards: goal markers, star sparkles and the
 * level-completed confetti with its cheer sound. SetGoalMarkers builds the markers from a goal and
 * the items it names in the world, and UpdateGoals then pops them in turn and keeps them on their
 * items. StartSparkle and UpdateSparkles, and LevelCompletedEffect's Start, Update, Skip and Stop,
 * fill the vertex and index arrays that the tests read back. The fixture pins the effect clock, so
 * two effects started under it come out byte for byte the same, and PartialReset clears the
 * effects but leaves the markers.
 */
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/LevelCompletedEffect.h>
#include <GameScreen/SparkleEffect.h>
#include <GameScreen/VisualWorldState.h>
#include <Simulation/Goal.h>
#include <Simulation/TimeUtils.h>
#include <Simulation/WorldState.h>

#include <Math/MathConstants.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace gw;

namespace
{

double PinnedClock()
{
    // A constant, so every call returns the same time.
    return 1700000000.25;
}

// A pinned effect clock, a world with room for goal items, a visual state
// and resources whose items page has a frame 122 (no texture).
class VisualEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every effect started in these tests reads this pinned clock; TearDown sets it to nullptr
        // again so other suites don't see it.
        TimeUtils::SetEffectClock(PinnedClock);
        for (int i = 0; i < 130; ++i)
            resources.itemsPage.frames.add(Frame{0, Rect{20.0f, 10.0f, 10.0f, 20.0f}});
    }
    void TearDown() override { TimeUtils::SetEffectClock(nullptr); }

    Handle AddItem(ItemType::Enum kind, Vec2 position)
    {
        // AddNewItem returns the new item; only its handle is kept, and goals name items by
        // handle.
        return WorldStateUtils::AddNewItem(*world, kind, position, 0.0f, false)->handle;
    }

    std::unique_ptr<WorldState> world{new WorldState};
    std::unique_ptr<VisualWorldState> visual{new VisualWorldState};
    GameResources resources;
};

TEST_F(VisualEffectsTest, MarkersByGoalKind)
{
    struct Case
    {
        int goalKind;
        float width;
        float height;
        float angle;  // goal angle, degrees
        int markerKind;
        float markerAngle;
        Vec2 position;
    };
    // The AboveHeight rows show the place marker clamped into 0 to 3.41 across and 0 to 2.12459
    // up: a width of 5 gives 3.41, and heights of -1 and 9 give 0 and 2.12459. TouchItem adds the
    // goal angle, in radians, to -pi/8, while OnFloor ignores its 30 degrees.
    const Case cases[] = {
        {GoalType::TouchItem, 1.0f, 1.5f, 90.0f, 7, 90.0f * DegToRad - Pi / 8.0f, Vec2{1.0f, 1.5f}},
        {GoalType::InSensor, 1.0f, 1.5f, 0.0f, 7, -Pi / 8.0f, Vec2{1.0f, 1.5f}},
        {GoalType::OnFloor, 2.0f, 0.5f, 30.0f, 8, 0.0f, Vec2{2.0f, 0.5f}},
        {GoalType::AboveHeight, 5.0f, -1.0f, 0.0f, 5, Pi, Vec2{3.41f, 0.0f}},
        {GoalType::AboveHeight, -1.0f, 9.0f, 0.0f, 5, Pi, Vec2{0.0f, 2.12459f}},
        {GoalType::BelowHeight, 2.0f, 0.7f, 0.0f, 4, 0.0f, Vec2{2.0f, 0.7f}},
        {GoalType::RightOfWidth, 2.5f, 1.0f, 0.0f, 3, Pi / 2.0f, Vec2{2.5f, 1.0f}},
        {GoalType::LeftOfWidth, 0.5f, 1.0f, 0.0f, 2, 3.0f * Pi / 2.0f, Vec2{0.5f, 1.0f}},
    };
    const Handle first = AddItem(ItemType::TennisBall, Vec2{1.2f, 0.3f});
    const Handle second = AddItem(ItemType::Bucket, Vec2{2.2f, 0.4f});
    for (const Case& c : cases)
    {
        // A fresh visual state for each case, so the marker counts start from zero.
        visual.reset(new VisualWorldState);
        Goal goal;
        goal.type = c.goalKind;
        goal.itemCount = 1;
        goal.itemHandles[0] = first;
        goal.itemHandles2[0] = second;
        goal.width = c.width;
        goal.height = c.height;
        goal.angle = c.angle;
        VisualWorldStateUtils::SetGoalMarkers(*visual, goal, *world);
        ASSERT_EQ(2, visual->markerCount) << c.goalKind;
        EXPECT_EQ(2, visual->setMarkerCount);
        const GoalMarker& item = visual->markers[0];
        EXPECT_EQ(1, item.kind);
        // InSensor puts its item marker on the itemHandles2 item at (2.2, 0.4); every other kind
        // uses itemHandles.
        const Vec2 expectedItem = c.goalKind == GoalType::InSensor ? Vec2{2.2f, 0.4f} : Vec2{1.2f, 0.3f};
        EXPECT_EQ(expectedItem, item.position) << c.goalKind;
        const GoalMarker& place = visual->markers[1];
        EXPECT_TRUE(place.active);
        // A place marker that has just been set has step -1, before any update.
        EXPECT_EQ(-1, place.step);
        EXPECT_EQ(c.markerKind, place.kind) << c.goalKind;
        EXPECT_FLOAT_EQ(c.markerAngle, place.angle) << c.goalKind;
        EXPECT_FLOAT_EQ(c.position.x, place.position.x) << c.goalKind;
        EXPECT_FLOAT_EQ(c.position.y, place.position.y) << c.goalKind;
    }
}

TEST_F(VisualEffectsTest, FourGoalItemsOfAKindTenGoalGiveFiveMarkers)
{
    Goal goal;
    goal.type = GoalType::LeftOfWidth;
    goal.itemCount = 4;
    for (int i = 0; i < 4; ++i)
        goal.itemHandles[i] = AddItem(ItemType::SmallBox, Vec2{0.5f + i, 1.0f});
    goal.width = 1.0f;
    goal.height = 1.0f;
    VisualWorldStateUtils::SetGoalMarkers(*visual, goal, *world);
    ASSERT_EQ(5, visual->markerCount);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(1, visual->markers[i].kind);
    EXPECT_EQ(2, visual->markers[4].kind);
    EXPECT_FLOAT_EQ(3.0f * Pi / 2.0f, visual->markers[4].angle);

    // The same four items under an AllBroken goal give only the four item markers, each of kind 6.
    Goal broken = goal;
    broken.type = GoalType::AllBroken;
    visual.reset(new VisualWorldState);
    VisualWorldStateUtils::SetGoalMarkers(*visual, broken, *world);
    EXPECT_EQ(4, visual->markerCount) << "kind 5 adds no place marker";
    EXPECT_EQ(6, visual->markers[0].kind);
}

TEST_F(VisualEffectsTest, MarkersPopUpOneAfterTheOther)
{
    Goal goal;
    goal.type = GoalType::LeftOfWidth;
    goal.itemCount = 1;
    goal.itemHandles[0] = AddItem(ItemType::SmallBox, Vec2{1.0f, 1.0f});
    VisualWorldStateUtils::SetGoalMarkers(*visual, goal, *world);

    const float dt = 0.01f;
    float clock = 0.0f;
    float firstStarted = -1.0f, firstDone = -1.0f, secondStarted = -1.0f;
    // 200 updates of 0.01 s is 2 s; the clock moves after each update, so the times read up to one
    // dt late, which is the 0.011 tolerance.
    for (int i = 0; i < 200; ++i)
    {
        VisualWorldStateUtils::UpdateGoals(dt, *visual, goal, *world);
        clock += dt;
        if (firstStarted < 0.0f && visual->markers[0].timer > 0.0f)
            firstStarted = clock;
        if (firstDone < 0.0f && visual->markers[0].step == 4)
            firstDone = clock;
        if (secondStarted < 0.0f && visual->markers[1].timer > 0.0f)
            secondStarted = clock;
    }
    EXPECT_NEAR(0.7f, firstStarted, 0.011f) << "the first marker pops 0.7 s after they were set";
    ASSERT_GT(firstDone, firstStarted);
    EXPECT_NEAR(5.0f / 15.0f, firstDone - firstStarted, 0.06f) << "five steps of 1/15 s";
    EXPECT_NEAR(0.4f, secondStarted - firstDone, 0.025f) << "the next one 0.4 s after the first reached step 4";
    // The expected timeline is 0.7 + 0.333 + 0.4 + 0.333, about 1.77 s, so the second marker has
    // reached step 4 well within the 2 s.
    EXPECT_EQ(4, visual->markers[1].step);
}

TEST_F(VisualEffectsTest, ItemMarkersFollowTheirItems)
{
    Goal goal;
    goal.type = GoalType::AllBroken;
    goal.itemCount = 2;
    goal.itemHandles[0] = AddItem(ItemType::Piggy, Vec2{1.0f, 1.0f});
    goal.itemHandles[1] = AddItem(ItemType::SmallBox, Vec2{2.0f, 1.0f});
    VisualWorldStateUtils::SetGoalMarkers(*visual, goal, *world);
    ASSERT_EQ(6, visual->markers[0].kind);
    // Every object moves by (0.5, -0.25); after one update each item marker must sit on its item's
    // new position.
    for (int i = 0; i < world->objects.count; ++i)
        world->objects.objects[i].pos = world->objects.objects[i].pos + Vec2{0.5f, -0.25f};
    VisualWorldStateUtils::UpdateGoals(0.01f, *visual, goal, *world);
    for (int i = 0; i < 2; ++i)
    {
        const Vec2 expected =
            WorldStateUtils::GetObject(*world, *static_cast<GameItem*>(world->handles.Get(goal.itemHandles[i]))).pos;
        EXPECT_EQ(expected, visual->markers[i].position) << i;
    }
}

TEST_F(VisualEffectsTest, SparkleParticlesFallAtOneMetrePerSecondSquared)
{
    SparkleEffect effect;
    SparkleEffectUtils::Start(effect, Vec2{1.0f, 1.0f});
    SparkleParticle& p = effect.particles[0];
    p.vx = 0.0f;
    p.vy = 0.0f;
    p.x = 1.0f;
    p.y = 1.0f;
    p.timeToLive = 0.5f;
    // Trace at dt 0.1: y moves by the old vy of 0, then vy drops by 1 * 0.1 to -0.1; next, y = 1 -
    // 0.1 * 0.1 = 0.99 and vy = -0.2; alpha = 1 - age / timeToLive = 1 - 0.2 / 0.5 = 0.6.
    SparkleEffectUtils::Update(0.1f, effect);
    EXPECT_FLOAT_EQ(1.0f, p.y) << "the position moves before the velocity falls";
    EXPECT_FLOAT_EQ(-0.1f, p.vy);
    SparkleEffectUtils::Update(0.1f, effect);
    EXPECT_FLOAT_EQ(0.99f, p.y);
    EXPECT_FLOAT_EQ(-0.2f, p.vy);
    EXPECT_FLOAT_EQ(1.0f - 0.2f / 0.5f, p.alpha);
    // After twelve updates the age of 1.2 is past the 0.5 time to live, yet the effect still
    // reports active.
    for (int i = 0; i < 10; ++i)
        SparkleEffectUtils::Update(0.1f, effect);
    EXPECT_EQ(0.0f, p.alpha) << "faded, clamped to 0";
    EXPECT_TRUE(effect.active);
}

TEST_F(VisualEffectsTest, APinnedClockRepeatsTheEffects)
{
    SparkleEffect a, b;
    SparkleEffectUtils::Start(a, Vec2{1.0f, 1.0f});
    SparkleEffectUtils::Start(b, Vec2{1.0f, 1.0f});
    // The whole struct is compared, particles and all, so anything the pinned clock drives must
    // match between the two.
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
    EXPECT_NE(a.particles[0].vx, a.particles[1].vx) << "particles still differ from each other";
}

TEST_F(VisualEffectsTest, FourCollectedStarsSparkleInsideTheArrays)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(VisualWorldStateUtils::StartSparkle(*visual, Vec2{0.5f + i, 1.0f}));
    // Four sparkles fit; a fifth call returns false.
    EXPECT_FALSE(VisualWorldStateUtils::StartSparkle(*visual, Vec2{1.0f, 1.0f}));
    VisualWorldStateUtils::UpdateSparkles(0.016f, *visual, resources);
    // 128 quads, 32 for each of the four effects, at 4 vertices and 6 indices a quad.
    ASSERT_EQ(128, visual->sparkleQuadCount);
    ASSERT_LE(visual->sparkleQuadCount * 4, static_cast<int>(VisualWorldState::MaxSparkleVertices));
    ASSERT_LE(visual->sparkleQuadCount * 6, static_cast<int>(VisualWorldState::MaxSparkleIndices));
    // The fourth effect's last quad: indices of vertices 508 .. 511, near its star.
    const unsigned short* last = visual->sparkleIndices + 127 * 6;
    // Quad 127 starts at vertex 127 * 4 = 508 and uses the pattern 0, 1, 3, 3, 1, 2 from there;
    // vertex 511 lies near the fourth star at x = 3.5.
    const unsigned short expected[6] = {508, 509, 511, 511, 509, 510};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], last[i]);
    const SparkleVertex& v = visual->sparkleVertices[511];
    EXPECT_NEAR(3.5f, v.x, 0.1f);
    EXPECT_EQ(254, v.color[0]);
    EXPECT_EQ(128, v.color[2]);
}

TEST_F(VisualEffectsTest, ConfettiBurstsAfterItsDelayFadesAndCheersOnce)
{
    AudioSystem audio;
    LevelCompletedEffect& effect = visual->levelCompletedEffect;
    LevelCompletedEffectUtils::Start(effect, 3, Vec2{1.7f, 1.0f});
    ASSERT_TRUE(effect.active);
    ASSERT_EQ(1, effect.confetti.burstCount);
    const float delay = effect.confetti.bursts[0].delay;
    EXPECT_GE(delay, 0.4f);
    EXPECT_LE(delay, 0.5f);

    // At 0.3 s the burst delay, between 0.4 and 0.5 s, has not passed, so no quads yet, but the
    // first update has already requested sound 14 at full volume.
    LevelCompletedEffectUtils::Update(0.3f, effect, *visual, 0, resources, audio);
    EXPECT_EQ(0, visual->confettiQuadCount) << "nothing before the delay";
    ASSERT_EQ(1, audio.requestCount);
    EXPECT_EQ(14, audio.requests[0].id);
    EXPECT_EQ(1.0f, audio.requests[0].volume);

    // At 0.55 s in total the delay has passed; a particle's x can have moved at most 0.3 + 3 *
    // 0.25 from 1.7.
    LevelCompletedEffectUtils::Update(0.25f, effect, *visual, 0, resources, audio);
    ASSERT_EQ(250, visual->confettiQuadCount);
    EXPECT_EQ(1, audio.requestCount) << "the cheer plays once";
    for (int i = 0; i < 250; ++i)
    {
        const ConfettiParticle& p = effect.confetti.particles[i];
        ASSERT_LE(std::abs(p.x - 1.7f), 0.3f + 3.0f * 0.25f) << i;
        ASSERT_GE(p.size, 0.02f);
        ASSERT_LE(p.size, 0.06f);
    }
    // Every particle has aged by the frame's part after the delay: alpha
    // follows t = 1 - age / time to live.
    for (int i = 0; i < 250; i += 50)
    {
        const ConfettiParticle& p = effect.confetti.particles[i];
        const float t = 1.0f - p.age / p.timeToLive;
        EXPECT_GT(t, 0.0f);
        EXPECT_LT(t, 1.0f);
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(static_cast<unsigned>(t * 255.0f), visual->confettiVertices[4 * i + corner].color[3]) << i;
    }
    const ConfettiParticle& p = effect.confetti.particles[0];
    const unsigned char alphaBefore = visual->confettiVertices[0].color[3];
    const Vec2 before{p.x, p.y};
    LevelCompletedEffectUtils::Update(0.1f, effect, *visual, 0, resources, audio);
    EXPECT_LT(visual->confettiVertices[0].color[3], alphaBefore) << "alpha fades with age";
    EXPECT_NE(before, (Vec2{p.x, p.y})) << "a live particle moves";
    // Ten more updates of 0.1 s take every particle past its time to live.
    for (int i = 0; i < 10; ++i)
        LevelCompletedEffectUtils::Update(0.1f, effect, *visual, 0, resources, audio);
    EXPECT_EQ(0, visual->confettiVertices[0].color[3]) << "faded particles stay, invisible";
    const Vec2 after{p.x, p.y};
    for (int i = 0; i < 3; ++i)
        LevelCompletedEffectUtils::Update(0.1f, effect, *visual, 0, resources, audio);
    EXPECT_EQ(after, (Vec2{p.x, p.y})) << "faded particles stop";
    EXPECT_EQ(250, visual->confettiQuadCount);

    // Stop sets the quad count to zero and marks the effect inactive.
    LevelCompletedEffectUtils::Stop(effect, *visual);
    EXPECT_EQ(0, visual->confettiQuadCount);
    EXPECT_FALSE(effect.active);
}

TEST_F(VisualEffectsTest, SkippingBeforeTheFirstUpdatePlaysNoCheer)
{
    AudioSystem audio;
    LevelCompletedEffect& effect = visual->levelCompletedEffect;
    LevelCompletedEffectUtils::Start(effect, 1, Vec2{1.0f, 1.0f});
    // Skipping before the first update means that no cheer is requested on any of the ten updates
    // that follow.
    LevelCompletedEffectUtils::Skip(effect);
    EXPECT_TRUE(effect.skipped);
    for (int i = 0; i < 10; ++i)
        LevelCompletedEffectUtils::Update(0.1f, effect, *visual, 0, resources, audio);
    EXPECT_EQ(0, audio.requestCount);
    EXPECT_EQ(250, visual->confettiQuadCount) << "the confetti still runs";
}

TEST_F(VisualEffectsTest, PartialResetKeepsTheMarkers)
{
    Goal goal;
    goal.type = GoalType::RightOfWidth;
    goal.itemCount = 1;
    goal.itemHandles[0] = AddItem(ItemType::SmallBox, Vec2{1.0f, 1.0f});
    VisualWorldStateUtils::SetGoalMarkers(*visual, goal, *world);
    VisualWorldStateUtils::StartSparkle(*visual, Vec2{1.0f, 1.0f});
    VisualWorldStateUtils::UpdateSparkles(0.016f, *visual, resources);
    LevelCompletedEffectUtils::Start(visual->levelCompletedEffect, 3, Vec2{1.0f, 1.0f});
    // The quad count is set by hand, so the reset must zero it without any confetti update having
    // run.
    visual->confettiQuadCount = 250;

    // PartialReset clears the sparkles, the confetti and the completed effect, but the two markers
    // and their active flag stay.
    VisualWorldStateUtils::PartialReset(*visual, resources);
    EXPECT_EQ(0, visual->sparkleCount);
    EXPECT_EQ(0, visual->sparkleQuadCount);
    EXPECT_EQ(0, visual->confettiQuadCount);
    EXPECT_FALSE(visual->levelCompletedEffect.active);
    EXPECT_EQ(2, visual->markerCount);
    EXPECT_EQ(2, visual->setMarkerCount);
    EXPECT_TRUE(visual->markers[1].active);
}

} // namespace
