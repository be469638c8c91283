/*
 * Tests for the slingshot item, driven through a simulation harness that owns the world, the
 * physics world and an action processor that records each queued action. AddSlingshot creates the
 * item record, sets its pouch offset and mirror sign, then builds its bodies; the tests read
 * results back through SlingshotOf, the body list and the recorded sounds. The cases cover the
 * bodies and fixtures in each physics mode, the single push on the first simulation step, fork
 * collision filtering after firing, the pouch spring, drag limits, stretch-sound timing, loading
 * by drag and a whole level. StepKeepingLeftover advances exactly one fixed step, so
 * force-per-step maths can be checked.
 */
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>

#include <GameScreen/AudioId.h>
#include <GameScreen/GameScreen.h>
#include <GameScreen/GameTouchHandler.h>
#include <Simulation/GameItemUtils.h>
#include <Simulation/Items/Slingshot.h>
#include <Simulation/Items/SlingshotUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/Physics/IntersectionQueries.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace gw;

namespace
{

// Returns pointers into the queue's own array, in queue order, looking only at the first count
// entries; they stay valid only while the queue is not changed or cleared.
std::vector<const Action*> SoundActions(const ActionQueue& queue)
{
    std::vector<const Action*> found;
    for (int i = 0; i < queue.count; ++i)
        if (queue.actions[i].type == ActionType::PlaySound)
            found.push_back(&queue.actions[i]);
    return found;
}

b2Vec2 ToB2(const Vec2& v)
{
    return b2Vec2(v.x, v.y);
}

// A slingshot with the pouch and mirror sign, its bodies built in the
// harness's mode.
PhysicsObject& AddSlingshot(test::SimulationHarness& sim, const Vec2& pos, float angle, bool mirrored,
                            const Vec2& pouch)
{
    // The pouch and the mirror sign must both be set before CreatePhysics, because the bodies are
    // built from them: in Setup mode the handle body is placed at the pouch's world position, and
    // the fork's centroid flips with scale.x.
    GameItem* record = WorldStateUtils::AddNewItem(sim.World(), ItemType::Slingshot, pos, angle, false);
    static_cast<Slingshot*>(record)->pouch = pouch;
    PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *record);
    if (mirrored)
        object.scale.x = -1.0f;
    PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, sim.mode);
    return object;
}

// The cast is valid only for objects created as ItemType::Slingshot, as AddSlingshot does.
Slingshot& SlingshotOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<Slingshot&>(sim.Record(object));
}

// One step of the run.
void StepKeepingLeftover(test::SimulationHarness& sim)
{
    // Advances one GameScreen::StepTime and keeps the returned leftover in the harness, so later
    // frames resume from the same clock.
    sim.leftover = GameScreen::UpdateSimulation(GameScreen::StepTime, *sim.state, *sim.render, *sim.previous,
                                                *sim.actions, sim.processor.get());
}

