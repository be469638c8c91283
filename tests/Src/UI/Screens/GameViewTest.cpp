// The game view over the real controller: back keys, the result popup's
// placement, and the controls drawn over a game frame that changed OpenGL
// state behind the engine's cache.

#include "GameScreenShell.h"

#include <cmath>

namespace
{

class GameViewTest : public test::GameScreenShell
{
};

TEST_F(GameViewTest, BackKeysPressTheHiddenMenusPlayButtonAndAreSwallowedAtCompletion)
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

TEST_F(GameViewTest, APopupAtTheWorldOriginLandsOnTheFloorLineAndSwallowsBackKeys)
{
    PlayFirstLevel();
    WaitActive();
    // No completion yet: the controller's completion point is the world origin.
    ASSERT_EQ(Controller().getLevelCompletePos().x, 0.0f);
    ASSERT_EQ(Controller().getLevelCompletePos().y, 0.0f);
    Game()->LevelCompletionStarted();
    EXPECT_TRUE(Game()->HasLevelCompletionStarted());
    const float h = std::floor(static_cast<float>(gw::GameParams::NativeScreenHeight) * 0.8307292f);
    // The centre in the view: the position plus half the size (placement rounds up).
    auto centre = [](const UI::View& v) {
        return UIPoint(v.GetFrame().x + v.GetCenter().x, v.GetFrame().y + v.GetCenter().y);
    };
    EXPECT_NEAR(centre(View().GetResultCircle()).x, 0.0f, 1.0f);
    EXPECT_NEAR(centre(View().GetResultCircle()).y, h, 1.0f);
    EXPECT_NEAR(centre(View().GetResultHero()).x, 0.0f, 1.0f);
    EXPECT_NEAR(centre(View().GetResultHero()).y, h, 1.0f);
    EXPECT_TRUE(View().IsPopupRunning());
    // While the popup runs a back key is swallowed: the menu stays as it was.
    const int menuState = View().GetPauseMenuState();
    Key(SDLK_ESCAPE);
    StepFor(0.1f);
    EXPECT_EQ(View().GetPauseMenuState(), menuState);
    // The circle grows to 1.2 and settles at 1.0; then the hero shows.
    StepFor(0.4f);
    EXPECT_FALSE(View().IsPopupRunning());
    EXPECT_FLOAT_EQ(View().GetResultCircle().GetScale(), 1.0f);
    EXPECT_EQ(View().GetResultCircle().GetAlpha(), 0.0f);
    EXPECT_EQ(View().GetResultHero().GetAlpha(), 1.0f);
    // The hero still shows: back keys stay swallowed.
    Key(SDLK_ESCAPE);
    StepFor(0.4f);
    EXPECT_EQ(View().GetPauseMenuState(), menuState);
    // The results take the popup's place: back then acts again.
    View().HideLevelCompleteStartAnim();
    Key(SDLK_ESCAPE);
    StepFor(0.4f);
    EXPECT_EQ(View().GetPauseMenuState(), 0);
}

TEST_F(GameViewTest, ControlsAndResultsDrawOverAGameFrameThatChangedStateBehindTheCache)
{
    PlayFirstLevel();
    WaitActive();
    StepFor(1.0f);
    // With the world drawn, the game frame binds its own textures, matrices
    // and blending behind the cache; without it the frame keeps the last
    // world's pixels and only the controls draw, with nothing behind the
    // cache. Both show the controls' own colours where they take touches.
    struct Probe
    {
        const char* name;
        UIPoint at;
        uint32_t colour;  // the picture's fill there
    };
    // A point of a view's touch area, below its label, by fractions of its size.
    auto inside = [](const UI::View& view, float fx, float fy) {
        const UIPoint p = view.GetAbsolutePosition();
        const UIRect f = view.GetRealFrame();
        return UIPoint(p.x + f.width * fx, p.y + f.height * fy);
    };
    auto probe = [&](const std::vector<Probe>& probes, const std::string& png) {
        Controller().m_renderingEnabled = true;
        const std::vector<uint32_t> world = Capture(png);
        Controller().m_renderingEnabled = false;
        const std::vector<uint32_t> bare = Capture("GameViewTest_bare.png");
        Controller().m_renderingEnabled = true;
        ASSERT_EQ(world.size(), bare.size());
        for (const Probe& p : probes)
        {
            EXPECT_TRUE(test::CloseColour(Pixel(world, p.at), p.colour, 12))
                << p.name << std::hex << " " << Pixel(world, p.at) << " " << p.colour;
            EXPECT_TRUE(test::CloseColour(Pixel(bare, p.at), p.colour, 12))
                << p.name << std::hex << " " << Pixel(bare, p.at) << " " << p.colour;
        }
    };
    probe({{"pause", inside(View().GetPauseButton(), 0.5f, 0.85f), 0xF0A030},
           {"play", inside(View().GetPlayButton(), 0.5f, 0.85f), 0x60B040},
           {"tab", inside(View().GetButtonArea(), 0.97f, 0.5f), 0xF0E0B8}},
          "GameViewTest_controls.png");
    StartRun();
    WaitForCompletion();
    WaitForResults();
    probe({{"menu", inside(Results().GetMenuButton(), 0.5f, 0.85f), 0x4090D0},
           {"retry", inside(Results().GetRetryButton(), 0.5f, 0.85f), 0xF0A030},
           {"forward", inside(Results().GetForwardButton(), 0.5f, 0.85f), 0x60B040},
           {"star", inside(Results().GetStar(1), 0.5f, 0.7f), 0xFFD840}},
          "GameViewTest_results.png");
}

} // namespace
