// Pieces let go where they collide, by the mouse as the desktop shell sends
// it, in a downloaded level of our own: every kind the tray offers, taken
// out and let go a little into a fixed shelf's top, into the stage's left
// wall and onto a box the player placed, or a few millimetres into the
// floor, is pushed clear by the least distance near the drop (upwards
// first) and stays on the stage; nothing farther than the push's reach is
// searched, and a piece that finds no room there goes back where it came
// from, drawn as not placeable.

#include "BuiltInLevelByTouch.h"

#include <GameScreen/GhostManipulation.h>
#include <GameScreen/Rendering/ItemFlags.h>
#include <Simulation/ItemInfos.h>
#include <Simulation/Items/ZipLine.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

namespace
{

using namespace ctltest;

// Every kind the tray offers, in its order.
const ItemType::Enum TrayKinds[] = {
    ItemType::Shelf,       ItemType::TennisBall,    ItemType::SoccerBall, ItemType::Book,       ItemType::MediumBox,
    ItemType::SmallBox,    ItemType::Basket,        ItemType::Balloon,    ItemType::Scissors,   ItemType::BilliardsBall,
    ItemType::Pipe,        ItemType::Pipe90,        ItemType::BoxingGlove, ItemType::Hook,      ItemType::Rope,
    ItemType::Bucket,      ItemType::BowlingBall,   ItemType::Seesaw,     ItemType::Slingshot,  ItemType::Dart,
    ItemType::Spring,      ItemType::Skateboard,    ItemType::Pinball,    ItemType::Bumper,     ItemType::Doll,
    ItemType::Trapdoor,    ItemType::Piggy,         ItemType::Truck,      ItemType::Lamp,       ItemType::Plane,
    ItemType::Magnet,      ItemType::BouncyBall,    ItemType::Helicopter, ItemType::ZipLine,
};

// A piece's solid outline in the world: what another item's solid parts or
// the floor collide with (touch-only and non-colliding fixtures left out).
struct Box
{
    float left = std::numeric_limits<float>::max();
    float right = -std::numeric_limits<float>::max();
    float bottom = std::numeric_limits<float>::max();
    float top = -std::numeric_limits<float>::max();
    bool Empty() const { return left > right; }
};

void Include(Box& box, const b2Vec2& p, float r)
{
    box.left = std::min(box.left, p.x - r);
    box.right = std::max(box.right, p.x + r);
    box.bottom = std::min(box.bottom, p.y - r);
    box.top = std::max(box.top, p.y + r);
}

// A hook collides with nothing but the strip below the floor: its outline
// is the part that does.
Box SolidOutline(const gw::PhysicsObject& object, uint16_t with = gw::CollisionFilters::Static.categoryBits)
{
    Box box;
    for (int b = 0; b < object.bodyCount; ++b)
        for (const b2Fixture* f = object.bodies[b]->GetFixtureList(); f; f = f->GetNext())
        {
            if ((f->GetFilterData().maskBits & with) == 0)
                continue;
            const b2Transform& t = object.bodies[b]->GetTransform();
            const b2Shape* shape = f->GetShape();
            if (shape->GetType() == b2Shape::e_circle)
                Include(box, b2Mul(t, static_cast<const b2CircleShape*>(shape)->m_p), shape->m_radius);
            else if (shape->GetType() == b2Shape::e_polygon)
            {
                const auto* polygon = static_cast<const b2PolygonShape*>(shape);
                for (int v = 0; v < polygon->m_count; ++v)
                    Include(box, b2Mul(t, polygon->m_vertices[v]), 0.0f);
            }
        }
    if (box.Empty() && with == gw::CollisionFilters::Static.categoryBits)
        return SolidOutline(object, gw::CollisionFilters::ReturnAreaBound.categoryBits);
    return box;
}

// The middle of the piece's lowest parts (those within 5 mm of its bottom).
float FootingX(const gw::PhysicsObject& object)
{
    const float bottom = SolidOutline(object).bottom;
    Box feet;
    for (int b = 0; b < object.bodyCount; ++b)
        for (const b2Fixture* f = object.bodies[b]->GetFixtureList(); f; f = f->GetNext())
        {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, object.bodies[b]->GetTransform(), 0);
            const float skin = f->GetShape()->GetType() == b2Shape::e_circle ? 0.0f : f->GetShape()->m_radius;
            if ((f->GetFilterData().maskBits & gw::CollisionFilters::Static.categoryBits) != 0 &&
                box.lowerBound.y + skin < bottom + 0.005f)
            {
                Include(feet, box.lowerBound, 0.0f);
                Include(feet, box.upperBound, 0.0f);
            }
        }
    return feet.Empty() ? 0.0f : (feet.left + feet.right) / 2.0f;
}

enum class Obstacle
{
    FixedShelfTop, // sunk into the top of a fixed shelf, carried in from the left
    LeftWall,      // half into the stage's left wall, carried in from the right
    PlacedBoxTop,  // sunk into the top of a box the player placed, carried in from the left
    Floor,         // let down a few millimetres into the floor
};

const char* Name(Obstacle o)
{
    switch (o)
    {
    case Obstacle::FixedShelfTop: return "a fixed shelf's top";
    case Obstacle::LeftWall: return "the left wall";
    case Obstacle::PlacedBoxTop: return "a placed box's top";
    case Obstacle::Floor: return "the floor";
    }
    return "";
}

// Fixed boxes packed from the floor up to `top` between left and right.
std::vector<gw::LevelLayout::ItemInfo> BoxBlock(float left, float right, float top)
{
    const float s = gw::PhysicsObjectTemplates[ItemType::MediumBox].size;
    const float bottom = -0.02f;
    std::vector<gw::LevelLayout::ItemInfo> block;
    for (float x = left + s; x - s < right; x += 1.96f * s)
        for (float y = bottom + 0.96f * s; y - 0.96f * s < top; y += 1.9f * s)
            block.push_back(LevelItem(ItemType::MediumBox, 0, Vec2{x, std::min(y, top - 0.96f * s)}));
    return block;
}

