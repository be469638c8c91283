#ifndef TESTS_SIMULATION_ITEMS_ITEM_LEVEL_TEST_SUPPORT_H
#define TESTS_SIMULATION_ITEMS_ITEM_LEVEL_TEST_SUPPORT_H

// The way into a run that the item kinds' level tests share.

#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>

#include <GameScreen/GameScreen.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>

#include <gtest/gtest.h>

#include <string>

namespace leveltest
{

// With fresh application data, the level is checked and built in set-up
// mode and runs ten set-up frames; the world captured from it equals the
// level, and written as a file it reads back unchanged into `read`, which
// is then built for the run. Call through ASSERT_NO_FATAL_FAILURE.
inline void RoundTripThenBuildForTheRun(test::LevelHarness& sim, const LevelLayout& level, LevelLayout& read)
{
    ASSERT_NO_FATAL_FAILURE(sim.ExpectSetUpRoundTrip(level, read));
    std::string reason;
    ASSERT_TRUE(sim.Build(read, gw::PhysicsMode::Simulation, &reason)) << reason;
}

} // namespace leveltest

#endif
