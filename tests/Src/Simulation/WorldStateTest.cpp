/*
 * Tests the world's item bookkeeping on the fixture's heap world, which has a real Box2D world
 * behind it. Covered: removing invalidated items, adding items by kind or by a given handle, the
 * object limit, world-to-pixel conversion, partial reset, copying, and the fixed flags.
 * Invalidation and removal are separate steps: InvalidateItem destroys the bodies but keeps the
 * object, and RemoveInvalidItems compacts the object array. Compaction moves the last object into
 * each gap, so its record, its bodies and its attachment partners must all be repointed to the new
 * index. Most tests end with ExpectConsistent, which checks those cross-links in both directions.
 */
#include "WorldTestSupport.h"

#include <Simulation/GameParams.h>
#include <GameScreen/Toolbox.h>
#include <Simulation/WorldState.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace gw;
using worldtest::V;
using worldtest::WorldFixture;

namespace
{

// Adds helpers over WorldFixture for five-box layouts and for looking up records by handle.
class WorldStateTest : public WorldFixture
{
protected:
    // Five boxes in a row with bodies; returns their handles in order.
    void AddFiveBoxes(Handle out[5])
    {
        // Boxes sit 0.5 m apart from x = 0.3, so they run 0.3, 0.8, 1.3, 1.8, 2.3 at height 1;
        // index i of out is the i-th object added.
        for (int i = 0; i < 5; ++i)
            out[i] = Record(AddItem(ItemType::SmallBox, Vec2{0.3f + 0.5f * i, 1.0f})).handle;
    }

    // Gives null once the handle's item has been removed, which the tests use as proof of removal.
    GameItem* Find(Handle h) { return static_cast<GameItem*>(world->handles.Get(h)); }
};

// Removes index 3 of five, so the object at index 4 must take slot 3 while staying tied to its
// partner at index 1.
TEST_F(WorldStateTest, RemovingAMiddleObjectMovesTheLastIntoTheGapAndRepointsEverything)
{
    Handle h[5];
    AddFiveBoxes(h);
    // Points 2/4 and 4/2 give each end a type the other accepts, so Attach can join them with one
    // joint.
    PhysicsObject& last = Object(*Find(h[4]));
    PhysicsObject& partner = Object(*Find(h[1]));
    SetPoint(last, 0, 0.0f, 0.0f, 2, 4, true);
    SetPoint(partner, 0, 0.0f, 0.0f, 4, 2, true);
    AttachmentUtils::Attach(last, 0, partner, 0, world->objects, world->handles);
    ASSERT_NE(last.attachments[0].joint, nullptr);
    // Keeps the body pointer so the test can show the moved object kept its body rather than
    // rebuilding it.
    b2Body* const lastBody = last.bodies[0];

    WorldStateUtils::InvalidateItem(*Find(h[3]), *world);
    // The count stays at 5 because invalidation only marks the item and frees its bodies.
    EXPECT_EQ(world->objects.count, 5) << "an invalidated item stays until removed";
    WorldStateUtils::RemoveInvalidItems(*world);

    ASSERT_EQ(world->objects.count, 4);
    EXPECT_EQ(Find(h[3]), nullptr);
    PhysicsObject& moved = world->objects.objects[3];
    EXPECT_EQ(moved.itemHandle, h[4]);
    EXPECT_EQ(moved.index, 3);
    EXPECT_EQ(moved.bodies[0], lastBody);
    // The body's user data must now name slot 3; if it still named slot 4, it would point past the
    // shrunk count.
    EXPECT_EQ(GetPhysicsObject(lastBody), &moved);
    EXPECT_EQ(Find(h[4])->objectIndex, 3);
    // Both halves of the pair were rewritten: the partner now names 3, and the moved object still
    // names 1.
    EXPECT_EQ(partner.attachments[0].partnerObject, 3);
    EXPECT_EQ(moved.attachments[0].partnerObject, 1);
    ExpectConsistent();

    // The pair still works through its new index: untying it destroys the
    // one joint and frees both ends.
    AttachmentUtils::Detach(moved, 0, world->objects, world->handles);
    // Only one joint existed, so a count of zero shows Detach found the pair through the updated
    // indices.
    EXPECT_EQ(physics.GetJointCount(), 0);
    EXPECT_EQ(partner.attachments[0].state, AttachmentState::Free);
    EXPECT_EQ(moved.attachments[0].state, AttachmentState::Free);
}

// Removes the first and the last object, the two cases where compaction either moves an object
// from the end or has nothing to move.
TEST_F(WorldStateTest, RemoveInvalidItemsRemovesInvalidObjectsAtBothEnds)
{
    Handle h[5];
    AddFiveBoxes(h);
    WorldStateUtils::InvalidateItem(*Find(h[0]), *world);
    WorldStateUtils::InvalidateItem(*Find(h[4]), *world);
    // Five bodies minus the two invalidated ones leave three, before any removal.
    EXPECT_EQ(physics.GetBodyCount(), 3) << "invalidating destroys the bodies";

    WorldStateUtils::RemoveInvalidItems(*world);

    EXPECT_EQ(world->objects.count, 3);
    // The per-kind record count drops with the object count, so it stays equal to the sum that
    // ExpectConsistent checks.
    EXPECT_EQ(world->items.count[ItemType::SmallBox], 3);
    EXPECT_EQ(Find(h[0]), nullptr);
    EXPECT_EQ(Find(h[4]), nullptr);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(Find(h[i]), nullptr);
    ExpectConsistent();
}

// With the final flag true, a dart gets the template's angle of -pi/2 instead of the given 0.
// AddItemWithHandle keeps the given angle.
TEST_F(WorldStateTest, DartPointsDownFromTheTrayAndAlongXWhenLoaded)
{
    GameItem* added = WorldStateUtils::AddNewItem(*world, ItemType::Dart, Vec2{1.0f, 1.0f}, 0.0f, true);
    ASSERT_NE(added, nullptr);
    EXPECT_FLOAT_EQ(Object(*added).angle, -1.5707964f);
    EXPECT_FLOAT_EQ(Object(*added).pos.x, 1.0f);
    // AddNewItem creates the record and the object only, with bodyCount still 0.
    EXPECT_EQ(Object(*added).bodyCount, 0) << "the caller builds the bodies";

    // The loaded item keeps exactly the handle it was given, including its index, generation and
    // kind.
    GameItem* loaded = WorldStateUtils::AddItemWithHandle(*world, Handle(40, 3, ItemType::Dart), Vec2{2.0f, 1.0f}, 0.0f);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->handle, Handle(40, 3, ItemType::Dart));
    EXPECT_EQ(Object(*loaded).angle, 0.0f);
    EXPECT_EQ(Object(*loaded).kind, ItemType::Dart);

