/*
 * Unit and scene tests for the boxing glove and the piggy bank, built directly through a
 * simulation harness or from a level layout. A glove has a base body and a fist body, joined in
 * simulation by a motorised slide joint; a hit on its trigger fixture with enough momentum fires
 * it once, queuing a sound and turning the motor off so the fist shoots out. A piggy bank is one
 * dynamic body; when broken it turns static and gains a shell and three coin debris bodies, thrown
 * by a force scaled from the impulse. The last test chains both items: a ball fires a glove whose
 * fist breaks a pig, while a second, untouched pair stays idle.
 */
#include "Src/Simulation/Items/ItemLevelTestSupport.h"
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>
#include <support/SimulationHelpers.h>

#include <GameScreen/AudioId.h>
#include <Simulation/Items/BoxingGlove.h>
#include <Simulation/Items/BoxingGloveUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/Physics/GameItemContacts.h>
#include <Simulation/GameItemUtils.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/PiggyBank.h>
#include <Simulation/Items/PiggyBankUtils.h>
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

using test::FixturesInOrder;
using test::kStep;
// Float value of pi/2, the limit GetArmAngle is clamped to at both ends.
constexpr float kHalfPi = 1.5707963f;

// Adds the item record without physics, then sets its angle and an x scale of -1 for a mirrored
// item; CreatePhysics runs last so the bodies are built from that angle and scale.
PhysicsObject& AddMirrorable(test::SimulationHarness& sim, ItemType::Enum kind, Vec2 pos, bool mirrored,
                             float angle = 0.0f)
{
    GameItem* record = WorldStateUtils::AddNewItem(sim.World(), kind, pos, 0.0f, false);
    PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *record);
    object.angle = angle;
    object.scale.x = mirrored ? -1.0f : 1.0f;
    PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, sim.mode);
    return object;
}

// Casts the record behind the object; this is valid only for an object created as a BoxingGlove.
BoxingGlove& GloveOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<BoxingGlove&>(sim.Record(object));
}

PiggyBank& PiggyOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<PiggyBank&>(sim.Record(object));
}

// Returns a circle's local offset or a polygon's centroid; any other shape type is read as a
// polygon.
b2Vec2 LocalCentre(const b2Fixture* fixture)
{
    if (fixture->GetType() == b2Shape::e_circle)
        return static_cast<const b2CircleShape*>(fixture->GetShape())->m_p;
    return static_cast<const b2PolygonShape*>(fixture->GetShape())->m_centroid;
}

// Copies the queued actions of one type in queue order, reading the queue directly so that actions
// queued by direct utility calls are seen without running a frame.
std::vector<Action> Queued(const ActionQueue& queue, ActionType::Enum type)
{
    std::vector<Action> found;
    for (int i = 0; i < queue.count; ++i)
        if (queue.actions[i].type == type)
            found.push_back(queue.actions[i]);
    return found;
}

// ---------------------------------------------------------------------------
// Boxing glove

