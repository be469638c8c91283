/*
 * Exercises balloons and magnets: the bodies and fixtures each item builds in both physics modes,
 * the balloon's lift, drag, load, popping and removal, the magnet's cone-shaped pull and sprite
 * animation, and a stored level that uses both. Unit-style tests cast the harness's records to
 * Balloon or Magnet and call that type's Update directly for a single kStep. They then read the
 * effect back from one StepPhysics call or from the harness's action queue. Tests that need
 * contact listeners, or need queued actions carried out, call Start and then Frame or RunFrames so
 * the whole world steps.
 */
#include "Src/Simulation/Items/ItemLevelTestSupport.h"
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>
#include <support/SimulationHelpers.h>

#include <Simulation/Physics/AttachmentUtils.h>
#include <GameScreen/AudioId.h>
#include <Simulation/Items/Balloon.h>
#include <Simulation/Items/BalloonUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Items/Magnet.h>
#include <Simulation/Items/MagnetUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace gw;
using namespace leveltest;

namespace
{

using test::StepPhysics;
using test::CountActions;
using test::AddRope;
using test::kStep;

// Unchecked downcast of the harness's record for the object; valid only when the object was added
// as a balloon.
Balloon& BalloonOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<Balloon&>(sim.Record(object));
}

// Same unchecked downcast as BalloonOf, for objects added as magnets.
Magnet& MagnetOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<Magnet&>(sim.Record(object));
}

// Reads only bodies[0], the body these tests push and compare.
Vec2 Velocity(const PhysicsObject& object)
{
    const b2Vec2 v = object.bodies[0]->GetLinearVelocity();
    return Vec2{v.x, v.y};
}

// Runs the balloon update over a one-element array for a single kStep with the harness's objects,
// handles and queue; queued actions stay in sim.actions until a test clears them or the harness
// processes them.
void BalloonUpdate(test::SimulationHarness& sim, Balloon& balloon)
{
    BalloonUtils::Update(kStep, &balloon, 1, sim.World().objects, sim.World().handles, *sim.actions);
}

// Same single-item, single-step call for a magnet; MagnetUtils::Update takes the handles before
// the objects, the reverse of BalloonUtils::Update.
void MagnetUpdate(test::SimulationHarness& sim, Magnet& magnet)
{
    MagnetUtils::Update(kStep, &magnet, 1, sim.World().handles, sim.World().objects, *sim.actions);
}

TEST(Balloon, OneBodyWithCircleAndKnotAndFixedMassInBothModes)
{
    // Both modes must build the same single dynamic body, so every check runs once per mode under
    // a trace naming the mode.
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
    {
        SCOPED_TRACE(mode);
        test::SimulationHarness sim(mode);
        PhysicsObject& object = sim.AddItem(ItemType::Balloon, Vec2{1.0f, 1.5f}, 0.3f);
        ASSERT_EQ(1, object.bodyCount);
        b2Body* body = object.bodies[0];
        EXPECT_EQ(b2_dynamicBody, body->GetType());
        EXPECT_EQ(&object, GetPhysicsObject(body));
        EXPECT_FLOAT_EQ(0.3f, body->GetAngle());
        // Mass and inertia are checked as fixed numbers, apart from the fixture density checked
        // below.
        EXPECT_FLOAT_EQ(0.1f, body->GetMass());
        EXPECT_FLOAT_EQ(0.01f, body->GetInertia());
        EXPECT_EQ(0.0f, body->GetLocalCenter().x);
        int circles = 0;
        int triangles = 0;
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            EXPECT_FLOAT_EQ(0.2f, f->GetFriction());
            EXPECT_FLOAT_EQ(0.3f, f->GetRestitution());
            EXPECT_FLOAT_EQ(0.01f, f->GetDensity());
            EXPECT_FALSE(f->IsSensor());
            EXPECT_EQ(1u, f->GetUserData().pointer);
            // Balloon fixtures carry Dynamic's category bits plus the 0x0010 bit, while the mask
            // stays Dynamic's.
            EXPECT_EQ(CollisionFilters::Dynamic.categoryBits | 0x0010, f->GetFilterData().categoryBits);
            EXPECT_EQ(CollisionFilters::Dynamic.maskBits, f->GetFilterData().maskBits);
            // The circle is the balloon itself and must match object.size; any other fixture is
            // treated as the knot and must be a triangle.
            if (f->GetType() == b2Shape::e_circle)
            {
                ++circles;
                EXPECT_FLOAT_EQ(object.size, f->GetShape()->m_radius);
                continue;
            }
            ++triangles;
            const auto* knot = static_cast<const b2PolygonShape*>(f->GetShape());
            ASSERT_EQ(3, knot->m_count);
            // Starting at 0 finds the lowest vertex only when it lies below the body's origin,
            // which the -0.25 expectation requires.
            float lowest = 0.0f;
            for (int v = 0; v < 3; ++v)
                lowest = std::min(lowest, knot->m_vertices[v].y);
            EXPECT_FLOAT_EQ(-0.25f, lowest);  // not scaled by the size
        }
        EXPECT_EQ(1, circles);
        EXPECT_EQ(1, triangles);
    }
}

