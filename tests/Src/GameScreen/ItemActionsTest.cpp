/*
 * Exercises the game controller's handling of item actions in set-up: taking pieces from the tray,
 * the per-kind and object limits, partners that come with a piece, bad drops animated away,
 * returns to the tray, the tray choice untying and retying hooks, the popped-balloon point, flips,
 * the tray's fling glide, and fixed-item highlights and variants. ItemActionsTest builds on
 * ControllerTest with a few helpers. StartSharedLevel loads a tray layout and runs the controller
 * to SetUp, and every case calls it (or the same steps) before AddObject, because AddObject writes
 * into the loaded world. Process queues one action and has the controller handle it at once, so
 * each expectation reads the state right after that action.
 */
#include "ControllerFixture.h"

#include <GameScreen/Toolbox.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameItemUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>

#include <UI/WDSceneManager.h>

#include <cmath>

namespace
{

using namespace ctltest;
using gw::Action;
using gw::ActionType;

// A level of the given tray on the floor of the world bound.
std::unique_ptr<gw::LevelLayout> TrayLevel(std::vector<std::pair<int, int>> slots)
{
    // The layout's only item is the world bound; each (type, amount) pair becomes one toolbox slot
    // in the given order, and an empty list gives a level whose tray has no slots.
    std::unique_ptr<gw::LevelLayout> l = test::MakeLayout({LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f})});
    l->toolboxSlotCount = static_cast<int>(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        l->toolboxSlots[i] = gw::LevelLayout::ToolboxSlot{slots[i].first, slots[i].second};
    return l;
}

class ItemActionsTest : public ControllerTest
{
protected:
    // A downloaded level of the tray, in set-up.
    void StartSharedLevel(std::vector<std::pair<int, int>> slots)
    {
        // The mode is set before prepareForNewLevel and startLevelWithGoals. ASSERT_TRUE inside
        // this void helper only returns from the helper, so a level that never reaches SetUp still
        // lets the calling case go on, with this failure recorded.
        ApplyLayout(*TrayLevel(slots));
        controller->setMode(GameMode::Shared);
        controller->prepareForNewLevel();
        controller->startLevelWithGoals(false);
        ASSERT_TRUE(RunUntilState(gw::GameScreenState::SetUp));
    }

    gw::PhysicsObject& AddObject(ItemType::Enum kind, Vec2 at, bool fixed = false)
    {
        // The record is created first and its physics object looked up from it; the bodies are
        // built in Setup mode, as for pieces being arranged before a run.
        gw::GameItem* record = gw::WorldStateUtils::AddNewItem(world(), kind, at, 0.0f, false);
        gw::PhysicsObject& object = gw::WorldStateUtils::GetObject(world(), *record);
        gw::PhysicsObjectUtils::CreatePhysics(object, *world().physicsWorld, world().handles, gw::PhysicsMode::Setup);
        // Fixed is set only after the bodies exist, so CreatePhysics builds the object as a
        // movable piece and only its flag marks it as a level item.
        if (fixed)
            object.flags |= gw::PhysicsObjectFlags::Fixed;
        return object;
    }

    int TrayAmount(ItemType::Enum kind)
    {
        // Linear search that returns the amount of the first slot of that kind; a kind with no
        // slot and a slot emptied to zero both read as 0.
        const gw::Toolbox& tray = world().toolbox;
        for (int i = 0; i < tray.slotCount; ++i)
            if (tray.slots[i].type == kind)
                return tray.slots[i].amount;
        return 0;
    }

    void Process(const Action& action)
    {
        // The action is handled in the same call, without running any frames, so timed effects
        // such as animations still need RunFrames afterwards.
        Queue(action);
        controller->processActions(actions());
    }
};

