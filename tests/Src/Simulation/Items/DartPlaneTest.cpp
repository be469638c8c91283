// Darts and paper planes: their bodies in both modes, the dart's stab test,
// its sparkle, the plane's aerodynamic force, and both kinds flying in a
// running world and in a level.

#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>
#include <support/SimulationHelpers.h>

#include <GameScreen/AudioId.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/Items/Dart.h>
#include <Simulation/Items/DartUtils.h>
#include <Simulation/GameItemUtils.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Items/PaperPlaneUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace gw;
using namespace leveltest;
namespace LLU = gw::LevelLayoutUtils;

using gwtest::kPi;
using gwtest::kSetUp;
using gwtest::kSim;
using test::kStep;

// A new item, mirrored when asked, with its bodies in the harness's mode.
PhysicsObject& AddPlaneItem(test::SimulationHarness& sim, ItemType::Enum kind, Vec2 pos, float angle,
                       bool mirrored = false)
{
    // The handle is built from 10 plus the current object count, so items added in turn get
    // distinct handles. CreatePhysics then gives the item its bodies in the harness's mode.
    GameItem* record = WorldStateUtils::AddItemWithHandle(
        sim.World(), Handle(10 + sim.World().objects.count, 1, kind), pos, angle);
    PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *record);
    // Mirroring is a negative x scale and must be set before CreatePhysics, which builds the
    // fixtures from it.
    if (mirrored)
        object.scale.x = -1.0f;
    PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, sim.mode);
    return object;
}

// Unchecked downcast; pass only objects added as darts.
Dart& DartOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<Dart&>(sim.Record(object));
}

// Lists the first body's fixtures in creation order, so index 0 is the first fixture the item
// added, and tests index by that order.
std::vector<b2Fixture*> ObjectFixtures(const PhysicsObject& object)
{
    std::vector<b2Fixture*> list;
    for (b2Fixture* f = object.bodies[0]->GetFixtureList(); f != nullptr; f = f->GetNext())
        list.insert(list.begin(), f);  // Box2D lists the newest first
    return list;
}

// Checks the vertex count, then that each expected point matches some vertex within 1e-6, in any
// order. A failing ASSERT returns from this helper only, and the calling test carries on.
void ExpectPolygon(const b2Fixture* fixture, const std::vector<b2Vec2>& points)
{
    ASSERT_EQ(b2Shape::e_polygon, fixture->GetType());
    const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
    ASSERT_EQ(static_cast<int>(points.size()), polygon->m_count);
    for (const b2Vec2& p : points)
    {
        bool found = false;
        for (int i = 0; i < polygon->m_count; ++i)
            found = found || (std::fabs(polygon->m_vertices[i].x - p.x) < 1e-6f &&
                              std::fabs(polygon->m_vertices[i].y - p.y) < 1e-6f);
        EXPECT_TRUE(found) << "(" << p.x << ", " << p.y << ") is not a vertex";
    }
}

// Compares category, mask and group index, so a filter with the right bits but another group
// fails.
void ExpectFilter(const b2Filter& expected, const b2Fixture* fixture)
{
    const b2Filter f = fixture->GetFilterData();
    EXPECT_EQ(expected.categoryBits, f.categoryBits);
    EXPECT_EQ(expected.maskBits, f.maskBits);
    EXPECT_EQ(expected.groupIndex, f.groupIndex);
}

// The filter a simulation-mode dart tip must carry: Dynamic's bits with group index -8.
b2Filter TipFilter()
{
    b2Filter filter = CollisionFilters::Dynamic;
    filter.groupIndex = -8;
    return filter;
}

// ---------------------------------------------------------------------------
// Dart bodies

