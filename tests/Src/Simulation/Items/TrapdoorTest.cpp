/*
 * Checks the trapdoor and its lever: the bodies and hinge limits each builds, the lever update
 * that opens its linked door and the sounds it queues, the lever placed when a new trapdoor's
 * first drag ends, and a level where a thrown bowling ball flips the lever. Pair builds both items
 * in a world without gravity and links them through each other's handles. Push poses the lever
 * stick, then Update runs TrapdoorLeverUtils::Update once on a cleared queue. Door and Lever fetch
 * the records again on every call rather than holding references.
 */
#include "Src/Simulation/Items/ItemLevelTestSupport.h"
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>
#include <support/SimulationHelpers.h>

#include <GameScreen/AudioId.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/GameItemUtils.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/Trapdoor.h>
#include <Simulation/Items/TrapdoorLever.h>
#include <Simulation/Items/TrapdoorUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace gw;
using namespace leveltest;

namespace
{

using test::kStep;

// Counts PlaySound actions with the given audio id among the first `count` entries.
int SoundCount(const ActionQueue& queue, int id)
{
    int n = 0;
    for (int i = 0; i < queue.count; ++i)
        n += queue.actions[i].type == ActionType::PlaySound && queue.actions[i].p0.i == id ? 1 : 0;
    return n;
}

// Scans the world's whole joint list for revolute joints with the body on either side.
std::vector<b2RevoluteJoint*> Hinges(b2World& world, const b2Body* body)
{
    std::vector<b2RevoluteJoint*> found;
    for (b2Joint* j = world.GetJointList(); j != nullptr; j = j->GetNext())
        if (j->GetType() == e_revoluteJoint && (j->GetBodyA() == body || j->GetBodyB() == body))
            found.push_back(static_cast<b2RevoluteJoint*>(j));
    return found;
}

// A trapdoor and its lever, linked both ways, in a world without gravity.
struct Pair
{
    test::SimulationHarness sim;
    PhysicsObject* door = nullptr;
    PhysicsObject* leverObject = nullptr;

    explicit Pair(PhysicsMode::Enum mode = PhysicsMode::Simulation) : sim(mode)
    {
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        door = &sim.AddItem(ItemType::Trapdoor, Vec2{2.0f, 2.0f});
        leverObject = &sim.AddItem(ItemType::TrapdoorLever, Vec2{0.5f, 1.0f});
        // Both links are set, door to lever and lever to door.
        Door().lever = leverObject->itemHandle;
        Lever().trapdoor = door->itemHandle;
    }
    Trapdoor& Door() { return static_cast<Trapdoor&>(sim.Record(*door)); }
    TrapdoorLever& Lever() { return static_cast<TrapdoorLever&>(sim.Record(*leverObject)); }

    // The stick turned by `angle` from its base, spinning at `spin`.
    void Push(float angle, float spin)
    {
        // Body 1 is the stick. Its angle is set relative to the base body 0's angle and its
        // position is kept.
        b2Body* stick = leverObject->bodies[1];
        stick->SetTransform(stick->GetPosition(), leverObject->bodies[0]->GetAngle() + angle);
        stick->SetAngularVelocity(spin);
    }
    void Update()
    {
        sim.actions->count = 0;
        TrapdoorLeverUtils::Update(kStep, &Lever(), 1, sim.World().objects, sim.World().handles, *sim.actions);
    }
};

TEST(Trapdoor, FrameAndDoorsOnHingesThatOnlyOpenDownwards)
{
    Pair p;
    PhysicsObject& door = *p.door;
    const float s = door.size;
    // L = 0.3·size; the doors' centres sit 2.09·L either side of the item centre at x 2.
    const float L = 0.3f * s;
    ASSERT_EQ(3, door.bodyCount);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b2_staticBody, door.bodies[i]->GetType());
    EXPECT_NEAR(2.0f - 2.09f * L, door.bodies[1]->GetPosition().x, 1e-4f);
    EXPECT_NEAR(2.0f + 2.09f * L, door.bodies[2]->GetPosition().x, 1e-4f);
    int frameFixtures = 0;
    for (b2Fixture* f = door.bodies[0]->GetFixtureList(); f != nullptr; f = f->GetNext())
    {
        ++frameFixtures;
        EXPECT_EQ(CollisionFilters::Static.categoryBits, f->GetFilterData().categoryBits);
        EXPECT_FLOAT_EQ(50.0f, f->GetDensity());
    }
    // The frame has two fixtures, each with the static filter and density 50.
    EXPECT_EQ(2, frameFixtures);

