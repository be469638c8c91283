// The fixed-step simulation: step arithmetic, interpolation, when actions
// and the goal are processed, the simulation's own actions, and a step that
// allocates nothing.

#include "ControllerFixture.h"

#include <support/AllocationCount.h>
#include <support/SimulationHarness.h>
#include <support/WorldCompare.h>

#include <GameScreen/AudioId.h>
#include <Simulation/GameItemUtils.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace
{

using gw::ActionType;
using gw::ItemType;
using gw::Vec2;

constexpr float h = gw::GameScreen::StepTime;

float UpdateSimulationFor(test::SimulationHarness& sim, float t)
{
    return gw::GameScreen::UpdateSimulation(t, *sim.state, *sim.render, *sim.previous, *sim.actions,
                                            sim.processor.get());
}

// A falling ball in a world with a floor, the simulation started.
struct FallingBall
{
    FallingBall()
    {
        sim.AddWorldBound(0);
        ball = &sim.AddItem(ItemType::BowlingBall, Vec2{1.0f, 2.0f});
        sim.Start();
    }

    const gw::PhysicsObject& Previous() const { return sim.previous->objects.objects[ball->index]; }
    const gw::PhysicsObject& Render() const { return sim.render->objects.objects[ball->index]; }

    test::SimulationHarness sim;
    gw::PhysicsObject* ball = nullptr;
};

TEST(UpdateSimulation, TwoAndAHalfStepsRunTwoStepsAndInterpolateAlmostToTheEnd)
{
    FallingBall f;
    const float leftover = UpdateSimulationFor(f.sim, 0.025f);
    EXPECT_EQ(f.sim.processor->passes, 2);
    EXPECT_GT(leftover, 0.0083f);
    EXPECT_LT(leftover, h);
    EXPECT_FALSE(f.sim.World().objects.stepping);

    // The previous world is the live world after the first step; the drawn
    // pose lies a hair short of the live one.
    const float y0 = 2.0f;
    const float y1 = f.Previous().pos.y;
    const float y2 = f.ball->pos.y;
    EXPECT_LT(y1, y0);
    EXPECT_LT(y2, y1);
    EXPECT_EQ(y2, f.ball->bodies[0]->GetPosition().y);
    const float factor = leftover * gw::GameScreen::LerpScale;
    EXPECT_NEAR(factor, 1.0f, 1e-4f);
    EXPECT_LT(factor, 1.0f);
    EXPECT_FLOAT_EQ(f.Render().pos.y, y1 + factor * (y2 - y1));
}

TEST(UpdateSimulation, LessThanAStepRunsNoStepButTheGoalAndTheInterpolation)
{
    FallingBall f;
    UpdateSimulationFor(f.sim, 0.02f);  // two steps: previous and live differ
    const gw::PhysicsObject before = *f.ball;
    const float previousY = f.Previous().pos.y;
    ASSERT_NE(previousY, before.pos.y);

    // A goal of kind 7 whose timer shows the time the goal check was given:
    // the ball lies in a hand-made sensor of the goal item.
    gw::PhysicsObject& holder = f.sim.AddItem(ItemType::MediumBox, Vec2{2.5f, 1.0f});
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef sensor;
    sensor.shape = &box;
    sensor.isSensor = true;
    sensor.filter.categoryBits = 0x0002;
    sensor.filter.maskBits = 0x0002;
    sensor.filter.groupIndex = -7;
    holder.bodies[0]->CreateFixture(&sensor);
    gw::PhysicsObject& inside = f.sim.AddItem(ItemType::SmallBox, Vec2{2.85f, 1.1f});
    f.sim.Physics().Step(0.0f, 1, 1);  // finds the sensor contact
    gw::Goal& goal = f.sim.state->levelInfo.goal;
    goal.type = gw::GoalType::InSensor;
    goal.itemCount = 1;
    goal.itemHandles[0] = holder.itemHandle;
    goal.itemHandles2[0] = inside.itemHandle;

    const int passes = f.sim.processor->passes;
    const float leftover = UpdateSimulationFor(f.sim, 0.005f);
    EXPECT_EQ(leftover, 0.005f);
    EXPECT_EQ(f.sim.processor->passes, passes);
    EXPECT_EQ(f.ball->pos, before.pos);
    EXPECT_EQ(f.sim.state->goalState.timers[0], 0.005f);
    EXPECT_NEAR(f.Render().pos.y, previousY + 0.6f * (before.pos.y - previousY), 1e-6f);

    // The whole time of a call reaches the goal, not a multiple of the step.
    UpdateSimulationFor(f.sim, 0.02f);
    EXPECT_FLOAT_EQ(f.sim.state->goalState.timers[0], 0.025f);
}

TEST(UpdateSimulation, PreviousAndRenderWorldsAreThoseOfWholeRecordCopies)
{
    test::SimulationHarness sim;
    test::AddEveryKind(sim, 2);
    auto previous = std::make_unique<gw::WorldState>();
    auto render = std::make_unique<gw::WorldState>();
    // Calls of one step and of less than one (never two steps in a call),
    // while items break, are cut and are removed between frames.
    const float calls[] = {h, 0.4f * h, 0.5f * h};
    for (int frame = 0; frame < 240; ++frame)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const float t = sim.leftover + calls[frame % 3];
        // The previous world: the whole live world before the call's step.
        if (t >= h)
            gw::WorldStateUtils::CopyWorld(*previous, sim.World());
        sim.leftover = UpdateSimulationFor(sim, t);

        // The render world: the whole live world, copied inside the call
        // (while the stepping flag is set), its poses interpolated.
        gw::WorldStateUtils::CopyWorld(*render, sim.World());
        render->objects.stepping = true;
        gw::GamePhysicsUtils::LerpState(*render, *previous, sim.World(), sim.leftover * gw::GameScreen::LerpScale);
        ASSERT_EQ("", test::PoseDifference(*sim.previous, *previous));
        ASSERT_EQ("", test::WorldDifference(*sim.render, *render));

        gw::WorldStateUtils::RemoveInvalidItems(sim.World());
        gw::GamePhysicsUtils::StopRunawayObjects(sim.World());
    }
    EXPECT_GT(sim.processor->processed.size(), 0u) << "the items acted on each other";
}

