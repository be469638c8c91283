// The live world's physics world: creation and destruction, rebuilding,
// runaway objects, motion, and repeatable runs.

#include <support/SimulationHarness.h>
#include <support/SimulationHelpers.h>

#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Physics/WorldContactListener.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

using gw::ItemType;
using gw::Vec2;

using test::kStep;

// A harness built without a mode runs in simulation mode and gets the game's world listener, while
// one built for set-up gets the set-up listener. Auto-clearing of forces is off, so in Box2D
// applied forces stay on bodies until ClearForces is called.
TEST(PhysicsWorld, CreateWorldSetsUpGravitySleepingForcesAndTheModesListener)
{
    test::SimulationHarness sim;
    b2World& world = sim.Physics();
    EXPECT_EQ(world.GetGravity(), b2Vec2(0.0f, -9.8f));
    EXPECT_TRUE(world.GetAllowSleeping());
    EXPECT_FALSE(world.GetAutoClearForces());
    EXPECT_NE(dynamic_cast<gw::WorldContactListener*>(sim.World().contactListener), nullptr);

    test::SimulationHarness setUp(gw::PhysicsMode::Setup);
    EXPECT_NE(dynamic_cast<gw::WorldContactListenerSetUp*>(setUp.World().contactListener), nullptr);
}

TEST(PhysicsWorld, CreatingTwiceKeepsOneWorldAndOneListener)
{
    test::SimulationHarness sim;
    gw::PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{1.0f, 1.0f});
    // The second world replaces the first; the leak checker sees anything
    // left behind. The object's bodies died with the first world.
    gw::GamePhysicsUtils::CreateWorld(*sim.state, *sim.actions, gw::PhysicsMode::Simulation);
    // CreateWorld only makes the world and does not rebuild bodies for objects already held, so
    // the new world starts empty and the ball has no bodies until CreateDynamicPhysics runs.
    ASSERT_NE(sim.World().physicsWorld, nullptr);
    EXPECT_EQ(sim.World().physicsWorld->GetBodyCount(), 0);
    EXPECT_EQ(ball.bodyCount, 0);
    EXPECT_EQ(ball.bodies[0], nullptr);
}

TEST(PhysicsWorld, DestroyWorldIsHarmlessWithoutAWorld)
{
    test::SimulationHarness sim;
    // DestroyWorld nulls both the world and its contact listener, and a second call on the emptied
    // state does nothing, so teardown may call it again after a test has already destroyed the
    // world.
    gw::GamePhysicsUtils::DestroyWorld(sim.World());
    EXPECT_EQ(sim.World().physicsWorld, nullptr);
    EXPECT_EQ(sim.World().contactListener, nullptr);
    gw::GamePhysicsUtils::DestroyWorld(sim.World());
    EXPECT_EQ(sim.World().physicsWorld, nullptr);
}

// Gives body 0 of the object a tie point at the offset.
void SetTiePoint(gw::PhysicsObject& object, float x, float y)
{
    // Type and accept masks are both Tie, so two objects given this point accept each other's
    // point and Attach can join them; bodyIndex 0 ties the point to the object's first body.
    gw::AttachmentPoint point;
    point.x = x;
    point.y = y;
    point.typeMask = gw::AttachmentType::Tie;
    point.acceptMask = gw::AttachmentType::Tie;
    point.bodyIndex = 0;
    object.attachments[0] = point;
    object.attachmentCount = 1;
}

