// What the item-kind table means to the game: the world's updates walk each
// kind's records as an array of the kind's record type, a world's worth of
// items fits whatever their kinds, and an item the player takes from the
// tray behaves as its kind's default record says.

#include <support/SimulationHarness.h>
#include <support/SimulationHelpers.h>
#include "Src/Simulation/WorldTestSupport.h"

#include <GameScreen/GameScreen.h>
#include <Simulation/GameItemCollection.h>
#include <Simulation/ItemInfos.h>
#include <Simulation/Items/Balloon.h>
#include <Simulation/Items/Billboard.h>
#include <Simulation/Items/Book.h>
#include <Simulation/Items/BoxingGlove.h>
#include <Simulation/Items/Bumper.h>
#include <Simulation/Items/Dart.h>
#include <Simulation/Items/GoalStar.h>
#include <Simulation/Items/Helicopter.h>
#include <Simulation/Items/Magnet.h>
#include <Simulation/Items/PiggyBank.h>
#include <Simulation/Items/RadioController.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Items/Scissors.h>
#include <Simulation/Items/Seesaw.h>
#include <Simulation/Items/Skateboard.h>
#include <Simulation/Items/Slingshot.h>
#include <Simulation/Items/SlingshotUtils.h>
#include <Simulation/Items/Spring.h>
#include <Simulation/Items/Trapdoor.h>
#include <Simulation/Items/TrapdoorLever.h>
#include <Simulation/Items/Truck.h>
#include <Simulation/Items/WorldBound.h>
#include <Simulation/Items/ZipLine.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using worldtest::ItemStorage;
using test::ExpectNear;
using test::BodyPos;
using gw::GameItem;
using gw::GameItemCollection;
using gw::Handle;
using gw::HandleManager;
using gw::ItemType;
using gw::PhysicsMode;
using gw::PhysicsObject;
using gw::Vec2;
namespace Items = gw::GameItemCollectionUtils;

// Three items of the kind between items of its neighbours, walked from the
// kind's start as T[] (the way the game's updates and renderer read them):
// each element is the record its handle names.
template <class T>
void ExpectWalkedAs(ItemType::Enum kind)
{
    SCOPED_TRACE(gw::ItemInfos[kind].name);
    std::unique_ptr<ItemStorage> world(new ItemStorage);
    std::vector<Handle> handles;
    for (int round = 0; round < 3; ++round)
    {
        if (kind > 1)
            Items::Insert(world->items, world->handles, static_cast<ItemType::Enum>(kind - 1));
        handles.push_back(Items::Insert(world->items, world->handles, kind)->handle);
        if (kind + 1 < ItemType::Count)
            Items::Insert(world->items, world->handles, static_cast<ItemType::Enum>(kind + 1));
    }
    ASSERT_EQ(3, world->items.count[kind]);
    T* records = static_cast<T*>(Items::GetStartOfType(world->items, kind));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(handles[i], records[i].handle) << i;
        EXPECT_EQ(world->handles.Get(handles[i]), &records[i]) << i;
    }
    // The group ends where the next kind's begins.
    if (kind + 1 < ItemType::Count)
    {
        EXPECT_EQ(static_cast<void*>(records + 3),
                  static_cast<void*>(Items::GetStartOfType(world->items, static_cast<ItemType::Enum>(kind + 1))));
    }
}