TEST(UpdateSimulation, ActionsOfAStepAreProcessedBeforeTheNextStep)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    const float radius = 0.9f * gw::PhysicsObjectTemplates[ItemType::TennisBall].size;
    gw::PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{1.0f, radius + 0.002f});
    ball.bodies[0]->SetLinearVelocity(b2Vec2(0.0f, -3.0f));
    sim.Start();

    // The ball hits the floor in the first step: its sound is carried out in
    // the pass that follows that step, before the second.
    UpdateSimulationFor(sim, 3.0f * h + 0.0001f);
    EXPECT_EQ(sim.processor->passes, 3);
    const test::SimulationActionProcessor& processor = *sim.processor;
    ASSERT_FALSE(processor.processed.empty());
    EXPECT_EQ(processor.processed[0].type, ActionType::PlaySound);
    EXPECT_EQ(processor.processedPass[0], 1);
    EXPECT_EQ(sim.actions->count, 0);
}

TEST(UpdateSimulation, TheGoalChecksVerdictIsProcessedInTheNextCall)
{
    FallingBall f;
    f.sim.state->mode = 0;
    gw::Goal& goal = f.sim.state->levelInfo.goal;
    goal.type = gw::GoalType::AboveHeight;
    goal.itemCount = 0;  // complete at the first check

    UpdateSimulationFor(f.sim, h);
    ASSERT_EQ(f.sim.actions->count, 1);
    EXPECT_EQ(f.sim.actions->actions[0].type, ActionType::GoalReached);
    EXPECT_FALSE(f.sim.state->goalState.reached);

    UpdateSimulationFor(f.sim, h);
    EXPECT_TRUE(f.sim.state->goalState.reached);
    EXPECT_EQ(f.sim.actions->count, 0) << "a reached goal is not checked again";
    EXPECT_EQ(f.sim.processor->Processed(ActionType::GoalReached).size(), 1u);
}