TEST(Slingshot, BodiesFixturesAndThePouchHandleByModeAndMirror)
{
    struct Row
    {
        PhysicsMode::Enum mode;
        bool mirrored;
        float angle;
    };
    const Row rows[] = {
        {PhysicsMode::Simulation, false, 0.0f},
        {PhysicsMode::Simulation, true, 0.4f},
        {PhysicsMode::Setup, false, 0.4f},
        {PhysicsMode::Setup, true, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " mirrored " << row.mirrored);
        test::SimulationHarness sim(row.mode);
        const Vec2 pouch{-0.3f, 0.1f};
        PhysicsObject& object = AddSlingshot(sim, Vec2{1.0f, 1.0f}, row.angle, row.mirrored, pouch);
        // d is the sign applied to local x: -1 when mirrored, so a local x of 0.05 lands at -0.05.
        const float d = row.mirrored ? -1.0f : 1.0f;
        const bool setUp = row.mode == PhysicsMode::Setup;
        // Setup mode adds a second body, the pouch handle; Simulation mode has the fork alone.
        ASSERT_EQ(setUp ? 2 : 1, object.bodyCount);

        b2Body* fork = object.bodies[0];
        EXPECT_EQ(setUp ? b2_dynamicBody : b2_staticBody, fork->GetType());
        EXPECT_FLOAT_EQ(row.angle, fork->GetAngle());
        // Fixtures are listed newest first: the selection box, then the fork.
        std::vector<b2Fixture*> fixtures;
        // Inserting each fixture at the front reverses the list, so fixtures[0] is the fork.
        for (b2Fixture* f = fork->GetFixtureList(); f != nullptr; f = f->GetNext())
            fixtures.insert(fixtures.begin(), f);
        ASSERT_EQ(setUp ? 2u : 1u, fixtures.size());
        b2Fixture* forkBox = fixtures[0];
        EXPECT_EQ(CollisionFilters::Dynamic.categoryBits, forkBox->GetFilterData().categoryBits);
        // The fork fixture is tagged with user data 1 and the handle circle with 2, so both carry
        // a distinct value.
        EXPECT_EQ(1u, forkBox->GetUserData().pointer);
        EXPECT_FLOAT_EQ(0.7f, forkBox->GetFriction());
        EXPECT_FLOAT_EQ(0.4f, forkBox->GetRestitution());
        const b2Vec2 centre = static_cast<b2PolygonShape*>(forkBox->GetShape())->m_centroid;
        // The centroid sits at (0.05 d, -0.05); for a mirrored fork that is (-0.05, -0.05).
        EXPECT_NEAR(0.05f * d, centre.x, 1e-6f);
        EXPECT_NEAR(-0.05f, centre.y, 1e-6f);
        // The fork is 0.04 wide and 0.12 high in its own frame.
        EXPECT_TRUE(forkBox->TestPoint(fork->GetWorldPoint(b2Vec2(0.05f * d + 0.019f, -0.05f + 0.059f))));
        // 0.021 from the centre is past the 0.02 half width, so the point is outside.
        EXPECT_FALSE(forkBox->TestPoint(fork->GetWorldPoint(b2Vec2(0.05f * d + 0.021f, -0.05f))));
        // 0.061 below the centre is past the 0.06 half height.
        EXPECT_FALSE(forkBox->TestPoint(fork->GetWorldPoint(b2Vec2(0.05f * d, -0.05f - 0.061f))));

        // The pouch's world position is pos plus the pouch offset, with x mirrored, rotated by the
        // angle. Unmirrored at angle 0: (1 - 0.3, 1 + 0.1) = (0.7, 1.1).
        const Vec2 expected = Vec2{1.0f, 1.0f} + Rotate(row.angle, Vec2{d * pouch.x, pouch.y});
        const Vec2 at = SlingshotUtils::GetPouchPosWS(SlingshotOf(sim, object), object);
        EXPECT_NEAR(expected.x, at.x, 1e-6f);
        EXPECT_NEAR(expected.y, at.y, 1e-6f);
        if (!setUp)
            continue;

        b2Fixture* selection = fixtures[1];
        EXPECT_EQ(CollisionFilters::Selection.categoryBits, selection->GetFilterData().categoryBits);
        EXPECT_FLOAT_EQ(0.0f, selection->GetDensity());
        // The selection box reaches at least 0.069 by 0.119 from the body origin but stops before
        // x = 0.071; the same points are used whether or not the fork is mirrored.
        EXPECT_TRUE(selection->TestPoint(fork->GetWorldPoint(b2Vec2(0.069f, 0.119f))));
        EXPECT_FALSE(selection->TestPoint(fork->GetWorldPoint(b2Vec2(0.071f, 0.0f))));

        b2Body* handle = object.bodies[1];
        EXPECT_EQ(b2_dynamicBody, handle->GetType());
        EXPECT_NEAR(expected.x, handle->GetPosition().x, 1e-6f);
        EXPECT_NEAR(expected.y, handle->GetPosition().y, 1e-6f);
        EXPECT_FLOAT_EQ(row.angle, handle->GetAngle());
        b2Fixture* circle = handle->GetFixtureList();
        ASSERT_NE(nullptr, circle);
        EXPECT_EQ(nullptr, circle->GetNext());
        EXPECT_EQ(b2Shape::e_circle, circle->GetType());
        EXPECT_FLOAT_EQ(0.2f, circle->GetShape()->m_radius);
        EXPECT_EQ(2u, circle->GetUserData().pointer);
        EXPECT_EQ(CollisionFilters::Selection.categoryBits, circle->GetFilterData().categoryBits);

        // A touch on the pouch names the slingshot as the pouch's owner.
        IntersectionQueries::Result hit;
        // 0.15 from the pouch centre lies inside the handle's 0.2 radius.
        ASSERT_TRUE(IntersectionQueries::GetNearestIntersectingObject(hit, expected + Vec2{0.15f, 0.0f}, *sim.state));
        EXPECT_EQ(object.index, hit.pouchObject);
    }
}