// Lift and drag are forces times the step time: with gravity off, one step
// changes the velocity by force / mass x h.
TEST(Balloon, LiftAndDragAreScaledByTheStepTime)
{
    // Each row gives a starting velocity and the summed lift and drag the update should apply,
    // before the step time scales it.
    struct Row
    {
        const char* name;
        b2Vec2 velocity;
        b2Vec2 force;  // before the step time
    };
    const float lift = 350.0f * 1.0f;  // L = 1 at any height
    // In the slow row the drag is -400 times the velocity, (-400, -100), added to the lift on y;
    // the capped row expects 5000 on both axes although its velocity components differ.
    const Row rows[] = {
        {"at rest", b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, lift)},
        {"slow", b2Vec2(1.0f, 0.5f), b2Vec2(-400.0f, lift - 100.0f)},
        {"drag capped", b2Vec2(-10.0f, -4.0f), b2Vec2(5000.0f, lift + 5000.0f)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        test::SimulationHarness sim;
        // Gravity is off, so only the update's lift and drag change the velocity during the step.
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        PhysicsObject& object = sim.AddItem(ItemType::Balloon, Vec2{1.0f, 1.5f});
        // The body is put to sleep first, so the IsAwake check shows the update wakes it when it
        // applies force.
        object.bodies[0]->SetAwake(false);
        object.bodies[0]->SetLinearVelocity(row.velocity);
        BalloonUpdate(sim, BalloonOf(sim, object));
        EXPECT_TRUE(object.bodies[0]->IsAwake());
        StepPhysics(sim);
        const Vec2 v = Velocity(object);
        // The update applies force × kStep; the step then adds that / mass × kStep to the
        // velocity, with mass 0.1. At rest: dv.y = 350 × kStep / 0.1 × kStep = 3500 × kStep².
        EXPECT_NEAR(row.velocity.x + row.force.x * kStep / 0.1f * kStep, v.x, 1e-4f);
        EXPECT_NEAR(row.velocity.y + row.force.y * kStep / 0.1f * kStep, v.y, 1e-4f);
    }
}