class PushClear : public BuiltInLevelByTouch
{
protected:
    static std::unique_ptr<gw::LevelLayout> Level(std::vector<std::pair<int, int>> tray,
                                                  std::vector<gw::LevelLayout::ItemInfo> fixed)
    {
        std::unique_ptr<gw::LevelLayout> l = test::MakeLayout({LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f})});
        unsigned slot = 2;
        for (gw::LevelLayout::ItemInfo item : fixed)
        {
            item.handle = gw::Handle(slot++, 2, item.type);
            item.flags |= gw::LevelLayout::ItemFixed;
            l->itemInfos[l->itemCount++] = item;
        }
        l->toolboxSlotCount = static_cast<int>(tray.size());
        for (size_t i = 0; i < tray.size(); ++i)
            l->toolboxSlots[i] = gw::LevelLayout::ToolboxSlot{tray[i].first, tray[i].second};
        return l;
    }

    int TrayAmount(ItemType::Enum kind)
    {
        const gw::Toolbox& tray = *controller->activeToolbox();
        for (int i = 0; i < tray.slotCount; ++i)
            if (tray.slots[i].type == kind)
                return tray.slots[i].amount;
        return 0;
    }

    // The held piece, or null.
    gw::PhysicsObject* Held()
    {
        const int i = state().touchState.objectIndex;
        return i >= 0 && i < world().objects.count ? &world().objects.objects[i] : nullptr;
    }

    gw::PhysicsObject* ByHandle(gw::Handle h)
    {
        gw::GameItem* item = static_cast<gw::GameItem*>(world().handles.Get(h));
        return item ? &gw::WorldStateUtils::GetObject(world(), *item) : nullptr;
    }

    // The mouse moves from a to b in steps of at most six pixels, a frame each.
    Vec2 mouse;
    void MoveMouse(Vec2 to)
    {
        const int n = std::max(1, static_cast<int>(std::ceil(gw::Length(to - mouse) / 6.0f)));
        const Vec2 from = mouse;
        for (int i = 1; i <= n; ++i)
        {
            const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
            script->move(WindowX(p), WindowY(p));
            Frame();
        }
        mouse = Vec2{static_cast<float>(WindowX(to)), 768.0f - static_cast<float>(WindowY(to))};
    }

    // Takes a piece of the kind out of the tray and carries it to a screen
    // point, the button still down; the held piece.
    gw::PhysicsObject* TakeTo(ItemType::Enum kind, Vec2 screen)
    {
        const int slot = SlotOf(kind);
        if (slot < 0)
            return nullptr;
        mouse = TraySlotCentre(slot);
        script->press(WindowX(mouse), WindowY(mouse));
        Frame();
        MoveMouse(screen);
        return Held();
    }

    // The mouse moves so that the held piece's position goes by `by` metres.
    void Carry(Vec2 by)
    {
        const float px = 1.0f / 0.0033300782f;
        MoveMouse(mouse + by * px);
    }

    void Release() { ReleaseAt(mouse, 5); }

    // A piece of the tray's placed at a point of the stage by the mouse.
    gw::Handle Place(ItemType::Enum kind, Vec2 at)
    {
        gw::PhysicsObject* piece = TakeTo(kind, ScreenOf(at));
        if (!piece)
            return gw::Handle(0);
        const gw::Handle handle = piece->itemHandle;
        Release();
        return handle;
    }

    // The mouse lets go where it is, for a frame: whether the held piece
    // flies back, and where to.
    bool LetGoFlying(Vec2& to)
    {
        script->release(WindowX(mouse), WindowY(mouse));
        Frame();
        to = controller->ghostAnimation().to;
        return controller->ghostAnimation().state == gw::GhostAnimationState::Running;
    }

    // A piece of the kind taken out of the tray and let go a little into
    // the obstacle: pushed clear near the drop. A row of its own, so that
    // a kind that fails stops only its own row.
    void LetGoInto(ItemType::Enum kind, Obstacle obstacle)
    {
        const Vec2 shelfAt{2.0f, 1.0f};
        const Vec2 boxAt{2.7f, 0.9f};
        const float depth = 0.012f;
        std::vector<std::pair<int, int>> tray{{kind, 1}};
        if (obstacle == Obstacle::PlacedBoxTop)
            tray = kind == ItemType::MediumBox ? std::vector<std::pair<int, int>>{{kind, 2}}
                                               : std::vector<std::pair<int, int>>{{kind, 1}, {ItemType::MediumBox, 1}};
        PlayLayout(*Level(tray, {LevelItem(ItemType::Shelf, 0, shelfAt)}));

        // What the piece is let go into: a solid outline's edge.
        Box target;
        if (obstacle == Obstacle::FixedShelfTop)
            target = SolidOutline(*FindKind(ItemType::Shelf));
        else if (obstacle == Obstacle::PlacedBoxTop)
        {
            const gw::PhysicsObject* box = ByHandle(Place(ItemType::MediumBox, boxAt));
            ASSERT_NE(nullptr, box);
            target = SolidOutline(*box);
        }
        const int inTray = TrayAmount(kind);

        // Out of the tray to a free place in the sky, then beside the
        // obstacle on the side it comes from.
        gw::PhysicsObject* piece = TakeTo(kind, ScreenOf(Vec2{1.7f, 1.6f}));
        ASSERT_NE(nullptr, piece);
        const gw::Handle handle = piece->itemHandle;
        Box own = SolidOutline(*piece);
        ASSERT_FALSE(own.Empty());
        ASSERT_FALSE(controller->ghostPlacement().active) << "not free in the sky";

        // The piece goes in by the edge that meets the obstacle.
        Vec2 by;
        switch (obstacle)
        {
        case Obstacle::FixedShelfTop:
        case Obstacle::PlacedBoxTop:
            // Left of the target, level with its top, then sideways over its middle.
            Carry(Vec2{target.left - 0.05f - own.right, 0.0f});
            Carry(Vec2{0.0f, target.top - depth - own.bottom});
            own = SolidOutline(*ByHandle(handle));
            by = Vec2{(target.left + target.right) / 2.0f - FootingX(*ByHandle(handle)), 0.0f};
            break;
        case Obstacle::LeftWall:
            by = Vec2{-own.left - 0.02f, 0.0f};
            break;
        case Obstacle::Floor:
            by = Vec2{0.0f, -own.bottom - depth / 2.0f};
            break;
        }
        Carry(by);
        piece = ByHandle(handle);
        ASSERT_NE(nullptr, piece);
        const Vec2 dropped = piece->pos;
        const Vec2 droppedEnd = ZipLineEnd(*piece);
        const bool colliding = controller->ghostPlacement().active;
        Release();

        piece = ByHandle(handle);
        ASSERT_NE(nullptr, piece) << "the piece went back into the tray";
        EXPECT_EQ(inTray - 1, TrayAmount(kind));
        // Clear of everything, near the drop.
        world().physicsWorld->Step(0.0f, 1, 1);
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*piece));
        const Vec2 moved = piece->pos - dropped;
        if (!colliding)
        {
            // Its parts missed the obstacle (a rope's links, a hook that
            // collides only with the strip below the floor): it stays.
            EXPECT_LT(gw::Length(moved), 0.0001f) << moved.x << ", " << moved.y;
            return;
        }
        if (kind == ItemType::ZipLine && gw::Length(moved) < 0.0001f)
        {
            // A zip line whose start can stay where it was let go makes
            // room with its end, a few centimetres, moved or turned.
            const Vec2 end = ZipLineEnd(*piece) - droppedEnd;
            EXPECT_GT(gw::Length(end), 0.0f);
            EXPECT_LT(gw::Length(end), 0.1f) << end.x << ", " << end.y;
            return;
        }
        // Pushed out the way that frees it soonest, a few millimetres:
        // right out of the left wall; up out of the floor and out of the
        // wide shelf's top, straight up; up out of the box's top, where
        // a wide piece's other parts may reach its sides.
        switch (obstacle)
        {
        case Obstacle::LeftWall:
            EXPECT_GT(moved.x, 0.0f) << moved.x << ", " << moved.y;
            EXPECT_LT(gw::Length(moved), 0.04f) << moved.x << ", " << moved.y;
            break;
        case Obstacle::FixedShelfTop:
        case Obstacle::Floor:
            EXPECT_GT(moved.y, 0.0f) << moved.x << ", " << moved.y;
            EXPECT_LT(moved.y, 0.03f) << moved.x << ", " << moved.y;
            EXPECT_NEAR(0.0f, moved.x, 0.0005f) << moved.x << ", " << moved.y;
            break;
        case Obstacle::PlacedBoxTop:
            EXPECT_GT(moved.y, 0.0f) << moved.x << ", " << moved.y;
            EXPECT_LT(gw::Length(moved), 0.1f) << moved.x << ", " << moved.y;
            break;
        }
    }

    // The set-up on the stage is the undo history's newest (its places,
    // end offsets and ties), nothing waits to be added.
    void ExpectRecorded()
    {
        const gw::UndoQueue& undo = controller->undoQueue();
        ASSERT_GE(undo.current, 1);
        EXPECT_EQ(undo.last, undo.current);
        EXPECT_FALSE(controller->isEdited());
        std::unique_ptr<gw::LevelLayout> now(new gw::LevelLayout());
        gw::LevelLayoutUtils::Get(*now, state());
        const gw::LevelLayout& kept = undo.layouts[undo.current];
        ASSERT_EQ(now->itemCount, kept.itemCount);
        for (int i = 0; i < now->itemCount; ++i)
        {
            EXPECT_LT(gw::Length(now->itemInfos[i].center - kept.itemInfos[i].center), 0.0001f) << i;
            EXPECT_LT(gw::Length(now->itemInfos[i].ropeEndPos - kept.itemInfos[i].ropeEndPos), 0.0001f) << i;
            EXPECT_EQ(now->itemInfos[i].attachmentCount, kept.itemInfos[i].attachmentCount) << i;
            for (int k = 0; k < now->itemInfos[i].attachmentCount; ++k)
            {
                EXPECT_EQ(now->itemInfos[i].attachments[k].state, kept.itemInfos[i].attachments[k].state) << i;
                EXPECT_EQ(now->itemInfos[i].attachments[k].objectIndex, kept.itemInfos[i].attachments[k].objectIndex)
                    << i;
            }
        }
    }

    // Where a body of the piece lies: a rope's or zip line's end, a pouch.
    static Vec2 PartPos(const gw::PhysicsObject& object, int body)
    {
        if (body >= object.bodyCount)
            return object.pos;
        const b2Vec2 p = object.bodies[body]->GetPosition();
        return Vec2{p.x, p.y};
    }

    // A zip line's end (its start for any other piece).
    Vec2 ZipLineEnd(const gw::PhysicsObject& object)
    {
        if (object.kind != ItemType::ZipLine)
            return object.pos;
        const auto* zip = static_cast<const gw::ZipLine*>(world().handles.Get(object.itemHandle));
        return zip ? object.pos + zip->endOffset : object.pos;
    }
};