// The first step pushes the item under the pouch towards the rest point:
// F = 2500 x 0.6 log2(m + 1) x (rest point - pouch), for that step only, so
// the item gains F h / m. The rest point is not mirrored.
TEST(Slingshot, FiresOnceWithAPushThatGrowsWithThePull)
{
    struct Row
    {
        bool mirrored;
        float angle;
        Vec2 pouch;
    };
    const Row rows[] = {
        {false, 0.0f, Vec2{-0.4f, 0.076f}},
        {true, 0.0f, Vec2{0.3f, 0.076f}},
        {false, 1.5707964f, Vec2{-0.4f, 0.076f}},
        {false, 0.0f, Vec2{-0.19f, 0.454f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "pouch " << row.pouch.x << ", " << row.pouch.y << " mirrored "
                                        << row.mirrored << " angle " << row.angle);
        test::SimulationHarness sim;
        // With gravity off, the velocity after one step comes only from the slingshot's push.
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        const Vec2 p{1.5f, 1.5f};
        PhysicsObject& sling = AddSlingshot(sim, p, row.angle, row.mirrored, row.pouch);
        const Vec2 q = SlingshotUtils::GetPouchPosWS(SlingshotOf(sim, sling), sling);
        // The ball is placed exactly at the pouch, so it is the item under it when the slingshot
        // fires.
        PhysicsObject& ball = sim.AddItem(ItemType::BowlingBall, q);
        const Handle ballHandle = ball.itemHandle;
        sim.Start();
        StepKeepingLeftover(sim);

        const Slingshot& s = SlingshotOf(sim, sling);
        EXPECT_TRUE(s.fired);
        EXPECT_EQ(ballHandle, s.firedItem);
        const double m = ball.bodies[0]->GetMass();
        const double k = 0.6 * std::log(m + 1.0) / std::log(2.0);
        // Rest point in world space. For row 1, q = (1.1, 1.576) and target = (1.49, 1.576), so
        // the push is 2500 k x 0.39 along +x only.
        const Vec2 target = p + Rotate(row.angle, Vec2{-0.01f, 0.076f});
        const double fx = 2500.0 * k * (target.x - q.x);
        const double fy = 2500.0 * k * (target.y - q.y);
        const double h = GameScreen::StepTime;
        const b2Vec2 v = ball.bodies[0]->GetLinearVelocity();
        const double expected = std::hypot(fx, fy) * h / m;
        // A 1% tolerance allows for the integrator and for float against double arithmetic.
        EXPECT_NEAR(expected, std::hypot(v.x, v.y), 0.01 * expected);
        EXPECT_NEAR(fx * h / m, v.x, 0.01 * expected);
        EXPECT_NEAR(fy * h / m, v.y, 0.01 * expected);
        ASSERT_EQ(1u, sim.processor->Processed(ActionType::PlaySound).size());
        const Action fire = sim.processor->Processed(ActionType::PlaySound)[0];
        EXPECT_EQ(AudioId::SlingshotFire, fire.p0.i);
        EXPECT_FLOAT_EQ(1.0f, fire.p1.f);
        EXPECT_EQ(p, fire.point);

        // Only once: the next steps add no force and no sound.
        for (int i = 0; i < 5; ++i)
            StepKeepingLeftover(sim);
        const b2Vec2 later = ball.bodies[0]->GetLinearVelocity();
        EXPECT_NEAR(v.x, later.x, 1e-3f * std::fabs(expected));
        EXPECT_NEAR(v.y, later.y, 1e-3f * std::fabs(expected));
        EXPECT_EQ(1u, sim.processor->Processed(ActionType::PlaySound).size());
    }
}

// Once fired, an item flies through the fork; any other item thrown the same
// way bounces off it.
TEST(Slingshot, TheFiredItemPassesTheForkAndNothingElseDoes)
{
    test::SimulationHarness sim;
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    const Vec2 p{1.5f, 1.5f};
    PhysicsObject& sling = AddSlingshot(sim, p, 0.0f, false, Vec2{-0.3f, 0.076f});
    const Vec2 q = SlingshotUtils::GetPouchPosWS(SlingshotOf(sim, sling), sling);
    PhysicsObject& fired = sim.AddItem(ItemType::TennisBall, q);
    PhysicsObject& other = sim.AddItem(ItemType::TennisBall, Vec2{0.5f, 0.5f});
    sim.Start();
    StepKeepingLeftover(sim);
    ASSERT_EQ(fired.itemHandle, SlingshotOf(sim, sling).firedItem);

    // Straight at the fork's middle, one after the other.
    const b2Vec2 start = ToB2(p + Vec2{-0.3f, -0.05f});
    const b2Vec2 v(3.0f, 0.0f);
    fired.bodies[0]->SetTransform(start, 0.0f);
    fired.bodies[0]->SetLinearVelocity(v);
    sim.RunFrames(30, 1.0f / 60.0f);
    EXPECT_GT(fired.bodies[0]->GetPosition().x, p.x + 0.3f);
    // An unchanged velocity means the fired ball made no contact with the fork.
    EXPECT_NEAR(3.0f, fired.bodies[0]->GetLinearVelocity().x, 1e-4f);
    EXPECT_NEAR(0.0f, fired.bodies[0]->GetLinearVelocity().y, 1e-4f);

    other.bodies[0]->SetTransform(start, 0.0f);
    other.bodies[0]->SetLinearVelocity(v);
    sim.RunFrames(30, 1.0f / 60.0f);
    // The second ball ends left of the fork and moving back, so it bounced.
    EXPECT_LT(other.bodies[0]->GetPosition().x, p.x);
    EXPECT_LT(other.bodies[0]->GetLinearVelocity().x, 0.0f);

    const Slingshot& s = SlingshotOf(sim, sling);
    EXPECT_FALSE(SlingshotUtils::ShouldCollide(s, fired.itemHandle));
    EXPECT_TRUE(SlingshotUtils::ShouldCollide(s, other.itemHandle));
    // A copy with fired cleared shows that ShouldCollide depends on the fired flag as well as the
    // item.
    Slingshot unfired = s;
    unfired.fired = false;
    EXPECT_TRUE(SlingshotUtils::ShouldCollide(unfired, fired.itemHandle));
}

TEST(Slingshot, AnEmptyPouchFiresAndPushesNothing)
{
    test::SimulationHarness sim;
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    PhysicsObject& sling = AddSlingshot(sim, Vec2{1.0f, 1.0f}, 0.0f, false, Vec2{-0.4f, 0.076f});
    // The ball is at (1.3, 1.2), far from the pouch at about (0.6, 1.076), so nothing is loaded.
    PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{1.3f, 1.2f});
    sim.Start();
    StepKeepingLeftover(sim);
    const Slingshot& s = SlingshotOf(sim, sling);
    EXPECT_TRUE(s.fired);
    // A firedItem value of 0 marks that no item was launched.
    EXPECT_EQ(0u, s.firedItem.value);
    EXPECT_EQ(0.0f, ball.bodies[0]->GetLinearVelocity().Length());
    const std::vector<Action> sounds = sim.processor->Processed(ActionType::PlaySound);
    ASSERT_EQ(1u, sounds.size());
    EXPECT_EQ(AudioId::SlingshotFire, sounds[0].p0.i);
    // Every item collides with the fork.
    EXPECT_TRUE(SlingshotUtils::ShouldCollide(s, ball.itemHandle));
}