TEST(Balloon, LiftGrowsWithTheLogOfTheLoadAndMoreNearTheGround)
{
    // The first argument is the load. With a load of 1 lift is 350 at any second argument. Load 2
    // adds 3.2 × 1 and load 4 adds 3.2 × 2, i.e. 3.2 × log2 of the load. That term is scaled by 1
    // at -1, 0.9 at 1.5 and 0.8 at 3.
    EXPECT_FLOAT_EQ(350.0f, BalloonUtils::GetLift(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(350.0f, BalloonUtils::GetLift(1.0f, 5.0f));
    EXPECT_FLOAT_EQ(350.0f * (1.0f + 3.2f), BalloonUtils::GetLift(2.0f, -1.0f));
    EXPECT_FLOAT_EQ(350.0f * (1.0f + 3.2f * 0.8f), BalloonUtils::GetLift(2.0f, 3.0f));
    EXPECT_FLOAT_EQ(350.0f * (1.0f + 3.2f * 2.0f * 0.9f), BalloonUtils::GetLift(4.0f, 1.5f));
}

TEST(Balloon, TheLoadIsWhatHangsAtTheRopesOtherEnd)
{
    test::SimulationHarness sim;
    WorldState& world = sim.World();
    PhysicsObject& balloon = sim.AddItem(ItemType::Balloon, Vec2{1.0f, 1.5f});
    // A balloon with nothing tied to it counts a load of 1.
    EXPECT_EQ(1.0f, BalloonUtils::GetLoad(balloon, world.objects));

    // A rope with nothing at its other end adds nothing.
    PhysicsObject& rope = AddRope(sim, Vec2{1.0f, 1.25f}, Vec2{0.0f, -0.4f});
    // Ties the balloon's attachment 0 to the rope's end 0; the rope's end 1 is still free, so the
    // load does not change.
    AttachmentUtils::Attach(balloon, 0, rope, 0, world.objects, world.handles);
    ASSERT_EQ(AttachmentState::Attached, balloon.attachments[0].state);
    EXPECT_EQ(1.0f, BalloonUtils::GetLoad(balloon, world.objects));

    PhysicsObject& bucket = sim.AddItem(ItemType::Bucket, Vec2{1.0f, 0.59f});
    AttachmentUtils::Attach(rope, 1, bucket, 0, world.objects, world.handles);
    // With the bucket on the far end, the load becomes 1 plus the bucket's mass as
    // PhysicsObjectUtils reports it.
    EXPECT_FLOAT_EQ(1.0f + PhysicsObjectUtils::GetMass(bucket), BalloonUtils::GetLoad(balloon, world.objects));

    // Tied by the rope's second end, the load is at its first.
    AttachmentUtils::Detach(balloon, 0, world.objects, world.handles);
    AttachmentUtils::Detach(rope, 1, world.objects, world.handles);
    // Re-tied the other way round, bucket on end 0 and balloon on end 1; GetLoad must still follow
    // the rope to its opposite end.
    AttachmentUtils::Attach(rope, 0, bucket, 0, world.objects, world.handles);
    AttachmentUtils::Attach(balloon, 0, rope, 1, world.objects, world.handles);
    EXPECT_FLOAT_EQ(1.0f + PhysicsObjectUtils::GetMass(bucket), BalloonUtils::GetLoad(balloon, world.objects));
}

TEST(Balloon, PoppingUntiesAndDropsTheBodiesThenRemovesTheItem)
{
    test::SimulationHarness sim;
    WorldState& world = sim.World();
    PhysicsObject& balloon = sim.AddItem(ItemType::Balloon, Vec2{1.0f, 1.5f});
    PhysicsObject& rope = AddRope(sim, Vec2{1.0f, 1.25f}, Vec2{0.0f, -0.4f});
    PhysicsObject& bucket = sim.AddItem(ItemType::Bucket, Vec2{1.0f, 0.59f});
    AttachmentUtils::Attach(balloon, 0, rope, 0, world.objects, world.handles);
    AttachmentUtils::Attach(rope, 1, bucket, 0, world.objects, world.handles);
    Rope& ropeRecord = static_cast<Rope&>(sim.Record(rope));
    ASSERT_NE(nullptr, ropeRecord.joint);
    Balloon& record = BalloonOf(sim, balloon);
    ActionQueue& actions = *sim.actions;

    // Two sharp touches in one step: two sounds, two pushes.
    BalloonUtils::Pop(record, balloon, actions);
    BalloonUtils::Pop(record, balloon, actions);
    // Popping twice sets the flag and a 0.15 s timer, not twice that, yet each call queues its own
    // sound and push: four actions in sound-then-push pairs.
    EXPECT_TRUE(record.popped);
    EXPECT_FLOAT_EQ(0.15f, record.popTimer);
    ASSERT_EQ(4, actions.count);
    for (int i = 0; i < 4; i += 2)
    {
        const Action& sound = actions.actions[i];
        EXPECT_EQ(ActionType::PlaySound, sound.type);
        EXPECT_EQ(AudioId::BalloonPop, sound.p0.i);
        EXPECT_EQ(1.0f, sound.p1.f);
        EXPECT_EQ(balloon.pos, sound.point);
        const Action& push = actions.actions[i + 1];
        EXPECT_EQ(ActionType::RadialForce, push.type);
        EXPECT_EQ(0.5f, push.p0.f);
        EXPECT_EQ(25.0f, push.p1.f);
        EXPECT_EQ(balloon.pos, push.point);
    }
    // Cleared so that the counts below see only what the updates queue.
    actions.count = 0;

    // The next update unties it (the rope's limit joint goes with the tie)
    // and drops its bodies.
    BalloonUpdate(sim, record);
    // The first update after the pop destroys the bodies and marks the object Broken. It frees
    // both sides of the balloon's tie, while the rope keeps its tie to the bucket. No removal is
    // queued yet.
    EXPECT_EQ(0, balloon.bodyCount);
    EXPECT_NE(0, balloon.stateFlags & PhysicsObjectStateFlags::Broken);
    EXPECT_EQ(AttachmentState::Free, balloon.attachments[0].state);
    EXPECT_EQ(AttachmentState::Free, rope.attachments[0].state);
    EXPECT_EQ(nullptr, ropeRecord.joint);
    EXPECT_EQ(AttachmentState::Attached, rope.attachments[1].state);
    EXPECT_EQ(0, CountActions(actions, ActionType::RemoveItem));

    // Removed once, when the timer has run out.
    int steps = 1;
    while (CountActions(actions, ActionType::RemoveItem) == 0 && steps < 100)
    {
        BalloonUpdate(sim, record);
        ++steps;
    }
    // The removal comes on the first update after the 0.15 s timer has run out, so within one
    // kStep past 0.15 s.
    EXPECT_GE(steps * kStep, 0.15f - 1e-5f);
    EXPECT_LE(steps * kStep, 0.15f + kStep + 1e-5f);
    ASSERT_EQ(1, actions.count);
    EXPECT_EQ(balloon.itemHandle, actions.actions[0].item);
    // Ten further updates queue no second removal.
    for (int i = 0; i < 10; ++i)
        BalloonUpdate(sim, record);
    EXPECT_EQ(1, actions.count);

    // The world steps on without the balloon.
    const Handle handle = balloon.itemHandle;
    // After Start and ten frames the balloon's handle no longer resolves to an item.
    sim.Start();
    sim.RunFrames(10, 1.0f / 60.0f);
    EXPECT_EQ(nullptr, world.handles.Get(handle));
}

TEST(Balloon, AScissorsTipPopsItThroughTheContactListener)
{
    test::SimulationHarness sim;
    PhysicsObject& scissors = sim.AddItem(ItemType::Scissors, Vec2{1.0f, 2.0f});
    // The lower blade's tip, a sharp sensor.
    b2Vec2 tip(0.0f, 0.0f);
    // Scans the second body's fixtures for the one with group index -2 and takes its circle centre
    // in world coordinates. If none is found tip.x stays 0, which the assertion catches.
    for (const b2Fixture* f = scissors.bodies[1]->GetFixtureList(); f != nullptr; f = f->GetNext())
        if (f->GetFilterData().groupIndex == -2)
            tip = scissors.bodies[1]->GetWorldPoint(static_cast<const b2CircleShape*>(f->GetShape())->m_p);
    ASSERT_NE(0.0f, tip.x);
    const float size = PhysicsObjectTemplates[ItemType::Balloon].size;
    // The balloon is centred under the tip with its top 0.05 below it, so its lift carries it into
    // the tip.
    PhysicsObject& balloon = sim.AddItem(ItemType::Balloon, Vec2{tip.x, tip.y - size - 0.05f});
    const uint32_t handle = balloon.itemHandle.value;
    sim.Start();
    int poppedAt = -1;
    // Up to 120 frames of 1/60 s; the loop stops on the first frame whose record shows the pop.
    for (int frame = 0; frame < 120 && poppedAt < 0; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        if (BalloonOf(sim, balloon).popped)
            poppedAt = frame;
    }
    ASSERT_GE(poppedAt, 0) << "the balloon never reached the tip";
    // Twenty more frames give the 0.15 s pop timer time to run out and the removal time to be
    // processed.
    sim.RunFrames(20, 1.0f / 60.0f);
    EXPECT_EQ(nullptr, sim.World().handles.Get(Handle(handle)));
    // Processed lists the actions the harness carried out: the first sound must be the pop, and at
    // least one radial push must have run.
    const std::vector<Action> sounds = sim.processor->Processed(ActionType::PlaySound);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(AudioId::BalloonPop, sounds[0].p0.i);
    EXPECT_FALSE(sim.processor->Processed(ActionType::RadialForce).empty());
}

TEST(Magnet, BodyAndFixturesFollowTheModeAndTheMirror)
{
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
    {
        // sigma is the horizontal scale; -1 builds the mirrored magnet.
        for (float sigma : {1.0f, -1.0f})
        {
            SCOPED_TRACE(std::to_string(mode) + (sigma < 0.0f ? " mirrored" : ""));
            test::SimulationHarness sim(mode);
            GameItem* record = WorldStateUtils::AddNewItem(sim.World(), ItemType::Magnet, Vec2{2.0f, 1.0f}, 0.2f,
                                                           false);
            PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *record);
            // The scale is set before CreatePhysics builds the body, and the x offsets checked
            // below depend on it.
            object.scale.x = sigma;
            PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, mode);
            const float s = object.size;
            ASSERT_EQ(1, object.bodyCount);
            b2Body* body = object.bodies[0];
            // Set-up builds a dynamic body, the simulation a static one.
            EXPECT_EQ(mode == PhysicsMode::Setup ? b2_dynamicBody : b2_staticBody, body->GetType());
            EXPECT_FLOAT_EQ(0.2f, body->GetAngle());
            std::vector<b2Fixture*> fixtures;
            for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
                fixtures.insert(fixtures.begin(), f);  // Box2D lists the newest first
            // Set-up adds a fourth fixture, the selection circle checked at the end.
            ASSERT_EQ(mode == PhysicsMode::Setup ? 4u : 3u, fixtures.size());
            for (b2Fixture* f : fixtures)
            {
                EXPECT_FLOAT_EQ(0.3f, f->GetFriction());
                EXPECT_EQ(0.0f, f->GetRestitution());
                EXPECT_EQ(0.0f, f->GetDensity());
                EXPECT_EQ(1u, f->GetUserData().pointer);
            }
            // After reversal the order is the magnet's circle, the two pole-tip boxes, then in
            // set-up the selection circle. The circle sits -0.015 × sigma off centre, so mirroring
            // moves it to the other side.
            const auto* circle = static_cast<const b2CircleShape*>(fixtures[0]->GetShape());
            EXPECT_FLOAT_EQ(0.85f * s, circle->m_radius);
            EXPECT_FLOAT_EQ(-0.015f * sigma, circle->m_p.x);
            EXPECT_EQ(CollisionFilters::Static.categoryBits, fixtures[0]->GetFilterData().categoryBits);
            // The two tips sit 0.43 s above and 0.45 s below the axis.
            const float tipY[2] = {0.43f * s, -0.45f * s};
            for (int t = 0; t < 2; ++t)
            {
                const auto* box = static_cast<const b2PolygonShape*>(fixtures[1 + t]->GetShape());
                EXPECT_NEAR(0.8f * s * sigma, box->m_centroid.x, 1e-6f);
                EXPECT_NEAR(tipY[t], box->m_centroid.y, 1e-6f);
                // For a box the third vertex minus the first spans its full width and height: 0.04
                // by 0.088 whatever the size. The centroid x is 0.8 s on the facing side.
                EXPECT_NEAR(0.04f, box->m_vertices[2].x - box->m_vertices[0].x, 1e-6f);
                EXPECT_NEAR(0.088f, box->m_vertices[2].y - box->m_vertices[0].y, 1e-6f);
            }
            if (mode == PhysicsMode::Setup)
            {
                // The selection circle is centred on the body with radius 1.3 s and does not move
                // with the mirror.
                const auto* selection = static_cast<const b2CircleShape*>(fixtures[3]->GetShape());
                EXPECT_FLOAT_EQ(1.3f * s, selection->m_radius);
                EXPECT_EQ(0.0f, selection->m_p.x);
                EXPECT_EQ(CollisionFilters::Selection.categoryBits, fixtures[3]->GetFilterData().categoryBits);
            }
        }
    }
}