TEST(BoxingGlove, BodiesFixturesAndSlideFollowTheModeAndTheMirror)
{
    // Four runs, one for each mode with and without a mirror; sigma is +1 or -1 and flips every
    // expected x offset, so the fist sits at x = 2.28 plain and at 1.72 mirrored.
    for (PhysicsMode::Enum mode : {PhysicsMode::Simulation, PhysicsMode::Setup})
        for (bool mirrored : {false, true})
        {
            SCOPED_TRACE(std::string(mode == PhysicsMode::Setup ? "set-up" : "simulation") +
                         (mirrored ? ", mirrored" : ""));
            const float sigma = mirrored ? -1.0f : 1.0f;
            test::SimulationHarness sim(mode);
            PhysicsObject& object = AddMirrorable(sim, ItemType::BoxingGlove, Vec2{2.0f, 1.0f}, mirrored);
            BoxingGlove& glove = GloveOf(sim, object);
            ASSERT_EQ(2, object.bodyCount);
            b2Body* base = object.bodies[0];
            b2Body* fist = object.bodies[1];
            // In simulation the base is static and only the fist moves; in set-up both bodies are
            // dynamic.
            EXPECT_EQ(mode == PhysicsMode::Simulation ? b2_staticBody : b2_dynamicBody, base->GetType());
            EXPECT_EQ(b2_dynamicBody, fist->GetType());
            EXPECT_NEAR(2.0f + 0.28f * sigma, fist->GetPosition().x, 1e-5f);
            EXPECT_NEAR(1.01f, fist->GetPosition().y, 1e-5f);

            const std::vector<b2Fixture*> parts = FixturesInOrder(base);
            // Set-up adds two fixtures to the base: index 3 takes the topping category and index 4
            // the selection mask, as checked below.
            ASSERT_EQ(mode == PhysicsMode::Simulation ? 3u : 5u, parts.size());
            EXPECT_EQ(glove.triggerFixture, parts[0]);
            EXPECT_EQ(b2Shape::e_circle, parts[0]->GetType());
            // Fixtures that share a negative Box2D group index never collide with each other; the
            // trigger is alone in group -4, while base parts 1 and 2 and the fist's second fixture
            // share -5.
            EXPECT_EQ(-4, parts[0]->GetFilterData().groupIndex);
            EXPECT_EQ(0x0011, parts[0]->GetFilterData().categoryBits);
            EXPECT_NEAR(-0.2f * sigma, LocalCentre(parts[0]).x, 1e-6f);
            EXPECT_NEAR(0.22813f, LocalCentre(parts[0]).y, 1e-6f);
            EXPECT_EQ(-5, parts[1]->GetFilterData().groupIndex);
            EXPECT_NEAR(-0.2f * sigma, LocalCentre(parts[1]).x, 1e-6f);
            EXPECT_EQ(-5, parts[2]->GetFilterData().groupIndex);

            // The last fixture takes the arm's shape: D = 0.28018 here.
            const float d = std::sqrt(0.28f * 0.28f + 0.01f * 0.01f);
            // Worked: asin((0.28018 - 0.01) × 1.3454423) = asin(0.3635), about 0.372 rad, which is
            // the held arm angle the scene test compares against.
            const float angle = std::asin((d - 0.01f) * 1.3454423f);
            EXPECT_NEAR(angle, glove.armAngle, 1e-5f);
            const float h = 0.14865f * std::cos(angle);
            const b2Vec2 armCentre = LocalCentre(parts.back());
            // The arm fixture is centred halfway along d from the base offset of -0.2, so x =
            // 0.14009 - 0.2 ≈ -0.060 plain and +0.060 mirrored; y = 0.14865 × cos(0.372) - 0.14 ≈
            // -0.0015.
            EXPECT_NEAR((d / 2 - 0.2f) * sigma, armCentre.x, 1e-5f);
            EXPECT_NEAR(h - 0.14f, armCentre.y, 1e-5f);
            if (mode == PhysicsMode::Setup)
            {
                EXPECT_EQ(CollisionFilters::Selection.maskBits, parts[4]->GetFilterData().maskBits);
                EXPECT_EQ(CollisionFilters::Topping.categoryBits, parts[3]->GetFilterData().categoryBits);
                // The slide joint exists only in simulation; set-up leaves it null.
                EXPECT_EQ(nullptr, glove.slideJoint);
            }
            else
            {
                ASSERT_NE(nullptr, glove.slideJoint);
                EXPECT_TRUE(glove.slideJoint->IsMotorEnabled());
                EXPECT_EQ(10000.0f, glove.slideJoint->GetMaxMotorForce());
                // In both mirror states the slide axis points forward along sigma and slightly
                // downward.
                const b2Vec2 axis = glove.slideJoint->GetLocalAxisA();
                EXPECT_GT(axis.x * sigma, 0.0f);
                EXPECT_LT(axis.y, 0.0f);
            }

            const std::vector<b2Fixture*> fistParts = FixturesInOrder(fist);
            ASSERT_EQ(2u, fistParts.size());
            EXPECT_EQ(0, fistParts[0]->GetFilterData().groupIndex);
            EXPECT_EQ(-5, fistParts[1]->GetFilterData().groupIndex);
            // The fist's mass of 10 and inertia of 0.01 are pinned exactly, in both modes and both
            // mirror states.
            EXPECT_NEAR(-0.13f * sigma, LocalCentre(fistParts[1]).x, 1e-6f);
            EXPECT_FLOAT_EQ(10.0f, fist->GetMass());
            EXPECT_FLOAT_EQ(0.01f, fist->GetInertia());
        }
}