TEST_F(ItemActionsTest, TakenPieceComesSmallIntoTheDragAndTheTrayGivesItUp)
{
    StartSharedLevel({{ItemType::Shelf, 2}});
    const int objectsBefore = world().objects.count;
    const int disabledBefore = recorder.disabled;
    TakeFromTray(ItemType::Shelf, Vec2{1.5f, 1.0f});

    gw::PhysicsObject* shelf = FindKind(ItemType::Shelf);
    ASSERT_NE(nullptr, shelf);
    // A take adds exactly one object for a shelf, shown at 0.6 scale at the touch point while it
    // is dragged.
    EXPECT_EQ(objectsBefore + 1, world().objects.count);
    EXPECT_FLOAT_EQ(0.6f, shelf->scale.x);
    EXPECT_FLOAT_EQ(0.6f, shelf->scale.y);
    EXPECT_FLOAT_EQ(1.5f, shelf->pos.x);
    EXPECT_FALSE(shelf->flags & gw::PhysicsObjectFlags::Fixed);
    EXPECT_EQ(gw::TouchMode::MoveWaitingForSecondTouch, state().touchState.mode);
    EXPECT_EQ(shelf->index, state().touchState.objectIndex);
    EXPECT_EQ(shelf->itemHandle.value, controller->activeItem().value);
    EXPECT_TRUE(controller->isAddingOrRemovingItems());
    EXPECT_TRUE(controller->isSnapping());
    EXPECT_EQ(1, TrayAmount(ItemType::Shelf));
    // Taking from the tray disables the recorder once; the count is compared with its value before
    // the take rather than with a fixed number.
    EXPECT_EQ(disabledBefore + 1, recorder.disabled);
    const gw::SoundRequest* sound = audio.recentRequest(0);
    ASSERT_NE(nullptr, sound);
    EXPECT_EQ(5, sound->id);
    EXPECT_FLOAT_EQ(0.2f, sound->volume);

    // The drop ends the handling: full size, no longer adding, edited.
    Process(Action(ActionType::EndManipulation, shelf->itemHandle));
    // FindKind is called again so the checks read whatever object holds the shelf after the drop
    // has been handled.
    shelf = FindKind(ItemType::Shelf);
    ASSERT_NE(nullptr, shelf);
    EXPECT_FLOAT_EQ(1.0f, shelf->scale.y);
    EXPECT_FALSE(controller->isAddingOrRemovingItems());
    EXPECT_TRUE(controller->isEdited());
    EXPECT_EQ(9, audio.recentRequest(0)->id);
}

TEST_F(ItemActionsTest, TakesBeyondTheLimitsAreRefusedWithWorldAndTrayUnchanged)
{
    struct Row
    {
        const char* what;
        ItemType::Enum filler; // kind of the items added first
        int fillers;           // how many
        ItemType::Enum taken;
        bool refused;
    };
    // Each pair of rows differs by one filler, so the accepted and refused takes bracket one
    // limit: 31 shelves already placed allow another shelf, 32 do not. The truck rows need one
    // filler fewer than the shelf rows for the same refusal (122 accepted, 123 refused), because a
    // truck takes two objects.
    const Row rows[] = {
        {"the 32nd shelf", ItemType::Shelf, 31, ItemType::Shelf, false},
        {"the 33rd shelf", ItemType::Shelf, 32, ItemType::Shelf, true},
        {"the 126th object", ItemType::None, 123, ItemType::Shelf, false},
        {"the 127th object", ItemType::None, 124, ItemType::Shelf, true},
        {"a truck as objects 125 and 126", ItemType::None, 122, ItemType::Truck, false},
        {"a truck as objects 126 and 127", ItemType::None, 123, ItemType::Truck, true},
    };
    // When the filler kind is None the fillers cycle through these five kinds with i % 5, so the
    // object limit is reached without coming near the shelf limit.
    const ItemType::Enum mix[] = {ItemType::TennisBall, ItemType::SmallBox, ItemType::MediumBox, ItemType::Book,
                                  ItemType::SoccerBall};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        // Each row starts a fresh level, so fillers from an earlier row never count towards the
        // next one; the tray always holds 3 shelves and 2 trucks.
        StartSharedLevel({{ItemType::Shelf, 3}, {ItemType::Truck, 2}});
        for (int i = 0; i < r.fillers; ++i)
            AddObject(r.filler != ItemType::None ? r.filler : mix[i % 5],
                      Vec2{0.1f + 0.025f * static_cast<float>(i), 1.0f}, true);
        const int objects = world().objects.count;
        const gw::Toolbox trayBefore = world().toolbox;
        TakeFromTray(r.taken, Vec2{2.0f, 1.0f});
        if (r.refused)
        {
            EXPECT_EQ(objects, world().objects.count);
            EXPECT_EQ(gw::TouchMode::Idle, state().touchState.mode);
            EXPECT_EQ(-1, state().touchState.objectIndex);
            EXPECT_FALSE(controller->isAddingOrRemovingItems());
            // A refusal must leave the whole Toolbox byte-for-byte as it was, not just the amount
            // of the taken kind.
            EXPECT_EQ(0, std::memcmp(&trayBefore, &world().toolbox, sizeof(gw::Toolbox)));
        }
        else
        {
            EXPECT_GT(world().objects.count, objects);
            EXPECT_LE(world().objects.count, 128);
            EXPECT_TRUE(controller->isAddingOrRemovingItems());
        }
        // Lets go of an accepted piece before the next row starts its level.
        controller->releaseHeldItems();
    }
}