TEST(PhysicsWorld, RebuildingFromTheSameObjectsRecreatesEveryJoint)
{
    test::SimulationHarness sim;
    // The boxes start 0.2 apart and their tie points at +0.1 and -0.1 meet at x 1.1, so the joint
    // holds them at their starting gap.
    sim.AddWorldBound(0);
    gw::PhysicsObject& a = sim.AddItem(ItemType::SmallBox, Vec2{1.0f, 1.0f});
    gw::PhysicsObject& b = sim.AddItem(ItemType::SmallBox, Vec2{1.2f, 1.0f});
    SetTiePoint(a, 0.1f, 0.0f);
    SetTiePoint(b, -0.1f, 0.0f);
    gw::AttachmentUtils::Attach(a, 0, b, 0, sim.World().objects, sim.World().handles);
    ASSERT_EQ(sim.Physics().GetJointCount(), 1);
    ASSERT_NE(a.attachments[0].joint, nullptr);

    // Destroying the world drops bodies and joint pointers but leaves each attachment's state
    // Attached, and that kept state is what CreateAttachments reads to rebuild the joint.
    gw::GamePhysicsUtils::DestroyWorld(sim.World());
    for (const gw::PhysicsObject* object : {&a, &b})
    {
        EXPECT_EQ(object->bodyCount, 0);
        EXPECT_EQ(object->attachments[0].joint, nullptr);
        EXPECT_EQ(object->attachments[0].state, gw::AttachmentState::Attached);
    }

    // The order matters: the world first, then bodies for the dynamic objects, then joints, which
    // need both bodies to exist. Both attachment records must end up sharing one joint whose body
    // A is a's first body.
    gw::GamePhysicsUtils::CreateWorld(*sim.state, *sim.actions, gw::PhysicsMode::Simulation);
    gw::GamePhysicsUtils::CreateDynamicPhysics(sim.World(), gw::PhysicsMode::Simulation);
    gw::GamePhysicsUtils::CreateAttachments(sim.World());
    EXPECT_EQ(sim.Physics().GetJointCount(), 1);
    ASSERT_NE(a.attachments[0].joint, nullptr);
    EXPECT_EQ(a.attachments[0].joint, b.attachments[0].joint);
    EXPECT_EQ(a.attachments[0].joint->GetBodyA(), a.bodies[0]);

    // The pair hangs together as it falls.
    sim.Start();
    sim.RunFrames(30, 1.0f / 60.0f);
    EXPECT_LT(a.pos.y, 1.0f);
    EXPECT_NEAR(b.pos.x - a.pos.x, 0.2f, 0.01f);
}

TEST(PhysicsWorld, DestroyWorldClearsTheJointPointersOfItemRecords)
{
    test::SimulationHarness sim;
    // A record of a kind that keeps a joint, without bodies of its own.
    gw::GameItem* record =
        gw::WorldStateUtils::AddNewItem(sim.World(), ItemType::Rope, Vec2{1.0f, 1.0f}, 0.0f, false);
    auto* rope = static_cast<gw::Rope*>(record);
    gw::PhysicsObject& a = sim.AddItem(ItemType::SmallBox, Vec2{1.0f, 1.0f});
    gw::PhysicsObject& b = sim.AddItem(ItemType::SmallBox, Vec2{1.5f, 1.0f});
    b2DistanceJointDef def;
    def.Initialize(a.bodies[0], b.bodies[0], a.bodies[0]->GetPosition(), b.bodies[0]->GetPosition());
    rope->joint = static_cast<b2DistanceJoint*>(sim.Physics().CreateJoint(&def));

    gw::GamePhysicsUtils::DestroyWorld(sim.World());
    // The record is looked up again by its handle after DestroyWorld, and its joint must be null,
    // so no item record keeps a pointer into the destroyed world.
    rope = static_cast<gw::Rope*>(sim.World().handles.Get(record->handle));
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->joint, nullptr);
}

