// The game view over the real controller: back keys, the result popup's
// placement, and the controls drawn over a game frame that changed OpenGL
// state behind the engine's cache.

#include "GameScreenShell.h"

#include "support/MainMenuProbes.h"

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
    // cache. Both show the controls' own pictures (the bundle's sprites) where
    // they lie: a button's picture has its pivot on the button's centre, an
    // image view's picture its top-left corner on the view's.
    struct Control
    {
        const char* name;
        const UI::View* view;
        const char* sheet;
        const char* sprite;
        bool centred;
        int points; // distinct colours of the picture probed
    };
    auto probe = [&](const std::vector<Control>& controls, const std::string& png) {
        std::vector<testsupport::Probe> probes;
        std::vector<std::string> names;
        for (const Control& c : controls)
        {
            const testsupport::BundleSprite picture = testsupport::BundleSprite::Read(ZO_BUNDLE_DIR, c.sheet, c.sprite);
            const UIPoint p = c.view->GetAbsolutePosition();
            const UIRect f = c.view->GetRealFrame();
            const float left = c.centred ? p.x + f.width / 2 - picture.pivotX : p.x;
            const float top = c.centred ? p.y + f.height / 2 - picture.pivotY : p.y;
            testsupport::AddSpriteProbes(probes, names, picture, c.name, static_cast<int>(std::lround(left)),
                                         static_cast<int>(std::lround(top)), c.points);
        }
        for (size_t i = 0; i < probes.size(); ++i)
            probes[i].what = names[i].c_str();
        auto picture = [](const std::vector<uint32_t>& pixels) {
            testsupport::Picture frame;
            frame.width = 1024;
            frame.height = static_cast<int>(pixels.size() / 1024);
            frame.pixels = pixels;
            return frame;
        };
        Controller().m_renderingEnabled = true;
        const std::vector<uint32_t> world = Capture(png);
        Controller().m_renderingEnabled = false;
        const std::vector<uint32_t> bare = Capture("GameViewTest_bare.png");
        Controller().m_renderingEnabled = true;
        ASSERT_EQ(world.size(), bare.size());
        EXPECT_TRUE(testsupport::Shows(picture(world), probes)) << png;
        EXPECT_TRUE(testsupport::Shows(picture(bare), probes)) << "GameViewTest_bare.png";
    };
    probe({{"pause", &View().GetPauseButton(), "MENU_MENU_INGAME", "INGAME_PAUSE", true, 2},
           {"play", &View().GetPlayButton(), "MENU_MENU_INGAME", "INGAME_START", true, 2},
           {"tab", &View().GetButtonArea(), "MENU_MENU_INGAME", "INGAME_SIDEBAR_TAB", false, 2}},
          "GameViewTest_controls.png");
    StartRun();
    WaitForCompletion();
    WaitForResults();
    probe({{"menu", &Results().GetMenuButton(), "MENU_MENU_RESULTS", "RESULTS_MENU", true, 2},
           {"retry", &Results().GetRetryButton(), "MENU_MENU_RESULTS", "RESULTS_RETRY", true, 2},
           {"forward", &Results().GetForwardButton(), "MENU_MENU_RESULTS", "RESULTS_FORWARD", true, 2},
           {"star", &Results().GetStar(1), "MENU_MENU_RESULTS", "RESULTS_STAR", false, 2}},
          "GameViewTest_results.png");
}

} // namespace