TEST_F(PushClear, EveryTrayKindLetGoIntoAnItemAWallOrTheFloorIsPushedClearNearTheDrop)
{
    for (const ItemType::Enum kind : TrayKinds)
        for (const Obstacle obstacle : {Obstacle::FixedShelfTop, Obstacle::LeftWall, Obstacle::PlacedBoxTop,
                                        Obstacle::Floor})
        {
            std::ostringstream name;
            name << gw::ItemInfos[kind].name << " into " << Name(obstacle);
            SCOPED_TRACE(name.str());
            LetGoInto(kind, obstacle);
            // A row that stopped with the button down lets it go.
            if (state().touchState.mode != gw::TouchMode::Idle)
                Release();
        }
}

// A block of fixed boxes over the floor from the right wall, above the
// tray's slot: a ball
// taken out of the tray goes straight into it and never stands anywhere
// free. Let go 0.3 m under the block's top it is pushed up out of it; let
// go in its middle, more than the push's 0.4 m from any free place, it goes
// back into the tray, drawn as not placeable while it is let go.
TEST_F(PushClear, APieceIsPushedNoFartherThanFourTenthsOfAMetre)
{
    const float left = 2.45f, right = 3.45f, top = 0.9f;
    const std::vector<gw::LevelLayout::ItemInfo> block = BoxBlock(left, right, top);

    struct Row
    {
        const char* name;
        float belowTop; // how far under the block's top the ball is let go
        bool pushed;
    };
    const Row rows[] = {{"0.3 m under the top", 0.3f, true}, {"in the middle", 0.45f, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PlayLayout(*Level({{ItemType::TennisBall, 1}}, block));
        const Vec2 slot = TraySlotCentre(0);
        const Vec2 at{3.0f, top - row.belowTop};
        ASSERT_GT(slot.x, ScreenOf(Vec2{left + 0.1f, 0.0f}).x);
        ASSERT_LT(slot.x, ScreenOf(Vec2{3.3f, 0.0f}).x);
        gw::PhysicsObject* ball = TakeTo(ItemType::TennisBall, ScreenOf(at));
        ASSERT_NE(nullptr, ball);
        const gw::Handle handle = ball->itemHandle;
        ASSERT_FALSE(controller->ghostPlacement().hasGoodState) << "the ball stood somewhere free";
        EXPECT_TRUE(gw::ItemFlags::IsGhost(*ball));
        const Vec2 dropped = ball->pos;
        Release();

        ball = ByHandle(handle);
        if (!row.pushed)
        {
            EXPECT_EQ(nullptr, ball);
            EXPECT_EQ(1, TrayAmount(ItemType::TennisBall));
            continue;
        }
        ASSERT_NE(nullptr, ball);
        EXPECT_EQ(0, TrayAmount(ItemType::TennisBall));
        world().physicsWorld->Step(0.0f, 1, 1);
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*ball));
        EXPECT_NEAR(dropped.x, ball->pos.x, 0.0005f);
        EXPECT_GT(ball->pos.y, top);
        EXPECT_LT(ball->pos.y - dropped.y, 0.4f);
    }
}

