// The scripted tutorial: step timing, looping, the hand's targets, the
// props it borrows, and its start and stop by the controller.

#include "ControllerFixture.h"

#include <support/PlayScene.h>
#include <support/TestContext.h>

#include <GameScreen/Tutorial.h>
#include <Simulation/GameParams.h>

#include <UI/WDScene.h>
#include <UI/WDSceneManager.h>
#include <UI/WDView.h>

#include <cmath>

namespace
{

using namespace ctltest;

using test::PlayScene;

// Fixture for the tutorial tests: it pins the four screen parameters that the hand conversions
// read, restores them afterwards, and gives chapter 0 eight level entries.
class TutorialTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Saved before they are overwritten, so TearDown can put back whatever the rest of the
        // suite expects in these globals.
        saved = {gw::GameParams::NativeScreenWidth, gw::GameParams::NativeScreenHeight};
        savedFloor = gw::GameParams::FloorHeightInPixels;
        savedFrame = gw::GameParams::LetterBoxFrameWidth;
        // The expected values below follow from these: across, x * 3.41 / 1024; up, (y - 130) *
        // 2.12459 / (768 - 130), with screen y counted from the bottom.
        gw::GameParams::NativeScreenWidth = 1024;
        gw::GameParams::NativeScreenHeight = 768;
        gw::GameParams::FloorHeightInPixels = 130.0f;
        gw::GameParams::LetterBoxFrameWidth = 0.0f;
        SetChapter(0, {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7"});
    }

    void TearDown() override
    {
        // Stop comes before the base TearDown, so a script that a test left running has its steps
        // emptied and its borrowed props returned first; ManyPiecesAndShortStacks shows Stop doing
        // both.
        gw::TutorialUtils::Stop(state().tutorialState, state());
        gw::GameParams::NativeScreenWidth = saved.first;
        gw::GameParams::NativeScreenHeight = saved.second;
        gw::GameParams::FloorHeightInPixels = savedFloor;
        gw::GameParams::LetterBoxFrameWidth = savedFrame;
        ControllerTest::TearDown();
    }

    // Builds a level of the world bound alone with one shelf in the tray.
    std::unique_ptr<gw::LevelLayout> ApplyOneShelfLevel()
    {
        // The layout is returned as well as applied, so a test can apply the same layout again
        // later.
        std::unique_ptr<gw::LevelLayout> l = test::MakeLayout({LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f})});
        l->toolboxSlotCount = 1;
        l->toolboxSlots[0] = gw::LevelLayout::ToolboxSlot{ItemType::Shelf, 1};
        ApplyLayout(*l);
        return l;
    }

    // The tray of the world: slots of kinds and amounts, closed.
    void SetTray(std::vector<std::pair<ItemType::Enum, int>> slots)
    {
        gw::Toolbox& tray = world().toolbox;
        // Clearing first makes the slots exactly the given list; slotCount then goes up once per
        // entry.
        gw::ToolboxUtils::RemoveAllSlots(tray);
        for (auto& s : slots)
            tray.slots[tray.slotCount++] = gw::ToolboxSlot(s.first, 4.0f, s.second);
        // The button sits at (990, 400) screen pixels and the strip is closed (ejectLength 0);
        // ASlotBeyondTheStrip relies on a slot in a closed strip being pointed at on this button.
        tray.buttonX = 990.0f;
        tray.buttonY = 400.0f;
        tray.ejectLength = 0.0f;
    }

    void StartLevel(int level)
    {
        // Start reads the current level, so the level is set first.
        state().locationState.currentLevel = level;
        gw::TutorialUtils::Start(state().tutorialState, state());
    }

    // Advances the running script by one frame of dt seconds.
    void Frame(float dt)
    {
        gw::TutorialUtils::Update(dt, state().tutorialState, 2, state(), actions());
    }

    // The `to` of the n-th linear move of the script.
    Vec2 LinearMoveTarget(int n)
    {
        // Walks the steps in order and counts only moves whose path is a LinearPath; the
        // post-decrement makes n = 0 return the first such target and n = 3 the fourth. On a miss
        // it records a failure and returns (-1, -1), so the calling test keeps going.
        const gw::TutorialState& t = state().tutorialState;
        for (int i = 0; i < t.steps.size(); ++i)
            if (auto* move = dynamic_cast<gw::Movestate*>(t.steps[i]))
                if (auto* line = dynamic_cast<gw::LinearPath*>(move->path))
                    if (n-- == 0)
                        return line->to;
        ADD_FAILURE() << "no such move";
        return Vec2{-1.0f, -1.0f};
    }

    std::pair<int, int> saved;
    float savedFloor = 0.0f;
    float savedFrame = 0.0f;
};