TEST(BoxingGlove, FiresAtAMomentumOfPointTwoOnceOnly)
{
    // Each case is a hit speed on a box whose mass is forced to 1, so momentum equals speed: plus
    // or minus 0.2 fires and 0.19 or 0 does not, which shows the check is on magnitude and that
    // 0.2 is enough.
    struct Case
    {
        float speed;
        bool fires;
    };
    for (const Case& c : {Case{0.2f, true}, Case{-0.2f, true}, Case{0.19f, false}, Case{0.0f, false}})
    {
        SCOPED_TRACE(c.speed);
        test::SimulationHarness sim;
        PhysicsObject& object = sim.AddItem(ItemType::BoxingGlove, Vec2{2.0f, 1.0f});
        PhysicsObject& box = sim.AddItem(ItemType::MediumBox, Vec2{0.5f, 1.5f});
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center.SetZero();
        mass.I = 0.1f;
        // Replaces the box's mass data so that its mass is exactly 1 during HandleCollision.
        box.bodies[0]->SetMassData(&mass);
        BoxingGlove& glove = GloveOf(sim, object);
        ActionQueue& actions = *sim.actions;
        BoxingGloveUtils::HandleCollision(glove, object, box, 0, c.speed, actions);
        // Firing sets triggered to 1, turns the slide motor off and clears the trigger's mask bits
        // so the trigger stops colliding; an unfired glove keeps its motor on and a mask of
        // 0xFFFF.
        EXPECT_EQ(c.fires ? 1 : 0, glove.triggered);
        EXPECT_EQ(!c.fires, glove.slideJoint->IsMotorEnabled());
        EXPECT_EQ(c.fires ? 0 : 0xFFFF, glove.triggerFixture->GetFilterData().maskBits);
        const std::vector<Action> sounds = Queued(actions, ActionType::PlaySound);
        ASSERT_EQ(c.fires ? 1u : 0u, sounds.size());
        if (!c.fires)
            continue;
        EXPECT_EQ(AudioId::BoxingGloveTriggered, sounds[0].p0.i);
        // The trigger sound carries 0.4 as its float parameter and the glove's position, and the
        // button animation starts toward 8.
        EXPECT_FLOAT_EQ(0.4f, sounds[0].p1.f);
        EXPECT_EQ(Vec2({2.0f, 1.0f}), sounds[0].point);
        EXPECT_TRUE(glove.buttonAnimation.active);
        EXPECT_FLOAT_EQ(8.0f, glove.buttonAnimation.to);
        // A second hit does nothing more; an unknown body index is ignored.
        BoxingGloveUtils::HandleCollision(glove, object, box, 0, 5.0f, actions);
        BoxingGloveUtils::HandleCollision(glove, object, box, 3, 5.0f, actions);
        // Still one sound after both extra calls, so a fired glove queues nothing more even at
        // speed 5.
        EXPECT_EQ(1u, Queued(actions, ActionType::PlaySound).size());
    }
}

TEST(BoxingGlove, SpringForceAndArmAngle)
{
    // At distance 0.75 with a zero second argument the spring is at its rest length, so the force
    // is zero.
    const Vec2 rest = BoxingGloveUtils::GetSpringForce(Vec2{0.75f, 0.0f}, Vec2{0.0f, 0.0f});
    EXPECT_NEAR(0.0f, rest.x, 1e-3f);
    EXPECT_NEAR(0.0f, rest.y, 1e-3f);
    // At rest length only the second argument acts: (1, 0) gives -40 along x, opposing it.
    const Vec2 braked = BoxingGloveUtils::GetSpringForce(Vec2{0.0f, 0.75f}, Vec2{1.0f, 0.0f});
    EXPECT_NEAR(-40.0f, braked.x, 1e-3f);
    EXPECT_NEAR(0.0f, braked.y, 1e-3f);
    // Compressed by 0.25 m along x: pushed out by 0.25 x 5850.
    const Vec2 pushed = BoxingGloveUtils::GetSpringForce(Vec2{0.5f, 0.0f}, Vec2{0.0f, 0.0f});
    EXPECT_NEAR(1462.5f, pushed.x, 1e-2f);
    // At the hinge itself the direction is +x.
    const Vec2 atHinge = BoxingGloveUtils::GetSpringForce(Vec2{0.0f, 0.0f}, Vec2{0.0f, 0.0f});
    // At zero distance the compression is the full 0.75, so the force is 0.75 × 5850 = 4387.5
    // along the fallback +x direction.
    EXPECT_NEAR(0.75f * 5850.0f, atHinge.x, 1e-2f);

    // Worked: (0.01 - 0.01) gives asin(0) = 0; (0.7533 - 0.01) × 1.3454423 ≈ 1.0001 passes 1 and
    // is clamped to pi/2, as are 2 and, on the negative side, -2; (0.7 - 0.01) × 1.3454423 ≈ 0.928
    // gives about 1.19.
    EXPECT_NEAR(0.0f, BoxingGloveUtils::GetArmAngle(0.01f), 1e-6f);
    EXPECT_NEAR(kHalfPi, BoxingGloveUtils::GetArmAngle(0.7533f), 1e-6f);
    EXPECT_NEAR(kHalfPi, BoxingGloveUtils::GetArmAngle(2.0f), 1e-6f);
    EXPECT_NEAR(-kHalfPi, BoxingGloveUtils::GetArmAngle(-2.0f), 1e-6f);
    EXPECT_LT(BoxingGloveUtils::GetArmAngle(0.7f), kHalfPi - 0.1f);
}