// The set-up on the stage is the undo history's newest (a ghost or an item
// let go that is still to be removed would be one item too many).
void ExpectTheStageIsTheNewestInTheHistory(const gw::GameState& state, const gw::UndoQueue& undo)
{
    ASSERT_GE(undo.current, 0);
    std::unique_ptr<gw::LevelLayout> stage(new gw::LevelLayout());
    gw::LevelLayoutUtils::Get(*stage, state);
    const gw::LevelLayout& newest = undo.layouts[undo.current];
    ASSERT_EQ(newest.itemCount, stage->itemCount);
    for (int i = 0; i < stage->itemCount; ++i)
    {
        EXPECT_EQ(newest.itemInfos[i].type, stage->itemInfos[i].type) << i;
        EXPECT_LT(gw::Length(stage->itemInfos[i].center - newest.itemInfos[i].center), 0.0001f) << i;
    }
}

// The one item of the kind in a stored layout.
const gw::LevelLayout::ItemInfo* OnlyOfKind(const gw::LevelLayout& layout, ItemType::Enum kind)
{
    const gw::LevelLayout::ItemInfo* found = nullptr;
    for (int i = 0; i < layout.itemCount; ++i)
        if (layout.itemInfos[i].type == kind)
        {
            if (found)
                return nullptr;
            found = &layout.itemInfos[i];
        }
    return found;
}

// A ball the player placed, carried deep into a block of fixed boxes and let
// go there, flies back to the last place it could stay. Play pressed while
// it flies (the controls are dimmed, not off) starts the run from the place
// it flies to: the undo history's newest set-up holds the one ball there and
// nothing else new, the run starts it there, and Stop brings back a stage
// that is the history's newest.
TEST_F(PushClear, PlayPressedWhileARefusedPieceFliesBackRunsAndRecordsTheSetUpItFliesTo)
{
    const float top = 0.9f;
    PlayLayout(*Level({{ItemType::TennisBall, 1}}, BoxBlock(2.45f, 3.45f, top)));
    const gw::Handle handle = Place(ItemType::TennisBall, Vec2{1.4f, 1.3f});
    ASSERT_NE(nullptr, ByHandle(handle));
    const Vec2 placed = ByHandle(handle)->pos;
    const gw::UndoQueue& undo = controller->undoQueue();
    const int stored = undo.current;

    // Carried from where it stands into the middle of the block, beyond the
    // push's reach, and let go; a frame of its flight back.
    mouse = ScreenOf(placed);
    script->press(WindowX(mouse), WindowY(mouse));
    Frame();
    MoveMouse(ScreenOf(Vec2{3.0f, top - 0.45f}));
    ASSERT_TRUE(controller->ghostPlacement().active) << "the ball is not in the block";
    Vec2 flyingTo;
    ASSERT_TRUE(LetGoFlying(flyingTo));
    Frame();
    ASSERT_EQ(gw::GhostAnimationState::Running, controller->ghostAnimation().state) << "the flight is over already";

    // Play, as the game scene hands its button's release on.
    controller->handleButtonRelease(5);
    ASSERT_EQ(gw::GameScreenState::SetUpToSimulation, controller->getScreenState());
    ASSERT_EQ(stored + 1, undo.current);
    EXPECT_EQ(undo.last, undo.current);
    const gw::LevelLayout& newest = undo.layouts[undo.current];
    const gw::LevelLayout& before = undo.layouts[stored];
    ASSERT_EQ(before.itemCount, newest.itemCount);
    for (int i = 0; i < newest.itemCount; ++i)
    {
        EXPECT_EQ(before.itemInfos[i].type, newest.itemInfos[i].type) << i;
        if (newest.itemInfos[i].type != ItemType::TennisBall)
        {
            EXPECT_LT(gw::Length(newest.itemInfos[i].center - before.itemInfos[i].center), 0.0001f) << i;
        }
    }
    const gw::LevelLayout::ItemInfo* kept = OnlyOfKind(newest, ItemType::TennisBall);
    ASSERT_NE(nullptr, kept);
    EXPECT_LT(gw::Length(kept->center - flyingTo), 0.0001f);
    gw::PhysicsObject* running = FindKind(ItemType::TennisBall);
    ASSERT_NE(nullptr, running);
    EXPECT_EQ(1, CountKind(ItemType::TennisBall));
    EXPECT_LT(gw::Length(running->pos - flyingTo), 0.0001f);

    // Stop: the stage is the history's newest set-up.
    RunFrames(30);
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(gw::GameScreenState::SetUp));
    EXPECT_EQ(gw::TouchMode::Idle, state().touchState.mode);
    EXPECT_FALSE(controller->ghostPlacement().active);
    EXPECT_EQ(gw::GhostAnimationState::Idle, controller->ghostAnimation().state);
    EXPECT_EQ(stored + 1, undo.current);
    ExpectTheStageIsTheNewestInTheHistory(state(), undo);
    EXPECT_EQ(1, CountKind(ItemType::TennisBall));
}

