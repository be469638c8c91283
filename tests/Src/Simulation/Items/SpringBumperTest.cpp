/*
 * Checks the spring and bumper items: the bodies they build, their per-step updates and full runs.
 * A SimulationHarness builds one world per test in set-up or simulation mode. Items are added and
 * their record is fetched with Record. SpringUtils::Update or the BumperUtils calls are then
 * driven directly, and their actions are read from the harness queue, which tests clear before
 * each call they check. Compressed poses the spring's plates by hand so one update can be checked
 * against an exact compression and speed, while the last tests run whole frames and a
 * round-tripped level.
 */
#include "Src/Simulation/Items/ItemLevelTestSupport.h"
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>
#include <support/SimulationHelpers.h>

#include <GameScreen/AudioId.h>
#include <Simulation/Items/Bumper.h>
#include <Simulation/Items/BumperUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/Spring.h>
#include <Simulation/Items/SpringUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace gw;
using namespace leveltest;

namespace
{

using test::CountActions;
using test::kStep;

// Scans only the first `count` entries and returns the earliest action of the type, so a later
// action of the same type is never seen through this helper.
const Action* FindAction(const ActionQueue& queue, ActionType::Enum type)
{
    for (int i = 0; i < queue.count; ++i)
        if (queue.actions[i].type == type)
            return &queue.actions[i];
    return nullptr;
}

// The largest vertex y of a box fixture in body space, which is its half-height when the box is
// centred on the body. Any real vertex beats the -1e9 start. The shape is cast without a type
// check, so only polygon fixtures may be passed.
float HalfHeight(b2Fixture* f)
{
    const auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
    float top = -1e9f;
    for (int v = 0; v < box->m_count; ++v)
        top = std::max(top, box->m_vertices[v].y);
    return top;
}

// Same scan as HalfHeight on x, giving the half-width of a centred box.
float HalfWidth(b2Fixture* f)
{
    const auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
    float right = -1e9f;
    for (int v = 0; v < box->m_count; ++v)
        right = std::max(right, box->m_vertices[v].x);
    return right;
}

// Recomputes the stiffness Box2D derives for a frequency at the spring's 0.1 damping ratio from
// the joint's two bodies, so checks follow the bodies' masses instead of a fixed number.
float ExpectedStiffness(b2Joint& joint, float frequency)
{
    float stiffness = 0.0f;
    float damping = 0.0f;
    b2LinearStiffness(stiffness, damping, frequency, 0.1f, joint.GetBodyA(), joint.GetBodyB());
    return stiffness;
}

// Both modes are checked because the coil body, its fixtures and the joints differ between set-up
// and the run.
TEST(Spring, BodiesFixturesAndJointsFollowTheMode)
{
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
    {
        SCOPED_TRACE(mode);
        test::SimulationHarness sim(mode);
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        // The 0.5 radian angle makes the plate positions below depend on the rotation.
        PhysicsObject& object = sim.AddItem(ItemType::Spring, Vec2{1.0f, 2.0f}, 0.5f);
        const float s = object.size;
        ASSERT_GT(s, 0.05f);
        ASSERT_EQ(3, object.bodyCount);
        const bool simulation = mode == PhysicsMode::Simulation;
        EXPECT_EQ(simulation ? b2_kinematicBody : b2_dynamicBody, object.bodies[0]->GetType());

        // The coil: plate, coil and (set-up only) selection box.
        int fixtures = 0;
        // Fixtures are told apart by category and user data: the set-up-only selection box (data
        // 1, half-height 1.3·s), the coil (data 2, half-height 0.5·s), and a 0.001 half-height
        // strip that is both dynamic and selectable.
        for (b2Fixture* f = object.bodies[0]->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            ++fixtures;
            EXPECT_FLOAT_EQ(1.0f, f->GetFriction());
            EXPECT_FLOAT_EQ(0.5f, f->GetDensity());
            if (f->GetFilterData().categoryBits == CollisionFilters::Selection.categoryBits)
            {
                EXPECT_NEAR(1.3f * s, HalfHeight(f), 1e-5f);
                EXPECT_EQ(1u, f->GetUserData().pointer);
            }
            else if (f->GetUserData().pointer == 2)
            {
                EXPECT_NEAR(0.5f * s, HalfHeight(f), 1e-5f);
                EXPECT_EQ(CollisionFilters::Dynamic.categoryBits, f->GetFilterData().categoryBits);
            }
            else
            {
                EXPECT_NEAR(0.001f, HalfHeight(f), 1e-5f);
                EXPECT_EQ(CollisionFilters::Dynamic.categoryBits | CollisionFilters::SelectionBit,
                          f->GetFilterData().categoryBits);
            }
        }
        EXPECT_EQ(simulation ? 2 : 3, fixtures);

        // The plates: the thickness is not scaled with the size.
        const Vec2 offset = Rotate(0.5f, Vec2{0.0f, s - 0.007f});
        for (int i : {1, 2})
        {
            b2Body* plate = object.bodies[i];
            const float sign = i == 1 ? -1.0f : 1.0f;
            EXPECT_EQ(b2_dynamicBody, plate->GetType());
            EXPECT_NEAR(1.0f + sign * offset.x, plate->GetPosition().x, 1e-5f);
            EXPECT_NEAR(2.0f + sign * offset.y, plate->GetPosition().y, 1e-5f);
            b2Fixture* f = plate->GetFixtureList();
            ASSERT_NE(nullptr, f);
            EXPECT_NEAR(0.03f, HalfHeight(f), 1e-5f);
            EXPECT_NEAR(0.9f * s, HalfWidth(f), 1e-5f);
            EXPECT_FLOAT_EQ(10.0f, f->GetDensity());
            EXPECT_FLOAT_EQ(0.6f, f->GetFriction());
        }

        int prismatic = 0;
        // Every prismatic joint in the world is counted; the harness holds only this item, so any
        // found belong to it.
        for (b2Joint* j = sim.Physics().GetJointList(); j != nullptr; j = j->GetNext())
        {
            if (j->GetType() != e_prismaticJoint)
                continue;
            ++prismatic;
            const auto* slide = static_cast<b2PrismaticJoint*>(j);
            EXPECT_TRUE(slide->IsLimitEnabled());
            EXPECT_FLOAT_EQ(-0.16f, slide->GetLowerLimit());
            EXPECT_FLOAT_EQ(0.16f, slide->GetUpperLimit());
        }
        b2DistanceJoint* joint = SpringUtils::GetSpringJoint(object);
        EXPECT_EQ(simulation ? 1 : 0, prismatic);
        ASSERT_EQ(simulation, joint != nullptr);
        if (simulation)
        {
            // The rest length is the distance between the two plate centres, 2·(s - 0.007).
            EXPECT_NEAR(2.0f * (s - 0.007f), joint->GetLength(), 1e-5f);
            EXPECT_FLOAT_EQ(ExpectedStiffness(*joint, 12.0f), joint->GetStiffness());
            EXPECT_GT(joint->GetMaxLength(), 100.0f);
            // A huge maximum leaves the distance joint free to stretch.
            EXPECT_LE(joint->GetMinLength(), b2_linearSlop);  // the library keeps a slop
        }
    }
}

// Holds a spring rebuilt at `size` with gravity off, so only Set moves the plates. `rest` is the
// spring joint's length after the rebuild and is the zero of every compression.
struct Compressed
{
    test::SimulationHarness sim;
    PhysicsObject* object = nullptr;
    Spring* spring = nullptr;
    float rest = 0.0f;