TEST(PhysicsWorld, ABallFallingThroughTheFloorGapIsStoppedBelowThePlayArea)
{
    test::SimulationHarness sim;
    // Bound layout 1 has a floor gap that a ball dropped at x 1.7 falls through; the 600-frame cap
    // ends the loop if the ball never gets below RunawayMinY.
    sim.AddWorldBound(1);
    gw::PhysicsObject& ball = sim.AddItem(ItemType::BowlingBall, Vec2{1.7f, 0.5f});
    sim.Start();
    int frames = 0;
    while (ball.pos.y >= gw::GamePhysicsUtils::RunawayMinY && frames < 600)
    {
        sim.Frame(1.0f / 60.0f);
        ++frames;
    }
    ASSERT_LT(ball.pos.y, gw::GamePhysicsUtils::RunawayMinY);
    // By the end of the frame that took the ball below RunawayMinY, both its linear and its
    // angular velocity are exactly zero.
    EXPECT_EQ(ball.bodies[0]->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(ball.bodies[0]->GetAngularVelocity(), 0.0f);
    // Stopped every frame, it only creeps from there (falling freely it would
    // drop several metres in this time).
    sim.RunFrames(60, 1.0f / 60.0f);
    EXPECT_GT(ball.pos.y, gw::GamePhysicsUtils::RunawayMinY - 0.5f);

    // A ball beside the gap stays on the floor.
    gw::PhysicsObject& resting = sim.AddItem(ItemType::BowlingBall, Vec2{1.0f, 0.5f});
    sim.RunFrames(120, 1.0f / 60.0f);
    EXPECT_GT(resting.pos.y, 0.0f);
}

// A rope object built by hand (the rope's own bodies come with its code):
// body 0 is the handle, body 1 a chain link.
gw::PhysicsObject& HandBuiltRope(test::SimulationHarness& sim)
{
    gw::PhysicsObjectCollection& objects = sim.World().objects;
    // The object takes the next free slot and is reset to a default object before being marked
    // Valid, so nothing from an earlier use of the slot carries over. Both bodies are kinematic,
    // so gravity never moves them and HasMovingObjects starts out false.
    gw::PhysicsObject& rope = objects.objects[objects.count];
    rope = gw::PhysicsObject();
    rope.kind = ItemType::Rope;
    rope.flags |= gw::PhysicsObjectFlags::Valid;
    rope.index = objects.count++;
    for (int i = 0; i < 2; ++i)
    {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position = b2Vec2(1.0f + 0.1f * i, 1.0f);
        gw::PhysicsObjectUtils::AddBody(rope, sim.Physics().CreateBody(&def));
    }
    return rope;
}

TEST(PhysicsWorld, HasMovingObjectsSkipsARopesHandleBody)
{
    test::SimulationHarness sim;
    gw::PhysicsObject& rope = HandBuiltRope(sim);
    EXPECT_FALSE(gw::GamePhysicsUtils::HasMovingObjects(sim.World()));

    // The rope's handle body is left out of the check, so its velocity alone is no motion; any
    // spin on the link body counts, even one as small as 0.01.
    rope.bodies[0]->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    EXPECT_FALSE(gw::GamePhysicsUtils::HasMovingObjects(sim.World()));

    rope.bodies[1]->SetAngularVelocity(0.01f);
    EXPECT_TRUE(gw::GamePhysicsUtils::HasMovingObjects(sim.World()));
    rope.bodies[1]->SetAngularVelocity(0.0f);

    // Any other kind's body 0 counts.
    rope.kind = ItemType::SmallBox;
    EXPECT_TRUE(gw::GamePhysicsUtils::HasMovingObjects(sim.World()));
    rope.kind = ItemType::Rope;
    rope.bodies[0]->SetLinearVelocity(b2Vec2(0.0f, 0.0f));

    // A ball that falls moves; once it rests on the floor nothing does.
    sim.AddWorldBound(0);
    sim.AddItem(ItemType::BowlingBall, Vec2{1.0f, 0.3f});
    sim.Start();
    sim.Frame(1.0f / 60.0f);
    EXPECT_TRUE(gw::GamePhysicsUtils::HasMovingObjects(sim.World()));
    sim.RunFrames(600, 1.0f / 60.0f);
    EXPECT_FALSE(gw::GamePhysicsUtils::HasMovingObjects(sim.World()));
}

// What the contact listeners rely on in the physics library.
class CountingListener : public b2ContactListener
{
public:
    void BeginContact(b2Contact*) override { ++begins; }
    // b2GetPointStates compares the previous and current manifolds, and the first point counts as
    // new only when its state is b2_addState. Disabling applies to this step only, since Box2D
    // enables each contact again when it next updates it.
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override
    {
        ++preSolves;
        b2PointState before[b2_maxManifoldPoints];
        b2PointState after[b2_maxManifoldPoints];
        b2GetPointStates(before, after, oldManifold, contact->GetManifold());
        if (after[0] == b2_addState)
            ++newFirstPoints;
        if (disableNext)
            contact->SetEnabled(false);
    }
    void PostSolve(b2Contact*, const b2ContactImpulse*) override { ++postSolves; }

    int begins = 0;
    int preSolves = 0;
    int newFirstPoints = 0;
    int postSolves = 0;
    bool disableNext = false;
};

TEST(PhysicsLibrary, ZeroStepsCollideWithoutSolvingAndDisablingLastsOneStep)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    gw::PhysicsObject& box = sim.AddItem(ItemType::SmallBox, Vec2{1.0f, 0.09f});  // sunk into the floor
    CountingListener listener;
    sim.Physics().SetContactListener(&listener);

    // A zero-length step still runs collision, so BeginContact and PreSolve fire for the box sunk
    // into the floor, but Box2D skips the solver for a zero time step: PostSolve never runs and
    // the box stays put.
    sim.Physics().Step(0.0f, 1, 1);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.preSolves, 1);
    EXPECT_EQ(listener.newFirstPoints, 1);
    EXPECT_EQ(listener.postSolves, 0);
    EXPECT_EQ(box.bodies[0]->GetPosition(), b2Vec2(1.0f, 0.09f));

    // The first point persists: no new one.
    sim.Physics().Step(0.0f, 1, 1);
    EXPECT_EQ(listener.preSolves, 2);
    EXPECT_EQ(listener.newFirstPoints, 1);

    // A contact disabled in one step is solved again in the next.
    listener.disableNext = true;
    sim.Physics().Step(kStep, 10, 10);
    EXPECT_EQ(listener.postSolves, 0);
    listener.disableNext = false;
    sim.Physics().Step(kStep, 10, 10);
    EXPECT_GT(listener.postSolves, 0);
    // The harness's own listener is put back so the world holds no pointer to this local listener
    // once it goes out of scope.
    sim.Physics().SetContactListener(sim.World().contactListener);
}