// A truck from the tray carried from free stage deep into a block of fixed
// boxes and let go flies back; a bouncy ball the player placed, taken up
// while the truck flies, ends the truck's flight where it was going (the
// controller it carried is placed, which moves the records of later kinds)
// and is carried by the mouse as itself: let go in the block, it flies back
// to its own last good place as a bouncy ball, and the history's newest
// set-up is the stage.
TEST_F(PushClear, AnItemTakenUpWhileATruckFromTheTrayFliesBackIsPutBackAsItself)
{
    const float top = 0.9f;
    PlayLayout(*Level({{ItemType::Truck, 1}, {ItemType::BouncyBall, 1}}, BoxBlock(2.45f, 3.45f, top)));
    const gw::Handle ballHandle = Place(ItemType::BouncyBall, Vec2{0.8f, 1.5f});
    ASSERT_NE(nullptr, ByHandle(ballHandle));
    const Vec2 ballAt = ByHandle(ballHandle)->pos;

    gw::PhysicsObject* truck = TakeTo(ItemType::Truck, ScreenOf(Vec2{1.9f, 1.6f}));
    ASSERT_NE(nullptr, truck);
    const gw::Handle truckHandle = truck->itemHandle;
    ASSERT_TRUE(controller->ghostPlacement().hasGoodState);
    ASSERT_FALSE(controller->ghostPlacement().active);
    MoveMouse(ScreenOf(Vec2{3.0f, top - 0.4f}));
    ASSERT_TRUE(controller->ghostPlacement().active) << "the truck is not in the block";
    Vec2 truckTo;
    ASSERT_TRUE(LetGoFlying(truckTo));
    ASSERT_EQ(0, CountKind(ItemType::RadioController));

    // The ball taken up while the truck flies and flicked into the block:
    // a few pixels to take it, then the block in the next frame, so that
    // the ball never stands free on its way (where its place would be saved
    // again).
    mouse = ScreenOf(ballAt);
    script->press(WindowX(mouse), WindowY(mouse));
    Frame();
    script->move(WindowX(mouse) + 10, WindowY(mouse));
    Frame();
    ASSERT_EQ(gw::GhostAnimationState::Running, controller->ghostAnimation().state);
    mouse = ScreenOf(Vec2{3.0f, top - 0.4f});
    script->move(WindowX(mouse), WindowY(mouse));
    Frame();
    ASSERT_EQ(ballHandle.value, controller->activeItem().value);
    EXPECT_EQ(gw::GhostAnimationState::Idle, controller->ghostAnimation().state);
    ASSERT_NE(nullptr, ByHandle(truckHandle));
    EXPECT_LT(gw::Length(ByHandle(truckHandle)->pos - truckTo), 0.0001f);
    EXPECT_EQ(1, CountKind(ItemType::RadioController));
    ASSERT_TRUE(controller->ghostPlacement().active) << "the ball is not in the block";

    // Let go there.
    Vec2 ballTo;
    ASSERT_TRUE(LetGoFlying(ballTo));
    ASSERT_EQ(ballHandle.value, controller->ghostAnimation().handle.value);
    for (int i = 0; i < 120 && Busy(); ++i)
        Frame();
    RunFrames(5);

    gw::PhysicsObject* ball = ByHandle(ballHandle);
    ASSERT_NE(nullptr, ball);
    EXPECT_EQ(ItemType::BouncyBall, ball->kind);
    EXPECT_LT(gw::Length(ball->pos - ballTo), 0.0001f);
    truck = ByHandle(truckHandle);
    ASSERT_NE(nullptr, truck);
    EXPECT_LT(gw::Length(truck->pos - truckTo), 0.0001f);
    EXPECT_EQ(1, CountKind(ItemType::BouncyBall));
    EXPECT_EQ(1, CountKind(ItemType::Truck));
    world().physicsWorld->Step(0.0f, 1, 1);
    EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*ball));
    EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*truck));
    EXPECT_FALSE(controller->ghostPlacement().active);
    EXPECT_FALSE(controller->isEdited());
    ExpectTheStageIsTheNewestInTheHistory(state(), controller->undoQueue());
}

// A helicopter from the tray, let go, is selected with its turning ring
// showing; the controller it brought lies clear of the ring, so the mouse
// that takes the controller moves it and leaves the helicopter as it was.
TEST_F(PushClear, AHelicoptersControllerLiesClearOfItsTurningRing)
{
    PlayLayout(*Level({{ItemType::Helicopter, 1}}, {}));
    gw::PhysicsObject* helicopter = TakeTo(ItemType::Helicopter, ScreenOf(Vec2{1.9f, 0.8f}));
    ASSERT_NE(nullptr, helicopter);
    const gw::Handle heli = helicopter->itemHandle;
    Release();
    helicopter = ByHandle(heli);
    ASSERT_NE(nullptr, helicopter);
    ASSERT_EQ(helicopter->index, state().touchState.selectedObject);
    const Vec2 heliPos = helicopter->pos;
    const float heliAngle = helicopter->angle;
    gw::PhysicsObject* controllerObject = FindKind(ItemType::RadioController);
    ASSERT_NE(nullptr, controllerObject);
    const gw::Handle rc = controllerObject->itemHandle;
    const Vec2 from = controllerObject->pos;

    // Taken by the middle of the area a finger picks it by.
    const Vec2 grip = from + Vec2{0.0f, 0.25f * controllerObject->size};
    Drag(ScreenOf(grip), ScreenOf(grip + Vec2{-0.2f, 0.3f}));
    helicopter = ByHandle(heli);
    controllerObject = ByHandle(rc);
    ASSERT_NE(nullptr, helicopter);
    ASSERT_NE(nullptr, controllerObject);
    EXPECT_FLOAT_EQ(heliAngle, helicopter->angle);
    EXPECT_EQ(heliPos, helicopter->pos);
    EXPECT_NEAR(-0.2f, controllerObject->pos.x - from.x, 0.01f);
    EXPECT_NEAR(0.3f, controllerObject->pos.y - from.y, 0.01f);
}