// After firing the pouch is a damped spring towards the rest point.
TEST(Slingshot, ThePouchSpringsBackToTheRestPoint)
{
    // A bare record with no bodies is enough here, since Update is given the array pointer and a
    // count of 1.
    Slingshot s;
    s.fired = true;
    s.pouch = Vec2{-0.4f, 0.2f};
    test::SimulationHarness sim;
    ActionQueue& q = *sim.actions;
    // 240 steps give the damped spring time to settle at the rest point.
    for (int i = 0; i < 240; ++i)
        SlingshotUtils::Update(GameScreen::StepTime, &s, 1, *sim.state, q);
    EXPECT_NEAR(-0.01f, s.pouch.x, 1e-3f);
    EXPECT_NEAR(0.076f, s.pouch.y, 1e-3f);
    EXPECT_LT(Length(s.pouchVelocity), 1e-2f);
    // The spring update queues no actions, so no sound is played.
    EXPECT_EQ(0, q.count);

    // One step from rest, pulled 0.1 along x: a = 2000 x 0.1.
    s.pouch = Vec2{-0.11f, 0.076f};
    s.pouchVelocity = Vec2{0.0f, 0.0f};
    SlingshotUtils::Update(0.01f, &s, 1, *sim.state, q);
    // v = 2000 x 0.1 x 0.01 = 2.0. The position then moves by the new velocity: -0.11 + 2.0 x 0.01
    // = -0.09, so velocity is updated before position.
    EXPECT_NEAR(2.0f, s.pouchVelocity.x, 1e-4f);
    EXPECT_NEAR(0.0f, s.pouchVelocity.y, 1e-6f);
    EXPECT_NEAR(-0.09f, s.pouch.x, 1e-5f);

    // Exactly at the rest point: no force, nothing moves.
    s.pouch = Vec2{-0.01f, 0.076f};
    s.pouchVelocity = Vec2{0.0f, 0.0f};
    SlingshotUtils::Update(0.01f, &s, 1, *sim.state, q);
    // Exact equality: at zero displacement and zero velocity, the update adds nothing at all.
    EXPECT_EQ(0.0f, s.pouchVelocity.x);
    EXPECT_EQ(0.0f, s.pouchVelocity.y);
    EXPECT_EQ(-0.01f, s.pouch.x);
    EXPECT_EQ(0.076f, s.pouch.y);
}