    // Large enough for the whole travel: at its own size the plates meet
    // before the slide's limit.
    explicit Compressed(Vec2 at, float size = 0.3f)
    {
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        object = &sim.AddItem(ItemType::Spring, at);
        // Physics is destroyed and created again around the size change so the bodies and joints
        // are built at `size`.
        PhysicsObjectUtils::DestroyPhysics(*object);
        object->size = size;
        PhysicsObjectUtils::CreatePhysics(*object, sim.Physics(), sim.World().handles, sim.mode);
        spring = &static_cast<Spring&>(sim.Record(*object));
        // Read after the rebuild: with size 0.3 the first test's rule gives 2·(0.3 - 0.007) =
        // 0.586.
        rest = SpringUtils::GetSpringJoint(*object)->GetLength();
    }

    // The top plate `compression` nearer the bottom plate, moving at `speed`
    // (positive: opening).
    void Set(float compression, float speed)
    {
        // Only the top plate is moved, straight above the bottom one; the bottom plate is stopped
        // so the plates' relative speed equals `speed`.
        b2Body* top = object->bodies[2];
        const b2Vec2 bottom = object->bodies[1]->GetPosition();
        top->SetTransform(b2Vec2(bottom.x, bottom.y + rest - compression), 0.0f);
        top->SetLinearVelocity(b2Vec2(0.0f, speed));
        object->bodies[1]->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }

