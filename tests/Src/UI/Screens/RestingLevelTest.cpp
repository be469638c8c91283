// A level in set-up, and the results after it, are drawn only when their
// picture changes: a frame that would draw what the last presented one drew
// (or differs only in what draws nothing) is left out, while a touch or
// moving pieces draw the next frame, the world under the interface.

#include "GameScreenShell.h"

#include <GameScreen/LevelCompletedEffect.h>
#include <GameScreen/Toolbox.h>
#include <GameScreen/VisualWorldState.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Views/ScreenSupport.h>

#include <gr/FrameDamage.h>

#include <cmath>

namespace
{

class RestingLevelTest : public test::GameScreenShell
{
protected:
    int Presented() { return shell->context()->presentedFrames(); }
    int Skipped() { return shell->context()->skippedFrames(); }
    int Partial() { return shell->context()->partialFrames(); }

    /** The frame-buffer pixels (OpenGL's rows from the bottom) of the level's stars. */
    std::vector<gr::FrameBox> StarPixels()
    {
        std::vector<gr::FrameBox> stars;
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        const gr::Context& context = *shell->context();
        for (int i = 0; i < objects.count; ++i)
        {
            if (objects.objects[i].kind != gw::ItemType::Star)
                continue;
            const UIPoint at = WorldToWindow(objects.objects[i].pos);
            int px = 0, py = 0;
            shell::screenToDevice(context, static_cast<int>(at.x), static_cast<int>(at.y), &px, &py);
            stars.push_back(gr::FrameBox{px, context.nativeHeight() - py, 1, 1});
        }
        return stars;
    }

    /**
     * The window's picture as the frames left it against the same frame
     * drawn whole (the game advanced by no time), pixel for pixel.
     */
    void ExpectTheWindowShowsTheWholeFrame()
    {
        const std::vector<uint32_t> shown = shell->readWindow();
        ASSERT_FALSE(shown.empty());
        shell->requestCapture();
        app->update(0.0f, shell->context(), 3);
        const std::vector<uint32_t>& whole = shell->capturedPixels();
        ASSERT_EQ(shown.size(), whole.size());
        int differ = 0, first = -1;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != whole[i] && differ++ == 0)
                first = static_cast<int>(i);
        const int w = shell->windowWidth();
        EXPECT_EQ(differ, 0) << "pixels differ from the whole frame's, the first at (" << first % w << ", "
                             << first / w << ")";
    }

    /**
     * A drag through the shell's mouse path from one window point to
     * another; returns the frames of its moves drawn only in part.
     */
    int Drag(const UIPoint& from, const UIPoint& to)
    {
        Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(from.x), static_cast<int>(from.y));
        Step(3);
        const int partial = Partial();
        for (int i = 1; i <= 30; ++i)
            MouseMove(UIPoint(from.x + (to.x - from.x) * i / 30.0f, from.y + (to.y - from.y) * i / 30.0f));
        return Partial() - partial;
    }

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