TEST(Dart, BodiesOfBothModesAndBothSides)
{
    // Four cases: each mode, plain and mirrored.
    for (PhysicsMode::Enum mode : {kSetUp, kSim})
        for (bool mirrored : {false, true})
        {
            SCOPED_TRACE(std::string(mode == kSetUp ? "set-up" : "simulation") + (mirrored ? " mirrored" : ""));
            test::SimulationHarness sim(mode);
            PhysicsObject& object = AddPlaneItem(sim, ItemType::Dart, Vec2{1.0f, 1.5f}, 0.3f, mirrored);
            ASSERT_TRUE(PhysicsObjectUtils::CanCreatePhysics(ItemType::Dart));
            ASSERT_EQ(1, object.bodyCount);
            const b2Body* body = object.bodies[0];
            const float s = object.size;
            // d is the mirror sign; the dart's shapes, centre of mass and magnetic centre all flip
            // with it.
            const float d = mirrored ? -1.0f : 1.0f;
            EXPECT_EQ(b2_dynamicBody, body->GetType());
            EXPECT_FLOAT_EQ(0.01f, body->GetLinearDamping());
            EXPECT_FLOAT_EQ(0.01f, body->GetAngularDamping());
            EXPECT_FLOAT_EQ(0.3f, body->GetAngle());

            const std::vector<b2Fixture*> fixtures = ObjectFixtures(object);
            ASSERT_EQ(2u, fixtures.size());
            // The shaft is a quad 1.9 s long that narrows from a 0.2 s half-height at the tail to
            // 0.005 at the tip. The tip's half-height is not scaled by the size, and d flips both
            // x and y.
            ExpectPolygon(fixtures[0], {b2Vec2(d * 0.95f * s, d * 0.005f), b2Vec2(-d * 0.95f * s, d * 0.2f * s),
                                        b2Vec2(-d * 0.95f * s, -d * 0.2f * s), b2Vec2(d * 0.95f * s, -d * 0.005f)});
            ExpectFilter(CollisionFilters::Dynamic, fixtures[0]);
            for (b2Fixture* f : fixtures)
            {
                EXPECT_FLOAT_EQ(0.5f, f->GetFriction());
                EXPECT_EQ(0.0f, f->GetRestitution());
                EXPECT_FLOAT_EQ(5.0f, f->GetDensity());
                EXPECT_EQ(1u, f->GetUserData().pointer);
            }
            // Set-up adds a selection box with half-extents 1.1 s by 0.7 s. The simulation instead
            // adds a tip circle of radius 0.001 at d × s, with the tip filter.
            if (mode == kSetUp)
            {
                // h is computed in double and rounded to float before the comparison.
                const float h = static_cast<float>(1.1 * static_cast<double>(s));
                ExpectPolygon(fixtures[1], {b2Vec2(h, 0.7f * s), b2Vec2(-h, 0.7f * s), b2Vec2(-h, -0.7f * s),
                                            b2Vec2(h, -0.7f * s)});
                ExpectFilter(CollisionFilters::Selection, fixtures[1]);
            }
            else
            {
                ASSERT_EQ(b2Shape::e_circle, fixtures[1]->GetType());
                const auto* tip = static_cast<const b2CircleShape*>(fixtures[1]->GetShape());
                EXPECT_FLOAT_EQ(0.001f, tip->m_radius);
                EXPECT_FLOAT_EQ(d * s, tip->m_p.x);
                EXPECT_EQ(0.0f, tip->m_p.y);
                ExpectFilter(TipFilter(), fixtures[1]);
            }

            // Nose-heavy: the centre of mass lies towards the tip.
            b2MassData mass;
            body->GetMassData(&mass);
            EXPECT_FLOAT_EQ(0.05f, mass.mass);
            EXPECT_FLOAT_EQ(0.2f * d * s, mass.center.x);
            EXPECT_NEAR(0.0f, mass.center.y, 1e-7f);
            EXPECT_NEAR(0.001f, mass.I, 1e-8f);

            // Magnets pull 0.3 of the size along the axis, on the tip's side.
            const Vec2 c = GameItemUtils::GetMagneticCenter(object);
            // At angle 0.3 unmirrored, the centre is (1 + 0.3 s cos 0.3, 1.5 + 0.3 s sin 0.3);
            // mirroring puts it the same distance on the other side.
            EXPECT_NEAR(1.0f + 0.3f * s * d * std::cos(0.3f), c.x, 1e-6f);
            EXPECT_NEAR(1.5f + 0.3f * s * d * std::sin(0.3f), c.y, 1e-6f);
        }
}

TEST(Dart, MassIsTheSameWhateverTheSize)
{
    // Both darts go into one harness; each has its size changed before CreatePhysics, so its body
    // is built at that size.
    test::SimulationHarness sim(kSim);
    for (float size : {0.05f, 0.4f})
    {
        GameItem* record = WorldStateUtils::AddNewItem(sim.World(), ItemType::Dart, Vec2{1.0f, 1.0f}, 0.0f, false);
        PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *record);
        object.size = size;
        PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, kSim);
        // A size of 0.05 and one of 0.4 both give 0.05, so the mass does not follow the fixtures'
        // area.
        EXPECT_FLOAT_EQ(0.05f, object.bodies[0]->GetMass()) << size;
    }
}

// ---------------------------------------------------------------------------
// The stab test

struct StabCase
{
    const char* name;
    bool mirrored;
    float angle;          // the dart's angle
    float travel;         // the direction of the relative velocity
    float speed;
    // Marks the record stuck before the call, to show a second stab is refused.
    bool stuckBefore;
    // Whether the call must queue a StickDart and mark the record stuck.
    bool sticks;
};

