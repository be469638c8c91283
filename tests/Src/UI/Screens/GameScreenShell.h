#ifndef TESTS_SRC_UI_SCREENS_GAMESCREENSHELL_H
#define TESTS_SRC_UI_SCREENS_GAMESCREENSHELL_H

// The game screen as the player reaches it: the desktop shell, headless, on
// the built bundle (or a copy), the menus and the loading screen, then the
// game scene with the real game-screen controller. Steps for the level's
// run, its completion and its results, and the world-to-window conversion
// of the touch handler.

#include "MenuShell.h"

#include <GameScreen/Camera.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/GameTouchHandler.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/WorldState.h>
#include <UI/Scenes/ComicScene.h>
#include <UI/Scenes/GameScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Views/ComicView.h>
#include <UI/WDScene.h>

#include <string>
#include <vector>

namespace test
{

class GameScreenShell : public MenuShellTest
{
protected:
    UI::GameScene* Game() { return dynamic_cast<UI::GameScene*>(Manager()->GetScene("GameScene")); }
    UI::GameView& View() { return Game()->GetGameView(); }
    UI::LevelCompletedView& Results() { return Game()->GetResultsView(); }
    GameScreenController& Controller() { return *app->getGameScreenController(); }
    gw::GameState& State() { return *app->getGameState(); }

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
     * The first-play road: menu, play, the first chapter's opening comic
     * (tapped through to its next button), the loading screen: frames until
     * the game scene is on top.
     */
    void PlayFirstLevel()
    {
        Launch(1.f / 64.f);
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

    /** Clicks play and waits for the run to begin. */
    void StartRun()
    {
        Click(View().GetPlayButton());
        for (int i = 0; i < 64 && Controller().getScreenState() != gw::GameScreenState::Simulation; ++i)
            Step();
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::Simulation);
    }

    /** Frames until the controller has begun the level's completion. */
    void WaitForCompletion()
    {
        for (int i = 0; i < 64 * 10 && !Controller().hasLevelCompletionStarted(); ++i)
            Step();
        ASSERT_TRUE(Controller().hasLevelCompletionStarted());
    }

    /** Frames until the results show their buttons. */
    void WaitForResults()
    {
        for (int i = 0; i < 64 * 20 && !(Results().IsVisible() && (Results().GetMenuButton().IsVisible() ||
                                                                    Results().GetMenuWoWButton().IsVisible()));
             ++i)
            Step();
        ASSERT_TRUE(Results().GetMenuButton().IsVisible() || Results().GetMenuWoWButton().IsVisible());
        StepFor(0.3f);
    }

    /** The centre of a view on the screen now. */
    static UIPoint Centre(const UI::View& view)
    {
        const UIPoint p = view.GetAbsolutePosition();
        const UIRect f = view.GetRealFrame();
        return UIPoint(p.x + f.width * 0.5f, p.y + f.height * 0.5f);
    }

    /**
     * The window point (origin top left) that shows a world point in metres:
     * the inverse of the touch handler's screen-to-world conversion through
     * the current camera.
     */
    UIPoint WorldToWindow(const gw::Vec2& metres)
    {
        const gw::Camera& camera = State().world.camera;
        const float ptm = gw::WorldStateUtils::GetPixelToMetersFactor(State().world);
        const gw::Vec2 pixel = metres * (1.0f / ptm);
        const gw::Vec2 native =
            ((pixel - camera.center) * camera.zoom + gw::Vec2{gw::GameParams::LetterBoxFrameWidth,
                                                             gw::GameParams::FloorHeightInPixels} +
             gw::Vec2{512.0f, 319.0f}) *
            (1.0f / gw::GameParams::WorldScaleWithFloor);
        return UIPoint(native.x, static_cast<float>(gw::GameParams::NativeScreenHeight) - native.y);
    }

    /** A pixel of a captured frame at a screen point. */
    static uint32_t Pixel(const std::vector<uint32_t>& frame, const UIPoint& at)
    {
        const int w = gw::GameParams::NativeScreenWidth;
        return frame[static_cast<size_t>(static_cast<int>(at.y)) * w + static_cast<int>(at.x)];
    }
};

} // namespace test

#endif