TEST_F(RestingLevelTest, TurningStarsAreDrawnOnlyWhereTheyAreAndTheWindowShowsWhatTheWholeFrameShows)
{
    // Frames at full size, copied into the offscreen window, which keeps
    // its picture between them.
    drawUnseenFrames = true;
    PlayChapterLevel(16);
    ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);
    ASSERT_TRUE(shell->windowKeepsPicture());
    const std::vector<gr::FrameBox> stars = StarPixels();
    ASSERT_EQ(stars.size(), 3u);

    // At rest only the stars turn: each frame drawn is drawn, and copied
    // into the window, only in small boxes around stars.
    int drawn = 0;
    for (int i = 0; i < 64; ++i)
    {
        const int presented = Presented(), partial = Partial(), copied = shell->partialPresents();
        Step();
        if (Presented() == presented)
            continue;
        ++drawn;
        ASSERT_EQ(Partial(), partial + 1) << "frame " << i << " of the level at rest was drawn whole";
        ASSERT_EQ(shell->partialPresents(), copied + 1) << "frame " << i << " was copied whole";
        const gr::FrameDamage& damage = shell->presentedDamage();
        ASSERT_FALSE(damage.empty());
        EXPECT_LE(damage.area() * 50, damage.framebuffer().area()) << "more than 2 % of the screen, frame " << i;
        for (int b = 0; b < damage.count(); ++b)
        {
            const gr::FrameBox& box = damage.box(b);
            bool star = false;
            for (const gr::FrameBox& s : stars)
                star = star || box.intersection(s) == s;
            EXPECT_TRUE(star) << "frame " << i << " drew (" << box.x << ", " << box.y << ") " << box.w << " x "
                              << box.h << ", where no star is";
        }
    }
    EXPECT_GT(drawn, 0);
    ExpectTheWindowShowsTheWholeFrame();

    // A shelf carried from the tray to the middle of the room: most frames
    // its moves draw are drawn in part; with the finger still down, the
    // window shows the shelf where it is and nothing where it went by.
    const gw::Toolbox& tray = State().world.toolbox;
    const gw::Vec2 c = gw::ToolboxUtils::GetCenterForSlot(tray, 0);
    const UIPoint slot(tray.buttonX + (c.x < 0.0f ? c.x : 0.0f),
                       static_cast<float>(gw::GameParams::NativeScreenHeight) - (tray.buttonY + c.y));
    const UIPoint to = WorldToWindow(gw::Vec2{1.7f, 0.4f});
    EXPECT_GE(Drag(slot, to), 20);
    ASSERT_FALSE(shell->presentedDamage().empty());
    ExpectTheWindowShowsTheWholeFrame();
    // Let go: the shelf lies there, and the level comes to rest again.
    Step(3);
    Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(to.x), static_cast<int>(to.y));
    StepFor(2.0f);
    int shelves = 0;
    for (int i = 0; i < State().world.objects.count; ++i)
        shelves += State().world.objects.objects[i].kind == gw::ItemType::Shelf;
    ASSERT_EQ(shelves, 3) << "the shelf was not placed";
    for (int i = 0; i < 64 && shell->presentedDamage().empty(); ++i)
        Step();
    ASSERT_FALSE(shell->presentedDamage().empty());
    ExpectTheWindowShowsTheWholeFrame();
}

TEST_F(RestingLevelTest, TheResultsAtRestAreNotDrawnAgainWhileTheirFadedConfettiTurns)
{
    // The first level played from the menu by mouse, to its results; frames
    // at full size, copied into the offscreen window.
    drawUnseenFrames = true;
    PlayFirstLevel();
    WaitActive();
    StartRun();
    WaitForCompletion();
    WaitForResults();
    // The stars and buttons have popped in, the confetti has faded.
    StepFor(2.0f);
    ASSERT_TRUE(Results().GetRetryButton().IsVisible());
    const gw::VisualWorldState& visual = State().visualWorldState;
    ASSERT_TRUE(visual.levelCompletedEffect.active);
    ASSERT_GT(visual.confettiQuadCount, 0);

    // The effect runs on (its faded pieces still turn), yet nothing the
    // player sees changes: no frame is drawn, or only a small part of one.
    const gw::ConfettiParticle& piece = visual.levelCompletedEffect.confetti.particles[0];
    const float angle = piece.angle;
    int drawn = 0;
    for (int i = 0; i < 128; ++i)
    {
        const int presented = Presented(), partial = Partial(), copied = shell->partialPresents();
        Step();
        if (Presented() == presented)
            continue;
        ++drawn;
        ASSERT_EQ(Partial(), partial + 1) << "frame " << i << " of the results at rest was drawn whole";
        ASSERT_EQ(shell->partialPresents(), copied + 1) << "frame " << i << " was copied whole";
        EXPECT_LE(shell->presentedDamage().area() * 50, shell->presentedDamage().framebuffer().area()) << i;
    }
    EXPECT_NE(piece.angle, angle) << "the confetti stopped";
    EXPECT_EQ(drawn, 0);
    ExpectTheWindowShowsTheWholeFrame();
}

} // namespace