TEST(ItemInfos, EachKindsRecordsWalkAsAnArrayOfItsRecordType)
{
    for (int k = 1; k < ItemType::Count; ++k)
    {
        const auto kind = static_cast<ItemType::Enum>(k);
        switch (kind)
        {
        case ItemType::Balloon: ExpectWalkedAs<gw::Balloon>(kind); break;
        case ItemType::Scissors: ExpectWalkedAs<gw::Scissors>(kind); break;
        case ItemType::Rope: ExpectWalkedAs<gw::Rope>(kind); break;
        case ItemType::Piggy: ExpectWalkedAs<gw::PiggyBank>(kind); break;
        case ItemType::BoxingGlove: ExpectWalkedAs<gw::BoxingGlove>(kind); break;
        case ItemType::Book: ExpectWalkedAs<gw::Book>(kind); break;
        case ItemType::Skateboard: ExpectWalkedAs<gw::Skateboard>(kind); break;
        case ItemType::Seesaw: ExpectWalkedAs<gw::Seesaw>(kind); break;
        case ItemType::Star: ExpectWalkedAs<gw::GoalStar>(kind); break;
        case ItemType::Billboard: ExpectWalkedAs<gw::Billboard>(kind); break;
        case ItemType::Magnet: ExpectWalkedAs<gw::Magnet>(kind); break;
        case ItemType::Spring: ExpectWalkedAs<gw::Spring>(kind); break;
        case ItemType::Dart: ExpectWalkedAs<gw::Dart>(kind); break;
        case ItemType::WorldBound: ExpectWalkedAs<gw::WorldBound>(kind); break;
        case ItemType::Bumper: ExpectWalkedAs<gw::Bumper>(kind); break;
        case ItemType::Slingshot: ExpectWalkedAs<gw::Slingshot>(kind); break;
        case ItemType::Truck: ExpectWalkedAs<gw::Truck>(kind); break;
        case ItemType::RadioController: ExpectWalkedAs<gw::RadioController>(kind); break;
        case ItemType::Trapdoor: ExpectWalkedAs<gw::Trapdoor>(kind); break;
        case ItemType::TrapdoorLever: ExpectWalkedAs<gw::TrapdoorLever>(kind); break;
        case ItemType::Helicopter: ExpectWalkedAs<gw::Helicopter>(kind); break;
        case ItemType::ZipLine: ExpectWalkedAs<gw::ZipLine>(kind); break;
        default: ExpectWalkedAs<GameItem>(kind); break; // the kinds with the common head only
        }
    }
}

// A world holds at most 128 items: that many of any one kind fit the store.
TEST(ItemInfos, AWorldsWorthOfItemsOfAnyKindFitsTheStore)
{
    constexpr int worldItems = 128;
    for (int k = 1; k < ItemType::Count; ++k)
    {
        const auto kind = static_cast<ItemType::Enum>(k);
        SCOPED_TRACE(gw::ItemInfos[kind].name);
        // Checked first: inserting past the store is a programming error that ends the program.
        ASSERT_LE(worldItems * gw::ItemInfos[kind].recordSize, int(GameItemCollection::StoreSize));
        std::unique_ptr<ItemStorage> world(new ItemStorage);
        std::vector<Handle> handles;
        for (int i = 0; i < worldItems; ++i)
            handles.push_back(Items::Insert(world->items, world->handles, kind)->handle);
        const auto* first = reinterpret_cast<const unsigned char*>(Items::GetStartOfType(world->items, kind));
        const auto* last = static_cast<const unsigned char*>(world->handles.Get(handles.back()));
        EXPECT_EQ(world->items.used, last - first + gw::ItemInfos[kind].recordSize);
    }
}

// New items as the player takes them from the tray, their bodies built for
// set-up or for the run.
PhysicsObject& NewItem(test::SimulationHarness& sim, ItemType::Enum kind, Vec2 at)
{
    GameItem* record = gw::WorldStateUtils::AddNewItem(sim.World(), kind, at, 0.0f, true);
    PhysicsObject& object = gw::WorldStateUtils::GetObject(sim.World(), *record);
    gw::PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, sim.mode);
    return object;
}

// A new rope hangs 0.6 m straight down from where it was put.
TEST(ItemInfos, ANewRopeHangsSixTenthsOfAMetreDown)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    const Vec2 at{1.0f, 2.0f};
    PhysicsObject& rope = NewItem(sim, ItemType::Rope, at);
    ASSERT_GE(rope.bodyCount, 3);
    ExpectNear(at, BodyPos(rope.bodies[1]));
    ExpectNear(at + Vec2{0.0f, -0.6f}, BodyPos(rope.bodies[2]));
}