    void Update()
    {
        // Clearing first leaves only this update's actions in the queue.
        sim.actions->count = 0;
        SpringUtils::Update(kStep, spring, 1, sim.World().objects, *sim.actions);
    }
};

TEST(Spring, StiffensWithTheCompressionWhenItStartsToOpen)
{
    struct Case
    {
        float compression;
        float speed;
        float frequency;
        float volume;  // < 0: no sound
    };
    // The expected frequencies fit 12 + 487.5·compression capped at 90: 0.04 gives 31.5, 0.1 gives
    // 60.75, and 0.16 and 0.17 both give 90. Volumes fit compression/0.08 capped at 1, so 0.02
    // gives 0.25. A 0.009 compression, or plates closing or still, keeps the base 12 and queues no
    // sound.
    const Case cases[] = {
        {0.16f, 1.0f, 90.0f, 1.0f},   {0.04f, 1.0f, 31.5f, 0.5f},  {0.1f, 1.0f, 60.75f, 1.0f},
        {0.17f, 1.0f, 90.0f, 1.0f},
        {0.02f, 1.0f, 21.75f, 0.25f}, {0.009f, 1.0f, 12.0f, -1.0f}, {0.1f, -1.0f, 12.0f, -1.0f},
        {0.1f, 0.0f, 12.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.compression);
        SCOPED_TRACE(c.speed);
        Compressed spring(Vec2{1.0f, 1.0f});
        spring.Set(c.compression, c.speed);
        spring.Update();
        EXPECT_NEAR(c.frequency, spring.spring->frequency, 0.02f);
        EXPECT_FLOAT_EQ(0.1f, spring.spring->dampingRatio);
        b2DistanceJoint* joint = SpringUtils::GetSpringJoint(*spring.object);
        // Matching the stiffness to the new frequency shows Update writes the frequency into the
        // joint, not only into the record.
        EXPECT_FLOAT_EQ(ExpectedStiffness(*joint, spring.spring->frequency), joint->GetStiffness());
        const Action* sound = FindAction(*spring.sim.actions, ActionType::PlaySound);
        ASSERT_EQ(c.volume >= 0.0f, sound != nullptr);
        if (sound != nullptr)
        {
            EXPECT_EQ(AudioId::Spring, sound->p0.i);
            EXPECT_NEAR(c.volume, sound->p1.f, 0.003f);
            // The sound is placed at the item's position, not at a plate.
            EXPECT_EQ(spring.object->pos.x, sound->point.x);
        }
    }
}

TEST(Spring, StaysStiffUntilBackAtItsLengthAndFollowsItsMasses)
{
    Compressed spring(Vec2{1.0f, 1.0f});
    // A 0.08 opening gives 12 + 487.5·0.08 = 51 and one sound.
    spring.Set(0.08f, 1.0f);
    spring.Update();
    EXPECT_NEAR(51.0f, spring.spring->frequency, 0.02f);
    EXPECT_EQ(1, CountActions(*spring.sim.actions, ActionType::PlaySound));

    // Further openings neither stiffen again nor sound.
    spring.Set(0.16f, 1.0f);
    // Even at the full 0.16 compression the frequency stays at 51: once stiffened it holds until
    // the spring is back at its length.
    spring.Update();
    EXPECT_NEAR(51.0f, spring.spring->frequency, 0.02f);
    EXPECT_EQ(0, CountActions(*spring.sim.actions, ActionType::PlaySound));

    // A heavier plate changes the stiffness the frequency makes.
    b2DistanceJoint* joint = SpringUtils::GetSpringJoint(*spring.object);
    const float before = joint->GetStiffness();
    // Quadrupling the top plate's mass keeps the held frequency, but the next update recomputes
    // the joint's stiffness from the new masses, so it rises.
    b2MassData mass;
    spring.object->bodies[2]->GetMassData(&mass);
    mass.mass *= 4.0f;
    spring.object->bodies[2]->SetMassData(&mass);
    spring.Set(0.05f, 1.0f);
    spring.Update();
    EXPECT_GT(joint->GetStiffness(), before);
    EXPECT_FLOAT_EQ(ExpectedStiffness(*joint, spring.spring->frequency), joint->GetStiffness());

    // Back at its length it relaxes, and may stiffen again.
    spring.Set(0.0f, 1.0f);
    // A compression of exactly 0 releases the hold and restores exactly 12; the next opening at
    // 0.04 stiffens again to 31.5 and sounds again.
    spring.Update();
    EXPECT_EQ(12.0f, spring.spring->frequency);
    spring.Set(0.04f, 1.0f);
    spring.Update();
    EXPECT_NEAR(31.5f, spring.spring->frequency, 0.02f);
    EXPECT_EQ(1, CountActions(*spring.sim.actions, ActionType::PlaySound));
}

TEST(Spring, TheCoilStretchesBetweenThePlates)
{
    Compressed spring(Vec2{1.0f, 1.0f});
    spring.Set(0.1f, 0.0f);
    spring.Update();
    const b2Vec2 p1 = spring.object->bodies[1]->GetPosition();
    // Distance between plate centres after a 0.1 compression.
    const float length = spring.rest - 0.1f;
    b2Body* coil = spring.object->bodies[0];
    // The coil body is moved to the midpoint between the plate centres.
    EXPECT_NEAR(p1.y + length / 2.0f, coil->GetPosition().y, 1e-5f);
    EXPECT_NEAR(p1.x, coil->GetPosition().x, 1e-5f);
    b2Fixture* last = coil->GetFixtureList();
    EXPECT_EQ(2u, last->GetUserData().pointer);
    // The coil's half-height is half the gap between the plate faces: the centre distance less the
    // two 0.03 plate half-heights.
    EXPECT_NEAR((length - 0.06f) / 2.0f, HalfHeight(last), 1e-5f);
    EXPECT_NEAR(0.6f * spring.object->size, HalfWidth(last), 1e-5f);
    // Its broad-phase box follows the new shape.
    const b2AABB box = last->GetAABB(0);
    // The fixture's broad-phase box must follow the resized shape, not keep the old extent.
    EXPECT_NEAR(coil->GetPosition().y + (length - 0.06f) / 2.0f, box.upperBound.y, 0.01f);

    // Squeezed to nothing the coil stays a valid box.
    spring.Set(spring.rest, 0.0f);
    // Compressing by the whole rest length puts both plates on one point, where length minus 0.06
    // is negative; the coil must still keep a positive half-height.
    spring.Update();
    EXPECT_GT(HalfHeight(coil->GetFixtureList()), 0.0f);
}

TEST(Spring, BelowTheLevelItStiffensSilently)
{
    // At y = -3, below the level, the frequency still follows the compression but no PlaySound is
    // queued.
    Compressed spring(Vec2{1.0f, -3.0f});
    spring.Set(0.16f, 1.0f);
    spring.Update();
    EXPECT_NEAR(90.0f, spring.spring->frequency, 0.02f);
    EXPECT_EQ(0, CountActions(*spring.sim.actions, ActionType::PlaySound));
}

TEST(Spring, ThrowsABallDroppedOnIt)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    // Objects and records are kept in kind order: the ball goes in first.
    PhysicsObject& ball = sim.AddItem(ItemType::BowlingBall, Vec2{1.5f, 2.0f});
    PhysicsObject& object = sim.AddItem(ItemType::Spring, Vec2{1.5f, 0.6f});
    Spring& spring = static_cast<Spring&>(sim.Record(object));
    // Frames run only after Start.
    sim.Start();
    float maxFrequency = 0.0f;
    float fastestUp = 0.0f;
    // Three seconds at 60 frames per second, for the ball to fall, compress the spring and be
    // thrown.
    for (int frame = 0; frame < 180; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        maxFrequency = std::max(maxFrequency, spring.frequency);
        fastestUp = std::max(fastestUp, ball.bodies[0]->GetLinearVelocity().y);
    }
    EXPECT_GT(maxFrequency, 20.0f);
    EXPECT_GT(fastestUp, 1.0f) << "the spring did not throw the ball";
    bool sounded = false;
    // The processor keeps every processed action, so a sound queued in any frame is found.
    for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
        sounded = sounded || a.p0.i == AudioId::Spring;
    EXPECT_TRUE(sounded);
}

