// A frame of the booted game in a level allocates nothing in the game's
// code: counted around whole frames of the shell that were left out as
// unchanged, in which the driver draws nothing.

#include "Src/UI/Screens/GameScreenShell.h"

#include <support/AllocationCount.h>

#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Views/ScreenSupport.h>

namespace
{

class FrameAllocationsTest : public test::GameScreenShell
{
};

TEST_F(FrameAllocationsTest, AFrameOfALevelInSetUpAllocatesNothing)
{
    Launch(1.f / 64.f);
    BootToMenu();
    gw::GameState& state = State();
    gw::LocationInfoUtils::Load(state.locationInfo, 0);
    gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
    ASSERT_TRUE(UI::StartLevelLoading(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, 16, ""));
    WaitForGameScene();
    WaitActive();
    StepFor(4.0f);
    ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);

    // Every frame runs the whole game (input, scenes, controller, world
    // recording, interface drawing into the queue); a frame left out draws
    // nothing, so what it allocates is the game's own.
    int leftOut = 0;
    for (int i = 0; i < 64; ++i)
    {
        const int skipped = shell->context()->skippedFrames();
        test::StartCountingAllocations();
        const bool stepped = shell->step();
        const size_t allocations = test::StopCountingAllocations();
        ASSERT_TRUE(stepped);
        if (shell->context()->skippedFrames() == skipped)
            continue;
        ++leftOut;
        EXPECT_EQ(allocations, 0u) << "frame " << i;
    }
    EXPECT_GT(leftOut, 0);
}

} // namespace