TEST_F(ItemActionsTest, TrayPiecesBringTheirPartners)
{
    // A trapdoor comes with its lever, a truck with its controller.
    StartSharedLevel({{ItemType::Trapdoor, 1}, {ItemType::Truck, 1}});
    TakeFromTray(ItemType::Trapdoor, Vec2{1.0f, 1.0f});
    gw::PhysicsObject* trapdoor = FindKind(ItemType::Trapdoor);
    ASSERT_NE(nullptr, trapdoor);
    // The partner is counted only once the first drag has ended.
    Process(Action(ActionType::EndManipulation, trapdoor->itemHandle));
    EXPECT_EQ(1, CountKind(ItemType::TrapdoorLever));

    TakeFromTray(ItemType::Truck, Vec2{2.0f, 1.0f});
    gw::PhysicsObject* truck = FindKind(ItemType::Truck);
    ASSERT_NE(nullptr, truck);
    Process(Action(ActionType::EndManipulation, truck->itemHandle));
    EXPECT_EQ(1, CountKind(ItemType::RadioController));
}

TEST_F(ItemActionsTest, BadDropsFlyAwayNewPiecesBackIntoTheTray)
{
    StartSharedLevel({{ItemType::Shelf, 2}});
    TakeFromTray(ItemType::Shelf, Vec2{1.5f, 1.0f});
    gw::PhysicsObject* shelf = FindKind(ItemType::Shelf);
    ASSERT_NE(nullptr, shelf);
    ASSERT_EQ(1, TrayAmount(ItemType::Shelf));
    // The dragging aid found the place bad; the piece never had a good one.
    controller->ghostPlacement().active = true;
    Process(Action(ActionType::EndManipulation, shelf->itemHandle));
    // The finger has lifted: the touch handler is idle again.
    state().touchState.mode = gw::TouchMode::Idle;
    state().touchState.objectIndex = -1;
    EXPECT_EQ(gw::GhostAnimationState::Running, controller->ghostAnimation().state);
    // With no good place to return to, the ghost flies to the piece's own x (1.5) and just below
    // the floor (y = -0.1).
    EXPECT_FLOAT_EQ(-0.1f, controller->ghostAnimation().to.y);
    EXPECT_FLOAT_EQ(1.5f, controller->ghostAnimation().to.x);

    // After the animation the piece is gone and the tray's shelf amount is back from 1 to 2.
    RunFrames(60);
    EXPECT_EQ(nullptr, FindKind(ItemType::Shelf));
    EXPECT_EQ(2, TrayAmount(ItemType::Shelf));
    EXPECT_FALSE(controller->isAddingOrRemovingItems());
    EXPECT_EQ(gw::TouchMode::Idle, state().touchState.mode);
}