// A hit sound needs all of these: triggered set, body 1 (the fist), a collision speed above 3 and
// a fast fist. A fist velocity of 3.5 along x passes, while 2.9 along y fails.
TEST(BoxingGlove, HitSoundOnlyForAFastFiredFist)
{
    test::SimulationHarness sim;
    PhysicsObject& object = sim.AddItem(ItemType::BoxingGlove, Vec2{2.0f, 1.0f});
    BoxingGlove& glove = GloveOf(sim, object);
    ActionQueue& actions = *sim.actions;
    object.bodies[1]->SetLinearVelocity(b2Vec2(3.5f, 0.0f));
    // Returns how many PlaySound actions one HandleCollisionSounds call added, counting the queue
    // before and after the call.
    auto sounds = [&](int body, float speed) {
        const int before = static_cast<int>(Queued(actions, ActionType::PlaySound).size());
        GameItemUtils::HandleCollisionSounds(glove, object, body, speed, actions);
        return static_cast<int>(Queued(actions, ActionType::PlaySound).size()) - before;
    };
    EXPECT_EQ(0, sounds(1, 5.0f));  // armed
    glove.triggered = 1;
    EXPECT_EQ(0, sounds(0, 5.0f));  // the base
    EXPECT_EQ(0, sounds(1, 3.0f));  // not above 3
    EXPECT_EQ(1, sounds(1, 3.5f));
    const std::vector<Action> queued = Queued(actions, ActionType::PlaySound);
    EXPECT_EQ(AudioId::BoxingGloveHit, queued.back().p0.i);
    EXPECT_EQ(object.itemHandle, queued.back().item);
    // At collision speed 3.5 the float parameter is 0.5; at speed 20 it reaches 1.0.
    EXPECT_FLOAT_EQ(0.5f, queued.back().p1.f);
    EXPECT_EQ(1, sounds(1, 20.0f));
    EXPECT_FLOAT_EQ(1.0f, Queued(actions, ActionType::PlaySound).back().p1.f);
    object.bodies[1]->SetLinearVelocity(b2Vec2(0.0f, 2.9f));
    EXPECT_EQ(0, sounds(1, 5.0f));  // the fist too slow
}

