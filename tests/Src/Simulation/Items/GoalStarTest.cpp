/*
 * Tests for the goal star: its bodies in each mode, collection by a falling ball, the
 * pop-and-shrink scale curve that ends in removal, the order of several pickups in one step, and
 * cases that must not collect. Collecting sets the star's pickupState to 1, raises goalState.stars
 * and queues a pickup sound and a sparkle; GoalStarUtils::Update then animates the scale and, on
 * reaching state 2, queues one RemoveItem. The last test plays a stored level to three stars and
 * records the result in chapter progress.
 */
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>

#include <GameScreen/AudioId.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/GameMode.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/Items/GoalStar.h>
#include <Simulation/Items/GoalStarUtils.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace gw;
using namespace leveltest;

namespace
{

// Casts the record behind a star object; this is valid only for an ItemType::Star object.
GoalStar& StarOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<GoalStar&>(sim.Record(object));
}

// Picks out the processed sounds whose id lies in the pickup range, in the order they were
// processed.
std::vector<Action> PickupSounds(const test::SimulationHarness& sim)
{
    std::vector<Action> found;
    for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
        if (a.p0.i >= AudioId::GoalStarPickup1 && a.p0.i <= AudioId::GoalStarPickup3)
            found.push_back(a);
    return found;
}

TEST(GoalStar, BodiesOfBothModes)
{
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
    {
        SCOPED_TRACE(mode);
        test::SimulationHarness sim(mode);
        PhysicsObject& star = sim.AddItem(ItemType::Star, Vec2{1.0f, 1.5f}, 0.4f);
        ASSERT_EQ(1, star.bodyCount);
        b2Body* body = star.bodies[0];
        // Set-up makes the body dynamic and simulation makes it static; position and angle come
        // straight from AddItem's arguments.
        EXPECT_EQ(mode == PhysicsMode::Setup ? b2_dynamicBody : b2_staticBody, body->GetType());
        EXPECT_FLOAT_EQ(1.0f, body->GetPosition().x);
        EXPECT_FLOAT_EQ(1.5f, body->GetPosition().y);
        EXPECT_FLOAT_EQ(0.4f, body->GetAngle());
        EXPECT_EQ(&star, GetPhysicsObject(star.bodies[0]));
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            fixtures.insert(fixtures.begin(), f);  // Box2D lists the newest first
        ASSERT_EQ(mode == PhysicsMode::Setup ? 2u : 1u, fixtures.size());
        // The sensor is always the first fixture: radius 1.1·size, zero density, user data 1, and
        // filtered as dynamic so that balls touch it.
        b2Fixture* sensor = fixtures[0];
        EXPECT_TRUE(sensor->IsSensor());
        EXPECT_FLOAT_EQ(1.1f * star.size, sensor->GetShape()->m_radius);
        EXPECT_EQ(CollisionFilters::Dynamic.categoryBits, sensor->GetFilterData().categoryBits);
        EXPECT_EQ(CollisionFilters::Dynamic.maskBits, sensor->GetFilterData().maskBits);
        EXPECT_EQ(1u, sensor->GetUserData().pointer);
        EXPECT_FLOAT_EQ(0.2f, sensor->GetFriction());
        EXPECT_EQ(0.0f, sensor->GetDensity());
        if (mode == PhysicsMode::Setup)
        {
            // Set-up adds a solid selection circle of radius 0.2 after the sensor.
            b2Fixture* selection = fixtures[1];
            EXPECT_FALSE(selection->IsSensor());
            EXPECT_FLOAT_EQ(0.2f, selection->GetShape()->m_radius);
            EXPECT_EQ(CollisionFilters::Selection.categoryBits, selection->GetFilterData().categoryBits);
            EXPECT_EQ(1u, selection->GetUserData().pointer);
        }
    }
}