TEST(Bumper, OneCircleStaticInTheSimulationAndBiggerInSetUp)
{
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
    {
        SCOPED_TRACE(mode);
        test::SimulationHarness sim(mode);
        PhysicsObject& object = sim.AddItem(ItemType::Bumper, Vec2{1.0f, 1.0f}, 0.2f);
        ASSERT_EQ(1, object.bodyCount);
        b2Body* body = object.bodies[0];
        const bool simulation = mode == PhysicsMode::Simulation;
        // The bumper is static in the run and dynamic while setting up.
        EXPECT_EQ(simulation ? b2_staticBody : b2_dynamicBody, body->GetType());
        EXPECT_FLOAT_EQ(0.2f, body->GetAngle());
        b2Fixture* f = body->GetFixtureList();
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(nullptr, f->GetNext());
        EXPECT_EQ(b2Shape::e_circle, f->GetType());
        // One circle in both modes: radius 0.95·size in the run and 1.1·size while setting up.
        EXPECT_FLOAT_EQ((simulation ? 0.95f : 1.1f) * object.size, f->GetShape()->m_radius);
        EXPECT_FLOAT_EQ(0.2f, f->GetFriction());
        EXPECT_FLOAT_EQ(0.4f, f->GetRestitution());
        EXPECT_FLOAT_EQ(50.0f, f->GetDensity());
        EXPECT_EQ(1u, f->GetUserData().pointer);
        EXPECT_EQ(CollisionFilters::Dynamic.categoryBits | CollisionFilters::SelectionBit,
                  f->GetFilterData().categoryBits);
    }
}

