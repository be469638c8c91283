/*
 * Drives the game screen controller through the editor's modes on an own level with a shelf, a
 * ball and a star. StartEditor places that level in the Sandbox location in set-up, and
 * MoveBallAndSnapshot moves the ball and pushes the resulting layout onto the undo queue, so the
 * tests can watch what each mode does to the history. The tests check fixed flags in test runs,
 * the own tray's amounts, the star balance between world and tray, parking and restoring the undo
 * history around tray choice, restarts, background slides and the analytics of toggling the
 * simulation. NextLevelTest checks that PlayNextLevel refuses a next chapter level it cannot load
 * and changes nothing when it does.
 */
#include "ControllerFixture.h"

#include <GameScreen/Toolbox.h>
#include <GameScreen/UndoQueue.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameItemUtils.h>

namespace
{

using namespace ctltest;

// An own level: the world bound, a shelf, a ball and a star.
std::unique_ptr<gw::LevelLayout> OwnLevelWithStar()
{
    std::unique_ptr<gw::LevelLayout> l = test::MakeLayout({
        LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f}),
        LevelItem(ItemType::Shelf, 2, Vec2{1.0f, 0.8f}),
        LevelItem(ItemType::TennisBall, 3, Vec2{2.0f, 1.5f}),
        LevelItem(ItemType::Star, 4, Vec2{2.5f, 1.0f}),
    });
    std::strcpy(l->title, "Own");
    // A non-zero background index, so the level does not start on the default background.
    l->backgroundIndex = 3;
    return l;
}

class GameModesTest : public ControllerTest
{
protected:
    // An own level in the editor, in set-up.
    void StartEditor()
    {
        // An empty chapter, then the location is switched to the Sandbox with one own level named
        // "own0".
        SetChapter(0, {});
        state().locationInfo.index = -1;
        std::strcpy(state().locationInfo.folder, "Sandbox");
        state().locationInfo.count = 1;
        std::strcpy(state().locationInfo.levels[0], "own0");
        StartOwnLevel(*OwnLevelWithStar());
    }

    // Counts the physics objects carrying the Fixed flag, the world bound included.
    int FixedCount()
    {
        int n = 0;
        for (int i = 0; i < world().objects.count; ++i)
            n += (world().objects.objects[i].flags & gw::PhysicsObjectFlags::Fixed) ? 1 : 0;
        return n;
    }

    // Moves the ball and records the layout as the next undo snapshot.
    void MoveBallAndSnapshot(float x)
    {
        // The ball is moved through both its game item record and its physics object. The full
        // layout is then read back from the state and added, so each call advances the queue's
        // current index by one.
        gw::PhysicsObject* ball = FindKind(ItemType::TennisBall);
        ASSERT_NE(nullptr, ball);
        gw::GameItem* record = static_cast<gw::GameItem*>(world().handles.Get(ball->itemHandle));
        gw::GameItemUtils::SetPos(*record, *ball, Vec2{x, 1.5f});
        std::unique_ptr<gw::LevelLayout> l(new gw::LevelLayout());
        gw::LevelLayoutUtils::Get(*l, state());
        gw::UndoQueueUtils::Add(controller->undoQueue(), *l);
    }
};

TEST_F(GameModesTest, TestRunFixesAndEditorFrees)
{
    StartEditor();
    EXPECT_EQ(&controller->ownToolbox(), controller->activeToolbox());
    EXPECT_EQ(0, FixedCount());
    controller->setMode(GameMode::TestRun);
    // In a test run every object is fixed; back in the editor none is.
    EXPECT_EQ(world().objects.count, FixedCount());
    EXPECT_EQ(&controller->ownToolbox(), controller->activeToolbox());
    EXPECT_EQ(GameMode::TestRun, state().mode);
    controller->setMode(GameMode::Editor);
    EXPECT_EQ(0, FixedCount());
}

TEST_F(GameModesTest, TheOwnTrayOffersWhatTheWorldHasRoomFor)
{
    // Every kind except 0 is unlocked, so the tray amounts depend only on the level.
    for (int kind = 1; kind < ItemType::Count; ++kind)
        state().progress.items[kind].unlocked = true;
    StartEditor();
    const gw::Toolbox& tray = controller->ownToolbox();
    auto amount = [&](ItemType::Enum kind) {
        const int slot = gw::ToolboxUtils::GetSlotIndexForType(kind, tray);
        // A kind without a slot in the tray counts as 0.
        return slot < 0 ? 0 : tray.slots[slot].amount;
    };
    // The level holds one shelf and no balloon, and the two amounts differ by one. The star's 2 is
    // three minus the one star in the level.
    EXPECT_EQ(31, amount(ItemType::Shelf));
    EXPECT_EQ(32, amount(ItemType::Balloon));
    EXPECT_EQ(2, amount(ItemType::Star));
}