TEST_F(ItemActionsTest, BadDropsFlyAwayMovedItemsBackToTheirLastGoodPlace)
{
    StartSharedLevel({});
    gw::PhysicsObject& placed = AddObject(ItemType::Shelf, Vec2{1.0f, 0.8f});
    const gw::Handle handle = placed.itemHandle;
    Process(Action(ActionType::SelectItem, handle));
    Process(Action(ActionType::StartManipulation, handle));
    // StartManipulation saves the piece's current place (1.0, 0.8) as its good state.
    ASSERT_TRUE(controller->ghostPlacement().hasGoodState);
    // The finger carried it somewhere it may not stay.
    gw::GameItem* record = static_cast<gw::GameItem*>(world().handles.Get(handle));
    gw::PhysicsObject& object = gw::WorldStateUtils::GetObject(world(), *record);
    // SetPos moves the record and its physics object together, as a drag would.
    gw::GameItemUtils::SetPos(*record, object, Vec2{2.5f, 1.5f});
    controller->ghostPlacement().active = true;
    Process(Action(ActionType::EndManipulation, handle));
    // Unlike a new piece, a moved item's ghost targets its saved good place rather than a point
    // below the floor.
    EXPECT_FLOAT_EQ(1.0f, controller->ghostAnimation().to.x);
    EXPECT_FLOAT_EQ(0.8f, controller->ghostAnimation().to.y);

    RunFrames(60);
    gw::PhysicsObject* shelf = FindKind(ItemType::Shelf);
    ASSERT_NE(nullptr, shelf);
    EXPECT_NEAR(1.0f, shelf->pos.x, 1e-4f);
    EXPECT_NEAR(0.8f, shelf->pos.y, 1e-4f);
    EXPECT_EQ(gw::GhostAnimationState::Idle, controller->ghostAnimation().state);
}

// The held item and the place saved for it change together: selecting
// another item puts the first back at its own last good place, and letting
// go of the second never gives it the first one's place or settings,
// whatever the two kinds.
TEST_F(ItemActionsTest, SelectingAnotherItemLetsTheHeldOneGoBackToItsOwnPlace)
{
    // Runs once with a second item of the same kind as the first and once with a different kind.
    for (ItemType::Enum secondKind : {ItemType::Shelf, ItemType::Balloon})
    {
        SCOPED_TRACE(secondKind);
        StartSharedLevel({});
        const gw::Handle first = AddObject(ItemType::Shelf, Vec2{1.0f, 0.8f}).itemHandle;
        const gw::Handle second = AddObject(secondKind, Vec2{2.0f, 0.8f}).itemHandle;
        Process(Action(ActionType::SelectItem, first));
        Process(Action(ActionType::StartManipulation, first));
        ASSERT_TRUE(controller->ghostPlacement().hasGoodState);
        // The finger carried it somewhere it may not stay.
        gw::GameItem* record = static_cast<gw::GameItem*>(world().handles.Get(first));
        gw::GameItemUtils::SetPos(*record, gw::WorldStateUtils::GetObject(world(), *record), Vec2{2.5f, 1.5f});
        controller->ghostPlacement().active = true;

        // The first item is still marked bad (active) when the second is selected.
        Process(Action(ActionType::SelectItem, second));
        EXPECT_EQ(second.value, controller->activeItem().value);
        EXPECT_FALSE(controller->ghostPlacement().active);
        EXPECT_FALSE(controller->ghostPlacement().hasGoodState);
        gw::GameItem* firstRecord = static_cast<gw::GameItem*>(world().handles.Get(first));
        ASSERT_NE(nullptr, firstRecord);
        const gw::PhysicsObject& firstObject = gw::WorldStateUtils::GetObject(world(), *firstRecord);
        // The first item is back at its saved place right after the selection, with no frames run.
        EXPECT_NEAR(1.0f, firstObject.pos.x, 1e-4f);
        EXPECT_NEAR(0.8f, firstObject.pos.y, 1e-4f);

        // Letting go (as the pause menu does) leaves the second where it is.
        controller->releaseHeldItems();
        RunFrames(2);
        gw::GameItem* secondRecord = static_cast<gw::GameItem*>(world().handles.Get(second));
        ASSERT_NE(nullptr, secondRecord);
        const gw::PhysicsObject& secondObject = gw::WorldStateUtils::GetObject(world(), *secondRecord);
        // The 0.05 m tolerance allows a little settling but rules out the second item taking the
        // first's saved place at x = 1.0.
        EXPECT_NEAR(2.0f, secondObject.pos.x, 0.05f);
        EXPECT_EQ(secondKind, secondObject.kind);
    }
}

