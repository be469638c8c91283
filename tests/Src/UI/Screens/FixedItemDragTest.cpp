// Drags the player cuts short or starts where nothing may move, by the mouse
// through the desktop shell: drags that start on the first chapter level's
// fixed box show the refusal and move nothing, however the finger goes; the
// back key pressed during a drag on the second level, and drops on that
// level's own items, leave the piece in the tray or where it may stay, with
// the undo history holding the world.

#include "GameScreenShell.h"

#include <GameScreen/Toolbox.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>

#include <cmath>
#include <vector>

namespace
{

using gw::Vec2;

class FixedItemDragTest : public test::GameScreenShell
{
protected:
    // First MediumBox in the world, found by kind; null if there is none.
    const gw::PhysicsObject* FixedBox()
    {
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        for (int i = 0; i < objects.count; ++i)
            if (objects.objects[i].kind == gw::ItemType::MediumBox)
                return &objects.objects[i];
        return nullptr;
    }

    // Positions in object order, so before and after can be compared index by index.
    std::vector<Vec2> Positions()
    {
        std::vector<Vec2> all;
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        for (int i = 0; i < objects.count; ++i)
            all.push_back(objects.objects[i].pos);
        return all;
    }
};

TEST_F(FixedItemDragTest, ADragFromAFixedItemShowsTheRefusalAndMovesNothing)
{
    PlayFirstLevel();
    WaitActive();
    const gw::PhysicsObject* box = FixedBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->flags & gw::PhysicsObjectFlags::Fixed);
    const gw::Handle boxHandle = box->itemHandle;
    // Window point of the box's centre, where every drag starts.
    const UIPoint on = WorldToWindow(box->pos);
    const gw::Toolbox& tray = *Controller().activeToolbox();
    // A point on the tray: left of the tray button by half the eject length, with y converted as
    // NativeScreenHeight minus buttonY.
    const UIPoint onTray(tray.buttonX - tray.ejectLength * 0.5f,
                         static_cast<float>(gw::GameParams::NativeScreenHeight) - tray.buttonY);

    const struct
    {
        const char* name;
        float holdFirst; // seconds the finger rests before it moves
        UIPoint to;
    } rows[] = {
        {"moved at once", 0.0f, UIPoint(on.x + 150.0f, on.y)},
        {"held still, then moved", 0.4f, UIPoint(on.x - 60.0f, on.y - 200.0f)},
        {"moved onto the tray", 0.0f, onTray},
        {"moved off the window", 0.0f, UIPoint(-40.0f, on.y - 100.0f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::vector<Vec2> before = Positions();
        const int undoCurrent = Controller().undoQueue().current;
        const int undoLast = Controller().undoQueue().last;
        const gw::Vec2 camera = State().world.camera.center;

        Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(on.x), static_cast<int>(on.y));
        bool highlighted = false;
        // At least two frames, plus as many as holdFirst covers at dt per frame.
        for (int i = 0; i < 2 + static_cast<int>(row.holdFirst / dt); ++i)
        {
            Step();
            // The highlight may be brief, so it is sampled after every frame and move.
            highlighted = highlighted || Controller().transitions().highlightHandle.value == boxHandle.value;
        }
        for (int i = 1; i <= 20; ++i)
        {
            // Twenty equal steps from the box to the row's target.
            MouseMove(UIPoint(on.x + (row.to.x - on.x) * i / 20, on.y + (row.to.y - on.y) * i / 20));
            highlighted = highlighted || Controller().transitions().highlightHandle.value == boxHandle.value;
        }
        Step(3);
        // The finger holds the refusal: the box lit up, nothing is handled.
        EXPECT_EQ(State().touchState.mode, gw::TouchMode::FixedItemTouched);
        EXPECT_TRUE(highlighted);
        EXPECT_EQ(Controller().activeItem().value, 0xFFFFFFFFu);
        Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(row.to.x), static_cast<int>(row.to.y));
        // Half a second after release lets the touch return to idle.
        StepFor(0.5f);

        EXPECT_EQ(State().touchState.mode, gw::TouchMode::Idle);
        const std::vector<Vec2> after = Positions();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
        {
            // Exact comparison: nothing may move at all, not even by settling.
            EXPECT_EQ(after[i].x, before[i].x) << i;
            EXPECT_EQ(after[i].y, before[i].y) << i;
        }
        EXPECT_EQ(State().world.camera.center.x, camera.x);
        EXPECT_EQ(State().world.camera.center.y, camera.y);
        // No undo entry is added or rewound.
        EXPECT_EQ(Controller().undoQueue().current, undoCurrent);
        EXPECT_EQ(Controller().undoQueue().last, undoLast);
        // Nothing was taken from or put into the tray.
        EXPECT_EQ(Controller().activeToolbox()->slotCount, tray.slotCount);
    }
}