// A magnet at (2, 1) facing right (pole at 2 + s) and a pinball placed at
// squared distance q from the pole, at an angle to the axis.
struct PullFixture
{
    test::SimulationHarness sim;
    PhysicsObject* magnet = nullptr;
    PhysicsObject* ball = nullptr;
    // The point the pull is measured from and directed at, filled in by Place.
    Vec2 pole{0.0f, 0.0f};

    // Call once before using the fixture. It turns gravity off so only the pull moves the ball,
    // and takes the magnet unmirrored at angle 0, so the pole lies size to the right of its
    // centre.
    void Place(float q, float degrees)
    {
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        magnet = &sim.AddItem(ItemType::Magnet, Vec2{2.0f, 1.0f});
        pole = Vec2{2.0f + magnet->size, 1.0f};
        const float a = degrees * 3.14159265f / 180.0f;
        // The ball sits sqrt(q) from the pole in the direction degrees from the axis, so q is its
        // squared distance.
        const Vec2 at = pole + Vec2{std::cos(a), std::sin(a)} * std::sqrt(q);
        ball = &sim.AddItem(ItemType::Pinball, at);
        // The ball starts asleep; a pulled row's velocity change can only show after the step if
        // the pull wakes it.
        ball->bodies[0]->SetAwake(false);
    }
};