// A billiards ball dropped on the trigger fires the glove through the contact
// listener; the fist shoots out along the slide (either way when mirrored)
// and pushes a box in its way. An unfired glove holds its fist.
TEST(BoxingGlove, ABallOnTheTriggerFiresTheFistIntoABox)
{
    for (bool mirrored : {false, true})
    {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        const float sigma = mirrored ? -1.0f : 1.0f;
        test::SimulationHarness sim;
        // Adds the world bound that the box and the ball come to rest on.
        sim.AddWorldBound(0);
        PhysicsObject& gloveObject = AddMirrorable(sim, ItemType::BoxingGlove, Vec2{1.5f, 0.3f}, mirrored);
        const Handle gloveHandle = gloveObject.itemHandle;
        // A second glove, 2.0 m up with nothing on its trigger, is the control that must never
        // fire.
        PhysicsObject& idle = AddMirrorable(sim, ItemType::BoxingGlove, Vec2{1.5f, 2.0f}, mirrored);
        const Handle idleHandle = idle.itemHandle;
        // The box rests on the floor 0.07 m beyond the held fist.
        const float boxSize = PhysicsObjectTemplates[ItemType::SmallBox].size;
        sim.AddItem(ItemType::SmallBox, Vec2{1.5f + (0.45f + boxSize) * sigma, boxSize});
        // The ball is placed over the trigger's local offset of -0.2·sigma, so it lands on the
        // trigger in both mirror states.
        sim.AddItem(ItemType::BilliardsBall, Vec2{1.5f - 0.2f * sigma, 1.2f});
        WorldState& world = sim.World();
        // Resolves the PhysicsObject from a handle on every call, so reads after frames come from
        // the current record and not from a reference taken before Start.
        auto object = [&](Handle h) -> PhysicsObject& {
            return WorldStateUtils::GetObject(world, *static_cast<GameItem*>(world.handles.Get(h)));
        };
        const float idleFistX = object(idleHandle).bodies[1]->GetPosition().x;
        PhysicsObject* box = nullptr;
        // Keeps the last SmallBox found; only one is added.
        for (int i = 0; i < world.objects.count; ++i)
            if (world.objects.objects[i].kind == ItemType::SmallBox)
                box = &world.objects.objects[i];
        ASSERT_NE(nullptr, box);
        const float boxX = box->pos.x;

        sim.Start();
        int firedAt = -1;
        // Runs for at most 120 frames (two seconds) and stops on the first frame where triggered
        // becomes nonzero.
        for (int frame = 0; frame < 120 && firedAt < 0; ++frame)
        {
            // Unfired, the fist stays where the brake holds it.
            EXPECT_NEAR(1.5f + 0.28f * sigma, object(gloveHandle).bodies[1]->GetPosition().x, 0.01f);
            sim.Frame(1.0f / 60.0f);
            if (static_cast<BoxingGlove*>(world.handles.Get(gloveHandle))->triggered != 0)
                firedAt = frame;
        }
        ASSERT_GE(firedAt, 0) << "the ball never fired the glove";
        // Half a second more gives the fist time to travel out and push the box.
        sim.RunFrames(30, 1.0f / 60.0f);
        const PhysicsObject& glove = object(gloveHandle);
        const BoxingGlove& record = *static_cast<BoxingGlove*>(world.handles.Get(gloveHandle));
        // Multiplying by sigma turns travel to the left in the mirrored case into a positive
        // distance, so one bound covers both mirror states.
        EXPECT_GT((glove.bodies[1]->GetPosition().x - 1.5f) * sigma, 0.5f);
        EXPECT_GT(record.armAngle, 0.6f);  // about 0.37 while held
        EXPECT_GT((box->pos.x - boxX) * sigma, 0.1f) << "the fist did not push the box";
        EXPECT_EQ(0, static_cast<BoxingGlove*>(world.handles.Get(idleHandle))->triggered);
        EXPECT_NEAR(idleFistX, object(idleHandle).bodies[1]->GetPosition().x, 0.01f);
        bool triggeredSound = false;
        for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
            triggeredSound = triggeredSound || a.p0.i == AudioId::BoxingGloveTriggered;
        EXPECT_TRUE(triggeredSound);
    }
}

// ---------------------------------------------------------------------------
// Piggy bank