TEST(UpdatePaused, StepsWithAZeroTimeStep)
{
    test::SimulationHarness sim(gw::PhysicsMode::Setup);
    sim.AddWorldBound(0);
    gw::PhysicsObject& box = sim.AddItem(ItemType::MediumBox, Vec2{1.0f, 1.0f});
    gw::GameScreen::UpdatePaused(1.0f / 60.0f, *sim.state);
    gw::GameScreen::UpdatePaused(1.0f / 60.0f, *sim.state);
    EXPECT_EQ(box.bodies[0]->GetPosition(), b2Vec2(1.0f, 1.0f));
    EXPECT_EQ(box.bodies[0]->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
}

// ProcessSimulationAction, one action at a time.
class SimulationActions : public ::testing::Test
{
protected:
    bool Process(const gw::Action& action)
    {
        return gw::GameScreen::ProcessSimulationAction(action, *sim.state, sim.resources, sim.audio, *sim.actions);
    }

    test::SimulationHarness sim;
};

TEST_F(SimulationActions, WhichKindsTheSimulationCarriesOut)
{
    gw::PhysicsObject& box = sim.AddItem(ItemType::MediumBox, Vec2{1.0f, 1.0f});
    const gw::Handle live = box.itemHandle;
    const gw::Handle missing(live.value ^ (1u << gw::Handle::COUNTER_SHIFT));  // same entry, other counter
    struct Row
    {
        ActionType::Enum type;
        gw::Handle item;
        bool carriedOut;
    };
    const Row rows[] = {
        {ActionType::RemoveItem, missing, true},  {ActionType::BreakItem, missing, true},
        {ActionType::StickDart, missing, true},   {ActionType::ForceToItem, missing, true},
        {ActionType::RadialForce, gw::Handle(), true}, {ActionType::PlaySound, gw::Handle(), true},
        {ActionType::SelectItem, live, false},    {ActionType::GoalReached, gw::Handle(), false},
        {ActionType::MoveItem, live, false},      {ActionType::None, gw::Handle(), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Process(gw::Action(row.type, row.item)), row.carriedOut) << row.type;
    // None of the stale ones touched the live box.
    EXPECT_EQ(box.flags & gw::PhysicsObjectFlags::Valid, gw::PhysicsObjectFlags::Valid);
    EXPECT_EQ(box.stateFlags & gw::PhysicsObjectStateFlags::Broken, 0);
    EXPECT_EQ(box.bodyCount, 1);
}

TEST_F(SimulationActions, RemoveBreakAndSoundAreCarriedOut)
{
    gw::PhysicsObject& box = sim.AddItem(ItemType::MediumBox, Vec2{1.0f, 1.0f});
    gw::PhysicsObject& other = sim.AddItem(ItemType::SmallBox, Vec2{2.0f, 1.0f});

    gw::Action breakAction(ActionType::BreakItem, other.itemHandle);
    breakAction.p1.f = 4.0f;
    EXPECT_TRUE(Process(breakAction));
    EXPECT_NE(other.stateFlags & gw::PhysicsObjectStateFlags::Broken, 0);

    EXPECT_TRUE(Process(gw::Action(ActionType::RemoveItem, box.itemHandle)));
    EXPECT_EQ(box.flags & gw::PhysicsObjectFlags::Valid, 0);
    EXPECT_EQ(box.bodyCount, 0);
    // Removing it again is consumed without effect.
    EXPECT_TRUE(Process(gw::Action(ActionType::RemoveItem, box.itemHandle)));

    gw::Action sound(ActionType::PlaySound);
    sound.point = Vec2{1.0f, 1.0f};
    sound.p0.i = gw::AudioId::BookImpact;
    sound.p1.f = 0.5f;
    EXPECT_TRUE(Process(sound));
    ASSERT_EQ(sim.audio.requestCount, 1);
    EXPECT_EQ(sim.audio.recentRequest(0)->id, gw::AudioId::BookImpact);
    EXPECT_FLOAT_EQ(sim.audio.recentRequest(0)->volume, 0.5f);
}

TEST_F(SimulationActions, StickDartAndForcesReachTheirOperations)
{
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    gw::PhysicsObject& dart = sim.AddItem(ItemType::SmallBox, Vec2{1.0f, 1.0f});
    gw::PhysicsObject& target = sim.AddItem(ItemType::MediumBox, Vec2{1.2f, 1.0f});

    gw::Action force(ActionType::ForceToItem, target.itemHandle);
    force.point = target.pos;
    force.p0.f = 3.0f;
    force.p1.f = 0.0f;
    force.p2.i = 0;
    EXPECT_TRUE(Process(force));

    gw::Action radial(ActionType::RadialForce);
    radial.point = Vec2{0.8f, 1.0f};
    radial.p0.f = 0.3f;
    radial.p1.f = 2.0f;
    EXPECT_TRUE(Process(radial));

    sim.Physics().Step(h, 10, 10);
    sim.Physics().ClearForces();
    EXPECT_NEAR(target.bodies[0]->GetLinearVelocity().x, 3.0f / target.bodies[0]->GetMass() * h, 1e-5f);
    EXPECT_GT(dart.bodies[0]->GetLinearVelocity().x, 0.0f);

    gw::Action stick(ActionType::StickDart, dart.itemHandle);
    stick.point = Vec2{1.1f, 1.0f};
    stick.p0.i = 0;
    stick.p1.i = static_cast<int32_t>(target.itemHandle.value);
    stick.p2.i = 0;
    stick.p3.f = 5.0f;
    EXPECT_TRUE(Process(stick));
    ASSERT_EQ(sim.Physics().GetJointCount(), 1);
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(sim.Physics().GetJointList())->GetMaxMotorTorque(), 4.0f);
}

// The counter itself: an allocation on the counting thread is seen, whether
// it comes through new or through malloc.
TEST(UpdateSimulation, AllocationsAreCounted)
{
    // Kept where the compiler cannot see them unused, so none is left out.
    static int* volatile viaNew = nullptr;
    static void* volatile viaMalloc = nullptr;
    test::StartCountingAllocations();
    viaNew = new int(3);
    viaMalloc = std::malloc(16);
    viaMalloc = std::realloc(viaMalloc, 64);
    const size_t counted = test::StopCountingAllocations();
    delete viaNew;
    std::free(viaMalloc);
    EXPECT_EQ(3u, counted);
}

TEST(UpdateSimulation, AStepAllocatesNothing)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    sim.AddItem(ItemType::Shelf, Vec2{1.2f, 0.9f}, 0.15f);
    const ItemType::Enum kinds[] = {ItemType::TennisBall, ItemType::MediumBox, ItemType::BouncyBall,
                                    ItemType::SmallBox, ItemType::SoccerBall};
    for (int i = 0; i < 15; ++i)
        sim.AddItem(kinds[i % 5], Vec2{0.5f + 0.17f * i, 1.3f + 0.25f * (i % 3)});
    sim.Start();
    // Warm up until the physics library's pools hold every contact the pile
    // needs, then count. The warm-up itself allocates (those pools fill), so
    // the count is seen to be live in this build.
    test::StartCountingAllocations();
    for (int i = 0; i < 600; ++i)
        UpdateSimulationFor(sim, h);
    const size_t warmUp = test::StopCountingAllocations();
    EXPECT_NE(0u, warmUp) << "the warm-up allocated nothing: the count is not live";
    test::StartCountingAllocations();
    for (int i = 0; i < 240; ++i)
        UpdateSimulationFor(sim, i % 2 == 0 ? h : 0.8f / 60.0f);
    const size_t steady = test::StopCountingAllocations();
    EXPECT_EQ(0u, steady);
    EXPECT_GT(sim.processor->processed.size(), 0u) << "the level made sounds";
}

