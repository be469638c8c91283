/*
 * Drives the game screen controller through a one-ball level using the shared controller fixture,
 * stepping frames at 1/60 s and reading the reported states. Each test starts the level in a mode,
 * waits for set-up, and then acts through button releases: as used here, 5 starts or stops the
 * run, 3 undoes and 4 redoes. The checks cover when states are reported, the layout restored on
 * stop, the stop after five still seconds, the test-run toggle from a touch, idle goal markers,
 * undo history limits and a toggle ignored mid-drag.
 */
#include "ControllerFixture.h"

#include <GameScreen/UndoQueue.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameItemUtils.h>

namespace
{

using namespace ctltest;
using gw::GameScreenState;

// A level whose ball falls from 1.5 m onto the floor; a fixed shelf.
std::unique_ptr<gw::LevelLayout> BallLevel()
{
    const uint32_t fixed = gw::LevelLayout::ItemFixed;
    std::unique_ptr<gw::LevelLayout> l = test::MakeLayout({
        LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f}),
        LevelItem(ItemType::Shelf, 2, Vec2{2.5f, 0.6f}, fixed),
        LevelItem(ItemType::TennisBall, 3, Vec2{1.0f, 1.5f}, fixed),
    });
    l->goal.type = gw::GoalType::BelowHeight;
    l->goal.itemCount = 1;
    // The goal follows the ball, which is the third item. Its height of -5 is below anything the
    // ball reaches, so no run ends on success.
    l->goal.itemHandles[0] = l->itemInfos[2].handle;
    l->goal.height = -5.0f; // never reached
    return l;
}

class GameScreenControllerTest : public ControllerTest
{
protected:
    void StartLevel(GameMode::Enum mode)
    {
        ApplyLayout(*BallLevel());
        SetChapter(1, {"L0"});
        state().levelInfo.index = 0;
        state().locationState.currentLevel = 0;
        controller->setMode(mode);
        controller->prepareForNewLevel();
        controller->startLevelWithGoals(false);
        ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    }

    float BallX() { return FindKind(ItemType::TennisBall)->pos.x; }
    float BallY() { return FindKind(ItemType::TennisBall)->pos.y; }

    // Moves the ball in set-up and marks the set-up edited, as a drop does.
    void MoveBall(float x)
    {
        gw::PhysicsObject* ball = FindKind(ItemType::TennisBall);
        // The ball's level record is found through its handle, so SetPos moves the record and the
        // physics object together.
        gw::GameItem* record = static_cast<gw::GameItem*>(world().handles.Get(ball->itemHandle));
        gw::GameItemUtils::SetPos(*record, *ball, Vec2{x, 1.5f});
        Queue(gw::Action(static_cast<gw::ActionType::Enum>(23)));
        // One frame lets the controller handle the queued action and record the edit in the undo
        // history.
        RunFrames(1);
    }
};

TEST_F(GameScreenControllerTest, StatesAreReportedAtTheFrameEndAndTheRunStartsAndStops)
{
    StartLevel(GameMode::Shared);
    EXPECT_TRUE(recorder.Heard(GameScreenState::SimulationToSetUp));
    EXPECT_EQ(GameScreenState::SetUp, recorder.states.back());
    controller->handleButtonRelease(5);
    // The state change is reported when the frame ends, so one frame must run before the recorder
    // sees SetUpToSimulation.
    RunFrames(1);
    EXPECT_EQ(GameScreenState::SetUpToSimulation, recorder.states.back());
    EXPECT_EQ(8, recorder.lastOverlay);
    ASSERT_TRUE(RunUntilState(GameScreenState::Simulation));
    // Reaching Simulation is reported only after one more frame, and by then the controller has
    // timed at least one frame.
    RunFrames(1);
    EXPECT_EQ(GameScreenState::Simulation, recorder.states.back());
    EXPECT_GT(controller->frameTimeCount(), 0);
    RunFrames(30);
    // Thirty frames, half a second, is enough for the ball to fall below its start.
    EXPECT_LT(BallY(), 1.5f);
}

TEST_F(GameScreenControllerTest, StoppingRestoresTheLayoutBeforeTheRun)
{
    StartLevel(GameMode::Shared);
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Simulation));
    RunFrames(40);
    ASSERT_LT(BallY(), 1.4f);
    controller->handleButtonRelease(5);
    // The stop restores the pre-run layout at once, before any frame runs, and the ball stays
    // there through the return to set-up.
    EXPECT_TRUE(controller->isPaused());
    EXPECT_NEAR(1.5f, BallY(), 1e-4f);
    EXPECT_NEAR(1.0f, BallX(), 1e-4f);
    ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    RunFrames(10);
    EXPECT_NEAR(1.5f, BallY(), 1e-4f);
}