TEST(Bumper, KicksHarderForHeavierItemsThenRests)
{
    const struct
    {
        float mass;
        float force;
    } cases[] = {{1.0f, 300.0f}, {3.0f, 600.0f}, {7.0f, 900.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mass);
        test::SimulationHarness sim;
        PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{3.0f, 1.0f});
        PhysicsObject& bumperObject = sim.AddItem(ItemType::Bumper, Vec2{1.0f, 1.0f});
        Bumper& bumper = static_cast<Bumper&>(sim.Record(bumperObject));
        b2MassData mass;
        ball.bodies[0]->GetMassData(&mass);
        mass.mass = c.mass;
        ball.bodies[0]->SetMassData(&mass);

        const Vec2 normal{0.6f, 0.8f};
        // Fixture index 0 belongs to the bumper. The contact point (9, 9) is not used for either
        // position checked: the sound sits at the bumper (x 1) and the force at the ball (x 3).
        BumperUtils::HandleCollision(bumper, bumperObject, ball, 0, Vec2{9.0f, 9.0f}, normal, *sim.actions);
        EXPECT_EQ(1, bumper.hitState);
        // A kick puts the bumper into a 0.18 rest with hitState 1.
        EXPECT_FLOAT_EQ(0.18f, bumper.restTimer);
        const Action* sound = FindAction(*sim.actions, ActionType::PlaySound);
        ASSERT_NE(nullptr, sound);
        EXPECT_EQ(AudioId::BumperImpact, sound->p0.i);
        EXPECT_EQ(1.0f, sound->p1.f);
        EXPECT_EQ(1.0f, sound->point.x);
        const Action* kick = FindAction(*sim.actions, ActionType::ForceToItem);
        ASSERT_NE(nullptr, kick);
        EXPECT_EQ(ball.itemHandle, kick->item);
        EXPECT_EQ(0, kick->p2.i);
        // The force is laid along the unit normal (0.6, 0.8).
        EXPECT_NEAR(0.6f * c.force, kick->p0.f, 0.01f);
        EXPECT_NEAR(0.8f * c.force, kick->p1.f, 0.01f);
        EXPECT_EQ(3.0f, kick->point.x);

        // Resting: another touch does nothing.
        BumperUtils::HandleCollision(bumper, bumperObject, ball, 0, Vec2{}, normal, *sim.actions);
        // Still only the sound and the kick of the first call.
        EXPECT_EQ(2, sim.actions->count);
        // An index the object does not own rests the bumper without a kick.
        bumper.hitState = 0;
        // Index 3 is not one of the bumper's fixtures: the bumper starts resting yet no second
        // force is queued.
        BumperUtils::HandleCollision(bumper, bumperObject, ball, 3, Vec2{}, normal, *sim.actions);
        EXPECT_EQ(1, CountActions(*sim.actions, ActionType::ForceToItem));
        EXPECT_EQ(1, bumper.hitState);
    }
}