TEST_F(TutorialTest, TimedStepsEndOnTheFirstFramePastTheirTimeInstantStepsTakeOneFrame)
{
    gw::TutorialState& t = state().tutorialState;
    t.steps.add(new gw::Setposstate(Vec2{1.0f, 1.0f}));
    t.steps.add(new gw::Waitstate(1.0f));
    t.steps.add(new gw::Setimagestate(1));
    t.steps.add(new gw::Fadestate(0.5f, 0.0f, 1.0f));
    // Running is set by hand rather than through Start, so no level, tray or props take part.
    t.running = true;

    Frame(0.25f); // the position, at once
    EXPECT_EQ(1, t.step);
    EXPECT_FLOAT_EQ(1.0f, t.handPosition.x);
    for (int i = 0; i < 4; ++i)
    {
        Frame(0.25f); // 0.25 .. 1.0: not past
        EXPECT_EQ(1, t.step) << i;
    }
    Frame(0.25f); // 1.25 > 1.0
    EXPECT_EQ(2, t.step);
    Frame(0.25f);
    EXPECT_EQ(3, t.step);
    EXPECT_EQ(1, t.handImage);
    Frame(0.25f); // the fade's first frame sees one dt
    EXPECT_FLOAT_EQ(0.5f, t.handAlpha);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(1.0f, t.handAlpha);

    // Past the last step the script starts again.
    EXPECT_EQ(4, t.step);
    Frame(0.25f);
    EXPECT_EQ(1, t.step);
}

TEST_F(TutorialTest, PathsLinearAndCircular)
{
    // From (0, 0) to (3, 4) the length is 5, and with a last argument of 1 so is the duration; at
    // t = 2.5 the hand is half way, x = 1.5.
    const gw::LinearPath line(Vec2{0.0f, 0.0f}, Vec2{3.0f, 4.0f}, 1.0f);
    EXPECT_FLOAT_EQ(5.0f, line.getDuration());
    EXPECT_FLOAT_EQ(1.5f, line.path(2.5f).x);
    // A path of zero length has zero duration and stays on its point.
    const gw::LinearPath still(Vec2{1.0f, 2.0f}, Vec2{1.0f, 2.0f}, 1.0f);
    EXPECT_FLOAT_EQ(0.0f, still.getDuration());
    EXPECT_FLOAT_EQ(2.0f, still.path(0.0f).y);
    // The expected values fit a radius of 0.4 around (1, 1): angle 0 at t = 0 gives x = 1.4, and
    // -pi/2 at t = 1 gives y = 0.6.
    const gw::CircularPath arc(0.0f, 0.4f, Vec2{1.0f, 1.0f}, -1.5707964f, 1.0f);
    EXPECT_NEAR(1.4f, arc.path(0.0f).x, 1e-5f);
    EXPECT_NEAR(0.6f, arc.path(1.0f).y, 1e-5f);
}

TEST_F(TutorialTest, LevelThreesFirstShelfGoesToItsSecondPushedTarget)
{
    // Two shelves on level 3: both become controlled pieces and tutorial items, and the linear
    // moves at indices 1 and 3 are the two targets.
    SetTray({{ItemType::Shelf, 2}});
    StartLevel(3);
    const gw::TutorialState& t = state().tutorialState;
    ASSERT_TRUE(t.running);
    EXPECT_EQ(2, t.controlledCount);
    EXPECT_EQ(2, t.items.size());
    // Moves: slot, first target, slot, second target.
    EXPECT_NEAR(1.329f, LinearMoveTarget(1).x, 1e-5f);
    EXPECT_NEAR(0.335f, LinearMoveTarget(1).y, 1e-5f);
    EXPECT_NEAR(1.149f, LinearMoveTarget(3).x, 1e-5f);
    EXPECT_NEAR(1.077f, LinearMoveTarget(3).y, 1e-5f);
}