    const std::vector<b2RevoluteJoint*> left = Hinges(p.sim.Physics(), door.bodies[1]);
    const std::vector<b2RevoluteJoint*> right = Hinges(p.sim.Physics(), door.bodies[2]);
    ASSERT_EQ(1u, left.size());
    ASSERT_EQ(1u, right.size());
    // The left door turns from 0 to -0.6π and the right from 0 to +0.6π, so each can only swing
    // downward from closed.
    EXPECT_NEAR(-0.6f * b2_pi, left[0]->GetLowerLimit(), 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, left[0]->GetUpperLimit());
    EXPECT_FLOAT_EQ(0.0f, right[0]->GetLowerLimit());
    EXPECT_NEAR(0.6f * b2_pi, right[0]->GetUpperLimit(), 1e-5f);
    EXPECT_FLOAT_EQ(0.005f, left[0]->GetMaxMotorTorque());

    // The lever: base static in the simulation, stick dynamic, hinge +-0.2 pi.
    ASSERT_EQ(2, p.leverObject->bodyCount);
    EXPECT_EQ(b2_staticBody, p.leverObject->bodies[0]->GetType());
    EXPECT_EQ(b2_dynamicBody, p.leverObject->bodies[1]->GetType());
    ASSERT_NE(nullptr, p.Lever().hingeJoint);
    EXPECT_NEAR(0.2f * b2_pi, p.Lever().hingeJoint->GetUpperLimit(), 1e-5f);
    EXPECT_NEAR(-0.2f * b2_pi, p.Lever().hingeJoint->GetLowerLimit(), 1e-5f);

    // Unlocked, the doors fall open under gravity and stop at their limits.
    p.sim.Physics().SetGravity(b2Vec2(0.0f, -10.0f));
    ActionQueue& q = *p.sim.actions;
    q.count = 0;
    // The open sound is expected first in the queue, at volume 0.5 and tied to the door's item.
    TrapdoorUtils::Unlock(p.Door(), door, q);
    EXPECT_EQ(1, SoundCount(q, AudioId::TrapdoorOpen));
    EXPECT_FLOAT_EQ(0.5f, q.actions[0].p1.f);
    EXPECT_EQ(door.itemHandle, q.actions[0].item);
    // After 240 steps each door has turned more than 1 radian yet stops within 0.05 of its 0.6π
    // limit.
    for (int i = 0; i < 240; ++i)
        p.sim.Physics().Step(kStep, 8, 3);
    const float leftAngle = door.bodies[1]->GetAngle() - door.bodies[0]->GetAngle();
    const float rightAngle = door.bodies[2]->GetAngle() - door.bodies[0]->GetAngle();
    EXPECT_LT(leftAngle, -1.0f);
    EXPECT_GT(leftAngle, -0.6f * b2_pi - 0.05f);
    EXPECT_GT(rightAngle, 1.0f);
    EXPECT_LT(rightAngle, 0.6f * b2_pi + 0.05f);
}

TEST(Trapdoor, TheLeverOpensItsTrapdoorPastEighteenDegreesOnce)
{
    Pair p;
    // Exactly at the trigger angle: nothing happens.
    p.Push(0.1f * b2_pi, 0.0f);
    p.Update();
    EXPECT_FALSE(p.Lever().triggered);
    // Locked doors stay static bodies; opening them makes them dynamic.
    EXPECT_EQ(b2_staticBody, p.door->bodies[1]->GetType());
    EXPECT_EQ(0, p.sim.actions->count);

    // 0.01 past 0.1π, in either direction, is enough to trigger.
    for (float sign : {-1.0f, 1.0f})
    {
        Pair q;
        q.Push(sign * (0.1f * b2_pi + 0.01f), 0.0f);
        q.Update();
        EXPECT_TRUE(q.Lever().triggered);
        EXPECT_EQ(b2_dynamicBody, q.door->bodies[1]->GetType());
        EXPECT_EQ(b2_dynamicBody, q.door->bodies[2]->GetType());
        EXPECT_EQ(1, SoundCount(*q.sim.actions, AudioId::TrapdoorOpen));
        // Not examined again in the run.
        q.Update();
        // A triggered lever queues nothing more.
        EXPECT_EQ(0, q.sim.actions->count);
    }
}