    // A ball's template has no angle of its own: the given angle is taken.
    GameItem* ball = WorldStateUtils::AddNewItem(*world, ItemType::TennisBall, Vec2{0.0f, 0.0f}, 0.5f, true);
    EXPECT_FLOAT_EQ(Object(*ball).angle, 0.5f);
    ExpectConsistent();
}

// Adds a shelf at handle index 7, then tries a taken index, kind 0 and kind 43. Each refused add
// must leave no object and no used record behind.
TEST_F(WorldStateTest, AddItemWithHandleRefusesTakenEntriesAndKindlessHandles)
{
    ASSERT_NE(WorldStateUtils::AddItemWithHandle(*world, Handle(7, 1, ItemType::Shelf), Vec2{1.0f, 1.0f}, 0.0f), nullptr);
    const int used = world->items.used;

    EXPECT_EQ(WorldStateUtils::AddItemWithHandle(*world, Handle(7, 2, ItemType::TennisBall), Vec2{1.0f, 1.0f}, 0.0f),
              nullptr);
    EXPECT_EQ(WorldStateUtils::AddItemWithHandle(*world, Handle(8, 1, 0), Vec2{1.0f, 1.0f}, 0.0f), nullptr);
    EXPECT_EQ(WorldStateUtils::AddItemWithHandle(*world, Handle(9, 1, 43), Vec2{1.0f, 1.0f}, 0.0f), nullptr);

    EXPECT_EQ(world->objects.count, 1);
    EXPECT_EQ(world->items.used, used);
    ExpectConsistent();
}

TEST_F(WorldStateTest, ObjectLimitIsAProgrammingError)
{
    for (int i = 0; i < PhysicsObjectCollection::Capacity; ++i)
        PhysicsObjectsUtils::Add(world->objects, ItemType::TennisBall);
    // A full collection trips an assertion, so the process dies with the text of the failed
    // condition instead of returning.
    EXPECT_DEATH(PhysicsObjectsUtils::Add(world->objects, ItemType::TennisBall),
                 "objects\\.count < PhysicsObjectCollection::Capacity");
}

