#ifndef TESTS_SRC_UI_SCREENS_GAMESCREENSHELL_H
#define TESTS_SRC_UI_SCREENS_GAMESCREENSHELL_H

// The game screen as the player reaches it: the desktop shell, headless, on
// the built bundle (or a copy), the menus and the loading screen, then the
// game scene with the real game-screen controller. Steps for the level's
// run, its completion and its results, and the world-to-window conversion
// of the touch handler.

#include "GameShell.h"

#include <GameScreen/Camera.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/GameTouchHandler.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/WorldState.h>
#include <UI/WDScene.h>

#include <string>
#include <vector>

namespace test
{

class GameScreenShell : public GameShellTest
{
protected:
    gw::GameState& State() { return *app->getGameState(); }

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
