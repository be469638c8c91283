/*
 * Checks that the doll-vehicles level survives a stored round trip, builds for a run and then
 * behaves as a running level: a pressed remote lifts one helicopter while another helicopter stays
 * off. A helper scans every physics body for a non-finite position or angle, and the test runs it
 * after ten simulated seconds to catch a solver that has blown up.
 */
#include "Src/Simulation/Items/ItemLevelTestSupport.h"
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>

#include <GameScreen/AudioId.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/Items/Helicopter.h>
#include <Simulation/Items/RadioController.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace gw;
using namespace leveltest;

namespace
{

// Walks every object and each of its bodyCount bodies, returning false at the first NaN or
// infinite x, y or angle; a world with no objects gives true.
bool AllFinite(const WorldState& world)
{
    for (int i = 0; i < world.objects.count; ++i)
    {
        const PhysicsObject& o = world.objects.objects[i];
        for (int b = 0; b < o.bodyCount; ++b)
        {
            const b2Vec2 p = o.bodies[b]->GetPosition();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(o.bodies[b]->GetAngle()))
                return false;
        }
    }
    return true;
}

TEST(DollVehiclesLevel, ReadsBackBuildsInBothModesAndRuns)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    const std::unique_ptr<LevelLayout> level = DollVehiclesLayout();
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    ASSERT_NO_FATAL_FAILURE(RoundTripThenBuildForTheRun(sim, *level, *read));
    WorldState& world = sim.World();
    // The object at index 9 is asserted to be a helicopter before its first body is read.
    const PhysicsObject& heli = world.objects.objects[9];
    ASSERT_EQ(ItemType::Helicopter, heli.kind);
    const float heliY = heli.bodies[0]->GetPosition().y;

    // The boxes hold down the first truck's and the first helicopter's
    // buttons: the helicopter lifts off; the other pair stays off.
    float highest = heliY;
    // 600 frames of 1/60 s make ten seconds; the peak height is kept rather than the final one, so
    // a helicopter that rises and then drifts down still passes.
    for (int f = 0; f < 600; ++f)
    {
        sim.Frame(1.0f / 60.0f);
        highest = std::max(highest, heli.bodies[0]->GetPosition().y);
    }
    EXPECT_GT(highest, heliY + 0.5f);
    EXPECT_TRUE(AllFinite(world));
    // Layout items 5 and 10 are looked up through their handles as remote controllers, and each
    // must be found and active by the end.
    for (int i : {5, 10})
    {
        const auto* controller = static_cast<const RadioController*>(world.handles.Get(level->itemInfos[i].handle));
        ASSERT_NE(nullptr, controller);
        EXPECT_TRUE(controller->active) << i;
    }
    const auto* idle = static_cast<const Helicopter*>(world.handles.Get(level->itemInfos[12].handle));
    ASSERT_NE(nullptr, idle);
    EXPECT_FALSE(idle->on);
    // Counts click sounds among the processed actions; with two pressed remotes at least two are
    // expected.
    int clicks = 0;
    for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
        clicks += a.p0.i == AudioId::RCButtonClick ? 1 : 0;
    EXPECT_GE(clicks, 2);
}

} // namespace
