// A frame of the booted game in a level allocates nothing in the game's
// code, also with the level's list under it when the level was opened from
// there: counted around whole frames of the shell that were left out as
// unchanged, in which the driver draws nothing.

#include "Src/UI/Screens/GameScreenShell.h"

#include <support/AllocationCount.h>

#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Scenes/CreditsScene.h>
#include <UI/Scenes/LevelSelectionScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Views/ScreenSupport.h>

#include <functional>

namespace
{

class FrameAllocationsTest : public test::GameScreenShell
{
protected:
    /** Frames until the scene is on top and no transition runs, then half a second. */
    void WaitForTop(const std::string& name)
    {
        for (int i = 0; i < 600 && !(Stack().back() == name && !Manager()->IsTransitionRunning()); ++i)
            Step();
        ASSERT_EQ(Stack().back(), name);
        StepFor(0.5f);
    }

    UI::LevelSelectionView& Levels()
    {
        return dynamic_cast<UI::LevelSelectionScene*>(Manager()->GetScene("LevelSelectionScene"))->GetView();
    }

    /** The pause menu's menu button: back to the chapter's list. */
    void BackToTheList()
    {
        Click(View().GetPauseButton());
        Click(View().GetMenuButton());
        WaitForTop("LevelSelectionScene");
    }

    /**
     * Counts the game thread's allocations in each of the frames that are
     * left out as unchanged; returns how many were left out.
     */
    int ExpectNoAllocationsInFramesLeftOut(int frames)
    {
        int leftOut = 0;
        for (int i = 0; i < frames; ++i)
        {
            const int skipped = shell->context()->skippedFrames();
            test::StartCountingAllocations();
            const bool stepped = shell->step();
            const size_t allocations = test::StopCountingAllocations();
            EXPECT_TRUE(stepped);
            if (shell->context()->skippedFrames() == skipped)
                continue;
            ++leftOut;
            EXPECT_EQ(allocations, 0u) << "frame " << i;
        }
        return leftOut;
    }

    /**
     * Counts the game thread's allocations in each of the frames, drawn or
     * left out (the driver's own allocations are not the program's: only
     * the game's code is wrapped, and the drawing of a frame at rest
     * compiles nothing); returns how many were drawn.
     */
    int ExpectNoAllocationsInFrames(int frames)
    {
        int drawn = 0;
        for (int i = 0; i < frames; ++i)
        {
            const int presented = shell->context()->presentedFrames();
            test::StartCountingAllocations();
            const bool stepped = shell->step();
            const size_t allocations = test::StopCountingAllocations();
            EXPECT_TRUE(stepped);
            drawn += shell->context()->presentedFrames() != presented;
            EXPECT_EQ(allocations, 0u) << "frame " << i;
        }
        return drawn;
    }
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
    EXPECT_GT(ExpectNoAllocationsInFramesLeftOut(64), 0);
}

TEST_F(FrameAllocationsTest, ALevelOpenedFromItsListAllocatesNothingWhileTheListIsCovered)
{
    // The first-play road by mouse to the first level, then its pause menu
    // back to the chapter's list, where the open levels never played pulse
    // their numbers.
    PlayFirstLevel();
    WaitActive();
    BackToTheList();
    UI::LevelSelectionView& levels = Levels();
    ASSERT_NE(levels.GetTile(1).GetPulseAnimation(), 0);

    // The first level again from its tile: under the game nothing of the
    // list runs, and the level at rest allocates nothing.
    Click(levels.GetTile(0));
    WaitForGameScene();
    WaitActive();
    for (int i = 0; i < UI::LevelSelectionView::TileCount; ++i)
        EXPECT_EQ(levels.GetTile(i).GetPulseAnimation(), 0) << "tile " << i << " pulses under the game";
    // Past the tutorial hand's way to the play button, and two pulse steps' time.
    StepFor(6.0f);
    EXPECT_GT(ExpectNoAllocationsInFramesLeftOut(160), 0);

    // Back in the list the numbers pulse again.
    BackToTheList();
    EXPECT_NE(levels.GetTile(1).GetPulseAnimation(), 0);
}


// Screens at rest that still draw every frame, their labels with them: the
// chapter's list whose open levels never played pulse their numbers, and
// the credits, a screen full of labels that scrolls by itself. Drawing a
// label looks its font up by name, which allocates nothing.
TEST_F(FrameAllocationsTest, ScreensThatDrawEveryFrameAtRestAllocateNothing)
{
    const struct
    {
        const char* name;
        std::function<void()> reach;
    } rows[] = {
        {"the level list with its numbers pulsing",
         [this] {
             PlayFirstLevel();
             WaitActive();
             BackToTheList();
             ASSERT_NE(Levels().GetTile(1).GetPulseAnimation(), 0);
         }},
        {"the credits",
         [this] {
             Launch(1.f / 64.f);
             BootToMenu();
             auto* menu = dynamic_cast<UI::MainMenuScene*>(Manager()->GetScene("MainMenuScene"));
             ASSERT_NE(menu, nullptr);
             Click(menu->GetMainMenuView().GetSettingsSlider());
             StepFor(0.4f);
             Click(menu->GetMainMenuView().GetCreditsButton());
             WaitForTop("CreditsScene");
             auto* credits = dynamic_cast<UI::CreditsScene*>(Manager()->GetScene("CreditsScene"));
             ASSERT_NE(credits, nullptr);
             ASSERT_TRUE(credits->GetCreditsView().IsAutoScrolling());
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.reach();
        if (HasFatalFailure())
            return;
        // A second in, every frame changes (the pulse, the scroll) and is
        // drawn; two seconds take in the pulses' steps.
        StepFor(1.0f);
        EXPECT_GT(ExpectNoAllocationsInFrames(128), 0);
    }
}

} // namespace