TEST(Slingshot, DraggingThePouchStopsAtHalfAMetreAndTheForkTakesThePouchAlong)
{
    struct Row
    {
        bool mirrored;
        float angle;
        Vec2 touchOffset;  // from the fork's origin, in world axes
        Vec2 pouch;        // the record's pouch after the drag
    };
    const float halfPi = 1.5707964f;
    // Pulls longer than 0.5 keep their direction and are cut to 0.5: (-0.42, -0.56) has length 0.7
    // and becomes (-0.3, -0.4). The mirrored row stores x unmirrored, and at 90 degrees a world
    // offset of (0, -0.3) rotates back to local (-0.3, 0).
    const Row rows[] = {
        {false, 0.0f, Vec2{-0.7f, 0.0f}, Vec2{-0.5f, 0.0f}},
        {false, 0.0f, Vec2{-0.3f, -0.4f}, Vec2{-0.3f, -0.4f}},
        {false, 0.0f, Vec2{-0.42f, -0.56f}, Vec2{-0.3f, -0.4f}},
        {true, 0.0f, Vec2{-0.3f, 0.1f}, Vec2{0.3f, 0.1f}},
        {false, halfPi, Vec2{0.0f, -0.3f}, Vec2{-0.3f, 0.0f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "touch offset " << row.touchOffset.x << ", " << row.touchOffset.y);
        test::SimulationHarness sim(PhysicsMode::Setup);
        const Vec2 p{1.0f, 1.0f};
        PhysicsObject& object = AddSlingshot(sim, p, row.angle, row.mirrored, Vec2{-0.11f, 0.03f});
        TouchState touch;
        // Body 1 is the pouch handle, so this drag moves the pouch and not the fork.
        touch.bodyIndex = 1;
        touch.targetPosition = p + row.touchOffset;
        GameItemUtils::UpdatePos(sim.Record(object), object, touch, false, sim.World().handles, sim.World().objects,
                                 *sim.actions);
        const Slingshot& s = SlingshotOf(sim, object);
        EXPECT_NEAR(row.pouch.x, s.pouch.x, 1e-5f);
        EXPECT_NEAR(row.pouch.y, s.pouch.y, 1e-5f);
        const Vec2 at = SlingshotUtils::GetPouchPosWS(s, object);
        EXPECT_NEAR(at.x, object.bodies[1]->GetPosition().x, 1e-6f);
        EXPECT_NEAR(at.y, object.bodies[1]->GetPosition().y, 1e-6f);
        // Dragging the handle leaves the object's position where it was.
        EXPECT_EQ(p, object.pos);

        // The fork goes to the touch with its angle; the pouch comes along.
        touch.bodyIndex = 0;
        touch.targetPosition = Vec2{2.0f, 1.5f};
        GameItemUtils::UpdatePos(sim.Record(object), object, touch, false, sim.World().handles, sim.World().objects,
                                 *sim.actions);
        EXPECT_EQ(touch.targetPosition, object.pos);
        EXPECT_NEAR(2.0f, object.bodies[0]->GetPosition().x, 1e-6f);
        EXPECT_NEAR(1.5f, object.bodies[0]->GetPosition().y, 1e-6f);
        EXPECT_FLOAT_EQ(row.angle, object.bodies[0]->GetAngle());
        EXPECT_NEAR(row.pouch.x, s.pouch.x, 1e-5f);
        const Vec2 moved = SlingshotUtils::GetPouchPosWS(s, object);
        EXPECT_NEAR(moved.x, object.bodies[1]->GetPosition().x, 1e-6f);
        EXPECT_NEAR(moved.y, object.bodies[1]->GetPosition().y, 1e-6f);
    }
}

// Stretch and release sounds need more than 0.5 s since the last one and a
// change of the squared pull above 0.002.
TEST(Slingshot, StretchSoundsAreHalfASecondApartAndNeedAClearChange)
{
    struct Row
    {
        const char* name;
        float timer;
        float from;  // pull along -x before and after the drag
        float to;
        int sound;   // 0 none
    };
    // The squared pull starts at 0.09; small changes it by 0.0019, just under the 0.002 threshold,
    // and enough by 0.0021, just over it.
    const float small = std::sqrt(0.09f + 0.0019f);
    const float enough = std::sqrt(0.09f + 0.0021f);
    const Row rows[] = {
        {"too soon", 0.5f, 0.3f, 0.45f, 0},
        {"stretched", 0.51f, 0.3f, 0.45f, AudioId::SlingshotStretch},
        {"released", 0.51f, 0.45f, 0.3f, AudioId::SlingshotUnstretch},
        {"small stretch", 0.51f, 0.3f, small, 0},
        {"enough stretch", 0.51f, 0.3f, enough, AudioId::SlingshotStretch},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        test::SimulationHarness sim(PhysicsMode::Setup);
        const Vec2 p{1.0f, 1.0f};
        PhysicsObject& object = AddSlingshot(sim, p, 0.0f, false, Vec2{-row.from, 0.0f});
        Slingshot& s = SlingshotOf(sim, object);
        s.soundTimer = row.timer;
        ActionQueue& q = *sim.actions;
        // The queue is emptied so that only actions from this one call are counted.
        q.count = 0;
        SlingshotUtils::UpdatePos(s, object, 1, p + Vec2{-row.to, 0.0f}, q);
        const std::vector<const Action*> sounds = SoundActions(q);
        if (row.sound == 0)
        {
            EXPECT_TRUE(sounds.empty());
            // With no sound, the timer is left as it was rather than reset.
            EXPECT_EQ(row.timer, s.soundTimer);
            continue;
        }
        ASSERT_EQ(1u, sounds.size());
        EXPECT_EQ(row.sound, sounds[0]->p0.i);
        EXPECT_FLOAT_EQ(1.0f, sounds[0]->p1.f);
        EXPECT_EQ(p, sounds[0]->point);
        // Playing a sound resets the timer to zero.
        EXPECT_EQ(0.0f, s.soundTimer);
    }

    // The set-up frames count the time.
    test::SimulationHarness sim(PhysicsMode::Setup);
    PhysicsObject& object = AddSlingshot(sim, Vec2{1.0f, 1.0f}, 0.0f, false, Vec2{-0.11f, 0.03f});
    // Paused set-up frames advance the timer: 0.25 + 0.3 gives 0.55.
    GameScreen::UpdatePaused(0.25f, *sim.state);
    GameScreen::UpdatePaused(0.3f, *sim.state);
    EXPECT_FLOAT_EQ(0.55f, SlingshotOf(sim, object).soundTimer);
}

// An item dragged to within 0.1 of a slingshot's pouch takes the pouch
// along: it is loaded.
TEST(Slingshot, AnItemDraggedOntoThePouchLoadsIt)
{
    struct Row
    {
        Vec2 offset;  // of the touch from the pouch
        bool loads;
    };
    // Distances from the pouch: 0.0707 and 0.099 are within 0.1 and load it; (0.08, 0.07) is about
    // 0.106 and does not.
    const Row rows[] = {
        {Vec2{0.05f, 0.05f}, true},
        {Vec2{0.0f, -0.099f}, true},
        {Vec2{0.08f, 0.07f}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "offset " << row.offset.x << ", " << row.offset.y);
        test::SimulationHarness sim(PhysicsMode::Setup);
        PhysicsObject& sling = AddSlingshot(sim, Vec2{1.0f, 1.0f}, 0.0f, false, Vec2{-0.11f, 0.03f});
        PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{0.3f, 1.0f});
        const Vec2 pouch = SlingshotUtils::GetPouchPosWS(SlingshotOf(sim, sling), sling);
        TouchState touch;
        touch.bodyIndex = 0;
        touch.targetPosition = pouch + row.offset;
        // The touch names which slingshot's pouch the dragged item is tested against.
        touch.slingshotIndex = sling.index;
        GameItemUtils::UpdatePos(sim.Record(ball), ball, touch, false, sim.World().handles, sim.World().objects,
                                 *sim.actions);
        // The ball follows the touch whether or not it loads the pouch.
        EXPECT_NEAR(touch.targetPosition.x, ball.pos.x, 1e-6f);
        const Vec2 after = SlingshotUtils::GetPouchPosWS(SlingshotOf(sim, sling), sling);
        if (row.loads)
        {
            EXPECT_NEAR(touch.targetPosition.x, after.x, 1e-5f);
            EXPECT_NEAR(touch.targetPosition.y, after.y, 1e-5f);
            // When loaded, the handle body is moved along with the record's pouch.
            EXPECT_NEAR(after.x, sling.bodies[1]->GetPosition().x, 1e-6f);
        }
        else
        {
            EXPECT_EQ(pouch, after);
        }
    }
}