// A world that is replaced (undo, redo, a new level) takes what was held
// with it: nothing saved for an item of the old world is applied to the new.
TEST_F(ItemActionsTest, ANewLevelDropsTheHeldItemWithItsSavedPlace)
{
    StartSharedLevel({});
    const gw::Handle shelf = AddObject(ItemType::Shelf, Vec2{1.0f, 0.8f}).itemHandle;
    Process(Action(ActionType::SelectItem, shelf));
    Process(Action(ActionType::StartManipulation, shelf));
    ASSERT_TRUE(controller->ghostPlacement().hasGoodState);
    // prepareForNewLevel is called while the shelf is still held and its good place is saved.
    controller->prepareForNewLevel();
    EXPECT_FALSE(controller->ghostPlacement().hasGoodState);
    // An all-ones handle value means no item is active.
    EXPECT_EQ(0xFFFFFFFFu, controller->activeItem().value);
    // These two calls carry no expectation; they only have to run without acting on the old
    // world's item.
    controller->releaseHeldItems();
    RunFrames(2);
}

TEST_F(ItemActionsTest, RemovedPiecesReturnToTheTrayLevelItemsDoNot)
{
    StartSharedLevel({{ItemType::Shelf, 1}});
    gw::PhysicsObject& fixedBox = AddObject(ItemType::SmallBox, Vec2{2.0f, 0.5f}, true);
    const gw::Handle box = fixedBox.itemHandle;
    gw::PhysicsObject& free = AddObject(ItemType::Shelf, Vec2{1.0f, 0.5f});
    const gw::Handle shelf = free.itemHandle;
    const struct
    {
        gw::Handle handle;
        ItemType::Enum kind;
        int trayAfter;
    } rows[] = {{shelf, ItemType::Shelf, 2}, {box, ItemType::SmallBox, 0}};
    for (const auto& r : rows)
    {
        Process(Action(ActionType::SelectItem, r.handle));
        Process(Action(ActionType::ReturnToTray, r.handle));
        EXPECT_TRUE(controller->isAddingOrRemovingItems());
        // The return starts a timed removal: the flag stays set until the 30 frames have run.
        EXPECT_EQ(6, audio.recentRequest(0)->id);
        RunFrames(30);
        EXPECT_FALSE(controller->isAddingOrRemovingItems());
        EXPECT_EQ(r.trayAfter, TrayAmount(r.kind)) << r.kind;
        EXPECT_EQ(nullptr, FindKind(r.kind)) << r.kind;
    }
}