TEST(Dart, StabsOnlyNearlyTipFirstAndOnce)
{
    const float deg = kPi / 180.0f;
    // From the rows: the travel must lie within 49° of the tip's direction, and 50° fails. The
    // speed must be at least 0.0001. A mirrored dart's tip points along -x, so travel pi is tip
    // first for it.
    const StabCase cases[] = {
        {"along the axis", false, 0.4f, 0.4f, 2.0f, false, true},
        {"49 degrees off", false, 0.0f, 49.0f * deg, 2.0f, false, true},
        {"50 degrees off", false, 0.0f, -50.0f * deg, 2.0f, false, false},
        {"sideways", false, 0.0f, 90.0f * deg, 5.0f, false, false},
        {"tail first", false, 0.0f, kPi, 5.0f, false, false},
        {"too slow to count", false, 0.0f, 0.0f, 0.00009f, false, false},
        {"just fast enough", false, 0.0f, 0.0f, 0.0001f, false, true},
        {"mirrored, along its tip", true, 0.0f, kPi, 2.0f, false, true},
        {"mirrored, along its tail", true, 0.0f, 0.0f, 2.0f, false, false},
        {"already stuck", false, 0.0f, 0.0f, 5.0f, true, false},
    };
    for (const StabCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::SimulationHarness sim(kSim);
        PhysicsObject& dart = AddPlaneItem(sim, ItemType::Dart, Vec2{1.0f, 1.0f}, c.angle, c.mirrored);
        PhysicsObject& box = AddPlaneItem(sim, ItemType::MediumBox, Vec2{2.0f, 1.0f}, 0.0f);
        Dart& record = DartOf(sim, dart);
        // Set directly, so the already-stuck row needs no earlier stab.
        record.stuck = c.stuckBefore;
        // In simulation mode fixture 1 is the tip circle.
        b2Fixture* tip = ObjectFixtures(dart)[1];
        ActionQueue& queue = *sim.actions;
        // Emptied so the checks below see only this call's actions.
        queue.count = 0;
        // The relative velocity has magnitude speed and points along travel.
        const Vec2 v = Rotate(c.travel, Vec2{c.speed, 0.0f});
        // The contact point (1.1, 1.05) and normal (0, 1) are the same in every row; only
        // velocity, angle, mirror and stuck flag vary.
        DartUtils::HandleStabCollision(record, dart, box, 0, 0, tip, Vec2{1.1f, 1.05f}, v, Vec2{0.0f, 1.0f}, queue);
        // A refused stab queues nothing and leaves both the stuck flag and the tip filter as they
        // were.
        if (!c.sticks)
        {
            EXPECT_EQ(0, queue.count);
            EXPECT_EQ(c.stuckBefore, record.stuck);
            ExpectFilter(TipFilter(), tip);
            continue;
        }
        // A stab queues one StickDart with the dart's handle, the contact point, the target's
        // handle value in p1 and the speed in p3. It also marks the dart stuck and makes the tip
        // non-collidable, so the tip cannot stab again.
        ASSERT_EQ(1, queue.count);
        const Action& a = queue.actions[0];
        EXPECT_EQ(ActionType::StickDart, a.type);
        EXPECT_EQ(dart.itemHandle, a.item);
        EXPECT_EQ(Vec2({1.1f, 1.05f}), a.point);
        EXPECT_EQ(0, a.p0.i);
        EXPECT_EQ(static_cast<int32_t>(box.itemHandle.value), a.p1.i);
        EXPECT_EQ(0, a.p2.i);
        EXPECT_NEAR(c.speed, a.p3.f, c.speed * 1e-6f);
        EXPECT_TRUE(record.stuck);
        ExpectFilter(CollisionFilters::NonCollidable, tip);
    }
}

// ---------------------------------------------------------------------------
// Darts in a running world

struct Flight
{
    // Built in simulation mode; the constructor starts it, so tests only run frames.
    test::SimulationHarness sim{kSim};
    PhysicsObject* dart = nullptr;
    PhysicsObject* target = nullptr;

    // A dart at (1, 1) turned by angle, flying at the velocity at a target
    // of the kind at (1.5, 1), without gravity.
    Flight(ItemType::Enum targetKind, float angle, b2Vec2 velocity)
    {
        // Gravity is off so the dart flies straight at the target.
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        // The target is added first, so the dart is the last object.
        target = &AddPlaneItem(sim, targetKind, Vec2{1.5f, 1.0f}, 0.0f);
        dart = &AddPlaneItem(sim, ItemType::Dart, Vec2{1.0f, 1.0f}, angle);
        dart->bodies[0]->SetLinearVelocity(velocity);
        sim.Start();
    }

    // True when one of the dart's joints is a revolute joint to the target's first body, the sign
    // used here that the dart is held.
    bool JoinedToTarget() const
    {
        for (const b2JointEdge* e = dart->bodies[0]->GetJointList(); e != nullptr; e = e->next)
            if (e->joint->GetType() == e_revoluteJoint && e->other == target->bodies[0])
                return true;
        return false;
    }
};