// Our writer's level of slingshots and zip lines reads back, builds in both
// modes and runs: the loaded slingshot launches its ball, the empty one
// fires too, and the handles slide down their wires.
TEST(Slingshot, ALevelWithSlingshotsAndZipLinesRoundTripsAndRuns)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    const std::unique_ptr<LevelLayout> level = leveltest::SlingshotZipLineLayout();
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    ASSERT_NO_FATAL_FAILURE(sim.ExpectSetUpRoundTrip(*level, *read));
    std::string reason;

    ASSERT_TRUE(sim.Build(*read, PhysicsMode::Simulation, &reason)) << reason;
    WorldState& world = sim.World();
    ASSERT_EQ(6, world.objects.count);
    PhysicsObject& ball = world.objects.objects[2];
    PhysicsObject& zip = world.objects.objects[4];
    const Vec2 ballStart = ball.pos;
    sim.Frame(1.0f / 60.0f);
    // After a single frame the loaded ball is already moving faster than 1 along +x.
    EXPECT_GT(ball.bodies[0]->GetLinearVelocity().x, 1.0f);
    sim.RunFrames(599, 1.0f / 60.0f);

    int fires = 0;
    for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
        fires += a.p0.i == AudioId::SlingshotFire ? 1 : 0;
    // Both slingshots fire, the empty one included, so the fire sound is heard twice.
    EXPECT_EQ(2, fires);
    EXPECT_GT(ball.pos.x, ballStart.x + 0.3f);
    // The zip line's handle is its third body; it should end up more than 1.5 from the zip line's
    // position.
    const Vec2 handle{zip.bodies[2]->GetPosition().x, zip.bodies[2]->GetPosition().y};
    EXPECT_GT(Length(handle - zip.pos), 1.5f);
    // Every body of every object must still have a finite position after 600 frames.
    for (int i = 0; i < world.objects.count; ++i)
        for (int b = 0; b < world.objects.objects[i].bodyCount; ++b)
        {
            const b2Vec2 at = world.objects.objects[i].bodies[b]->GetPosition();
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << "object " << i << " body " << b;
        }
}

} // namespace