TEST(Trapdoor, AFastFlickSoundsTheLeverOnce)
{
    Pair p;
    // Well inside the trigger angle, a spin of 6 sounds the lever without opening the door.
    p.Push(0.05f, 6.0f);
    p.Update();
    EXPECT_EQ(1, SoundCount(*p.sim.actions, AudioId::TrapdoorLever));
    EXPECT_FALSE(p.Lever().triggered);
    // A later flick at -7 queues no second sound.
    p.Push(0.05f, -7.0f);
    p.Update();
    EXPECT_EQ(0, p.sim.actions->count);

    Pair slow;
    // A spin of 5 is too slow to sound.
    slow.Push(0.05f, 5.0f);
    slow.Update();
    EXPECT_EQ(0, slow.sim.actions->count);
}

TEST(Trapdoor, ALeverWithoutItsTrapdoorOpensNothing)
{
    Pair p;
    // A link that resolves to a record of another kind, then one that
    // resolves to nothing.
    p.Lever().trapdoor = p.leverObject->itemHandle;
    // 0.5 radians is well past 0.1π, so only the bad link keeps the door shut.
    p.Push(0.5f, 0.0f);
    p.Update();
    EXPECT_FALSE(p.Lever().triggered);
    EXPECT_EQ(0, p.sim.actions->count);
    EXPECT_EQ(b2_staticBody, p.door->bodies[1]->GetType());

    // A default Handle resolves to no record.
    p.Lever().trapdoor = Handle();
    p.Update();
    EXPECT_FALSE(p.Lever().triggered);
    EXPECT_EQ(0, p.sim.actions->count);
}

TEST(Trapdoor, FromTheTrayItCarriesItsLeverUntilTheFirstDragEnds)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    // With the final argument true, the new trapdoor has needsLever set.
    GameItem* added = WorldStateUtils::AddNewItem(sim.World(), ItemType::Trapdoor, Vec2{2.0f, 1.5f}, 0.0f, true);
    ASSERT_NE(nullptr, added);
    const Handle doorHandle = added->handle;
    ASSERT_TRUE(static_cast<Trapdoor*>(added)->needsLever);
    PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *added);
    PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, PhysicsMode::Setup);
    // While it needs a lever the trapdoor carries a fourth body, the lever, 0.5 left of its
    // centre.
    ASSERT_EQ(4, object.bodyCount);
    EXPECT_EQ(b2_dynamicBody, object.bodies[0]->GetType());
    EXPECT_NEAR(1.5f, object.bodies[3]->GetPosition().x, 1e-5f);
    int selection = 0;
    for (b2Fixture* f = object.bodies[0]->GetFixtureList(); f != nullptr; f = f->GetNext())
        selection += f->GetFilterData().categoryBits == CollisionFilters::Selection.categoryBits ? 1 : 0;
    EXPECT_EQ(1, selection);
    // Wherever this body ends up is where the lever item is placed.
    object.bodies[3]->SetTransform(b2Vec2(0.7f, 1.2f), 0.3f);

    // Ending the drag places a lever item at body 3's pose, links it and the door both ways, and
    // leaves the door with its own three bodies.
    GameItemUtils::ManipulationEnded(sim.Record(object), object, sim.World());
    auto* door = static_cast<Trapdoor*>(sim.World().handles.Get(doorHandle));
    ASSERT_NE(nullptr, door);
    EXPECT_FALSE(door->needsLever);
    EXPECT_EQ(3, object.bodyCount);
    ASSERT_EQ(1, sim.World().items.count[ItemType::TrapdoorLever]);
    auto* lever = static_cast<TrapdoorLever*>(sim.World().handles.Get(door->lever));
    ASSERT_NE(nullptr, lever);
    EXPECT_EQ(ItemType::TrapdoorLever, lever->GetType());
    EXPECT_EQ(doorHandle, lever->trapdoor);
    const PhysicsObject& leverObject = WorldStateUtils::GetObject(sim.World(), *lever);
    EXPECT_NEAR(0.7f, leverObject.pos.x, 1e-5f);
    EXPECT_NEAR(1.2f, leverObject.pos.y, 1e-5f);
    ASSERT_EQ(2, leverObject.bodyCount);
    // The new lever's base is dynamic, as it is built in set-up mode.
    EXPECT_EQ(b2_dynamicBody, leverObject.bodies[0]->GetType());

    // A second drag places nothing more.
    GameItemUtils::ManipulationEnded(*door, object, sim.World());
    // needsLever is cleared, so a second drag end adds no lever.
    EXPECT_EQ(1, sim.World().items.count[ItemType::TrapdoorLever]);
}

