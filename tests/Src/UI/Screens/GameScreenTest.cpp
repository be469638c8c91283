// The game screen as the player reaches it on the first-play road: the
// main menu's play button, the loading screen, then the game scene with its
// sidebars, pause menu, tutorial hand and results over the first classroom
// level (solved by the play button alone, three stars on the way).

#include "MenuShell.h"

#include <GameScreen/GameScreenController.h>
#include <GameScreen/Tutorial.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <UI/Scenes/ComicScene.h>
#include <UI/Scenes/GameScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Views/ComicView.h>
#include <UI/WDScene.h>

namespace
{

class GameScreenTest : public test::MenuShellTest
{
protected:
    UI::GameScene* Game() { return dynamic_cast<UI::GameScene*>(Manager()->GetScene("GameScene")); }
    UI::GameView& View() { return Game()->GetGameView(); }
    UI::LevelCompletedView& Results() { return Game()->GetResultsView(); }
    GameScreenController& Controller() { return *app->getGameScreenController(); }

    /**
     * Menu, play, the first chapter's opening comic (tapped through to its
     * next button), the loading screen: frames until the game scene is on top.
     */
    void PlayFirstLevel()
    {
        Launch(1.f / 64.f);
        BootToMenu();
        auto* menu = dynamic_cast<UI::MainMenuScene*>(Manager()->GetScene("MainMenuScene"));
        ASSERT_NE(menu, nullptr);
        Click(menu->GetMainMenuView().GetPlayButton());
        for (int i = 0; i < 600 && !(Game() && Stack().back() == "GameScene"); ++i)
        {
            if (Stack().back() == "ComicScene")
            {
                UI::ComicView* comic = dynamic_cast<UI::ComicScene*>(Manager()->GetScene("ComicScene"))->GetComicView();
                if (comic && comic->GetNextButton().IsVisible() && comic->GetNextButton().GetAlpha() >= 1.0f)
                    Click(comic->GetNextButton());
                else if (comic && comic->GetRevealedCount() < comic->GetFrameCount())
                    Click(comic->GetTapArea());
            }
            Step();
        }
        std::string names;
        for (const std::string& n : Stack())
            names += n + " ";
        ASSERT_NE(Game(), nullptr) << names;
        ASSERT_EQ(Stack().back(), "GameScene");
    }

    /** Frames until the scene is active and the sidebars have slid in. */
    void WaitActive()
    {
        for (int i = 0; i < 200 && Game()->GetState() != UI::SCENE_STATE_ACTIVE; ++i)
            Step();
        ASSERT_EQ(Game()->GetState(), UI::SCENE_STATE_ACTIVE);
        StepFor(0.5f);
    }

    /** Clicks play and waits for the run to begin. */
    void StartRun()
    {
        Click(View().GetPlayButton());
        for (int i = 0; i < 64 && Controller().getScreenState() != gw::GameScreenState::Simulation; ++i)
            Step();
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::Simulation);
    }

    /** Frames until the results show their buttons. */
    void WaitForResults()
    {
        for (int i = 0; i < 64 * 20 && !(Results().IsVisible() && Results().GetMenuButton().IsVisible()); ++i)
            Step();
        ASSERT_TRUE(Results().GetMenuButton().IsVisible());
        StepFor(0.3f);
    }
};

TEST_F(GameScreenTest, TheFirstLevelPlaysFromTheMenuToItsResultsAndTheNextLevel)
{
    PlayFirstLevel();
    // Activation ends with the view's fade, not on the next frame.
    EXPECT_EQ(Game()->GetState(), UI::SCENE_STATE_ACTIVATING);
    StepFor(0.15f);
    EXPECT_EQ(Game()->GetState(), UI::SCENE_STATE_ACTIVATING);
    WaitActive();
    // The loading screen left the middle of the stack.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene", "LevelSelectionScene",
                                                 "GameScene"}));
    EXPECT_EQ(View().GetPauseMenuState(), 2);
    EXPECT_TRUE(View().GetPlayButton().IsInteractable());
    EXPECT_EQ(View().GetLevelNumberLabel().IsVisible(), true);
    // The right sidebar slid in by its width, inside the screen.
    const UIRect play = View().GetPlayButton().GetFrame();
    EXPECT_LT(play.x + play.width, static_cast<float>(gw::GameParams::NativeScreenWidth));

    StartRun();
    EXPECT_TRUE(View().GetPlayButton().IsChecked());
    StepFor(0.3f);
    EXPECT_EQ(View().GetPauseMenuState(), 3);
    for (int i = 0; i < 64 * 10 && !Controller().hasLevelCompletionStarted(); ++i)
        Step();
    WaitForResults();
    gw::GameState& state = *app->getGameState();
    EXPECT_EQ(state.goalState.stars, 3);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_TRUE(Results().GetStar(k).IsVisible()) << k;
        EXPECT_FALSE(Results().GetEmptyStar(k).IsVisible()) << k;
    }
    EXPECT_TRUE(Results().GetRetryButton().IsVisible());
    EXPECT_FALSE(Results().GetMenuWoWButton().IsVisible());
    EXPECT_EQ(Results().GetForwardButton().GetState(), UI::Button::BUTTON_STATE_NORMAL);
    Capture("GameScreenTest_results.png");

    Click(Results().GetForwardButton());
    EXPECT_EQ(Events("Next Chapter Level"), 1);
    EXPECT_FALSE(Results().IsVisible());
    EXPECT_EQ(state.locationState.currentLevel, 1);
    StepFor(0.5f);
    EXPECT_EQ(View().GetPauseMenuState(), 2);

    // The pause menu opens and its menu button leaves the game screen.
    Click(View().GetPauseButton());
    EXPECT_EQ(View().GetPauseMenuState(), 0);
    EXPECT_TRUE(View().GetDimView().IsVisible());
    Click(View().GetMenuButton());
    EXPECT_EQ(Events("Menu From Pause Menu"), 1);
    StepFor(0.6f);
    EXPECT_EQ(Stack().back(), "LevelSelectionScene");
    EXPECT_EQ(Game()->GetState(), UI::SCENE_STATE_INACTIVE);
}

