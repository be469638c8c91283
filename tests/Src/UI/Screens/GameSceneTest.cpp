// The game scene over the real controller: overlays act only on a change,
// the application's pausing by screen state, and its activation.

#include "GameScreenShell.h"

namespace
{

class GameSceneTest : public test::GameScreenShell
{
};

TEST_F(GameSceneTest, PausingTheApplicationStopsARunOrReleasesSetUpButNotACompletion)
{
    PlayFirstLevel();
    WaitActive();
    // Editing: the pause menu opens at once.
    Game()->SetPaused(true);
    EXPECT_EQ(View().GetPauseMenuState(), 0);
    EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::LevelMenu);
    Click(View().GetPauseButton());
    StepFor(0.4f);
    ASSERT_EQ(View().GetPauseMenuState(), 1);
    // Running: the run stops and the menu is open.
    StartRun();
    Game()->SetPaused(true);
    EXPECT_EQ(View().GetPauseMenuState(), 0);
    EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::LevelMenu);
    // Unpausing changes nothing.
    Game()->SetPaused(false);
    EXPECT_EQ(View().GetPauseMenuState(), 0);
    Click(View().GetPauseButton());
    StepFor(0.4f);
    // Completion begun: nothing stops, no menu.
    Click(View().GetPlayButton());
    for (int i = 0; i < 64 * 10 && !Game()->HasLevelCompletionStarted(); ++i)
        Step();
    ASSERT_TRUE(Game()->HasLevelCompletionStarted());
    const int menuState = View().GetPauseMenuState();
    Game()->SetPaused(true);
    EXPECT_EQ(View().GetPauseMenuState(), menuState);
    EXPECT_TRUE(Controller().hasLevelCompletionStarted());
}

TEST_F(GameSceneTest, OverlaysActOnlyOnAChange)
{
    PlayFirstLevel();
    WaitActive();
    UI::GameScene& scene = *Game();
    UI::GameTutorialView& tutorial = scene.GetTutorialView();
    struct Row
    {
        int mode;
        bool tutorialShown;
    };
    for (const Row& row : {Row{0, true}, Row{2, false}, Row{3, false}})
    {
        Controller().setMode(static_cast<GameMode::Enum>(row.mode));
        scene.ShowOverlay(-1);
        tutorial.SetVisible(!row.tutorialShown);
        scene.ShowOverlay(1);
        EXPECT_EQ(tutorial.IsVisible(), row.tutorialShown) << row.mode;
        // A repeat does nothing, even after the view was changed.
        tutorial.SetVisible(!row.tutorialShown);
        scene.ShowOverlay(1);
        EXPECT_EQ(tutorial.IsVisible(), !row.tutorialShown) << row.mode;
    }
    Controller().setMode(GameMode::Chapter);
    scene.ShowOverlay(2);
    EXPECT_EQ(View().GetPauseMenuState(), 3);
    scene.ShowOverlay(10);
    StepFor(0.4f);
    EXPECT_EQ(View().GetPauseMenuState(), 2);
    EXPECT_EQ(scene.GetCurrentOverlay(), 10);
}

TEST_F(GameSceneTest, ResultsOverlayDisablesSharingOutsideChapterLevelsAndMinusOneForgetsIt)
{
    PlayFirstLevel();
    WaitActive();
    UI::GameScene& scene = *Game();
    struct Row
    {
        int mode;
        bool shareDisabled;
    };
    for (const Row& row : {Row{0, false}, Row{2, true}, Row{3, true}})
    {
        Controller().setMode(static_cast<GameMode::Enum>(row.mode));
        Results().Hide(true);
        scene.ShowOverlay(-1);
        scene.ShowOverlay(3);
        EXPECT_TRUE(Results().IsVisible()) << row.mode;
        EXPECT_EQ(Results().IsShareDisabled(), row.shareDisabled) << row.mode;
        EXPECT_EQ(View().GetResultHero().GetAlpha(), 0.0f) << row.mode;
        // A second completion without the reset shows nothing.
        Results().Hide(true);
        scene.ShowOverlay(3);
        EXPECT_FALSE(Results().IsVisible()) << row.mode;
    }
    // The controller resets the memory when a level starts, so a second
    // completion of the same level shows its results again.
    Controller().setMode(GameMode::Chapter);
    scene.ShowOverlay(-1);
    EXPECT_EQ(scene.GetCurrentOverlay(), -1);
    scene.ShowOverlay(3);
    EXPECT_TRUE(Results().IsVisible());
    // Overlays without an entry change nothing but are remembered.
    const int menuState = View().GetPauseMenuState();
    for (int type : {4, 5, 6, 9})
    {
        scene.ShowOverlay(type);
        EXPECT_EQ(scene.GetCurrentOverlay(), type);
        EXPECT_EQ(View().GetPauseMenuState(), menuState);
    }
}

} // namespace