// Pieces let go into a tied item, and a tied item let go into a fixed
// shelf: the piece is pushed clear and the ties stay as they were, the
// rope's ends on their points; an item carried beyond its rope's reach
// comes loose of it while the rope stays on its hook, ghost or not, unless
// no room is near where it is let go: then it flies back to its good place
// tied, as its ghost showed it there. The undo history's newest set-up is
// the one on the stage, and undo takes the drop back.
TEST_F(PushClear, ADropOntoOrOfATiedItemKeepsItsTiesAndTheUndoHistory)
{
    const Vec2 shelfAt{2.4f, 0.8f};
    struct Hanging
    {
        Vec2 hook;
        Vec2 bucket;
    };
    const Hanging longRope{{2.4f, 1.9f}, {1.7f, 1.1f}}; // reaches the shelf
    const Hanging shortRope{{1.2f, 1.7f}, {1.2f, 1.25f}}; // does not
    // A bucket hung by a rope from a fixed hook beside a fixed shelf; the
    // bucket and its rope the level's, or the player's as a set-up saved
    // with the level brings them back.
    const auto hungBucket = [&](const Hanging& at, bool players,
                                std::vector<gw::LevelLayout::ItemInfo> fixed = {}) {
        if (fixed.empty())
            fixed.push_back(LevelItem(ItemType::Shelf, 0, shelfAt));
        std::unique_ptr<gw::LevelLayout> l = Level({{ItemType::MediumBox, 1}}, fixed);
        const int hook = l->itemCount, rope = hook + 1, bucket = hook + 2;
        l->itemInfos[hook] = LevelItem(ItemType::Hook, 20, at.hook, gw::LevelLayout::ItemFixed);
        l->itemInfos[rope] = LevelItem(ItemType::Rope, 21, at.hook, gw::LevelLayout::ItemFixed);
        l->itemInfos[rope].ropeEndPos = at.bucket - at.hook; // laid on the tie points when built
        l->itemInfos[bucket] = LevelItem(ItemType::Bucket, 22, at.bucket, gw::LevelLayout::ItemFixed);
        l->itemCount += 3;
        const int attached = gw::AttachmentState::Attached;
        l->itemInfos[rope].attachmentCount = 2;
        l->itemInfos[rope].attachments[0] = gw::LevelLayout::Attachment{attached, hook, 0};
        l->itemInfos[rope].attachments[1] = gw::LevelLayout::Attachment{attached, bucket, 0};
        l->itemInfos[hook].attachmentCount = 1;
        l->itemInfos[hook].attachments[0] = gw::LevelLayout::Attachment{attached, rope, 0};
        l->itemInfos[bucket].attachmentCount = 1;
        l->itemInfos[bucket].attachments[0] = gw::LevelLayout::Attachment{attached, rope, 1};
        PlayLayout(*l);
        if (players)
        {
            l->itemCount -= 2;
            l->itemInfos[hook].attachmentCount = 0;
            gw::WorldStateUtils::MarkAllSolutionItemsFromToolboxNotFixed(world(), *l);
        }
    };
    // One rope on the stage, its first end on the hook's tie point, its
    // second on the bucket's or, come loose, free as the bucket's point.
    const auto expectTied = [&](const char* when, bool bucketTied) {
        SCOPED_TRACE(when);
        ASSERT_EQ(1, CountKind(ItemType::Rope));
        gw::PhysicsObject* rope = FindKind(ItemType::Rope);
        gw::PhysicsObject* hook = FindKind(ItemType::Hook);
        gw::PhysicsObject* bucket = FindKind(ItemType::Bucket);
        ASSERT_TRUE(rope && hook && bucket);
        for (const auto& tie : {std::make_pair(0, hook), std::make_pair(1, bucket)})
        {
            const gw::AttachmentPoint& end = rope->attachments[tie.first];
            if (tie.second == bucket && !bucketTied)
            {
                EXPECT_EQ(gw::AttachmentState::Free, end.state);
                EXPECT_EQ(gw::AttachmentState::Free, bucket->attachments[0].state);
                continue;
            }
            ASSERT_EQ(gw::AttachmentState::Attached, end.state) << "end " << tie.first;
            EXPECT_EQ(tie.second->index, end.partnerObject) << "end " << tie.first;
            const Vec2 d = gw::AttachmentUtils::GetPosWS(*rope, tie.first) -
                           gw::AttachmentUtils::GetPosWS(*tie.second, end.partnerPoint);
            EXPECT_LT(gw::Length(d), 0.001f) << "end " << tie.first << " off by " << d.x << ", " << d.y;
        }
    };
    // Undo puts the player's bucket back where it hung, tied.
    const auto expectUndoneTo = [&](gw::Handle bucket, Vec2 hung) {
        controller->handleButtonRelease(3);
        RunFrames(5);
        ASSERT_NE(nullptr, ByHandle(bucket));
        EXPECT_LT(gw::Length(ByHandle(bucket)->pos - hung), 0.0001f);
        expectTied("after the undo", true);
    };

    {
        SCOPED_TRACE("a box let go into a fixed bucket tied to a hook");
        hungBucket(longRope, false);
        const Vec2 hung = FindKind(ItemType::Bucket)->pos;
        gw::PhysicsObject* box = TakeTo(ItemType::MediumBox, ScreenOf(hung + Vec2{0.03f, -0.02f}));
        ASSERT_NE(nullptr, box);
        const gw::Handle handle = box->itemHandle;
        ASSERT_TRUE(controller->ghostPlacement().active) << "the box does not reach into the bucket";
        Release();
        box = ByHandle(handle);
        ASSERT_NE(nullptr, box) << "the box went back into the tray";
        world().physicsWorld->Step(0.0f, 1, 1);
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*box));
        EXPECT_LT(gw::Length(box->pos - hung), 0.5f);
        EXPECT_EQ(hung, FindKind(ItemType::Bucket)->pos);
        expectTied("after the drop", true);
        ExpectRecorded();

        controller->handleButtonRelease(3);
        RunFrames(5);
        EXPECT_EQ(nullptr, ByHandle(handle));
        EXPECT_EQ(1, TrayAmount(ItemType::MediumBox));
        expectTied("after the undo", true);
    }
    const struct
    {
        const char* name;
        Hanging at;
        bool staysTied;
    } rows[] = {{"the player's tied bucket carried into a fixed shelf within its rope's reach", longRope, true},
                {"the player's tied bucket carried into a fixed shelf beyond its rope's reach", shortRope, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        hungBucket(row.at, true);
        const gw::Handle handle = FindKind(ItemType::Bucket)->itemHandle;
        const Vec2 from = ByHandle(handle)->pos;
        const Box shelf = SolidOutline(*FindKind(ItemType::Shelf));
        const Box own = SolidOutline(*ByHandle(handle));
        // Taken by its body, carried beside the shelf, a little into its
        // top and over to its middle.
        mouse = ScreenOf(from + Vec2{0.0f, -0.03f});
        script->press(WindowX(mouse), WindowY(mouse));
        Frame();
        Carry(Vec2{shelf.left - 0.05f - own.right, shelf.top + 0.1f - own.bottom});
        Carry(Vec2{0.0f, -0.1f - 0.012f});
        Carry(Vec2{(shelf.left + shelf.right) / 2.0f - ByHandle(handle)->pos.x, 0.0f});
        ASSERT_TRUE(controller->ghostPlacement().active) << "the bucket does not reach into the shelf";
        const Vec2 dropped = ByHandle(handle)->pos;
        Release();
        gw::PhysicsObject* bucket = ByHandle(handle);
        ASSERT_NE(nullptr, bucket);
        world().physicsWorld->Step(0.0f, 1, 1);
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*bucket));
        EXPECT_GT(bucket->pos.y, dropped.y);
        EXPECT_LT(gw::Length(bucket->pos - dropped), 0.1f);
        expectTied("after the drop", row.staysTied);
        ExpectRecorded();

        expectUndoneTo(handle, from);
    }
    // The player's tied bucket carried beyond its rope's reach into the
    // middle of a block of fixed boxes, farther from every side of the block
    // than the push reaches: the hook high on the left, the block's left side
    // within the rope's reach of the bucket.
    std::vector<gw::LevelLayout::ItemInfo> block;
    for (const float x : {1.5f, 1.8f, 2.1f})
        for (const float y : {0.7f, 1.0f, 1.3f})
            block.push_back(LevelItem(ItemType::MediumBox, 0, Vec2{x, y}));
    const struct
    {
        const char* name;
        Hanging at;
    } flights[] = {{"the rope lets go as the bucket meets the block", {{0.3f, 1.6f}, {1.0f, 1.0f}}},
                   {"the rope lets go inside the block", {{0.6f, 1.6f}, {1.0f, 1.0f}}}};
    for (const auto& flight : flights)
    {
        SCOPED_TRACE(flight.name);
        hungBucket(flight.at, true, block);
        const gw::Handle handle = FindKind(ItemType::Bucket)->itemHandle;
        const Vec2 from = ByHandle(handle)->pos;
        float blockLeft = 10.0f;
        for (int i = 0; i < world().objects.count; ++i)
            if (world().objects.objects[i].kind == ItemType::MediumBox)
                blockLeft = std::min(blockLeft, SolidOutline(world().objects.objects[i]).left);
        const Box own = SolidOutline(*ByHandle(handle));
        // Carried level beside the block, then into its middle.
        mouse = ScreenOf(from + Vec2{0.0f, -0.03f});
        script->press(WindowX(mouse), WindowY(mouse));
        Frame();
        Carry(Vec2{blockLeft - 0.05f - own.right, 0.0f});
        ASSERT_FALSE(controller->ghostPlacement().active) << "the bucket does not fit beside the block";
        Carry(Vec2{1.8f - ByHandle(handle)->pos.x, 0.0f});
        ASSERT_TRUE(controller->ghostPlacement().active) << "the bucket does not reach into the block";
        ASSERT_EQ(gw::AttachmentState::Free, ByHandle(handle)->attachments[0].state)
            << "the bucket was not carried beyond its rope's reach";
        const Vec2 good = controller->ghostPlacement().goodObject.pos;
        Release();
        gw::PhysicsObject* bucket = ByHandle(handle);
        ASSERT_NE(nullptr, bucket);
        // It flies back to the place its ghost showed, tied as it was there.
        EXPECT_LT(gw::Length(bucket->pos - good), 0.0001f) << "pushed to " << bucket->pos.x << ", " << bucket->pos.y;
        world().physicsWorld->Step(0.0f, 1, 1);
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*bucket));
        expectTied("after the fly-back", true);
        ExpectRecorded();

        expectUndoneTo(handle, from);
    }
}