TEST(Bumper, KicksOnlyTheFirstTouchingItemPerRest)
{
    test::SimulationHarness sim;
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    // Each ball's centre is placed 0.02 outside the bumper's run radius, so the ball's own radius
    // makes both touch it.
    const float r = 0.95f * PhysicsObjectTemplates[ItemType::Bumper].size;
    PhysicsObject& left = sim.AddItem(ItemType::TennisBall, Vec2{2.0f - r - 0.02f, 2.0f});
    PhysicsObject& right = sim.AddItem(ItemType::TennisBall, Vec2{2.0f + r + 0.02f, 2.0f});
    PhysicsObject& bumperObject = sim.AddItem(ItemType::Bumper, Vec2{2.0f, 2.0f});
    Bumper& bumper = static_cast<Bumper&>(sim.Record(bumperObject));
    // Contacts begin without the listener kicking anything: the bumper rests.
    bumper.hitState = 1;
    bumper.restTimer = 1.0f;
    // A zero time step updates contacts without moving any body.
    sim.Physics().Step(0.0f, 1, 1);
    bumper.hitState = 0;
    bumper.restTimer = 0.0f;
    sim.actions->count = 0;

    // Both balls touch, yet a single update queues a single kick.
    BumperUtils::Update(kStep, &bumper, 1, sim.World().objects, *sim.actions);
    ASSERT_EQ(1, CountActions(*sim.actions, ActionType::ForceToItem));
    const Action* kick = FindAction(*sim.actions, ActionType::ForceToItem);
    const Handle first = kick->item;
    PhysicsObject& kicked = first == left.itemHandle ? left : right;
    PhysicsObject& other = first == left.itemHandle ? right : left;
    ASSERT_EQ(first, kicked.itemHandle);
    // Pointing from the bumper towards the kicked ball.
    const float away = kicked.pos.x > 2.0f ? 1.0f : -1.0f;
    // The force points along x from the bumper to the kicked ball, scaled by 300·log2(mass + 1).
    EXPECT_NEAR(away * 300.0f * std::log2(kicked.bodies[0]->GetMass() + 1.0f), kick->p0.f, 0.01f);
    EXPECT_NEAR(0.0f, kick->p1.f, 0.01f);

    // The kicked ball leaves; the other is kicked once the rest is over.
    kicked.bodies[0]->SetTransform(b2Vec2(8.0f, 8.0f), 0.0f);
    sim.Physics().Step(0.0f, 1, 1);
    sim.actions->count = 0;
    // These 21 updates fall inside the 0.18 rest, so hitState stays 1 and nothing is queued. The
    // 22nd update ends the rest and the 23rd kicks the remaining ball.
    for (int i = 0; i < 21; ++i)
        BumperUtils::Update(kStep, &bumper, 1, sim.World().objects, *sim.actions);
    EXPECT_EQ(1, bumper.hitState);
    EXPECT_EQ(0, sim.actions->count);
    BumperUtils::Update(kStep, &bumper, 1, sim.World().objects, *sim.actions);
    EXPECT_EQ(0, bumper.hitState);
    BumperUtils::Update(kStep, &bumper, 1, sim.World().objects, *sim.actions);
    kick = FindAction(*sim.actions, ActionType::ForceToItem);
    ASSERT_NE(nullptr, kick);
    EXPECT_EQ(other.itemHandle, kick->item);
}