TEST_F(FixedItemDragTest, TheBackKeyDuringADragLeavesThePieceInTheTrayOrWhereItMayStay)
{
    PlayFirstLevel();
    WaitActive();
    // The first level is run to completion and the results screen's forward button opens the
    // second, index 1.
    StartRun();
    WaitForCompletion();
    WaitForResults();
    Click(Results().GetForwardButton());
    StepFor(1.5f);
    ASSERT_EQ(State().locationState.currentLevel, 1);
    gw::Toolbox& tray = *Controller().activeToolbox();
    ASSERT_GE(tray.slotCount, 1);
    // The first slot's kind and amount. The world's pieces of that kind plus the tray's remainder
    // must always add up to this amount.
    const gw::ItemType::Enum kind = tray.slots[0].type;
    const int pieces = tray.slots[0].amount;

    // Pieces of the tray's kind that the player placed; the level's own fixed items are excluded.
    auto count = [&]() {
        int n = 0;
        for (int i = 0; i < State().world.objects.count; ++i)
            n += State().world.objects.objects[i].kind == kind &&
                 !(State().world.objects.objects[i].flags & gw::PhysicsObjectFlags::Fixed);
        return n;
    };
    // Checks that no add or remove is running and the ghost is idle. Pieces are conserved, none is
    // left a ghost or colliding, and the layout matches the undo entry at current within 1e-4.
    auto expectSound = [&](const char* row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(Controller().isAddingOrRemovingItems());
        EXPECT_EQ(Controller().ghostAnimation().state, gw::GhostAnimationState::Idle);
        const int slot = gw::ToolboxUtils::GetSlotIndexForType(kind, tray);
        EXPECT_EQ(count() + (slot >= 0 ? tray.slots[slot].amount : 0), pieces);
        for (int i = 0; i < State().world.objects.count; ++i)
        {
            const gw::PhysicsObject& o = State().world.objects.objects[i];
            if (o.kind != kind || (o.flags & gw::PhysicsObjectFlags::Fixed))
                continue;
            EXPECT_EQ(o.stateFlags & (gw::PhysicsObjectStateFlags::Ghost | gw::PhysicsObjectStateFlags::GhostCopy), 0);
            EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(o)) << o.pos.x << ", " << o.pos.y;
        }
        const gw::UndoQueue& undo = Controller().undoQueue();
        ASSERT_GE(undo.current, 0);
        std::unique_ptr<gw::LevelLayout> now(new gw::LevelLayout);
        // The current layout must equal the undo queue's current entry, item by item.
        gw::LevelLayoutUtils::Get(*now, State());
        const gw::LevelLayout& kept = undo.layouts[undo.current];
        ASSERT_EQ(now->itemCount, kept.itemCount);
        for (int i = 0; i < now->itemCount; ++i)
        {
            EXPECT_NEAR(now->itemInfos[i].center.x, kept.itemInfos[i].center.x, 1e-4f) << i;
            EXPECT_NEAR(now->itemInfos[i].center.y, kept.itemInfos[i].center.y, 1e-4f) << i;
        }
    };
    // The back key while the finger drags: the pause menu stays shut while a
    // piece is held, and the drag ends where the finger lifts.
    auto dragAndEscape = [&](const UIPoint& from, const UIPoint& to) {
        Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(from.x), static_cast<int>(from.y));
        Step(2);
        for (int i = 1; i <= 12; ++i)
            MouseMove(UIPoint(from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12));
        // The back key arrives while the button is still held.
        Key(SDLK_ESCAPE);
        StepFor(0.4f);
        EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);
        Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(to.x), static_cast<int>(to.y));
        StepFor(0.6f);
        EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);
    };

    // A piece on its way out of the tray.
    const gw::Vec2 c = gw::ToolboxUtils::GetCenterForSlot(tray, 0);
    const UIPoint slot(tray.buttonX + c.x, static_cast<float>(gw::GameParams::NativeScreenHeight) - tray.buttonY);
    // World point (1.7, 1.6), where the piece is placed.
    const UIPoint stage = WorldToWindow(gw::Vec2{1.7f, 1.6f});
    dragAndEscape(slot, stage);
    expectSound("a piece on its way out of the tray");

    // A piece placed, then moved again.
    Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(slot.x), static_cast<int>(slot.y));
    Step(2);
    for (int i = 1; i <= 12; ++i)
        MouseMove(UIPoint(slot.x + (stage.x - slot.x) * i / 12, slot.y + (stage.y - slot.y) * i / 12));
    Step(3);
    Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(stage.x), static_cast<int>(stage.y));
    StepFor(0.6f);
    ASSERT_EQ(count(), 1);
    expectSound("a piece placed");
    // The placed piece is dragged again toward (1.2, 1.7) with the back key pressed.
    dragAndEscape(stage, WorldToWindow(gw::Vec2{1.2f, 1.7f}));
    expectSound("a placed piece moved again");
    EXPECT_EQ(count(), 1);

    // Dropped on the level's own box and on its ball: it ends where it fits.
    for (const gw::Vec2& onto : {gw::Vec2{1.55f, 0.571f}, gw::Vec2{0.65f, 1.143f}})
    {
        const gw::PhysicsObject* piece = nullptr;
        // The last non-fixed piece of the kind is the one dragged.
        for (int i = 0; i < State().world.objects.count; ++i)
            if (State().world.objects.objects[i].kind == kind &&
                !(State().world.objects.objects[i].flags & gw::PhysicsObjectFlags::Fixed))
                piece = &State().world.objects.objects[i];
        ASSERT_NE(piece, nullptr);
        const UIPoint from = WorldToWindow(piece->pos);
        const UIPoint to = WorldToWindow(onto);
        Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(from.x), static_cast<int>(from.y));
        Step(2);
        for (int i = 1; i <= 12; ++i)
            MouseMove(UIPoint(from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12));
        Step(3);
        Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(to.x), static_cast<int>(to.y));
        // A longer settle lets the piece come to rest where it fits before the checks.
        StepFor(1.0f);
        expectSound("dropped on a level item");
        EXPECT_EQ(count(), 1);
    }
}

} // namespace