TEST(Magnet, PullsMagneticObjectsInItsConeTowardsThePole)
{
    struct Row
    {
        float q;
        float degrees;
        bool pulled;
    };
    // Rows: squared distances up to 1 and angles up to 79° are pulled. 81° and 90° lie outside the
    // cone, 1.05 is too far and 0.00009 too close.
    const Row rows[] = {
        {0.25f, 0.0f, true}, {0.25f, 79.0f, true}, {0.25f, -79.0f, true}, {0.25f, 90.0f, false},
        {0.5f, 81.0f, false}, {1.0f, 10.0f, true},  {1.05f, 0.0f, false}, {0.00009f, 0.0f, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.q) + " at " + std::to_string(row.degrees));
        PullFixture f;
        f.Place(row.q, row.degrees);
        Magnet& magnet = MagnetOf(f.sim, *f.magnet);
        MagnetUpdate(f.sim, magnet);
        EXPECT_EQ(row.pulled, magnet.attracting);
        // q is recomputed from the placed position, so the comparison does not depend on rounding
        // in sqrt and cos.
        const float q = (f.ball->pos.x - f.pole.x) * (f.ball->pos.x - f.pole.x) +
                        (f.ball->pos.y - f.pole.y) * (f.ball->pos.y - f.pole.y);
        // nearestDistanceSq stays at 10000 when nothing is pulled.
        EXPECT_FLOAT_EQ(row.pulled ? q : 10000.0f, magnet.nearestDistanceSq);
        StepPhysics(f.sim);
        // Pull 3000 x m x (1 - q) x h, so a velocity change of
        // 3000 x (1 - q) x h x h towards the pole whatever the mass.
        const float dv = row.pulled ? 3000.0f * (1.0f - q) * kStep * kStep : 0.0f;
        const Vec2 n = Normalize(f.ball->pos - f.pole);
        const Vec2 v = Velocity(*f.ball);
        EXPECT_NEAR(-n.x * dv, v.x, 1e-5f);
        EXPECT_NEAR(-n.y * dv, v.y, 1e-5f);
        // The pull acts through the centre of mass and leaves no spin.
        EXPECT_EQ(0.0f, f.ball->bodies[0]->GetAngularVelocity());
    }
}

