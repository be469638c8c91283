#ifndef TESTS_SUPPORT_SIMULATION_HELPERS_H
#define TESTS_SUPPORT_SIMULATION_HELPERS_H

// Small helpers that the simulation tests share: the game's fixed step,
// placing a rope, counting queued actions, body positions and fixtures.

#include <support/SimulationHarness.h>

#include <Simulation/ActionQueue.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>
#include <GameScreen/GameScreen.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <vector>

namespace test
{

// The game screen's fixed simulation step (1/120 s).
constexpr float kStep = gw::GameScreen::StepTime;
static_assert(kStep == 1.0f / 120.0f, "the simulation step is 1/120 s");

// A rope whose first end lies at `first` and second at first + offset, with
// its bodies in the harness's mode.
inline gw::PhysicsObject& AddRope(SimulationHarness& sim, gw::Vec2 first, gw::Vec2 offset)
{
    gw::GameItem* record = gw::WorldStateUtils::AddNewItem(sim.World(), gw::ItemType::Rope, first, 0.0f, false);
    static_cast<gw::Rope*>(record)->endOffset = offset;
    gw::PhysicsObject& object = gw::WorldStateUtils::GetObject(sim.World(), *record);
    gw::PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, sim.mode);
    return object;
}

// One physics step without the kinds' updates, forces cleared after it.
inline void StepPhysics(SimulationHarness& sim)
{
    sim.Physics().Step(kStep, gw::GameScreen::VelocityIterations, gw::GameScreen::PositionIterations);
    sim.Physics().ClearForces();
}

// How many queued actions are of the type.
inline int CountActions(const gw::ActionQueue& queue, gw::ActionType::Enum type)
{
    int n = 0;
    for (int i = 0; i < queue.count; ++i)
        n += queue.actions[i].type == type ? 1 : 0;
    return n;
}

inline gw::Vec2 BodyPos(const b2Body* body)
{
    return gw::Vec2{body->GetPosition().x, body->GetPosition().y};
}

inline void ExpectNear(gw::Vec2 expected, gw::Vec2 actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

// The body's fixtures in creation order (Box2D lists the newest first).
inline std::vector<b2Fixture*> FixturesInOrder(const b2Body* body)
{
    std::vector<b2Fixture*> list;
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        list.insert(list.begin(), const_cast<b2Fixture*>(f));
    return list;
}

} // namespace test

#endif