TEST_F(GameModesTest, RebuildingInTheEditorKeepsThreeStarsBetweenWorldAndTray)
{
    StartEditor();
    auto trayStars = [&]() {
        const gw::Toolbox& tray = controller->ownToolbox();
        const int slot = gw::ToolboxUtils::GetSlotIndexForType(ItemType::Star, tray);
        return slot < 0 ? 0 : tray.slots[slot].amount;
    };
    ASSERT_EQ(2, trayStars());
    const struct
    {
        int stars;
        int tray;
    } rows[] = {{0, 3}, {3, 0}, {1, 2}};
    for (const auto& r : rows)
    {
        std::unique_ptr<gw::LevelLayout> l = OwnLevelWithStar();
        // The star is the fourth item, so cutting the count to 3 drops it before stars are added
        // back at ids 10 and up.
        l->itemCount = 3; // without the star
        for (int i = 0; i < r.stars; ++i)
            l->itemInfos[l->itemCount++] = LevelItem(ItemType::Star, 10 + i, Vec2{0.5f + 0.5f * i, 1.8f});
        // Restoring the state must not touch the level's title.
        const int titleBefore = std::strlen(state().levelInfo.title);
        controller->restoreGameState(*l, gw::PhysicsMode::Setup);
        EXPECT_EQ(r.tray, trayStars()) << r.stars;
        EXPECT_EQ(r.stars, CountKind(ItemType::Star));
        EXPECT_EQ(titleBefore, static_cast<int>(std::strlen(state().levelInfo.title)));
    }
}

TEST_F(GameModesTest, TrayChoiceParksTheUndoHistoryAndButtonEightBringsItBack)
{
    StartEditor();
    MoveBallAndSnapshot(1.5f);
    MoveBallAndSnapshot(1.7f);
    // The queue is copied by value, so its indices can be compared after tray choice rewrites the
    // live queue.
    const gw::UndoQueue before = controller->undoQueue();
    ASSERT_EQ(2, before.current);

    controller->setMode(GameMode::TrayChoice);
    EXPECT_EQ(0, controller->undoQueue().last);
    EXPECT_EQ(0, controller->undoQueue().current);
    // Tray choice lists every world object and starts with nothing removed. It swaps in the
    // world's empty toolbox and fixes the objects.
    EXPECT_EQ(world().objects.count, controller->trayChoiceObjects().size());
    EXPECT_EQ(0, controller->trayChoiceRemoved().size());
    EXPECT_EQ(&world().toolbox, controller->activeToolbox());
    EXPECT_EQ(0, world().toolbox.slotCount);
    EXPECT_TRUE(FindKind(ItemType::Star)->flags & gw::PhysicsObjectFlags::Fixed);

    // Button 8 brings back the parked history unchanged and leaves for the editor menu.
    controller->handleButtonRelease(8);
    EXPECT_EQ(before.last, controller->undoQueue().last);
    EXPECT_EQ(before.current, controller->undoQueue().current);
    EXPECT_EQ(gw::GameScreenState::EditorMenu, controller->getScreenState());
}

TEST_F(GameModesTest, LeavingTheTrayChoiceUndoesItsStepsOnlyInSetUp)
{
    struct Row
    {
        const char* what;
        bool inSetUp;
        float ballAfter;
    };
    // In set-up, leaving tray choice puts the ball back at its built x of 2.0. After the level
    // menu state it stays at the 1.2 it was moved to, and in both cases the undo queue resets to
    // -1.
    const Row rows[] = {{"in set-up the world returns", true, 2.0f}, {"elsewhere only the queues reset", false, 1.2f}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        StartEditor();
        controller->setMode(GameMode::TrayChoice);
        MoveBallAndSnapshot(1.2f);
        if (!r.inSetUp)
            controller->setLevelMenuState();
        controller->setMode(GameMode::Editor);
        EXPECT_EQ(-1, controller->undoQueue().last);
        EXPECT_EQ(-1, controller->undoQueue().current);
        EXPECT_EQ(0, FixedCount());
        EXPECT_EQ(&controller->ownToolbox(), controller->activeToolbox());
        EXPECT_NEAR(r.ballAfter, FindKind(ItemType::TennisBall)->pos.x, 1e-4f);
    }
}

TEST_F(GameModesTest, RestartInTheEditorLeavesOnlyTheWorldBound)
{
    StartEditor();
    MoveBallAndSnapshot(1.5f);
    ASSERT_EQ(1, controller->undoQueue().current);
    // After one snapshot, a restart keeps only the world bound and an empty toolbox. The queue
    // then stands at current 0 and last 1, and no overlay is recorded.
    controller->restartLevel(false);
    ASSERT_EQ(1, world().objects.count);
    EXPECT_EQ(ItemType::WorldBound, world().objects.objects[0].kind);
    EXPECT_EQ(0, world().toolbox.slotCount);
    EXPECT_EQ(0, controller->undoQueue().current);
    EXPECT_EQ(1, controller->undoQueue().last);
    EXPECT_EQ(-1, recorder.lastOverlay);
}