// The controller's frames of a running level allocate nothing either: the
// render world is a member reset in place, and every list the frame uses is
// fixed in size.
class ControllerFrameAllocations : public ctltest::ControllerTest
{
};

TEST_F(ControllerFrameAllocations, RunningFramesAllocateNothing)
{
    const uint32_t fixed = gw::LevelLayout::ItemFixed;
    std::unique_ptr<gw::LevelLayout> l = test::MakeLayout(
        {test::LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f}), test::LevelItem(ItemType::Shelf, 2, Vec2{1.2f, 0.9f}, fixed)});
    for (int i = 0; i < 15; ++i)
        l->itemInfos[l->itemCount++] =
            test::LevelItem(i % 2 ? ItemType::TennisBall : ItemType::SmallBox, 3 + i,
                            Vec2{0.5f + 0.17f * i, 1.3f + 0.25f * (i % 3)}, fixed);
    ApplyLayout(*l);
    controller->setMode(GameMode::Shared);
    controller->prepareForNewLevel();
    controller->startLevelWithGoals(false);
    ASSERT_TRUE(RunUntilState(gw::GameScreenState::SetUp));
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(gw::GameScreenState::Simulation));
    RunFrames(120);
    test::StartCountingAllocations();
    for (int i = 0; i < 60; ++i)
        controller->doFrame(1.0f / 60.0f);
    const size_t inFrames = test::StopCountingAllocations();
    EXPECT_EQ(0u, inFrames);
    EXPECT_EQ(gw::GameScreenState::Simulation, controller->getScreenState());
}

} // namespace