TEST_F(TutorialTest, ASlotBeyondTheStripIsPointedAtOnTheButton)
{
    SetTray({{ItemType::Shelf, 1}});
    // With the strip closed, the slot's hand point equals the button's: 990 * 3.41 / 1024 ≈ 3.2968
    // across and 270 * 2.12459 / 638 ≈ 0.8991 up.
    const Vec2 hand = gw::TutorialUtils::SlotToHand(world().toolbox, 0);
    const Vec2 button = gw::TutorialUtils::ScreenToHand(Vec2{990.0f, 400.0f});
    EXPECT_FLOAT_EQ(button.x, hand.x);
    EXPECT_FLOAT_EQ(button.y, hand.y);
    EXPECT_NEAR(990.0f * 3.41f / 1024.0f, hand.x, 1e-4f);
    EXPECT_NEAR((400.0f - 130.0f) * 2.12459f / (768.0f - 130.0f), hand.y, 1e-4f);

    // A pulled-out strip: the slot lies left of the button.
    world().toolbox.ejectLength = 300.0f;
    EXPECT_LT(gw::TutorialUtils::SlotToHand(world().toolbox, 0).x, button.x);
}

TEST_F(TutorialTest, LevelZeroPointsAtThePlayButtonOfTheGameScene)
{
    // A play scene built on a 1024 x 768 context and registered with the scene manager supplies
    // the play button that the level 0 script points at.
    test::TestContext context(1024, 768);
    PlayScene* scene = new PlayScene;
    scene->Build(&context);
    UI::SceneManager::Instance()->RegisterScene(*scene);
    StartLevel(0);
    const gw::TutorialState& t = state().tutorialState;
    ASSERT_TRUE(t.running);
    EXPECT_EQ(0, t.controlledCount);
    ASSERT_EQ(12, t.steps.size());
    // The button's centre, (220, 110 from the top) on the 1024 x 768 screen, in
    // the hand's units: 220 * 3.41 / 1024 across, (658 - 130) * 2.12459 / 638 up
    // from the floor.
    EXPECT_NEAR(0.73262f, LinearMoveTarget(0).x, 1e-4f);
    EXPECT_NEAR(1.75828f, LinearMoveTarget(0).y, 1e-4f);
}

TEST_F(TutorialTest, ManyPiecesAndShortStacksStayWithinTheProps)
{
    // Three props are already in use, so the tutorial's props begin at index 3; with twelve
    // shelves and a balloon slot only seven pieces are controlled, which brings propCount to 10.
    SetTray({{ItemType::Shelf, 12}, {ItemType::Balloon, -1}});
    state().visualWorldState.propCount = 3;
    StartLevel(1);
    gw::TutorialState& t = state().tutorialState;
    ASSERT_TRUE(t.running);
    EXPECT_EQ(7, t.controlledCount);
    EXPECT_EQ(10, state().visualWorldState.propCount);
    EXPECT_EQ(3, t.firstProp);
    // The one target goes to the first shelf, the rest to (0, 0).
    EXPECT_NEAR(0.943f, LinearMoveTarget(1).x, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, LinearMoveTarget(3).x);
    EXPECT_FLOAT_EQ(0.0f, LinearMoveTarget(3).y);
    // The whole script plays, twice, touching only its own props.
    for (int i = 0; i < 60 * 200; ++i)
        Frame(1.0f / 30.0f);
    EXPECT_TRUE(t.running);

    // Stop hands the props back: the count returns to 3, the steps are emptied and props 3 to 9
    // are inactive.
    gw::TutorialUtils::Stop(t, state());
    EXPECT_FALSE(t.running);
    EXPECT_EQ(3, state().visualWorldState.propCount);
    EXPECT_EQ(0, t.steps.size());
    for (int p = 3; p < 10; ++p)
        EXPECT_FALSE(state().visualWorldState.props[p].active) << p;
}