// A part dragged alone, let go where its piece collides, by the mouse: the
// piece is pushed clear by the least distance, the part the finger let go
// staying where it was let go whenever the rest can make room, and not
// refused; the undo history's newest set-up is the one on the stage, and
// undo takes the drag back. A slingshot's pouch never collides: it stays
// where it was let go. Mistaken drags (a zip line's end into the wall, off
// the stage, deep into the floor) end with the piece at a place where it
// may stay.
TEST_F(PushClear, APartDraggedIntoACollisionIsPushedClear)
{
    const Vec2 shelfAt{2.0f, 1.0f};
    const Vec2 starAt{1.3f, 0.9f};
    const Vec2 hookAt{1.9f, 1.7f};
    enum class Expect
    {
        PartStays,     // the dragged part stays where it was let go, the rest makes room
        PartPushed,    // the dragged part is pushed clear, a few centimetres at most
        AtALegalPlace, // anywhere the piece may stay: pushed or sprung back
    };
    struct Row
    {
        const char* name;
        ItemType::Enum kind;
        int part;         // the body the finger drags
        Vec2 laidAt;      // where the piece is dropped out of the tray
        bool tieToHook;   // a rope's second end tied to the hook first
        Vec2 to;          // where the part is let go, off the piece's place; none: the shelf's middle
        bool offStage;    // the mouse let go beyond the stage's right edge
        Expect expect;
    };
    const Vec2 shelfMiddle{0.0f, 0.0f};
    const Row rows[] = {
        {"a zip line's end into a fixed shelf", ItemType::ZipLine, 1, {1.0f, 1.5f}, false, shelfMiddle, false,
         Expect::PartPushed},
        {"a zip line's end turning its handle into a fixed star", ItemType::ZipLine, 1,
         starAt + Vec2{-0.013f, 0.1f}, false, {0.97f, -0.73f}, false, Expect::PartStays},
        {"a free rope's second end into a fixed shelf", ItemType::Rope, 2, {1.6f, 1.5f}, false, shelfMiddle, false,
         Expect::PartPushed},
        {"a rope's first end into a fixed shelf, its second tied to a hook", ItemType::Rope, 1, {1.2f, 1.5f}, true,
         shelfMiddle, false, Expect::PartPushed},
        {"a slingshot's pouch pulled into a fixed shelf", ItemType::Slingshot, 1, {2.0f, 1.35f}, false, shelfMiddle,
         false, Expect::PartStays},
        {"a zip line's end beyond the stage's right edge", ItemType::ZipLine, 1, {2.6f, 1.5f}, false, shelfMiddle,
         true, Expect::AtALegalPlace},
        {"a zip line's end deep into the floor", ItemType::ZipLine, 1, {1.0f, 0.6f}, false, {-1.0f, -0.95f}, false,
         Expect::AtALegalPlace},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<gw::LevelLayout::ItemInfo> fixed{LevelItem(ItemType::Shelf, 0, shelfAt),
                                                     LevelItem(ItemType::Star, 0, starAt),
                                                     LevelItem(ItemType::Hook, 0, hookAt)};
        PlayLayout(*Level({{row.kind, 1}}, fixed));
        gw::PhysicsObject* piece = TakeTo(row.kind, ScreenOf(row.laidAt));
        ASSERT_NE(nullptr, piece);
        const gw::Handle handle = piece->itemHandle;
        Release();
        ASSERT_NE(nullptr, ByHandle(handle));
        ASSERT_FALSE(gw::ItemFlags::IsGhost(*ByHandle(handle))) << "not laid where it may stay";
        if (row.tieToHook)
        {
            const Vec2 hookPoint = gw::AttachmentUtils::GetPosWS(*FindKind(ItemType::Hook), 0);
            mouse = ScreenOf(PartPos(*ByHandle(handle), 2));
            script->press(WindowX(mouse), WindowY(mouse));
            Frame();
            MoveMouse(ScreenOf(hookPoint));
            Release();
            ASSERT_EQ(gw::AttachmentState::Attached, ByHandle(handle)->attachments[1].state) << "not tied to the hook";
        }
        const int undoBefore = controller->undoQueue().current;
        std::unique_ptr<gw::LevelLayout> before(new gw::LevelLayout());
        gw::LevelLayoutUtils::Get(*before, state());

        // The part taken where it is drawn and carried to its place.
        const Box shelf = SolidOutline(*FindKind(ItemType::Shelf));
        const Vec2 target = row.to == shelfMiddle ? Vec2{shelfAt.x, (shelf.bottom + shelf.top) / 2.0f}
                                                  : ByHandle(handle)->pos + row.to;
        mouse = ScreenOf(PartPos(*ByHandle(handle), row.part));
        script->press(WindowX(mouse), WindowY(mouse));
        Frame();
        if (row.offStage)
            MoveMouse(Vec2{1023.0f, mouse.y - 60.0f});
        else
        {
            // Into the shelf from its side, level with its middle: the last
            // place the piece could stay on the way lies far behind.
            if (row.to == shelfMiddle)
                MoveMouse(ScreenOf(Vec2{shelf.left - 0.06f, target.y}));
            MoveMouse(ScreenOf(target));
        }
        ASSERT_EQ(row.part, state().touchState.bodyIndex) << "the finger took another part";
        piece = ByHandle(handle);
        const Vec2 letGo = PartPos(*piece, row.part);
        const Vec2 otherBefore = PartPos(*piece, row.kind == ItemType::Rope ? 3 - row.part : 0);
        const bool ghost = controller->ghostPlacement().active;
        if (row.expect != Expect::AtALegalPlace && row.kind != ItemType::Slingshot)
        {
            ASSERT_TRUE(ghost) << "the piece does not collide where the part is let go";
        }
        Release();

        piece = ByHandle(handle);
        ASSERT_NE(nullptr, piece);
        world().physicsWorld->Step(0.0f, 1, 1);
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(*piece));
        EXPECT_FALSE(gw::ItemFlags::IsGhost(*piece));
        const Vec2 part = PartPos(*piece, row.part);
        const Vec2 other = PartPos(*piece, row.kind == ItemType::Rope ? 3 - row.part : 0);
        switch (row.expect)
        {
        case Expect::PartStays:
            EXPECT_LT(gw::Length(part - letGo), 0.002f) << part.x << ", " << part.y;
            if (row.kind == ItemType::ZipLine)
            {
                // Its start made room, a few centimetres.
                EXPECT_GT(gw::Length(other - otherBefore), 0.0001f);
                EXPECT_LT(gw::Length(other - otherBefore), 0.1f);
            }
            break;
        case Expect::PartPushed:
            EXPECT_GT(gw::Length(part - letGo), 0.0001f);
            EXPECT_LT(gw::Length(part - letGo), 0.1f) << part.x << ", " << part.y;
            EXPECT_LT(gw::Length(other - otherBefore), 0.002f) << "the other end moved";
            break;
        case Expect::AtALegalPlace:
            break;
        }
        if (row.tieToHook)
        {
            EXPECT_EQ(gw::AttachmentState::Attached, piece->attachments[1].state) << "the tie came loose";
        }
        ExpectRecorded();

        // Undo takes the drag back.
        if (controller->undoQueue().current > undoBefore)
        {
            controller->handleButtonRelease(3);
            RunFrames(5);
            std::unique_ptr<gw::LevelLayout> undone(new gw::LevelLayout());
            gw::LevelLayoutUtils::Get(*undone, state());
            ASSERT_EQ(before->itemCount, undone->itemCount);
            for (int i = 0; i < before->itemCount; ++i)
            {
                EXPECT_LT(gw::Length(before->itemInfos[i].center - undone->itemInfos[i].center), 0.0001f) << i;
                EXPECT_LT(gw::Length(before->itemInfos[i].ropeEndPos - undone->itemInfos[i].ropeEndPos), 0.0001f)
                    << i;
            }
        }
    }
}

} // namespace
