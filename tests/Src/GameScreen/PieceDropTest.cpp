// A piece dropped where it may not stay, by touches sent to the game screen
// as the desktop shell sends the mouse, in built-in levels read from the
// bundle: a shelf pulled out of the tray and dragged straight over the
// level's fixed shelves (through them on its way) is let go overlapping
// their tops. It is pushed clear by the least distance, staying by where it
// was dropped instead of flying back to where its path first met a shelf
// (a finger that came down where it was drawn found it gone), and the first
// drag afterwards moves it.

#include "BuiltInLevelByTouch.h"

#include <Simulation/Physics/PhysicsObjectUtils.h>

namespace
{

using namespace ctltest;

class PieceDrop : public BuiltInLevelByTouch
{
};

struct DropRow
{
    const char* name;
    int chapter;
    const char* level;
    int index;
    Vec2 dropped;     // window pixels, from the top left
    Vec2 free;        // a place where the shelf may stay, metres
    bool overlapping; // let go inside the walls' tops, not resting on them
};

const DropRow DropRows[] = {
    // Over the second pit's walls, the shelf's underside in their tops.
    {"Two bridges, into the second pit's walls", 0, "Pit", 11, Vec2{645.0f, 202.0f}, Vec2{2.9f, 1.85f}, true},
    {"Two bridges, into the first pit's walls", 0, "Pit", 11, Vec2{466.0f, 203.0f}, Vec2{2.9f, 1.85f}, true},
    {"All the way down, into the first pit's walls", 0, "Down", 15, Vec2{616.0f, 203.0f}, Vec2{1.45f, 1.95f}, true},
    {"All the way down, into the last pit's walls", 0, "Down", 15, Vec2{256.0f, 202.0f}, Vec2{1.45f, 1.95f}, true},
    // Resting on the walls' tops (or hovering within the physics library's
    // skin above them): nothing to push clear, the shelf stays where it is
    // let go.
    {"Two bridges, resting on the second pit's walls", 0, "Pit", 11, Vec2{645.0f, 194.0f}, Vec2{2.9f, 1.85f}, false},
};

TEST_F(PieceDrop, AShelfDroppedOnWallsStaysOrIsPushedClearByTheLeastDistanceAndDragsAgain)
{
    for (const DropRow& row : DropRows)
    {
        SCOPED_TRACE(row.name);
        PlayBuiltInLevel(row.chapter, row.level, row.index);
        const Vec2 from = TraySlotCentre(0);
        const Vec2 to{row.dropped.x, 768.0f - row.dropped.y};

        // Out of the tray and straight to the drop, through the walls on the
        // way; it is let go where it may not stay, or resting on the walls.
        script->press(WindowX(from), WindowY(from));
        Frame();
        const int n = static_cast<int>(std::ceil(gw::Length(to - from) / 6.0f));
        for (int i = 1; i <= n; ++i)
        {
            const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
            script->move(WindowX(p), WindowY(p));
            Frame();
        }
        gw::PhysicsObject* shelf = PlacedShelf();
        ASSERT_NE(nullptr, shelf);
        const Vec2 droppedAt = shelf->pos;
        ASSERT_EQ(row.overlapping, controller->ghostPlacement().active)
            << "let go at " << droppedAt.x << ", " << droppedAt.y;
        script->release(WindowX(to), WindowY(to));
        Frame();
        Frame();

        // Clear, a few millimetres from the drop, at once; a shelf resting
        // on the walls is not moved at all.
        shelf = PlacedShelf();
        ASSERT_NE(nullptr, shelf);
        EXPECT_LT(gw::Length(shelf->pos - droppedAt), row.overlapping ? 0.03f : 0.001f)
            << "dropped at " << droppedAt.x << ", " << droppedAt.y << "; now at " << shelf->pos.x << ", " << shelf->pos.y;
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*shelf));
        EXPECT_EQ(shelf->index, state().touchState.selectedObject);

        // The first drag afterwards, from where it now lies, takes it to a
        // free place.
        Drag(ScreenOf(shelf->pos), ScreenOf(row.free));
        shelf = PlacedShelf();
        ASSERT_NE(nullptr, shelf);
        EXPECT_LT(gw::Length(shelf->pos - row.free), 0.005f) << shelf->pos.x << ", " << shelf->pos.y;
    }
}

} // namespace