TEST_F(ItemActionsTest, InTheTrayChoiceAStarDroppedOnTheTrayStaysALevelItem)
{
    StartSharedLevel({});
    // The star is added in Editor mode, then the tray choice is entered with it already in the
    // world.
    controller->setMode(GameMode::Editor);
    gw::PhysicsObject& star = AddObject(ItemType::Star, Vec2{1.0f, 1.0f});
    const gw::Handle handle = star.itemHandle;
    controller->setMode(GameMode::TrayChoice);
    Process(Action(ActionType::SelectItem, handle));
    Process(Action(ActionType::ReturnToTray, handle));
    // A star in the tray choice is never removed: no removal starts, it stays in the world and
    // nothing is recorded as removed.
    EXPECT_FALSE(controller->isAddingOrRemovingItems());
    RunFrames(30);
    EXPECT_NE(nullptr, FindKind(ItemType::Star));
    EXPECT_EQ(0, controller->trayChoiceRemoved().size());

    // Any other piece goes into the tray, and comes back out of it.
    gw::PhysicsObject& shelf = AddObject(ItemType::Shelf, Vec2{2.0f, 1.0f});
    const gw::Handle shelfHandle = shelf.itemHandle;
    // The same Editor-then-TrayChoice round trip the star had, now with the shelf in the world.
    controller->setMode(GameMode::Editor);
    controller->setMode(GameMode::TrayChoice);
    Process(Action(ActionType::SelectItem, shelfHandle));
    Process(Action(ActionType::ReturnToTray, shelfHandle));
    RunFrames(30);
    EXPECT_EQ(nullptr, FindKind(ItemType::Shelf));
    ASSERT_EQ(1, controller->trayChoiceRemoved().size());
    EXPECT_EQ(1, TrayAmount(ItemType::Shelf));
    TakeFromTray(ItemType::Shelf, Vec2{2.0f, 1.0f});
    // Taking the piece back out of the tray empties the removed list again and uses up the tray's
    // shelf.
    EXPECT_EQ(0, controller->trayChoiceRemoved().size());
    EXPECT_NE(nullptr, FindKind(ItemType::Shelf));
    EXPECT_EQ(0, TrayAmount(ItemType::Shelf));
}

TEST_F(ItemActionsTest, TheTrayChoiceUntiesWhatGoesIntoTheTrayAndTiesItAgainWhenItComesBack)
{
    // Two hooks tied to each other, a ball, a box and a soccer ball.
    ApplyLayout(*leveltest::BuildableLayout());
    controller->setMode(GameMode::Editor);
    controller->prepareForNewLevel();
    controller->startLevelWithGoals(false);
    ASSERT_TRUE(RunUntilState(gw::GameScreenState::SetUp));
    controller->setMode(GameMode::TrayChoice);
    // Snapshots the running state into a layout and counts attachment points whose state is 2. A
    // tie is seen from both of its ends, so the two hooks tied to each other count 2, and every
    // such point must name a hook as its partner.
    auto tiedPoints = [&]() {
        std::unique_ptr<gw::LevelLayout> l(new gw::LevelLayout());
        gw::LevelLayoutUtils::Get(*l, state());
        int tied = 0;
        for (int i = 0; i < l->itemCount; ++i)
            for (int a = 0; a < l->itemInfos[i].attachmentCount; ++a)
                if (l->itemInfos[i].attachments[a].state == 2)
                {
                    ++tied;
                    const int other = l->itemInfos[i].attachments[a].objectIndex;
                    EXPECT_EQ(ItemType::Hook, l->itemInfos[other].type);
                }
        return tied;
    };
    ASSERT_EQ(2, tiedPoints());
    const int objects = world().objects.count;

    // The second hook goes into the tray: the first is untied, the box and
    // the ball after it keep their places in the list.
    gw::PhysicsObject* second = nullptr;
    // The loop keeps the last hook in list order, the one called the second hook.
    for (int i = 0; i < world().objects.count; ++i)
        if (world().objects.objects[i].kind == ItemType::Hook)
            second = &world().objects.objects[i];
    ASSERT_NE(nullptr, second);
    const gw::Handle hook = second->itemHandle;
    Process(Action(ActionType::SelectItem, hook));
    Process(Action(ActionType::ReturnToTray, hook));
    RunFrames(30);
    // Removing the hook takes exactly one object out and unties both ends, so the tie count drops
    // from 2 to 0.
    EXPECT_EQ(objects - 1, world().objects.count);
    EXPECT_EQ(1, CountKind(ItemType::Hook));
    EXPECT_EQ(0, tiedPoints());
    EXPECT_EQ(1, TrayAmount(ItemType::Hook));
    ASSERT_EQ(1, controller->trayChoiceRemoved().size());
    EXPECT_EQ(hook.value, controller->trayChoiceRemoved()[0].value);

    // Taken back, it is tied again as in the level.
    TakeFromTray(ItemType::Hook, Vec2{1.0f, 1.9f});
    EXPECT_EQ(objects, world().objects.count);
    EXPECT_EQ(2, tiedPoints());
    EXPECT_EQ(0, TrayAmount(ItemType::Hook));
}