TEST(SpringBumper, ALevelRoundTripsAndThrowsBothBalls)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    const std::unique_ptr<LevelLayout> level = SpringBumperLayout();
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    // The layout is written and read back, then the world for the run is built from the read copy.
    ASSERT_NO_FATAL_FAILURE(RoundTripThenBuildForTheRun(sim, *level, *read));
    WorldState& world = sim.World();
    // Fixed indexes rely on the built object order; the kind checks guard the spring and bumper
    // slots.
    PhysicsObject& spring = world.objects.objects[1];
    PhysicsObject& heavy = world.objects.objects[2];
    PhysicsObject& bumper = world.objects.objects[3];
    PhysicsObject& light = world.objects.objects[4];
    ASSERT_EQ(ItemType::Spring, spring.kind);
    ASSERT_EQ(ItemType::Bumper, bumper.kind);
    ASSERT_EQ(3, spring.bodyCount);
    ASSERT_NE(nullptr, SpringUtils::GetSpringJoint(spring));

    float heavyUp = 0.0f;
    float lightUp = 0.0f;
    for (int frame = 0; frame < 180; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        heavyUp = std::max(heavyUp, heavy.bodies[0]->GetLinearVelocity().y);
        lightUp = std::max(lightUp, light.bodies[0]->GetLinearVelocity().y);
    }
    EXPECT_GT(heavyUp, 1.0f);
    EXPECT_GT(lightUp, 2.0f);
    int springs = 0;
    int bumps = 0;
    for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
    {
        springs += a.p0.i == AudioId::Spring ? 1 : 0;
        bumps += a.p0.i == AudioId::BumperImpact ? 1 : 0;
    }
    EXPECT_GE(springs, 1);
    EXPECT_GE(bumps, 1);
    // A processed ForceToItem shows the bumper kicked during the run.
    EXPECT_FALSE(sim.processor->Processed(ActionType::ForceToItem).empty());
}

} // namespace