TEST(Magnet, AnimatesOnlyWhilePulling)
{
    PullFixture f;
    f.Place(0.25f, 0.0f);
    Magnet& magnet = MagnetOf(f.sim, *f.magnet);
    // A new magnet starts on frame 0 with its frame timer at 0.
    EXPECT_EQ(0, magnet.frame);
    MagnetUpdate(f.sim, magnet);  // the timer starts at 0: the first pull turns the frame
    EXPECT_EQ(1, magnet.frame);
    // Turning a frame reloads the timer with 1/30 s.
    EXPECT_FLOAT_EQ(0.033333335f, magnet.frameTimer);
    for (int i = 0; i < 3; ++i)
        MagnetUpdate(f.sim, magnet);
    // Three more steps use up less than 1/30 s, so the frame holds.
    EXPECT_EQ(1, magnet.frame);
    // The next frame after 1/30 s: four steps of 1/120 s, or five when the
    // rounded step leaves the timer a hair above 0.
    int steps = 3;
    while (magnet.frame == 1 && steps < 10)
    {
        MagnetUpdate(f.sim, magnet);
        ++steps;
    }
    EXPECT_EQ(2, magnet.frame);
    EXPECT_GE(steps, 4);
    EXPECT_LE(steps, 5);
    // Forcing frame 5 with almost no time left shows the frame wraps from 5 back to 0.
    magnet.frame = 5;
    magnet.frameTimer = 0.001f;
    MagnetUpdate(f.sim, magnet);
    EXPECT_EQ(0, magnet.frame);

    // Nothing in range: the animation pauses where it is.
    f.ball->bodies[0]->SetTransform(b2Vec2(f.pole.x + 2.0f, f.pole.y), 0.0f);
    // The cached pos moves with the body, putting the ball 2 beyond the pole: a squared distance
    // of 4, out of range.
    f.ball->pos = Vec2{f.pole.x + 2.0f, f.pole.y};
    const float timer = magnet.frameTimer;
    MagnetUpdate(f.sim, magnet);
    EXPECT_FALSE(magnet.attracting);
    EXPECT_EQ(0, magnet.frame);
    // While nothing is pulled, neither the frame nor the timer changes.
    EXPECT_EQ(timer, magnet.frameTimer);
}