TEST(PiggyBank, OneBodyWithBellyAndFeetAndFixedMassInBothModes)
{
    // Four builds as for the glove; the angle of 0.3 checks that the body takes the object's
    // angle.
    for (PhysicsMode::Enum mode : {PhysicsMode::Simulation, PhysicsMode::Setup})
        for (bool mirrored : {false, true})
        {
            const float sigma = mirrored ? -1.0f : 1.0f;
            test::SimulationHarness sim(mode);
            PhysicsObject& object = AddMirrorable(sim, ItemType::Piggy, Vec2{2.0f, 1.0f}, mirrored, 0.3f);
            ASSERT_EQ(1, object.bodyCount);
            b2Body* body = object.bodies[0];
            EXPECT_EQ(b2_dynamicBody, body->GetType());
            EXPECT_FLOAT_EQ(0.3f, body->GetAngle());
            // Mass 1 and inertia 0.001 hold exactly in both modes.
            EXPECT_FLOAT_EQ(1.0f, body->GetMass());
            EXPECT_FLOAT_EQ(0.001f, body->GetInertia());
            const std::vector<b2Fixture*> parts = FixturesInOrder(body);
            ASSERT_EQ(2u, parts.size());
            // The belly sits at x = -0.02·sigma and the feet at +0.02·sigma with y = -0.09, so a
            // mirror swaps the sign of both x offsets.
            EXPECT_NEAR(-0.02f * sigma, LocalCentre(parts[0]).x, 1e-6f);
            EXPECT_NEAR(0.02f * sigma, LocalCentre(parts[1]).x, 1e-6f);
            EXPECT_NEAR(-0.09f, LocalCentre(parts[1]).y, 1e-6f);
            const float s = object.size;
            const b2Vec2* v = static_cast<const b2PolygonShape*>(parts[0]->GetShape())->m_vertices;
            // Vertex 2 of the belly lies 0.9·size by 0.6·size from the belly's centroid.
            EXPECT_NEAR(0.9f * s, v[2].x - LocalCentre(parts[0]).x, 1e-5f);
            EXPECT_NEAR(0.6f * s, v[2].y - LocalCentre(parts[0]).y, 1e-5f);
            for (b2Fixture* f : parts)
            {
                // Both fixtures carry the dynamic category with bit 0x10 added, and user data 1.
                EXPECT_EQ(CollisionFilters::Dynamic.categoryBits | 0x10, f->GetFilterData().categoryBits);
                EXPECT_EQ(1u, f->GetUserData().pointer);
            }
        }
}

TEST(PiggyBank, ThrowFactorGrowsWithTheImpulseFromTwoToFour)
{
    EXPECT_FLOAT_EQ(2.0f, PiggyBankUtils::GetThrowFactor(0.0f));
    EXPECT_FLOAT_EQ(3.0f, PiggyBankUtils::GetThrowFactor(9.0f));
    EXPECT_FLOAT_EQ(4.0f, PiggyBankUtils::GetThrowFactor(18.0f));
    EXPECT_FLOAT_EQ(4.0f, PiggyBankUtils::GetThrowFactor(1000.0f));
}