TEST_F(ItemActionsTest, APoppedBalloonSetsThePoppedPointOncePerRun)
{
    std::unique_ptr<gw::LevelLayout> level = TrayLevel({});
    // itemCount is raised from the world bound alone to 2 so the balloon in slot 1 is part of the
    // level.
    level->itemCount = 2;
    level->itemInfos[1] = LevelItem(ItemType::Balloon, 2, Vec2{1.0f, 1.2f});
    ApplyLayout(*level);
    controller->setMode(GameMode::Shared);
    controller->prepareForNewLevel();
    controller->startLevelWithGoals(false);
    ASSERT_TRUE(RunUntilState(gw::GameScreenState::SetUp));

    auto popOnce = [&](Vec2 moveTo) {
        // Releasing button 5 starts a run from SetUp; the second release in popOnce returns to
        // SetUp. An ASSERT in this lambda only returns from the lambda, not from the case.
        controller->handleButtonRelease(5);
        ASSERT_TRUE(RunUntilState(gw::GameScreenState::Simulation));
        gw::PhysicsObject* balloon = FindKind(ItemType::Balloon);
        ASSERT_NE(nullptr, balloon);
        const Vec2 at = balloon->pos;
        const gw::Handle handle = balloon->itemHandle;
        Queue(Action(ActionType::RemoveItem, handle));
        controller->processActions(actions());
        // The same balloon reported again further on counts no more.
        balloon->pos = moveTo;
        Queue(Action(ActionType::RemoveItem, handle));
        controller->processActions(actions());
        // The popped point is still where the first removal found the balloon, so the repeated
        // report was ignored.
        EXPECT_NEAR(at.x, controller->lastPoppedPosition().x, 1e-5f);
        EXPECT_NEAR(at.y, controller->lastPoppedPosition().y, 1e-5f);
        controller->handleButtonRelease(5);
        ASSERT_TRUE(RunUntilState(gw::GameScreenState::SetUp));
    };
    popOnce(Vec2{3.0f, 2.0f});
    const Vec2 first = controller->lastPoppedPosition();

    // The next run pops the same balloon (same object index) elsewhere: the
    // point follows.
    gw::PhysicsObject* balloon = FindKind(ItemType::Balloon);
    ASSERT_NE(nullptr, balloon);
    gw::GameItem* record = static_cast<gw::GameItem*>(world().handles.Get(balloon->itemHandle));
    // SetPos moves record and object together, so the next run starts with the balloon about 1 m
    // to the right of its first place.
    gw::GameItemUtils::SetPos(*record, *balloon, Vec2{2.0f, 1.4f});
    popOnce(Vec2{0.5f, 0.5f});
    // The second run's point must differ from the first by over 0.5 m in x, so the point is not
    // kept from the earlier run.
    EXPECT_GT(std::fabs(controller->lastPoppedPosition().x - first.x), 0.5f);
}

TEST_F(ItemActionsTest, AFlipMirrorsTheItemWithTheInterfaceHeldTillItEnds)
{
    UI::SceneManager* manager = UI::SceneManager::Instance();
    manager->SetUserInteractionEnabled(true);
    StartSharedLevel({});
    controller->setMode(GameMode::Editor);
    // A flip edits the level, so the tested mark must be cleared.
    state().levelInfo.tested = true;
    gw::PhysicsObject& box = AddObject(ItemType::SmallBox, Vec2{1.0f, 0.5f});
    const gw::Handle handle = box.itemHandle;
    Process(Action(ActionType::SelectItem, handle));
    Process(Action(ActionType::FlipItem, handle));
    // User interaction stays disabled while the flip runs and comes back once it has ended.
    EXPECT_FALSE(manager->IsUserInteractionEnabled());
    EXPECT_FALSE(state().levelInfo.tested);
    RunFrames(30);
    EXPECT_TRUE(manager->IsUserInteractionEnabled());
    EXPECT_FLOAT_EQ(-1.0f, FindKind(ItemType::SmallBox)->scale.x);

    // No flip while the tray is chosen.
    controller->setMode(GameMode::TrayChoice);
    Process(Action(ActionType::SelectItem, FindKind(ItemType::SmallBox)->itemHandle));
    Process(Action(ActionType::FlipItem, FindKind(ItemType::SmallBox)->itemHandle));
    // In the tray choice no flip starts, so user interaction is never disabled.
    EXPECT_TRUE(manager->IsUserInteractionEnabled());
}