TEST_F(GameScreenTest, BackKeysPressTheHiddenMenusPlayButtonAndAreSwallowedAtCompletion)
{
    PlayFirstLevel();
    WaitActive();
    // Back with the menu shown opens it; back again closes it.
    Key(SDLK_ESCAPE);
    StepFor(0.4f);
    EXPECT_EQ(View().GetPauseMenuState(), 0);
    Key(SDLK_ESCAPE);
    StepFor(0.4f);
    EXPECT_EQ(View().GetPauseMenuState(), 1);
    // Running: the menu is hidden and back stops the run.
    StartRun();
    Key(SDLK_ESCAPE);
    StepFor(0.5f);
    EXPECT_NE(Controller().getScreenState(), gw::GameScreenState::Simulation);
    EXPECT_FALSE(View().GetPlayButton().IsChecked());
    // Once completion has begun, back does nothing.
    Click(View().GetPlayButton());
    for (int i = 0; i < 64 * 10 && !Controller().hasLevelCompletionStarted(); ++i)
        Step();
    ASSERT_TRUE(Controller().hasLevelCompletionStarted());
    const int menuState = View().GetPauseMenuState();
    Key(SDLK_ESCAPE);
    EXPECT_EQ(View().GetPauseMenuState(), menuState);
    EXPECT_TRUE(Controller().hasLevelCompletionStarted());
}

TEST_F(GameScreenTest, PausingTheApplicationStopsARunOrReleasesSetUpButNotACompletion)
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

TEST_F(GameScreenTest, OverlaysActOnlyOnAChange)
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

TEST_F(GameScreenTest, TheTutorialHandLandsItsPivotOnTheConvertedPoint)
{
    PlayFirstLevel();
    WaitActive();
    gw::TutorialState& tutorial = app->getGameState()->tutorialState;
    UI::GameTutorialView& view = Game()->GetTutorialView();
    tutorial.running = true;
    tutorial.handPosition = gw::Vec2{1.5f, 1.0f};
    tutorial.handAlpha = 0.75f;
    tutorial.handImage = 1;
    Step();
    EXPECT_TRUE(view.IsVisible());
    const UIPoint target = UI::GameTutorialView::HandTarget(1.5f, 1.0f);
    const float l = gw::GameParams::LetterBoxFrameWidth;
    const float w = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float h = static_cast<float>(gw::GameParams::NativeScreenHeight);
    EXPECT_FLOAT_EQ(target.x, l + 1.5f * (w - 2 * l) * 0.29325512f);
    EXPECT_FLOAT_EQ(target.y, (h - gw::GameParams::FloorHeightInPixels) * (1.0f - 0.47067907f));
    const UI::ImageView& hand = view.GetHand();
    EXPECT_NEAR(hand.GetPosition().x + hand.GetPivot().x, target.x, 1.0f);
    EXPECT_NEAR(hand.GetPosition().y + hand.GetPivot().y, target.y, 1.0f);
    EXPECT_FLOAT_EQ(hand.GetAlpha(), 0.75f);
    // A gesture outside 0 and 1 keeps the image but is remembered.
    tutorial.handImage = 5;
    Step();
    tutorial.handImage = 0;
    Step();
    gw::TutorialUtils::Stop(tutorial, *app->getGameState());
    Step();
    EXPECT_FALSE(view.IsVisible());
}

} // namespace