// A new zip line runs 1 m to the right and 0.2 m down, so in the run its
// handle slides away to the right and downwards.
TEST(ItemInfos, ANewZipLineRunsDownToTheRight)
{
    test::SimulationHarness sim;
    const Vec2 at{1.0f, 2.0f};
    PhysicsObject& line = NewItem(sim, ItemType::ZipLine, at);
    ASSERT_EQ(3, line.bodyCount);
    const float length = std::sqrt(1.0f + 0.04f);
    const Vec2 along = Vec2{1.0f, -0.2f} / length;
    // The end body sits just inside the anchor.
    ExpectNear(at + Vec2{1.0f, -0.2f} - 0.02f * along, BodyPos(line.bodies[1]));

    const Vec2 handle0 = BodyPos(line.bodies[2]);
    sim.Start();
    sim.RunFrames(30, 1.0f / 60.0f);
    const Vec2 moved = BodyPos(line.bodies[2]) - handle0;
    EXPECT_GT(moved.x, 0.01f);
    EXPECT_LT(moved.y, 0.0f);
    // Along the wire.
    EXPECT_NEAR(-0.2f, moved.y / moved.x, 0.01f);
}

// A new slingshot comes drawn back: its pouch lies behind and below the
// rest point, so the first step of the run fires what lies in it forwards
// and upwards.
TEST(ItemInfos, ANewSlingshotIsDrawnBackAndFiresForwardsAndUp)
{
    test::SimulationHarness sim;
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    const Vec2 at{1.5f, 1.5f};
    PhysicsObject& sling = NewItem(sim, ItemType::Slingshot, at);
    const Vec2 pouch = gw::SlingshotUtils::GetPouchPosWS(static_cast<gw::Slingshot&>(sim.Record(sling)), sling);
    ExpectNear(at + Vec2{-0.11f, 0.03f}, pouch);
    PhysicsObject& ball = sim.AddItem(ItemType::BowlingBall, pouch);
    sim.Start();
    sim.leftover = gw::GameScreen::UpdateSimulation(gw::GameScreen::StepTime, *sim.state, *sim.render,
                                                    *sim.previous, *sim.actions, sim.processor.get());

    EXPECT_TRUE(static_cast<gw::Slingshot&>(sim.Record(sling)).fired);
    const b2Vec2 v = ball.bodies[0]->GetLinearVelocity();
    EXPECT_GT(v.x, 0.0f);
    EXPECT_GT(v.y, 0.0f);
    // Towards the rest point (-0.01, 0.076): 0.1 forwards for 0.046 up.
    EXPECT_NEAR(0.46f, v.y / v.x, 0.01f);
}

// A new world bound has a whole floor: a ball dropped where the floor with
// a gap has its hole comes to rest on it.
TEST(ItemInfos, ANewWorldBoundHasAWholeFloor)
{
    test::SimulationHarness sim;
    NewItem(sim, ItemType::WorldBound, Vec2{0.0f, 0.0f});
    PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{1.7f, 0.5f});
    sim.Start();
    sim.RunFrames(180, 1.0f / 60.0f);
    ASSERT_EQ(1, ball.bodyCount);
    EXPECT_GT(ball.bodies[0]->GetPosition().y, 0.0f);
    EXPECT_LT(ball.bodies[0]->GetPosition().y, 0.2f);
}

// A new billboard shows its first setting: the level written from the world
// stores setting 1 for it.
TEST(ItemInfos, ANewBillboardIsSavedWithTheFirstSetting)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    NewItem(sim, ItemType::Billboard, Vec2{1.0f, 1.0f});
    std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout());
    gw::LevelLayoutUtils::Get(*layout, *sim.state);
    ASSERT_EQ(1, layout->itemCount);
    EXPECT_EQ(ItemType::Billboard, static_cast<int>(layout->itemInfos[0].handle.Type()));
    EXPECT_EQ(1, layout->itemInfos[0].itemData);
}

} // namespace