TEST(DartRun, AFlyingDartSticksInAStabbableItemAndStaysThere)
{
    // The three kinds that accept a dart, each in a fresh flight.
    for (ItemType::Enum kind : {ItemType::MediumBox, ItemType::Shelf, ItemType::Plane})
    {
        SCOPED_TRACE(kind);
        // Thrown at 4 along x towards a target 0.5 away.
        Flight f(kind, 0.0f, b2Vec2(4.0f, 0.0f));
        f.sim.RunFrames(30, 1.0f / 60.0f);
        const std::vector<Action> stuck = f.sim.processor->Processed(ActionType::StickDart);
        // Exactly one StickDart, recording a speed above 3 of the 4 it was thrown at.
        ASSERT_EQ(1u, stuck.size());
        EXPECT_EQ(f.dart->itemHandle, stuck[0].item);
        EXPECT_EQ(static_cast<int32_t>(f.target->itemHandle.value), stuck[0].p1.i);
        EXPECT_GT(stuck[0].p3.f, 3.0f);
        EXPECT_TRUE(DartOf(f.sim, *f.dart).stuck);
        EXPECT_TRUE(f.JoinedToTarget());
        ExpectFilter(CollisionFilters::NonCollidable, ObjectFixtures(*f.dart)[1]);
        int impacts = 0;
        for (const Action& a : f.sim.processor->Processed(ActionType::PlaySound))
            if (a.p0.i == AudioId::DartImpact)
            {
                ++impacts;
                // The impact sound's volume is 0.2 × the stick speed, capped at 1; a stick at 4
                // would give 0.8.
                EXPECT_FLOAT_EQ(std::min(1.0f, 0.2f * stuck[0].p3.f), a.p1.f);
            }
        EXPECT_EQ(1, impacts);

        // The dart moves with what it hit: its tip stays where it went in.
        const b2Body* target = f.target->bodies[0];
        // The tip point (size, 0) of the dart is taken in the target's frame before and after 60
        // more frames, and the joint must keep it within 0.02.
        const b2Vec2 tip = f.dart->bodies[0]->GetWorldPoint(b2Vec2(f.dart->size, 0.0f));
        const b2Vec2 offset = target->GetLocalPoint(tip);
        f.sim.RunFrames(60, 1.0f / 60.0f);
        const b2Vec2 later = target->GetLocalPoint(f.dart->bodies[0]->GetWorldPoint(b2Vec2(f.dart->size, 0.0f)));
        EXPECT_NEAR(offset.x, later.x, 0.02f);
        EXPECT_NEAR(offset.y, later.y, 0.02f);
        // Still a single StickDart after the extra frames.
        EXPECT_EQ(1u, f.sim.processor->Processed(ActionType::StickDart).size());
    }
}