// Sets the floor strip to 42 px and restores it at the end, because FloorHeightInPixels is global
// state that other tests read.
TEST_F(WorldStateTest, WorldPointsBecomeLevelPixelsAboveTheFloorStrip)
{
    const float saved = GameParams::FloorHeightInPixels;
    GameParams::FloorHeightInPixels = 42.0f;
    const Vec2 p = WorldStateUtils::WorldPtToScreenPt(Vec2{3.41f, 0.0f}, *world);
    // 3.41 m spans the level's 1024 pixels, and y = 0 lands exactly on top of the 42 px floor
    // strip.
    EXPECT_FLOAT_EQ(p.x, 1024.0f);
    EXPECT_FLOAT_EQ(p.y, 42.0f);
    const Vec2 q = WorldStateUtils::WorldPtToScreenPt(Vec2{0.0f, 1.0f}, *world);
    // One metre is 1024 / 3.41, about 300.29 px, added above the floor strip.
    EXPECT_NEAR(q.y, 42.0f + 300.29f, 0.01f);
    // 3.41 / 1024 = 0.00333008 metres per pixel, the inverse of the same scale.
    EXPECT_FLOAT_EQ(WorldStateUtils::GetPixelToMetersFactor(*world), 0.0033300782f);
    GameParams::FloorHeightInPixels = saved;
}

TEST_F(WorldStateTest, PartialResetEmptiesItemsButKeepsTrayCameraAndPhysicsPointers)
{
    // Sets a tray, camera values and two records so the test can show which parts survive
    // PartialReset and which are cleared.
    world->toolbox.slotCount = 2;
    world->toolbox.slots[0] = ToolboxSlot(ItemType::Rope, 4.0f, 3);
    world->toolbox.slots[1] = ToolboxSlot(ItemType::Balloon, 4.0f, -1);
    world->camera.center = Vec2{100.0f, 200.0f};
    world->camera.zoom = 2.0f;
    const Toolbox tray = world->toolbox;
    const Camera camera = world->camera;
    AddRecord(ItemType::Shelf);
    AddRecord(ItemType::Rope);

    WorldStateUtils::PartialReset(*world);

    EXPECT_EQ(world->objects.count, 0);
    EXPECT_EQ(world->items.used, 0);
    EXPECT_EQ(world->items.count[ItemType::Rope], 0);
    // FirstFree returning 0 means the handle table gives out slots from the start again.
    EXPECT_EQ(world->handles.FirstFree(), 0u);
    // Freed object slots are marked with index -1.
    EXPECT_EQ(world->objects.objects[0].index, -1);
    // The tray and the camera must be byte-identical to their saved copies.
    EXPECT_EQ(std::memcmp(&world->toolbox, &tray, sizeof(Toolbox)), 0);
    EXPECT_EQ(std::memcmp(&world->camera, &camera, sizeof(Camera)), 0);
    EXPECT_EQ(world->physicsWorld, &physics);
    // The world is usable again.
    AddRecord(ItemType::Hook);
    ExpectConsistent();
}

TEST_F(WorldStateTest, ACopyIsTheLiveWorldByteForByteAndSharesItsBodies)
{
    AddWorldBound(0);
    AddItem(ItemType::BowlingBall, Vec2{1.0f, 0.5f});
    AddRecord(ItemType::Rope);
    auto previous = std::make_unique<WorldState>();

    WorldStateUtils::CopyWorld(*previous, *world);

    // CopyWorld leaves every byte of the copy equal to the live world, including its pointers.
    EXPECT_EQ(std::memcmp(previous.get(), world.get(), sizeof(WorldState)), 0);
    EXPECT_EQ(previous->objects.objects[1].bodies[0], world->objects.objects[1].bodies[0]);
    // Body user data is not rewritten, so the shared bodies still name the live world's objects
    // and not the copy's.
    EXPECT_EQ(GetPhysicsObject(previous->objects.objects[1].bodies[0]), &world->objects.objects[1])
        << "bodies keep naming the live world's objects";
}

// Index 1 is a shelf between two stars, so MarkAllStarsFixed can be seen to skip it.
TEST_F(WorldStateTest, FixedMarks)
{
    AddRecord(ItemType::Star);
    AddRecord(ItemType::Shelf);
    AddRecord(ItemType::Star);
    auto fixed = [&](int i) { return (world->objects.objects[i].flags & PhysicsObjectFlags::Fixed) != 0; };

    WorldStateUtils::MarkAllStarsFixed(*world);
    EXPECT_TRUE(fixed(0));
    EXPECT_FALSE(fixed(1));
    EXPECT_TRUE(fixed(2));
    WorldStateUtils::MarkAllObjectsFixed(*world);
    EXPECT_TRUE(fixed(1));
    WorldStateUtils::MarkAllObjectsNotFixed(*world);
    EXPECT_FALSE(fixed(0) || fixed(1) || fixed(2));
    // Clearing Fixed must not touch the Valid flag or any other bit.
    EXPECT_TRUE((world->objects.objects[1].flags & PhysicsObjectFlags::Valid) != 0) << "other flags stay";
}

} // namespace