TEST(GoalStar, ABallCollectsItAndItPopsUpShrinksAndGoes)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    PhysicsObject& star = sim.AddItem(ItemType::Star, Vec2{1.0f, 1.0f});
    const Handle handle = star.itemHandle;
    // The ball starts 0.4 m above the star and must fall before it touches the sensor.
    sim.AddItem(ItemType::TennisBall, Vec2{1.0f, 1.4f});
    sim.Start();
    int frame = 0;
    // Stops at the first frame with a star counted, capped at one second.
    while (sim.state->goalState.stars == 0 && frame < 60)
    {
        sim.Frame(1.0f / 60.0f);
        ++frame;
    }
    ASSERT_EQ(1, sim.state->goalState.stars);
    EXPECT_GT(frame, 5);  // the ball had to fall first
    const std::vector<Action> sounds = PickupSounds(sim);
    ASSERT_EQ(1u, sounds.size());
    EXPECT_EQ(AudioId::GoalStarPickup1, sounds[0].p0.i);
    // The sound has 0.5 as its float parameter and sits at the star's position; one sparkle starts
    // while the second slot stays idle.
    EXPECT_EQ(0.5f, sounds[0].p1.f);
    EXPECT_EQ(1.0f, sounds[0].point.x);
    EXPECT_EQ(1.0f, sounds[0].point.y);
    EXPECT_EQ(1, sim.state->visualWorldState.sparkleCount);
    EXPECT_TRUE(sim.state->visualWorldState.sparkles[0].active);
    EXPECT_FALSE(sim.state->visualWorldState.sparkles[1].active);
    EXPECT_EQ(1, StarOf(sim, star).pickupState);

    // Counted once however long the ball stays; removed 0.4 s after the touch.
    sim.RunFrames(27, 1.0f / 60.0f);  // 0.36 s of steps
    EXPECT_EQ(1, sim.state->goalState.stars);
    ASSERT_NE(nullptr, sim.World().handles.Get(handle));
    // Ten more frames carry the star past its removal time; its handle then resolves to null and
    // no star items remain, but the count and the sounds stay at one.
    sim.RunFrames(10, 1.0f / 60.0f);
    EXPECT_EQ(nullptr, sim.World().handles.Get(handle));
    EXPECT_EQ(0, sim.World().items.count[ItemType::Star]);
    EXPECT_EQ(1, sim.state->goalState.stars);
    EXPECT_EQ(1u, PickupSounds(sim).size());
}

TEST(GoalStar, ScaleFollowsThePickupCurve)
{
    test::SimulationHarness sim;
    PhysicsObject& object = sim.AddItem(ItemType::Star, Vec2{1.0f, 1.0f});
    GoalStar& star = StarOf(sim, object);
    WorldState& world = sim.World();
    GameState& state = *sim.state;
    // Calls Update directly for one star with the harness's queue, so a RemoveItem can be
    // inspected before any frame processes it.
    auto update = [&](float dt) {
        GoalStarUtils::Update(dt, &star, 1, state.goalState, world.handles, world.objects, *sim.actions,
                              state.visualWorldState);
    };
    update(0.1f);
    EXPECT_EQ(0, star.pickupState);  // nothing touches it
    EXPECT_EQ(1.0f, object.scale.x);

    // Setting pickupState to 1 starts the curve without a collision. After 0.1 s the scale is 1.6
    // on both axes; after 0.28 s it is 0.5 with nothing queued; after 0.41 s it is 0, with state 2
    // and exactly one RemoveItem for this star.
    star.pickupState = 1;
    update(0.1f);
    EXPECT_NEAR(1.6f, object.scale.x, 1e-5f);
    EXPECT_NEAR(1.6f, object.scale.y, 1e-5f);
    update(0.18f);
    EXPECT_NEAR(0.5f, object.scale.x, 1e-4f);
    EXPECT_EQ(0, sim.actions->count);
    update(0.13f);
    EXPECT_EQ(0.0f, object.scale.x);
    EXPECT_EQ(2, star.pickupState);
    ASSERT_EQ(1, sim.actions->count);
    EXPECT_EQ(ActionType::RemoveItem, sim.actions->actions[0].type);
    EXPECT_EQ(star.handle, sim.actions->actions[0].item);
    // A further update at state 2 queues nothing more.
    update(0.5f);
    EXPECT_EQ(1, sim.actions->count);
}

// Five stars touched in one step: counted in record order with the three
// pickup sounds, the third again for the rest, and a sparkle for each of
// the first four only (the visual state holds four).
TEST(GoalStar, StarsTouchedInOneStepCountInRecordOrderAndSparklesStopAtFour)
{
    test::SimulationHarness sim;
    std::vector<Vec2> places;
    for (int i = 0; i < 5; ++i)
    {
        // Stars sit 0.4 m apart from x 0.5 to 2.1, each with a ball 0.02 m above it, so all five
        // are touched in the first step.
        places.push_back(Vec2{0.5f + 0.4f * static_cast<float>(i), 1.0f});
        sim.AddItem(ItemType::Star, places.back());
        sim.AddItem(ItemType::TennisBall, places.back() + Vec2{0.0f, 0.02f});
    }
    sim.Start();
    // A frame just over 1/120 / 0.8 s long is expected to give exactly one processor pass, so all
    // five pickups happen in one step.
    sim.Frame(1.0f / 120.0f / 0.8f + 0.0001f);
    EXPECT_EQ(1, sim.processor->passes);
    EXPECT_EQ(5, sim.state->goalState.stars);
    const std::vector<Action> sounds = PickupSounds(sim);
    ASSERT_EQ(5u, sounds.size());
    // Sound ids in record order: the first three differ, and the fourth and fifth repeat the
    // third.
    const int expected[] = {61, 62, 63, 63, 63};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(expected[i], sounds[i].p0.i) << i;
        EXPECT_EQ(places[i].x, sounds[i].point.x) << i;
    }
    // Four sparkles for five stars, with every slot active.
    EXPECT_EQ(4, sim.state->visualWorldState.sparkleCount);
    for (const SparkleEffect& sparkle : sim.state->visualWorldState.sparkles)
        EXPECT_TRUE(sparkle.active);
}

