#ifndef TESTS_SRC_UI_SCREENS_GAMESHELL_H
#define TESTS_SRC_UI_SCREENS_GAMESHELL_H

// The game screen reached as the player reaches it on the first-play road:
// the main menu's play button, the first chapter's opening comic and the
// loading screen, over the desktop shell (MenuShell.h).

#include "MenuShell.h"

#include <GameScreen/GameScreenController.h>
#include <UI/Scenes/ComicScene.h>
#include <UI/Scenes/GameScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Views/ComicView.h>

#include <string>

namespace test
{

class GameShellTest : public MenuShellTest
{
protected:
    UI::GameScene* Game() { return dynamic_cast<UI::GameScene*>(Manager()->GetScene("GameScene")); }
    UI::GameView& View() { return Game()->GetGameView(); }
    UI::LevelCompletedView& Results() { return Game()->GetResultsView(); }
    GameScreenController& Controller() { return *app->getGameScreenController(); }

    /** Taps the comic on top through to its next button and presses that. */
    void TapThroughComic()
    {
        auto* scene = dynamic_cast<UI::ComicScene*>(Manager()->GetScene("ComicScene"));
        UI::ComicView* comic = scene ? scene->GetComicView() : nullptr;
        if (comic && comic->GetNextButton().IsVisible() && comic->GetNextButton().GetAlpha() >= 1.0f)
            Click(comic->GetNextButton());
        else if (comic && comic->GetRevealedCount() < comic->GetFrameCount())
            Click(comic->GetTapArea());
    }

    /** Frames (tapping through comics) until the game scene is on top. */
    void WaitForGameScene()
    {
        for (int i = 0; i < 600 && !(Game() && Stack().back() == "GameScene"); ++i)
        {
            if (Stack().back() == "ComicScene")
                TapThroughComic();
            Step();
        }
        std::string names;
        for (const std::string& n : Stack())
            names += n + " ";
        ASSERT_NE(Game(), nullptr) << names;
        ASSERT_EQ(Stack().back(), "GameScene") << names;
    }

    /**
     * Menu, play, the first chapter's opening comic (tapped through to its
     * next button), the loading screen: frames until the game scene is on top.
     * defaults is the settings file's text.
     */
    void PlayFirstLevel(const std::string& defaults = "")
    {
        Launch(1.f / 64.f, defaults);
        BootToMenu();
        auto* menu = dynamic_cast<UI::MainMenuScene*>(Manager()->GetScene("MainMenuScene"));
        ASSERT_NE(menu, nullptr);
        Click(menu->GetMainMenuView().GetPlayButton());
        WaitForGameScene();
    }

    /** Frames until the scene is active and the sidebars have slid in. */
    void WaitActive()
    {
        for (int i = 0; i < 200 && Game()->GetState() != UI::SCENE_STATE_ACTIVE; ++i)
            Step();
        ASSERT_EQ(Game()->GetState(), UI::SCENE_STATE_ACTIVE);
        StepFor(0.5f);
    }
};

} // namespace test

#endif