// The world bound, a fixed trapdoor at (2.5, 1.5) with a ball dropped on its
// left door, its fixed lever at (0.5, 0.1) and a bowling ball.
std::unique_ptr<LevelLayout> TrapdoorLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Trapdoor");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 1;
    l->levelIndex = 9;
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, Vec2{0.0f, 0.0f}),
        Entry(ItemType::Trapdoor, 1, Vec2{2.5f, 1.5f}, LevelLayout::ItemFixed),
        Entry(ItemType::TrapdoorLever, 2, Vec2{0.5f, 0.1f}, LevelLayout::ItemFixed),
        Entry(ItemType::TennisBall, 3, Vec2{2.42f, 1.7f}),
        Entry(ItemType::BowlingBall, 4, Vec2{-0.5f, 0.3f}),
    };
    // Each entry's angle is set to 0.
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    // The trapdoor and the lever each store the other's handle value in itemData, the layout form
    // of the links Pair sets directly.
    items[1].itemData = static_cast<int32_t>(items[2].handle.value);
    items[2].itemData = static_cast<int32_t>(items[1].handle.value);
    l->itemCount = 5;
    for (int i = 0; i < 5; ++i)
        l->itemInfos[i] = items[i];
    // The toolbox holds one slot with one trapdoor.
    l->toolboxSlotCount = 1;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Trapdoor, 1};
    return l;
}

TEST(Trapdoor, ALevelRoundTripsAndItsLeverDropsTheBall)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    const std::unique_ptr<LevelLayout> level = TrapdoorLayout();
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    ASSERT_NO_FATAL_FAILURE(RoundTripThenBuildForTheRun(sim, *level, *read));
    WorldState& world = sim.World();
    // Fixed indexes rely on the built object order; the kind checks guard the door and lever
    // slots.
    PhysicsObject& door = world.objects.objects[1];
    PhysicsObject& lever = world.objects.objects[2];
    PhysicsObject& ball = world.objects.objects[3];
    ASSERT_EQ(ItemType::Trapdoor, door.kind);
    ASSERT_EQ(ItemType::TrapdoorLever, lever.kind);
    ASSERT_EQ(3, door.bodyCount);
    ASSERT_EQ(2, lever.bodyCount);

    // Locked, the doors carry the ball.
    sim.RunFrames(60, 1.0f / 60.0f);
    EXPECT_GT(ball.bodies[0]->GetPosition().y, 1.5f);
    for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
        EXPECT_NE(AudioId::TrapdoorOpen, a.p0.i);

    // A bowling ball thrown against the stick pushes it over: the doors open
    // and the ball on them falls through.
    PhysicsObject& bowl = world.objects.objects[4];
    // Placed left of the lever at (0.5, 0.1) and sent right at 6 units per second into the stick.
    bowl.bodies[0]->SetTransform(b2Vec2(-0.3f, 0.32f), 0.0f);
    bowl.bodies[0]->SetLinearVelocity(b2Vec2(6.0f, 0.0f));
    sim.RunFrames(120, 1.0f / 60.0f);
    // Dropping below 1.0 means the ball fell through the open doors.
    EXPECT_LT(ball.bodies[0]->GetPosition().y, 1.0f);
    int opens = 0;
    int levers = 0;
    for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
    {
        opens += a.p0.i == AudioId::TrapdoorOpen ? 1 : 0;
        levers += a.p0.i == AudioId::TrapdoorLever ? 1 : 0;
    }
    // Exactly one open sound and one lever sound over the whole run.
    EXPECT_EQ(1, opens);
    EXPECT_EQ(1, levers);
}

} // namespace