TEST(GoalStar, RopesAndSetUpNeverCollect)
{
    {
        // A rope hanging through a star leaves it waiting.
        test::SimulationHarness sim;
        PhysicsObject& star = sim.AddItem(ItemType::Star, Vec2{1.0f, 1.0f});
        // endOffset is set on the record before CreatePhysics, so the rope is built from y 1.3
        // down to 0.7, through the star at 1.0.
        GameItem* rope = WorldStateUtils::AddNewItem(sim.World(), ItemType::Rope, Vec2{1.0f, 1.3f}, 0.0f, false);
        static_cast<Rope*>(rope)->endOffset = Vec2{0.0f, -0.6f};
        PhysicsObjectUtils::CreatePhysics(WorldStateUtils::GetObject(sim.World(), *rope), sim.Physics(),
                                          sim.World().handles, sim.mode);
        sim.Start();
        sim.RunFrames(30, 1.0f / 60.0f);
        EXPECT_EQ(0, sim.state->goalState.stars);
        EXPECT_EQ(0, StarOf(sim, star).pickupState);
    }
    {
        // While the player edits a ball lying on a star does not collect it.
        test::SimulationHarness sim(PhysicsMode::Setup);
        PhysicsObject& star = sim.AddItem(ItemType::Star, Vec2{1.0f, 1.0f});
        sim.AddItem(ItemType::TennisBall, Vec2{1.0f, 1.02f});
        for (int i = 0; i < 10; ++i)
            GameScreen::UpdatePaused(1.0f / 60.0f, *sim.state);
        EXPECT_EQ(0, sim.state->goalState.stars);
        EXPECT_EQ(0, StarOf(sim, star).pickupState);
    }
}

// A downloaded level is won with three stars: the run collects them, and
// the chapter progress records a three-star result.
TEST(GoalStar, ALevelsThreeStarsAreCollectedAndRecorded)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    // Clears stored app data first, so progress stored by other tests cannot affect the recorded
    // result.
    storetest::ResetAppData();
    const std::unique_ptr<LevelLayout> level = ScissorsStarsLayout();
    std::string reason;
    ASSERT_TRUE(sim.Build(*level, PhysicsMode::Simulation, &reason)) << reason;
    sim.state->mode = GameMode::Shared;
    ASSERT_EQ(3, sim.World().items.count[ItemType::Star]);

    int frame = 0;
    int lastStars = 0;
    while (sim.state->goalState.stars < 3 && frame < 120)
    {
        sim.Frame(1.0f / 60.0f);
        ++frame;
        // Each frame may add at most one star, since the stacked stars are met one by one as the
        // ball falls.
        ASSERT_LE(sim.state->goalState.stars - lastStars, 1) << "stars stacked apart are met one at a time";
        lastStars = sim.state->goalState.stars;
    }
    ASSERT_EQ(3, sim.state->goalState.stars);
    const std::vector<Action> sounds = PickupSounds(sim);
    ASSERT_EQ(3u, sounds.size());
    for (int i = 0; i < 3; ++i)
    {
        // Pickup sounds step up from GoalStarPickup1 in order, each at the y of layout items 5, 6
        // and 7 in turn.
        EXPECT_EQ(AudioId::GoalStarPickup1 + i, sounds[i].p0.i);
        // Top to bottom, as the ball falls.
        EXPECT_FLOAT_EQ(level->itemInfos[5 + i].center.y, sounds[i].point.y);
    }
    sim.RunFrames(40, 1.0f / 60.0f);
    EXPECT_EQ(0, sim.World().items.count[ItemType::Star]);
    EXPECT_EQ(3, sim.state->goalState.stars);

    // A fresh chapter holding one level and empty progress: three stars count as an improvement,
    // and marking level 0 done stores three stars.
    std::unique_ptr<LocationInfo> chapter(new LocationInfo());
    ASSERT_TRUE(LocationInfoUtils::AddLevel(*chapter, "L0"));
    std::unique_ptr<LocationState> progress(new LocationState());
    EXPECT_TRUE(LocationStateUtils::WasLevelImproved(*progress, sim.state->goalState, 0));
    LocationStateUtils::MarkLevelAsDone(*progress, sim.state->goalState, 0, *chapter);
    EXPECT_EQ(3, LocationStateUtils::GetLevelStarCount(*progress, 0));
}

} // namespace
