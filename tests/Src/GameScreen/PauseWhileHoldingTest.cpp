// A pause that comes while the mouse still holds a piece, by touches sent to
// the game screen as the desktop shell sends the mouse, in a built-in level
// of the bundle ("Two bridges": a shelf in the tray, an open stage above the
// pits). The pause is the game scene's: a frame, the held items let go, a
// frame. A turn it interrupts ends at the turn's last free pose (where the
// turn began when every step of it ran into another item), the undo history
// keeps every finished turn, and the mouse that goes on moving after the
// pause carries nothing.

#include "BuiltInLevelByTouch.h"

#include <GameScreen/UndoQueue.h>
#include <Simulation/Levels/LevelLayoutUtils.h>

#include <cmath>
#include <memory>

namespace
{

using namespace ctltest;

// Where the shelf is dropped: free stage above the level's walls.
const Vec2 ShelfAt{2.9f, 1.85f};
// The turning ring's radius the mouse takes (the ring spans 0.23 to 0.53 m).
const float RingRadius = 0.35f;

class PauseWhileHolding : public BuiltInLevelByTouch
{
protected:
    void SetUp() override
    {
        BuiltInLevelByTouch::SetUp();
        PlayBuiltInLevel(0, "Pit", 11);
        Drag(TraySlotCentre(0), ScreenOf(ShelfAt));
        ASSERT_NE(nullptr, PlacedShelf());
    }

    // The game scene's pause in set-up (it also clears the selection).
    void Pause()
    {
        controller->doFrame(0.0f);
        state().touchState.selectedObject = -1;
        controller->releaseHeldItems();
        controller->doFrame(0.0f);
    }

    void Press(Vec2 metres)
    {
        const Vec2 s = ScreenOf(metres);
        script->press(WindowX(s), WindowY(s));
        Frame();
    }
    void MoveTo(Vec2 metres)
    {
        const Vec2 s = ScreenOf(metres);
        script->move(WindowX(s), WindowY(s));
        Frame();
    }
    void Lift(Vec2 metres)
    {
        ReleaseAt(ScreenOf(metres));
    }

    // A tap on the shelf selects it, showing its ring.
    void Select()
    {
        const Vec2 c = PlacedShelf()->pos;
        Press(c);
        Lift(c);
        ASSERT_EQ(PlacedShelf()->index, state().touchState.selectedObject);
    }

    // The mouse on the ring at `from` (radians round the shelf's centre),
    // carried round to `to` in small steps; still pressed at the end.
    void TurnOnTheRing(float from, float to)
    {
        const Vec2 c = PlacedShelf()->pos;
        Press(c + Vec2{RingRadius * std::cos(from), RingRadius * std::sin(from)});
        ASSERT_EQ(gw::TouchMode::RotateSelected, state().touchState.mode);
        for (int i = 1; i <= 8; ++i)
        {
            const float a = from + (to - from) * static_cast<float>(i) / 8.0f;
            MoveTo(c + Vec2{RingRadius * std::cos(a), RingRadius * std::sin(a)});
        }
    }

    // The world as the undo history would store it.
    gw::LevelLayout& Layout()
    {
        layout.reset(new gw::LevelLayout());
        gw::LevelLayoutUtils::Get(*layout, state());
        return *layout;
    }

    // The placed shelf's angle in a stored layout.
    float ShelfAngleIn(const gw::LevelLayout& l)
    {
        for (int i = 0; i < l.itemCount; ++i)
            if (l.itemInfos[i].type == ItemType::Shelf && !(l.itemInfos[i].flags & gw::LevelLayout::ItemFixed))
                return l.itemInfos[i].angle;
        ADD_FAILURE() << "no placed shelf in the layout";
        return 0.0f;
    }

    // Nothing is held and the world is what the undo history shows.
    void ExpectNothingHeldAndTheHistoryCurrent()
    {
        EXPECT_EQ(gw::TouchMode::Idle, state().touchState.mode);
        EXPECT_FALSE(controller->ghostPlacement().active);
        EXPECT_FALSE(controller->ghostPlacement().hasGoodState);
        EXPECT_FALSE(controller->isEdited());
        const gw::UndoQueue& undo = controller->undoQueue();
        ASSERT_GE(undo.current, 0);
        EXPECT_NEAR(ShelfAngleIn(undo.layouts[undo.current]), PlacedShelf()->angle, 1e-4f);
        EXPECT_NEAR(ShelfAngleIn(Layout()), PlacedShelf()->angle, 1e-4f);
    }