// FNV-1a over the bytes of every object's pose and every body's velocity.
uint64_t MotionHash(gw::WorldState& world)
{
    // These are the 64-bit FNV offset basis and prime. Floats are hashed as raw bytes, so any
    // difference down to the last bit, even 0 against -0, changes the result.
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (int i = 0; i < world.objects.count; ++i)
    {
        const gw::PhysicsObject& object = world.objects.objects[i];
        add(&object.pos, sizeof(object.pos));
        add(&object.angle, sizeof(object.angle));
        for (int b = 0; b < object.bodyCount; ++b)
        {
            const b2Vec2 v = object.bodies[b]->GetLinearVelocity();
            const float w = object.bodies[b]->GetAngularVelocity();
            add(&v, sizeof(v));
            add(&w, sizeof(w));
        }
    }
    return hash;
}

// A busy little level: shelves, and balls and boxes falling onto them and
// onto each other.
void BuildLevel(test::SimulationHarness& sim, int seed)
{
    sim.AddWorldBound(0);
    sim.AddItem(ItemType::Shelf, Vec2{0.8f, 0.8f}, 0.2f);
    sim.AddItem(ItemType::Shelf, Vec2{2.4f, 1.2f}, -0.3f);
    const ItemType::Enum kinds[] = {ItemType::TennisBall, ItemType::BowlingBall, ItemType::SoccerBall,
                                    ItemType::MediumBox,  ItemType::SmallBox,    ItemType::BilliardsBall,
                                    ItemType::Pinball,    ItemType::BouncyBall,  ItemType::FishBowl};
    // Item i gets kinds[(i + seed) % 9] at x 0.4 + 0.15i in four rows, so with seed 4 item 5 is a
    // TennisBall at (1.15, 1.7) turned by 0.5.
    for (int i = 0; i < 18; ++i)
        sim.AddItem(kinds[(i + seed) % 9], Vec2{0.4f + 0.15f * i, 1.4f + 0.3f * (i % 4)}, 0.1f * i);
}

uint64_t RunLevel(int seed, int steps)
{
    test::SimulationHarness sim;
    BuildLevel(sim, seed);
    sim.Start();
    for (int i = 0; i < steps; ++i)
        gw::GameScreen::UpdateSimulation(kStep, *sim.state, *sim.render, *sim.previous, *sim.actions,
                                         sim.processor.get());
    return MotionHash(sim.World());
}

TEST(PhysicsWorld, ARunIsBitIdenticalWhenRepeated)
{
    // Each run builds its own harness, so equal hashes for the two seed 0 runs show that nothing
    // left from an earlier run changes the result; the differing hash shows the hash reacts to
    // another level and length.
    const uint64_t first = RunLevel(0, 600);
    const uint64_t other = RunLevel(4, 250);
    const uint64_t second = RunLevel(0, 600);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

} // namespace
