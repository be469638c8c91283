#ifndef TESTS_SUPPORT_LEVEL_HARNESS_H
#define TESTS_SUPPORT_LEVEL_HARNESS_H

// The simulation harness with levels: a world rebuilt from a level layout
// the way the game screen rebuilds it when the player switches between
// set-up and the run, undoes or changes mode.
//
//   test::LevelHarness sim;
//   ASSERT_TRUE(gw::LevelLayoutUtils::LoadLevel(*sim.state, "Sandbox/level", 0, false));
//   std::unique_ptr<gw::LevelLayout> setUp(new gw::LevelLayout());
//   gw::LevelLayoutUtils::Get(*setUp, *sim.state);
//   ASSERT_TRUE(sim.Build(*setUp, gw::PhysicsMode::Simulation));  // previous := live
//   sim.RunFrames(60, 1.0f / 60.0f);

#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/SimulationHarness.h>

#include <Simulation/GameMode.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/Levels/LevelInfo.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <GameScreen/Toolbox.h>
#include <Simulation/WorldState.h>

#include <memory>
#include <string>

namespace test
{

class LevelHarness : public SimulationHarness
{
public:
    explicit LevelHarness(gw::PhysicsMode::Enum mode = gw::PhysicsMode::Simulation) : SimulationHarness(mode) {}

    // Rebuilds the live world from the layout in the physics mode: the run
    // time is 0; the physics world is destroyed, the world emptied and the
    // layout applied; in the editor the level information and the tray stay
    // those of before (the own tray's star count is the game screen's
    // business and is not kept here); in the tray choice every star is
    // fixed; then the physics world of the mode, the bodies and the joints
    // are created. Last the previous world becomes the live one and the
    // leftover time 0. False, with `reason`, when the layout cannot be
    // applied (the world is then empty and has no physics world).
    bool Build(const gw::LevelLayout& layout, gw::PhysicsMode::Enum physicsMode, std::string* reason = nullptr)
    {
        gw::GameState& s = *state;
        s.elapsedTime = 0.0f;
        const gw::LevelInfo info = s.levelInfo;
        const std::unique_ptr<gw::Toolbox> tray(new gw::Toolbox(s.world.toolbox));
        gw::GamePhysicsUtils::DestroyWorld(s.world);
        gw::WorldStateUtils::PartialReset(s.world);
        if (!gw::LevelLayoutUtils::Apply(s, layout, reason))
            return false;
        if (s.mode == GameMode::Editor)
        {
            s.levelInfo = info;
            s.world.toolbox = *tray;
        }
        if (s.mode == GameMode::TrayChoice)
            gw::WorldStateUtils::MarkAllStarsFixed(s.world);
        gw::GamePhysicsUtils::CreateWorld(s, *actions, physicsMode);
        gw::GamePhysicsUtils::CreateDynamicPhysics(s.world, physicsMode);
        gw::GamePhysicsUtils::CreateAttachments(s.world);
        Start();
        return true;
    }

    // The level is checked, built for set-up in empty application data and
    // left ten paused frames; the world captured must give the level back,
    // and written and read again into `read`, the same once more.
    void ExpectSetUpRoundTrip(const gw::LevelLayout& level, gw::LevelLayout& read)
    {
        storetest::ResetAppData();
        std::string reason;
        ASSERT_TRUE(gw::LevelLayoutUtils::Validate(level, &reason)) << reason;
        ASSERT_TRUE(Build(level, gw::PhysicsMode::Setup, &reason)) << reason;
        for (int i = 0; i < 10; ++i)
            gw::GameScreen::UpdatePaused(1.0f / 60.0f, *state);
        leveltest::ExpectCapturedAndReadBack(level, *state, read);
    }
};

} // namespace test

#endif