TEST_F(GameModesTest, BackgroundChangeLoadsTheTwoDigitNameAndSlides)
{
    struct Row
    {
        int index;
        const char* name;
    };
    // The index is zero-padded to two digits: 7 gives "07" while 12 stays "12".
    const Row rows[] = {{0, "Game/LocationBackgrounds/LocationBackground00"},
                        {7, "Game/LocationBackgrounds/LocationBackground07"},
                        {12, "Game/LocationBackgrounds/LocationBackground12"}};
    for (const Row& r : rows)
        EXPECT_EQ(std::string(r.name), GameScreenControllerUtils::BackgroundName(r.index).c_str());

    StartEditor();
    // tested is set beforehand so the test can see the background change clear it.
    state().levelInfo.tested = true;
    const int before = resources->backgroundIndex;
    state().levelInfo.backgroundIndex = 5;
    // The new index becomes current and the old one becomes previous. The slide starts from 1024.
    controller->backgroundChanged(1);
    EXPECT_EQ(5, resources->backgroundIndex);
    EXPECT_EQ(before, resources->previousBackgroundIndex);
    EXPECT_TRUE(controller->transitions().background.active);
    EXPECT_FLOAT_EQ(1024.0f, controller->transitions().background.from);
    EXPECT_FALSE(state().levelInfo.tested);
}

TEST_F(GameModesTest, ToggleStartsAndStopsWithAnalyticsByMode)
{
    struct Row
    {
        GameMode::Enum mode;
        const char* event; // null: none
    };
    // Shared and Solution modes each send one event whose text contains the given name, and the
    // editor sends none.
    const Row rows[] = {{GameMode::Shared, "Activate WoW Level"},
                        {GameMode::Solution, "Play Friend Solution"},
                        {GameMode::Editor, nullptr}};
    for (const Row& r : rows)
    {
        StartEditor();
        controller->setMode(r.mode);
        // Only the events from the toggle are counted, not those from StartEditor or setMode.
        events.clear();
        controller->toggleSimulation();
        EXPECT_FALSE(controller->isPaused());
        EXPECT_EQ(gw::GameScreenState::SetUpToSimulation, controller->getScreenState());
        EXPECT_EQ(r.event ? 1u : 0u, events.size()) << r.mode;
        if (r.event && !events.empty())
        {
            EXPECT_NE(std::string::npos, events[0].find(r.event));
        }
        controller->toggleSimulation();
        EXPECT_TRUE(controller->isPaused());
        EXPECT_EQ(gw::GameScreenState::SimulationToSetUp, controller->getScreenState());
        // The mode goes back to Editor before the next row's StartEditor.
        controller->setMode(GameMode::Editor);
    }
}

} // namespace

namespace
{

using namespace ctltest;

class NextLevelTest : public ControllerTest
{
};

TEST_F(NextLevelTest, PlayNextLevelChangesNothingWithoutAReadableNextLevel)
{
    // Chapter 1 lists four levels: L0 and L3 are written readable, L1 gets the fuzz file and L2 is
    // never written.
    SetChapter(1, {"L0", "L1", "L2", "L3"});
    std::unique_ptr<gw::LevelLayout> level = OwnLevelWithStar();
    WriteChapterLevel(1, "L0", *level);
    WriteChapterLevel(1, "L3", *level);
    // L1 holds 126 items and no return area; L2 is missing.
    const std::string full = storetest::ReadFile(std::string(ZO_TEST_DATA_DIR) +
                                                 "/fuzz/level_file/table_126_items_no_return_area.plist");
    ASSERT_FALSE(full.empty());
    // The fuzz level is stored enciphered under the bundle's Levels folder for chapter 1, next to
    // the readable levels.
    storetest::WriteFile(bundle + "/Levels/" + gw::LocationFolders[1] + "/L1.plist", storetest::Encipher(full));
    LoadChapterLevel(0);
    controller->setMode(GameMode::Chapter);
    controller->playNewLevel();
    RunFrames(5);

    struct Row
    {
        const char* what;
        int current;
    };
    // From index 0 the next level is the unreadable L1, from 1 it is the missing L2, and from 3
    // there is nothing past the four-level list.
    const Row rows[] = {{"126 items without the return area", 0}, {"a missing file", 1}, {"past the list", 3}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        state().locationState.currentLevel = r.current;
        const int objects = world().objects.count;
        const int index = state().levelInfo.index;
        events.clear();
        // A refused next level keeps the current index, the world's objects and the level index,
        // and sends no start event.
        EXPECT_FALSE(controller->PlayNextLevel());
        EXPECT_EQ(r.current, state().locationState.currentLevel);
        EXPECT_EQ(objects, world().objects.count);
        EXPECT_EQ(index, state().levelInfo.index);
        EXPECT_TRUE(Events("Start Chapter Level").empty());
    }

    // From index 2 the next level is the readable L3. Playing it advances to 3, sends one start
    // event and shows the goals.
    state().locationState.currentLevel = 2;
    EXPECT_TRUE(controller->PlayNextLevel());
    EXPECT_EQ(3, state().locationState.currentLevel);
    EXPECT_EQ(1u, Events("Start Chapter Level").size());
    EXPECT_EQ(gw::GameScreenState::ShowGoals, controller->getScreenState());
}

} // namespace