// Broken through the generic break: the pig stays as a static, non-colliding
// body, a debris shell and three debris coins appear at its position, and
// the coins fly left-up, up and right-up whatever the pig's pose, faster for
// a harder hit.
TEST(PiggyBank, BreakingLeavesAShellAndThrowsThreeCoins)
{
    // Each case pairs an impulse with the throw factor k it should give, mixed with a mirror and
    // an angle to show the coin directions do not depend on the pig's pose.
    struct Case
    {
        bool mirrored;
        float angle;
        float impulse;
        float k;
    };
    for (const Case& c : {Case{false, 0.0f, 0.0f, 2.0f}, Case{true, 1.2f, 9.0f, 3.0f}, Case{false, -2.0f, 40.0f, 4.0f}})
    {
        SCOPED_TRACE(c.impulse);
        test::SimulationHarness sim;
        // Gravity is off, so after one step each coin's velocity comes only from the throw force.
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        PhysicsObject& object = AddMirrorable(sim, ItemType::Piggy, Vec2{2.0f, 1.0f}, c.mirrored, c.angle);
        PiggyBank& piggy = PiggyOf(sim, object);
        ActionQueue& actions = *sim.actions;
        GameItemUtils::Break(piggy, object, Vec2{0.0f, c.impulse}, actions);
        EXPECT_NE(0, object.stateFlags & PhysicsObjectStateFlags::Broken);
        // Breaking stops the pig following physics, resets its angle to 0 and adds bodies 1 to 4.
        // Index 1 is the shell, a 4-vertex polygon, and 2 to 4 are the coins, 3-vertex polygons.
        // All are dynamic, placed at the pig's position with zero angle, and point back to the
        // object through user data.
        EXPECT_EQ(0, object.flags & PhysicsObjectFlags::FollowsPhysics);
        EXPECT_EQ(0.0f, object.angle);
        ASSERT_EQ(5, object.bodyCount);
        EXPECT_EQ(b2_staticBody, object.bodies[0]->GetType());
        // A mask of 0 keeps the static pig body from colliding with anything.
        for (b2Fixture* f : FixturesInOrder(object.bodies[0]))
            EXPECT_EQ(0, f->GetFilterData().maskBits);
        for (int i = 1; i < 5; ++i)
        {
            b2Body* body = object.bodies[i];
            EXPECT_EQ(b2_dynamicBody, body->GetType());
            EXPECT_EQ(&object, reinterpret_cast<PhysicsObject*>(body->GetUserData().pointer));
            EXPECT_EQ(b2Vec2(2.0f, 1.0f), body->GetPosition());
            EXPECT_EQ(0.0f, body->GetAngle());
            const std::vector<b2Fixture*> parts = FixturesInOrder(body);
            ASSERT_EQ(1u, parts.size());
            EXPECT_EQ(CollisionFilters::Debris.categoryBits, parts[0]->GetFilterData().categoryBits);
            EXPECT_EQ(CollisionFilters::Debris.groupIndex, parts[0]->GetFilterData().groupIndex);
            EXPECT_EQ(i == 1 ? 4 : 3, static_cast<const b2PolygonShape*>(parts[0]->GetShape())->m_count);
        }
        const std::vector<Action> sounds = Queued(actions, ActionType::PlaySound);
        ASSERT_EQ(1u, sounds.size());
        EXPECT_EQ(AudioId::PiggyBankBreak1, sounds[0].p0.i);
        EXPECT_FLOAT_EQ(0.5f, sounds[0].p1.f);

        // One step: each coin's velocity is force / mass x dt.
        sim.Physics().Step(kStep, 10, 10);
        const Vec2 directions[3] = {Vec2{-1.0f, 1.0f}, Vec2{0.1f, 2.0f}, Vec2{0.8f, 1.3f}};
        EXPECT_EQ(b2Vec2(0.0f, 0.0f), object.bodies[1]->GetLinearVelocity());
        for (int i = 0; i < 3; ++i)
        {
            b2Body* coin = object.bodies[2 + i];
            const b2Vec2 v = coin->GetLinearVelocity();
            // Worked: with k = 3 the first coin's velocity is (-3, 3) × kStep / mass; the
            // tolerance scales with the expected size, and the shell, which gets no force, stays
            // at rest.
            const float scale = c.k * kStep / coin->GetMass();
            EXPECT_NEAR(directions[i].x * scale, v.x, 1e-3f * scale);
            EXPECT_NEAR(directions[i].y * scale, v.y, 1e-3f * scale);
        }

        // A second break does nothing.
        GameItemUtils::Break(piggy, object, Vec2{0.0f, 100.0f}, actions);
        // The body count stays at 5 and no second sound is queued, so a repeat break adds nothing
        // even with an impulse of 100.
        EXPECT_EQ(5, object.bodyCount);
        EXPECT_EQ(1u, Queued(actions, ActionType::PlaySound).size());
    }
}

TEST(PiggyBank, BreakTimeCountsUntilJustAboveTheLimit)
{
    test::SimulationHarness sim;
    PhysicsObject& object = sim.AddItem(ItemType::Piggy, Vec2{2.0f, 1.0f});
    PiggyBank& piggy = PiggyOf(sim, object);
    PiggyBankUtils::Update(0.05f, &piggy, 1, sim.World().objects);
    EXPECT_EQ(0.0f, piggy.breakTime);  // intact
    GameItemUtils::Break(piggy, object, Vec2{0.0f, 4.0f}, *sim.actions);
    // After the break each 0.03 s update adds to breakTime, giving 0.21 after seven updates; the
    // last three updates leave it there, and since last holds the value from before the final
    // update, the equality shows the counting stopped.
    float last = 0.0f;
    for (int i = 0; i < 10; ++i)
    {
        last = piggy.breakTime;
        PiggyBankUtils::Update(0.03f, &piggy, 1, sim.World().objects);
    }
    EXPECT_NEAR(0.21f, piggy.breakTime, 1e-5f);
    EXPECT_EQ(last, piggy.breakTime);
}