TEST_F(ItemActionsTest, AFlungTrayGlidesTwentyTwoPasses)
{
    StartSharedLevel({{ItemType::Shelf, 1}});
    gw::Toolbox* tray = controller->activeToolbox();
    ASSERT_NE(nullptr, tray);
    tray->scroll = 0.0f;
    // The fling's point.x of 10 is its starting speed.
    Action fling(ActionType::Scroll);
    fling.point.x = 10.0f;
    Queue(fling);
    int moves = 0;
    float expected = 0.0f;
    float speed = 10.0f;
    // The loop models the glide: each pass that moves the tray first multiplies the speed by
    // 0.9025 and then adds it, so the first move is 9.025. The 22nd move adds about 1.05 and a
    // 23rd would add about 0.94; 40 passes leave room to see that the moves stop.
    for (int pass = 0; pass < 40; ++pass)
    {
        const float before = tray->scroll;
        controller->processActions(actions());
        if (tray->scroll != before)
        {
            ++moves;
            speed *= 0.9025f;
            expected += speed;
        }
    }
    EXPECT_EQ(22, moves);
    EXPECT_NEAR(expected, tray->scroll, 1e-3f);
    // Once the glide ends no action is left in the queue.
    EXPECT_EQ(0, actions().count);

    // While the finger drags the tray the speed moves it once, without glide.
    state().touchState.mode = gw::TouchMode::ScrollTray;
    Queue(fling);
    controller->processActions(actions());
    EXPECT_NEAR(expected + 10.0f, tray->scroll, 1e-3f);
    EXPECT_EQ(0, actions().count);
}

TEST_F(ItemActionsTest, HighlightsAndVariantsAndRequests)
{
    StartSharedLevel({});
    gw::PhysicsObject& box = AddObject(ItemType::SmallBox, Vec2{1.0f, 0.5f}, true);
    const gw::Handle handle = box.itemHandle;
    const int disabled = recorder.disabled;
    Process(Action(ActionType::FixedItemTouched, handle));
    EXPECT_EQ(handle.value, controller->transitions().highlightHandle.value);
    EXPECT_TRUE(controller->transitions().itemHighlight.active);
    // Touching a fixed item highlights it by handle and disables the recorder once; releasing it
    // enables the recorder once.
    EXPECT_EQ(disabled + 1, recorder.disabled);
    EXPECT_EQ(7, audio.recentRequest(0)->id);
    const int enabled = recorder.enabled;
    Process(Action(ActionType::FixedItemReleased, handle));
    EXPECT_EQ(enabled + 1, recorder.enabled);

    // The variant steps 1, 2, 3, 1 and keeps the high bits.
    gw::PhysicsObject* object = FindKind(ItemType::SmallBox);
    // 0x50 keeps its high bits through every step, while the low bits go 1, 2, 3 and back to 1,
    // e.g. 0x53 then 0x51.
    object->stateFlags = 0x50;
    const int variants[] = {1, 2, 3, 1};
    for (int v : variants)
    {
        Process(Action(static_cast<ActionType::Enum>(16), handle));
        EXPECT_EQ(0x50 | v, FindKind(ItemType::SmallBox)->stateFlags);
    }

    Process(Action(ActionType::SimulationTap));
    // A tap in the simulation leaves a toggle pending.
    EXPECT_TRUE(controller->isPendingToggle());
    Process(Action(static_cast<ActionType::Enum>(23)));
    EXPECT_TRUE(controller->isEdited());
}

} // namespace