TEST(DartRun, ADartDoesNotStickInWhatItMayNotOrWithItsShaft)
{
    struct Case
    {
        const char* name;
        ItemType::Enum target;
        float angle;
        b2Vec2 velocity;
    };
    // Two targets that refuse darts, and two stabbable boxes met by the shaft or by the tail.
    const Case cases[] = {
        {"a ball is not stabbable", ItemType::BowlingBall, 0.0f, b2Vec2(4.0f, 0.0f)},
        {"a fish bowl is not stabbable", ItemType::FishBowl, 0.0f, b2Vec2(4.0f, 0.0f)},
        {"shaft first, sideways", ItemType::MediumBox, kPi / 2.0f, b2Vec2(4.0f, 0.0f)},
        {"tail first", ItemType::MediumBox, kPi, b2Vec2(4.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Flight f(c.target, c.angle, c.velocity);
        bool touched = false;
        for (int i = 0; i < 40; ++i)
        {
            f.sim.Frame(1.0f / 60.0f);
            // touched proves contact happened, so no stick cannot be put down to a miss.
            touched = touched || PhysicsObjectUtils::IsCollidingWithAnother(*f.dart, *f.target);
        }
        EXPECT_TRUE(touched) << "the dart never reached its target";
        EXPECT_TRUE(f.sim.processor->Processed(ActionType::StickDart).empty());
        EXPECT_FALSE(DartOf(f.sim, *f.dart).stuck);
        EXPECT_FALSE(f.JoinedToTarget());
    }
}

TEST(DartRun, ADartRestingOnAStabbableItemNeverSticks)
{
    test::SimulationHarness sim(kSim);
    sim.AddWorldBound(0);
    // Standing on its tip on a shelf, it topples but never strikes.
    PhysicsObject& shelf = AddPlaneItem(sim, ItemType::Shelf, Vec2{1.0f, 0.5f}, 0.0f);
    const float dartSize = PhysicsObjectTemplates[ItemType::Dart].size;
    // Pointed straight down, at -pi/2, with its tip 0.001 above 0.5 + 0.05 × the shelf's size.
    AddPlaneItem(sim, ItemType::Dart, Vec2{1.0f, 0.5f + 0.05f * shelf.size + dartSize + 0.001f}, -kPi / 2.0f);
    // The dart was added last, so it is the last object.
    PhysicsObject& dart = sim.World().objects.objects[sim.World().objects.count - 1];
    sim.Start();
    sim.Frame(1.0f / 60.0f);
    // After one frame the dart already touches the shelf, so the 60 frames that follow check a
    // dart in contact, not one that missed.
    EXPECT_TRUE(PhysicsObjectUtils::IsCollidingWithAnother(dart, shelf));
    sim.RunFrames(60, 1.0f / 60.0f);
    EXPECT_TRUE(sim.processor->Processed(ActionType::StickDart).empty());
    EXPECT_FALSE(DartOf(sim, dart).stuck);
}

// ---------------------------------------------------------------------------
// The sparkle

TEST(Dart, SparkleCyclesAndStopsOnceStuck)
{
    test::SimulationHarness sim(kSetUp);
    PhysicsObject& object = AddPlaneItem(sim, ItemType::Dart, Vec2{1.0f, 1.0f}, 0.0f);
    PhysicsObject& other = AddPlaneItem(sim, ItemType::Dart, Vec2{2.0f, 1.0f}, 0.0f);
    Dart& dart = DartOf(sim, object);
    // Placed darts wait 3 to 10 s, each its own time.
    EXPECT_GE(dart.sparkleTimer, 3.0f);
    EXPECT_LE(dart.sparkleTimer, 10.0f);
    // Two darts must not share the same wait.
    EXPECT_NE(dart.sparkleTimer, DartOf(sim, other).sparkleTimer);
    EXPECT_FALSE(dart.sparkling);

    Random random;
    dart.sparkleTimer = 0.15f;
    // 0.1 s of a 0.15 s wait leaves 0.05; not yet sparkling.
    DartUtils::UpdateSetUpMode(0.1f, &dart, 1, random);
    EXPECT_FALSE(dart.sparkling);
    EXPECT_NEAR(0.05f, dart.sparkleTimer, 1e-6f);
    random.PushPreset(1.0f);  // angle pi
    // The next 0.1 s runs the wait out: a sparkle starts at scale 0.2, growing, with 0.5 s to
    // last.
    DartUtils::UpdateSetUpMode(0.1f, &dart, 1, random);
    ASSERT_TRUE(dart.sparkling);
    EXPECT_FLOAT_EQ(kPi, dart.sparkleAngle);
    EXPECT_FLOAT_EQ(0.2f, dart.sparkleScale);
    EXPECT_FLOAT_EQ(1.0f, dart.sparkleDirection);
    EXPECT_FLOAT_EQ(0.5f, dart.sparkleTimer);

    // Grows at 4 per second to 1, then shrinks; spins at -2 pi per second.
    DartUtils::UpdateSetUpMode(0.25f, &dart, 1, random);
    // 0.2 + 4 × 0.25 = 1.2 passes 1, so the direction flips; the angle falls by 2 pi × 0.25 to pi
    // - 0.5 pi.
    EXPECT_NEAR(1.2f, dart.sparkleScale, 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, dart.sparkleDirection);
    EXPECT_NEAR(kPi - 0.5f * kPi, dart.sparkleAngle, 1e-5f);
    DartUtils::UpdateSetUpMode(0.1f, &dart, 1, random);
    // Shrinking: 1.2 - 4 × 0.1 = 0.8, with 0.15 s of the sparkle left.
    EXPECT_NEAR(0.8f, dart.sparkleScale, 1e-6f);
    EXPECT_TRUE(dart.sparkling);
    random.PushPreset(0.5f);  // a pause of 6.5 s
    // 0.2 s more runs the sparkle out; it stops and a new pause is drawn.
    DartUtils::UpdateSetUpMode(0.2f, &dart, 1, random);
    EXPECT_FALSE(dart.sparkling);
    EXPECT_FLOAT_EQ(6.5f, dart.sparkleTimer);

    // A stuck dart does nothing.
    dart.stuck = true;
    // Copied before a ten-second update; while stuck, neither the timer nor the flag may change.
    const Dart before = dart;
    DartUtils::UpdateSetUpMode(10.0f, &dart, 1, random);
    EXPECT_EQ(before.sparkleTimer, dart.sparkleTimer);
    EXPECT_EQ(before.sparkling, dart.sparkling);
}

TEST(Dart, SetUpFramesAndSimulationFramesRunTheSparkle)
{
    test::SimulationHarness setUp(kSetUp);
    PhysicsObject& a = AddPlaneItem(setUp, ItemType::Dart, Vec2{1.0f, 1.0f}, 0.0f);
    const float waitA = DartOf(setUp, a).sparkleTimer;
    // A paused set-up update takes the whole 0.25 s off the wait.
    GameScreen::UpdatePaused(0.25f, *setUp.state);
    EXPECT_FLOAT_EQ(waitA - 0.25f, DartOf(setUp, a).sparkleTimer);

    // In the simulation once per frame with the whole time, not per step.
    test::SimulationHarness run(kSim);
    run.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    PhysicsObject& b = AddPlaneItem(run, ItemType::Dart, Vec2{1.0f, 1.0f}, 0.0f);
    const float waitB = DartOf(run, b).sparkleTimer;
    run.Start();
    run.Frame(0.25f);
    // One simulation frame of 0.25 takes 0.8 × 0.25 = 0.2 s off the wait.
    EXPECT_NEAR(waitB - 0.8f * 0.25f, DartOf(run, b).sparkleTimer, 1e-6f);
}

// ---------------------------------------------------------------------------
// Paper plane

TEST(PaperPlane, BodiesOfBothModesAndBothSides)
{
    for (PhysicsMode::Enum mode : {kSetUp, kSim})
        for (bool mirrored : {false, true})
        {
            SCOPED_TRACE(std::string(mode == kSetUp ? "set-up" : "simulation") + (mirrored ? " mirrored" : ""));
            test::SimulationHarness sim(mode);
            // A non-zero angle, -0.2, so the magnetic centre check goes through the rotation.
            PhysicsObject& object = AddPlaneItem(sim, ItemType::Plane, Vec2{1.0f, 1.5f}, -0.2f, mirrored);
            ASSERT_TRUE(PhysicsObjectUtils::CanCreatePhysics(ItemType::Plane));
            ASSERT_EQ(1, object.bodyCount);
            EXPECT_EQ(b2_dynamicBody, object.bodies[0]->GetType());
            const float s = object.size;
            const std::vector<b2Fixture*> fixtures = ObjectFixtures(object);
            ASSERT_EQ(mode == kSetUp ? 2u : 1u, fixtures.size());
            // Mirroring negates only x: the plain hull's (s, 0), (-s, 0.405 s), (-0.72 s, -0.45 s)
            // and (s, -0.135 s) become the mirrored list. On the dart, y flips as well.
            if (mirrored)
                ExpectPolygon(fixtures[0], {b2Vec2(-s, -0.135f * s), b2Vec2(0.72f * s, -0.45f * s),
                                            b2Vec2(s, 0.405f * s), b2Vec2(-s, 0.0f)});
            else
                ExpectPolygon(fixtures[0], {b2Vec2(s, 0.0f), b2Vec2(-s, 0.405f * s), b2Vec2(-0.72f * s, -0.45f * s),
                                            b2Vec2(s, -0.135f * s)});
            EXPECT_FLOAT_EQ(0.8f, fixtures[0]->GetFriction());
            EXPECT_EQ(0.0f, fixtures[0]->GetRestitution());
            EXPECT_FLOAT_EQ(0.5f, fixtures[0]->GetDensity());
            EXPECT_EQ(1u, fixtures[0]->GetUserData().pointer);
            ExpectFilter(CollisionFilters::Dynamic, fixtures[0]);
            if (mode == kSetUp)
            {
                // Set-up's selection box spans ±s by ±0.3 s with density 0, so it adds no mass.
                ExpectPolygon(fixtures[1], {b2Vec2(s, 0.3f * s), b2Vec2(-s, 0.3f * s), b2Vec2(-s, -0.3f * s),
                                            b2Vec2(s, -0.3f * s)});
                EXPECT_EQ(0.0f, fixtures[1]->GetDensity());
                EXPECT_FLOAT_EQ(0.8f, fixtures[1]->GetFriction());
                EXPECT_EQ(1u, fixtures[1]->GetUserData().pointer);
                ExpectFilter(CollisionFilters::Selection, fixtures[1]);
            }
            // Magnets pull the nose.
            const float d = mirrored ? -1.0f : 1.0f;
            const Vec2 c = GameItemUtils::GetMagneticCenter(object);
            EXPECT_NEAR(1.0f + s * d * std::cos(-0.2f), c.x, 1e-6f);
            EXPECT_NEAR(1.5f + s * d * std::sin(-0.2f), c.y, 1e-6f);
        }
}

// GetInertia is about the body origin; subtracting m |c|² gives the inertia about the centre of
// mass.
float CentralInertia(const b2Body& body)
{
    const b2Vec2 c = body.GetLocalCenter();
    return body.GetInertia() - body.GetMass() * b2Dot(c, c);
}

// The damping torque is -w dt unless that would more than stop the turning
// within the step: the plane's own inertia is too small for dt, so its
// factor is I / dt; a heavier body of the same shape gets dt.
TEST(PaperPlane, DampingNeverReversesTheTurning)
{
    test::SimulationHarness sim(kSim);
    PhysicsObject& plane = AddPlaneItem(sim, ItemType::Plane, Vec2{1.0f, 2.0f}, 0.0f);
    b2Body* body = plane.bodies[0];
    const float inertia = CentralInertia(*body);
    // The plane's own central inertia is below kStep², so its factor is I / kStep; a zero step
    // gives 0.
    ASSERT_LT(inertia, kStep * kStep) << "the plane is heavy enough for the plain damping";
    EXPECT_NEAR(inertia / kStep, PaperPlaneUtils::DampingFactor(*body, kStep), 1e-9f);
    EXPECT_EQ(0.0f, PaperPlaneUtils::DampingFactor(*body, 0.0f));
    b2MassData heavy;
    body->GetMassData(&heavy);
    // Adding 1 to the inertia lifts it far above kStep², and the factor becomes kStep.
    heavy.I += 1.0f;
    body->SetMassData(&heavy);
    EXPECT_FLOAT_EQ(kStep, PaperPlaneUtils::DampingFactor(*body, kStep));

    // A spinning plane in the air: the turning dies down, never grows.
    test::SimulationHarness air(kSim);
    air.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    PhysicsObject& spinning = AddPlaneItem(air, ItemType::Plane, Vec2{1.0f, 2.0f}, 0.0f);
    // A spin of 2 rad/s with gravity off; over 30 frames it must never grow past 2 and must end
    // below 0.01.
    spinning.bodies[0]->SetAngularVelocity(2.0f);
    air.Start();
    float largest = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        air.Frame(1.0f / 60.0f);
        largest = std::max(largest, std::fabs(spinning.bodies[0]->GetAngularVelocity()));
    }
    EXPECT_LE(largest, 2.0f);
    EXPECT_LT(std::fabs(spinning.bodies[0]->GetAngularVelocity()), 0.01f);
}

// The force and torque of one update, read back from the velocity change of
// one physics step without gravity or damping.
TEST(PaperPlane, ForceAndTorqueOfOneStep)
{
    struct Case
    {
        const char* name;
        float angle;
        bool mirrored;
        b2Vec2 velocity;
        float spin;
        b2Vec2 force;  // times dt
        float torque;  // times the damping factor
    };
    // Sinking at 1 gives (5, 10). Climbing at 2 gives (-20, -40), four times as large and
    // opposite. Upside down gives a fifth of level, and mirroring negates x. Turning at 3 gives a
    // torque of -3 times the damping factor.
    const Case cases[] = {
        {"at rest", 0.0f, false, b2Vec2(0.0f, 0.0f), 0.0f, b2Vec2(0.0f, 0.0f), 0.0f},
        {"level, sinking", 0.0f, false, b2Vec2(0.0f, -1.0f), 0.0f, b2Vec2(5.0f, 10.0f), 0.0f},
        {"upside down, sinking", kPi, false, b2Vec2(0.0f, -1.0f), 0.0f, b2Vec2(1.0f, 2.0f), 0.0f},
        {"mirrored, sinking", 0.0f, true, b2Vec2(0.0f, -1.0f), 0.0f, b2Vec2(-5.0f, 10.0f), 0.0f},
        {"level, climbing", 0.0f, false, b2Vec2(0.0f, 2.0f), 0.0f, b2Vec2(-20.0f, -40.0f), 0.0f},
        {"flying backwards", 0.0f, false, b2Vec2(-3.0f, 0.0f), 0.0f, b2Vec2(0.0f, 18.0f), 0.0f},
        {"turning", 0.0f, false, b2Vec2(0.0f, 0.0f), 3.0f, b2Vec2(0.0f, 0.0f), -3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::SimulationHarness sim(kSim);
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        PhysicsObject& plane = AddPlaneItem(sim, ItemType::Plane, Vec2{1.0f, 2.0f}, c.angle, c.mirrored);
        b2Body* body = plane.bodies[0];
        body->SetLinearVelocity(c.velocity);
        body->SetAngularVelocity(c.spin);
        // One update, then one bare physics step outside the harness, so only the update's force
        // and torque change the velocities.
        PaperPlaneUtils::Update(kStep, &sim.Record(plane), 1, sim.World().handles, sim.World().objects, *sim.actions);
        sim.Physics().Step(kStep, 10, 10);
        const float m = body->GetMass();
        const b2Vec2 dv = body->GetLinearVelocity() - c.velocity;
        // Force × kStep is recovered as dv × m / kStep; the tolerance grows with the expected
        // value.
        EXPECT_NEAR(c.force.x * kStep, dv.x * m / kStep, 1e-4f * (1.0f + std::fabs(c.force.x * kStep)));
        EXPECT_NEAR(c.force.y * kStep, dv.y * m / kStep, 1e-4f * (1.0f + std::fabs(c.force.y * kStep)));
        const float dw = body->GetAngularVelocity() - c.spin;
        // The torque is recovered as dw × central inertia / kStep.
        EXPECT_NEAR(c.torque * PaperPlaneUtils::DampingFactor(*body, kStep), dw * CentralInertia(*body) / kStep,
                    1e-7f);
        // The update queues no actions.
        EXPECT_EQ(0, sim.actions->count);
    }
}

TEST(PaperPlane, APlaneWhoseBodyIsNotDynamicIsLeftAlone)
{
    test::SimulationHarness sim(kSim);
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    PhysicsObject& plane = AddPlaneItem(sim, ItemType::Plane, Vec2{1.0f, 2.0f}, 0.0f);
    b2Body* body = plane.bodies[0];
    // Made kinematic after creation; the update must apply nothing, so both velocities come back
    // exactly as set.
    body->SetType(b2_kinematicBody);
    body->SetLinearVelocity(b2Vec2(0.0f, -1.0f));
    body->SetAngularVelocity(2.0f);
    PaperPlaneUtils::Update(kStep, &sim.Record(plane), 1, sim.World().handles, sim.World().objects, *sim.actions);
    sim.Physics().Step(kStep, 10, 10);
    EXPECT_EQ(b2Vec2(0.0f, -1.0f), body->GetLinearVelocity());
    EXPECT_EQ(2.0f, body->GetAngularVelocity());
}

TEST(PaperPlane, APlaneGlidesWhereABoxFalls)
{
    for (bool mirrored : {false, true})
    {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        test::SimulationHarness sim(kSim);
        // Plane and box start at the same height, 1.2 apart.
        PhysicsObject& plane = AddPlaneItem(sim, ItemType::Plane, Vec2{1.7f, 3.0f}, 0.0f, mirrored);
        PhysicsObject& box = AddPlaneItem(sim, ItemType::SmallBox, Vec2{0.5f, 3.0f}, 0.0f);
        sim.Start();
        sim.RunFrames(75, 1.0f / 60.0f);  // one second of simulated time
        // The box falls freely, the plane sinks slowly and glides nose first.
        EXPECT_LT(box.bodies[0]->GetLinearVelocity().y, -9.0f);
        const b2Vec2 v = plane.bodies[0]->GetLinearVelocity();
        EXPECT_GT(v.y, -2.0f);
        EXPECT_LT(v.y, 0.0f);
        EXPECT_GT(plane.pos.y, 2.0f);
        const float forward = mirrored ? -(plane.pos.x - 1.7f) : plane.pos.x - 1.7f;
        EXPECT_GT(forward, 0.2f);
        EXPECT_NEAR(0.0f, plane.angle, 0.01f);
    }
}

// ---------------------------------------------------------------------------
// Levels

TEST(DartPlaneLevel, ALevelWithDartsAndPlanesReadsBackBuildsAndPlays)
{
    test::LevelHarness sim(kSetUp);  // first: a new layout's title needs the texts
    // Stored app data is reset before the layout is written and read back.
    storetest::ResetAppData();
    const std::unique_ptr<LevelLayout> level = DartPlaneLayout();
    std::string reason;
    // The layout must validate and be applicable before the round trip; reason carries the failure
    // text.
    ASSERT_TRUE(LLU::Validate(*level, &reason)) << reason;
    ASSERT_TRUE(LLU::CanApply(*level, &reason)) << reason;

    std::unique_ptr<LevelLayout> read(new LevelLayout());
    ASSERT_NO_FATAL_FAILURE(ExpectWrittenAndReadBack(*level, *read));

    for (PhysicsMode::Enum mode : {kSetUp, kSim})
    {
        SCOPED_TRACE(mode == kSetUp ? "set-up" : "simulation");
        // Each mode builds from the read-back copy. Reading the built state back must describe the
        // same layout as the original.
        ASSERT_TRUE(sim.Build(*read, mode, &reason)) << reason;
        std::unique_ptr<LevelLayout> got(new LevelLayout());
        LLU::Get(*got, *sim.state);
        EXPECT_EQ(Describe(*level), Describe(*got));
        // Every object gets bodies, and objects 3 and 6 keep their mirror.
        for (int i = 0; i < sim.World().objects.count; ++i)
            EXPECT_GT(sim.World().objects.objects[i].bodyCount, 0) << i;
        EXPECT_EQ(-1.0f, sim.World().objects.objects[3].scale.x);
        EXPECT_EQ(-1.0f, sim.World().objects.objects[6].scale.x);
        // In set-up, sixty paused frames run the sparkle for a second before the next pass
        // rebuilds for the simulation.
        if (mode == kSetUp)
            for (int i = 0; i < 60; ++i)
                GameScreen::UpdatePaused(1.0f / 60.0f, *sim.state);
    }

    // Both darts drop tip first into their shelves and stick; the first
    // meets the goal. The planes glide.
    sim.RunFrames(60, 1.0f / 60.0f);
    const std::vector<Action> stuck = sim.processor->Processed(ActionType::StickDart);
    ASSERT_EQ(2u, stuck.size());
    std::vector<uint32_t> darts{stuck[0].item.value, stuck[1].item.value};
    // Sorted so the comparison ignores which dart stuck first.
    std::sort(darts.begin(), darts.end());
    EXPECT_EQ((std::vector<uint32_t>{level->itemInfos[2].handle.value, level->itemInfos[3].handle.value}), darts);
    EXPECT_TRUE(sim.state->goalState.reached);
    for (int i : {2, 3})
    {
        // Each dart's record is found by the handle the layout gave it.
        const auto* dart = static_cast<const Dart*>(sim.World().handles.Get(level->itemInfos[i].handle));
        ASSERT_NE(nullptr, dart);
        EXPECT_TRUE(dart->stuck);
    }
    // After a second, object 4 must still be above 1.5 and past x 0.6.
    const PhysicsObject& plane = sim.World().objects.objects[4];
    EXPECT_GT(plane.pos.y, 1.5f);
    EXPECT_GT(plane.pos.x, 0.6f);
}

} // namespace