TEST_F(TutorialTest, ShelvesAndBooksShowCarriedOtherKindsAreHidden)
{
    SetTray({{ItemType::Book, 1}, {ItemType::Balloon, 1}});
    StartLevel(4);
    gw::TutorialState& t = state().tutorialState;
    ASSERT_EQ(2, t.controlledCount);
    // Each frame records whether the first borrowed prop is ever active with kind 3 and the second
    // with kind 1; whenever the first is, its alpha must be 0.5 and its x must match its pivot's.
    bool sawBook = false, sawHidden = false;
    // 2400 frames at 1/30 s is 80 seconds of play.
    for (int i = 0; i < 60 * 40; ++i)
    {
        Frame(1.0f / 30.0f);
        const gw::TutorialProp& book = state().visualWorldState.props[t.firstProp];
        const gw::TutorialProp& other = state().visualWorldState.props[t.firstProp + 1];
        sawBook = sawBook || (book.active && book.kind == 3);
        sawHidden = sawHidden || (other.active && other.kind == 1);
        if (book.active && book.kind == 3)
        {
            EXPECT_FLOAT_EQ(0.5f, book.alpha);
            EXPECT_FLOAT_EQ(book.position.x, book.pivot.x);
        }
    }
    EXPECT_TRUE(sawBook);
    EXPECT_TRUE(sawHidden);
}

TEST_F(TutorialTest, NoScriptOutsideTheFirstChapterOrForAnEmptyTray)
{
    struct Row
    {
        const char* what;
        int chapter;
        int level;
        int pieces;
        bool runs;
    };
    // Each row sets the chapter, tray and level, starts the tutorial and checks whether it runs;
    // the Stop after each row must bring propCount back to 0, whether the script ran or not.
    const Row rows[] = {
        {"chapter 1", 1, 1, 1, false},
        {"an empty tray on level 1", 0, 1, 0, false},
        {"level 7", 0, 7, 1, false},
        {"level 6 rotates slot 0", 0, 6, 1, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        state().locationInfo.index = r.chapter;
        SetTray({{ItemType::Shelf, r.pieces}});
        // SetTray with a count of 0 still adds a slot, so for the empty-tray row the tray is
        // emptied outright.
        if (r.pieces == 0)
            gw::ToolboxUtils::RemoveAllSlots(world().toolbox);
        StartLevel(r.level);
        EXPECT_EQ(r.runs, state().tutorialState.running);
        gw::TutorialUtils::Stop(state().tutorialState, state());
        EXPECT_EQ(0, state().visualWorldState.propCount);
    }
}

TEST_F(TutorialTest, TheControllerStartsTheTutorialWhenTheTrayHasOpened)
{
    // Through the controller: with the tutorial enabled in chapter mode, 90 frames after the level
    // starts the script must be running and past its first step.
    ApplyOneShelfLevel();
    state().levelInfo.index = 1;
    state().locationState.currentLevel = 1;
    state().tutorialEnabled = true;
    controller->setMode(GameMode::Chapter);
    controller->prepareForNewLevel();
    controller->startLevelWithGoals(false);
    RunFrames(90);
    ASSERT_TRUE(state().tutorialState.running);
    EXPECT_GT(state().tutorialState.step, 0);
    // A touch that handles an item stops it.
    state().touchState.mode = gw::TouchMode::MoveWaitingForSecondTouch;
    RunFrames(1);
    EXPECT_FALSE(state().tutorialState.running);
}

TEST_F(TutorialTest, RebuildingTheLevelFreesARunningTutorialsScript)
{
    // The tutorial is started directly, then the same layout is applied again to stand for
    // rebuilding the level.
    const std::unique_ptr<gw::LevelLayout> l = ApplyOneShelfLevel();
    state().locationInfo.index = 0;
    state().locationState.currentLevel = 1;
    gw::TutorialUtils::Start(state().tutorialState, state());
    ASSERT_TRUE(state().tutorialState.running);
    ASSERT_GT(state().tutorialState.steps.size(), 0);
    const int props = state().visualWorldState.propCount;
    ASSERT_GT(props, 0);
    // A new level (or the layout restored after a run) replaces the record:
    // the script is freed (the leak checker sees the rest) and no prop stays.
    ApplyLayout(*l);
    EXPECT_FALSE(state().tutorialState.running);
    EXPECT_EQ(state().tutorialState.steps.size(), 0);
    EXPECT_EQ(state().visualWorldState.propCount, 0);
}

} // namespace