TEST_F(GameScreenControllerTest, FiveStillSecondsStopTheRun)
{
    StartLevel(GameMode::Shared);
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Simulation));
    // The ball falls and comes to rest; then 5 s of stillness end the run.
    int frames = 0;
    // The 1800-frame cap, thirty seconds, keeps the loop finite if the run never stops. More than
    // 300 frames must pass because the ball has to fall and settle before five still seconds can
    // count.
    while (controller->getScreenState() == GameScreenState::Simulation && frames < 60 * 30)
    {
        controller->doFrame(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(GameScreenState::SimulationToSetUp, controller->getScreenState());
    EXPECT_TRUE(controller->isPaused());
    EXPECT_GT(frames, 5 * 60);
}

TEST_F(GameScreenControllerTest, APendingToggleInATestRunRestoresTheEditorFirst)
{
    // Unlike StartLevel, no chapter is set here. The level starts in the editor and switches to
    // TestRun only before the run.
    ApplyLayout(*BallLevel());
    state().levelInfo.index = 0;
    controller->setMode(GameMode::Editor);
    controller->prepareForNewLevel();
    controller->startLevelWithGoals(false);
    ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    controller->setMode(GameMode::TestRun);
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Simulation));
    RunFrames(5);

    // A touch on the running screen asks for the stop.
    gw::TouchUtils::Queue(controller->touches(), gw::TouchEvent{0, 1, Vec2{100.0f, 100.0f}});
    // The toggle takes two frames. The first only marks it pending; the second returns to the
    // editor, paused, with the touch queue emptied.
    RunFrames(1);
    EXPECT_TRUE(controller->isPendingToggle());
    EXPECT_EQ(GameMode::TestRun, controller->getMode());
    RunFrames(1);
    EXPECT_FALSE(controller->isPendingToggle());
    EXPECT_EQ(GameMode::Editor, controller->getMode());
    EXPECT_TRUE(controller->isPaused());
    EXPECT_NE(GameScreenState::Simulation, controller->getScreenState());
    EXPECT_EQ(0, controller->touches().count);
}

TEST_F(GameScreenControllerTest, IdleSetUpShowsTheGoalMarkersAfterFiveSeconds)
{
    StartLevel(GameMode::Chapter);
    state().visualWorldState.markerCount = 0;
    // 270 frames is 4.5 s of idle set-up with no markers. Sixty more frames reach 5.5 s, past the
    // five seconds.
    RunFrames(5 * 60 - 30);
    EXPECT_EQ(0, state().visualWorldState.markerCount);
    RunFrames(60);
    EXPECT_GE(state().visualWorldState.markerCount, 1);
}

TEST_F(GameScreenControllerTest, UndoAndRedoOnlyInSetUpAndWithinTheHistory)
{
    StartLevel(GameMode::Shared);
    MoveBall(1.2f);
    MoveBall(1.4f);
    // Two edits leave three entries, 0 to 2, with the current one at the newest.
    gw::UndoQueue& undo = controller->undoQueue();
    ASSERT_EQ(2, undo.last);
    ASSERT_EQ(2, undo.current);

    controller->handleButtonRelease(3);
    EXPECT_EQ(1, undo.current);
    EXPECT_NEAR(1.2f, BallX(), 1e-4f);
    controller->handleButtonRelease(3);
    EXPECT_EQ(0, undo.current);
    EXPECT_NEAR(1.0f, BallX(), 1e-4f);
    controller->handleButtonRelease(3); // the oldest stays
    EXPECT_EQ(0, undo.current);
    controller->handleButtonRelease(4);
    EXPECT_EQ(1, undo.current);
    EXPECT_NEAR(1.2f, BallX(), 1e-4f);

    // An edit drops the redo history.
    MoveBall(1.6f);
    EXPECT_EQ(2, undo.last);
    controller->handleButtonRelease(4);
    EXPECT_EQ(2, undo.current);
    EXPECT_NEAR(1.6f, BallX(), 1e-4f);

    // Not while the simulation runs.
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Simulation));
    controller->handleButtonRelease(3);
    EXPECT_EQ(2, undo.current);
}

TEST_F(GameScreenControllerTest, AToggleMidDragDoesNothing)
{
    StartLevel(GameMode::Shared);
    // A move waiting for a second touch counts as mid-drag, so the toggle neither starts the run
    // nor leaves set-up.
    state().touchState.mode = gw::TouchMode::MoveWaitingForSecondTouch;
    controller->handleButtonRelease(5);
    EXPECT_TRUE(controller->isPaused());
    EXPECT_EQ(GameScreenState::SetUp, controller->getScreenState());
    state().touchState.mode = gw::TouchMode::PanCamera; // an idle mode
    controller->handleButtonRelease(5);
    EXPECT_FALSE(controller->isPaused());
}

} // namespace