    std::unique_ptr<gw::LevelLayout> layout; // made once the texts are set up
};

TEST_F(PauseWhileHolding, EveryFinishedTurnIsInTheHistoryAndAPauseEndsATurnWhereItGot)
{
    const float start = PlacedShelf()->angle;
    const int stored = controller->undoQueue().current;

    // A whole turn, recorded.
    Select();
    TurnOnTheRing(0.0f, 0.5f);
    Lift(PlacedShelf()->pos + Vec2{RingRadius * std::cos(0.5f), RingRadius * std::sin(0.5f)});
    const float first = PlacedShelf()->angle;
    ASSERT_NEAR(start + 0.5f, first, 0.05f);
    EXPECT_EQ(stored + 1, controller->undoQueue().current);
    ExpectNothingHeldAndTheHistoryCurrent();

    // A second turn, from the ring's other side, cut short by a pause: the
    // piece stays at its last free pose, which the history now holds.
    Select();
    TurnOnTheRing(3.1416f, 3.1416f + 0.7f);
    const Vec2 centre = PlacedShelf()->pos;
    const float second = PlacedShelf()->angle;
    ASSERT_NEAR(first + 0.7f, second, 0.05f);
    Pause();
    EXPECT_NEAR(second, PlacedShelf()->angle, 1e-4f);
    EXPECT_EQ(stored + 2, controller->undoQueue().current);
    ExpectNothingHeldAndTheHistoryCurrent();

    // The mouse goes on round the ring and lifts: it turns nothing.
    MoveTo(centre + Vec2{RingRadius * std::cos(4.3f), RingRadius * std::sin(4.3f)});
    Lift(centre + Vec2{RingRadius * std::cos(4.3f), RingRadius * std::sin(4.3f)});
    EXPECT_NEAR(second, PlacedShelf()->angle, 1e-4f);
    EXPECT_EQ(stored + 2, controller->undoQueue().current);
    ExpectNothingHeldAndTheHistoryCurrent();

    // The next turn is recorded after the others.
    Select();
    TurnOnTheRing(0.0f, -0.4f);
    Lift(PlacedShelf()->pos + Vec2{RingRadius * std::cos(-0.4f), RingRadius * std::sin(-0.4f)});
    EXPECT_NEAR(second - 0.4f, PlacedShelf()->angle, 0.05f);
    const gw::UndoQueue& undo = controller->undoQueue();
    ASSERT_EQ(stored + 3, undo.current);
    EXPECT_NEAR(second, ShelfAngleIn(undo.layouts[undo.current - 1]), 1e-4f);
    EXPECT_NEAR(first, ShelfAngleIn(undo.layouts[undo.current - 2]), 1e-4f);
    ExpectNothingHeldAndTheHistoryCurrent();
}

TEST_F(PauseWhileHolding, ATurnIntoAnotherItemCutShortByAPauseGoesBackToWhereItBegan)
{
    // The shelf laid just under the second pit's floor (a fixed shelf at
    // 2.15, 0.85): a turn either way lifts an end into it.
    Drag(ScreenOf(PlacedShelf()->pos), ScreenOf(Vec2{2.15f, 0.76f}));
    ASSERT_FALSE(controller->ghostPlacement().active);
    ASSERT_NEAR(PlacedShelf()->pos.y, 0.76f, 0.01f);
    const Vec2 restsAt = PlacedShelf()->pos;
    const float start = PlacedShelf()->angle;
    const int stored = controller->undoQueue().current;

    // A quick hand: the press and its first move reach the game in one
    // frame, and the turn is into the wall from its first step.
    Select();
    const Vec2 onRing = restsAt + Vec2{RingRadius, 0.0f};
    const Vec2 s = ScreenOf(onRing);
    script->press(WindowX(s), WindowY(s));
    for (int i = 1; i <= 6; ++i)
    {
        const float a = 0.35f + 0.05f * static_cast<float>(i);
        const Vec2 p = ScreenOf(restsAt + Vec2{RingRadius * std::cos(a), RingRadius * std::sin(a)});
        script->move(WindowX(p), WindowY(p));
        Frame();
        ASSERT_EQ(gw::TouchMode::RotateSelected, state().touchState.mode);
    }
    ASSERT_GT(std::fabs(PlacedShelf()->angle - start), 0.3f);
    ASSERT_TRUE(controller->ghostPlacement().active);
    Pause();
    EXPECT_NEAR(start, PlacedShelf()->angle, 1e-4f);
    EXPECT_NEAR(restsAt.x, PlacedShelf()->pos.x, 1e-4f);
    EXPECT_NEAR(restsAt.y, PlacedShelf()->pos.y, 1e-4f);
    // The put-back is recorded once, as the set-up the turn began from.
    const gw::UndoQueue& undo = controller->undoQueue();
    ASSERT_EQ(stored + 1, undo.current);
    EXPECT_EQ(undo.last, undo.current);
    const gw::LevelLayout& before = undo.layouts[stored];
    const gw::LevelLayout& newest = undo.layouts[undo.current];
    ASSERT_EQ(before.itemCount, newest.itemCount);
    for (int i = 0; i < newest.itemCount; ++i)
    {
        EXPECT_EQ(before.itemInfos[i].type, newest.itemInfos[i].type) << i;
        EXPECT_NEAR(before.itemInfos[i].center.x, newest.itemInfos[i].center.x, 1e-4f) << i;
        EXPECT_NEAR(before.itemInfos[i].center.y, newest.itemInfos[i].center.y, 1e-4f) << i;
        EXPECT_NEAR(before.itemInfos[i].angle, newest.itemInfos[i].angle, 1e-4f) << i;
    }
    EXPECT_NEAR(start, ShelfAngleIn(newest), 1e-4f);
    ExpectNothingHeldAndTheHistoryCurrent();
}

TEST_F(PauseWhileHolding, APieceDraggedWhenThePauseComesStaysWhereThePauseLeftIt)
{
    // The mouse carries the shelf a little to the left and is still down.
    const Vec2 from = PlacedShelf()->pos;
    Press(from);
    for (int i = 1; i <= 6; ++i)
        MoveTo(from + Vec2{-0.05f * static_cast<float>(i), 0.0f});
    ASSERT_LT(PlacedShelf()->pos.x, from.x - 0.2f);
    Pause();
    const Vec2 left = PlacedShelf()->pos;
    ExpectNothingHeldAndTheHistoryCurrent();

    // After the pause the mouse moves on and lifts: the shelf stays.
    for (int i = 1; i <= 6; ++i)
        MoveTo(left + Vec2{0.0f, -0.05f * static_cast<float>(i)});
    Lift(left + Vec2{0.0f, -0.3f});
    EXPECT_NEAR(left.x, PlacedShelf()->pos.x, 1e-4f);
    EXPECT_NEAR(left.y, PlacedShelf()->pos.y, 1e-4f);
    ExpectNothingHeldAndTheHistoryCurrent();
}

} // namespace
