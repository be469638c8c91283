// A level in set-up is drawn only when its picture changes: a frame that
// would draw what the last presented one drew is left out, while a touch
// or moving pieces draw the next frame, the world under the interface.

#include "GameScreenShell.h"

#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Views/ScreenSupport.h>

namespace
{

class RestingLevelTest : public test::GameScreenShell
{
protected:
    int Presented() { return shell->context()->presentedFrames(); }
    int Skipped() { return shell->context()->skippedFrames(); }

    /** The first chapter's level (its index) loaded as the level selection does, its set-up settled. */
    void PlayChapterLevel(int level)
    {
        Launch(1.f / 64.f);
        BootToMenu();
        gw::GameState& state = State();
        gw::LocationInfoUtils::Load(state.locationInfo, 0);
        gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
        ASSERT_TRUE(UI::StartLevelLoading(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, level, ""));
        WaitForGameScene();
        WaitActive();
        // The tray has slid out and the goal's markers have popped up.
        StepFor(4.0f);
    }
};

TEST_F(RestingLevelTest, ALevelAtRestSkipsItsUnchangedFramesAndATouchOrAMovingPieceDrawsOne)
{
    // A level without a tutorial: at rest only the goal's stars turn, a
    // picture of theirs every few frames.
    PlayChapterLevel(16);
    ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);
    const int presented = Presented();
    const int skipped = Skipped();
    Step(64);
    const int drawn = Presented() - presented;
    EXPECT_EQ(drawn + Skipped() - skipped, 64);
    EXPECT_GT(Skipped() - skipped, 0) << "every frame of a level at rest was drawn again";
    EXPECT_LT(drawn, 64);

    // A click on the pause button: the menu slides in, every frame drawn.
    Click(View().GetPauseButton());
    const int beforeTouch = Presented();
    Step(8);
    EXPECT_EQ(Presented(), beforeTouch + 8) << "a touch did not draw the next frames";
    StepFor(0.5f);
    // The menu's frames draw the world under them: the board's green.
    shell->requestCapture();
    Step();
    const std::vector<uint32_t> paused = shell->capturedPixels();
    ASSERT_FALSE(paused.empty());
    const uint32_t board = Pixel(paused, UIPoint(500.0f, 300.0f));
    const int red = (board >> 16) & 0xFF, green = (board >> 8) & 0xFF, blue = board & 0xFF;
    EXPECT_TRUE(green > red && green > blue) << std::hex << board;
    Click(View().GetPauseButton());
    StepFor(0.5f);

    // Running: the pieces move, and every frame is drawn.
    StartRun();
    const int running = Presented();
    Step(16);
    EXPECT_EQ(Presented(), running + 16);
}

} // namespace