TEST(BalloonMagnet, ALevelLiftsTheBucketPopsTheBalloonAndPullsTheBall)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    // The layout comes from the level test support; it is written, read back and built for a run
    // before any checks.
    const std::unique_ptr<LevelLayout> level = BalloonMagnetLayout();
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    ASSERT_NO_FATAL_FAILURE(RoundTripThenBuildForTheRun(sim, *level, *read));
    WorldState& world = sim.World();
    // Indices follow the layout's item order; the kind asserts below guard the balloon and magnet
    // picks.
    PhysicsObject& balloon = world.objects.objects[1];
    PhysicsObject& rope = world.objects.objects[2];
    PhysicsObject& bucket = world.objects.objects[3];
    PhysicsObject& magnetObject = world.objects.objects[5];
    PhysicsObject& ball = world.objects.objects[6];
    ASSERT_EQ(ItemType::Balloon, balloon.kind);
    ASSERT_EQ(ItemType::Magnet, magnetObject.kind);
    ASSERT_EQ(AttachmentState::Attached, balloon.attachments[0].state);
    // Handles are taken now because the references above point at slots that the balloon's later
    // removal rearranges.
    const Handle balloonHandle = balloon.itemHandle;
    const Handle ropeHandle = rope.itemHandle;
    const Handle bucketHandle = bucket.itemHandle;
    const float startY = bucket.pos.y;
    const float ballX = ball.pos.x;

    float highest = startY;
    int poppedAt = -1;
    // At most 600 frames of 1/60 s; the loop stops on the frame the balloon is popped or already
    // gone.
    for (int frame = 0; frame < 600 && poppedAt < 0; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        highest = std::max(highest, bucket.pos.y);
        if (frame == 5)
        {
            // The mirrored magnet faces left and pulls the ball towards it.
            EXPECT_TRUE(MagnetOf(sim, magnetObject).attracting);
            EXPECT_GT(ball.pos.x, ballX + 0.01f);
        }
        // Looked up by handle on every frame, since a removed balloon leaves no record behind.
        Balloon* record = static_cast<Balloon*>(world.handles.Get(balloonHandle));
        if (record == nullptr || record->popped)
            poppedAt = frame;
    }
    ASSERT_GE(poppedAt, 0) << "the balloon never reached the scissors";
    EXPECT_GT(highest, startY + 0.5f) << "the balloon did not lift the bucket";
    // The goal can show either in the goal state or as a processed GoalReached action.
    EXPECT_TRUE(sim.state->goalState.reached || !sim.processor->Processed(ActionType::GoalReached).empty());

    sim.RunFrames(30, 1.0f / 60.0f);
    // The removal moved other objects in the collection: found by handle.
    EXPECT_EQ(nullptr, world.handles.Get(balloonHandle));
    Rope* ropeRecord = static_cast<Rope*>(world.handles.Get(ropeHandle));
    GameItem* bucketRecord = static_cast<GameItem*>(world.handles.Get(bucketHandle));
    ASSERT_NE(nullptr, ropeRecord);
    ASSERT_NE(nullptr, bucketRecord);
    // Popping freed the rope's end 0 and dropped its joint, while the rope itself survives.
    EXPECT_EQ(AttachmentState::Free, WorldStateUtils::GetObject(world, *ropeRecord).attachments[0].state);
    EXPECT_EQ(nullptr, ropeRecord->joint);
    const std::vector<Action> sounds = sim.processor->Processed(ActionType::PlaySound);
    bool pop = false;
    for (const Action& a : sounds)
        pop = pop || a.p0.i == AudioId::BalloonPop;
    EXPECT_TRUE(pop);
    // Without the balloon the bucket falls.
    const float fallingFrom = WorldStateUtils::GetObject(world, *bucketRecord).pos.y;
    sim.RunFrames(30, 1.0f / 60.0f);
    EXPECT_LT(WorldStateUtils::GetObject(world, *bucketRecord).pos.y, fallingFrom - 0.2f);
}

} // namespace