// The shell and the coins land on the floor and on a fixed shelf but pass
// through one another and through a dynamic box.
TEST(PiggyBank, DebrisLandsOnStaticItemsOnly)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    PhysicsObject& object = sim.AddItem(ItemType::Piggy, Vec2{2.0f, 1.0f});
    const Handle handle = object.itemHandle;
    // The box sits right under the pig, so debris falling straight down would land on it if debris
    // collided with dynamic items.
    sim.AddItem(ItemType::MediumBox, Vec2{2.0f, 0.3f});
    WorldState& world = sim.World();
    // Breaks before Start with zero impulse, so the coins get the smallest throw factor, 2.
    GameItemUtils::Break(sim.Record(object), object, Vec2{0.0f, 0.0f}, *sim.actions);
    sim.Start();
    // Three seconds give every piece time to settle.
    sim.RunFrames(180, 1.0f / 60.0f);
    // Re-resolved through the handle after the run instead of reusing the reference taken before
    // Start.
    PhysicsObject& pig = WorldStateUtils::GetObject(world, *static_cast<GameItem*>(world.handles.Get(handle)));
    ASSERT_EQ(5, pig.bodyCount);
    // The static pig body has not moved from where it was added.
    EXPECT_EQ(b2Vec2(2.0f, 1.0f), pig.bodies[0]->GetPosition());
    for (int i = 1; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const b2Body* body = pig.bodies[i];
        // Resting on the floor (y near 0), not on the box (top near 0.6).
        EXPECT_LT(body->GetPosition().y, 0.3f);
        EXPECT_GT(body->GetPosition().y, -0.1f);
    }
}

// ---------------------------------------------------------------------------
// Both in a level

TEST(GlovePiggy, ALevelRoundTripsThenTheBallFiresTheGloveWhichBreaksThePig)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    const std::unique_ptr<LevelLayout> level = GlovePiggyLayout();
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    ASSERT_NO_FATAL_FAILURE(RoundTripThenBuildForTheRun(sim, *level, *read));
    WorldState& world = sim.World();
    // Items 1, 3, 4 and 5 of the read-back layout are taken as the near glove, near pig, far glove
    // and far pig; the kind asserts confirm the first two.
    const Handle glove = read->itemInfos[1].handle;
    const Handle pig = read->itemInfos[3].handle;
    const Handle farGlove = read->itemInfos[4].handle;
    const Handle farPig = read->itemInfos[5].handle;
    auto object = [&](Handle h) -> PhysicsObject& {
        return WorldStateUtils::GetObject(world, *static_cast<GameItem*>(world.handles.Get(h)));
    };
    ASSERT_EQ(ItemType::BoxingGlove, object(glove).kind);
    ASSERT_EQ(ItemType::Piggy, object(pig).kind);
    ASSERT_NE(nullptr, static_cast<BoxingGlove*>(world.handles.Get(glove))->slideJoint);

    int brokenAt = -1;
    // Runs for up to four seconds, stopping on the frame the pig's Broken flag appears.
    for (int frame = 0; frame < 240 && brokenAt < 0; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        if ((object(pig).stateFlags & PhysicsObjectStateFlags::Broken) != 0)
            brokenAt = frame;
    }
    // Checked before asserting the break, so a failure still shows whether the glove fired.
    EXPECT_EQ(1, static_cast<BoxingGlove*>(world.handles.Get(glove))->triggered);
    ASSERT_GE(brokenAt, 0) << "the fist never broke the piggy bank";
    EXPECT_EQ(5, object(pig).bodyCount);
    EXPECT_EQ(0, static_cast<BoxingGlove*>(world.handles.Get(farGlove))->triggered);
    EXPECT_EQ(0, object(farPig).stateFlags & PhysicsObjectStateFlags::Broken);
    EXPECT_EQ(1, object(farPig).bodyCount);

    // Twenty more frames let the broken pig's breakTime pass 0.2, while the intact far pig keeps
    // 0.
    sim.RunFrames(20, 1.0f / 60.0f);
    const PiggyBank& record = *static_cast<PiggyBank*>(world.handles.Get(pig));
    EXPECT_GT(record.breakTime, 0.2f);
    EXPECT_EQ(0.0f, static_cast<PiggyBank*>(world.handles.Get(farPig))->breakTime);
    bool triggered = false;
    bool broke = false;
    // Both sounds must be among the processed actions.
    for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
    {
        triggered = triggered || a.p0.i == AudioId::BoxingGloveTriggered;
        broke = broke || a.p0.i == AudioId::PiggyBankBreak1;
    }
    EXPECT_TRUE(triggered);
    EXPECT_TRUE(broke);
}

} // namespace
